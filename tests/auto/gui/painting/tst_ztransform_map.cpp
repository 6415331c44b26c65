#include "corelib/tools/zline.h"
#include "corelib/tools/zrect.h"
#include "gui/painting/zpolygon.h"
#include "gui/painting/ztransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

ZTransform scaled(double sx, double sy)
{
    ZTransform t;
    t.scale(sx, sy);
    return t;
}

ZTransform rotated(double a)
{
    ZTransform t;
    t.rotate(a);
    return t;
}

// The exact image of (x, y), divided by w as it is.
void exactMap(const ZTransform &t, long double x, long double y, long double *ox,
              long double *oy)
{
    const long double w = t.m13() * x + t.m23() * y + (long double)t.m33();
    *ox = (t.m11() * x + t.m21() * y + (long double)t.m31()) / w;
    *oy = (t.m12() * x + t.m22() * y + (long double)t.m32()) / w;
}

ZPolygon polygon(std::initializer_list<ZPoint> pts)
{
    ZPolygon p;
    for (const ZPoint &pt : pts)
        p.append(pt);
    return p;
}

ZPolygonF polygonF(std::initializer_list<ZPointF> pts)
{
    ZPolygonF p;
    for (const ZPointF &pt : pts)
        p.append(pt);
    return p;
}

TEST(ZTransformMap, IntegerShapesRoundHalvesUpwards)
{
    struct Case
    {
        const char *what;
        ZTransform t;
        ZPoint point;
        ZPoint expected;
    };
    const Case cases[] = {
        {"half scale", scaled(0.5, 0.5), ZPoint(1, 1), ZPoint(1, 1)},
        {"negative half scale", scaled(-0.5, -0.5), ZPoint(1, 1), ZPoint(0, 0)},
        {"translate", ZTransform::fromTranslate(0.5, -0.5), ZPoint(0, 0), ZPoint(1, 0)},
        {"rotate", rotated(90), ZPoint(3, 1), ZPoint(-1, 3)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.t.map(c.point), c.expected) << c.what;
        const ZPolygon mapped = c.t.map(polygon({c.point, c.point}));
        ASSERT_EQ(mapped.size(), 2) << c.what;
        EXPECT_EQ(mapped.at(1), c.expected) << c.what;
        EXPECT_EQ(c.t.map(ZLine(c.point, ZPoint(0, 0))).p1(), c.expected) << c.what;
    }
}

TEST(ZTransformMap, RectanglesByType)
{
    struct Case
    {
        const char *what;
        ZTransform t;
        ZRect rect;
        ZRect expected;
    };
    const Case cases[] = {
        {"identity", ZTransform(), ZRect(1, 2, 3, 4), ZRect(1, 2, 3, 4)},
        {"translate rounds the offset", ZTransform::fromTranslate(1.5, -2.5), ZRect(0, 0, 3, 4),
         ZRect(2, -2, 3, 4)},
        {"mirrored scale", scaled(-1, 1), ZRect(0, 0, 10, 10), ZRect(-10, 0, 10, 10)},
        {"mirrored both", scaled(-2, -3), ZRect(1, 1, 2, 2), ZRect(-6, -9, 4, 6)},
        // Corners (0,0), (10,0), (10,10), (0,10): the exclusive outline.
        {"quarter turn", rotated(90), ZRect(0, 0, 10, 10), ZRect(-10, 0, 10, 10)},
        {"shear", ZTransform(1, 0, 1, 1, 0, 0), ZRect(0, 0, 2, 2), ZRect(0, 0, 4, 2)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.t.mapRect(c.rect), c.expected) << c.what;

    EXPECT_EQ(scaled(-2, 0.5).mapRect(ZRectF(1, 2, 3, 4)), ZRectF(-8, 1, 6, 2));
    const ZRectF turned = rotated(45).mapRect(ZRectF(0, 0, 1, 1));
    EXPECT_NEAR(turned.x(), -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(turned.width(), std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(turned.height(), std::sqrt(2.0), 1e-12);
}

TEST(ZTransformMap, MapToPolygonKeepsCornerOrder)
{
    const ZPolygon id = ZTransform().mapToPolygon(ZRect(0, 0, 10, 10));
    EXPECT_EQ(id, polygon({ZPoint(0, 0), ZPoint(10, 0), ZPoint(10, 10), ZPoint(0, 10)}));
    // A mirror normalises first, so the order still starts at the top left.
    EXPECT_EQ(scaled(-1, 1).mapToPolygon(ZRect(0, 0, 10, 10)),
              polygon({ZPoint(-10, 0), ZPoint(0, 0), ZPoint(0, 10), ZPoint(-10, 10)}));
    EXPECT_EQ(rotated(90).mapToPolygon(ZRect(0, 0, 10, 10)),
              polygon({ZPoint(0, 0), ZPoint(0, 10), ZPoint(-10, 10), ZPoint(-10, 0)}));
    // Never clipped: a corner behind the horizon takes the clamped w.
    const ZTransform p(1, 0, 1, 0, 1, 0, 0, 0, 0); // w = x
    const ZPolygon behind = p.mapToPolygon(ZRect(-1, 1, 2, 1));
    ASSERT_EQ(behind.size(), 4);
    EXPECT_EQ(behind.at(0), ZPoint(-1000000, 1000000));
    EXPECT_EQ(behind.at(1), ZPoint(1, 1));
}

TEST(ZTransformMap, PolygonsFollowThePointRule)
{
    const ZPolygonF src = polygonF({ZPointF(0.25, 1), ZPointF(-3, 2.5), ZPointF(7, -1)});
    const ZTransform ts[] = {ZTransform(), ZTransform::fromTranslate(2, 3), scaled(2, -1),
                             rotated(30), ZTransform(1, 0.5, 0.25, 1, 4, 5)};
    for (const ZTransform &t : ts) {
        const ZPolygonF mapped = t.map(src);
        ASSERT_EQ(mapped.size(), src.size());
        for (int i = 0; i < src.size(); ++i) {
            long double x, y;
            exactMap(t, src.at(i).x(), src.at(i).y(), &x, &y);
            EXPECT_NEAR(mapped.at(i).x(), double(x), 1e-12) << t.type();
            EXPECT_NEAR(mapped.at(i).y(), double(y), 1e-12) << t.type();
        }
    }
    EXPECT_TRUE(ZTransform().map(ZPolygonF()).isEmpty());
}

// Projective maps of shapes wholly in front of the horizon against exact per-point maps.
TEST(ZTransformMap, ProjectiveShapesInFrontMatchALongDoubleReference)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coef(-0.002, 0.002), lin(-3, 3), pos(-50, 50);
    for (int round = 0; round < 50; ++round) {
        const ZTransform t(lin(rng), lin(rng), coef(rng), lin(rng), lin(rng), coef(rng),
                           pos(rng), pos(rng), 1);
        ASSERT_EQ(t.type(), ZTransform::TxProject);
        ZPolygonF src;
        for (int i = 0; i < 6; ++i)
            src.append(ZPointF(pos(rng), pos(rng))); // w stays above 0.8
        const ZPolygonF mapped = t.map(src);
        // An open polygon keeps its count: the closing edge adds no point.
        ASSERT_EQ(mapped.size(), src.size());
        for (int i = 0; i < src.size(); ++i) {
            long double x, y;
            exactMap(t, src.at(i).x(), src.at(i).y(), &x, &y);
            EXPECT_NEAR(mapped.at(i).x(), double(x), 1e-9 * (1 + std::fabs(double(x))));
            EXPECT_NEAR(mapped.at(i).y(), double(y), 1e-9 * (1 + std::fabs(double(y))));
        }
        const ZRectF r(-20, -10, 30, 25);
        const ZRectF b = t.mapRect(r);
        long double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (const ZPointF &c : {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}) {
            long double x, y;
            exactMap(t, c.x(), c.y(), &x, &y);
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        EXPECT_NEAR(b.left(), double(minX), 1e-9 * (1 + std::fabs(double(minX))));
        EXPECT_NEAR(b.right(), double(maxX), 1e-9 * (1 + std::fabs(double(maxX))));
        EXPECT_NEAR(b.top(), double(minY), 1e-9 * (1 + std::fabs(double(minY))));
        EXPECT_NEAR(b.bottom(), double(maxY), 1e-9 * (1 + std::fabs(double(maxY))));
    }
}

// w = x: the left half of the square lies behind the horizon and is cut at w = 1e-6.
TEST(ZTransformMap, ShapesCrossingTheHorizonAreClipped)
{
    const ZTransform t(1, 0, 1, 0, 1, 0, 0, 0, 0);
    ASSERT_EQ(t.type(), ZTransform::TxProject);
    const ZPolygonF square =
        polygonF({ZPointF(-1, -1), ZPointF(1, -1), ZPointF(1, 1), ZPointF(-1, 1)});
    const ZPolygonF clipped = t.map(square);
    const ZPointF expected[] = {ZPointF(1, -1e6), ZPointF(1, -1), ZPointF(1, 1), ZPointF(1, 1e6)};
    ASSERT_EQ(clipped.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(clipped.at(i).x(), expected[i].x(), 1e-6) << i;
        EXPECT_NEAR(clipped.at(i).y(), expected[i].y(), 1e-6 * std::fabs(expected[i].y())) << i;
    }

    const ZRectF bounds = t.mapRect(ZRectF(-1, -1, 2, 2));
    EXPECT_NEAR(bounds.left(), 1, 1e-6);
    EXPECT_NEAR(bounds.width(), 0, 1e-6);
    EXPECT_NEAR(bounds.top(), -1e6, 1e-3);
    EXPECT_NEAR(bounds.bottom(), 1e6, 1e-3);
    const ZRect ibounds = t.mapRect(ZRect(-1, -1, 2, 2));
    EXPECT_EQ(ibounds.left(), 1);
    EXPECT_EQ(ibounds.top(), -1000000);

    // Wholly behind: nothing is visible.
    const ZPolygonF behind =
        polygonF({ZPointF(-3, 0), ZPointF(-2, 0), ZPointF(-2, 5), ZPointF(-3, 5)});
    EXPECT_TRUE(t.map(behind).isEmpty());
    EXPECT_TRUE(t.map(ZPolygon(ZRect(-5, -5, 3, 3))).isEmpty());
    EXPECT_EQ(t.mapRect(ZRectF(-3, 0, 1, 5)), ZRectF());

    // A single point is mapped as it is, even behind the horizon.
    const ZPolygonF one = t.map(polygonF({ZPointF(2, 4)}));
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.at(0), ZPointF(1, 2));
}

void expectMapsCorners(const ZTransform &t, const ZPolygonF &from, const ZPolygonF &to,
                       const char *what)
{
    for (int i = 0; i < 4; ++i) {
        long double x, y;
        exactMap(t, from.at(i).x(), from.at(i).y(), &x, &y);
        EXPECT_NEAR(double(x), to.at(i).x(), 1e-9) << what << " corner " << i;
        EXPECT_NEAR(double(y), to.at(i).y(), 1e-9) << what << " corner " << i;
    }
}

TEST(ZTransformMap, QuadConstructors)
{
    const ZPolygonF unit = polygonF({ZPointF(0, 0), ZPointF(1, 0), ZPointF(1, 1), ZPointF(0, 1)});
    const ZPolygonF quad = polygonF({ZPointF(10, 20), ZPointF(40, 15), ZPointF(50, 60),
                                     ZPointF(5, 45)});
    const ZPolygonF other = polygonF({ZPointF(-3, -2), ZPointF(8, 1), ZPointF(9, 7),
                                      ZPointF(-1, 5)});

    ZTransform t;
    ASSERT_TRUE(ZTransform::squareToQuad(unit, t));
    EXPECT_EQ(t.type(), ZTransform::TxNone);
    ASSERT_TRUE(ZTransform::squareToQuad(quad, t));
    EXPECT_EQ(t.type(), ZTransform::TxProject);
    expectMapsCorners(t, unit, quad, "squareToQuad");
    ASSERT_TRUE(ZTransform::quadToSquare(quad, t));
    expectMapsCorners(t, quad, unit, "quadToSquare");
    ASSERT_TRUE(ZTransform::quadToQuad(quad, other, t));
    expectMapsCorners(t, quad, other, "quadToQuad");
    ASSERT_TRUE(ZTransform::quadToQuad(quad, quad, t));
    expectMapsCorners(t, quad, quad, "quadToQuad onto itself");

    // A parallelogram is built as an affine map.
    const ZPolygonF para = polygonF({ZPointF(1, 1), ZPointF(3, 1), ZPointF(4, 2), ZPointF(2, 2)});
    ASSERT_TRUE(ZTransform::squareToQuad(para, t));
    EXPECT_TRUE(t.isAffine());
    expectMapsCorners(t, unit, para, "parallelogram");

    // Failures leave the target as it was.
    const ZTransform marker = ZTransform::fromTranslate(7, 7);
    struct Bad
    {
        const char *what;
        ZPolygonF quad;
    };
    const Bad bad[] = {
        {"three points", polygonF({ZPointF(0, 0), ZPointF(1, 0), ZPointF(1, 1)})},
        {"five points", polygonF({ZPointF(0, 0), ZPointF(1, 0), ZPointF(1, 1), ZPointF(0, 1),
                                  ZPointF(0, 0)})},
        {"collinear", polygonF({ZPointF(0, 0), ZPointF(1, 0), ZPointF(2, 0), ZPointF(3, 0)})},
    };
    for (const Bad &b : bad) {
        t = marker;
        EXPECT_FALSE(ZTransform::squareToQuad(b.quad, t)) << b.what;
        EXPECT_EQ(t, marker) << b.what;
        EXPECT_FALSE(ZTransform::quadToSquare(b.quad, t)) << b.what;
        EXPECT_EQ(t, marker) << b.what;
        EXPECT_FALSE(ZTransform::quadToQuad(b.quad, quad, t)) << b.what;
        EXPECT_EQ(t, marker) << b.what;
    }

    // A flat parallelogram succeeds with a singular map, which cannot be inverted.
    const ZPolygonF flat = polygonF({ZPointF(0, 0), ZPointF(1, 0), ZPointF(1, 0), ZPointF(0, 0)});
    ASSERT_TRUE(ZTransform::squareToQuad(flat, t));
    EXPECT_FALSE(t.isInvertible());
    t = marker;
    EXPECT_FALSE(ZTransform::quadToSquare(flat, t));
    EXPECT_TRUE(t.isIdentity());

    // The second step's failure keeps the first step's result.
    ZTransform toSquare;
    ASSERT_TRUE(ZTransform::quadToSquare(quad, toSquare));
    EXPECT_FALSE(ZTransform::quadToQuad(quad, bad[2].quad, t));
    EXPECT_EQ(t, toSquare);
}

} // namespace
