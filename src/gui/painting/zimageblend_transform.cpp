#include "gui/painting/zimageblend_p.h"

#include "gui/painting/ztransform.h"

#include <cmath>
#include <limits>

namespace {

inline int floorToInt(double d) { return int(std::floor(d)); }
inline int ceilToInt(double d) { return int(std::ceil(d)); }

// A nearly singular map or a nearly horizontal edge gives steps beyond 16.16; they saturate
// instead of overflowing. The end-of-row clamping keeps reads inside the source either way.
inline int toFixed(double d)
{
    d *= 65536.0;
    if (!(d > double(std::numeric_limits<int>::min())))
        return d != d ? 0 : std::numeric_limits<int>::min();
    if (d >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(d);
}

// Integer pixel positions of the edges and of the source; 32-bit arithmetic that wraps.
inline int wrapAdd(int a, int b) { return int(unsigned(a) + unsigned(b)); }
inline int wrapMul(int a, int b) { return int(unsigned(a) * unsigned(b)); }

inline bool insideSource(const ZRect &r, int u, int v)
{
    const int col = u >> 16;
    const int row = v >> 16;
    return col >= r.x() && col < r.x() + r.width() && row >= r.y() && row < r.y() + r.height();
}

} // namespace

template <typename Src, typename Dst, typename Writer>
void zo_transform_blit_trapezoid(uchar *destPixels, int dbpl, const uchar *srcPixels, int sbpl,
                                 const TransformBlitVertex &topLeft,
                                 const TransformBlitVertex &bottomLeft,
                                 const TransformBlitVertex &topRight,
                                 const TransformBlitVertex &bottomRight, const ZRect &sourceRect,
                                 const ZRect &clip, double topY, double bottomY, int dudx,
                                 int dvdx, int dudy, int dvdy, int startU, int startV,
                                 Writer writer)
{
    const int fromY = zMax(zRound(topY), clip.top());
    const int toY = zMin(zRound(bottomY), clip.top() + clip.height());
    // Before any slope: a horizontal edge has no rows and must not divide by zero.
    if (fromY >= toY)
        return;

    const double leftSlope = (bottomLeft.x - topLeft.x) / (bottomLeft.y - topLeft.y);
    const double rightSlope = (bottomRight.x - topRight.x) / (bottomRight.y - topRight.y);
    const int dxL = toFixed(leftSlope);
    const int dxR = toFixed(rightSlope);

    int xL = toFixed(topLeft.x + (0.5 + fromY - topLeft.y) * leftSlope + 0.5);
    int xR = toFixed(topRight.x + (0.5 + fromY - topRight.y) * rightSlope + 0.5);

    const int srcLeft = sourceRect.x();
    const int srcRight = sourceRect.x() + sourceRect.width() - 1;
    const int srcTop = sourceRect.y();
    const int srcBottom = sourceRect.y() + sourceRect.height() - 1;

    auto sourcePixel = [&](int u, int v) {
        const Src *row = reinterpret_cast<const Src *>(srcPixels + ptrdiff_t(v >> 16) * sbpl);
        return row[u >> 16];
    };
    auto clampedPixel = [&](int u, int v) {
        const int col = zBound(srcLeft, u >> 16, srcRight);
        const int row = zBound(srcTop, v >> 16, srcBottom);
        return reinterpret_cast<const Src *>(srcPixels + ptrdiff_t(row) * sbpl)[col];
    };

    for (int y = fromY; y < toY; ++y) {
        Dst *line = reinterpret_cast<Dst *>(destPixels + ptrdiff_t(y) * dbpl);
        const int fromX = zMax(xL >> 16, clip.left());
        const int toX = zMin(xR >> 16, clip.left() + clip.width());
        if (fromX < toX) {
            const int rowU = wrapAdd(wrapMul(y, dudy), startU);
            const int rowV = wrapAdd(wrapMul(y, dvdy), startV);

            // Rounding at the quadrilateral's edges can step just outside the source: those end
            // pixels are clamped; the middle needs no test.
            int x1 = fromX;
            int u = wrapAdd(wrapMul(x1, dudx), rowU);
            int v = wrapAdd(wrapMul(x1, dvdx), rowV);
            while (x1 < toX && !insideSource(sourceRect, u, v)) {
                ++x1;
                u = wrapAdd(u, dudx);
                v = wrapAdd(v, dvdx);
            }
            int x2 = toX;
            u = wrapAdd(wrapMul(x2 - 1, dudx), rowU);
            v = wrapAdd(wrapMul(x2 - 1, dvdx), rowV);
            while (x2 > x1 && !insideSource(sourceRect, u, v)) {
                --x2;
                u = wrapAdd(u, -dudx);
                v = wrapAdd(v, -dvdx);
            }

            u = wrapAdd(wrapMul(fromX, dudx), rowU);
            v = wrapAdd(wrapMul(fromX, dvdx), rowV);
            int x = fromX;
            for (; x < x1; ++x) {
                writer.writePixel(&line[x], clampedPixel(u, v));
                u = wrapAdd(u, dudx);
                v = wrapAdd(v, dvdx);
            }
            for (; x < x2 - 7; x += 8) {
                for (int k = 0; k < 8; ++k) {
                    writer.writePixel(&line[x + k], sourcePixel(u, v));
                    u = wrapAdd(u, dudx);
                    v = wrapAdd(v, dvdx);
                }
            }
            for (; x < x2; ++x) {
                writer.writePixel(&line[x], sourcePixel(u, v));
                u = wrapAdd(u, dudx);
                v = wrapAdd(v, dvdx);
            }
            for (; x < toX; ++x) {
                writer.writePixel(&line[x], clampedPixel(u, v));
                u = wrapAdd(u, dudx);
                v = wrapAdd(v, dvdx);
            }
            writer.flushRow(&line[toX]);
        }
        xL = wrapAdd(xL, dxL);
        xR = wrapAdd(xR, dxR);
    }
}

template <typename Src, typename Dst, typename Writer>
void zo_transform_blit(uchar *destPixels, int dbpl, const uchar *srcPixels, int sbpl,
                       const ZRectF &targetRect, const ZRectF &sourceRect, const ZRect &clip,
                       const ZTransform &targetTransform, Writer writer)
{
    TransformBlitVertex c[4];
    c[0].u = c[3].u = sourceRect.left();
    c[1].u = c[2].u = sourceRect.right();
    c[0].v = c[1].v = sourceRect.top();
    c[2].v = c[3].v = sourceRect.bottom();
    targetTransform.map(targetRect.left(), targetRect.top(), &c[0].x, &c[0].y);
    targetTransform.map(targetRect.right(), targetRect.top(), &c[1].x, &c[1].y);
    targetTransform.map(targetRect.right(), targetRect.bottom(), &c[2].x, &c[2].y);
    targetTransform.map(targetRect.left(), targetRect.bottom(), &c[3].x, &c[3].y);

    int top = 0;
    for (int i = 1; i < 4; ++i) {
        if (c[i].y < c[top].y)
            top = i;
    }
    if (top) {
        TransformBlitVertex r[4];
        for (int i = 0; i < 4; ++i)
            r[i] = c[(i + top) & 3];
        for (int i = 0; i < 4; ++i)
            c[i] = r[i];
    }

    // Make c0 -> c1 the left side and c0 -> c3 the right side on the device (y down).
    const double dx1 = c[1].x - c[0].x;
    const double dy1 = c[1].y - c[0].y;
    const double dx2 = c[3].x - c[0].x;
    const double dy2 = c[3].y - c[0].y;
    if (dx1 * dy2 - dx2 * dy1 > 0)
        std::swap(c[1], c[3]);

    // Device to source, fitted through c0, c1 and c2: exact for affine maps; a projective one
    // is approximated.
    const TransformBlitVertex a = {c[1].x - c[0].x, c[1].y - c[0].y, c[1].u - c[0].u,
                                   c[1].v - c[0].v};
    const TransformBlitVertex b = {c[2].x - c[0].x, c[2].y - c[0].y, c[2].u - c[0].u,
                                   c[2].v - c[0].v};
    const double det = a.x * b.y - a.y * b.x;
    if (det == 0)
        return;
    const double inv = 1 / det;
    const double m11 = (a.u * b.y - a.y * b.u) * inv;
    const double m12 = (a.x * b.u - a.u * b.x) * inv;
    const double m21 = (a.v * b.y - a.y * b.v) * inv;
    const double m22 = (a.x * b.v - a.v * b.x) * inv;
    const double mdx = c[0].u - m11 * c[0].x - m12 * c[0].y;
    const double mdy = c[0].v - m21 * c[0].x - m22 * c[0].y;

    const int dudx = toFixed(m11);
    const int dvdx = toFixed(m21);
    const int dudy = toFixed(m12);
    const int dvdy = toFixed(m22);
    // The centre of device pixel (0, 0); an exact pixel edge belongs to the pixel before it.
    const int startU = wrapAdd(ceilToInt((0.5 * m11 + 0.5 * m12 + mdx) * 65536), -1);
    const int startV = wrapAdd(ceilToInt((0.5 * m21 + 0.5 * m22 + mdy) * 65536), -1);

    const int x1 = floorToInt(sourceRect.left());
    const int y1 = floorToInt(sourceRect.top());
    const int x2 = ceilToInt(sourceRect.right());
    const int y2 = ceilToInt(sourceRect.bottom());
    const ZRect bounds(x1, y1, x2 - x1, y2 - y1);

    typedef TransformBlitVertex V;
    const auto trapezoid = [&](const V &l1, const V &l2, const V &r1, const V &r2, double top,
                               double bottom) {
        zo_transform_blit_trapezoid<Src, Dst>(destPixels, dbpl, srcPixels, sbpl, l1, l2, r1, r2,
                                              bounds, clip, top, bottom, dudx, dvdx, dudy, dvdy,
                                              startU, startV, writer);
    };
    if (c[1].y < c[3].y) {
        trapezoid(c[0], c[1], c[0], c[3], c[0].y, c[1].y);
        trapezoid(c[1], c[2], c[0], c[3], c[1].y, c[3].y);
        trapezoid(c[1], c[2], c[3], c[2], c[3].y, c[2].y);
    } else {
        trapezoid(c[0], c[1], c[0], c[3], c[0].y, c[3].y);
        trapezoid(c[0], c[1], c[3], c[2], c[3].y, c[1].y);
        trapezoid(c[1], c[2], c[3], c[2], c[1].y, c[2].y);
    }
}

void zo_transform_rgb565_onto_rgb565(uchar *destPixels, int dbpl, const uchar *srcPixels,
                                     int sbpl, const ZRectF &targetRect, const ZRectF &sourceRect,
                                     const ZRect &clip, const ZTransform &targetTransform,
                                     int constAlpha)
{
    if (constAlpha == 256)
        zo_transform_blit<zuint16, zuint16>(destPixels, dbpl, srcPixels, sbpl, targetRect,
                                            sourceRect, clip, targetTransform,
                                            Rgb565CopyWriter());
    else
        zo_transform_blit<zuint16, zuint16>(destPixels, dbpl, srcPixels, sbpl, targetRect,
                                            sourceRect, clip, targetTransform,
                                            Rgb565ConstAlphaWriter(constAlpha));
}

void zo_transform_argb32pm_onto_rgb565(uchar *destPixels, int dbpl, const uchar *srcPixels,
                                       int sbpl, const ZRectF &targetRect,
                                       const ZRectF &sourceRect, const ZRect &clip,
                                       const ZTransform &targetTransform, int constAlpha)
{
    if (constAlpha == 256)
        zo_transform_blit<unsigned int, zuint16>(destPixels, dbpl, srcPixels, sbpl, targetRect,
                                                 sourceRect, clip, targetTransform,
                                                 Argb32PmOntoRgb565Writer());
    else
        zo_transform_blit<unsigned int, zuint16>(destPixels, dbpl, srcPixels, sbpl, targetRect,
                                                 sourceRect, clip, targetTransform,
                                                 Argb32PmOntoRgb565ConstAlphaWriter(constAlpha));
}

void zo_transform_rgb32_onto_rgb32(uchar *destPixels, int dbpl, const uchar *srcPixels, int sbpl,
                                   const ZRectF &targetRect, const ZRectF &sourceRect,
                                   const ZRect &clip, const ZTransform &targetTransform,
                                   int constAlpha)
{
    if (constAlpha == 256)
        zo_transform_blit<unsigned int, unsigned int>(destPixels, dbpl, srcPixels, sbpl,
                                                      targetRect, sourceRect, clip,
                                                      targetTransform, Rgb32CopyWriter());
    else
        zo_transform_blit<unsigned int, unsigned int>(destPixels, dbpl, srcPixels, sbpl,
                                                      targetRect, sourceRect, clip,
                                                      targetTransform,
                                                      Rgb32ConstAlphaWriter(constAlpha));
}

void zo_transform_argb32pm_onto_argb32pm(uchar *destPixels, int dbpl, const uchar *srcPixels,
                                         int sbpl, const ZRectF &targetRect,
                                         const ZRectF &sourceRect, const ZRect &clip,
                                         const ZTransform &targetTransform, int constAlpha)
{
    if (constAlpha == 256)
        zo_transform_blit<unsigned int, unsigned int>(destPixels, dbpl, srcPixels, sbpl,
                                                      targetRect, sourceRect, clip,
                                                      targetTransform, Argb32PmSourceOverWriter());
    else
        zo_transform_blit<unsigned int, unsigned int>(
            destPixels, dbpl, srcPixels, sbpl, targetRect, sourceRect, clip, targetTransform,
            Argb32PmSourceOverConstAlphaWriter(constAlpha));
}
