#include "gui/image/zpixmap.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/zfileinfo.h"
#include "corelib/time/zdatetime.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/thread/zthread.h"
#include "gui/image/zbitmap.h"
#include "gui/image/zimage_p.h"
#include "gui/image/zimagepixmapcleanuphooks_p.h"
#include "gui/image/zimagewriter.h"
#include "gui/image/zpixmapcache.h"
#include "gui/image/zplatformpixmap_raster_p.h"
#include "gui/kernel/zguiapplication_p.h"
#include "gui/kernel/zguivariant_p.h"
#include "gui/kernel/zplatformintegration_p.h"
#include "gui/painting/zmatrix.h"
#include "gui/painting/zpainter.h"
#include "gui/painting/zregion.h"
#include "gui/painting/ztransform.h"

#include <cstdio>

namespace {

// The pixmap's variant row: equal when both share one storage.
struct PixmapRow
{
    static bool compare(const ZVariant::Private *a, const ZVariant::Private *b)
    {
        typedef ZGuiVariant::Ops<ZPixmap> Ops;
        return Ops::value(a).cacheKey() == Ops::value(b).cacheKey();
    }
    PixmapRow()
    {
        typedef ZoMetaTypePrivate::ZMetaTypeFunctionHelper<ZPixmap> Fn;
        typedef ZGuiVariant::Ops<ZPixmap> Ops;
        const ZGuiVariant::TypeOps ops = {Ops::construct, Ops::clear, compare, nullptr,
                                          Ops::debugStream};
        const ZMetaTypeInterface meta = {
            Fn::Create, Fn::Delete, Ops::save, Ops::load, Fn::Construct, Fn::Destruct,
            int(sizeof(ZPixmap)),
            ZMetaType::TypeFlags(ZFlag(ZoMetaTypePrivate::ZMetaTypeFlagsOf<ZPixmap>::value
                                       | ZMetaType::DeclaredMetaType)),
            nullptr};
        ZGuiVariant::registerType(ZMetaTypeId2<ZPixmap>::MetaType, ops, meta);
    }
};
const PixmapRow pixmapRow;

bool zo_pixmap_thread_test()
{
    ZCoreApplication *app = ZCoreApplication::instance();
    if (!app) {
        zFatal("ZPixmap: Must construct a ZGuiApplication before a ZPixmap");
        return false;
    }
    if (ZThread::currentThread() != app->thread()) {
        ZPlatformIntegration *integration = ZGuiApplicationPrivate::platformIntegration();
        if (integration && integration->hasCapability(ZPlatformIntegration::ThreadedPixmaps))
            return true;
        printf("Farrowind plugin does not support threaded pixmaps!\n");
        fflush(stdout);
        zWarning("ZPixmap: It is not safe to use pixmaps outside the GUI thread");
        return false;
    }
    return true;
}

// Each byte as two lowercase digits, low nibble first, low byte first.
void appendHex(ZString &out, zuint64 value, int bytes)
{
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < bytes; ++i) {
        const unsigned byte = unsigned(value >> (8 * i)) & 0xff;
        out += ZLatin1Char(digits[byte & 0xf]);
        out += ZLatin1Char(digits[byte >> 4]);
    }
}

} // namespace

void ZPixmap::doInit(int w, int h, int type)
{
    if ((w > 0 && h > 0) || type == ZPlatformPixmap::PixelTypeBitmap)
        data = DataPtr(ZPlatformPixmap::create(w, h, ZPlatformPixmap::PixelType(type)));
    else
        data = DataPtr();
}

ZPixmap::ZPixmap() : ZPaintDevice()
{
    (void)zo_pixmap_thread_test();
    doInit(0, 0, ZPlatformPixmap::PixelTypePixmap);
}

ZPixmap::ZPixmap(int w, int h) : ZPaintDevice()
{
    if (!zo_pixmap_thread_test())
        doInit(0, 0, ZPlatformPixmap::PixelTypePixmap);
    else
        doInit(w, h, ZPlatformPixmap::PixelTypePixmap);
}

ZPixmap::ZPixmap(const ZSize &size) : ZPixmap(size.width(), size.height())
{
}

ZPixmap::ZPixmap(const ZSize &s, int type) : ZPaintDevice()
{
    if (!zo_pixmap_thread_test())
        doInit(0, 0, type);
    else
        doInit(s.width(), s.height(), type);
}

ZPixmap::ZPixmap(ZPlatformPixmap *d) : ZPaintDevice(), data(d)
{
}

ZPixmap::ZPixmap(const ZString &fileName, const char *format, Zo::ImageConversionFlags flags)
    : ZPaintDevice()
{
    doInit(0, 0, ZPlatformPixmap::PixelTypePixmap);
    if (!zo_pixmap_thread_test())
        return;
    load(fileName, format, flags);
}

ZPixmap::ZPixmap(const ZPixmap &pixmap) : ZPaintDevice()
{
    if (!zo_pixmap_thread_test()) {
        doInit(0, 0, ZPlatformPixmap::PixelTypePixmap);
        return;
    }
    if (pixmap.paintingActive()) {
        ZPixmap deep = pixmap.copy();
        swap(deep);
    } else {
        data = pixmap.data;
    }
}

ZPixmap::ZPixmap(const char *const xpm[]) : ZPaintDevice()
{
    doInit(0, 0, ZPlatformPixmap::PixelTypePixmap);
    if (!xpm)
        return;
    ZImage image(xpm);
    if (!image.isNull())
        *this = fromImage(image);
}

ZPixmap::~ZPixmap()
{
    Z_ASSERT(!data || data->ref.load() >= 1);
}

int ZPixmap::devType() const
{
    return 2;
}

ZPixmap ZPixmap::copy(const ZRect &rect) const
{
    if (isNull())
        return ZPixmap();
    ZRect r(0, 0, width(), height());
    if (!rect.isEmpty())
        r = r.intersected(rect);
    ZPlatformPixmap *d = data->createCompatiblePlatformPixmap();
    d->copy(data.data(), r);
    return ZPixmap(d);
}

void ZPixmap::scroll(int dx, int dy, const ZRect &rect, ZRegion *exposed)
{
    if (isNull() || (dx == 0 && dy == 0))
        return;
    const ZRect dest = rect.intersected(this->rect());
    const ZRect src = dest.translated(-dx, -dy).intersected(dest);
    if (src.isEmpty()) {
        if (exposed)
            *exposed += dest;
        return;
    }
    detach();
    if (!data->scroll(dx, dy, src)) {
        // Storage that cannot move its own pixels is painted over.
        ZPixmap pix = *this;
        ZPainter painter(&pix);
        painter.setCompositionMode(ZPainter::CompositionMode_Source);
        painter.drawPixmap(src.translated(dx, dy), *this, src);
        painter.end();
        *this = pix;
    }
    if (exposed) {
        *exposed += dest;
        *exposed -= src.translated(dx, dy);
    }
}

ZPixmap &ZPixmap::operator=(const ZPixmap &pixmap)
{
    if (paintingActive()) {
        zWarning("ZPixmap::operator=: Cannot assign to pixmap during painting");
        return *this;
    }
    if (pixmap.paintingActive()) {
        ZPixmap deep = pixmap.copy();
        swap(deep);
    } else {
        data = pixmap.data;
    }
    return *this;
}

ZPixmap::operator ZVariant() const
{
    return ZVariant::fromValue(*this);
}

ZImage ZPixmap::toImage() const
{
    if (isNull())
        return ZImage();
    return data->toImage();
}

ZTransform ZPixmap::trueMatrix(const ZTransform &m, int w, int h)
{
    return ZImage::trueMatrix(m, w, h);
}

ZMatrix ZPixmap::trueMatrix(const ZMatrix &m, int w, int h)
{
    return trueMatrix(ZTransform(m), w, h).toAffine();
}

bool ZPixmap::isZBitmap() const
{
    return data && data->pixelType() == ZPlatformPixmap::PixelTypeBitmap;
}

bool ZPixmap::isNull() const
{
    return !data || data->isNull();
}

int ZPixmap::width() const
{
    return data ? data->width() : 0;
}

int ZPixmap::height() const
{
    return data ? data->height() : 0;
}

ZSize ZPixmap::size() const
{
    return data ? ZSize(data->width(), data->height()) : ZSize(0, 0);
}

ZRect ZPixmap::rect() const
{
    return data ? ZRect(0, 0, data->width(), data->height()) : ZRect();
}

int ZPixmap::depth() const
{
    return data ? data->depth() : 0;
}

int ZPixmap::defaultDepth()
{
    // Screens do not exist yet; the stand-in opaque format is 32 bits (platform decision 42).
    return 32;
}

double ZPixmap::devicePixelRatio() const
{
    return data ? data->devicePixelRatio() : 1.0;
}

void ZPixmap::setDevicePixelRatio(double scaleFactor)
{
    if (isNull())
        return;
    detach();
    data->setDevicePixelRatio(scaleFactor);
}

bool ZPixmap::hasAlpha() const
{
    return data && data->hasAlphaChannel();
}

bool ZPixmap::hasAlphaChannel() const
{
    return data && data->hasAlphaChannel();
}

int ZPixmap::metric(PaintDeviceMetric metric) const
{
    return data ? data->metric(metric) : 0;
}

ZPaintEngine *ZPixmap::paintEngine() const
{
    return data ? data->paintEngine() : nullptr;
}

zint64 ZPixmap::cacheKey() const
{
    if (isNull())
        return 0;
    Z_ASSERT(data);
    return data->cacheKey();
}

bool ZPixmap::isDetached() const
{
    return data && data->ref.load() == 1;
}

ZPlatformPixmap *ZPixmap::handle() const
{
    return data.data();
}

void ZPixmap::detach()
{
    if (!data)
        return;
    ZPlatformPixmap *pd = data.data();
    if (pd->classId() == ZPlatformPixmap::RasterClass)
        static_cast<ZRasterPlatformPixmap *>(pd)->image.detach();
    if (pd->is_cached && pd->ref.load() == 1)
        ZImagePixmapCleanupHooks::executePlatformPixmapModificationHooks(pd);
    if (pd->ref.load() != 1)
        *this = copy();
    ++data->detach_no;
}

void ZPixmap::fill(const ZColor &color)
{
    if (isNull())
        return;
    if (paintingActive() && color.alpha() != 255 && !hasAlphaChannel()) {
        zWarning("ZPixmap::fill: Cannot fill while pixmap is being painted on");
        return;
    }
    if (data->ref.load() == 1) {
        detach();
    } else {
        // Shared: the fill replaces every pixel, so the old ones need not be copied.
        ZPlatformPixmap *d = data->createCompatiblePlatformPixmap();
        d->resize(data->width(), data->height());
        data = DataPtr(d);
    }
    data->fill(color);
}

void ZPixmap::fill(const ZPaintDevice *, const ZPoint &)
{
    zWarning("%s is deprecated, ignored", Z_FUNC_INFO);
}

ZPixmap ZPixmap::fromImage(const ZImage &image, Zo::ImageConversionFlags flags)
{
    if (image.isNull())
        return ZPixmap();
    ZPlatformPixmap *d = ZGuiApplicationPrivate::platformIntegration()->createPlatformPixmap(
            ZPlatformPixmap::PixelTypePixmap);
    d->fromImage(image, flags);
    return ZPixmap(d);
}

ZPixmap ZPixmap::fromImageInPlace(ZImage &image, Zo::ImageConversionFlags flags)
{
    if (image.isNull())
        return ZPixmap();
    ZPlatformPixmap *d = ZGuiApplicationPrivate::platformIntegration()->createPlatformPixmap(
            ZPlatformPixmap::PixelTypePixmap);
    d->fromImageInPlace(image, flags);
    return ZPixmap(d);
}

ZPixmap ZPixmap::fromImageReader(ZImageReader *imageReader, Zo::ImageConversionFlags flags)
{
    ZPlatformPixmap *d = ZGuiApplicationPrivate::platformIntegration()->createPlatformPixmap(
            ZPlatformPixmap::PixelTypePixmap);
    d->fromImageReader(imageReader, flags);
    return ZPixmap(d);
}

bool ZPixmap::convertFromImage(const ZImage &image, Zo::ImageConversionFlags flags)
{
    detach();
    if (image.isNull() || !data)
        *this = fromImage(image, flags);
    else
        data->fromImage(image, flags);
    return !isNull();
}

bool ZPixmap::load(const ZString &fileName, const char *format, Zo::ImageConversionFlags flags)
{
    if (fileName.isEmpty()) {
        data = DataPtr();
        return false;
    }
    detach();

    const ZFileInfo info(fileName);
    ZString key = ZLatin1String("zo_pixmap");
    key += info.absoluteFilePath();
    appendHex(key, zuint64(zuint32(info.lastModified().toTime_t())), 4);
    appendHex(key, zuint64(info.size()), 8);
    appendHex(key, zuint64(zuint32(data ? int(data->pixelType()) : 0)), 4);

    if (!info.completeSuffix().isEmpty() && !info.exists()) {
        data = DataPtr();
        return false;
    }
    if (ZPixmapCache::find(key, this))
        return true;
    if (!data)
        data = DataPtr(ZPlatformPixmap::create(0, 0, ZPlatformPixmap::PixelTypePixmap));
    if (data->fromFile(fileName, format, flags)) {
        ZPixmapCache::insert(key, *this);
        return true;
    }
    data = DataPtr();
    return false;
}

bool ZPixmap::loadFromData(const uchar *buf, uint len, const char *format,
                           Zo::ImageConversionFlags flags)
{
    if (len == 0 || !buf) {
        data = DataPtr();
        return false;
    }
    if (!data)
        data = DataPtr(ZPlatformPixmap::create(0, 0, ZPlatformPixmap::PixelTypePixmap));
    if (data->fromData(buf, len, format, flags))
        return true;
    data = DataPtr();
    return false;
}

namespace {
bool writeWithQuality(ZImageWriter &writer, const ZImage &image, int quality)
{
    if (quality > 100 || quality < -1)
        zWarning("ZPixmap::save: quality out of range [-1,100]");
    if (quality >= 0)
        writer.setQuality(zMin(quality, 100));
    return writer.write(image);
}
} // namespace

bool ZPixmap::save(const ZString &fileName, const char *format, int quality) const
{
    if (isNull())
        return false;
    ZImageWriter writer(fileName, ZByteArray(format));
    return writeWithQuality(writer, toImage(), quality);
}

bool ZPixmap::save(ZIODevice *device, const char *format, int quality) const
{
    if (isNull())
        return false;
    ZImageWriter writer(device, ZByteArray(format));
    return writeWithQuality(writer, toImage(), quality);
}

ZPixmap ZPixmap::scaled(const ZSize &s, Zo::AspectRatioMode aspectMode,
                        Zo::TransformationMode mode) const
{
    if (isNull()) {
        zWarning("ZPixmap::scaled: Pixmap is a null pixmap");
        return ZPixmap();
    }
    if (s.isEmpty())
        return ZPixmap();
    ZSize newSize = size().scaled(s, aspectMode);
    newSize.rwidth() = zMax(newSize.width(), 1);
    newSize.rheight() = zMax(newSize.height(), 1);
    if (newSize == size())
        return *this;
    const ZTransform wm = ZTransform::fromScale(double(newSize.width()) / width(),
                                                double(newSize.height()) / height());
    return transformed(wm, mode);
}

ZPixmap ZPixmap::scaledToWidth(int w, Zo::TransformationMode mode) const
{
    if (isNull()) {
        zWarning("ZPixmap::scaleWidth: Pixmap is a null pixmap");
        return ZPixmap();
    }
    if (w <= 0)
        return ZPixmap();
    const double factor = double(w) / width();
    return transformed(ZTransform::fromScale(factor, factor), mode);
}

ZPixmap ZPixmap::scaledToHeight(int h, Zo::TransformationMode mode) const
{
    if (isNull()) {
        zWarning("ZPixmap::scaleHeight: Pixmap is a null pixmap");
        return ZPixmap();
    }
    if (h <= 0)
        return ZPixmap();
    const double factor = double(h) / height();
    return transformed(ZTransform::fromScale(factor, factor), mode);
}

ZPixmap ZPixmap::transformed(const ZTransform &transform, Zo::TransformationMode mode) const
{
    if (isNull() || transform.type() <= ZTransform::TxTranslate)
        return *this;
    return data->transformed(transform, mode);
}

ZPixmap ZPixmap::transformed(const ZMatrix &matrix, Zo::TransformationMode mode) const
{
    return transformed(ZTransform(matrix), mode);
}

ZPixmap ZPixmap::grabWidget(ZObject *widget, const ZRect &rectangle)
{
    zWarning("ZPixmap::grabWidget is deprecated, use ZWidget::grab() instead");
    ZPixmap pixmap;
    if (!widget)
        return pixmap;
    ZMetaObject::invokeMethod(widget, "grab", Zo::DirectConnection,
                              Z_RETURN_ARG(ZPixmap, pixmap), Z_ARG(ZRect, rectangle));
    return pixmap;
}

ZPixmap ZPixmap::alphaChannel() const
{
    return fromImage(toImage().alphaChannel());
}

void ZPixmap::setAlphaChannel(const ZPixmap &alphaChannel)
{
    if (isNull())
        return;
    ZImage image = toImage();
    image.setAlphaChannel(alphaChannel.toImage());
    *this = fromImage(image);
}

ZDataStream &operator<<(ZDataStream &stream, const ZPixmap &pixmap)
{
    return stream << pixmap.toImage();
}

ZDataStream &operator>>(ZDataStream &stream, ZPixmap &pixmap)
{
    ZImage image;
    stream >> image;
    if (image.isNull())
        pixmap = ZPixmap();
    else if (image.depth() == 1)
        pixmap = ZBitmap::fromImage(image);
    else
        pixmap = ZPixmap::fromImage(image);
    return stream;
}

ZDebug operator<<(ZDebug dbg, const ZPixmap &r)
{
    dbg.nospace() << "ZPixmap(" << r.size() << ')';
    return dbg.space();
}
