#include "gui/painting/zmemrotate_p.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// 32 x 32 keeps a tile's source columns and the destination rows being written in cache together.
constexpr int tileSize = 32;

// Strides stay in bytes: a 3-byte image's lines are padded to 4 bytes, not to whole pixels.
template <class T>
inline const T *pixelAt(const T *base, std::ptrdiff_t stride, int x, int y)
{
    return reinterpret_cast<const T *>(reinterpret_cast<const uchar *>(base) + y * stride) + x;
}

template <class T>
inline T *rowAt(T *base, std::ptrdiff_t stride, int y)
{
    return reinterpret_cast<T *>(reinterpret_cast<uchar *>(base) + y * stride);
}

// Destination rows are written from source columns; pack consecutive source rows into one
// 32-bit store. Little-endian order puts the first of them in the lowest bits, which is also
// the first in memory, so the word holds the pixels in destination order.
template <class T>
void rotate90Packed(const T *src, int w, int h, std::ptrdiff_t sstride, T *dest, std::ptrdiff_t dstride)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4, "packable pixel");
    constexpr int pack = int(sizeof(zuint32) / sizeof(T));
    constexpr int shift = 32 / pack;
    const int unaligned = std::min(int((std::uintptr_t(dest) & 3) / sizeof(T)), h);
    const int restX = w % tileSize;
    const int restY = (h - unaligned) % tileSize;
    const int unoptimizedY = restY % pack;
    const int numTilesX = w / tileSize + (restX > 0);
    const int numTilesY = (h - unaligned) / tileSize + (restY >= pack);

    for (int tx = 0; tx < numTilesX; ++tx) {
        const int startx = w - tx * tileSize - 1;
        const int stopx = std::max(startx - tileSize + 1, 0);

        for (int x = startx; x >= stopx; --x) {
            T *d = rowAt(dest, dstride, w - 1 - x);
            for (int y = 0; y < unaligned; ++y)
                *d++ = *pixelAt(src, sstride, x, y);
        }

        for (int ty = 0; ty < numTilesY; ++ty) {
            const int starty = ty * tileSize + unaligned;
            const int stopy = std::min(starty + tileSize, h - unoptimizedY);
            for (int x = startx; x >= stopx; --x) {
                uchar *d = reinterpret_cast<uchar *>(rowAt(dest, dstride, w - 1 - x) + starty);
                for (int y = starty; y < stopy; y += pack) {
                    zuint32 c = *pixelAt(src, sstride, x, y);
                    for (int i = 1; i < pack; ++i)
                        c |= zuint32(*pixelAt(src, sstride, x, y + i)) << (i * shift);
                    // memcpy: rows of a destination whose stride is not a multiple of 4 stay correct.
                    std::memcpy(d, &c, sizeof c);
                    d += sizeof c;
                }
            }
        }

        if (unoptimizedY > 0) {
            for (int x = startx; x >= stopx; --x) {
                T *d = rowAt(dest, dstride, w - 1 - x) + (h - unoptimizedY);
                for (int y = h - unoptimizedY; y < h; ++y)
                    *d++ = *pixelAt(src, sstride, x, y);
            }
        }
    }
}

template <class T>
void rotate90Tiled(const T *src, int w, int h, std::ptrdiff_t sstride, T *dest, std::ptrdiff_t dstride)
{
    const int numTilesX = (w + tileSize - 1) / tileSize;
    const int numTilesY = (h + tileSize - 1) / tileSize;

    for (int tx = 0; tx < numTilesX; ++tx) {
        const int startx = w - tx * tileSize - 1;
        const int stopx = std::max(startx - tileSize + 1, 0);
        for (int ty = 0; ty < numTilesY; ++ty) {
            const int starty = ty * tileSize;
            const int stopy = std::min(starty + tileSize, h);
            for (int x = startx; x >= stopx; --x) {
                T *d = rowAt(dest, dstride, w - 1 - x) + starty;
                const T *s = pixelAt(src, sstride, x, starty);
                for (int y = starty; y < stopy; ++y) {
                    *d++ = *s;
                    s = reinterpret_cast<const T *>(reinterpret_cast<const uchar *>(s) + sstride);
                }
            }
        }
    }
}

template <class T>
void rotate180(const T *src, int w, int h, std::ptrdiff_t sstride, T *dest, std::ptrdiff_t dstride)
{
    for (int y = h - 1; y >= 0; --y) {
        const T *s = pixelAt(src, sstride, 0, y);
        T *d = rowAt(dest, dstride, h - 1 - y);
        for (int x = w - 1; x >= 0; --x)
            *d++ = s[x];
    }
}

template <class T>
void rotate270Tiled(const T *src, int w, int h, std::ptrdiff_t sstride, T *dest, std::ptrdiff_t dstride)
{
    const int numTilesX = (w + tileSize - 1) / tileSize;
    const int numTilesY = (h + tileSize - 1) / tileSize;

    for (int tx = 0; tx < numTilesX; ++tx) {
        const int startx = tx * tileSize;
        const int stopx = std::min(startx + tileSize, w);
        for (int ty = 0; ty < numTilesY; ++ty) {
            const int starty = h - 1 - ty * tileSize;
            const int stopy = std::max(starty - tileSize + 1, 0);
            for (int x = startx; x < stopx; ++x) {
                T *d = rowAt(dest, dstride, x) + (h - 1 - starty);
                const T *s = pixelAt(src, sstride, x, starty);
                for (int y = starty; y >= stopy; --y) {
                    *d++ = *s;
                    s = reinterpret_cast<const T *>(reinterpret_cast<const uchar *>(s) - sstride);
                }
            }
        }
    }
}

} // namespace

#define ZO_IMPL_MEMROTATE(type, rotate90) \
    void zo_memrotate90(const type *src, int w, int h, int sstride, type *dest, int dstride) \
    { \
        rotate90(src, w, h, sstride, dest, dstride); \
    } \
    void zo_memrotate180(const type *src, int w, int h, int sstride, type *dest, int dstride) \
    { \
        rotate180(src, w, h, sstride, dest, dstride); \
    } \
    void zo_memrotate270(const type *src, int w, int h, int sstride, type *dest, int dstride) \
    { \
        rotate270Tiled(src, w, h, sstride, dest, dstride); \
    }

ZO_IMPL_MEMROTATE(zuint32, rotate90Packed)
ZO_IMPL_MEMROTATE(zuint24, rotate90Tiled)
ZO_IMPL_MEMROTATE(zuint16, rotate90Packed)
ZO_IMPL_MEMROTATE(zuint8, rotate90Packed)
#undef ZO_IMPL_MEMROTATE

#define ZO_IMPL_MEMROTATE_BYTES(angle, type, bits) \
    void zo_memrotate##angle##_##bits(const uchar *srcPixels, int w, int h, int sbpl, uchar *destPixels, int dbpl) \
    { \
        zo_memrotate##angle(reinterpret_cast<const type *>(srcPixels), w, h, sbpl, \
                            reinterpret_cast<type *>(destPixels), dbpl); \
    }

ZO_IMPL_MEMROTATE_BYTES(90, zuint16, 16)
ZO_IMPL_MEMROTATE_BYTES(180, zuint16, 16)
ZO_IMPL_MEMROTATE_BYTES(270, zuint16, 16)
ZO_IMPL_MEMROTATE_BYTES(90, zuint32, 32)
ZO_IMPL_MEMROTATE_BYTES(180, zuint32, 32)
ZO_IMPL_MEMROTATE_BYTES(270, zuint32, 32)
#undef ZO_IMPL_MEMROTATE_BYTES

#define ZO_ROTATIONS(bits) {zo_memrotate90_##bits, zo_memrotate180_##bits, zo_memrotate270_##bits}
#define ZO_NO_ROTATION {nullptr, nullptr, nullptr}

const MemRotateFunc zo_memrotate_functions[ZImage::FormatCount][3] = {
    ZO_NO_ROTATION,     // Format_Invalid
    ZO_NO_ROTATION,     // Format_Mono
    ZO_NO_ROTATION,     // Format_MonoLSB
    ZO_NO_ROTATION,     // Format_Indexed8
    ZO_ROTATIONS(32),   // Format_RGB32
    ZO_ROTATIONS(32),   // Format_ARGB32
    ZO_ROTATIONS(32),   // Format_ARGB32_Premultiplied
    ZO_ROTATIONS(16),   // Format_RGB565
    ZO_NO_ROTATION,     // Format_ARGB8565_Premultiplied
    ZO_NO_ROTATION,     // Format_RGB666
    ZO_NO_ROTATION,     // Format_ARGB6666_Premultiplied
    ZO_NO_ROTATION,     // Format_RGB555
    ZO_NO_ROTATION,     // Format_ARGB8555_Premultiplied
    ZO_NO_ROTATION,     // Format_RGB888
    ZO_NO_ROTATION,     // Format_RGB444
    ZO_NO_ROTATION,     // Format_ARGB4444_Premultiplied
    ZO_ROTATIONS(32),   // Format_RGBX8888
    ZO_ROTATIONS(32),   // Format_RGBA8888
    ZO_ROTATIONS(32),   // Format_RGBA8888_Premultiplied
};
static_assert(ZImage::FormatCount == 19, "one row of rotations for each image format");

#undef ZO_ROTATIONS
#undef ZO_NO_ROTATION
