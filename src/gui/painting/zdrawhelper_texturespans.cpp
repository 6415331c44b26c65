// Texture span functions: by blend type and target format, the generic ones compose through the
// blend operator, the 32-bit ones compose straight from texture memory and the 16-bit ones blend
// 5-6-5 pixels with a 5-bit alpha.
#include "gui/painting/zdrawhelper_fetch_p.h"
#include "gui/painting/zdrawhelper_span_p.h"

#include "gui/image/zimage.h"
#include "gui/painting/zpainter.h"

#include <cstdint>
#include <cstring>

typedef unsigned int uint;
typedef unsigned short ushort;

Z_GUI_EXPORT ushort interpolateRgb565(uint x, uint a, uint y, uint b);
Z_GUI_EXPORT uint interpolateRgb565Pair(uint x, uint a, uint y, uint b);
Z_GUI_EXPORT void blendRgb565Rows(ushort *dest, const ushort *src, int n, uint alpha,
                                  uint ialpha);

ushort interpolateRgb565(uint x, uint a, uint y, uint b)
{
    const uint t = ((((x & 0x07e0u) * a + (y & 0x07e0u) * b) >> 5) & 0x07e0u);
    const uint u = ((((x & 0xf81fu) * a + (y & 0xf81fu) * b) >> 5) & 0xf81fu);
    return static_cast<ushort>(t | u);
}

uint interpolateRgb565Pair(uint x, uint a, uint y, uint b)
{
    return ((((x >> 5) & 0x07c0f83fu) * a + ((y >> 5) & 0x07c0f83fu) * b) & 0xf81f07e0u)
           | ((((x & 0x07e0f81fu) * a + (y & 0x07e0f81fu) * b) >> 5) & 0x07e0f81fu);
}

void blendRgb565Rows(ushort *dest, const ushort *src, int n, uint alpha, uint ialpha)
{
    if (n <= 0)
        return;
    if (reinterpret_cast<std::uintptr_t>(dest) & 3) {
        *dest = interpolateRgb565(*src, alpha, *dest, ialpha);
        ++dest;
        ++src;
        --n;
    }
    // Pairs need both pointers on a word boundary.
    if (n > 1 && !(reinterpret_cast<std::uintptr_t>(src) & 3)) {
        uint *d = reinterpret_cast<uint *>(dest);
        const uint *s = reinterpret_cast<const uint *>(src);
        const int pairs = n / 2;
        for (int i = 0; i < pairs; ++i) {
            uint sw, dw;
            std::memcpy(&sw, s + i, 4);
            std::memcpy(&dw, d + i, 4);
            dw = interpolateRgb565Pair(sw, alpha, dw, ialpha);
            std::memcpy(d + i, &dw, 4);
        }
        dest += 2 * pairs;
        src += 2 * pairs;
        n -= 2 * pairs;
    }
    for (int i = 0; i < n; ++i)
        dest[i] = interpolateRgb565(src[i], alpha, dest[i], ialpha);
}

namespace {

enum { FixedOne = 65536, HalfPixel = 32768 };

inline int spanCoverage(const ZO_FT_Span &s, const ZTextureData &t)
{
    return (int(s.coverage) * t.const_alpha) >> 8;
}

inline bool is32BitTexture(const ZTextureData &t)
{
    return t.format == ZImage::Format_ARGB32_Premultiplied || t.format == ZImage::Format_RGB32;
}

// The 16-bit functions blend with a 5-bit alpha, which only the two opaque-source modes allow.
inline bool rgb565Applies(const ZSpanData *data)
{
    const int mode = data->rasterBuffer->compositionMode;
    return data->texture.format == ZImage::Format_RGB565
           && (mode == ZPainter::CompositionMode_SourceOver
               || mode == ZPainter::CompositionMode_Source);
}

// int() of a coordinate; values beyond int saturate instead of being undefined.
inline int toInt(double v)
{
    if (!(v > -2147483648.0))
        return v != v ? 0 : INT32_MIN;
    if (v >= 2147483647.0)
        return INT32_MAX;
    return int(v);
}

// The device-to-texture translation of the untransformed and tiled functions.
inline int integerOffset(double d)
{
    if (!(d > -1073741824.0 && d < 1073741824.0))
        return d > 0 ? 1073741824 : -1073741824;
    return -zRound(-d);
}

template <typename T>
inline const T *texel(const ZTextureData &t, int x, int y)
{
    return reinterpret_cast<const T *>(t.scanLine(y)) + x;
}

template <typename T>
inline T *targetPixel(ZRasterBuffer *rb, int x, int y)
{
    return reinterpret_cast<T *>(rb->scanLine(y)) + x;
}

// ---- untransformed ----

// The part of a span that shows texture pixels: false when none does.
inline bool clipUntransformed(const ZTextureData &t, int xoff, int yoff, const ZO_FT_Span &s,
                              int *x, int *sx, int *sy, int *length)
{
    *x = s.x;
    *length = s.len;
    *sx = s.x + xoff;
    *sy = s.y + yoff;
    if (*sy < 0 || *sy >= t.height || *sx >= t.width)
        return false;
    if (*sx < 0) {
        *x -= *sx;
        *length += *sx;
        *sx = 0;
    }
    if (*length > t.width - *sx)
        *length = t.width - *sx;
    return *length > 0;
}

void blendUntransformedGeneric(int count, const ZO_FT_Span *spans, void *userData)
{
    const ZSpanData *data = static_cast<const ZSpanData *>(userData);
    const ZTextureData &t = data->texture;
    ZRasterBuffer *rb = data->rasterBuffer;
    const ZBlendOperator op = prepareBlendOperator(data, spans, count);
    const int xoff = integerOffset(data->dx);
    const int yoff = integerOffset(data->dy);
    uint buffer[buffer_size];
    uint srcBuffer[buffer_size];
    for (int i = 0; i < count; ++i) {
        int x, sx, sy, length;
        if (!clipUntransformed(t, xoff, yoff, spans[i], &x, &sx, &sy, &length))
            continue;
        const int y = spans[i].y;
        const uint coverage = spanCoverage(spans[i], t);
        while (length > 0) {
            const int l = std::min(int(buffer_size), length);
            const uint *src = op.srcFetch(srcBuffer, &op, data, sy, sx, l);
            uint *dest = op.destFetch ? const_cast<uint *>(op.destFetch(buffer, rb, x, y, l))
                                      : buffer;
            op.func(dest, src, l, coverage);
            if (op.destStore)
                op.destStore(rb, x, y, dest, l);
            x += l;
            sx += l;
            length -= l;
        }
    }
}

void blendUntransformedArgb32(int count, const ZO_FT_Span *spans, void *userData)
{
    const ZSpanData *data = static_cast<const ZSpanData *>(userData);
    const ZTextureData &t = data->texture;
    if (!is32BitTexture(t)) {
        blendUntransformedGeneric(count, spans, userData);
        return;
    }
    ZRasterBuffer *rb = data->rasterBuffer;
    const ZBlendOperator op = prepareBlendOperator(data, spans, count);
    const int xoff = integerOffset(data->dx);
    const int yoff = integerOffset(data->dy);
    for (int i = 0; i < count; ++i) {
        int x, sx, sy, length;
        if (!clipUntransformed(t, xoff, yoff, spans[i], &x, &sx, &sy, &length))
            continue;
        op.func(targetPixel<uint>(rb, x, spans[i].y), texel<uint>(t, sx, sy), length,
                spanCoverage(spans[i], t));
    }
}

void blendUntransformedRgb565(int count, const ZO_FT_Span *spans, void *userData)
{
    const ZSpanData *data = static_cast<const ZSpanData *>(userData);
    if (!rgb565Applies(data)) {
        blendUntransformedGeneric(count, spans, userData);
        return;
    }
    const ZTextureData &t = data->texture;
    ZRasterBuffer *rb = data->rasterBuffer;
    const int xoff = integerOffset(data->dx);
    const int yoff = integerOffset(data->dy);
    for (int i = 0; i < count; ++i) {
        const int coverage = spanCoverage(spans[i], t);
        int x, sx, sy, length;
        if (coverage == 0
            || !clipUntransformed(t, xoff, yoff, spans[i], &x, &sx, &sy, &length))
            continue;
        ushort *dest = targetPixel<ushort>(rb, x, spans[i].y);
        const ushort *src = texel<ushort>(t, sx, sy);
        if (coverage == 255) {
            std::memcpy(dest, src, size_t(length) * sizeof(ushort));
            continue;
        }
        const uint alpha = uint(coverage + 1) >> 3;
        if (alpha > 0)
            blendRgb565Rows(dest, src, length, alpha, 32 - alpha);
    }
}

// ---- tiled ----

struct TileStart
{
    int xoff, yoff;
};

inline TileStart tileOffsets(const ZSpanData *data)
{
    const ZTextureData &t = data->texture;
    return {wrapCoordinate(integerOffset(data->dx), t.width), wrapCoordinate(integerOffset(data->dy), t.height)};
}

// Calls piece(x, sx, l) for the pieces of a span that end at the texture's right edge or after
// buffer_size pixels.
template <typename Piece>
inline void forEachTile(const ZTextureData &t, const TileStart &o, const ZO_FT_Span &s,
                        int *sy, Piece piece)
{
    int x = s.x;
    int length = s.len;
    int sx = wrapCoordinate(x + o.xoff, t.width);
    *sy = wrapCoordinate(s.y + o.yoff, t.height);
    while (length > 0) {
        const int l = std::min(std::min(t.width - sx, length), int(buffer_size));
        piece(x, sx, l);
        x += l;
        sx += l;
        length -= l;
        if (sx == t.width)
            sx = 0;
    }
}

void blendTiledGeneric(int count, const ZO_FT_Span *spans, void *userData)
{
    const ZSpanData *data = static_cast<const ZSpanData *>(userData);
    const ZTextureData &t = data->texture;
    ZRasterBuffer *rb = data->rasterBuffer;
    const ZBlendOperator op = prepareBlendOperator(data, spans, count);
    const TileStart o = tileOffsets(data);
    uint buffer[buffer_size];
    uint srcBuffer[buffer_size];
    for (int i = 0; i < count; ++i) {
        const int y = spans[i].y;
        const uint coverage = spanCoverage(spans[i], t);
        int sy = 0;
        forEachTile(t, o, spans[i], &sy, [&](int x, int sx, int l) {
            const uint *src = op.srcFetch(srcBuffer, &op, data, sy, sx, l);
            uint *dest = op.destFetch ? const_cast<uint *>(op.destFetch(buffer, rb, x, y, l))
                                      : buffer;
            op.func(dest, src, l, coverage);
            if (op.destStore)
                op.destStore(rb, x, y, dest, l);
        });
    }
}

void blendTiledArgb32(int count, const ZO_FT_Span *spans, void *userData)
{
    const ZSpanData *data = static_cast<const ZSpanData *>(userData);
    const ZTextureData &t = data->texture;
    if (!is32BitTexture(t)) {
        blendTiledGeneric(count, spans, userData);
        return;
    }
    ZRasterBuffer *rb = data->rasterBuffer;
    const ZBlendOperator op = prepareBlendOperator(data, spans, count);
    const TileStart o = tileOffsets(data);
    for (int i = 0; i < count; ++i) {
        const int y = spans[i].y;
        const uint coverage = spanCoverage(spans[i], t);
        int sy = 0;
        forEachTile(t, o, spans[i], &sy, [&](int x, int sx, int l) {
            op.func(targetPixel<uint>(rb, x, y), texel<uint>(t, sx, sy), l, coverage);
        });
    }
}

void blendTiledRgb565(int count, const ZO_FT_Span *spans, void *userData)
{
    const ZSpanData *data = static_cast<const ZSpanData *>(userData);
    if (!rgb565Applies(data)) {
        blendTiledGeneric(count, spans, userData);
        return;
    }
    const ZTextureData &t = data->texture;
    ZRasterBuffer *rb = data->rasterBuffer;
    const TileStart o = tileOffsets(data);
    for (int i = 0; i < count; ++i) {
        const ZO_FT_Span &s = spans[i];
        const int coverage = spanCoverage(s, t);
        if (coverage == 0)
            continue;
        ushort *const start = targetPixel<ushort>(rb, s.x, s.y);
        const int sy = wrapCoordinate(s.y + o.yoff, t.height);
        int sx = wrapCoordinate(s.x + o.xoff, t.width);
        if (coverage == 255) {
            // One texture width is read; the rest repeats what is already written.
            const int w = std::min(int(s.len), t.width);
            int done = 0;
            while (done < w) {
                const int l = std::min(std::min(t.width - sx, w - done), int(buffer_size));
                std::memcpy(start + done, texel<ushort>(t, sx, sy), size_t(l) * sizeof(ushort));
                done += l;
                sx += l;
                if (sx == t.width)
                    sx = 0;
            }
            int remaining = s.len - w;
            int block = w;
            ushort *next = start + w;
            while (remaining > block) {
                std::memcpy(next, start, size_t(block) * sizeof(ushort));
                next += block;
                remaining -= block;
                block *= 2;
            }
            std::memcpy(next, start, size_t(remaining) * sizeof(ushort));
            continue;
        }
        if (coverage <= 6)
            continue;
        const uint alpha = uint(coverage + 1) >> 3;
        int done = 0;
        while (done < s.len) {
            const int l = std::min(std::min(t.width - sx, s.len - done), int(buffer_size));
            blendRgb565Rows(start + done, texel<ushort>(t, sx, sy), l, alpha, 32 - alpha);
            done += l;
            sx += l;
            if (sx == t.width)
                sx = 0;
        }
    }
}

// ---- transformed, nearest ----

// Where a transformed run starts in the texture: 16.16 positions and steps under a fast
// matrix, homogeneous coordinates otherwise; fixedOffset moves the fixed-point start.
struct TransformedRun
{
    TransformedRun(const ZSpanData *d, int x, int y, int fixedOffset) : data(d), t(d->texture)
    {
        const double cx = x + 0.5;
        const double cy = y + 0.5;
        if (d->fastMatrix) {
            fdx = toInt(d->m11 * FixedOne);
            fdy = toInt(d->m12 * FixedOne);
            fx = std::int64_t(toInt((d->m21 * cy + d->m11 * cx + d->dx) * FixedOne)) - fixedOffset;
            fy = std::int64_t(toInt((d->m22 * cy + d->m12 * cx + d->dy) * FixedOne)) - fixedOffset;
        } else {
            rx = d->m21 * cy + d->m11 * cx + d->dx;
            ry = d->m22 * cy + d->m12 * cx + d->dy;
            rw = d->m23 * cy + d->m13 * cx + d->m33;
        }
    }

    const ZSpanData *data;
    const ZTextureData &t;
    std::int64_t fx = 0, fy = 0;
    int fdx = 0, fdy = 0;
    double rx = 0, ry = 0, rw = 1;
};

// Fills out[0..length) with the nearest texels of the run from (x, y), T the texel type.
// State carries the position from one pass of a span to the next.
template <typename T, bool Tiled>
struct NearestSampler : TransformedRun
{
    NearestSampler(const ZSpanData *d, int x, int y) : TransformedRun(d, x, y, 0) {}

    void sample(T *out, int length)
    {
        if (data->fastMatrix) {
            if (Tiled)
                sampleTiledFixed(out, length);
            else
                sampleClampedFixed(out, length);
            return;
        }
        for (int i = 0; i < length; ++i) {
            const double iw = rw == 0 ? 1 : 1 / rw;
            int px = boundedFloor(rx * iw);
            int py = boundedFloor(ry * iw);
            positionNearest<Tiled>(t, px, py);
            out[i] = *texel<T>(t, px, py);
            rx += data->m11;
            ry += data->m12;
            rw += data->m13;
            // Only the tiled run steps over a zero weight; the clamped one samples it with 1.
            if (Tiled && rw == 0)
                rw += data->m13;
        }
    }

    void sampleClampedFixed(T *out, int length)
    {
        for (int i = 0; i < length; ++i) {
            const std::int64_t px64 = fx >> 16;
            const std::int64_t py64 = fy >> 16;
            const int px = px64 < 0 ? 0 : (px64 >= t.width ? t.width - 1 : int(px64));
            const int py = py64 < 0 ? 0 : (py64 >= t.height ? t.height - 1 : int(py64));
            out[i] = *texel<T>(t, px, py);
            fx += fdx;
            fy += fdy;
        }
    }

    // Positions kept modulo the texture size so that they never leave it, whatever the run.
    void sampleTiledFixed(T *out, int length)
    {
        const std::int64_t w16 = std::int64_t(t.width) << 16;
        const std::int64_t h16 = std::int64_t(t.height) << 16;
        std::int64_t pu = fx % w16;
        std::int64_t pv = fy % h16;
        const std::int64_t du = fdx % w16;
        const std::int64_t dv = fdy % h16;
        for (int i = 0; i < length; ++i) {
            if (pu < 0)
                pu += w16;
            if (pv < 0)
                pv += h16;
            out[i] = *texel<T>(t, int(pu >> 16), int(pv >> 16));
            pu += du;
            pv += dv;
            if (pu >= w16)
                pu -= w16;
            if (pv >= h16)
                pv -= h16;
        }
        fx += std::int64_t(fdx) * length;
        fy += std::int64_t(fdy) * length;
    }
};

template <bool Tiled>
void blendTransformedArgb32Impl(int count, const ZO_FT_Span *spans, void *userData)
{
    const ZSpanData *data = static_cast<const ZSpanData *>(userData);
    const ZTextureData &t = data->texture;
    if (!is32BitTexture(t)) {
        blendSourceGeneric(count, spans, userData);
        return;
    }
    ZRasterBuffer *rb = data->rasterBuffer;
    const ZCompFunc func = zo_activeCompFuncs[rb->compositionMode];
    uint buffer[buffer_size];
    for (int i = 0; i < count; ++i) {
        const ZO_FT_Span &s = spans[i];
        const uint coverage = spanCoverage(s, t);
        NearestSampler<uint, Tiled> sampler(data, s.x, s.y);
        uint *target = targetPixel<uint>(rb, s.x, s.y);
        int length = s.len;
        while (length > 0) {
            const int l = std::min(int(buffer_size), length);
            sampler.sample(buffer, l);
            func(target, buffer, l, coverage);
            target += l;
            length -= l;
        }
    }
}

void blendTransformedArgb32(int count, const ZO_FT_Span *spans, void *userData)
{
    blendTransformedArgb32Impl<false>(count, spans, userData);
}

void blendTransformedTiledArgb32(int count, const ZO_FT_Span *spans, void *userData)
{
    blendTransformedArgb32Impl<true>(count, spans, userData);
}

// ---- 16-bit transformed: nearest and bilinear ----

// Bilinear 5-6-5 samples clamped to the clip rectangle; fields weighted in 16-bit precision.
struct BilinearSampler565 : TransformedRun
{
    BilinearSampler565(const ZSpanData *d, int x, int y) : TransformedRun(d, x, y, HalfPixel) {}

    static int bound(std::int64_t v)
    {
        return v < -1073741824 ? -1073741824 : (v > 1073741824 ? 1073741824 : int(v));
    }

    ushort mix(int x1, int y1, int distx, int disty) const
    {
        int x2, y2;
        bilinearBoundsClamped(t.x1, t.x2 - 1, x1, x2);
        bilinearBoundsClamped(t.y1, t.y2 - 1, y1, y2);
        const uint tl = *texel<ushort>(t, x1, y1), tr = *texel<ushort>(t, x2, y1);
        const uint bl = *texel<ushort>(t, x1, y2), br = *texel<ushort>(t, x2, y2);
        const uint wtl = uint(256 - distx) * uint(256 - disty);
        const uint wtr = uint(distx) * uint(256 - disty);
        const uint wbl = uint(256 - distx) * uint(disty);
        const uint wbr = uint(distx) * uint(disty);
        auto field = [&](int shift, uint mask) {
            const uint v = ((tl >> shift) & mask) * wtl + ((tr >> shift) & mask) * wtr
                           + ((bl >> shift) & mask) * wbl + ((br >> shift) & mask) * wbr;
            return (v >> 16) << shift;
        };
        return static_cast<ushort>(field(11, 0x1f) | field(5, 0x3f) | field(0, 0x1f));
    }

    void sample(ushort *out, int length)
    {
        if (data->fastMatrix) {
            for (int i = 0; i < length; ++i) {
                out[i] = mix(bound(fx >> 16), bound(fy >> 16), int((fx >> 8) & 0xff),
                             int((fy >> 8) & 0xff));
                fx += fdx;
                fy += fdy;
            }
            return;
        }
        for (int i = 0; i < length; ++i) {
            const double iw = rw == 0 ? 1 : 1 / rw;
            const double px = rx * iw - 0.5;
            const double py = ry * iw - 0.5;
            const int x1 = boundedFloor(px);
            const int y1 = boundedFloor(py);
            const double ddx = (px - x1) * 256;
            const double ddy = (py - y1) * 256;
            const int distx = ddx >= 0 && ddx < 256 ? int(ddx) : (ddx >= 256 ? 255 : 0);
            const int disty = ddy >= 0 && ddy < 256 ? int(ddy) : (ddy >= 256 ? 255 : 0);
            out[i] = mix(x1, y1, distx, disty);
            rx += data->m11;
            ry += data->m12;
            rw += data->m13;
        }
    }
};

template <typename Sampler>
void blendTransformedRgb565Impl(int count, const ZO_FT_Span *spans, void *userData)
{
    const ZSpanData *data = static_cast<const ZSpanData *>(userData);
    if (!rgb565Applies(data)) {
        blendSourceGeneric(count, spans, userData);
        return;
    }
    const ZTextureData &t = data->texture;
    ZRasterBuffer *rb = data->rasterBuffer;
    ushort buffer[buffer_size];
    for (int i = 0; i < count; ++i) {
        const ZO_FT_Span &s = spans[i];
        const int p = int(s.coverage) * t.const_alpha;
        if (p < 1792)
            continue;
        const uint alpha = uint((p >> 8) + 1) >> 3;
        const uint ialpha = 32 - alpha;
        Sampler sampler(data, s.x, s.y);
        ushort *target = targetPixel<ushort>(rb, s.x, s.y);
        if (ialpha == 0) {
            sampler.sample(target, s.len);
            continue;
        }
        int length = s.len;
        while (length > 0) {
            const int l = std::min(int(buffer_size), length);
            sampler.sample(buffer, l);
            blendRgb565Rows(target, buffer, l, alpha, ialpha);
            target += l;
            length -= l;
        }
    }
}

void blendTransformedRgb565(int count, const ZO_FT_Span *spans, void *userData)
{
    blendTransformedRgb565Impl<NearestSampler<ushort, false>>(count, spans, userData);
}

void blendTransformedTiledRgb565(int count, const ZO_FT_Span *spans, void *userData)
{
    blendTransformedRgb565Impl<NearestSampler<ushort, true>>(count, spans, userData);
}

void blendBilinearRgb565(int count, const ZO_FT_Span *spans, void *userData)
{
    blendTransformedRgb565Impl<BilinearSampler565>(count, spans, userData);
}

// ---- the table ----

constexpr ZSpanFunc spanFuncFor(int type, int format)
{
    const bool argb = format == ZImage::Format_ARGB32_Premultiplied;
    const bool rgb565 = format == ZImage::Format_RGB565;
    if (format == ZImage::Format_Invalid)
        return nullptr;
    switch (type) {
    case TexUntransformed:
        return argb ? blendUntransformedArgb32
                    : (rgb565 ? blendUntransformedRgb565 : blendUntransformedGeneric);
    case TexTiled:
        return argb ? blendTiledArgb32 : (rgb565 ? blendTiledRgb565 : blendTiledGeneric);
    case TexTransformed:
        return argb ? blendTransformedArgb32
                    : (rgb565 ? blendTransformedRgb565 : blendSourceGeneric);
    case TexTransformedTiled:
        return argb ? blendTransformedTiledArgb32
                    : (rgb565 ? blendTransformedTiledRgb565 : blendSourceGeneric);
    case TexBilinear:
        return rgb565 ? blendBilinearRgb565 : blendSourceGeneric;
    default:
        return blendSourceGeneric;
    }
}

#define ZO_TEXTURE_ROW(type)                                                                      \
    {spanFuncFor(type, 0),  spanFuncFor(type, 1),  spanFuncFor(type, 2),  spanFuncFor(type, 3),  \
     spanFuncFor(type, 4),  spanFuncFor(type, 5),  spanFuncFor(type, 6),  spanFuncFor(type, 7),  \
     spanFuncFor(type, 8),  spanFuncFor(type, 9),  spanFuncFor(type, 10), spanFuncFor(type, 11), \
     spanFuncFor(type, 12), spanFuncFor(type, 13), spanFuncFor(type, 14), spanFuncFor(type, 15), \
     spanFuncFor(type, 16), spanFuncFor(type, 17), spanFuncFor(type, 18)}

static_assert(ZPixelFormatCount == 19, "one span function per format in every row");

} // namespace

const ZSpanFunc zo_textureSpanFuncs[ZTextureBlendTypeCount][ZPixelFormatCount] = {
    ZO_TEXTURE_ROW(TexUntransformed),    ZO_TEXTURE_ROW(TexTiled),
    ZO_TEXTURE_ROW(TexTransformed),      ZO_TEXTURE_ROW(TexTransformedTiled),
    ZO_TEXTURE_ROW(TexBilinear),         ZO_TEXTURE_ROW(TexBilinearTiled),
};

#undef ZO_TEXTURE_ROW

void blendTexture(int count, const ZO_FT_Span *spans, void *userData)
{
    const ZSpanData *data = static_cast<const ZSpanData *>(userData);
    // An empty texture has nothing to show; the tiled functions would divide by its size.
    if (data->texture.width < 1 || data->texture.height < 1)
        return;
    const ZSpanFunc func = zo_textureSpanFuncs[textureBlendType(data)][data->rasterBuffer->format];
    if (func)
        func(count, spans, userData);
}
