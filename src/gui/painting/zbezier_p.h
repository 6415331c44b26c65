#ifndef ZBEZIER_P_H
#define ZBEZIER_P_H
// Cubic curve segment: a plain value of four control points, no constructor (callers fill it).

#include "corelib/tools/zline.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "gui/kernel/zguiglobal.h"

class ZPolygonF;
class ZTransform;
template <typename T> class ZDataBuffer;

class Z_GUI_EXPORT ZBezier
{
public:
    static ZBezier fromPoints(const ZPointF &p1, const ZPointF &p2, const ZPointF &p3, const ZPointF &p4)
    { return { p1.x(), p1.y(), p2.x(), p2.y(), p3.x(), p3.y(), p4.x(), p4.y() }; }

    static void coefficients(zreal t, zreal &a, zreal &b, zreal &c, zreal &d);

    inline ZPointF pointAt(zreal t) const;
    inline ZPointF normalVector(zreal t) const;
    inline ZPointF derivedAt(zreal t) const;
    inline ZPointF secondDerivedAt(zreal t) const;

    ZPolygonF toPolygon(zreal bezier_flattening_threshold = 0.5) const;
    void addToPolygon(ZPolygonF *p, zreal bezier_flattening_threshold = 0.5) const;
    void addToPolygon(ZDataBuffer<ZPointF> &polygon, zreal bezier_flattening_threshold) const;

    ZRectF bounds() const;
    zreal length(zreal error = 0.01) const;
    void addIfClose(zreal *length, zreal error) const;
    zreal tAtLength(zreal len) const;

    int stationaryYPoints(zreal &t0, zreal &t1) const;
    zreal tForY(zreal t0, zreal t1, zreal y) const;

    ZPointF pt1() const { return ZPointF(x1, y1); }
    ZPointF pt2() const { return ZPointF(x2, y2); }
    ZPointF pt3() const { return ZPointF(x3, y3); }
    ZPointF pt4() const { return ZPointF(x4, y4); }

    ZBezier mapBy(const ZTransform &transform) const;

    ZPointF midPoint() const
    { return ZPointF((x1 + x4 + 3 * (x2 + x3)) / 8., (y1 + y4 + 3 * (y2 + y3)) / 8.); }
    ZLineF midTangent() const;
    ZLineF startTangent() const;
    ZLineF endTangent() const;

    inline void parameterSplitLeft(zreal t, ZBezier *left);
    inline void split(ZBezier *firstHalf, ZBezier *secondHalf) const;

    // Fills curveSegments with at most maxSegments - 1 segments following the curve at a
    // distance of offset along its normal; returns their number.
    int shifted(ZBezier *curveSegments, int maxSegments, zreal offset, float threshold) const;

    ZBezier bezierOnInterval(zreal t0, zreal t1) const;
    ZBezier getSubRange(zreal t0, zreal t1) const;

    zreal x1, y1, x2, y2, x3, y3, x4, y4;
};

inline void ZBezier::coefficients(zreal t, zreal &a, zreal &b, zreal &c, zreal &d)
{
    zreal m_t = 1. - t;
    b = m_t * m_t;
    c = t * t;
    d = c * t;
    a = b * m_t;
    b *= 3. * t;
    c *= 3. * m_t;
}

inline ZPointF ZBezier::pointAt(zreal t) const
{
    // de Casteljau: stabler near the ends than the Bernstein sum.
    zreal x, y;
    zreal m_t = 1. - t;
    {
        zreal a = x1 * m_t + x2 * t;
        zreal b = x2 * m_t + x3 * t;
        zreal c = x3 * m_t + x4 * t;
        a = a * m_t + b * t;
        b = b * m_t + c * t;
        x = a * m_t + b * t;
    }
    {
        zreal a = y1 * m_t + y2 * t;
        zreal b = y2 * m_t + y3 * t;
        zreal c = y3 * m_t + y4 * t;
        a = a * m_t + b * t;
        b = b * m_t + c * t;
        y = a * m_t + b * t;
    }
    return ZPointF(x, y);
}

inline ZPointF ZBezier::normalVector(zreal t) const
{
    zreal m_t = 1. - t;
    zreal a = m_t * m_t;
    zreal b = t * m_t;
    zreal c = t * t;
    return ZPointF((y2 - y1) * a + (y3 - y2) * b + (y4 - y3) * c,
                   -(x2 - x1) * a - (x3 - x2) * b - (x4 - x3) * c);
}

inline ZPointF ZBezier::derivedAt(zreal t) const
{
    zreal m_t = 1. - t;
    zreal d = t * t;
    zreal a = -m_t * m_t;
    zreal b = 1 - 4 * t + 3 * d;
    zreal c = 2 * t - 3 * d;
    return 3 * ZPointF(a * x1 + b * x2 + c * x3 + d * x4,
                       a * y1 + b * y2 + c * y3 + d * y4);
}

inline ZPointF ZBezier::secondDerivedAt(zreal t) const
{
    zreal a = 2. - 2. * t;
    zreal b = -4 + 6 * t;
    zreal c = 2 - 6 * t;
    zreal d = 2 * t;
    return 3 * ZPointF(a * x1 + b * x2 + c * x3 + d * x4,
                       a * y1 + b * y2 + c * y3 + d * y4);
}

inline void ZBezier::split(ZBezier *firstHalf, ZBezier *secondHalf) const
{
    Z_ASSERT(firstHalf);
    Z_ASSERT(secondHalf);
    // Reads every field it needs before writing, so secondHalf may be this segment.
    zreal c = (x2 + x3) * .5;
    firstHalf->x2 = (x1 + x2) * .5;
    secondHalf->x3 = (x3 + x4) * .5;
    firstHalf->x1 = x1;
    secondHalf->x4 = x4;
    firstHalf->x3 = (firstHalf->x2 + c) * .5;
    secondHalf->x2 = (secondHalf->x3 + c) * .5;
    firstHalf->x4 = secondHalf->x1 = (firstHalf->x3 + secondHalf->x2) * .5;

    c = (y2 + y3) / 2;
    firstHalf->y2 = (y1 + y2) * .5;
    secondHalf->y3 = (y3 + y4) * .5;
    firstHalf->y1 = y1;
    secondHalf->y4 = y4;
    firstHalf->y3 = (firstHalf->y2 + c) * .5;
    secondHalf->y2 = (secondHalf->y3 + c) * .5;
    firstHalf->y4 = secondHalf->y1 = (firstHalf->y3 + secondHalf->y2) * .5;
}

inline void ZBezier::parameterSplitLeft(zreal t, ZBezier *left)
{
    left->x1 = x1;
    left->y1 = y1;

    left->x2 = x1 + t * (x2 - x1);
    left->y2 = y1 + t * (y2 - y1);

    left->x3 = x2 + t * (x3 - x2);
    left->y3 = y2 + t * (y3 - y2);

    x3 = x3 + t * (x4 - x3);
    y3 = y3 + t * (y4 - y3);

    x2 = left->x3 + t * (x3 - left->x3);
    y2 = left->y3 + t * (y3 - left->y3);

    left->x3 = left->x2 + t * (left->x3 - left->x2);
    left->y3 = left->y2 + t * (left->y3 - left->y2);

    left->x4 = x1 = left->x3 + t * (x2 - left->x3);
    left->y4 = y1 = left->y3 + t * (y2 - left->y3);
}

#endif // ZBEZIER_P_H
