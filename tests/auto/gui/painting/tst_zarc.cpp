#include "gui/painting/zarc_p.h"
#include "gui/painting/zbezier_p.h"
#include "gui/painting/zpolygon.h"
#include "gui/painting/ztransform.h"

#include "auto/gui/shared/coveragefixture.h"
#include "shared/messagecapture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

const double K = 0.5522847498;

struct Arc
{
    ZPointF start;
    ZPointF points[15];
    int count = 0;
};

Arc arcOf(const ZRectF &r, double start, double sweep)
{
    Arc a;
    a.start = zo_curves_for_arc(r, start, sweep, a.points, &a.count);
    return a;
}

// Position of p on the unit circle the rectangle's ellipse maps to: radius and angle in
// degrees (counter-clockwise on a y-down screen).
void polar(const ZRectF &r, const ZPointF &p, double *radius, double *angle)
{
    const double ux = (p.x() - r.center().x()) / (r.width() / 2);
    const double uy = -(p.y() - r.center().y()) / (r.height() / 2);
    *radius = std::hypot(ux, uy);
    *angle = std::atan2(uy, ux) * 180 / M_PI;
}

double angleDistance(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360 - d);
}

} // namespace

TEST(ZArc, ParameterForAngle)
{
    EXPECT_EQ(zo_arc_parameter_for_angle(0), 0.0);
    EXPECT_EQ(zo_arc_parameter_for_angle(90), 1.0);
    EXPECT_NEAR(zo_arc_parameter_for_angle(45), 0.5, 1e-11);
    // The quarter cubic at the parameter points in the direction of the angle.
    const ZBezier quarter{ 1, 0, 1, K, K, 1, 0, 1 };
    double last = 0;
    for (double a = 1; a < 90; a += 1) {
        const double t = zo_arc_parameter_for_angle(a);
        EXPECT_GT(t, last) << a;
        last = t;
        const ZPointF p = quarter.pointAt(t);
        // Two Newton steps on each coordinate, averaged: a few hundredths of a degree.
        EXPECT_NEAR(std::atan2(p.y(), p.x()) * 180 / M_PI, a, 0.05) << a;
    }
}

TEST(ZArc, EllipseCoordinates)
{
    const ZRectF r(10, 20, 200, 80);
    struct Case
    {
        double angle;
        ZPointF want;
    } exact[] = {
        { 0, ZPointF(210, 60) }, { 90, ZPointF(110, 20) }, { 180, ZPointF(10, 60) },
        { 270, ZPointF(110, 100) }, { 360, ZPointF(210, 60) }, { -90, ZPointF(110, 100) }, { 450, ZPointF(110, 20) },
    };
    for (const Case &c : exact) {
        ZPointF p;
        zo_find_ellipse_coords(r, c.angle, 0, &p, nullptr);
        EXPECT_NEAR(p.x(), c.want.x(), 1e-9) << c.angle;
        EXPECT_NEAR(p.y(), c.want.y(), 1e-9) << c.angle;
    }
    for (double a = -725; a < 725; a += 17.5) {
        ZPointF s, e;
        zo_find_ellipse_coords(r, a, 33, &s, &e);
        double radius, angle;
        polar(r, s, &radius, &angle);
        EXPECT_NEAR(radius, 1.0, 3e-4) << a;
        EXPECT_LT(angleDistance(angle, a), 0.05) << a;
        polar(r, e, &radius, &angle);
        EXPECT_LT(angleDistance(angle, a + 33), 0.05) << a;
    }
    ZPointF s(5, 5), e(5, 5);
    zo_find_ellipse_coords(ZRectF(), 30, 40, &s, &e);
    EXPECT_EQ(s, ZPointF(0, 0));
    EXPECT_EQ(e, ZPointF(0, 0));
}

TEST(ZArc, WholeEllipses)
{
    const ZRectF r(0, 0, 100, 50);
    struct Case
    {
        const char *name;
        double start, sweep;
        ZPointF first;
    } cases[] = {
        { "ccw", 0, 360, ZPointF(100, 25 - 25 * K) },
        { "cw", 0, -360, ZPointF(100, 25 + 25 * K) },
        { "clamped", 0, 720, ZPointF(100, 25 - 25 * K) },
        { "clamped cw", 0, -1000, ZPointF(100, 25 + 25 * K) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Arc a = arcOf(r, c.start, c.sweep);
        ASSERT_EQ(a.count, 12);
        EXPECT_EQ(a.start, ZPointF(100, 25));
        EXPECT_EQ(a.points[0], c.first);
        EXPECT_EQ(a.points[11], ZPointF(100, 25));
        // Quarter ends at the edge middles.
        const ZPointF top(50, 0), bottom(50, 50);
        EXPECT_EQ(a.points[2], c.sweep > 0 ? top : bottom);
        EXPECT_EQ(a.points[5], ZPointF(0, 25));
        EXPECT_EQ(a.points[8], c.sweep > 0 ? bottom : top);
    }
}

TEST(ZArc, PartialArcs)
{
    const ZRectF r(0, 0, 100, 50);
    {
        const Arc a = arcOf(r, 90, 90);
        ASSERT_EQ(a.count, 3);
        EXPECT_EQ(a.start, ZPointF(50, 0));
        EXPECT_EQ(a.points[2], ZPointF(0, 25));
        EXPECT_EQ(a.points[0], ZPointF(50 - 50 * K, 0));
        EXPECT_EQ(a.points[1], ZPointF(0, 25 - 25 * K));
    }
    for (double start : { 0.0, 33.0, 90.0, -45.0 }) {
        const Arc a = arcOf(r, start, 0);
        EXPECT_EQ(a.count, 0) << start;
        ZPointF want;
        zo_find_ellipse_coords(r, start, 0, &want, nullptr);
        EXPECT_NEAR(a.start.x(), want.x(), 1e-9) << start;
        EXPECT_NEAR(a.start.y(), want.y(), 1e-9) << start;
    }

    // Every arc stays on the ellipse, runs monotonically in the sweep's direction, and starts
    // and ends at the ellipse points of its angles.
    const ZRectF e(-30, 40, 140, 60);
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> startDist(-720, 720), sweepDist(-400, 400);
    for (int i = 0; i < 300; ++i) {
        const double start = i < 4 ? 90.0 * i : startDist(rng);
        const double sweep = i < 4 ? 180.0 : sweepDist(rng);
        SCOPED_TRACE("start " + std::to_string(start) + " sweep " + std::to_string(sweep));
        const Arc a = arcOf(e, start, sweep);
        ASSERT_EQ(a.count % 3, 0);
        ASSERT_LE(a.count, 15);
        // Sweeps beyond a turn are clamped to one.
        const double clamped = std::max(-360.0, std::min(360.0, sweep));
        ZPointF s, end;
        zo_find_ellipse_coords(e, start, clamped, &s, &end);
        EXPECT_EQ(a.start, s);
        if (a.count == 0)
            continue;
        EXPECT_EQ(a.points[a.count - 1], end);

        double travelled = 0;
        ZPointF from = a.start;
        double radius, prev;
        polar(e, from, &radius, &prev);
        for (int k = 0; k < a.count; k += 3) {
            const ZBezier b = ZBezier::fromPoints(from, a.points[k], a.points[k + 1], a.points[k + 2]);
            for (int j = 1; j <= 16; ++j) {
                double angle;
                polar(e, b.pointAt(j / 16.0), &radius, &angle);
                EXPECT_NEAR(radius, 1.0, 5e-4) << k << " " << j;
                double step = angle - prev;
                step -= 360 * std::round(step / 360);
                EXPECT_GE(step * (clamped > 0 ? 1 : -1), -1e-6) << k << " " << j;
                travelled += step;
                prev = angle;
            }
            from = a.points[k + 2];
        }
        EXPECT_NEAR(travelled, clamped, 0.05);
    }
}

TEST(ZArc, NaNAndNullRectangles)
{
    const double nan = std::nan("");
    const ZRectF r(0, 0, 10, 10);
    struct Case
    {
        const char *name;
        ZRectF rect;
        double start, sweep;
        bool warns;
    } cases[] = {
        { "nan start", r, nan, 90, true },
        { "nan sweep", r, 0, nan, true },
        { "nan x", ZRectF(nan, 0, 10, 10), 0, 90, true },
        { "nan height", ZRectF(0, 0, 10, nan), 0, 90, true },
        { "null rect", ZRectF(), 0, 90, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZoTest::WarningCapture warnings;
        ZPointF points[15];
        int count = 7;
        EXPECT_EQ(zo_curves_for_arc(c.rect, c.start, c.sweep, points, &count), ZPointF(0, 0));
        EXPECT_EQ(count, 0);
        EXPECT_EQ(warnings.last(),
                  c.warns ? "ZPainterPath::arcTo: Adding arc where a parameter is NaN, results are undefined" : "");
    }
}

namespace {

ZTransform randomAffine(std::mt19937 &rng)
{
    std::uniform_real_distribution<double> unit(-1, 1);
    ZTransform t;
    t.translate(128, 128);
    t.rotate(180 * unit(rng));
    t.shear(0.4 * unit(rng), 0.4 * unit(rng));
    t.scale(1 + 0.5 * unit(rng), 1 + 0.5 * unit(rng));
    t.translate(-60, -40);
    return t;
}

void setCairoMatrix(cairo_t *cr, const ZTransform &t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
    cairo_set_matrix(cr, &m);
}

} // namespace

// Arcs and pies, mapped, flattened and filled by us, against cairo's own arcs under the same map.
TEST(ZArc, CoverageAgainstCairoUnderAffineMaps)
{
    const ZRectF r(0, 0, 120, 80);
    struct Shape
    {
        const char *name;
        double start, sweep;
        bool pie;
    } shapes[] = {
        { "ellipse", 0, 360, false },
        { "ellipse cw", 0, -360, false },
        { "pie", 30, 100, true },
        { "pie cw", 200, -250, true },
        { "chord", -70, 190, false },
        { "sliver", 10, 7, true },
    };
    std::mt19937 rng(20240611);
    for (int n = 0; n < 20; ++n) {
        const ZTransform t = randomAffine(rng);
        for (const Shape &s : shapes) {
            const std::string label = std::to_string(n) + "_" + s.name;
            SCOPED_TRACE(label);
            const Arc a = arcOf(r, s.start, s.sweep);
            ASSERT_GT(a.count, 0);
            ZPolygonF poly;
            if (s.pie)
                poly << t.map(r.center());
            poly << t.map(a.start);
            ZPointF from = a.start;
            for (int k = 0; k < a.count; k += 3) {
                ZBezier::fromPoints(from, a.points[k], a.points[k + 1], a.points[k + 2]).mapBy(t).addToPolygon(&poly, 0.05);
                from = a.points[k + 2];
            }

            ZoCoverageCanvas canvas;
            canvas.label = label;
            EXPECT_TRUE(zo_compareCoverage(canvas, { poly }, [&](cairo_t *cr) {
                setCairoMatrix(cr, t);
                if (s.pie)
                    cairo_move_to(cr, r.center().x(), r.center().y());
                cairo_save(cr);
                cairo_translate(cr, r.center().x(), r.center().y());
                cairo_scale(cr, r.width() / 2, r.height() / 2);
                // cairo's angles grow clockwise on this y-down surface.
                const double a0 = -s.start * M_PI / 180, a1 = -(s.start + s.sweep) * M_PI / 180;
                if (s.sweep > 0)
                    cairo_arc_negative(cr, 0, 0, 1, a0, a1);
                else
                    cairo_arc(cr, 0, 0, 1, a0, a1);
                cairo_restore(cr);
                cairo_close_path(cr);
                cairo_identity_matrix(cr);
                cairo_fill(cr);
            }));
        }
    }
}
