#ifndef ZGEOMETRYHELPERS_P_H
#define ZGEOMETRYHELPERS_P_H
// Small steps the painting value classes share.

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

#endif // ZGEOMETRYHELPERS_P_H
