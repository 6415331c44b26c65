#ifndef ZPLATFORMPIXMAP_P_H
#define ZPLATFORMPIXMAP_P_H

#include "gui/image/zimage.h"
#include "gui/image/zpixmap.h"

#include <atomic>

class ZImageReader;
class ZPaintEngine;
class ZTransform;

// The storage behind pixmap handles: pixels, size, depth and the identity caches key on.
class Z_GUI_EXPORT ZPlatformPixmap
{
public:
    enum PixelType { PixelTypePixmap = 0, PixelTypeBitmap = 1 };
    enum ClassId { RasterClass = 0, BlitterClass = 2, CustomClass = 1024 };

    ZPlatformPixmap(PixelType pixelType, int classId);
    virtual ~ZPlatformPixmap();
    ZPlatformPixmap(const ZPlatformPixmap &) = delete;
    ZPlatformPixmap &operator=(const ZPlatformPixmap &) = delete;

    virtual ZPlatformPixmap *createCompatiblePlatformPixmap() const;
    virtual void resize(int width, int height) = 0;
    virtual void fromImage(const ZImage &image, Zo::ImageConversionFlags flags) = 0;
    virtual void fromImageInPlace(ZImage &image, Zo::ImageConversionFlags flags);
    virtual void fromImageReader(ZImageReader *imageReader, Zo::ImageConversionFlags flags);
    virtual bool fromFile(const ZString &fileName, const char *format, Zo::ImageConversionFlags flags);
    virtual bool fromData(const uchar *buffer, uint length, const char *format,
                          Zo::ImageConversionFlags flags);
    virtual void copy(const ZPlatformPixmap *data, const ZRect &rect);
    virtual bool scroll(int dx, int dy, const ZRect &rect);
    virtual int metric(ZPaintDevice::PaintDeviceMetric metric) const = 0;
    virtual void fill(const ZColor &color) = 0;
    virtual bool hasAlphaChannel() const = 0;
    virtual ZPixmap transformed(const ZTransform &matrix, Zo::TransformationMode mode) const;
    virtual ZImage toImage(const ZRect &rect) const;
    virtual ZImage toImage() const = 0;
    virtual ZPaintEngine *paintEngine() const = 0;
    virtual double devicePixelRatio() const = 0;
    virtual void setDevicePixelRatio(double scaleFactor) = 0;
    virtual ZImage *buffer();

    int width() const { return w; }
    int height() const { return h; }
    int colorCount() const { return metric(ZPaintDevice::MetricColorCount); }
    int depth() const { return d; }
    bool isNull() const { return is_null; }
    zint64 cacheKey() const;

    PixelType pixelType() const { return type; }
    int classId() const { return id; }
    int serialNumber() const { return ser_no; }

    static ZPlatformPixmap *create(int w, int h, PixelType type);

protected:
    void setSerialNumber(int serNo) { ser_no = serNo; }
    void setDetachNumber(int detNo) { detach_no = detNo; }

    int w;
    int h;
    int d;
    bool is_null;

private:
    friend class ZPixmap;
    friend class ZImagePixmapCleanupHooks;

public:
    // The handles' explicitly shared pointer counts here.
    std::atomic<int> ref;

private:
    int detach_no;
    PixelType type;
    int id;
    int ser_no;
    uint is_cached;
};

#endif // ZPLATFORMPIXMAP_P_H
