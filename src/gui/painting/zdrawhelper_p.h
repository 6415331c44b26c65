#ifndef ZDRAWHELPER_P_H
#define ZDRAWHELPER_P_H

// Pixel layouts of the image formats and the generic readers and writers of pixel runs that the
// image conversions and the software renderer share.

#include "gui/painting/zcolor.h"

#include <cstdint>
#include <cstring>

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

// The target of the renderer as the destination readers and writers see it. The renderer fills
// it in; a 1-bit target with a two-entry colour table gives its colours premultiplied.
struct ZRasterBuffer
{
    int format = 0;
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    unsigned char *buffer = nullptr;
    bool monoDestinationWithClut = false;
    ZRgb destColor0 = 0;
    ZRgb destColor1 = 0;

    unsigned char *scanLine(int y) const { return buffer + std::ptrdiff_t(y) * bytesPerLine; }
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

#endif
