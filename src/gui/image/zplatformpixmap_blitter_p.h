#ifndef ZPLATFORMPIXMAP_BLITTER_P_H
#define ZPLATFORMPIXMAP_BLITTER_P_H

#include "gui/image/zplatformpixmap_p.h"

class ZBlittable;
class ZBlitterPaintEngine;
class ZPainterPath;
class ZPointF;
class ZRectF;
class ZTextItem;
class ZVectorPath;

// Pixmap storage in a blitter surface that a platform subclass makes. The surface is made
// on first use and dropped whenever its size or alpha no longer fits.
class Z_GUI_EXPORT ZBlittablePlatformPixmap : public ZPlatformPixmap
{
public:
    ZBlittablePlatformPixmap();
    ~ZBlittablePlatformPixmap() override;

    void resize(int width, int height) override;
    void fromImage(const ZImage &image, Zo::ImageConversionFlags flags) override;
    int metric(ZPaintDevice::PaintDeviceMetric metric) const override;
    void fill(const ZColor &color) override;
    bool hasAlphaChannel() const override;
    ZImage toImage() const override;
    using ZPlatformPixmap::toImage;
    ZPaintEngine *paintEngine() const override;
    double devicePixelRatio() const override;
    void setDevicePixelRatio(double scaleFactor) override;
    ZImage *buffer() override;

    // The platform's surface of that size, with or without alpha; owned by this object.
    virtual ZBlittable *newBlittable(const ZSize &size, bool alpha) const = 0;

    ZBlittable *blittable() const;
    void setBlittable(ZBlittable *blittable);

    // Overlay marks for debugging platforms; no effect here.
    void markRasterOverlay(const ZRectF &) {}
    void markRasterOverlay(const ZPointF &, const ZTextItem &) {}
    void markRasterOverlay(const ZVectorPath &) {}
    void markRasterOverlay(const ZPainterPath &) {}
    void markRasterOverlay(const ZRect *, int) {}
    void markRasterOverlay(const ZRectF *, int) {}
    void markRasterOverlay(const ZPointF *, int) {}
    void markRasterOverlay(const ZPoint *, int) {}
    void unmarkRasterOverlay(const ZRectF &) {}

protected:
    // Made on first use; the surface goes before the engine that paints on it.
    mutable ZBlitterPaintEngine *m_engine = nullptr;
    mutable ZBlittable *m_blittable = nullptr;
    bool m_alpha = false;
    double m_devicePixelRatio = 1.0;
};

#endif // ZPLATFORMPIXMAP_BLITTER_P_H
