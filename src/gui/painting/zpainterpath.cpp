// Painter paths: the shared payload, element building, translation, the fill rule and the
// stream and debug forms. Queries and conversions live in zpainterpath_query.cpp.

#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpainterpath_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/global/znumeric.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zmetatype.h"
#include "gui/painting/zarc_p.h"

#include <algorithm>

namespace {

void savePath(ZDataStream &s, const void *p)
{
    s << *static_cast<const ZPainterPath *>(p);
}

void loadPath(ZDataStream &s, void *p)
{
    s >> *static_cast<ZPainterPath *>(p);
}

// Declared meta-type: registered with its stream form when the library loads.
struct PathTypeRegistrar
{
    PathTypeRegistrar()
    {
        ZMetaType::registerStreamOperators(zTypeIdOf<ZPainterPath>(), savePath, loadPath);
    }
} pathTypeRegistrar;

bool finite(const ZPointF &p)
{
    return zIsFinite(p.x()) && zIsFinite(p.y());
}

} // namespace

ZVectorPathCache::~ZVectorPathCache() = default;

void ZPainterPathData::repairAfterRead(ZPainterPathData *d, int from)
{
    ZVector<ZPainterPath::Element> &el = d->elements;
    if (el.isEmpty() || el.first().type != ZPainterPath::MoveToElement) {
        const ZPainterPath::Element origin = {0, 0, ZPainterPath::MoveToElement};
        el.insert(0, origin);
        ++from;
    }
    for (int i = std::max(from, 1); i < el.size(); ++i) {
        ZPainterPath::Element &e = el[i];
        if (e.type == ZPainterPath::CurveToElement) {
            if (i + 2 < el.size() && el.at(i + 1).type == ZPainterPath::CurveToDataElement
                && el.at(i + 2).type == ZPainterPath::CurveToDataElement) {
                i += 2;
                continue;
            }
            e.type = ZPainterPath::LineToElement;
        } else if (e.type != ZPainterPath::MoveToElement) {
            // Unknown codes and stray curve data keep their point as a line.
            e.type = ZPainterPath::LineToElement;
        }
    }
    if (d->subpathStart < 0 || d->subpathStart >= el.size()
        || el.at(d->subpathStart).type != ZPainterPath::MoveToElement) {
        int start = el.size() - 1;
        while (el.at(start).type != ZPainterPath::MoveToElement)
            --start;
        d->subpathStart = start;
    }
}

ZPainterPath::ZPainterPath() noexcept : d_ptr(nullptr)
{
}

ZPainterPath::ZPainterPath(const ZPointF &startPoint) : d_ptr(new ZPainterPathData)
{
    Element e = {startPoint.x(), startPoint.y(), MoveToElement};
    d_ptr->elements.append(e);
}

ZPainterPath::ZPainterPath(const ZPainterPath &other) : d_ptr(other.d_ptr)
{
    if (d_ptr)
        d_ptr->ref.ref();
}

ZPainterPath &ZPainterPath::operator=(const ZPainterPath &other)
{
    if (other.d_ptr != d_ptr) {
        ZPainterPathData *data = other.d_ptr;
        if (data)
            data->ref.ref();
        ZPainterPathData *old = d_ptr;
        d_ptr = data;
        if (old && !old->ref.deref())
            delete old;
    }
    return *this;
}

ZPainterPath::~ZPainterPath()
{
    if (d_ptr && !d_ptr->ref.deref())
        delete d_ptr;
}

void ZPainterPath::ensureData_helper()
{
    ZPainterPathData *data = new ZPainterPathData;
    data->elements.reserve(16);
    Element e = {0, 0, MoveToElement};
    data->elements.append(e);
    d_ptr = data;
    Z_ASSERT(d_ptr != 0);
}

void ZPainterPath::detach()
{
    if (d_ptr->ref.load() != 1)
        detach_helper();
    setDirty(true);
}

void ZPainterPath::detach_helper()
{
    ZPainterPathData *data = new ZPainterPathData(*d_ptr);
    if (!d_ptr->ref.deref())
        delete d_ptr;
    d_ptr = data;
}

void ZPainterPath::setDirty(bool dirty)
{
    d_ptr->boundsDirty = dirty;
    d_ptr->controlBoundsDirty = dirty;
    d_ptr->clearVectorPathCache();
    d_ptr->convexHint = false;
}

bool ZPainterPath::isEmpty() const
{
    return !d_ptr
           || (d_ptr->elements.size() == 1 && d_ptr->elements.first().type == MoveToElement);
}

int ZPainterPath::elementCount() const
{
    return d_ptr ? d_ptr->elements.size() : 0;
}

ZPainterPath::Element ZPainterPath::elementAt(int i) const
{
    Z_ASSERT(d_ptr);
    Z_ASSERT(i >= 0 && i < elementCount());
    return d_ptr->elements.at(i);
}

void ZPainterPath::setElementPositionAt(int i, double x, double y)
{
    Z_ASSERT(d_ptr);
    Z_ASSERT(i >= 0 && i < elementCount());
    detach();
    Element &e = d_ptr->elements[i];
    e.x = x;
    e.y = y;
}

void ZPainterPath::moveTo(const ZPointF &p)
{
    if (!finite(p)) {
        zWarning("ZPainterPath::moveTo: Adding point where x or y is NaN or Inf, ignoring call");
        return;
    }
    ensureData();
    detach();
    ZPainterPathData *d = d_ptr;
    Z_ASSERT(!d->elements.isEmpty());
    d->needsMoveTo = false;
    if (d->elements.last().type == MoveToElement) {
        d->elements.last().x = p.x();
        d->elements.last().y = p.y();
    } else {
        Element e = {p.x(), p.y(), MoveToElement};
        d->elements.append(e);
    }
    d->subpathStart = d->elements.size() - 1;
}

void ZPainterPath::lineTo(const ZPointF &p)
{
    if (!finite(p)) {
        zWarning("ZPainterPath::lineTo: Adding point where x or y is NaN or Inf, ignoring call");
        return;
    }
    ensureData();
    detach();
    ZPainterPathData *d = d_ptr;
    Z_ASSERT(!d->elements.isEmpty());
    d->maybeMoveTo();
    if (p == ZPointF(d->elements.last()))
        return;
    Element e = {p.x(), p.y(), LineToElement};
    d->elements.append(e);
    d->convexHint = d->elements.size() == 3 || (d->elements.size() == 4 && d->isClosed());
}

void ZPainterPath::quadTo(const ZPointF &c, const ZPointF &e)
{
    if (!finite(c) || !finite(e)) {
        zWarning("ZPainterPath::quadTo: Adding point where x or y is NaN or Inf, ignoring call");
        return;
    }
    ensureData();
    detach();
    Z_ASSERT(!d_ptr->elements.isEmpty());
    const ZPointF prev = d_ptr->elements.last();
    if (prev == c && c == e)
        return;
    const ZPointF c1((prev.x() + 2 * c.x()) / 3, (prev.y() + 2 * c.y()) / 3);
    const ZPointF c2((e.x() + 2 * c.x()) / 3, (e.y() + 2 * c.y()) / 3);
    cubicTo(c1, c2, e);
}

void ZPainterPath::cubicTo(const ZPointF &c1, const ZPointF &c2, const ZPointF &e)
{
    if (!finite(c1) || !finite(c2) || !finite(e)) {
        zWarning("ZPainterPath::cubicTo: Adding point where x or y is NaN or Inf, ignoring call");
        return;
    }
    ensureData();
    detach();
    ZPainterPathData *d = d_ptr;
    Z_ASSERT(!d->elements.isEmpty());
    // A curve without extent would only add degenerate elements.
    if (ZPointF(d->elements.last()) == c1 && c1 == c2 && c2 == e)
        return;
    d->maybeMoveTo();
    const Element ce1 = {c1.x(), c1.y(), CurveToElement};
    const Element ce2 = {c2.x(), c2.y(), CurveToDataElement};
    const Element ee = {e.x(), e.y(), CurveToDataElement};
    d->elements.append(ce1);
    d->elements.append(ce2);
    d->elements.append(ee);
}

void ZPainterPath::arcTo(const ZRectF &rect, double startAngle, double sweepLength)
{
    if (!zIsFinite(rect.x()) || !zIsFinite(rect.y()) || !zIsFinite(rect.width())
        || !zIsFinite(rect.height()) || !zIsFinite(startAngle) || !zIsFinite(sweepLength)) {
        zWarning("ZPainterPath::arcTo: Adding arc where a parameter is NaN or Inf, ignoring call");
        return;
    }
    if (rect.isNull())
        return;
    ensureData();
    detach();
    int pointCount = 0;
    ZPointF pts[15];
    const ZPointF curveStart =
        zo_curves_for_arc(rect, startAngle, sweepLength, pts, &pointCount);
    lineTo(curveStart);
    for (int i = 0; i + 2 < pointCount; i += 3)
        cubicTo(pts[i], pts[i + 1], pts[i + 2]);
}

void ZPainterPath::arcMoveTo(const ZRectF &rect, double angle)
{
    if (rect.isNull())
        return;
    ZPointF pt;
    zo_find_ellipse_coords(rect, angle, 0, &pt, nullptr);
    moveTo(pt);
}

void ZPainterPath::closeSubpath()
{
    if (isEmpty())
        return;
    detach();
    ZPainterPathData *d = d_ptr;
    Z_ASSERT(d->ref.load() == 1);
    d->needsMoveTo = true;
    const Element &first = d->elements.at(d->subpathStart);
    Element &last = d->elements.last();
    if (first.x == last.x && first.y == last.y)
        return;
    if (zFuzzyCompare(first.x, last.x) && zFuzzyCompare(first.y, last.y)) {
        // Snap a nearly closed subpath shut rather than adding a vanishing line.
        last.x = first.x;
        last.y = first.y;
    } else {
        const Element e = {first.x, first.y, LineToElement};
        d->elements.append(e);
    }
}

void ZPainterPath::translate(double dx, double dy)
{
    if (!d_ptr || (dx == 0 && dy == 0) || d_ptr->elements.isEmpty())
        return;
    detach();
    Element *e = d_ptr->elements.data();
    const int n = d_ptr->elements.size();
    for (int i = 0; i < n; ++i) {
        e[i].x += dx;
        e[i].y += dy;
    }
}

ZPainterPath ZPainterPath::translated(double dx, double dy) const
{
    ZPainterPath copy(*this);
    copy.translate(dx, dy);
    return copy;
}

Zo::FillRule ZPainterPath::fillRule() const
{
    return isEmpty() ? Zo::OddEvenFill : d_ptr->fillRule;
}

void ZPainterPath::setFillRule(Zo::FillRule fillRule)
{
    ensureData();
    if (d_ptr->fillRule == fillRule)
        return;
    detach();
    d_ptr->fillRule = fillRule;
}

ZDataStream &operator<<(ZDataStream &s, const ZPainterPath &p)
{
    if (p.isEmpty()) {
        s << zint32(0);
        return s;
    }
    const ZPainterPathData *d = p.d_func();
    s << zint32(d->elements.size());
    for (const ZPainterPath::Element &e : d->elements)
        s << zint32(e.type) << e.x << e.y;
    s << zint32(d->subpathStart);
    s << zint32(d->fillRule);
    return s;
}

// Elements come from outside: non-finite points are skipped, and a result that would break
// the payload's invariants (no leading move, unknown types, broken curve triples, an out of
// range subpath start) is repaired so every operation keeps working on it.
ZDataStream &operator>>(ZDataStream &s, ZPainterPath &p)
{
    zint32 count;
    s >> count;
    if (count == 0 || s.status() != ZDataStream::Ok)
        return s;
    p.ensureData();
    p.detach();
    ZPainterPathData *d = p.d_func();
    if (d->elements.size() == 1) {
        Z_ASSERT(p.d_func()->elements.at(0).type == ZPainterPath::MoveToElement);
        d->elements.removeLast();
    }
    const int kept = d->elements.size();
    // A negative or absurd count must not drive the reservation.
    if (count > 0)
        d->elements.reserve(kept + int(std::min<zint32>(count, 1 << 16)));
    for (zint32 i = 0; i < count && s.status() == ZDataStream::Ok; ++i) {
        zint32 type;
        double x, y;
        s >> type >> x >> y;
        if (s.status() != ZDataStream::Ok)
            break;
        if (!zIsFinite(x) || !zIsFinite(y)) {
            zWarning("ZDataStream::operator>>: NaN or Inf element found in path, skipping it");
            continue;
        }
        const ZPainterPath::Element e = {x, y, ZPainterPath::ElementType(type)};
        d->elements.append(e);
    }
    zint32 start = 0, rule = 0;
    s >> start >> rule;
    d->subpathStart = start;
    // Only the two rules exist; anything else would be an invalid enumeration value.
    d->fillRule = rule == Zo::WindingFill ? Zo::WindingFill : Zo::OddEvenFill;
    ZPainterPathData::repairAfterRead(d, kept);
    d->boundsDirty = true;
    d->controlBoundsDirty = true;
    return s;
}

ZDebug operator<<(ZDebug dbg, const ZPainterPath &p)
{
    static const char *const names[] = {"MoveTo", "LineTo", "CurveTo", "CurveToData"};
    const bool spaces = dbg.autoInsertSpaces();
    dbg.nospace() << "ZPainterPath: Element count=" << p.elementCount() << '\n';
    for (int i = 0; i < p.elementCount(); ++i) {
        const ZPainterPath::Element e = p.elementAt(i);
        dbg << " -> " << names[e.type] << "(x=" << e.x << ", y=" << e.y << ")" << '\n';
    }
    dbg.setAutoInsertSpaces(spaces);
    return dbg;
}
