#ifndef ZREGION_P_H
#define ZREGION_P_H

// The banded rectangle store behind a region, its cheap merges and the band sweep. Internal.

#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zvector.h"

// Areas are 64-bit: a rectangle spanning the whole coordinate range must not wrap.
inline zint64 rectArea(const ZRect &r)
{
    return zint64(r.width()) * zint64(r.height());
}

struct ZRegionPrivate
{
    int numRects = 0;
    ZVector<ZRect> rectVector;
    ZRect extents;
    ZRect largestRect;
    zint64 largestArea = -1;

    ZRegionPrivate() {}
    explicit ZRegionPrivate(const ZRect &r)
        : numRects(1), extents(r), largestRect(r), largestArea(rectArea(r)) {}

    // The list view: the single rectangle lives in extents.
    const ZRect *begin() const { return numRects == 1 ? &extents : rectVector.constData(); }
    ZRect *first() { return numRects == 1 ? &extents : rectVector.data(); }
    ZRect *last() { return numRects == 1 ? &extents : rectVector.data() + numRects - 1; }
    const ZRect &firstRect() const { return numRects == 1 ? extents : rectVector.constData()[0]; }
    const ZRect &lastRect() const
    {
        return numRects == 1 ? extents : rectVector.constData()[numRects - 1];
    }

    void materializeRects();
    void noteLargestRect(const ZRect &r)
    {
        const zint64 area = rectArea(r);
        if (area > largestArea) {
            largestArea = area;
            largestRect = r;
        }
    }

    bool containsRect(const ZRect &r) const
    {
        return r.left() >= largestRect.left() && r.right() <= largestRect.right()
            && r.top() >= largestRect.top() && r.bottom() <= largestRect.bottom();
    }
    bool contains(const ZRegionPrivate &other) const { return containsRect(other.extents); }
    bool liesWithin(const ZRect &r) const
    {
        return extents.left() >= r.left() && extents.right() <= r.right()
            && extents.top() >= r.top() && extents.bottom() <= r.bottom();
    }

    bool canAppendRect(const ZRect &r) const;
    bool canPrependRect(const ZRect &r) const;
    bool canAppend(const ZRegionPrivate *other) const { return canAppendRect(other->firstRect()); }
    bool canPrependRegion(const ZRegionPrivate *other) const
    {
        return canPrependRect(other->lastRect());
    }

    void appendRect(const ZRect &r);
    void prependRect(const ZRect &r);
    void appendRegion(const ZRegionPrivate *r);
    void prependRegion(const ZRegionPrivate *r);
    void intersectWithRect(const ZRect &r);
    void mergeSummary(const ZRegionPrivate *r);

    bool absorbRight(ZRect *left, const ZRect &right);
    bool absorbLeft(ZRect *right, const ZRect &left);
    bool absorbBelow(ZRect *upper, const ZRect &lower, const ZRect *upperNeighbour,
                     const ZRect *lowerNeighbour);
    bool absorbAbove(ZRect *lower, const ZRect &upper, const ZRect *lowerNeighbour,
                     const ZRect *upperNeighbour);
};

inline bool isEmptyHelper(const ZRegionPrivate *s)
{
    return !s || s->numRects == 0;
}

inline bool EXTENTCHECK(const ZRect &a, const ZRect &b)
{
    return a.right() >= b.left() && b.right() >= a.left() && a.bottom() >= b.top()
        && b.bottom() >= a.top();
}

ZRect IntersectNormalized(const ZRect &a, const ZRect &b);
bool EqualRegion(const ZRegionPrivate *s1, const ZRegionPrivate *s2);
bool RegionContainsPoint(const ZRegionPrivate *s, int x, int y);
bool RectOverlapsRegion(const ZRegionPrivate *s, int x, int y, int w, int h);
void TranslateRegion(ZRegionPrivate &s, int dx, int dy);

void UniteRegions(const ZRegionPrivate *reg1, const ZRegionPrivate *reg2, ZRegionPrivate &dest);
void IntersectRegions(const ZRegionPrivate *reg1, const ZRegionPrivate *reg2,
                      ZRegionPrivate &dest);
void SubtractRegions(const ZRegionPrivate *regM, const ZRegionPrivate *regS,
                     ZRegionPrivate &dest);
void XorRegions(const ZRegionPrivate *sra, const ZRegionPrivate *srb, ZRegionPrivate &dest);
void RecomputeExtents(ZRegionPrivate &s);
void AddRectToRegion(const ZRect &r, const ZRegionPrivate *source, ZRegionPrivate &dest);

// Null when the polygon is refused (rows spanning more than 100000) or memory runs out.
ZRegionPrivate *PolygonRegion(const ZPoint *points, int count, int winding);

#endif // ZREGION_P_H
