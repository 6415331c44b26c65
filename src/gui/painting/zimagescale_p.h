#ifndef ZIMAGESCALE_P_H
#define ZIMAGESCALE_P_H

#include "gui/kernel/zguiglobal.h"

class ZImage;

namespace ZImageScale {

// Tables of one smooth scale, built for one call. Along an enlarged axis a weight is the 8-bit
// fraction towards the next source pixel; along a reduced one it packs two 14-bit weights
// (16384 = one destination pixel): the first, partly covered source pixel in the low 16 bits,
// each fully covered one after it in the high 16 bits.
struct ZImageScaleInfo
{
    int *xOffsets = nullptr;               // first source column of each destination column
    const zuint32 **rowPointers = nullptr; // first source row of each destination row
    int *xWeights = nullptr;
    int *yWeights = nullptr;
    int upFlags = 0;                       // bit 0: width not reduced, bit 1: height not reduced
};

// Null when a table cannot be allocated; sow is the source's pixels a row.
Z_GUI_EXPORT ZImageScaleInfo *zCalcScaleInfo(const zuint32 *src, int sw, int sh, int sow, int dw, int dh);
Z_GUI_EXPORT void zFreeScaleInfo(ZImageScaleInfo *isi);

// (info, destination, first table column and row, first destination column and row,
//  width and height, destination pixels a row, source pixels a row)
typedef void (*ZSmoothScaleFunc)(ZImageScaleInfo *isi, zuint32 *dest, int dxx, int dyy, int dx, int dy,
                                 int dw, int dh, int dow, int sow);

// Replaceable scalers: all four bytes averaged, and three with 255 in the top byte.
extern Z_GUI_EXPORT ZSmoothScaleFunc zo_scaleAARgba;
extern Z_GUI_EXPORT ZSmoothScaleFunc zo_scaleAARgb;

// Scales a buffer of 32-bit pixels; false when the tables cannot be built.
Z_GUI_EXPORT bool zSmoothScaleBuffer(const zuint32 *src, int sw, int sh, int sow, zuint32 *dest, int dw, int dh,
                                     int dow, bool withAlpha);

} // namespace ZImageScale

// A copy of a 32-bit image resized to dw x dh with smooth filtering, in the source's format;
// null for a null source or a size below 1. Premultiplied sources average all four channels,
// the others keep their top byte at 255.
Z_GUI_EXPORT ZImage zSmoothScaleImage(const ZImage &src, int dw, int dh);

#endif // ZIMAGESCALE_P_H
