#ifndef ZGEOMETRYHELPERS_P_H
#define ZGEOMETRYHELPERS_P_H
// Small steps the painting value classes share.

#include "corelib/global/zglobal.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"

#include <climits>
#include <cmath>

// A rectangle from a mapped corner and mapped extents: a negative extent (a mirroring scale)
// moves the corner, so width and height stay positive.
template <typename Rect, typename T>
inline Rect zo_rectFromCornerAndExtents(T x, T y, T w, T h)
{
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return Rect(x, y, w, h);
}

// The smallest and largest coordinates of n > 0 points.
template <typename T, typename Point>
inline void zo_pointExtents(const Point *p, int n, T *minX, T *minY, T *maxX, T *maxY)
{
    *minX = *maxX = p->x();
    *minY = *maxY = p->y();
    for (int i = 1; i < n; ++i) {
        ++p;
        if (p->x() < *minX)
            *minX = p->x();
        else if (p->x() > *maxX)
            *maxX = p->x();
        if (p->y() < *minY)
            *minY = p->y();
        else if (p->y() > *maxY)
            *maxY = p->y();
    }
}

// The integer forms of a map may leave int's range or meet NaN (a point on the horizon, an
// absurd matrix): a value past the range is clamped and NaN gives 0, never an undefined
// conversion.
inline int zo_roundClamped(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    // zRound steps one below its argument for negatives, which must stay in range too.
    if (v < double(INT_MIN) + 1)
        return INT_MIN;
    return zRound(v);
}

inline ZPoint zo_pointRoundClamped(double x, double y)
{
    return ZPoint(zo_roundClamped(x), zo_roundClamped(y));
}

// zo_rectFromCornerAndExtents for clamped integers, in 64 bits so that neither the mirroring
// nor the far edge can overflow; the edges are clamped again into int's range.
inline ZRect zo_rectFromClampedCornerAndExtents(zint64 x, zint64 y, zint64 w, zint64 h)
{
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    auto clampInt = [](zint64 v) { return int(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v); };
    return ZRect(ZPoint(clampInt(x), clampInt(y)), ZPoint(clampInt(x + w - 1), clampInt(y + h - 1)));
}

// The integer rectangle whose exclusive outline is [minX, maxX) x [minY, maxY), rounded.
inline ZRect zo_rectFromBoundsRoundClamped(double minX, double minY, double maxX, double maxY)
{
    const int x = zo_roundClamped(minX), y = zo_roundClamped(minY);
    return zo_rectFromClampedCornerAndExtents(x, y, zint64(zo_roundClamped(maxX)) - x,
                                              zint64(zo_roundClamped(maxY)) - y);
}

#endif // ZGEOMETRYHELPERS_P_H
