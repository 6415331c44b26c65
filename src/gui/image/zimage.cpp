// The image record: creation, sharing and detaching, the basic accessors, the colour
// table, resolution, offset and text, and the paint-device side.

#include "gui/image/zimage_p.h"
#include "gui/image/zimagepixmapcleanuphooks_p.h"
#include "gui/painting/zpaintengine_raster_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zvariant.h"
#include "gui/kernel/zguivariant_p.h"

#include <cstdlib>
#include <cstring>

void zo_saveImageToStream(ZDataStream &stream, const void *image);
void zo_loadImageFromStream(ZDataStream &stream, void *image);

namespace {

ZBasicAtomicInt serialCounter(1);

// The image's variant row; its stream form rides on the image reader and writer.
struct ImageRow
{
    ImageRow()
    {
        typedef ZoMetaTypePrivate::ZMetaTypeFunctionHelper<ZImage> Fn;
        typedef ZGuiVariant::Ops<ZImage> Ops;
        const ZGuiVariant::TypeOps ops = {Ops::construct, Ops::clear, Ops::compare, nullptr,
                                          Ops::debugStream};
        const ZMetaTypeInterface meta = {
            Fn::Create, Fn::Delete, zo_saveImageToStream, zo_loadImageFromStream, Fn::Construct,
            Fn::Destruct, int(sizeof(ZImage)),
            ZMetaType::TypeFlags(ZFlag(ZoMetaTypePrivate::ZMetaTypeFlagsOf<ZImage>::value
                                       | ZMetaType::DeclaredMetaType)),
            nullptr};
        ZGuiVariant::registerType(ZMetaTypeId2<ZImage>::MetaType, ops, meta);
    }
};
const ImageRow imageRow;

const double defaultDotsPerMeter = ZIMAGE_DEFAULT_DPI * 100 / 2.54;

} // namespace

int zo_depthForFormat(ZImage::Format format)
{
    switch (format) {
    case ZImage::Format_Invalid:
    case ZImage::FormatCount:
        Z_ASSERT(false);
        return 0;
    case ZImage::Format_Mono:
    case ZImage::Format_MonoLSB:
        return 1;
    case ZImage::Format_Indexed8:
        return 8;
    case ZImage::Format_RGB565:
    case ZImage::Format_RGB555:
    case ZImage::Format_RGB444:
    case ZImage::Format_ARGB4444_Premultiplied:
        return 16;
    case ZImage::Format_ARGB8565_Premultiplied:
    case ZImage::Format_RGB666:
    case ZImage::Format_ARGB6666_Premultiplied:
    case ZImage::Format_ARGB8555_Premultiplied:
    case ZImage::Format_RGB888:
        return 24;
    case ZImage::Format_RGB32:
    case ZImage::Format_ARGB32:
    case ZImage::Format_ARGB32_Premultiplied:
    case ZImage::Format_RGBX8888:
    case ZImage::Format_RGBA8888:
    case ZImage::Format_RGBA8888_Premultiplied:
        return 32;
    }
    return 0;
}

bool zo_imageSizeFits(int width, int height, int depth, int *bytesPerLine)
{
    if (width <= 0 || height <= 0 || depth <= 0)
        return false;
    if (uint(INT_MAX / depth) < uint(width))
        return false;
    const int bpl = ((width * depth + 31) >> 5) << 2;
    if (bpl <= 0 || uint(INT_MAX / bpl) < uint(height) || height > ZIMAGE_MAX_HEIGHT)
        return false;
    if (bytesPerLine)
        *bytesPerLine = bpl;
    return true;
}

static bool validFormat(ZImage::Format format)
{
    return format > ZImage::Format_Invalid && format < ZImage::FormatCount;
}

ZImageData::ZImageData()
    : ref(0), width(0), height(0), depth(0), nbytes(0), devicePixelRatio(1.0), data(nullptr),
      format(ZImage::Format_ARGB32), bytes_per_line(0),
      serialNumber(serialCounter.fetchAndAddRelaxed(1)), detachCount(0),
      dpmx(defaultDotsPerMeter), dpmy(defaultDotsPerMeter), offset(0, 0), ownsData(1),
      readOnly(0), hasAlphaInColorTable(0), cachedAsPixmap(0), locked(0),
      cleanupFunction(nullptr), cleanupInfo(nullptr), paintEngine(nullptr)
{
}

ZImageData::~ZImageData()
{
    // Texture caches made from this record must drop what they hold under its key.
    if (cachedAsPixmap)
        ZImagePixmapCleanupHooks::executeImageHooks((zint64(serialNumber) << 32) | zint64(detachCount));
    if (cleanupFunction)
        cleanupFunction(cleanupInfo);
    delete paintEngine;
    paintEngine = nullptr;
    if (data && ownsData)
        free(data);
    data = nullptr;
}

ZImageData *ZImageData::create(const ZSize &size, ZImage::Format format, int colorCount)
{
    if (!size.isValid() || colorCount < 0 || !validFormat(format))
        return nullptr;
    const int width = size.width();
    const int height = size.height();
    const int depth = zo_depthForFormat(format);

    switch (format) {
    case ZImage::Format_Mono:
    case ZImage::Format_MonoLSB:
        colorCount = 2;
        break;
    case ZImage::Format_Indexed8:
        colorCount = colorCount > 256 ? 256 : colorCount;
        break;
    default:
        colorCount = 0;
        break;
    }

    int bpl = 0;
    if (!zo_imageSizeFits(width, height, depth, &bpl))
        return nullptr;

    ZImageData *d = new ZImageData;
    d->colortable.resize(colorCount);
    if (depth == 1) {
        d->colortable[0] = ZRgb(0xff000000);
        d->colortable[1] = ZRgb(0xffffffff);
    } else {
        for (int i = 0; i < colorCount; ++i)
            d->colortable[i] = 0;
    }
    d->width = width;
    d->height = height;
    d->depth = depth;
    d->format = format;
    d->hasAlphaInColorTable = false;
    d->cachedAsPixmap = false;
    d->bytes_per_line = bpl;
    d->nbytes = bpl * height;
    d->data = static_cast<uchar *>(malloc(size_t(d->nbytes)));
    if (!d->data) {
        delete d;
        return nullptr;
    }
    d->ref.ref();
    return d;
}

ZImageData *ZImageData::create(uchar *data, int width, int height, int bytesPerLine,
                               ZImage::Format format, bool readOnly,
                               void (*cleanupFunction)(void *), void *cleanupInfo)
{
    if (!validFormat(format))
        return nullptr;
    const int depth = zo_depthForFormat(format);
    if (width <= 0 || height <= 0 || !data || height > ZIMAGE_MAX_HEIGHT
        || uint(INT_MAX / depth) < uint(width))
        return nullptr;
    const int calc = ((width * depth + 31) / 32) * 4;
    const int min = (width * depth + 7) / 8;
    if (bytesPerLine <= 0)
        bytesPerLine = calc;
    if (bytesPerLine < min || uint(INT_MAX / bytesPerLine) < uint(height))
        return nullptr;

    ZImageData *d = new ZImageData;
    d->ref.ref();
    d->ownsData = false;
    d->readOnly = readOnly;
    d->data = data;
    d->width = width;
    d->height = height;
    d->depth = depth;
    d->format = format;
    d->bytes_per_line = bytesPerLine;
    d->nbytes = bytesPerLine * height;
    d->cleanupFunction = cleanupFunction;
    d->cleanupInfo = cleanupInfo;
    return d;
}

ZImage::ZImage() noexcept : ZPaintDevice(), d(nullptr) {}

ZImage::ZImage(int width, int height, Format format)
    : ZPaintDevice(), d(ZImageData::create(ZSize(width, height), format, 0))
{
}

ZImage::ZImage(const ZSize &size, Format format)
    : ZPaintDevice(), d(ZImageData::create(size, format, 0))
{
}

ZImage::ZImage(uchar *data, int width, int height, Format format,
               void (*cleanupFunction)(void *), void *cleanupInfo)
    : ZPaintDevice(),
      d(ZImageData::create(data, width, height, 0, format, false, cleanupFunction, cleanupInfo))
{
}

ZImage::ZImage(const uchar *data, int width, int height, Format format,
               void (*cleanupFunction)(void *), void *cleanupInfo)
    : ZPaintDevice(),
      d(ZImageData::create(const_cast<uchar *>(data), width, height, 0, format, true,
                           cleanupFunction, cleanupInfo))
{
}

ZImage::ZImage(uchar *data, int width, int height, int bytesPerLine, Format format,
               void (*cleanupFunction)(void *), void *cleanupInfo)
    : ZPaintDevice(),
      d(ZImageData::create(data, width, height, bytesPerLine, format, false, cleanupFunction,
                           cleanupInfo))
{
}

ZImage::ZImage(const uchar *data, int width, int height, int bytesPerLine, Format format,
               void (*cleanupFunction)(void *), void *cleanupInfo)
    : ZPaintDevice(),
      d(ZImageData::create(const_cast<uchar *>(data), width, height, bytesPerLine, format, true,
                           cleanupFunction, cleanupInfo))
{
}

ZImage::ZImage(const ZImage &other) : ZPaintDevice(), d(nullptr)
{
    if (other.paintingActive() || (other.d && other.d->locked)) {
        ZImage c = other.copy();
        std::swap(d, c.d);
    } else {
        d = other.d;
        if (d)
            d->ref.ref();
    }
}

ZImage::~ZImage()
{
    if (d && !d->ref.deref())
        delete d;
}

ZImage &ZImage::operator=(const ZImage &other)
{
    if (other.paintingActive() || (other.d && other.d->locked)) {
        operator=(other.copy());
    } else {
        if (other.d)
            other.d->ref.ref();
        if (d && !d->ref.deref())
            delete d;
        d = other.d;
    }
    return *this;
}

int ZImage::devType() const
{
    return 3;
}

ZImage::operator ZVariant() const
{
    return ZVariant::fromValue(*this);
}

void ZImage::detach()
{
    if (!d)
        return;
    // The pixels are about to change in place under the current key.
    if (d->ref.load() == 1 && d->cachedAsPixmap)
        ZImagePixmapCleanupHooks::executeImageHooks(cacheKey());
    if (d->ref.load() != 1 || d->readOnly)
        *this = copy();
    if (d)
        ++d->detachCount;
}

bool ZImage::isDetached() const
{
    return d && d->ref.load() == 1;
}

ZImage::Format ZImage::format() const
{
    return d ? d->format : Format_Invalid;
}

int ZImage::width() const
{
    return d ? d->width : 0;
}

int ZImage::height() const
{
    return d ? d->height : 0;
}

ZSize ZImage::size() const
{
    return d ? ZSize(d->width, d->height) : ZSize(0, 0);
}

ZRect ZImage::rect() const
{
    return d ? ZRect(0, 0, d->width, d->height) : ZRect();
}

int ZImage::depth() const
{
    return d ? d->depth : 0;
}

int ZImage::colorCount() const
{
    return d ? d->colortable.size() : 0;
}

ZRgb ZImage::color(int i) const
{
    if (!d)
        return ZRgb(0xffffffff);
    Z_ASSERT(i < colorCount());
    return d->colortable.at(i);
}

void ZImage::setColor(int i, ZRgb c)
{
    if (!d)
        return;
    if (i < 0 || d->depth > 8 || i >= 1 << d->depth) {
        zWarning("ZImage::setColor: Index out of bound %d", i);
        return;
    }
    detach();
    if (!d)
        return;
    if (i >= d->colortable.size())
        setColorCount(i + 1);
    d->colortable[i] = c;
    d->hasAlphaInColorTable |= (zAlpha(c) != 255);
}

void ZImage::setColorCount(int colorCount)
{
    if (!d) {
        zWarning("ZImage::setColorCount: null image");
        return;
    }
    detach();
    if (!d)
        return;
    if (colorCount == d->colortable.size())
        return;
    if (colorCount <= 0) {
        d->colortable = ZVector<ZRgb>();
        return;
    }
    const int old = d->colortable.size();
    d->colortable.resize(colorCount);
    for (int i = old; i < colorCount; ++i)
        d->colortable[i] = 0;
}

ZVector<ZRgb> ZImage::colorTable() const
{
    return d ? d->colortable : ZVector<ZRgb>();
}

void ZImage::setColorTable(const ZVector<ZRgb> colors)
{
    if (!d)
        return;
    detach();
    if (!d)
        return;
    d->colortable = colors;
    d->hasAlphaInColorTable = false;
    for (int i = 0; i < d->colortable.size(); ++i) {
        if (zAlpha(d->colortable.at(i)) != 255) {
            d->hasAlphaInColorTable = true;
            break;
        }
    }
}

uchar *ZImage::bits()
{
    if (!d)
        return nullptr;
    detach();
    return d ? d->data : nullptr;
}

const uchar *ZImage::bits() const
{
    return d ? d->data : nullptr;
}

const uchar *ZImage::constBits() const
{
    return d ? d->data : nullptr;
}

int ZImage::byteCount() const
{
    return d ? d->nbytes : 0;
}

uchar *ZImage::scanLine(int i)
{
    if (!d)
        return nullptr;
    detach();
    return d ? d->data + i * d->bytes_per_line : nullptr;
}

const uchar *ZImage::scanLine(int i) const
{
    return constScanLine(i);
}

const uchar *ZImage::constScanLine(int i) const
{
    if (!d)
        return nullptr;
    Z_ASSERT(i >= 0 && i < height());
    return d->data + i * d->bytes_per_line;
}

int ZImage::bytesPerLine() const
{
    return (d && d->height) ? d->nbytes / d->height : 0;
}

double ZImage::devicePixelRatio() const
{
    return d ? d->devicePixelRatio : 1.0;
}

void ZImage::setDevicePixelRatio(double scaleFactor)
{
    if (!d)
        return;
    detach();
    if (d)
        d->devicePixelRatio = scaleFactor;
}

zint64 ZImage::cacheKey() const
{
    if (!d)
        return 0;
    return (zint64(d->serialNumber) << 32) | zint64(d->detachCount);
}

int ZImage::serialNumber() const
{
    return int(cacheKey() >> 32);
}

ZPaintEngine *ZImage::paintEngine() const
{
    if (!d)
        return nullptr;
    // Painting writes the pixels: the engine must belong to this handle's own copy, or a copy
    // sharing the old pixels would keep (and could delete) the engine being painted with.
    const_cast<ZImage *>(this)->detach();
    if (!d)
        return nullptr;
    // Made on first use and kept with the pixels, so every painter on this image shares it.
    if (!d->paintEngine)
        d->paintEngine = new ZRasterPaintEngine(const_cast<ZImage *>(this));
    return d->paintEngine;
}

int ZImage::metric(PaintDeviceMetric metric) const
{
    if (!d)
        return 0;
    switch (metric) {
    case MetricWidth:
        return d->width;
    case MetricHeight:
        return d->height;
    case MetricWidthMM:
        return zRound(d->width * 1000 / d->dpmx);
    case MetricHeightMM:
        return zRound(d->height * 1000 / d->dpmy);
    case MetricColorCount:
        return d->colortable.size();
    case MetricDepth:
        return d->depth;
    case MetricDpiX:
    case MetricPhysicalDpiX:
        return zRound(d->dpmx * 0.0254);
    case MetricDpiY:
    case MetricPhysicalDpiY:
        return zRound(d->dpmy * 0.0254);
    case MetricDevicePixelRatio:
        return int(d->devicePixelRatio);
    }
    zWarning("ZImage::metric(): Unhandled metric type %d", int(metric));
    return 0;
}

int ZImage::dotsPerMeterX() const
{
    return d ? zRound(d->dpmx) : 0;
}

int ZImage::dotsPerMeterY() const
{
    return d ? zRound(d->dpmy) : 0;
}

void ZImage::setDotsPerMeterX(int x)
{
    if (!d || !x)
        return;
    detach();
    if (d)
        d->dpmx = x;
}

void ZImage::setDotsPerMeterY(int y)
{
    if (!d || !y)
        return;
    detach();
    if (d)
        d->dpmy = y;
}

ZPoint ZImage::offset() const
{
    return d ? d->offset : ZPoint();
}

void ZImage::setOffset(const ZPoint &p)
{
    if (!d)
        return;
    detach();
    if (d)
        d->offset = p;
}

ZStringList ZImage::textKeys() const
{
    return d ? ZStringList(d->text.keys()) : ZStringList();
}

ZString ZImage::text(const ZString &key) const
{
    if (!d)
        return ZString();
    if (!key.isEmpty())
        return d->text.value(key);
    ZString all;
    for (auto it = d->text.constBegin(); it != d->text.constEnd(); ++it) {
        if (!all.isEmpty())
            all += ZLatin1String("\n\n");
        all += it.key() + ZLatin1String(": ") + it.value().simplified();
    }
    return all;
}

void ZImage::setText(const ZString &key, const ZString &value)
{
    if (!d)
        return;
    detach();
    if (d)
        d->text.insert(key, value);
}

static ZString textKey(const char *key, const char *lang)
{
    ZString k = ZString::fromLatin1(key);
    if (lang && *lang)
        k += ZLatin1Char('/') + ZString::fromLatin1(lang);
    return k;
}

ZString ZImage::text(const char *key, const char *lang) const
{
    return d ? text(textKey(key, lang)) : ZString();
}

ZString ZImage::text(const ZImageTextKeyLang &kl) const
{
    if (!d)
        return ZString();
    ZString k = ZString::fromLatin1(kl.key.constData());
    if (!kl.lang.isEmpty())
        k += ZLatin1Char('/') + ZString::fromLatin1(kl.lang.constData());
    return text(k);
}

void ZImage::setText(const char *key, const char *lang, const ZString &value)
{
    if (!d)
        return;
    detach();
    if (d)
        setText(textKey(key, lang), value);
}

ZList<ZImageTextKeyLang> ZImage::textList() const
{
    ZList<ZImageTextKeyLang> list;
    if (!d)
        return list;
    for (auto it = d->text.constBegin(); it != d->text.constEnd(); ++it) {
        const int slash = it.key().indexOf(ZLatin1Char('/'));
        if (slash > 0) {
            ZImageTextKeyLang kl;
            kl.key = it.key().left(slash).toLatin1();
            kl.lang = it.key().mid(slash + 1).toLatin1();
            list.append(kl);
        }
    }
    return list;
}

ZStringList ZImage::textLanguages() const
{
    ZStringList languages;
    if (!d)
        return languages;
    for (auto it = d->text.constBegin(); it != d->text.constEnd(); ++it) {
        const int slash = it.key().indexOf(ZLatin1Char('/'));
        if (slash > 0)
            languages.append(it.key().mid(slash + 1));
    }
    return languages;
}

ZImage ZImage::copy(const ZRect &r) const
{
    if (!d)
        return ZImage();

    if (r.isNull()) {
        ZImage image(d->width, d->height, d->format);
        if (image.isNull())
            return image;
        if (image.d->nbytes != d->nbytes) {
            const int bpl = image.bytesPerLine() < bytesPerLine() ? image.bytesPerLine() : bytesPerLine();
            for (int i = 0; i < d->height; ++i)
                memcpy(image.d->data + i * image.d->bytes_per_line, d->data + i * d->bytes_per_line,
                       size_t(bpl));
        } else {
            memcpy(image.d->data, d->data, size_t(d->nbytes));
        }
        image.d->colortable = d->colortable;
        image.d->dpmx = d->dpmx;
        image.d->dpmy = d->dpmy;
        image.d->devicePixelRatio = d->devicePixelRatio;
        image.d->offset = d->offset;
        image.d->hasAlphaInColorTable = d->hasAlphaInColorTable;
        image.d->text = d->text;
        return image;
    }

    int x = r.x();
    int y = r.y();
    const int w = r.width();
    const int h = r.height();
    int dx = 0;
    int dy = 0;
    if (w <= 0 || h <= 0)
        return ZImage();
    ZImage image(w, h, d->format);
    if (image.isNull())
        return image;

    if (x < 0 || y < 0 || x + w > d->width || y + h > d->height) {
        image.fill(0u);
        if (x < 0) {
            dx = -x;
            x = 0;
        }
        if (y < 0) {
            dy = -y;
            y = 0;
        }
    }
    image.d->colortable = d->colortable;

    int pixels_to_copy = w - dx > 0 ? w - dx : 0;
    if (x > d->width)
        pixels_to_copy = 0;
    else if (pixels_to_copy > d->width - x)
        pixels_to_copy = d->width - x;
    int lines_to_copy = h - dy > 0 ? h - dy : 0;
    if (y > d->height)
        lines_to_copy = 0;
    else if (lines_to_copy > d->height - y)
        lines_to_copy = d->height - y;

    bool byteAligned = true;
    if (d->format == Format_Mono || d->format == Format_MonoLSB)
        byteAligned = !(dx & 7) && !(x & 7) && !(pixels_to_copy & 7);

    if (byteAligned) {
        const uchar *src = d->data + ((x * d->depth) >> 3) + y * d->bytes_per_line;
        uchar *dest = image.d->data + ((dx * d->depth) >> 3) + dy * image.d->bytes_per_line;
        const int bytes_to_copy = (pixels_to_copy * d->depth) >> 3;
        for (int i = 0; i < lines_to_copy; ++i) {
            memcpy(dest, src, size_t(bytes_to_copy));
            src += d->bytes_per_line;
            dest += image.d->bytes_per_line;
        }
    } else if (d->format == Format_Mono) {
        const uchar *src = d->data + y * d->bytes_per_line;
        uchar *dest = image.d->data + dy * image.d->bytes_per_line;
        for (int i = 0; i < lines_to_copy; ++i) {
            for (int j = 0; j < pixels_to_copy; ++j) {
                if (src[(x + j) >> 3] & (0x80 >> ((x + j) & 7)))
                    dest[(dx + j) >> 3] |= uchar(0x80 >> ((dx + j) & 7));
                else
                    dest[(dx + j) >> 3] &= uchar(~(0x80 >> ((dx + j) & 7)));
            }
            src += d->bytes_per_line;
            dest += image.d->bytes_per_line;
        }
    } else {
        Z_ASSERT(d->format == Format_MonoLSB);
        const uchar *src = d->data + y * d->bytes_per_line;
        uchar *dest = image.d->data + dy * image.d->bytes_per_line;
        for (int i = 0; i < lines_to_copy; ++i) {
            for (int j = 0; j < pixels_to_copy; ++j) {
                if (src[(x + j) >> 3] & (0x1 << ((x + j) & 7)))
                    dest[(dx + j) >> 3] |= uchar(0x1 << ((dx + j) & 7));
                else
                    dest[(dx + j) >> 3] &= uchar(~(0x1 << ((dx + j) & 7)));
            }
            src += d->bytes_per_line;
            dest += image.d->bytes_per_line;
        }
    }

    image.d->dpmx = dotsPerMeterX();
    image.d->dpmy = dotsPerMeterY();
    image.d->devicePixelRatio = devicePixelRatio();
    image.d->offset = offset();
    image.d->hasAlphaInColorTable = d->hasAlphaInColorTable;
    image.d->text = d->text;
    return image;
}

ZDebug operator<<(ZDebug dbg, const ZImage &image)
{
    // The size's own form puts spacing back on, so the bracket asks for none again.
    dbg.nospace() << "ZImage(" << image.size();
    dbg.nospace() << ')';
    return dbg.space();
}
