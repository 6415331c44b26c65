#include "auto/gui/shared/pixmanfixture.h"

#include "gui/painting/zdrawhelper_p.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int zo_maxChannelDiff(unsigned int a, unsigned int b)
{
    int m = 0;
    for (int shift = 0; shift < 32; shift += 8)
        m = std::max(m, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return m;
}

int zo_diff565(unsigned int a, unsigned int b)
{
    const int r = std::abs(int(a >> 11) - int(b >> 11));
    const int g = std::abs(int((a >> 5) & 0x3f) - int((b >> 5) & 0x3f));
    const int bl = std::abs(int(a & 0x1f) - int(b & 0x1f));
    return std::max(r, std::max(g, bl));
}

double zo_fx16(double v) { return std::round(v * 65536) / 65536; }

void zo_setInverseMatrix(ZSpanData &d, const ZoInverse &m)
{
    d.m11 = m.m11;
    d.m12 = m.m12;
    d.m13 = m.m13;
    d.m21 = m.m21;
    d.m22 = m.m22;
    d.m23 = m.m23;
    d.dx = m.dx;
    d.dy = m.dy;
    d.m33 = m.m33;
}

void zo_applyInverse(ZSpanData &d, const ZoInverse &m)
{
    zo_setInverseMatrix(d, m);
    d.fastMatrix = m.fast;
    d.txop = m.m13 != 0 || m.m23 != 0 ? 16
             : m.m12 != 0             ? 4
             : (m.m11 != 1 || m.m22 != 1) ? 2
                                           : (m.dx != 0 || m.dy != 0 ? 1 : 0);
}

pixman_transform_t zo_pixmanTransform(const ZoInverse &m)
{
    pixman_transform_t t;
    const double rows[3][3] = {{m.m11, m.m21, m.dx}, {m.m12, m.m22, m.dy}, {m.m13, m.m23, m.m33}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.matrix[r][c] = pixman_double_to_fixed(rows[r][c]);
    return t;
}

void zo_setTexture(ZSpanData &d, const unsigned char *bits, int width, int height,
                   int bytesPerLine, int format, bool tiled, int constAlpha, bool hasAlpha)
{
    d.type = ZSpanData::Texture;
    d.texture.imageData = bits;
    d.texture.width = width;
    d.texture.height = height;
    d.texture.x1 = 0;
    d.texture.y1 = 0;
    d.texture.x2 = width;
    d.texture.y2 = height;
    d.texture.bytesPerLine = bytesPerLine;
    d.texture.format = format;
    d.texture.colorTable = nullptr;
    d.texture.hasAlpha = hasAlpha;
    d.texture.type = tiled ? ZTextureData::Tiled : ZTextureData::Plain;
    d.texture.const_alpha = constAlpha;
}

std::vector<uint32_t> zo_pixmanRender(pixman_image_t *src, int x0, int y0, int w, int h)
{
    std::vector<uint32_t> out(size_t(w) * h);
    pixman_image_t *dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, out.data(), w * 4);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, x0, y0, 0, 0, 0, 0, w, h);
    pixman_image_unref(dst);
    return out;
}
