#include "gui/painting/zemulationpaintengine_p.h"

#include "gui/image/zpixmap.h"
#include "gui/painting/zpaintdevice.h"

ZEmulationPaintEngine::ZEmulationPaintEngine(ZPaintEngineEx *engine)
    : real_engine(engine)
{
    ZPaintEngine::state = real_engine->state();
}

bool ZEmulationPaintEngine::begin(ZPaintDevice *) { return true; }
bool ZEmulationPaintEngine::end() { return true; }

ZPaintEngine::Type ZEmulationPaintEngine::type() const { return real_engine->type(); }

ZPainterState *ZEmulationPaintEngine::createState(ZPainterState *orig) const
{
    return real_engine->createState(orig);
}

static inline bool zt_is_gradient(Zo::BrushStyle s)
{
    return s >= Zo::LinearGradientPattern && s <= Zo::ConicalGradientPattern;
}

// A brush whose gradient is laid out over the device or the shape, rewritten as a plain
// transform on the brush. Returns false when the brush needs nothing.
static bool zt_adjust_gradient(ZBrush *brush, const ZPaintEngineEx *real, const ZVectorPath &path)
{
    if (!zt_is_gradient(brush->style()))
        return false;
    const ZGradient::CoordinateMode mode = brush->gradient()->coordinateMode();
    if (mode == ZGradient::StretchToDeviceMode) {
        const ZPaintDevice *device = real->paintDevice();
        ZTransform t = brush->transform();
        t.scale(device->width(), device->height());
        brush->setTransform(t);
        return true;
    }
    if (mode == ZGradient::ObjectBoundingMode) {
        const ZRectF r = path.controlPointRect();
        ZTransform t = brush->transform();
        t.translate(r.x(), r.y());
        t.scale(r.width(), r.height());
        brush->setTransform(t);
        return true;
    }
    return false;
}

void ZEmulationPaintEngine::fill(const ZVectorPath &path, const ZBrush &brush)
{
    const Zo::BrushStyle style = brush.style();
    if (state()->backgroundMode == Zo::OpaqueMode
        && ((style >= Zo::Dense1Pattern && style <= Zo::DiagCrossPattern) || style == Zo::TexturePattern))
        real_engine->fill(path, state()->backgroundBrush);

    ZBrush adjusted = brush;
    if (zt_adjust_gradient(&adjusted, real_engine, path)) {
        real_engine->fill(path, adjusted);
        return;
    }
    real_engine->fill(path, brush);
}

void ZEmulationPaintEngine::stroke(const ZVectorPath &path, const ZPen &pen)
{
    if (state()->backgroundMode == Zo::OpaqueMode && pen.style() > Zo::SolidLine) {
        // The gaps of a dashed pen show the background: a solid stroke of it goes first.
        ZPen bgPen = pen;
        bgPen.setBrush(state()->backgroundBrush);
        bgPen.setStyle(Zo::SolidLine);
        real_engine->stroke(path, bgPen);
    }

    ZBrush brush = pen.brush();
    if (zt_adjust_gradient(&brush, real_engine, path)) {
        ZPen adjusted = pen;
        adjusted.setBrush(brush);
        real_engine->stroke(path, adjusted);
        return;
    }
    real_engine->stroke(path, pen);
}

void ZEmulationPaintEngine::clip(const ZVectorPath &path, Zo::ClipOperation op)
{
    real_engine->clip(path, op);
}

void ZEmulationPaintEngine::fillBGRect(const ZRectF &r)
{
    const double pts[8] = {r.x(), r.y(), r.x() + r.width(), r.y(),
                           r.x() + r.width(), r.y() + r.height(), r.x(), r.y() + r.height()};
    ZVectorPath vp(pts, 4, nullptr, ZVectorPath::ShapeRectangle);
    real_engine->fill(vp, state()->backgroundBrush);
}

void ZEmulationPaintEngine::drawPixmap(const ZRectF &r, const ZPixmap &pm, const ZRectF &sr)
{
    if (state()->backgroundMode == Zo::OpaqueMode && pm.depth() == 1)
        fillBGRect(r);
    real_engine->drawPixmap(r, pm, sr);
}

void ZEmulationPaintEngine::drawTiledPixmap(const ZRectF &r, const ZPixmap &pixmap, const ZPointF &s)
{
    if (state()->backgroundMode == Zo::OpaqueMode && pixmap.depth() == 1)
        fillBGRect(r);
    real_engine->drawTiledPixmap(r, pixmap, s);
}

void ZEmulationPaintEngine::drawImage(const ZRectF &r, const ZImage &pm, const ZRectF &sr,
                                      Zo::ImageConversionFlags flags)
{
    real_engine->drawImage(r, pm, sr, flags);
}

void ZEmulationPaintEngine::drawTextItem(const ZPointF &p, const ZTextItem &textItem)
{
    // Text items carry no metrics until fonts exist; the background and gradient rewrites for
    // text join them. Until then the item goes straight through.
    real_engine->drawTextItem(p, textItem);
}

void ZEmulationPaintEngine::drawStaticTextItem(ZStaticTextItem *item)
{
    real_engine->drawStaticTextItem(item);
}

void ZEmulationPaintEngine::clipEnabledChanged() { real_engine->clipEnabledChanged(); }
void ZEmulationPaintEngine::penChanged() { real_engine->penChanged(); }
void ZEmulationPaintEngine::brushChanged() { real_engine->brushChanged(); }
void ZEmulationPaintEngine::brushOriginChanged() { real_engine->brushOriginChanged(); }
void ZEmulationPaintEngine::opacityChanged() { real_engine->opacityChanged(); }
void ZEmulationPaintEngine::compositionModeChanged() { real_engine->compositionModeChanged(); }
void ZEmulationPaintEngine::renderHintsChanged() { real_engine->renderHintsChanged(); }
void ZEmulationPaintEngine::transformChanged() { real_engine->transformChanged(); }

void ZEmulationPaintEngine::setState(ZPainterState *s)
{
    ZPaintEngine::state = s;
    real_engine->setState(s);
}

void ZEmulationPaintEngine::beginNativePainting() { real_engine->beginNativePainting(); }
void ZEmulationPaintEngine::endNativePainting() { real_engine->endNativePainting(); }
