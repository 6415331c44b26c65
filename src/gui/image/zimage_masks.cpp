// The alpha channel in and out, and the alpha and heuristic masks; these convert formats.

#include "gui/image/zimage_p.h"
#include "gui/painting/zpaintengine.h"

#include "corelib/global/zlogging.h"
#include "gui/image/zimage_conversions_p.h"

namespace {

inline uint divideBy255(uint x)
{
    return (x + (x >> 8) + 0x80) >> 8;
}

// Each of the four channels times a / 255, rounded.
inline ZRgb scaleWord(ZRgb w, uint a)
{
    return (divideBy255(uint(zAlpha(w)) * a) << 24) | (divideBy255(uint(zRed(w)) * a) << 16)
           | (divideBy255(uint(zGreen(w)) * a) << 8) | divideBy255(uint(zBlue(w)) * a);
}

} // namespace

void ZImage::setAlphaChannel(const ZImage &alphaChannel)
{
    if (!d)
        return;
    const int w = d->width;
    const int h = d->height;
    if (w != alphaChannel.width() || h != alphaChannel.height()) {
        zWarning("ZImage::setAlphaChannel: Alpha channel must have same dimensions as the target image");
        return;
    }
    if (d->paintEngine && d->paintEngine->isActive()) {
        zWarning("ZImage::setAlphaChannel: Unable to set alpha channel while image is being painted on");
        return;
    }
    if (d->format == Format_ARGB32_Premultiplied)
        detach();
    else
        *this = convertToFormat(Format_ARGB32_Premultiplied);
    if (isNull())
        return;

    if (alphaChannel.d->depth == 8 && alphaChannel.isGrayscale()) {
        for (int y = 0; y < h; ++y) {
            const uchar *src = alphaChannel.constScanLine(y);
            ZRgb *dst = reinterpret_cast<ZRgb *>(d->data + y * d->bytes_per_line);
            for (int x = 0; x < w; ++x)
                dst[x] = scaleWord(dst[x], src[x]);
        }
        return;
    }
    const ZImage source = alphaChannel.convertToFormat(Format_RGB32);
    if (source.isNull())
        return;
    for (int y = 0; y < h; ++y) {
        const ZRgb *src = reinterpret_cast<const ZRgb *>(source.constScanLine(y));
        ZRgb *dst = reinterpret_cast<ZRgb *>(d->data + y * d->bytes_per_line);
        for (int x = 0; x < w; ++x)
            dst[x] = scaleWord(dst[x], uint(zGray(src[x])));
    }
}

ZImage ZImage::alphaChannel() const
{
    if (!d)
        return ZImage();
    const int w = d->width;
    const int h = d->height;
    ZImage image(w, h, Format_Indexed8);
    if (image.isNull())
        return image;
    image.setColorCount(256);
    for (int i = 0; i < 256; ++i)
        image.setColor(i, 0xff000000u | uint(i) * 0x010101u);

    if (!hasAlphaChannel()) {
        image.fill(255u);
        return image;
    }
    if (d->format == Format_Indexed8) {
        for (int y = 0; y < h; ++y) {
            const uchar *src = constScanLine(y);
            uchar *dst = image.scanLine(y);
            for (int x = 0; x < w; ++x)
                dst[x] = uchar(zAlpha((src[x] < d->colortable.size() ? d->colortable.at(src[x]) : 0u)));
        }
        return image;
    }
    ZImage source = *this;
    if (d->format != Format_ARGB32 && d->format != Format_ARGB32_Premultiplied
        && d->format != Format_RGBA8888 && d->format != Format_RGBA8888_Premultiplied)
        source = convertToFormat(Format_ARGB32);
    if (source.isNull())
        return ZImage();
    // The RGBA formats keep alpha in memory byte 3, which is a word's top byte here.
    for (int y = 0; y < h; ++y) {
        const ZRgb *src = reinterpret_cast<const ZRgb *>(source.constScanLine(y));
        uchar *dst = image.scanLine(y);
        for (int x = 0; x < w; ++x)
            dst[x] = uchar(zAlpha(src[x]));
    }
    return image;
}

ZImage ZImage::createAlphaMask(Zo::ImageConversionFlags flags) const
{
    if (!d || d->format == Format_RGB32)
        return ZImage();
    if (d->depth == 1)
        return convertToFormat(Format_Indexed8, flags).createAlphaMask(flags);
    ZImage mask(d->width, d->height, Format_MonoLSB);
    if (!mask.isNull())
        zo_ditherTo1Bit(mask.d, d, flags, true);
    return mask;
}

ZImage ZImage::createHeuristicMask(bool clipTight) const
{
    if (!d)
        return ZImage();
    if (d->depth != 32)
        return convertToFormat(Format_RGB32).createHeuristicMask(clipTight);

    const int w = d->width;
    const int h = d->height;
    ZImage m(w, h, Format_MonoLSB);
    if (m.isNull()) {
        zWarning("ZImage: out of memory, returning null image");
        return m;
    }
    m.setColorCount(2);
    m.setColor(0, ZColor(Zo::color0).rgba());
    m.setColor(1, ZColor(Zo::color1).rgba());
    m.fill(0xffu);

    auto at = [this](int x, int y) {
        return reinterpret_cast<const ZRgb *>(d->data + y * d->bytes_per_line)[x] & 0x00ffffff;
    };
    const ZRgb topRight = at(w - 1, 0);
    const ZRgb bottomLeft = at(0, h - 1);
    const ZRgb bottomRight = at(w - 1, h - 1);
    ZRgb background = at(0, 0);
    if (background != topRight && background != bottomLeft && background != bottomRight) {
        background = topRight;
        if (background != bottomRight && background != bottomLeft && bottomLeft == bottomRight)
            background = bottomRight;
    }

    uchar *const bits = m.d->data;
    const int mbpl = m.d->bytes_per_line;
    auto isSet = [bits, mbpl](int x, int y) { return (bits[y * mbpl + (x >> 3)] >> (x & 7)) & 1; };
    auto clear = [bits, mbpl](int x, int y) { bits[y * mbpl + (x >> 3)] &= uchar(~(1 << (x & 7))); };
    auto set = [bits, mbpl](int x, int y) { bits[y * mbpl + (x >> 3)] |= uchar(1 << (x & 7)); };

    bool done;
    do {
        done = true;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool interior = x > 0 && x < w - 1 && y > 0 && y < h - 1;
                if (interior && isSet(x - 1, y) && isSet(x + 1, y) && isSet(x, y - 1)
                    && isSet(x, y + 1))
                    continue;
                if (isSet(x, y) && at(x, y) == background) {
                    clear(x, y);
                    done = false;
                }
            }
        }
    } while (!done);

    if (!clipTight) {
        // Reads the source colours only, so widening never feeds on its own output.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (at(x, y) == background)
                    continue;
                if (x > 0)
                    set(x - 1, y);
                if (x < w - 1)
                    set(x + 1, y);
                if (y > 0)
                    set(x, y - 1);
                if (y < h - 1)
                    set(x, y + 1);
            }
        }
    }
    return m;
}
