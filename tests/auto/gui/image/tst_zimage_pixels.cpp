// Single pixels in every format, fills, inversion, grey tests, masks, equality and copies.

#include "gui/image/zimage.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::vector<uchar> firstBytes(const ZImage &image, int n)
{
    const uchar *p = image.constScanLine(0);
    return std::vector<uchar>(p, p + n);
}

struct PixelCase
{
    ZImage::Format format;
    ZRgb set;
    ZRgb read;                  // what pixel() gives back
    std::vector<uchar> stored;  // pixel 0's bytes in memory (16-bit values as native words)
};

// Values with exact representations in each format, so the round trip is exact and the
// stored bits show the layout.
TEST(ZImagePixels, SetAndReadEveryDirectFormat)
{
    auto word16 = [](unsigned v) {
        ushort w = ushort(v);
        uchar b[2];
        memcpy(b, &w, 2);
        return std::vector<uchar>{b[0], b[1]};
    };
    auto word32 = [](unsigned v) {
        uchar b[4];
        memcpy(b, &v, 4);
        return std::vector<uchar>{b[0], b[1], b[2], b[3]};
    };
    const PixelCase cases[] = {
        {ZImage::Format_RGB32, 0x12345678u, 0xff345678u, word32(0xff345678u)},
        {ZImage::Format_ARGB32, 0x80ff0000u, 0x80ff0000u, word32(0x80ff0000u)},
        {ZImage::Format_ARGB32_Premultiplied, 0x80800000u, 0x80800000u, word32(0x80800000u)},
        {ZImage::Format_RGB565, 0xff0000ffu, 0xff0000ffu, word16(0x001f)},
        // Premultiplied half-transparent grey is full-intensity grey once un-premultiplied.
        {ZImage::Format_RGB565, 0x80808080u, 0xffffffffu, word16(0xffff)},
        {ZImage::Format_ARGB8565_Premultiplied, 0xff0000ffu, 0xff0000ffu, {0x00, 0x1f, 0xff}},
        {ZImage::Format_RGB666, 0xffff0000u, 0xffff0000u, {0x03, 0xf0, 0x00}},
        {ZImage::Format_ARGB6666_Premultiplied, 0xff0000ffu, 0xff0000ffu, {0xfc, 0x00, 0x3f}},
        {ZImage::Format_RGB555, 0xff00ff00u, 0xff00ff00u, word16(0x03e0)},
        {ZImage::Format_ARGB8555_Premultiplied, 0xffff0000u, 0xffff0000u, {0x7c, 0x00, 0xff}},
        {ZImage::Format_RGB888, 0xff123456u, 0xff123456u, {0x12, 0x34, 0x56}},
        {ZImage::Format_RGB444, 0xff00ff00u, 0xff00ff00u, word16(0x00f0)},
        {ZImage::Format_ARGB4444_Premultiplied, 0xffff0000u, 0xffff0000u, word16(0xff00)},
        {ZImage::Format_ARGB4444_Premultiplied, 0x00000000u, 0x00000000u, word16(0x0000)},
        {ZImage::Format_RGBX8888, 0x12345678u, 0xff345678u, {0x34, 0x56, 0x78, 0xff}},
        {ZImage::Format_RGBA8888, 0x80ff0000u, 0x80ff0000u, {0xff, 0x00, 0x00, 0x80}},
        {ZImage::Format_RGBA8888_Premultiplied, 0x80400020u, 0x80400020u, {0x40, 0x00, 0x20, 0x80}},
    };
    for (const PixelCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << int(c.format) << " value " << std::hex << c.set);
        ZImage image(3, 2, c.format);
        ASSERT_FALSE(image.isNull());
        image.fill(0u);
        image.setPixel(0, 0, c.set);
        image.setPixel(ZPoint(2, 1), c.set);
        EXPECT_EQ(image.pixel(0, 0), c.read);
        EXPECT_EQ(image.pixel(ZPoint(2, 1)), c.read);
        EXPECT_EQ(firstBytes(image, int(c.stored.size())), c.stored);
        // Neighbours stay as filled.
        EXPECT_EQ(image.pixel(1, 0) & 0x00ffffffu, 0u);
    }
}

TEST(ZImagePixels, IndexFormats)
{
    for (ZImage::Format f : {ZImage::Format_Mono, ZImage::Format_MonoLSB}) {
        SCOPED_TRACE(int(f));
        ZImage image(10, 2, f);
        image.fill(0u);
        image.setPixel(1, 0, 1);
        image.setPixel(9, 1, 1);
        EXPECT_EQ(image.pixelIndex(1, 0), 1);
        EXPECT_EQ(image.pixelIndex(0, 0), 0);
        EXPECT_EQ(image.pixel(1, 0), 0xffffffffu);
        EXPECT_EQ(image.pixel(0, 0), 0xff000000u);
        EXPECT_EQ(image.constScanLine(0)[0], f == ZImage::Format_Mono ? 0x40 : 0x02);
        EXPECT_EQ(image.constScanLine(1)[1], f == ZImage::Format_Mono ? 0x40 : 0x02);
        image.setPixel(1, 0, 0);
        EXPECT_EQ(image.pixelIndex(1, 0), 0);
        ZoTest::WarningCapture warnings;
        image.setPixel(2, 0, 2);
        EXPECT_EQ(warnings.last(), "ZImage::setPixel: Index 2 out of range");
        EXPECT_EQ(image.pixelIndex(2, 0), 0);
    }

    ZImage indexed(4, 1, ZImage::Format_Indexed8);
    ZVector<ZRgb> table;
    table << 0xff000000u << 0x80ff0000u << 0xff00ff00u;
    indexed.setColorTable(table);
    indexed.fill(0u);
    indexed.setPixel(3, 0, 2);
    EXPECT_EQ(indexed.pixelIndex(3, 0), 2);
    EXPECT_EQ(indexed.pixel(3, 0), 0xff00ff00u);
    ZoTest::WarningCapture warnings;
    indexed.setPixel(1, 0, 3);
    EXPECT_EQ(warnings.last(), "ZImage::setPixel: Index 3 out of range");
    EXPECT_EQ(indexed.pixelIndex(1, 0), 0);
    // A shrunk table never reads past its end.
    indexed.setColorCount(1);
    EXPECT_EQ(indexed.pixel(3, 0), 0u);
}

TEST(ZImagePixels, OutOfRangeAndNoPalette)
{
    ZImage image(2, 2, ZImage::Format_ARGB32);
    image.fill(0u);
    ZoTest::WarningCapture warnings;
    EXPECT_EQ(image.pixel(-1, 0), 12345u);
    EXPECT_EQ(warnings.last(), "ZImage::pixel: coordinate (-1,0) out of range");
    EXPECT_EQ(image.pixelIndex(0, 2), -12345);
    EXPECT_EQ(warnings.last(), "ZImage::pixelIndex: coordinate (0,2) out of range");
    EXPECT_EQ(image.pixelIndex(0, 0), 0);
    EXPECT_EQ(warnings.last(), "ZImage::pixelIndex: Not applicable for 32-bpp images (no palette)");
    const zint64 key = image.cacheKey();
    image.setPixel(2, 0, 0xffffffffu);
    EXPECT_EQ(warnings.last(), "ZImage::setPixel: coordinate (2,0) out of range");
    EXPECT_EQ(image.cacheKey(), key);
    EXPECT_FALSE(image.valid(2, 0));
    EXPECT_TRUE(image.valid(ZPoint(1, 1)));
    EXPECT_FALSE(ZImage().valid(0, 0));
    EXPECT_EQ(ZImage().pixel(0, 0), 12345u);
}

// Fills write every pixel and no padding byte.
TEST(ZImagePixels, FillByValueAndColour)
{
    struct FillCase
    {
        ZImage::Format format;
        uint value;
        ZRgb pixel;
    };
    const FillCase cases[] = {
        {ZImage::Format_RGB32, 0x12345678u, 0xff345678u},
        {ZImage::Format_ARGB32, 0x12345678u, 0x12345678u},
        {ZImage::Format_RGBX8888, 0x00332211u, 0xff112233u},
        {ZImage::Format_RGB565, 0xf800u, 0xffff0000u},
        {ZImage::Format_RGB888, 0xabcdefu, 0xffabcdefu},
        {ZImage::Format_RGB444, 0x0f00u, 0xffff0000u},
    };
    for (const FillCase &c : cases) {
        SCOPED_TRACE(int(c.format));
        // Five pixels leave padding at the end of every 16- and 24-bit line.
        ZImage image(5, 3, c.format);
        memset(image.bits(), 0x5a, size_t(image.byteCount()));
        image.fill(c.value);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(image.pixel(x, y), c.pixel) << x << "," << y;
        const int used = 5 * image.depth() / 8;
        if (used < image.bytesPerLine()) {
            EXPECT_EQ(image.constScanLine(1)[used], 0x5a);
        }
    }

    ZImage mono(10, 2, ZImage::Format_Mono);
    memset(mono.bits(), 0x5a, size_t(mono.byteCount()));
    mono.fill(2u);
    EXPECT_EQ(mono.constScanLine(1)[0], 0);
    EXPECT_EQ(mono.constScanLine(1)[1], 0);
    EXPECT_EQ(mono.constScanLine(1)[2], 0x5a);
    mono.fill(ZColor(Zo::color1));
    EXPECT_EQ(mono.pixelIndex(9, 1), 1);
    mono.fill(Zo::red);
    EXPECT_EQ(mono.pixelIndex(9, 1), 0);

    struct ColourCase
    {
        ZImage::Format format;
        ZRgb pixel;
    };
    ZColor half;
    half.setRgba(0x80ff8000u);
    const ColourCase colours[] = {
        {ZImage::Format_RGB32, 0xffff8000u},
        {ZImage::Format_ARGB32, 0x80ff8000u},
        {ZImage::Format_ARGB32_Premultiplied, zPremultiply(0x80ff8000u)},
        {ZImage::Format_RGBX8888, 0xffff8000u},
        {ZImage::Format_RGBA8888, 0x80ff8000u},
        {ZImage::Format_RGBA8888_Premultiplied, zPremultiply(0x80ff8000u)},
        {ZImage::Format_RGB565, rgb565ToRgb32(rgb32ToRgb565(0xffff8000u))},
    };
    for (const ColourCase &c : colours) {
        SCOPED_TRACE(int(c.format));
        ZImage image(3, 2, c.format);
        image.fill(half);
        EXPECT_EQ(image.pixel(2, 1), c.pixel);
    }

    ZImage indexed(3, 1, ZImage::Format_Indexed8);
    ZVector<ZRgb> table;
    table << 0xff000000u << 0xff00ff00u << 0xff00ff00u;
    indexed.setColorTable(table);
    ZColor green;
    green.setRgba(0xff00ff00u);
    indexed.fill(green);
    EXPECT_EQ(indexed.pixelIndex(2, 0), 1);
    indexed.fill(Zo::blue);
    EXPECT_EQ(indexed.pixelIndex(2, 0), 0);
}

TEST(ZImagePixels, InvertPixels)
{
    ZImage argb(2, 1, ZImage::Format_ARGB32);
    argb.fill(0x80102030u);
    ZImage all = argb;
    argb.invertPixels();
    EXPECT_EQ(argb.pixel(1, 0), 0x80efdfcfu);
    all.invertPixels(ZImage::InvertAllChannels);
    EXPECT_EQ(all.pixel(1, 0), 0x7fefdfcfu);

    ZImage rgba(1, 1, ZImage::Format_RGBA8888);
    rgba.setPixel(0, 0, 0x80102030u);
    rgba.invertPixels();
    EXPECT_EQ(rgba.pixel(0, 0), 0x80efdfcfu);

    // Other depths complement the used bytes whatever the mode; padding stays.
    ZImage mono(10, 1, ZImage::Format_Mono);
    memset(mono.bits(), 0x0f, size_t(mono.byteCount()));
    mono.invertPixels(ZImage::InvertColorChannels);
    EXPECT_EQ(mono.constScanLine(0)[0], 0xf0);
    EXPECT_EQ(mono.constScanLine(0)[1], 0xf0);
    EXPECT_EQ(mono.constScanLine(0)[2], 0x0f);
}

TEST(ZImagePixels, GreyTestsAndAlphaQueries)
{
    ZImage ramp(16, 16, ZImage::Format_Indexed8);
    ZVector<ZRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = 0xff000000u | uint(i) * 0x010101u;
    ramp.setColorTable(table);
    EXPECT_TRUE(ramp.isGrayscale());
    EXPECT_TRUE(ramp.allGray());
    std::reverse(table.begin(), table.end());
    ramp.setColorTable(table);
    EXPECT_FALSE(ramp.isGrayscale());
    EXPECT_TRUE(ramp.allGray());
    table[7] = 0xff102030u;
    ramp.setColorTable(table);
    EXPECT_FALSE(ramp.allGray());

    for (ZImage::Format f : {ZImage::Format_RGB32, ZImage::Format_RGB565, ZImage::Format_RGB888,
                             ZImage::Format_ARGB4444_Premultiplied}) {
        SCOPED_TRACE(int(f));
        ZImage image(4, 3, f);
        image.fill(0u);
        image.setPixel(1, 1, 0xffffffffu); // grey in 5-6-5 too
        EXPECT_TRUE(image.allGray());
        EXPECT_TRUE(image.isGrayscale());
        image.setPixel(3, 2, 0xffff0000u);
        EXPECT_FALSE(image.allGray());
        EXPECT_FALSE(image.isGrayscale());
    }
    EXPECT_TRUE(ZImage().allGray());
    EXPECT_FALSE(ZImage().isGrayscale());
    EXPECT_FALSE(ZImage(2, 2, ZImage::Format_Mono).isGrayscale());

    const struct { ZImage::Format format; bool alpha; int planes; } formats[] = {
        {ZImage::Format_Mono, false, 1}, {ZImage::Format_Indexed8, false, 8},
        {ZImage::Format_RGB32, false, 24}, {ZImage::Format_ARGB32, true, 32},
        {ZImage::Format_ARGB32_Premultiplied, true, 32}, {ZImage::Format_RGB565, false, 16},
        {ZImage::Format_ARGB8565_Premultiplied, true, 24}, {ZImage::Format_RGB666, false, 18},
        {ZImage::Format_ARGB6666_Premultiplied, true, 24}, {ZImage::Format_RGB555, false, 15},
        {ZImage::Format_ARGB8555_Premultiplied, true, 23}, {ZImage::Format_RGB888, false, 24},
        {ZImage::Format_RGB444, false, 12}, {ZImage::Format_ARGB4444_Premultiplied, true, 16},
        {ZImage::Format_RGBX8888, false, 24}, {ZImage::Format_RGBA8888, true, 32},
        {ZImage::Format_RGBA8888_Premultiplied, true, 32},
    };
    for (const auto &c : formats) {
        ZImage image(2, 2, c.format);
        EXPECT_EQ(image.hasAlphaChannel(), c.alpha) << int(c.format);
        EXPECT_EQ(image.bitPlaneCount(), c.planes) << int(c.format);
    }
    EXPECT_EQ(ZImage().bitPlaneCount(), 0);
}

TEST(ZImagePixels, MaskFromColour)
{
    ZImage image(9, 2, ZImage::Format_RGB32);
    image.fill(0xff000000u);
    image.setPixel(8, 1, 0xffff0000u);
    image.setPixel(0, 0, 0xffff0000u);
    const ZImage in = image.createMaskFromColor(0xffff0000u);
    ASSERT_EQ(in.format(), ZImage::Format_MonoLSB);
    EXPECT_EQ(in.pixelIndex(8, 1), 1);
    EXPECT_EQ(in.pixelIndex(0, 0), 1);
    EXPECT_EQ(in.pixelIndex(1, 0), 0);
    const ZImage out = image.createMaskFromColor(0xffff0000u, Zo::MaskOutColor);
    EXPECT_EQ(out.pixelIndex(8, 1), 0);
    EXPECT_EQ(out.pixelIndex(1, 0), 1);
    // 32-bit words compare as stored: RGB32 pixels carry 0xff on top.
    EXPECT_EQ(image.createMaskFromColor(0x00ff0000u).pixelIndex(0, 0), 0);

    ZImage rgb16(3, 1, ZImage::Format_RGB565);
    rgb16.fill(0u);
    rgb16.setPixel(2, 0, 0xffff0000u);
    EXPECT_EQ(rgb16.createMaskFromColor(0xffff0000u).pixelIndex(2, 0), 1);
    EXPECT_TRUE(ZImage().createMaskFromColor(0).isNull());
}

TEST(ZImagePixels, Equality)
{
    ZImage a(3, 2, ZImage::Format_RGB32);
    a.fill(0xff102030u);
    ZImage b = a.copy();
    EXPECT_TRUE(a == b);
    reinterpret_cast<ZRgb *>(b.scanLine(1))[2] = 0x00102030u; // top byte only
    EXPECT_TRUE(a == b);
    b.setPixel(2, 1, 0xff102031u);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a == ZImage());
    EXPECT_TRUE(ZImage() == ZImage());

    // Padding does not count.
    ZImage c(3, 1, ZImage::Format_RGB888), e(3, 1, ZImage::Format_RGB888);
    memset(c.bits(), 1, size_t(c.byteCount()));
    memset(e.bits(), 1, size_t(e.byteCount()));
    e.bits()[11] = 7;
    EXPECT_TRUE(c == e);
    EXPECT_FALSE(c == ZImage(3, 1, ZImage::Format_RGB32));

    // Index images compare by colour, not by index.
    ZImage i1(2, 1, ZImage::Format_Indexed8), i2(2, 1, ZImage::Format_Indexed8);
    ZVector<ZRgb> t1, t2;
    t1 << 0xff000000u << 0xffffffffu;
    t2 << 0xffffffffu << 0xff000000u;
    i1.setColorTable(t1);
    i2.setColorTable(t2);
    i1.setPixel(0, 0, 0);
    i1.setPixel(1, 0, 1);
    i2.setPixel(0, 0, 1);
    i2.setPixel(1, 0, 0);
    EXPECT_TRUE(i1 == i2);
    i2.setPixel(1, 0, 1);
    EXPECT_FALSE(i1 == i2);
}

TEST(ZImagePixels, CopyRectangles)
{
    ZImage image(4, 4, ZImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, 0xff000000u | uint(y * 4 + x + 1));
    image.setText(ZString::fromLatin1("k"), ZString::fromLatin1("v"));
    image.setOffset(ZPoint(5, 6));

    const ZImage corner = image.copy(ZRect(-2, -2, 4, 4));
    ASSERT_EQ(corner.size(), ZSize(4, 4));
    EXPECT_EQ(corner.pixel(0, 0), 0u);
    EXPECT_EQ(corner.pixel(1, 1), 0u);
    EXPECT_EQ(corner.pixel(3, 1), 0u);
    EXPECT_EQ(corner.pixel(2, 2), image.pixel(0, 0));
    EXPECT_EQ(corner.pixel(3, 3), image.pixel(1, 1));
    EXPECT_EQ(corner.text(ZString::fromLatin1("k")), ZString::fromLatin1("v"));
    EXPECT_EQ(corner.offset(), ZPoint(5, 6));

    const ZImage inside = image.copy(1, 2, 2, 2);
    EXPECT_EQ(inside.pixel(0, 0), image.pixel(1, 2));
    EXPECT_EQ(inside.pixel(1, 1), image.pixel(2, 3));
    const ZImage beyond = image.copy(3, 3, 3, 3);
    EXPECT_EQ(beyond.pixel(0, 0), image.pixel(3, 3));
    EXPECT_EQ(beyond.pixel(1, 0), 0u);
    EXPECT_TRUE(image.copy(0, 0, 0, 3).isNull());
    EXPECT_TRUE(image.copy(ZRect(0, 0, 2, -1)).isNull());

    // Unaligned 1-bit copies go bit by bit in the format's bit order.
    for (ZImage::Format f : {ZImage::Format_Mono, ZImage::Format_MonoLSB}) {
        SCOPED_TRACE(int(f));
        ZImage mono(20, 3, f);
        mono.fill(0u);
        for (int x = 0; x < 20; x += 3)
            mono.setPixel(x, 1, 1);
        const ZImage part = mono.copy(5, 1, 11, 2);
        ASSERT_EQ(part.size(), ZSize(11, 2));
        for (int x = 0; x < 11; ++x) {
            EXPECT_EQ(part.pixelIndex(x, 0), mono.pixelIndex(x + 5, 1)) << x;
            EXPECT_EQ(part.pixelIndex(x, 1), 0) << x;
        }
        const ZImage shifted = mono.copy(-3, 1, 8, 1);
        EXPECT_EQ(shifted.pixelIndex(3, 0), 1);
        EXPECT_EQ(shifted.pixelIndex(4, 0), 0);
        EXPECT_EQ(shifted.pixelIndex(6, 0), 1);
        EXPECT_EQ(shifted.pixelIndex(0, 0), 0);
    }
}

} // namespace
