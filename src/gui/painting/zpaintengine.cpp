#include "gui/painting/zpaintengine.h"

#include "corelib/global/zlogging.h"
#include "corelib/tools/zline.h"
#include "gui/kernel/zguiapplication.h"
#include "gui/painting/zmatrix.h"
#include "gui/painting/zpaintengine_p.h"
#include "gui/painting/zpaintengineex_p.h"
#include "gui/painting/zpainter_p.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpolygon.h"

#include <cmath>
#include <vector>

// ---- the engine's view of the painter state

static inline const ZPainterState *zt_ps(const ZPaintEngineState *s)
{
    return static_cast<const ZPainterState *>(s);
}

ZPen ZPaintEngineState::pen() const { return zt_ps(this)->pen; }
ZBrush ZPaintEngineState::brush() const { return zt_ps(this)->brush; }
ZPointF ZPaintEngineState::brushOrigin() const { return zt_ps(this)->brushOrigin; }
ZBrush ZPaintEngineState::backgroundBrush() const { return zt_ps(this)->backgroundBrush; }
Zo::BGMode ZPaintEngineState::backgroundMode() const { return zt_ps(this)->backgroundMode; }
ZTransform ZPaintEngineState::transform() const { return zt_ps(this)->deviceTransform; }
ZMatrix ZPaintEngineState::matrix() const { return zt_ps(this)->deviceTransform.toAffine(); }
Zo::ClipOperation ZPaintEngineState::clipOperation() const { return zt_ps(this)->clipOperation; }
ZRegion ZPaintEngineState::clipRegion() const { return zt_ps(this)->clipRegion; }
ZPainterPath ZPaintEngineState::clipPath() const { return zt_ps(this)->clipPath; }
bool ZPaintEngineState::isClipEnabled() const { return zt_ps(this)->clipEnabled; }
ZPainter::RenderHints ZPaintEngineState::renderHints() const { return zt_ps(this)->renderHints; }
ZPainter::CompositionMode ZPaintEngineState::compositionMode() const { return zt_ps(this)->compositionMode; }
double ZPaintEngineState::opacity() const { return zt_ps(this)->opacity; }
ZPainter *ZPaintEngineState::painter() const { return zt_ps(this)->painter; }

bool zo_brush_needs_object_bounding_resolve(const ZBrush &brush)
{
    const Zo::BrushStyle s = brush.style();
    return (s == Zo::LinearGradientPattern || s == Zo::RadialGradientPattern
            || s == Zo::ConicalGradientPattern)
           && brush.gradient()->coordinateMode() == ZGradient::ObjectBoundingMode;
}

bool ZPaintEngineState::brushNeedsResolving() const
{
    return zo_brush_needs_object_bounding_resolve(zt_ps(this)->brush);
}

bool ZPaintEngineState::penNeedsResolving() const
{
    return zo_brush_needs_object_bounding_resolve(zt_ps(this)->pen.brush());
}

// ---- the state record

ZPainterState::ZPainterState()
    : backgroundBrush(Zo::white),
      worldMatrixEnabled(false),
      viewTransformEnabled(false),
      clipEnabled(true),
      layoutDirection(ZGuiApplication::layoutDirection())
{
}

ZPainterState::ZPainterState(const ZPainterState *s)
    : brushOrigin(s->brushOrigin),
      pen(s->pen),
      brush(s->brush),
      backgroundBrush(s->backgroundBrush),
      clipRegion(s->clipRegion),
      clipPath(s->clipPath),
      clipOperation(s->clipOperation),
      renderHints(s->renderHints),
      clipEntries(s->clipEntries),
      worldTransform(s->worldTransform),
      deviceTransform(s->deviceTransform),
      redirectionTransform(s->redirectionTransform),
      window(s->window),
      viewport(s->viewport),
      opacity(s->opacity),
      worldMatrixEnabled(s->worldMatrixEnabled),
      viewTransformEnabled(s->viewTransformEnabled),
      clipEnabled(s->clipEnabled),
      backgroundMode(s->backgroundMode),
      painter(s->painter),
      layoutDirection(s->layoutDirection),
      compositionMode(s->compositionMode),
      emulationFlags(s->emulationFlags),
      changesSinceSave(0)
{
    dirtyFlags = s->dirtyFlags;
}

ZPainterState::~ZPainterState() = default;

void ZPainterState::init(ZPainter *p)
{
    backgroundBrush = ZBrush(Zo::white);
    backgroundMode = Zo::TransparentMode;
    worldMatrixEnabled = false;
    viewTransformEnabled = false;
    clipEnabled = true;
    window = ZRect();
    viewport = ZRect();
    painter = p;
    pen = ZPen();
    brushOrigin = ZPointF(0, 0);
    brush = ZBrush();
    clipRegion = ZRegion();
    clipPath = ZPainterPath();
    clipOperation = Zo::NoClip;
    clipEntries.clear();
    worldTransform.reset();
    deviceTransform.reset();
    layoutDirection = ZGuiApplication::layoutDirection();
    compositionMode = ZPainter::CompositionMode_SourceOver;
    emulationFlags = 0;
    dirtyFlags = 0;
    changesSinceSave = 0;
    renderHints = ZPainter::RenderHints();
    opacity = 1.0;
}

// ---- private data and the system clip

ZPaintEnginePrivate::ZPaintEnginePrivate()
    : hasSystemTransform(false), hasSystemViewport(false)
{
}

ZPaintEnginePrivate::~ZPaintEnginePrivate() = default;

void ZPaintEnginePrivate::transformSystemClip()
{
    if (baseSystemClip.isEmpty())
        return;

    if (hasSystemTransform) {
        if (systemTransform.type() <= ZTransform::TxTranslate)
            baseSystemClip.translate(int(std::lround(systemTransform.dx())),
                                     int(std::lround(systemTransform.dy())));
        else
            baseSystemClip = systemTransform.map(baseSystemClip);
    }

    if (hasSystemViewport) {
        baseSystemClip &= systemViewport;
        // Never let the clip vanish: an empty system clip would mean no clip at all.
        if (baseSystemClip.isEmpty())
            baseSystemClip = ZRegion(ZRect(systemViewport.boundingRect().topLeft(), ZSize(1, 1)));
    }
}

void ZPaintEnginePrivate::setSystemTransform(const ZTransform &xform)
{
    systemTransform = xform;
    hasSystemTransform = !xform.isIdentity();
    if (hasSystemTransform || hasSystemViewport)
        transformSystemClip();
    systemStateChanged();
}

void ZPaintEnginePrivate::setSystemViewport(const ZRegion &region)
{
    systemViewport = region;
    hasSystemViewport = !systemViewport.isEmpty();
}

void ZPaintEnginePrivate::drawBoxTextItem(const ZPointF &, const ZTextItem &)
{
    // Glyph boxes need a font engine; text items cannot exist before fonts do.
}

// ---- the engine

ZPaintEngine::ZPaintEngine(PaintEngineFeatures caps)
    : state(nullptr), gccaps(caps), active(false), selfDestruct(false), extended(false),
      d_ptr(new ZPaintEnginePrivate)
{
    d_ptr->z_ptr = this;
}

ZPaintEngine::ZPaintEngine(ZPaintEnginePrivate &dptr, PaintEngineFeatures caps)
    : state(nullptr), gccaps(caps), active(false), selfDestruct(false), extended(false),
      d_ptr(&dptr)
{
    d_ptr->z_ptr = this;
}

ZPaintEngine::~ZPaintEngine() = default;

ZPainter *ZPaintEngine::painter() const
{
    return state ? state->painter() : nullptr;
}

void ZPaintEngine::setPaintDevice(ZPaintDevice *device) { d_func()->pdev = device; }
ZPaintDevice *ZPaintEngine::paintDevice() const { return d_func()->pdev; }

void ZPaintEngine::setSystemClip(const ZRegion &region)
{
    Z_D(ZPaintEngine);
    d->baseSystemClip = region;
    if (d->hasSystemTransform || d->hasSystemViewport) {
        d->transformSystemClip();
        d->systemStateChanged();
    }
}

ZRegion ZPaintEngine::systemClip() const { return d_func()->baseSystemClip; }

void ZPaintEngine::setSystemRect(const ZRect &rect)
{
    if (isActive())
        zWarning("ZPaintEngine::setSystemRect: Should not be changed while engine is active");
    d_func()->systemRect = rect;
}

ZRect ZPaintEngine::systemRect() const { return d_func()->systemRect; }

ZPoint ZPaintEngine::coordinateOffset() const { return ZPoint(); }

void ZPaintEngine::syncState()
{
    Z_ASSERT(state);
    updateState(*state);
    if (isExtended())
        static_cast<ZPaintEngineEx *>(this)->sync();
}

// ---- default primitives

void ZPaintEngine::drawRects(const ZRectF *rects, int rectCount)
{
    if (hasFeature(PainterPaths) && !state->penNeedsResolving() && !state->brushNeedsResolving()) {
        for (int i = 0; i < rectCount; ++i) {
            ZPainterPath path;
            path.addRect(rects[i]);
            if (path.isEmpty())
                continue;
            drawPath(path);
        }
    } else {
        for (int i = 0; i < rectCount; ++i) {
            const ZRectF &rf = rects[i];
            const ZPointF pts[4] = {ZPointF(rf.x(), rf.y()),
                                    ZPointF(rf.x() + rf.width(), rf.y()),
                                    ZPointF(rf.x() + rf.width(), rf.y() + rf.height()),
                                    ZPointF(rf.x(), rf.y() + rf.height())};
            drawPolygon(pts, 4, ConvexMode);
        }
    }
}

// Integer primitives reach the floating-point ones in stack batches, without allocating.
static constexpr int ZT_BATCH = 256;

void ZPaintEngine::drawRects(const ZRect *rects, int rectCount)
{
    ZRectF fr[ZT_BATCH];
    while (rectCount > 0) {
        const int n = zMin(rectCount, ZT_BATCH);
        for (int i = 0; i < n; ++i)
            fr[i] = ZRectF(rects[i].x(), rects[i].y(), rects[i].width(), rects[i].height());
        drawRects(fr, n);
        rects += n;
        rectCount -= n;
    }
}

void ZPaintEngine::drawLines(const ZLineF *lines, int lineCount)
{
    for (int i = 0; i < lineCount; ++i) {
        const ZPointF pts[2] = {lines[i].p1(), lines[i].p2()};
        if (pts[0] == pts[1]) {
            if (state->pen().capStyle() != Zo::FlatCap)
                drawPoints(pts, 1);
            continue;
        }
        drawPolygon(pts, 2, PolylineMode);
    }
}

void ZPaintEngine::drawLines(const ZLine *lines, int lineCount)
{
    ZLineF fl[ZT_BATCH];
    while (lineCount > 0) {
        const int n = zMin(lineCount, ZT_BATCH);
        for (int i = 0; i < n; ++i)
            fl[i] = ZLineF(lines[i]);
        drawLines(fl, n);
        lines += n;
        lineCount -= n;
    }
}

void ZPaintEngine::drawEllipse(const ZRectF &rect)
{
    ZPainterPath path;
    path.addEllipse(rect);
    if (hasFeature(PainterPaths)) {
        drawPath(path);
    } else {
        const ZPolygonF polygon = path.toFillPolygon(ZTransform());
        drawPolygon(polygon.data(), polygon.size(), ConvexMode);
    }
}

void ZPaintEngine::drawEllipse(const ZRect &rect)
{
    drawEllipse(ZRectF(rect));
}

void ZPaintEngine::drawPath(const ZPainterPath &)
{
    if (hasFeature(PainterPaths))
        zWarning("ZPaintEngine::drawPath: Must be implemented when feature PainterPaths is set");
}

void ZPaintEngine::drawPoints(const ZPoint *points, int pointCount)
{
    ZPointF fp[ZT_BATCH];
    while (pointCount > 0) {
        const int n = zMin(pointCount, ZT_BATCH);
        for (int i = 0; i < n; ++i)
            fp[i] = ZPointF(points[i]);
        drawPoints(fp, n);
        points += n;
        pointCount -= n;
    }
}

// The two polygon defaults call each other; an engine that implements neither would recurse
// forever. One process-wide pointer catches that.
static ZPaintEngine *zt_polygon_recursion = nullptr;

namespace {
struct ZPolygonRecursionGuard
{
    explicit ZPolygonRecursionGuard(ZPaintEngine *engine)
    {
        Z_ASSERT_X(zt_polygon_recursion != engine, "ZPaintEngine::drawPolygon",
                   "At least one drawPolygon function must be implemented");
        zt_polygon_recursion = engine;
    }
    ~ZPolygonRecursionGuard() { zt_polygon_recursion = nullptr; }
};

template <typename T, int Prealloc>
struct ZStackBuffer
{
    explicit ZStackBuffer(int n)
    {
        if (n > Prealloc) {
            heap.resize(size_t(n));
            ptr = heap.data();
        }
    }
    T stack[Prealloc];
    std::vector<T> heap;
    T *ptr = stack;
};
}

void ZPaintEngine::drawPolygon(const ZPointF *points, int pointCount, PolygonDrawMode mode)
{
    ZPolygonRecursionGuard guard(this);
    ZStackBuffer<ZPoint, ZT_BATCH> p(pointCount);
    for (int i = 0; i < pointCount; ++i)
        p.ptr[i] = ZPoint(int(std::floor(points[i].x() + 0.5)), int(std::floor(points[i].y() + 0.5)));
    drawPolygon(p.ptr, pointCount, mode);
}

void ZPaintEngine::drawPolygon(const ZPoint *points, int pointCount, PolygonDrawMode mode)
{
    ZPolygonRecursionGuard guard(this);
    ZStackBuffer<ZPointF, ZT_BATCH> p(pointCount);
    for (int i = 0; i < pointCount; ++i)
        p.ptr[i] = ZPointF(points[i]);
    drawPolygon(p.ptr, pointCount, mode);
}

void ZPaintEngine::drawTextItem(const ZPointF &, const ZTextItem &)
{
    // Glyph outlines come from a font engine; no text item exists before fonts do.
}
