#include "auto/gui/shared/coveragefixture.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>

namespace {

// A regular polygon close enough to a circle that only sub-pixel error remains.
ZPolygonF circlePolygon(double cx, double cy, double r, int n = 720)
{
    ZPolygonF p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        p.append(ZPointF(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    return p;
}

} // namespace

TEST(CoverageFixture, MatchesAndMismatchesByThreshold)
{
    ZoCoverageCanvas canvas;
    canvas.width = 100;
    canvas.height = 100;
    const ZList<ZPolygonF> circle{ circlePolygon(50, 50, 40) };

    ZoCoverageStats stats;
    EXPECT_TRUE(zo_compareCoverage(canvas, circle, [](cairo_t *cr) {
        cairo_arc(cr, 50, 50, 40, 0, 2 * M_PI);
        cairo_fill(cr);
    }, &stats));
    EXPECT_LE(stats.meanDifference, 1 / 255.);

    // One pixel more radius is a ring of about 250 fully differing pixels: 2.5 % of the canvas.
    canvas.label = "one_pixel_larger";
    EXPECT_FALSE(zo_compareCoverage(canvas, circle, [](cairo_t *cr) {
        cairo_arc(cr, 50, 50, 41, 0, 2 * M_PI);
        cairo_fill(cr);
    }, &stats));
    EXPECT_GT(stats.overFraction, 0.01);
}

TEST(CoverageFixture, FillRuleDecidesTheHole)
{
    // Two nested squares turning the same way: a hole only under the odd-even rule.
    ZPolygonF outer, inner;
    outer << ZPointF(10, 10) << ZPointF(90, 10) << ZPointF(90, 90) << ZPointF(10, 90);
    inner << ZPointF(30, 30) << ZPointF(70, 30) << ZPointF(70, 70) << ZPointF(30, 70);
    const ZList<ZPolygonF> squares{ outer, inner };
    auto solid = [](cairo_t *cr) {
        cairo_rectangle(cr, 10, 10, 80, 80);
        cairo_fill(cr);
    };

    ZoCoverageCanvas canvas;
    canvas.width = canvas.height = 100;
    canvas.fillRule = Zo::WindingFill;
    EXPECT_TRUE(zo_compareCoverage(canvas, squares, solid));
    canvas.fillRule = Zo::OddEvenFill;
    canvas.label = "odd_even";
    EXPECT_FALSE(zo_compareCoverage(canvas, squares, solid));
}

TEST(CoverageFixture, ForcedFailureWritesReadableImages)
{
    ZoCoverageCanvas canvas;
    canvas.width = 64;
    canvas.height = 48;
    canvas.label = "forced";
    const std::string dir = zo_coverageArtefactDir(canvas.label);
    const char *names[3] = { "actual.png", "expected.png", "diff.png" };
    for (const char *name : names)
        std::remove((dir + '/' + name).c_str());

    ZPolygonF square;
    square << ZPointF(8, 8) << ZPointF(40, 8) << ZPointF(40, 40) << ZPointF(8, 40);
    const testing::AssertionResult result = zo_compareCoverage(canvas, { square }, [](cairo_t *) {});
    ASSERT_FALSE(result);

    for (const char *name : names) {
        const std::string path = dir + '/' + name;
        EXPECT_NE(std::string(result.message()).find(path), std::string::npos) << result.message();
        cairo_surface_t *image = cairo_image_surface_create_from_png(path.c_str());
        EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << path;
        EXPECT_EQ(cairo_image_surface_get_width(image), 64) << path;
        EXPECT_EQ(cairo_image_surface_get_height(image), 48) << path;
        cairo_surface_destroy(image);
    }
}
