#include "auto/gui/shared/coveragefixture.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpainterpath_p.h"
#include "gui/painting/zpolygon.h"
#include "shared/messagecapture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

typedef ZPainterPath P;

struct El
{
    P::ElementType type;
    double x, y;
};

constexpr P::ElementType M = P::MoveToElement;
constexpr P::ElementType L = P::LineToElement;
constexpr P::ElementType C = P::CurveToElement;
constexpr P::ElementType D = P::CurveToDataElement;

std::vector<El> elementsOf(const P &p)
{
    std::vector<El> r;
    for (int i = 0; i < p.elementCount(); ++i) {
        const P::Element e = p.elementAt(i);
        r.push_back({ e.type, e.x, e.y });
    }
    return r;
}

std::string describe(const std::vector<El> &els)
{
    std::string s;
    for (const El &e : els)
        s += "MLCD"[e.type] + std::string("(") + std::to_string(e.x) + "," + std::to_string(e.y) + ") ";
    return s;
}

::testing::AssertionResult sameElements(const std::vector<El> &actual, const std::vector<El> &expected)
{
    bool same = actual.size() == expected.size();
    for (size_t i = 0; same && i < actual.size(); ++i)
        same = actual[i].type == expected[i].type && std::fabs(actual[i].x - expected[i].x) <= 1e-9
                && std::fabs(actual[i].y - expected[i].y) <= 1e-9;
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << describe(actual) << "\nexpected " << describe(expected);
}

P rect10()
{
    P p;
    p.addRect(0, 0, 10, 10);
    return p;
}

TEST(ZPainterPathShapes, ElementSequencesOfEachCall)
{
    const struct {
        const char *name;
        std::function<void(P &)> build;
        std::vector<El> expected;
        int subpathStart;
    } cases[] = {
        { "rect", [](P &p) { p.addRect(0, 0, 10, 10); },
          { {M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {L, 0, 10}, {L, 0, 0} }, 0 },
        { "rect then line opens a subpath at its corner", [](P &p) { p.addRect(0, 0, 10, 10); p.lineTo(5, 5); },
          { {M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {L, 0, 10}, {L, 0, 0}, {M, 0, 0}, {L, 5, 5} }, 0 },
        { "negative width runs the other way", [](P &p) { p.addRect(0, 0, -10, 10); },
          { {M, 0, 0}, {L, -10, 0}, {L, -10, 10}, {L, 0, 10}, {L, 0, 0} }, 0 },
        { "rect reuses a trailing move", [](P &p) { p.lineTo(3, 3); p.moveTo(7, 7); p.addRect(1, 2, 3, 4); },
          { {M, 0, 0}, {L, 3, 3}, {M, 1, 2}, {L, 4, 2}, {L, 4, 6}, {L, 1, 6}, {L, 1, 2} }, 2 },
        { "second rect", [](P &p) { p.addRect(0, 0, 1, 1); p.addRect(5, 5, 1, 1); },
          { {M, 0, 0}, {L, 1, 0}, {L, 1, 1}, {L, 0, 1}, {L, 0, 0},
            {M, 5, 5}, {L, 6, 5}, {L, 6, 6}, {L, 5, 6}, {L, 5, 5} }, 5 },
        { "polygon stays open", [](P &p) { p.addPolygon(ZPolygonF() << ZPointF(1, 1) << ZPointF(5, 1) << ZPointF(5, 5)); p.lineTo(9, 9); },
          { {M, 1, 1}, {L, 5, 1}, {L, 5, 5}, {L, 9, 9} }, 0 },
        { "empty polygon", [](P &p) { p.moveTo(2, 2); p.addPolygon(ZPolygonF()); },
          { {M, 2, 2} }, 0 },
        { "round rect without roundness is a rect", [](P &p) { p.addRoundRect(ZRectF(0, 0, 10, 10), 0, 50); },
          { {M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {L, 0, 10}, {L, 0, 0} }, 0 },
        { "round rect without roundness keeps a negative size", [](P &p) { p.addRoundRect(ZRectF(0, 0, -10, 10), 50, 0); },
          { {M, 0, 0}, {L, -10, 0}, {L, -10, 10}, {L, 0, 10}, {L, 0, 0} }, 0 },
        { "rounded rect without radius is the normalised rect", [](P &p) { p.addRoundedRect(ZRectF(10, 10, -10, -10), 0, 5); },
          { {M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {L, 0, 10}, {L, 0, 0} }, 0 },
        { "path onto a trailing move drops it", [](P &p) { p.moveTo(50, 50); p.addPath(rect10()); },
          { {M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {L, 0, 10}, {L, 0, 0} }, 0 },
        { "closed path appended, next line moves first", [](P &p) { p.lineTo(1, 1); p.addPath(rect10()); p.lineTo(5, 5); },
          { {M, 0, 0}, {L, 1, 1}, {M, 0, 0}, {L, 10, 0}, {L, 10, 10}, {L, 0, 10}, {L, 0, 0}, {M, 0, 0}, {L, 5, 5} }, 2 },
        { "open path appended, next line continues", [](P &p) {
              P q; q.moveTo(20, 20); q.lineTo(30, 20);
              p.lineTo(1, 1); p.addPath(q); p.lineTo(30, 30); },
          { {M, 0, 0}, {L, 1, 1}, {M, 20, 20}, {L, 30, 20}, {L, 30, 30} }, 2 },
        { "path added to itself", [](P &p) { p.moveTo(1, 1); p.lineTo(2, 2); p.addPath(p); },
          { {M, 1, 1}, {L, 2, 2}, {M, 1, 1}, {L, 2, 2} }, 2 },
        { "connect where the other starts adds no zero-length line", [](P &p) {
              P q; q.moveTo(10, 0); q.lineTo(10, 10);
              p.lineTo(10, 0); p.connectPath(q); },
          { {M, 0, 0}, {L, 10, 0}, {L, 10, 10} }, 0 },
        { "connect across a gap draws a line", [](P &p) {
              P q; q.moveTo(20, 0); q.lineTo(20, 10);
              p.lineTo(10, 0); p.connectPath(q); },
          { {M, 0, 0}, {L, 10, 0}, {L, 20, 0}, {L, 20, 10} }, 0 },
        { "connect keeps the other's later subpaths", [](P &p) {
              P q; q.moveTo(20, 0); q.lineTo(20, 10); q.moveTo(30, 0); q.lineTo(30, 10);
              p.lineTo(10, 0); p.connectPath(q); },
          { {M, 0, 0}, {L, 10, 0}, {L, 20, 0}, {L, 20, 10}, {M, 30, 0}, {L, 30, 10} }, 4 },
        { "connect onto nothing but a move takes the other whole", [](P &p) {
              P q; q.moveTo(20, 0); q.lineTo(20, 10);
              p.moveTo(5, 5); p.connectPath(q); },
          { {M, 20, 0}, {L, 20, 10} }, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        P p;
        c.build(p);
        EXPECT_TRUE(sameElements(elementsOf(p), c.expected));
        ASSERT_NE(p.d_func(), nullptr);
        EXPECT_EQ(p.d_func()->subpathStart, c.subpathStart);
    }
}

TEST(ZPainterPathShapes, NullFiguresAndEmptyPathsChangeNothing)
{
    P p;
    p.addRect(ZRectF(5, 5, 0, 0));
    p.addEllipse(ZRectF(5, 5, 0, 0));
    p.addRoundedRect(ZRectF(5, 5, 0, 0), 2, 2);
    p.addRoundRect(ZRectF(5, 5, 0, 0), 20, 20);
    p.addRoundRect(ZRectF(5, 5, 0, 0), 20);
    p.addPolygon(ZPolygonF());
    p.addPath(P());
    p.connectPath(P());
    EXPECT_EQ(p.d_func(), nullptr);

    // A flat rectangle is not null: with one side zero it comes out as a plain rectangle.
    P flat;
    flat.addRoundRect(ZRectF(0, 0, -10, 0), 50);
    EXPECT_EQ(flat.elementCount(), 5);
}

TEST(ZPainterPathShapes, ClosedShapesMarkConvexOnlyOnAnEmptyPath)
{
    const std::function<void(P &)> shapes[] = {
        [](P &p) { p.addRect(0, 0, 10, 10); },
        [](P &p) { p.addEllipse(0, 0, 10, 10); },
        [](P &p) { p.addRoundedRect(ZRectF(0, 0, 10, 10), 2, 2); },
        [](P &p) { p.addRoundRect(ZRectF(0, 0, 10, 10), 30); },
    };
    for (size_t i = 0; i < sizeof(shapes) / sizeof(shapes[0]); ++i) {
        SCOPED_TRACE(i);
        P empty;
        shapes[i](empty);
        EXPECT_TRUE(empty.d_func()->convexHint);
        EXPECT_TRUE(empty.d_func()->needsMoveTo);

        P busy;
        busy.lineTo(50, 50);
        shapes[i](busy);
        EXPECT_FALSE(busy.d_func()->convexHint);
    }

    // A shape added to a shared path leaves the other handle alone.
    P a = rect10();
    P b = a;
    b.addEllipse(20, 20, 10, 10);
    EXPECT_EQ(a.elementCount(), 5);
    EXPECT_EQ(b.elementCount(), 18);
}

TEST(ZPainterPathShapes, NonFiniteRectanglesWarnAndChangeNothing)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char *warning;
        std::function<void(P &, double, int)> call;
    } ops[] = {
        { "ZPainterPath::addRect: Adding rect where a parameter is NaN or Inf, ignoring call",
          [](P &p, double v, int i) { double a[4] = { 1, 2, 3, 4 }; a[i] = v; p.addRect(a[0], a[1], a[2], a[3]); } },
        { "ZPainterPath::addEllipse: Adding ellipse where a parameter is NaN or Inf, ignoring call",
          [](P &p, double v, int i) { double a[4] = { 1, 2, 3, 4 }; a[i] = v; p.addEllipse(a[0], a[1], a[2], a[3]); } },
    };
    for (const auto &op : ops) {
        for (double v : { nan, inf, -inf }) {
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE(std::string(op.warning) + " arg " + std::to_string(i));
                P p = rect10();
                ZoTest::WarningCapture warnings;
                op.call(p, v, i);
                ASSERT_EQ(warnings.seen.size(), 1u);
                EXPECT_EQ(warnings.seen[0], op.warning);
                EXPECT_TRUE(sameElements(elementsOf(p), elementsOf(rect10())));
            }
        }
    }
}

TEST(ZPainterPathShapes, EllipseIsOneMoveAndFourCurves)
{
    P p;
    p.addEllipse(ZRectF(0, 0, 100, 50));
    ASSERT_EQ(p.elementCount(), 13);
    EXPECT_EQ(p.elementAt(0).type, M);
    EXPECT_EQ(p.elementAt(0).x, 100);
    EXPECT_EQ(p.elementAt(0).y, 25);
    for (int i = 1; i < 13; i += 3) {
        EXPECT_EQ(p.elementAt(i).type, C);
        EXPECT_EQ(p.elementAt(i + 1).type, D);
        EXPECT_EQ(p.elementAt(i + 2).type, D);
    }
    // A negative sweep turns toward larger y first: bottom, left, top, back to the right.
    const ZPointF quarters[] = { {50, 50}, {0, 25}, {50, 0}, {100, 25} };
    for (int q = 0; q < 4; ++q) {
        const P::Element e = p.elementAt(3 + 3 * q);
        EXPECT_NEAR(e.x, quarters[q].x(), 1e-9);
        EXPECT_NEAR(e.y, quarters[q].y(), 1e-9);
    }

    P centred;
    centred.addEllipse(ZPointF(50, 25), 50, 25);
    EXPECT_TRUE(sameElements(elementsOf(centred), elementsOf(p)));
}

TEST(ZPainterPathShapes, RoundnessAndRadiiClampAndScale)
{
    const ZRectF r(0, 0, 200, 100);
    const struct {
        const char *name;
        std::function<void(P &)> a;
        std::function<void(P &)> b;
    } same[] = {
        { "150 becomes 99", [&](P &p) { p.addRoundRect(r, 150, 150); }, [&](P &p) { p.addRoundRect(r, 99, 99); } },
        { "one roundness on a wide rect", [&](P &p) { p.addRoundRect(r, 50); }, [&](P &p) { p.addRoundRect(r, 25, 50); } },
        { "one roundness on a tall rect", [&](P &p) { p.addRoundRect(ZRectF(0, 0, 100, 200), 50); },
          [&](P &p) { p.addRoundRect(ZRectF(0, 0, 100, 200), 50, 25); } },
        { "absolute radius beyond half the side is 100 %",
          [&](P &p) { p.addRoundedRect(r, 500, 500, Zo::AbsoluteSize); },
          [&](P &p) { p.addRoundedRect(r, 100, 100, Zo::RelativeSize); } },
        { "relative above 100 is 100",
          [&](P &p) { p.addRoundedRect(r, 300, 100, Zo::RelativeSize); },
          [&](P &p) { p.addRoundedRect(r, 100, 100, Zo::RelativeSize); } },
        { "absolute radii are percentages of the half sides",
          [&](P &p) { p.addRoundedRect(r, 10, 10, Zo::AbsoluteSize); },
          [&](P &p) { p.addRoundedRect(r, 10, 20, Zo::RelativeSize); } },
        { "integer roundness equals the same relative radius",
          [&](P &p) { p.addRoundRect(r, 30, 40); },
          [&](P &p) { p.addRoundedRect(r, 30, 40, Zo::RelativeSize); } },
        { "negative sizes are normalised",
          [&](P &p) { p.addRoundedRect(ZRectF(200, 100, -200, -100), 20, 10); },
          [&](P &p) { p.addRoundedRect(r, 20, 10); } },
    };
    for (const auto &c : same) {
        SCOPED_TRACE(c.name);
        P a, b;
        c.a(a);
        c.b(b);
        EXPECT_TRUE(sameElements(elementsOf(a), elementsOf(b)));
    }

    // Corner ellipses of 20 x 10 (radii 10 and 5): the outline starts on the left side
    // below the top-left corner and closes there.
    P p;
    p.addRoundedRect(r, 10, 5);
    ASSERT_GE(p.elementCount(), 2);
    EXPECT_EQ(p.elementAt(0).type, M);
    EXPECT_NEAR(p.elementAt(0).x, 0, 1e-9);
    EXPECT_NEAR(p.elementAt(0).y, 5, 1e-9);
    const P::Element last = p.elementAt(p.elementCount() - 1);
    EXPECT_EQ(last.x, 0);
    EXPECT_EQ(last.y, 5);
    EXPECT_TRUE(p.d_func()->needsMoveTo);
}

// Cairo's own rounded rectangle: four elliptical corners from scaled circle arcs.
void cairoRoundedRect(cairo_t *cr, double x, double y, double w, double h, double rx, double ry)
{
    auto corner = [&](double cx, double cy, double a0, double a1) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, a0, a1);
        cairo_restore(cr);
    };
    cairo_new_sub_path(cr);
    corner(x + w - rx, y + ry, -M_PI / 2, 0);
    corner(x + w - rx, y + h - ry, 0, M_PI / 2);
    corner(x + rx, y + h - ry, M_PI / 2, M_PI);
    corner(x + rx, y + ry, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

TEST(ZPainterPathShapes, RoundedRectanglesAndEllipsesCoverWhatCairoDraws)
{
    const struct {
        const char *name;
        ZRectF rect;
        double rx, ry; // absolute radii
    } cases[] = {
        { "small", ZRectF(20, 30, 200, 120), 10, 10 },
        { "elliptic", ZRectF(20, 30, 200, 120), 60, 25 },
        { "pill", ZRectF(30, 80, 190, 80), 95, 40 },
        { "full", ZRectF(40, 40, 160, 160), 80, 80 },
        { "thin", ZRectF(10, 100, 236, 12), 30, 6 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        P p;
        p.addRoundedRect(c.rect, c.rx, c.ry, Zo::AbsoluteSize);
        ZoCoverageCanvas canvas;
        canvas.label = c.name;
        EXPECT_TRUE(zo_compareCoverage(canvas, p.toFillPolygons(), [&](cairo_t *cr) {
            cairoRoundedRect(cr, c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height(), c.rx, c.ry);
            cairo_fill(cr);
        }));

        P percent;
        percent.addRoundRect(c.rect, int(std::lround(100 * c.rx / (c.rect.width() / 2))),
                             int(std::lround(100 * c.ry / (c.rect.height() / 2))));
        ZoCoverageCanvas canvas2;
        canvas2.label = std::string(c.name) + "_int";
        const double rx = c.rect.width() / 2 * zMin(99.0, std::round(100 * c.rx / (c.rect.width() / 2))) / 100;
        const double ry = c.rect.height() / 2 * zMin(99.0, std::round(100 * c.ry / (c.rect.height() / 2))) / 100;
        EXPECT_TRUE(zo_compareCoverage(canvas2, percent.toFillPolygons(), [&](cairo_t *cr) {
            cairoRoundedRect(cr, c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height(), rx, ry);
            cairo_fill(cr);
        }));
    }

    // Ellipses, and shapes that overlap under the odd-even rule.
    P shapes;
    shapes.addEllipse(ZRectF(20, 40, 200, 100));
    shapes.addRect(ZRectF(100, 20, 60, 200));
    ZoCoverageCanvas canvas;
    canvas.fillRule = Zo::OddEvenFill;
    canvas.label = "ellipse_rect";
    EXPECT_TRUE(zo_compareCoverage(canvas, shapes.toFillPolygons(), [](cairo_t *cr) {
        cairo_save(cr);
        cairo_translate(cr, 120, 90);
        cairo_scale(cr, 100, 50);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_new_sub_path(cr);
        cairo_rectangle(cr, 100, 20, 60, 200);
        cairo_fill(cr);
    }));
}

} // namespace
