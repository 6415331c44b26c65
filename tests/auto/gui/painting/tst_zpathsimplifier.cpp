// The simplifier against cairo: its polygons must not cross anywhere and must cover what
// cairo's non-zero fill of the input covers.

#include "gui/painting/zpathsimplifier_p.h"
#include "auto/gui/shared/coveragefixture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using Ring = std::vector<ZPoint>;

struct Outline
{
    ZDataBuffer<ZPoint> vertices;
    ZDataBuffer<zuint32> indices;
    std::vector<Ring> rings;
    bool wellFormed = true;
};

void simplify(const ZPainterPath &path, Outline &out, const ZTransform &t = ZTransform())
{
    zSimplifyPathOutline(path, out.vertices, out.indices, t);
    out.rings.clear();
    Ring ring;
    for (int i = 0; i < out.indices.size(); ++i) {
        const zuint32 index = out.indices.at(i);
        if (index == 0xFFFFFFFFu) {
            out.wellFormed = out.wellFormed && ring.size() >= 3;
            out.rings.push_back(ring);
            ring.clear();
        } else if (index < zuint32(out.vertices.size())) {
            ring.push_back(out.vertices.at(int(index)));
        } else {
            out.wellFormed = false;
        }
    }
    // Every ring ends with exactly one separator, the buffer included.
    out.wellFormed = out.wellFormed && ring.empty();
}

ZPoint fx(double x, double y)
{
    return ZPoint(int(std::lround(x * 256)), int(std::lround(y * 256)));
}

// Proper crossings and overlaps of two segments; shared end points are allowed.
bool segmentsCross(ZPoint a, ZPoint b, ZPoint c, ZPoint d)
{
    auto orient = [](ZPoint p, ZPoint q, ZPoint r) {
        const long long v = (long long)(q.x() - p.x()) * (r.y() - p.y())
            - (long long)(q.y() - p.y()) * (r.x() - p.x());
        return v > 0 ? 1 : v < 0 ? -1 : 0;
    };
    auto between = [](ZPoint p, ZPoint q, ZPoint r) { // r strictly inside p-q, collinear
        return r != p && r != q && std::min(p.x(), q.x()) <= r.x() && r.x() <= std::max(p.x(), q.x())
            && std::min(p.y(), q.y()) <= r.y() && r.y() <= std::max(p.y(), q.y());
    };
    const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a), o4 = orient(c, d, b);
    if (o1 * o2 < 0 && o3 * o4 < 0)
        return true;
    return (o1 == 0 && between(a, b, c)) || (o2 == 0 && between(a, b, d))
        || (o3 == 0 && between(c, d, a)) || (o4 == 0 && between(c, d, b));
}

// Counts edge pairs of the output that cross; touching at a vertex is allowed.
int crossingEdgePairs(const Outline &o)
{
    struct Edge { ZPoint a, b; };
    std::vector<Edge> edges;
    for (const Ring &r : o.rings)
        for (size_t i = 0; i < r.size(); ++i)
            edges.push_back({r[i], r[(i + 1) % r.size()]});
    int crossings = 0;
    for (size_t i = 0; i < edges.size(); ++i)
        for (size_t j = i + 1; j < edges.size(); ++j)
            crossings += segmentsCross(edges[i].a, edges[i].b, edges[j].a, edges[j].b);
    return crossings;
}

ZList<ZPolygonF> toPolygons(const Outline &o)
{
    ZList<ZPolygonF> polys;
    for (const Ring &r : o.rings) {
        ZPolygonF p;
        for (const ZPoint &pt : r)
            p << ZPointF(pt.x() / 256., pt.y() / 256.);
        polys.append(p);
    }
    return polys;
}

void fillNonZero(cairo_t *cr, const ZPainterPath &p)
{
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (int i = 0; i < p.elementCount(); ++i) {
        const ZPainterPath::Element e = p.elementAt(i);
        if (e.type == ZPainterPath::MoveToElement) {
            cairo_move_to(cr, e.x, e.y);
        } else if (e.type == ZPainterPath::LineToElement) {
            cairo_line_to(cr, e.x, e.y);
        } else if (e.type == ZPainterPath::CurveToElement) {
            const ZPainterPath::Element c2 = p.elementAt(i + 1), end = p.elementAt(i + 2);
            cairo_curve_to(cr, e.x, e.y, c2.x, c2.y, end.x, end.y);
            i += 2;
        }
    }
    cairo_fill(cr);
}

ZPainterPath square(double x, double y, double s, bool clockwise)
{
    ZPainterPath p;
    p.moveTo(x, y);
    if (clockwise) {
        p.lineTo(x + s, y);
        p.lineTo(x + s, y + s);
        p.lineTo(x, y + s);
    } else {
        p.lineTo(x, y + s);
        p.lineTo(x + s, y + s);
        p.lineTo(x + s, y);
    }
    p.closeSubpath();
    return p;
}

// Glyph-like: a few closed subpaths of lines and curves around the centre, some of which
// run backwards (holes) and cross the others or themselves.
ZPainterPath randomGlyph(std::mt19937 &rng)
{
    std::uniform_real_distribution<double> unit(0, 1);
    ZPainterPath p;
    p.setFillRule(Zo::WindingFill);
    const int subpaths = 1 + int(rng() % 3);
    for (int s = 0; s < subpaths; ++s) {
        const double cx = 40 + 48 * unit(rng), cy = 40 + 48 * unit(rng);
        const double radius = 15 + 30 * unit(rng);
        const int n = 3 + int(rng() % 6);
        const bool backwards = unit(rng) < 0.4;
        auto at = [&](double k, double r) {
            const double a = (backwards ? -1 : 1) * k * 2 * M_PI / n;
            return ZPointF(cx + r * std::cos(a), cy + r * std::sin(a));
        };
        p.moveTo(at(0, radius));
        for (int k = 1; k <= n; ++k) {
            const double r = radius * (0.5 + unit(rng));
            const int kind = int(rng() % 3);
            const ZPointF end = k == n ? at(0, radius) : at(k, r);
            if (kind == 0)
                p.lineTo(end);
            else if (kind == 1)
                p.quadTo(at(k - 0.5, r * (0.6 + unit(rng))), end);
            else
                p.cubicTo(at(k - 0.7, r * (0.4 + 1.2 * unit(rng))),
                          at(k - 0.3, r * (0.4 + 1.2 * unit(rng))), end);
        }
        p.closeSubpath();
    }
    return p;
}

} // namespace

TEST(ZPathSimplifier, SquaresAndNesting)
{
    struct Case
    {
        const char *name;
        ZPainterPath path;
        int rings;
        int firstRingSize;
    };
    ZPainterPath sameOrientation = square(10, 10, 80, true);
    sameOrientation.addPath(square(30, 30, 20, true));
    ZPainterPath opposite = square(10, 10, 80, true);
    opposite.addPath(square(30, 30, 20, false));
    ZPainterPath overlapping = square(10, 10, 40, true);
    overlapping.addPath(square(30, 30, 40, true));
    ZPainterPath duplicatePoints;
    duplicatePoints.moveTo(10, 10);
    duplicatePoints.lineTo(10.001, 10); // the same fixed-point value: dropped
    duplicatePoints.lineTo(50, 10);
    duplicatePoints.lineTo(50, 50);
    duplicatePoints.lineTo(50, 50);
    duplicatePoints.lineTo(10, 50);
    duplicatePoints.closeSubpath();
    const Case cases[] = {
        {"clockwise", square(10, 10, 50, true), 1, 4},
        {"counterClockwise", square(10, 10, 50, false), 1, 4},
        {"nestedSame", sameOrientation, 1, 4},
        {"nestedOpposite", opposite, 2, 4},
        // The union: the two crossing points join the six outer corners.
        {"overlapping", overlapping, 1, 8},
        {"duplicatePoints", duplicatePoints, 1, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Outline o;
        simplify(c.path, o);
        ASSERT_TRUE(o.wellFormed);
        ASSERT_EQ(int(o.rings.size()), c.rings);
        EXPECT_EQ(int(o.rings[0].size()), c.firstRingSize);
        EXPECT_EQ(crossingEdgePairs(o), 0);
        ZoCoverageCanvas canvas;
        canvas.width = canvas.height = 128;
        canvas.fillRule = Zo::OddEvenFill;
        canvas.label = c.name;
        EXPECT_TRUE(zo_compareCoverage(canvas, toPolygons(o),
                                       [&](cairo_t *cr) { fillNonZero(cr, c.path); }));
    }
    // The corners of a plain square are its own vertices, in ring order.
    Outline o;
    simplify(square(10, 10, 50, true), o);
    ASSERT_EQ(o.rings.size(), 1u);
    std::vector<ZPoint> corners = {fx(10, 10), fx(60, 10), fx(60, 60), fx(10, 60)};
    for (const ZPoint &corner : corners)
        EXPECT_NE(std::find(o.rings[0].begin(), o.rings[0].end(), corner), o.rings[0].end());
}

TEST(ZPathSimplifier, FigureEightKeepsBothLobes)
{
    ZPainterPath eight;
    eight.moveTo(10, 10);
    eight.lineTo(90, 90);
    eight.lineTo(90, 10);
    eight.lineTo(10, 90);
    eight.closeSubpath();
    Outline o;
    simplify(eight, o);
    ASSERT_TRUE(o.wellFormed);
    EXPECT_EQ(crossingEdgePairs(o), 0);
    // Two triangles meeting at the crossing point, which the output holds.
    int verticesAtCentre = 0;
    int total = 0;
    for (const Ring &r : o.rings) {
        total += int(r.size());
        verticesAtCentre += int(std::count(r.begin(), r.end(), fx(50, 50)));
    }
    EXPECT_EQ(total, 6);
    EXPECT_EQ(verticesAtCentre, 2);
    ZoCoverageCanvas canvas;
    canvas.width = canvas.height = 100;
    canvas.fillRule = Zo::OddEvenFill;
    EXPECT_TRUE(zo_compareCoverage(canvas, toPolygons(o),
                                   [&](cairo_t *cr) { fillNonZero(cr, eight); }));
}

TEST(ZPathSimplifier, CurvesAndDegenerateInput)
{
    // A quadratic (stored by the path as its degree-raised cubic) keeps its own control point.
    ZPainterPath quad;
    quad.moveTo(10, 80);
    quad.quadTo(50, 0, 90, 80);
    quad.closeSubpath();
    Outline o;
    simplify(quad, o);
    ASSERT_TRUE(o.wellFormed);
    ASSERT_EQ(o.rings.size(), 1u);
    ASSERT_GE(o.vertices.size(), 3);
    EXPECT_EQ(o.vertices.at(2), fx(50, 0));
    // Subdivision points of the curve follow its start; the end comes from the next edge.
    EXPECT_GT(o.rings[0].size(), 4u);
    ZoCoverageCanvas canvas;
    canvas.width = canvas.height = 100;
    canvas.fillRule = Zo::OddEvenFill;
    canvas.label = "quad";
    EXPECT_TRUE(zo_compareCoverage(canvas, toPolygons(o),
                                   [&](cairo_t *cr) { fillNonZero(cr, quad); }));

    // A cubic with a loop: its control polygon crosses itself.
    ZPainterPath loop;
    loop.moveTo(10, 50);
    loop.cubicTo(120, 100, 120, 0, 90, 50);
    loop.lineTo(90, 90);
    loop.lineTo(10, 90);
    loop.closeSubpath();
    simplify(loop, o);
    ASSERT_TRUE(o.wellFormed);
    EXPECT_EQ(crossingEdgePairs(o), 0);
    canvas.width = canvas.height = 128;
    canvas.label = "loop";
    EXPECT_TRUE(zo_compareCoverage(canvas, toPolygons(o),
                                   [&](cairo_t *cr) { fillNonZero(cr, loop); }));

    // Nothing to outline.
    ZPainterPath point;
    point.moveTo(5, 5);
    point.lineTo(5, 5);
    simplify(point, o);
    EXPECT_EQ(o.indices.size(), 0);
    simplify(ZPainterPath(), o);
    EXPECT_EQ(o.indices.size(), 0);
    EXPECT_EQ(o.vertices.size(), 0);
}

// A plain polygon without element types closes on its own and drops repeated points.
TEST(ZPathSimplifier, PolygonInputAndTransform)
{
    const ZPointF pts[] = {{1, 1}, {1, 1}, {5, 1}, {5, 4}, {1, 4}, {1, 1}};
    ZSGPathInput in;
    in.points = pts;
    in.count = 6;
    ZDataBuffer<ZPoint> vertices;
    ZDataBuffer<zuint32> indices;
    zSimplifyPathOutline(in, vertices, indices, ZTransform::fromScale(10, 10));
    ASSERT_EQ(indices.size(), 5);
    EXPECT_EQ(indices.at(4), 0xFFFFFFFFu);
    std::vector<ZPoint> ring;
    for (int i = 0; i < 4; ++i)
        ring.push_back(vertices.at(int(indices.at(i))));
    for (const ZPoint &corner : {fx(10, 10), fx(50, 10), fx(50, 40), fx(10, 40)})
        EXPECT_NE(std::find(ring.begin(), ring.end(), corner), ring.end());
}

// Random glyph-like outlines with curves, holes and self-intersections: no two output edges
// cross, and the output covers what cairo's non-zero fill of the input covers.
TEST(ZPathSimplifier, RandomGlyphsMatchNonZeroCoverage)
{
    std::mt19937 rng(129);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const ZPainterPath glyph = randomGlyph(rng);
        Outline o;
        simplify(glyph, o);
        ASSERT_TRUE(o.wellFormed);
        ASSERT_FALSE(o.rings.empty());
        EXPECT_EQ(crossingEdgePairs(o), 0);
        ZoCoverageCanvas canvas;
        canvas.width = canvas.height = 140;
        canvas.fillRule = Zo::OddEvenFill;
        canvas.label = "glyph" + std::to_string(round);
        EXPECT_TRUE(zo_compareCoverage(canvas, toPolygons(o),
                                       [&](cairo_t *cr) { fillNonZero(cr, glyph); }));
    }
}

// Large outlines must not wrap the exact products.
TEST(ZPathSimplifier, LargeCoordinates)
{
    ZPainterPath big = square(-400000, -400000, 800000, true);
    big.addPath(square(-200000, -200000, 800000, true));
    Outline o;
    simplify(big, o);
    ASSERT_TRUE(o.wellFormed);
    ASSERT_EQ(o.rings.size(), 1u);
    EXPECT_EQ(o.rings[0].size(), 8u);
    EXPECT_EQ(crossingEdgePairs(o), 0);
    EXPECT_NE(std::find(o.rings[0].begin(), o.rings[0].end(), fx(400000, -200000)),
              o.rings[0].end());
}
