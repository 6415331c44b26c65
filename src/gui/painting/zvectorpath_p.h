#ifndef ZVECTORPATH_P_H
#define ZVECTORPATH_P_H

// A non-owning view of a shape as plain arrays, with hint bits that let paint engines pick
// fast paths without looking at the points. It must not outlive the arrays it points into.

#include "corelib/tools/zrect.h"
#include "gui/kernel/zguiglobal.h"
#include "gui/painting/zpainterpath.h"

class ZDebug;
class ZPaintEngineEx;

class Z_GUI_EXPORT ZVectorPath
{
public:
    enum Hint : uint {
        HintArea = 0x0001, // covers an area, as opposed to lines
        HintNonConvex = 0x0002,
        HintCurved = 0x0004, // curves, or stroked with round caps or joins
        HintLines = 0x0008, // separate line segments
        HintRectangle = 0x0010, // axis-aligned rectangle
        HintShapeBits = 0x001f,

        ShapeConvexPolygon = HintArea,
        ShapePolygon = HintArea | HintNonConvex,
        ShapeEllipse = HintArea | HintCurved,
        ShapeRoundedRect = HintArea | HintCurved,
        ShapeArbitrary = HintArea | HintNonConvex | HintCurved,
        ShapeLines = HintLines,
        ShapeRectangle = HintArea | HintRectangle,

        HintCached = 0x0100, // a cache entry was added at least once
        ShouldUseCacheHint = 0x0200,
        HintControlRectKnown = 0x0400,

        HintOddEvenFill = 0x1000,
        HintWindingFill = 0x2000,
        HintImplicitClose = 0x4000
    };

    // The paint engine's polygon modes, by value: odd-even 0, winding 1, convex 2, polyline 3.
    enum PolygonMode { OddEvenMode = 0, WindingMode = 1, ConvexMode = 2, PolylineMode = 3 };

    typedef void (*ZVectorPathCleanupFn)(ZPaintEngineEx *engine, void *data);
    struct CacheEntry
    {
        ZPaintEngineEx *engine;
        void *data;
        ZVectorPathCleanupFn cleanup;
        CacheEntry *next;
    };

    ZVectorPath(const double *points, int count,
                const ZPainterPath::ElementType *elements = nullptr,
                uint hints = ShapeArbitrary)
        : m_elements(elements), m_points(points), m_count(count), m_hints(hints)
    {
    }
    ~ZVectorPath();
    ZVectorPath(const ZVectorPath &) = delete;
    ZVectorPath &operator=(const ZVectorPath &) = delete;

    ZRectF controlPointRect() const;

    int shape() const { return int(m_hints & HintShapeBits); }
    bool isConvex() const { return (m_hints & HintNonConvex) == 0; }
    bool isCurved() const { return (m_hints & HintCurved) != 0; }
    bool isCacheable() const { return (m_hints & ShouldUseCacheHint) != 0; }
    bool hasImplicitClose() const { return (m_hints & HintImplicitClose) != 0; }
    bool hasWindingFill() const { return (m_hints & HintWindingFill) != 0; }

    // Only for a path that has no cache entries yet: the list is emptied, not freed.
    void makeCacheable() const
    {
        m_hints |= ShouldUseCacheHint;
        m_cache = nullptr;
    }

    uint hints() const { return m_hints; }
    const ZPainterPath::ElementType *elements() const { return m_elements; }
    const double *points() const { return m_points; }
    bool isEmpty() const { return m_points == nullptr; }
    int elementCount() const { return m_count; }

    bool isRect() const;

    static uint polygonFlags(int mode);

    CacheEntry *addCacheData(ZPaintEngineEx *engine, void *data, ZVectorPathCleanupFn cleanup) const;
    CacheEntry *lookupCacheData(ZPaintEngineEx *engine) const;

    ZPainterPath convertToPainterPath() const;

private:
    const ZPainterPath::ElementType *m_elements;
    const double *m_points;
    const int m_count;

    mutable uint m_hints;
    mutable double m_cp_rect_x1 = 0;
    mutable double m_cp_rect_y1 = 0;
    mutable double m_cp_rect_x2 = 0;
    mutable double m_cp_rect_y2 = 0;
    mutable CacheEntry *m_cache = nullptr;
};

// The vector form a painter path keeps of itself, built on first use and dropped when the
// path changes. The path must have a payload.
Z_GUI_EXPORT const ZVectorPath &zoVectorPathForPath(const ZPainterPath &path);

Z_GUI_EXPORT ZPainterPath zo_painterPathFromVectorPath(const ZVectorPath &path);

Z_GUI_EXPORT ZDebug operator<<(ZDebug dbg, const ZVectorPath &path);

#endif // ZVECTORPATH_P_H
