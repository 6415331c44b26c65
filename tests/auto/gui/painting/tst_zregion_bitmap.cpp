#include "auto/gui/shared/guiapplicationfixture.h"
#include "gui/image/zbitmap.h"
#include "gui/painting/zregion.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class RegionFromBitmapTest : public GuiApplicationFixture
{
};

ZBitmap bitmapOf(int w, int h, ZImage::Format format, const std::vector<uchar> &rows)
{
    return ZBitmap::fromData(ZSize(w, h), rows.data(), format);
}

TEST_F(RegionFromBitmapTest, runsFollowTheBitOrder)
{
    struct Case { ZImage::Format format; std::vector<ZRect> rects; };
    const Case cases[] = {
        {ZImage::Format_Mono, {ZRect(0, 0, 1, 1), ZRect(2, 0, 2, 1)}},
        {ZImage::Format_MonoLSB, {ZRect(4, 0, 2, 1), ZRect(7, 0, 1, 1)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.format));
        const ZRegion r(bitmapOf(8, 1, c.format, {0xB0}));
        const ZVector<ZRect> rects = r.rects();
        ASSERT_EQ(rects.size(), int(c.rects.size()));
        for (size_t i = 0; i < c.rects.size(); ++i)
            EXPECT_EQ(rects[int(i)], c.rects[i]);
    }
}

TEST_F(RegionFromBitmapTest, bandsMergeOnlyForSingleRuns)
{
    // A run to the last column of a 10-wide row, repeated: one tall rectangle.
    const ZRegion tall(bitmapOf(10, 3, ZImage::Format_MonoLSB, {0x00, 0x03, 0x00, 0x03, 0x00, 0x03}));
    ASSERT_EQ(tall.rectCount(), 1);
    EXPECT_EQ(tall.rects()[0], ZRect(8, 0, 2, 3));

    // Two runs a row stay one band per row.
    const ZRegion two(bitmapOf(8, 2, ZImage::Format_MonoLSB, {0x11, 0x11}));
    EXPECT_EQ(two.rectCount(), 4);
    EXPECT_EQ(two.boundingRect(), ZRect(0, 0, 5, 2));
}

TEST_F(RegionFromBitmapTest, agreesWithAPixelWalk)
{
    std::mt19937 rng(7);
    const int sizes[][2] = {{1, 1}, {7, 3}, {8, 8}, {17, 5}, {33, 9}, {64, 4}};
    for (const auto &size : sizes) {
        const int w = size[0], h = size[1];
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        ZImage img(w, h, ZImage::Format_MonoLSB);
        img.setColorCount(2);
        img.setColor(0, 0xffffffff);
        img.setColor(1, 0xff000000);
        for (int y = 0; y < h; ++y) {
            // Mix long runs (whole bytes of one state) with noise.
            const int mode = int(rng() % 3);
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, mode == 0 ? 1u : mode == 1 ? uint(x / 9 % 2) : uint(rng() & 1));
        }
        const ZRegion region(ZBitmap::fromImage(img));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(region.contains(ZPoint(x, y)), img.pixelIndex(x, y) == 1) << x << "," << y;
        EXPECT_FALSE(region.contains(ZPoint(w, 0)));
    }
}

TEST_F(RegionFromBitmapTest, nullBitmapGivesTheEmptyRegion)
{
    EXPECT_TRUE(ZRegion(ZBitmap()).isEmpty());
    ZBitmap cleared(4, 4);
    cleared.clear();
    EXPECT_TRUE(ZRegion(cleared).isEmpty());
}

} // namespace
