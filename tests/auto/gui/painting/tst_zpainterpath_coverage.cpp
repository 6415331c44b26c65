// Painter paths against cairo: cairo fills the very same elements, and our containment must
// agree with every pixel cairo covers wholly or not at all; our fill polygons must cover what
// cairo covers.

#include "gui/painting/zpainterpath.h"
#include "auto/gui/shared/coveragefixture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

void trace(cairo_t *cr, const ZPainterPath &p)
{
    for (int i = 0; i < p.elementCount(); ++i) {
        const ZPainterPath::Element e = p.elementAt(i);
        switch (e.type) {
        case ZPainterPath::MoveToElement:
            // Our subpaths close implicitly for filling, as cairo's fill closes them.
            cairo_move_to(cr, e.x, e.y);
            break;
        case ZPainterPath::LineToElement:
            cairo_line_to(cr, e.x, e.y);
            break;
        case ZPainterPath::CurveToElement: {
            const ZPainterPath::Element c2 = p.elementAt(i + 1), end = p.elementAt(i + 2);
            cairo_curve_to(cr, e.x, e.y, c2.x, c2.y, end.x, end.y);
            i += 2;
            break;
        }
        default:
            break;
        }
    }
}

void fillWithCairo(cairo_t *cr, const ZPainterPath &p)
{
    cairo_set_fill_rule(cr, p.fillRule() == Zo::WindingFill ? CAIRO_FILL_RULE_WINDING
                                                            : CAIRO_FILL_RULE_EVEN_ODD);
    trace(cr, p);
    cairo_fill(cr);
}

struct Shape
{
    const char *name;
    std::function<ZPainterPath()> build;
};

ZPainterPath star(Zo::FillRule rule)
{
    ZPainterPath p;
    p.setFillRule(rule);
    for (int i = 0; i < 5; ++i) {
        const double a = M_PI / 2 + i * 4 * M_PI / 5;
        const ZPointF pt(64 + 55 * std::cos(a), 64 - 55 * std::sin(a));
        if (i == 0)
            p.moveTo(pt);
        else
            p.lineTo(pt);
    }
    p.closeSubpath();
    return p;
}

const Shape shapes[] = {
    {"star_odd_even", [] { return star(Zo::OddEvenFill); }},
    {"star_winding", [] { return star(Zo::WindingFill); }},
    {"ellipse_from_arcs", [] {
         ZPainterPath p;
         p.arcMoveTo(ZRectF(10.3, 20.6, 100, 70), 30);
         p.arcTo(ZRectF(10.3, 20.6, 100, 70), 30, 360);
         p.closeSubpath();
         return p;
     }},
    {"pie_with_a_hole", [] {
         ZPainterPath p;
         p.moveTo(64, 64);
         p.arcTo(ZRectF(4, 4, 120, 120), 20, 250);
         p.closeSubpath();
         p.arcMoveTo(ZRectF(40, 20, 30, 30), 0);
         p.arcTo(ZRectF(40, 20, 30, 30), 0, -360);
         return p;
     }},
    {"self_crossing_curves_winding", [] {
         ZPainterPath p;
         p.setFillRule(Zo::WindingFill);
         p.moveTo(10, 100);
         p.cubicTo(10, -40, 120, -40, 120, 100);
         p.cubicTo(60, 10, 70, 10, 10, 100);
         p.moveTo(30, 30);
         p.quadTo(64, 130, 100, 30);
         p.closeSubpath();
         return p;
     }},
    {"nested_squares_same_direction_odd_even", [] {
         ZPainterPath p;
         p.moveTo(8, 8);
         p.lineTo(120, 8);
         p.lineTo(120, 120);
         p.lineTo(8, 120);
         p.closeSubpath();
         p.moveTo(40.5, 40.5);
         p.lineTo(90.5, 40.5);
         p.lineTo(90.5, 90.5);
         p.lineTo(40.5, 90.5);
         p.closeSubpath();
         return p;
     }},
};

TEST(ZPainterPathCoverage, ContainmentAgreesWithCairoOnEveryWhollyDecidedPixel)
{
    for (const Shape &s : shapes) {
        SCOPED_TRACE(s.name);
        const ZPainterPath path = s.build();
        const int size = 128;
        cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, size, size);
        cairo_t *cr = cairo_create(surface);
        fillWithCairo(cr, path);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        const unsigned char *data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        int decided = 0, disagreements = 0, inside = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int coverage = data[y * stride + x];
                if (coverage != 0 && coverage != 255)
                    continue; // an edge crosses the pixel
                ++decided;
                const bool ours = path.contains(ZPointF(x + 0.5, y + 0.5));
                inside += ours;
                if (ours != (coverage == 255)) {
                    ++disagreements;
                    if (disagreements < 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << " cairo " << coverage
                                      << " ours " << ours;
                }
            }
        }
        cairo_surface_destroy(surface);
        EXPECT_EQ(disagreements, 0);
        EXPECT_GT(inside, 100); // the shape is really there
        EXPECT_GT(decided - inside, 100);
    }
}

TEST(ZPainterPathCoverage, FillPolygonsCoverWhatCairoFills)
{
    for (const Shape &s : shapes) {
        SCOPED_TRACE(s.name);
        const ZPainterPath path = s.build();
        ZoCoverageCanvas canvas;
        canvas.width = canvas.height = 128;
        canvas.fillRule = path.fillRule();
        canvas.label = s.name;
        EXPECT_TRUE(zo_compareCoverage(canvas, path.toFillPolygons(),
                                       [&](cairo_t *cr) { fillWithCairo(cr, path); }));
        canvas.label = std::string(s.name) + "_subpaths";
        EXPECT_TRUE(zo_compareCoverage(canvas, path.toSubpathPolygons(),
                                       [&](cairo_t *cr) { fillWithCairo(cr, path); }));
    }
}

} // namespace
