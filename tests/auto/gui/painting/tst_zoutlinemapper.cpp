// Paths go through the outline mapper and the gray rasteriser into an 8-bit coverage image,
// which must match cairo's antialiased fill of the same path: transforms, both fill rules,
// curves, clipping and shapes far beyond the rasteriser's coordinate range.
#include "gui/painting/zgrayraster_p.h"
#include "gui/painting/zoutlinemapper_p.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/ztransform.h"
#include "gui/painting/zvectorpath_p.h"
#include "shared/messagecapture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <random>
#include <vector>

namespace {

struct CoverageImage
{
    int width;
    int height;
    std::vector<unsigned char> pixels;
    int outOfBounds = 0;
    int overlaps = 0;
};

void writeSpans(int count, const ZO_FT_Span *spans, void *user)
{
    CoverageImage *img = static_cast<CoverageImage *>(user);
    for (int i = 0; i < count; ++i) {
        const ZO_FT_Span &s = spans[i];
        if (s.y < 0 || s.y >= img->height || s.x < 0 || s.x + s.len > img->width) {
            ++img->outOfBounds;
            continue;
        }
        for (int x = s.x; x < s.x + s.len; ++x) {
            unsigned char &p = img->pixels[size_t(s.y) * img->width + x];
            if (p)
                ++img->overlaps;
            p = s.coverage;
        }
    }
}

// Renders an outline with a generous pool; returns the rasteriser's code.
int rasterise(const ZO_FT_Outline *outline, CoverageImage &img)
{
    alignas(16) static unsigned char pool[65536];
    ZO_FT_Raster raster = nullptr;
    EXPECT_EQ(zo_ft_gray_raster_new(&raster), 0);
    zo_ft_gray_raster_reset(raster, pool, sizeof(pool));
    ZO_FT_Raster_Params params = {};
    params.source = outline;
    params.flags = ZO_FT_RASTER_FLAG_AA | ZO_FT_RASTER_FLAG_DIRECT | ZO_FT_RASTER_FLAG_CLIP;
    params.gray_spans = writeSpans;
    params.user = &img;
    params.clip_box = {0, 0, img.width, img.height};
    const int rc = zo_ft_gray_raster_render(raster, &params);
    zo_ft_gray_raster_done(raster);
    return rc;
}

CoverageImage renderOurs(const ZPainterPath &path, const ZTransform &t, int w, int h)
{
    CoverageImage img{w, h, std::vector<unsigned char>(size_t(w) * h, 0)};
    ZOutlineMapper mapper;
    mapper.setMatrix(t);
    mapper.setClipRect(ZRect(0, 0, w, h));
    const ZO_FT_Outline *outline = mapper.convertPath(path);
    if (outline) {
        EXPECT_EQ(rasterise(outline, img), 0);
    }
    return img;
}

std::vector<unsigned char> renderCairo(const ZPainterPath &devicePath, int w, int h)
{
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t *cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_tolerance(cr, 0.01);
    cairo_set_fill_rule(cr, devicePath.fillRule() == Zo::WindingFill ? CAIRO_FILL_RULE_WINDING
                                                                     : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    for (int i = 0; i < devicePath.elementCount(); ++i) {
        const ZPainterPath::Element e = devicePath.elementAt(i);
        if (e.type == ZPainterPath::MoveToElement) {
            cairo_close_path(cr);
            cairo_move_to(cr, e.x, e.y);
        } else if (e.type == ZPainterPath::LineToElement) {
            cairo_line_to(cr, e.x, e.y);
        } else if (e.type == ZPainterPath::CurveToElement) {
            const ZPainterPath::Element c2 = devicePath.elementAt(i + 1);
            const ZPainterPath::Element to = devicePath.elementAt(i + 2);
            cairo_curve_to(cr, e.x, e.y, c2.x, c2.y, to.x, to.y);
            i += 2;
        }
    }
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_surface_flush(surface);
    std::vector<unsigned char> out(size_t(w) * h);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[size_t(y) * w + x] = data[y * stride + x];
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return out;
}

struct Difference
{
    double mean = 0;
    int max = 0;
    long long sum = 0;
};

Difference compare(const CoverageImage &ours, const std::vector<unsigned char> &ref)
{
    Difference d;
    for (size_t i = 0; i < ref.size(); ++i) {
        const int delta = std::abs(int(ours.pixels[i]) - int(ref[i]));
        d.sum += ref[i];
        d.mean += delta;
        if (delta > d.max)
            d.max = delta;
    }
    d.mean /= double(ref.size());
    return d;
}

// Simple shapes must match everywhere: within 32/255 for straight edges, within 64/255 for
// curves, which are flattened to chords up to a quarter pixel inside them. Where edges cross inside a pixel the coverage comes
// from the pixel's accumulated signed area rather than per-sample rule tests, so shapes that
// cross themselves may differ there: those pixels must stay rare (0.5 %).
enum class Kind { Lines, Curves, CrossesItself };

void expectMatchesCairo(const ZPainterPath &path, const ZTransform &t, const char *what, Kind kind,
                        int w = 128, int h = 128)
{
    const CoverageImage ours = renderOurs(path, t, w, h);
    const std::vector<unsigned char> ref = renderCairo(t.map(path), w, h);
    const Difference d = compare(ours, ref);
    EXPECT_EQ(ours.outOfBounds, 0) << what;
    EXPECT_EQ(ours.overlaps, 0) << what;
    EXPECT_GT(d.sum, 0) << what << ": the case must cover part of the canvas";
    EXPECT_LE(d.mean, 1.0) << what;
    if (kind == Kind::CrossesItself) {
        int over = 0;
        for (size_t i = 0; i < ref.size(); ++i)
            over += std::abs(int(ours.pixels[i]) - int(ref[i])) > 32;
        EXPECT_LE(over, w * h / 200) << what;
    } else {
        EXPECT_LE(d.max, kind == Kind::Lines ? 32 : 64) << what;
    }
}

ZPainterPath randomPolygon(std::mt19937 &rng, int points, double lo, double hi, Zo::FillRule rule)
{
    std::uniform_real_distribution<double> c(lo, hi);
    ZPainterPath p;
    p.setFillRule(rule);
    p.moveTo(c(rng), c(rng));
    for (int i = 1; i < points; ++i)
        p.lineTo(c(rng), c(rng));
    p.closeSubpath();
    return p;
}

// Vertices sorted by angle around a centre: a simple polygon, no edge crossings.
ZPainterPath randomStar(std::mt19937 &rng, int points, double cx, double cy, double rmax, Zo::FillRule rule)
{
    std::uniform_real_distribution<double> r(rmax * 0.2, rmax);
    std::uniform_real_distribution<double> a(0, 2 * M_PI);
    std::vector<double> angles(static_cast<size_t>(points));
    for (double &v : angles)
        v = a(rng);
    std::sort(angles.begin(), angles.end());
    ZPainterPath p;
    p.setFillRule(rule);
    for (int i = 0; i < points; ++i) {
        const double rad = r(rng);
        const ZPointF pt(cx + rad * std::cos(angles[size_t(i)]), cy + rad * std::sin(angles[size_t(i)]));
        if (i == 0)
            p.moveTo(pt);
        else
            p.lineTo(pt);
    }
    p.closeSubpath();
    return p;
}

// An ellipse with an elliptic hole (a hole under odd-even, doubled under winding) and a
// rounded rectangle apart from them; curves that do not cross.
ZPainterPath randomEllipses(std::mt19937 &rng, Zo::FillRule rule)
{
    std::uniform_real_distribution<double> u(0, 1);
    ZPainterPath p;
    p.setFillRule(rule);
    const double cx = 40 + 20 * u(rng), cy = 40 + 20 * u(rng);
    const double rx = 15 + 25 * u(rng), ry = 15 + 25 * u(rng);
    p.addEllipse(ZPointF(cx, cy), rx, ry);
    p.addEllipse(ZPointF(cx + 2 * u(rng), cy), rx * 0.5, ry * (0.3 + 0.4 * u(rng)));
    p.addRoundedRect(ZRectF(95 + 5 * u(rng), 20 + 60 * u(rng), 25, 30 + 10 * u(rng)), 3 + 8 * u(rng), 5);
    return p;
}

ZPainterPath randomCurves(std::mt19937 &rng, int curves, double lo, double hi, Zo::FillRule rule)
{
    std::uniform_real_distribution<double> c(lo, hi);
    ZPainterPath p;
    p.setFillRule(rule);
    p.moveTo(c(rng), c(rng));
    for (int i = 0; i < curves; ++i)
        p.cubicTo(c(rng), c(rng), c(rng), c(rng), c(rng), c(rng));
    p.closeSubpath();
    return p;
}

struct TransformCase
{
    const char *name;
    ZTransform t;
};

std::vector<TransformCase> transforms()
{
    ZTransform rotate;
    rotate.translate(64, 64);
    rotate.rotate(33);
    rotate.translate(-64, -64);
    ZTransform shear;
    shear.shear(0.3, -0.2);
    ZTransform project(1, 0, 0.0015, 0, 1, 0.001, 4, 3, 1);
    return {{"identity", ZTransform()},
            {"translate", ZTransform::fromTranslate(7.25, -3.5)},
            {"scale", ZTransform::fromScale(1.7, 0.6)},
            {"rotate", rotate},
            {"shear", shear},
            {"projective", project}};
}

TEST(OutlineMapperCoverageTest, RandomPolygonsAndCurvesMatchCairo)
{
    std::mt19937 rng(4321);
    for (const TransformCase &tc : transforms()) {
        for (Zo::FillRule rule : {Zo::OddEvenFill, Zo::WindingFill}) {
            for (int round = 0; round < 6; ++round) {
                SCOPED_TRACE(testing::Message() << tc.name << " rule " << int(rule) << " round " << round);
                // Points partly outside the canvas exercise the clip box.
                expectMatchesCairo(randomStar(rng, 3 + round * 5, 60, 64, 90, rule), tc.t, "star", Kind::Lines);
                expectMatchesCairo(randomEllipses(rng, rule), tc.t, "ellipses", Kind::Curves);
                expectMatchesCairo(randomPolygon(rng, 3 + round * 3, -20, 148, rule), tc.t, "polygon", Kind::CrossesItself);
                expectMatchesCairo(randomCurves(rng, 1 + round, -10, 138, rule), tc.t, "curves", Kind::CrossesItself);
            }
        }
    }
}

TEST(OutlineMapperCoverageTest, ShapesBeyondTheCoordinateLimitAreClippedFirst)
{
    struct Case
    {
        const char *name;
        ZPainterPath path;
    };
    ZPainterPath far;
    far.moveTo(-40000, -30000);
    far.lineTo(50000, 64);
    far.lineTo(-35000, 90000);
    ZPainterPath wide; // within ±32767 but wider than 32767
    wide.moveTo(-30000, 10);
    wide.lineTo(30000, 100);
    wide.lineTo(30000, 120);
    wide.lineTo(-30000, 40);
    ZPainterPath nearLimit; // corners at the limit itself
    nearLimit.moveTo(-32767, -32767);
    nearLimit.lineTo(32767, 32767 / 4);
    nearLimit.lineTo(0, 32767);
    ZPainterPath curvedFar;
    curvedFar.setFillRule(Zo::WindingFill);
    curvedFar.moveTo(-50000, 64);
    curvedFar.cubicTo(0, -50000, 100, 50000, 50000, 30);
    curvedFar.lineTo(64, 80000);
    const Case cases[] = {{"far", far}, {"wide", wide}, {"near limit", nearLimit}, {"curved far", curvedFar}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CoverageImage ours = renderOurs(c.path, ZTransform(), 128, 128);
        const std::vector<unsigned char> ref = renderCairo(c.path, 128, 128);
        const Difference d = compare(ours, ref);
        ASSERT_GT(d.sum, 0) << "the case must cover part of the canvas";
        EXPECT_EQ(ours.outOfBounds, 0);
        EXPECT_LE(d.mean, 1.0);
        EXPECT_LE(d.max, 32);
    }
}

TEST(OutlineMapperTest, ShapeWhollyOutsideTheClipAfterClippingGivesNoOutline)
{
    ZPainterPath p;
    p.addRect(ZRectF(40000, 40000, 100, 100));
    ZOutlineMapper mapper;
    mapper.setMatrix(ZTransform());
    mapper.setClipRect(ZRect(0, 0, 100, 100));
    EXPECT_EQ(mapper.convertPath(p), nullptr);
    // In range again: the mapper recovers.
    p = ZPainterPath();
    p.addRect(ZRectF(10, 10, 20, 20));
    EXPECT_NE(mapper.convertPath(p), nullptr);
}

TEST(OutlineMapperTest, ConversionOfElementsToFixedPoint)
{
    ZOutlineMapper mapper;
    mapper.setMatrix(ZTransform());
    mapper.setClipRect(ZRect(0, 0, 100, 100));

    // A single move gives an empty but valid outline.
    const double movePoint[] = {3, 4};
    const ZPainterPath::ElementType moveType[] = {ZPainterPath::MoveToElement};
    const ZO_FT_Outline *empty = mapper.convertPath(ZVectorPath(movePoint, 1, moveType));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->n_contours, 0);
    EXPECT_EQ(empty->n_points, 0);

    // Halves round upward; open subpaths are closed back to their start.
    mapper.beginOutline(Zo::OddEvenFill);
    mapper.moveTo(ZPointF(0.5 / 64, -0.5 / 64));
    mapper.lineTo(ZPointF(-1.5 / 64, 10));
    mapper.lineTo(ZPointF(20, 10));
    mapper.moveTo(ZPointF(30, 30));
    mapper.lineTo(ZPointF(40, 30));
    mapper.lineTo(ZPointF(40, 40));
    mapper.lineTo(ZPointF(30, 30)); // closed explicitly: no extra point
    mapper.endOutline();
    const ZO_FT_Outline *o = mapper.outline();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->flags, ZO_FT_OUTLINE_EVEN_ODD_FILL);
    ASSERT_EQ(o->n_contours, 2);
    ASSERT_EQ(o->n_points, 8);
    EXPECT_EQ(o->contours[0], 3);
    EXPECT_EQ(o->contours[1], 7);
    const int expected[][2] = {{1, 0}, {-1, 640}, {1280, 640}, {1, 0},
                               {1920, 1920}, {2560, 1920}, {2560, 2560}, {1920, 1920}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(o->points[i].x, expected[i][0]) << i;
        EXPECT_EQ(o->points[i].y, expected[i][1]) << i;
        EXPECT_EQ(o->tags[i], ZO_FT_CURVE_TAG_ON) << i;
    }
}

TEST(OutlineMapperTest, ProjectiveTransformKeepsTheRuleAndFlattensCurves)
{
    ZPainterPath p;
    p.setFillRule(Zo::OddEvenFill);
    p.moveTo(10, 10);
    p.cubicTo(80, 0, 100, 90, 20, 100);
    p.closeSubpath();
    ZOutlineMapper mapper;
    mapper.setMatrix(ZTransform(1, 0, 0.001, 0, 1, 0.002, 0, 0, 1));
    mapper.setClipRect(ZRect(0, 0, 200, 200));
    const ZO_FT_Outline *o = mapper.convertPath(p);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->flags, ZO_FT_OUTLINE_EVEN_ODD_FILL);
    EXPECT_GT(o->n_points, 8);
    for (int i = 0; i < o->n_points; ++i)
        EXPECT_EQ(o->tags[i], ZO_FT_CURVE_TAG_ON) << i;
}

TEST(OutlineMapperTest, VectorPathsConvertWithAndWithoutElementTypes)
{
    // A plain polygon and the same shape with types must fill the same pixels.
    const double pts[] = {10, 10, 90, 20, 50, 100};
    const ZPainterPath::ElementType types[] = {ZPainterPath::MoveToElement, ZPainterPath::LineToElement,
                                               ZPainterPath::LineToElement};
    const ZVectorPath plain(pts, 3, nullptr, ZVectorPath::polygonFlags(ZVectorPath::WindingMode));
    const ZVectorPath typed(pts, 3, types, ZVectorPath::polygonFlags(ZVectorPath::OddEvenMode));
    ZOutlineMapper mapper;
    mapper.setMatrix(ZTransform());
    mapper.setClipRect(ZRect(0, 0, 128, 128));

    CoverageImage a{128, 128, std::vector<unsigned char>(128 * 128, 0)};
    const ZO_FT_Outline *o = mapper.convertPath(plain);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->flags, 0);
    EXPECT_EQ(o->n_points, 4); // closed with a bare point
    EXPECT_EQ(rasterise(o, a), 0);

    CoverageImage b{128, 128, std::vector<unsigned char>(128 * 128, 0)};
    o = mapper.convertPath(typed);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->flags, ZO_FT_OUTLINE_EVEN_ODD_FILL);
    EXPECT_EQ(rasterise(o, b), 0);
    EXPECT_EQ(a.pixels, b.pixels);

    ZPainterPath tri;
    tri.moveTo(10, 10);
    tri.lineTo(90, 20);
    tri.lineTo(50, 100);
    const Difference d = compare(a, renderCairo(tri, 128, 128));
    EXPECT_LE(d.mean, 1.0);
    EXPECT_LE(d.max, 32);
}

TEST(OutlineMapperTest, BuffersThatCannotGrowDropTheShapeWithAWarning)
{
    ZPainterPath p;
    p.moveTo(0, 0);
    for (int i = 1; i < 500; ++i)
        p.lineTo(i % 97, i % 89);
    ZOutlineMapper mapper;
    mapper.setMatrix(ZTransform());
    mapper.setClipRect(ZRect(0, 0, 100, 100));
    mapper.setBufferLimitForTest(1024);
    {
        ZoTest::WarningCapture warnings;
        EXPECT_EQ(mapper.convertPath(p), nullptr);
        EXPECT_EQ(warnings.last(), "ZPainter: Rasterization of primitive failed");
    }
    // Curves fail in their flattening, and a small shape still fits afterwards.
    ZPainterPath curves;
    curves.moveTo(0, 0);
    for (int i = 0; i < 50; ++i)
        curves.cubicTo(i * 2, 90, i * 2 + 1, -90, i * 2 + 2, 0);
    {
        ZoTest::WarningCapture warnings;
        EXPECT_EQ(mapper.convertPath(curves), nullptr);
        EXPECT_EQ(warnings.last(), "ZPainter: Rasterization of primitive failed");
    }
    ZPainterPath small;
    small.addRect(ZRectF(1, 1, 5, 5));
    EXPECT_NE(mapper.convertPath(small), nullptr);
    mapper.setBufferLimitForTest(0);
    EXPECT_NE(mapper.convertPath(p), nullptr);
}

} // namespace
