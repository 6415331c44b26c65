// Solid-colour fast paths: 1-bit mask blits, 8-bit and per-channel coverage blits and rectangle
// fills, written straight into the target without the composition machinery.
#include "gui/painting/zdrawhelper_blit_p.h"

#include "gui/kernel/zguiapplication_p.h"
#include "gui/painting/zrasterclip_p.h"

#include "corelib/global/zglobal.h"

#include <cstdint>
#include <cstring>

namespace {

inline void fillRun(unsigned int *dest, unsigned int value, int count)
{
    zo_fill32(dest, value, count);
}

inline void fillRun(unsigned short *dest, unsigned short value, int count)
{
    zo_fill16(dest, value, count);
}

// Set bits become runs filled with the colour; a run may cross byte boundaries. The bits of a
// row's last byte past width are taken as they are, so they must be 0.
template <typename T>
void blitMono(ZRasterBuffer *rb, int x, int y, T color, const unsigned char *map, int width,
              int height, int stride)
{
    T *dest = reinterpret_cast<T *>(rb->scanLine(y)) + x;
    const int destStride = rb->bytesPerLine / int(sizeof(T));
    // Bits are read from the most significant down; once the rest of a byte is clear its
    // remaining positions are skipped at once.
    const int bytes = width <= 8 ? 1 : (width + 7) / 8;
    for (int row = 0; row < height; ++row) {
        int n = 0; // length of the open run, which ends just before position i
        int i = 0;
        for (int b = 0; b < bytes; ++b) {
            unsigned int bits = map[b];
            i = b * 8;
            for (int bit = 0; bit < 8; ++bit) {
                if (!bits) { // the rest of the byte is clear
                    if (n) {
                        fillRun(dest + i - n, color, n);
                        n = 0;
                    }
                    break;
                }
                if (bits & 0x80) {
                    ++n;
                } else if (n) {
                    fillRun(dest + i - n, color, n);
                    n = 0;
                }
                bits = (bits << 1) & 0xff;
                ++i;
            }
        }
        if (n)
            fillRun(dest + i - n, color, n);
        dest += destStride;
        map += stride;
    }
}

template <typename Pixel, typename Coverage, typename Op>
inline void coverageRun(Pixel *dest, const Coverage *map, int count, Op op)
{
    for (int i = 0; i < count; ++i)
        op(dest[i], map[i]);
}

// Glyph masks are mostly empty or full: four bytes of no coverage are skipped in one test.
template <typename Pixel, typename Op>
inline void coverageRun(Pixel *dest, const unsigned char *map, int count, Op op)
{
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        std::uint32_t four;
        std::memcpy(&four, map + i, 4);
        if (four == 0)
            continue;
        op(dest[i], map[i]);
        op(dest[i + 1], map[i + 1]);
        op(dest[i + 2], map[i + 2]);
        op(dest[i + 3], map[i + 3]);
    }
    for (; i < count; ++i)
        op(dest[i], map[i]);
}

// Walks the coverage map over the target, through the clip's line spans when there is one.
template <typename Pixel, typename Coverage, typename Op>
void walkCoverage(ZRasterBuffer *rb, int x, int y, const Coverage *map, int width, int height,
                  int mapStride, const ZClipData *clip, Op op)
{
    if (!clip) {
        Pixel *dest = reinterpret_cast<Pixel *>(rb->scanLine(y)) + x;
        const int destStride = rb->bytesPerLine / int(sizeof(Pixel));
        for (int row = 0; row < height; ++row) {
            coverageRun(dest, map, width, op);
            dest += destStride;
            map += mapStride;
        }
        return;
    }
    const int top = y > 0 ? y : 0;
    int bottom = y + height < rb->height ? y + height : rb->height;
    if (bottom > clip->lineCount)
        bottom = clip->lineCount;
    const ZClipData::ClipLine *lines = clip->clipLines();
    if (!lines)
        return;
    map += std::ptrdiff_t(top - y) * mapStride;
    for (int yp = top; yp < bottom; ++yp) {
        Pixel *dest = reinterpret_cast<Pixel *>(rb->scanLine(yp));
        const ZClipData::ClipLine &line = lines[yp];
        for (int s = 0; s < line.count; ++s) {
            const int start = line.spans[s].x > x ? line.spans[s].x : x;
            const int spanEnd = line.spans[s].x + line.spans[s].len;
            const int end = x + width < spanEnd ? x + width : spanEnd;
            if (end > start)
                coverageRun(dest + start, map + (start - x), end - start, op);
        }
        map += mapStride;
    }
}

const ZDrawHelperGammaTables *applicationGammaTables()
{
    ZGuiApplicationPrivate *app = ZGuiApplicationPrivate::instance();
    return app ? app->gammaTables() : nullptr;
}

// The formula's div255 on a signed product: the difference of two channels may be negative.
inline int div255Signed(int v) { return (v + (v >> 8) + 0x80) >> 8; }

template <typename T>
void fillRectT(ZRasterBuffer *rb, int x, int y, int width, int height, T value)
{
    zo_rectfill<T>(reinterpret_cast<T *>(rb->buffer), value, x, y, width, height,
                   rb->bytesPerLine);
}

} // namespace

bool zo_grayGammaBlendingAvailable()
{
    return ZSysInfo::WindowsVersion >= ZSysInfo::WV_XP;
}

void zo_alphaMapBlit32(ZRasterBuffer *rb, int x, int y, unsigned int color,
                       const unsigned char *map, int width, int height, int stride,
                       const ZClipData *clip, const ZDrawHelperGammaTables *tables,
                       bool grayGamma)
{
    if (!tables)
        return;
    const unsigned int *g = tables->toLinear;
    const unsigned char *ginv = tables->fromLinear;
    const bool opaqueColor = (color >> 24) == 255;
    const unsigned int sr = g[(color >> 16) & 0xff];
    const unsigned int sg = g[(color >> 8) & 0xff];
    const unsigned int sb = g[color & 0xff];
    const bool gamma = grayGamma && opaqueColor;
    walkCoverage<unsigned int>(rb, x, y, map, width, height, stride, clip,
                               [=](unsigned int &d, unsigned char m) {
        if (m == 0)
            return;
        if (m == 255) {
            d = color;
            return;
        }
        if (gamma && (d >> 24) == 255) {
            const unsigned int inv = 255 - m;
            const unsigned int nr = (sr * m + inv * g[(d >> 16) & 0xff]) / 255;
            const unsigned int ng = (sg * m + inv * g[(d >> 8) & 0xff]) / 255;
            const unsigned int nb = (sb * m + inv * g[d & 0xff]) / 255;
            d = 0xff000000u | (unsigned(ginv[nr]) << 16) | (unsigned(ginv[ng]) << 8) | ginv[nb];
            return;
        }
        d = interpolatePixel255(color, m, d, 255 - m);
    });
}

void zo_alphaRgbBlit32(ZRasterBuffer *rb, int x, int y, unsigned int color,
                       const unsigned int *map, int width, int height, int stride,
                       const ZClipData *clip, const ZDrawHelperGammaTables *tables)
{
    if (!tables || (color >> 24) == 0)
        return;
    const unsigned char *gs = tables->gamma;
    const unsigned char *gsinv = tables->inverseGamma;
    const int s[3] = {gs[(color >> 16) & 0xff], gs[(color >> 8) & 0xff], gs[color & 0xff]};
    walkCoverage<unsigned int>(rb, x, y, map, width, height, stride, clip,
                               [=](unsigned int &d, unsigned int m) {
        if (m == 0xffffffffu) {
            d = color;
            return;
        }
        if (m == 0xff000000u)
            return;
        if ((d >> 24) == 255) {
            unsigned int out = 0xff000000u;
            for (int c = 0; c < 3; ++c) {
                const int shift = 16 - 8 * c;
                const int mc = int((m >> shift) & 0xff);
                const int dg = gs[(d >> shift) & 0xff];
                out |= unsigned(gsinv[dg + div255Signed(mc * (s[c] - dg))]) << shift;
            }
            d = out;
            return;
        }
        const unsigned int a = unsigned(zGray(m));
        unsigned int out = (a + div255((d >> 24) * (255 - a))) << 24;
        for (int c = 0; c < 3; ++c) {
            const int shift = 16 - 8 * c;
            const unsigned int sc = div255(a * gsinv[s[c]]);
            const unsigned int dc = div255(((d >> shift) & 0xff) * (255 - a));
            out |= (sc + dc) << shift;
        }
        d = out;
    });
}

void bitmapBlit32(ZRasterBuffer *rb, int x, int y, unsigned int color, const unsigned char *map,
                  int width, int height, int stride)
{
    blitMono<unsigned int>(rb, x, y, color, map, width, height, stride);
}

void bitmapBlitRgba8888(ZRasterBuffer *rb, int x, int y, unsigned int color,
                        const unsigned char *map, int width, int height, int stride)
{
    blitMono<unsigned int>(rb, x, y, zSwapRedBlue(color), map, width, height, stride);
}

void bitmapBlitRgb565(ZRasterBuffer *rb, int x, int y, unsigned int color,
                      const unsigned char *map, int width, int height, int stride)
{
    blitMono<unsigned short>(rb, x, y, rgb32ToRgb565(color), map, width, height, stride);
}

void alphaMapBlitArgb32(ZRasterBuffer *rb, int x, int y, unsigned int color,
                        const unsigned char *map, int width, int height, int stride,
                        const ZClipData *clip)
{
    zo_alphaMapBlit32(rb, x, y, color, map, width, height, stride, clip, applicationGammaTables(),
                      zo_grayGammaBlendingAvailable());
}

void alphaMapBlitRgba8888(ZRasterBuffer *rb, int x, int y, unsigned int color,
                          const unsigned char *map, int width, int height, int stride,
                          const ZClipData *clip)
{
    alphaMapBlitArgb32(rb, x, y, zSwapRedBlue(color), map, width, height, stride, clip);
}

void alphaMapBlitRgb565(ZRasterBuffer *rb, int x, int y, unsigned int color,
                        const unsigned char *map, int width, int height, int stride,
                        const ZClipData *)
{
    const unsigned short c16 = rgb32ToRgb565(color);
    walkCoverage<unsigned short>(rb, x, y, map, width, height, stride, nullptr,
                                 [=](unsigned short &d, unsigned char m) {
        if (m == 0)
            return;
        if (m == 255) {
            d = c16;
            return;
        }
        d = (unsigned short)(byteMulRgb565(c16, m) + byteMulRgb565(d, 255 - m));
    });
}

void alphaRgbBlitArgb32(ZRasterBuffer *rb, int x, int y, unsigned int color,
                        const unsigned int *map, int width, int height, int stride,
                        const ZClipData *clip)
{
    zo_alphaRgbBlit32(rb, x, y, color, map, width, height, stride, clip,
                      applicationGammaTables());
}

void fillRect32(ZRasterBuffer *rb, int x, int y, int width, int height, unsigned int color)
{
    fillRectT<unsigned int>(rb, x, y, width, height, color);
}

void fillRectArgb32(ZRasterBuffer *rb, int x, int y, int width, int height, unsigned int color)
{
    fillRectT<unsigned int>(rb, x, y, width, height, zUnpremultiply(color));
}

void fillRectRgb565(ZRasterBuffer *rb, int x, int y, int width, int height, unsigned int color)
{
    fillRectT<unsigned short>(rb, x, y, width, height, rgb32ToRgb565(color));
}

void fillRectRgba8888Pm(ZRasterBuffer *rb, int x, int y, int width, int height,
                        unsigned int color)
{
    fillRectT<unsigned int>(rb, x, y, width, height, zSwapRedBlue(color));
}

void fillRectRgba8888(ZRasterBuffer *rb, int x, int y, int width, int height, unsigned int color)
{
    fillRectT<unsigned int>(rb, x, y, width, height, zSwapRedBlue(zUnpremultiply(color)));
}
