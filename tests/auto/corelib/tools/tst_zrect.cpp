#include "corelib/tools/zrect.h"

#include "geometry_printers.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

namespace {

ZRect fromCoords(int left, int top, int right, int bottom)
{
    return ZRect(ZPoint(left, top), ZPoint(right, bottom));
}

} // namespace

TEST(ZRect, InclusiveCornersAgainstRealExtents)
{
    const ZRect r(0, 0, 10, 20);
    EXPECT_EQ(r.right(), 9);
    EXPECT_EQ(r.bottom(), 19);
    EXPECT_EQ(r.width(), 10);
    EXPECT_EQ(r.height(), 20);
    EXPECT_EQ(r.size(), ZSize(10, 20));
    EXPECT_EQ(r.bottomRight(), ZPoint(9, 19));
    EXPECT_EQ(r.topRight(), ZPoint(9, 0));
    EXPECT_EQ(r.bottomLeft(), ZPoint(0, 19));

    const ZRectF f(0, 0, 10, 20);
    EXPECT_EQ(f.right(), 10);
    EXPECT_EQ(f.bottom(), 20);
    EXPECT_EQ(f.bottomRight(), ZPointF(10, 20));

    // Converting keeps width and height, so the real right edge is one past the last pixel.
    const ZRectF converted(r);
    EXPECT_EQ(converted, f);
    EXPECT_EQ(converted.right(), r.right() + 1);

    // Built from corners, the integer form counts both corner pixels.
    EXPECT_EQ(fromCoords(1, 2, 3, 4).size(), ZSize(3, 3));
    EXPECT_EQ(ZRectF(ZPointF(1, 2), ZPointF(3, 4)).size(), ZSizeF(2, 2));
    EXPECT_EQ(ZRect(ZPoint(5, 6), ZSize(2, 3)), fromCoords(5, 6, 6, 8));

    int x, y, w, h;
    r.getRect(&x, &y, &w, &h);
    EXPECT_EQ((std::vector<int>{ x, y, w, h }), (std::vector<int>{ 0, 0, 10, 20 }));
    r.getCoords(&x, &y, &w, &h);
    EXPECT_EQ((std::vector<int>{ x, y, w, h }), (std::vector<int>{ 0, 0, 9, 19 }));
    double rx, ry, rw, rh;
    f.getCoords(&rx, &ry, &rw, &rh);
    EXPECT_EQ((std::vector<double>{ rx, ry, rw, rh }), (std::vector<double>{ 0, 0, 10, 20 }));
}

TEST(ZRect, NullEmptyValid)
{
    const struct { ZRect r; bool null, empty, valid; int width, height; } cases[] = {
        { ZRect(), true, true, false, 0, 0 },
        { ZRect(5, 5, 0, 0), true, true, false, 0, 0 },
        { ZRect(0, 0, 1, 1), false, false, true, 1, 1 },
        { ZRect(0, 0, 0, 5), false, true, false, 0, 5 },
        { ZRect(0, 0, -3, -3), false, true, false, -3, -3 },
        { fromCoords(10, 0, 5, 5), false, true, false, -4, 6 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.r));
        EXPECT_EQ(c.r.isNull(), c.null);
        EXPECT_EQ(c.r.isEmpty(), c.empty);
        EXPECT_EQ(c.r.isValid(), c.valid);
        EXPECT_EQ(c.r.width(), c.width);
        EXPECT_EQ(c.r.height(), c.height);
    }
}

TEST(ZRectF, NullEmptyValid)
{
    const struct { ZRectF r; bool null, empty, valid; } cases[] = {
        { ZRectF(), true, true, false },
        { ZRectF(3, 4, 0, 0), true, true, false },
        { ZRectF(0, 0, 0, 5), false, true, false },
        { ZRectF(0, 0, 1e-300, 1), false, false, true },
        { ZRectF(0, 0, -1, 1), false, true, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.r));
        EXPECT_EQ(c.r.isNull(), c.null);
        EXPECT_EQ(c.r.isEmpty(), c.empty);
        EXPECT_EQ(c.r.isValid(), c.valid);
    }
}

TEST(ZRect, Normalized)
{
    const struct { ZRect in, out; } cases[] = {
        { fromCoords(10, 0, 5, 5), fromCoords(5, 0, 10, 5) },
        { fromCoords(0, 10, 5, 5), fromCoords(0, 5, 5, 10) },
        { fromCoords(5, 0, 3, 0), fromCoords(3, 0, 5, 0) },
        // Width 0 is null, not reversed.
        { fromCoords(5, 0, 4, 0), fromCoords(5, 0, 4, 0) },
        { ZRect(), ZRect() },
        { ZRect(7, 8, 0, 0), ZRect(7, 8, 0, 0) },
        { ZRect(1, 2, 3, 4), ZRect(1, 2, 3, 4) },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.in.normalized(), c.out) << testing::PrintToString(c.in);

    EXPECT_EQ(ZRectF(10, 10, -5, -5).normalized(), ZRectF(5, 5, 5, 5));
    EXPECT_EQ(ZRectF(1, 2, 3, -4).normalized(), ZRectF(1, -2, 3, 4));
    // The extent is negated, not recomputed from the edges.
    const ZRectF n = ZRectF(0.1, 0, -0.3, 1).normalized();
    EXPECT_EQ(n.width(), 0.3);
    EXPECT_EQ(n.x(), 0.1 - 0.3);
}

TEST(ZRect, UnitedAndIntersected)
{
    const struct { ZRect a, b, united, intersected; bool intersects; } cases[] = {
        // Sharing one pixel is an intersection.
        { ZRect(0, 0, 10, 10), ZRect(9, 9, 10, 10), fromCoords(0, 0, 18, 18), ZRect(9, 9, 1, 1), true },
        { ZRect(0, 0, 10, 10), ZRect(10, 0, 10, 10), ZRect(0, 0, 20, 10), ZRect(), false },
        { ZRect(0, 0, 10, 10), ZRect(20, 20, 5, 5), fromCoords(0, 0, 24, 24), ZRect(), false },
        { ZRect(0, 0, 10, 10), ZRect(2, 3, 4, 5), ZRect(0, 0, 10, 10), ZRect(2, 3, 4, 5), true },
        // A null operand leaves the other unchanged, wherever the null one sits.
        { ZRect(100, 100, 0, 0), ZRect(0, 0, 2, 2), ZRect(0, 0, 2, 2), ZRect(), false },
        { ZRect(0, 0, 2, 2), ZRect(100, 100, 0, 0), ZRect(0, 0, 2, 2), ZRect(), false },
        // Reversed edges are read as the span between them.
        { fromCoords(10, 0, 5, 5), ZRect(0, 0, 7, 2), fromCoords(0, 0, 10, 5), fromCoords(5, 0, 6, 1), true },
        // An empty (zero-width) rectangle still covers its column range on the other axis.
        { ZRect(0, 0, 0, 5), ZRect(0, 0, 5, 5), ZRect(0, 0, 5, 5), ZRect(), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.a) + " with " + testing::PrintToString(c.b));
        EXPECT_EQ(c.a.united(c.b), c.united);
        EXPECT_EQ(c.a | c.b, c.united);
        EXPECT_EQ(c.a.unite(c.b), c.united);
        EXPECT_EQ(c.a.intersected(c.b), c.intersected);
        EXPECT_EQ(c.a & c.b, c.intersected);
        EXPECT_EQ(c.a.intersect(c.b), c.intersected);
        EXPECT_EQ(c.a.intersects(c.b), c.intersects);
        EXPECT_EQ(c.b.intersects(c.a), c.intersects);
        ZRect u = c.a, i = c.a;
        u |= c.b;
        i &= c.b;
        EXPECT_EQ(u, c.united);
        EXPECT_EQ(i, c.intersected);
    }
}

TEST(ZRectF, UnitedAndIntersected)
{
    const struct { ZRectF a, b, united, intersected; bool intersects; } cases[] = {
        // Touching is not intersecting.
        { ZRectF(0, 0, 10, 10), ZRectF(10, 0, 10, 10), ZRectF(0, 0, 20, 10), ZRectF(), false },
        { ZRectF(0, 0, 10, 10), ZRectF(5, 5, 10, 10), ZRectF(0, 0, 15, 15), ZRectF(5, 5, 5, 5), true },
        { ZRectF(0, 0, 10, 10), ZRectF(9.5, 9.5, 1, 1), ZRectF(0, 0, 10.5, 10.5), ZRectF(9.5, 9.5, 0.5, 0.5), true },
        { ZRectF(10, 10, -10, -10), ZRectF(5, 5, 10, 10), ZRectF(0, 0, 15, 15), ZRectF(5, 5, 5, 5), true },
        // Width 0 but height 5: not null, so it takes part in the union; never intersects.
        { ZRectF(0, 0, 0, 5), ZRectF(10, 10, 1, 1), ZRectF(0, 0, 11, 11), ZRectF(), false },
        { ZRectF(2, 2, 0, 5), ZRectF(0, 0, 10, 10), ZRectF(0, 0, 10, 10), ZRectF(), false },
        { ZRectF(), ZRectF(3, 4, 5, 6), ZRectF(3, 4, 5, 6), ZRectF(), false },
        { ZRectF(3, 4, 5, 6), ZRectF(7, 7, 0, 0), ZRectF(3, 4, 5, 6), ZRectF(), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.a) + " with " + testing::PrintToString(c.b));
        EXPECT_EQ(c.a.united(c.b), c.united);
        EXPECT_EQ(c.a | c.b, c.united);
        EXPECT_EQ(c.a.intersected(c.b), c.intersected);
        EXPECT_EQ(c.a & c.b, c.intersected);
        EXPECT_EQ(c.a.intersects(c.b), c.intersects);
        EXPECT_EQ(c.b.intersects(c.a), c.intersects);
        ZRectF u = c.a;
        u |= c.b;
        EXPECT_EQ(u, c.united);
    }
}

TEST(ZRect, ContainsPointProperAndImproper)
{
    const ZRect r(0, 0, 10, 10);
    const ZRect reversed = fromCoords(9, 9, 0, 0);
    const struct { ZRect r; ZPoint p; bool improper, proper; } cases[] = {
        { r, ZPoint(0, 0), true, false },
        { r, ZPoint(9, 9), true, false },
        { r, ZPoint(5, 0), true, false },
        { r, ZPoint(1, 8), true, true },
        { r, ZPoint(10, 5), false, false },
        { r, ZPoint(-1, 5), false, false },
        { reversed, ZPoint(9, 0), true, false },
        { reversed, ZPoint(5, 5), true, true },
        { ZRect(5, 5, 0, 0), ZPoint(5, 5), false, false },
        { ZRect(5, 5, 1, 1), ZPoint(5, 5), true, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.r) + " point " + testing::PrintToString(c.p));
        EXPECT_EQ(c.r.contains(c.p), c.improper);
        EXPECT_EQ(c.r.contains(c.p.x(), c.p.y()), c.improper);
        EXPECT_EQ(c.r.contains(c.p, true), c.proper);
        EXPECT_EQ(c.r.contains(c.p.x(), c.p.y(), true), c.proper);
    }
}

TEST(ZRect, ContainsRectProperAndImproper)
{
    const ZRect outer(0, 0, 10, 10);
    const struct { ZRect outer, inner; bool improper, proper; } cases[] = {
        { outer, outer, true, false },
        { outer, ZRect(1, 1, 8, 8), true, true },
        { outer, ZRect(0, 1, 5, 5), true, false },
        { outer, ZRect(5, 5, 10, 10), false, false },
        { outer, fromCoords(8, 8, 1, 1), true, true },
        { outer, ZRect(3, 3, 0, 0), false, false },
        { ZRect(), ZRect(), false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.outer) + " holding " + testing::PrintToString(c.inner));
        EXPECT_EQ(c.outer.contains(c.inner), c.improper);
        EXPECT_EQ(c.outer.contains(c.inner, true), c.proper);
    }
}

TEST(ZRectF, ContainsIncludesTheBorder)
{
    const struct { ZRectF r; ZPointF p; bool in; } points[] = {
        { ZRectF(0, 0, 10, 10), ZPointF(10, 10), true },
        { ZRectF(0, 0, 10, 10), ZPointF(0, 5), true },
        { ZRectF(0, 0, 10, 10), ZPointF(10.001, 5), false },
        { ZRectF(10, 10, -10, -10), ZPointF(5, 5), true },
        { ZRectF(0, 0, 0, 5), ZPointF(0, 1), false },
        { ZRectF(), ZPointF(0, 0), false },
    };
    for (const auto &c : points) {
        SCOPED_TRACE(testing::PrintToString(c.r) + " point " + testing::PrintToString(c.p));
        EXPECT_EQ(c.r.contains(c.p), c.in);
        EXPECT_EQ(c.r.contains(c.p.x(), c.p.y()), c.in);
    }

    const struct { ZRectF outer, inner; bool in; } rects[] = {
        { ZRectF(0, 0, 10, 10), ZRectF(0, 0, 10, 10), true },
        { ZRectF(0, 0, 10, 10), ZRectF(9, 9, 1, 1), true },
        { ZRectF(0, 0, 10, 10), ZRectF(9, 9, 1.5, 1), false },
        { ZRectF(0, 0, 10, 10), ZRectF(5, 5, -5, -5), true },
        { ZRectF(0, 0, 10, 10), ZRectF(5, 5, 0, 1), false },
        { ZRectF(0, 0, 0, 10), ZRectF(0, 0, 0, 10), false },
    };
    for (const auto &c : rects) {
        SCOPED_TRACE(testing::PrintToString(c.outer) + " holding " + testing::PrintToString(c.inner));
        EXPECT_EQ(c.outer.contains(c.inner), c.in);
    }
}

TEST(ZRect, MovesKeepTheSize)
{
    const ZRect start(10, 20, 30, 40); // right 39, bottom 59
    const struct { const char *what; std::function<void(ZRect &)> op; ZRect expected; } cases[] = {
        { "moveTo", [](ZRect &r) { r.moveTo(0, 0); }, ZRect(0, 0, 30, 40) },
        { "moveTo point", [](ZRect &r) { r.moveTo(ZPoint(-5, 5)); }, ZRect(-5, 5, 30, 40) },
        { "moveLeft", [](ZRect &r) { r.moveLeft(5); }, ZRect(5, 20, 30, 40) },
        { "moveTop", [](ZRect &r) { r.moveTop(5); }, ZRect(10, 5, 30, 40) },
        { "moveRight", [](ZRect &r) { r.moveRight(5); }, ZRect(-24, 20, 30, 40) },
        { "moveBottom", [](ZRect &r) { r.moveBottom(0); }, ZRect(10, -39, 30, 40) },
        { "moveTopLeft", [](ZRect &r) { r.moveTopLeft(ZPoint(1, 2)); }, ZRect(1, 2, 30, 40) },
        { "moveBottomRight", [](ZRect &r) { r.moveBottomRight(ZPoint(0, 0)); }, ZRect(-29, -39, 30, 40) },
        { "moveTopRight", [](ZRect &r) { r.moveTopRight(ZPoint(0, 0)); }, ZRect(-29, 0, 30, 40) },
        { "moveBottomLeft", [](ZRect &r) { r.moveBottomLeft(ZPoint(0, 0)); }, ZRect(0, -39, 30, 40) },
        // Half of 29 and of 39, truncated.
        { "moveCenter", [](ZRect &r) { r.moveCenter(ZPoint(0, 0)); }, ZRect(-14, -19, 30, 40) },
        { "translate", [](ZRect &r) { r.translate(1, -1); }, ZRect(11, 19, 30, 40) },
        { "translate point", [](ZRect &r) { r.translate(ZPoint(-10, -20)); }, ZRect(0, 0, 30, 40) },
        { "translated", [](ZRect &r) { r = r.translated(2, 3); }, ZRect(12, 23, 30, 40) },
    };
    for (const auto &c : cases) {
        ZRect r = start;
        c.op(r);
        EXPECT_EQ(r, c.expected) << c.what;
        EXPECT_EQ(r.size(), start.size()) << c.what;
    }
}

TEST(ZRect, SettersMoveOneEdge)
{
    const ZRect start(10, 20, 30, 40);
    const struct { const char *what; std::function<void(ZRect &)> op; ZRect expected; } cases[] = {
        { "setLeft", [](ZRect &r) { r.setLeft(0); }, fromCoords(0, 20, 39, 59) },
        { "setX", [](ZRect &r) { r.setX(0); }, fromCoords(0, 20, 39, 59) },
        { "setBottom", [](ZRect &r) { r.setBottom(20); }, fromCoords(10, 20, 39, 20) },
        { "setTopRight", [](ZRect &r) { r.setTopRight(ZPoint(50, 0)); }, fromCoords(10, 0, 50, 59) },
        { "setBottomLeft", [](ZRect &r) { r.setBottomLeft(ZPoint(0, 70)); }, fromCoords(0, 20, 39, 70) },
        { "setWidth", [](ZRect &r) { r.setWidth(1); }, fromCoords(10, 20, 10, 59) },
        { "setSize", [](ZRect &r) { r.setSize(ZSize(0, 0)); }, ZRect(10, 20, 0, 0) },
        { "setRect", [](ZRect &r) { r.setRect(1, 2, 3, 4); }, fromCoords(1, 2, 3, 5) },
        { "setCoords", [](ZRect &r) { r.setCoords(1, 2, 3, 4); }, fromCoords(1, 2, 3, 4) },
        { "adjust", [](ZRect &r) { r.adjust(1, 2, -3, -4); }, fromCoords(11, 22, 36, 55) },
    };
    for (const auto &c : cases) {
        ZRect r = start;
        c.op(r);
        EXPECT_EQ(r, c.expected) << c.what;
    }
    EXPECT_EQ(ZRect(0, 0, 10, 10).adjusted(1, 2, -3, -4), fromCoords(1, 2, 6, 5));
}

TEST(ZRect, CenterTruncates)
{
    EXPECT_EQ(ZRect(0, 0, 10, 10).center(), ZPoint(4, 4));
    EXPECT_EQ(ZRect(0, 0, 11, 11).center(), ZPoint(5, 5));
    EXPECT_EQ(fromCoords(-3, -3, 0, 0).center(), ZPoint(-1, -1));
    EXPECT_EQ(ZRectF(0, 0, 10, 5).center(), ZPointF(5, 2.5));
}

TEST(ZRectF, MovesAndSetters)
{
    const ZRectF start(10, 20, 30, 40);
    const struct { const char *what; std::function<void(ZRectF &)> op; ZRectF expected; } cases[] = {
        { "moveRight", [](ZRectF &r) { r.moveRight(5); }, ZRectF(-25, 20, 30, 40) },
        { "moveBottom", [](ZRectF &r) { r.moveBottom(5); }, ZRectF(10, -35, 30, 40) },
        { "moveCenter", [](ZRectF &r) { r.moveCenter(ZPointF(0, 0)); }, ZRectF(-15, -20, 30, 40) },
        { "moveBottomLeft", [](ZRectF &r) { r.moveBottomLeft(ZPointF(0, 0)); }, ZRectF(0, -40, 30, 40) },
        { "moveTo", [](ZRectF &r) { r.moveTo(1.5, 2.5); }, ZRectF(1.5, 2.5, 30, 40) },
        { "setLeft keeps right", [](ZRectF &r) { r.setLeft(0); }, ZRectF(0, 20, 40, 40) },
        { "setY keeps bottom", [](ZRectF &r) { r.setY(60); }, ZRectF(10, 60, 30, 0) },
        { "setRight", [](ZRectF &r) { r.setRight(15); }, ZRectF(10, 20, 5, 40) },
        { "setBottomRight", [](ZRectF &r) { r.setBottomRight(ZPointF(0, 0)); }, ZRectF(10, 20, -10, -20) },
        { "setTopLeft", [](ZRectF &r) { r.setTopLeft(ZPointF(0, 0)); }, ZRectF(0, 0, 40, 60) },
        { "setCoords", [](ZRectF &r) { r.setCoords(1, 2, 4, 8); }, ZRectF(1, 2, 3, 6) },
        { "adjust", [](ZRectF &r) { r.adjust(1, 2, -3, -4); }, ZRectF(11, 22, 26, 34) },
        { "translate", [](ZRectF &r) { r.translate(ZPointF(0.5, -0.5)); }, ZRectF(10.5, 19.5, 30, 40) },
    };
    for (const auto &c : cases) {
        ZRectF r = start;
        c.op(r);
        EXPECT_EQ(r, c.expected) << c.what;
    }
}

TEST(ZRectF, ToRectAndToAlignedRect)
{
    const struct { ZRectF in; ZRect rounded, aligned; } cases[] = {
        { ZRectF(0.5, 0.5, 1, 1), ZRect(1, 1, 1, 1), ZRect(0, 0, 2, 2) },
        { ZRectF(-2.5, 2.5, 2.5, -2.5), ZRect(-2, 3, 3, -2), ZRect(-3, 2, 3, -2) },
        { ZRectF(-0.5, -0.5, 1, 1), ZRect(0, 0, 1, 1), ZRect(-1, -1, 2, 2) },
        { ZRectF(0.4, 0.6, 1.5, 1.49), ZRect(0, 1, 2, 1), ZRect(0, 0, 2, 3) },
        { ZRectF(1, 2, 3, 4), ZRect(1, 2, 3, 4), ZRect(1, 2, 3, 4) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        EXPECT_EQ(c.in.toRect(), c.rounded);
        EXPECT_EQ(c.in.toAlignedRect(), c.aligned);
    }
}

TEST(ZRect, ArithmeticWrapsAtTheEndsOfTheRange)
{
    // The full int range is 2^32 pixels wide, which wraps to 0.
    const ZRect all = fromCoords(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(all.width(), 0);
    EXPECT_FALSE(all.isEmpty());
    EXPECT_TRUE(all.contains(ZPoint(INT_MIN, INT_MAX)));
    EXPECT_EQ(all.normalized(), all);
    EXPECT_EQ(ZRect(INT_MAX, 0, 2, 1).right(), INT_MIN);
    EXPECT_EQ(ZRect(INT_MAX, 0, 1, 1).translated(1, 0).left(), INT_MIN);
    EXPECT_EQ(fromCoords(INT_MIN, 0, INT_MIN, 0).united(ZRect(0, 0, 1, 1)), fromCoords(INT_MIN, 0, 0, 0));
}
