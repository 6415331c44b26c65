// Alpha channels in and out, the alpha and heuristic masks, and the conversion entry points.

#include "gui/image/zimage.h"
#include "gui/image/zimage_p.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

ZImage alphaRamp(int w, int h, ZImage::Format f)
{
    ZImage image(w, h, ZImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, zRgba(x * 40 & 0xff, 0x80, y * 30 & 0xff, (x * 37 + y * 11) & 0xff));
    return image.convertToFormat(f);
}

TEST(ZImageAlpha, AlphaChannelOfEveryAlphaFormat)
{
    const ZImage::Format formats[] = {
        ZImage::Format_ARGB32, ZImage::Format_ARGB32_Premultiplied, ZImage::Format_RGBA8888,
        ZImage::Format_RGBA8888_Premultiplied, ZImage::Format_ARGB8565_Premultiplied,
    };
    const ZImage reference = alphaRamp(7, 3, ZImage::Format_ARGB32);
    for (ZImage::Format f : formats) {
        SCOPED_TRACE(int(f));
        const ZImage alpha = alphaRamp(7, 3, f).alphaChannel();
        ASSERT_EQ(alpha.format(), ZImage::Format_Indexed8);
        ASSERT_EQ(alpha.colorCount(), 256);
        EXPECT_TRUE(alpha.isGrayscale());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(alpha.pixelIndex(x, y), zAlpha(reference.pixel(x, y))) << x << "," << y;
    }
    // Without alpha every pixel is opaque.
    ZImage opaque(3, 2, ZImage::Format_RGB888);
    opaque.fill(0u);
    const ZImage full = opaque.alphaChannel();
    EXPECT_EQ(full.pixelIndex(2, 1), 255);
    // Index images take the alpha of each pixel's table entry.
    ZImage indexed(2, 1, ZImage::Format_Indexed8);
    ZVector<ZRgb> table;
    table << 0x40ff0000u << 0xc000ff00u;
    indexed.setColorTable(table);
    indexed.setPixel(0, 0, 1);
    indexed.setPixel(1, 0, 0);
    const ZImage fromTable = indexed.alphaChannel();
    EXPECT_EQ(fromTable.pixelIndex(0, 0), 0xc0);
    EXPECT_EQ(fromTable.pixelIndex(1, 0), 0x40);
    EXPECT_TRUE(ZImage().alphaChannel().isNull());
}

TEST(ZImageAlpha, SetAlphaChannel)
{
    ZImage image(4, 2, ZImage::Format_RGB32);
    image.fill(0xffff8040u);
    ZImage grey(4, 2, ZImage::Format_Indexed8);
    ZVector<ZRgb> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[i] = 0xff000000u | uint(i) * 0x010101u;
    grey.setColorTable(ramp);
    for (int x = 0; x < 4; ++x) {
        grey.setPixel(x, 0, uint(x * 80));
        grey.setPixel(x, 1, 255);
    }
    ZImage withAlpha = image;
    withAlpha.setAlphaChannel(grey);
    ASSERT_EQ(withAlpha.format(), ZImage::Format_ARGB32_Premultiplied);
    auto div255 = [](int v) { return (v + (v >> 8) + 0x80) >> 8; };
    for (int x = 0; x < 4; ++x) {
        const int a = x * 80;
        EXPECT_EQ(withAlpha.pixel(x, 0), zRgba(div255(0xff * a), div255(0x80 * a), div255(0x40 * a),
                                              div255(0xff * a)))
            << x;
    }
    EXPECT_EQ(withAlpha.pixel(0, 1), 0xffff8040u);
    EXPECT_EQ(image.format(), ZImage::Format_RGB32);

    // Other alpha images are read as grey values of their colours.
    ZImage colourAlpha(4, 2, ZImage::Format_RGB32);
    colourAlpha.fill(0xff204060u);
    ZImage second = image;
    second.setAlphaChannel(colourAlpha);
    const int a = zGray(0xff204060u);
    EXPECT_EQ(zAlpha(second.pixel(3, 1)), div255(255 * a));

    ZoTest::WarningCapture warnings;
    ZImage third = image;
    third.setAlphaChannel(ZImage(3, 2, ZImage::Format_Indexed8));
    EXPECT_EQ(warnings.last(), "ZImage::setAlphaChannel: Alpha channel must have same dimensions as the target image");
    EXPECT_EQ(third.format(), ZImage::Format_RGB32);
    third.setAlphaChannel(ZImage());
    EXPECT_EQ(warnings.seen.size(), 2u);
}

TEST(ZImageAlpha, AlphaMask)
{
    ZImage image(9, 2, ZImage::Format_ARGB32);
    image.fill(0u);
    image.setPixel(8, 0, 0xff000000u);
    image.setPixel(1, 1, 0xff123456u);
    const ZImage mask = image.createAlphaMask(Zo::ThresholdAlphaDither);
    ASSERT_EQ(mask.format(), ZImage::Format_MonoLSB);
    ASSERT_EQ(mask.size(), image.size());
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 9; ++x) {
            const bool opaque = (x == 8 && y == 0) || (x == 1 && y == 1);
            EXPECT_EQ(mask.pixelIndex(x, y), opaque ? 1 : 0) << x << "," << y;
        }
    }
    EXPECT_TRUE(ZImage(2, 2, ZImage::Format_RGB32).createAlphaMask().isNull());
    EXPECT_TRUE(ZImage().createAlphaMask().isNull());

    // 1-bit images go through their 8-bit form.
    ZImage mono(3, 1, ZImage::Format_Mono);
    ZVector<ZRgb> table;
    table << 0x00000000u << 0xffffffffu;
    mono.setColorTable(table);
    mono.setPixel(0, 0, 1);
    mono.setPixel(1, 0, 0);
    mono.setPixel(2, 0, 1);
    const ZImage monoMask = mono.createAlphaMask();
    EXPECT_EQ(monoMask.pixelIndex(0, 0), 1);
    EXPECT_EQ(monoMask.pixelIndex(1, 0), 0);
    EXPECT_EQ(monoMask.pixelIndex(2, 0), 1);
}

// Masks are read as rows of '#' (set) and '.' (clear).
std::string maskRows(const ZImage &mask)
{
    std::string rows;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x)
            rows += mask.pixelIndex(x, y) ? '#' : '.';
        rows += '\n';
    }
    return rows;
}

ZImage fromRows(const char *const rows[], int h)
{
    const int w = int(strlen(rows[0]));
    ZImage image(w, h, ZImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const char c = rows[y][x];
            image.setPixel(x, y, c == '.' ? 0xffffffffu : c == 'x' ? 0xff000000u : c == 'r' ? 0xffff0000u : 0xff0000ffu);
        }
    }
    return image;
}

TEST(ZImageAlpha, HeuristicMask)
{
    const char *const shape[] = {
        ".......",
        "..xxx..",
        "..x.x..",
        "..xxx..",
        ".......",
    };
    const ZImage image = fromRows(shape, 5);
    // The enclosed background pixel is not reached by the flood and stays set.
    EXPECT_EQ(maskRows(image.createHeuristicMask(true)),
              ".......\n"
              "..###..\n"
              "..###..\n"
              "..###..\n"
              ".......\n");
    EXPECT_EQ(maskRows(image.createHeuristicMask(false)),
              "..###..\n"
              ".#####.\n"
              ".#####.\n"
              ".#####.\n"
              "..###..\n");

    // Top-left unlike the other three corners: the top-right one is the background, unless
    // it differs from both bottom corners while those two agree.
    const char *const corners[] = {
        "x..r",
        "....",
        "b..r",
    };
    const char *const bottomPair[] = {
        "x..r",
        "....",
        "b..b",
    };
    const ZImage c = fromRows(corners, 3);
    EXPECT_EQ(maskRows(c.createHeuristicMask()), "###.\n####\n###.\n");
    const ZImage d = fromRows(bottomPair, 3);
    EXPECT_EQ(maskRows(d.createHeuristicMask()), "####\n####\n.##.\n");

    // Other depths go through RGB32 first.
    const ZImage rgb16 = image.convertToFormat(ZImage::Format_RGB565);
    EXPECT_EQ(maskRows(rgb16.createHeuristicMask()), maskRows(image.createHeuristicMask()));
    const ZImage m = image.createHeuristicMask();
    EXPECT_EQ(m.format(), ZImage::Format_MonoLSB);
    EXPECT_EQ(m.color(1), 0xff000000u);
    EXPECT_EQ(m.color(0), 0xffffffffu);
}

TEST(ZImageConvert, EntryPoints)
{
    ZImage image(3, 2, ZImage::Format_ARGB32);
    image.fill(0x80ff0000u);
    image.setDotsPerMeterX(2000);
    image.setText(ZString::fromLatin1("k"), ZString::fromLatin1("v"));

    EXPECT_EQ(image.convertToFormat(ZImage::Format_ARGB32).cacheKey(), image.cacheKey());
    EXPECT_TRUE(image.convertToFormat(ZImage::Format_Invalid).isNull());
    EXPECT_TRUE(ZImage().convertToFormat(ZImage::Format_RGB32).isNull());

    const ZImage pm = image.convertToFormat(ZImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(pm.pixel(0, 0), 0x80800000u);
    EXPECT_EQ(pm.dotsPerMeterX(), 2000);
    EXPECT_EQ(pm.text(ZString::fromLatin1("k")), ZString::fromLatin1("v"));

    // In place: refused while shared, done when the record is ours.
    ZImage shared = image;
    EXPECT_FALSE(shared.convertToFormat_inplace(ZImage::Format_ARGB32_Premultiplied, Zo::AutoColor));
    EXPECT_EQ(shared.format(), ZImage::Format_ARGB32);
    EXPECT_EQ(image.format(), ZImage::Format_ARGB32);
    ZImage own = image.copy();
    EXPECT_TRUE(own.convertToFormat_inplace(ZImage::Format_ARGB32_Premultiplied, Zo::AutoColor));
    EXPECT_EQ(own.format(), ZImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(own.pixel(2, 1), 0x80800000u);
    EXPECT_TRUE(own.convertToFormat_inplace(ZImage::Format_ARGB32_Premultiplied, Zo::AutoColor));
    EXPECT_FALSE(ZImage().convertToFormat_inplace(ZImage::Format_RGB32, Zo::AutoColor));

    // A caller's buffer is never rewritten or reallocated in place.
    uint words[4] = {0x80ff0000u, 0x80ff0000u, 0x80ff0000u, 0x80ff0000u};
    ZImage wrapped(reinterpret_cast<uchar *>(words), 2, 2, ZImage::Format_ARGB32);
    EXPECT_FALSE(wrapped.convertToFormat_inplace(ZImage::Format_ARGB32_Premultiplied, Zo::AutoColor));
    EXPECT_EQ(words[0], 0x80ff0000u);
    EXPECT_EQ(wrapped.convertToFormat(ZImage::Format_ARGB32_Premultiplied).pixel(1, 1), 0x80800000u);
}

TEST(ZImageConvert, OntoAColourTable)
{
    ZImage image(4, 1, ZImage::Format_RGB32);
    image.setPixel(0, 0, 0xffff0000u);
    image.setPixel(1, 0, 0xff00f000u);
    image.setPixel(2, 0, 0xff101010u);
    image.setPixel(3, 0, 0xffe00000u);
    image.setText(ZString::fromLatin1("Title"), ZString::fromLatin1("red  things"));
    image.setText(ZString::fromLatin1("Author"), ZString::fromLatin1("me"));
    ZVector<ZRgb> table;
    table << 0xff000000u << 0xffff0000u << 0xff00ff00u;

    const ZImage indexed = image.convertToFormat(ZImage::Format_Indexed8, table);
    ASSERT_EQ(indexed.format(), ZImage::Format_Indexed8);
    EXPECT_EQ(indexed.colorTable(), table);
    EXPECT_EQ(indexed.pixelIndex(0, 0), 1);
    EXPECT_EQ(indexed.pixelIndex(1, 0), 2);
    EXPECT_EQ(indexed.pixelIndex(2, 0), 0);
    EXPECT_EQ(indexed.pixelIndex(3, 0), 1);
    EXPECT_EQ(indexed.text(ZString::fromLatin1("Title")), ZString::fromLatin1("red things"));
    EXPECT_EQ(indexed.text(ZString::fromLatin1("Author")), ZString::fromLatin1("me"));

    // Two-entry search for 1-bit targets; ties go to the lower index.
    ZVector<ZRgb> one;
    one << 0xff000000u;
    const ZImage mono = image.convertToFormat(ZImage::Format_Mono, one);
    EXPECT_EQ(mono.pixelIndex(0, 0), 0);
    ZVector<ZRgb> two;
    two << 0xff000000u << 0xffff0000u << 0xff00ff00u;
    const ZImage mono2 = image.convertToFormat(ZImage::Format_MonoLSB, two);
    EXPECT_EQ(mono2.pixelIndex(0, 0), 1);
    EXPECT_EQ(mono2.pixelIndex(2, 0), 0);

    // A key with a line break leaves a part without ": "; it is dropped.
    ZImage odd = image;
    odd.setText(ZString::fromLatin1("a\nb"), ZString::fromLatin1("c"));
    const ZImage oddIndexed = odd.convertToFormat(ZImage::Format_Indexed8, table);
    EXPECT_EQ(oddIndexed.text(ZString::fromLatin1("b")), ZString::fromLatin1("c"));
    EXPECT_FALSE(oddIndexed.isNull());
}

} // namespace

namespace {

// One translucent pixel at the end of the last line is found in every alpha format; fully
// opaque images and formats without alpha report none.
TEST(ZImageAlpha, CheckForAlphaPixels)
{
    const struct { ZImage::Format format; bool canHoldAlpha; } cases[] = {
        {ZImage::Format_RGB32, false}, {ZImage::Format_ARGB32, true},
        {ZImage::Format_ARGB32_Premultiplied, true}, {ZImage::Format_RGB565, false},
        {ZImage::Format_ARGB8565_Premultiplied, true}, {ZImage::Format_ARGB6666_Premultiplied, true},
        {ZImage::Format_ARGB8555_Premultiplied, true}, {ZImage::Format_RGB888, false},
        {ZImage::Format_ARGB4444_Premultiplied, true}, {ZImage::Format_RGBX8888, false},
        {ZImage::Format_RGBA8888, true}, {ZImage::Format_RGBA8888_Premultiplied, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.format));
        ZImage image(5, 3, c.format);
        image.fill(0u);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                image.setPixel(x, y, 0xff204080u);
        EXPECT_FALSE(image.data_ptr()->checkForAlphaPixels());
        image.setPixel(4, 2, 0x00000000u);
        EXPECT_EQ(image.data_ptr()->checkForAlphaPixels(), c.canHoldAlpha);
    }
    ZImage indexed(2, 2, ZImage::Format_Indexed8);
    indexed.setColor(0, 0xff000000u);
    EXPECT_FALSE(indexed.data_ptr()->checkForAlphaPixels());
    indexed.setColor(1, 0x7f000000u);
    EXPECT_TRUE(indexed.data_ptr()->checkForAlphaPixels());
}

} // namespace
