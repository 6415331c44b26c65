#include "corelib/tools/zpoint.h"
#include "corelib/tools/zvector.h"

#include "geometry_printers.h"

#include <gtest/gtest.h>

#include <climits>

TEST(ZPoint, RoundingHalvesGoUpwards)
{
    const struct { double in; int out; } cases[] = {
        { 0.0, 0 }, { 0.49999, 0 }, { 0.5, 1 }, { 2.5, 3 }, { 2.4999, 2 },
        { -0.5, 0 }, { -0.51, -1 }, { -1.5, -1 }, { -2.5, -2 }, { -2.6, -3 }, { -3.0, -3 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(zRound(c.in), c.out) << c.in;
        EXPECT_EQ(zRound(float(c.in)), c.out) << c.in << " as float";
    }
}

TEST(ZPoint, ToPointRoundsEachCoordinate)
{
    const struct { ZPointF in; ZPoint out; } cases[] = {
        { ZPointF(-2.5, 2.5), ZPoint(-2, 3) },
        { ZPointF(0.49, -0.51), ZPoint(0, -1) },
        { ZPointF(-0.5, 0.5), ZPoint(0, 1) },
        { ZPointF(1e6 + 0.5, -1e6 - 0.5), ZPoint(1000001, -1000000) },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.in.toPoint(), c.out) << testing::PrintToString(c.in);
}

TEST(ZPoint, ScalingRoundsInTheFactorsPrecision)
{
    const struct { const char *what; ZPoint result; ZPoint expected; } cases[] = {
        { "int factor is exact", ZPoint(3, -4) * 3, ZPoint(9, -12) },
        { "double halves round up", ZPoint(3, -3) * 1.5, ZPoint(5, -4) },
        { "float halves round up", ZPoint(3, -3) * 1.5f, ZPoint(5, -4) },
        { "division rounds", ZPoint(5, -5) / 2.0, ZPoint(3, -2) },
        // 2^24 + 1 has no float form: the float factor multiplies in single precision.
        { "float product", ZPoint(16777217, 1) * 1.0f, ZPoint(16777216, 1) },
        { "double product", ZPoint(16777217, 1) * 1.0, ZPoint(16777217, 1) },
        { "factor on the left", 2 * ZPoint(1, 2), ZPoint(2, 4) },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;

    ZPoint p(7, 9);
    p /= 2.0;
    EXPECT_EQ(p, ZPoint(4, 5));
    p *= 0.5f;
    EXPECT_EQ(p, ZPoint(2, 3)); // 2.5 rounds to 3
}

TEST(ZPoint, IntegerArithmetic)
{
    ZPoint p(1, 2);
    p += ZPoint(10, 20);
    EXPECT_EQ(p, ZPoint(11, 22));
    p -= ZPoint(1, 30);
    EXPECT_EQ(p, ZPoint(10, -8));
    EXPECT_EQ(-p, ZPoint(-10, 8));
    EXPECT_EQ(p.manhattanLength(), 18);
    EXPECT_EQ(ZPoint::dotProduct(ZPoint(2, 3), ZPoint(-4, 5)), 7);
    EXPECT_TRUE(ZPoint().isNull());
    EXPECT_FALSE(ZPoint(0, 1).isNull());
    p.rx() = 4;
    p.ry() += 1;
    EXPECT_EQ(p, ZPoint(4, -7));
    // Sums wrap instead of trapping.
    EXPECT_EQ(ZPoint(INT_MAX, 0) + ZPoint(1, 0), ZPoint(INT_MIN, 0));
}

TEST(ZPointF, NullEqualityAndArithmetic)
{
    EXPECT_TRUE(ZPointF().isNull());
    EXPECT_TRUE(ZPointF(-0.0, 0.0).isNull());
    EXPECT_FALSE(ZPointF(1e-300, 0).isNull()); // exact zero only

    // Equality compares absolute differences against 1e-12.
    EXPECT_EQ(ZPointF(1, 1), ZPointF(1 + 1e-13, 1));
    EXPECT_NE(ZPointF(1, 1), ZPointF(1 + 1e-11, 1));
    EXPECT_NE(ZPointF(1e6, 0), ZPointF(1e6 + 1e-9, 0));

    EXPECT_EQ(ZPointF(ZPoint(3, -4)), ZPointF(3, -4));
    EXPECT_DOUBLE_EQ(ZPointF(-1.5, 2).manhattanLength(), 3.5);
    EXPECT_DOUBLE_EQ(ZPointF::dotProduct(ZPointF(0.5, 2), ZPointF(4, -1)), 0.0);
    EXPECT_EQ(ZPointF(1, 2) * 0.25, ZPointF(0.25, 0.5));
    EXPECT_EQ(ZPointF(1, 2) / 4, ZPointF(0.25, 0.5));
    ZPointF p(1, 1);
    p += ZPointF(0.5, -0.5);
    p *= 2;
    EXPECT_EQ(p, ZPointF(3, 1));
}

TEST(ZPoint, VectorInstancesComeFromTheLibrary)
{
    ZVector<ZPoint> v;
    for (int i = 0; i < 100; ++i)
        v.append(ZPoint(i, -i));
    ZVector<ZPoint> copy = v;
    copy[50] = ZPoint(0, 0);
    EXPECT_EQ(v.at(50), ZPoint(50, -50));
    EXPECT_EQ(copy.indexOf(ZPoint(0, 0), 1), 50);

    ZVector<ZPointF> f(3, ZPointF(0.5, 0.5));
    f.insert(1, ZPointF(1, 2));
    ASSERT_EQ(f.size(), 4);
    EXPECT_EQ(f.at(1), ZPointF(1, 2));
    EXPECT_TRUE(f.contains(ZPointF(0.5, 0.5 + 1e-13)));
}
