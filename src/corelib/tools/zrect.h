#ifndef ZRECT_H
#define ZRECT_H

#include "corelib/global/zglobal.h"
#include "corelib/tools/zmargins.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zsize.h"

// The two rectangle types follow different conventions:
// 1. ZRect stores its corner coordinates, both inclusive pixel positions, so
//    right = left + width - 1. The default (0, 0, -1, -1) is null: width and height 0.
// 2. ZRectF stores an origin and an extent, so right = x + width. The default
//    (0, 0, 0, 0) is null.
// 3. A rectangle may have a negative extent; containment, union and intersection
//    read each axis as the span between its two edges whichever comes first.
// 4. ZRect arithmetic is 32-bit and wraps on overflow.

class Z_CORE_EXPORT ZRect
{
public:
    constexpr ZRect() noexcept : x1(0), y1(0), x2(-1), y2(-1) {}
    constexpr ZRect(int left, int top, int width, int height) noexcept
        : x1(left), y1(top),
          x2(ZoPrivate::wrappingSub(ZoPrivate::wrappingAdd(left, width), 1)),
          y2(ZoPrivate::wrappingSub(ZoPrivate::wrappingAdd(top, height), 1)) {}
    constexpr ZRect(const ZPoint &topLeft, const ZPoint &bottomRight) noexcept
        : x1(topLeft.x()), y1(topLeft.y()), x2(bottomRight.x()), y2(bottomRight.y()) {}
    constexpr ZRect(const ZPoint &topLeft, const ZSize &size) noexcept
        : ZRect(topLeft.x(), topLeft.y(), size.width(), size.height()) {}

    constexpr bool isNull() const noexcept
    { return x2 == ZoPrivate::wrappingSub(x1, 1) && y2 == ZoPrivate::wrappingSub(y1, 1); }
    constexpr bool isEmpty() const noexcept { return x1 > x2 || y1 > y2; }
    constexpr bool isValid() const noexcept { return x1 <= x2 && y1 <= y2; }

    constexpr int left() const noexcept { return x1; }
    constexpr int top() const noexcept { return y1; }
    constexpr int right() const noexcept { return x2; }
    constexpr int bottom() const noexcept { return y2; }
    constexpr int x() const noexcept { return x1; }
    constexpr int y() const noexcept { return y1; }

    // Each setter moves one edge; the opposite edge stays.
    void setLeft(int pos) noexcept { x1 = pos; }
    void setTop(int pos) noexcept { y1 = pos; }
    void setRight(int pos) noexcept { x2 = pos; }
    void setBottom(int pos) noexcept { y2 = pos; }
    void setX(int x) noexcept { x1 = x; }
    void setY(int y) noexcept { y1 = y; }
    void setTopLeft(const ZPoint &p) noexcept { x1 = p.x(); y1 = p.y(); }
    void setBottomRight(const ZPoint &p) noexcept { x2 = p.x(); y2 = p.y(); }
    void setTopRight(const ZPoint &p) noexcept { x2 = p.x(); y1 = p.y(); }
    void setBottomLeft(const ZPoint &p) noexcept { x1 = p.x(); y2 = p.y(); }

    constexpr ZPoint topLeft() const noexcept { return ZPoint(x1, y1); }
    constexpr ZPoint bottomRight() const noexcept { return ZPoint(x2, y2); }
    constexpr ZPoint topRight() const noexcept { return ZPoint(x2, y1); }
    constexpr ZPoint bottomLeft() const noexcept { return ZPoint(x1, y2); }
    constexpr ZPoint center() const noexcept
    { return ZPoint(ZoPrivate::wrappingAdd(x1, x2) / 2, ZoPrivate::wrappingAdd(y1, y2) / 2); }

    constexpr int width() const noexcept { return ZoPrivate::wrappingAdd(ZoPrivate::wrappingSub(x2, x1), 1); }
    constexpr int height() const noexcept { return ZoPrivate::wrappingAdd(ZoPrivate::wrappingSub(y2, y1), 1); }
    constexpr ZSize size() const noexcept { return ZSize(width(), height()); }
    void setWidth(int w) noexcept { x2 = ZoPrivate::wrappingSub(ZoPrivate::wrappingAdd(x1, w), 1); }
    void setHeight(int h) noexcept { y2 = ZoPrivate::wrappingSub(ZoPrivate::wrappingAdd(y1, h), 1); }
    void setSize(const ZSize &s) noexcept { setWidth(s.width()); setHeight(s.height()); }

    void setRect(int x, int y, int w, int h) noexcept { *this = ZRect(x, y, w, h); }
    void getRect(int *x, int *y, int *w, int *h) const noexcept
    { *x = x1; *y = y1; *w = width(); *h = height(); }
    void setCoords(int xp1, int yp1, int xp2, int yp2) noexcept { x1 = xp1; y1 = yp1; x2 = xp2; y2 = yp2; }
    void getCoords(int *xp1, int *yp1, int *xp2, int *yp2) const noexcept
    { *xp1 = x1; *yp1 = y1; *xp2 = x2; *yp2 = y2; }

    void translate(int dx, int dy) noexcept
    {
        x1 = ZoPrivate::wrappingAdd(x1, dx);
        y1 = ZoPrivate::wrappingAdd(y1, dy);
        x2 = ZoPrivate::wrappingAdd(x2, dx);
        y2 = ZoPrivate::wrappingAdd(y2, dy);
    }
    void translate(const ZPoint &p) noexcept { translate(p.x(), p.y()); }
    ZRect translated(int dx, int dy) const noexcept { ZRect r = *this; r.translate(dx, dy); return r; }
    ZRect translated(const ZPoint &p) const noexcept { return translated(p.x(), p.y()); }

    // The moves keep the size.
    void moveLeft(int pos) noexcept { translate(ZoPrivate::wrappingSub(pos, x1), 0); }
    void moveTop(int pos) noexcept { translate(0, ZoPrivate::wrappingSub(pos, y1)); }
    void moveRight(int pos) noexcept { translate(ZoPrivate::wrappingSub(pos, x2), 0); }
    void moveBottom(int pos) noexcept { translate(0, ZoPrivate::wrappingSub(pos, y2)); }
    void moveTo(int x, int y) noexcept { moveLeft(x); moveTop(y); }
    void moveTo(const ZPoint &p) noexcept { moveTo(p.x(), p.y()); }
    void moveTopLeft(const ZPoint &p) noexcept { moveLeft(p.x()); moveTop(p.y()); }
    void moveBottomRight(const ZPoint &p) noexcept { moveRight(p.x()); moveBottom(p.y()); }
    void moveTopRight(const ZPoint &p) noexcept { moveRight(p.x()); moveTop(p.y()); }
    void moveBottomLeft(const ZPoint &p) noexcept { moveLeft(p.x()); moveBottom(p.y()); }
    void moveCenter(const ZPoint &p) noexcept;

    void adjust(int dx1, int dy1, int dx2, int dy2) noexcept
    {
        x1 = ZoPrivate::wrappingAdd(x1, dx1);
        y1 = ZoPrivate::wrappingAdd(y1, dy1);
        x2 = ZoPrivate::wrappingAdd(x2, dx2);
        y2 = ZoPrivate::wrappingAdd(y2, dy2);
    }
    ZRect adjusted(int dx1, int dy1, int dx2, int dy2) const noexcept
    { ZRect r = *this; r.adjust(dx1, dy1, dx2, dy2); return r; }

    // A proper containment excludes the border row and column.
    bool contains(const ZPoint &p, bool proper = false) const noexcept;
    bool contains(int x, int y, bool proper) const noexcept { return contains(ZPoint(x, y), proper); }
    bool contains(int x, int y) const noexcept { return contains(ZPoint(x, y), false); }
    bool contains(const ZRect &r, bool proper = false) const noexcept;

    ZRect normalized() const noexcept;
    ZRect united(const ZRect &r) const noexcept;
    ZRect intersected(const ZRect &r) const noexcept;
    bool intersects(const ZRect &r) const noexcept;
    ZRect unite(const ZRect &r) const noexcept { return united(r); }
    ZRect intersect(const ZRect &r) const noexcept { return intersected(r); }
    ZRect operator|(const ZRect &r) const noexcept { return united(r); }
    ZRect operator&(const ZRect &r) const noexcept { return intersected(r); }
    ZRect &operator|=(const ZRect &r) noexcept { return *this = united(r); }
    ZRect &operator&=(const ZRect &r) noexcept { return *this = intersected(r); }

    ZRect marginsAdded(const ZMargins &m) const noexcept
    {
        return ZRect(ZPoint(ZoPrivate::wrappingSub(x1, m.left()), ZoPrivate::wrappingSub(y1, m.top())),
                     ZPoint(ZoPrivate::wrappingAdd(x2, m.right()), ZoPrivate::wrappingAdd(y2, m.bottom())));
    }
    ZRect marginsRemoved(const ZMargins &m) const noexcept
    {
        return ZRect(ZPoint(ZoPrivate::wrappingAdd(x1, m.left()), ZoPrivate::wrappingAdd(y1, m.top())),
                     ZPoint(ZoPrivate::wrappingSub(x2, m.right()), ZoPrivate::wrappingSub(y2, m.bottom())));
    }
    ZRect &operator+=(const ZMargins &m) noexcept { return *this = marginsAdded(m); }
    ZRect &operator-=(const ZMargins &m) noexcept { return *this = marginsRemoved(m); }

    friend constexpr bool operator==(const ZRect &r1, const ZRect &r2) noexcept
    { return r1.x1 == r2.x1 && r1.y1 == r2.y1 && r1.x2 == r2.x2 && r1.y2 == r2.y2; }
    friend constexpr bool operator!=(const ZRect &r1, const ZRect &r2) noexcept
    { return !(r1 == r2); }

private:
    int x1;
    int y1;
    int x2;
    int y2;
};
Z_DECLARE_TYPEINFO(ZRect, Z_RELOCATABLE_TYPE);

inline ZRect operator+(const ZRect &r, const ZMargins &m) noexcept { return r.marginsAdded(m); }
inline ZRect operator+(const ZMargins &m, const ZRect &r) noexcept { return r.marginsAdded(m); }
inline ZRect operator-(const ZRect &r, const ZMargins &m) noexcept { return r.marginsRemoved(m); }

class Z_CORE_EXPORT ZRectF
{
public:
    constexpr ZRectF() noexcept : xp(0.), yp(0.), w(0.), h(0.) {}
    constexpr ZRectF(zreal left, zreal top, zreal width, zreal height) noexcept
        : xp(left), yp(top), w(width), h(height) {}
    constexpr ZRectF(const ZPointF &topLeft, const ZSizeF &size) noexcept
        : xp(topLeft.x()), yp(topLeft.y()), w(size.width()), h(size.height()) {}
    constexpr ZRectF(const ZPointF &topLeft, const ZPointF &bottomRight) noexcept
        : xp(topLeft.x()), yp(topLeft.y()),
          w(bottomRight.x() - topLeft.x()), h(bottomRight.y() - topLeft.y()) {}
    constexpr ZRectF(const ZRect &r) noexcept
        : xp(r.x()), yp(r.y()), w(r.width()), h(r.height()) {}

    constexpr bool isNull() const noexcept { return w == 0. && h == 0.; }
    constexpr bool isEmpty() const noexcept { return w <= 0. || h <= 0.; }
    constexpr bool isValid() const noexcept { return w > 0. && h > 0.; }

    constexpr zreal left() const noexcept { return xp; }
    constexpr zreal top() const noexcept { return yp; }
    constexpr zreal right() const noexcept { return xp + w; }
    constexpr zreal bottom() const noexcept { return yp + h; }
    constexpr zreal x() const noexcept { return xp; }
    constexpr zreal y() const noexcept { return yp; }

    // Each setter moves one edge; the opposite edge stays.
    void setLeft(zreal pos) noexcept { w -= pos - xp; xp = pos; }
    void setTop(zreal pos) noexcept { h -= pos - yp; yp = pos; }
    void setRight(zreal pos) noexcept { w = pos - xp; }
    void setBottom(zreal pos) noexcept { h = pos - yp; }
    void setX(zreal pos) noexcept { setLeft(pos); }
    void setY(zreal pos) noexcept { setTop(pos); }
    void setTopLeft(const ZPointF &p) noexcept { setLeft(p.x()); setTop(p.y()); }
    void setBottomRight(const ZPointF &p) noexcept { setRight(p.x()); setBottom(p.y()); }
    void setTopRight(const ZPointF &p) noexcept { setRight(p.x()); setTop(p.y()); }
    void setBottomLeft(const ZPointF &p) noexcept { setLeft(p.x()); setBottom(p.y()); }

    constexpr ZPointF topLeft() const noexcept { return ZPointF(xp, yp); }
    constexpr ZPointF bottomRight() const noexcept { return ZPointF(xp + w, yp + h); }
    constexpr ZPointF topRight() const noexcept { return ZPointF(xp + w, yp); }
    constexpr ZPointF bottomLeft() const noexcept { return ZPointF(xp, yp + h); }
    constexpr ZPointF center() const noexcept { return ZPointF(xp + w / 2, yp + h / 2); }

    // The moves keep the extent.
    void moveLeft(zreal pos) noexcept { xp = pos; }
    void moveTop(zreal pos) noexcept { yp = pos; }
    void moveRight(zreal pos) noexcept { xp = pos - w; }
    void moveBottom(zreal pos) noexcept { yp = pos - h; }
    void moveTopLeft(const ZPointF &p) noexcept { moveLeft(p.x()); moveTop(p.y()); }
    void moveBottomRight(const ZPointF &p) noexcept { moveRight(p.x()); moveBottom(p.y()); }
    void moveTopRight(const ZPointF &p) noexcept { moveRight(p.x()); moveTop(p.y()); }
    void moveBottomLeft(const ZPointF &p) noexcept { moveLeft(p.x()); moveBottom(p.y()); }
    void moveCenter(const ZPointF &p) noexcept { xp = p.x() - w / 2; yp = p.y() - h / 2; }
    void moveTo(zreal x, zreal y) noexcept { xp = x; yp = y; }
    void moveTo(const ZPointF &p) noexcept { xp = p.x(); yp = p.y(); }

    constexpr zreal width() const noexcept { return w; }
    constexpr zreal height() const noexcept { return h; }
    constexpr ZSizeF size() const noexcept { return ZSizeF(w, h); }
    void setWidth(zreal width) noexcept { w = width; }
    void setHeight(zreal height) noexcept { h = height; }
    void setSize(const ZSizeF &s) noexcept { w = s.width(); h = s.height(); }

    void translate(zreal dx, zreal dy) noexcept { xp += dx; yp += dy; }
    void translate(const ZPointF &p) noexcept { translate(p.x(), p.y()); }
    constexpr ZRectF translated(zreal dx, zreal dy) const noexcept { return ZRectF(xp + dx, yp + dy, w, h); }
    constexpr ZRectF translated(const ZPointF &p) const noexcept { return translated(p.x(), p.y()); }

    void setRect(zreal x, zreal y, zreal width, zreal height) noexcept { xp = x; yp = y; w = width; h = height; }
    void getRect(zreal *x, zreal *y, zreal *width, zreal *height) const noexcept
    { *x = xp; *y = yp; *width = w; *height = h; }
    void setCoords(zreal xp1, zreal yp1, zreal xp2, zreal yp2) noexcept
    { xp = xp1; yp = yp1; w = xp2 - xp1; h = yp2 - yp1; }
    void getCoords(zreal *xp1, zreal *yp1, zreal *xp2, zreal *yp2) const noexcept
    { *xp1 = xp; *yp1 = yp; *xp2 = xp + w; *yp2 = yp + h; }

    void adjust(zreal dx1, zreal dy1, zreal dx2, zreal dy2) noexcept
    { xp += dx1; yp += dy1; w += dx2 - dx1; h += dy2 - dy1; }
    constexpr ZRectF adjusted(zreal dx1, zreal dy1, zreal dx2, zreal dy2) const noexcept
    { return ZRectF(xp + dx1, yp + dy1, w + dx2 - dx1, h + dy2 - dy1); }

    // The border belongs to the rectangle; a rectangle flat on either axis holds nothing.
    bool contains(const ZPointF &p) const noexcept;
    bool contains(zreal x, zreal y) const noexcept { return contains(ZPointF(x, y)); }
    bool contains(const ZRectF &r) const noexcept;

    ZRectF normalized() const noexcept;
    ZRectF united(const ZRectF &r) const noexcept;
    // Rectangles that only touch do not intersect.
    ZRectF intersected(const ZRectF &r) const noexcept;
    bool intersects(const ZRectF &r) const noexcept;
    ZRectF unite(const ZRectF &r) const noexcept { return united(r); }
    ZRectF intersect(const ZRectF &r) const noexcept { return intersected(r); }
    ZRectF operator|(const ZRectF &r) const noexcept { return united(r); }
    ZRectF operator&(const ZRectF &r) const noexcept { return intersected(r); }
    ZRectF &operator|=(const ZRectF &r) noexcept { return *this = united(r); }
    ZRectF &operator&=(const ZRectF &r) noexcept { return *this = intersected(r); }

    // Each of origin and extent rounded on its own, halves upwards.
    ZRect toRect() const noexcept;
    // The smallest integer rectangle covering every pixel this one touches.
    ZRect toAlignedRect() const noexcept;

    constexpr ZRectF marginsAdded(const ZMarginsF &m) const noexcept
    {
        return ZRectF(xp - m.left(), yp - m.top(),
                      w + m.left() + m.right(), h + m.top() + m.bottom());
    }
    constexpr ZRectF marginsRemoved(const ZMarginsF &m) const noexcept
    {
        return ZRectF(xp + m.left(), yp + m.top(),
                      w - m.left() - m.right(), h - m.top() - m.bottom());
    }
    ZRectF &operator+=(const ZMarginsF &m) noexcept { return *this = marginsAdded(m); }
    ZRectF &operator-=(const ZMarginsF &m) noexcept { return *this = marginsRemoved(m); }

    // Origin and extent each within zFuzzyCompare of the other's.
    friend inline bool operator==(const ZRectF &r1, const ZRectF &r2) noexcept
    {
        return zFuzzyCompare(r1.xp, r2.xp) && zFuzzyCompare(r1.yp, r2.yp)
                && zFuzzyCompare(r1.w, r2.w) && zFuzzyCompare(r1.h, r2.h);
    }
    friend inline bool operator!=(const ZRectF &r1, const ZRectF &r2) noexcept
    { return !(r1 == r2); }

private:
    zreal xp;
    zreal yp;
    zreal w;
    zreal h;
};

class ZDebug;
Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZRect &value);
Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZRectF &value);

Z_DECLARE_TYPEINFO(ZRectF, Z_RELOCATABLE_TYPE);

inline ZRectF operator+(const ZRectF &r, const ZMarginsF &m) noexcept { return r.marginsAdded(m); }
inline ZRectF operator+(const ZMarginsF &m, const ZRectF &r) noexcept { return r.marginsAdded(m); }
inline ZRectF operator-(const ZRectF &r, const ZMarginsF &m) noexcept { return r.marginsRemoved(m); }

class ZDataStream;
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZRect &r);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &s, ZRect &r);
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZRectF &r);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &s, ZRectF &r);

#endif // ZRECT_H
