#ifndef ZPAINTER_P_H
#define ZPAINTER_P_H

// The painter's state record, shared with paint engines, and the clip entries it keeps so that
// an engine can rebuild its clip from them.

#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zvector.h"
#include "gui/painting/zbrush.h"
#include "gui/painting/zpaintengine.h"
#include "gui/painting/zpainter.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpen.h"
#include "gui/painting/zregion.h"
#include "gui/painting/ztransform.h"

class Z_GUI_EXPORT ZPainterClipEntry
{
public:
    enum ClipType { RegionClip, PathClip, RectClip, RectFClip };

    ZPainterClipEntry(const ZPainterPath &dpath, Zo::ClipOperation op)
        : kind(PathClip), operation(op), path(dpath) {}
    ZPainterClipEntry(const ZRegion &dregion, Zo::ClipOperation op)
        : kind(RegionClip), operation(op), region(dregion) {}
    ZPainterClipEntry(const ZRect &drect, Zo::ClipOperation op)
        : kind(RectClip), operation(op), rect(drect) {}
    ZPainterClipEntry(const ZRectF &drect, Zo::ClipOperation op)
        : kind(RectFClip), operation(op), rectf(drect) {}
    ZPainterClipEntry() = default;

    ClipType kind = RegionClip;
    ZTransform transform; // the device transform when the clip was set
    Zo::ClipOperation operation = Zo::NoClip;
    ZPainterPath path;
    ZRegion region;
    ZRect rect;
    ZRectF rectf;
};

// Bits of emulationFlags beyond the engine features: both are the painter's own decisions.
enum ZPainterEmulationFlag : uint {
    ZEmulateStretchToDevice = 0x10000000,
    ZEmulateOpaqueBackground = 0x40000000
};

// One level of the painter's state stack. Fonts do not exist yet; font and deviceFont join
// the record with them.
class Z_GUI_EXPORT ZPainterState : public ZPaintEngineState
{
public:
    ZPainterState();
    // Copies everything, the dirty flags included; only changesSinceSave starts again at 0.
    ZPainterState(const ZPainterState *s);
    ZPainterState(const ZPainterState &s) : ZPainterState(&s) {}
    virtual ~ZPainterState();
    ZPainterState &operator=(const ZPainterState &) = delete;

    // Back to the defaults for reuse; the redirection transform is kept.
    void init(ZPainter *p);

    ZPointF brushOrigin;
    ZPen pen;
    ZBrush brush;
    ZBrush backgroundBrush;
    ZRegion clipRegion;
    ZPainterPath clipPath;
    Zo::ClipOperation clipOperation = Zo::NoClip;
    ZPainter::RenderHints renderHints;
    ZVector<ZPainterClipEntry> clipEntries;
    ZTransform worldTransform;
    // World, view and redirection combined: what engines draw with.
    ZTransform deviceTransform;
    ZTransform redirectionTransform;
    ZRect window; // x, y, width, height; all zero by default
    ZRect viewport;
    double opacity = 1.0;

    uint worldMatrixEnabled : 1;
    uint viewTransformEnabled : 1;
    uint clipEnabled : 1;

    Zo::BGMode backgroundMode = Zo::TransparentMode;
    ZPainter *painter = nullptr;
    Zo::LayoutDirection layoutDirection;
    ZPainter::CompositionMode compositionMode = ZPainter::CompositionMode_SourceOver;
    uint emulationFlags = 0; // engine features the painter emulates, plus ZPainterEmulationFlag
    uint changesSinceSave = 0;
};

// The painter's private record (ZPainterPrivate) goes below this line or in zpainterprivate_p.h.

#endif // ZPAINTER_P_H
