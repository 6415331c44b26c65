// The rectangle store's cheap merges and tests, and the band sweep behind the set operations.

#include "gui/painting/zregion_p.h"

#include <algorithm>
#include <memory>

namespace {

bool canAbsorbRight(const ZRect &left, const ZRect &right)
{
    return right.top() == left.top() && right.bottom() == left.bottom()
        && zint64(right.left()) <= zint64(left.right()) + 1;
}

// A neighbour sharing its rectangle's top means that rectangle sits in a wider band.
bool canAbsorbBelow(const ZRect &upper, const ZRect &lower, const ZRect *upperNeighbour,
                    const ZRect *lowerNeighbour)
{
    if (upperNeighbour && upperNeighbour->top() == upper.top())
        return false;
    if (lowerNeighbour && lowerNeighbour->top() == lower.top())
        return false;
    return zint64(upper.bottom()) >= zint64(lower.top()) - 1 && upper.left() == lower.left()
        && upper.right() == lower.right();
}

ZRect boundsOf(const ZRect &a, const ZRect &b)
{
    ZRect r;
    r.setCoords(std::min(a.left(), b.left()), std::min(a.top(), b.top()),
                std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom()));
    return r;
}

} // namespace

ZRect IntersectNormalized(const ZRect &a, const ZRect &b)
{
    ZRect r;
    r.setCoords(std::max(a.left(), b.left()), std::max(a.top(), b.top()),
                std::min(a.right(), b.right()), std::min(a.bottom(), b.bottom()));
    return r;
}

void ZRegionPrivate::materializeRects()
{
    if (numRects == 1) {
        if (rectVector.isEmpty())
            rectVector.resize(1);
        rectVector[0] = extents;
    }
}

bool ZRegionPrivate::absorbRight(ZRect *left, const ZRect &right)
{
    if (!canAbsorbRight(*left, right))
        return false;
    if (left->right() < right.right())
        left->setRight(right.right());
    noteLargestRect(*left);
    return true;
}

bool ZRegionPrivate::absorbLeft(ZRect *right, const ZRect &left)
{
    if (!canAbsorbRight(left, *right))
        return false;
    if (right->left() > left.left())
        right->setLeft(left.left());
    noteLargestRect(*right);
    return true;
}

bool ZRegionPrivate::absorbBelow(ZRect *upper, const ZRect &lower, const ZRect *upperNeighbour,
                                 const ZRect *lowerNeighbour)
{
    if (!canAbsorbBelow(*upper, lower, upperNeighbour, lowerNeighbour))
        return false;
    upper->setBottom(lower.bottom());
    noteLargestRect(*upper);
    return true;
}

bool ZRegionPrivate::absorbAbove(ZRect *lower, const ZRect &upper, const ZRect *lowerNeighbour,
                                 const ZRect *upperNeighbour)
{
    if (!canAbsorbBelow(upper, *lower, upperNeighbour, lowerNeighbour))
        return false;
    lower->setTop(upper.top());
    noteLargestRect(*lower);
    return true;
}

bool ZRegionPrivate::canAppendRect(const ZRect &r) const
{
    Z_ASSERT(!r.isEmpty());
    const ZRect &tail = lastRect();
    if (r.top() > tail.bottom())
        return true;
    return r.top() == tail.top() && r.height() == tail.height() && r.left() > tail.right();
}

bool ZRegionPrivate::canPrependRect(const ZRect &r) const
{
    Z_ASSERT(!r.isEmpty());
    const ZRect &head = firstRect();
    if (r.bottom() < head.top())
        return true;
    return r.top() == head.top() && r.height() == head.height() && r.right() < head.left();
}

void ZRegionPrivate::appendRect(const ZRect &r)
{
    Z_ASSERT(!r.isEmpty());
    ZRect *tail = last();
    if (absorbRight(tail, r)) {
        if (numRects > 1) {
            ZRect *data = rectVector.data();
            const ZRect *upperNeighbour = numRects > 2 ? data + numRects - 3 : nullptr;
            if (absorbBelow(data + numRects - 2, *tail, upperNeighbour, nullptr))
                --numRects;
        }
    } else if (absorbBelow(tail, r, numRects > 1 ? tail - 1 : nullptr, nullptr)) {
        // the tail grew downwards
    } else {
        materializeRects();
        ++numRects;
        noteLargestRect(r);
        if (rectVector.size() < numRects)
            rectVector.resize(numRects);
        rectVector[numRects - 1] = r;
    }
    extents = boundsOf(extents, r);
}

void ZRegionPrivate::prependRect(const ZRect &r)
{
    Z_ASSERT(!r.isEmpty());
    ZRect *head = first();
    if (absorbLeft(head, r)) {
        if (numRects > 1) {
            ZRect *data = rectVector.data();
            const ZRect *lowerNeighbour = numRects > 2 ? data + 2 : nullptr;
            if (absorbAbove(data + 1, *head, lowerNeighbour, nullptr)) {
                --numRects;
                std::copy(data + 1, data + 1 + numRects, data);
            }
        }
    } else if (absorbAbove(head, r, numRects > 1 ? head + 1 : nullptr, nullptr)) {
        // the head grew upwards
    } else {
        materializeRects();
        ++numRects;
        noteLargestRect(r);
        rectVector.insert(0, r);
    }
    extents = boundsOf(extents, r);
}

// After a merge: the larger witness of the two, and bounds over both.
void ZRegionPrivate::mergeSummary(const ZRegionPrivate *r)
{
    if (largestArea < r->largestArea) {
        largestArea = r->largestArea;
        largestRect = r->largestRect;
    }
    extents = boundsOf(extents, r->extents);
}

void ZRegionPrivate::appendRegion(const ZRegionPrivate *r)
{
    Z_ASSERT(!isEmptyHelper(r));
    if (r->numRects == 1) {
        appendRect(r->extents);
        return;
    }
    materializeRects();
    const ZRect *src = r->rectVector.constData();
    int toAdd = r->numRects;
    int dest = numRects;
    ZRect *data = rectVector.data();
    ZRect *tail = data + numRects - 1;
    const ZRect *beforeTail = numRects > 1 ? tail - 1 : nullptr;
    if (absorbRight(tail, *src)) {
        ++src;
        --toAdd;
        if (absorbBelow(tail, *src, beforeTail, toAdd > 1 ? src + 1 : nullptr)) {
            ++src;
            --toAdd;
        }
        if (numRects > 1
            && absorbBelow(tail - 1, *tail, numRects > 2 ? tail - 2 : nullptr,
                           toAdd > 0 ? src : nullptr)) {
            --dest;
            --numRects;
        }
    } else if (absorbBelow(tail, *src, beforeTail, src + 1)) {
        ++src;
        --toAdd;
    }
    if (toAdd > 0) {
        if (rectVector.size() < numRects + toAdd)
            rectVector.resize(numRects + toAdd);
        std::copy(src, src + toAdd, rectVector.data() + dest);
        numRects += toAdd;
    }
    mergeSummary(r);
}

void ZRegionPrivate::prependRegion(const ZRegionPrivate *r)
{
    Z_ASSERT(!isEmptyHelper(r));
    if (r->numRects == 1) {
        prependRect(r->extents);
        return;
    }
    materializeRects();
    int toAdd = r->numRects;
    bool dropFirst = false;
    ZRect *data = rectVector.data();
    ZRect *head = data;
    const ZRect *afterHead = numRects > 1 ? data + 1 : nullptr;
    const ZRect *otherTail = r->rectVector.constData() + r->numRects - 1;
    const ZRect *beforeOtherTail = otherTail - 1;
    if (absorbLeft(head, *otherTail)) {
        --toAdd;
        --otherTail;
        beforeOtherTail = toAdd > 1 ? otherTail - 1 : nullptr;
        if (absorbAbove(head, *otherTail, afterHead, beforeOtherTail)) {
            --toAdd;
            --otherTail;
        }
        if (numRects > 1
            && absorbAbove(data + 1, *head, numRects > 2 ? data + 2 : nullptr,
                           toAdd > 0 ? otherTail : nullptr)) {
            --numRects;
            dropFirst = true;
        }
    } else if (absorbAbove(head, *otherTail, afterHead, beforeOtherTail)) {
        --toAdd;
    }
    if (toAdd > 0 || dropFirst) {
        if (rectVector.size() < numRects + toAdd)
            rectVector.resize(numRects + toAdd);
        data = rectVector.data();
        const int from = dropFirst ? 1 : 0;
        if (toAdd >= from)
            std::copy_backward(data + from, data + from + numRects, data + toAdd + numRects);
        else
            std::copy(data + from, data + from + numRects, data + toAdd);
        std::copy(r->rectVector.constData(), r->rectVector.constData() + toAdd, data);
        numRects += toAdd;
    }
    mergeSummary(r);
}

void ZRegionPrivate::intersectWithRect(const ZRect &rect)
{
    Z_ASSERT(extents.intersects(rect));
    Z_ASSERT(numRects > 1);
    const ZRect r = rect.normalized();
    extents = ZRect();
    largestRect = ZRect();
    largestArea = -1;
    ZRect *data = rectVector.data();
    const int count = numRects;
    numRects = 0;
    int write = 0;
    for (int read = 0; read < count; ++read) {
        const ZRect piece = IntersectNormalized(data[read], r);
        data[write] = piece;
        if (piece.isEmpty())
            continue;
        if (numRects == 0) {
            extents = piece;
        } else {
            extents.setLeft(std::min(extents.left(), piece.left()));
            extents.setRight(std::max(extents.right(), piece.right()));
            extents.setBottom(std::max(extents.bottom(), piece.bottom()));
            ZRect *prev = data + write - 1;
            const bool endsBand = read + 1 == count || data[read + 1].top() != piece.top()
                || data[read + 1].left() > r.right();
            if (endsBand
                && canAbsorbBelow(*prev, piece, numRects > 1 ? prev - 1 : nullptr, nullptr)) {
                prev->setBottom(piece.bottom());
                noteLargestRect(*prev);
                continue;
            }
        }
        noteLargestRect(piece);
        ++write;
        ++numRects;
    }
}

bool EqualRegion(const ZRegionPrivate *s1, const ZRegionPrivate *s2)
{
    if (s1->numRects != s2->numRects)
        return false;
    if (s1->numRects == 0)
        return true;
    if (s1->extents != s2->extents)
        return false;
    if (s1->numRects == 1)
        return true;
    return std::equal(s1->begin(), s1->begin() + s1->numRects, s2->begin());
}

bool RegionContainsPoint(const ZRegionPrivate *s, int x, int y)
{
    if (isEmptyHelper(s) || !s->extents.contains(x, y))
        return false;
    if (s->numRects == 1)
        return true;
    if (s->largestRect.contains(x, y))
        return true;
    const ZRect *r = s->rectVector.constData();
    for (int i = 0; i < s->numRects; ++i) {
        if (r[i].contains(x, y))
            return true;
    }
    return false;
}

bool RectOverlapsRegion(const ZRegionPrivate *s, int x, int y, int w, int h)
{
    const ZRect rect(x, y, w, h);
    if (isEmptyHelper(s) || !EXTENTCHECK(s->extents, rect))
        return false;
    int row = rect.top();
    const ZRect *box = s->begin();
    const ZRect *end = box + s->numRects;
    for (; box != end; ++box) {
        if (box->bottom() < row)
            continue;
        if (box->top() > row) {
            if (box->top() > rect.bottom())
                return false;
            row = box->top();
        }
        if (box->right() < rect.left())
            continue;
        if (box->left() <= rect.right())
            return true;
        // This band reaches past the rectangle: go on below it.
        if (box->bottom() >= rect.bottom())
            return false;
        row = box->bottom() + 1;
    }
    return false;
}

void TranslateRegion(ZRegionPrivate &s, int dx, int dy)
{
    if (!s.rectVector.isEmpty()) {
        ZRect *r = s.rectVector.data();
        for (int i = 0; i < s.numRects && i < s.rectVector.size(); ++i)
            r[i].translate(dx, dy);
    }
    s.extents.translate(dx, dy);
    s.largestRect.translate(dx, dy);
}

// ---- the band sweep ----

namespace {

// A sweep writes into a per-thread scratch buffer and hands the store one vector of the exact
// size at the end. Growing the store's own vector while writing freed the smaller buffer under
// the larger one, and the allocator gave the heap's top back to the system and took it again
// on every operation (measured: about a third of the time of a 1k-rectangle union).
class SweepScratch
{
public:
    ZRect *data(int needed)
    {
        if (needed > size) {
            size = std::max(needed, 2 * size);
            buffer.reset(new ZRect[size_t(size)]);
        }
        return buffer.get();
    }
    ZRect *grow(int count)
    {
        const int newSize = std::max(2 * size, 2);
        ZRect *bigger = new ZRect[size_t(newSize)];
        std::copy(buffer.get(), buffer.get() + count, bigger);
        buffer.reset(bigger);
        size = newSize;
        return bigger;
    }
    int capacity() const { return size; }
    // Huge results should not pin their memory to the thread.
    void trim()
    {
        if (size > 65536) {
            buffer.reset();
            size = 0;
        }
    }

private:
    std::unique_ptr<ZRect[]> buffer;
    int size = 0;
};

SweepScratch &sweepScratch()
{
    static thread_local SweepScratch scratch;
    return scratch;
}

// The output of a sweep. Count, buffer and largest rectangle live here, in locals the compiler
// can keep in registers, and go back to the store once at the end: writes through a ZRect
// pointer would otherwise force every field of the store to be reloaded.
class SweepOutput
{
public:
    SweepOutput(ZRegionPrivate &dest, int presize)
        : d(dest), scratch(sweepScratch()), rects(scratch.data(presize)),
          size(scratch.capacity()), largestRect(dest.largestRect),
          largestArea(dest.largestArea) {}

    // The buffer doubles when a single free entry is left.
    void append(int left, int top, int right, int bottom)
    {
        if (count >= size - 1)
            grow();
        rects[count++].setCoords(left, top, right, bottom);
    }
    // Room for n more, so that a band's writes need no check each.
    void reserve(int n)
    {
        while (count + n >= size - 1)
            grow();
    }
    void noteLargestRect(const ZRect &r)
    {
        const zint64 area = rectArea(r);
        if (area > largestArea) {
            largestArea = area;
            largestRect = r;
        }
    }
    // Called once the operands are no longer read: dest may be one of them.
    void finish()
    {
        d.numRects = count;
        d.largestRect = largestRect;
        d.largestArea = largestArea;
        ZVector<ZRect> result(count);
        std::copy(rects, rects + count, result.data());
        d.rectVector = result;
        scratch.trim();
    }

    ZRegionPrivate &d;

private:
    void grow()
    {
        rects = scratch.grow(count);
        size = scratch.capacity();
    }

    SweepScratch &scratch;

public:
    ZRect *rects;
    int count = 0;

private:
    int size;
    ZRect largestRect;
    zint64 largestArea;
};

typedef void (*OverlapFunc)(SweepOutput &out, const ZRect *r1, const ZRect *end1,
                            const ZRect *r2, const ZRect *end2, int y1, int y2);

void CopyBand(SweepOutput &out, const ZRect *r, const ZRect *end, int y1, int y2)
{
    Z_ASSERT(y1 <= y2);
    out.reserve(int(end - r));
    ZRect *w = out.rects + out.count;
    for (; r != end; ++r, ++w) {
        Z_ASSERT(r->left() <= r->right());
        w->setCoords(r->left(), y1, r->right(), y2);
    }
    out.count = int(w - out.rects);
}

void UniteBand(SweepOutput &out, const ZRect *r1, const ZRect *end1, const ZRect *r2,
               const ZRect *end2, int y1, int y2)
{
    Z_ASSERT(y1 <= y2);
    out.reserve(int((end1 - r1) + (end2 - r2)));
    ZRect *w = out.rects + out.count;
    // The rectangle being widened is written and offered as the largest once it is complete:
    // its earlier, narrower forms could never have won over it.
    bool open = false;
    int left = 0;
    int right = 0;
    auto flush = [&] {
        w->setCoords(left, y1, right, y2);
        out.noteLargestRect(*w);
        ++w;
    };
    auto take = [&](const ZRect &r) {
        if (open && zint64(right) >= zint64(r.left()) - 1) {
            if (right < r.right())
                right = r.right();
            Z_ASSERT(left <= right);
            return;
        }
        if (open)
            flush();
        left = r.left();
        right = r.right();
        open = true;
    };
    while (r1 != end1 && r2 != end2) {
        if (r1->left() < r2->left())
            take(*r1++);
        else
            take(*r2++);
    }
    while (r1 != end1)
        take(*r1++);
    while (r2 != end2)
        take(*r2++);
    if (open)
        flush();
    out.count = int(w - out.rects);
}

void IntersectBand(SweepOutput &out, const ZRect *r1, const ZRect *end1, const ZRect *r2,
                   const ZRect *end2, int y1, int y2)
{
    Z_ASSERT(y1 <= y2);
    while (r1 != end1 && r2 != end2) {
        const int x1 = std::max(r1->left(), r2->left());
        const int x2 = std::min(r1->right(), r2->right());
        if (x1 <= x2)
            out.append(x1, y1, x2, y2);
        const int right1 = r1->right();
        const int right2 = r2->right();
        if (right1 <= right2)
            ++r1;
        if (right2 <= right1)
            ++r2;
    }
}

void SubtractBand(SweepOutput &out, const ZRect *r1, const ZRect *end1, const ZRect *r2,
                  const ZRect *end2, int y1, int y2)
{
    Z_ASSERT(y1 <= y2);
    // 64-bit: right + 1 of a rectangle at the coordinate limit must not wrap.
    zint64 x1 = r1->left();
    while (r1 != end1 && r2 != end2) {
        if (r2->right() < x1) {
            ++r2;
        } else if (r2->left() <= x1) {
            x1 = zint64(r2->right()) + 1;
            if (x1 > r1->right()) {
                if (++r1 != end1)
                    x1 = r1->left();
            } else {
                ++r2;
            }
        } else if (r2->left() <= r1->right()) {
            Z_ASSERT(x1 < r2->left());
            out.append(int(x1), y1, r2->left() - 1, y2);
            x1 = zint64(r2->right()) + 1;
            if (x1 > r1->right()) {
                if (++r1 != end1)
                    x1 = r1->left();
            } else {
                ++r2;
            }
        } else {
            if (r1->right() >= x1)
                out.append(int(x1), y1, r1->right(), y2);
            if (++r1 != end1)
                x1 = r1->left();
        }
    }
    while (r1 != end1) {
        Z_ASSERT(x1 <= r1->right());
        out.append(int(x1), y1, r1->right(), y2);
        if (++r1 != end1)
            x1 = r1->left();
    }
}

int CoalesceBands(SweepOutput &out, int previousStart, int currentStart)
{
    ZRect *data = out.rects;
    const int regionEnd = out.count;
    const int previousCount = currentStart - previousStart;
    const int bandStart = currentStart;
    const int bandTop = data[bandStart].top();
    int bandEnd = currentStart;
    while (bandEnd < regionEnd && data[bandEnd].top() == bandTop)
        ++bandEnd;
    const int currentCount = bandEnd - bandStart;
    if (bandEnd < regionEnd) {
        int j = regionEnd - 1;
        while (j > 0 && data[j - 1].top() == data[j].top())
            --j;
        currentStart = j;
    }
    if (currentCount == previousCount && currentCount != 0
        && zint64(data[previousStart].bottom()) == zint64(bandTop) - 1) {
        for (int i = 0; i < currentCount; ++i) {
            const ZRect &a = data[previousStart + i];
            const ZRect &b = data[bandStart + i];
            if (a.left() != b.left() || a.right() != b.right())
                return currentStart;
        }
        out.count -= currentCount;
        for (int i = 0; i < currentCount; ++i) {
            data[previousStart + i].setBottom(data[bandStart + i].bottom());
            out.noteLargestRect(data[previousStart + i]);
        }
        if (bandEnd == regionEnd)
            currentStart = previousStart;
        else
            std::copy(data + bandEnd, data + regionEnd, data + bandStart);
    }
    return currentStart;
}

const ZRect *bandEndOf(const ZRect *r, const ZRect *end)
{
    if (r == end)
        return end;
    const ZRect *e = r + 1;
    const int top = r->top();
    while (e != end && e->top() == top)
        ++e;
    return e;
}

// The band functions are template arguments so that each sweep inlines its own; the
// non-overlap function is always CopyBand or none.
template <OverlapFunc overlap, bool copy1, bool copy2>
void BandOperation(ZRegionPrivate &dest, const ZRegionPrivate *reg1, const ZRegionPrivate *reg2)
{
    // The operands are only read until the output replaces dest's vector at the end, so dest
    // may be one of them.
    const int n1 = reg1->numRects;
    const int n2 = reg2->numRects;
    const ZRect *r1 = reg1->begin();
    const ZRect *r2 = reg2->begin();
    const ZRect *end1 = r1 + n1;
    const ZRect *end2 = r2 + n2;

    SweepOutput out(dest, 2 * std::max(n1, n2));

    zint64 lastBottom = zint64(std::min(r1->top(), r2->top())) - 1;
    int previousStart = 0;
    int currentStart = 0;
    // A band's end is found once, when the sweep reaches the band, not once per slice.
    const ZRect *band1End = bandEndOf(r1, end1);
    const ZRect *band2End = bandEndOf(r2, end2);
    while (r1 != end1 && r2 != end2) {
        currentStart = out.count;
        int overlapTop;
        if (r1->top() < r2->top()) {
            const zint64 top = std::max(zint64(r1->top()), lastBottom + 1);
            const zint64 bottom = std::min(zint64(r1->bottom()), zint64(r2->top()) - 1);
            if (copy1 && bottom >= top)
                CopyBand(out, r1, band1End, int(top), int(bottom));
            overlapTop = r2->top();
        } else if (r2->top() < r1->top()) {
            const zint64 top = std::max(zint64(r2->top()), lastBottom + 1);
            const zint64 bottom = std::min(zint64(r2->bottom()), zint64(r1->top()) - 1);
            if (copy2 && bottom >= top)
                CopyBand(out, r2, band2End, int(top), int(bottom));
            overlapTop = r1->top();
        } else {
            overlapTop = r1->top();
        }
        if (out.count != currentStart)
            previousStart = CoalesceBands(out, previousStart, currentStart);

        lastBottom = std::min(r1->bottom(), r2->bottom());
        currentStart = out.count;
        if (lastBottom >= overlapTop)
            overlap(out, r1, band1End, r2, band2End, overlapTop, int(lastBottom));
        if (out.count != currentStart)
            previousStart = CoalesceBands(out, previousStart, currentStart);

        const bool advance1 = r1->bottom() == lastBottom;
        const bool advance2 = r2->bottom() == lastBottom;
        if (advance1) {
            r1 = band1End;
            band1End = bandEndOf(r1, end1);
        }
        if (advance2) {
            r2 = band2End;
            band2End = bandEndOf(r2, end2);
        }
    }

    currentStart = out.count;
    auto copyRest = [&](const ZRect *r, const ZRect *end) {
        while (r != end) {
            const ZRect *bandEnd = bandEndOf(r, end);
            const zint64 top = std::max(zint64(r->top()), lastBottom + 1);
            CopyBand(out, r, bandEnd, int(top), r->bottom());
            r = bandEnd;
        }
    };
    if (r1 != end1 && copy1)
        copyRest(r1, end1);
    else if (r1 == end1 && r2 != end2 && copy2)
        copyRest(r2, end2);
    if (out.count != currentStart)
        CoalesceBands(out, previousStart, currentStart);
    out.finish();
}

} // namespace

void RecomputeExtents(ZRegionPrivate &s)
{
    s.largestRect = ZRect();
    s.largestArea = -1;
    if (s.numRects == 0) {
        s.extents.setCoords(0, 0, -1, -1);
        return;
    }
    const ZRect *r = s.rectVector.isEmpty() ? &s.extents : s.rectVector.constData();
    const int n = s.rectVector.isEmpty() ? 1 : s.numRects;
    ZRect e;
    e.setCoords(r[0].left(), r[0].top(), r[n - 1].right(), r[n - 1].bottom());
    Z_ASSERT(e.top() <= e.bottom());
    for (int i = 0; i < n; ++i) {
        if (r[i].left() < e.left())
            e.setLeft(r[i].left());
        if (r[i].right() > e.right())
            e.setRight(r[i].right());
        s.noteLargestRect(r[i]);
    }
    Z_ASSERT(e.left() <= e.right());
    s.extents = e;
}

void UniteRegions(const ZRegionPrivate *reg1, const ZRegionPrivate *reg2, ZRegionPrivate &dest)
{
    Z_ASSERT(!isEmptyHelper(reg1) && !isEmptyHelper(reg2));
    Z_ASSERT(!reg1->contains(*reg2));
    Z_ASSERT(!reg2->contains(*reg1));
    Z_ASSERT(!EqualRegion(reg1, reg2));
    Z_ASSERT(!reg1->canAppend(reg2));
    Z_ASSERT(!reg2->canAppend(reg1));
    const ZRect bounds = boundsOf(reg1->extents, reg2->extents);
    if (reg2->largestArea < reg1->largestArea) {
        dest.largestArea = reg1->largestArea;
        dest.largestRect = reg1->largestRect;
    } else {
        dest.largestArea = reg2->largestArea;
        dest.largestRect = reg2->largestRect;
    }
    BandOperation<UniteBand, true, true>(dest, reg1, reg2);
    dest.extents = bounds;
}

void IntersectRegions(const ZRegionPrivate *reg1, const ZRegionPrivate *reg2,
                      ZRegionPrivate &dest)
{
    BandOperation<IntersectBand, false, false>(dest, reg1, reg2);
    RecomputeExtents(dest);
}

void SubtractRegions(const ZRegionPrivate *regM, const ZRegionPrivate *regS, ZRegionPrivate &dest)
{
    Z_ASSERT(!isEmptyHelper(regM));
    Z_ASSERT(!isEmptyHelper(regS));
    Z_ASSERT(EXTENTCHECK(regM->extents, regS->extents));
    Z_ASSERT(!regS->contains(*regM));
    Z_ASSERT(!EqualRegion(regM, regS));
    BandOperation<SubtractBand, true, false>(dest, regM, regS);
    RecomputeExtents(dest);
}

void XorRegions(const ZRegionPrivate *sra, const ZRegionPrivate *srb, ZRegionPrivate &dest)
{
    Z_ASSERT(!isEmptyHelper(sra) && !isEmptyHelper(srb));
    Z_ASSERT(EXTENTCHECK(sra->extents, srb->extents));
    Z_ASSERT(!EqualRegion(sra, srb));
    ZRegionPrivate tra;
    ZRegionPrivate trb;
    if (!srb->contains(*sra))
        SubtractRegions(sra, srb, tra);
    if (!sra->contains(*srb))
        SubtractRegions(srb, sra, trb);
    Z_ASSERT(isEmptyHelper(&trb) || !tra.contains(trb));
    Z_ASSERT(isEmptyHelper(&tra) || !trb.contains(tra));
    if (isEmptyHelper(&tra)) {
        dest = trb;
    } else if (isEmptyHelper(&trb)) {
        dest = tra;
    } else if (tra.canAppend(&trb)) {
        dest = tra;
        dest.appendRegion(&trb);
    } else if (trb.canAppend(&tra)) {
        dest = trb;
        dest.appendRegion(&tra);
    } else {
        UniteRegions(&tra, &trb, dest);
    }
}

void AddRectToRegion(const ZRect &r, const ZRegionPrivate *source, ZRegionPrivate &dest)
{
    if (r.isEmpty())
        return;
    Z_ASSERT(EqualRegion(source, &dest));
    if (dest.numRects == 0) {
        dest = ZRegionPrivate(r);
    } else if (dest.canAppendRect(r)) {
        dest.appendRect(r);
    } else {
        const ZRegionPrivate single(r);
        UniteRegions(&single, source, dest);
    }
}
