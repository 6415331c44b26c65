#ifndef ZPOLYGON_H
#define ZPOLYGON_H

#include "corelib/kernel/zmetatype.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zvector.h"
#include "gui/kernel/zguiglobal.h"

class ZDataStream;
class ZDebug;

// Integer point list; the last point joins the first for containment and filling.
class Z_GUI_EXPORT ZPolygon : public ZVector<ZPoint>
{
public:
    ZPolygon() {}
    explicit ZPolygon(int size) : ZVector<ZPoint>(size) {}
    ZPolygon(const ZVector<ZPoint> &v) : ZVector<ZPoint>(v) {}
    ZPolygon(const ZRect &r, bool closed = false);
    ZPolygon(int nPoints, const int *points);
    void swap(ZPolygon &other) noexcept { ZVector<ZPoint>::swap(other); }

    void translate(int dx, int dy);
    void translate(const ZPoint &offset) { translate(offset.x(), offset.y()); }
    ZPolygon translated(int dx, int dy) const;
    ZPolygon translated(const ZPoint &offset) const { return translated(offset.x(), offset.y()); }

    ZPoint point(int index) const;
    void point(int index, int *x, int *y) const;
    void setPoint(int index, const ZPoint &p) { setPoint(index, p.x(), p.y()); }
    void setPoint(int index, int x, int y);

    void setPoints(int nPoints, const int *points);
    void setPoints(int nPoints, int firstx, int firsty, ...);
    void putPoints(int index, int nPoints, const int *points);
    void putPoints(int index, int nPoints, int firstx, int firsty, ...);
    void putPoints(int index, int nPoints, const ZPolygon &from, int fromIndex = 0);

    ZRect boundingRect() const;
    bool containsPoint(const ZPoint &pt, Zo::FillRule fillRule) const;

    // Area operations through the path clipper; disjoint pieces come back in one point list.
    ZPolygon united(const ZPolygon &r) const;
    ZPolygon intersected(const ZPolygon &r) const;
    ZPolygon subtracted(const ZPolygon &r) const;
};

// Real point list; isClosed tells whether the list itself repeats its first point.
class Z_GUI_EXPORT ZPolygonF : public ZVector<ZPointF>
{
public:
    ZPolygonF() {}
    explicit ZPolygonF(int size) : ZVector<ZPointF>(size) {}
    ZPolygonF(const ZVector<ZPointF> &v) : ZVector<ZPointF>(v) {}
    ZPolygonF(const ZRectF &r);
    ZPolygonF(const ZPolygon &a);
    void swap(ZPolygonF &other) noexcept { ZVector<ZPointF>::swap(other); }

    void translate(double dx, double dy) { translate(ZPointF(dx, dy)); }
    void translate(const ZPointF &offset);
    ZPolygonF translated(double dx, double dy) const { return translated(ZPointF(dx, dy)); }
    ZPolygonF translated(const ZPointF &offset) const;

    ZPolygon toPolygon() const;
    bool isClosed() const { return !isEmpty() && first() == last(); }
    ZRectF boundingRect() const;
    bool containsPoint(const ZPointF &pt, Zo::FillRule fillRule) const;

    // Area operations through the path clipper; disjoint pieces come back in one point list.
    ZPolygonF united(const ZPolygonF &r) const;
    ZPolygonF intersected(const ZPolygonF &r) const;
    ZPolygonF subtracted(const ZPolygonF &r) const;
};

Z_GUI_DECLARE_BUILTIN_METATYPE(ZPolygon, 71)
Z_GUI_DECLARE_BUILTIN_METATYPE(ZPolygonF, 86)

Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZPolygon &p);
Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &s, ZPolygon &p);
Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZPolygonF &p);
Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &s, ZPolygonF &p);
Z_GUI_EXPORT ZDebug operator<<(ZDebug dbg, const ZPolygon &p);
Z_GUI_EXPORT ZDebug operator<<(ZDebug dbg, const ZPolygonF &p);

#endif // ZPOLYGON_H
