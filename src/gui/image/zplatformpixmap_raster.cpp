#include "gui/image/zplatformpixmap_raster_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zbuffer.h"
#include "gui/image/zimage_p.h"
#include "gui/image/zimagereader.h"
#include "gui/kernel/zguiapplication.h"
#include "gui/painting/zdrawhelper_p.h"
#include "gui/painting/zpaintengine.h"

#include <cstring>

ZRasterPlatformPixmap::ZRasterPlatformPixmap(PixelType type) : ZPlatformPixmap(type, RasterClass)
{
}

ZRasterPlatformPixmap::~ZRasterPlatformPixmap() = default;

ZImage::Format ZRasterPlatformPixmap::systemOpaqueFormat()
{
    // No screens exist yet: a screen of 24 or 32 bits stores opaque pixels as RGB32
    // (platform decision 42).
    return ZImage::Format_RGB32;
}

ZPlatformPixmap *ZRasterPlatformPixmap::createCompatiblePlatformPixmap() const
{
    return new ZRasterPlatformPixmap(pixelType());
}

void ZRasterPlatformPixmap::resize(int width, int height)
{
    const ZImage::Format format = pixelType() == PixelTypeBitmap ? ZImage::Format_MonoLSB
                                                                  : systemOpaqueFormat();
    image = ZImage(width, height, format);
    w = width;
    h = height;
    d = image.depth();
    is_null = (w <= 0 || h <= 0);
    if (pixelType() == PixelTypeBitmap && !image.isNull()) {
        image.setColorCount(2);
        image.setColor(0, ZColor(Zo::color0).rgba());
        image.setColor(1, ZColor(Zo::color1).rgba());
    }
    setSerialNumber(image.cacheKey() >> 32);
}

void ZRasterPlatformPixmap::fromImage(const ZImage &sourceImage, Zo::ImageConversionFlags flags)
{
    ZImage copy = sourceImage;
    createPixmapForImage(copy, flags, false);
}

void ZRasterPlatformPixmap::fromImageInPlace(ZImage &sourceImage, Zo::ImageConversionFlags flags)
{
    createPixmapForImage(sourceImage, flags, true);
}

void ZRasterPlatformPixmap::fromImageReader(ZImageReader *imageReader, Zo::ImageConversionFlags flags)
{
    ZImage read = imageReader->read();
    if (read.isNull())
        return;
    createPixmapForImage(read, flags, true);
}

bool ZRasterPlatformPixmap::fromData(const uchar *buf, uint len, const char *format,
                                     Zo::ImageConversionFlags flags)
{
    ZByteArray a = ZByteArray::fromRawData(reinterpret_cast<const char *>(buf), int(len));
    ZBuffer b(&a);
    b.open(ZIODevice::ReadOnly);
    ZImage read = ZImageReader(&b, ZByteArray(format)).read();
    if (read.isNull())
        return false;
    createPixmapForImage(read, flags, true);
    return !isNull();
}

void ZRasterPlatformPixmap::copy(const ZPlatformPixmap *data, const ZRect &rect)
{
    // toImage(rect) may share the source's memory.
    fromImage(data->toImage(rect).copy(), Zo::NoOpaqueDetection);
}

bool ZRasterPlatformPixmap::scroll(int dx, int dy, const ZRect &rect)
{
    if (!image.isNull())
        zo_scrollRectInImage(image, rect, ZPoint(dx, dy));
    return true;
}

void ZRasterPlatformPixmap::fill(const ZColor &color)
{
    uint pixel;
    if (image.depth() == 1) {
        const int gray = zGray(color.rgba());
        // A tie picks index 1.
        if (zAbs(zGray(image.color(0)) - gray) < zAbs(zGray(image.color(1)) - gray))
            pixel = 0;
        else
            pixel = 1;
    } else if (image.depth() >= 15) {
        const int alpha = color.alpha();
        if (alpha != 255 && !image.hasAlphaChannel()) {
            ZImage::Format toFormat;
            switch (image.format()) {
            case ZImage::Format_RGB565: toFormat = ZImage::Format_ARGB8565_Premultiplied; break;
            case ZImage::Format_RGB666: toFormat = ZImage::Format_ARGB6666_Premultiplied; break;
            case ZImage::Format_RGB555: toFormat = ZImage::Format_ARGB8555_Premultiplied; break;
            case ZImage::Format_RGB444: toFormat = ZImage::Format_ARGB4444_Premultiplied; break;
            default: toFormat = ZImage::Format_ARGB32_Premultiplied; break;
            }
            if (!image.isNull() && zo_depthForFormat(image.format()) == zo_depthForFormat(toFormat)) {
                image.detach();
                image.data_ptr()->format = toFormat;
            } else {
                image = ZImage(image.width(), image.height(), toFormat);
            }
        }
        const uint argb = zPremultiply(color.rgba());
        uint converted = argb;
        const ZPixelFormatLayout *layout = &zo_pixelLayouts[image.format()];
        const uint *out = layout->fromArgb32Pm(&converted, &argb, 1, layout, nullptr);
        pixel = *out;
    } else {
        pixel = 0;
    }
    image.fill(pixel);
}

bool ZRasterPlatformPixmap::hasAlphaChannel() const
{
    return image.hasAlphaChannel();
}

ZImage ZRasterPlatformPixmap::toImage() const
{
    if (!image.isNull()) {
        const ZImageData *data = const_cast<ZImage &>(image).data_ptr();
        const ZPaintEngine *engine = data->paintEngine;
        // The engine keeps drawing into these pixels: hand out a snapshot.
        if (engine && engine->isActive() && engine->paintDevice() == &image)
            return image.copy();
    }
    return image;
}

ZImage ZRasterPlatformPixmap::toImage(const ZRect &rect) const
{
    if (rect.isNull())
        return image;
    const ZRect clipped = rect.intersected(ZRect(0, 0, w, h));
    const int du = d;
    if (du % 8 == 0 && (clipped.x() * du) % 32 == 0 && !image.isNull()) {
        const uchar *start = image.constScanLine(clipped.y()) + clipped.x() * (du / 8);
        ZImage shared(start, clipped.width(), clipped.height(), image.bytesPerLine(), image.format());
        // Set on the record: the setter would detach, copying the pixels this must share.
        shared.data_ptr()->devicePixelRatio = image.devicePixelRatio();
        return shared;
    }
    return image.copy(clipped);
}

ZPaintEngine *ZRasterPlatformPixmap::paintEngine() const
{
    return image.paintEngine();
}

double ZRasterPlatformPixmap::devicePixelRatio() const
{
    return image.devicePixelRatio();
}

void ZRasterPlatformPixmap::setDevicePixelRatio(double scaleFactor)
{
    image.setDevicePixelRatio(scaleFactor);
}

ZImage *ZRasterPlatformPixmap::buffer()
{
    return &image;
}

int ZRasterPlatformPixmap::metric(ZPaintDevice::PaintDeviceMetric metric) const
{
    const ZImageData *data = const_cast<ZImage &>(image).data_ptr();
    if (!data)
        return 0;
    const int dpi = ZIMAGE_DEFAULT_DPI;
    switch (metric) {
    case ZPaintDevice::MetricWidth:
        return w;
    case ZPaintDevice::MetricHeight:
        return h;
    case ZPaintDevice::MetricWidthMM:
        return zRound(w * 25.4 / dpi);
    case ZPaintDevice::MetricHeightMM:
        return zRound(h * 25.4 / dpi);
    case ZPaintDevice::MetricColorCount:
        return data->colortable.size();
    case ZPaintDevice::MetricDepth:
        return d;
    case ZPaintDevice::MetricDpiX:
    case ZPaintDevice::MetricDpiY:
    case ZPaintDevice::MetricPhysicalDpiX:
    case ZPaintDevice::MetricPhysicalDpiY:
        return dpi;
    case ZPaintDevice::MetricDevicePixelRatio:
        return int(image.devicePixelRatio());
    }
    zWarning("ZRasterPlatformPixmap::metric(): Unhandled metric type %d", int(metric));
    return 0;
}

void ZRasterPlatformPixmap::createPixmapForImage(ZImage &sourceImage, Zo::ImageConversionFlags flags,
                                                 bool inPlace)
{
    ZImage::Format format;
    if (flags & Zo::NoFormatConversion) {
        format = sourceImage.format();
    } else if (pixelType() == PixelTypeBitmap) {
        format = ZImage::Format_MonoLSB;
    } else if (sourceImage.depth() == 1) {
        format = sourceImage.hasAlphaChannel() ? ZImage::Format_ARGB32_Premultiplied
                                               : ZImage::Format_RGB32;
    } else {
        const ZImage::Format opaque = systemOpaqueFormat();
        const ZImage::Format alpha = opaque == ZImage::Format_RGB565
                ? ZImage::Format_ARGB8565_Premultiplied : ZImage::Format_ARGB32_Premultiplied;
        if (!sourceImage.hasAlphaChannel())
            format = opaque;
        else if ((flags & Zo::NoOpaqueDetection)
                 || sourceImage.data_ptr()->checkForAlphaPixels())
            format = alpha;
        else
            format = opaque;
    }

    if (format == ZImage::Format_RGB32 && (sourceImage.format() == ZImage::Format_ARGB32
                                           || sourceImage.format() == ZImage::Format_ARGB32_Premultiplied)) {
        // Opaque pixels in an alpha format: relabel, no conversion.
        const bool inPlaceOk = inPlace && sourceImage.isDetached();
        image = sourceImage;
        if (!inPlaceOk)
            image.detach();
        if (image.data_ptr())
            image.data_ptr()->format = ZImage::Format_RGB32;
    } else if (inPlace && sourceImage.data_ptr() && sourceImage.data_ptr()->convertInPlace(format, flags)) {
        image = sourceImage;
    } else {
        image = sourceImage.convertToFormat(format);
    }

    if (image.data_ptr()) {
        w = image.width();
        h = image.height();
        d = image.depth();
    } else {
        w = h = d = 0;
    }
    is_null = (w <= 0 || h <= 0);
    // On the record: the setter would detach the storage just taken over.
    if (image.data_ptr())
        image.data_ptr()->devicePixelRatio = sourceImage.devicePixelRatio();
    setSerialNumber(image.cacheKey() >> 32);
    if (image.data_ptr())
        setDetachNumber(image.data_ptr()->detachCount);
}

void zo_scrollRectInImage(ZImage &img, const ZRect &rect, const ZPoint &offset)
{
    const int depth = img.depth();
    if (depth < 8)
        return; // 1-bit images have no byte-aligned pixels to move
    const int bpp = depth / 8;
    const ZRect r = rect.intersected(img.rect());
    const ZRect dest = r.translated(offset).intersected(img.rect());
    const ZRect src = dest.translated(-offset).intersected(r);
    if (src.isEmpty())
        return;
    img.detach();
    uchar *mem = img.bits();
    const int bpl = img.bytesPerLine();
    const int lineBytes = src.width() * bpp;
    const int dy = offset.y();
    const int dx = offset.x();
    // Copy in the order that never reads a line already overwritten.
    if (dy > 0) {
        for (int y = src.bottom(); y >= src.top(); --y)
            memmove(mem + (y + dy) * bpl + (src.left() + dx) * bpp, mem + y * bpl + src.left() * bpp, lineBytes);
    } else {
        for (int y = src.top(); y <= src.bottom(); ++y)
            memmove(mem + (y + dy) * bpl + (src.left() + dx) * bpp, mem + y * bpl + src.left() * bpp, lineBytes);
    }
}
