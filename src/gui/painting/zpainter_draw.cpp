#include "gui/painting/zpainter.h"

#include "corelib/global/zlogging.h"
#include "gui/image/zimage.h"
#include "gui/painting/zpaintdevice.h"
#include "gui/painting/zpaintengineex_p.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpainterpathstroker.h"
#include "gui/painting/zpainterprivate_p.h"
#include "gui/painting/zpolygon.h"
#include "gui/painting/ztransform.h"
#include "gui/painting/zvectorpath_p.h"

#include <cmath>
#include <cstdlib>

namespace {
// The emulation bits that still matter when only outlines are drawn.
constexpr uint lineEmulationMask = ZPaintEngine::PrimitiveTransform | ZPaintEngine::AlphaBlend | 0x400
                                   | ZPaintEngine::BrushStroke | ZPaintEngine::ConstantOpacity
                                   | ZEmulateStretchToDevice | ZPaintEngine::ObjectBoundingModeGradients
                                   | ZEmulateOpaqueBackground;
static_assert(lineEmulationMask == 0x50011C81u, "outline emulation mask");

bool isGradient(const ZBrush &b)
{
    return b.style() >= Zo::LinearGradientPattern && b.style() <= Zo::ConicalGradientPattern;
}

int modeOf(const ZBrush &b)
{
    return isGradient(b) && b.gradient() ? int(b.gradient()->coordinateMode()) : int(ZGradient::LogicalMode);
}

// Extended engines take a brush directly unless its gradient is laid out over the device or the shape.
bool engineTakesBrush(const ZBrush &b)
{
    return !isGradient(b) || modeOf(b) == ZGradient::LogicalMode;
}

ZBrush gradientToUserSpace(const ZBrush &brush, const ZRectF &r)
{
    Z_ASSERT_X(brush.style() >= Zo::LinearGradientPattern && brush.style() <= Zo::ConicalGradientPattern,
               "gradientToUserSpace",
               "brush.style() >= Zo::LinearGradientPattern && brush.style() <= Zo::ConicalGradientPattern");
    ZGradient g = *brush.gradient();
    g.setCoordinateMode(ZGradient::LogicalMode);
    ZBrush b(g);
    b.setTransform(ZTransform(r.width(), 0, 0, r.height(), r.x(), r.y()) * brush.transform());
    return b;
}

bool isPureTranslation(const ZTransform &t)
{
    return t.type() == ZTransform::TxTranslate;
}
} // namespace

void zo_draw_helper(ZPainterPrivate *p, const ZPainterPath &path, ZPainterPrivate::DrawOperation operation)
{
    p->drawEmulated(path, operation);
}

void ZPainterPrivate::drawEmulated(const ZPainterPath &path, DrawOperation op)
{
    if (path.isEmpty())
        return;
    const uint flags = state->emulationFlags;
    const bool emulateObjectBounding = extended
                                       || ((flags & ZPaintEngine::ObjectBoundingModeGradients)
                                           && !engine->hasFeature(ZPaintEngine::PatternTransform));
    if (!(flags & ~uint(ZEmulateStretchToDevice | ZPaintEngine::ObjectBoundingModeGradients))
        && !emulateObjectBounding) {
        drawWithStretchedGradient(path, op);
        return;
    }
    if (flags & ZEmulateOpaqueBackground) {
        drawWithOpaqueBackground(path, op);
        return;
    }
    drawPathFallback(path, op);
}

void ZPainterPrivate::drawPathFallback(const ZPainterPath &path, DrawOperation op)
{
    ZPainter *q = owner;
    const ZTransform &dt = state->deviceTransform;
    ZRectF strokeBounds;
    const ZRectF pathBounds = dt.map(path).boundingRect();
    double penW = 0, penH = 0;
    if ((op & DrawStroke) && state->pen.style() != Zo::NoPen) {
        const double w = state->pen.widthF();
        if (w == 0) {
            penW = penH = 1;
        } else if (dt.type() > ZTransform::TxScale) {
            ZPainterPathStroker stroker;
            stroker.setWidth(w);
            stroker.setJoinStyle(state->pen.joinStyle());
            stroker.setCapStyle(state->pen.capStyle());
            strokeBounds = dt.map(stroker.createStroke(path)).boundingRect();
        } else {
            penW = std::fabs(w * dt.m11() / 2.0);
            penH = std::fabs(w * dt.m22() / 2.0);
        }
    }
    const int devW = zo_paint_device_metric(device, ZPaintDevice::MetricWidth);
    const int devH = zo_paint_device_metric(device, ZPaintDevice::MetricHeight);
    ZRect devRect;
    if (!strokeBounds.isEmpty())
        devRect = strokeBounds.intersected(ZRectF(0, 0, devW, devH)).toAlignedRect();
    else
        devRect = pathBounds.adjusted(-penW, -penH, penW, penH).intersected(ZRectF(0, 0, devW, devH)).toAlignedRect();

    if (q->hasClipping()) {
        bool projective = false;
        for (const ZPainterClipEntry &e : state->clipEntries)
            projective = projective || e.transform.type() == ZTransform::TxProject;
        if (!projective) {
            // The clip asked in device coordinates: the cached inverse stands in as the identity.
            const bool oldTxinv = txinv;
            const ZTransform oldInverse = inverseTransform;
            txinv = true;
            inverseTransform = ZTransform();
            devRect &= q->clipPath().boundingRect().toAlignedRect();
            txinv = oldTxinv;
            inverseTransform = oldInverse;
        }
    }
    if (devRect.width() <= 0 || devRect.height() <= 0)
        return;

    ZImage image(devRect.width(), devRect.height(), ZImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return;
    image.fill(0);
    {
        ZPainter p(&image);
        if (!p.isActive())
            return;
        p.d_ptr->stretchDevice = stretchDevice;
        p.setOpacity(state->opacity);
        p.translate(-devRect.x(), -devRect.y());
        p.setTransform(dt, true);
        p.setPen(op & DrawStroke ? state->pen : ZPen(Zo::NoPen));
        p.setBrush(op & DrawFill ? state->brush : ZBrush(Zo::NoBrush));
        p.setBackground(state->backgroundBrush);
        p.setBackgroundMode(state->backgroundMode);
        p.setBrushOrigin(state->brushOrigin);
        p.setRenderHint(ZPainter::Antialiasing, state->renderHints & ZPainter::Antialiasing);
        p.setRenderHint(ZPainter::SmoothPixmapTransform, state->renderHints & ZPainter::SmoothPixmapTransform);
        p.drawPath(path);
        if (zo_painter_fallback_overlay()) {
            ZImage tile(8, 8, ZImage::Format_ARGB32_Premultiplied);
            tile.fill(ZColor(196, 0, 196));
            {
                ZPainter tp(&tile);
                tp.drawLine(0, 0, 8, 8);
            }
            p.resetTransform();
            p.setCompositionMode(ZPainter::CompositionMode_SourceAtop);
            p.setOpacity(0.5);
            p.fillRect(0, 0, image.width(), image.height(), ZBrush(tile));
        }
        p.end();
    }

    q->save();
    state->deviceTransform = ZTransform();
    if (extended) {
        extended->transformChanged();
    } else {
        dirty(ZPaintEngine::DirtyTransform);
        syncEngineState(state);
    }
    engine->drawImage(ZRectF(devRect), image, ZRectF(0, 0, devRect.width(), devRect.height()),
                      Zo::OrderedDither | Zo::OrderedAlphaDither);
    q->restore();
}

void ZPainterPrivate::drawWithStretchedGradient(const ZPainterPath &path, DrawOperation op)
{
    ZPainter *q = owner;
    const double sw = zo_paint_device_metric(stretchDevice, ZPaintDevice::MetricWidth);
    const double sh = zo_paint_device_metric(stretchDevice, ZPaintDevice::MetricHeight);
    const ZPen originalPen = state->pen;
    const ZBrush originalBrush = state->brush;
    bool changedPen = false, changedBrush = false, needsFill = false;
    const int brushMode = modeOf(state->brush);
    const int penMode = modeOf(originalPen.brush());
    ZRectF bounds;
    bool haveBounds = false;

    if ((op & DrawFill) && state->brush.style() != Zo::NoBrush) {
        if (brushMode == ZGradient::StretchToDeviceMode) {
            if (state->pen.style() != Zo::NoPen)
                changedPen = true;
            q->setPen(Zo::NoPen);
            q->scale(sw, sh);
            syncEngineState(state);
            engine->drawPath(ZTransform::fromScale(1.0 / sw, 1.0 / sh).map(path));
            q->scale(1.0 / sw, 1.0 / sh);
        } else {
            needsFill = true;
            if (brushMode == ZGradient::ObjectBoundingMode) {
                Z_ASSERT_X(engine->hasFeature(ZPaintEngine::PatternTransform), "drawWithStretchedGradient",
                           "engine->hasFeature(ZPaintEngine::PatternTransform)");
                bounds = path.boundingRect();
                haveBounds = true;
                q->setBrush(gradientToUserSpace(originalBrush, bounds));
                changedBrush = true;
            }
        }
    }

    if ((op & DrawStroke) && originalPen.style() != Zo::NoPen) {
        if (penMode == ZGradient::StretchToDeviceMode) {
            q->setPen(Zo::NoPen);
            changedPen = true;
            if (needsFill) {
                syncEngineState(state);
                engine->drawPath(path);
            }
            q->scale(sw, sh);
            q->setBrush(originalPen.brush());
            changedBrush = true;
            syncEngineState(state);
            ZPainterPathStroker stroker;
            stroker.setDashPattern(originalPen.style());
            stroker.setWidth(originalPen.widthF());
            stroker.setJoinStyle(originalPen.joinStyle());
            stroker.setCapStyle(originalPen.capStyle());
            stroker.setMiterLimit(originalPen.miterLimit());
            const ZPainterPath stroke = stroker.createStroke(path);
            engine->drawPath(ZTransform::fromScale(1.0 / sw, 1.0 / sh).map(stroke));
            q->scale(1.0 / sw, 1.0 / sh);
        } else {
            if (!needsFill && state->brush.style() != Zo::NoBrush) {
                q->setBrush(Zo::NoBrush);
                changedBrush = true;
            }
            if (penMode == ZGradient::ObjectBoundingMode) {
                Z_ASSERT_X(engine->hasFeature(ZPaintEngine::PatternTransform), "drawWithStretchedGradient",
                           "engine->hasFeature(ZPaintEngine::PatternTransform)");
                if (!haveBounds)
                    bounds = path.boundingRect();
                ZPen p = originalPen;
                p.setBrush(gradientToUserSpace(originalPen.brush(), bounds));
                q->setPen(p);
                changedPen = true;
            } else if (changedPen) {
                q->setPen(originalPen);
                changedPen = false;
            }
            syncEngineState(state);
            engine->drawPath(path);
        }
    } else if (needsFill) {
        if (state->pen.style() != Zo::NoPen) {
            q->setPen(Zo::NoPen);
            changedPen = true;
        }
        syncEngineState(state);
        engine->drawPath(path);
    }

    if (changedPen)
        q->setPen(originalPen);
    if (changedBrush)
        q->setBrush(originalBrush);
}

void ZPainterPrivate::drawWithOpaqueBackground(const ZPainterPath &path, DrawOperation op)
{
    ZPainter *q = owner;
    q->setBackgroundMode(Zo::TransparentMode);
    const ZColor bg = state->backgroundBrush.color();
    if ((op & DrawFill) && state->brush.style() != Zo::NoBrush) {
        const ZBrush brush = state->brush;
        q->fillPath(path, ZBrush(bg));
        q->fillPath(path, brush);
    }
    if ((op & DrawStroke) && state->pen.style() != Zo::NoPen) {
        const ZPen pen = state->pen;
        q->strokePath(path, ZPen(ZBrush(bg), pen.width(), Zo::SolidLine, Zo::SquareCap, Zo::BevelJoin));
        q->strokePath(path, pen);
    }
    q->setBackgroundMode(Zo::OpaqueMode);
}

// ---- paths

void ZPainter::drawPath(const ZPainterPath &path)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::drawPath: Painter not active");
        return;
    }
    if (d->extended) {
        d->extended->drawPath(path);
        return;
    }
    d->syncEngineState(d->state);
    if (d->engine->hasFeature(ZPaintEngine::PainterPaths) && d->state->emulationFlags == 0)
        d->engine->drawPath(path);
    else
        d->drawEmulated(path, ZPainterPrivate::DrawStrokeAndFill);
}

void ZPainter::strokePath(const ZPainterPath &path, const ZPen &pen)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::strokePath: Painter not active");
        return;
    }
    if (path.isEmpty())
        return;
    if (d->extended && engineTakesBrush(pen.brush())) {
        d->extended->stroke(zoVectorPathForPath(path), pen);
        return;
    }
    const ZPen oldPen = d->state->pen;
    const ZBrush oldBrush = d->state->brush;
    setPen(pen);
    setBrush(Zo::NoBrush);
    drawPath(path);
    setPen(oldPen);
    setBrush(oldBrush);
}

void ZPainter::fillPath(const ZPainterPath &path, const ZBrush &brush)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine) {
        zWarning("ZPainter::fillPath: Painter not active");
        return;
    }
    if (path.isEmpty())
        return;
    if (d->extended && engineTakesBrush(brush)) {
        d->extended->fill(zoVectorPathForPath(path), brush);
        return;
    }
    const ZPen oldPen = d->state->pen;
    const ZBrush oldBrush = d->state->brush;
    setPen(Zo::NoPen);
    setBrush(brush);
    drawPath(path);
    setPen(oldPen);
    setBrush(oldBrush);
}

// ---- rectangles

namespace {
template <typename Rect>
void drawRectsImpl(ZPainterPrivate *d, const Rect *rects, int count)
{
    if (d->extended) {
        d->extended->drawRects(rects, count);
        return;
    }
    d->syncEngineState(d->state);
    const uint flags = d->state->emulationFlags;
    if (flags == 0) {
        d->engine->drawRects(rects, count);
        return;
    }
    if (flags == ZPaintEngine::PrimitiveTransform && isPureTranslation(d->state->deviceTransform)) {
        const double dx = d->state->deviceTransform.dx(), dy = d->state->deviceTransform.dy();
        for (int i = 0; i < count; ++i) {
            const ZRectF r = ZRectF(rects[i]).translated(dx, dy);
            d->engine->drawRects(&r, 1);
        }
        return;
    }
    if (d->state->brushNeedsResolving() || d->state->penNeedsResolving()) {
        // Object-bounding gradients resolve against each rectangle on its own.
        for (int i = 0; i < count; ++i) {
            ZPainterPath path;
            path.addRect(ZRectF(rects[i]));
            d->drawEmulated(path, ZPainterPrivate::DrawStrokeAndFill);
        }
        return;
    }
    ZPainterPath path;
    for (int i = 0; i < count; ++i)
        path.addRect(ZRectF(rects[i]));
    d->drawEmulated(path, ZPainterPrivate::DrawStrokeAndFill);
}

template <typename Point>
void drawPointsImpl(ZPainter *q, ZPainterPrivate *d, const Point *points, int count)
{
    if (d->extended) {
        d->extended->drawPoints(points, count);
        return;
    }
    d->syncEngineState(d->state);
    const uint flags = d->state->emulationFlags;
    if (flags == 0) {
        d->engine->drawPoints(points, count);
        return;
    }
    if (flags == ZPaintEngine::PrimitiveTransform && isPureTranslation(d->state->deviceTransform)) {
        const double dx = d->state->deviceTransform.dx(), dy = d->state->deviceTransform.dy();
        for (int i = 0; i < count; ++i) {
            const ZPointF p(points[i].x() + dx, points[i].y() + dy);
            d->engine->drawPoints(&p, 1);
        }
        return;
    }
    ZPainterPath path;
    for (int i = 0; i < count; ++i) {
        path.moveTo(points[i].x(), points[i].y());
        path.lineTo(points[i].x() + 0.0001, points[i].y());
    }
    // A flat cap on a near-empty segment would draw nothing: points are square dots.
    const bool flatCap = d->state->pen.capStyle() == Zo::FlatCap;
    if (flatCap) {
        q->save();
        ZPen pen = d->state->pen;
        pen.setCapStyle(Zo::SquareCap);
        q->setPen(pen);
    }
    d->drawEmulated(path, ZPainterPrivate::DrawStroke);
    if (flatCap)
        q->restore();
}

template <typename Line>
void drawLinesImpl(ZPainterPrivate *d, const Line *lines, int count)
{
    if (d->extended) {
        d->extended->drawLines(lines, count);
        return;
    }
    d->syncEngineState(d->state);
    const uint flags = d->state->emulationFlags & lineEmulationMask;
    if (flags == 0) {
        d->engine->drawLines(lines, count);
        return;
    }
    if (flags == ZPaintEngine::PrimitiveTransform && isPureTranslation(d->state->deviceTransform)) {
        const double dx = d->state->deviceTransform.dx(), dy = d->state->deviceTransform.dy();
        for (int i = 0; i < count; ++i) {
            const ZLineF l(lines[i].x1() + dx, lines[i].y1() + dy, lines[i].x2() + dx, lines[i].y2() + dy);
            d->engine->drawLines(&l, 1);
        }
        return;
    }
    ZPainterPath path;
    for (int i = 0; i < count; ++i) {
        path.moveTo(lines[i].x1(), lines[i].y1());
        path.lineTo(lines[i].x2(), lines[i].y2());
    }
    d->drawEmulated(path, ZPainterPrivate::DrawStroke);
}

template <typename Point>
ZPainterPath polygonPath(const Point *points, int count, bool close)
{
    ZPainterPath path;
    path.moveTo(points[0].x(), points[0].y());
    for (int i = 1; i < count; ++i)
        path.lineTo(points[i].x(), points[i].y());
    if (close)
        path.closeSubpath();
    return path;
}

template <typename Point>
void drawPolyImpl(ZPainterPrivate *d, const Point *points, int count, ZPaintEngine::PolygonDrawMode mode)
{
    if (count < 2)
        return;
    if (d->extended) {
        d->extended->drawPolygon(points, count, mode);
        return;
    }
    d->syncEngineState(d->state);
    const bool polyline = mode == ZPaintEngine::PolylineMode;
    const uint flags = polyline ? (d->state->emulationFlags & lineEmulationMask) : d->state->emulationFlags;
    if (flags == 0) {
        d->engine->drawPolygon(points, count, mode);
        return;
    }
    ZPainterPath path = polygonPath(points, count, !polyline);
    if (polyline) {
        d->drawEmulated(path, ZPainterPrivate::DrawStroke);
        return;
    }
    path.setFillRule(mode == ZPaintEngine::OddEvenMode ? Zo::OddEvenFill : Zo::WindingFill);
    d->drawEmulated(path, ZPainterPrivate::DrawStrokeAndFill);
}
} // namespace

void ZPainter::drawRects(const ZRectF *rects, int rectCount)
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::drawRects: Painter not active");
        return;
    }
    if (rectCount <= 0)
        return;
    drawRectsImpl(d_ptr, rects, rectCount);
}

void ZPainter::drawRects(const ZRect *rects, int rectCount)
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::drawRects: Painter not active");
        return;
    }
    if (rectCount <= 0)
        return;
    drawRectsImpl(d_ptr, rects, rectCount);
}

void ZPainter::drawRects(const ZVector<ZRectF> &rects)
{
    drawRects(rects.constData(), int(rects.size()));
}

void ZPainter::drawRects(const ZVector<ZRect> &rects)
{
    drawRects(rects.constData(), int(rects.size()));
}

void ZPainter::drawRect(const ZRectF &rect)
{
    drawRects(&rect, 1);
}

void ZPainter::drawRect(const ZRect &rect)
{
    drawRects(&rect, 1);
}

void ZPainter::drawRect(int x, int y, int w, int h)
{
    const ZRect r(x, y, w, h);
    drawRects(&r, 1);
}

// ---- points and lines

void ZPainter::drawPoints(const ZPointF *points, int pointCount)
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::drawPoints: Painter not active");
        return;
    }
    if (pointCount <= 0)
        return;
    drawPointsImpl(this, d_ptr, points, pointCount);
}

void ZPainter::drawPoints(const ZPoint *points, int pointCount)
{
    if (!d_ptr->engine) {
        zWarning("ZPainter::drawPoints: Painter not active");
        return;
    }
    if (pointCount <= 0)
        return;
    drawPointsImpl(this, d_ptr, points, pointCount);
}

void ZPainter::drawPoints(const ZPolygonF &points)
{
    drawPoints(points.constData(), int(points.size()));
}

void ZPainter::drawPoints(const ZPolygon &points)
{
    drawPoints(points.constData(), int(points.size()));
}

void ZPainter::drawPoint(const ZPointF &p)
{
    drawPoints(&p, 1);
}

void ZPainter::drawPoint(const ZPoint &p)
{
    drawPoints(&p, 1);
}

void ZPainter::drawPoint(int x, int y)
{
    const ZPoint p(x, y);
    drawPoints(&p, 1);
}

void ZPainter::drawLines(const ZLineF *lines, int lineCount)
{
    if (!d_ptr->engine || lineCount < 1)
        return;
    drawLinesImpl(d_ptr, lines, lineCount);
}

void ZPainter::drawLines(const ZLine *lines, int lineCount)
{
    if (!d_ptr->engine || lineCount < 1)
        return;
    drawLinesImpl(d_ptr, lines, lineCount);
}

void ZPainter::drawLines(const ZPointF *pointPairs, int lineCount)
{
    static_assert(sizeof(ZLineF) == 2 * sizeof(ZPointF), "a line is two points");
    drawLines(reinterpret_cast<const ZLineF *>(pointPairs), lineCount);
}

void ZPainter::drawLines(const ZPoint *pointPairs, int lineCount)
{
    static_assert(sizeof(ZLine) == 2 * sizeof(ZPoint), "a line is two points");
    drawLines(reinterpret_cast<const ZLine *>(pointPairs), lineCount);
}

void ZPainter::drawLines(const ZVector<ZLineF> &lines)
{
    drawLines(lines.constData(), int(lines.size()));
}

void ZPainter::drawLines(const ZVector<ZLine> &lines)
{
    drawLines(lines.constData(), int(lines.size()));
}

void ZPainter::drawLines(const ZVector<ZPointF> &pointPairs)
{
    drawLines(pointPairs.constData(), int(pointPairs.size() / 2));
}

void ZPainter::drawLines(const ZVector<ZPoint> &pointPairs)
{
    drawLines(pointPairs.constData(), int(pointPairs.size() / 2));
}

void ZPainter::drawLine(const ZLineF &line)
{
    drawLines(&line, 1);
}

void ZPainter::drawLine(const ZLine &line)
{
    drawLines(&line, 1);
}

void ZPainter::drawLine(int x1, int y1, int x2, int y2)
{
    const ZLine l(x1, y1, x2, y2);
    drawLines(&l, 1);
}

void ZPainter::drawLine(const ZPoint &p1, const ZPoint &p2)
{
    const ZLine l(p1, p2);
    drawLines(&l, 1);
}

void ZPainter::drawLine(const ZPointF &p1, const ZPointF &p2)
{
    const ZLineF l(p1, p2);
    drawLines(&l, 1);
}

// ---- polygons

void ZPainter::drawPolyline(const ZPointF *points, int pointCount)
{
    if (!d_ptr->engine)
        return;
    drawPolyImpl(d_ptr, points, pointCount, ZPaintEngine::PolylineMode);
}

void ZPainter::drawPolyline(const ZPoint *points, int pointCount)
{
    if (!d_ptr->engine)
        return;
    drawPolyImpl(d_ptr, points, pointCount, ZPaintEngine::PolylineMode);
}

void ZPainter::drawPolyline(const ZPolygonF &polyline)
{
    drawPolyline(polyline.constData(), int(polyline.size()));
}

void ZPainter::drawPolyline(const ZPolygon &polyline)
{
    drawPolyline(polyline.constData(), int(polyline.size()));
}

void ZPainter::drawPolygon(const ZPointF *points, int pointCount, Zo::FillRule fillRule)
{
    if (!d_ptr->engine)
        return;
    drawPolyImpl(d_ptr, points, pointCount, ZPaintEngine::PolygonDrawMode(fillRule));
}

void ZPainter::drawPolygon(const ZPoint *points, int pointCount, Zo::FillRule fillRule)
{
    if (!d_ptr->engine)
        return;
    drawPolyImpl(d_ptr, points, pointCount, ZPaintEngine::PolygonDrawMode(fillRule));
}

void ZPainter::drawPolygon(const ZPolygonF &polygon, Zo::FillRule fillRule)
{
    drawPolygon(polygon.constData(), int(polygon.size()), fillRule);
}

void ZPainter::drawPolygon(const ZPolygon &polygon, Zo::FillRule fillRule)
{
    drawPolygon(polygon.constData(), int(polygon.size()), fillRule);
}

void ZPainter::drawConvexPolygon(const ZPointF *points, int pointCount)
{
    if (!d_ptr->engine)
        return;
    drawPolyImpl(d_ptr, points, pointCount, ZPaintEngine::ConvexMode);
}

void ZPainter::drawConvexPolygon(const ZPoint *points, int pointCount)
{
    if (!d_ptr->engine)
        return;
    drawPolyImpl(d_ptr, points, pointCount, ZPaintEngine::ConvexMode);
}

void ZPainter::drawConvexPolygon(const ZPolygonF &polygon)
{
    drawConvexPolygon(polygon.constData(), int(polygon.size()));
}

void ZPainter::drawConvexPolygon(const ZPolygon &polygon)
{
    drawConvexPolygon(polygon.constData(), int(polygon.size()));
}

// ---- ellipses, arcs, pies, chords

void ZPainter::drawEllipse(const ZRectF &r)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine)
        return;
    const ZRectF rect = r.normalized();
    if (d->extended) {
        d->extended->drawEllipse(rect);
        return;
    }
    d->syncEngineState(d->state);
    const uint flags = d->state->emulationFlags;
    if (flags == 0) {
        d->engine->drawEllipse(rect);
    } else if (flags == ZPaintEngine::PrimitiveTransform && isPureTranslation(d->state->deviceTransform)) {
        d->engine->drawEllipse(rect.translated(d->state->deviceTransform.dx(), d->state->deviceTransform.dy()));
    } else {
        ZPainterPath path;
        path.addEllipse(rect);
        d->drawEmulated(path, ZPainterPrivate::DrawStrokeAndFill);
    }
}

void ZPainter::drawEllipse(const ZRect &r)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine)
        return;
    const ZRect rect = r.normalized();
    if (d->extended) {
        d->extended->drawEllipse(rect);
        return;
    }
    d->syncEngineState(d->state);
    const uint flags = d->state->emulationFlags;
    if (flags == 0) {
        d->engine->drawEllipse(rect);
    } else if (flags == ZPaintEngine::PrimitiveTransform && isPureTranslation(d->state->deviceTransform)) {
        d->engine->drawEllipse(rect.translated(int(std::lround(d->state->deviceTransform.dx())),
                                               int(std::lround(d->state->deviceTransform.dy()))));
    } else {
        ZPainterPath path;
        path.addEllipse(ZRectF(rect));
        d->drawEmulated(path, ZPainterPrivate::DrawStrokeAndFill);
    }
}

void ZPainter::drawEllipse(int x, int y, int w, int h)
{
    drawEllipse(ZRect(x, y, w, h));
}

void ZPainter::drawEllipse(const ZPointF &center, double rx, double ry)
{
    drawEllipse(ZRectF(center.x() - rx, center.y() - ry, 2 * rx, 2 * ry));
}

void ZPainter::drawEllipse(const ZPoint &center, int rx, int ry)
{
    drawEllipse(ZRect(center.x() - rx, center.y() - ry, 2 * rx, 2 * ry));
}

void ZPainter::drawArc(const ZRectF &r, int a, int alen)
{
    if (!d_ptr->engine)
        return;
    const ZRectF rect = r.normalized();
    ZPainterPath path;
    path.arcMoveTo(rect, a / 16.0);
    path.arcTo(rect, a / 16.0, alen / 16.0);
    strokePath(path, d_ptr->state->pen);
}

void ZPainter::drawArc(const ZRect &r, int a, int alen)
{
    drawArc(ZRectF(r), a, alen);
}

void ZPainter::drawArc(int x, int y, int w, int h, int a, int alen)
{
    drawArc(ZRectF(x, y, w, h), a, alen);
}

void ZPainter::drawChord(const ZRectF &r, int a, int alen)
{
    if (!d_ptr->engine)
        return;
    const ZRectF rect = r.normalized();
    ZPainterPath path;
    path.arcMoveTo(rect, a / 16.0);
    path.arcTo(rect, a / 16.0, alen / 16.0);
    path.closeSubpath();
    drawPath(path);
}

void ZPainter::drawChord(const ZRect &r, int a, int alen)
{
    drawChord(ZRectF(r), a, alen);
}

void ZPainter::drawChord(int x, int y, int w, int h, int a, int alen)
{
    drawChord(ZRectF(x, y, w, h), a, alen);
}

void ZPainter::drawPie(const ZRectF &r, int a, int alen)
{
    if (!d_ptr->engine)
        return;
    if (a > 16 * 360) {
        a = a % (16 * 360);
    } else if (a < 0) {
        a = a % (16 * 360);
        if (a < 0)
            a += 16 * 360;
    }
    const ZRectF rect = r.normalized();
    ZPainterPath path;
    path.moveTo(rect.center());
    path.arcTo(rect, a / 16.0, alen / 16.0);
    path.closeSubpath();
    drawPath(path);
}

void ZPainter::drawPie(const ZRect &r, int a, int alen)
{
    drawPie(ZRectF(r), a, alen);
}

void ZPainter::drawPie(int x, int y, int w, int h, int a, int alen)
{
    drawPie(ZRectF(x, y, w, h), a, alen);
}

void ZPainter::drawRoundedRect(const ZRectF &rect, double xRadius, double yRadius, Zo::SizeMode mode)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine)
        return;
    if (xRadius <= 0 || yRadius <= 0) {
        drawRect(rect);
        return;
    }
    if (d->extended) {
        d->extended->drawRoundedRect(rect, xRadius, yRadius, mode);
        return;
    }
    ZPainterPath path;
    path.addRoundedRect(rect, xRadius, yRadius, mode);
    drawPath(path);
}

void ZPainter::drawRoundedRect(int x, int y, int w, int h, double xRadius, double yRadius, Zo::SizeMode mode)
{
    drawRoundedRect(ZRectF(x, y, w, h), xRadius, yRadius, mode);
}

void ZPainter::drawRoundedRect(const ZRect &rect, double xRadius, double yRadius, Zo::SizeMode mode)
{
    drawRoundedRect(ZRectF(rect), xRadius, yRadius, mode);
}

void ZPainter::drawRoundRect(const ZRectF &r, int xround, int yround)
{
    drawRoundedRect(r, xround, yround, Zo::RelativeSize);
}

void ZPainter::drawRoundRect(int x, int y, int w, int h, int xround, int yround)
{
    drawRoundedRect(ZRectF(x, y, w, h), xround, yround, Zo::RelativeSize);
}

void ZPainter::drawRoundRect(const ZRect &r, int xround, int yround)
{
    drawRoundedRect(ZRectF(r), xround, yround, Zo::RelativeSize);
}

// ---- rectangle fills

namespace {
template <typename Rect>
void fillRectImpl(ZPainter *q, ZPainterPrivate *d, const Rect &r, const ZBrush &brush)
{
    if (!d->engine)
        return;
    if (d->extended && engineTakesBrush(brush)) {
        d->extended->fillRect(ZRectF(r), brush);
        return;
    }
    const ZPen oldPen = d->state->pen;
    const ZBrush oldBrush = d->state->brush;
    q->setPen(Zo::NoPen);
    if (brush.style() == Zo::SolidPattern) {
        // Reused so that solid fills allocate no brush per call.
        d->colorBrush.setStyle(Zo::SolidPattern);
        d->colorBrush.setColor(brush.color());
        q->setBrush(d->colorBrush);
    } else {
        q->setBrush(brush);
    }
    q->drawRect(r);
    q->setBrush(oldBrush);
    q->setPen(oldPen);
}
} // namespace

void ZPainter::fillRect(const ZRectF &r, const ZBrush &brush)
{
    fillRectImpl(this, d_ptr, r, brush);
}

void ZPainter::fillRect(const ZRect &r, const ZBrush &brush)
{
    fillRectImpl(this, d_ptr, r, brush);
}

void ZPainter::fillRect(int x, int y, int w, int h, const ZBrush &brush)
{
    fillRect(ZRect(x, y, w, h), brush);
}

void ZPainter::fillRect(const ZRectF &r, const ZColor &color)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine)
        return;
    if (d->extended) {
        d->extended->fillRect(r, color);
        return;
    }
    fillRect(r, ZBrush(color));
}

void ZPainter::fillRect(const ZRect &r, const ZColor &color)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine)
        return;
    if (d->extended) {
        d->extended->fillRect(ZRectF(r), color);
        return;
    }
    fillRect(r, ZBrush(color));
}

void ZPainter::fillRect(int x, int y, int w, int h, const ZColor &color)
{
    fillRect(ZRect(x, y, w, h), color);
}

void ZPainter::fillRect(int x, int y, int w, int h, Zo::GlobalColor c)
{
    fillRect(ZRect(x, y, w, h), ZColor(c));
}

void ZPainter::fillRect(const ZRect &r, Zo::GlobalColor c)
{
    fillRect(r, ZColor(c));
}

void ZPainter::fillRect(const ZRectF &r, Zo::GlobalColor c)
{
    fillRect(r, ZColor(c));
}

void ZPainter::fillRect(int x, int y, int w, int h, Zo::BrushStyle style)
{
    fillRect(ZRectF(x, y, w, h), ZBrush(style));
}

void ZPainter::fillRect(const ZRect &r, Zo::BrushStyle style)
{
    fillRect(ZRectF(r), ZBrush(style));
}

void ZPainter::fillRect(const ZRectF &r, Zo::BrushStyle style)
{
    fillRect(r, ZBrush(style));
}

void ZPainter::eraseRect(const ZRectF &r)
{
    if (!d_ptr->engine)
        return;
    fillRect(r, d_ptr->state->backgroundBrush);
}

void ZPainter::eraseRect(int x, int y, int w, int h)
{
    eraseRect(ZRectF(x, y, w, h));
}

void ZPainter::eraseRect(const ZRect &r)
{
    eraseRect(ZRectF(r));
}
