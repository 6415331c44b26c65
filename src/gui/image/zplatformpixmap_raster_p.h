#ifndef ZPLATFORMPIXMAP_RASTER_P_H
#define ZPLATFORMPIXMAP_RASTER_P_H

#include "gui/image/zplatformpixmap_p.h"

// Pixmap storage in main memory: one image, painted through the image's own engine.
class Z_GUI_EXPORT ZRasterPlatformPixmap : public ZPlatformPixmap
{
public:
    explicit ZRasterPlatformPixmap(PixelType type);
    ~ZRasterPlatformPixmap() override;

    ZPlatformPixmap *createCompatiblePlatformPixmap() const override;
    void resize(int width, int height) override;
    void fromImage(const ZImage &image, Zo::ImageConversionFlags flags) override;
    void fromImageInPlace(ZImage &image, Zo::ImageConversionFlags flags) override;
    void fromImageReader(ZImageReader *imageReader, Zo::ImageConversionFlags flags) override;
    bool fromData(const uchar *buffer, uint length, const char *format,
                  Zo::ImageConversionFlags flags) override;
    void copy(const ZPlatformPixmap *data, const ZRect &rect) override;
    bool scroll(int dx, int dy, const ZRect &rect) override;
    int metric(ZPaintDevice::PaintDeviceMetric metric) const override;
    void fill(const ZColor &color) override;
    bool hasAlphaChannel() const override;
    ZImage toImage(const ZRect &rect) const override;
    ZImage toImage() const override;
    ZPaintEngine *paintEngine() const override;
    double devicePixelRatio() const override;
    void setDevicePixelRatio(double scaleFactor) override;
    ZImage *buffer() override;

    // The primary screen's format, or Format_Invalid without one.
    static ZImage::Format systemOpaqueFormat();

protected:
    // In place, the source's storage is taken over (and may be converted) when it is unshared.
    void createPixmapForImage(ZImage &sourceImage, Zo::ImageConversionFlags flags, bool inPlace);

    ZImage image;

    friend class ZPixmap;
    friend class ZPixmapCacheEntry;
};

// Moves the pixels of rect by (dx, dy) inside the image; parts moved outside are dropped.
Z_GUI_EXPORT void zo_scrollRectInImage(ZImage &img, const ZRect &rect, const ZPoint &offset);

#endif // ZPLATFORMPIXMAP_RASTER_P_H
