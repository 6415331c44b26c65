#include "corelib/tools/zvector.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpainterpathstroker.h"
#include "gui/painting/zpen.h"
#include "auto/gui/shared/coveragefixture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<double> toStd(const ZVector<double> &v)
{
    return std::vector<double>(v.begin(), v.end());
}

ZVector<double> toZ(const std::vector<double> &v)
{
    ZVector<double> r;
    for (double d : v)
        r << d;
    return r;
}

TEST(ZPainterPathStroker, DefaultsAndSettersReadBack)
{
    ZPainterPathStroker s;
    EXPECT_EQ(s.width(), 1.0);
    EXPECT_EQ(s.capStyle(), Zo::SquareCap);
    EXPECT_EQ(s.joinStyle(), Zo::BevelJoin);
    EXPECT_EQ(s.miterLimit(), 2.0);
    EXPECT_EQ(s.curveThreshold(), 0.25);
    EXPECT_TRUE(s.dashPattern().isEmpty());
    EXPECT_EQ(s.dashOffset(), 0.0);

    s.setCapStyle(Zo::RoundCap);
    s.setJoinStyle(Zo::SvgMiterJoin);
    s.setMiterLimit(7.5);
    s.setCurveThreshold(0.01);
    s.setDashOffset(-2.5);
    EXPECT_EQ(s.capStyle(), Zo::RoundCap);
    EXPECT_EQ(s.joinStyle(), Zo::SvgMiterJoin);
    EXPECT_EQ(s.miterLimit(), 7.5);
    EXPECT_EQ(s.curveThreshold(), 0.01);
    EXPECT_EQ(s.dashOffset(), -2.5);

    // Widths of 0 or less stroke as width 1.
    const std::pair<double, double> widths[] = { {2.5, 2.5}, {0, 1}, {-3, 1}, {0.001, 0.001} };
    for (const auto &w : widths) {
        s.setWidth(w.first);
        EXPECT_EQ(s.width(), w.second) << w.first;
    }

    // A custom pattern is taken as it stands, odd and negative entries included, and
    // replaces the earlier one; a style replaces it with the built-in one.
    s.setDashPattern(toZ({3, -1, 2}));
    EXPECT_EQ(toStd(s.dashPattern()), (std::vector<double>{3, -1, 2}));
    s.setDashPattern(toZ({5}));
    EXPECT_EQ(toStd(s.dashPattern()), (std::vector<double>{5}));
    s.setDashPattern(Zo::DashDotLine);
    EXPECT_EQ(toStd(s.dashPattern()), (std::vector<double>{4, 2, 1, 2}));
    s.setDashPattern(Zo::SolidLine);
    EXPECT_TRUE(s.dashPattern().isEmpty());
}

TEST(ZPainterPathStroker, TakesThePensSettings)
{
    struct Case {
        const char *name;
        ZPen pen;
        double width;
        std::vector<double> pattern;
    };
    ZPen custom(ZBrush(ZColor(0, 0, 0)), 3, Zo::SolidLine, Zo::FlatCap, Zo::RoundJoin);
    custom.setDashPattern(toZ({1, 3, 5, 7}));
    custom.setDashOffset(1.5);
    custom.setMiterLimit(9);
    ZPen cosmetic(ZBrush(ZColor(0, 0, 0)), 0, Zo::DotLine, Zo::RoundCap, Zo::MiterJoin);
    const Case cases[] = {
        { "dash", ZPen(Zo::DashLine), 1, {4, 2} },
        { "solid", ZPen(Zo::SolidLine), 1, {} },
        { "none", ZPen(Zo::NoPen), 1, {} },
        { "custom", custom, 3, {1, 3, 5, 7} },
        { "zeroWidthCosmetic", cosmetic, 1, {1, 2} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ZPainterPathStroker s(c.pen);
        EXPECT_EQ(s.width(), c.width);
        EXPECT_EQ(s.capStyle(), c.pen.capStyle());
        EXPECT_EQ(s.joinStyle(), c.pen.joinStyle());
        EXPECT_EQ(s.miterLimit(), c.pen.miterLimit());
        EXPECT_EQ(s.dashOffset(), c.pen.dashOffset());
        EXPECT_EQ(toStd(s.dashPattern()), c.pattern);
    }
    EXPECT_EQ(ZPainterPathStroker(custom).dashOffset(), 1.5);
}

TEST(ZPainterPathStroker, EmptyPathComesBackUnchanged)
{
    ZPainterPathStroker s;
    const ZPainterPath none;
    EXPECT_TRUE(s.createStroke(none).isEmpty());

    ZPainterPath lone;
    lone.moveTo(5, 7);
    lone.setFillRule(Zo::OddEvenFill);
    const ZPainterPath out = s.createStroke(lone);
    ASSERT_EQ(out.elementCount(), 1);
    EXPECT_EQ(out.elementAt(0).x, 5.0);
    EXPECT_EQ(out.elementAt(0).y, 7.0);
    EXPECT_EQ(out.fillRule(), Zo::OddEvenFill);
}

TEST(ZPainterPathStroker, OutlinesAreWindingFilledAndSized)
{
    ZPainterPath seg;
    seg.moveTo(0, 0);
    seg.lineTo(10, 0);
    seg.setFillRule(Zo::OddEvenFill);

    ZPainterPathStroker s;
    const ZPainterPath solid = s.createStroke(seg);
    EXPECT_EQ(solid.fillRule(), Zo::WindingFill);
    EXPECT_EQ(solid.boundingRect(), ZRectF(-0.5, -0.5, 11, 1));
    // The settings stay as they were.
    EXPECT_EQ(s.width(), 1.0);
    EXPECT_TRUE(s.dashPattern().isEmpty());

    // 4, 2 at width 2 leaves dashes 0-8 and 12-20 of a 20 long line, each its own
    // contour with flat caps.
    ZPainterPath longSeg;
    longSeg.moveTo(0, 0);
    longSeg.lineTo(20, 0);
    s.setWidth(2);
    s.setCapStyle(Zo::FlatCap);
    s.setDashPattern(Zo::DashLine);
    const ZPainterPath dashed = s.createStroke(longSeg);
    EXPECT_EQ(dashed.fillRule(), Zo::WindingFill);
    EXPECT_EQ(dashed.boundingRect(), ZRectF(0, -1, 20, 2));
    EXPECT_EQ(dashed.toSubpathPolygons().size(), 2);
    EXPECT_TRUE(dashed.contains(ZPointF(4, 0)));
    EXPECT_FALSE(dashed.contains(ZPointF(10, 0)));
    EXPECT_TRUE(dashed.contains(ZPointF(16, 0)));

    // The offset moves the dashes along: one width in, the first dash is 0-6.
    s.setDashOffset(1);
    const ZPainterPath shifted = s.createStroke(longSeg);
    EXPECT_TRUE(shifted.contains(ZPointF(5, 0)));
    EXPECT_FALSE(shifted.contains(ZPointF(7, 0)));
    EXPECT_TRUE(shifted.contains(ZPointF(11, 0)));
}

void cairoPath(cairo_t *cr, const ZPainterPath &path)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        const ZPainterPath::Element e = path.elementAt(i);
        if (e.type == ZPainterPath::MoveToElement) {
            cairo_move_to(cr, e.x, e.y);
        } else if (e.type == ZPainterPath::LineToElement) {
            cairo_line_to(cr, e.x, e.y);
        } else if (e.type == ZPainterPath::CurveToElement) {
            const ZPainterPath::Element c2 = path.elementAt(i + 1);
            const ZPainterPath::Element end = path.elementAt(i + 2);
            cairo_curve_to(cr, e.x, e.y, c2.x, c2.y, end.x, end.y);
            i += 2;
        }
    }
}

// Outlines filled with the winding rule cover what cairo strokes, for every cap and
// join, solid and dashed. Our miter join cuts a long miter at width × limit where
// cairo's bevels past its ratio, so it is compared under a limit no corner reaches and
// without the near U-turn; the svg miter shares cairo's rule and bevels the sharp corners.
TEST(ZPainterPathStroker, OutlinesCoverWhatCairoStrokes)
{
    ZPainterPath path;
    path.moveTo(30, 210);
    path.lineTo(70, 50);
    path.lineTo(120, 200);
    path.cubicTo(140, 60, 200, 40, 230, 120);
    path.moveTo(60, 236);
    path.lineTo(220, 236);
    path.lineTo(40, 226);

    struct Join { Zo::PenJoinStyle join; cairo_line_join_t cairo; };
    const Join joins[] = { { Zo::BevelJoin, CAIRO_LINE_JOIN_BEVEL }, { Zo::MiterJoin, CAIRO_LINE_JOIN_MITER },
                           { Zo::RoundJoin, CAIRO_LINE_JOIN_ROUND }, { Zo::SvgMiterJoin, CAIRO_LINE_JOIN_MITER } };
    struct Cap { Zo::PenCapStyle cap; cairo_line_cap_t cairo; };
    const Cap caps[] = { { Zo::FlatCap, CAIRO_LINE_CAP_BUTT }, { Zo::SquareCap, CAIRO_LINE_CAP_SQUARE },
                         { Zo::RoundCap, CAIRO_LINE_CAP_ROUND } };
    const std::vector<double> patterns[] = { {}, {5, 2}, {3, 1, 1, 1} };
    int compared = 0;
    for (const Join &j : joins) {
        for (const Cap &c : caps) {
            for (double width : {1.0, 4.0, 9.0}) {
                for (size_t pi = 0; pi < 3; ++pi) {
                    const std::vector<double> &pattern = patterns[pi];
                    const std::string label = std::to_string(int(j.join)) + "_" + std::to_string(int(c.cap)) + "_"
                            + std::to_string(int(width)) + "_" + std::to_string(pi);
                    SCOPED_TRACE(label);
                    const double miterLimit = j.join == Zo::MiterJoin ? 1000 : 4;
                    ZPainterPath p = path;
                    if (j.join == Zo::MiterJoin) {
                        p = ZPainterPath();
                        for (int i = 0; i < 6; ++i) {
                            const ZPainterPath::Element e = path.elementAt(i);
                            if (e.type == ZPainterPath::MoveToElement)
                                p.moveTo(e.x, e.y);
                            else if (e.type == ZPainterPath::LineToElement)
                                p.lineTo(e.x, e.y);
                            else if (e.type == ZPainterPath::CurveToElement) {
                                p.cubicTo(e.x, e.y, path.elementAt(i + 1).x, path.elementAt(i + 1).y,
                                          path.elementAt(i + 2).x, path.elementAt(i + 2).y);
                                i += 2;
                            }
                        }
                    }
                    ZPainterPathStroker s;
                    s.setWidth(width);
                    s.setCapStyle(c.cap);
                    s.setJoinStyle(j.join);
                    s.setMiterLimit(miterLimit);
                    s.setCurveThreshold(0.05);
                    s.setDashPattern(toZ(pattern));
                    s.setDashOffset(pi == 2 ? 0.5 : 0);
                    const ZPainterPath outline = s.createStroke(p);
                    ASSERT_EQ(outline.fillRule(), Zo::WindingFill);

                    auto reference = [&](cairo_t *cr) {
                        cairoPath(cr, p);
                        std::vector<double> d;
                        for (double v : pattern)
                            d.push_back(v * width);
                        cairo_set_dash(cr, d.data(), int(d.size()), s.dashOffset() * width);
                        cairo_set_line_width(cr, width);
                        cairo_set_line_cap(cr, c.cairo);
                        cairo_set_line_join(cr, j.cairo);
                        cairo_set_miter_limit(cr, miterLimit);
                        cairo_stroke(cr);
                    };
                    ZoCoverageCanvas canvas;
                    canvas.label = label;
                    EXPECT_TRUE(zo_compareCoverage(canvas, outline.toFillPolygons(), reference));
                    ++compared;
                }
            }
        }
    }
    EXPECT_EQ(compared, 4 * 3 * 3 * 3);
}

} // namespace
