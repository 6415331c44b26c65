#include "gui/image/zbitmap.h"

#include "corelib/kernel/zvariant.h"
#include "gui/image/zimage_p.h"
#include "gui/image/zplatformpixmap_p.h"
#include "gui/kernel/zguiapplication_p.h"
#include "gui/kernel/zguivariant_p.h"
#include "gui/kernel/zplatformintegration_p.h"
#include "gui/painting/zmatrix.h"
#include "gui/painting/ztransform.h"

#include <cstring>

namespace {

struct BitmapRow
{
    static bool compare(const ZVariant::Private *a, const ZVariant::Private *b)
    {
        typedef ZGuiVariant::Ops<ZBitmap> Ops;
        return Ops::value(a).cacheKey() == Ops::value(b).cacheKey();
    }
    BitmapRow()
    {
        typedef ZoMetaTypePrivate::ZMetaTypeFunctionHelper<ZBitmap> Fn;
        typedef ZGuiVariant::Ops<ZBitmap> Ops;
        const ZGuiVariant::TypeOps ops = {Ops::construct, Ops::clear, compare, nullptr,
                                          Ops::debugStream};
        const ZMetaTypeInterface meta = {
            Fn::Create, Fn::Delete, Ops::save, Ops::load, Fn::Construct, Fn::Destruct,
            int(sizeof(ZBitmap)),
            ZMetaType::TypeFlags(ZFlag(ZoMetaTypePrivate::ZMetaTypeFlagsOf<ZBitmap>::value
                                       | ZMetaType::DeclaredMetaType)),
            nullptr};
        ZGuiVariant::registerType(ZMetaTypeId2<ZBitmap>::MetaType, ops, meta);
    }
};
const BitmapRow bitmapRow;

} // namespace

ZBitmap::ZBitmap() : ZPixmap(ZSize(0, 0), ZPlatformPixmap::PixelTypeBitmap)
{
}

ZBitmap::ZBitmap(int w, int h) : ZPixmap(ZSize(w, h), ZPlatformPixmap::PixelTypeBitmap)
{
}

ZBitmap::ZBitmap(const ZSize &size) : ZPixmap(size, ZPlatformPixmap::PixelTypeBitmap)
{
}

ZBitmap::ZBitmap(const ZPixmap &pixmap)
{
    ZBitmap::operator=(pixmap);
}

ZBitmap::ZBitmap(const ZString &fileName, const char *format)
    : ZPixmap(ZSize(0, 0), ZPlatformPixmap::PixelTypeBitmap)
{
    load(fileName, format, Zo::MonoOnly);
}

ZBitmap::~ZBitmap() = default;

ZBitmap &ZBitmap::operator=(const ZPixmap &pixmap)
{
    if (pixmap.isNull()) {
        ZBitmap bm(0, 0);
        ZBitmap::swap(bm);
    } else if (pixmap.depth() == 1) {
        ZPixmap::operator=(pixmap);
    } else {
        *this = ZBitmap::fromImage(pixmap.toImage());
    }
    return *this;
}

ZBitmap::operator ZVariant() const
{
    return ZVariant::fromValue(*this);
}

ZBitmap ZBitmap::fromImage(const ZImage &image, Zo::ImageConversionFlags flags)
{
    if (image.isNull())
        return ZBitmap();
    ZImage img = image.convertToFormat(ZImage::Format_MonoLSB, flags);
    const ZRgb black = ZColor(Zo::black).rgb();
    const ZRgb white = ZColor(Zo::white).rgb();
    // Value 1 must be the drawn (black) part.
    if (img.color(0) == black && img.color(1) == white) {
        img.invertPixels();
        img.setColor(0, white);
        img.setColor(1, black);
    }
    ZPlatformPixmap *data = ZGuiApplicationPrivate::platformIntegration()->createPlatformPixmap(
            ZPlatformPixmap::PixelTypeBitmap);
    data->fromImage(img, flags | Zo::MonoOnly);
    return ZBitmap(ZPixmap(data));
}

ZBitmap ZBitmap::fromData(const ZSize &size, const uchar *bits, ZImage::Format monoFormat)
{
    Z_ASSERT(monoFormat == ZImage::Format_Mono || monoFormat == ZImage::Format_MonoLSB);
    ZImage image(size, monoFormat);
    // No image for that size: nothing to copy the rows into.
    if (image.isNull())
        return ZBitmap();
    image.setColor(0, ZColor(Zo::color0).rgb());
    image.setColor(1, ZColor(Zo::color1).rgb());
    const int bytesPerLine = (size.width() + 7) / 8;
    for (int y = 0; y < size.height(); ++y)
        memcpy(image.scanLine(y), bits + bytesPerLine * y, bytesPerLine);
    return ZBitmap::fromImage(image);
}

ZBitmap ZBitmap::transformed(const ZTransform &matrix) const
{
    return ZBitmap(ZPixmap::transformed(matrix, Zo::FastTransformation));
}

ZBitmap ZBitmap::transformed(const ZMatrix &matrix) const
{
    return transformed(ZTransform(matrix));
}

// Mask operations of the pixmap: they produce or take bitmaps.

ZBitmap ZPixmap::mask() const
{
    if (!data || !hasAlphaChannel())
        return ZBitmap();
    ZImage img = toImage();
    if (img.depth() < 32)
        img = img.convertToFormat(ZImage::Format_ARGB32_Premultiplied);
    ZImage m(img.width(), img.height(), ZImage::Format_MonoLSB);
    if (m.isNull())
        return ZBitmap();
    m.setColorCount(2);
    m.setColor(0, ZColor(Zo::color0).rgba());
    m.setColor(1, ZColor(Zo::color1).rgba());
    const int bpl = m.bytesPerLine();
    for (int y = 0; y < img.height(); ++y) {
        const ZRgb *src = reinterpret_cast<const ZRgb *>(img.constScanLine(y));
        uchar *dest = m.scanLine(y);
        memset(dest, 0, bpl);
        for (int x = 0; x < img.width(); ++x) {
            if (zAlpha(src[x]) > 0)
                dest[x >> 3] |= uchar(1 << (x & 7));
        }
    }
    return ZBitmap::fromImage(m);
}

void ZPixmap::setMask(const ZBitmap &mask)
{
    if (paintingActive()) {
        zWarning("ZPixmap::setMask: Cannot set mask while pixmap is being painted on");
        return;
    }
    if (!mask.isNull() && mask.size() != size()) {
        zWarning("ZPixmap::setMask() mask size differs from pixmap size");
        return;
    }
    if (isNull() || mask.data == data)
        return;
    detach();
    ZImage image = data->toImage();
    if (mask.size().isEmpty()) {
        if (image.depth() != 1)
            image = image.convertToFormat(ZImage::Format_RGB32);
    } else if (image.depth() == 1) {
        const ZImage m = mask.toImage().convertToFormat(image.format());
        const int bpl = image.bytesPerLine();
        for (int y = 0; y < image.height(); ++y) {
            uchar *dst = image.scanLine(y);
            const uchar *src = m.constScanLine(y);
            for (int x = 0; x < bpl; ++x)
                dst[x] &= src[x];
        }
    } else {
        const ZImage m = mask.toImage().convertToFormat(ZImage::Format_MonoLSB);
        image = image.convertToFormat(ZImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y) {
            const uchar *bits = m.constScanLine(y);
            ZRgb *pixels = reinterpret_cast<ZRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (!(bits[x >> 3] & (1 << (x & 7))))
                    pixels[x] = 0;
            }
        }
    }
    data->fromImage(image, Zo::AutoColor);
}

ZBitmap ZPixmap::createHeuristicMask(bool clipTight) const
{
    return ZBitmap::fromImage(toImage().createHeuristicMask(clipTight));
}

ZBitmap ZPixmap::createMaskFromColor(const ZColor &maskColor, Zo::MaskMode mode) const
{
    const ZImage image = toImage().convertToFormat(ZImage::Format_ARGB32);
    return ZBitmap::fromImage(image.createMaskFromColor(maskColor.rgba(), mode));
}
