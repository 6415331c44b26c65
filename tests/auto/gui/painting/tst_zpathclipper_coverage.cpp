// Set operations against cairo: our result, filled by cairo with its own rule, must cover the
// pixels cairo covers when it composes the two operands itself (A filled, B added, used as a
// clip or cleared away). Also the overlap and containment predicates against pixel masks and
// rectangle clipping against cairo's rectangular clip.

#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpathclipper_p.h"
#include "auto/gui/shared/coveragefixture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

void trace(cairo_t *cr, const ZPainterPath &p)
{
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
}

void fill(cairo_t *cr, const ZPainterPath &p)
{
    cairo_new_path(cr);
    trace(cr, p);
    cairo_set_fill_rule(cr, p.fillRule() == Zo::WindingFill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
}

// Random closed outline: several vertices, some joined by curves, self-crossing as it comes.
ZPainterPath randomShape(std::mt19937 &rng, int subpaths)
{
    std::uniform_real_distribution<double> coord(16, 240);
    std::uniform_int_distribution<int> count(3, 7);
    std::uniform_int_distribution<int> coin(0, 3);
    ZPainterPath p;
    for (int s = 0; s < subpaths; ++s) {
        const int n = count(rng);
        const ZPointF start(coord(rng), coord(rng));
        p.moveTo(start);
        for (int i = 1; i <= n; ++i) {
            const ZPointF to = i == n ? start : ZPointF(coord(rng), coord(rng));
            if (coin(rng) == 0)
                p.cubicTo(ZPointF(coord(rng), coord(rng)), ZPointF(coord(rng), coord(rng)), to);
            else
                p.lineTo(to);
        }
    }
    p.setFillRule(coin(rng) & 1 ? Zo::WindingFill : Zo::OddEvenFill);
    return p;
}

enum Op { Unite, Intersect, Subtract, Xor };

ZPainterPath apply(const ZPainterPath &a, const ZPainterPath &b, Op op)
{
    switch (op) {
    case Unite:
        return a.united(b);
    case Intersect:
        return a.intersected(b);
    case Subtract:
        return a.subtracted(b);
    case Xor:
        return a.subtracted(b).united(b.subtracted(a));
    }
    return ZPainterPath();
}

void reference(cairo_t *cr, const ZPainterPath &a, const ZPainterPath &b, Op op)
{
    switch (op) {
    case Unite:
        fill(cr, a);
        fill(cr, b);
        break;
    case Intersect:
        trace(cr, b);
        cairo_set_fill_rule(cr, b.fillRule() == Zo::WindingFill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr);
        fill(cr, a);
        break;
    case Subtract:
        fill(cr, a);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        fill(cr, b);
        break;
    case Xor:
        cairo_set_operator(cr, CAIRO_OPERATOR_XOR);
        fill(cr, a);
        fill(cr, b);
        break;
    }
}

const char *opName(Op op)
{
    static const char *names[] = {"unite", "intersect", "subtract", "xor"};
    return names[op];
}

ZList<ZPolygonF> fillPolygons(const ZPainterPath &p)
{
    return p.toFillPolygons();
}

} // namespace

TEST(ZPathClipperCoverage, RandomPairsMatchCairosComposition)
{
    std::mt19937 rng(20261218);
    for (int pair = 0; pair < 200; ++pair) {
        const ZPainterPath a = randomShape(rng, 1 + pair % 2);
        const ZPainterPath b = randomShape(rng, 1 + (pair / 2) % 2);
        for (Op op : {Unite, Intersect, Subtract, Xor}) {
            const ZPainterPath result = apply(a, b, op);
            ZoCoverageCanvas canvas;
            canvas.fillRule = result.fillRule();
            canvas.label = std::to_string(pair) + "-" + opName(op);
            EXPECT_TRUE(zo_compareCoverage(canvas, fillPolygons(result),
                                           [&](cairo_t *cr) { reference(cr, a, b, op); }))
                << "pair " << pair << " " << opName(op);
        }
    }
}

TEST(ZPathClipperCoverage, SimplifiedFillsTheSamePixels)
{
    std::mt19937 rng(77);
    for (int i = 0; i < 60; ++i) {
        const ZPainterPath p = randomShape(rng, 1 + i % 3);
        const ZPainterPath s = p.simplified();
        EXPECT_EQ(s.fillRule(), Zo::OddEvenFill);
        ZoCoverageCanvas canvas;
        canvas.fillRule = Zo::OddEvenFill;
        canvas.label = "simplified-" + std::to_string(i);
        EXPECT_TRUE(zo_compareCoverage(canvas, s.toFillPolygons(), [&](cairo_t *cr) { fill(cr, p); })) << i;
    }
}

TEST(ZPathClipperCoverage, RectangleClipMatchesCairoClip)
{
    std::mt19937 rng(5150);
    std::uniform_real_distribution<double> coord(0, 256);
    for (int i = 0; i < 80; ++i) {
        const ZPainterPath p = randomShape(rng, 1 + i % 2);
        const double x1 = coord(rng), x2 = coord(rng), y1 = coord(rng), y2 = coord(rng);
        const ZRectF rect(ZPointF(std::min(x1, x2), std::min(y1, y2)), ZPointF(std::max(x1, x2), std::max(y1, y2)));
        const ZPainterPath cut = ZPathClipper::intersect(p, rect);
        if (!cut.isEmpty()) { // an empty path reports the default rule
            EXPECT_EQ(cut.fillRule(), p.fillRule());
        }
        ZoCoverageCanvas canvas;
        canvas.fillRule = p.fillRule();
        canvas.label = "rect-" + std::to_string(i);
        EXPECT_TRUE(zo_compareCoverage(canvas, cut.toFillPolygons(), [&](cairo_t *cr) {
            cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
            cairo_clip(cr);
            fill(cr, p);
        })) << i;
    }
}

namespace {

// Antialiased coverage, 0 to 255 per pixel.
std::vector<unsigned char> mask(const ZPainterPath &p)
{
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_A8, 256, 256);
    cairo_t *cr = cairo_create(s);
    fill(cr, p);
    cairo_surface_flush(s);
    std::vector<unsigned char> out(256 * 256);
    const unsigned char *data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            out[size_t(y * 256 + x)] = data[y * stride + x];
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return out;
}

} // namespace

TEST(ZPathClipperCoverage, PredicatesAgreeWithPixelMasks)
{
    // Shapes far enough apart or clearly overlapping that pixels decide; touching cases are in
    // the table tests.
    std::mt19937 rng(999);
    int overlapping = 0, containing = 0, checked = 0;
    for (int i = 0; i < 300; ++i) {
        ZPainterPath a = randomShape(rng, 1);
        ZPainterPath b = randomShape(rng, 1);
        // Small second shapes, moved around, so that disjoint and contained pairs occur.
        const double dx = std::uniform_real_distribution<double>(-10, 200)(rng);
        const double dy = std::uniform_real_distribution<double>(-10, 200)(rng);
        for (int k = 0; k < b.elementCount(); ++k)
            b.setElementPositionAt(k, b.elementAt(k).x * 0.25 + dx, b.elementAt(k).y * 0.25 + dy);
        const std::vector<unsigned char> ma = mask(a), mb = mask(b);
        // In pixels: area in both, area of b outside a, area of b.
        double both = 0, onlyB = 0, inB = 0;
        for (size_t k = 0; k < ma.size(); ++k) {
            both += std::min(ma[k], mb[k]) / 255.0;
            onlyB += std::max(0, mb[k] - ma[k]) / 255.0;
            inB += mb[k] / 255.0;
        }
        if (inB < 20)
            continue;
        // Skip pairs whose answer hangs on a few edge pixels: touching, slivers.
        if ((both > 0 && both < 3) || (onlyB > 0 && onlyB < 3))
            continue;
        ++checked;
        const bool meet = both > 0;
        EXPECT_EQ(a.intersects(b), meet) << i;
        // Any outline crossing denies containment, and a winding-filled path has outlines inside
        // its area too; so only odd-even paths must report every contained shape.
        if (onlyB > 0) {
            EXPECT_FALSE(a.contains(b)) << i;
        } else if (a.fillRule() == Zo::OddEvenFill) {
            EXPECT_TRUE(a.contains(b)) << i;
        }
        overlapping += meet;
        containing += onlyB == 0 && a.fillRule() == Zo::OddEvenFill;
    }
    // The generator must produce every kind of pair, or the test checks little.
    EXPECT_GT(checked, 100);
    EXPECT_GT(overlapping, 10);
    EXPECT_GT(checked - overlapping, 10);
    EXPECT_GT(containing, 3);
}
