// Texture span functions: the direct ones against the generic source path on the same span
// data, the 16-bit ones against the 5-bit alpha blend of the sampled texels, and the whole
// dispatch against pixman's nearest and bilinear composites.
#include "gui/painting/zdrawhelper_fetch_p.h"

#include "auto/gui/shared/pixmanfixture.h"

#include "gui/image/zimage.h"
#include "gui/painting/zpainter.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

typedef unsigned short ushort;

// A target image of 32-bit or 16-bit pixels with its raster buffer.
struct Target
{
    Target(int fmt, int w, int h, int mode) : pixels(size_t(w) * h * 4 / bytes(fmt) + 2)
    {
        rb.format = fmt;
        rb.compositionMode = mode;
        rb.drawHelper = &zo_drawHelpers[fmt];
        rb.width = w;
        rb.height = h;
        rb.bytesPerLine = w * bytes(fmt);
        rb.buffer = reinterpret_cast<unsigned char *>(pixels.data());
    }
    static int bytes(int fmt) { return fmt == ZImage::Format_RGB565 ? 2 : 4; }
    unsigned int *line32(int y) { return reinterpret_cast<unsigned int *>(rb.scanLine(y)); }
    ushort *line16(int y) { return reinterpret_cast<ushort *>(rb.scanLine(y)); }
    void fillRandom(unsigned seed)
    {
        std::mt19937 rng(seed);
        for (unsigned int &p : pixels) {
            const unsigned a = rng() & 0xff;
            unsigned v = rng();
            // premultiplied when 32-bit: channels not above alpha
            unsigned r = ((v >> 16) & 0xff) * a / 255, g = ((v >> 8) & 0xff) * a / 255,
                     b = (v & 0xff) * a / 255;
            p = rb.format == ZImage::Format_RGB565 ? v : (a << 24) | (r << 16) | (g << 8) | b;
        }
    }

    std::vector<unsigned int> pixels;
    ZRasterBuffer rb;
};

// A texture of ARGB32PM or 5-6-5 texels.
struct Texture
{
    Texture(int fmt, int w, int h, unsigned seed, bool opaque = false)
        : format(fmt), width(w), height(h)
    {
        bytesPerLine = w * Target::bytes(fmt) + 4; // lines not packed
        bits.assign(size_t(bytesPerLine) * std::max(h, 1) + 4, 0);
        std::mt19937 rng(seed);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char *line = &bits[size_t(y) * bytesPerLine];
                const unsigned v = rng();
                if (fmt == ZImage::Format_RGB565) {
                    reinterpret_cast<ushort *>(line)[x] = ushort(v);
                } else {
                    // Smooth in x and y, so that the 4-bit distances of the generic sampler stay within the
                    // tolerance of pixman's.
                    const unsigned a = opaque ? 255 : 160 + (x * 2 + y) % 96;
                    const unsigned r = (x * 3 + y * 2) % 256 * a / 255;
                    const unsigned g = (x * 2 + y * 3) % 256 * a / 255;
                    const unsigned b = (128 + x * 2 - y * 2 + 1024) % 256 * a / 255;
                    reinterpret_cast<unsigned int *>(line)[x] = (a << 24) | (r << 16) | (g << 8) | b;
                }
            }
    }
    unsigned int texel32(int x, int y) const
    {
        return reinterpret_cast<const unsigned int *>(&bits[size_t(y) * bytesPerLine])[x];
    }
    ushort texel16(int x, int y) const
    {
        return reinterpret_cast<const ushort *>(&bits[size_t(y) * bytesPerLine])[x];
    }

    void fill(ZSpanData &d, bool tiled, int constAlpha, bool hasAlpha = true) const
    {
        zo_setTexture(d, bits.data(), width, height, bytesPerLine, format, tiled, constAlpha,
                      hasAlpha);
    }

    int format, width, height, bytesPerLine;
    std::vector<unsigned char> bits;
};

const ZoInverse kTranslation = {"translated", 1, 0, 0, 0, 1, 0, -3, 2, 1, true};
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
};

void applyInverse(ZSpanData &d, const ZoInverse &m, bool bilinear)
{
    zo_applyInverse(d, m);
    d.bilinear = bilinear;
}

// Spans over a W x H target: several per line, some adjacent, varied coverage, one long run.
std::vector<ZO_FT_Span> someSpans(int w, int h, unsigned char coverage)
{
    std::vector<ZO_FT_Span> spans;
    for (int y = 0; y < h; ++y) {
        const int a = (y * 7) % (w / 3);
        spans.push_back({short(a), ushort(w / 3), short(y), coverage});
        spans.push_back({short(a + w / 3), ushort(w / 4), short(y), 255});
        spans.push_back({short(w - w / 5), ushort(w / 5), short(y), 37});
    }
    return spans;
}

// Runs fn over the target and the generic path over a copy: both must agree bit for bit. The
// generic path of untransformed textures is the generic column of the table, which places the
// texture; the source path of the others.
void expectSameAsGeneric(ZSpanFunc fn, int targetFormat, int mode, ZSpanData &d,
                         const std::vector<ZO_FT_Span> &spans, int w, int h, const char *what)
{
    const ZTextureBlendType type = textureBlendType(&d);
    const ZSpanFunc generic = type <= TexTiled ? zo_textureSpanFuncs[type][ZImage::Format_RGB32]
                                               : blendSourceGeneric;
    Target a(targetFormat, w, h, mode), b(targetFormat, w, h, mode);
    a.fillRandom(7);
    b.fillRandom(7);
    d.rasterBuffer = &a.rb;
    fn(int(spans.size()), spans.data(), &d);
    d.rasterBuffer = &b.rb;
    generic(int(spans.size()), spans.data(), &d);
    for (size_t i = 0; i < a.pixels.size(); ++i)
        ASSERT_EQ(a.pixels[i], b.pixels[i]) << what << " at word " << i;
}

TEST(TextureSpansTest, TableGivesEachBlendTypeItsFunction)
{
    // The direct functions are distinct from the generic ones exactly where the table says.
    const int argb = ZImage::Format_ARGB32_Premultiplied, rgb16 = ZImage::Format_RGB565;
    for (int type = 0; type < ZTextureBlendTypeCount; ++type) {
        EXPECT_EQ(zo_textureSpanFuncs[type][ZImage::Format_Invalid], nullptr);
        for (int f = 1; f < ZPixelFormatCount; ++f)
            EXPECT_NE(zo_textureSpanFuncs[type][f], nullptr) << type << " " << f;
        const bool generic = type >= TexTransformed;
        EXPECT_EQ(zo_textureSpanFuncs[type][ZImage::Format_RGB32] == blendSourceGeneric, generic);
        EXPECT_EQ(zo_textureSpanFuncs[type][argb] == blendSourceGeneric, type >= TexBilinear);
        EXPECT_EQ(zo_textureSpanFuncs[type][rgb16] == blendSourceGeneric, type == TexBilinearTiled);
    }
    EXPECT_EQ(zo_textureSpanFuncs[TexUntransformed][ZImage::Format_RGB32],
              zo_textureSpanFuncs[TexUntransformed][ZImage::Format_RGB888]);
    EXPECT_NE(zo_textureSpanFuncs[TexUntransformed][argb],
              zo_textureSpanFuncs[TexUntransformed][ZImage::Format_RGB32]);
}

// The 32-bit direct functions read texture memory where the generic path fetches; the results
// must not differ. Opaque textures leave SourceOver as it is in the transformed ones, so those
// are compared with translucent textures only.
TEST(TextureSpansTest, Argb32DirectFunctionsMatchGenericPath)
{
    enum { W = 300, H = 24 };
    const Texture tex(ZImage::Format_ARGB32_Premultiplied, 37, 29, 1);
    struct Case
    {
        const ZoInverse *m;
        bool tiled;
        int type;
    };
    const Case cases[] = {
        {&kTranslation, false, TexUntransformed}, {&kTranslation, true, TexTiled},
        {&kTransforms[0], false, TexTransformed}, {&kTransforms[3], true, TexTransformedTiled},
        {&kTransforms[2], false, TexTransformed}, {&kTransforms[1], true, TexTransformedTiled},
        {&kTransforms[4], false, TexTransformed}, {&kTransforms[5], true, TexTransformedTiled},
    };
    for (const Case &c : cases)
        for (int mode : {int(ZPainter::CompositionMode_SourceOver),
                         int(ZPainter::CompositionMode_Multiply),
                         int(ZPainter::CompositionMode_Xor)})
            for (int constAlpha : {256, 128}) {
                ZSpanData d;
                tex.fill(d, c.tiled, constAlpha);
                applyInverse(d, *c.m, false);
                ASSERT_EQ(textureBlendType(&d), c.type) << c.m->name;
                const ZSpanFunc fn =
                        zo_textureSpanFuncs[c.type][ZImage::Format_ARGB32_Premultiplied];
                expectSameAsGeneric(fn, ZImage::Format_ARGB32_Premultiplied, mode, d,
                                    someSpans(W, H, 100), W, H, c.m->name);
                // Through the dispatch too, and with RGB32 texels in the untransformed ones.
                expectSameAsGeneric(blendTexture, ZImage::Format_ARGB32_Premultiplied, mode, d,
                                    someSpans(W, H, 255), W, H, c.m->name);
            }
}

// The generic untransformed and tiled functions on other targets, including a tiled span of
// 5000 pixels over a 3000-pixel texture (pieces 2048, 952, 2000): Source of an opaque texture
// writes texel (x + xoff) or, at partial coverage, interpolates it with the destination.
TEST(TextureSpansTest, UntransformedAndTiledPlaceTheTexture)
{
    const Texture wide(ZImage::Format_ARGB32_Premultiplied, 3000, 2, 3, true);
    for (int format : {int(ZImage::Format_RGB32), int(ZImage::Format_ARGB32_Premultiplied)})
        for (bool tiled : {false, true}) {
            ZSpanData d;
            wide.fill(d, tiled, 256, false);
            applyInverse(d, kTranslation, false);
            d.dx = -0.5; // xoff = -zRound(0.5) = -1
            d.dy = 0;
            Target t(format, 5200, 2, ZPainter::CompositionMode_Source);
            t.fillRandom(8);
            const std::vector<unsigned int> before = t.pixels;
            const std::vector<ZO_FT_Span> spans = {{10, 5000, 0, 200}, {0, 5100, 1, 255}};
            d.rasterBuffer = &t.rb;
            blendTexture(2, spans.data(), &d);
            for (const ZO_FT_Span &s : spans)
                for (int x = 0; x < 5200; ++x) {
                    const unsigned int d0 = before[size_t(s.y) * 5200 + x];
                    unsigned int want = d0;
                    const int sx = x - 1;
                    if (x >= s.x && x < s.x + s.len && (tiled || (sx >= 0 && sx < 3000))) {
                        const unsigned int texel = wide.texel32(((sx % 3000) + 3000) % 3000, s.y);
                        want = s.coverage == 255
                                       ? texel
                                       : interpolatePixel255(texel, s.coverage, d0,
                                                             255 - s.coverage);
                    }
                    ASSERT_EQ(t.line32(s.y)[x], want)
                            << "format " << format << (tiled ? " tiled" : "") << " at " << x
                            << "," << s.y;
                }
        }
}

// Spans that start left of the texture and run past it: only the texture's columns change, and
// they show texel (x + xoff, y + yoff).
TEST(TextureSpansTest, UntransformedSpansAreClippedToTheTexture)
{
    const Texture tex(ZImage::Format_ARGB32_Premultiplied, 20, 6, 4, true);
    ZSpanData d;
    tex.fill(d, false, 256, false);
    applyInverse(d, kTranslation, false);
    d.dx = 5.5; // xoff = -zRound(-5.5) = 5 (halves round up)
    d.dy = -1;
    Target t(ZImage::Format_ARGB32_Premultiplied, 40, 8, ZPainter::CompositionMode_SourceOver);
    t.fillRandom(9);
    const std::vector<unsigned int> before = t.pixels;
    std::vector<ZO_FT_Span> spans;
    for (int y = 0; y < 8; ++y)
        spans.push_back({0, 40, short(y), 255});
    d.rasterBuffer = &t.rb;
    blendTexture(int(spans.size()), spans.data(), &d);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 40; ++x) {
            const int sx = x + 5, sy = y - 1;
            const bool inside = sx >= 0 && sx < 20 && sy >= 0 && sy < 6;
            const unsigned int want = inside ? tex.texel32(sx, sy) : before[size_t(y) * 40 + x];
            ASSERT_EQ(t.line32(y)[x], want) << x << "," << y;
        }
}

unsigned short blend565(unsigned int s, unsigned int a, unsigned int d)
{
    // Each 5-6-5 field: (s * a + d * (32 - a)) >> 5, truncated.
    const unsigned int b = 32 - a;
    const unsigned int r = ((s >> 11) * a + (d >> 11) * b) >> 5;
    const unsigned int g = (((s >> 5) & 0x3f) * a + ((d >> 5) & 0x3f) * b) >> 5;
    const unsigned int bl = ((s & 0x1f) * a + (d & 0x1f) * b) >> 5;
    return ushort((r << 11) | (g << 5) | bl);
}

// The 16-bit functions blend the sampled texels with alpha (coverage + 1) >> 3 of 32, pairs and
// single pixels alike, and write them as they are at full coverage.
TEST(TextureSpansTest, Rgb565FunctionsBlendTheSampledTexelsWithFiveBitAlpha)
{
    enum { W = 101, H = 12 };
    const Texture tex(ZImage::Format_RGB565, 23, 17, 5);
    struct Case
    {
        const ZoInverse *m;
        bool tiled;
    };
    const Case cases[] = {{&kTranslation, false}, {&kTranslation, true},
                          {&kTransforms[0], false}, {&kTransforms[3], true},
                          {&kTransforms[5], false}, {&kTransforms[4], true}};
    for (const Case &c : cases)
        for (int constAlpha : {256, 128})
            for (unsigned char coverage : {255, 100, 7, 6}) {
                ZSpanData d;
                tex.fill(d, c.tiled, constAlpha, false);
                applyInverse(d, *c.m, false);
                const ZTextureBlendType type = textureBlendType(&d);
                Target t(ZImage::Format_RGB565, W, H, ZPainter::CompositionMode_SourceOver);
                t.fillRandom(11);
                const std::vector<unsigned int> before = t.pixels;
                std::vector<ZO_FT_Span> spans;
                for (int y = 0; y < H; ++y) // odd and even starts test both alignments
                    spans.push_back({short(y % 3), ushort(W - 3), short(y), coverage});
                d.rasterBuffer = &t.rb;
                zo_textureSpanFuncs[type][ZImage::Format_RGB565](int(spans.size()), spans.data(),
                                                                 &d);
                // The generic source fetch of the same texels, back in 5-6-5.
                const ZSourceFetchFunc fetch = zo_sourceFetchers[type][ZImage::Format_RGB565];
                const int xoff = -int(std::floor(-c.m->dx + 0.5));
                const int yoff = -int(std::floor(-c.m->dy + 0.5));
                const int eff = coverage * constAlpha >> 8;
                const bool transformed = type >= TexTransformed;
                const unsigned int alpha = transformed ? ((coverage * constAlpha >> 8) + 1) >> 3
                                                       : unsigned(eff + 1) >> 3;
                const bool skipped = transformed ? coverage * constAlpha < 1792 : eff <= 6;
                Target orig(ZImage::Format_RGB565, W, H, 0);
                // Same size: a copy, not an assignment, which g++ 12 -O3 misreads as out of bounds.
                std::copy(before.begin(), before.end(), orig.pixels.begin());
                for (const ZO_FT_Span &s : spans) {
                    unsigned int buf[buffer_size];
                    const unsigned int *src;
                    if (transformed) {
                        src = fetch(buf, nullptr, &d, s.y, s.x, s.len);
                    } else {
                        const int sy = ((s.y + yoff) % tex.height + tex.height) % tex.height;
                        for (int i = 0; i < s.len; ++i) {
                            const int sx = ((s.x + i + xoff) % tex.width + tex.width) % tex.width;
                            buf[i] = rgb565ToRgb32(tex.texel16(sx, sy));
                        }
                        src = buf;
                        if (!c.tiled && (s.y + yoff < 0 || s.y + yoff >= tex.height))
                            src = nullptr;
                    }
                    for (int i = 0; i < s.len; ++i) {
                        const int x = s.x + i;
                        const ushort d0 = orig.line16(s.y)[x];
                        const int sx = x + xoff;
                        const bool outside = !transformed && !c.tiled
                                             && (!src || sx < 0 || sx >= tex.width);
                        ushort want = d0;
                        if (!outside && !skipped) {
                            const ushort texel = rgb32ToRgb565(src[i]);
                            want = eff == 255 && !transformed ? texel
                                   : alpha == 32           ? texel
                                                           : blend565(texel, alpha, d0);
                        }
                        ASSERT_EQ(t.line16(s.y)[x], want)
                                << c.m->name << (c.tiled ? " tiled" : "") << " alpha "
                                << constAlpha << " coverage " << int(coverage) << " at " << x
                                << "," << s.y;
                    }
                }
            }
}

// A tiled opaque copy repeats what it has written: 10 texels, then blocks of 10, 20 and 5.
TEST(TextureSpansTest, Rgb565TiledCopyRepeatsTheTexture)
{
    const Texture tex(ZImage::Format_RGB565, 10, 3, 6);
    ZSpanData d;
    tex.fill(d, true, 256, false);
    applyInverse(d, kTranslation, false);
    d.dx = 3;
    d.dy = 1;
    Target t(ZImage::Format_RGB565, 50, 3, ZPainter::CompositionMode_Source);
    t.fillRandom(2);
    const ZO_FT_Span span = {2, 45, 1, 255};
    d.rasterBuffer = &t.rb;
    blendTexture(1, &span, &d);
    for (int i = 0; i < 45; ++i)
        ASSERT_EQ(t.line16(1)[2 + i], tex.texel16((2 + i + 3) % 10, 2)) << i;
}

// Bilinear 16-bit: the four 5-6-5 neighbours weighted per field, within one field step of the
// generic bilinear source.
TEST(TextureSpansTest, Rgb565BilinearFollowsTheBilinearSource)
{
    enum { W = 80, H = 20 };
    const Texture tex(ZImage::Format_RGB565, 16, 12, 8);
    // A smooth texture: neighbouring weights then differ by little.
    Texture smooth = tex;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            reinterpret_cast<ushort *>(&smooth.bits[size_t(y) * smooth.bytesPerLine])[x] =
                    ushort(((x * 2) << 11) | ((y * 5) << 5) | (x + y));
    for (const ZoInverse &m : kTransforms) {
        ZSpanData d;
        smooth.fill(d, false, 256, false);
        applyInverse(d, m, true);
        if (textureBlendType(&d) != TexBilinear)
            continue;
        Target t(ZImage::Format_RGB565, W, H, ZPainter::CompositionMode_Source);
        std::vector<ZO_FT_Span> spans;
        for (int y = 0; y < H; ++y)
            spans.push_back({1, ushort(W - 2), short(y), 255});
        d.rasterBuffer = &t.rb;
        zo_textureSpanFuncs[TexBilinear][ZImage::Format_RGB565](int(spans.size()), spans.data(),
                                                               &d);
        const ZSourceFetchFunc fetch = zo_sourceFetchers[TexBilinear][ZImage::Format_RGB565];
        for (const ZO_FT_Span &s : spans) {
            unsigned int buf[buffer_size];
            const unsigned int *src = fetch(buf, nullptr, &d, s.y, s.x, s.len);
            for (int i = 0; i < s.len; ++i) {
                const unsigned int got = rgb565ToRgb32(t.line16(s.y)[s.x + i]);
                ASSERT_LE(zo_maxChannelDiff(got | 0xff000000u, src[i] | 0xff000000u), 12)
                        << m.name << " at " << s.x + i << "," << s.y;
            }
        }
    }
}

// blendTexture against pixman compositing the same texture through the same inverse transform
// with a solid mask of the effective coverage: OVER onto a translucent destination.
TEST(TextureSpansTest, BlendTextureMatchesPixman)
{
    enum { W = 70, H = 26, X0 = 0, Y0 = 0 };
    const Texture tex(ZImage::Format_ARGB32_Premultiplied, 32, 24, 10);
    std::vector<ZoInverse> transforms(std::begin(kTransforms), std::end(kTransforms) - 1);
    transforms.push_back(kTranslation);
    for (const ZoInverse &m : transforms)
        for (bool bilinear : {false, true})
            for (bool tiled : {false, true})
                for (int constAlpha : {256, 128})
                    for (unsigned char coverage : {255, 100}) {
                        ZSpanData d;
                        tex.fill(d, tiled, constAlpha);
                        applyInverse(d, m, bilinear);
                        Target t(ZImage::Format_ARGB32_Premultiplied, W, H,
                                 ZPainter::CompositionMode_SourceOver);
                        t.fillRandom(12);
                        std::vector<uint32_t> expected(t.pixels.begin(), t.pixels.end());
                        std::vector<ZO_FT_Span> spans;
                        for (int y = 0; y < H; ++y)
                            spans.push_back({0, W, short(y), coverage});
                        d.rasterBuffer = &t.rb;
                        blendTexture(int(spans.size()), spans.data(), &d);

                        std::vector<uint32_t> texels(size_t(tex.width) * tex.height);
                        for (int y = 0; y < tex.height; ++y)
                            for (int x = 0; x < tex.width; ++x)
                                texels[size_t(y) * tex.width + x] = tex.texel32(x, y);
                        pixman_image_t *src = pixman_image_create_bits(
                                PIXMAN_a8r8g8b8, tex.width, tex.height, texels.data(),
                                tex.width * 4);
                        const pixman_transform_t pt = zo_pixmanTransform(m);
                        pixman_image_set_transform(src, &pt);
                        pixman_image_set_filter(src, bilinear ? PIXMAN_FILTER_BILINEAR
                                                              : PIXMAN_FILTER_NEAREST,
                                                nullptr, 0);
                        // Clamped textures outside their area: pixman's pad is the
                        // nearest-edge rule; untransformed ones draw nothing there.
                        const bool untransformed = d.txop < 2;
                        pixman_image_set_repeat(src, tiled ? PIXMAN_REPEAT_NORMAL
                                                           : (untransformed ? PIXMAN_REPEAT_NONE
                                                                            : PIXMAN_REPEAT_PAD));
                        const int eff = coverage * constAlpha >> 8;
                        const pixman_color_t mc = {0, 0, 0, uint16_t(eff * 257)};
                        pixman_image_t *mask = pixman_image_create_solid_fill(&mc);
                        pixman_image_t *dst = pixman_image_create_bits(
                                PIXMAN_a8r8g8b8, W, H, expected.data(), W * 4);
                        pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, X0, Y0, 0, 0,
                                                 0, 0, W, H);
                        pixman_image_unref(dst);
                        pixman_image_unref(mask);
                        pixman_image_unref(src);
                        int skipped = 0;
                        for (int y = 0; y < H; ++y)
                            for (int x = 0; x < W; ++x) {
                                // Nearest samples on a texel edge may go either way.
                                const double cx = x + 0.5, cy = y + 0.5;
                                const double u = m.m11 * cx + m.m21 * cy + m.dx;
                                const double v = m.m12 * cx + m.m22 * cy + m.dy;
                                if (!bilinear && (std::fabs(u - std::round(u)) < 1.0 / 4096
                                                  || std::fabs(v - std::round(v)) < 1.0 / 4096)) {
                                    ++skipped;
                                    continue;
                                }
                                // The texture is not periodic: across a tile seam its steep jump
                                // magnifies the 4-bit distances of a scaled-down sample.
                                const auto seam = [](double c, int n) {
                                    const double r = std::fmod(std::fmod(c - 0.5, n) + n, n);
                                    return r > n - 1;
                                };
                                if (bilinear && tiled
                                    && (seam(u, tex.width) || seam(v, tex.height))) {
                                    ++skipped;
                                    continue;
                                }
                                ASSERT_LE(zo_maxChannelDiff(t.line32(y)[x],
                                                         expected[size_t(y) * W + x]),
                                          2)
                                        << m.name << (bilinear ? " bilinear" : " nearest")
                                        << (tiled ? " tiled" : " clamped") << " alpha "
                                        << constAlpha << " coverage " << int(coverage) << " at "
                                        << x << "," << y << std::hex << " got "
                                        << t.line32(y)[x] << " pixman "
                                        << expected[size_t(y) * W + x];
                            }
                        EXPECT_LT(skipped, W * H / 4) << m.name;
                    }
}

// A 1 x 1 texture covers every pixel when tiled and under any transform; a 0-sized one draws
// nothing instead of dividing by its size.
TEST(TextureSpansTest, SmallestTextures)
{
    const Texture one(ZImage::Format_ARGB32_Premultiplied, 1, 1, 0, true);
    const Texture one16(ZImage::Format_RGB565, 1, 1, 13);
    const Texture none(ZImage::Format_ARGB32_Premultiplied, 0, 0, 0);
    const ZoInverse *cases[] = {&kTranslation, &kTransforms[0], &kTransforms[3], &kTransforms[5]};
    for (const Texture *tex : {&one, &one16, &none})
        for (int target : {int(ZImage::Format_ARGB32_Premultiplied), int(ZImage::Format_RGB565)})
            for (const ZoInverse *m : cases)
                for (bool bilinear : {false, true}) {
                    ZSpanData d;
                    tex->fill(d, true, 256, false);
                    applyInverse(d, *m, bilinear);
                    Target t(target, 9, 3, ZPainter::CompositionMode_SourceOver);
                    t.fillRandom(3);
                    const std::vector<unsigned int> before = t.pixels;
                    const std::vector<ZO_FT_Span> spans = {{0, 9, 0, 255}, {1, 7, 2, 255}};
                    d.rasterBuffer = &t.rb;
                    blendTexture(2, spans.data(), &d);
                    for (const ZO_FT_Span &s : spans)
                        for (int x = s.x; x < s.x + s.len; ++x) {
                            unsigned int got, want;
                            if (target == ZImage::Format_RGB565) {
                                got = t.line16(s.y)[x];
                                want = tex == &none ? reinterpret_cast<const ushort *>(
                                                              before.data())[s.y * 9 + x]
                                       : tex == &one16 ? tex->texel16(0, 0)
                                                       : rgb32ToRgb565(tex->texel32(0, 0));
                            } else {
                                got = t.line32(s.y)[x];
                                want = tex == &none ? before[size_t(s.y) * 9 + x]
                                       : tex == &one ? tex->texel32(0, 0)
                                                     : rgb565ToRgb32(tex->texel16(0, 0));
                            }
                            ASSERT_EQ(got, want) << m->name << " format " << tex->format
                                                 << " onto " << target << " at " << x;
                        }
                }
}

} // namespace
