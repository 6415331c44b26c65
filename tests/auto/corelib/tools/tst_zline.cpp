#include "corelib/tools/zline.h"

#include "corelib/global/zlogging.h"
#include "corelib/text/zstring.h"

#include "geometry_printers.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

TEST(ZLineF, AngleCountsCounterClockwiseWithYDown)
{
    const struct { ZPointF to; double angle; } cases[] = {
        { ZPointF(1, 0), 0 },
        { ZPointF(0, 1), 270 },
        { ZPointF(0, -1), 90 },
        { ZPointF(-1, 0), 180 },
        { ZPointF(1, -1), 45 },
        { ZPointF(1, 1), 315 },
        { ZPointF(-1, 1), 225 },
        // Just below 0 would be 359.99999999999994: it folds to 0.
        { ZPointF(1, 1e-15), 0 },
    };
    for (const auto &c : cases) {
        const ZLineF l(ZPointF(0, 0), c.to);
        EXPECT_NEAR(l.angle(), c.angle, 1e-12) << testing::PrintToString(c.to);
        EXPECT_LT(l.angle(), 360.0);
        // Moving the line does not change its angle.
        EXPECT_NEAR(l.translated(5, -7).angle(), c.angle, 1e-12);
    }
}

TEST(ZLineF, AngleToAndAngleBetween)
{
    const ZLineF right(0, 0, 1, 0), up(0, 0, 0, -1), left(3, 3, 1, 3), null(2, 2, 2, 2);
    const struct { const char *what; ZLineF a, b; double angleTo, between; } cases[] = {
        { "right to up", right, up, 90, 90 },
        { "up to right", up, right, 270, 90 },
        { "right to left", right, left, 180, 180 },
        { "same", right, right.translated(4, 4), 0, 0 },
        { "null first", null, right, 0, 0 },
        { "null second", right, null, 0, 0 },
        { "45 degrees", ZLineF(0, 0, 1, -1), right, 315, 45 },
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(c.a.angleTo(c.b), c.angleTo, 1e-12) << c.what;
        EXPECT_NEAR(c.a.angle(c.b), c.between, 1e-6) << c.what;
    }
}

TEST(ZLineF, PolarFormsAndLength)
{
    const ZLineF polar = ZLineF::fromPolar(10, 90);
    EXPECT_EQ(polar.p1(), ZPointF(0, 0));
    EXPECT_NEAR(polar.x2(), 0, 1e-12);
    EXPECT_NEAR(polar.y2(), -10, 1e-12);
    EXPECT_NEAR(ZLineF::fromPolar(2, 30).angle(), 30, 1e-12);

    ZLineF l(1, 1, 4, 5);
    EXPECT_DOUBLE_EQ(l.length(), 5);
    l.setAngle(180);
    EXPECT_NEAR(l.x2(), -4, 1e-12);
    EXPECT_NEAR(l.y2(), 1, 1e-12);
    EXPECT_EQ(l.p1(), ZPointF(1, 1));

    ZLineF s(0, 0, 3, 4);
    s.setLength(10);
    EXPECT_EQ(s.p2(), ZPointF(6, 8));
    ZLineF n(2, 2, 2, 2);
    n.setLength(10);
    EXPECT_EQ(n, ZLineF(2, 2, 2, 2));

    EXPECT_EQ(ZLineF(0, 0, 1, 0).normalVector(), ZLineF(0, 0, 0, -1));
    EXPECT_EQ(ZLineF(2, 4, 6, 0).pointAt(0.25), ZPointF(3, 3));
    EXPECT_EQ(ZLineF(2, 4, 6, 0).pointAt(2), ZPointF(10, -4));
}

TEST(ZLineF, UnitVectorWarnsOnlyWhenLengthIsLost)
{
    ZoTest::WarningCapture catcher;
    EXPECT_EQ(ZLineF(1, 1, 4, 5).unitVector(), ZLineF(1, 1, 1.6, 1.8));
    EXPECT_TRUE(catcher.located().empty());

    // A null line divides by zero: NaN coordinates, and no warning.
    const ZLineF nan = ZLineF(3, 3, 3, 3).unitVector();
    EXPECT_TRUE(std::isnan(nan.x2()));
    EXPECT_TRUE(catcher.located().empty());

    // Far from the origin the step of 0.8 is lost to rounding: the result is returned anyway.
    const ZLineF far = ZLineF(1e16, 0, 1e16 + 4, 3).unitVector();
    EXPECT_EQ(far.y2(), 0.6);
    ASSERT_EQ(catcher.located().size(), 1u);
    EXPECT_EQ(catcher.located()[0], "tools/zline: ZLine::unitVector: New line does not have unit length");
}

TEST(ZLineF, IntersectKinds)
{
    const ZPointF untouched(42, 42);
    const struct { const char *what; ZLineF a, b; ZLineF::IntersectType type; ZPointF point; } cases[] = {
        { "segments cross", ZLineF(0, 0, 2, 2), ZLineF(0, 2, 2, 0), ZLineF::SegmentsCross, ZPointF(1, 1) },
        { "end points touch", ZLineF(0, 0, 1, 0), ZLineF(1, 0, 1, 1), ZLineF::SegmentsCross, ZPointF(1, 0) },
        { "beyond the first", ZLineF(0, 0, 1, 0), ZLineF(2, -1, 2, 1), ZLineF::LinesCross, ZPointF(2, 0) },
        { "beyond the second", ZLineF(0, 0, 4, 0), ZLineF(2, 1, 2, 3), ZLineF::LinesCross, ZPointF(2, 0) },
        { "behind both", ZLineF(0, 0, 1, 1), ZLineF(0, -2, -1, -2), ZLineF::LinesCross, ZPointF(-2, -2) },
        { "parallel", ZLineF(0, 0, 1, 0), ZLineF(0, 1, 1, 1), ZLineF::NoCrossing, untouched },
        { "collinear", ZLineF(0, 0, 1, 0), ZLineF(2, 0, 3, 0), ZLineF::NoCrossing, untouched },
        { "degenerate", ZLineF(1, 1, 1, 1), ZLineF(0, 0, 2, 0), ZLineF::NoCrossing, untouched },
        { "overflowing", ZLineF(0, 0, 1e200, 1e200), ZLineF(0, 1e200, 1e200, -1e200), ZLineF::NoCrossing, untouched },
    };
    for (const auto &c : cases) {
        ZPointF p = untouched;
        EXPECT_EQ(c.a.intersect(c.b, &p), c.type) << c.what;
        EXPECT_EQ(p, c.point) << c.what;
        EXPECT_EQ(c.a.intersect(c.b, nullptr), c.type) << c.what;
    }
}

TEST(ZLine, IntegerLinesAndConversions)
{
    ZLine l(1, 2, 4, -2);
    EXPECT_EQ(l.dx(), 3);
    EXPECT_EQ(l.dy(), -4);
    EXPECT_FALSE(l.isNull());
    EXPECT_TRUE(ZLine(ZPoint(3, 3), ZPoint(3, 3)).isNull());
    EXPECT_TRUE(ZLine().isNull());
    l.translate(ZPoint(1, 1));
    EXPECT_EQ(l, ZLine(2, 3, 5, -1));
    EXPECT_EQ(l.translated(-2, -3), ZLine(0, 0, 3, -4));
    l.setP2(ZPoint(0, 0));
    EXPECT_EQ(l.p2(), ZPoint(0, 0));
    l.setLine(1, 1, 2, 2);
    EXPECT_EQ(l, ZLine(ZPoint(1, 1), ZPoint(2, 2)));

    EXPECT_EQ(ZLineF(ZLine(1, 2, 3, 4)), ZLineF(1, 2, 3, 4));
    EXPECT_EQ(ZLineF(-2.5, 2.5, 0.5, -0.5).toLine(), ZLine(-2, 3, 1, 0));

    // Real end points compare within 1e-12; isNull compares relatively.
    EXPECT_EQ(ZLineF(0, 0, 1, 1), ZLineF(1e-13, 0, 1, 1));
    EXPECT_NE(ZLineF(0, 0, 1, 1), ZLineF(1e-11, 0, 1, 1));
    EXPECT_TRUE(ZLineF(1e6, 1, 1e6 + 1e-7, 1).isNull());
    EXPECT_FALSE(ZLineF(0, 0, 1e-20, 0).isNull());
}
