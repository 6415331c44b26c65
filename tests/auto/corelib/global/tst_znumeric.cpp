#include "corelib/global/znumeric.h"
#include "corelib/global/zprocessordetection.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
double fromBits(zuint64 bits) { double d; std::memcpy(&d, &bits, sizeof d); return d; }
float fromBits32(zuint32 bits) { float f; std::memcpy(&f, &bits, sizeof f); return f; }
zuint64 bitsOf(double d) { zuint64 u; std::memcpy(&u, &d, sizeof u); return u; }
}

TEST(ZNumeric, SpecialValuesAndClassification)
{
    EXPECT_EQ(bitsOf(zInf()), 0x7FF0000000000000ull);
    EXPECT_EQ(bitsOf(zSNaN()), 0x7FF8000000000000ull);
    EXPECT_EQ(bitsOf(zQNaN()), 0xFFF8000000000000ull);

    struct { double d; bool inf, nan, finite; } cases[] = {
        {zInf(), true, false, false},
        {-zInf(), true, false, false},
        {zSNaN(), false, true, false},
        {zQNaN(), false, true, false},
        {fromBits(0x7FF0000000000001ull), false, true, false},
        {0.0, false, false, true},
        {-0.0, false, false, true},
        {std::numeric_limits<double>::max(), false, false, true},
        {std::numeric_limits<double>::denorm_min(), false, false, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(zIsInf(c.d), c.inf) << bitsOf(c.d);
        EXPECT_EQ(zIsNaN(c.d), c.nan) << bitsOf(c.d);
        EXPECT_EQ(zIsFinite(c.d), c.finite) << bitsOf(c.d);
    }
    EXPECT_TRUE(zIsInf(std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(zIsNaN(fromBits32(0x7F800001u)));
    EXPECT_FALSE(zIsFinite(-std::numeric_limits<float>::infinity()));
    EXPECT_TRUE(zIsFinite(std::numeric_limits<float>::max()));
}

TEST(ZNumeric, FloatDistance)
{
    EXPECT_EQ(zFloatDistance(1.0f, 1.0f), 0u);
    EXPECT_EQ(zFloatDistance(0.0f, -0.0f), 0u);
    EXPECT_EQ(zFloatDistance(0.0f, fromBits32(1)), 1u);
    EXPECT_EQ(zFloatDistance(-1.0f, 1.0f), 0x7F000000u);
    EXPECT_EQ(zFloatDistance(1.0f, std::nextafter(1.0f, 2.0f)), 1u);
    EXPECT_EQ(zFloatDistance(std::nextafter(1.0f, 2.0f), 1.0f), 1u);
    EXPECT_EQ(zFloatDistance(-2.0f, -1.0f), zFloatDistance(1.0f, 2.0f));
    EXPECT_EQ(zFloatDistance(1.0, 1.0), 0u);
    EXPECT_EQ(zFloatDistance(-1.0, 1.0), 2 * 0x3FF0000000000000ull);
    EXPECT_EQ(zFloatDistance(1.0, std::nextafter(std::nextafter(1.0, 2.0), 2.0)), 2u);
    EXPECT_EQ(zFloatDistance(0.0, std::numeric_limits<double>::denorm_min()), 1u);
}

TEST(ZNumericDeathTest, FloatDistanceOfInfinityAsserts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(zFloatDistance(zInf(), 1.0), ::testing::ExitedWithCode(1), "zIsFinite\\(a\\) && zIsFinite\\(b\\)");
}

TEST(ZNumeric, AlignedAllocation)
{
    for (size_t alignment : {size_t(1), size_t(8), size_t(16), size_t(64), size_t(4096)}) {
        void *p = zMallocAligned(100, alignment);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(zuintptr(p) % zMax(alignment, sizeof(void *)), 0u) << alignment;
        std::memset(p, 0xAB, 100);
        // Growing keeps the contents and the alignment even when the block moves.
        unsigned char *q = static_cast<unsigned char *>(zReallocAligned(p, 1 << 20, 100, alignment));
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(zuintptr(q) % zMax(alignment, sizeof(void *)), 0u);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(q[i], 0xAB) << "alignment " << alignment << " byte " << i;
        zFreeAligned(q);
    }
    zFreeAligned(nullptr);
}

TEST(ZNumeric, CpuFeaturesAreDetectedOnce)
{
    const zuint32 features = zCpuFeatures();
    EXPECT_EQ(features & ZoCpuFeaturesDetected, ZoCpuFeaturesDetected);
    EXPECT_EQ(features, zo_cpu_features.load());
}
