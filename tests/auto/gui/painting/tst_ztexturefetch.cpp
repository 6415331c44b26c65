// Texture sources against pixman's nearest and bilinear sampling of the same texels through the
// same inverse transform, clamped (pixman's pad) and tiled (pixman's normal repeat).
#include "gui/painting/zdrawhelper_fetch_p.h"

#include "auto/gui/shared/pixmanfixture.h"

#include "gui/image/zimage.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <vector>

namespace {

// A texture in some format, with the ARGB32PM colours its texels stand for.
struct Texture
{
    int format = ZImage::Format_ARGB32_Premultiplied;
    int width = 0, height = 0, bytesPerLine = 0;
    std::vector<unsigned char> bits;
    std::vector<uint32_t> argb; // width * height, what pixman samples

    // texel(x, y) in ARGB32PM; stored through the format's own layout.
    template <typename Texel>
    Texture(int fmt, int w, int h, Texel texel) : format(fmt), width(w), height(h)
    {
        const ZPixelFormatLayout &layout = zo_pixelLayouts[format];
        static const int bytes[BppCount] = {0, 0, 0, 1, 2, 3, 4};
        bytesPerLine = (w * bytes[layout.bpp] + 3) & ~3;
        bits.assign(size_t(bytesPerLine) * h + 4, 0);
        argb.resize(size_t(w) * h);
        std::vector<unsigned int> line(w), values(w);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x)
                line[x] = texel(x, y);
            const unsigned int *v = layout.fromArgb32Pm(values.data(), line.data(), w, &layout,
                                                        nullptr);
            zo_storePixels[layout.bpp](&bits[size_t(y) * bytesPerLine], v, 0, w);
            const unsigned int *back = zo_fetchPixels[layout.bpp](
                    values.data(), &bits[size_t(y) * bytesPerLine], 0, w);
            back = layout.toArgb32Pm(values.data(), back, w, &layout, nullptr);
            std::copy(back, back + w, argb.begin() + size_t(y) * w);
        }
    }

    void fill(ZSpanData &d, bool tiled) const
    {
        zo_setTexture(d, bits.data(), width, height, bytesPerLine, format, tiled, 256, true);
    }
};

// Smooth and periodic across the tile seam, so that the 4-bit distances of rotations and
// pixman's 7-bit ones stay within the tolerance; alpha varies where the format keeps it.
unsigned int smoothTexel(int x, int y, int w, int h)
{
    const double pi2 = 6.283185307179586;
    const double u = pi2 * x / w, v = pi2 * y / h;
    const int a = 215 + int(std::lround(40 * std::sin(u + 2 * v)));
    auto ch = [&](double p, double q) {
        const int c = 128 + int(std::lround(60 * std::sin(u + p) + 50 * std::cos(v + q)));
        return c * a / 255;
    };
    return (unsigned(a) << 24) | (unsigned(ch(0, 1)) << 16) | (unsigned(ch(2, 0.5)) << 8)
           | unsigned(ch(4, 2));
}

const ZoInverse kTransforms[] = {
    {"scaled up", zo_fx16(0.4), 0, 0, 0, zo_fx16(0.55), 0, zo_fx16(3.3), zo_fx16(-2.7), 1, true},
    {"scaled down", zo_fx16(1.7), 0, 0, 0, zo_fx16(1.3), 0, zo_fx16(-5.1), zo_fx16(4.2), 1,
     true},
    {"mirrored", zo_fx16(-0.8), 0, 0, 0, zo_fx16(0.9), 0, zo_fx16(50.3), zo_fx16(1.1), 1, true},
    {"rotated", zo_fx16(0.8660254), zo_fx16(0.5), 0, zo_fx16(-0.5), zo_fx16(0.8660254), 0,
     zo_fx16(10.2), zo_fx16(-6.6), 1, true},
    {"rotated, doubles", zo_fx16(0.8660254), zo_fx16(0.5), 0, zo_fx16(-0.5), zo_fx16(0.8660254), 0,
     zo_fx16(10.2), zo_fx16(-6.6), 1, false},
    {"projective", zo_fx16(0.45), zo_fx16(0.02), zo_fx16(0.003), zo_fx16(-0.05), zo_fx16(0.4),
     zo_fx16(0.002), 14, 10, 1, false},
    {"projective beyond the edges", zo_fx16(0.9), zo_fx16(0.05), zo_fx16(0.003), zo_fx16(-0.1),
     zo_fx16(0.8), zo_fx16(0.002), zo_fx16(4.5), zo_fx16(3.25), 1, false},
};

// pixman's rendering of a W x H device area at (x0, y0).
std::vector<uint32_t> renderPixman(const Texture &tex, const ZoInverse &m, bool bilinear,
                                   bool tiled, int x0, int y0, int w, int h)
{
    std::vector<uint32_t> texels = tex.argb;
    pixman_image_t *src = pixman_image_create_bits(PIXMAN_a8r8g8b8, tex.width, tex.height,
                                                   texels.data(), tex.width * 4);
    const pixman_transform_t t = zo_pixmanTransform(m);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                            nullptr, 0);
    pixman_image_set_repeat(src, tiled ? PIXMAN_REPEAT_NORMAL : PIXMAN_REPEAT_PAD);
    std::vector<uint32_t> out = zo_pixmanRender(src, x0, y0, w, h);
    pixman_image_unref(src);
    return out;
}

// Nearest sampling flips between two texels where a sample lands on a texel edge; the
// fixed-point rounding of either side decides there.
bool nearTexelEdge(const ZoInverse &m, int x, int y)
{
    const double cx = x + 0.5, cy = y + 0.5;
    const double w = m.m13 * cx + m.m23 * cy + m.m33;
    const double u = (m.m11 * cx + m.m21 * cy + m.dx) / w;
    const double v = (m.m12 * cx + m.m22 * cy + m.dy) / w;
    const double eps = m.fast ? 1.0 / 4096 : 1.0 / 256;
    return std::fabs(u - std::round(u)) < eps || std::fabs(v - std::round(v)) < eps;
}

// The texel at (u, v), clamped to the texture or wrapped.
uint32_t texelAt(const Texture &tex, int u, int v, bool tiled)
{
    if (tiled) {
        u = ((u % tex.width) + tex.width) % tex.width;
        v = ((v % tex.height) + tex.height) % tex.height;
    } else {
        u = std::max(0, std::min(tex.width - 1, u));
        v = std::max(0, std::min(tex.height - 1, v));
    }
    return tex.argb[size_t(v) * tex.width + u];
}

// Sampling at the exactly mapped pixel centres, with exact bilinear weights.
std::vector<uint32_t> exactReference(const Texture &tex, const ZoInverse &m, bool bilinear,
                                     bool tiled, int x0, int y0, int w, int h)
{
    std::vector<uint32_t> out(size_t(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const double cx = x0 + i + 0.5, cy = y0 + j + 0.5;
            const double q = m.m13 * cx + m.m23 * cy + m.m33;
            const double u = (m.m11 * cx + m.m21 * cy + m.dx) / q;
            const double v = (m.m12 * cx + m.m22 * cy + m.dy) / q;
            if (!bilinear) {
                out[size_t(j) * w + i] = texelAt(tex, int(std::floor(u)), int(std::floor(v)), tiled);
                continue;
            }
            const int u1 = int(std::floor(u - 0.5)), v1 = int(std::floor(v - 0.5));
            const double fu = u - 0.5 - u1, fv = v - 0.5 - v1;
            const uint32_t c[4] = {texelAt(tex, u1, v1, tiled), texelAt(tex, u1 + 1, v1, tiled),
                                   texelAt(tex, u1, v1 + 1, tiled),
                                   texelAt(tex, u1 + 1, v1 + 1, tiled)};
            const double wt[4] = {(1 - fu) * (1 - fv), fu * (1 - fv), (1 - fu) * fv, fu * fv};
            uint32_t r = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                double sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += wt[k] * ((c[k] >> shift) & 0xff);
                r |= uint32_t(std::lround(sum)) << shift;
            }
            out[size_t(j) * w + i] = r;
        }
    return out;
}

const int kFormats[] = {ZImage::Format_ARGB32_Premultiplied, ZImage::Format_RGB565,
                        ZImage::Format_RGB888};

TEST(TextureFetchTest, TransformedMatchesPixman)
{
    enum { W = 90, H = 30, X0 = -30, Y0 = -12, TW = 48, TH = 40 };
    for (int format : kFormats) {
        const Texture tex(format, TW, TH, [](int x, int y) { return smoothTexel(x, y, TW, TH); });
        for (const ZoInverse &m : kTransforms) {
            for (bool bilinear : {false, true}) {
                for (bool tiled : {false, true}) {
                    ZSpanData d;
                    tex.fill(d, tiled);
                    zo_applyInverse(d, m);
                    d.bilinear = bilinear;
                    const ZTextureBlendType type = textureBlendType(&d);
                    ASSERT_EQ(type, bilinear ? (tiled ? TexBilinearTiled : TexBilinear)
                                             : (tiled ? TexTransformedTiled : TexTransformed));
                    const ZSourceFetchFunc fetch = zo_sourceFetchers[type][format];
                    ASSERT_NE(fetch, nullptr);
                    // Under a projection pixman's sampling strays by up to a texel inside the
                    // texture and much further past its edges; the exactly mapped centres
                    // decide there.
                    const bool exact = m.m13 != 0 || m.m23 != 0;
                    const std::vector<uint32_t> expected =
                            exact ? exactReference(tex, m, bilinear, tiled, X0, Y0, W, H)
                                      : renderPixman(tex, m, bilinear, tiled, X0, Y0, W, H);
                    unsigned int buffer[buffer_size];
                    int skipped = 0;
                    for (int j = 0; j < H; ++j) {
                        const unsigned int *got = fetch(buffer, nullptr, &d, Y0 + j, X0, W);
                        for (int i = 0; i < W; ++i) {
                            if (!bilinear && nearTexelEdge(m, X0 + i, Y0 + j)) {
                                ++skipped;
                                continue;
                            }
                            ASSERT_LE(zo_maxChannelDiff(got[i], expected[size_t(j) * W + i]), 2)
                                    << "format " << format << " " << m.name
                                    << (bilinear ? " bilinear" : " nearest")
                                    << (tiled ? " tiled" : " clamped") << " at " << i << "," << j
                                    << std::hex << " got " << got[i] << " pixman "
                                    << expected[size_t(j) * W + i];
                        }
                    }
                    EXPECT_LT(skipped, W * H / 10) << m.name;
                }
            }
        }
    }
}

TEST(TextureFetchTest, UntransformedReadsTheLine)
{
    enum { TW = 37, TH = 5 };
    for (int format : kFormats) {
        const Texture tex(format, TW, TH, [](int x, int y) { return smoothTexel(x, y, TW, TH); });
        for (bool tiled : {false, true}) {
            ZSpanData d;
            tex.fill(d, tiled);
            d.txop = 1; // translation only: bilinear does not change the type
            d.bilinear = true;
            const ZTextureBlendType type = textureBlendType(&d);
            ASSERT_EQ(type, tiled ? TexTiled : TexUntransformed);
            unsigned int buffer[buffer_size];
            const unsigned int *got = zo_sourceFetchers[type][format](buffer, nullptr, &d, 3, 4, 30);
            for (int i = 0; i < 30; ++i)
                ASSERT_EQ(got[i], tex.argb[3 * TW + 4 + i]) << format << " " << i;
        }
    }
}

TEST(TextureFetchTest, BlendTypeByTransformAndFlags)
{
    const struct
    {
        int txop;
        bool bilinear, tiled;
        ZTextureBlendType type;
    } cases[] = {
        {0, false, false, TexUntransformed},  {0, true, true, TexTiled},
        {1, true, false, TexUntransformed},   {2, false, false, TexTransformed},
        {4, false, true, TexTransformedTiled}, {8, true, false, TexBilinear},
        {16, true, true, TexBilinearTiled},
    };
    for (const auto &c : cases) {
        ZSpanData d;
        d.type = ZSpanData::Texture;
        d.txop = c.txop;
        d.bilinear = c.bilinear;
        d.texture.type = c.tiled ? ZTextureData::Tiled : ZTextureData::Plain;
        EXPECT_EQ(textureBlendType(&d), c.type) << c.txop << c.bilinear << c.tiled;
    }
    // Format 0 has no fetcher; the 32-bit formats return the texture's own memory.
    for (int t = 0; t < ZTextureBlendTypeCount; ++t)
        EXPECT_EQ(zo_sourceFetchers[t][ZImage::Format_Invalid], nullptr);
    EXPECT_EQ(zo_sourceFetchers[TexUntransformed][ZImage::Format_RGB32], fetchUntransformed32);
    EXPECT_EQ(zo_sourceFetchers[TexBilinear][ZImage::Format_RGB565], fetchBilinearClamped);
    EXPECT_EQ(zo_sourceFetchers[TexTransformedTiled][ZImage::Format_Indexed8], fetchNearestTiled);
}

TEST(TextureFetchTest, DoubleWidthTwoByTwo)
{
    // m11 = 0.5: samples at -0.25, 0.25, 0.75 and 1.25 from column 0's centre.
    const unsigned int left = 0xff000000u, right = 0xff0000fcu;
    for (int format : {int(ZImage::Format_ARGB32_Premultiplied), int(ZImage::Format_RGB888)}) {
        const Texture tex(format, 2, 2, [&](int x, int) { return x ? right : left; });
        ZSpanData d;
        tex.fill(d, false);
        d.m11 = 0.5;
        d.txop = 2;
        d.bilinear = true;
        unsigned int buffer[buffer_size];
        const unsigned int *got =
                zo_sourceFetchers[TexBilinear][format](buffer, nullptr, &d, 0, 0, 4);
        EXPECT_EQ(got[0], left) << format;
        EXPECT_EQ(got[1], 0xff00003fu) << format;
        EXPECT_EQ(got[2], 0xff0000bdu) << format;
        EXPECT_EQ(got[3], right) << format;
    }
}

TEST(TextureFetchTest, ProjectiveWeightZero)
{
    // Column c of the texture has blue c, so a fetched pixel names its column.
    const Texture tex(ZImage::Format_ARGB32_Premultiplied, 8, 2,
                      [](int x, int) { return 0xff000000u | unsigned(x); });
    const struct
    {
        double m33;
        unsigned int columns[4];
    } cases[] = {
        // Weight 0 at the first pixel: sampled with weight 1.
        {-0.5, {0, 1, 1, 1}},
        // Weight reaching 0 at the third pixel: stepped over to 1.
        {-2.5, {0, 0, 2, 1}},
    };
    for (const auto &c : cases) {
        for (bool generic : {false, true}) {
            ZSpanData d;
            tex.fill(d, false);
            d.m13 = 1;
            d.m33 = c.m33;
            d.fastMatrix = false;
            d.txop = 16;
            unsigned int buffer[buffer_size];
            const unsigned int *got =
                    generic ? fetchNearestClamped(buffer, nullptr, &d, 0, 0, 4)
                            : fetchNearest32Clamped(buffer, nullptr, &d, 0, 0, 4);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(got[i] & 0xff, c.columns[i]) << c.m33 << " " << i;
        }
    }
}

TEST(TextureFetchTest, ScaleJustAboveOneOnAFullRun)
{
    // fdx is still 65536 while ceil(2048 m11) + 2 = 2051 entries are needed.
    enum { TW = 2100, TH = 3 };
    const ZoInverse m = {"just above 1", 1 + 1.0 / 131072, 0, 0, 0, 1, 0, 0.25, 0.4, 1, true};
    for (int format : kFormats) {
        const Texture tex(format, TW, TH, [](int x, int y) { return smoothTexel(x, y, 64, TH); });
        for (bool tiled : {false, true}) {
            ZSpanData d;
            tex.fill(d, tiled);
            zo_applyInverse(d, m);
            d.bilinear = true;
            const ZSourceFetchFunc fetch = zo_sourceFetchers[textureBlendType(&d)][format];
            unsigned int buffer[buffer_size];
            const unsigned int *got = fetch(buffer, nullptr, &d, 1, 40, buffer_size);
            const std::vector<uint32_t> expected =
                    renderPixman(tex, m, true, tiled, 40, 1, buffer_size, 1);
            for (int i = 0; i < buffer_size; ++i)
                ASSERT_LE(zo_maxChannelDiff(got[i], expected[i]), 2) << format << " " << i;
        }
    }
}

TEST(TextureFetchTest, NarrowTextureScaledUpRepeatsItsColumns)
{
    // A run that needs more columns than the tile has: the blended columns repeat.
    enum { TW = 5, TH = 4, W = 64 };
    const ZoInverse scales[] = {
        {"half", 0.5, 0, 0, 0, 0.75, 0, zo_fx16(-1.3), zo_fx16(0.6), 1, true},
        {"unit", 1, 0, 0, 0, 0.75, 0, zo_fx16(2.2), zo_fx16(0.6), 1, true},
    };
    for (int format : kFormats) {
        const Texture tex(format, TW, TH, [](int x, int y) { return smoothTexel(x, y, TW, TH); });
        for (const ZoInverse &m : scales) {
            for (bool tiled : {false, true}) {
                ZSpanData d;
                tex.fill(d, tiled);
                zo_applyInverse(d, m);
                d.bilinear = true;
                const ZSourceFetchFunc fetch = zo_sourceFetchers[textureBlendType(&d)][format];
                unsigned int buffer[buffer_size];
                for (int y = -3; y < 6; ++y) {
                    const unsigned int *got = fetch(buffer, nullptr, &d, y, -7, W);
                    const std::vector<uint32_t> expected =
                            renderPixman(tex, m, true, tiled, -7, y, W, 1);
                    for (int i = 0; i < W; ++i)
                        ASSERT_LE(zo_maxChannelDiff(got[i], expected[i]), 2)
                                << format << " " << m.name << (tiled ? " tiled " : " clamped ")
                                << i << "," << y;
                }
            }
        }
    }
}

TEST(TextureFetchTest, BilinearClampsToTheClipRectangle)
{
    // Runs far left and right of the clip, and across it: every sample stays inside the clip,
    // as pixman sampling the clipped part alone with padding does.
    enum { TW = 48, TH = 40, CX = 5, CY = 4, CW = 25, CH = 21, W = 70 };
    const ZoInverse transforms[] = {
        {"scaled up", zo_fx16(0.4), 0, 0, 0, zo_fx16(0.55), 0, zo_fx16(3.3), zo_fx16(-2.7), 1,
         true},
        {"scaled down", zo_fx16(1.7), 0, 0, 0, zo_fx16(1.3), 0, zo_fx16(-5.1), zo_fx16(4.2), 1,
         true},
        {"rotated", zo_fx16(0.8660254), zo_fx16(0.5), 0, zo_fx16(-0.5), zo_fx16(0.8660254), 0,
         zo_fx16(10.2), zo_fx16(-6.6), 1, true},
    };
    for (int format : kFormats) {
        const Texture tex(format, TW, TH, [](int x, int y) { return smoothTexel(x, y, TW, TH); });
        Texture clipped = tex;
        clipped.width = CW;
        clipped.height = CH;
        clipped.argb.clear();
        for (int y = 0; y < CH; ++y)
            for (int x = 0; x < CW; ++x)
                clipped.argb.push_back(tex.argb[size_t(CY + y) * TW + CX + x]);
        for (const ZoInverse &m : transforms) {
            ZoInverse shifted = m;
            shifted.dx -= CX;
            shifted.dy -= CY;
            for (int x0 : {-400, -30, 200}) {
                ZSpanData d;
                tex.fill(d, false);
                d.texture.x1 = CX;
                d.texture.y1 = CY;
                d.texture.x2 = CX + CW;
                d.texture.y2 = CY + CH;
                zo_applyInverse(d, m);
                d.bilinear = true;
                const ZSourceFetchFunc fetch = zo_sourceFetchers[TexBilinear][format];
                unsigned int buffer[buffer_size];
                for (int y = -20; y < 60; y += 7) {
                    const unsigned int *got = fetch(buffer, nullptr, &d, y, x0, W);
                    const std::vector<uint32_t> expected =
                            renderPixman(clipped, shifted, true, false, x0, y, W, 1);
                    for (int i = 0; i < W; ++i)
                        ASSERT_LE(zo_maxChannelDiff(got[i], expected[i]), 2)
                                << format << " " << m.name << " x0 " << x0 << " at " << i << ","
                                << y;
                }
            }
        }
    }
}

TEST(TextureFetchTest, InterpolationCorners)
{
    const unsigned int tl = 0xff102030u, tr = 0x80402010u, bl = 0x40ff0000u, br = 0x00000000u;
    EXPECT_EQ(interpolate4(tl, tr, bl, br, 0, 0), tl);
    EXPECT_EQ(interpolate4Coarse(tl, tr, bl, br, 0, 0), tl);
    // Half way on one axis: the average of the two, truncated.
    EXPECT_EQ(interpolate4(tl, tr, bl, br, 128, 0), 0xbf282020u);
    EXPECT_EQ(interpolate4Coarse(tl, tr, bl, br, 8, 0), 0xbf282020u);
    EXPECT_EQ(interpolate4(tl, tr, bl, br, 0, 128), 0x9f871018u);
    EXPECT_EQ(interpolate4Coarse(tl, tr, bl, br, 0, 8), 0x9f871018u);
}

} // namespace
