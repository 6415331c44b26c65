#include "gui/painting/zpainter.h"

#include "corelib/global/zlogging.h"
#include "gui/image/zimage.h"
#include "gui/image/zpixmap.h"
#include "gui/painting/zpaintengineex_p.h"
#include "gui/painting/zpainterprivate_p.h"
#include "gui/painting/ztransform.h"

#include <cmath>

namespace {
// Rounded to whole device pixels and mapped back, so that untransformed textures stay sharp.
ZPointF snapToDevicePixel(const ZTransform &t, const ZPointF &p)
{
    const ZPointF dp = t.map(p);
    return t.inverted().map(ZPointF(std::round(dp.x()), std::round(dp.y())));
}

// Legacy engines: whether pixels must go through a texture brush to honour transform and opacity.
bool needsBrushEmulation(const ZPainterPrivate *d)
{
    const ZTransform &t = d->state->deviceTransform;
    return (t.type() > ZTransform::TxTranslate && !d->engine->hasFeature(ZPaintEngine::PixmapTransform))
           || (!t.isAffine() && !d->engine->hasFeature(ZPaintEngine::PerspectiveTransform))
           || (d->state->opacity != 1.0 && !d->engine->hasFeature(ZPaintEngine::ConstantOpacity));
}

// The pixmap's pixels as a brush; one-bit pixmaps take the pen's colour.
ZBrush pixmapBrush(const ZPixmap &pm, const ZColor &penColor)
{
    return ZBrush(penColor, pm);
}

// Shared normalization of the rectangle forms; false when nothing is left to draw.
bool normalizeRects(double &x, double &y, double &w, double &h, double &sx, double &sy, double &sw, double &sh,
                    int width, int height, double ratio)
{
    if (sw <= 0)
        sw = width - sx;
    if (sh <= 0)
        sh = height - sy;
    if (w < 0)
        w = sw / ratio;
    if (h < 0)
        h = sh / ratio;
    if (sx < 0) {
        const double w_ratio = sx * w / sw;
        x -= w_ratio;
        w += w_ratio;
        sw += sx;
        sx = 0;
    }
    if (sy < 0) {
        const double h_ratio = sy * h / sh;
        y -= h_ratio;
        h += h_ratio;
        sh += sy;
        sy = 0;
    }
    if (sw + sx > width) {
        const double delta = sw - (width - sx);
        const double w_ratio = delta * w / sw;
        sw -= delta;
        w -= w_ratio;
    }
    if (sh + sy > height) {
        const double delta = sh - (height - sy);
        const double h_ratio = delta * h / sh;
        sh -= delta;
        h -= h_ratio;
    }
    return !(w == 0 || h == 0 || sw <= 0 || sh <= 0);
}
} // namespace

void ZPainter::drawPixmap(const ZPointF &p, const ZPixmap &pm)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine || pm.isNull())
        return;
    zo_painter_thread_test(d->device->devType(), d->engine->type(), "drawPixmap()");
    if (d->extended) {
        d->extended->drawPixmap(p, pm);
        return;
    }
    double x = p.x(), y = p.y();
    const int w = pm.width(), h = pm.height();
    if (w <= 0)
        return;
    if (d->state->backgroundMode == Zo::OpaqueMode && pm.isZBitmap())
        fillRect(ZRectF(x, y, w, h), d->state->backgroundBrush.color());
    d->syncEngineState(d->state);
    if (needsBrushEmulation(d)) {
        save();
        ZPointF pos(x, y);
        if (d->state->deviceTransform.type() <= ZTransform::TxScale)
            pos = snapToDevicePixel(d->state->deviceTransform, pos);
        translate(pos);
        setBackgroundMode(Zo::TransparentMode);
        setRenderHint(Antialiasing, renderHints() & SmoothPixmapTransform);
        setBrush(pixmapBrush(pm, d->state->pen.color()));
        setPen(Zo::NoPen);
        setBrushOrigin(ZPointF(0, 0));
        drawRect(pm.rect());
        restore();
        return;
    }
    if (!d->engine->hasFeature(ZPaintEngine::PixmapTransform)) {
        x += d->state->deviceTransform.dx();
        y += d->state->deviceTransform.dy();
    }
    // A ratio below 1 truncates to 0: such pixmaps are drawn at their pixel size.
    int ratio = int(pm.devicePixelRatio());
    if (ratio < 1)
        ratio = 1;
    d->engine->drawPixmap(ZRectF(x, y, w / ratio, h / ratio), pm, ZRectF(0, 0, w, h));
}

void ZPainter::drawPixmap(const ZRectF &r, const ZPixmap &pm, const ZRectF &sr)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine || pm.isNull())
        return;
    zo_painter_thread_test(d->device->devType(), d->engine->type(), "drawPixmap()");
    double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    double sx = sr.x(), sy = sr.y(), sw = sr.width(), sh = sr.height();
    if (!normalizeRects(x, y, w, h, sx, sy, sw, sh, pm.width(), pm.height(), pm.devicePixelRatio()))
        return;
    if (d->extended) {
        d->extended->drawPixmap(ZRectF(x, y, w, h), pm, ZRectF(sx, sy, sw, sh));
        return;
    }
    if (d->state->backgroundMode == Zo::OpaqueMode && pm.isZBitmap())
        fillRect(ZRectF(x, y, w, h), d->state->backgroundBrush.color());
    d->syncEngineState(d->state);
    if (needsBrushEmulation(d)
        || ((sw != w || sh != h) && !d->engine->hasFeature(ZPaintEngine::PixmapTransform))) {
        save();
        if (d->state->deviceTransform.type() <= ZTransform::TxTranslate && sw == w && sh == h) {
            sx = std::round(sx);
            sy = std::round(sy);
            sw = std::round(sw);
            sh = std::round(sh);
        }
        ZPointF pos(x, y);
        if (d->state->deviceTransform.type() <= ZTransform::TxScale)
            pos = snapToDevicePixel(d->state->deviceTransform, pos);
        translate(pos);
        scale(w / sw, h / sh);
        setBackgroundMode(Zo::TransparentMode);
        setRenderHint(Antialiasing, renderHints() & SmoothPixmapTransform);
        const bool whole = sw == pm.width() && sh == pm.height();
        setBrush(pixmapBrush(whole ? pm : pm.copy(int(sx), int(sy), int(sw), int(sh)), d->state->pen.color()));
        setPen(Zo::NoPen);
        drawRect(ZRectF(0, 0, sw, sh));
        restore();
        return;
    }
    if (!d->engine->hasFeature(ZPaintEngine::PixmapTransform)) {
        x += d->state->deviceTransform.dx();
        y += d->state->deviceTransform.dy();
    }
    d->engine->drawPixmap(ZRectF(x, y, w, h), pm, ZRectF(sx, sy, sw, sh));
}

void ZPainter::drawPixmap(const ZRect &r, const ZPixmap &pm, const ZRect &sr)
{
    drawPixmap(ZRectF(r), pm, ZRectF(sr));
}

void ZPainter::drawPixmap(int x, int y, int w, int h, const ZPixmap &pm, int sx, int sy, int sw, int sh)
{
    drawPixmap(ZRectF(x, y, w, h), pm, ZRectF(sx, sy, sw, sh));
}

void ZPainter::drawPixmap(int x, int y, const ZPixmap &pm, int sx, int sy, int sw, int sh)
{
    drawPixmap(ZRectF(x, y, -1, -1), pm, ZRectF(sx, sy, sw, sh));
}

void ZPainter::drawPixmap(const ZPointF &p, const ZPixmap &pm, const ZRectF &sr)
{
    drawPixmap(ZRectF(p.x(), p.y(), -1, -1), pm, sr);
}

void ZPainter::drawPixmap(const ZPoint &p, const ZPixmap &pm, const ZRect &sr)
{
    drawPixmap(ZRectF(p.x(), p.y(), -1, -1), pm, ZRectF(sr));
}

void ZPainter::drawPixmap(const ZPoint &p, const ZPixmap &pm)
{
    drawPixmap(ZPointF(p), pm);
}

void ZPainter::drawPixmap(int x, int y, const ZPixmap &pm)
{
    drawPixmap(ZPointF(x, y), pm);
}

void ZPainter::drawPixmap(const ZRect &r, const ZPixmap &pm)
{
    drawPixmap(ZRectF(r), pm, ZRectF());
}

void ZPainter::drawPixmap(int x, int y, int w, int h, const ZPixmap &pm)
{
    drawPixmap(ZRectF(x, y, w, h), pm, ZRectF());
}

void ZPainter::drawImage(const ZPointF &p, const ZImage &image)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine || image.isNull())
        return;
    if (d->extended) {
        d->extended->drawImage(p, image);
        return;
    }
    double x = p.x(), y = p.y();
    const int w = image.width(), h = image.height();
    d->syncEngineState(d->state);
    if (needsBrushEmulation(d)) {
        save();
        ZPointF pos(x, y);
        if (d->state->deviceTransform.type() <= ZTransform::TxScale)
            pos = snapToDevicePixel(d->state->deviceTransform, pos);
        translate(pos);
        setBackgroundMode(Zo::TransparentMode);
        setRenderHint(Antialiasing, renderHints() & SmoothPixmapTransform);
        setBrush(ZBrush(image));
        setPen(Zo::NoPen);
        setBrushOrigin(ZPointF(0, 0));
        drawRect(ZRect(0, 0, w, h));
        restore();
        return;
    }
    if (d->state->deviceTransform.type() == ZTransform::TxTranslate
        && !d->engine->hasFeature(ZPaintEngine::PixmapTransform)) {
        x += d->state->deviceTransform.dx();
        y += d->state->deviceTransform.dy();
    }
    const double ratio = image.devicePixelRatio();
    d->engine->drawImage(ZRectF(x, y, w / ratio, h / ratio), image, ZRectF(0, 0, w, h), Zo::AutoColor);
}

void ZPainter::drawImage(const ZRectF &targetRect, const ZImage &image, const ZRectF &sourceRect,
                         Zo::ImageConversionFlags flags)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine || image.isNull())
        return;
    double x = targetRect.x(), y = targetRect.y(), w = targetRect.width(), h = targetRect.height();
    double sx = sourceRect.x(), sy = sourceRect.y(), sw = sourceRect.width(), sh = sourceRect.height();
    if (!normalizeRects(x, y, w, h, sx, sy, sw, sh, image.width(), image.height(), image.devicePixelRatio()))
        return;
    if (d->extended) {
        d->extended->drawImage(ZRectF(x, y, w, h), image, ZRectF(sx, sy, sw, sh), flags);
        return;
    }
    d->syncEngineState(d->state);
    const ZTransform &t = d->state->deviceTransform;
    const bool lacksPixmapTransform = !d->engine->hasFeature(ZPaintEngine::PixmapTransform);
    if (((t.type() > ZTransform::TxTranslate || sw != w || sh != h) && lacksPixmapTransform)
        || (!t.isAffine() && !d->engine->hasFeature(ZPaintEngine::PerspectiveTransform))
        || (d->state->opacity != 1.0 && !d->engine->hasFeature(ZPaintEngine::ConstantOpacity))) {
        save();
        if (t.type() <= ZTransform::TxTranslate && sw == w && sh == h) {
            sx = std::round(sx);
            sy = std::round(sy);
            sw = std::round(sw);
            sh = std::round(sh);
        }
        ZPointF pos(x, y);
        if (d->state->deviceTransform.type() <= ZTransform::TxScale)
            pos = snapToDevicePixel(d->state->deviceTransform, pos);
        translate(pos);
        scale(w / sw, h / sh);
        setBackgroundMode(Zo::TransparentMode);
        setRenderHint(Antialiasing, renderHints() & SmoothPixmapTransform);
        setBrush(ZBrush(image));
        setPen(Zo::NoPen);
        setBrushOrigin(ZPointF(-sx, -sy));
        drawRect(ZRectF(0, 0, sw, sh));
        restore();
        return;
    }
    if (t.type() == ZTransform::TxTranslate && lacksPixmapTransform) {
        x += t.dx();
        y += t.dy();
    }
    d->engine->drawImage(ZRectF(x, y, w, h), image, ZRectF(sx, sy, sw, sh), flags);
}

void ZPainter::drawImage(const ZRect &targetRect, const ZImage &image, const ZRect &sourceRect,
                         Zo::ImageConversionFlags flags)
{
    drawImage(ZRectF(targetRect), image, ZRectF(sourceRect), flags);
}

void ZPainter::drawImage(const ZPointF &p, const ZImage &image, const ZRectF &sr, Zo::ImageConversionFlags flags)
{
    drawImage(ZRectF(p.x(), p.y(), -1, -1), image, sr, flags);
}

void ZPainter::drawImage(const ZPoint &p, const ZImage &image, const ZRect &sr, Zo::ImageConversionFlags flags)
{
    drawImage(ZRectF(p.x(), p.y(), -1, -1), image, ZRectF(sr), flags);
}

void ZPainter::drawImage(const ZRectF &r, const ZImage &image)
{
    drawImage(r, image, ZRectF(0, 0, image.width(), image.height()));
}

void ZPainter::drawImage(const ZRect &r, const ZImage &image)
{
    drawImage(ZRectF(r), image, ZRectF(0, 0, image.width(), image.height()));
}

void ZPainter::drawImage(const ZPoint &p, const ZImage &image)
{
    drawImage(ZPointF(p), image);
}

void ZPainter::drawImage(int x, int y, const ZImage &image, int sx, int sy, int sw, int sh,
                         Zo::ImageConversionFlags flags)
{
    if (sx == 0 && sy == 0 && sw == -1 && sh == -1 && flags == Zo::AutoColor)
        drawImage(ZPointF(x, y), image);
    else
        drawImage(ZRectF(x, y, -1, -1), image, ZRectF(sx, sy, sw, sh), flags);
}

void ZPainter::drawTiledPixmap(const ZRectF &r, const ZPixmap &pixmap, const ZPointF &offset)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine || pixmap.isNull() || r.isEmpty())
        return;
    zo_painter_thread_test(d->device->devType(), d->engine->type(), "drawTiledPixmap()");
    const int sw = zRound(double(pixmap.width()));
    const int sh = zRound(double(pixmap.height()));
    double sx = offset.x() < 0 ? sw - (zRound(-offset.x()) % sw) : zRound(offset.x()) % sw;
    double sy = offset.y() < 0 ? sh - ((-zRound(offset.y())) % sh) : zRound(offset.y()) % sh;
    if (d->extended) {
        d->extended->drawTiledPixmap(r, pixmap, ZPointF(sx, sy));
        return;
    }
    if (d->state->backgroundMode == Zo::OpaqueMode && pixmap.isZBitmap())
        fillRect(r, d->state->backgroundBrush);
    d->syncEngineState(d->state);
    const ZTransform &t = d->state->deviceTransform;
    if ((t.type() > ZTransform::TxTranslate && !d->engine->hasFeature(ZPaintEngine::PixmapTransform))
        || (d->state->opacity != 1.0 && !d->engine->hasFeature(ZPaintEngine::ConstantOpacity))) {
        save();
        setBackgroundMode(Zo::TransparentMode);
        setRenderHint(Antialiasing, renderHints() & SmoothPixmapTransform);
        setBrush(pixmapBrush(pixmap, d->state->pen.color()));
        setPen(Zo::NoPen);
        if (d->state->deviceTransform.type() <= ZTransform::TxScale) {
            const ZPointF p = snapToDevicePixel(d->state->deviceTransform, r.topLeft());
            if (d->state->deviceTransform.type() <= ZTransform::TxTranslate) {
                sx = std::round(sx);
                sy = std::round(sy);
            }
            setBrushOrigin(ZPointF(r.x() - sx, r.y() - sy));
            drawRect(ZRectF(p, r.size()));
        } else {
            setBrushOrigin(ZPointF(r.x() - sx, r.y() - sy));
            drawRect(r);
        }
        restore();
        return;
    }
    double x = r.x(), y = r.y();
    if (t.type() == ZTransform::TxTranslate && !d->engine->hasFeature(ZPaintEngine::PixmapTransform)) {
        x += t.dx();
        y += t.dy();
    }
    d->engine->drawTiledPixmap(ZRectF(x, y, r.width(), r.height()), pixmap, ZPointF(sx, sy));
}

void ZPainter::drawTiledPixmap(int x, int y, int w, int h, const ZPixmap &pm, int sx, int sy)
{
    drawTiledPixmap(ZRectF(x, y, w, h), pm, ZPointF(sx, sy));
}

void ZPainter::drawTiledPixmap(const ZRect &rect, const ZPixmap &pm, const ZPoint &offset)
{
    drawTiledPixmap(ZRectF(rect), pm, ZPointF(offset));
}

void ZPainter::drawPixmapFragments(const PixmapFragment *fragments, int fragmentCount, const ZPixmap &pixmap,
                                   PixmapFragmentHints hints)
{
    ZPainterPrivate *d = d_ptr;
    if (!d->engine || pixmap.isNull())
        return;
    const ZRectF whole(pixmap.rect());
    for (int i = 0; i < fragmentCount; ++i) {
        const ZRectF sr(fragments[i].sourceLeft, fragments[i].sourceTop, fragments[i].width, fragments[i].height);
        if (!whole.contains(sr))
            zWarning("ZPainter::drawPixmapFragments - the source rect is not contained by the pixmap's rectangle");
    }
    if (d->engine->isExtended()) {
        d->extended->drawPixmapFragments(fragments, fragmentCount, pixmap, hints);
        return;
    }
    const double oldOpacity = opacity();
    const ZTransform oldTransform = transform();
    for (int i = 0; i < fragmentCount; ++i) {
        const PixmapFragment &f = fragments[i];
        ZTransform t = oldTransform;
        double xOffset = 0, yOffset = 0;
        if (f.rotation == 0) {
            xOffset = f.x;
            yOffset = f.y;
        } else {
            t.translate(f.x, f.y);
            t.rotate(f.rotation);
        }
        setOpacity(oldOpacity * f.opacity);
        setTransform(t);
        const double w = f.scaleX * f.width;
        const double h = f.scaleY * f.height;
        drawPixmap(ZRectF(xOffset - 0.5 * w, yOffset - 0.5 * h, w, h), pixmap,
                   ZRectF(f.sourceLeft, f.sourceTop, f.width, f.height));
    }
    setOpacity(oldOpacity);
    setTransform(oldTransform);
}
