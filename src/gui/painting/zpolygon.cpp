// Polygons. Counts and indexes outside the preconditions are refused with a warning and
// change nothing; variable arguments are never read past what the count promises.

#include "gui/painting/zpolygon.h"
#include "gui/painting/zgeometryhelpers_p.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "gui/kernel/zguivariant_p.h"

#include <cstdarg>

namespace {

const ZGuiVariant::Registrar<ZPolygon> polygonRow;
const ZGuiVariant::Registrar<ZPolygonF> polygonFRow;

// One edge's share of the winding number of the ray from pos towards negative x: lower
// end included, upper end excluded, horizontal edges ignored.
void accumulateCrossing(ZPointF p1, ZPointF p2, const ZPointF &pos, int *winding)
{
    if (zFuzzyCompare(p1.y(), p2.y()))
        return;
    int dir = 1;
    if (p1.y() > p2.y()) {
        std::swap(p1, p2);
        dir = -1;
    }
    if (pos.y() >= p1.y() && pos.y() < p2.y()) {
        const double x = p1.x() + (p2.x() - p1.x()) / (p2.y() - p1.y()) * (pos.y() - p1.y());
        if (x <= pos.x())
            *winding += dir;
    }
}

bool byRule(int winding, Zo::FillRule fillRule)
{
    return fillRule == Zo::WindingFill ? winding != 0 : winding % 2 != 0;
}

} // namespace

ZPolygon::ZPolygon(const ZRect &r, bool closed)
{
    reserve(closed ? 5 : 4);
    append(ZPoint(r.x(), r.y()));
    append(ZPoint(r.x() + r.width(), r.y()));
    append(ZPoint(r.x() + r.width(), r.y() + r.height()));
    append(ZPoint(r.x(), r.y() + r.height()));
    if (closed)
        append(ZPoint(r.left(), r.top()));
}

ZPolygon::ZPolygon(int nPoints, const int *points)
{
    setPoints(nPoints, points);
}

void ZPolygon::translate(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    ZPoint *p = data();
    for (int i = size(); i > 0; --i, ++p)
        *p = ZPoint(p->x() + dx, p->y() + dy);
}

ZPolygon ZPolygon::translated(int dx, int dy) const
{
    ZPolygon copy(*this);
    copy.translate(dx, dy);
    return copy;
}

ZPoint ZPolygon::point(int index) const
{
    if (index < 0 || index >= size()) {
        zWarning("ZPolygon::point: Index %d out of range", index);
        return ZPoint();
    }
    return at(index);
}

void ZPolygon::point(int index, int *x, int *y) const
{
    if (index < 0 || index >= size()) {
        zWarning("ZPolygon::point: Index %d out of range", index);
        return;
    }
    const ZPoint &p = at(index);
    if (x)
        *x = p.x();
    if (y)
        *y = p.y();
}

void ZPolygon::setPoint(int index, int x, int y)
{
    if (index < 0 || index >= size()) {
        zWarning("ZPolygon::setPoint: Index %d out of range", index);
        return;
    }
    data()[index] = ZPoint(x, y);
}

void ZPolygon::setPoints(int nPoints, const int *points)
{
    if (nPoints < 0) {
        zWarning("ZPolygon::setPoints: Negative point count %d", nPoints);
        return;
    }
    resize(nPoints);
    ZPoint *p = data();
    for (int i = 0; i < nPoints; ++i)
        p[i] = ZPoint(points[2 * i], points[2 * i + 1]);
}

void ZPolygon::setPoints(int nPoints, int firstx, int firsty, ...)
{
    if (nPoints < 1) {
        zWarning("ZPolygon::setPoints: Point count %d below 1", nPoints);
        return;
    }
    va_list ap;
    va_start(ap, firsty);
    resize(nPoints);
    setPoint(0, firstx, firsty);
    for (int i = 1; i < nPoints; ++i) {
        const int x = va_arg(ap, int);
        const int y = va_arg(ap, int);
        setPoint(i, x, y);
    }
    va_end(ap);
}

void ZPolygon::putPoints(int index, int nPoints, const int *points)
{
    if (index < 0 || nPoints < 0) {
        zWarning("ZPolygon::putPoints: Index %d or point count %d negative", index, nPoints);
        return;
    }
    if (index + nPoints > size())
        resize(index + nPoints);
    ZPoint *p = data() + index;
    for (int i = 0; i < nPoints; ++i)
        p[i] = ZPoint(points[2 * i], points[2 * i + 1]);
}

void ZPolygon::putPoints(int index, int nPoints, int firstx, int firsty, ...)
{
    if (index < 0) {
        zWarning("ZPolygon::putPoints: Index %d negative", index);
        return;
    }
    if (index + nPoints > size())
        resize(index + nPoints);
    if (nPoints <= 0)
        return;
    va_list ap;
    va_start(ap, firsty);
    setPoint(index, firstx, firsty);
    for (int i = 1; i < nPoints; ++i) {
        const int x = va_arg(ap, int);
        const int y = va_arg(ap, int);
        setPoint(index + i, x, y);
    }
    va_end(ap);
}

void ZPolygon::putPoints(int index, int nPoints, const ZPolygon &from, int fromIndex)
{
    if (index < 0 || fromIndex < 0 || (nPoints > 0 && fromIndex + nPoints > from.size())) {
        zWarning("ZPolygon::putPoints: Index %d or source range %d+%d out of range", index,
                 fromIndex, nPoints);
        return;
    }
    if (index + nPoints > size())
        resize(index + nPoints);
    if (nPoints <= 0)
        return;
    // from may be this polygon: copy the source first.
    const ZPolygon source(from);
    ZPoint *p = data() + index;
    for (int i = 0; i < nPoints; ++i)
        p[i] = source.at(fromIndex + i);
}

ZRect ZPolygon::boundingRect() const
{
    if (isEmpty())
        return ZRect(0, 0, 0, 0);
    int minx, miny, maxx, maxy;
    zo_pointExtents(constData(), size(), &minx, &miny, &maxx, &maxy);
    return ZRect(ZPoint(minx, miny), ZPoint(maxx, maxy));
}

bool ZPolygon::containsPoint(const ZPoint &pt, Zo::FillRule fillRule) const
{
    if (isEmpty())
        return false;
    const ZPointF pos(pt);
    int winding = 0;
    const ZPoint first = at(0);
    ZPoint last = first;
    for (int i = 1; i < size(); ++i) {
        const ZPoint &e = at(i);
        accumulateCrossing(ZPointF(last), ZPointF(e), pos, &winding);
        last = e;
    }
    if (last != first)
        accumulateCrossing(ZPointF(last), ZPointF(first), pos, &winding);
    return byRule(winding, fillRule);
}

ZPolygonF::ZPolygonF(const ZRectF &r)
{
    reserve(5);
    append(ZPointF(r.x(), r.y()));
    append(ZPointF(r.x() + r.width(), r.y()));
    append(ZPointF(r.x() + r.width(), r.y() + r.height()));
    append(ZPointF(r.x(), r.y() + r.height()));
    append(ZPointF(r.x(), r.y()));
}

ZPolygonF::ZPolygonF(const ZPolygon &a)
{
    reserve(a.size());
    for (int i = 0; i < a.size(); ++i)
        append(ZPointF(a.at(i)));
}

void ZPolygonF::translate(const ZPointF &offset)
{
    if (offset.isNull())
        return;
    ZPointF *p = data();
    for (int i = size(); i > 0; --i, ++p)
        *p += offset;
}

ZPolygonF ZPolygonF::translated(const ZPointF &offset) const
{
    ZPolygonF copy(*this);
    copy.translate(offset);
    return copy;
}

ZPolygon ZPolygonF::toPolygon() const
{
    ZPolygon a;
    a.reserve(size());
    for (int i = 0; i < size(); ++i)
        a.append(at(i).toPoint());
    return a;
}

ZRectF ZPolygonF::boundingRect() const
{
    if (isEmpty())
        return ZRectF(0, 0, 0, 0);
    double minx, miny, maxx, maxy;
    zo_pointExtents(constData(), size(), &minx, &miny, &maxx, &maxy);
    return ZRectF(minx, miny, maxx - minx, maxy - miny);
}

bool ZPolygonF::containsPoint(const ZPointF &pt, Zo::FillRule fillRule) const
{
    if (isEmpty())
        return false;
    int winding = 0;
    const ZPointF first = at(0);
    ZPointF last = first;
    for (int i = 1; i < size(); ++i) {
        const ZPointF &e = at(i);
        accumulateCrossing(last, e, pt, &winding);
        last = e;
    }
    if (last != first)
        accumulateCrossing(last, first, pt, &winding);
    return byRule(winding, fillRule);
}

ZDataStream &operator<<(ZDataStream &s, const ZPolygon &p)
{
    s << zuint32(p.size());
    for (int i = 0; i < p.size(); ++i)
        s << p.at(i);
    return s;
}

ZDataStream &operator>>(ZDataStream &s, ZPolygon &p)
{
    p.clear();
    zuint32 n = 0;
    s >> n;
    // A damaged count must not allocate gigabytes before the reads run dry.
    for (zuint32 i = 0; i < n && s.status() == ZDataStream::Ok; ++i) {
        ZPoint pt;
        s >> pt;
        if (s.status() == ZDataStream::Ok)
            p.append(pt);
    }
    return s;
}

ZDataStream &operator<<(ZDataStream &s, const ZPolygonF &p)
{
    s << zuint32(p.size());
    for (int i = 0; i < p.size(); ++i)
        s << p.at(i);
    return s;
}

ZDataStream &operator>>(ZDataStream &s, ZPolygonF &p)
{
    zuint32 n = 0;
    s >> n;
    for (zuint32 i = 0; i < n && s.status() == ZDataStream::Ok; ++i) {
        ZPointF pt;
        s >> pt;
        if (s.status() == ZDataStream::Ok)
            p.insert(int(i), pt);
    }
    return s;
}

ZDebug operator<<(ZDebug dbg, const ZPolygon &p)
{
    const bool spaces = dbg.autoInsertSpaces();
    dbg.nospace() << "ZPolygon(";
    for (int i = 0; i < p.size(); ++i)
        dbg << p.at(i);
    dbg.nospace() << ')';
    dbg.setAutoInsertSpaces(spaces);
    return dbg.maybeSpace();
}

ZDebug operator<<(ZDebug dbg, const ZPolygonF &p)
{
    const bool spaces = dbg.autoInsertSpaces();
    dbg.nospace() << "ZPolygonF(";
    for (int i = 0; i < p.size(); ++i)
        dbg << p.at(i);
    dbg.nospace() << ')';
    dbg.setAutoInsertSpaces(spaces);
    return dbg.maybeSpace();
}
