// Mirroring, red/blue exchange, scaling and right-angle turns, against references that
// read and write single pixels.

#include "gui/image/zimage.h"
#include "gui/painting/zmatrix.h"
#include "gui/painting/ztransform.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

const ZImage::Format allFormats[] = {
    ZImage::Format_Mono, ZImage::Format_MonoLSB, ZImage::Format_Indexed8, ZImage::Format_RGB32,
    ZImage::Format_ARGB32, ZImage::Format_ARGB32_Premultiplied, ZImage::Format_RGB565,
    ZImage::Format_ARGB8565_Premultiplied, ZImage::Format_RGB666, ZImage::Format_ARGB6666_Premultiplied,
    ZImage::Format_RGB555, ZImage::Format_ARGB8555_Premultiplied, ZImage::Format_RGB888,
    ZImage::Format_RGB444, ZImage::Format_ARGB4444_Premultiplied, ZImage::Format_RGBX8888,
    ZImage::Format_RGBA8888, ZImage::Format_RGBA8888_Premultiplied,
};

bool isIndexed(ZImage::Format f)
{
    return f == ZImage::Format_Mono || f == ZImage::Format_MonoLSB || f == ZImage::Format_Indexed8;
}

// Every pixel distinct where the format allows: indices cycle, colours are opaque and vary
// in every channel the packed formats keep.
ZImage pattern(int w, int h, ZImage::Format f)
{
    ZImage image(w, h, f);
    image.fill(0u);
    if (f == ZImage::Format_Indexed8) {
        ZVector<ZRgb> table;
        for (int i = 0; i < 7; ++i)
            table << (0xff000000u | uint(i * 0x230f41));
        image.setColorTable(table);
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (isIndexed(f))
                image.setPixel(x, y, uint((x * 3 + y * 5 + x * y) % (f == ZImage::Format_Indexed8 ? 7 : 2)));
            else
                image.setPixel(x, y, 0xff000000u | uint((x * 0x11 + y * 0x33) & 0xff) << 16
                                         | uint((x * 0x47) & 0xff) << 8 | uint((y * 0x29 + x) & 0xff));
        }
    }
    return image;
}

uint value(const ZImage &image, int x, int y)
{
    return isIndexed(image.format()) ? uint(image.pixelIndex(x, y)) : image.pixel(x, y);
}

TEST(ZImageTransform, MirroredEveryFormatCopyAndInPlace)
{
    const ZSize sizes[] = {ZSize(10, 3), ZSize(3, 3), ZSize(17, 4), ZSize(1, 5)};
    for (ZImage::Format f : allFormats) {
        for (const ZSize &s : sizes) {
            for (int mode = 1; mode < 4; ++mode) {
                const bool hor = mode & 1, ver = mode & 2;
                SCOPED_TRACE(testing::Message() << "format " << int(f) << " " << s.width() << "x"
                                                << s.height() << " h " << hor << " v " << ver);
                const ZImage source = pattern(s.width(), s.height(), f);
                const ZImage copy = source.mirrored(hor, ver);
                ZImage inplace = source;
                inplace.mirrored_inplace(hor, ver);
                ASSERT_EQ(copy.size(), s);
                ASSERT_EQ(copy.format(), f);
                for (int y = 0; y < s.height(); ++y) {
                    for (int x = 0; x < s.width(); ++x) {
                        const int sx = hor ? s.width() - 1 - x : x;
                        const int sy = ver ? s.height() - 1 - y : y;
                        ASSERT_EQ(value(copy, x, y), value(source, sx, sy)) << x << "," << y;
                        ASSERT_EQ(value(inplace, x, y), value(source, sx, sy)) << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(ZImageTransform, MirrorSharesWhenNothingMoves)
{
    const ZImage image = pattern(4, 4, ZImage::Format_RGB32);
    EXPECT_EQ(image.mirrored(false, false).cacheKey(), image.cacheKey());
    const ZImage one = pattern(1, 1, ZImage::Format_ARGB32);
    EXPECT_EQ(one.mirrored(true, true).cacheKey(), one.cacheKey());
    EXPECT_TRUE(ZImage().mirrored().isNull());

    ZImage withMeta = pattern(4, 2, ZImage::Format_RGB32);
    withMeta.setDotsPerMeterX(1234);
    withMeta.setText(ZString::fromLatin1("k"), ZString::fromLatin1("v"));
    withMeta.setOffset(ZPoint(1, 1));
    const ZImage m = withMeta.mirrored();
    EXPECT_EQ(m.dotsPerMeterX(), 1234);
    EXPECT_TRUE(m.text().isEmpty());
    EXPECT_EQ(m.offset(), ZPoint(0, 0));
}

TEST(ZImageTransform, RgbSwappedEveryFormat)
{
    for (ZImage::Format f : allFormats) {
        SCOPED_TRACE(int(f));
        const ZImage source = pattern(5, 3, f);
        const ZImage swapped = source.rgbSwapped();
        ZImage inplace = source;
        inplace.rgbSwapped_inplace();
        ASSERT_EQ(swapped.format(), f);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                const ZRgb p = source.pixel(x, y);
                const ZRgb expected = (p & 0xff00ff00u) | ((p >> 16) & 0xff) | ((p & 0xff) << 16);
                ASSERT_EQ(swapped.pixel(x, y), expected) << x << "," << y;
                ASSERT_EQ(inplace.pixel(x, y), expected) << x << "," << y;
            }
        }
        EXPECT_TRUE(swapped.rgbSwapped() == source);
    }

    ZImage red(1, 1, ZImage::Format_RGB565);
    reinterpret_cast<ushort *>(red.bits())[0] = 0xf800;
    EXPECT_EQ(reinterpret_cast<const ushort *>(red.rgbSwapped().constBits())[0], 0x001f);

    // Only the index formats keep their metadata.
    for (ZImage::Format f : {ZImage::Format_Indexed8, ZImage::Format_ARGB32}) {
        ZImage image = pattern(2, 2, f);
        image.setText(ZString::fromLatin1("k"), ZString::fromLatin1("v"));
        image.setDotsPerMeterY(2000);
        const ZImage s = image.rgbSwapped();
        EXPECT_EQ(s.text(ZString::fromLatin1("k")).isEmpty(), f != ZImage::Format_Indexed8);
        EXPECT_EQ(s.dotsPerMeterY() == 2000, f == ZImage::Format_Indexed8);
    }
}

// Quarter turns are exact copies of every pixel to its turned place.
TEST(ZImageTransform, RightAngleTurnsEveryFormat)
{
    for (ZImage::Format f : allFormats) {
        for (const ZSize &s : {ZSize(3, 2), ZSize(13, 7), ZSize(1, 9)}) {
            SCOPED_TRACE(testing::Message() << "format " << int(f) << " " << s.width() << "x" << s.height());
            const ZImage source = pattern(s.width(), s.height(), f);
            const int w = s.width(), h = s.height();
            const ZImage cw = source.transformed(ZTransform().rotate(90));
            const ZImage ccw = source.transformed(ZTransform(0, -1, 1, 0, 0, 0));
            const ZImage half = source.transformed(ZTransform().rotate(180));
            ASSERT_EQ(cw.size(), ZSize(h, w));
            ASSERT_EQ(ccw.size(), ZSize(h, w));
            ASSERT_EQ(half.size(), s);
            ASSERT_EQ(cw.format(), f);
            ASSERT_EQ(ccw.format(), f);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    ASSERT_EQ(value(cw, h - 1 - y, x), value(source, x, y)) << x << "," << y;
                    ASSERT_EQ(value(ccw, y, w - 1 - x), value(source, x, y)) << x << "," << y;
                    ASSERT_EQ(value(half, w - 1 - x, h - 1 - y), value(source, x, y)) << x << "," << y;
                }
            }
            if (isIndexed(f)) {
                EXPECT_EQ(cw.colorTable(), source.colorTable());
            }
        }
    }
    // The example of a 3 x 2 image: the result's top-right pixel is the source's top-left.
    const ZImage small = pattern(3, 2, ZImage::Format_ARGB32);
    const ZImage turned = small.transformed(ZMatrix(0, 1, -1, 0, 0, 0));
    ASSERT_EQ(turned.size(), ZSize(2, 3));
    EXPECT_EQ(turned.pixel(1, 0), small.pixel(0, 0));
}

TEST(ZImageTransform, TrueMatrixMovesTheBoxToTheOrigin)
{
    const ZTransform t = ZImage::trueMatrix(ZTransform().rotate(90), 3, 2);
    EXPECT_EQ(t.map(ZPointF(0, 0)), ZPointF(2, 0));
    EXPECT_EQ(t.map(ZPointF(3, 2)), ZPointF(0, 3));
    const ZMatrix m = ZImage::trueMatrix(ZMatrix(1, 0, 0, 1, 7, -4), 5, 5);
    EXPECT_EQ(m.dx(), 0.0);
    EXPECT_EQ(m.dy(), 0.0);
    // A whole-pixel translation therefore changes nothing.
    const ZImage image = pattern(4, 4, ZImage::Format_RGB32);
    EXPECT_EQ(image.transformed(ZTransform::fromTranslate(3, 2)).cacheKey(), image.cacheKey());
}

// The nearest-neighbour reference samples the source at each destination pixel's centre.
TEST(ZImageTransform, FastScaleOfIndexImagesIsNearestNeighbour)
{
    const struct { int w, h, dw, dh; } cases[] = {
        {5, 4, 10, 8}, {5, 4, 15, 4}, {8, 6, 4, 3}, {16, 8, 4, 2}, {7, 3, 14, 9}, {11, 5, 33, 10},
    };
    for (ZImage::Format f : {ZImage::Format_Indexed8, ZImage::Format_Mono, ZImage::Format_MonoLSB}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "format " << int(f) << " " << c.w << "x" << c.h << " to "
                                            << c.dw << "x" << c.dh);
            const ZImage source = pattern(c.w, c.h, f);
            const ZImage scaled = source.scaled(c.dw, c.dh);
            ASSERT_EQ(scaled.size(), ZSize(c.dw, c.dh));
            ASSERT_EQ(scaled.format(), f);
            for (int y = 0; y < c.dh; ++y) {
                for (int x = 0; x < c.dw; ++x) {
                    const int sx = int(std::floor((x + 0.5) * c.w / c.dw));
                    const int sy = int(std::floor((y + 0.5) * c.h / c.dh));
                    ASSERT_EQ(scaled.pixel(x, y), source.pixel(sx, sy)) << x << "," << y;
                }
            }
        }
    }
    // Negative factors mirror as they scale.
    const ZImage source = pattern(6, 3, ZImage::Format_Indexed8);
    const ZImage flipped = source.transformed(ZTransform::fromScale(-2, 1));
    ASSERT_EQ(flipped.size(), ZSize(12, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_EQ(flipped.pixel(x, y), source.pixel(5 - x / 2, y)) << x << "," << y;
}

TEST(ZImageTransform, ScaleSizesAndNullCases)
{
    const ZImage image = pattern(3, 2, ZImage::Format_Indexed8);
    EXPECT_EQ(image.transformed(ZTransform::fromScale(1.5, 1)).width(), 5);
    EXPECT_EQ(image.scaled(image.size()).cacheKey(), image.cacheKey());
    EXPECT_EQ(image.scaled(ZSize(12, 4), Zo::KeepAspectRatio).size(), ZSize(6, 4));
    EXPECT_EQ(image.scaled(ZSize(12, 4), Zo::KeepAspectRatioByExpanding).size(), ZSize(12, 8));
    EXPECT_EQ(image.scaledToWidth(6).size(), ZSize(6, 4));
    EXPECT_EQ(image.scaledToHeight(1).size(), ZSize(2, 1));

    ZoTest::WarningCapture warnings;
    EXPECT_TRUE(image.scaled(0, 5).isNull());
    EXPECT_TRUE(image.scaledToWidth(0).isNull());
    EXPECT_TRUE(image.scaledToHeight(-1).isNull());
    EXPECT_TRUE(warnings.seen.empty());
    EXPECT_TRUE(ZImage().scaled(4, 4).isNull());
    EXPECT_EQ(warnings.last(), "ZImage::scaled: Image is a null image");
    EXPECT_TRUE(ZImage().scaledToWidth(4).isNull());
    EXPECT_EQ(warnings.last(), "ZImage::scaleWidth: Image is a null image");
    EXPECT_TRUE(ZImage().scaledToHeight(4).isNull());
    EXPECT_EQ(warnings.last(), "ZImage::scaleHeight: Image is a null image");
    EXPECT_TRUE(ZImage().transformed(ZTransform()).isNull());

    // Mono doubles each pixel under a fast 2x scale.
    const ZImage mono = pattern(9, 2, ZImage::Format_Mono);
    const ZImage twice = mono.scaled(18, 4);
    EXPECT_EQ(twice.format(), ZImage::Format_Mono);
    for (int x = 0; x < 18; ++x)
        EXPECT_EQ(twice.pixelIndex(x, 3), mono.pixelIndex(x / 2, 1)) << x;
}

// A result taller than the line-pointer table allows is refused before any allocation.
TEST(ZImageTransform, ResultsPastTheHeightLimitAreRefused)
{
    const ZImage mono = pattern(1, 1, ZImage::Format_Mono);
    const int limit = INT_MAX / int(sizeof(void *));
    ZoTest::WarningCapture warnings;
    EXPECT_TRUE(mono.scaled(1, limit + 1).isNull());
    EXPECT_EQ(warnings.last(), "ZImage: out of memory, returning null image");
}

TEST(ZImageTransform, SmoothScaleFormatsAndSizes)
{
    const struct { ZImage::Format from, to; } cases[] = {
        {ZImage::Format_RGB565, ZImage::Format_RGB32},
        {ZImage::Format_ARGB32, ZImage::Format_ARGB32_Premultiplied},
        {ZImage::Format_RGB32, ZImage::Format_RGB32},
        {ZImage::Format_RGBA8888_Premultiplied, ZImage::Format_RGBA8888_Premultiplied},
        {ZImage::Format_Indexed8, ZImage::Format_RGB32},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.from));
        const ZImage image = pattern(5, 4, c.from);
        const ZImage s = image.scaled(ZSize(6, 8), Zo::IgnoreAspectRatio, Zo::SmoothTransformation);
        EXPECT_EQ(s.format(), c.to);
        EXPECT_EQ(s.size(), ZSize(6, 8));
    }
    const ZImage five = pattern(5, 1, ZImage::Format_RGB32);
    EXPECT_EQ(five.transformed(ZTransform::fromScale(1.2, 1), Zo::SmoothTransformation).width(), 6);
    const ZImage three = pattern(3, 1, ZImage::Format_RGB32);
    EXPECT_EQ(three.transformed(ZTransform::fromScale(1.5, 1), Zo::SmoothTransformation).width(), 5);

    // A flat colour stays that colour, also when a negative factor mirrors first.
    ZImage flat(4, 4, ZImage::Format_RGB32);
    flat.fill(0xff336699u);
    const ZImage down = flat.transformed(ZTransform::fromScale(-0.5, 0.5), Zo::SmoothTransformation);
    ASSERT_EQ(down.size(), ZSize(2, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(down.pixel(x, y), 0xff336699u);
}

} // namespace
