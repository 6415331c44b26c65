// The engine defaults that go through a painter or a pixmap: points as small shapes, tiled
// pixmaps, images, and the extended engine's pixmap reductions.

#include "gui/image/zbitmap.h"
#include "gui/image/zpixmap.h"
#include "gui/painting/zpaintengine.h"
#include "gui/painting/zpaintengineex_p.h"
#include "gui/painting/zpainter.h"
#include "gui/painting/zpen_p.h"

#include <cmath>

void ZPaintEngine::drawPoints(const ZPointF *points, int pointCount)
{
    ZPainter *p = painter();
    if (!p)
        return;

    double penWidth = p->pen().widthF();
    if (penWidth == 0)
        penWidth = 1;
    const bool ellipses = p->pen().capStyle() == Zo::RoundCap;

    p->save();
    ZTransform transform;
    if (zo_pen_is_cosmetic(p->pen(), int(p->renderHints()))) {
        transform = p->transform();
        p->setTransform(ZTransform());
    }
    p->setBrush(p->pen().brush());
    p->setPen(Zo::NoPen);

    for (int i = 0; i < pointCount; ++i) {
        const ZPointF pos = transform.map(points[i]);
        const ZRectF rect(pos.x() - penWidth / 2, pos.y() - penWidth / 2, penWidth, penWidth);
        if (ellipses)
            p->drawEllipse(rect);
        else
            p->drawRect(rect);
    }
    p->restore();
}

// Grows a small tile in place by doubling: first across, then down.
static void zt_fill_tile(ZPixmap *tile, const ZPixmap &pixmap)
{
    ZPainter p(tile);
    p.drawPixmap(ZPointF(0, 0), pixmap);
    const int pw = pixmap.width(), ph = pixmap.height();
    for (int x = pw; x < tile->width(); x *= 2)
        p.drawPixmap(ZRectF(x, 0, x, ph), tile->copy(0, 0, x, ph), ZRectF(0, 0, x, ph));
    for (int y = ph; y < tile->height(); y *= 2)
        p.drawPixmap(ZRectF(0, y, tile->width(), y), tile->copy(0, 0, tile->width(), y),
                     ZRectF(0, 0, tile->width(), y));
}

static void zt_draw_tiled(ZPaintEngine *engine, double x, double y, double w, double h,
                          const ZPixmap &tile, double xOffset, double yOffset)
{
    double yPos = y, yOff = yOffset;
    while (yPos < y + h) {
        double drawH = tile.height() - yOff;
        if (yPos + drawH > y + h)
            drawH = y + h - yPos;
        double xPos = x, xOff = xOffset;
        while (xPos < x + w) {
            double drawW = tile.width() - xOff;
            if (xPos + drawW > x + w)
                drawW = x + w - xPos;
            if (drawW > 0 && drawH > 0)
                engine->drawPixmap(ZRectF(xPos, yPos, drawW, drawH), tile, ZRectF(xOff, yOff, drawW, drawH));
            xPos += drawW;
            xOff = 0;
        }
        yPos += drawH;
        yOff = 0;
    }
}

// The size a small pixmap is grown to before tiling, so fewer blits cover the area. The limit
// is 32678, not 32768: kept as it stands so tiles come out the size they always did.
ZSize zo_paint_engine_tile_size(const ZSize &pixmapSize, const ZSizeF &area)
{
    int tw = pixmapSize.width(), th = pixmapSize.height();
    while (tw * th < 32678 && tw < area.width() / 2)
        tw *= 2;
    while (tw * th < 32678 && th < area.height() / 2)
        th *= 2;
    return ZSize(tw, th);
}

void ZPaintEngine::drawTiledPixmap(const ZRectF &rect, const ZPixmap &pixmap, const ZPointF &p)
{
    const int sw = pixmap.width(), sh = pixmap.height();
    if (sw * sh < 8192 && sw * sh < 16 * rect.width() * rect.height()) {
        const ZSize ts = zo_paint_engine_tile_size(pixmap.size(), rect.size());
        ZPixmap tile;
        if (pixmap.depth() == 1) {
            tile = ZBitmap(ts.width(), ts.height());
        } else {
            tile = ZPixmap(ts.width(), ts.height());
            if (pixmap.hasAlphaChannel())
                tile.fill(Zo::transparent);
        }
        zt_fill_tile(&tile, pixmap);
        zt_draw_tiled(this, rect.x(), rect.y(), rect.width(), rect.height(), tile, p.x(), p.y());
    } else {
        zt_draw_tiled(this, rect.x(), rect.y(), rect.width(), rect.height(), pixmap, p.x(), p.y());
    }
}

void ZPaintEngine::drawImage(const ZRectF &r, const ZImage &image, const ZRectF &sr,
                             Zo::ImageConversionFlags flags)
{
    const ZRectF whole(0, 0, image.width(), image.height());
    ZImage im = image;
    if (sr != whole)
        im = im.copy(int(std::floor(sr.x())), int(std::floor(sr.y())),
                     int(std::ceil(sr.width())), int(std::ceil(sr.height())));
    const ZPixmap pm = ZPixmap::fromImage(im, flags);
    drawPixmap(r, pm, ZRectF(ZPointF(0, 0), ZSizeF(pm.size())));
}

// ---- extended engine

void ZPaintEngineEx::drawPixmap(const ZPointF &pos, const ZPixmap &pm)
{
    const double dpr = pm.devicePixelRatio();
    drawPixmap(ZRectF(pos.x(), pos.y(), std::round(pm.width() / dpr), std::round(pm.height() / dpr)),
               pm, ZRectF(0, 0, pm.width(), pm.height()));
}

void ZPaintEngineEx::drawTiledPixmap(const ZRectF &r, const ZPixmap &pixmap, const ZPointF &s)
{
    ZBrush brush(state()->pen.color(), pixmap);
    brush.setTransform(ZTransform::fromTranslate(r.x() - s.x(), r.y() - s.y()));
    const double pts[8] = {r.x(), r.y(), r.x() + r.width(), r.y(),
                           r.x() + r.width(), r.y() + r.height(), r.x(), r.y() + r.height()};
    ZVectorPath vp(pts, 4, nullptr, ZVectorPath::ShapeRectangle);
    fill(vp, brush);
}

void ZPaintEngineEx::drawPixmapFragments(const ZPainter::PixmapFragment *fragments, int fragmentCount,
                                         const ZPixmap &pixmap, ZPainter::PixmapFragmentHints)
{
    if (pixmap.isNull())
        return;

    ZPainterState *s = state();
    const double oldOpacity = s->opacity;
    const ZTransform oldTransform = s->deviceTransform;

    for (int i = 0; i < fragmentCount; ++i) {
        const ZPainter::PixmapFragment &f = fragments[i];
        ZTransform transform = oldTransform;
        transform.translate(f.x, f.y);
        transform.rotate(f.rotation);
        s->opacity = oldOpacity * f.opacity;
        s->deviceTransform = transform;
        opacityChanged();
        transformChanged();

        const double w = f.scaleX * f.width;
        const double h = f.scaleY * f.height;
        drawPixmap(ZRectF(-0.5 * w, -0.5 * h, w, h), pixmap,
                   ZRectF(f.sourceLeft, f.sourceTop, f.width, f.height));
    }

    s->opacity = oldOpacity;
    s->deviceTransform = oldTransform;
    opacityChanged();
    transformChanged();
}
