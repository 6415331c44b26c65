#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zline.h"
#include "gui/painting/zmatrix.h"
#include "gui/painting/zpolygon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectCoefficients(const ZMatrix &m, const double (&want)[6])
{
    EXPECT_EQ(m.m11(), want[0]);
    EXPECT_EQ(m.m12(), want[1]);
    EXPECT_EQ(m.m21(), want[2]);
    EXPECT_EQ(m.m22(), want[3]);
    EXPECT_EQ(m.dx(), want[4]);
    EXPECT_EQ(m.dy(), want[5]);
}

TEST(ZMatrix, ElementaryOperationsGoBeforeTheExistingMatrix)
{
    // Scale then translate: the translation is scaled too.
    ZMatrix m;
    m.translate(10, 20).scale(2, 3);
    EXPECT_EQ(m.map(ZPointF(1, 1)), ZPointF(12, 23));
    // The product applies the left matrix first.
    const ZMatrix t(1, 0, 0, 1, 10, 20), s(2, 0, 0, 3, 0, 0);
    EXPECT_EQ((t * s).map(ZPointF(1, 1)), ZPointF(22, 63));
    EXPECT_EQ((s * t).map(ZPointF(1, 1)), ZPointF(12, 23));

    ZMatrix sh;
    sh.shear(0.5, 2);
    EXPECT_EQ(sh.map(ZPointF(1, 1)), ZPointF(1.5, 3));

    ZMatrix general(1, 2, 3, 4, 5, 6);
    general.shear(2, 3);
    expectCoefficients(general, {10, 14, 5, 8, 5, 6});
}

TEST(ZMatrix, QuarterTurnsAreExactAndZeroTurnChangesNothing)
{
    ZMatrix r;
    r.rotate(90);
    expectCoefficients(r, {0, 1, -1, 0, 0, 0});
    r.rotate(-90);
    expectCoefficients(r, {1, 0, 0, 1, 0, 0});
    ZMatrix half;
    half.rotate(180);
    expectCoefficients(half, {-1, 0, 0, -1, 0, 0});
    ZMatrix some(1.5, 2, 3, 4, 5, 6);
    some.rotate(0);
    expectCoefficients(some, {1.5, 2, 3, 4, 5, 6});
    ZMatrix thirty;
    thirty.rotate(30);
    EXPECT_DOUBLE_EQ(thirty.m11(), std::cos(M_PI / 6));
    EXPECT_DOUBLE_EQ(thirty.m12(), std::sin(M_PI / 6));
}

TEST(ZMatrix, InversionTestsTheDeterminantExactly)
{
    bool ok = false;
    const ZMatrix tiny(1e-13, 0, 0, 1, 0, 0);
    EXPECT_FALSE(tiny.isInvertible());
    const ZMatrix inv = tiny.inverted(&ok);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(inv.m11(), 1e13);

    ok = true;
    EXPECT_EQ(ZMatrix(1, 2, 2, 4, 0, 0).inverted(&ok), ZMatrix());
    EXPECT_FALSE(ok);

    const ZMatrix m(2, 1, -1, 3, 5, -7);
    const ZMatrix back = m * m.inverted();
    EXPECT_TRUE(back.isIdentity());
    const ZPointF p(3.25, -8);
    const ZPointF q = m.inverted().map(m.map(p));
    EXPECT_EQ(q, p);
}

struct RectCase
{
    ZMatrix m;
    ZRect in, out;
};

TEST(ZMatrix, MapRectOfIntegerRectangles)
{
    const RectCase cases[] = {
        {ZMatrix(2, 0, 0, 2, 0, 0), ZRect(1, 1, 3, 3), ZRect(2, 2, 6, 6)},
        {ZMatrix(-2, 0, 0, 2, 0, 0), ZRect(1, 1, 3, 3), ZRect(-8, 2, 6, 6)},
        {ZMatrix(1, 0, 0, -1, 0, 0.5), ZRect(0, 0, 4, 2), ZRect(0, -1, 4, 2)},
        // A quarter turn maps corners one past the right and bottom edges.
        {ZMatrix(0, 1, -1, 0, 0, 0), ZRect(0, 0, 4, 2), ZRect(-2, 0, 2, 4)},
    };
    for (const RectCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x() << "," << c.in.y() << " m11 " << c.m.m11());
        EXPECT_EQ(c.m.mapRect(c.in), c.out);
    }
}

TEST(ZMatrix, MapRectOfRealRectanglesBoundsTheCorners)
{
    ZMatrix r;
    r.rotate(45);
    const ZRectF b = r.mapRect(ZRectF(0, 0, 2, 2));
    EXPECT_NEAR(b.x(), -std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(b.y(), 0, 1e-12);
    EXPECT_NEAR(b.width(), 2 * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(b.height(), 2 * std::sqrt(2.0), 1e-12);
    EXPECT_EQ(ZMatrix(-1, 0, 0, -2, 1, 1).mapRect(ZRectF(1, 1, 2, 3)), ZRectF(-2, -7, 2, 6));
}

TEST(ZMatrix, IntegerMappingsRoundHalvesUp)
{
    const ZMatrix m(0.5, 0, 0, 0.5, 0, 0);
    int x = 0, y = 0;
    m.map(-3, 3, &x, &y);
    EXPECT_EQ(x, -1); // -1.5 rounds to -1
    EXPECT_EQ(y, 2);  // 1.5 rounds to 2
    EXPECT_EQ(m.map(ZLine(1, 1, -1, -1)), ZLine(1, 1, 0, 0));
    ZPolygon p;
    p << ZPoint(1, 3) << ZPoint(-5, 7);
    const ZPolygon mapped = m.map(p);
    ASSERT_EQ(mapped.size(), 2);
    EXPECT_EQ(mapped.at(0), ZPoint(1, 2));
    EXPECT_EQ(mapped.at(1), ZPoint(-2, 4));
    EXPECT_EQ(m.mapToPolygon(ZRect(1, 1, 3, 3)).at(2), ZPoint(2, 2));

    ZMatrix flip(-1, 0, 0, 1, 0, 0);
    const ZPolygon corners = flip.mapToPolygon(ZRect(0, 0, 4, 2));
    EXPECT_EQ(corners, ZPolygon(ZRect(-4, 0, 4, 2)));
}

TEST(ZMatrix, StreamFormsAreByteExact)
{
    const ZMatrix m(1, 2, -1, 0.5, 10, -20);
    ZByteArray v1, current;
    {
        ZDataStream out(&v1, ZIODevice::WriteOnly);
        out.setVersion(1);
        out << m;
        ZDataStream out2(&current, ZIODevice::WriteOnly);
        out2 << m;
    }
    EXPECT_EQ(v1, ZByteArray::fromHex("3f80000040000000bf8000003f00000041200000c1a00000"));
    ASSERT_EQ(current.size(), 48);
    EXPECT_EQ(current.left(16), ZByteArray::fromHex("3ff00000000000004000000000000000"));
    ZMatrix back;
    ZDataStream in(current);
    in >> back;
    EXPECT_EQ(back, m);
    ZMatrix back1;
    ZDataStream in1(v1);
    in1.setVersion(1);
    in1 >> back1;
    EXPECT_EQ(back1, m);
}

TEST(ZMatrix, VariantAndDebugForms)
{
    const ZMatrix m(1, 2, 3, 4, 5, 6);
    const ZVariant v = ZVariant::fromValue(m);
    EXPECT_EQ(v.userType(), 79);
    EXPECT_EQ(v.value<ZMatrix>(), m);
    ZString text;
    {
        ZDebug dbg(&text);
        dbg << m;
    }
    EXPECT_EQ(text.toStdString(), "ZMatrix(11=1 12=2 21=3 22=4 dx=5 dy=6) ");
}

} // namespace
