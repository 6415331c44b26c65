#include "gui/painting/zimageblend_p.h"

#include <cmath>
#include <limits>

namespace {

// Rounded offsets in 16.16, wrapping as the start values do.
inline unsigned int floorFixed(double d) { return unsigned(static_cast<long long>(std::floor(d))); }
inline unsigned int ceilFixed(double d) { return unsigned(static_cast<long long>(std::ceil(d))); }

// Truncates towards zero; a step too large for 16.16 (a target narrower than a pixel per source
// pixel) saturates instead of overflowing, and draws at most one row or column anyway.
inline int stepToInt(double d)
{
    if (!(d > double(std::numeric_limits<int>::min())))
        return d != d ? 0 : std::numeric_limits<int>::min();
    if (d >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(d);
}

// A double to an unsigned 16.16 start value, truncating and wrapping modulo 2^32.
inline unsigned int toFixedUnsigned(double d)
{
    return unsigned(static_cast<long long>(d * 65536.0));
}

template <typename Dst, typename Src, bool Unroll8, typename Writer>
void scaleBlit(uchar *destPixels, int dbpl, const uchar *srcPixels, int sbpl, int srch,
               const ZRectF &targetRect, const ZRectF &sourceRect, const ZRect &clip,
               Writer writer)
{
    const double sx = targetRect.width() / sourceRect.width();
    const double sy = targetRect.height() / sourceRect.height();

    const int ix = stepToInt(65536.0 / sx);
    const int iy = stepToInt(65536.0 / sy);

    const int cx1 = clip.x();
    const int cx2 = clip.x() + clip.width();
    const int cy1 = clip.top();
    const int cy2 = clip.y() + clip.height();

    int tx1 = zRound(targetRect.left());
    int tx2 = zRound(targetRect.right());
    int ty1 = zRound(targetRect.top());
    int ty2 = zRound(targetRect.bottom());
    if (tx2 < tx1)
        std::swap(tx1, tx2);
    if (ty2 < ty1)
        std::swap(ty1, ty2);

    if (tx1 < cx1)
        tx1 = cx1;
    if (tx2 >= cx2)
        tx2 = cx2;
    if (tx1 >= tx2)
        return;
    if (ty1 < cy1)
        ty1 = cy1;
    if (ty2 >= cy2)
        ty2 = cy2;
    if (ty1 >= ty2)
        return;

    int h = ty2 - ty1;
    int w = tx2 - tx1;

    // Sample at the centre of each destination pixel; a position that lands exactly on a pixel
    // edge belongs to the pixel before it.
    unsigned int basex;
    unsigned int srcy;
    if (sx < 0)
        basex = toFixedUnsigned(sourceRect.right())
                + floorFixed((tx1 + 0.5 - targetRect.right()) * ix) + 1;
    else
        basex = toFixedUnsigned(sourceRect.left())
                + ceilFixed((tx1 + 0.5 - targetRect.left()) * ix) - 1;
    if (sy < 0)
        srcy = toFixedUnsigned(sourceRect.bottom())
               + floorFixed((ty1 + 0.5 - targetRect.bottom()) * iy) + 1;
    else
        srcy = toFixedUnsigned(sourceRect.top())
               + ceilFixed((ty1 + 0.5 - targetRect.top()) * iy) - 1;

    Dst *dst = reinterpret_cast<Dst *>(destPixels + ty1 * dbpl) + tx1;

    // The rounding above can point the last sample one step past the source.
    const unsigned int yend = (srcy + unsigned(iy) * unsigned(h - 1)) >> 16;
    if (yend >= unsigned(srch))
        --h;
    const unsigned int xend = (basex + unsigned(ix) * unsigned(w - 1)) >> 16;
    if (xend >= unsigned(sbpl) / unsigned(sizeof(Src)))
        --w;

    for (int y = 0; y < h; ++y) {
        const Src *src = reinterpret_cast<const Src *>(srcPixels + (srcy >> 16) * size_t(sbpl));
        unsigned int srcx = basex;
        int x = 0;
        if (Unroll8) {
            for (; x < w - 7; x += 8) {
                for (int k = 0; k < 8; ++k) {
                    writer.writePixel(&dst[x + k], src[srcx >> 16]);
                    srcx += unsigned(ix);
                }
            }
        }
        for (; x < w; ++x) {
            writer.writePixel(&dst[x], src[srcx >> 16]);
            srcx += unsigned(ix);
        }
        writer.flushRow(&dst[w]);
        dst = reinterpret_cast<Dst *>(reinterpret_cast<uchar *>(dst) + dbpl);
        srcy += unsigned(iy);
    }
}

} // namespace

template <typename Src, typename Writer>
void zo_scale_blit_16bit(uchar *destPixels, int dbpl, const uchar *srcPixels, int sbpl, int srch,
                         const ZRectF &targetRect, const ZRectF &sourceRect, const ZRect &clip,
                         Writer writer)
{
    scaleBlit<zuint16, Src, true>(destPixels, dbpl, srcPixels, sbpl, srch, targetRect, sourceRect,
                                  clip, writer);
}

template <typename Writer>
void zo_scale_blit_32bit(uchar *destPixels, int dbpl, const uchar *srcPixels, int sbpl, int srch,
                         const ZRectF &targetRect, const ZRectF &sourceRect, const ZRect &clip,
                         Writer writer)
{
    scaleBlit<unsigned int, unsigned int, false>(destPixels, dbpl, srcPixels, sbpl, srch,
                                                 targetRect, sourceRect, clip, writer);
}

void zo_scale_rgb565_onto_rgb565(uchar *destPixels, int dbpl, const uchar *srcPixels, int sbpl,
                                 int srch, const ZRectF &targetRect, const ZRectF &sourceRect,
                                 const ZRect &clip, int constAlpha)
{
    if (constAlpha == 256)
        zo_scale_blit_16bit<zuint16>(destPixels, dbpl, srcPixels, sbpl, srch, targetRect,
                                     sourceRect, clip, Rgb565CopyWriter());
    else
        zo_scale_blit_16bit<zuint16>(destPixels, dbpl, srcPixels, sbpl, srch, targetRect,
                                     sourceRect, clip, Rgb565ConstAlphaWriter(constAlpha));
}

void zo_scale_argb32pm_onto_rgb565(uchar *destPixels, int dbpl, const uchar *srcPixels, int sbpl,
                                   int srch, const ZRectF &targetRect, const ZRectF &sourceRect,
                                   const ZRect &clip, int constAlpha)
{
    if (constAlpha == 256)
        zo_scale_blit_16bit<unsigned int>(destPixels, dbpl, srcPixels, sbpl, srch, targetRect,
                                          sourceRect, clip, Argb32PmOntoRgb565Writer());
    else
        zo_scale_blit_16bit<unsigned int>(destPixels, dbpl, srcPixels, sbpl, srch, targetRect,
                                          sourceRect, clip,
                                          Argb32PmOntoRgb565ConstAlphaWriter(constAlpha));
}

void zo_scale_rgb32_onto_rgb32(uchar *destPixels, int dbpl, const uchar *srcPixels, int sbpl,
                               int srch, const ZRectF &targetRect, const ZRectF &sourceRect,
                               const ZRect &clip, int constAlpha)
{
    if (constAlpha == 256)
        zo_scale_blit_32bit(destPixels, dbpl, srcPixels, sbpl, srch, targetRect, sourceRect, clip,
                            Rgb32CopyWriter());
    else
        zo_scale_blit_32bit(destPixels, dbpl, srcPixels, sbpl, srch, targetRect, sourceRect, clip,
                            Rgb32ConstAlphaWriter(constAlpha));
}

void zo_scale_argb32pm_onto_argb32pm(uchar *destPixels, int dbpl, const uchar *srcPixels,
                                     int sbpl, int srch, const ZRectF &targetRect,
                                     const ZRectF &sourceRect, const ZRect &clip, int constAlpha)
{
    if (constAlpha == 256)
        zo_scale_blit_32bit(destPixels, dbpl, srcPixels, sbpl, srch, targetRect, sourceRect, clip,
                            Argb32PmSourceOverWriter());
    else
        zo_scale_blit_32bit(destPixels, dbpl, srcPixels, sbpl, srch, targetRect, sourceRect, clip,
                            Argb32PmSourceOverConstAlphaWriter(constAlpha));
}
