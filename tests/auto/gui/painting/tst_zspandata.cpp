// Brush set-up of the span data: span functions per brush kind, the solid colour, gradient tables
// against their stops, texture records, the inverse brush transform and the table cache.
#include "gui/image/zimage.h"
#include "gui/painting/zbrush.h"
#include "gui/painting/zdrawhelper_p.h"
#include "gui/painting/zpainter.h"
#include "gui/painting/ztransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

class SpanDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        image = ZImage(64, 32, ZImage::Format_ARGB32_Premultiplied);
        image.fill(0u);
        rb.prepare(&image);
        data.init(&rb);
    }

    ZImage image;
    ZRasterBuffer rb;
    ZSpanData data;
};

// The colour table as the stops define it, computed per entry without the set-up's code path.
ZRgb expectedEntry(const ZGradientStops &stops, bool component, int alpha, int i)
{
    const double t = i / 1023.0;
    struct C { double r, g, b, a; };
    auto straight = [](const ZColor &c) {
        return C{c.redF() * 255, c.greenF() * 255, c.blueF() * 255, c.alphaF() * 255};
    };
    auto premul = [](C c) { return C{c.r * c.a / 255, c.g * c.a / 255, c.b * c.a / 255, c.a}; };
    C c;
    if (t <= stops.first().first) {
        c = straight(stops.first().second);
        c = premul(c);
    } else if (t >= stops.last().first) {
        c = premul(straight(stops.last().second));
    } else {
        int k = 0;
        while (stops.at(k + 1).first < t)
            ++k;
        const double f = (t - stops.at(k).first) / (stops.at(k + 1).first - stops.at(k).first);
        C a = straight(stops.at(k).second), b = straight(stops.at(k + 1).second);
        if (!component) {
            a = premul(a);
            b = premul(b);
        }
        c = {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
             a.a + (b.a - a.a) * f};
        if (component)
            c = premul(c);
    }
    const double s = alpha / 256.0;
    auto q = [s](double v) { return unsigned(std::lround(v * s)); };
    return (q(c.a) << 24) | (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
}

int maxChannelDifference(ZRgb a, ZRgb b)
{
    int m = 0;
    for (int shift = 0; shift < 32; shift += 8)
        m = std::max(m, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return m;
}

} // namespace

TEST_F(SpanDataTest, SolidBrushTakesThePremultipliedColourTimesAlphaAndTheFormatsFunctions)
{
    struct Case { ZColor color; int alpha; int mode; ZSpanData::Type type; ZRgb expected; };
    const Case cases[] = {
        {ZColor(255, 0, 0), 256, ZPainter::CompositionMode_SourceOver, ZSpanData::Solid, 0xffff0000u},
        {ZColor(255, 255, 255, 128), 256, ZPainter::CompositionMode_SourceOver, ZSpanData::Solid,
         0x80808080u},
        // alpha 128 of 256 halves every premultiplied channel, rounding to nearest
        {ZColor(200, 100, 51), 128, ZPainter::CompositionMode_SourceOver, ZSpanData::Solid,
         0x8064321au},
        {ZColor(10, 20, 30), 0, ZPainter::CompositionMode_Source, ZSpanData::Solid, 0u},
        // a transparent colour over the destination draws nothing at all
        {ZColor(10, 20, 30, 0), 256, ZPainter::CompositionMode_SourceOver, ZSpanData::None, 0u},
        {ZColor(10, 20, 30), 0, ZPainter::CompositionMode_SourceOver, ZSpanData::None, 0u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " mode " << c.mode);
        data.setup(ZBrush(c.color, Zo::SolidPattern), c.alpha, c.mode);
        ASSERT_EQ(data.type, c.type);
        if (c.type == ZSpanData::None) {
            EXPECT_EQ(data.blend, nullptr);
            EXPECT_EQ(data.fillRect, nullptr);
            continue;
        }
        EXPECT_EQ(data.solidColor, c.expected);
        const ZDrawHelperEntry &e = zo_drawHelpers[ZImage::Format_ARGB32_Premultiplied];
        EXPECT_EQ(data.blend, e.blendSolid);
        EXPECT_EQ(data.unclipped_blend, e.blendSolid);
        EXPECT_EQ(data.bitmapBlit, e.bitmapBlit);
        EXPECT_EQ(data.alphamapBlit, e.alphaMapBlit);
        EXPECT_EQ(data.alphaRGBBlit, e.alphaRgbBlit);
        EXPECT_EQ(data.fillRect, e.fillRect);
    }
}

TEST_F(SpanDataTest, FunctionsFollowTheTargetFormat)
{
    ZImage rgb565(8, 8, ZImage::Format_RGB565);
    ZRasterBuffer b;
    b.prepare(&rgb565);
    ZSpanData d;
    d.init(&b);
    d.setup(ZBrush(ZColor(1, 2, 3), Zo::SolidPattern), 256, ZPainter::CompositionMode_SourceOver);
    EXPECT_EQ(d.blend, zo_drawHelpers[ZImage::Format_RGB565].blendSolid);
    EXPECT_EQ(d.fillRect, zo_drawHelpers[ZImage::Format_RGB565].fillRect);
    d.setup(ZBrush(ZLinearGradient(0, 0, 10, 0)), 256, ZPainter::CompositionMode_SourceOver);
    EXPECT_EQ(d.blend, zo_drawHelpers[ZImage::Format_RGB565].blendGradient);
    EXPECT_EQ(d.fillRect, nullptr) << "rectangle fills are for solid colours only";
}

TEST_F(SpanDataTest, NoBrushAndPatternlessStylesDrawNothing)
{
    data.setup(ZBrush(ZColor(1, 2, 3), Zo::SolidPattern), 256, 0);
    ASSERT_NE(data.blend, nullptr);
    data.setup(ZBrush(), 256, ZPainter::CompositionMode_SourceOver);
    EXPECT_EQ(data.type, ZSpanData::None);
    EXPECT_EQ(data.blend, nullptr);
    EXPECT_EQ(data.unclipped_blend, nullptr);
    EXPECT_EQ(data.bitmapBlit, nullptr);
}

TEST_F(SpanDataTest, GradientTablesFollowTheStopsInBothInterpolationModes)
{
    ZGradientStops stops;
    stops << ZGradientStop(0.1, ZColor(255, 0, 0)) << ZGradientStop(0.5, ZColor(0, 0, 255, 0))
          << ZGradientStop(0.8, ZColor(20, 200, 90, 180)) << ZGradientStop(0.8001, ZColor(0, 0, 0));
    for (int mode : {int(ZGradient::ColorInterpolation), int(ZGradient::ComponentInterpolation)}) {
        for (int alpha : {256, 77}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " alpha " << alpha);
            ZLinearGradient g(0, 0, 100, 0);
            g.setStops(stops);
            g.setInterpolationMode(ZGradient::InterpolationMode(mode));
            data.setup(ZBrush(g), alpha, ZPainter::CompositionMode_SourceOver);
            ASSERT_EQ(data.type, ZSpanData::LinearGradient);
            ASSERT_NE(data.gradient.colorTable, nullptr);
            int worst = 0;
            for (int i = 0; i < GRADIENT_STOPTABLE_SIZE; ++i) {
                const ZRgb got = data.gradient.colorTable[i];
                worst = std::max(worst, maxChannelDifference(
                                            got, expectedEntry(stops, mode == 1, alpha, i)));
                EXPECT_LE(zRed(got), zAlpha(got)) << i;
                EXPECT_LE(zBlue(got), zAlpha(got)) << i;
            }
            EXPECT_LE(worst, 1);
        }
    }
    // Half way to a transparent blue, the two modes differ: premultiplied mixing keeps the
    // blue out, mixing the straight channels brings it in.
    const int mid = int(std::lround(0.3 * 1023));
    ZLinearGradient g(0, 0, 1, 0);
    g.setStops(stops);
    data.setup(ZBrush(g), 256, 0);
    EXPECT_EQ(zBlue(data.gradient.colorTable[mid]), 0);
    g.setInterpolationMode(ZGradient::ComponentInterpolation);
    data.setup(ZBrush(g), 256, 0);
    EXPECT_GT(zBlue(data.gradient.colorTable[mid]), 60);
}

TEST_F(SpanDataTest, GradientRecordsGeometrySpreadAndTranslucency)
{
    ZLinearGradient lin(1, 2, 30, 40);
    lin.setSpread(ZGradient::ReflectSpread);
    data.setup(ZBrush(lin), 256, 0);
    EXPECT_EQ(data.type, ZSpanData::LinearGradient);
    EXPECT_EQ(data.gradient.spread, ZGradient::ReflectSpread);
    EXPECT_EQ(data.gradient.linear.origin.x, 1);
    EXPECT_EQ(data.gradient.linear.origin.y, 2);
    EXPECT_EQ(data.gradient.linear.end.x, 30);
    EXPECT_EQ(data.gradient.linear.end.y, 40);
    EXPECT_FALSE(data.gradient.alphaColor) << "default stops are opaque";
    data.setup(ZBrush(lin), 255, 0);
    EXPECT_TRUE(data.gradient.alphaColor) << "a constant alpha makes the table translucent";
    lin.setColorAt(0.5, ZColor(0, 0, 0, 254));
    data.setup(ZBrush(lin), 256, 0);
    EXPECT_TRUE(data.gradient.alphaColor);

    ZRadialGradient rad(ZPointF(5, 6), 20, ZPointF(7, 8), 3);
    data.setup(ZBrush(rad), 256, 0);
    EXPECT_EQ(data.type, ZSpanData::RadialGradient);
    EXPECT_EQ(data.gradient.radial.center.x, 5);
    EXPECT_EQ(data.gradient.radial.center.y, 6);
    EXPECT_EQ(data.gradient.radial.cradius, 20);
    EXPECT_EQ(data.gradient.radial.focal.x, 7);
    EXPECT_EQ(data.gradient.radial.focal.y, 8);
    EXPECT_EQ(data.gradient.radial.fradius, 3);

    ZConicalGradient con(9, 10, 90);
    data.setup(ZBrush(con), 256, 0);
    EXPECT_EQ(data.type, ZSpanData::ConicalGradient);
    EXPECT_EQ(data.gradient.conical.center.x, 9);
    EXPECT_DOUBLE_EQ(data.gradient.conical.angle, M_PI / 2);
    EXPECT_EQ(data.gradient.spread, ZGradient::RepeatSpread) << "one turn holds the whole table";
}

TEST_F(SpanDataTest, EqualGradientsShareOneCachedTable)
{
    ZLinearGradient g(0, 0, 10, 0);
    g.setColorAt(0, ZColor(1, 2, 3));
    g.setColorAt(1, ZColor(200, 100, 50));
    data.setup(ZBrush(g), 256, 0);
    const unsigned int *first = data.gradient.colorTable;
    const std::vector<unsigned int> firstValues(first, first + GRADIENT_STOPTABLE_SIZE);

    // Other geometry, same stops: the same table.
    ZSpanData other;
    other.init(&rb);
    other.setup(ZBrush(ZLinearGradient(5, 5, 50, 60)), 256, 0);
    ZLinearGradient g2(3, 3, 4, 4);
    g2.setStops(g.stops());
    other.setup(ZBrush(g2), 256, 0);
    EXPECT_EQ(other.gradient.colorTable, first);
    g2.setInterpolationMode(ZGradient::ComponentInterpolation);
    other.setup(ZBrush(g2), 256, 0);
    EXPECT_NE(other.gradient.colorTable, first);
    other.setup(ZBrush(g), 200, 0);
    EXPECT_NE(other.gradient.colorTable, first);

    // Many other gradients push it out of the cache; the span data keeps it alive and intact.
    for (int i = 0; i < 300; ++i) {
        ZLinearGradient h(0, 0, 1, 0);
        h.setColorAt(0.5, ZColor(i % 256, 0, i / 256));
        other.setup(ZBrush(h), 256, 0);
    }
    EXPECT_EQ(std::vector<unsigned int>(first, first + GRADIENT_STOPTABLE_SIZE), firstValues);
}

TEST_F(SpanDataTest, TextureRecordsTheImageAndAZeroSizedTextureIsNoBrush)
{
    ZImage tex(5, 3, ZImage::Format_ARGB32_Premultiplied);
    tex.fill(0xff336699u);
    data.setup(ZBrush(tex), 256, 0);
    ASSERT_EQ(data.type, ZSpanData::Texture);
    EXPECT_NE(data.blend, nullptr);
    EXPECT_EQ(data.texture.width, 5);
    EXPECT_EQ(data.texture.height, 3);
    EXPECT_EQ(data.texture.x1, 0);
    EXPECT_EQ(data.texture.y1, 0);
    EXPECT_EQ(data.texture.x2, 5);
    EXPECT_EQ(data.texture.y2, 3);
    EXPECT_EQ(data.texture.bytesPerLine, int(tex.bytesPerLine()));
    EXPECT_EQ(data.texture.format, int(ZImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(data.texture.type, ZTextureData::Tiled);
    EXPECT_EQ(data.texture.const_alpha, 256);
    EXPECT_EQ(data.texture.colorTable, nullptr);
    EXPECT_EQ(data.texture.scanLine(2), tex.constBits() + 2 * tex.bytesPerLine())
        << "the texture shares the image's pixels";

    // Translucency from the constant alpha; the source rectangle becomes the clip.
    ZImage opaque(4, 4, ZImage::Format_RGB32);
    opaque.fill(0xff000000u);
    data.initTexture(&opaque, 256, ZTextureData::Plain, ZRect(1, 2, 10, 10));
    EXPECT_FALSE(data.texture.hasAlpha);
    EXPECT_EQ(data.texture.x1, 1);
    EXPECT_EQ(data.texture.y1, 2);
    EXPECT_EQ(data.texture.x2, 4);
    EXPECT_EQ(data.texture.y2, 4);
    data.initTexture(&opaque, 100);
    EXPECT_TRUE(data.texture.hasAlpha);
    EXPECT_EQ(data.texture.const_alpha, 100);

    for (const ZImage &empty : {ZImage(), ZImage(0, 4, ZImage::Format_ARGB32), ZImage(4, 0, ZImage::Format_ARGB32)}) {
        data.setup(ZBrush(ZColor(1, 2, 3), Zo::SolidPattern), 256, 0);
        data.initTexture(&empty, 256);
        EXPECT_EQ(data.type, ZSpanData::None);
        EXPECT_EQ(data.blend, nullptr);
    }
}

TEST_F(SpanDataTest, IndexedTextureReadsAPaddedTableThatOutlivesTheBrush)
{
    {
        ZImage tex(2, 2, ZImage::Format_Indexed8);
        tex.setColorTable(ZVector<ZRgb>() << 0xff112233u << 0xff445566u);
        tex.fill(1u);
        data.setup(ZBrush(tex), 256, 0);
    }
    ASSERT_EQ(data.type, ZSpanData::Texture);
    ASSERT_NE(data.texture.colorTable, nullptr);
    EXPECT_EQ(data.texture.colorTable[1], 0xff445566u);
    EXPECT_EQ(data.texture.colorTable[255], 0u) << "indexes beyond the table read transparent";
    EXPECT_EQ(data.texture.scanLine(1)[1], 1) << "pixels stay valid after the brush is gone";
}

TEST_F(SpanDataTest, MatrixIsInvertedAndClassified)
{
    ZTransform t;
    t.translate(10, 20);
    t.scale(2, 4);
    data.setupMatrix(t, true);
    EXPECT_DOUBLE_EQ(data.m11, 0.5);
    EXPECT_DOUBLE_EQ(data.m22, 0.25);
    EXPECT_DOUBLE_EQ(data.m12, 0);
    EXPECT_DOUBLE_EQ(data.m21, 0);
    EXPECT_DOUBLE_EQ(data.dx, -5);
    EXPECT_DOUBLE_EQ(data.dy, -5);
    EXPECT_EQ(data.txop, int(ZTransform::TxScale));
    EXPECT_TRUE(data.bilinear);
    EXPECT_TRUE(data.fastMatrix);

    // A device point maps back to where the brush put it.
    ZTransform r;
    r.rotate(30);
    r.translate(3, -7);
    data.setupMatrix(r, false);
    const ZPointF p = r.map(ZPointF(11, 13));
    EXPECT_NEAR(data.m11 * p.x() + data.m21 * p.y() + data.dx, 11, 1e-9);
    EXPECT_NEAR(data.m12 * p.x() + data.m22 * p.y() + data.dy, 13, 1e-9);
    EXPECT_EQ(data.txop, int(ZTransform::TxRotate));
    EXPECT_FALSE(data.bilinear);

    ZTransform proj(1, 0, 0.001, 0, 1, 0, 0, 0, 1);
    data.setupMatrix(proj, false);
    EXPECT_EQ(data.txop, int(ZTransform::TxProject));
    EXPECT_FALSE(data.fastMatrix) << "projective maps have no fixed-point path";
}

TEST_F(SpanDataTest, FastMatrixOnlyWhileEveryTargetPixelMapsInto16Dot16)
{
    // The 64x32 target: brush positions reach |dx| + 65 * |m11| at the far corner.
    struct Case { double scale, translate; bool fast; };
    const Case cases[] = {
        {1, 0, true},
        {1, -32700, true},     // device 0..65 maps to brush 32700..32765
        {1, -32760, false},    // the right edge would leave the range
        {0.002, 0, true},      // 500 brush units a pixel: 65 pixels reach 32500
        {1.0 / 600, 0, false}, // 600 brush units a pixel: 65 pixels reach 39000
        {500, 0, true},        // magnification: 1/500 a pixel
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " translate " << c.translate);
        // brush -> device; its inverse maps device x to x / scale - translate / scale
        ZTransform t(c.scale, 0, 0, c.scale, c.translate * c.scale, 0);
        data.setupMatrix(t, false);
        EXPECT_EQ(data.fastMatrix, c.fast);
    }
}

TEST_F(SpanDataTest, TextureSpanFunctionFollowsTheTransform)
{
    ZImage tex(4, 4, ZImage::Format_ARGB32_Premultiplied);
    tex.fill(0xff0000ffu);
    data.setup(ZBrush(tex), 256, 0);
    ZTransform rot;
    rot.rotate(45);
    for (bool smooth : {false, true}) {
        data.setupMatrix(rot, smooth);
        const ZSpanFunc expected = zo_textureSpanFuncs[textureBlendType(&data)][rb.format];
        EXPECT_EQ(textureBlendType(&data), smooth ? TexBilinearTiled : TexTransformedTiled);
        EXPECT_EQ(data.blend, expected ? expected : blendTexture);
    }
}

TEST_F(SpanDataTest, BitPatternsFillTheirSetBitsWithTheBrushColour)
{
    for (Zo::BrushStyle style : {Zo::Dense4Pattern, Zo::CrossPattern, Zo::BDiagPattern}) {
        SCOPED_TRACE(int(style));
        image.fill(0xff000000u);
        data.setup(ZBrush(ZColor(0, 255, 0), style), 256, ZPainter::CompositionMode_SourceOver);
        ASSERT_EQ(data.type, ZSpanData::Texture);
        ASSERT_NE(data.blend, nullptr);
        ZO_FT_Span spans[16];
        for (int y = 0; y < 16; ++y)
            spans[y] = {0, 16, short(y), 255};
        data.blend(16, spans, &data);
        const ZImage tile = zo_imageForBrush(style, false);
        int set = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool bit = tile.pixelIndex(x % 8, y % 8) == 1;
                set += bit;
                ASSERT_EQ(image.pixel(x, y), bit ? 0xff00ff00u : 0xff000000u) << x << "," << y;
            }
        EXPECT_GT(set, 0);
        EXPECT_LT(set, 256);
    }
}

TEST_F(SpanDataTest, ThreadsSettingUpGradientsShareTheCacheSafely)
{
    // Each thread sets up its own and a shared set of gradients; every table must match a
    // table built alone.
    auto gradientFor = [](int i) {
        ZLinearGradient g(0, 0, 1, 0);
        g.setColorAt(0, ZColor(i % 7 * 30, 0, 0));
        g.setColorAt(1, ZColor(0, 0, i % 5 * 50, 200));
        return g;
    };
    std::vector<std::vector<unsigned int>> reference(35);
    for (int i = 0; i < 35; ++i) {
        data.setup(ZBrush(gradientFor(i)), 256, 0);
        reference[i].assign(data.gradient.colorTable, data.gradient.colorTable + GRADIENT_STOPTABLE_SIZE);
    }
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            ZSpanData d;
            d.init(&rb);
            for (int k = 0; k < 300; ++k) {
                const int i = (k * (t + 1)) % 35;
                d.setup(ZBrush(gradientFor(i)), 256, 0);
                // A gradient no other thread uses, to keep the cache evicting.
                ZLinearGradient own(0, 0, 1, 0);
                own.setColorAt(0.5, ZColor(t, k % 256, 9));
                ZSpanData e;
                e.init(&rb);
                e.setup(ZBrush(own), 256, 0);
                if (!std::equal(reference[i].begin(), reference[i].end(), d.gradient.colorTable))
                    ++wrong[t];
            }
        });
    }
    for (std::thread &th : threads)
        th.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}
