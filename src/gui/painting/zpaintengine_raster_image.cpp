// Image drawing of the raster engine: the blend, scale, transform and rotation fast paths and
// the general textured fill they stand in for.
#include "gui/painting/zpaintengine_raster_p.h"

#include "gui/image/zimage_p.h"
#include "gui/image/zpixmap.h"
#include "gui/painting/zimageblend_p.h"
#include "gui/painting/zmemrotate_p.h"
#include "gui/painting/zvectorpath_p.h"

#include <cmath>

bool ZRasterPaintEnginePrivate::canUseImageFastPath(const ZImage &image) const
{
    const ZRasterPaintEngineState *s = z_func()->state();
    if (image.depth() < 8 || s->intOpacity == 0)
        return false;
    return s->compositionMode == ZPainter::CompositionMode_SourceOver
           || (s->compositionMode == ZPainter::CompositionMode_Source && !image.hasAlphaChannel());
}

namespace {

bool isIntegral(double v)
{
    return v == std::floor(v);
}

// The rotation table's slot (0: 90, 1: 180, 2: 270 degrees counter-clockwise on screen) for a
// transform that turns by a right angle and translates, or -1.
int quarterTurn(const ZTransform &m)
{
    if (!m.isAffine())
        return -1;
    if (m.m11() == 0 && m.m22() == 0 && m.m12() == 1 && m.m21() == -1)
        return 2;
    if (m.m11() == -1 && m.m22() == -1 && m.m12() == 0 && m.m21() == 0)
        return 1;
    if (m.m11() == 0 && m.m22() == 0 && m.m12() == -1 && m.m21() == 1)
        return 0;
    return -1;
}

} // namespace

void ZRasterPaintEngine::drawImage(const ZPointF &pos, const ZImage &image)
{
    if (image.isNull())
        return;
    drawImage(ZRectF(pos.x(), pos.y(), image.width(), image.height()), image,
              ZRectF(0, 0, image.width(), image.height()));
}

void ZRasterPaintEngine::drawImage(const ZRectF &r, const ZImage &image, const ZRectF &sr,
                                   Zo::ImageConversionFlags)
{
    Z_D(ZRasterPaintEngine);
    ZRasterPaintEngineState *s = state();
    if (image.isNull() || r.isEmpty() || sr.isEmpty())
        return;
    ZRasterBuffer &rb = d->rasterBuffer;
    const ZClipData *c = d->clip();
    const bool rectClip = !c || !(c->flags & ZClipData::RegionClip);
    const ZTransform &t = s->deviceTransform;
    const int df = rb.format;
    const int sf = image.format();

    if (rectClip && d->canUseImageFastPath(image)) {
        const ZRect clipRect = c && (c->flags & ZClipData::RectangleClip) ? c->clipRect & d->deviceRect
                                                                          : d->deviceRect;
        const bool unscaled = r.width() == sr.width() && r.height() == sr.height();
        const bool wholeSource = isIntegral(sr.x()) && isIntegral(sr.y()) && isIntegral(sr.width())
                                 && isIntegral(sr.height());
        // A target that lands on the device at the source's own size (a translation, or a scale
        // that the source rectangle undoes, as a scale by 2 of a source twice the target) is
        // drawn unscaled; the position rounds as the untransformed texture fetch rounds it.
        if (wholeSource && t.type() <= ZTransform::TxScale && t.m11() > 0 && t.m22() > 0) {
            const ZPointF p = t.map(r.topLeft());
            const ZPointF q = t.map(r.bottomRight());
            if (q.x() - p.x() == sr.width() && q.y() - p.y() == sr.height()
                && std::fabs(p.x()) < 1e9 && std::fabs(p.y()) < 1e9) {
                if (ImageBlendFunc func = zo_image_blend_table[df][sf]) {
                    const int x = zRound(p.x());
                    const int y = zRound(p.y());
                    const ZRect src = ZRect(int(sr.x()), int(sr.y()), int(sr.width()), int(sr.height()))
                                      & image.rect();
                    const ZRect target = ZRect(x + src.x() - int(sr.x()), y + src.y() - int(sr.y()),
                                               src.width(), src.height())
                                         & clipRect;
                    ++d->imageCalls.blend;
                    if (target.isEmpty())
                        return;
                    const int sx = src.x() + target.x() - (x + src.x() - int(sr.x()));
                    const int sy = src.y() + target.y() - (y + src.y() - int(sr.y()));
                    const int destBytes = zo_depthForFormat(ZImage::Format(df)) / 8;
                    const int srcBytes = image.depth() / 8;
                    func(rb.scanLine(target.y()) + target.x() * destBytes, rb.bytesPerLine,
                         image.constScanLine(sy) + sx * srcBytes, int(image.bytesPerLine()),
                         target.width(), target.height(), s->intOpacity);
                    return;
                }
            }
        }
        const int turn = quarterTurn(t);
        if (turn >= 0 && unscaled && df == sf && s->intOpacity == 256 && !image.hasAlphaChannel()
            && wholeSource && sr.toRect() == (sr.toRect() & image.rect())) {
            const ZRectF dr = t.mapRect(r);
            const ZRect target(int(std::lround(dr.x())), int(std::lround(dr.y())), int(std::lround(dr.width())),
                               int(std::lround(dr.height())));
            if (MemRotateFunc func = zo_memrotate_functions[sf][turn]) {
                if (dr.x() == target.x() && dr.y() == target.y() && (target & clipRect) == target) {
                    ++d->imageCalls.rotate;
                    const int bytes = image.depth() / 8;
                    func(image.constScanLine(int(sr.y())) + int(sr.x()) * bytes, int(sr.width()),
                         int(sr.height()), int(image.bytesPerLine()),
                         rb.scanLine(target.y()) + target.x() * bytes, rb.bytesPerLine);
                    return;
                }
            }
        }
        // The scale and transform routines sample the nearest pixel only.
        if (s->renderHints & ZPainter::SmoothPixmapTransform) {
        } else if (t.type() > ZTransform::TxScale) {
            if (ImageTransformFunc func = zo_image_transform_table[df][sf]) {
                ++d->imageCalls.transform;
                func(rb.buffer, rb.bytesPerLine, image.constBits(), int(image.bytesPerLine()), r, sr,
                     clipRect, t, s->intOpacity);
                return;
            }
        } else if (ImageScaleFunc func = zo_image_scale_table[df][sf]) {
            ++d->imageCalls.scale;
            const ZRectF target(t.map(r.topLeft()), t.map(r.bottomRight()));
            func(rb.buffer, rb.bytesPerLine, image.constBits(), int(image.bytesPerLine()), image.height(),
                 target, sr, clipRect, s->intOpacity);
            return;
        }
    }

    // The general path: the target rectangle filled with the image as a texture.
    ++d->imageCalls.general;
    ZRasterSpanData data;
    data.init(&rb);
    data.initTexture(&image, s->intOpacity, ZTextureData::Plain, sr.toAlignedRect());
    if (data.type != ZSpanData::Texture)
        return;
    const ZTransform m = ZTransform::fromTranslate(-sr.x(), -sr.y())
                         * ZTransform::fromScale(r.width() / sr.width(), r.height() / sr.height())
                         * ZTransform::fromTranslate(r.x(), r.y()) * t;
    data.setupMatrix(m, s->renderHints & ZPainter::SmoothPixmapTransform);
    d->setSpanClip(&data);
    const double pts[] = {r.left(), r.top(), r.right(), r.top(), r.right(), r.bottom(), r.left(), r.bottom()};
    ZVectorPath path(pts, 4, nullptr, ZVectorPath::ShapeRectangle | ZVectorPath::HintImplicitClose);
    d->rasterize(d->outlineMapper.convertPath(path), &data);
}

void ZRasterPaintEngine::drawPixmap(const ZRectF &r, const ZPixmap &pm, const ZRectF &sr)
{
    if (pm.isNull())
        return;
    drawImage(r, pm.toImage(), sr);
}

void ZRasterPaintEngine::drawTiledPixmap(const ZRectF &r, const ZPixmap &pixmap, const ZPointF &offset)
{
    Z_D(ZRasterPaintEngine);
    ZRasterPaintEngineState *s = state();
    if (pixmap.isNull() || r.isEmpty())
        return;
    const ZImage image = pixmap.toImage();
    ZRasterSpanData data;
    data.init(&d->rasterBuffer);
    data.initTexture(&image, s->intOpacity, ZTextureData::Tiled);
    if (data.type != ZSpanData::Texture)
        return;
    const ZTransform m = ZTransform::fromTranslate(r.x() - offset.x(), r.y() - offset.y())
                         * s->deviceTransform;
    data.setupMatrix(m, s->renderHints & ZPainter::SmoothPixmapTransform);
    d->setSpanClip(&data);
    const double pts[] = {r.left(), r.top(), r.right(), r.top(), r.right(), r.bottom(), r.left(), r.bottom()};
    ZVectorPath path(pts, 4, nullptr, ZVectorPath::ShapeRectangle | ZVectorPath::HintImplicitClose);
    d->rasterize(d->outlineMapper.convertPath(path), &data);
}
