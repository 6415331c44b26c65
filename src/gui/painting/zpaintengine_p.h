#ifndef ZPAINTENGINE_P_H
#define ZPAINTENGINE_P_H

// The engine's private record: its device and the clip, rectangle, viewport and transform that
// the windowing layer imposes before painting.

#include "corelib/tools/zrect.h"
#include "gui/painting/zpaintengine.h"
#include "gui/painting/zregion.h"
#include "gui/painting/ztransform.h"

class ZPaintDevice;

class Z_GUI_EXPORT ZPaintEnginePrivate
{
    Z_DECLARE_PUBLIC(ZPaintEngine)
public:
    ZPaintEnginePrivate();
    ZPaintEnginePrivate(const ZPaintEnginePrivate &other) = default;
    ZPaintEnginePrivate &operator=(const ZPaintEnginePrivate &other) = default;
    virtual ~ZPaintEnginePrivate();

    ZPaintDevice *pdev = nullptr;
    ZPaintEngine *z_ptr = nullptr;
    ZRegion baseSystemClip; // in device coordinates, after transform and viewport
    ZRect systemRect;
    ZRegion systemViewport;
    ZTransform systemTransform;
    void *currentClipDevice = nullptr; // the windowing layer's bookkeeping
    uint hasSystemTransform : 1;
    uint hasSystemViewport : 1;

    void transformSystemClip();
    void setSystemTransform(const ZTransform &xform);
    void setSystemViewport(const ZRegion &region);

    // Engines that derive their clip from the system state rebuild it here.
    virtual void systemStateChanged() {}

    // One empty box per glyph, for glyphs a font cannot draw; draws nothing until fonts exist.
    void drawBoxTextItem(const ZPointF &p, const ZTextItem &ti);
};

// The tile a small pixmap grows to (by doubling) before the default tiling blits it.
Z_GUI_EXPORT ZSize zo_paint_engine_tile_size(const ZSize &pixmapSize, const ZSizeF &area);

#endif // ZPAINTENGINE_P_H
