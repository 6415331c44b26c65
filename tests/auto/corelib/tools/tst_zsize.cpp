#include "corelib/tools/zsize.h"

#include "geometry_printers.h"

#include <gtest/gtest.h>

TEST(ZSize, NullEmptyValid)
{
    const struct { ZSize s; bool null, empty, valid; } cases[] = {
        { ZSize(), false, true, false },
        { ZSize(0, 0), true, true, true },
        { ZSize(0, 5), false, true, true },
        { ZSize(5, 0), false, true, true },
        { ZSize(1, 1), false, false, true },
        { ZSize(-1, 5), false, true, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.s));
        EXPECT_EQ(c.s.isNull(), c.null);
        EXPECT_EQ(c.s.isEmpty(), c.empty);
        EXPECT_EQ(c.s.isValid(), c.valid);
    }
    EXPECT_EQ(ZSize(), ZSize(-1, -1));
}

TEST(ZSizeF, NullEmptyValid)
{
    const struct { ZSizeF s; bool null, empty, valid; } cases[] = {
        { ZSizeF(), false, true, false },
        { ZSizeF(0, 0), true, true, true },
        { ZSizeF(-0.0, 0), true, true, true },
        { ZSizeF(1e-300, 0), false, true, true },
        { ZSizeF(0.5, 0.5), false, false, true },
        { ZSizeF(-0.5, 3), false, true, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.s));
        EXPECT_EQ(c.s.isNull(), c.null);
        EXPECT_EQ(c.s.isEmpty(), c.empty);
        EXPECT_EQ(c.s.isValid(), c.valid);
    }
}

TEST(ZSize, ScaledKeepsTheAspectRatio)
{
    const struct { ZSize s; ZSize target; Zo::AspectRatioMode mode; ZSize expected; } cases[] = {
        { ZSize(100, 50), ZSize(60, 60), Zo::IgnoreAspectRatio, ZSize(60, 60) },
        { ZSize(100, 50), ZSize(60, 60), Zo::KeepAspectRatio, ZSize(60, 30) },
        { ZSize(100, 50), ZSize(60, 60), Zo::KeepAspectRatioByExpanding, ZSize(120, 60) },
        { ZSize(50, 100), ZSize(60, 60), Zo::KeepAspectRatio, ZSize(30, 60) },
        { ZSize(50, 100), ZSize(60, 60), Zo::KeepAspectRatioByExpanding, ZSize(60, 120) },
        // Quotients truncate toward zero.
        { ZSize(3, 7), ZSize(10, 10), Zo::KeepAspectRatio, ZSize(4, 10) },
        { ZSize(3, 7), ZSize(10, 10), Zo::KeepAspectRatioByExpanding, ZSize(10, 23) },
        { ZSize(3, -7), ZSize(10, 10), Zo::KeepAspectRatio, ZSize(-4, 10) },
        // The products pass 2^31 before the division.
        { ZSize(100000, 100000), ZSize(50000, 40000), Zo::KeepAspectRatio, ZSize(40000, 40000) },
        { ZSize(100000, 100000), ZSize(50000, 40000), Zo::KeepAspectRatioByExpanding, ZSize(50000, 50000) },
        // A size without extent cannot keep a ratio: the target comes back.
        { ZSize(0, 50), ZSize(60, 70), Zo::KeepAspectRatio, ZSize(60, 70) },
        { ZSize(50, 0), ZSize(60, 70), Zo::KeepAspectRatioByExpanding, ZSize(60, 70) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.s) + " to " + testing::PrintToString(c.target)
                     + " mode " + std::to_string(int(c.mode)));
        EXPECT_EQ(c.s.scaled(c.target, c.mode), c.expected);
        EXPECT_EQ(c.s.scaled(c.target.width(), c.target.height(), c.mode), c.expected);
        ZSize inPlace = c.s;
        inPlace.scale(c.target, c.mode);
        EXPECT_EQ(inPlace, c.expected);
    }
}

TEST(ZSizeF, ScaledKeepsTheAspectRatio)
{
    const struct { ZSizeF s; ZSizeF target; Zo::AspectRatioMode mode; ZSizeF expected; } cases[] = {
        { ZSizeF(100, 50), ZSizeF(60, 60), Zo::IgnoreAspectRatio, ZSizeF(60, 60) },
        { ZSizeF(100, 50), ZSizeF(60, 60), Zo::KeepAspectRatio, ZSizeF(60, 30) },
        { ZSizeF(100, 50), ZSizeF(60, 60), Zo::KeepAspectRatioByExpanding, ZSizeF(120, 60) },
        { ZSizeF(3, 7), ZSizeF(10, 10), Zo::KeepAspectRatio, ZSizeF(30.0 / 7, 10) },
        { ZSizeF(3, 7), ZSizeF(10, 10), Zo::KeepAspectRatioByExpanding, ZSizeF(10, 70.0 / 3) },
        { ZSizeF(-0.0, 5), ZSizeF(1, 2), Zo::KeepAspectRatio, ZSizeF(1, 2) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.s) + " mode " + std::to_string(int(c.mode)));
        EXPECT_EQ(c.s.scaled(c.target, c.mode), c.expected);
        ZSizeF inPlace = c.s;
        inPlace.scale(c.target.width(), c.target.height(), c.mode);
        EXPECT_EQ(inPlace, c.expected);
    }
}

TEST(ZSize, ArithmeticRoundsHalvesUpwards)
{
    EXPECT_EQ(ZSize(3, 5) * 0.5, ZSize(2, 3));
    EXPECT_EQ(ZSize(-3, -5) * 0.5, ZSize(-1, -2));
    EXPECT_EQ(ZSize(5, -5) / 2.0, ZSize(3, -2));
    EXPECT_EQ(ZSize(1, 2) + ZSize(10, 20), ZSize(11, 22));
    EXPECT_EQ(ZSize(1, 2) - ZSize(10, 20), ZSize(-9, -18));
    EXPECT_EQ(ZSize(1, 8).expandedTo(ZSize(4, 2)), ZSize(4, 8));
    EXPECT_EQ(ZSize(1, 8).boundedTo(ZSize(4, 2)), ZSize(1, 2));
    ZSize s(3, 9);
    s.transpose();
    EXPECT_EQ(s, ZSize(9, 3));
    EXPECT_EQ(s.transposed(), ZSize(3, 9));

    EXPECT_EQ(ZSizeF(3, 5) * 0.5, ZSizeF(1.5, 2.5));
    EXPECT_EQ(ZSizeF(3, 5) / 4, ZSizeF(0.75, 1.25));
    EXPECT_EQ(ZSizeF(ZSize(2, 3)).transposed(), ZSizeF(3, 2));
    EXPECT_EQ(ZSizeF(1, 8).boundedTo(ZSizeF(4, 2.5)), ZSizeF(1, 2.5));
}

TEST(ZSizeF, ToSizeRoundsEachExtent)
{
    const struct { ZSizeF in; ZSize out; } cases[] = {
        { ZSizeF(2.5, -2.5), ZSize(3, -2) },
        { ZSizeF(0.49, -0.51), ZSize(0, -1) },
        { ZSizeF(-1.5, 1.5), ZSize(-1, 2) },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.in.toSize(), c.out) << testing::PrintToString(c.in);
}

TEST(ZSizeDeathTest, DivisionByZeroIsAssertion)
{
    EXPECT_DEATH(ZSize(4, 4) / 0.0, "!zFuzzyIsNull\\(c\\)");
    EXPECT_DEATH(ZSizeF(4, 4) / 1e-13, "!zFuzzyIsNull\\(c\\)");
}
