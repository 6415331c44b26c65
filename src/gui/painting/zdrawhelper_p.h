#ifndef ZDRAWHELPER_P_H
#define ZDRAWHELPER_P_H

// Pixel layouts of the image formats and the generic readers and writers of pixel runs that the
// image conversions and the software renderer share.

#include "gui/painting/zcolor.h"

#include "corelib/tools/zrect.h"

#include <cstdint>
#include <cstring>
#include <memory>

// Every buffered pixel loop works in passes of at most this many pixels.
enum { buffer_size = 2048 };

// Number of image formats; the tables below are indexed by the format's value.
enum { ZPixelFormatCount = 19 };

enum ZPixelBpp : unsigned char {
    BppNone,
    Bpp1Msb,
    Bpp1Lsb,
    Bpp8,
    Bpp16,
    Bpp24,
    Bpp32,
    BppCount
};

struct ZPixelFormatLayout;

// Converts count values; writes into buffer (which may equal src) and returns it, except a
// pass-through, which returns src. Callers use the returned pointer.
typedef const unsigned int *(*ZConvertFunc)(unsigned int *buffer, const unsigned int *src,
                                            int count, const ZPixelFormatLayout *layout,
                                            const ZRgb *colorTable);

struct ZPixelFormatLayout
{
    unsigned char redWidth;
    unsigned char redShift;
    unsigned char greenWidth;
    unsigned char greenShift;
    unsigned char blueWidth;
    unsigned char blueShift;
    unsigned char alphaWidth;
    unsigned char alphaShift;
    bool premultiplied;
    ZPixelBpp bpp;
    ZConvertFunc toArgb32Pm;
    ZConvertFunc fromArgb32Pm;
    ZConvertFunc fromRgb32;
};

// The indexed converters read a table of 256 entries: indexes beyond an image's own colour
// table then read as transparent black instead of outside it.
inline void zo_padColorTable(ZRgb out[256], const ZRgb *table, int size)
{
    const int n = size < 0 ? 0 : (size > 256 ? 256 : size);
    for (int i = 0; i < n; ++i)
        out[i] = table[i];
    for (int i = n; i < 256; ++i)
        out[i] = 0;
}

typedef unsigned int (*ZFetchPixelFunc)(const unsigned char *line, int index);
typedef const unsigned int *(*ZFetchPixelsFunc)(unsigned int *buffer, const unsigned char *line,
                                                int index, int count);
typedef void (*ZStorePixelsFunc)(unsigned char *line, const unsigned int *values, int index,
                                 int count);

extern Z_GUI_EXPORT const ZPixelFormatLayout zo_pixelLayouts[ZPixelFormatCount];
extern Z_GUI_EXPORT const ZFetchPixelFunc zo_fetchPixel[BppCount];
extern Z_GUI_EXPORT const ZFetchPixelsFunc zo_fetchPixels[BppCount];
extern Z_GUI_EXPORT const ZStorePixelsFunc zo_storePixels[BppCount];

struct ZDrawHelperEntry;
class ZImage;

// The target of the renderer as the destination readers and writers see it. The renderer fills
// it in; a 1-bit target with a two-entry colour table gives its colours premultiplied.
struct ZRasterBuffer
{
    int compositionMode = 0; // ZPainter::CompositionMode
    int format = 0;          // ZImage::Format
    const ZDrawHelperEntry *drawHelper = nullptr;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    unsigned char *buffer = nullptr;
    bool monoDestinationWithClut = false;
    ZRgb destColor0 = 0;
    ZRgb destColor1 = 0;

    unsigned char *scanLine(int y) const
    {
        Z_ASSERT(y >= 0 && y < height);
        return buffer + std::ptrdiff_t(y) * bytesPerLine;
    }
    // Binds the buffer to the image's memory, format and draw-helper entry.
    void prepare(ZImage *image);
};

typedef const unsigned int *(*ZDestFetchFunc)(unsigned int *buffer, ZRasterBuffer *rasterBuffer,
                                              int x, int y, int length);
typedef void (*ZDestStoreFunc)(ZRasterBuffer *rasterBuffer, int x, int y,
                               const unsigned int *pixels, int length);

extern Z_GUI_EXPORT const ZDestFetchFunc zo_destFetchers[ZPixelFormatCount];
extern Z_GUI_EXPORT const ZDestStoreFunc zo_destStorers[ZPixelFormatCount];

// Thresholds 0..255 for ordered dithering of 1-bit targets, indexed [y & 15][x & 15].
extern Z_GUI_EXPORT const unsigned char zo_ditherMatrix[16][16];

// zUnpremultiply without its branches: the factor of alpha 255 leaves every channel as it is
// and that of alpha 0 clears it, so the two special cases need no test. Loops of varying alpha
// then run without mispredicted jumps.
inline ZRgb zo_unpremultiplyWord(ZRgb p)
{
    const unsigned a = p >> 24;
    const unsigned f = zo_inv_premul_factor[a];
    const unsigned r = (((p >> 16) & 0xffu) * f + 0x8000u) >> 16;
    const unsigned g = (((p >> 8) & 0xffu) * f + 0x8000u) >> 16;
    const unsigned b = ((p & 0xffu) * f + 0x8000u) >> 16;
    return (a << 24) | ((r & 0xffu) << 16) | ((g & 0xffu) << 8) | (b & 0xffu);
}

// Exchanges red and blue; turns ARGB32 words into RGBA8888 words and back.
inline constexpr unsigned int zSwapRedBlue(unsigned int v)
{
    return (v & 0xff00ff00u) | ((v & 0xffu) << 16) | ((v >> 16) & 0xffu);
}

Z_GUI_EXPORT ZRgb nearestMonoColor(ZRgb color, const ZRasterBuffer *rasterBuffer);

// Fills a rectangle of a buffer with one value; the whole block at once when the lines are
// contiguous. stride is in bytes.
template <typename T>
inline void zo_rectfill(T *dest, T value, int x, int y, int width, int height, int stride)
{
    if (width <= 0 || height <= 0)
        return;
    unsigned char *d = reinterpret_cast<unsigned char *>(dest) + std::ptrdiff_t(y) * stride
                       + std::ptrdiff_t(x) * std::ptrdiff_t(sizeof(T));
    const std::ptrdiff_t lineBytes = std::ptrdiff_t(width) * std::ptrdiff_t(sizeof(T));
    if (lineBytes == stride) {
        width = width * height;
        height = 1;
    }
    for (int j = 0; j < height; ++j) {
        T *p = reinterpret_cast<T *>(d + std::ptrdiff_t(j) * stride);
        for (int i = 0; i < width; ++i)
            p[i] = value;
    }
}

// 24-bit variant: value's low 24 bits stored most significant byte first.
Z_GUI_EXPORT void zo_rectfill_24(unsigned char *dest, unsigned int value, int x, int y, int width,
                                 int height, int stride);

// ---------------------------------------------------------------------------------------------
// Span pipeline. All blending works on premultiplied 0xAARRGGBB words (ARGB32PM).
// 1. A span is a horizontal run of one line with one coverage; producers never emit len 0.
// 2. A span function receives a batch (possibly several lines) and the ZSpanData as user data.
// 3. Every buffered loop works in passes of at most buffer_size pixels.

struct ZO_FT_Span
{
    short x;
    unsigned short len;
    short y;
    unsigned char coverage;
};

struct ZSpanData;
struct ZBlendOperator;
class ZBrush;
class ZTransform;
struct ZClipData;

typedef void (*ZSpanFunc)(int count, const ZO_FT_Span *spans, void *userData);
typedef void (*ZCompFunc)(unsigned int *dest, const unsigned int *src, int length,
                          unsigned int constAlpha);
typedef void (*ZCompSolidFunc)(unsigned int *dest, int length, unsigned int color,
                               unsigned int constAlpha);
// Note the order: y before x.
typedef const unsigned int *(*ZSourceFetchFunc)(unsigned int *buffer, const ZBlendOperator *op,
                                                const ZSpanData *data, int y, int x, int length);
typedef void (*ZBitmapBlitFunc)(ZRasterBuffer *rasterBuffer, int x, int y, unsigned int color,
                                const unsigned char *bits, int width, int height, int stride);
typedef void (*ZAlphamapBlitFunc)(ZRasterBuffer *rasterBuffer, int x, int y, unsigned int color,
                                  const unsigned char *map, int width, int height, int stride,
                                  const ZClipData *clip);
// stride in words
typedef void (*ZAlphaRGBBlitFunc)(ZRasterBuffer *rasterBuffer, int x, int y, unsigned int color,
                                  const unsigned int *map, int width, int height, int stride,
                                  const ZClipData *clip);
typedef void (*ZRectFillFunc)(ZRasterBuffer *rasterBuffer, int x, int y, int width, int height,
                              unsigned int color);

struct ZDrawHelperEntry
{
    ZSpanFunc blendSolid;
    ZSpanFunc blendGradient;
    ZBitmapBlitFunc bitmapBlit;
    ZAlphamapBlitFunc alphaMapBlit;
    ZAlphaRGBBlitFunc alphaRgbBlit;
    ZRectFillFunc fillRect;
};

extern Z_GUI_EXPORT const ZDrawHelperEntry zo_drawHelpers[ZPixelFormatCount];

enum { GRADIENT_STOPTABLE_SIZE = 1024 };

struct ZGradientData
{
    int spread; // ZGradient::Spread; shares its storage with the solid colour
    union {
        struct {
            struct { double x, y; } origin;
            struct { double x, y; } end;
        } linear;
        struct {
            struct { double x, y; } center;
            double cradius;
            struct { double x, y; } focal;
            double fradius;
        } radial;
        struct {
            struct { double x, y; } center;
            double angle; // radians
        } conical;
    };
    const unsigned int *colorTable; // GRADIENT_STOPTABLE_SIZE entries, ARGB32PM
    bool alphaColor;
};

struct ZTextureData
{
    enum Type { Plain = 0, Tiled = 1 };

    const unsigned char *imageData;
    int width;
    int height;
    int x1, y1, x2, y2; // clip rectangle, x2 and y2 exclusive
    int bytesPerLine;
    int format; // ZImage::Format
    const ZRgb *colorTable; // null when the format has none
    bool hasAlpha;
    Type type;
    int const_alpha; // 0..256, 256 opaque

    const unsigned char *scanLine(int y) const
    {
        return imageData + std::ptrdiff_t(y) * bytesPerLine;
    }
};

// What the raster engine sets up per brush; span functions only read it (the cosmetic
// stroker's fast path aside). The brush set-up lives with the raster engine.
struct ZSpanData
{
    enum Type { None = 0, Solid, LinearGradient, RadialGradient, ConicalGradient, Texture };

    ZRasterBuffer *rasterBuffer = nullptr;
    ZSpanFunc blend = nullptr;           // clipped drawing
    ZSpanFunc unclipped_blend = nullptr; // drawing known to lie inside the clip
    ZBitmapBlitFunc bitmapBlit = nullptr;
    ZAlphamapBlitFunc alphamapBlit = nullptr;
    ZAlphaRGBBlitFunc alphaRGBBlit = nullptr;
    ZRectFillFunc fillRect = nullptr;
    // inverse device-to-brush transform: (x, y) -> (m11 x + m21 y + dx, m12 x + m22 y + dy),
    // weight m13 x + m23 y + m33
    double m11 = 1, m12 = 0, m13 = 0, m21 = 0, m22 = 1, m23 = 0, m33 = 1, dx = 0, dy = 0;
    Type type = None;
    int txop = 0; // ZTransform::type of the brush transform
    bool fastMatrix = true; // affine and usable in 16.16 fixed point
    bool bilinear = false;
    union {
        unsigned int solidColor; // ARGB32PM
        ZGradientData gradient;
        ZTextureData texture;
    };

    ZSpanData() : gradient() {}

    // Brush set-up, the raster engine's side. alpha is 0..256.
    Z_GUI_EXPORT void init(ZRasterBuffer *rb);
    Z_GUI_EXPORT void setup(const ZBrush &brush, int alpha, int compositionMode);
    // matrix maps brush space to device space; the inverse is kept.
    Z_GUI_EXPORT void setupMatrix(const ZTransform &matrix, bool bilinear);
    Z_GUI_EXPORT void initTexture(const ZImage *image, int alpha,
                                  ZTextureData::Type type = ZTextureData::Plain,
                                  const ZRect &sourceRect = ZRect());
    Z_GUI_EXPORT void adjustSpanMethods();

    // Keeps what the union points into alive: a gradient table or a texture's image.
    std::shared_ptr<const void> cachedData;
};

struct ZLinearGradientSetup
{
    double dx, dy, l, off;
};

struct ZRadialGradientSetup
{
    double dx, dy, dr, sqrfr, a, inv2a;
    bool extended;
};

// Built on the stack for each span batch.
struct ZBlendOperator
{
    int mode; // ZPainter::CompositionMode after the opaque SourceOver -> Source substitution
    ZDestFetchFunc destFetch; // null: the destination need not be read
    ZDestStoreFunc destStore; // null: the composition already wrote into the image
    ZSourceFetchFunc srcFetch; // null for solid colours
    ZCompSolidFunc solidFunc;
    ZCompFunc func;
    union {
        ZLinearGradientSetup linear;
        ZRadialGradientSetup radial;
    };
};

// Composition tables, 38 entries in ZPainter::CompositionMode order, and the pointers that every
// lookup goes through.
extern Z_GUI_EXPORT const ZCompSolidFunc zo_compSolidFuncs[38];
extern Z_GUI_EXPORT const ZCompFunc zo_compFuncs[38];
extern Z_GUI_EXPORT const ZCompSolidFunc *zo_activeCompSolidFuncs;
extern Z_GUI_EXPORT const ZCompFunc *zo_activeCompFuncs;

Z_GUI_EXPORT ZBlendOperator prepareBlendOperator(const ZSpanData *data, const ZO_FT_Span *spans,
                                                 int count);
Z_GUI_EXPORT void zo_initDrawHelpers();
Z_GUI_EXPORT void zo_fill32(unsigned int *dest, unsigned int value, int count);
Z_GUI_EXPORT void zo_fill16(unsigned short *dest, unsigned short value, int count);

// Span functions of the solid colour and the generic source path.
Z_GUI_EXPORT void blendSolidGeneric(int count, const ZO_FT_Span *spans, void *userData);
Z_GUI_EXPORT void blendSolidArgb32(int count, const ZO_FT_Span *spans, void *userData);
Z_GUI_EXPORT void blendSolidRgb565(int count, const ZO_FT_Span *spans, void *userData);
Z_GUI_EXPORT void blendSourceGeneric(int count, const ZO_FT_Span *spans, void *userData);

// Gradient sources.
extern Z_GUI_EXPORT ZSourceFetchFunc zo_radialGradientFetch;
Z_GUI_EXPORT const unsigned int *fetchLinearGradient(unsigned int *buffer, const ZBlendOperator *op,
                                                     const ZSpanData *data, int y, int x,
                                                     int length);
Z_GUI_EXPORT const unsigned int *fetchRadialGradient(unsigned int *buffer, const ZBlendOperator *op,
                                                     const ZSpanData *data, int y, int x,
                                                     int length);
Z_GUI_EXPORT const unsigned int *fetchConicalGradient(unsigned int *buffer,
                                                      const ZBlendOperator *op,
                                                      const ZSpanData *data, int y, int x,
                                                      int length);
Z_GUI_EXPORT void linearGradientSetup(ZLinearGradientSetup *setup, const ZSpanData *data);
Z_GUI_EXPORT void radialGradientSetup(ZRadialGradientSetup *setup, const ZSpanData *data);
Z_GUI_EXPORT void gradientSpanArgb32(int count, const ZO_FT_Span *spans, void *userData);
Z_GUI_EXPORT void gradientSpanRgb565(int count, const ZO_FT_Span *spans, void *userData);

// Texture sources and texture span functions.
enum ZTextureBlendType {
    TexUntransformed,
    TexTiled,
    TexTransformed,
    TexTransformedTiled,
    TexBilinear,
    TexBilinearTiled,
    ZTextureBlendTypeCount
};
extern Z_GUI_EXPORT const ZSourceFetchFunc zo_sourceFetchers[ZTextureBlendTypeCount]
                                                            [ZPixelFormatCount];
Z_GUI_EXPORT ZTextureBlendType textureBlendType(const ZSpanData *data);
extern Z_GUI_EXPORT const ZSpanFunc zo_textureSpanFuncs[ZTextureBlendTypeCount][ZPixelFormatCount];
Z_GUI_EXPORT void blendTexture(int count, const ZO_FT_Span *spans, void *userData);

// Solid-colour blits and rectangle fills, written straight into the image.
Z_GUI_EXPORT void bitmapBlit32(ZRasterBuffer *, int, int, unsigned int, const unsigned char *, int,
                               int, int);
Z_GUI_EXPORT void bitmapBlitRgba8888(ZRasterBuffer *, int, int, unsigned int,
                                     const unsigned char *, int, int, int);
Z_GUI_EXPORT void bitmapBlitRgb565(ZRasterBuffer *, int, int, unsigned int, const unsigned char *,
                                   int, int, int);
Z_GUI_EXPORT void alphaMapBlitArgb32(ZRasterBuffer *, int, int, unsigned int,
                                     const unsigned char *, int, int, int, const ZClipData *);
Z_GUI_EXPORT void alphaMapBlitRgba8888(ZRasterBuffer *, int, int, unsigned int,
                                       const unsigned char *, int, int, int, const ZClipData *);
Z_GUI_EXPORT void alphaMapBlitRgb565(ZRasterBuffer *, int, int, unsigned int,
                                     const unsigned char *, int, int, int, const ZClipData *);
Z_GUI_EXPORT void alphaRgbBlitArgb32(ZRasterBuffer *, int, int, unsigned int, const unsigned int *,
                                     int, int, int, const ZClipData *);
Z_GUI_EXPORT void fillRect32(ZRasterBuffer *, int, int, int, int, unsigned int);
Z_GUI_EXPORT void fillRectArgb32(ZRasterBuffer *, int, int, int, int, unsigned int);
Z_GUI_EXPORT void fillRectRgb565(ZRasterBuffer *, int, int, int, int, unsigned int);
Z_GUI_EXPORT void fillRectRgba8888Pm(ZRasterBuffer *, int, int, int, int, unsigned int);
Z_GUI_EXPORT void fillRectRgba8888(ZRasterBuffer *, int, int, int, int, unsigned int);

// Pixel arithmetic on two 16-bit lanes at once.
inline unsigned int byteMul(unsigned int x, unsigned int a)
{
    unsigned int t = (x & 0x00ff00ffu) * a;
    t = ((t + ((t >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8) & 0x00ff00ffu;
    unsigned int u = ((x >> 8) & 0x00ff00ffu) * a;
    u = (u + ((u >> 8) & 0x00ff00ffu) + 0x00800080u) & 0xff00ff00u;
    return t | u;
}

inline unsigned int interpolatePixel255(unsigned int x, unsigned int a, unsigned int y,
                                        unsigned int b)
{
    unsigned int t = (x & 0x00ff00ffu) * a + (y & 0x00ff00ffu) * b;
    t = ((t + ((t >> 8) & 0x00ff00ffu) + 0x00800080u) >> 8) & 0x00ff00ffu;
    unsigned int u = ((x >> 8) & 0x00ff00ffu) * a + ((y >> 8) & 0x00ff00ffu) * b;
    u = (u + ((u >> 8) & 0x00ff00ffu) + 0x00800080u) & 0xff00ff00u;
    return t | u;
}

// a + b == 256; truncates.
inline unsigned int interpolatePixel256(unsigned int x, unsigned int a, unsigned int y,
                                        unsigned int b)
{
    const unsigned int t = (((x & 0x00ff00ffu) * a + (y & 0x00ff00ffu) * b) >> 8) & 0x00ff00ffu;
    const unsigned int u = (((x >> 8) & 0x00ff00ffu) * a + ((y >> 8) & 0x00ff00ffu) * b)
                           & 0xff00ff00u;
    return t | u;
}

inline constexpr unsigned int div255(unsigned int v) { return (v + (v >> 8) + 0x80) >> 8; }

// A shift by 8, not a division by 255.
inline constexpr unsigned int mixAlpha(unsigned int da, unsigned int sa)
{
    return 255 - (((255 - sa) * (255 - da)) >> 8);
}

inline unsigned short byteMulRgb565(unsigned int x, unsigned int a)
{
    const unsigned int a1 = a + 1;
    const unsigned int t = (((x & 0x07e0u) * a1) >> 8) & 0x07e0u;
    const unsigned int u = (((x & 0xf81fu) * (a1 >> 2)) >> 6) & 0xf81fu;
    return static_cast<unsigned short>(t | u);
}

// Two 5-6-5 pixels in one word; a in 0..32.
inline unsigned int byteMulRgb565Pair(unsigned int x, unsigned int a)
{
    return ((((x >> 5) & 0x07c0f83fu) * a) & 0xf81f07e0u)
           | ((((x & 0x07e0f81fu) * a) >> 5) & 0x07e0f81fu);
}

// Source-over of the premultiplied colour c onto a run of 5-6-5 pixels. Pairs of pixels go
// through one 32-bit word, which must be aligned: a pixel before the first word boundary and one
// left after the pairs take the 8-bit factor alone.
inline void sourceOverRgb565(unsigned short *target, int length, unsigned int c)
{
    const unsigned int ia = 255 - (c >> 24);
    const unsigned short c16 = rgb32ToRgb565(c);
    if (reinterpret_cast<std::uintptr_t>(target) & 3) {
        *target = static_cast<unsigned short>(c16 + byteMulRgb565(*target, ia));
        ++target;
        --length;
    }
    const unsigned int c32 = (unsigned int)(c16) | ((unsigned int)(c16) << 16);
    const unsigned int ia5 = (ia + 1) >> 3;
    unsigned int *words = reinterpret_cast<unsigned int *>(target);
    for (int j = 0; j < length / 2; ++j)
        words[j] = c32 + byteMulRgb565Pair(words[j], ia5);
    if (length & 1) {
        unsigned short *last = target + length - 1;
        *last = static_cast<unsigned short>(c16 + byteMulRgb565(*last, ia));
    }
}

#endif
