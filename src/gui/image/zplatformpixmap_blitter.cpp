#include "gui/image/zplatformpixmap_blitter_p.h"

#include "corelib/global/zlogging.h"
#include "gui/image/zimage_p.h"
#include "gui/painting/zblittable_p.h"
#include "gui/painting/zdrawhelper_p.h"
#include "gui/painting/zpaintengine_blitter_p.h"

#include <atomic>
#include <cstring>

static std::atomic<int> blittableSerial{0};

ZBlittablePlatformPixmap::ZBlittablePlatformPixmap() : ZPlatformPixmap(PixelTypePixmap, BlitterClass)
{
    setSerialNumber(++blittableSerial);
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
    d = 32; // no screens yet: a 32-bit screen, as raster pixmaps assume
    w = width;
    h = height;
    is_null = (w <= 0 || h <= 0);
    setSerialNumber(++blittableSerial);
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
    ZBlittable *b = blittable();
    if (b->capabilities() & ZBlittable::AlphaFillRectCapability) {
        b->unlock();
        b->alphaFillRect(ZRectF(0, 0, w, h), color, ZPainter::CompositionMode_Source);
        return;
    }
    if (color.alpha() == 255 && (b->capabilities() & ZBlittable::FillRectCapability)) {
        b->unlock();
        b->fillRect(ZRectF(0, 0, w, h), color);
        return;
    }
    if (color.alpha() != 255 && !hasAlphaChannel()) {
        // The surface cannot hold the translucency: the next use makes one with alpha.
        delete m_blittable;
        m_blittable = nullptr;
        delete m_engine;
        m_engine = nullptr;
        m_alpha = true;
    }
    ZImage *image = buffer();
    const ZPixelFormatLayout *layout = &zo_pixelLayouts[image->format()];
    Z_ASSERT_X(layout->fromArgb32Pm, "ZBlittablePlatformPixmap::fill", "layout->convertFromARGB32PM");
    const unsigned int premul = zPremultiply(color.rgba());
    unsigned int converted = premul;
    const unsigned int *out = layout->fromArgb32Pm(&converted, &premul, 1, layout, nullptr);
    image->fill(uint(*out));
}

bool ZBlittablePlatformPixmap::hasAlphaChannel() const
{
    return blittable()->lock()->hasAlphaChannel();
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

ZImage *ZBlittablePlatformPixmap::buffer()
{
    return blittable()->lock();
}

void ZBlittablePlatformPixmap::fromImage(const ZImage &image, Zo::ImageConversionFlags flags)
{
    m_alpha = image.hasAlphaChannel();
    m_devicePixelRatio = image.devicePixelRatio();
    resize(image.width(), image.height());
    ZImage *dst = buffer();
    if (!dst || dst->isNull())
        return;
    const ZImage src = image.format() == dst->format() ? image : image.convertToFormat(dst->format(), flags);
    // Copy by the source's line length: the surface's lines may be longer.
    const int srcBpl = src.bytesPerLine();
    const int dstBpl = dst->bytesPerLine();
    const int len = srcBpl < dstBpl ? srcBpl : dstBpl;
    const uchar *s = src.constBits();
    uchar *t = dst->bits();
    for (int y = 0; y < src.height() && y < dst->height(); ++y)
        std::memcpy(t + y * dstBpl, s + y * srcBpl, size_t(len));
}
