#include "gui/image/zimage_conversions_p.h"

#include "gui/kernel/zguiapplication_p.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

typedef unsigned int uint;
typedef unsigned char uchar;
typedef ZFlags<Zo::ImageConversionFlag> Flags;

inline uint *lineOf(ZImageData *d, int y)
{
    return reinterpret_cast<uint *>(d->data + std::ptrdiff_t(y) * d->bytes_per_line);
}
inline const uint *lineOf(const ZImageData *d, int y)
{
    return reinterpret_cast<const uint *>(d->data + std::ptrdiff_t(y) * d->bytes_per_line);
}

// --- per-pixel operations --------------------------------------------------------------------

inline uint opaque(uint w) { return w | 0xff000000u; }
inline uint exchange(uint w) { return zSwapRedBlue(w); }

inline uint opOpaque(uint w) { return opaque(w); }
inline uint opExchangeOpaque(uint w) { return exchange(opaque(w)); }
inline uint opPremultiply(uint w) { return zPremultiply(w); }
inline uint opExchange(uint w) { return exchange(w); }
inline uint opExchangePremultiply(uint w) { return exchange(zPremultiply(w)); }
inline uint opOpaqueUnpremultiply(uint w) { return opaque(zo_unpremultiplyWord(w)); }
inline uint opUnpremultiply(uint w) { return zo_unpremultiplyWord(w); }
inline uint opExchangeOpaqueUnpremultiply(uint w)
{
    return exchange(opaque(zo_unpremultiplyWord(w)));
}
inline uint opExchangeUnpremultiply(uint w) { return exchange(zo_unpremultiplyWord(w)); }
inline uint opOpaqueExchange(uint w) { return opaque(exchange(w)); }
inline uint opPremultiplyExchange(uint w) { return zPremultiply(exchange(w)); }
inline uint opOpaqueUnpremultiplyExchange(uint w)
{
    return opaque(zo_unpremultiplyWord(exchange(w)));
}
inline uint opUnpremultiplyExchange(uint w) { return zo_unpremultiplyWord(exchange(w)); }

inline unsigned short to16(uint w)
{
    return (unsigned short)(((w >> 3) & 0x001f) | ((w >> 5) & 0x07e0) | ((w >> 8) & 0xf800));
}

template <uint (*Op)(uint)>
void convertWords(ZImageData *dest, const ZImageData *src, Flags)
{
    Z_ASSERT(dest->width == src->width && dest->height == src->height);
    Z_ASSERT(src->depth == 32 && dest->depth == 32);
    for (int y = 0; y < src->height; ++y) {
        const uint *s = lineOf(src, y);
        uint *d = lineOf(dest, y);
        for (int x = 0; x < src->width; ++x)
            d[x] = Op(s[x]);
    }
}

template <uint (*Op)(uint), ZImage::Format Target>
bool convertWordsInPlace(ZImageData *data, Flags)
{
    for (int y = 0; y < data->height; ++y) {
        uint *p = lineOf(data, y);
        for (int x = 0; x < data->width; ++x)
            p[x] = Op(p[x]);
    }
    data->format = Target;
    return true;
}

// --- bit-reversal table ----------------------------------------------------------------------

struct BitFlip
{
    uchar t[256];
    constexpr BitFlip() : t()
    {
        for (int i = 0; i < 256; ++i) {
            int r = 0;
            for (int b = 0; b < 8; ++b)
                r |= ((i >> b) & 1) << (7 - b);
            t[i] = uchar(r);
        }
    }
};

// --- 1-bit and index sources -----------------------------------------------------------------

void swapBitOrder(ZImageData *dest, const ZImageData *src, Flags)
{
    Z_ASSERT(dest->nbytes == src->nbytes && dest->bytes_per_line == src->bytes_per_line);
    dest->colortable = src->colortable;
    for (int i = 0; i < src->nbytes; ++i)
        dest->data[i] = zo_bitflip[src->data[i]];
}

inline int monoBit(const uchar *line, int x, bool msb)
{
    return msb ? (line[x >> 3] >> (7 - (x & 7))) & 1 : (line[x >> 3] >> (x & 7)) & 1;
}

void expandMonoTo32(ZImageData *dest, const ZImageData *src, Flags)
{
    ZVector<ZRgb> t = zo_adaptColorTable(src->colortable, dest->format);
    if (t.size() < 2) {
        if (t.isEmpty())
            t.append(0xff000000u);
        t.append(0xffffffffu);
    }
    const ZRgb c[2] = {t.at(0), t.at(1)};
    const bool msb = src->format == ZImage::Format_Mono;
    for (int y = 0; y < src->height; ++y) {
        const uchar *s = src->data + std::ptrdiff_t(y) * src->bytes_per_line;
        uint *d = lineOf(dest, y);
        for (int x = 0; x < src->width; ++x)
            d[x] = c[monoBit(s, x, msb)];
    }
}

void expandMonoToIndexed8(ZImageData *dest, const ZImageData *src, Flags)
{
    ZVector<ZRgb> t = src->colortable;
    if (t.size() > 2)
        t.resize(2);
    if (t.isEmpty())
        t.append(0xff000000u);
    if (t.size() == 1)
        t.append(0xffffffffu);
    dest->colortable = t;
    dest->hasAlphaInColorTable = src->hasAlphaInColorTable;
    const bool msb = src->format == ZImage::Format_Mono;
    for (int y = 0; y < src->height; ++y) {
        const uchar *s = src->data + std::ptrdiff_t(y) * src->bytes_per_line;
        uchar *d = dest->data + std::ptrdiff_t(y) * dest->bytes_per_line;
        for (int x = 0; x < src->width; ++x)
            d[x] = uchar(monoBit(s, x, msb));
    }
}

ZVector<ZRgb> grayTable()
{
    ZVector<ZRgb> t(256);
    for (int i = 0; i < 256; ++i)
        t[i] = zRgb(i, i, i);
    return t;
}

void expandIndexedTo32(ZImageData *dest, const ZImageData *src, Flags)
{
    ZVector<ZRgb> t = zo_adaptColorTable(src->colortable, dest->format);
    if (t.isEmpty())
        t = grayTable();
    // Bytes beyond the table take its last entry.
    ZRgb lookup[256];
    const int n = std::min(t.size(), 256);
    for (int i = 0; i < 256; ++i)
        lookup[i] = t.at(std::min(i, n - 1));
    for (int y = 0; y < src->height; ++y) {
        const uchar *s = src->data + std::ptrdiff_t(y) * src->bytes_per_line;
        uint *d = lineOf(dest, y);
        for (int x = 0; x < src->width; ++x)
            d[x] = lookup[s[x]];
    }
}

void ditherFromColor(ZImageData *dest, const ZImageData *src, Flags flags)
{
    zo_ditherTo1Bit(dest, src, flags, false);
}

// The ditherer and the quantizer read unpremultiplied colour.
template <bool Quantize>
void convertThroughArgb32(ZImageData *dest, const ZImageData *src, Flags flags)
{
    ZImageData *tmp = ZImageData::create(ZSize(src->width, src->height), ZImage::Format_ARGB32, 0);
    if (!tmp)
        return;
    convertWords<opUnpremultiply>(tmp, src, flags);
    if (Quantize)
        zo_quantizeToIndexed8(dest, tmp, flags);
    else
        zo_ditherTo1Bit(dest, tmp, flags, false);
    delete tmp;
}

// --- in place --------------------------------------------------------------------------------

ZVector<ZRgb> paddedTable(const ZImageData *data, bool premultiply)
{
    ZVector<ZRgb> t = data->colortable;
    if (t.isEmpty())
        return grayTable();
    if (premultiply) {
        for (int i = 0; i < t.size(); ++i)
            t[i] = zPremultiply(t.at(i));
    }
    const ZRgb last = t.at(t.size() - 1);
    while (t.size() < 256)
        t.append(last);
    return t;
}

template <bool Premultiplied>
bool expandIndexedTo32InPlace(ZImageData *data, Flags)
{
    const int w = data->width;
    const int h = data->height;
    const int L = 4 * w;
    const std::ptrdiff_t S = std::ptrdiff_t(L) * h;
    if (S > 0x7fffffff)
        return false;
    uchar *buffer = static_cast<uchar *>(std::realloc(data->data, size_t(S)));
    if (!buffer)
        return false;
    data->data = buffer;
    const ZVector<ZRgb> t = paddedTable(data, Premultiplied);
    const ZRgb *table = t.constData();
    const uchar *src = buffer + data->nbytes;
    uint *dst = reinterpret_cast<uint *>(buffer + S);
    const int oldPad = data->bytes_per_line - w;
    // Backwards, so that no index is overwritten before it is read.
    for (int y = h - 1; y >= 0; --y) {
        src -= oldPad;
        for (int x = 0; x < w; ++x)
            *--dst = table[*--src];
    }
    data->colortable = ZVector<ZRgb>();
    data->format = Premultiplied ? ZImage::Format_ARGB32_Premultiplied : ZImage::Format_ARGB32;
    data->bytes_per_line = L;
    data->depth = 32;
    data->nbytes = int(S);
    return true;
}

bool expandIndexedTo16InPlace(ZImageData *data, Flags)
{
    const int w = data->width;
    const int h = data->height;
    const int L = ((w * 16 + 31) >> 5) * 4;
    const std::ptrdiff_t S = std::ptrdiff_t(L) * h;
    if (S > 0x7fffffff)
        return false;
    uchar *buffer = static_cast<uchar *>(std::realloc(data->data, size_t(S)));
    if (!buffer)
        return false;
    data->data = buffer;
    unsigned short v[256];
    if (data->colortable.isEmpty()) {
        for (int i = 0; i < 256; ++i)
            v[i] = to16(zRgb(i, i, i));
    } else {
        const int n = std::min(data->colortable.size(), 256);
        for (int i = 0; i < n; ++i)
            v[i] = to16(data->colortable.at(i));
        for (int i = n; i < 256; ++i)
            v[i] = v[n - 1];
    }
    data->colortable = ZVector<ZRgb>();
    const uchar *src = buffer + data->nbytes;
    uchar *dstLineEnd = buffer + S;
    const int oldPad = data->bytes_per_line - w;
    const int newPad = L - 2 * w;
    for (int y = h - 1; y >= 0; --y) {
        src -= oldPad;
        dstLineEnd -= newPad;
        unsigned short *dst = reinterpret_cast<unsigned short *>(dstLineEnd);
        for (int x = 0; x < w; ++x)
            *--dst = v[*--src];
        dstLineEnd = reinterpret_cast<uchar *>(dst);
    }
    data->format = ZImage::Format_RGB565;
    data->bytes_per_line = L;
    data->depth = 16;
    data->nbytes = int(S);
    return true;
}

bool convertRgb32To16InPlace(ZImageData *data, Flags)
{
    const int L = ((data->width * 16 + 31) >> 5) * 4;
    for (int y = 0; y < data->height; ++y) {
        const uint *s = lineOf(data, y);
        unsigned short *d = reinterpret_cast<unsigned short *>(data->data + std::ptrdiff_t(y) * L);
        // Writing forwards never overtakes the reading.
        for (int x = 0; x < data->width; ++x)
            d[x] = to16(s[x]);
    }
    data->format = ZImage::Format_RGB565;
    data->bytes_per_line = L;
    data->depth = 16;
    data->nbytes = L * data->height;
    uchar *shrunk = static_cast<uchar *>(std::realloc(data->data, size_t(data->nbytes)));
    if (!shrunk)
        return false;
    data->data = shrunk;
    return true;
}

// --- matrices --------------------------------------------------------------------------------

using F = ZImage::Format;

struct CopyMatrix
{
    ZImageConverter m[ZPixelFormatCount][ZPixelFormatCount];
    constexpr CopyMatrix() : m()
    {
        m[F::Format_Mono][F::Format_MonoLSB] = swapBitOrder;
        m[F::Format_MonoLSB][F::Format_Mono] = swapBitOrder;
        for (int s : {F::Format_Mono, F::Format_MonoLSB}) {
            m[s][F::Format_Indexed8] = expandMonoToIndexed8;
            m[s][F::Format_RGB32] = expandMonoTo32;
            m[s][F::Format_ARGB32] = expandMonoTo32;
            m[s][F::Format_ARGB32_Premultiplied] = expandMonoTo32;
        }
        m[F::Format_Indexed8][F::Format_Mono] = ditherFromColor;
        m[F::Format_Indexed8][F::Format_MonoLSB] = ditherFromColor;
        m[F::Format_Indexed8][F::Format_RGB32] = expandIndexedTo32;
        m[F::Format_Indexed8][F::Format_ARGB32] = expandIndexedTo32;
        m[F::Format_Indexed8][F::Format_ARGB32_Premultiplied] = expandIndexedTo32;
        for (int s : {F::Format_RGB32, F::Format_ARGB32}) {
            m[s][F::Format_Mono] = ditherFromColor;
            m[s][F::Format_MonoLSB] = ditherFromColor;
            m[s][F::Format_Indexed8] = zo_quantizeToIndexed8;
        }
        m[F::Format_RGB32][F::Format_ARGB32] = convertWords<opOpaque>;
        m[F::Format_RGB32][F::Format_ARGB32_Premultiplied] = convertWords<opOpaque>;
        m[F::Format_ARGB32][F::Format_RGB32] = convertWords<opOpaque>;
        m[F::Format_RGB32][F::Format_RGBX8888] = convertWords<opExchangeOpaque>;
        m[F::Format_RGB32][F::Format_RGBA8888] = convertWords<opExchangeOpaque>;
        m[F::Format_RGB32][F::Format_RGBA8888_Premultiplied] = convertWords<opExchangeOpaque>;
        m[F::Format_ARGB32][F::Format_ARGB32_Premultiplied] = convertWords<opPremultiply>;
        m[F::Format_ARGB32][F::Format_RGBX8888] = convertWords<opExchangeOpaque>;
        m[F::Format_ARGB32][F::Format_RGBA8888] = convertWords<opExchange>;
        m[F::Format_ARGB32][F::Format_RGBA8888_Premultiplied] = convertWords<opExchangePremultiply>;
        m[F::Format_ARGB32_Premultiplied][F::Format_Mono] = convertThroughArgb32<false>;
        m[F::Format_ARGB32_Premultiplied][F::Format_MonoLSB] = convertThroughArgb32<false>;
        m[F::Format_ARGB32_Premultiplied][F::Format_Indexed8] = convertThroughArgb32<true>;
        m[F::Format_ARGB32_Premultiplied][F::Format_RGB32] = convertWords<opOpaqueUnpremultiply>;
        m[F::Format_ARGB32_Premultiplied][F::Format_ARGB32] = convertWords<opUnpremultiply>;
        m[F::Format_ARGB32_Premultiplied][F::Format_RGBX8888] =
            convertWords<opExchangeOpaqueUnpremultiply>;
        m[F::Format_ARGB32_Premultiplied][F::Format_RGBA8888] =
            convertWords<opExchangeUnpremultiply>;
        m[F::Format_ARGB32_Premultiplied][F::Format_RGBA8888_Premultiplied] =
            convertWords<opExchange>;
        m[F::Format_RGBX8888][F::Format_RGB32] = convertWords<opOpaqueExchange>;
        m[F::Format_RGBA8888][F::Format_RGB32] = convertWords<opOpaqueExchange>;
        m[F::Format_RGBX8888][F::Format_ARGB32] = convertWords<opExchange>;
        m[F::Format_RGBX8888][F::Format_ARGB32_Premultiplied] = convertWords<opExchange>;
        m[F::Format_RGBX8888][F::Format_RGBA8888] = convertWords<opOpaque>;
        m[F::Format_RGBX8888][F::Format_RGBA8888_Premultiplied] = convertWords<opOpaque>;
        m[F::Format_RGBA8888][F::Format_ARGB32] = convertWords<opExchange>;
        m[F::Format_RGBA8888][F::Format_ARGB32_Premultiplied] =
            convertWords<opPremultiplyExchange>;
        m[F::Format_RGBA8888][F::Format_RGBX8888] = convertWords<opOpaque>;
        m[F::Format_RGBA8888][F::Format_RGBA8888_Premultiplied] = convertWords<opPremultiply>;
        m[F::Format_RGBA8888_Premultiplied][F::Format_RGB32] =
            convertWords<opOpaqueUnpremultiplyExchange>;
        m[F::Format_RGBA8888_Premultiplied][F::Format_ARGB32] =
            convertWords<opUnpremultiplyExchange>;
        m[F::Format_RGBA8888_Premultiplied][F::Format_ARGB32_Premultiplied] =
            convertWords<opExchange>;
        m[F::Format_RGBA8888_Premultiplied][F::Format_RGBX8888] =
            convertWords<opOpaqueUnpremultiply>;
        m[F::Format_RGBA8888_Premultiplied][F::Format_RGBA8888] = convertWords<opUnpremultiply>;
    }
};

struct InPlaceMatrix
{
    ZInPlaceImageConverter m[ZPixelFormatCount][ZPixelFormatCount];
    constexpr InPlaceMatrix() : m()
    {
        m[F::Format_Indexed8][F::Format_ARGB32_Premultiplied] = expandIndexedTo32InPlace<true>;
        // Colour-table entries keep their alpha, so the result is ARGB32 as requested.
        m[F::Format_Indexed8][F::Format_ARGB32] = expandIndexedTo32InPlace<false>;
        m[F::Format_Indexed8][F::Format_RGB565] = expandIndexedTo16InPlace;
        m[F::Format_RGB32][F::Format_RGB565] = convertRgb32To16InPlace;
        m[F::Format_ARGB32][F::Format_ARGB32_Premultiplied] =
            convertWordsInPlace<opPremultiply, F::Format_ARGB32_Premultiplied>;
        m[F::Format_ARGB32][F::Format_RGBA8888] =
            convertWordsInPlace<opExchange, F::Format_RGBA8888>;
        m[F::Format_ARGB32_Premultiplied][F::Format_RGBA8888_Premultiplied] =
            convertWordsInPlace<opExchange, F::Format_RGBA8888_Premultiplied>;
        m[F::Format_RGBX8888][F::Format_RGB32] = convertWordsInPlace<opExchange, F::Format_RGB32>;
        m[F::Format_RGBA8888][F::Format_ARGB32] = convertWordsInPlace<opExchange, F::Format_ARGB32>;
        m[F::Format_RGBA8888_Premultiplied][F::Format_ARGB32_Premultiplied] =
            convertWordsInPlace<opExchange, F::Format_ARGB32_Premultiplied>;
        m[F::Format_RGBA8888][F::Format_ARGB32_Premultiplied] =
            convertWordsInPlace<opPremultiplyExchange, F::Format_ARGB32_Premultiplied>;
    }
};

constexpr BitFlip bitFlipData;
constexpr CopyMatrix copyMatrix;
constexpr InPlaceMatrix inPlaceMatrix;

// The renderer's RGB32 layout passes premultiplied words through; an RGB32 image must hold
// opaque, unpremultiplied colour as every other alpha-less target does.
const uint *fromPremultiplied(uint *buffer, const uint *src, int count,
                              const ZPixelFormatLayout *layout, int format)
{
    if (format != ZImage::Format_RGB32)
        return layout->fromArgb32Pm(buffer, src, count, layout, nullptr);
    for (int i = 0; i < count; ++i)
        buffer[i] = opaque(zo_unpremultiplyWord(src[i]));
    return buffer;
}

// Straight loops for the commonest layout conversions: 32-bit sources into RGB565 and RGB888.
// Each pixel gets what the layout path gives it (premultiply for ARGB32, then unpremultiply and
// pack), without the run buffer; blocks of opaque pixels skip both, which changes nothing there.
template <bool Premultiply, typename Store>
void convertLinesDirect(ZImageData *dest, const ZImageData *src, Store store)
{
    enum { Block = 64 };
    const int w = src->width;
    for (int y = 0; y < src->height; ++y) {
        const uint *s = lineOf(src, y);
        uchar *d = dest->data + std::ptrdiff_t(y) * dest->bytes_per_line;
        for (int x0 = 0; x0 < w; x0 += Block) {
            const int x1 = std::min(w, x0 + int(Block));
            uint all = 0xff000000u;
            for (int x = x0; x < x1; ++x)
                all &= s[x];
            if (all == 0xff000000u) {
                for (int x = x0; x < x1; ++x)
                    store(d, x, s[x]);
            } else {
                for (int x = x0; x < x1; ++x)
                    store(d, x, zo_unpremultiplyWord(Premultiply ? zPremultiply(s[x]) : s[x]));
            }
        }
    }
}

// Function objects, not pointers, so that the stores inline into the loops.
struct Store16
{
    void operator()(uchar *line, int x, uint w) const
    {
        reinterpret_cast<unsigned short *>(line)[x] = to16(w);
    }
};

struct Store24
{
    void operator()(uchar *line, int x, uint w) const
    {
        uchar *p = line + std::ptrdiff_t(x) * 3;
        p[0] = uchar(w >> 16);
        p[1] = uchar(w >> 8);
        p[2] = uchar(w);
    }
};

bool convertDirect(ZImageData *dest, const ZImageData *src)
{
    const bool fromArgb = src->format == ZImage::Format_ARGB32;
    if (!fromArgb && src->format != ZImage::Format_RGB32
        && src->format != ZImage::Format_ARGB32_Premultiplied)
        return false;
    if (dest->format == ZImage::Format_RGB565) {
        if (fromArgb)
            convertLinesDirect<true>(dest, src, Store16());
        else
            convertLinesDirect<false>(dest, src, Store16());
        return true;
    }
    if (dest->format == ZImage::Format_RGB888) {
        if (fromArgb)
            convertLinesDirect<true>(dest, src, Store24());
        else
            convertLinesDirect<false>(dest, src, Store24());
        return true;
    }
    return false;
}

} // namespace

const unsigned char (&zo_bitflip)[256] = bitFlipData.t;
const ZImageConverter (&zo_imageConverters)[ZPixelFormatCount][ZPixelFormatCount] = copyMatrix.m;
const ZInPlaceImageConverter (&zo_imageInPlaceConverters)[ZPixelFormatCount][ZPixelFormatCount] =
    inPlaceMatrix.m;

void zo_convertThroughLayouts(ZImageData *dest, const ZImageData *src, Flags)
{
    Z_ASSERT(src->format > ZImage::Format_Indexed8 && dest->format > ZImage::Format_Indexed8);
    Z_ASSERT(dest->width == src->width && dest->height == src->height);
    if (convertDirect(dest, src))
        return;
    const ZPixelFormatLayout *srcLayout = &zo_pixelLayouts[src->format];
    const ZPixelFormatLayout *destLayout = &zo_pixelLayouts[dest->format];
    const ZFetchPixelsFunc fetch = zo_fetchPixels[srcLayout->bpp];
    const ZStorePixelsFunc store = zo_storePixels[destLayout->bpp];
    uint buffer[buffer_size];
    const uchar *srcLine = src->data;
    uchar *destLine = dest->data;
    for (int y = 0; y < src->height; ++y) {
        for (int x = 0; x < src->width;) {
            const int l = std::min(src->width - x, int(buffer_size));
            const uint *p = fetch(buffer, srcLine, x, l);
            p = srcLayout->toArgb32Pm(buffer, p, l, srcLayout, nullptr);
            p = fromPremultiplied(buffer, p, l, destLayout, dest->format);
            store(destLine, p, x, l);
            x += l;
        }
        srcLine += src->bytes_per_line;
        destLine += dest->bytes_per_line;
    }
}

bool zo_convertThroughLayoutsInPlace(ZImageData *data, ZImage::Format targetFormat, Flags)
{
    Z_ASSERT(data->format > ZImage::Format_Indexed8 && targetFormat > ZImage::Format_Indexed8);
    if (zo_depthForFormat(targetFormat) != data->depth)
        return false;
    const ZPixelFormatLayout *srcLayout = &zo_pixelLayouts[data->format];
    const ZPixelFormatLayout *destLayout = &zo_pixelLayouts[targetFormat];
    const ZFetchPixelsFunc fetch = zo_fetchPixels[srcLayout->bpp];
    const ZStorePixelsFunc store = zo_storePixels[destLayout->bpp];
    uint buffer[buffer_size];
    uchar *line = data->data;
    for (int y = 0; y < data->height; ++y) {
        for (int x = 0; x < data->width;) {
            const int l = std::min(data->width - x, int(buffer_size));
            const uint *p = fetch(buffer, line, x, l);
            p = srcLayout->toArgb32Pm(buffer, p, l, srcLayout, nullptr);
            p = fromPremultiplied(buffer, p, l, destLayout, targetFormat);
            // A run converted where it lies is already stored.
            if (reinterpret_cast<const uchar *>(p) != line)
                store(line, p, x, l);
            x += l;
        }
        line += data->bytes_per_line;
    }
    data->format = targetFormat;
    return true;
}

ZVector<ZRgb> zo_adaptColorTable(const ZVector<ZRgb> &table, ZImage::Format targetFormat)
{
    ZVector<ZRgb> t = table;
    if (targetFormat == ZImage::Format_RGB32) {
        for (int i = 0; i < t.size(); ++i) {
            if (zAlpha(t.at(i)) != 255)
                t[i] = opaque(t.at(i));
        }
    } else if (targetFormat == ZImage::Format_ARGB32_Premultiplied) {
        for (int i = 0; i < t.size(); ++i)
            t[i] = zPremultiply(t.at(i));
    }
    return t;
}

void zGamma_correct_back_to_linear_cs(ZImage *image)
{
    ZGuiApplicationPrivate *app = ZGuiApplicationPrivate::instance();
    const ZDrawHelperGammaTables *tables = app ? app->gammaTables() : nullptr;
    if (!tables || !image || image->isNull())
        return;
    const uchar *g = tables->gamma;
    const int w = image->width();
    for (int y = 0; y < image->height(); ++y) {
        uint *p = reinterpret_cast<uint *>(image->scanLine(y));
        for (int x = 0; x < w; ++x) {
            const uint c = p[x];
            p[x] = 0xff000000u | (uint(g[zRed(c)]) << 16) | (uint(g[zGreen(c)]) << 8)
                   | g[zBlue(c)];
        }
    }
}
