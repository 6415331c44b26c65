#include "gui/painting/zdrawhelper_p.h"

#include <algorithm>

// Byte-order formats are handled as little-endian words.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel layouts assume a little-endian target");

namespace {

typedef unsigned int uint;

// --- channel helpers -------------------------------------------------------------------------

inline uint expandChannel(uint v, int width, int shift)
{
    const uint ch = (v >> shift) & ((1u << width) - 1);
    // Bit replication; a width of 8 is a shift by 0 either way.
    return width >= 8 ? ch : ((ch << (8 - width)) | (ch >> (2 * width - 8)));
}

inline uint reduceChannel(uint c8, int width, int shift)
{
    return width ? ((c8 >> (8 - width)) << shift) : 0u;
}

// --- converters ------------------------------------------------------------------------------

const uint *passThrough(uint *, const uint *src, int, const ZPixelFormatLayout *, const ZRgb *)
{
    return src;
}

const uint *convertPremultiply(uint *buffer, const uint *src, int count, const ZPixelFormatLayout *,
                               const ZRgb *)
{
    for (int i = 0; i < count; ++i)
        buffer[i] = zPremultiply(src[i]);
    return buffer;
}

const uint *convertUnpremultiply(uint *buffer, const uint *src, int count,
                                 const ZPixelFormatLayout *, const ZRgb *)
{
    for (int i = 0; i < count; ++i)
        buffer[i] = zo_unpremultiplyWord(src[i]);
    return buffer;
}

// The table is the caller's 256-entry (padded) one; no table reads as transparent black.
const uint *convertIndexed(uint *buffer, const uint *src, int count, const ZPixelFormatLayout *,
                           const ZRgb *colorTable)
{
    for (int i = 0; i < count; ++i) {
        const uint v = src[i];
        buffer[i] = (colorTable && v < 256) ? zPremultiply(colorTable[v]) : 0u;
    }
    return buffer;
}

const uint *convertFrom565(uint *buffer, const uint *src, int count, const ZPixelFormatLayout *,
                           const ZRgb *)
{
    for (int i = 0; i < count; ++i)
        buffer[i] = rgb565ToRgb32((unsigned short)src[i]);
    return buffer;
}

const uint *convertTo565(uint *buffer, const uint *src, int count, const ZPixelFormatLayout *,
                         const ZRgb *)
{
    for (int i = 0; i < count; ++i)
        buffer[i] = rgb32ToRgb565(src[i]);
    return buffer;
}

const uint *convertTo565Unpremultiplied(uint *buffer, const uint *src, int count,
                                        const ZPixelFormatLayout *, const ZRgb *)
{
    for (int i = 0; i < count; ++i)
        buffer[i] = rgb32ToRgb565(zo_unpremultiplyWord(src[i]));
    return buffer;
}

// The generic converters are instantiated per layout, so that widths and shifts are constants.
template <int RW, int RS, int GW, int GS, int BW, int BS, int AW, int AS, bool PM>
struct Generic
{
    static inline uint pack(uint c)
    {
        return reduceChannel((c >> 16) & 0xff, RW, RS) | reduceChannel((c >> 8) & 0xff, GW, GS)
               | reduceChannel(c & 0xff, BW, BS) | reduceChannel(c >> 24, AW, AS);
    }

    static const uint *alphaToPm(uint *buffer, const uint *src, int count,
                                 const ZPixelFormatLayout *, const ZRgb *)
    {
        static_assert(AW >= 4 && AW <= 8 && RW >= 4 && GW >= 4 && BW >= 4, "channel widths");
        for (int i = 0; i < count; ++i) {
            const uint v = src[i];
            const uint a = expandChannel(v, AW, AS);
            const uint r = expandChannel(v, RW, RS);
            const uint g = expandChannel(v, GW, GS);
            const uint b = expandChannel(v, BW, BS);
            if (PM)
                buffer[i] = (a << 24) | (std::min(a, r) << 16) | (std::min(a, g) << 8) | std::min(a, b);
            else
                buffer[i] = zPremultiply((a << 24) | (r << 16) | (g << 8) | b);
        }
        return buffer;
    }

    static const uint *rgbToPm(uint *buffer, const uint *src, int count,
                               const ZPixelFormatLayout *, const ZRgb *)
    {
        static_assert(AW == 0 && !PM && RW >= 4 && GW >= 4 && BW >= 4, "opaque layout");
        for (int i = 0; i < count; ++i) {
            const uint v = src[i];
            buffer[i] = 0xff000000u | (expandChannel(v, RW, RS) << 16)
                        | (expandChannel(v, GW, GS) << 8) | expandChannel(v, BW, BS);
        }
        return buffer;
    }

    static const uint *fromPm(uint *buffer, const uint *src, int count,
                              const ZPixelFormatLayout *, const ZRgb *)
    {
        if (PM) {
            for (int i = 0; i < count; ++i)
                buffer[i] = pack(src[i]);
        } else {
            for (int i = 0; i < count; ++i)
                buffer[i] = pack(zo_unpremultiplyWord(src[i]));
        }
        return buffer;
    }

    static const uint *fromRgb32(uint *buffer, const uint *src, int count,
                                 const ZPixelFormatLayout *, const ZRgb *)
    {
        static_assert(AW == 0 && !PM, "opaque layout");
        for (int i = 0; i < count; ++i)
            buffer[i] = pack(src[i]);
        return buffer;
    }
};

const uint *convertSwap(uint *buffer, const uint *src, int count, const ZPixelFormatLayout *,
                        const ZRgb *)
{
    for (int i = 0; i < count; ++i)
        buffer[i] = zSwapRedBlue(src[i]);
    return buffer;
}

const uint *convertSwapPremultiply(uint *buffer, const uint *src, int count,
                                   const ZPixelFormatLayout *, const ZRgb *)
{
    for (int i = 0; i < count; ++i)
        buffer[i] = zPremultiply(zSwapRedBlue(src[i]));
    return buffer;
}

const uint *convertUnpremultiplySwap(uint *buffer, const uint *src, int count,
                                     const ZPixelFormatLayout *, const ZRgb *)
{
    for (int i = 0; i < count; ++i)
        buffer[i] = zSwapRedBlue(zo_unpremultiplyWord(src[i]));
    return buffer;
}

const uint *convertRgbxFromPm(uint *buffer, const uint *src, int count, const ZPixelFormatLayout *,
                              const ZRgb *)
{
    for (int i = 0; i < count; ++i)
        buffer[i] = zSwapRedBlue(zo_unpremultiplyWord(src[i]) | 0xff000000u);
    return buffer;
}

const uint *convertRgbxFromRgb32(uint *buffer, const uint *src, int count,
                                 const ZPixelFormatLayout *, const ZRgb *)
{
    for (int i = 0; i < count; ++i)
        buffer[i] = zSwapRedBlue(src[i] | 0xff000000u);
    return buffer;
}

// --- run readers and writers -----------------------------------------------------------------

uint fetch1Msb(const unsigned char *line, int index)
{
    return (line[index >> 3] >> (7 - (index & 7))) & 1;
}
uint fetch1Lsb(const unsigned char *line, int index)
{
    return (line[index >> 3] >> (index & 7)) & 1;
}
uint fetch8(const unsigned char *line, int index) { return line[index]; }
uint fetch16(const unsigned char *line, int index)
{
    unsigned short v;
    std::memcpy(&v, line + std::ptrdiff_t(index) * 2, 2);
    return v;
}
uint fetch24(const unsigned char *line, int index)
{
    const unsigned char *p = line + std::ptrdiff_t(index) * 3;
    return (uint(p[0]) << 16) | (uint(p[1]) << 8) | p[2];
}
uint fetch32(const unsigned char *line, int index)
{
    uint v;
    std::memcpy(&v, line + std::ptrdiff_t(index) * 4, 4);
    return v;
}

template <uint (*Fetch)(const unsigned char *, int)>
const uint *fetchRun(uint *buffer, const unsigned char *line, int index, int count)
{
    for (int i = 0; i < count; ++i)
        buffer[i] = Fetch(line, index + i);
    return buffer;
}

const uint *fetchRun16(uint *buffer, const unsigned char *line, int index, int count)
{
    const unsigned short *p = reinterpret_cast<const unsigned short *>(line) + index;
    for (int i = 0; i < count; ++i)
        buffer[i] = p[i];
    return buffer;
}

const uint *fetchRun32(uint *, const unsigned char *line, int index, int count)
{
    (void)count;
    return reinterpret_cast<const uint *>(line) + index;
}

void store1Msb(unsigned char *line, const uint *values, int index, int count)
{
    for (int i = 0; i < count; ++i) {
        const int x = index + i;
        const unsigned char bit = (unsigned char)(0x80 >> (x & 7));
        if (values[i])
            line[x >> 3] |= bit;
        else
            line[x >> 3] &= (unsigned char)~bit;
    }
}

void store1Lsb(unsigned char *line, const uint *values, int index, int count)
{
    for (int i = 0; i < count; ++i) {
        const int x = index + i;
        const unsigned char bit = (unsigned char)(1 << (x & 7));
        if (values[i])
            line[x >> 3] |= bit;
        else
            line[x >> 3] &= (unsigned char)~bit;
    }
}

void store8(unsigned char *line, const uint *values, int index, int count)
{
    for (int i = 0; i < count; ++i)
        line[index + i] = (unsigned char)values[i];
}

void store16(unsigned char *line, const uint *values, int index, int count)
{
    unsigned short *p = reinterpret_cast<unsigned short *>(line) + index;
    for (int i = 0; i < count; ++i)
        p[i] = (unsigned short)values[i];
}

void store24(unsigned char *line, const uint *values, int index, int count)
{
    unsigned char *p = line + std::ptrdiff_t(index) * 3;
    for (int i = 0; i < count; ++i, p += 3) {
        const uint v = values[i];
        p[0] = (unsigned char)(v >> 16);
        p[1] = (unsigned char)(v >> 8);
        p[2] = (unsigned char)v;
    }
}

void store32(unsigned char *line, const uint *values, int index, int count)
{
    uint *p = reinterpret_cast<uint *>(line) + index;
    // A run converted where it lies needs no copy.
    if (p != values)
        std::memmove(p, values, size_t(count) * 4);
}

// --- destination readers and writers ---------------------------------------------------------

const uint *destFetchDirect(uint *, ZRasterBuffer *rb, int x, int y, int)
{
    return reinterpret_cast<const uint *>(rb->scanLine(y)) + x;
}

const uint *destFetchGeneric(uint *buffer, ZRasterBuffer *rb, int x, int y, int length)
{
    const ZPixelFormatLayout *layout = &zo_pixelLayouts[rb->format];
    const uint *values = zo_fetchPixels[layout->bpp](buffer, rb->scanLine(y), x, length);
    return layout->toArgb32Pm(buffer, values, length, layout, nullptr);
}

const uint *destFetch565(uint *buffer, ZRasterBuffer *rb, int x, int y, int length)
{
    const unsigned short *p = reinterpret_cast<const unsigned short *>(rb->scanLine(y)) + x;
    for (int i = 0; i < length; ++i)
        buffer[i] = rgb565ToRgb32(p[i]);
    return buffer;
}

template <bool Msb>
const uint *destFetchMono(uint *buffer, ZRasterBuffer *rb, int x, int y, int length)
{
    const unsigned char *line = rb->scanLine(y);
    for (int i = 0; i < length; ++i) {
        const int px = x + i;
        const bool set = Msb ? fetch1Msb(line, px) : fetch1Lsb(line, px);
        buffer[i] = set ? rb->destColor1 : rb->destColor0;
    }
    return buffer;
}

void destStoreGeneric(ZRasterBuffer *rb, int x, int y, const uint *pixels, int length)
{
    const ZPixelFormatLayout *layout = &zo_pixelLayouts[rb->format];
    const ZStorePixelsFunc store = zo_storePixels[layout->bpp];
    unsigned char *line = rb->scanLine(y);
    uint buffer[buffer_size];
    while (length > 0) {
        const int l = std::min(length, int(buffer_size));
        const uint *values = layout->fromRgb32
                                 ? layout->fromRgb32(buffer, pixels, l, layout, nullptr)
                                 : layout->fromArgb32Pm(buffer, pixels, l, layout, nullptr);
        store(line, values, x, l);
        pixels += l;
        x += l;
        length -= l;
    }
}

void destStore565(ZRasterBuffer *rb, int x, int y, const uint *pixels, int length)
{
    unsigned short *p = reinterpret_cast<unsigned short *>(rb->scanLine(y)) + x;
    for (int i = 0; i < length; ++i)
        p[i] = rgb32ToRgb565(pixels[i]);
}

template <bool Msb>
void destStoreMono(ZRasterBuffer *rb, int x, int y, const uint *pixels, int length)
{
    unsigned char *line = rb->scanLine(y);
    const unsigned char *ditherRow = zo_ditherMatrix[y & 15];
    for (int i = 0; i < length; ++i) {
        const int px = x + i;
        bool set;
        if (rb->monoDestinationWithClut) {
            if (pixels[i] == rb->destColor0)
                set = false;
            else if (pixels[i] == rb->destColor1)
                set = true;
            else
                set = nearestMonoColor(pixels[i], rb) != zPremultiply(rb->destColor0);
        } else {
            set = zGray(pixels[i]) < int(ditherRow[px & 15]);
        }
        const unsigned char bit = Msb ? (unsigned char)(0x80 >> (px & 7))
                                      : (unsigned char)(1 << (px & 7));
        if (set)
            line[px >> 3] |= bit;
        else
            line[px >> 3] &= (unsigned char)~bit;
    }
}

} // namespace

#define ZO_LAYOUT(rw, rs, gw, gs, bw, bs, aw, as, pm, bpp, to, from, fromRgb) \
    { rw, rs, gw, gs, bw, bs, aw, as, pm, bpp, to, from, fromRgb }
#define ZO_ALPHA_LAYOUT(rw, rs, gw, gs, bw, bs, aw, as, bpp) \
    ZO_LAYOUT(rw, rs, gw, gs, bw, bs, aw, as, true, bpp, \
              (Generic<rw, rs, gw, gs, bw, bs, aw, as, true>::alphaToPm), \
              (Generic<rw, rs, gw, gs, bw, bs, aw, as, true>::fromPm), nullptr)
#define ZO_RGB_LAYOUT(rw, rs, gw, gs, bw, bs, bpp) \
    ZO_LAYOUT(rw, rs, gw, gs, bw, bs, 0, 0, false, bpp, \
              (Generic<rw, rs, gw, gs, bw, bs, 0, 0, false>::rgbToPm), \
              (Generic<rw, rs, gw, gs, bw, bs, 0, 0, false>::fromPm), \
              (Generic<rw, rs, gw, gs, bw, bs, 0, 0, false>::fromRgb32))

const ZPixelFormatLayout zo_pixelLayouts[ZPixelFormatCount] = {
    ZO_LAYOUT(0, 0, 0, 0, 0, 0, 0, 0, false, BppNone, nullptr, nullptr, nullptr),
    ZO_LAYOUT(0, 0, 0, 0, 0, 0, 0, 0, false, Bpp1Msb, convertIndexed, nullptr, nullptr),
    ZO_LAYOUT(0, 0, 0, 0, 0, 0, 0, 0, false, Bpp1Lsb, convertIndexed, nullptr, nullptr),
    ZO_LAYOUT(0, 0, 0, 0, 0, 0, 0, 0, false, Bpp8, convertIndexed, nullptr, nullptr),
    ZO_LAYOUT(8, 16, 8, 8, 8, 0, 0, 0, false, Bpp32, passThrough, passThrough, passThrough),
    ZO_LAYOUT(8, 16, 8, 8, 8, 0, 8, 24, false, Bpp32, convertPremultiply, convertUnpremultiply,
              nullptr),
    ZO_LAYOUT(8, 16, 8, 8, 8, 0, 8, 24, true, Bpp32, passThrough, passThrough, nullptr),
    ZO_LAYOUT(5, 11, 6, 5, 5, 0, 0, 0, false, Bpp16, convertFrom565, convertTo565Unpremultiplied,
              convertTo565),
    ZO_ALPHA_LAYOUT(5, 19, 6, 13, 5, 8, 8, 0, Bpp24),
    ZO_RGB_LAYOUT(6, 12, 6, 6, 6, 0, Bpp24),
    ZO_ALPHA_LAYOUT(6, 12, 6, 6, 6, 0, 6, 18, Bpp24),
    ZO_RGB_LAYOUT(5, 10, 5, 5, 5, 0, Bpp16),
    ZO_ALPHA_LAYOUT(5, 18, 5, 13, 5, 8, 8, 0, Bpp24),
    ZO_RGB_LAYOUT(8, 16, 8, 8, 8, 0, Bpp24),
    ZO_RGB_LAYOUT(4, 8, 4, 4, 4, 0, Bpp16),
    ZO_ALPHA_LAYOUT(4, 8, 4, 4, 4, 0, 4, 12, Bpp16),
    ZO_LAYOUT(8, 0, 8, 8, 8, 16, 0, 24, false, Bpp32, convertSwap, convertRgbxFromPm,
              convertRgbxFromRgb32),
    ZO_LAYOUT(8, 0, 8, 8, 8, 16, 8, 24, false, Bpp32, convertSwapPremultiply,
              convertUnpremultiplySwap, nullptr),
    ZO_LAYOUT(8, 0, 8, 8, 8, 16, 8, 24, true, Bpp32, convertSwap, convertSwap, nullptr),
};

#undef ZO_RGB_LAYOUT
#undef ZO_ALPHA_LAYOUT
#undef ZO_LAYOUT

const ZFetchPixelFunc zo_fetchPixel[BppCount] = {
    nullptr, fetch1Msb, fetch1Lsb, fetch8, fetch16, fetch24, fetch32,
};

const ZFetchPixelsFunc zo_fetchPixels[BppCount] = {
    nullptr,          fetchRun<fetch1Msb>, fetchRun<fetch1Lsb>, fetchRun<fetch8>,
    fetchRun16,       fetchRun<fetch24>,   fetchRun32,
};

const ZStorePixelsFunc zo_storePixels[BppCount] = {
    nullptr, store1Msb, store1Lsb, store8, store16, store24, store32,
};

const ZDestFetchFunc zo_destFetchers[ZPixelFormatCount] = {
    nullptr,                                       // Invalid
    destFetchMono<true>,  destFetchMono<false>,    // Mono, MonoLSB
    nullptr,                                       // Indexed8
    destFetchDirect,      destFetchGeneric,        // RGB32, ARGB32
    destFetchDirect,      destFetch565,            // ARGB32 premultiplied, RGB565
    destFetchGeneric,     destFetchGeneric,     destFetchGeneric, destFetchGeneric,
    destFetchGeneric,     destFetchGeneric,     destFetchGeneric, destFetchGeneric,
    destFetchGeneric,     destFetchGeneric,     destFetchGeneric,
};

const ZDestStoreFunc zo_destStorers[ZPixelFormatCount] = {
    nullptr,
    destStoreMono<true>,  destStoreMono<false>,
    nullptr,
    nullptr,              destStoreGeneric,
    nullptr,              destStore565,
    destStoreGeneric,     destStoreGeneric,     destStoreGeneric, destStoreGeneric,
    destStoreGeneric,     destStoreGeneric,     destStoreGeneric, destStoreGeneric,
    destStoreGeneric,     destStoreGeneric,     destStoreGeneric,
};

// Bit-reversed interleavings of x ^ y and x; the origin is 1 so that black is always set.
const unsigned char zo_ditherMatrix[16][16] = {
    {   1, 192,  48, 240,  12, 204,  60, 252,   3, 195,  51, 243,  15, 207,  63, 255 },
    { 128,  64, 176, 112, 140,  76, 188, 124, 131,  67, 179, 115, 143,  79, 191, 127 },
    {  32, 224,  16, 208,  44, 236,  28, 220,  35, 227,  19, 211,  47, 239,  31, 223 },
    { 160,  96, 144,  80, 172, 108, 156,  92, 163,  99, 147,  83, 175, 111, 159,  95 },
    {   8, 200,  56, 248,   4, 196,  52, 244,  11, 203,  59, 251,   7, 199,  55, 247 },
    { 136,  72, 184, 120, 132,  68, 180, 116, 139,  75, 187, 123, 135,  71, 183, 119 },
    {  40, 232,  24, 216,  36, 228,  20, 212,  43, 235,  27, 219,  39, 231,  23, 215 },
    { 168, 104, 152,  88, 164, 100, 148,  84, 171, 107, 155,  91, 167, 103, 151,  87 },
    {   2, 194,  50, 242,  14, 206,  62, 254,   1, 193,  49, 241,  13, 205,  61, 253 },
    { 130,  66, 178, 114, 142,  78, 190, 126, 129,  65, 177, 113, 141,  77, 189, 125 },
    {  34, 226,  18, 210,  46, 238,  30, 222,  33, 225,  17, 209,  45, 237,  29, 221 },
    { 162,  98, 146,  82, 174, 110, 158,  94, 161,  97, 145,  81, 173, 109, 157,  93 },
    {  10, 202,  58, 250,   6, 198,  54, 246,   9, 201,  57, 249,   5, 197,  53, 245 },
    { 138,  74, 186, 122, 134,  70, 182, 118, 137,  73, 185, 121, 133,  69, 181, 117 },
    {  42, 234,  26, 218,  38, 230,  22, 214,  41, 233,  25, 217,  37, 229,  21, 213 },
    { 170, 106, 154,  90, 166, 102, 150,  86, 169, 105, 153,  89, 165, 101, 149,  85 },
};

ZRgb nearestMonoColor(ZRgb color, const ZRasterBuffer *rb)
{
    const ZRgb c0 = zPremultiply(rb->destColor0);
    const ZRgb c1 = zPremultiply(rb->destColor1);
    const ZRgb p = zPremultiply(color);
    auto dist = [p](ZRgb c) {
        const int dr = zRed(p) - zRed(c);
        const int dg = zGreen(p) - zGreen(c);
        const int db = zBlue(p) - zBlue(c);
        return dr * dr + dg * dg + db * db;
    };
    return dist(c0) < dist(c1) ? c0 : c1;
}

void zo_rectfill_24(unsigned char *dest, unsigned int value, int x, int y, int width, int height,
                    int stride)
{
    if (width <= 0 || height <= 0)
        return;
    const unsigned char b0 = (unsigned char)(value >> 16);
    const unsigned char b1 = (unsigned char)(value >> 8);
    const unsigned char b2 = (unsigned char)value;
    for (int j = 0; j < height; ++j) {
        unsigned char *p = dest + std::ptrdiff_t(y + j) * stride + std::ptrdiff_t(x) * 3;
        for (int i = 0; i < width; ++i, p += 3) {
            p[0] = b0;
            p[1] = b1;
            p[2] = b2;
        }
    }
}
