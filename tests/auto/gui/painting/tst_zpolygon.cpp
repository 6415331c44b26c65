#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zvariant.h"
#include "gui/painting/zpolygon.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

namespace {

ZPolygon square10()
{
    ZPolygon p;
    p << ZPoint(0, 0) << ZPoint(10, 0) << ZPoint(10, 10) << ZPoint(0, 10);
    return p;
}

TEST(ZPolygon, FromRectangleUsesTheFarCornersAndBoundsInclusively)
{
    const ZPolygon open(ZRect(0, 0, 10, 10));
    EXPECT_EQ(open, square10());
    EXPECT_EQ(open.boundingRect(), ZRect(ZPoint(0, 0), ZPoint(10, 10)));
    EXPECT_EQ(open.boundingRect().width(), 11);

    const ZPolygon closed(ZRect(0, 0, 10, 10), true);
    ASSERT_EQ(closed.size(), 5);
    EXPECT_EQ(closed.at(4), ZPoint(0, 0));

    const ZPolygonF real(ZRectF(0, 0, 10, 10));
    EXPECT_EQ(real.size(), 5);
    EXPECT_TRUE(real.isClosed());
    EXPECT_EQ(real.boundingRect(), ZRectF(0, 0, 10, 10));
    EXPECT_FALSE(ZPolygonF(square10()).isClosed());
    EXPECT_EQ(ZPolygon().boundingRect(), ZRect(0, 0, 0, 0));
    EXPECT_EQ(ZPolygonF().boundingRect(), ZRectF(0, 0, 0, 0));
}

TEST(ZPolygon, BoundsTakeEveryPointNotJustTheEnds)
{
    ZPolygonF p;
    p << ZPointF(3, 3) << ZPointF(-2, 7.5) << ZPointF(9, -1) << ZPointF(4, 4);
    EXPECT_EQ(p.boundingRect(), ZRectF(-2, -1, 11, 8.5));
    EXPECT_EQ(p.toPolygon().boundingRect(), ZRect(ZPoint(-2, -1), ZPoint(9, 8)));
}

struct ContainsCase
{
    double x, y;
    bool odd, winding;
};

TEST(ZPolygon, ContainmentOfTheSquareIncludesLowerAndLeftEdgesOnly)
{
    const ContainsCase cases[] = {
        {5, 5, true, true},   {0, 5, true, true},   {5, 0, true, true},
        {10, 5, false, false}, {5, 10, false, false}, {-1, 5, false, false},
        {0, 0, true, true},   {10, 10, false, false},
    };
    const ZPolygon p = square10();
    const ZPolygonF f(p);
    for (const ContainsCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(f.containsPoint(ZPointF(c.x, c.y), Zo::OddEvenFill), c.odd);
        EXPECT_EQ(f.containsPoint(ZPointF(c.x, c.y), Zo::WindingFill), c.winding);
        EXPECT_EQ(p.containsPoint(ZPoint(int(c.x), int(c.y)), Zo::OddEvenFill), c.odd);
        EXPECT_EQ(p.containsPoint(ZPoint(int(c.x), int(c.y)), Zo::WindingFill), c.winding);
    }
}

TEST(ZPolygon, FillRulesDifferOnATwiceTracedOutlineInBothDirections)
{
    ZPolygonF twice;
    for (int round = 0; round < 2; ++round)
        twice << ZPointF(0, 0) << ZPointF(10, 0) << ZPointF(10, 10) << ZPointF(0, 10);
    EXPECT_TRUE(twice.containsPoint(ZPointF(5, 5), Zo::WindingFill));
    EXPECT_FALSE(twice.containsPoint(ZPointF(5, 5), Zo::OddEvenFill));

    // Counter-clockwise gives winding -1: still odd.
    ZPolygonF reversed;
    reversed << ZPointF(0, 0) << ZPointF(0, 10) << ZPointF(10, 10) << ZPointF(10, 0);
    EXPECT_TRUE(reversed.containsPoint(ZPointF(5, 5), Zo::OddEvenFill));
    EXPECT_FALSE(ZPolygonF().containsPoint(ZPointF(), Zo::WindingFill));
    // A repeated closing point adds no edge of its own.
    ZPolygonF closed(ZRectF(0, 0, 10, 10));
    EXPECT_TRUE(closed.containsPoint(ZPointF(5, 5), Zo::OddEvenFill));
}

TEST(ZPolygon, TranslateByZeroKeepsSharingAndOtherOffsetsDetach)
{
    const ZPolygon original = square10();
    ZPolygon copy = original;
    copy.translate(0, 0);
    EXPECT_TRUE(copy.isSharedWith(original));
    copy.translate(ZPoint(1, -1));
    EXPECT_FALSE(copy.isSharedWith(original));
    EXPECT_EQ(copy.at(2), ZPoint(11, 9));
    EXPECT_EQ(original.at(2), ZPoint(10, 10));
    EXPECT_EQ(original.translated(2, 3).at(0), ZPoint(2, 3));

    const ZPolygonF realOriginal(original);
    ZPolygonF realCopy = realOriginal;
    realCopy.translate(0.0, 0.0);
    EXPECT_TRUE(realCopy.isSharedWith(realOriginal));
    EXPECT_EQ(realOriginal.translated(0.5, 0.25).at(1), ZPointF(10.5, 0.25));
}

TEST(ZPolygon, SettingAndPuttingPoints)
{
    const int xy[] = {1, 2, 3, 4, 5, 6};
    ZPolygon p(3, xy);
    EXPECT_EQ(p.at(2), ZPoint(5, 6));

    p.putPoints(5, 2, 7, 8, 9, 10);
    ASSERT_EQ(p.size(), 7);
    EXPECT_EQ(p.at(3), ZPoint(0, 0));
    EXPECT_EQ(p.at(4), ZPoint(0, 0));
    EXPECT_EQ(p.at(5), ZPoint(7, 8));
    EXPECT_EQ(p.at(6), ZPoint(9, 10));

    // Putting never shrinks.
    p.putPoints(0, 1, xy + 4);
    EXPECT_EQ(p.size(), 7);
    EXPECT_EQ(p.point(0), ZPoint(5, 6));

    p.setPoints(2, 11, 12, 13, 14);
    ASSERT_EQ(p.size(), 2);
    int x = 0, y = 0;
    p.point(1, &x, &y);
    EXPECT_EQ(ZPoint(x, y), ZPoint(13, 14));

    // Copying from itself reads the source before writing.
    p.putPoints(1, 2, p, 0);
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p.at(1), ZPoint(11, 12));
    EXPECT_EQ(p.at(2), ZPoint(13, 14));
}

TEST(ZPolygon, OutOfRangeCallsWarnAndChangeNothing)
{
    ZPolygon p = square10();
    const ZPolygon before = p;
    ZoTest::WarningCapture warnings;
    const int xy[] = {1, 2};
    p.setPoint(4, 1, 1);
    p.setPoint(-1, ZPoint(1, 1));
    p.setPoints(-1, xy);
    p.setPoints(0, 1, 2);
    p.putPoints(-1, 1, xy);
    p.putPoints(0, 3, before, 2);
    int x = 99;
    p.point(7, &x, nullptr);
    EXPECT_EQ(p.point(7), ZPoint());
    EXPECT_EQ(p, before);
    EXPECT_EQ(x, 99);
    EXPECT_EQ(warnings.seen.size(), 8u);
}

TEST(ZPolygon, ToPolygonRoundsHalvesUp)
{
    ZPolygonF f;
    f << ZPointF(0.5, -0.5) << ZPointF(-1.5, 2.49);
    const ZPolygon p = f.toPolygon();
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p.at(0), ZPoint(1, 0));
    EXPECT_EQ(p.at(1), ZPoint(-1, 2));
}

TEST(ZPolygon, StreamFormsAreByteExact)
{
    ZPolygon p;
    p << ZPoint(1, -2) << ZPoint(0x1234, 5);
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out << p;
    }
    EXPECT_EQ(bytes, ZByteArray::fromHex("00000002" "00000001fffffffe" "0000123400000005"));
    ZPolygon back = square10();
    ZDataStream in(bytes);
    in >> back;
    EXPECT_EQ(back, p);

    ZByteArray v1;
    {
        ZDataStream out(&v1, ZIODevice::WriteOnly);
        out.setVersion(1);
        out << p;
    }
    EXPECT_EQ(v1, ZByteArray::fromHex("00000002" "0001fffe" "12340005"));
}

TEST(ZPolygon, ReadingIntoARealPolygonPutsTheReadPointsFirst)
{
    ZPolygonF two;
    two << ZPointF(1.5, 2) << ZPointF(-3, 4);
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out << two;
    }
    EXPECT_EQ(bytes, ZByteArray::fromHex("00000002" "3ff8000000000000" "4000000000000000"
                                         "c008000000000000" "4010000000000000"));
    ZPolygonF target;
    target << ZPointF(9, 9);
    ZDataStream in(bytes);
    in >> target;
    ASSERT_EQ(target.size(), 3);
    EXPECT_EQ(target.at(0), ZPointF(1.5, 2));
    EXPECT_EQ(target.at(1), ZPointF(-3, 4));
    EXPECT_EQ(target.at(2), ZPointF(9, 9));
}

TEST(ZPolygon, ATruncatedStreamWithAHugeCountAllocatesNothingLarge)
{
    ZDataStream in(ZByteArray::fromHex("7fffffff00000001"));
    ZPolygon p;
    in >> p;
    EXPECT_NE(in.status(), ZDataStream::Ok);
    EXPECT_LE(p.size(), 1);
}

TEST(ZPolygon, VariantHoldsACopyAndRoundTripsThroughItsStream)
{
    const ZPolygon p = square10();
    ZVariant v = ZVariant::fromValue(p);
    EXPECT_EQ(v.userType(), 71);
    EXPECT_EQ(v.value<ZPolygon>(), p);
    const ZVariant copy = v;
    EXPECT_TRUE(copy == v);

    const ZVariant vf = ZVariant::fromValue(ZPolygonF(p));
    EXPECT_EQ(vf.userType(), 86);
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out << vf;
    }
    ZVariant back;
    ZDataStream in(bytes);
    in >> back;
    EXPECT_EQ(back.userType(), 86);
    EXPECT_EQ(back.value<ZPolygonF>(), ZPolygonF(p));
}

TEST(ZPolygon, DebugFormListsThePointsWithoutSeparators)
{
    ZString text;
    {
        ZDebug dbg(&text);
        ZPolygon p;
        p << ZPoint(1, 2) << ZPoint(3, 4);
        dbg << p << 7;
    }
    // Each point's own form ends in its space.
    EXPECT_EQ(text.toStdString(), "ZPolygon(ZPoint(1,2) ZPoint(3,4) ) 7 ");
}

} // namespace

TEST(ZPolygon, SetOperationsCoverTheCombinedAreas)
{
    const ZPolygonF a(ZRectF(0, 0, 10, 10));
    const ZPolygonF b(ZRectF(5, 5, 10, 10));
    struct Case {
        const char *name;
        ZPolygonF result;
        ZRectF bounds;
        bool inA, inBoth, inB;
    };
    const Case cases[] = {
        {"united", a.united(b), ZRectF(0, 0, 15, 15), true, true, true},
        {"intersected", a.intersected(b), ZRectF(5, 5, 5, 5), false, true, false},
        {"subtracted", a.subtracted(b), ZRectF(0, 0, 10, 10), true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.boundingRect(), c.bounds);
        EXPECT_EQ(c.result.containsPoint(ZPointF(2, 2), Zo::OddEvenFill), c.inA);
        EXPECT_EQ(c.result.containsPoint(ZPointF(7, 7), Zo::OddEvenFill), c.inBoth);
        EXPECT_EQ(c.result.containsPoint(ZPointF(12, 12), Zo::OddEvenFill), c.inB);
        EXPECT_FALSE(c.result.containsPoint(ZPointF(12, 2), Zo::OddEvenFill));
    }

    // The integer form goes through the same operations and rounds the result.
    const ZPolygon ia(ZRect(0, 0, 10, 10), true);
    const ZPolygon ib(ZRect(5, 5, 10, 10), true);
    const ZPolygon both = ia.intersected(ib);
    EXPECT_TRUE(both.containsPoint(ZPoint(7, 7), Zo::OddEvenFill));
    EXPECT_FALSE(both.containsPoint(ZPoint(2, 2), Zo::OddEvenFill));
    EXPECT_FALSE(ia.subtracted(ib).containsPoint(ZPoint(7, 7), Zo::OddEvenFill));
    EXPECT_TRUE(ia.united(ib).containsPoint(ZPoint(12, 12), Zo::OddEvenFill));
    EXPECT_TRUE(ia.intersected(ZPolygon()).isEmpty());
}
