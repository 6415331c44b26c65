// Texture sources: untransformed runs, nearest-pixel and bilinear sampling through the inverse
// transform, each clamped to the texture or tiled.
#include "gui/painting/zdrawhelper_fetch_p.h"

#include "gui/image/zimage.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

enum { FixedOne = 65536, HalfPixel = 32768, ChunkSize = buffer_size / 2 };

// Intermediate rows of the scale-up path: a 2048-pixel run at a scale just above 1 needs
// ceil(2048 * m11) + 2 = 2051 entries.
enum { ScaleRowSize = buffer_size + 3 };

inline const ZPixelFormatLayout &layoutOf(const ZTextureData &t)
{
    return zo_pixelLayouts[t.format];
}

inline const unsigned int &pixel32(const ZTextureData &t, int x, int y)
{
    return reinterpret_cast<const unsigned int *>(t.scanLine(y))[x];
}

// The per-pixel loops use these; the exported forms are for other callers.
inline unsigned int interp4(unsigned int tl, unsigned int tr, unsigned int bl, unsigned int br,
                          int distx, int disty)
{
    const unsigned int idistx = 256 - distx;
    const unsigned int idisty = 256 - disty;
    const unsigned int top = interpolatePixel256(tl, idistx, tr, distx);
    const unsigned int bottom = interpolatePixel256(bl, idistx, br, distx);
    return interpolatePixel256(top, idisty, bottom, disty);
}

inline unsigned int interp4Coarse(unsigned int tl, unsigned int tr, unsigned int bl,
                                unsigned int br, int distx, int disty)
{
    const unsigned int w = unsigned(distx * disty);
    const unsigned int wtl = 256 - 16 * distx - 16 * disty + w;
    const unsigned int wtr = 16 * distx - w;
    const unsigned int wbl = 16 * disty - w;
    const unsigned int wbr = w;
    const unsigned int rb = (((tl & 0x00ff00ff) * wtl + (tr & 0x00ff00ff) * wtr
                              + (bl & 0x00ff00ff) * wbl + (br & 0x00ff00ff) * wbr)
                             >> 8)
                            & 0x00ff00ff;
    const unsigned int ag = (((tl >> 8) & 0x00ff00ff) * wtl + ((tr >> 8) & 0x00ff00ff) * wtr
                             + ((bl >> 8) & 0x00ff00ff) * wbl + ((br >> 8) & 0x00ff00ff) * wbr)
                            & 0xff00ff00;
    return rb | ag;
}

} // namespace

unsigned int interpolate4(unsigned int tl, unsigned int tr, unsigned int bl, unsigned int br,
                          int distx, int disty)
{
    return interp4(tl, tr, bl, br, distx, disty);
}

unsigned int interpolate4Coarse(unsigned int tl, unsigned int tr, unsigned int bl,
                                unsigned int br, int distx, int disty)
{
    return interp4Coarse(tl, tr, bl, br, distx, disty);
}

ZTextureBlendType textureBlendType(const ZSpanData *data)
{
    const bool tiled = data->texture.type == ZTextureData::Tiled;
    if (data->txop < 2)
        return tiled ? TexTiled : TexUntransformed;
    if (data->bilinear)
        return tiled ? TexBilinearTiled : TexBilinear;
    return tiled ? TexTransformedTiled : TexTransformed;
}

// ---------------------------------------------------------------------------------------------
// Untransformed: the caller has already placed (x, y) inside the texture.

const unsigned int *fetchUntransformed(unsigned int *buffer, const ZBlendOperator *,
                                       const ZSpanData *data, int y, int x, int length)
{
    const ZTextureData &t = data->texture;
    const ZPixelFormatLayout &layout = layoutOf(t);
    const unsigned int *values = zo_fetchPixels[layout.bpp](buffer, t.scanLine(y), x, length);
    return layout.toArgb32Pm(buffer, values, length, &layout, t.colorTable);
}

const unsigned int *fetchUntransformed32(unsigned int *, const ZBlendOperator *,
                                         const ZSpanData *data, int y, int x, int)
{
    return reinterpret_cast<const unsigned int *>(data->texture.scanLine(y)) + x;
}

const unsigned int *fetchUntransformedRgb565(unsigned int *buffer, const ZBlendOperator *,
                                             const ZSpanData *data, int y, int x, int length)
{
    const unsigned short *src =
            reinterpret_cast<const unsigned short *>(data->texture.scanLine(y)) + x;
    for (int i = 0; i < length; ++i)
        buffer[i] = rgb565ToRgb32(src[i]);
    return buffer;
}

// ---------------------------------------------------------------------------------------------
// Nearest pixel.

namespace {

// Calls read(i, px, py) for every pixel of the run, positioned.
template <bool Tiled, typename Read>
inline void forEachNearest(const ZSpanData *data, int y, int x, int length, Read read)
{
    const ZTextureData &t = data->texture;
    const double cx = x + 0.5;
    const double cy = y + 0.5;
    if (data->fastMatrix) {
        const int fdx = int(data->m11 * FixedOne);
        const int fdy = int(data->m12 * FixedOne);
        int fx = int((data->m21 * cy + data->m11 * cx + data->dx) * FixedOne);
        int fy = int((data->m22 * cy + data->m12 * cx + data->dy) * FixedOne);
        for (int i = 0; i < length; ++i) {
            int px = fx >> 16;
            int py = fy >> 16;
            positionNearest<Tiled>(t, px, py);
            read(i, px, py);
            fx += fdx;
            fy += fdy;
        }
    } else {
        double fx = data->m21 * cy + data->m11 * cx + data->dx;
        double fy = data->m22 * cy + data->m12 * cx + data->dy;
        double fw = data->m23 * cy + data->m13 * cx + data->m33;
        for (int i = 0; i < length; ++i) {
            const double iw = fw == 0 ? 1 : 1 / fw;
            int px = boundedFloor(fx * iw);
            int py = boundedFloor(fy * iw);
            positionNearest<Tiled>(t, px, py);
            read(i, px, py);
            fx += data->m11;
            fy += data->m12;
            fw += data->m13;
            if (fw == 0)
                fw += data->m13;
        }
    }
}

template <bool Tiled>
const unsigned int *fetchNearestGeneric(unsigned int *buffer, const ZSpanData *data, int y, int x,
                                        int length)
{
    const ZTextureData &t = data->texture;
    const ZPixelFormatLayout &layout = layoutOf(t);
    const ZFetchPixelFunc fetch = zo_fetchPixel[layout.bpp];
    forEachNearest<Tiled>(data, y, x, length, [&](int i, int px, int py) {
        buffer[i] = fetch(t.scanLine(py), px);
    });
    return layout.toArgb32Pm(buffer, buffer, length, &layout, t.colorTable);
}

template <bool Tiled>
const unsigned int *fetchNearestWords(unsigned int *buffer, const ZSpanData *data, int y, int x,
                                      int length)
{
    const ZTextureData &t = data->texture;
    forEachNearest<Tiled>(data, y, x, length,
                          [&](int i, int px, int py) { buffer[i] = pixel32(t, px, py); });
    return buffer;
}

} // namespace

const unsigned int *fetchNearestClamped(unsigned int *buffer, const ZBlendOperator *,
                                        const ZSpanData *data, int y, int x, int length)
{
    return fetchNearestGeneric<false>(buffer, data, y, x, length);
}

const unsigned int *fetchNearestTiled(unsigned int *buffer, const ZBlendOperator *,
                                      const ZSpanData *data, int y, int x, int length)
{
    return fetchNearestGeneric<true>(buffer, data, y, x, length);
}

const unsigned int *fetchNearest32Clamped(unsigned int *buffer, const ZBlendOperator *,
                                          const ZSpanData *data, int y, int x, int length)
{
    return fetchNearestWords<false>(buffer, data, y, x, length);
}

const unsigned int *fetchNearest32Tiled(unsigned int *buffer, const ZBlendOperator *,
                                        const ZSpanData *data, int y, int x, int length)
{
    return fetchNearestWords<true>(buffer, data, y, x, length);
}

// ---------------------------------------------------------------------------------------------
// Bilinear.

namespace {

template <bool Tiled>
inline void boundsX(const ZTextureData &t, int &v1, int &v2)
{
    if (Tiled)
        bilinearBoundsTiled(t.width, v1, v2);
    else
        bilinearBoundsClamped(t.x1, t.x2 - 1, v1, v2);
}

template <bool Tiled>
inline void boundsY(const ZTextureData &t, int &v1, int &v2)
{
    if (Tiled)
        bilinearBoundsTiled(t.height, v1, v2);
    else
        bilinearBoundsClamped(t.y1, t.y2 - 1, v1, v2);
}

// One sample: the four neighbours' columns and rows and the distances (0..255, or 0..15 when
// coarse).
struct Sample
{
    int x1, x2, y1, y2, distx, disty;
};

// Affine runs weigh with 4-bit distances unless the scale makes the steps visible.
inline bool coarseDistances(const ZSpanData *data)
{
    if (!data->fastMatrix)
        return false;
    const int fdx = int(data->m11 * FixedOne);
    if (int(data->m12 * FixedOne) == 0)
        return !((fdx > -8192 && fdx < 0) || std::fabs(data->m22) < 0.125);
    return !(std::fabs(data->m11) > 8 || std::fabs(data->m22) > 8);
}

// Calls emit(i, sample) for every pixel of a run that is not scaled up in x.
template <bool Tiled, typename Emit>
inline void forEachBilinear(const ZSpanData *data, int y, int x, int length, Emit emit)
{
    const ZTextureData &t = data->texture;
    const double cx = x + 0.5;
    const double cy = y + 0.5;
    Sample s = {0, 0, 0, 0, 0, 0};
    if (data->fastMatrix) {
        const int fdx = int(data->m11 * FixedOne);
        const int fdy = int(data->m12 * FixedOne);
        int fx = int((data->m21 * cy + data->m11 * cx + data->dx) * FixedOne) - HalfPixel;
        int fy = int((data->m22 * cy + data->m12 * cx + data->dy) * FixedOne) - HalfPixel;
        const int shift = coarseDistances(data) ? 12 : 8;
        if (fdy == 0) {
            s.y1 = fy >> 16;
            boundsY<Tiled>(t, s.y1, s.y2);
            s.disty = (fy & 0xffff) >> shift;
        }
        for (int i = 0; i < length; ++i) {
            s.x1 = fx >> 16;
            boundsX<Tiled>(t, s.x1, s.x2);
            s.distx = (fx & 0xffff) >> shift;
            if (fdy != 0) {
                s.y1 = fy >> 16;
                boundsY<Tiled>(t, s.y1, s.y2);
                s.disty = (fy & 0xffff) >> shift;
            }
            emit(i, s);
            fx += fdx;
            fy += fdy;
        }
        return;
    }

    double fx = data->m21 * cy + data->m11 * cx + data->dx;
    double fy = data->m22 * cy + data->m12 * cx + data->dy;
    double fw = data->m23 * cy + data->m13 * cx + data->m33;
    for (int i = 0; i < length; ++i) {
        const double iw = fw == 0 ? 1 : 1 / fw;
        const double px = fx * iw - 0.5;
        const double py = fy * iw - 0.5;
        s.x1 = boundedFloor(px);
        s.y1 = boundedFloor(py);
        // Clamped to 0..255: far past the horizon the coordinate is clamped, not the distance.
        const double ddx = (px - s.x1) * 256;
        const double ddy = (py - s.y1) * 256;
        s.distx = ddx >= 0 && ddx < 256 ? int(ddx) : (ddx >= 256 ? 255 : 0);
        s.disty = ddy >= 0 && ddy < 256 ? int(ddy) : (ddy >= 256 ? 255 : 0);
        boundsX<Tiled>(t, s.x1, s.x2);
        boundsY<Tiled>(t, s.y1, s.y2);
        emit(i, s);
        fx += data->m11;
        fy += data->m12;
        fw += data->m13;
        if (fw == 0)
            fw += data->m13;
    }
}

inline bool scalesUpInX(const ZSpanData *data)
{
    if (!data->fastMatrix)
        return false;
    const int fdx = int(data->m11 * FixedOne);
    const int fdy = int(data->m12 * FixedOne);
    return fdy == 0 && fdx > 0 && fdx <= FixedOne;
}

// Vertical blend of one column into the two lane rows.
inline void blendColumn(unsigned int top, unsigned int bottom, unsigned int disty,
                        unsigned int &a, unsigned int &b)
{
    const unsigned int idisty = 256 - disty;
    a = (((top & 0x00ff00ff) * idisty + (bottom & 0x00ff00ff) * disty) >> 8) & 0x00ff00ff;
    b = ((((top >> 8) & 0x00ff00ff) * idisty + ((bottom >> 8) & 0x00ff00ff) * disty) >> 8)
        & 0x00ff00ff;
}

// Scale-up in x: each texture column is blended vertically once into rows A and B, then every
// output pixel is a one-dimensional blend of two entries.
template <bool Tiled, bool Words>
const unsigned int *fetchScaledUp(unsigned int *buffer, const ZSpanData *data, int y, int x,
                                  int length)
{
    const ZTextureData &t = data->texture;
    const double cx = x + 0.5;
    const double cy = y + 0.5;
    const int fdx = int(data->m11 * FixedOne);
    int fx = int((data->m21 * cy + data->m11 * cx + data->dx) * FixedOne) - HalfPixel;
    const int fy = int((data->m22 * cy + data->m12 * cx + data->dy) * FixedOne) - HalfPixel;
    int y1 = fy >> 16;
    int y2;
    boundsY<Tiled>(t, y1, y2);
    const unsigned int disty = (fy & 0xffff) >> 8;

    int count = int(std::ceil(length * data->m11)) + 2;
    Z_ASSERT(count <= ScaleRowSize);
    if (count > ScaleRowSize)
        count = ScaleRowSize;
    unsigned int rowA[ScaleRowSize];
    unsigned int rowB[ScaleRowSize];
    int tx = fx >> 16;

    if (Words) {
        if (Tiled) {
            tx = wrapCoordinate(tx, t.width);
            for (int i = 0; i < count; ++i) {
                blendColumn(pixel32(t, tx, y1), pixel32(t, tx, y2), disty, rowA[i], rowB[i]);
                if (++tx == t.width)
                    tx = 0;
            }
        } else {
            const int ix1 = t.x1;
            const int ix2 = t.x2 - 1;
            const int lim = count < ix2 - tx + 1 ? count : ix2 - tx + 1;
            int i = 0;
            if (tx < ix1) {
                unsigned int a, b;
                blendColumn(pixel32(t, ix1, y1), pixel32(t, ix1, y2), disty, a, b);
                for (; i < lim && tx < ix1; ++i, ++tx) {
                    rowA[i] = a;
                    rowB[i] = b;
                }
            }
            if (tx >= ix1 && tx <= ix2) {
                const int n = std::min(count - i, ix2 - tx + 1);
                zo_blendColumns(&pixel32(t, tx, y1), &pixel32(t, tx, y2), disty, rowA + i,
                                rowB + i, n);
                i += n;
                tx += n;
            }
            for (; i < count; ++i, ++tx) {
                const int c = tx < ix2 ? (tx < ix1 ? ix1 : tx) : ix2;
                blendColumn(pixel32(t, c, y1), pixel32(t, c, y2), disty, rowA[i], rowB[i]);
            }
        }
    } else {
        const ZPixelFormatLayout &layout = layoutOf(t);
        const ZFetchPixelsFunc fetch = zo_fetchPixels[layout.bpp];
        // Reads n columns from column c of both lines into entries at..at+n-1 and blends them.
        auto readBlend = [&](int at, int c, int n) {
            const unsigned int *top = fetch(rowA + at, t.scanLine(y1), c, n);
            top = layout.toArgb32Pm(rowA + at, top, n, &layout, t.colorTable);
            const unsigned int *bottom = fetch(rowB + at, t.scanLine(y2), c, n);
            bottom = layout.toArgb32Pm(rowB + at, bottom, n, &layout, t.colorTable);
            for (int k = 0; k < n; ++k) {
                const unsigned int tp = top[k];
                const unsigned int bp = bottom[k];
                blendColumn(tp, bp, disty, rowA[at + k], rowB[at + k]);
            }
        };
        if (Tiled) {
            tx = wrapCoordinate(tx, t.width);
            const int len1 = count < t.width - tx ? count : t.width - tx;
            const int len2 = tx < count - len1 ? tx : count - len1;
            readBlend(0, tx, len1);
            if (len2 > 0)
                readBlend(len1, 0, len2);
            for (int i = t.width; i < count; ++i) {
                rowA[i] = rowA[i - t.width];
                rowB[i] = rowB[i - t.width];
            }
        } else {
            const int ix1 = t.x1;
            const int ix2 = t.x2 - 1;
            // Runs wholly left or right of the clip read its edge column only.
            int start = tx > ix1 ? tx : ix1;
            if (start > ix2)
                start = ix2;
            const int end = tx + count < ix2 + 1 ? tx + count : ix2 + 1;
            int leading = start - tx;
            if (leading < 0)
                leading = 0;
            if (leading > count - 1)
                leading = count - 1;
            int len = end - start;
            if (len > count - leading)
                len = count - leading;
            if (len < 1)
                len = 1;
            readBlend(leading, start, len);
            for (int i = 0; i < leading; ++i) {
                rowA[i] = rowA[leading];
                rowB[i] = rowB[leading];
            }
            for (int i = leading + len; i < count; ++i) {
                rowA[i] = rowA[i - 1];
                rowB[i] = rowB[i - 1];
            }
        }
    }

    Z_ASSERT(((fx & 0xffff) + (length - 1) * fdx) >> 16 < count - 1);
    zo_blendScaledUpRow(buffer, rowA, rowB, fx & 0xffff, fdx, length);
    return buffer;
}

template <bool Tiled>
const unsigned int *fetchBilinearWords(unsigned int *buffer, const ZSpanData *data, int y, int x,
                                       int length)
{
    if (scalesUpInX(data))
        return fetchScaledUp<Tiled, true>(buffer, data, y, x, length);
    const ZTextureData &t = data->texture;
    const bool fine = !coarseDistances(data);
    if (data->fastMatrix && int(data->m12 * FixedOne) == 0) {
        // One pair of lines for the whole run.
        const double cx = x + 0.5;
        const double cy = y + 0.5;
        const int fdx = int(data->m11 * FixedOne);
        int fx = int((data->m21 * cy + data->m11 * cx + data->dx) * FixedOne) - HalfPixel;
        const int fy = int((data->m22 * cy + data->m12 * cx + data->dy) * FixedOne) - HalfPixel;
        int y1 = fy >> 16;
        int y2;
        boundsY<Tiled>(t, y1, y2);
        const unsigned int *l1 = reinterpret_cast<const unsigned int *>(t.scanLine(y1));
        const unsigned int *l2 = reinterpret_cast<const unsigned int *>(t.scanLine(y2));
        if (fine) {
            const int disty = (fy & 0xffff) >> 8;
            for (int i = 0; i < length; ++i, fx += fdx) {
                int x1 = fx >> 16;
                int x2;
                boundsX<Tiled>(t, x1, x2);
                buffer[i] = interp4(l1[x1], l1[x2], l2[x1], l2[x2], (fx & 0xffff) >> 8, disty);
            }
        } else {
            const int disty = (fy & 0xffff) >> 12;
            int i = 0;
            if (!Tiled && fdx > 0) {
                // Samples with both columns inside the clip go through the run function.
                for (; i < length && (fx >> 16) < t.x1; ++i, fx += fdx)
                    buffer[i] = interp4Coarse(l1[t.x1], l1[t.x1], l2[t.x1], l2[t.x1],
                                              (fx & 0xffff) >> 12, disty);
                if (i < length && (fx >> 16) <= t.x2 - 2) {
                    const long long last = (static_cast<long long>(t.x2 - 2) << 16) + 0xffff;
                    const int n = int(std::min<long long>((last - fx) / fdx + 1, length - i));
                    zo_interpolate4CoarseRun(buffer + i, l1, l2, fx, fdx, disty, n);
                    i += n;
                    fx += n * fdx;
                }
            }
            for (; i < length; ++i, fx += fdx) {
                int x1 = fx >> 16;
                int x2;
                boundsX<Tiled>(t, x1, x2);
                buffer[i] = interp4Coarse(l1[x1], l1[x2], l2[x1], l2[x2], (fx & 0xffff) >> 12,
                                          disty);
            }
        }
        return buffer;
    }
    if (fine) {
        forEachBilinear<Tiled>(data, y, x, length, [&](int i, const Sample &s) {
            const unsigned int *l1 = reinterpret_cast<const unsigned int *>(t.scanLine(s.y1));
            const unsigned int *l2 = reinterpret_cast<const unsigned int *>(t.scanLine(s.y2));
            buffer[i] = interp4(l1[s.x1], l1[s.x2], l2[s.x1], l2[s.x2], s.distx, s.disty);
        });
    } else {
        forEachBilinear<Tiled>(data, y, x, length, [&](int i, const Sample &s) {
            const unsigned int *l1 = reinterpret_cast<const unsigned int *>(t.scanLine(s.y1));
            const unsigned int *l2 = reinterpret_cast<const unsigned int *>(t.scanLine(s.y2));
            buffer[i] =
                    interp4Coarse(l1[s.x1], l1[s.x2], l2[s.x1], l2[s.x2], s.distx, s.disty);
        });
    }
    return buffer;
}

template <bool Tiled>
const unsigned int *fetchBilinearGeneric(unsigned int *buffer, const ZSpanData *data, int y,
                                         int x, int length)
{
    if (scalesUpInX(data))
        return fetchScaledUp<Tiled, false>(buffer, data, y, x, length);
    const ZTextureData &t = data->texture;
    const ZPixelFormatLayout &layout = layoutOf(t);
    const ZFetchPixelFunc fetch = zo_fetchPixel[layout.bpp];
    // Pairs (tl, tr) and (bl, br) of up to ChunkSize pixels, converted a chunk at a time.
    unsigned int upper[buffer_size];
    unsigned int lower[buffer_size];
    unsigned char distx[ChunkSize];
    unsigned char disty[ChunkSize];
    int chunkStart = 0;
    int inChunk = 0;
    const bool coarse = coarseDistances(data);
    auto flush = [&]() {
        const unsigned int *u = layout.toArgb32Pm(upper, upper, 2 * inChunk, &layout,
                                                  t.colorTable);
        const unsigned int *l = layout.toArgb32Pm(lower, lower, 2 * inChunk, &layout,
                                                  t.colorTable);
        unsigned int *out = buffer + chunkStart;
        for (int k = 0; k < inChunk; ++k) {
            out[k] = coarse ? interp4Coarse(u[2 * k], u[2 * k + 1], l[2 * k], l[2 * k + 1],
                                                 distx[k], disty[k])
                            : interp4(u[2 * k], u[2 * k + 1], l[2 * k], l[2 * k + 1],
                                           distx[k], disty[k]);
        }
        chunkStart += inChunk;
        inChunk = 0;
    };
    forEachBilinear<Tiled>(data, y, x, length, [&](int, const Sample &s) {
        const unsigned char *l1 = t.scanLine(s.y1);
        const unsigned char *l2 = t.scanLine(s.y2);
        upper[2 * inChunk] = fetch(l1, s.x1);
        upper[2 * inChunk + 1] = fetch(l1, s.x2);
        lower[2 * inChunk] = fetch(l2, s.x1);
        lower[2 * inChunk + 1] = fetch(l2, s.x2);
        distx[inChunk] = static_cast<unsigned char>(s.distx);
        disty[inChunk] = static_cast<unsigned char>(s.disty);
        if (++inChunk == ChunkSize)
            flush();
    });
    if (inChunk > 0)
        flush();
    return buffer;
}

} // namespace

void zo_blendColumns(const unsigned int *top, const unsigned int *bottom, unsigned int disty,
                     unsigned int *rowA, unsigned int *rowB, int n)
{
    int i = 0;
#if defined(__SSE2__)
    // Channels in 16-bit lanes; the weights add to 256, so no lane wraps. Even lanes (blue, red)
    // make rowA, odd lanes (green, alpha) rowB.
    const __m128i zero = _mm_setzero_si128();
    const __m128i wb = _mm_set1_epi16(short(disty));
    const __m128i wt = _mm_set1_epi16(short(256 - disty));
    const __m128i low = _mm_set1_epi32(0xffff);
    for (; i + 4 <= n; i += 4) {
        const __m128i tp = _mm_loadu_si128(reinterpret_cast<const __m128i *>(top + i));
        const __m128i bt = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bottom + i));
        const __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(tp, zero), wt),
                          _mm_mullo_epi16(_mm_unpacklo_epi8(bt, zero), wb)), 8);
        const __m128i hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(tp, zero), wt),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(bt, zero), wb)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(rowA + i),
                         _mm_packs_epi32(_mm_and_si128(lo, low), _mm_and_si128(hi, low)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(rowB + i),
                         _mm_packs_epi32(_mm_srli_epi32(lo, 16), _mm_srli_epi32(hi, 16)));
    }
#endif
    for (; i < n; ++i)
        blendColumn(top[i], bottom[i], disty, rowA[i], rowB[i]);
}

void zo_interpolate4CoarseRun(unsigned int *buffer, const unsigned int *l1,
                              const unsigned int *l2, int fx, int fdx, int disty, int length)
{
    int i = 0;
#if defined(__SSE2__)
    // Channels in 16-bit lanes, blended down the columns and then across: the products are those
    // of the four weights regrouped, so the sums (below 65536, the weights adding to 256) and
    // their bits are the word arithmetic's.
    const __m128i zero = _mm_setzero_si128();
    const __m128i wy = _mm_set1_epi16(short(disty));
    const __m128i iwy = _mm_set1_epi16(short(16 - disty));
    const __m128i sixteen = _mm_set1_epi16(16);
    // Columns x and x + 1 of both lines for samples p and q, blended down: [left p, left q] and
    // [right p, right q].
    const auto down = [&](int fp, int fq, __m128i &left, __m128i &right) {
        const __m128i *tp = reinterpret_cast<const __m128i *>(l1 + (fp >> 16));
        const __m128i *tq = reinterpret_cast<const __m128i *>(l1 + (fq >> 16));
        const __m128i *bp = reinterpret_cast<const __m128i *>(l2 + (fp >> 16));
        const __m128i *bq = reinterpret_cast<const __m128i *>(l2 + (fq >> 16));
        const __m128i vp = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(tp), zero), iwy),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(bp), zero), wy));
        const __m128i vq = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(tq), zero), iwy),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(bq), zero), wy));
        left = _mm_unpacklo_epi64(vp, vq);
        right = _mm_unpackhi_epi64(vp, vq);
    };
    __m128i fxv = _mm_set_epi32(fx + 3 * fdx, fx + 2 * fdx, fx + fdx, fx);
    const __m128i step = _mm_set1_epi32(4 * fdx);
    for (; i + 4 <= length; i += 4) {
        // Distances of the four samples, each in the four lanes of its pixel.
        __m128i dx = _mm_srli_epi32(_mm_and_si128(fxv, _mm_set1_epi32(0xffff)), 12);
        dx = _mm_or_si128(dx, _mm_slli_epi32(dx, 16));
        const __m128i dx01 = _mm_unpacklo_epi32(dx, dx);
        const __m128i dx23 = _mm_unpackhi_epi32(dx, dx);
        __m128i left01, right01, left23, right23;
        down(fx, fx + fdx, left01, right01);
        down(fx + 2 * fdx, fx + 3 * fdx, left23, right23);
        const __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(left01, _mm_sub_epi16(sixteen, dx01)),
                          _mm_mullo_epi16(right01, dx01)), 8);
        const __m128i hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(left23, _mm_sub_epi16(sixteen, dx23)),
                          _mm_mullo_epi16(right23, dx23)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(buffer + i), _mm_packus_epi16(lo, hi));
        fx += 4 * fdx;
        fxv = _mm_add_epi32(fxv, step);
    }
#endif
    for (; i < length; ++i, fx += fdx) {
        const int x = fx >> 16;
        buffer[i] = interp4Coarse(l1[x], l1[x + 1], l2[x], l2[x + 1], (fx & 0xffff) >> 12, disty);
    }
}

void zo_blendScaledUpRow(unsigned int *buffer, const unsigned int *rowA, const unsigned int *rowB,
                         int fx, int fdx, int length)
{
    int i = 0;
#if defined(__SSE2__)
    // Each 16-bit lane sums two products whose weights add to 256, so it stays below 65536 and
    // the lanes give the bits of the word arithmetic below.
    // Each sample's two neighbours are adjacent entries, read as one 64-bit load per row and
    // regrouped in registers (gathering through memory stalls on store forwarding).
    __m128i fxv = _mm_set_epi32(fx + 3 * fdx, fx + 2 * fdx, fx + fdx, fx);
    const __m128i step = _mm_set1_epi32(4 * fdx);
    const __m128i fraction = _mm_set1_epi32(0xffff);
    const __m128i agMask = _mm_set1_epi16(short(0xff00));
    const auto pair = [](const unsigned int *v) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(v));
    };
    for (; i + 4 <= length; i += 4) {
        const int x0 = fx >> 16;
        const int x1 = (fx + fdx) >> 16;
        const int x2 = (fx + 2 * fdx) >> 16;
        const int x3 = (fx + 3 * fdx) >> 16;
        const __m128i a01 = _mm_unpacklo_epi32(pair(rowA + x0), pair(rowA + x1));
        const __m128i a23 = _mm_unpacklo_epi32(pair(rowA + x2), pair(rowA + x3));
        const __m128i b01 = _mm_unpacklo_epi32(pair(rowB + x0), pair(rowB + x1));
        const __m128i b23 = _mm_unpacklo_epi32(pair(rowB + x2), pair(rowB + x3));
        __m128i distx = _mm_srli_epi32(_mm_and_si128(fxv, fraction), 8);
        distx = _mm_or_si128(distx, _mm_slli_epi32(distx, 16));
        const __m128i idistx = _mm_sub_epi16(_mm_set1_epi16(256), distx);
        const __m128i rb = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi64(a01, a23), idistx),
                          _mm_mullo_epi16(_mm_unpackhi_epi64(a01, a23), distx)), 8);
        const __m128i ag = _mm_and_si128(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi64(b01, b23), idistx),
                          _mm_mullo_epi16(_mm_unpackhi_epi64(b01, b23), distx)), agMask);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(buffer + i), _mm_or_si128(rb, ag));
        fx += 4 * fdx;
        fxv = _mm_add_epi32(fxv, step);
    }
#endif
    for (; i < length; ++i) {
        const int x1 = fx >> 16;
        const int x2 = x1 + 1;
        const unsigned int distx = (fx & 0xffff) >> 8;
        const unsigned int idistx = 256 - distx;
        const unsigned int rb = ((rowA[x1] * idistx + rowA[x2] * distx) >> 8) & 0x00ff00ff;
        const unsigned int ag = (rowB[x1] * idistx + rowB[x2] * distx) & 0xff00ff00;
        buffer[i] = rb | ag;
        fx += fdx;
    }
}

const unsigned int *fetchBilinearClamped(unsigned int *buffer, const ZBlendOperator *,
                                         const ZSpanData *data, int y, int x, int length)
{
    return fetchBilinearGeneric<false>(buffer, data, y, x, length);
}

const unsigned int *fetchBilinearTiled(unsigned int *buffer, const ZBlendOperator *,
                                       const ZSpanData *data, int y, int x, int length)
{
    return fetchBilinearGeneric<true>(buffer, data, y, x, length);
}

const unsigned int *fetchBilinear32Clamped(unsigned int *buffer, const ZBlendOperator *,
                                           const ZSpanData *data, int y, int x, int length)
{
    return fetchBilinearWords<false>(buffer, data, y, x, length);
}

const unsigned int *fetchBilinear32Tiled(unsigned int *buffer, const ZBlendOperator *,
                                         const ZSpanData *data, int y, int x, int length)
{
    return fetchBilinearWords<true>(buffer, data, y, x, length);
}

// ---------------------------------------------------------------------------------------------

namespace {

constexpr ZSourceFetchFunc fetcherFor(int type, int format)
{
    if (format == ZImage::Format_Invalid)
        return nullptr;
    const bool words = format == ZImage::Format_RGB32
                       || format == ZImage::Format_ARGB32_Premultiplied;
    switch (type) {
    case TexUntransformed:
    case TexTiled:
        return words ? fetchUntransformed32
                     : (format == ZImage::Format_RGB565 ? fetchUntransformedRgb565
                                                        : fetchUntransformed);
    case TexTransformed:
        return words ? fetchNearest32Clamped : fetchNearestClamped;
    case TexTransformedTiled:
        return words ? fetchNearest32Tiled : fetchNearestTiled;
    case TexBilinear:
        return words ? fetchBilinear32Clamped : fetchBilinearClamped;
    default:
        return words ? fetchBilinear32Tiled : fetchBilinearTiled;
    }
}

#define ZO_FETCH_ROW(type)                                                                        \
    {                                                                                             \
        fetcherFor(type, 0), fetcherFor(type, 1), fetcherFor(type, 2), fetcherFor(type, 3),       \
                fetcherFor(type, 4), fetcherFor(type, 5), fetcherFor(type, 6),                    \
                fetcherFor(type, 7), fetcherFor(type, 8), fetcherFor(type, 9),                    \
                fetcherFor(type, 10), fetcherFor(type, 11), fetcherFor(type, 12),                 \
                fetcherFor(type, 13), fetcherFor(type, 14), fetcherFor(type, 15),                 \
                fetcherFor(type, 16), fetcherFor(type, 17), fetcherFor(type, 18)                  \
    }

} // namespace

static_assert(ZPixelFormatCount == 19, "one fetcher per format in every row");

const ZSourceFetchFunc zo_sourceFetchers[ZTextureBlendTypeCount][ZPixelFormatCount] = {
    ZO_FETCH_ROW(TexUntransformed), ZO_FETCH_ROW(TexTiled),    ZO_FETCH_ROW(TexTransformed),
    ZO_FETCH_ROW(TexTransformedTiled), ZO_FETCH_ROW(TexBilinear), ZO_FETCH_ROW(TexBilinearTiled),
};

#undef ZO_FETCH_ROW
