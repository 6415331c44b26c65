#include "corelib/tools/zrect.h"

#include <cmath>

namespace {

// The covered range of one axis, lowest coordinate first.
template <typename T>
struct Span
{
    T low;
    T high;
};

// Integer axis from its two inclusive edges. The edges swap only when the extent
// (high - low + 1) is negative, so a null rectangle keeps high = low - 1 and covers
// nothing. The test runs in 64 bits so that it holds at the ends of the int range.
Span<int> intSpan(int first, int last)
{
    if (zint64(last) < zint64(first) - 1)
        return { last, first };
    return { first, last };
}

// Real axis from its origin and extent.
Span<zreal> realSpan(zreal origin, zreal extent)
{
    if (extent < 0)
        return { origin + extent, origin };
    return { origin, origin + extent };
}

// True when p lies in s; a proper containment excludes both ends.
bool spanHolds(const Span<int> &s, int p, bool proper)
{
    return proper ? (p > s.low && p < s.high) : (p >= s.low && p <= s.high);
}

bool spanHolds(const Span<int> &s, const Span<int> &inner, bool proper)
{
    return proper ? (inner.low > s.low && inner.high < s.high)
                  : (inner.low >= s.low && inner.high <= s.high);
}

template <typename T>
bool spansOverlap(const Span<T> &a, const Span<T> &b)
{
    return a.low <= b.high && b.low <= a.high;
}

// Real spans overlap only with a positive length in common; flat spans never do.
bool realSpansOverlap(const Span<zreal> &a, const Span<zreal> &b)
{
    return a.low != a.high && b.low != b.high && a.low < b.high && b.low < a.high;
}

} // namespace

void ZRect::moveCenter(const ZPoint &p) noexcept
{
    const int w = ZoPrivate::wrappingSub(x2, x1);
    const int h = ZoPrivate::wrappingSub(y2, y1);
    x1 = ZoPrivate::wrappingSub(p.x(), w / 2);
    y1 = ZoPrivate::wrappingSub(p.y(), h / 2);
    x2 = ZoPrivate::wrappingAdd(x1, w);
    y2 = ZoPrivate::wrappingAdd(y1, h);
}

bool ZRect::contains(const ZPoint &p, bool proper) const noexcept
{
    return spanHolds(intSpan(x1, x2), p.x(), proper) && spanHolds(intSpan(y1, y2), p.y(), proper);
}

bool ZRect::contains(const ZRect &r, bool proper) const noexcept
{
    if (isNull() || r.isNull())
        return false;
    return spanHolds(intSpan(x1, x2), intSpan(r.x1, r.x2), proper)
            && spanHolds(intSpan(y1, y2), intSpan(r.y1, r.y2), proper);
}

ZRect ZRect::normalized() const noexcept
{
    const Span<int> h = intSpan(x1, x2);
    const Span<int> v = intSpan(y1, y2);
    ZRect r;
    r.setCoords(h.low, v.low, h.high, v.high);
    return r;
}

ZRect ZRect::united(const ZRect &r) const noexcept
{
    if (isNull())
        return r;
    if (r.isNull())
        return *this;
    const Span<int> h1 = intSpan(x1, x2), h2 = intSpan(r.x1, r.x2);
    const Span<int> v1 = intSpan(y1, y2), v2 = intSpan(r.y1, r.y2);
    ZRect u;
    u.setCoords(zMin(h1.low, h2.low), zMin(v1.low, v2.low), zMax(h1.high, h2.high), zMax(v1.high, v2.high));
    return u;
}

ZRect ZRect::intersected(const ZRect &r) const noexcept
{
    if (!intersects(r))
        return ZRect();
    const Span<int> h1 = intSpan(x1, x2), h2 = intSpan(r.x1, r.x2);
    const Span<int> v1 = intSpan(y1, y2), v2 = intSpan(r.y1, r.y2);
    ZRect i;
    i.setCoords(zMax(h1.low, h2.low), zMax(v1.low, v2.low), zMin(h1.high, h2.high), zMin(v1.high, v2.high));
    return i;
}

bool ZRect::intersects(const ZRect &r) const noexcept
{
    if (isNull() || r.isNull())
        return false;
    return spansOverlap(intSpan(x1, x2), intSpan(r.x1, r.x2))
            && spansOverlap(intSpan(y1, y2), intSpan(r.y1, r.y2));
}

bool ZRectF::contains(const ZPointF &p) const noexcept
{
    const Span<zreal> h = realSpan(xp, w), v = realSpan(yp, this->h);
    if (h.low == h.high || v.low == v.high)
        return false;
    return p.x() >= h.low && p.x() <= h.high && p.y() >= v.low && p.y() <= v.high;
}

bool ZRectF::contains(const ZRectF &r) const noexcept
{
    const Span<zreal> h1 = realSpan(xp, w), v1 = realSpan(yp, h);
    const Span<zreal> h2 = realSpan(r.xp, r.w), v2 = realSpan(r.yp, r.h);
    if (h1.low == h1.high || v1.low == v1.high || h2.low == h2.high || v2.low == v2.high)
        return false;
    return h2.low >= h1.low && h2.high <= h1.high && v2.low >= v1.low && v2.high <= v1.high;
}

ZRectF ZRectF::normalized() const noexcept
{
    // Flips the extent itself rather than recomputing it from the edges, which could round.
    ZRectF r = *this;
    if (r.w < 0) {
        r.xp += r.w;
        r.w = -r.w;
    }
    if (r.h < 0) {
        r.yp += r.h;
        r.h = -r.h;
    }
    return r;
}

ZRectF ZRectF::united(const ZRectF &r) const noexcept
{
    if (isNull())
        return r;
    if (r.isNull())
        return *this;
    const Span<zreal> h1 = realSpan(xp, w), v1 = realSpan(yp, h);
    const Span<zreal> h2 = realSpan(r.xp, r.w), v2 = realSpan(r.yp, r.h);
    const zreal left = zMin(h1.low, h2.low), top = zMin(v1.low, v2.low);
    return ZRectF(left, top, zMax(h1.high, h2.high) - left, zMax(v1.high, v2.high) - top);
}

ZRectF ZRectF::intersected(const ZRectF &r) const noexcept
{
    if (!intersects(r))
        return ZRectF();
    const Span<zreal> h1 = realSpan(xp, w), v1 = realSpan(yp, h);
    const Span<zreal> h2 = realSpan(r.xp, r.w), v2 = realSpan(r.yp, r.h);
    const zreal left = zMax(h1.low, h2.low), top = zMax(v1.low, v2.low);
    return ZRectF(left, top, zMin(h1.high, h2.high) - left, zMin(v1.high, v2.high) - top);
}

bool ZRectF::intersects(const ZRectF &r) const noexcept
{
    return realSpansOverlap(realSpan(xp, w), realSpan(r.xp, r.w))
            && realSpansOverlap(realSpan(yp, h), realSpan(r.yp, r.h));
}

ZRect ZRectF::toRect() const noexcept
{
    return ZRect(zRound(xp), zRound(yp), zRound(w), zRound(h));
}

ZRect ZRectF::toAlignedRect() const noexcept
{
    const int xmin = int(std::floor(xp));
    const int xmax = int(std::ceil(xp + w));
    const int ymin = int(std::floor(yp));
    const int ymax = int(std::ceil(yp + h));
    return ZRect(xmin, ymin, ZoPrivate::wrappingSub(xmax, xmin), ZoPrivate::wrappingSub(ymax, ymin));
}
