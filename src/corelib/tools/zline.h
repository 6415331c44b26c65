#ifndef ZLINE_H
#define ZLINE_H

#include "corelib/global/zglobal.h"
#include "corelib/tools/zpoint.h"

// A line segment between two integer points.
class Z_CORE_EXPORT ZLine
{
public:
    constexpr ZLine() noexcept {}
    constexpr ZLine(const ZPoint &point1, const ZPoint &point2) noexcept : pt1(point1), pt2(point2) {}
    constexpr ZLine(int x1, int y1, int x2, int y2) noexcept : pt1(x1, y1), pt2(x2, y2) {}

    constexpr bool isNull() const noexcept { return pt1 == pt2; }

    constexpr ZPoint p1() const noexcept { return pt1; }
    constexpr ZPoint p2() const noexcept { return pt2; }
    constexpr int x1() const noexcept { return pt1.x(); }
    constexpr int y1() const noexcept { return pt1.y(); }
    constexpr int x2() const noexcept { return pt2.x(); }
    constexpr int y2() const noexcept { return pt2.y(); }
    constexpr int dx() const noexcept { return ZoPrivate::wrappingSub(pt2.x(), pt1.x()); }
    constexpr int dy() const noexcept { return ZoPrivate::wrappingSub(pt2.y(), pt1.y()); }

    void setP1(const ZPoint &p) noexcept { pt1 = p; }
    void setP2(const ZPoint &p) noexcept { pt2 = p; }
    void setPoints(const ZPoint &p1, const ZPoint &p2) noexcept { pt1 = p1; pt2 = p2; }
    void setLine(int x1, int y1, int x2, int y2) noexcept { pt1 = ZPoint(x1, y1); pt2 = ZPoint(x2, y2); }

    void translate(const ZPoint &offset) noexcept { pt1 += offset; pt2 += offset; }
    void translate(int dx, int dy) noexcept { translate(ZPoint(dx, dy)); }
    ZLine translated(const ZPoint &offset) const noexcept { return ZLine(pt1 + offset, pt2 + offset); }
    ZLine translated(int dx, int dy) const noexcept { return translated(ZPoint(dx, dy)); }

    friend constexpr bool operator==(const ZLine &l1, const ZLine &l2) noexcept
    { return l1.pt1 == l2.pt1 && l1.pt2 == l2.pt2; }
    friend constexpr bool operator!=(const ZLine &l1, const ZLine &l2) noexcept
    { return !(l1 == l2); }

private:
    ZPoint pt1;
    ZPoint pt2;
};
Z_DECLARE_TYPEINFO(ZLine, Z_RELOCATABLE_TYPE);

// A line segment between two real points. Angles are in degrees, counter-clockwise
// with the y axis pointing down, so a line pointing up has angle 90.
class Z_CORE_EXPORT ZLineF
{
public:
    enum IntersectType {
        NoCrossing = 0,     // parallel or degenerate lines
        SegmentsCross = 1,  // the crossing lies on both segments
        LinesCross = 2      // the infinite lines cross outside at least one segment
    };

    constexpr ZLineF() noexcept {}
    constexpr ZLineF(const ZPointF &point1, const ZPointF &point2) noexcept : pt1(point1), pt2(point2) {}
    constexpr ZLineF(zreal x1, zreal y1, zreal x2, zreal y2) noexcept : pt1(x1, y1), pt2(x2, y2) {}
    constexpr ZLineF(const ZLine &line) noexcept : pt1(line.p1()), pt2(line.p2()) {}

    // The line from the origin with the given length and angle.
    static ZLineF fromPolar(zreal length, zreal angle) noexcept;

    bool isNull() const noexcept { return zFuzzyCompare(x1(), x2()) && zFuzzyCompare(y1(), y2()); }

    constexpr ZPointF p1() const noexcept { return pt1; }
    constexpr ZPointF p2() const noexcept { return pt2; }
    constexpr zreal x1() const noexcept { return pt1.x(); }
    constexpr zreal y1() const noexcept { return pt1.y(); }
    constexpr zreal x2() const noexcept { return pt2.x(); }
    constexpr zreal y2() const noexcept { return pt2.y(); }
    constexpr zreal dx() const noexcept { return pt2.x() - pt1.x(); }
    constexpr zreal dy() const noexcept { return pt2.y() - pt1.y(); }

    void setP1(const ZPointF &p) noexcept { pt1 = p; }
    void setP2(const ZPointF &p) noexcept { pt2 = p; }
    void setPoints(const ZPointF &p1, const ZPointF &p2) noexcept { pt1 = p1; pt2 = p2; }
    void setLine(zreal x1, zreal y1, zreal x2, zreal y2) noexcept { pt1 = ZPointF(x1, y1); pt2 = ZPointF(x2, y2); }

    zreal length() const noexcept;
    // Keeps the first point and the direction; a null line stays as it is.
    void setLength(zreal len) noexcept;

    // In [0, 360).
    zreal angle() const noexcept;
    // Keeps the first point and the length.
    void setAngle(zreal angle) noexcept;
    // Counter-clockwise turn from this line to l, in [0, 360); 0 when either is null.
    zreal angleTo(const ZLineF &l) const noexcept;
    // The unsigned angle between the two directions; 0 when either is null.
    zreal angle(const ZLineF &l) const noexcept;

    // Warns when the result is not of unit length, and returns it anyway.
    ZLineF unitVector() const;
    constexpr ZLineF normalVector() const noexcept { return ZLineF(pt1, pt1 + ZPointF(dy(), -dx())); }
    constexpr ZPointF pointAt(zreal t) const noexcept
    { return ZPointF(pt1.x() + (pt2.x() - pt1.x()) * t, pt1.y() + (pt2.y() - pt1.y()) * t); }

    // The out point, when given, receives the crossing of the infinite lines whenever
    // there is one; it is left alone for NoCrossing.
    IntersectType intersect(const ZLineF &l, ZPointF *intersectionPoint) const noexcept;

    void translate(const ZPointF &offset) noexcept { pt1 += offset; pt2 += offset; }
    void translate(zreal dx, zreal dy) noexcept { translate(ZPointF(dx, dy)); }
    constexpr ZLineF translated(const ZPointF &offset) const noexcept { return ZLineF(pt1 + offset, pt2 + offset); }
    constexpr ZLineF translated(zreal dx, zreal dy) const noexcept { return translated(ZPointF(dx, dy)); }

    constexpr ZLine toLine() const noexcept { return ZLine(pt1.toPoint(), pt2.toPoint()); }

    // End points equal in the fuzzy point sense.
    friend inline bool operator==(const ZLineF &l1, const ZLineF &l2) noexcept
    { return l1.pt1 == l2.pt1 && l1.pt2 == l2.pt2; }
    friend inline bool operator!=(const ZLineF &l1, const ZLineF &l2) noexcept
    { return !(l1 == l2); }

private:
    ZPointF pt1;
    ZPointF pt2;
};

class ZDebug;
Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZLine &value);
Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZLineF &value);

Z_DECLARE_TYPEINFO(ZLineF, Z_RELOCATABLE_TYPE);

class ZDataStream;
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZLine &l);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &s, ZLine &l);
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZLineF &l);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &s, ZLineF &l);

#endif // ZLINE_H
