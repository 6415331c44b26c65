#include "gui/painting/zpaintengine_raster_p.h"

#include "corelib/global/zlogging.h"
#include "gui/painting/zcosmeticstroker_p.h"
#include "gui/painting/zpen_p.h"
#include "gui/painting/zpolygon.h"
#include "gui/painting/zvectorpath_p.h"

#include <algorithm>
#include <cmath>

ZRasterPaintEngineState::ZRasterPaintEngineState() = default;

ZRasterPaintEngineState::ZRasterPaintEngineState(const ZRasterPaintEngineState &s)
    : ZPainterState(&s), lastPen(s.lastPen), lastBrush(s.lastBrush), penData(s.penData),
      brushData(s.brushData), clip(s.clip), clipData(s.clipData), txscale(s.txscale),
      flags(s.flags), intOpacity(s.intOpacity)
{
}

ZRasterPaintEngineState::~ZRasterPaintEngineState() = default;

namespace {

// Cuts spans to the clip's per-line spans before handing them to the unclipped function.
void clippedSpans(int count, const ZO_FT_Span *spans, void *userData)
{
    ZRasterSpanData *data = static_cast<ZRasterSpanData *>(static_cast<ZSpanData *>(userData));
    const ZClipData *clip = data->clip;
    clip->initialize();
    const ZClipData::ClipLine *lines = clip->clipLines();
    if (!lines || !data->unclipped_blend)
        return;
    enum { BufferSize = 256 };
    ZO_FT_Span out[BufferSize];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const ZO_FT_Span &s = spans[i];
        if (s.y < 0 || s.y >= clip->lineCount)
            continue;
        const ZClipData::ClipLine &line = lines[s.y];
        const int sx1 = s.x;
        const int sx2 = s.x + s.len;
        for (int j = 0; j < line.count; ++j) {
            const ZO_FT_Span &c = line.spans[j];
            const int x1 = std::max(sx1, int(c.x));
            const int x2 = std::min(sx2, int(c.x) + int(c.len));
            if (c.x >= sx2)
                break;
            if (x1 >= x2)
                continue;
            ZO_FT_Span &o = out[n++];
            o.x = short(x1);
            o.len = (unsigned short)(x2 - x1);
            o.y = s.y;
            o.coverage = (unsigned char)((int(s.coverage) * (int(c.coverage) + 1)) >> 8);
            if (n == BufferSize) {
                data->unclipped_blend(n, out, data);
                n = 0;
            }
        }
    }
    if (n)
        data->unclipped_blend(n, out, data);
}

// The scale a non-cosmetic pen width takes under m.
double penScale(const ZTransform &m)
{
    if (m.type() <= ZTransform::TxTranslate)
        return 1.0;
    return std::sqrt(std::max(m.m11() * m.m11() + m.m21() * m.m21(),
                              m.m12() * m.m12() + m.m22() * m.m22()));
}

} // namespace

// ---- private record

ZRasterPaintEnginePrivate::ZRasterPaintEnginePrivate() = default;
ZRasterPaintEnginePrivate::~ZRasterPaintEnginePrivate() = default;

const ZClipData *ZRasterPaintEnginePrivate::clip() const
{
    const ZRasterPaintEngineState *s = z_func()->state();
    if (s && s->clip && s->clip->enabled)
        return s->clip;
    return baseClip.get();
}

void ZRasterPaintEnginePrivate::rasterize(ZO_FT_Outline *outline, ZSpanData *data)
{
    if (!outline || !data->blend)
        return;
    const ZRasterPaintEngineState *s = z_func()->state();
    const ZClipData *c = clip();
    ZRect box = deviceRect;
    if (c && (c->flags & ZClipData::RectangleClip))
        box &= c->clipRect;
    if (box.isEmpty())
        return;
    // A rectangle clip is done by the rasterisers' clip box; spans then need no clipping.
    ZSpanFunc func = data->blend == clippedSpans && c && (c->flags & ZClipData::RegionClip)
                         ? data->blend
                         : data->unclipped_blend;
    if (s->flags & ZRasterPaintEngineState::Antialiased) {
        filler.setDeviceRect(box);
        filler.fill(outline, func, data);
    } else {
        rasterizer.setClipRect(box);
        rasterizer.initialize(func, data);
        rasterizer.rasterize(outline);
    }
}

void ZRasterPaintEnginePrivate::updateSpanData(ZRasterSpanData *data, const ZBrush &brush,
                                               const ZTransform &brushMatrix)
{
    const ZRasterPaintEngineState *s = z_func()->state();
    data->init(&rasterBuffer);
    data->setup(brush, s->intOpacity, s->compositionMode);
    if (data->type > ZSpanData::Solid) {
        const ZTransform m = brush.transform() * ZTransform::fromTranslate(s->brushOrigin.x(), s->brushOrigin.y())
                             * brushMatrix;
        data->setupMatrix(m, s->renderHints & ZPainter::SmoothPixmapTransform);
    }
    setSpanClip(data);
}

void ZRasterPaintEnginePrivate::setSpanClip(ZRasterSpanData *data) const
{
    const ZClipData *c = clip();
    data->clip = c;
    data->blend = data->unclipped_blend;
    if (data->blend && c && (c->flags & ZClipData::RegionClip))
        data->blend = clippedSpans;
}

void ZRasterPaintEnginePrivate::updateClipOfSpans()
{
    ZRasterPaintEngineState *s = z_func()->state();
    setSpanClip(&s->penData);
    setSpanClip(&s->brushData);
}

void ZRasterPaintEnginePrivate::setClip(std::shared_ptr<ZClipData> c)
{
    ZRasterPaintEngineState *s = z_func()->state();
    s->clipData = std::move(c);
    s->clip = s->clipData && s->clipEnabled ? s->clipData.get() : nullptr;
    updateClipOfSpans();
}

// ---- engine

ZRasterPaintEngine::ZRasterPaintEngine(ZImage *device)
    : ZRasterPaintEngine(*new ZRasterPaintEnginePrivate, device)
{
}

ZRasterPaintEngine::ZRasterPaintEngine(ZRasterPaintEnginePrivate &dd, ZImage *device)
    : ZPaintEngineEx(dd)
{
    Z_D(ZRasterPaintEngine);
    d->device = device;
    gccaps = AllFeatures;
}

ZRasterPaintEngine::~ZRasterPaintEngine()
{
    Z_D(ZRasterPaintEngine);
    if (d->ownState && ZPaintEngine::state == d->ownState.get())
        ZPaintEngine::state = nullptr;
}

bool ZRasterPaintEngine::begin(ZPaintDevice *device)
{
    Z_D(ZRasterPaintEngine);
    // Handles sharing one image share its engine: draw into the one being painted on.
    if (device && device->devType() == 3)
        d->device = static_cast<ZImage *>(device);
    if (!d->device || d->device->isNull()) {
        zWarning("ZRasterPaintEngine::begin: Cannot paint on a null image");
        return false;
    }
    d->pdev = d->device;
    d->rasterBuffer.prepare(d->device);
    d->deviceRect = ZRect(0, 0, d->device->width(), d->device->height());
    d->exDeviceRect = d->deviceRect;
    d->baseClip.reset(new ZClipData(d->device->height()));
    d->baseClip->setClipRect(d->deviceRect);
    d->outlineMapper.setClipRect(d->deviceRect);
    d->solidFillData.init(&d->rasterBuffer);

    if (!ZPaintEngine::state) {
        d->ownState.reset(new ZRasterPaintEngineState);
        ZPaintEngine::state = d->ownState.get();
    }
    setState(state());
    setActive(true);
    return true;
}

bool ZRasterPaintEngine::end()
{
    Z_D(ZRasterPaintEngine);
    if (d->ownState && ZPaintEngine::state == d->ownState.get())
        ZPaintEngine::state = nullptr;
    d->ownState.reset();
    setActive(false);
    return true;
}

ZPainterState *ZRasterPaintEngine::createState(ZPainterState *orig) const
{
    if (!orig)
        return new ZRasterPaintEngineState;
    return new ZRasterPaintEngineState(*static_cast<ZRasterPaintEngineState *>(orig));
}

void ZRasterPaintEngine::setState(ZPainterState *s)
{
    Z_D(ZRasterPaintEngine);
    ZPaintEngineEx::setState(s);
    ZRasterPaintEngineState *rs = state();
    rs->clip = rs->clipData && rs->clipEnabled ? rs->clipData.get() : nullptr;
    // Every derived value is rebuilt: the state may come from another begin or a restore.
    rs->intOpacity = int(std::lround(std::min(1.0, std::max(0.0, rs->opacity)) * 256));
    d->rasterBuffer.compositionMode = rs->compositionMode;
    transformChanged();
    renderHintsChanged();
    penChanged();
    brushChanged();
}

void ZRasterPaintEngine::penChanged()
{
    Z_D(ZRasterPaintEngine);
    ZRasterPaintEngineState *s = state();
    s->lastPen = s->pen;
    d->updateSpanData(&s->penData, s->pen.brush(), s->deviceTransform);
    const bool cosmetic = zo_pen_is_cosmetic(s->pen, s->renderHints);
    const double w = s->pen.widthF();
    s->flags &= ~unsigned(ZRasterPaintEngineState::FastPen);
    if (s->pen.style() != Zo::NoPen && s->penData.type == ZSpanData::Solid
        && (w == 0 || (cosmetic && w <= 1)))
        s->flags |= ZRasterPaintEngineState::FastPen;
}

void ZRasterPaintEngine::brushChanged()
{
    Z_D(ZRasterPaintEngine);
    ZRasterPaintEngineState *s = state();
    s->lastBrush = s->brush;
    d->updateSpanData(&s->brushData, s->brush, s->deviceTransform);
}

void ZRasterPaintEngine::brushOriginChanged()
{
    brushChanged();
}

void ZRasterPaintEngine::opacityChanged()
{
    ZRasterPaintEngineState *s = state();
    s->intOpacity = int(std::lround(std::min(1.0, std::max(0.0, s->opacity)) * 256));
    penChanged();
    brushChanged();
}

void ZRasterPaintEngine::compositionModeChanged()
{
    Z_D(ZRasterPaintEngine);
    d->rasterBuffer.compositionMode = state()->compositionMode;
    penChanged();
    brushChanged();
}

void ZRasterPaintEngine::renderHintsChanged()
{
    ZRasterPaintEngineState *s = state();
    s->flags &= ~unsigned(ZRasterPaintEngineState::Antialiased | ZRasterPaintEngineState::LegacyRounding);
    if (s->renderHints & ZPainter::Antialiasing)
        s->flags |= ZRasterPaintEngineState::Antialiased;
    if (s->renderHints & ZPainter::Zo4CompatiblePainting)
        s->flags |= ZRasterPaintEngineState::LegacyRounding;
    // Smooth sampling of brushes follows the hints.
    penChanged();
    brushChanged();
}

void ZRasterPaintEngine::transformChanged()
{
    Z_D(ZRasterPaintEngine);
    ZRasterPaintEngineState *s = state();
    d->outlineMapper.setMatrix(s->deviceTransform);
    s->txscale = penScale(s->deviceTransform);
    if (s->brushData.type > ZSpanData::Solid)
        brushChanged();
    if (s->penData.type > ZSpanData::Solid)
        penChanged();
}

void ZRasterPaintEngine::clipEnabledChanged()
{
    Z_D(ZRasterPaintEngine);
    d->setClip(state()->clipData);
}

// ---- filling and stroking

void ZRasterPaintEngine::fill(const ZVectorPath &path, const ZBrush &brush)
{
    Z_D(ZRasterPaintEngine);
    if (path.isEmpty() || brush.style() == Zo::NoBrush)
        return;
    ZRasterPaintEngineState *s = state();
    ZSpanData *data = &s->brushData;
    ZRasterSpanData temp;
    if (!(brush == s->lastBrush)) {
        d->updateSpanData(&temp, brush, s->deviceTransform);
        data = &temp;
    }
    if (!data->blend)
        return;
    d->rasterize(d->outlineMapper.convertPath(path), data);
}

void ZRasterPaintEngine::fillPath(const ZPainterPath &path, ZSpanData *fillData)
{
    Z_D(ZRasterPaintEngine);
    if (path.isEmpty() || !fillData->blend)
        return;
    d->rasterize(d->outlineMapper.convertPath(path), fillData);
}

void ZRasterPaintEngine::fillPolygon(const ZPointF *points, int pointCount, PolygonDrawMode mode)
{
    Z_D(ZRasterPaintEngine);
    ZRasterPaintEngineState *s = state();
    if (pointCount < 3 || !s->brushData.blend)
        return;
    ZOutlineMapper &m = d->outlineMapper;
    m.beginOutline(mode == WindingMode ? Zo::WindingFill : Zo::OddEvenFill);
    m.moveTo(points[0]);
    for (int i = 1; i < pointCount; ++i)
        m.lineTo(points[i]);
    m.endOutline();
    d->rasterize(m.outline(), &s->brushData);
}

void ZRasterPaintEngine::stroke(const ZVectorPath &path, const ZPen &pen)
{
    Z_D(ZRasterPaintEngine);
    ZRasterPaintEngineState *s = state();
    if (pen.style() == Zo::NoPen || path.isEmpty())
        return;
    if ((s->flags & ZRasterPaintEngineState::FastPen) && pen == s->lastPen) {
        const ZClipData *c = d->clip();
        ZRect clipRect = d->deviceRect;
        if (c && (c->flags & ZClipData::RectangleClip))
            clipRect &= c->clipRect;
        ZCosmeticStroker stroker(s, clipRect, d->deviceRect);
        stroker.setCompatibleRounding(s->flags & ZRasterPaintEngineState::LegacyRounding);
        stroker.drawPath(path);
        return;
    }
    if (strokeIntoMapper(path, pen))
        return;
    // Dashed, cosmetic and projected wide pens: their outline is filled like any shape.
    ZPaintEngineEx::stroke(path, pen);
}

namespace {

void mapperMoveTo(double x, double y, void *data)
{
    static_cast<ZOutlineMapper *>(data)->moveTo(ZPointF(x, y));
}

void mapperLineTo(double x, double y, void *data)
{
    static_cast<ZOutlineMapper *>(data)->lineTo(ZPointF(x, y));
}

void mapperCubicTo(double c1x, double c1y, double c2x, double c2y, double ex, double ey, void *data)
{
    static_cast<ZOutlineMapper *>(data)->curveTo(ZPointF(c1x, c1y), ZPointF(c2x, c2y), ZPointF(ex, ey));
}

} // namespace

bool ZRasterPaintEngine::strokeIntoMapper(const ZVectorPath &path, const ZPen &pen)
{
    Z_D(ZRasterPaintEngine);
    ZRasterPaintEngineState *s = state();
    if (pen.style() != Zo::SolidLine || zo_pen_is_cosmetic(pen, s->renderHints)
        || s->deviceTransform.type() >= ZTransform::TxProject || path.elementCount() <= 0)
        return false;

    ZRasterSpanData *data = &s->penData;
    ZRasterSpanData temp;
    if (!(pen == s->lastPen)) {
        d->updateSpanData(&temp, pen.brush(), s->deviceTransform);
        data = &temp;
    }
    if (!data->blend)
        return true;

    ZStroker &stroker = d->wideStroker;
    // Copies of one pen share their data, so the set-up holds across them.
    // A default pen shares its data with the unset one, hence the flag.
    if (!d->wideStrokerReady || d->wideStrokerPen.data_ptr() != const_cast<ZPen &>(pen).data_ptr()) {
        d->wideStrokerReady = true;
        d->wideStrokerPen = pen;
        stroker.setMoveToHook(mapperMoveTo);
        stroker.setLineToHook(mapperLineTo);
        stroker.setCubicToHook(mapperCubicTo);
        stroker.setJoinStyle(pen.joinStyle());
        stroker.setCapStyle(pen.capStyle());
        stroker.setMiterLimit(pen.miterLimit());
        stroker.setStrokeWidth(pen.widthF() == 0 ? 1 : pen.widthF());
    }
    stroker.setCurveThresholdFromTransform(s->deviceTransform);

    // The outline crosses itself at inner corners, so it is filled by winding.
    ZOutlineMapper &m = d->outlineMapper;
    m.beginOutline(Zo::WindingFill);
    stroker.begin(&m);
    const ZPointF *points = reinterpret_cast<const ZPointF *>(path.points());
    const int count = path.elementCount();
    if (const ZPainterPath::ElementType *types = path.elements()) {
        for (int i = 0; i < count; ++i) {
            switch (types[i]) {
            case ZPainterPath::MoveToElement:
                stroker.moveTo(points[i].x(), points[i].y());
                break;
            case ZPainterPath::LineToElement:
                stroker.lineTo(points[i].x(), points[i].y());
                break;
            case ZPainterPath::CurveToElement:
                if (i + 2 < count)
                    stroker.cubicTo(points[i].x(), points[i].y(), points[i + 1].x(), points[i + 1].y(),
                                    points[i + 2].x(), points[i + 2].y());
                i += 2;
                break;
            default: // a stray curve data element
                break;
            }
        }
    } else {
        stroker.moveTo(points[0].x(), points[0].y());
        for (int i = 1; i < count; ++i)
            stroker.lineTo(points[i].x(), points[i].y());
    }
    if (path.hasImplicitClose())
        stroker.lineTo(points[0].x(), points[0].y());
    stroker.end();
    m.endOutline();
    ZO_FT_Outline *outline = m.outline();
    if (outline && outline->n_points > 0)
        d->rasterize(outline, data);
    return true;
}

// ---- clipping

namespace {

std::shared_ptr<ZClipData> makeClip(int lines, const ZRect &deviceRect, const ZRegion &region)
{
    auto c = std::make_shared<ZClipData>(lines);
    const ZRegion r = region.intersected(ZRegion(deviceRect));
    if (r.rectCount() <= 1)
        c->setClipRect(r.boundingRect());
    else
        c->setClipRegion(r);
    return c;
}

} // namespace

void ZRasterPaintEngine::clip(const ZRegion &region, Zo::ClipOperation op)
{
    Z_D(ZRasterPaintEngine);
    ZRasterPaintEngineState *s = state();
    if (op == Zo::NoClip) {
        d->setClip(nullptr);
        return;
    }
    if (s->deviceTransform.type() > ZTransform::TxTranslate) {
        ZPaintEngineEx::clip(region, op);
        return;
    }
    ZRegion device = region.translated(int(std::lround(s->deviceTransform.dx())),
                                       int(std::lround(s->deviceTransform.dy())));
    if (op == Zo::IntersectClip && s->clipData) {
        const ZClipData &old = *s->clipData;
        device &= (old.flags & ZClipData::RegionClip) ? old.clipRegion : ZRegion(old.clipRect);
    }
    d->setClip(makeClip(d->device->height(), d->deviceRect, device));
}

void ZRasterPaintEngine::clip(const ZRect &rect, Zo::ClipOperation op)
{
    ZRasterPaintEngineState *s = state();
    if (s->deviceTransform.type() <= ZTransform::TxTranslate) {
        clip(ZRegion(rect), op);
        return;
    }
    ZPaintEngineEx::clip(rect, op);
}

void ZRasterPaintEngine::clip(const ZVectorPath &path, Zo::ClipOperation op)
{
    Z_D(ZRasterPaintEngine);
    ZRasterPaintEngineState *s = state();
    if (op == Zo::NoClip) {
        d->setClip(nullptr);
        return;
    }
    // Clips are pixel sets: a pixel is inside when its centre is.
    const ZPainterPath p = path.convertToPainterPath();
    const ZPolygonF poly = p.toFillPolygon(s->deviceTransform);
    ZRegion device(poly.toPolygon(), path.hasWindingFill() ? Zo::WindingFill : Zo::OddEvenFill);
    if (path.shape() == ZVectorPath::ShapeRectangle
        && s->deviceTransform.type() <= ZTransform::TxScale) {
        const ZRectF r = s->deviceTransform.mapRect(path.controlPointRect());
        const int x1 = int(std::lround(r.left()));
        const int y1 = int(std::lround(r.top()));
        const int x2 = int(std::lround(r.right()));
        const int y2 = int(std::lround(r.bottom()));
        device = ZRegion(ZRect(x1, y1, x2 - x1, y2 - y1));
    }
    if (op == Zo::IntersectClip && s->clipData) {
        const ZClipData &old = *s->clipData;
        device &= (old.flags & ZClipData::RegionClip) ? old.clipRegion : ZRegion(old.clipRect);
    }
    d->setClip(makeClip(d->device->height(), d->deviceRect, device));
}

// ---- shapes

void ZRasterPaintEngine::fillRect(const ZRectF &rect, const ZColor &color)
{
    Z_D(ZRasterPaintEngine);
    ZRasterPaintEngineState *s = state();
    const ZClipData *c = d->clip();
    // Pixel-aligned under a translation, with a rectangle clip: a straight rectangle fill.
    if (s->deviceTransform.type() <= ZTransform::TxTranslate && !(c && (c->flags & ZClipData::RegionClip))) {
        const ZRectF r = s->deviceTransform.mapRect(rect.normalized());
        const int x1 = int(std::lround(r.left()));
        const int y1 = int(std::lround(r.top()));
        const int x2 = int(std::lround(r.right()));
        const int y2 = int(std::lround(r.bottom()));
        if (x1 == r.left() && y1 == r.top() && x2 == r.right() && y2 == r.bottom()) {
            ZRect box = ZRect(x1, y1, x2 - x1, y2 - y1) & d->deviceRect;
            if (c && (c->flags & ZClipData::RectangleClip))
                box &= c->clipRect;
            if (box.isEmpty())
                return;
            ZSpanData &data = d->solidFillData;
            data.init(&d->rasterBuffer);
            data.setup(ZBrush(color), s->intOpacity, s->compositionMode);
            if (data.type == ZSpanData::Solid && data.fillRect
                && (s->compositionMode == ZPainter::CompositionMode_Source
                    || (s->compositionMode == ZPainter::CompositionMode_SourceOver
                        && (data.solidColor >> 24) == 0xff))) {
                data.fillRect(&d->rasterBuffer, box.x(), box.y(), box.width(), box.height(),
                              data.solidColor);
                return;
            }
        }
    }
    fillRect(rect, ZBrush(color));
}

void ZRasterPaintEngine::fillRect(const ZRectF &rect, const ZBrush &brush)
{
    const ZRectF r = rect.normalized();
    const double pts[] = {r.left(), r.top(), r.right(), r.top(), r.right(), r.bottom(), r.left(), r.bottom()};
    ZVectorPath path(pts, 4, nullptr, ZVectorPath::ShapeRectangle | ZVectorPath::HintImplicitClose);
    fill(path, brush);
}

void ZRasterPaintEngine::drawRects(const ZRect *rects, int rectCount)
{
    ZPaintEngineEx::drawRects(rects, rectCount);
}

void ZRasterPaintEngine::drawRects(const ZRectF *rects, int rectCount)
{
    ZPaintEngineEx::drawRects(rects, rectCount);
}

void ZRasterPaintEngine::drawPoints(const ZPointF *points, int pointCount)
{
    Z_D(ZRasterPaintEngine);
    ZRasterPaintEngineState *s = state();
    if (s->pen.style() == Zo::NoPen)
        return;
    if (s->flags & ZRasterPaintEngineState::FastPen) {
        ZCosmeticStroker stroker(s, d->deviceRect, d->deviceRect);
        stroker.setCompatibleRounding(s->flags & ZRasterPaintEngineState::LegacyRounding);
        const ZClipData *c = d->clip();
        if (c && (c->flags & ZClipData::RectangleClip))
            stroker.clip &= c->clipRect;
        stroker.drawPoints(points, pointCount);
        return;
    }
    ZPaintEngineEx::drawPoints(points, pointCount);
}

void ZRasterPaintEngine::drawPoints(const ZPoint *points, int pointCount)
{
    Z_D(ZRasterPaintEngine);
    ZRasterPaintEngineState *s = state();
    if (s->pen.style() == Zo::NoPen)
        return;
    if (s->flags & ZRasterPaintEngineState::FastPen) {
        ZCosmeticStroker stroker(s, d->deviceRect, d->deviceRect);
        stroker.setCompatibleRounding(s->flags & ZRasterPaintEngineState::LegacyRounding);
        const ZClipData *c = d->clip();
        if (c && (c->flags & ZClipData::RectangleClip))
            stroker.clip &= c->clipRect;
        stroker.drawPoints(points, pointCount);
        return;
    }
    ZPaintEngineEx::drawPoints(points, pointCount);
}

void ZRasterPaintEngine::drawPolygon(const ZPointF *points, int pointCount, PolygonDrawMode mode)
{
    ZRasterPaintEngineState *s = state();
    if (mode != PolylineMode && s->brush.style() != Zo::NoBrush) {
        fillPolygon(points, pointCount, mode);
        if (s->pen.style() == Zo::NoPen)
            return;
    }
    if (s->pen.style() == Zo::NoPen || pointCount < 2)
        return;
    ZVector<ZPainterPath::ElementType> types(pointCount, ZPainterPath::LineToElement);
    types[0] = ZPainterPath::MoveToElement;
    const uint hints = mode == PolylineMode ? ZVectorPath::ShapeLines : ZVectorPath::HintImplicitClose;
    ZVectorPath path(reinterpret_cast<const double *>(points), pointCount, types.constData(), hints);
    stroke(path, s->pen);
}

void ZRasterPaintEngine::drawPolygon(const ZPoint *points, int pointCount, PolygonDrawMode mode)
{
    ZVector<ZPointF> f(pointCount);
    for (int i = 0; i < pointCount; ++i)
        f[i] = ZPointF(points[i]);
    drawPolygon(f.constData(), pointCount, mode);
}

void ZRasterPaintEngine::drawEllipse(const ZRectF &rect)
{
    ZPaintEngineEx::drawEllipse(rect);
}

void ZRasterPaintEngine::drawTextItem(const ZPointF &, const ZTextItem &)
{
}

void ZRasterPaintEngine::drawStaticTextItem(ZStaticTextItem *)
{
}
