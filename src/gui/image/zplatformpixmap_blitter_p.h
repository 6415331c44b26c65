#ifndef ZPLATFORMPIXMAP_BLITTER_P_H
#define ZPLATFORMPIXMAP_BLITTER_P_H

#include "gui/image/zplatformpixmap_p.h"

class ZBlittable;
class ZBlitterPaintEngine;

// Pixmap storage in a blitter's surface; a platform subclass creates the surfaces.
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

    virtual ZBlittable *newBlittable(const ZSize &size, bool alpha) const = 0;

    ZBlittable *blittable() const;
    void setBlittable(ZBlittable *blittable);

    // Hooks of a debugging overlay that this build does not have.
    void markRasterOverlay(const ZRectF &) {}
    void unmarkRasterOverlay(const ZRectF &) {}

protected:
    mutable ZBlitterPaintEngine *m_engine = nullptr;
    mutable ZBlittable *m_blittable = nullptr;
    bool m_alpha = false;
    double m_devicePixelRatio = 1.0;
};

#endif // ZPLATFORMPIXMAP_BLITTER_P_H
