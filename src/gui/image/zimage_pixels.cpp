// Reading and writing single pixels, fills, inversion, grey and alpha tests, the alpha
// channel, the mask builders, equality and sub-image copies.

#include "gui/image/zimage_p.h"

#include "corelib/global/zlogging.h"
#include "gui/painting/zdrawhelper_p.h"
#include "gui/painting/zpainter.h"

#include <cstring>

namespace {

// Formats without a fast path read and write single pixels through the pixel layouts.
ZRgb fetchThroughLayout(const ZImageData *d, const uchar *line, int x)
{
    const ZPixelFormatLayout *layout = &zo_pixelLayouts[d->format];
    const uint raw = zo_fetchPixel[layout->bpp](line, x);
    uint buffer;
    return *layout->toArgb32Pm(&buffer, &raw, 1, layout, nullptr);
}

void storeThroughLayout(const ZImageData *d, uchar *line, int x, uint premultiplied)
{
    const ZPixelFormatLayout *layout = &zo_pixelLayouts[d->format];
    uint buffer;
    const uint *raw = layout->fromArgb32Pm(&buffer, &premultiplied, 1, layout, nullptr);
    zo_storePixels[layout->bpp](line, raw, x, 1);
}

inline ZRgb tableEntry(const ZImageData *d, int index)
{
    // An index without an entry reads as transparent black, never past the table.
    return index < d->colortable.size() ? d->colortable.at(index) : ZRgb(0);
}

bool monoBit(const ZImageData *d, const uchar *line, int x)
{
    const uchar byte = line[x >> 3];
    return d->format == ZImage::Format_Mono ? (byte >> (7 - (x & 7))) & 1 : (byte >> (x & 7)) & 1;
}

} // namespace

bool ZImage::valid(int x, int y) const
{
    return d && x >= 0 && x < d->width && y >= 0 && y < d->height;
}

int ZImage::pixelIndex(int x, int y) const
{
    if (!valid(x, y)) {
        zWarning("ZImage::pixelIndex: coordinate (%d,%d) out of range", x, y);
        return -12345;
    }
    const uchar *s = d->data + y * d->bytes_per_line;
    switch (d->format) {
    case Format_Mono:
    case Format_MonoLSB:
        return monoBit(d, s, x);
    case Format_Indexed8:
        return s[x];
    default:
        zWarning("ZImage::pixelIndex: Not applicable for %d-bpp images (no palette)", d->depth);
        return 0;
    }
}

ZRgb ZImage::pixel(int x, int y) const
{
    if (!valid(x, y)) {
        zWarning("ZImage::pixel: coordinate (%d,%d) out of range", x, y);
        return 12345;
    }
    const uchar *s = d->data + y * d->bytes_per_line;
    switch (d->format) {
    case Format_Mono:
    case Format_MonoLSB:
        return tableEntry(d, monoBit(d, s, x));
    case Format_Indexed8:
        return tableEntry(d, s[x]);
    case Format_RGB32:
        return reinterpret_cast<const ZRgb *>(s)[x] | 0xff000000;
    case Format_ARGB32:
    case Format_ARGB32_Premultiplied:
        return reinterpret_cast<const ZRgb *>(s)[x];
    case Format_RGB565:
        return rgb565ToRgb32(reinterpret_cast<const ushort *>(s)[x]);
    case Format_RGBX8888:
    case Format_RGBA8888:
    case Format_RGBA8888_Premultiplied:
        return zSwapRedBlue(reinterpret_cast<const ZRgb *>(s)[x]);
    default:
        return fetchThroughLayout(d, s, x);
    }
}

void ZImage::setPixel(int x, int y, uint index_or_rgb)
{
    if (!valid(x, y)) {
        zWarning("ZImage::setPixel: coordinate (%d,%d) out of range", x, y);
        return;
    }
    uchar *s = scanLine(y);
    if (!s)
        return;
    switch (d->format) {
    case Format_Mono:
    case Format_MonoLSB: {
        if (index_or_rgb > 1) {
            zWarning("ZImage::setPixel: Index %d out of range", int(index_or_rgb));
            return;
        }
        const uchar bit = d->format == Format_Mono ? uchar(0x80 >> (x & 7)) : uchar(1 << (x & 7));
        if (index_or_rgb)
            s[x >> 3] |= bit;
        else
            s[x >> 3] &= uchar(~bit);
        return;
    }
    case Format_Indexed8:
        if (index_or_rgb >= uint(d->colortable.size())) {
            zWarning("ZImage::setPixel: Index %d out of range", int(index_or_rgb));
            return;
        }
        s[x] = uchar(index_or_rgb);
        return;
    case Format_RGB32:
        reinterpret_cast<ZRgb *>(s)[x] = index_or_rgb | 0xff000000;
        return;
    case Format_ARGB32:
    case Format_ARGB32_Premultiplied:
        reinterpret_cast<ZRgb *>(s)[x] = index_or_rgb;
        return;
    case Format_RGB565:
        reinterpret_cast<ushort *>(s)[x] = rgb32ToRgb565(zUnpremultiply(index_or_rgb));
        return;
    case Format_RGBX8888:
        reinterpret_cast<ZRgb *>(s)[x] = zSwapRedBlue(index_or_rgb | 0xff000000);
        return;
    case Format_RGBA8888:
    case Format_RGBA8888_Premultiplied:
        reinterpret_cast<ZRgb *>(s)[x] = zSwapRedBlue(index_or_rgb);
        return;
    default:
        storeThroughLayout(d, s, x, index_or_rgb);
        return;
    }
}

void ZImage::fill(uint pixel)
{
    if (!d)
        return;
    detach();
    if (!d)
        return;
    const int w = d->width;
    const int h = d->height;
    const int stride = d->bytes_per_line;
    switch (d->depth) {
    case 1:
        zo_rectfill<uchar>(d->data, (pixel & 1) ? 0xff : 0, 0, 0, (w + 7) / 8, h, stride);
        break;
    case 8:
        zo_rectfill<uchar>(d->data, uchar(pixel), 0, 0, w, h, stride);
        break;
    case 16:
        zo_rectfill<ushort>(reinterpret_cast<ushort *>(d->data), ushort(pixel), 0, 0, w, h, stride);
        break;
    case 24:
        zo_rectfill_24(d->data, pixel & 0xffffff, 0, 0, w, h, stride);
        break;
    case 32:
        if (d->format == Format_RGB32 || d->format == Format_RGBX8888)
            pixel |= 0xff000000;
        zo_rectfill<uint>(reinterpret_cast<uint *>(d->data), pixel, 0, 0, w, h, stride);
        break;
    }
}

void ZImage::fill(Zo::GlobalColor color)
{
    fill(ZColor(color));
}

void ZImage::fill(const ZColor &color)
{
    if (!d)
        return;
    detach();
    if (!d)
        return;
    const ZRgb word = color.rgba();
    switch (d->format) {
    case Format_Mono:
    case Format_MonoLSB:
        fill(color == ZColor(Zo::color1) ? 1u : 0u);
        break;
    case Format_Indexed8: {
        uint index = 0;
        for (int i = 0; i < d->colortable.size(); ++i) {
            if (d->colortable.at(i) == word) {
                index = uint(i);
                break;
            }
        }
        fill(index);
        break;
    }
    case Format_RGB32:
    case Format_ARGB32:
        fill(uint(word));
        break;
    case Format_ARGB32_Premultiplied:
        fill(uint(zPremultiply(word)));
        break;
    case Format_RGB565:
        fill(uint(rgb32ToRgb565(word)));
        break;
    case Format_RGBX8888:
        fill(zSwapRedBlue(word | 0xff000000));
        break;
    case Format_RGBA8888:
        fill(zSwapRedBlue(word));
        break;
    case Format_RGBA8888_Premultiplied:
        fill(zSwapRedBlue(zPremultiply(word)));
        break;
    default: {
        // The packed formats: the raster engine converts the colour into them.
        ZPainter p(this);
        p.setCompositionMode(ZPainter::CompositionMode_Source);
        p.fillRect(ZRectF(rect()), color);
        break;
    }
    }
}

void ZImage::invertPixels(InvertMode mode)
{
    if (!d)
        return;
    detach();
    if (!d)
        return;
    if (d->depth == 32) {
        const uint mask = mode == InvertAllChannels ? 0xffffffffu : 0x00ffffffu;
        uint *p = reinterpret_cast<uint *>(d->data);
        const int n = d->nbytes / 4;
        for (int i = 0; i < n; ++i)
            p[i] ^= mask;
        return;
    }
    const int used = (d->width * d->depth + 7) / 8;
    for (int y = 0; y < d->height; ++y) {
        uchar *s = d->data + y * d->bytes_per_line;
        for (int i = 0; i < used; ++i)
            s[i] = uchar(~s[i]);
    }
}

bool ZImage::allGray() const
{
    if (!d)
        return true;
    switch (d->depth) {
    case 1:
    case 8:
        for (int i = 0; i < d->colortable.size(); ++i) {
            if (!zIsGray(d->colortable.at(i)))
                return false;
        }
        return true;
    case 32:
        for (int y = 0; y < d->height; ++y) {
            const ZRgb *p = reinterpret_cast<const ZRgb *>(d->data + y * d->bytes_per_line);
            for (int x = 0; x < d->width; ++x) {
                if (!zIsGray(p[x]))
                    return false;
            }
        }
        return true;
    default:
        break;
    }
    if (d->format == Format_RGB565) {
        for (int y = 0; y < d->height; ++y) {
            const ushort *p = reinterpret_cast<const ushort *>(d->data + y * d->bytes_per_line);
            for (int x = 0; x < d->width; ++x) {
                if (!zIsGray(rgb565ToRgb32(p[x])))
                    return false;
            }
        }
        return true;
    }
    const ZPixelFormatLayout *layout = &zo_pixelLayouts[d->format];
    uint raw[buffer_size];
    uint words[buffer_size];
    for (int y = 0; y < d->height; ++y) {
        const uchar *line = d->data + y * d->bytes_per_line;
        for (int x = 0; x < d->width; x += buffer_size) {
            const int n = d->width - x < buffer_size ? d->width - x : buffer_size;
            const uint *values = zo_fetchPixels[layout->bpp](raw, line, x, n);
            const uint *p = layout->toArgb32Pm(words, values, n, layout, nullptr);
            for (int i = 0; i < n; ++i) {
                if (!zIsGray(p[i]))
                    return false;
            }
        }
    }
    return true;
}

bool ZImage::isGrayscale() const
{
    if (!d)
        return false;
    switch (d->depth) {
    case 32:
    case 24:
    case 16:
        return allGray();
    case 8:
        for (int i = 0; i < d->colortable.size(); ++i) {
            if (d->colortable.at(i) != ZRgb(0xff000000u | uint(i) * 0x010101u))
                return false;
        }
        return true;
    }
    return false;
}

bool ZImage::hasAlphaChannel() const
{
    if (!d)
        return false;
    switch (d->format) {
    case Format_ARGB32:
    case Format_ARGB32_Premultiplied:
    case Format_ARGB8565_Premultiplied:
    case Format_ARGB6666_Premultiplied:
    case Format_ARGB8555_Premultiplied:
    case Format_ARGB4444_Premultiplied:
    case Format_RGBA8888:
    case Format_RGBA8888_Premultiplied:
        return true;
    case Format_Mono:
    case Format_MonoLSB:
    case Format_Indexed8:
        return d->hasAlphaInColorTable;
    default:
        return false;
    }
}

int ZImage::bitPlaneCount() const
{
    if (!d)
        return 0;
    switch (d->format) {
    case Format_RGB32:
    case Format_RGBX8888:
        return 24;
    case Format_RGB666:
        return 18;
    case Format_RGB555:
        return 15;
    case Format_ARGB8555_Premultiplied:
        return 23;
    case Format_RGB444:
        return 12;
    default:
        return zo_depthForFormat(d->format);
    }
}

bool ZImageData::checkForAlphaPixels() const
{
    switch (format) {
    case ZImage::Format_Mono:
    case ZImage::Format_MonoLSB:
    case ZImage::Format_Indexed8:
        return hasAlphaInColorTable;
    case ZImage::Format_ARGB32:
    case ZImage::Format_ARGB32_Premultiplied:
    case ZImage::Format_RGBA8888:
    case ZImage::Format_RGBA8888_Premultiplied:
    case ZImage::Format_ARGB8565_Premultiplied:
    case ZImage::Format_ARGB6666_Premultiplied:
    case ZImage::Format_ARGB8555_Premultiplied:
    case ZImage::Format_ARGB4444_Premultiplied:
        break;
    default:
        return false;
    }
    const ZPixelFormatLayout *layout = &zo_pixelLayouts[format];
    const uint alphaMask = ((1u << layout->alphaWidth) - 1) << layout->alphaShift;
    uint raw[buffer_size];
    for (int y = 0; y < height; ++y) {
        const uchar *line = data + y * bytes_per_line;
        for (int x = 0; x < width; x += buffer_size) {
            const int n = width - x < buffer_size ? width - x : buffer_size;
            const uint *values = zo_fetchPixels[layout->bpp](raw, line, x, n);
            for (int i = 0; i < n; ++i) {
                if ((values[i] & alphaMask) != alphaMask)
                    return true;
            }
        }
    }
    return false;
}

ZImage ZImage::createMaskFromColor(ZRgb color, Zo::MaskMode mode) const
{
    if (!d)
        return ZImage();
    ZImage mask(d->width, d->height, Format_MonoLSB);
    if (mask.isNull()) {
        zWarning("ZImage: out of memory, returning null image");
        return mask;
    }
    mask.fill(0u);
    uchar *bits = mask.d->data;
    const int mbpl = mask.d->bytes_per_line;
    for (int y = 0; y < d->height; ++y) {
        uchar *m = bits + y * mbpl;
        if (d->depth == 32) {
            const ZRgb *p = reinterpret_cast<const ZRgb *>(d->data + y * d->bytes_per_line);
            for (int x = 0; x < d->width; ++x) {
                if (p[x] == color)
                    m[x >> 3] |= uchar(1 << (x & 7));
            }
        } else {
            for (int x = 0; x < d->width; ++x) {
                if (pixel(x, y) == color)
                    m[x >> 3] |= uchar(1 << (x & 7));
            }
        }
    }
    if (mode == Zo::MaskOutColor)
        mask.invertPixels();
    return mask;
}

bool ZImage::operator==(const ZImage &other) const
{
    if (d == other.d)
        return true;
    if (!d || !other.d)
        return false;
    if (d->width != other.d->width || d->height != other.d->height || d->format != other.d->format)
        return false;
    if (d->format == Format_RGB32) {
        for (int y = 0; y < d->height; ++y) {
            const ZRgb *a = reinterpret_cast<const ZRgb *>(constScanLine(y));
            const ZRgb *b = reinterpret_cast<const ZRgb *>(other.constScanLine(y));
            for (int x = 0; x < d->width; ++x) {
                if ((a[x] & 0x00ffffff) != (b[x] & 0x00ffffff))
                    return false;
            }
        }
        return true;
    }
    if (d->format > Format_RGB32) {
        const int n = d->width * d->depth / 8;
        if (n == d->bytes_per_line && n == other.d->bytes_per_line)
            return memcmp(d->data, other.d->data, size_t(d->nbytes)) == 0;
        for (int y = 0; y < d->height; ++y) {
            if (memcmp(constScanLine(y), other.constScanLine(y), size_t(n)) != 0)
                return false;
        }
        return true;
    }
    for (int y = 0; y < d->height; ++y) {
        for (int x = 0; x < d->width; ++x) {
            if (tableEntry(d, pixelIndex(x, y)) != tableEntry(other.d, other.pixelIndex(x, y)))
                return false;
        }
    }
    return true;
}
