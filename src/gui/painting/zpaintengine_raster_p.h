#ifndef ZPAINTENGINE_RASTER_P_H
#define ZPAINTENGINE_RASTER_P_H
// The raster engine's drawing state as the pixel pipeline reads it.

#include "gui/painting/zbrush.h"
#include "gui/painting/zdrawhelper_p.h"
#include "gui/painting/zpainter.h"
#include "gui/painting/zpen.h"
#include "gui/painting/ztransform.h"
#include "corelib/tools/zpoint.h"

struct ZClipData;

// A plain record for now: the engine later derives it from the painter state, so it holds
// only what the strokers and span functions read.
struct ZRasterPaintEngineState
{
    enum Flag {
        FastPen = 0x1,     // solid cosmetic pen that the fast paths can draw
        Antialiased = 0x2,
        LegacyRounding = 0x4
    };

    ZTransform transform;     // the current transform
    ZPen lastPen;
    int renderHints = 0;      // ZPainter::RenderHint bits
    ZSpanData penData;
    ZClipData *clip = nullptr; // null: no clip
    double txscale = 1.0;     // what a non-cosmetic pen width is multiplied by
    unsigned flags = 0;       // Flag bits
    ZTransform matrix;
    ZPointF brushOrigin;
    double opacity = 1.0;
    int compositionMode = ZPainter::CompositionMode_SourceOver;
    ZBrush brush;
};

#endif // ZPAINTENGINE_RASTER_P_H
