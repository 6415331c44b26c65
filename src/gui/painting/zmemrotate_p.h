#ifndef ZMEMROTATE_P_H
#define ZMEMROTATE_P_H

#include "gui/image/zimage.h"
#include "gui/kernel/zguiglobal.h"

// A 3-byte pixel, copied as raw bytes.
struct zuint24
{
    zuint8 data[3];
};
static_assert(sizeof(zuint24) == 3, "zuint24 must be packed");

// Copy a w x h rectangle of pixels into another buffer turned by a right angle; strides are
// in bytes and the buffers must not overlap. 90 and 270 give an h x w result, 180 a w x h one.
// 90: source (x, y) -> destination column y of row w - 1 - x.
// 180: source (x, y) -> destination (w - 1 - x, h - 1 - y).
// 270: source (x, y) -> destination column h - 1 - y of row x.
#define ZO_DECL_MEMROTATE(type) \
    Z_GUI_EXPORT void zo_memrotate90(const type *src, int w, int h, int sstride, type *dest, int dstride); \
    Z_GUI_EXPORT void zo_memrotate180(const type *src, int w, int h, int sstride, type *dest, int dstride); \
    Z_GUI_EXPORT void zo_memrotate270(const type *src, int w, int h, int sstride, type *dest, int dstride);

ZO_DECL_MEMROTATE(zuint32)
ZO_DECL_MEMROTATE(zuint24)
ZO_DECL_MEMROTATE(zuint16)
ZO_DECL_MEMROTATE(zuint8)
#undef ZO_DECL_MEMROTATE

// Byte-pointer forms for the rotation table; the number is the pixel size in bits.
typedef void (*MemRotateFunc)(const uchar *srcPixels, int w, int h, int sbpl, uchar *destPixels, int dbpl);

Z_GUI_EXPORT void zo_memrotate90_16(const uchar *srcPixels, int w, int h, int sbpl, uchar *destPixels, int dbpl);
Z_GUI_EXPORT void zo_memrotate180_16(const uchar *srcPixels, int w, int h, int sbpl, uchar *destPixels, int dbpl);
Z_GUI_EXPORT void zo_memrotate270_16(const uchar *srcPixels, int w, int h, int sbpl, uchar *destPixels, int dbpl);
Z_GUI_EXPORT void zo_memrotate90_32(const uchar *srcPixels, int w, int h, int sbpl, uchar *destPixels, int dbpl);
Z_GUI_EXPORT void zo_memrotate180_32(const uchar *srcPixels, int w, int h, int sbpl, uchar *destPixels, int dbpl);
Z_GUI_EXPORT void zo_memrotate270_32(const uchar *srcPixels, int w, int h, int sbpl, uchar *destPixels, int dbpl);

// Fast right-angle copies by image format: 90, 180 and 270 degrees; null where there is none.
extern Z_GUI_EXPORT const MemRotateFunc zo_memrotate_functions[ZImage::FormatCount][3];

#endif // ZMEMROTATE_P_H
