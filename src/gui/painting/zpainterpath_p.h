#ifndef ZPAINTERPATH_P_H
#define ZPAINTERPATH_P_H

// The shared payload of ZPainterPath.
// 1. A payload always holds at least one element, and the first is a move.
// 2. Every CurveToElement is followed by exactly two CurveToDataElements, and those appear
//    nowhere else.
// 3. subpathStart indexes the move that opened the current subpath; an implicit move added
//    after a close does not change it.
// 4. The payload is written only while ref is 1; every write goes through detach, which
//    marks the cached rectangles stale and drops the painter's vector form.

#include "corelib/thread/zatomic.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zvector.h"
#include "gui/painting/zpainterpath.h"

// The painter's converted form of a path. The painter derives from it and fills the slot;
// the path only ever deletes it.
class Z_GUI_EXPORT ZVectorPathCache
{
public:
    virtual ~ZVectorPathCache();
};

class Z_GUI_EXPORT ZPainterPathData
{
public:
    ZPainterPathData() noexcept
        : subpathStart(0), fillRule(Zo::OddEvenFill), needsMoveTo(0), boundsDirty(0),
          controlBoundsDirty(0), convexHint(0), vectorPathCache(nullptr)
    {
        ref.store(1);
    }
    // Detaching copies everything but the vector form.
    ZPainterPathData(const ZPainterPathData &other)
        : elements(other.elements), subpathStart(other.subpathStart),
          fillRule(other.fillRule), cachedBounds(other.cachedBounds),
          cachedControlBounds(other.cachedControlBounds), needsMoveTo(other.needsMoveTo),
          boundsDirty(other.boundsDirty), controlBoundsDirty(other.controlBoundsDirty),
          convexHint(other.convexHint), vectorPathCache(nullptr)
    {
        ref.store(1);
    }
    ZPainterPathData &operator=(const ZPainterPathData &) = delete;
    ~ZPainterPathData() { delete vectorPathCache; }

    // Whether the current subpath ends exactly where it began.
    bool isClosed() const
    {
        const ZPainterPath::Element &first = elements.at(subpathStart);
        const ZPainterPath::Element &last = elements.last();
        return first.x == last.x && first.y == last.y;
    }
    // After a close, the next line or curve starts with a move repeating the last point.
    void maybeMoveTo()
    {
        if (needsMoveTo) {
            ZPainterPath::Element e = elements.last();
            e.type = ZPainterPath::MoveToElement;
            elements.append(e);
            needsMoveTo = false;
        }
    }
    // Makes elements read from outside, from index from on, keep the invariants above.
    static void repairAfterRead(ZPainterPathData *d, int from);

    void clearVectorPathCache()
    {
        delete vectorPathCache;
        vectorPathCache = nullptr;
    }

    ZAtomicInt ref;
    ZVector<ZPainterPath::Element> elements;
    int subpathStart;
    Zo::FillRule fillRule;
    ZRectF cachedBounds;
    ZRectF cachedControlBounds;
    uint needsMoveTo : 1;
    uint boundsDirty : 1;
    uint controlBoundsDirty : 1;
    uint convexHint : 1;
    ZVectorPathCache *vectorPathCache;
};

#endif // ZPAINTERPATH_P_H
