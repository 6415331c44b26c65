#ifndef PIXMANBENCH_H
#define PIXMANBENCH_H
// What the source and span benchmarks share: a translucent premultiplied texture and the same
// affine inverse transform, bilinear and padded, on our span data and on a pixman image.

#include "gui/painting/zdrawhelper_p.h"

#include <pixman.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// Scattered colours, alpha 128..255, channels not above alpha.
inline std::vector<uint32_t> zo_benchTexels(int width, int height)
{
    std::vector<uint32_t> tex(std::size_t(width) * height);
    for (std::size_t i = 0; i < tex.size(); ++i) {
        const uint32_t v = uint32_t(i * 2654435761u);
        const uint32_t a = 0x80 | (v >> 25);
        tex[i] = (a << 24) | ((v & 0xff) * a / 255) | ((((v >> 8) & 0xff) * a / 255) << 8)
                 | ((((v >> 16) & 0xff) * a / 255) << 16);
    }
    return tex;
}

// Device to texture; m12 decides between a scale and a rotation.
inline void zo_benchSetBilinearAffine(ZSpanData &d, double m11, double m12, double m21,
                                      double m22, double dx, double dy)
{
    d.m11 = m11;
    d.m12 = m12;
    d.m21 = m21;
    d.m22 = m22;
    d.dx = dx;
    d.dy = dy;
    d.txop = m12 != 0 ? 4 : 2;
    d.bilinear = true;
}

inline void zo_benchSetPixmanBilinearAffine(pixman_image_t *src, double m11, double m12,
                                            double m21, double m22, double dx, double dy)
{
    pixman_transform_t t;
    const double rows[3][3] = {{m11, m21, dx}, {m12, m22, dy}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.matrix[r][c] = pixman_double_to_fixed(rows[r][c]);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
}

#endif
