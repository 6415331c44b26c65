#include "gui/image/zplatformpixmap_blitter_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/thread/zatomic.h"
#include "gui/image/zimage_p.h"
#include "gui/kernel/zguiapplication.h"
#include "gui/painting/zblittable_p.h"
#include "gui/painting/zdrawhelper_p.h"
#include "gui/painting/zpaintengine_blitter_p.h"

#include <cstring>

namespace {
ZBasicAtomicInt blittableSerial(0);

int nextSerial()
{
    return blittableSerial.fetchAndAddRelaxed(1) + 1;
}
} // namespace

ZBlittablePlatformPixmap::ZBlittablePlatformPixmap() : ZPlatformPixmap(PixelTypePixmap, BlitterClass)
{
    setSerialNumber(nextSerial());
}

ZBlittablePlatformPixmap::~ZBlittablePlatformPixmap()
{
    delete m_blittable;
    delete m_engine;
}

ZBlittable *ZBlittablePlatformPixmap::blittable() const
{
    if (!m_blittable)
        m_blittable = newBlittable(ZSize(w, h), m_alpha);
    return m_blittable;
}

void ZBlittablePlatformPixmap::setBlittable(ZBlittable *blittable)
{
    resize(blittable->size().width(), blittable->size().height());
    m_blittable = blittable;
}

void ZBlittablePlatformPixmap::resize(int width, int height)
{
    delete m_blittable;
    m_blittable = nullptr;
    delete m_engine;
    m_engine = nullptr;
    // No screens yet: the depth of the stand-in screen (platform decision 42).
    d = 32;
    w = width;
    h = height;
    is_null = (w <= 0 || h <= 0);
    setSerialNumber(nextSerial());
}

int ZBlittablePlatformPixmap::metric(ZPaintDevice::PaintDeviceMetric metric) const
{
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
    case ZPaintDevice::MetricDepth:
        return 32;
    case ZPaintDevice::MetricDpiX:
    case ZPaintDevice::MetricPhysicalDpiX:
    case ZPaintDevice::MetricDpiY:
    case ZPaintDevice::MetricPhysicalDpiY:
        return dpi;
    case ZPaintDevice::MetricDevicePixelRatio:
        return int(m_devicePixelRatio);
    default:
        break;
    }
    zWarning("ZBlittablePlatformPixmap::metric(): Unhandled metric type %d", int(metric));
    return 0;
}

void ZBlittablePlatformPixmap::fill(const ZColor &color)
{
    const ZBlittable::Capabilities caps = blittable()->capabilities();
    const ZRectF all(0, 0, w, h);
    if (caps & ZBlittable::AlphaFillRectCapability) {
        blittable()->unlock();
        blittable()->alphaFillRect(all, color, ZPainter::CompositionMode_Source);
    } else if (color.alpha() == 255 && (caps & ZBlittable::FillRectCapability)) {
        blittable()->unlock();
        blittable()->fillRect(all, color);
    } else {
        // A translucent fill needs a surface with alpha: the next use makes one.
        if (color.alpha() != 255 && !hasAlphaChannel()) {
            delete m_blittable;
            m_blittable = nullptr;
            delete m_engine;
            m_engine = nullptr;
            m_alpha = true;
        }
        ZImage *image = blittable()->lock();
        const ZPixelFormatLayout *layout = &zo_pixelLayouts[image->format()];
        Z_ASSERT(layout->fromArgb32Pm);
        const uint argb = zPremultiply(color.rgba());
        uint converted = argb;
        const uint pixel = *layout->fromArgb32Pm(&converted, &argb, 1, layout, nullptr);
        image->fill(pixel);
    }
}

ZImage *ZBlittablePlatformPixmap::buffer()
{
    return blittable()->lock();
}

bool ZBlittablePlatformPixmap::hasAlphaChannel() const
{
    return blittable()->lock()->hasAlphaChannel();
}

void ZBlittablePlatformPixmap::fromImage(const ZImage &image, Zo::ImageConversionFlags flags)
{
    m_alpha = image.hasAlphaChannel();
    m_devicePixelRatio = image.devicePixelRatio();
    resize(image.width(), image.height());
    ZImage *dst = buffer();
    if (!dst || dst->isNull())
        return;
    ZImage src = image;
    if (src.format() != dst->format())
        src = src.convertToFormat(dst->format(), flags);

    // Line by line: the surface's stride may differ from the image's.
    uchar *mem = dst->bits();
    const uchar *bits = src.constBits();
    const int srcLine = src.bytesPerLine();
    const int dstLine = dst->bytesPerLine();
    int copied = 0;
    while (copied < src.byteCount()) {
        memcpy(mem, bits, size_t(zMin(srcLine, dstLine)));
        mem += dstLine;
        bits += srcLine;
        copied += srcLine;
    }
}

ZImage ZBlittablePlatformPixmap::toImage() const
{
    return blittable()->lock()->copy();
}

ZPaintEngine *ZBlittablePlatformPixmap::paintEngine() const
{
    if (!m_engine)
        m_engine = new ZBlitterPaintEngine(const_cast<ZBlittablePlatformPixmap *>(this));
    return m_engine;
}

double ZBlittablePlatformPixmap::devicePixelRatio() const
{
    return m_devicePixelRatio;
}

void ZBlittablePlatformPixmap::setDevicePixelRatio(double scaleFactor)
{
    m_devicePixelRatio = scaleFactor;
}
