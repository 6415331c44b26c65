#ifndef ZDRAWHELPER_FETCH_P_H
#define ZDRAWHELPER_FETCH_P_H

// Gradient table lookups and the texture sampling helpers of the source fetchers.

#include "gui/painting/zdrawhelper_p.h"

// Maps any table position into 0..GRADIENT_STOPTABLE_SIZE-1 by the gradient's spread.
Z_GUI_EXPORT int gradientClamp(const ZGradientData *gradient, int ipos);
// t in 0..1 spans the table.
Z_GUI_EXPORT unsigned int gradientPixel(const ZGradientData *gradient, double t);
// fixed: table position with 8 fractional bits.
Z_GUI_EXPORT unsigned int gradientPixelFixed(const ZGradientData *gradient, int fixed);

// Bilinear weighting of four ARGB32PM pixels; distances 0..255, or 0..15 for the coarse form.
Z_GUI_EXPORT unsigned int interpolate4(unsigned int tl, unsigned int tr, unsigned int bl,
                                       unsigned int br, int distx, int disty);
Z_GUI_EXPORT unsigned int interpolate4Coarse(unsigned int tl, unsigned int tr, unsigned int bl,
                                             unsigned int br, int distx, int disty);

// The horizontal pass of a bilinear scale-up: rowA and rowB hold the vertically blended columns
// as 0x00RR00BB and 0x00AA00GG words; pixel i blends entries x and x + 1, x = (fx + i * fdx) >> 16,
// with the 8-bit distance of that position. Four pixels a step where SSE2 is there.
Z_GUI_EXPORT void zo_blendScaledUpRow(unsigned int *buffer, const unsigned int *rowA,
                                      const unsigned int *rowB, int fx, int fdx, int length);

// The vertical pass of a bilinear scale-up over n adjacent columns: rowA gets
// ((top & 0x00ff00ff) * (256 - disty) + (bottom & 0x00ff00ff) * disty) >> 8 field by field,
// rowB the same of the other two channels.
Z_GUI_EXPORT void zo_blendColumns(const unsigned int *top, const unsigned int *bottom,
                                  unsigned int disty, unsigned int *rowA, unsigned int *rowB,
                                  int n);

// interpolate4Coarse over a run on one pair of lines: pixel i weighs columns x and x + 1 of l1
// and l2, x = (fx + i * fdx) >> 16, with distances ((fx + i * fdx) & 0xffff) >> 12 and disty
// (0..15). Every x + 1 must lie inside the lines.
Z_GUI_EXPORT void zo_interpolate4CoarseRun(unsigned int *buffer, const unsigned int *l1,
                                           const unsigned int *l2, int fx, int fdx, int disty,
                                           int length);

// The two neighbouring columns (or rows) of a bilinear sample at v1.
inline void bilinearBoundsClamped(int l1, int l2, int &v1, int &v2)
{
    if (v1 < l1)
        v2 = v1 = l1;
    else if (v1 >= l2)
        v2 = v1 = l2;
    else
        v2 = v1 + 1;
}

inline void bilinearBoundsTiled(int max, int &v1, int &v2)
{
    v1 %= max;
    if (v1 < 0)
        v1 += max;
    v2 = v1 + 1;
    if (v2 == max)
        v2 = 0;
}

// v modulo max, never negative.
inline int wrapCoordinate(int v, int max)
{
    v %= max;
    return v < 0 ? v + max : v;
}

// A nearest sample's texel: wrapped into the tile, or clamped to the texture.
template <bool Tiled>
inline void positionNearest(const ZTextureData &t, int &px, int &py)
{
    if (Tiled) {
        px = wrapCoordinate(px, t.width);
        py = wrapCoordinate(py, t.height);
    } else {
        px = px < 0 ? 0 : (px >= t.width ? t.width - 1 : px);
        py = py < 0 ? 0 : (py >= t.height ? t.height - 1 : py);
    }
}

// floor() into int; coordinates past the horizon of a projection stay defined.
inline int boundedFloor(double v)
{
    const double limit = 1073741824.0;
    if (!(v > -limit))
        return -1073741824;
    if (v > limit)
        return 1073741824;
    const int i = int(v);
    return i - (v < i ? 1 : 0);
}

// The texture fetchers by name; zo_sourceFetchers holds them by blend type and format.
#define ZO_DECLARE_FETCH(name)                                                                    \
    Z_GUI_EXPORT const unsigned int *name(unsigned int *buffer, const ZBlendOperator *op,         \
                                          const ZSpanData *data, int y, int x, int length);
ZO_DECLARE_FETCH(fetchUntransformed)
ZO_DECLARE_FETCH(fetchUntransformed32)
ZO_DECLARE_FETCH(fetchUntransformedRgb565)
ZO_DECLARE_FETCH(fetchNearestClamped)
ZO_DECLARE_FETCH(fetchNearestTiled)
ZO_DECLARE_FETCH(fetchNearest32Clamped)
ZO_DECLARE_FETCH(fetchNearest32Tiled)
ZO_DECLARE_FETCH(fetchBilinearClamped)
ZO_DECLARE_FETCH(fetchBilinearTiled)
ZO_DECLARE_FETCH(fetchBilinear32Clamped)
ZO_DECLARE_FETCH(fetchBilinear32Tiled)
#undef ZO_DECLARE_FETCH

#endif
