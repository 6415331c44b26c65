// The entry points of format conversion: into a new image, onto a given colour table, and
// of a record in place.

#include "gui/image/zimage_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/tools/zhash.h"
#include "gui/image/zimage_conversions_p.h"

#include <cstdlib>

namespace {

// The entry with the smallest sum of channel differences; ties go to the lowest index.
int closestMatch(ZRgb pixel, const ZVector<ZRgb> &table)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < table.size(); ++i) {
        const ZRgb c = table.at(i);
        const int distance = abs(zRed(c) - zRed(pixel)) + abs(zGreen(c) - zGreen(pixel))
                             + abs(zBlue(c) - zBlue(pixel)) + abs(zAlpha(c) - zAlpha(pixel));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

ZImage convertWithPalette(const ZImage &src, ZImage::Format format, const ZVector<ZRgb> &colorTable)
{
    ZImage dest(src.size(), format);
    if (dest.isNull())
        return dest;
    dest.setColorTable(colorTable);

    const ZStringList parts = src.text().split(ZLatin1String("\n"), ZString::DropEmptySegments);
    for (const ZString &part : parts) {
        const ZStringList pieces = part.split(ZLatin1String(": "));
        // A part without ": " has no value; it is dropped rather than read past its end.
        if (pieces.size() >= 2)
            dest.setText(pieces.at(0), pieces.at(1));
    }

    const int h = src.height();
    const int w = src.width();
    ZHash<ZRgb, int> cache;
    if (format == ZImage::Format_Indexed8) {
        for (int y = 0; y < h; ++y) {
            const ZRgb *s = reinterpret_cast<const ZRgb *>(src.constScanLine(y));
            uchar *b = dest.scanLine(y);
            for (int x = 0; x < w; ++x) {
                auto it = cache.constFind(s[x]);
                int index;
                if (it == cache.constEnd())
                    index = cache.insert(s[x], closestMatch(s[x], colorTable)).value();
                else
                    index = it.value();
                b[x] = uchar(index);
            }
        }
    } else {
        ZVector<ZRgb> table = colorTable;
        table.resize(2);
        for (int i = colorTable.size(); i < 2; ++i)
            table[i] = 0;
        for (int y = 0; y < h; ++y) {
            const ZRgb *s = reinterpret_cast<const ZRgb *>(src.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                auto it = cache.constFind(s[x]);
                int index;
                if (it == cache.constEnd())
                    index = cache.insert(s[x], closestMatch(s[x], table)).value();
                else
                    index = it.value();
                dest.setPixel(x, y, uint(index));
            }
        }
    }
    return dest;
}

} // namespace

ZImage ZImage::convertToFormat_helper(Format format, Zo::ImageConversionFlags flags) const
{
    if (!d || d->format == format)
        return *this;
    if (format == Format_Invalid || d->format == Format_Invalid)
        return ZImage();

    ZImageConverter converter = zo_imageConverters[d->format][format];
    if (!converter && format > Format_Indexed8 && d->format > Format_Indexed8)
        converter = zo_convertThroughLayouts;

    if (converter) {
        ZImage image(d->width, d->height, format);
        if (image.isNull()) {
            zWarning("ZImage: out of memory, returning null image");
            return ZImage();
        }
        image.setDotsPerMeterY(dotsPerMeterY());
        image.setDotsPerMeterX(dotsPerMeterX());
        image.setDevicePixelRatio(devicePixelRatio());
        image.d->text = d->text;
        converter(image.d, d, flags);
        return image;
    }

    // Index formats the matrix lacks go through ARGB32.
    Z_ASSERT(format != ZImage::Format_ARGB32);
    Z_ASSERT(d->format != ZImage::Format_ARGB32);
    const ZImage inter = convertToFormat(Format_ARGB32, flags);
    return inter.convertToFormat(format, flags);
}

ZImage ZImage::convertToFormat(Format format, const ZVector<ZRgb> &colorTable,
                               Zo::ImageConversionFlags flags) const
{
    if (!d)
        return ZImage();
    if (d->format == format)
        return *this;
    if ((format == Format_Indexed8 || format == Format_Mono || format == Format_MonoLSB) && d->depth == 32)
        return convertWithPalette(*this, format, colorTable);

    const ZImageConverter converter = zo_imageConverters[d->format][format];
    if (!converter)
        return ZImage();
    ZImage image(d->width, d->height, format);
    if (image.isNull()) {
        zWarning("ZImage: out of memory, returning null image");
        return ZImage();
    }
    image.setDevicePixelRatio(devicePixelRatio());
    image.d->text = d->text;
    converter(image.d, d, flags);
    return image;
}

bool ZImage::convertToFormat_inplace(Format format, Zo::ImageConversionFlags flags)
{
    return d && d->convertInPlace(format, flags);
}

bool ZImageData::convertInPlace(ZImage::Format newFormat, Zo::ImageConversionFlags flags)
{
    if (format == newFormat)
        return true;
    if (ref.load() > 1)
        return false;
    // The in-place converters may rewrite or reallocate the buffer; a caller's buffer is
    // neither ours to resize nor, when read-only, ours to write, so such records convert by copy.
    if (!ownsData || readOnly)
        return false;
    const ZInPlaceImageConverter converter = zo_imageInPlaceConverters[format][newFormat];
    if (converter)
        return converter(this, flags);
    if (format > ZImage::Format_Indexed8 && newFormat > ZImage::Format_Indexed8)
        return zo_convertThroughLayoutsInPlace(this, newFormat, flags);
    return false;
}
