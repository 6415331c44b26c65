#include "auto/gui/shared/guiapplicationfixture.h"
#include "corelib/kernel/zvariant.h"
#include "gui/image/zbitmap.h"
#include "gui/image/zplatformpixmap_p.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

namespace {

class BitmapTest : public GuiApplicationFixture
{
};

// Bit value of a pixel of a 1-bit image, whatever its bit order.
int bitAt(const ZImage &img, int x, int y)
{
    return img.pixelIndex(x, y);
}

TEST_F(BitmapTest, constructionMakesBitmapStorage)
{
    const ZBitmap b(10, 10);
    EXPECT_FALSE(b.isNull());
    EXPECT_EQ(b.depth(), 1);
    ASSERT_NE(b.handle(), nullptr);
    EXPECT_EQ(b.handle()->pixelType(), ZPlatformPixmap::PixelTypeBitmap);
    EXPECT_TRUE(b.isZBitmap());

    // Even the empty bitmap has storage, unlike the empty pixmap.
    const ZBitmap empty;
    EXPECT_TRUE(empty.isNull());
    EXPECT_NE(empty.handle(), nullptr);
    EXPECT_EQ(ZPixmap().handle(), nullptr);
}

TEST_F(BitmapTest, fromImageUsesTheThresholdAndPutsBlackAtOne)
{
    // Gray ramp across the 127/128 boundary with threshold dithering.
    ZImage img(4, 1, ZImage::Format_RGB32);
    const int grays[] = {0, 127, 128, 255};
    for (int x = 0; x < 4; ++x)
        img.setPixel(x, 0, zRgb(grays[x], grays[x], grays[x]));
    const ZBitmap b = ZBitmap::fromImage(img, Zo::ThresholdDither);
    const ZImage out = b.toImage();
    ASSERT_EQ(out.format(), ZImage::Format_MonoLSB);
    EXPECT_EQ(out.color(0), ZColor(Zo::color0).rgba());
    EXPECT_EQ(out.color(1), ZColor(Zo::color1).rgba());
    const int expected[] = {1, 1, 0, 0};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(bitAt(out, x, 0), expected[x]) << "gray " << grays[x];
}

TEST_F(BitmapTest, blackWhiteTableIsInvertedSoPixelsKeepTheirColour)
{
    ZImage img(3, 1, ZImage::Format_Mono);
    img.setColorCount(2);
    img.setColor(0, 0xff000000);
    img.setColor(1, 0xffffffff);
    img.setPixel(0, 0, 0); // black
    img.setPixel(1, 0, 1); // white
    img.setPixel(2, 0, 0); // black
    const ZImage out = ZBitmap::fromImage(img).toImage();
    EXPECT_EQ(out.color(0), 0xffffffffu);
    EXPECT_EQ(out.color(1), 0xff000000u);
    EXPECT_EQ(bitAt(out, 0, 0), 1);
    EXPECT_EQ(bitAt(out, 1, 0), 0);
    EXPECT_EQ(bitAt(out, 2, 0), 1);
}

TEST_F(BitmapTest, fromDataReadsPackedRowsInEitherBitOrder)
{
    // Width 10: two bytes a row; set bits are color1.
    const uchar lsb[] = {0x01, 0x02, 0x80, 0x00};
    const ZImage a = ZBitmap::fromData(ZSize(10, 2), lsb, ZImage::Format_MonoLSB).toImage();
    EXPECT_EQ(bitAt(a, 0, 0), 1);
    EXPECT_EQ(bitAt(a, 9, 0), 1);
    EXPECT_EQ(bitAt(a, 7, 1), 1);
    int set = 0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x)
            set += bitAt(a, x, y);
    EXPECT_EQ(set, 3);

    const uchar msb[] = {0x80, 0x40};
    const ZImage b = ZBitmap::fromData(ZSize(10, 1), msb, ZImage::Format_Mono).toImage();
    EXPECT_EQ(bitAt(b, 0, 0), 1);
    EXPECT_EQ(bitAt(b, 9, 0), 1);
    EXPECT_EQ(bitAt(b, 1, 0), 0);

    // No image for the size: a null bitmap, no copy.
    EXPECT_TRUE(ZBitmap::fromData(ZSize(0, 5), lsb).isNull());
}

TEST_F(BitmapTest, assignmentFromPixmaps)
{
    ZBitmap b(4, 4);
    b = ZPixmap();
    EXPECT_TRUE(b.isNull());
    EXPECT_TRUE(b.isZBitmap());

    const ZBitmap one(3, 3);
    b = static_cast<const ZPixmap &>(one);
    EXPECT_EQ(b.cacheKey(), one.cacheKey());

    ZImage img(2, 1, ZImage::Format_RGB32);
    img.setPixel(0, 0, 0xff000000);
    img.setPixel(1, 0, 0xffffffff);
    b = ZPixmap::fromImage(img);
    EXPECT_EQ(b.depth(), 1);
    EXPECT_EQ(bitAt(b.toImage(), 0, 0), 1);
    EXPECT_EQ(bitAt(b.toImage(), 1, 0), 0);
}

TEST_F(BitmapTest, clearSetsEveryPixelToZero)
{
    ZBitmap b(9, 3);
    b.fill(Zo::color1);
    EXPECT_EQ(bitAt(b.toImage(), 8, 2), 1);
    b.clear();
    const ZImage img = b.toImage();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(bitAt(img, x, y), 0);
}

TEST_F(BitmapTest, fillPicksTheNearerGray)
{
    // color0 is gray 255, color1 gray 0.
    struct Case { int gray; int bit; };
    const Case cases[] = {{0, 1}, {100, 1}, {127, 1}, {128, 0}, {200, 0}, {255, 0}};
    for (const Case &c : cases) {
        ZBitmap b(3, 2);
        b.fill(ZColor(c.gray, c.gray, c.gray));
        EXPECT_EQ(bitAt(b.toImage(), 2, 1), c.bit) << c.gray;
    }
}

TEST_F(BitmapTest, variantHasItsOwnType)
{
    const ZBitmap b(2, 2);
    const ZVariant v = b;
    EXPECT_EQ(v.userType(), 73);
    EXPECT_EQ(v.value<ZBitmap>().cacheKey(), b.cacheKey());
}

TEST_F(BitmapTest, maskFollowsAlpha)
{
    EXPECT_TRUE(ZPixmap(3, 3).mask().isNull()); // opaque: no mask

    ZImage img(3, 1, ZImage::Format_ARGB32);
    img.setPixel(0, 0, 0x00000000);
    img.setPixel(1, 0, 0x01ff0000);
    img.setPixel(2, 0, 0xffff0000);
    const ZPixmap p = ZPixmap::fromImage(img);
    const ZImage m = p.mask().toImage();
    EXPECT_EQ(bitAt(m, 0, 0), 0);
    EXPECT_EQ(bitAt(m, 1, 0), 1);
    EXPECT_EQ(bitAt(m, 2, 0), 1);
}

TEST_F(BitmapTest, setMaskClearsUnmaskedPixelsOrDropsAlpha)
{
    ZImage img(2, 1, ZImage::Format_RGB32);
    img.fill(0xff336699);
    ZPixmap p = ZPixmap::fromImage(img);
    const uchar bits[] = {0x01};
    p.setMask(ZBitmap::fromData(ZSize(2, 1), bits));
    ASSERT_TRUE(p.hasAlphaChannel());
    const ZImage masked = p.toImage().convertToFormat(ZImage::Format_ARGB32);
    EXPECT_EQ(masked.pixel(0, 0), 0xff336699u);
    EXPECT_EQ(zAlpha(masked.pixel(1, 0)), 0);

    p.setMask(ZBitmap());
    EXPECT_FALSE(p.hasAlphaChannel());

    ZoTest::WarningCapture warnings;
    p.setMask(ZBitmap(5, 5));
    EXPECT_EQ(warnings.last(), "ZPixmap::setMask() mask size differs from pixmap size");
}

} // namespace
