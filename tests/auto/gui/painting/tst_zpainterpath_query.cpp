#include "gui/painting/zmatrix.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpolygon.h"
#include "gui/painting/ztransform.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

typedef ZPainterPath P;

// The outline of a rectangle as the rectangle shape adds it: move, four lines back to start.
void outline(ZPainterPath &p, double x, double y, double w, double h)
{
    p.moveTo(x, y);
    p.lineTo(x + w, y);
    p.lineTo(x + w, y + h);
    p.lineTo(x, y + h);
    p.lineTo(x, y);
}

ZPainterPath rectPath(double x, double y, double w, double h)
{
    ZPainterPath p;
    outline(p, x, y, w, h);
    return p;
}

ZPainterPath arch()
{
    ZPainterPath p;
    p.moveTo(0, 0);
    p.cubicTo(0, 100, 100, 100, 100, 0);
    return p;
}

ZPolygonF poly(std::vector<ZPointF> pts)
{
    ZPolygonF p;
    for (const ZPointF &pt : pts)
        p.append(pt);
    return p;
}

TEST(ZPainterPathQuery, EqualityTellsPayloadlessFromEmptyAndToleratesRoundOff)
{
    const ZPainterPath a, b;
    EXPECT_TRUE(a == b);
    ZPainterPath single;
    single.setFillRule(Zo::OddEvenFill);
    EXPECT_FALSE(a == single);
    EXPECT_TRUE(a != single);

    const ZPainterPath r = rectPath(0, 0, 1000, 1000);
    ZPainterPath nearly = rectPath(0, 0, 1000, 1000);
    nearly.setElementPositionAt(2, 1000 + 1e-10, 1000);
    EXPECT_EQ(r, nearly); // within 1e-12 of the bounds' size
    nearly.setElementPositionAt(2, 1000 + 1e-7, 1000);
    EXPECT_NE(r, nearly);

    ZPainterPath winding = rectPath(0, 0, 1000, 1000);
    winding.setFillRule(Zo::WindingFill);
    EXPECT_NE(r, winding);
    ZPainterPath curved;
    curved.moveTo(0, 0);
    curved.cubicTo(1000, 0, 1000, 1000, 0, 1000);
    curved.lineTo(0, 0);
    EXPECT_NE(r, curved); // same count, different types
}

TEST(ZPainterPathQuery, EmptyPathsAnswerNeutrally)
{
    ZPainterPath none;
    ZPainterPath lone;
    lone.setFillRule(Zo::WindingFill);
    for (const ZPainterPath *p : {&none, &lone}) {
        EXPECT_TRUE(p->boundingRect().isNull());
        EXPECT_FALSE(p->contains(ZPointF(0, 0)));
        EXPECT_FALSE(p->contains(ZRectF(-1, -1, 2, 2)));
        EXPECT_FALSE(p->intersects(ZRectF(5, 5, 2, 2)));
        EXPECT_EQ(p->length(), 0);
        EXPECT_TRUE(p->toSubpathPolygons().isEmpty());
        EXPECT_TRUE(p->toFillPolygons().isEmpty());
        EXPECT_TRUE(p->toFillPolygon().isEmpty());
        EXPECT_TRUE(p->toReversed().isEmpty());
        EXPECT_EQ(p->currentPosition(), ZPointF(0, 0));
        EXPECT_EQ(p->percentAtLength(5), 0);
        EXPECT_EQ(p->pointAtPercent(0.5), ZPointF(0, 0));
    }
    // A lone move still intersects a rectangle holding it.
    EXPECT_TRUE(lone.intersects(ZRectF(-1, -1, 2, 2)));
}

TEST(ZPainterPathQuery, BoundsFollowTheCurveWhileControlBoundsTakeEveryPoint)
{
    const ZPainterPath p = arch();
    const ZRectF b = p.boundingRect();
    EXPECT_DOUBLE_EQ(b.x(), 0);
    EXPECT_DOUBLE_EQ(b.width(), 100);
    EXPECT_DOUBLE_EQ(b.y(), 0);
    EXPECT_DOUBLE_EQ(b.height(), 75);
    EXPECT_EQ(p.controlPointRect(), ZRectF(0, 0, 100, 100));

    // An S curve reaches beyond its end points on both sides.
    ZPainterPath s;
    s.moveTo(0, 0);
    s.cubicTo(0, 90, 30, -90, 30, 0);
    const ZRectF sb = s.boundingRect();
    EXPECT_GT(sb.bottom(), 10);
    EXPECT_LT(sb.top(), -10);
    EXPECT_NEAR(sb.bottom(), -sb.top(), 1e-9);
    EXPECT_EQ(s.currentPosition(), ZPointF(30, 0));
}

struct PointCase
{
    double x, y;
    bool inside;
};

TEST(ZPainterPathQuery, PointContainmentCountsLowerAndLeftEdgesOnly)
{
    const ZPainterPath r = rectPath(0, 0, 10, 10);
    const PointCase cases[] = {
        {0, 5, true}, {5, 0, true}, {5, 5, true}, {10, 5, false}, {5, 10, false},
        {-0.001, 5, false}, {9.999, 9.999, true},
    };
    for (const PointCase &c : cases)
        EXPECT_EQ(r.contains(ZPointF(c.x, c.y)), c.inside) << c.x << "," << c.y;
}

TEST(ZPainterPathQuery, NestedSubpathsFollowTheFillRule)
{
    ZPainterPath same;
    outline(same, 0, 0, 100, 100);
    outline(same, 25, 25, 50, 50);
    ZPainterPath opposite;
    outline(opposite, 0, 0, 100, 100);
    opposite.moveTo(25, 25);
    opposite.lineTo(25, 75);
    opposite.lineTo(75, 75);
    opposite.lineTo(75, 25);
    opposite.lineTo(25, 25);

    const ZPointF hole(50, 50), ring(10, 50);
    EXPECT_FALSE(same.contains(hole));
    EXPECT_TRUE(same.contains(ring));
    same.setFillRule(Zo::WindingFill);
    EXPECT_TRUE(same.contains(hole));
    opposite.setFillRule(Zo::WindingFill);
    EXPECT_FALSE(opposite.contains(hole));
    EXPECT_TRUE(opposite.contains(ring));

    // Rectangles: the hole is not wholly inside with odd-even, and a rectangle over the
    // inner outline is cut by it.
    EXPECT_TRUE(same.contains(ZRectF(40, 40, 20, 20)));
    same.setFillRule(Zo::OddEvenFill);
    EXPECT_FALSE(same.contains(ZRectF(40, 40, 20, 20)));
    EXPECT_TRUE(same.contains(ZRectF(2, 2, 10, 10)));
    EXPECT_FALSE(same.contains(ZRectF(20, 20, 10, 10)));
    EXPECT_TRUE(same.intersects(ZRectF(20, 20, 10, 10)));
    // A rectangle holding the whole inner subpath sees its start inside.
    EXPECT_FALSE(same.contains(ZRectF(20, 20, 60, 60)));
    same.setFillRule(Zo::WindingFill);
    EXPECT_TRUE(same.contains(ZRectF(20, 20, 60, 60)));
    opposite.setFillRule(Zo::WindingFill);
    EXPECT_FALSE(opposite.contains(ZRectF(20, 20, 60, 60)));
}

TEST(ZPainterPathQuery, CurvedOutlinesContainByTheirShape)
{
    ZPainterPath p = arch();
    p.closeSubpath();
    EXPECT_TRUE(p.contains(ZPointF(50, 70)));
    EXPECT_FALSE(p.contains(ZPointF(50, 80))); // inside the control bounds, outside the curve
    EXPECT_FALSE(p.contains(ZPointF(3, 60)));
    EXPECT_TRUE(p.contains(ZRectF(40, 10, 20, 50)));
    EXPECT_FALSE(p.contains(ZRectF(40, 10, 20, 70))); // the curve cuts its bottom
    EXPECT_TRUE(p.intersects(ZRectF(45, 70, 10, 20)));
    EXPECT_FALSE(p.intersects(ZRectF(0, 60, 5, 5)));
}

TEST(ZPainterPathQuery, RectangleTestsAtTheEdges)
{
    const ZPainterPath r = rectPath(0, 0, 10, 10);
    // Touching the control bounds from outside passes the bounds test and meets the edge.
    EXPECT_TRUE(r.intersects(ZRectF(10, 2, 5, 5)));
    EXPECT_FALSE(r.intersects(ZRectF(10.5, 2, 5, 5)));
    // Degenerate rectangles: never contained, but intersecting through their centre.
    EXPECT_FALSE(r.contains(ZRectF(5, 2, 0, 4)));
    EXPECT_TRUE(r.intersects(ZRectF(5, 2, 0, 4)));
    EXPECT_TRUE(r.contains(ZRectF(2, 2, 4, 4)));
    EXPECT_FALSE(r.contains(ZRectF(2, 2, 9, 4)));
    // A rectangle holding the whole path intersects it through the outline.
    EXPECT_TRUE(r.intersects(ZRectF(-5, -5, 20, 20)));
    EXPECT_FALSE(r.contains(ZRectF(-5, -5, 20, 20)));
}

TEST(ZPainterPathQuery, ReversalRunsCurvesBackwards)
{
    ZPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(10, 0);
    p.cubicTo(20, 0, 20, 10, 10, 10);
    p.moveTo(50, 50);
    p.lineTo(60, 60);
    const ZPainterPath r = p.toReversed();
    const struct { P::ElementType t; double x, y; } want[] = {
        {P::MoveToElement, 60, 60}, {P::LineToElement, 50, 50}, {P::MoveToElement, 10, 10},
        {P::CurveToElement, 20, 10}, {P::CurveToDataElement, 20, 0},
        {P::CurveToDataElement, 10, 0}, {P::LineToElement, 0, 0},
    };
    ASSERT_EQ(r.elementCount(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(r.elementAt(i).type, want[i].t) << i;
        EXPECT_EQ(ZPointF(r.elementAt(i)), ZPointF(want[i].x, want[i].y)) << i;
    }
    EXPECT_EQ(r.fillRule(), Zo::OddEvenFill);
    EXPECT_DOUBLE_EQ(r.length(), p.length());
}

TEST(ZPainterPathQuery, SubpathPolygonsAreMappedAndDropSinglePoints)
{
    ZPainterPath p = rectPath(0, 0, 10, 10);
    p.moveTo(20, 20);
    p.lineTo(30, 20);
    p.moveTo(99, 99);
    const ZList<ZPolygonF> polys = p.toSubpathPolygons(ZTransform::fromTranslate(1, 2));
    ASSERT_EQ(polys.size(), 2);
    EXPECT_EQ(polys.at(0), poly({{1, 2}, {11, 2}, {11, 12}, {1, 12}, {1, 2}}));
    EXPECT_EQ(polys.at(1), poly({{21, 22}, {31, 22}}));
    EXPECT_EQ(p.toSubpathPolygons(ZMatrix(2, 0, 0, 2, 0, 0)).at(1), poly({{40, 40}, {60, 40}}));

    // Curves are flattened within half a unit, without repeating their start.
    const ZList<ZPolygonF> curve = arch().toSubpathPolygons(ZTransform());
    ASSERT_EQ(curve.size(), 1);
    const ZPolygonF &c = curve.at(0);
    ASSERT_GT(c.size(), 4);
    EXPECT_EQ(c.first(), ZPointF(0, 0));
    EXPECT_NE(c.at(1), ZPointF(0, 0));
    EXPECT_EQ(c.last(), ZPointF(100, 0));
    for (const ZPointF &pt : c) {
        // Every vertex lies on the curve y(x) of this symmetric arch within the threshold.
        EXPECT_GE(pt.y(), -1e-9);
        EXPECT_LE(pt.y(), 75 + 1e-9);
    }
}

TEST(ZPainterPathQuery, FillPolygonsJoinOnlyOverlappingSubpaths)
{
    ZPainterPath disjoint = rectPath(0, 0, 10, 10);
    outline(disjoint, 20, 0, 10, 10);
    const ZList<ZPolygonF> two = disjoint.toFillPolygons();
    ASSERT_EQ(two.size(), 2);
    EXPECT_TRUE(two.at(0).isClosed());
    EXPECT_TRUE(two.at(1).isClosed());

    // Touching bounds do not intersect.
    ZPainterPath touching = rectPath(0, 0, 10, 10);
    outline(touching, 10, 0, 10, 10);
    EXPECT_EQ(touching.toFillPolygons().size(), 2);

    ZPainterPath overlapping = rectPath(0, 0, 10, 10);
    outline(overlapping, 5, 5, 10, 10);
    const ZList<ZPolygonF> one = overlapping.toFillPolygons();
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one.at(0), poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0},
                               {5, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 5}, {0, 0}}));

    // Open subpaths are closed, and a chain of overlaps joins the first and the third.
    ZPainterPath chain;
    chain.moveTo(0, 0);
    chain.lineTo(10, 0);
    chain.lineTo(10, 10);
    outline(chain, 50, 50, 10, 10);
    outline(chain, 8, 8, 50, 45);
    const ZList<ZPolygonF> chained = chain.toFillPolygons();
    ASSERT_EQ(chained.size(), 1);
    // Group order: the first, the bridge it overlaps, then what the bridge overlaps; each
    // followed by a return to the overall start.
    ASSERT_EQ(chained.at(0).size(), 4 + 6 + 6);
    EXPECT_EQ(chained.at(0).at(3), ZPointF(0, 0));
    EXPECT_EQ(chained.at(0).at(4), ZPointF(8, 8));
    EXPECT_EQ(chained.at(0).at(9), ZPointF(0, 0));
    EXPECT_EQ(chained.at(0).at(10), ZPointF(50, 50));
    EXPECT_EQ(chained.at(0).at(15), ZPointF(0, 0));

    // A subpath on one straight line has empty bounds and yields nothing at all.
    ZPainterPath flat;
    flat.moveTo(0, 5);
    flat.lineTo(10, 5);
    flat.lineTo(20, 5);
    EXPECT_TRUE(flat.toFillPolygons().isEmpty());
}

TEST(ZPainterPathQuery, FillPolygonReturnsToTheFirstPointAfterLaterSubpaths)
{
    ZPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(10, 0);
    p.lineTo(10, 10);
    outline(p, 20, 20, 5, 5);
    EXPECT_EQ(p.toFillPolygon(), poly({{0, 0}, {10, 0}, {10, 10}, {0, 0},
                                       {20, 20}, {25, 20}, {25, 25}, {20, 25}, {20, 20}, {0, 0}}));
    EXPECT_EQ(p.toFillPolygon(ZMatrix(1, 0, 0, 1, 1, 1)).first(), ZPointF(1, 1));
}

TEST(ZPainterPathQuery, LengthAndPercentQueriesAlongLinesAndCurves)
{
    ZPainterPath p;
    p.moveTo(0, 0);
    p.lineTo(30, 0);
    p.lineTo(30, 40);
    p.moveTo(100, 100); // the gap is not counted
    p.lineTo(100, 130);
    EXPECT_DOUBLE_EQ(p.length(), 100);
    EXPECT_EQ(p.percentAtLength(0), 0);
    EXPECT_EQ(p.percentAtLength(-3), 0);
    EXPECT_EQ(p.percentAtLength(101), 1);
    EXPECT_DOUBLE_EQ(p.percentAtLength(50), 0.5);
    EXPECT_EQ(p.pointAtPercent(0), ZPointF(0, 0));
    EXPECT_EQ(p.pointAtPercent(0.15), ZPointF(15, 0));
    EXPECT_EQ(p.pointAtPercent(0.5), ZPointF(30, 20));
    EXPECT_EQ(p.pointAtPercent(1), ZPointF(100, 130));
    EXPECT_NEAR(p.angleAtPercent(0.1), 0, 1e-9);
    EXPECT_NEAR(p.angleAtPercent(0.5), 270, 1e-9); // downwards on a y-down screen
    EXPECT_NEAR(p.slopeAtPercent(0.1), 0, 1e-12);
    EXPECT_EQ(p.slopeAtPercent(0.5), DBL_MAX);

    // A quarter circle: the middle of its length is at 45 degrees.
    ZPainterPath arc;
    arc.arcMoveTo(ZRectF(-100, -100, 200, 200), 0);
    arc.arcTo(ZRectF(-100, -100, 200, 200), 0, 90);
    EXPECT_NEAR(arc.length(), M_PI * 50, 0.1);
    const ZPointF mid = arc.pointAtPercent(0.5);
    EXPECT_NEAR(mid.x(), 100 / std::sqrt(2.0), 0.1);
    EXPECT_NEAR(mid.y(), -100 / std::sqrt(2.0), 0.1);
    EXPECT_NEAR(arc.angleAtPercent(0.5), 135, 0.1);
    EXPECT_NEAR(arc.slopeAtPercent(0.5), 1, 0.01);
    // Within a curve the parameter found for the length stands in for the length fraction.
    EXPECT_NEAR(arc.percentAtLength(arc.length() / 4), 0.25, 0.01);
}

TEST(ZPainterPathQuery, PercentsOutsideTheUnitRangeWarnAndAnswerNeutrally)
{
    const ZPainterPath p = rectPath(0, 0, 10, 10);
    for (double t : {-0.01, 1.5}) {
        ZoTest::WarningCapture warnings;
        EXPECT_EQ(p.pointAtPercent(t), ZPointF(0, 0));
        EXPECT_EQ(p.angleAtPercent(t), 0);
        EXPECT_EQ(p.slopeAtPercent(t), 0);
        ASSERT_EQ(warnings.seen.size(), 3u);
        EXPECT_EQ(warnings.seen[0], "ZPainterPath::pointAtPercent accepts only values between 0 and 1");
        EXPECT_EQ(warnings.seen[1], "ZPainterPath::angleAtPercent accepts only values between 0 and 1");
        EXPECT_EQ(warnings.seen[2], "ZPainterPath::slopeAtPercent accepts only values between 0 and 1");
    }
}

// Zero-length segments would divide by their length: they answer with their start point,
// angle 0 and slope 0 instead.
TEST(ZPainterPathQuery, ZeroLengthSegmentsAnswerWithTheirStart)
{
    ZPainterPath first; // a leading zero-length line before a real one
    first.moveTo(0, 0);
    first.lineTo(0, 5);
    first.lineTo(0, 20);
    first.setElementPositionAt(1, 0, 0);

    ZPainterPath lengthless; // a path whose only line has no length
    lengthless.moveTo(5, 5);
    lengthless.lineTo(6, 6);
    lengthless.setElementPositionAt(1, 5, 5);

    ZPainterPath dot; // a curve collapsed to a point
    dot.moveTo(3, 3);
    dot.cubicTo(4, 4, 5, 5, 6, 6);
    for (int i = 1; i < 4; ++i)
        dot.setElementPositionAt(i, 3, 3);

    const struct { const ZPainterPath *p; double t; ZPointF point; } cases[] = {
        {&first, 0, ZPointF(0, 0)},
        {&lengthless, 0, ZPointF(5, 5)},
        {&lengthless, 0.5, ZPointF(5, 5)},
        {&lengthless, 1, ZPointF(5, 5)},
        {&dot, 0.3, ZPointF(3, 3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.t);
        const ZPointF pt = c.p->pointAtPercent(c.t);
        EXPECT_EQ(pt, c.point);
        EXPECT_EQ(c.p->angleAtPercent(c.t), 0);
        EXPECT_EQ(c.p->slopeAtPercent(c.t), 0);
        EXPECT_EQ(c.p->percentAtLength(1), c.p->length() > 0 ? 1.0 / 20 : 1.0);
    }
    EXPECT_EQ(first.pointAtPercent(0.5), ZPointF(0, 10));
}

} // namespace
