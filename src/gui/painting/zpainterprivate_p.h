#ifndef ZPAINTERPRIVATE_P_H
#define ZPAINTERPRIVATE_P_H

// The painter's private record: its state stack, the engine it drives and the emulation the
// painter does itself for engines that lack a feature.

#include "corelib/tools/zvector.h"
#include "gui/painting/zbrush.h"
#include "gui/painting/zpainter.h"
#include "gui/painting/zpainter_p.h"
#include "gui/painting/zpen.h"
#include "gui/painting/ztransform.h"

#include <memory>
#include <vector>

class ZEmulationPaintEngine;
class ZPaintDevice;
class ZPaintEngine;
class ZPaintEngineEx;

// What getters of an inactive painter hand out.
class ZPainterInactiveState
{
public:
    ZPen pen;
    ZBrush brush;
    ZTransform transform;
};

class Z_GUI_EXPORT ZPainterPrivate
{
public:
    enum DrawOperation { DrawStroke = 0x1, DrawFill = 0x2, DrawStrokeAndFill = 0x3 };

    explicit ZPainterPrivate(ZPainter *painter);
    ~ZPainterPrivate();
    ZPainterPrivate(const ZPainterPrivate &) = delete;
    ZPainterPrivate &operator=(const ZPainterPrivate &) = delete;

    static ZPainterPrivate *get(ZPainter *painter) { return painter->d_ptr; }

    ZPainter *owner;
    ZPainterPrivate **savedPrivates = nullptr;
    ZPainterState *state = nullptr;
    ZVector<ZPainterState *> stateStack;
    std::unique_ptr<ZPainterInactiveState> inactiveState;
    ZTransform inverseTransform;
    uint txinv : 1;
    uint inDestructor : 1;
    uint savedPrivatesCapacity = 0;
    uint refcount = 1;

    ZPaintDevice *device = nullptr;
    ZPaintDevice *requestedDevice = nullptr;
    ZPaintDevice *stretchDevice = nullptr;
    ZPaintEngine *engine = nullptr;
    std::unique_ptr<ZEmulationPaintEngine> emulationEngine;
    ZPaintEngineEx *extended = nullptr;
    ZBrush colorBrush;

    ZPainterInactiveState &inactive();

    // Legacy engines: pushes the state when it changed or is not the engine's; null detaches.
    void syncEngineState(ZPainterState *s);
    void pushStateToEngine(ZPainterState *s);
    void computeEmulationFlags(ZPainterState *s);
    void chooseEmulationEngine();
    void resetAfterFailedBegin();

    void recomputeDeviceTransform();
    void computeInverseTransform();
    ZTransform viewTransform() const;
    ZTransform pixelRatioTransform() const { return ZTransform(); }

    static bool attachToSharedPainter(ZPainter *q, ZPaintDevice *pdev);
    static void detachFromSharedPainter(ZPainter *q);

    void dirty(uint flags) { state->dirtyFlags |= flags; }
    bool isExtended() const { return extended != nullptr; }

    // Draws a path by the painter's own emulation: stretched gradients, opaque background, or
    // an image rendered by a private painter and handed to the engine.
    void drawEmulated(const ZPainterPath &path, DrawOperation op);
    void drawWithStretchedGradient(const ZPainterPath &path, DrawOperation op);
    void drawWithOpaqueBackground(const ZPainterPath &path, DrawOperation op);
    void drawPathFallback(const ZPainterPath &path, DrawOperation op);

};

// Exported so that other drawing code can route a path through the painter's emulation.
Z_GUI_EXPORT void zo_draw_helper(ZPainterPrivate *p, const ZPainterPath &path,
                                 ZPainterPrivate::DrawOperation operation);

// Whether an operation may draw on a device of this type from the current thread; warns if not.
Z_GUI_EXPORT bool zo_painter_thread_test(int devType, int engineType, const char *what);

// Reads ZO_NO_ANTIALIASING and ZO_PAINT_FALLBACK_OVERLAY again; tests change them.
Z_GUI_EXPORT void zo_painter_reset_environment_cache();
// Whether emulated drawing is tinted to show where the image fallback ran.
bool zo_painter_fallback_overlay();

#endif // ZPAINTERPRIVATE_P_H
