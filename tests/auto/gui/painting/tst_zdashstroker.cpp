#include "gui/painting/zpainterpath.h"
#include "gui/painting/zstroker_p.h"
#include "auto/gui/shared/coveragefixture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// A raw centre-line piece as the dash stroker emits it without a target: 'M' or 'L' and a point.
struct Piece {
    char kind;
    double x;
    double y;
};

std::ostream &operator<<(std::ostream &os, const Piece &p)
{
    return os << p.kind << "(" << p.x << ", " << p.y << ")";
}

void pieceMove(double x, double y, void *d) { static_cast<std::vector<Piece> *>(d)->push_back({'M', x, y}); }
void pieceLine(double x, double y, void *d) { static_cast<std::vector<Piece> *>(d)->push_back({'L', x, y}); }
void pieceCubic(double, double, double, double, double, double, void *d)
{
    static_cast<std::vector<Piece> *>(d)->push_back({'C', 0, 0});
}

// A centre line as plain steps: 'M', 'L' with one point, 'C' with three.
struct Step {
    char kind;
    std::vector<ZPointF> pts;
};

template <class S>
void feed(S &s, const std::vector<Step> &steps)
{
    for (const Step &st : steps) {
        if (st.kind == 'M')
            s.moveTo(st.pts[0].x(), st.pts[0].y());
        else if (st.kind == 'L')
            s.lineTo(st.pts[0].x(), st.pts[0].y());
        else
            s.cubicTo(st.pts[0].x(), st.pts[0].y(), st.pts[1].x(), st.pts[1].y(), st.pts[2].x(), st.pts[2].y());
    }
}

std::vector<Piece> dashPieces(const std::vector<Step> &steps, const std::vector<double> &pattern, double offset,
                              double width = 1, const ZRectF &clip = ZRectF())
{
    ZDashStroker dasher(nullptr);
    dasher.setMoveToHook(pieceMove);
    dasher.setLineToHook(pieceLine);
    dasher.setCubicToHook(pieceCubic);
    ZVector<double> v;
    for (double d : pattern)
        v << d;
    dasher.setDashPattern(v);
    dasher.setDashOffset(offset);
    dasher.setStrokeWidth(width);
    dasher.setClipRect(clip);
    std::vector<Piece> out;
    dasher.begin(&out);
    feed(dasher, steps);
    dasher.end();
    return out;
}

std::string describe(const std::vector<Piece> &pieces)
{
    std::string s;
    for (const Piece &p : pieces) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%c(%g,%g) ", p.kind, p.x, p.y);
        s += buf;
    }
    return s;
}

void expectPieces(const std::vector<Piece> &actual, const std::vector<Piece> &expected)
{
    ASSERT_EQ(actual.size(), expected.size()) << "got " << describe(actual);
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].kind, expected[i].kind) << "piece " << i << " of " << describe(actual);
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << "piece " << i << " of " << describe(actual);
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << "piece " << i << " of " << describe(actual);
    }
}

std::vector<Step> line(double x1, double y1, double x2, double y2)
{
    return { {'M', {{x1, y1}}}, {'L', {{x2, y2}}} };
}

TEST(ZDashStroker, PatternsOfTheBuiltInStyles)
{
    struct Case { Zo::PenStyle style; std::vector<double> pattern; };
    const Case cases[] = {
        { Zo::NoPen, {} },
        { Zo::SolidLine, {} },
        { Zo::DashLine, {4, 2} },
        { Zo::DotLine, {1, 2} },
        { Zo::DashDotLine, {4, 2, 1, 2} },
        { Zo::DashDotDotLine, {4, 2, 1, 2, 1, 2} },
        { Zo::CustomDashLine, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.style));
        const ZVector<double> p = ZDashStroker::patternForStyle(c.style);
        ASSERT_EQ(size_t(p.size()), c.pattern.size());
        for (int i = 0; i < p.size(); ++i)
            EXPECT_EQ(p.at(i), c.pattern[size_t(i)]);
    }
}

TEST(ZDashStroker, ConfigurationDefaultsAndTargetForwarding)
{
    ZDashStroker raw(nullptr);
    EXPECT_EQ(raw.stroker(), nullptr);
    EXPECT_TRUE(raw.dashPattern().isEmpty());
    EXPECT_EQ(raw.dashOffset(), 0.0);

    // Through a target each dash becomes an outline of its own, with the target's width.
    ZStroker solid;
    solid.setStrokeWidth(2);
    solid.setCapStyle(Zo::FlatCap);
    solid.setMoveToHook(pieceMove);
    solid.setLineToHook(pieceLine);
    solid.setCubicToHook(pieceCubic);
    ZDashStroker dasher(&solid);
    EXPECT_EQ(dasher.stroker(), &solid);
    dasher.setDashPattern(ZVector<double>() << 2 << 1);
    std::vector<Piece> out;
    dasher.begin(&out);
    feed(dasher, line(0, 0, 10, 0));
    dasher.end();
    // Pattern in widths of 2: dashes 0-4 and 6-10, each a flat-capped rectangle 2 high.
    expectPieces(out, {
        {'M', 0, -1}, {'L', 4, -1}, {'L', 4, 1}, {'L', 0, 1}, {'L', 0, -1},
        {'M', 6, -1}, {'L', 10, -1}, {'L', 10, 1}, {'L', 6, 1}, {'L', 6, -1},
    });
}

// Raw centre-line pieces: pattern and offset in widths, dashes carried over corners
// without a new move-to, odd and over-long patterns.
TEST(ZDashStroker, CentreLinePiecesWithoutATarget)
{
    std::vector<Piece> longPattern;
    for (int k = 0; k < 20; ++k) {
        longPattern.push_back({'M', 2.0 * k, 0});
        longPattern.push_back({'L', 2.0 * k + 1, 0});
    }
    std::vector<double> thirtyFour(32, 1.0);
    thirtyFour.push_back(100);
    thirtyFour.push_back(100);

    const std::vector<Step> square = { {'M', {{0, 0}}}, {'L', {{4, 0}}}, {'L', {{4, 4}}}, {'L', {{0, 4}}},
                                       {'L', {{0, 0}}} };

    struct Case {
        const char *name;
        std::vector<Step> steps;
        std::vector<double> pattern;
        double offset;
        double width;
        std::vector<Piece> expected;
    };
    const std::vector<Case> cases = {
        { "line", line(0, 0, 10, 0), {4, 2}, 0, 1, { {'M', 0, 0}, {'L', 4, 0}, {'M', 6, 0}, {'L', 10, 0} } },
        { "offset", line(0, 0, 10, 0), {4, 2}, 1, 1, { {'M', 0, 0}, {'L', 3, 0}, {'M', 5, 0}, {'L', 9, 0} } },
        { "offsetIntoGap", line(0, 0, 10, 0), {4, 2}, 5, 1, { {'M', 1, 0}, {'L', 5, 0}, {'M', 7, 0}, {'L', 10, 0} } },
        { "negativeOffsetWraps", line(0, 0, 10, 0), {4, 2}, -1, 1,
          { {'M', 1, 0}, {'L', 5, 0}, {'M', 7, 0}, {'L', 10, 0} } },
        { "offsetInWidths", line(0, 0, 10, 0), {2, 1}, 0.5, 2,
          { {'M', 0, 0}, {'L', 3, 0}, {'M', 5, 0}, {'L', 9, 0} } },
        { "vertical", line(0, 0, 0, -10), {4, 2}, 0, 1, { {'M', 0, 0}, {'L', 0, -4}, {'M', 0, -6}, {'L', 0, -10} } },
        // 3, 1, 2: dash 3 and gap 1 only, while the offset still wraps at 6.
        { "oddPattern", line(0, 0, 12, 0), {3, 1, 2}, 7, 1,
          { {'M', 0, 0}, {'L', 2, 0}, {'M', 3, 0}, {'L', 6, 0}, {'M', 7, 0}, {'L', 10, 0}, {'M', 11, 0},
            {'L', 12, 0} } },
        { "negativeEntryIsZero", line(0, 0, 10, 0), {4, -3, 2, 1}, 0, 1,
          { {'M', 0, 0}, {'L', 4, 0}, {'M', 4, 0}, {'L', 6, 0}, {'M', 7, 0}, {'L', 10, 0} } },
        { "first32Entries", line(0, 0, 40, 0), thirtyFour, 0, 1, longPattern },
        { "dashOverCorner", { {'M', {{0, 0}}}, {'L', {{3, 0}}}, {'L', {{3, 3}}} }, {4, 2}, 0, 1,
          { {'M', 0, 0}, {'L', 3, 0}, {'L', 3, 1} } },
        { "closedSquare", square, {5, 1}, 0, 1,
          { {'M', 0, 0}, {'L', 4, 0}, {'L', 4, 1}, {'M', 4, 2}, {'L', 4, 4}, {'L', 1, 4}, {'M', 0, 4},
            {'L', 0, 0} } },
        { "zeroLengthStepKeepsPhase", { {'M', {{0, 0}}}, {'L', {{3, 0}}}, {'L', {{3, 0}}}, {'L', {{10, 0}}} },
          {4, 2}, 0, 1, { {'M', 0, 0}, {'L', 3, 0}, {'L', 4, 0}, {'M', 6, 0}, {'L', 10, 0} } },
        // Each subpath starts afresh at the offset.
        { "twoSubpaths", { {'M', {{0, 0}}}, {'L', {{5, 0}}}, {'M', {{0, 10}}}, {'L', {{5, 10}}} }, {4, 2}, 1, 1,
          { {'M', 0, 0}, {'L', 3, 0}, {'M', 0, 10}, {'L', 3, 10} } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expectPieces(dashPieces(c.steps, c.pattern, c.offset, c.width), c.expected);
    }
}

TEST(ZDashStroker, CurvesAreDashedAlongTheirFlattenedPolygon)
{
    // A half circle of radius 50 as one cubic pair; dashes of 10 and gaps of 10.
    const double k = 0.5522847498 * 50;
    const std::vector<Step> arc = { {'M', {{0, 0}}}, {'C', {{0, k}, {50 - k, 50}, {50, 50}}},
                                    {'C', {{50 + k, 50}, {100, k}, {100, 0}}} };
    const std::vector<Piece> out = dashPieces(arc, {10, 10}, 0);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front().kind, 'M');
    double drawn = 0;
    double ax = 0;
    double ay = 0;
    int dashes = 0;
    for (const Piece &p : out) {
        EXPECT_NE(p.kind, 'C');
        // Every point lies on the circle within the flattening tolerance.
        EXPECT_NEAR(std::hypot(p.x - 50, p.y), 50, 0.6) << p;
        if (p.kind == 'M') {
            ++dashes;
        } else {
            drawn += std::hypot(p.x - ax, p.y - ay);
        }
        ax = p.x;
        ay = p.y;
    }
    // The arc is about 157 long: dashes at 0, 20, ..., 140, all whole.
    EXPECT_EQ(dashes, 8);
    EXPECT_NEAR(drawn, 80, 1e-6);
}

// A pattern whose lengths in use are all zero would step forever; it, like every
// pattern without length, emits nothing and returns.
TEST(ZDashStroker, PatternsWithoutLengthEmitNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { const char *name; std::vector<double> pattern; double offset; double width; };
    const Case cases[] = {
        { "empty", {}, 0, 1 },
        { "zeros", {0, 0}, 0, 1 },
        { "negatives", {-1, -2}, 0, 1 },
        { "zeroWidth", {4, 2}, 0, 0 },
        { "onlyOddEntryLong", {0, 0, 5}, 0, 1 },
        { "onlyOddEntryLongWithOffset", {0, 0, 5}, 2, 1 },
        { "singleEntry", {5}, 0, 1 },
        { "nanEntry", {4, nan}, 0, 1 },
        { "nanOffset", {4, 2}, nan, 1 },
        { "infiniteOffset", {4, 2}, std::numeric_limits<double>::infinity(), 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(dashPieces(line(0, 0, 10, 0), c.pattern, c.offset, c.width).empty());
    }
    // Gaps alone still move on: zero-length dashes mark where each dash would be; the
    // offset stepping passes the first one, so the line starts in its gap.
    expectPieces(dashPieces(line(0, 0, 6, 0), {0, 2}, 0), { {'M', 2, 0}, {'L', 2, 0}, {'M', 4, 0}, {'L', 4, 0} });
}

TEST(ZDashStroker, NonFinitePointEndsTheSubpath)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Step> steps = { {'M', {{0, 0}}}, {'L', {{5, 0}}}, {'L', {{inf, 0}}}, {'L', {{20, 0}}} };
    expectPieces(dashPieces(steps, {4, 2}, 0), { {'M', 0, 0}, {'L', 4, 0} });
}

// Lines that miss the padded rectangle emit nothing but keep the phase; dashes
// inside come out as they would without a rectangle.
TEST(ZDashStroker, ClipRectangleSkipsDashesOutside)
{
    const ZRectF clip(0, 0, 10, 10);
    // Pattern 1, 1 at width 1 pads the rectangle by 1 to (-1, -1)-(11, 11).
    const std::vector<Step> steps = { {'M', {{-50.5, 5}}}, {'L', {{-20, 5}}}, {'L', {{10, 5}}} };
    // 30.5 skipped leaves half a dash used, so dashes start at -18.5 + 2k on the second line.
    expectPieces(dashPieces(steps, {1, 1}, 0, 1, clip),
                 { {'M', -0.5, 5}, {'L', 0.5, 5}, {'M', 1.5, 5}, {'L', 2.5, 5}, {'M', 3.5, 5}, {'L', 4.5, 5},
                   {'M', 5.5, 5}, {'L', 6.5, 5}, {'M', 7.5, 5}, {'L', 8.5, 5}, {'M', 9.5, 5}, {'L', 10, 5} });

    // Padded by the stroke: a wide dash whose centre line runs just outside still
    // reaches in, so it is kept.
    const std::vector<Step> nearby = line(0, -1.5, 10, -1.5);
    const std::vector<Piece> unclipped = dashPieces(nearby, {1, 1}, 0, 4);
    ASSERT_EQ(unclipped.size(), 4u);
    expectPieces(dashPieces(nearby, {1, 1}, 0, 4, clip), unclipped);

    // A zigzag going in and out, with curves: every piece the rectangle keeps is one
    // the unclipped run emits, and every unclipped piece touching the rectangle is kept.
    const std::vector<Step> zigzag = {
        {'M', {{-300, -40}}}, {'L', {{5, 3}}}, {'L', {{400, 30}}}, {'C', {{500, 500}, {-200, 200}, {6, 7}}},
        {'L', {{7, -500}}}, {'L', {{-3, 8}}},
    };
    for (double offset : {0.0, 0.3, 2.7}) {
        SCOPED_TRACE(offset);
        const std::vector<Piece> all = dashPieces(zigzag, {3, 2, 1, 2}, offset, 1.5);
        const std::vector<Piece> kept = dashPieces(zigzag, {3, 2, 1, 2}, offset, 1.5, clip);
        ASSERT_FALSE(kept.empty());
        EXPECT_LT(kept.size(), all.size());
        // Segments as (start, end) pairs; a dash carried over a corner gives several.
        auto segments = [](const std::vector<Piece> &pieces) {
            std::vector<std::pair<ZPointF, ZPointF>> segs;
            for (size_t i = 1; i < pieces.size(); ++i)
                if (pieces[i].kind == 'L')
                    segs.push_back({ZPointF(pieces[i - 1].x, pieces[i - 1].y), ZPointF(pieces[i].x, pieces[i].y)});
            return segs;
        };
        const auto allSegs = segments(all);
        const auto keptSegs = segments(kept);
        auto same = [](const std::pair<ZPointF, ZPointF> &a, const std::pair<ZPointF, ZPointF> &b) {
            return std::fabs(a.first.x() - b.first.x()) < 1e-6 && std::fabs(a.first.y() - b.first.y()) < 1e-6
                && std::fabs(a.second.x() - b.second.x()) < 1e-6 && std::fabs(a.second.y() - b.second.y()) < 1e-6;
        };
        auto contains = [&](const std::vector<std::pair<ZPointF, ZPointF>> &segs,
                            const std::pair<ZPointF, ZPointF> &s) {
            for (const auto &t : segs)
                if (same(s, t))
                    return true;
            return false;
        };
        // max(width 1.5, miter limit 1) times the longest dash, 3 widths.
        const double pad = 1.5 * 4.5;
        const ZRectF padded = clip.adjusted(-pad, -pad, pad, pad);
        for (const auto &s : keptSegs) {
            EXPECT_TRUE(contains(allSegs, s)) << "kept segment not in the unclipped run";
            const ZRectF box = ZRectF(s.first, s.second).normalized();
            EXPECT_TRUE(box.right() > padded.left() && box.left() < padded.right() && box.bottom() > padded.top()
                        && box.top() < padded.bottom())
                    << "segment wholly outside: (" << s.first.x() << ", " << s.first.y() << ")";
        }
        for (const auto &s : allSegs) {
            if (clip.contains(s.first) || clip.contains(s.second)) {
                EXPECT_TRUE(contains(keptSegs, s)) << "segment inside the rectangle lost: (" << s.first.x() << ", "
                                                  << s.first.y() << ")";
            }
        }
    }
}

// The outline of a path dashed into a solid stroker.
ZPainterPath dashedOutline(const std::vector<Step> &steps, const std::vector<double> &pattern, double offset,
                           double width, Zo::PenCapStyle cap, Zo::PenJoinStyle join)
{
    ZStroker solid;
    solid.setStrokeWidth(width);
    solid.setCapStyle(cap);
    solid.setJoinStyle(join);
    solid.setCurveThreshold(0.05);
    solid.setMoveToHook([](double x, double y, void *d) { static_cast<ZPainterPath *>(d)->moveTo(x, y); });
    solid.setLineToHook([](double x, double y, void *d) { static_cast<ZPainterPath *>(d)->lineTo(x, y); });
    solid.setCubicToHook([](double c1x, double c1y, double c2x, double c2y, double ex, double ey, void *d) {
        static_cast<ZPainterPath *>(d)->cubicTo(c1x, c1y, c2x, c2y, ex, ey);
    });
    ZDashStroker dasher(&solid);
    ZVector<double> v;
    for (double d : pattern)
        v << d;
    dasher.setDashPattern(v);
    dasher.setDashOffset(offset);
    ZPainterPath out;
    dasher.begin(&out);
    feed(dasher, steps);
    dasher.end();
    return out;
}

void cairoPath(cairo_t *cr, const std::vector<Step> &steps)
{
    for (const Step &st : steps) {
        if (st.kind == 'M')
            cairo_move_to(cr, st.pts[0].x(), st.pts[0].y());
        else if (st.kind == 'L')
            cairo_line_to(cr, st.pts[0].x(), st.pts[0].y());
        else
            cairo_curve_to(cr, st.pts[0].x(), st.pts[0].y(), st.pts[1].x(), st.pts[1].y(), st.pts[2].x(),
                           st.pts[2].y());
    }
}

// Dashed outlines, filled with the winding rule, cover what cairo strokes with the
// same dashes; cairo's dashes are in user units, ours in widths.
TEST(ZDashStroker, DashedOutlinesCoverWhatCairoStrokes)
{
    struct Shape { const char *name; std::vector<Step> steps; };
    const std::vector<Shape> shapes = {
        { "line", line(20, 30, 236, 220) },
        { "polyline", { {'M', {{30, 200}}}, {'L', {{90, 40}}}, {'L', {{150, 200}}}, {'L', {{230, 60}}} } },
        // Back at its start without a close on either side: the dash stroker caps the first
        // and the last dash where they meet, as cairo does for an open path.
        { "closed", { {'M', {{48, 48}}}, {'L', {{208, 48}}}, {'L', {{208, 208}}}, {'L', {{48, 208}}},
                      {'L', {{48, 48}}} } },
        { "curve", { {'M', {{30, 200}}}, {'C', {{60, 20}, {200, 20}, {226, 200}}} } },
    };
    struct Dash { std::vector<double> pattern; double offset; };
    const Dash dashes[] = { { {3, 2}, 0 }, { {1, 1, 2, 1}, 0.5 }, { {4, 1}, 3.25 } };
    const std::pair<Zo::PenCapStyle, cairo_line_cap_t> caps[] = {
        { Zo::FlatCap, CAIRO_LINE_CAP_BUTT }, { Zo::SquareCap, CAIRO_LINE_CAP_SQUARE },
        { Zo::RoundCap, CAIRO_LINE_CAP_ROUND } };
    for (const Shape &shape : shapes) {
        for (size_t di = 0; di < sizeof dashes / sizeof dashes[0]; ++di) {
            const Dash &dash = dashes[di];
            for (const auto &cap : caps) {
                for (double width : {2.0, 6.0}) {
                    const std::string label = std::string(shape.name) + "_" + std::to_string(di)
                            + "_" + std::to_string(int(cap.first)) + "_" + std::to_string(int(width));
                    SCOPED_TRACE(label);
                    const ZPainterPath outline = dashedOutline(shape.steps, dash.pattern, dash.offset, width,
                                                               cap.first, Zo::MiterJoin);
                    ASSERT_FALSE(outline.isEmpty());
                    auto reference = [&](cairo_t *cr) {
                        cairoPath(cr, shape.steps);
                        std::vector<double> d;
                        for (double v : dash.pattern)
                            d.push_back(v * width);
                        cairo_set_dash(cr, d.data(), int(d.size()), dash.offset * width);
                        cairo_set_line_width(cr, width);
                        cairo_set_line_cap(cr, cap.second);
                        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
                        cairo_set_miter_limit(cr, 10);
                        cairo_stroke(cr);
                    };
                    ZoCoverageCanvas canvas;
                    canvas.label = label;
                    EXPECT_TRUE(zo_compareCoverage(canvas, outline.toFillPolygons(), reference));
                }
            }
        }
    }
}

} // namespace
