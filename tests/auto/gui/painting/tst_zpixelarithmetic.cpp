// Packed-pixel arithmetic shared by every blending path: each lane must round as channel * a / 255
// would, and the 16-bit forms must keep their fields apart.
#include "gui/painting/zdrawhelper_p.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

unsigned int channelwise(unsigned int x, unsigned int a)
{
    unsigned int r = 0;
    for (int shift = 0; shift < 32; shift += 8)
        r |= div255(((x >> shift) & 0xffu) * a) << shift;
    return r;
}

TEST(PixelArithmeticTest, ByteMulRoundsEachChannel)
{
    EXPECT_EQ(byteMul(0xffffffffu, 255), 0xffffffffu);
    EXPECT_EQ(byteMul(0xffffffffu, 0), 0u);
    EXPECT_EQ(byteMul(0x80808080u, 128), 0x40404040u);
    // Every channel value against every factor, through a word whose lanes differ.
    for (unsigned int c = 0; c < 256; ++c) {
        const unsigned int x = c | ((255 - c) << 8) | (((c * 7) & 0xff) << 16) | ((c / 3) << 24);
        for (unsigned int a = 0; a < 256; ++a)
            ASSERT_EQ(byteMul(x, a), channelwise(x, a)) << std::hex << x << " " << a;
    }
}

TEST(PixelArithmeticTest, Div255StaysWithinOneOfTheQuotient)
{
    // Over the products of two bytes, which is what blending feeds it: exact on multiples of
    // 255, never more than one step from the true quotient elsewhere.
    for (long c = 0; c < 256; ++c)
        for (long a = 0; a < 256; ++a) {
            const long v = c * a;
            const long q = long(div255(unsigned(v)));
            ASSERT_LT(std::labs(q * 255 - v), 255) << c << " " << a;
            if (v % 255 == 0) {
                ASSERT_EQ(q, v / 255) << c << " " << a;
            }
        }
}

TEST(PixelArithmeticTest, InterpolationKeepsLanesApart)
{
    for (unsigned int a = 0; a < 256; a += 5) {
        const unsigned int b = 255 - a;
        const unsigned int x = 0xff102030u, y = 0x80ff00c0u;
        unsigned int expect = 0;
        for (int shift = 0; shift < 32; shift += 8)
            expect |= div255(((x >> shift) & 0xffu) * a + ((y >> shift) & 0xffu) * b) << shift;
        EXPECT_EQ(interpolatePixel255(x, a, y, b), expect) << a;
    }
    // The 256 form truncates.
    EXPECT_EQ(interpolatePixel256(0xffffffffu, 128, 0u, 128), 0x7f7f7f7fu);
    EXPECT_EQ(interpolatePixel256(0x12345678u, 256, 0xffffffffu, 0), 0x12345678u);
}

TEST(PixelArithmeticTest, MixAlphaShiftsInsteadOfDividing)
{
    EXPECT_EQ(mixAlpha(255, 0), 255u);
    EXPECT_EQ(mixAlpha(0, 0), 255u - ((255u * 255u) >> 8));
    EXPECT_EQ(mixAlpha(128, 128), 255u - ((127u * 127u) >> 8));
}

TEST(PixelArithmeticTest, Rgb565Products)
{
    EXPECT_EQ(byteMulRgb565(0xffff, 255), 0xffff);
    EXPECT_EQ(byteMulRgb565(0xffff, 0), 0);
    // Pure red, green and blue stay in their own fields at every factor.
    for (unsigned int a = 0; a < 256; ++a) {
        EXPECT_EQ(byteMulRgb565(0xf800, a) & ~0xf800u, 0u);
        EXPECT_EQ(byteMulRgb565(0x07e0, a) & ~0x07e0u, 0u);
        EXPECT_EQ(byteMulRgb565(0x001f, a) & ~0x001fu, 0u);
    }
    // A pair scales both halves alike.
    for (unsigned int a = 0; a <= 32; ++a) {
        const unsigned int pair = byteMulRgb565Pair(0xf81f07e0u, a);
        EXPECT_EQ(pair >> 16, byteMulRgb565Pair(0xf81fu, a) & 0xffffu) << a;
        EXPECT_EQ(pair & 0xffffu, byteMulRgb565Pair(0x07e0u, a) & 0xffffu) << a;
    }
    EXPECT_EQ(byteMulRgb565Pair(0xffffffffu, 32), 0xffffffffu);
    EXPECT_EQ(byteMulRgb565Pair(0xffffffffu, 0), 0u);
}

} // namespace
