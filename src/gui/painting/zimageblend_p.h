#ifndef ZIMAGEBLEND_P_H
#define ZIMAGEBLEND_P_H

// Fast image drawing for a few common (destination, source) format pairs: unscaled blends,
// axis-aligned scaled blits and transformed blits, all source-over with a constant opacity
// given on the 0..256 scale (256 opaque).

#include "gui/painting/zdrawhelper_p.h"

#include "corelib/tools/zrect.h"

class ZTransform;

// (destination, destination bytes per line, source, source bytes per line, width, height,
//  constant alpha); both pointers address the first pixel of the area.
typedef void (*ImageBlendFunc)(uchar *, int, const uchar *, int, int, int, int);
// (destination, its bytes per line, source, its bytes per line, source height, target rectangle,
//  source rectangle, clip, constant alpha); both pointers address pixel (0, 0).
typedef void (*ImageScaleFunc)(uchar *, int, const uchar *, int, int, const ZRectF &,
                               const ZRectF &, const ZRect &, int);
// As a scale function without the source height, with the target transform before the alpha.
typedef void (*ImageTransformFunc)(uchar *, int, const uchar *, int, const ZRectF &,
                                   const ZRectF &, const ZRect &, const ZTransform &, int);

// Indexed [destination format][source format]; an empty entry means no fast path.
extern Z_GUI_EXPORT const ImageBlendFunc zo_image_blend_table[ZPixelFormatCount][ZPixelFormatCount];
extern Z_GUI_EXPORT const ImageScaleFunc zo_image_scale_table[ZPixelFormatCount][ZPixelFormatCount];
extern Z_GUI_EXPORT const ImageTransformFunc
    zo_image_transform_table[ZPixelFormatCount][ZPixelFormatCount];

Z_GUI_EXPORT void zo_blend_rgb565_onto_rgb565(uchar *, int, const uchar *, int, int, int, int);
Z_GUI_EXPORT void zo_blend_argb32pm_onto_rgb565(uchar *, int, const uchar *, int, int, int, int);
Z_GUI_EXPORT void zo_blend_argb32pm_onto_rgb565_alpha(uchar *, int, const uchar *, int, int, int,
                                                      int);
Z_GUI_EXPORT void zo_blend_rgb32_onto_rgb565(uchar *, int, const uchar *, int, int, int, int);
Z_GUI_EXPORT void zo_blend_argb32pm_onto_argb32pm(uchar *, int, const uchar *, int, int, int, int);
Z_GUI_EXPORT void zo_blend_rgb32_onto_rgb32(uchar *, int, const uchar *, int, int, int, int);

Z_GUI_EXPORT void zo_scale_rgb565_onto_rgb565(uchar *, int, const uchar *, int, int, const ZRectF &,
                                              const ZRectF &, const ZRect &, int);
Z_GUI_EXPORT void zo_scale_argb32pm_onto_rgb565(uchar *, int, const uchar *, int, int,
                                                const ZRectF &, const ZRectF &, const ZRect &, int);
Z_GUI_EXPORT void zo_scale_rgb32_onto_rgb32(uchar *, int, const uchar *, int, int, const ZRectF &,
                                            const ZRectF &, const ZRect &, int);
Z_GUI_EXPORT void zo_scale_argb32pm_onto_argb32pm(uchar *, int, const uchar *, int, int,
                                                  const ZRectF &, const ZRectF &, const ZRect &,
                                                  int);

Z_GUI_EXPORT void zo_transform_rgb565_onto_rgb565(uchar *, int, const uchar *, int, const ZRectF &,
                                                  const ZRectF &, const ZRect &,
                                                  const ZTransform &, int);
Z_GUI_EXPORT void zo_transform_argb32pm_onto_rgb565(uchar *, int, const uchar *, int,
                                                    const ZRectF &, const ZRectF &, const ZRect &,
                                                    const ZTransform &, int);
Z_GUI_EXPORT void zo_transform_rgb32_onto_rgb32(uchar *, int, const uchar *, int, const ZRectF &,
                                                const ZRectF &, const ZRect &, const ZTransform &,
                                                int);
Z_GUI_EXPORT void zo_transform_argb32pm_onto_argb32pm(uchar *, int, const uchar *, int,
                                                      const ZRectF &, const ZRectF &,
                                                      const ZRect &, const ZTransform &, int);

// One corner of a transformed blit: device position and source position.
struct TransformBlitVertex
{
    double x, y, u, v;
};

// The opacity as an 8-bit factor: 256 gives 255, 128 gives 127, 1 gives 0.
inline unsigned int zo_constAlphaFactor(int constAlpha)
{
    return (255u * unsigned(constAlpha)) >> 8;
}

// Pixel writers: combine one source pixel into one destination pixel. flushRow ends a row
// segment; none of them buffers anything.
struct Rgb565CopyWriter
{
    void writePixel(zuint16 *d, zuint16 s) const { *d = s; }
    void flushRow(zuint16 *) const {}
};

struct Rgb565ConstAlphaWriter
{
    explicit Rgb565ConstAlphaWriter(int constAlpha)
        : a(zo_constAlphaFactor(constAlpha)), ia(255 - a) {}
    void writePixel(zuint16 *d, zuint16 s) const
    {
        *d = zuint16(byteMulRgb565(s, a) + byteMulRgb565(*d, ia));
    }
    void flushRow(zuint16 *) const {}
    unsigned int a;
    unsigned int ia;
};

struct Argb32PmOntoRgb565Writer
{
    void writePixel(zuint16 *d, unsigned int s) const
    {
        const unsigned int alpha = s >> 24;
        if (!alpha)
            return;
        unsigned int v = rgb32ToRgb565(s);
        if (alpha < 255)
            v += byteMulRgb565(*d, (~s) >> 24);
        *d = zuint16(v);
    }
    void flushRow(zuint16 *) const {}
};

struct Argb32PmOntoRgb565ConstAlphaWriter
{
    explicit Argb32PmOntoRgb565ConstAlphaWriter(int constAlpha)
        : a(zo_constAlphaFactor(constAlpha)) {}
    void writePixel(zuint16 *d, unsigned int s) const
    {
        Argb32PmOntoRgb565Writer().writePixel(d, byteMul(s, a));
    }
    void flushRow(zuint16 *) const {}
    unsigned int a;
};

struct Rgb32CopyWriter
{
    void writePixel(unsigned int *d, unsigned int s) const { *d = s; }
    void flushRow(unsigned int *) const {}
};

struct Rgb32ConstAlphaWriter
{
    explicit Rgb32ConstAlphaWriter(int constAlpha)
        : a(zo_constAlphaFactor(constAlpha)), ia(255 - a) {}
    void writePixel(unsigned int *d, unsigned int s) const
    {
        *d = byteMul(s, a) + byteMul(*d, ia);
    }
    void flushRow(unsigned int *) const {}
    unsigned int a;
    unsigned int ia;
};

struct Argb32PmSourceOverWriter
{
    void writePixel(unsigned int *d, unsigned int s) const
    {
        *d = s + byteMul(*d, (~s) >> 24);
    }
    void flushRow(unsigned int *) const {}
};

struct Argb32PmSourceOverConstAlphaWriter
{
    explicit Argb32PmSourceOverConstAlphaWriter(int constAlpha)
        : a(zo_constAlphaFactor(constAlpha)) {}
    void writePixel(unsigned int *d, unsigned int s) const
    {
        s = byteMul(s, a);
        *d = s + byteMul(*d, (~s) >> 24);
    }
    void flushRow(unsigned int *) const {}
    unsigned int a;
};

#endif
