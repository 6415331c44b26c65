#include "gui/painting/zpaintengine_blitter_p.h"

#include "gui/image/zplatformpixmap_blitter_p.h"
#include "gui/painting/zblittable_p.h"
#include "gui/painting/zvectorpath_p.h"

namespace {
enum StateBit : unsigned {
    ScaledTransform = 0x00001,
    ComplexTransform = 0x00002,
    PatternBrush = 0x00010,
    TranslucentBrush = 0x00020,
    PenEnabled = 0x00100,
    Antialiased = 0x01000,
    Translucent = 0x02000,
    ComplexBlending = 0x04000,
    ComplexClip = 0x20000
};

struct CapabilityStateMasks
{
    unsigned capabilities = 0;
    unsigned fillRectMask = 0;
    unsigned rectsMask = 0;
    unsigned pixmapMask = 0;
    unsigned alphaFillRectMask = 0;
    unsigned opacityPixmapMask = 0;
    unsigned state = 0;

    void setBits(unsigned bits, bool on) { state = on ? (state | bits) : (state & ~bits); }

    // A mask lists the state bits under which the hardware result equals the raster result.
    bool allows(unsigned mask) const { return mask && (!state || ((state & mask) && !(state & ~mask))); }
};
} // namespace

class ZBlitterPaintEnginePrivate : public ZRasterPaintEnginePrivate
{
    Z_DECLARE_PUBLIC(ZBlitterPaintEngine)
public:
    explicit ZBlitterPaintEnginePrivate(ZBlittablePlatformPixmap *p) : pmData(p)
    {
        const unsigned caps = unsigned(int(p->blittable()->capabilities()));
        masks.capabilities = caps;
        if (caps & ZBlittable::FillRectCapability)
            masks.fillRectMask = PenEnabled | Antialiased;
        if (caps & ZBlittable::AlphaFillRectCapability)
            masks.alphaFillRectMask = TranslucentBrush | PenEnabled | Antialiased;
        if (caps & (ZBlittable::CopyPixmapCapability | ZBlittable::BlendPixmapCapability
                    | ZBlittable::BlendScaledPixmapCapability))
            masks.pixmapMask = ScaledTransform | PatternBrush | PenEnabled | Antialiased;
        if (caps & ZBlittable::BlendScaledPixmapCapability)
            masks.rectsMask = ScaledTransform;
        if (caps & ZBlittable::OpacityPixmapCapability)
            masks.opacityPixmapMask =
                ScaledTransform | PatternBrush | TranslucentBrush | PenEnabled | Antialiased | Translucent;
    }

    ZRasterPaintEngineState *rstate() { return z_func()->state(); }

    void lock()
    {
        if (!pmData->blittable()->isLocked()) {
            device = pmData->buffer();
            rasterBuffer.prepare(device);
        }
    }
    void unlock() { pmData->blittable()->unlock(); }

    void updatePen()
    {
        const ZRasterPaintEngineState *s = rstate();
        masks.setBits(PenEnabled, s && s->pen.style() != Zo::NoPen);
    }
    void updateBrush()
    {
        const ZRasterPaintEngineState *s = rstate();
        masks.setBits(PatternBrush, s && s->brush.style() > Zo::SolidPattern);
        masks.setBits(TranslucentBrush, s && s->brush.color().alpha() < 255);
    }
    void updateOpacity()
    {
        const ZRasterPaintEngineState *s = rstate();
        masks.setBits(Translucent, s && s->opacity < 1);
    }
    void updateCompositionMode()
    {
        const ZRasterPaintEngineState *s = rstate();
        masks.setBits(ComplexBlending, s && s->compositionMode != ZPainter::CompositionMode_SourceOver
                                           && s->compositionMode != ZPainter::CompositionMode_Source);
    }
    void updateRenderHints()
    {
        const ZRasterPaintEngineState *s = rstate();
        masks.setBits(Antialiased, s && (s->renderHints & ZPainter::Antialiasing));
    }
    void updateTransform()
    {
        const ZRasterPaintEngineState *s = rstate();
        const ZTransform::TransformationType t = s ? s->deviceTransform.type() : ZTransform::TxNone;
        const bool mirrored = s && t == ZTransform::TxScale
                              && (s->deviceTransform.m11() < 0 || s->deviceTransform.m22() < 0);
        masks.setBits(ComplexTransform, t > ZTransform::TxScale || mirrored);
        masks.setBits(ScaledTransform, t > ZTransform::TxTranslate);
        hasXForm = t > ZTransform::TxNone;
    }
    void updateClip()
    {
        const ZClipData *c = clip();
        masks.setBits(ComplexClip, c && !(c->flags & (ZClipData::RectangleClip | ZClipData::RegionClip)));
    }
    void updateAll()
    {
        updatePen();
        updateBrush();
        updateOpacity();
        updateCompositionMode();
        updateRenderHints();
        updateTransform();
        updateClip();
    }

    bool isBlitterPixmap(const ZPixmap &pm) const
    {
        return pm.handle() && pm.handle()->classId() == ZPlatformPixmap::BlitterClass;
    }
    bool canFillRect() const { return masks.allows(masks.fillRectMask); }
    bool canAlphaFillRect() const { return masks.allows(masks.alphaFillRectMask); }
    bool canDrawRects() const { return masks.allows(masks.rectsMask); }
    bool canDrawPixmapOpacity(const ZPixmap &pm) const
    {
        return isBlitterPixmap(pm) && masks.allows(masks.opacityPixmapMask);
    }
    bool canDrawPixmap(const ZRectF &r, const ZPixmap &pm, const ZRectF &sr) const
    {
        if (!isBlitterPixmap(pm) || !masks.allows(masks.pixmapMask))
            return false;
        const bool sameSize = r.size() == sr.size();
        if (masks.capabilities & (ZBlittable::BlendPixmapCapability | ZBlittable::BlendScaledPixmapCapability)) {
            if (!sameSize)
                return masks.capabilities & ZBlittable::BlendScaledPixmapCapability;
            return masks.capabilities & ZBlittable::BlendPixmapCapability;
        }
        return (masks.capabilities & ZBlittable::CopyPixmapCapability) && sameSize && !pm.hasAlphaChannel();
    }

    void hwFill(const ZRectF &area, const ZColor &color, bool alpha)
    {
        unlock();
        if (alpha)
            pmData->blittable()->alphaFillRect(area, color, rstate()->compositionMode);
        else
            pmData->blittable()->fillRect(area, color);
    }

    void fillRect(const ZRectF &rect, const ZColor &color, bool alpha)
    {
        pmData->unmarkRasterOverlay(rect);
        const ZRectF target = hasXForm ? rstate()->deviceTransform.mapRect(rect) : rect;
        if (const ZClipData *c = clip()) {
            if (c->flags & ZClipData::RectangleClip) {
                hwFill(target & ZRectF(c->clipRect), color, alpha);
            } else if (c->flags & ZClipData::RegionClip) {
                const ZRect t = target.toRect();
                for (const ZRect &r : c->clipRegion.rects()) {
                    const ZRect area = r & t;
                    if (!area.isEmpty())
                        hwFill(ZRectF(area), color, alpha);
                }
            }
            return;
        }
        const ZRectF deviceRect(0, 0, device->width(), device->height());
        if (target.left() >= 0 && target.top() >= 0 && target.right() <= deviceRect.width()
            && target.bottom() <= deviceRect.height())
            hwFill(target, color, alpha);
        else
            hwFill(deviceRect & target, color, alpha);
    }

    void clipAndDrawPixmap(const ZRectF &clipRect, const ZRectF &target, const ZPixmap &pm, const ZRectF &sr,
                           bool opacity)
    {
        const ZRectF area = clipRect & target;
        if (area.isEmpty())
            return;
        ZRectF source = sr;
        if (area.size() != target.size()) {
            // Cut the source by what the clip took off the target.
            const double dt = target.top() - area.top(), dl = target.left() - area.left();
            const double db = target.bottom() - area.bottom(), dr = target.right() - area.right();
            if (sr.size() == target.size()) {
                source.adjust(-dl, -dt, -dr, -db);
            } else {
                const double h = sr.width() / target.width(), v = sr.height() / target.height();
                source.adjust(-dl * h, -dt * v, -dr * h, -db * v);
            }
        }
        pmData->unmarkRasterOverlay(area);
        if (opacity)
            pmData->blittable()->drawPixmapOpacity(area, pm, source, rstate()->compositionMode, rstate()->opacity);
        else
            pmData->blittable()->drawPixmap(area, pm, source);
    }

    void blitTile(const ZRect &t, double x, double y, int srcX, int srcY, const ZPixmap &pm)
    {
        const ZRectF source(int(srcX + (t.x() - x)), int(srcY + (t.y() - y)), t.width(), t.height());
        pmData->blittable()->drawPixmap(ZRectF(t), pm, source);
    }

    void fillTiled(const ZRectF &rect, const ZBrush &brush)
    {
        const ZRasterPaintEngineState *s = rstate();
        const ZRectF target = s->deviceTransform.mapRect(rect);
        const ZPixmap pm = brush.texture();
        const int W = pm.width(), H = pm.height();
        unlock();
        int srcX = int(rect.x() - s->brushOrigin.x() - brush.transform().dx()) % W;
        if (srcX < 0)
            srcX += W;
        const int startX = srcX;
        int srcY = int(rect.y() - s->brushOrigin.y() - brush.transform().dy()) % H;
        if (srcY < 0)
            srcY += H;
        double x = target.left(), y = target.top();
        const ZClipData *c = clip();
        for (;;) {
            double bw = W - srcX, bh = H - srcY;
            if (x + bw > target.right())
                bw = target.right() - x;
            if (y + bh > target.bottom())
                bh = target.bottom() - y;
            const ZRect tile{int(x), int(y), int(bw), int(bh)};
            if (c && (c->flags & ZClipData::RectangleClip)) {
                const ZRect r = tile & c->clipRect;
                if (r.isValid())
                    blitTile(r, x, y, srcX, srcY, pm);
            } else if (c && (c->flags & ZClipData::RegionClip)) {
                for (const ZRect &rr : c->clipRegion.rects()) {
                    const ZRect r = rr & tile;
                    if (r.isValid() && !r.isEmpty())
                        blitTile(r, x, y, srcX, srcY, pm);
                }
            }
            x += bw;
            if (zFuzzyCompare(x, target.right()) || x >= target.right()) {
                x = target.left();
                srcX = startX;
                srcY = 0;
                y += bh;
                if (zFuzzyCompare(y, target.bottom()) || y >= target.bottom())
                    break;
            } else {
                srcX = 0;
            }
        }
    }

    ZBlittablePlatformPixmap *pmData;
    CapabilityStateMasks masks;
    unsigned hasXForm = 0;
    bool inRasterCall = false;
};

ZBlitterPaintEngine::ZBlitterPaintEngine(ZBlittablePlatformPixmap *pixmap)
    : ZRasterPaintEngine(*new ZBlitterPaintEnginePrivate(pixmap), pixmap->buffer())
{
}

ZBlitterPaintEngine::~ZBlitterPaintEngine() = default;

unsigned int ZBlitterPaintEngine::stateBits() const
{
    return d_func()->masks.state;
}

bool ZBlitterPaintEngine::begin(ZPaintDevice *pdev)
{
    Z_D(ZBlitterPaintEngine);
    // The raster engine paints the surface's image, whatever device the painter names.
    d->lock();
    const bool ok = ZRasterPaintEngine::begin(d->device);
    d->pdev = pdev;
    return ok;
}

bool ZBlitterPaintEngine::end()
{
    return ZRasterPaintEngine::end();
}

// The raster path: the surface mapped, the same call on the raster engine. The raster engine
// reduces some calls to others (a brush rectangle to a rectangle path); those stay raster, or
// the two engines would hand a rectangle back and forth for ever.
#define Z_BLITTER_FALLBACK(area, call)                   \
    do {                                                  \
        Z_D(ZBlitterPaintEngine);                         \
        d->lock();                                        \
        d->pmData->markRasterOverlay(area);               \
        const bool outer = d->inRasterCall;               \
        d->inRasterCall = true;                           \
        ZRasterPaintEngine::call;                         \
        d->inRasterCall = outer;                          \
    } while (0)

#define Z_BLITTER_REENTERED(call)                         \
    if (d_func()->inRasterCall) {                         \
        ZRasterPaintEngine::call;                         \
        return;                                           \
    }

void ZBlitterPaintEngine::fill(const ZVectorPath &path, const ZBrush &brush)
{
    Z_BLITTER_REENTERED(fill(path, brush))
    if (path.shape() == ZVectorPath::ShapeRectangle) {
        const double *p = path.points();
        fillRect(ZRectF(ZPointF(p[0], p[1]), ZPointF(p[4], p[5])), brush);
        return;
    }
    Z_BLITTER_FALLBACK(ZRectF(), fill(path, brush));
}

void ZBlitterPaintEngine::fillRect(const ZRectF &rect, const ZColor &color)
{
    Z_BLITTER_REENTERED(fillRect(rect, color))
    Z_D(ZBlitterPaintEngine);
    if (d->canAlphaFillRect())
        d->fillRect(rect, color, true);
    else if (d->canFillRect() && color.alpha() == 255)
        d->fillRect(rect, color, false);
    else
        Z_BLITTER_FALLBACK(rect, fillRect(rect, color));
}

void ZBlitterPaintEngine::fillRect(const ZRectF &rect, const ZBrush &brush)
{
    Z_BLITTER_REENTERED(fillRect(rect, brush))
    Z_D(ZBlitterPaintEngine);
    if (rect.size().isEmpty())
        return;
    const Zo::BrushStyle style = brush.style();
    if (style == Zo::SolidPattern && d->canAlphaFillRect()) {
        d->fillRect(rect, brush.color(), true);
    } else if (style == Zo::SolidPattern && brush.color().alpha() == 255 && d->canFillRect()) {
        d->fillRect(rect, brush.color(), false);
    } else if (style == Zo::TexturePattern && brush.transform().type() <= ZTransform::TxTranslate
               && (d->canDrawPixmapOpacity(brush.texture())
                   || d->canDrawPixmap(rect, brush.texture(), rect))) {
        // Tiling steps by the texture's size: an empty texture has nothing to tile.
        if (brush.texture().width() <= 0 || brush.texture().height() <= 0)
            return;
        d->fillTiled(rect, brush);
    } else {
        Z_BLITTER_FALLBACK(rect, fillRect(rect, brush));
    }
}

void ZBlitterPaintEngine::drawRects(const ZRect *rects, int rectCount)
{
    Z_BLITTER_REENTERED(drawRects(rects, rectCount))
    Z_D(ZBlitterPaintEngine);
    if (d->canDrawRects()) {
        // Without a brush the raster engine fills nothing either.
        if (d->rstate()->brush.style() == Zo::NoBrush)
            return;
        for (int i = 0; i < rectCount; ++i)
            d->fillRect(ZRectF(rects[i]), d->rstate()->brush.color(), false);
    } else {
        Z_BLITTER_FALLBACK(ZRectF(), drawRects(rects, rectCount));
    }
}

void ZBlitterPaintEngine::drawRects(const ZRectF *rects, int rectCount)
{
    Z_BLITTER_REENTERED(drawRects(rects, rectCount))
    Z_D(ZBlitterPaintEngine);
    if (d->canDrawRects()) {
        if (d->rstate()->brush.style() == Zo::NoBrush)
            return;
        for (int i = 0; i < rectCount; ++i)
            d->fillRect(rects[i], d->rstate()->brush.color(), false);
    } else {
        Z_BLITTER_FALLBACK(ZRectF(), drawRects(rects, rectCount));
    }
}

void ZBlitterPaintEngine::drawEllipse(const ZRectF &rect)
{
    Z_BLITTER_FALLBACK(rect, drawEllipse(rect));
}

void ZBlitterPaintEngine::drawPoints(const ZPoint *points, int pointCount)
{
    Z_BLITTER_FALLBACK(ZRectF(), drawPoints(points, pointCount));
}

void ZBlitterPaintEngine::drawPoints(const ZPointF *points, int pointCount)
{
    Z_BLITTER_FALLBACK(ZRectF(), drawPoints(points, pointCount));
}

void ZBlitterPaintEngine::drawPolygon(const ZPoint *points, int pointCount, PolygonDrawMode mode)
{
    Z_BLITTER_FALLBACK(ZRectF(), drawPolygon(points, pointCount, mode));
}

void ZBlitterPaintEngine::drawPolygon(const ZPointF *points, int pointCount, PolygonDrawMode mode)
{
    Z_BLITTER_FALLBACK(ZRectF(), drawPolygon(points, pointCount, mode));
}

void ZBlitterPaintEngine::drawPixmap(const ZRectF &r, const ZPixmap &pm, const ZRectF &sr)
{
    Z_BLITTER_REENTERED(drawPixmap(r, pm, sr))
    Z_D(ZBlitterPaintEngine);
    const bool opacity = d->canDrawPixmapOpacity(pm);
    if (!opacity && !d->canDrawPixmap(r, pm, sr)) {
        Z_BLITTER_FALLBACK(r, drawPixmap(r, pm, sr));
        return;
    }
    d->unlock();
    const ZRectF target = d->hasXForm ? d->rstate()->deviceTransform.mapRect(r) : r;
    if (const ZClipData *c = d->clip()) {
        if (c->flags & ZClipData::RectangleClip) {
            d->clipAndDrawPixmap(ZRectF(c->clipRect), target, pm, sr, opacity);
        } else if (c->flags & ZClipData::RegionClip) {
            for (const ZRect &rr : c->clipRegion.rects())
                d->clipAndDrawPixmap(ZRectF(rr), target, pm, sr, opacity);
        }
    } else {
        d->clipAndDrawPixmap(ZRectF(0, 0, d->device->width(), d->device->height()), target, pm, sr, opacity);
    }
}

void ZBlitterPaintEngine::drawPixmap(const ZPointF &p, const ZPixmap &pm)
{
    Z_BLITTER_REENTERED(drawPixmap(p, pm))
    drawPixmap(ZRectF(p.x(), p.y(), pm.width(), pm.height()), pm, ZRectF(pm.rect()));
}

void ZBlitterPaintEngine::drawImage(const ZRectF &r, const ZImage &image, const ZRectF &sr,
                                    Zo::ImageConversionFlags flags)
{
    Z_BLITTER_FALLBACK(r, drawImage(r, image, sr, flags));
}

void ZBlitterPaintEngine::drawImage(const ZPointF &p, const ZImage &img)
{
    Z_BLITTER_REENTERED(drawImage(p, img))
    drawImage(ZRectF(p.x(), p.y(), img.width(), img.height()), img, ZRectF(img.rect()), Zo::AutoColor);
}

void ZBlitterPaintEngine::drawTiledPixmap(const ZRectF &r, const ZPixmap &pixmap, const ZPointF &s)
{
    Z_BLITTER_FALLBACK(r, drawTiledPixmap(r, pixmap, s));
}

void ZBlitterPaintEngine::drawTextItem(const ZPointF &p, const ZTextItem &textItem)
{
    Z_BLITTER_FALLBACK(ZRectF(), drawTextItem(p, textItem));
}

void ZBlitterPaintEngine::drawStaticTextItem(ZStaticTextItem *item)
{
    Z_D(ZBlitterPaintEngine);
    d->lock();
    ZRasterPaintEngine::drawStaticTextItem(item);
}

void ZBlitterPaintEngine::stroke(const ZVectorPath &path, const ZPen &pen)
{
    Z_BLITTER_FALLBACK(ZRectF(), stroke(path, pen));
}

void ZBlitterPaintEngine::fillPath(const ZPainterPath &path, ZSpanData *fillData)
{
    Z_BLITTER_FALLBACK(ZRectF(), fillPath(path, fillData));
}

void ZBlitterPaintEngine::fillPolygon(const ZPointF *points, int pointCount, PolygonDrawMode mode)
{
    Z_BLITTER_FALLBACK(ZRectF(), fillPolygon(points, pointCount, mode));
}

void ZBlitterPaintEngine::clipEnabledChanged()
{
    ZRasterPaintEngine::clipEnabledChanged();
    d_func()->updateClip();
}

void ZBlitterPaintEngine::penChanged()
{
    ZRasterPaintEngine::penChanged();
    d_func()->updatePen();
}

void ZBlitterPaintEngine::brushChanged()
{
    ZRasterPaintEngine::brushChanged();
    d_func()->updateBrush();
}

void ZBlitterPaintEngine::opacityChanged()
{
    ZRasterPaintEngine::opacityChanged();
    d_func()->updateOpacity();
}

void ZBlitterPaintEngine::compositionModeChanged()
{
    ZRasterPaintEngine::compositionModeChanged();
    d_func()->updateCompositionMode();
}

void ZBlitterPaintEngine::renderHintsChanged()
{
    ZRasterPaintEngine::renderHintsChanged();
    d_func()->updateRenderHints();
}

void ZBlitterPaintEngine::transformChanged()
{
    ZRasterPaintEngine::transformChanged();
    d_func()->updateTransform();
}

void ZBlitterPaintEngine::setState(ZPainterState *s)
{
    ZRasterPaintEngine::setState(s);
    d_func()->updateAll();
}
