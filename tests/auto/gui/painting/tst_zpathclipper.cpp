// Path clipper: the pieces of the graph (segments, crossings, merging, the winged edges), face
// selection on known shapes, the shortcuts of the set operations, and rectangle clipping.

#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpathclipper_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Pt
{
    double x, y;
};

ZPainterPath polyPath(const std::vector<Pt> &pts, bool close = true)
{
    ZPainterPath p;
    p.moveTo(pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i)
        p.lineTo(pts[i].x, pts[i].y);
    if (close)
        p.lineTo(pts[0].x, pts[0].y);
    return p;
}

ZPainterPath square(double x1, double y1, double x2, double y2)
{
    return polyPath({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
}

std::vector<Pt> pointsOf(const ZPainterPath &p)
{
    std::vector<Pt> out;
    for (int i = 0; i < p.elementCount(); ++i)
        out.push_back({p.elementAt(i).x, p.elementAt(i).y});
    return out;
}

// Subpaths as point lists, each starting at a move.
std::vector<std::vector<Pt>> subpathsOf(const ZPainterPath &p)
{
    std::vector<std::vector<Pt>> out;
    for (int i = 0; i < p.elementCount(); ++i) {
        const ZPainterPath::Element e = p.elementAt(i);
        EXPECT_NE(e.type, ZPainterPath::CurveToElement) << "graph output must be straight";
        if (e.type == ZPainterPath::MoveToElement)
            out.emplace_back();
        out.back().push_back({e.x, e.y});
    }
    return out;
}

testing::AssertionResult samePoints(const std::vector<Pt> &actual, const std::vector<Pt> &expected)
{
    std::string a, e;
    for (const Pt &p : actual)
        a += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    for (const Pt &p : expected)
        e += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << a << " vs " << e;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (std::fabs(actual[i].x - expected[i].x) > 1e-9 || std::fabs(actual[i].y - expected[i].y) > 1e-9)
            return testing::AssertionFailure() << a << " vs " << e;
    }
    return testing::AssertionSuccess();
}

ZPainterPath graphClip(const ZPainterPath &a, const ZPainterPath &b, ZPathClipper::Operation op)
{
    ZPathClipper clipper(a, b);
    // clip() records the operation; the graph is then run on its own, so the shortcuts that
    // clip() takes for these shapes do not hide it.
    ZWingedEdge graph(a, b);
    clipper.clip(op);
    clipper.doClip(graph, ZPathClipper::ResultMode);
    return graph.emitPath();
}

} // namespace

TEST(ZSegmentList, FlattensClosesAndCountsPieces)
{
    ZSegmentList rect(0);
    rect.reset(square(0, 0, 10, 10));
    EXPECT_EQ(rect.pointTotal(), 4);
    EXPECT_EQ(rect.pieceTotal(), 4);

    ZSegmentList open(0);
    open.reset(polyPath({{0, 0}, {10, 0}, {0, 10}}, false));
    ASSERT_EQ(open.pieceTotal(), 3);
    EXPECT_EQ(open.pieceAt(2).from, 2);
    EXPECT_EQ(open.pieceAt(2).to, 0);

    struct Case
    {
        const char *name;
        Pt c1, c2, end;
        int pieces;
    };
    const Case cases[] = {
        {"box 10x4", {3, 4}, {7, 4}, {10, 0}, 9},
        {"tiny", {0.1, 0.1}, {0.2, 0.1}, {0.3, 0}, 2},
        {"huge", {300, 500}, {700, 500}, {1000, 0}, 63},
        {"controls on the ends", {0, 0}, {10, 0}, {10, 0}, 0},
        {"closed with coinciding control", {0, 0}, {5, 5}, {0, 0}, 0},
    };
    for (const Case &c : cases) {
        ZPainterPath p;
        p.moveTo(0, 0);
        p.cubicTo(c.c1.x, c.c1.y, c.c2.x, c.c2.y, c.end.x, c.end.y);
        ZSegmentList list(0);
        list.reset(p);
        // A curve that ends away from the start also gets its closing piece.
        const bool closes = c.end.x != 0 || c.end.y != 0;
        const int expected = c.pieces == 0 ? (closes ? 2 : 1) : c.pieces + (closes ? 1 : 0);
        EXPECT_EQ(list.pieceTotal(), expected) << c.name;
    }
}

TEST(ZCrossingFinder, LineCrossingRecords)
{
    struct Case
    {
        const char *name;
        Pt p1, p2, q1, q2;
        int records;
        bool cross;
    };
    const Case cases[] = {
        {"X", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 1, true},
        {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, 2, true},
        {"collinear contained", {0, 0}, {10, 0}, {2, 0}, {8, 0}, 2, true},
        {"collinear end to end", {0, 0}, {10, 0}, {10, 0}, {20, 0}, 0, false},
        {"shared end point", {0, 0}, {10, 0}, {10, 0}, {10, 10}, 0, true},
        {"T at end of one", {0, 0}, {10, 0}, {5, 0}, {5, 10}, 1, true},
        {"parallel apart", {0, 0}, {10, 0}, {0, 1}, {10, 1}, 0, false},
        {"same line", {0, 0}, {10, 0}, {10, 0}, {0, 0}, 0, true},
        {"apart", {0, 0}, {1, 1}, {5, 0}, {6, -3}, 0, false},
    };
    for (const Case &c : cases) {
        ZDataBuffer<ZLineCrossing> out(0);
        const ZLineF a(ZPointF(c.p1.x, c.p1.y), ZPointF(c.p2.x, c.p2.y));
        const ZLineF b(ZPointF(c.q1.x, c.q1.y), ZPointF(c.q2.x, c.q2.y));
        ZCrossingFinder::findLineCrossings(a, b, out);
        EXPECT_EQ(out.size(), c.records) << c.name;
        EXPECT_EQ(ZCrossingFinder::linesCross(a, b), c.cross) << c.name;
    }

    ZDataBuffer<ZLineCrossing> out(0);
    ZCrossingFinder::findLineCrossings(ZLineF(0, 0, 10, 10), ZLineF(0, 10, 10, 0), out);
    ASSERT_EQ(out.size(), 1);
    EXPECT_DOUBLE_EQ(out.at(0).tA, 0.5);
    EXPECT_DOUBLE_EQ(out.at(0).tB, 0.5);
    EXPECT_EQ(out.at(0).point, ZPointF(5, 5));

    out.reset();
    ZCrossingFinder::findLineCrossings(ZLineF(0, 0, 10, 0), ZLineF(5, 0, 5, 10), out);
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out.at(0).point, ZPointF(5, 0));
}

TEST(ZSegmentList, MergesNearPoints)
{
    struct Case
    {
        const char *name;
        std::vector<Pt> points;
        std::vector<Pt> merged;
        std::vector<int> mapping;
    };
    const Case cases[] = {
        {"tiny offset joins", {{0, 0}, {5, 5}, {1e-13, -1e-13}}, {{0, 0}, {5, 5}}, {0, 1, 0}},
        {"2e-12 stays apart", {{0, 0}, {2e-12, 0}}, {{0, 0}, {2e-12, 0}}, {0, 1}},
        {"1e-12 joins", {{0, 0}, {1e-12, 1e-12}}, {{0, 0}}, {0, 0}},
        {"repeat", {{3, 3}, {1, 1}, {3, 3}}, {{3, 3}, {1, 1}}, {0, 1, 0}},
    };
    for (const Case &c : cases) {
        // The table's points hang as splits on one far-away piece, so the path builder's own
        // reuse of the move point does not touch them.
        ZSegmentList list(0);
        list.reset(polyPath({{100, 100}, {200, 100}}, false));
        const int base = list.pointTotal();
        for (const Pt &p : c.points)
            list.addSplit(0, {list.appendPoint(ZPointF(p.x, p.y)), 0.5, 0});
        list.mergeNearPoints();
        ASSERT_EQ(list.pointTotal(), base + int(c.merged.size())) << c.name;
        for (size_t i = 0; i < c.merged.size(); ++i) {
            EXPECT_EQ(list.point(base + int(i)).x(), c.merged[i].x) << c.name;
            EXPECT_EQ(list.point(base + int(i)).y(), c.merged[i].y) << c.name;
        }
        size_t k = 0;
        for (const ZSegmentList::Split *s = list.firstSplitOf(0); s; s = s->nextOffset ? s + s->nextOffset : nullptr)
            EXPECT_EQ(s->point, base + c.mapping[k++]) << c.name << " split " << k;
        EXPECT_EQ(k, c.mapping.size()) << c.name;
    }
}

TEST(ZSegmentList, ThreePiecesThroughOnePointMergeTheirCrossings)
{
    ZPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(10, 10);
    p.moveTo(0, 10);
    p.lineTo(10, 0);
    p.moveTo(5, 0);
    p.lineTo(5, 10);
    ZSegmentList list(0);
    list.reset(p);
    const int before = list.pointTotal();
    ZCrossingFinder::collectCrossings(list);
    // Each open subpath is one line out and its closing piece back: four crossing pairs per
    // two lines, each adding its own point until merging.
    EXPECT_EQ(list.pointTotal(), before + 12);
    list.mergeNearPoints();
    EXPECT_EQ(list.pointTotal(), before + 1);
    for (int i = 0; i < list.pieceTotal(); ++i) {
        const ZSegmentList::Split *s = list.firstSplitOf(i);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(list.point(s->point), ZPointF(5, 5));
    }
}

TEST(ZWingedEdge, PseudoAngles)
{
    struct Case
    {
        Pt v;
        double angle;
    };
    const Case cases[] = {{{0, 5}, 64},       {{-3, 0}, 32},         {{0, -1}, 0},           {{1, 0}, 96},
                          {{1, 1}, 86.627417}, {{1, -1}, 105.372583}, {{-1, -1}, 22.627417}};
    for (const Case &c : cases)
        EXPECT_NEAR(ZWingedEdge::pseudoAngle(ZPointF(c.v.x, c.v.y)), c.angle, 1e-5) << c.v.x << "," << c.v.y;
}

TEST(ZWingedEdge, InsertsLinksAndUnlinksEdges)
{
    ZWingedEdge g;
    const int a = g.appendVertex(ZPointF(0, 0));
    const int b = g.appendVertex(ZPointF(10, 0));
    const int c = g.appendVertex(ZPointF(0, 10));
    EXPECT_EQ(g.insertEdge(a, a), -1);
    EXPECT_EQ(g.edgeTotal(), 0);

    const int ab = g.insertEdge(a, b);
    ASSERT_EQ(ab, 0);
    for (int side = 0; side < 2; ++side)
        for (int o = 0; o < 2; ++o)
            EXPECT_EQ(g.edge(ab)->next(ZPathEdge::Side(side), ZPathEdge::Orientation(o)), ab);
    EXPECT_EQ(g.insertEdge(b, a), ab);
    EXPECT_EQ(g.edge(ab)->reverseAngle, 32);

    const int bc = g.insertEdge(b, c);
    const int ca = g.insertEdge(c, a);
    ASSERT_EQ(g.edgeTotal(), 3);
    // Both faces of the triangle go round in three steps.
    for (int side = 0; side < 2; ++side) {
        ZEdgeWalk w = {ab, ZPathEdge::Side(side), ZPathEdge::Forward};
        int steps = 0;
        do {
            w = g.advance(w);
            ++steps;
        } while (w.edge != ab && steps < 10);
        EXPECT_EQ(steps, 3) << side;
    }

    // A diagonal splits the square's inside; unlinking it merges the two faces again.
    const int d = g.appendVertex(ZPointF(10, 10));
    g.insertEdge(b, d);
    g.insertEdge(d, c);
    auto faceLength = [&](int e, ZPathEdge::Side side) {
        ZEdgeWalk w = {e, side, ZPathEdge::Forward};
        int steps = 0;
        do {
            w = g.advance(w);
            ++steps;
        } while (w.edge != e && steps < 20);
        return steps;
    };
    // bc runs from (10,0) to (0,10): the square's corner d lies on its left.
    EXPECT_EQ(faceLength(bc, ZPathEdge::LeftTraversal), 3);
    EXPECT_EQ(faceLength(bc, ZPathEdge::RightTraversal), 3);
    g.unlinkEdge(bc);
    EXPECT_EQ(faceLength(ab, ZPathEdge::LeftTraversal) + faceLength(ab, ZPathEdge::RightTraversal), 4 + 4);
    for (int side = 0; side < 2; ++side)
        for (int o = 0; o < 2; ++o)
            EXPECT_EQ(g.edge(bc)->next(ZPathEdge::Side(side), ZPathEdge::Orientation(o)), bc);
    EXPECT_NE(g.vertex(b)->edge, bc);
    EXPECT_NE(g.vertex(c)->edge, bc);
    (void)ca;
}

TEST(ZWingedEdge, SharedSideCarriesBothWindings)
{
    ZWingedEdge g(square(0, 0, 10, 10), square(10, 0, 20, 10));
    int shared = 0;
    for (int i = 0; i < g.edgeTotal(); ++i) {
        const ZPathEdge *e = g.edge(i);
        const ZPointF a = *g.vertex(e->from), b = *g.vertex(e->to);
        if (a.x() == 10 && b.x() == 10) {
            ++shared;
            EXPECT_EQ(std::abs(e->subjectWinding), 1);
            EXPECT_EQ(std::abs(e->clipWinding), 1);
        }
    }
    EXPECT_EQ(shared, 1);
}

TEST(ZPathClipper, GraphResultsOfKnownShapes)
{
    const ZPainterPath a = square(0, 0, 10, 10);
    const ZPainterPath b = square(5, 5, 15, 15);
    const ZPainterPath t1 = polyPath({{0, 0}, {10, 0}, {0, 10}});
    const ZPainterPath t2 = polyPath({{10, 0}, {10, 10}, {0, 10}});
    struct Case
    {
        const char *name;
        ZPainterPath subject, clip;
        ZPathClipper::Operation op;
        std::vector<std::vector<Pt>> expected;
    };
    const Case cases[] = {
        {"intersection", a, b, ZPathClipper::IntersectOp, {{{10, 5}, {10, 10}, {5, 10}, {5, 5}, {10, 5}}}},
        {"union",
         a,
         b,
         ZPathClipper::UniteOp,
         {{{0, 0}, {10, 0}, {10, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 10}, {0, 10}, {0, 0}}}},
        {"subtraction", a, b, ZPathClipper::SubtractOp, {{{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 10}, {0, 10}, {0, 0}}}},
        {"shared side union",
         a,
         square(10, 0, 20, 10),
         ZPathClipper::UniteOp,
         {{{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}}},
        {"diagonal intersection", t1, t2, ZPathClipper::IntersectOp, {}},
        {"diagonal union", t1, t2, ZPathClipper::UniteOp, {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}}},
    };
    for (const Case &c : cases) {
        const std::vector<std::vector<Pt>> got = subpathsOf(graphClip(c.subject, c.clip, c.op));
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(samePoints(got[i], c.expected[i])) << c.name;
    }

    // The bow tie falls apart into two triangles that meet at the crossing.
    const ZPainterPath bow = polyPath({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
    const ZPainterPath simple = bow.simplified();
    EXPECT_EQ(simple.fillRule(), Zo::OddEvenFill);
    const std::vector<std::vector<Pt>> faces = subpathsOf(simple);
    ASSERT_EQ(faces.size(), 2u);
    for (const std::vector<Pt> &f : faces) {
        ASSERT_EQ(f.size(), 4u); // three corners and the return to the first
        int centre = 0;
        for (size_t i = 0; i + 1 < f.size(); ++i)
            centre += (f[i].x == 5 && f[i].y == 5) ? 1 : 0;
        EXPECT_EQ(centre, 1);
    }
}

TEST(ZPathClipper, RecognisesRectangles)
{
    ZRectF r;
    EXPECT_TRUE(ZPathClipper::pathToRect(square(0, 0, 10, 10), &r));
    EXPECT_EQ(r, ZRectF(0, 0, 10, 10));
    EXPECT_FALSE(ZPathClipper::pathToRect(polyPath({{0, 0}, {0, 10}, {10, 10}, {10, 0}})));
    // Drawn leftwards: kept as given, not normalised.
    EXPECT_TRUE(ZPathClipper::pathToRect(square(10, 0, 0, 10), &r));
    EXPECT_EQ(r.left(), 10);
    EXPECT_EQ(r.right(), 0);
    EXPECT_FALSE(ZPathClipper::pathToRect(polyPath({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false)));
    EXPECT_FALSE(ZPathClipper::pathToRect(polyPath({{0, 0}, {10, 0}, {10, 10}, {0, 11}})));
}

TEST(ZPathClipper, Shortcuts)
{
    ZPainterPath ellipse;
    ellipse.addEllipse(ZRectF(20, 20, 30, 20));
    const ZPainterPath box = square(0, 0, 100, 100);

    // Equal paths.
    EXPECT_EQ(ellipse.subtracted(ellipse).elementCount(), 0);
    EXPECT_EQ(ellipse.intersected(ellipse), ellipse);
    EXPECT_EQ(ellipse.united(ellipse), ellipse);

    // Empty operands.
    EXPECT_EQ(ZPainterPath().united(ellipse), ellipse);
    EXPECT_TRUE(ellipse.intersected(ZPainterPath()).isEmpty());
    EXPECT_EQ(ellipse.subtracted(ZPainterPath()), ellipse);

    // Bounds that only touch: appended unchanged, shared side included.
    const ZPainterPath left = square(0, 0, 10, 10), right = square(10, 0, 20, 10);
    const ZPainterPath joined = left.united(right);
    EXPECT_TRUE(samePoints(pointsOf(joined), {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0},
                                               {10, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 0}}));

    // Far apart with different rules: the winding one is simplified first.
    ZPainterPath winding = polyPath({{200, 0}, {210, 10}, {210, 0}, {200, 10}});
    winding.setFillRule(Zo::WindingFill);
    const ZPainterPath mixed = left.united(winding);
    EXPECT_EQ(mixed.elementCount(), 5 + winding.simplified().elementCount());

    // A horizontal line has no area.
    EXPECT_TRUE(polyPath({{0, 5}, {100, 5}}, false).intersected(box).isEmpty());

    // A rectangle around a shape: intersection is the shape (curves kept), subtraction the shape
    // plus the rectangle read odd-even.
    EXPECT_EQ(box.intersected(ellipse), ellipse);
    EXPECT_EQ(box.united(ellipse), box);
    const ZPainterPath holed = box.subtracted(ellipse);
    EXPECT_EQ(holed.fillRule(), Zo::OddEvenFill);
    EXPECT_EQ(holed.elementCount(), ellipse.elementCount() + 5);
    EXPECT_TRUE(holed.contains(ZPointF(5, 5)));
    EXPECT_FALSE(holed.contains(ZPointF(35, 30)));
    EXPECT_TRUE(ellipse.subtracted(box).isEmpty());
}

TEST(ZPathClipper, OverlapAndContainment)
{
    const ZPainterPath a = square(0, 0, 10, 10);
    const ZPainterPath corner = polyPath({{10, 10}, {20, 10}, {20, 20}, {10, 21}});
    const ZPainterPath tri = polyPath({{2, 2}, {8, 2}, {5, 8}});
    ZPainterPath ring;
    ring.addEllipse(ZRectF(0, 0, 100, 100));
    ring.addEllipse(ZRectF(25, 25, 50, 50));
    const ZPainterPath inHole = polyPath({{45, 45}, {55, 45}, {50, 55}});
    const ZPainterPath inRing = polyPath({{10, 48}, {20, 48}, {15, 52}});
    struct Case
    {
        const char *name;
        ZPainterPath p, q;
        bool intersects, contains;
    };
    const Case cases[] = {
        {"self", tri, tri, true, false},
        {"shared corner", polyPath({{0, 0}, {10, 0}, {10, 10}, {0, 9}}), corner, true, false},
        {"inside", a, tri, true, true},
        {"in hole of odd-even ring", ring, inHole, false, false},
        {"in ring body", ring, inRing, true, true},
        {"crossing", tri, polyPath({{5, 0}, {6, 0}, {6, 20}}), true, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.p.intersects(c.q), c.intersects) << c.name;
        EXPECT_EQ(c.p.contains(c.q), c.contains) << c.name;
    }
}

TEST(ZPathClipper, ClipsToRectangle)
{
    const ZPainterPath sq = square(0, 0, 10, 10);
    const ZPainterPath cut = ZPathClipper::intersect(sq, ZRectF(ZPointF(5, -5), ZPointF(20, 20)));
    EXPECT_TRUE(samePoints(pointsOf(cut), {{5, 0}, {10, 0}, {10, 10}, {5, 10}}));

    ZPainterPath inside;
    inside.addEllipse(ZRectF(2, 2, 6, 6));
    inside.setFillRule(Zo::WindingFill);
    const ZPainterPath same = ZPathClipper::intersect(inside, ZRectF(0, 0, 10, 10));
    EXPECT_EQ(same, inside);
    EXPECT_EQ(same.fillRule(), Zo::WindingFill);

    // Only touching, and no area at all: dropped.
    EXPECT_TRUE(ZPathClipper::intersect(sq, ZRectF(10, 0, 5, 5)).isEmpty());
    EXPECT_TRUE(ZPathClipper::intersect(polyPath({{0, 5}, {10, 5}}, false), ZRectF(0, 0, 10, 10)).isEmpty());

    // A triangle poking out of one side gains the two crossings.
    const ZPainterPath tri = ZPathClipper::intersect(polyPath({{0, 0}, {20, 5}, {0, 10}}), ZRectF(0, 0, 10, 10));
    EXPECT_TRUE(samePoints(pointsOf(tri), {{0, 0}, {10, 2.5}, {10, 7.5}, {0, 10}, {0, 0}}));

    // The control polygon sticks out, the curve does not.
    ZPainterPath bulge;
    bulge.moveTo(0, 0);
    bulge.cubicTo(5, 12, 5, 12, 10, 0);
    const ZPainterPath kept = ZPathClipper::intersect(bulge, ZRectF(0, 0, 10, 9.5));
    EXPECT_EQ(kept.elementCount(), bulge.elementCount());

    // A circle cut through its centre keeps curves, joined along the side.
    ZPainterPath circle;
    circle.addEllipse(ZRectF(0, 0, 20, 20));
    const ZPainterPath half = ZPathClipper::intersect(circle, ZRectF(10, -5, 20, 30));
    int curves = 0;
    for (int i = 0; i < half.elementCount(); ++i) {
        const ZPainterPath::Element e = half.elementAt(i);
        EXPECT_GE(e.x, 10 - 1e-9);
        curves += e.isCurveTo() ? 1 : 0;
    }
    EXPECT_EQ(curves, 2);
    EXPECT_TRUE(half.contains(ZPointF(15, 10)));
    EXPECT_FALSE(half.contains(ZPointF(5, 10)));
}
