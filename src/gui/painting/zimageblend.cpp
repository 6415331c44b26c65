#include "gui/painting/zimageblend_p.h"

#include "gui/image/zimage.h"

#include <cstring>

namespace {

inline zuint16 *row16(uchar *p) { return reinterpret_cast<zuint16 *>(p); }
inline const zuint16 *row16(const uchar *p) { return reinterpret_cast<const zuint16 *>(p); }
inline unsigned int *row32(uchar *p) { return reinterpret_cast<unsigned int *>(p); }
inline const unsigned int *row32(const uchar *p)
{
    return reinterpret_cast<const unsigned int *>(p);
}

// A block copy costs more than it saves on short rows.
inline void copyShortRow16(zuint16 *d, const zuint16 *s, int w)
{
    int n = (w + 7) / 8;
    switch (w & 7) {
    case 0: do { *d++ = *s++; // fall through
    case 7: *d++ = *s++; // fall through
    case 6: *d++ = *s++; // fall through
    case 5: *d++ = *s++; // fall through
    case 4: *d++ = *s++; // fall through
    case 3: *d++ = *s++; // fall through
    case 2: *d++ = *s++; // fall through
    case 1: *d++ = *s++;
            } while (--n > 0);
    }
}

} // namespace

void zo_blend_rgb565_onto_rgb565(uchar *destPixels, int dbpl, const uchar *srcPixels, int sbpl,
                                 int w, int h, int constAlpha)
{
    if (constAlpha == 256) {
        for (int y = 0; y < h; ++y) {
            if (w > 64)
                std::memcpy(destPixels, srcPixels, size_t(w) * 2);
            else if (w > 0)
                copyShortRow16(row16(destPixels), row16(srcPixels), w);
            destPixels += dbpl;
            srcPixels += sbpl;
        }
    } else if (constAlpha != 0) {
        const unsigned int a = zo_constAlphaFactor(constAlpha);
        const unsigned int ia = 255 - a;
        for (int y = 0; y < h; ++y) {
            zuint16 *d = row16(destPixels);
            const zuint16 *s = row16(srcPixels);
            for (int x = 0; x < w; ++x)
                d[x] = zuint16(byteMulRgb565(s[x], a) + byteMulRgb565(d[x], ia));
            destPixels += dbpl;
            srcPixels += sbpl;
        }
    }
}

void zo_blend_argb32pm_onto_rgb565_alpha(uchar *destPixels, int dbpl, const uchar *srcPixels,
                                         int sbpl, int w, int h, int constAlpha)
{
    const unsigned int a = zo_constAlphaFactor(constAlpha);
    for (int y = 0; y < h; ++y) {
        zuint16 *d = row16(destPixels);
        const unsigned int *s = row32(srcPixels);
        for (int x = 0; x < w; ++x) {
            const unsigned int sa = byteMul(s[x], a);
            d[x] = zuint16(rgb32ToRgb565(sa) + byteMulRgb565(d[x], (~sa) >> 24));
        }
        destPixels += dbpl;
        srcPixels += sbpl;
    }
}

void zo_blend_argb32pm_onto_rgb565(uchar *destPixels, int dbpl, const uchar *srcPixels, int sbpl,
                                   int w, int h, int constAlpha)
{
    if (constAlpha != 256) {
        zo_blend_argb32pm_onto_rgb565_alpha(destPixels, dbpl, srcPixels, sbpl, w, h, constAlpha);
        return;
    }
    for (int y = 0; y < h; ++y) {
        zuint16 *d = row16(destPixels);
        const unsigned int *src = row32(srcPixels);
        for (int x = 0; x < w; ++x) {
            const unsigned int s = src[x];
            const unsigned int alpha = s >> 24;
            if (alpha == 255) {
                d[x] = rgb32ToRgb565(s);
            } else if (alpha) {
                // Rounds by field rather than through byteMulRgb565, as stored images expect.
                const unsigned int ia = 255 - alpha;
                const unsigned int dd = d[x];
                const unsigned int pr = (dd & 0xf800) * ia;
                const unsigned int pg = (dd & 0x07e0) * ia;
                const unsigned int pb = (dd & 0x001f) * ia;
                const unsigned int rr = ((s >> 8) & 0xf800) + ((pr + (pr >> 8) + 0x8000) >> 8);
                const unsigned int rg = ((s >> 5) & 0x07e0) + ((pg + (pg >> 8) + 0x0400) >> 8);
                const unsigned int rb = ((s >> 3) & 0x001f) + ((pb + (pb >> 8) + 0x0010) >> 8);
                d[x] = zuint16((rr & 0xf800) | (rg & 0x07e0) | rb);
            }
        }
        destPixels += dbpl;
        srcPixels += sbpl;
    }
}

void zo_blend_rgb32_onto_rgb565(uchar *destPixels, int dbpl, const uchar *srcPixels, int sbpl,
                                int w, int h, int constAlpha)
{
    if (constAlpha != 256) {
        zo_blend_argb32pm_onto_rgb565(destPixels, dbpl, srcPixels, sbpl, w, h, constAlpha);
        return;
    }
    zuint16 *d = row16(destPixels);
    const unsigned int *s = row32(srcPixels);
    const int dstep = dbpl / 2;
    const int sstep = sbpl / 4;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            d[x] = rgb32ToRgb565(s[x]);
        d += dstep;
        s += sstep;
    }
}

void zo_blend_argb32pm_onto_argb32pm(uchar *destPixels, int dbpl, const uchar *srcPixels,
                                     int sbpl, int w, int h, int constAlpha)
{
    if (constAlpha == 256) {
        for (int y = 0; y < h; ++y) {
            unsigned int *d = row32(destPixels);
            const unsigned int *src = row32(srcPixels);
            for (int x = 0; x < w; ++x) {
                const unsigned int s = src[x];
                if (s >= 0xff000000u)
                    d[x] = s;
                else if (s != 0)
                    d[x] = s + byteMul(d[x], (~s) >> 24);
            }
            destPixels += dbpl;
            srcPixels += sbpl;
        }
    } else if (constAlpha != 0) {
        const unsigned int a = zo_constAlphaFactor(constAlpha);
        for (int y = 0; y < h; ++y) {
            unsigned int *d = row32(destPixels);
            const unsigned int *src = row32(srcPixels);
            for (int x = 0; x < w; ++x) {
                const unsigned int s = byteMul(src[x], a);
                d[x] = s + byteMul(d[x], (~s) >> 24);
            }
            destPixels += dbpl;
            srcPixels += sbpl;
        }
    }
}

void zo_blend_rgb32_onto_rgb32(uchar *destPixels, int dbpl, const uchar *srcPixels, int sbpl,
                               int w, int h, int constAlpha)
{
    if (constAlpha != 256) {
        zo_blend_argb32pm_onto_argb32pm(destPixels, dbpl, srcPixels, sbpl, w, h, constAlpha);
        return;
    }
    if (w <= 0)
        return;
    for (int y = 0; y < h; ++y) {
        std::memcpy(destPixels, srcPixels, size_t(w) * 4);
        destPixels += dbpl;
        srcPixels += sbpl;
    }
}

static_assert(ZImage::Format_RGB32 == 4 && ZImage::Format_ARGB32_Premultiplied == 6
                  && ZImage::Format_RGB565 == 7 && ZImage::Format_RGBX8888 == 16
                  && ZImage::Format_RGBA8888_Premultiplied == 18,
              "the tables below are laid out by format value");

// Rows are destination formats, columns source formats; the rows of
// RGBX8888 and RGBA8888_Premultiplied reuse the 32-bit functions, whose arithmetic treats the
// three colour bytes alike.
const ImageBlendFunc zo_image_blend_table[ZPixelFormatCount][ZPixelFormatCount] = {
    {},
    {},
    {},
    {},
    { // RGB32
        nullptr, nullptr, nullptr, nullptr,
        zo_blend_rgb32_onto_rgb32, // RGB32
        nullptr,
        zo_blend_argb32pm_onto_argb32pm, // ARGB32_Premultiplied
    },
    {},
    { // ARGB32_Premultiplied
        nullptr, nullptr, nullptr, nullptr,
        zo_blend_rgb32_onto_rgb32, // RGB32
        nullptr,
        zo_blend_argb32pm_onto_argb32pm, // ARGB32_Premultiplied
    },
    { // RGB565
        nullptr, nullptr, nullptr, nullptr,
        zo_blend_rgb32_onto_rgb565, // RGB32
        nullptr,
        zo_blend_argb32pm_onto_rgb565, // ARGB32_Premultiplied
        zo_blend_rgb565_onto_rgb565, // RGB565
    },
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    { // RGBX8888
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        zo_blend_rgb32_onto_rgb32, // RGBX8888
        nullptr,
        zo_blend_argb32pm_onto_argb32pm, // RGBA8888_Premultiplied
    },
    {},
    { // RGBA8888_Premultiplied
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        zo_blend_rgb32_onto_rgb32, // RGBX8888
        nullptr,
        zo_blend_argb32pm_onto_argb32pm, // RGBA8888_Premultiplied
    },
};

// No scaled or transformed path from RGB32 onto a 16-bit target.
const ImageScaleFunc zo_image_scale_table[ZPixelFormatCount][ZPixelFormatCount] = {
    {},
    {},
    {},
    {},
    { // RGB32
        nullptr, nullptr, nullptr, nullptr,
        zo_scale_rgb32_onto_rgb32, // RGB32
        nullptr,
        zo_scale_argb32pm_onto_argb32pm, // ARGB32_Premultiplied
    },
    {},
    { // ARGB32_Premultiplied
        nullptr, nullptr, nullptr, nullptr,
        zo_scale_rgb32_onto_rgb32, // RGB32
        nullptr,
        zo_scale_argb32pm_onto_argb32pm, // ARGB32_Premultiplied
    },
    { // RGB565
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        zo_scale_argb32pm_onto_rgb565, // ARGB32_Premultiplied
        zo_scale_rgb565_onto_rgb565, // RGB565
    },
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    { // RGBX8888
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        zo_scale_rgb32_onto_rgb32, // RGBX8888
        nullptr,
        zo_scale_argb32pm_onto_argb32pm, // RGBA8888_Premultiplied
    },
    {},
    { // RGBA8888_Premultiplied
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        zo_scale_rgb32_onto_rgb32, // RGBX8888
        nullptr,
        zo_scale_argb32pm_onto_argb32pm, // RGBA8888_Premultiplied
    },
};

const ImageTransformFunc zo_image_transform_table[ZPixelFormatCount][ZPixelFormatCount] = {
    {},
    {},
    {},
    {},
    { // RGB32
        nullptr, nullptr, nullptr, nullptr,
        zo_transform_rgb32_onto_rgb32, // RGB32
        nullptr,
        zo_transform_argb32pm_onto_argb32pm, // ARGB32_Premultiplied
    },
    {},
    { // ARGB32_Premultiplied
        nullptr, nullptr, nullptr, nullptr,
        zo_transform_rgb32_onto_rgb32, // RGB32
        nullptr,
        zo_transform_argb32pm_onto_argb32pm, // ARGB32_Premultiplied
    },
    { // RGB565
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        zo_transform_argb32pm_onto_rgb565, // ARGB32_Premultiplied
        zo_transform_rgb565_onto_rgb565, // RGB565
    },
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    { // RGBX8888
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        zo_transform_rgb32_onto_rgb32, // RGBX8888
        nullptr,
        zo_transform_argb32pm_onto_argb32pm, // RGBA8888_Premultiplied
    },
    {},
    { // RGBA8888_Premultiplied
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        zo_transform_rgb32_onto_rgb32, // RGBX8888
        nullptr,
        zo_transform_argb32pm_onto_argb32pm, // RGBA8888_Premultiplied
    },
};
