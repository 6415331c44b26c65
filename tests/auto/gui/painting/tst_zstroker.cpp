#include "corelib/tools/zline.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zstroker_p.h"
#include "gui/painting/ztransform.h"
#include "auto/gui/shared/coveragefixture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// One callback as the stroker made it: 'M', 'L' or 'C' with its points.
struct Op {
    char kind;
    std::vector<ZPointF> pts;
    ZPointF end() const { return pts.back(); }
};

struct Recording {
    std::vector<Op> ops;
    int contours() const
    {
        int n = 0;
        for (const Op &op : ops)
            n += op.kind == 'M';
        return n;
    }
    std::vector<ZPointF> ends() const
    {
        std::vector<ZPointF> r;
        for (const Op &op : ops)
            r.push_back(op.end());
        return r;
    }
    std::string kinds() const
    {
        std::string s;
        for (const Op &op : ops)
            s += op.kind;
        return s;
    }
};

void recMove(double x, double y, void *d) { static_cast<Recording *>(d)->ops.push_back({'M', {ZPointF(x, y)}}); }
void recLine(double x, double y, void *d) { static_cast<Recording *>(d)->ops.push_back({'L', {ZPointF(x, y)}}); }
void recCubic(double c1x, double c1y, double c2x, double c2y, double ex, double ey, void *d)
{
    static_cast<Recording *>(d)->ops.push_back({'C', {ZPointF(c1x, c1y), ZPointF(c2x, c2y), ZPointF(ex, ey)}});
}

// Counts the run calls, to see that an empty path never starts one.
class CountingStroker : public ZStroker
{
public:
    void begin(void *data) override { ++begins; ZStroker::begin(data); }
    void end() override { ++ends; ZStroker::end(); }
    int begins = 0;
    int ends = 0;
};

template <class S>
void hook(S &s)
{
    s.setMoveToHook(recMove);
    s.setLineToHook(recLine);
    s.setCubicToHook(recCubic);
}

ZStroker makeStroker(double width, Zo::PenCapStyle cap, Zo::PenJoinStyle join, double miterLimit = 2)
{
    ZStroker s;
    hook(s);
    s.setStrokeWidth(width);
    s.setCapStyle(cap);
    s.setJoinStyle(join);
    s.setMiterLimit(miterLimit);
    return s;
}

// Feeds a polyline straight through the element calls, so zero-length steps
// reach the stroker as they stand.
Recording strokePoints(ZStroker &s, const std::vector<ZPointF> &pts)
{
    Recording rec;
    s.begin(&rec);
    s.moveTo(pts[0].x(), pts[0].y());
    for (size_t i = 1; i < pts.size(); ++i)
        s.lineTo(pts[i].x(), pts[i].y());
    s.end();
    return rec;
}

bool near(const ZPointF &a, const ZPointF &b, double eps = 1e-9)
{
    return std::fabs(a.x() - b.x()) <= eps && std::fabs(a.y() - b.y()) <= eps;
}

#define EXPECT_POINTS(actual, expected) \
    do { \
        const std::vector<ZPointF> a_ = (actual); \
        const std::vector<ZPointF> e_ = (expected); \
        ASSERT_EQ(a_.size(), e_.size()); \
        for (size_t i_ = 0; i_ < a_.size(); ++i_) \
            EXPECT_TRUE(near(a_[i_], e_[i_])) << "point " << i_ << ": (" << a_[i_].x() << ", " \
                << a_[i_].y() << ") expected (" << e_[i_].x() << ", " << e_[i_].y() << ")"; \
    } while (false)

TEST(ZStroker, DefaultsAndStyleMappings)
{
    ZStroker s;
    EXPECT_EQ(s.strokeWidth(), 1.0);
    EXPECT_EQ(s.miterLimit(), 2.0);
    EXPECT_EQ(s.capStyleMode(), ZStroker::SquareJoin);
    EXPECT_EQ(s.joinStyleMode(), ZStroker::FlatJoin);
    EXPECT_EQ(s.curveThreshold(), 0.25);
    EXPECT_EQ(s.dashThreshold(), 0.25);
    EXPECT_TRUE(s.clipRect().isNull());

    const struct { Zo::PenCapStyle cap; ZStroker::LineJoinMode mode; } caps[] = {
        { Zo::FlatCap, ZStroker::FlatJoin },
        { Zo::SquareCap, ZStroker::SquareJoin },
        { Zo::RoundCap, ZStroker::RoundCap },
    };
    for (const auto &c : caps) {
        s.setCapStyle(c.cap);
        EXPECT_EQ(s.capStyleMode(), c.mode);
        EXPECT_EQ(s.capStyle(), c.cap);
    }
    const struct { Zo::PenJoinStyle join; ZStroker::LineJoinMode mode; } joins[] = {
        { Zo::MiterJoin, ZStroker::MiterJoin },
        { Zo::BevelJoin, ZStroker::FlatJoin },
        { Zo::RoundJoin, ZStroker::RoundJoin },
        { Zo::SvgMiterJoin, ZStroker::SvgMiterJoin },
    };
    for (const auto &j : joins) {
        s.setJoinStyle(j.join);
        EXPECT_EQ(s.joinStyleMode(), j.mode);
        EXPECT_EQ(s.joinStyle(), j.join);
    }
    EXPECT_EQ(ZStroker::capForJoinMode(ZStroker::MiterJoin), Zo::RoundCap);
    EXPECT_EQ(ZStroker::joinForJoinMode(ZStroker::SquareJoin), Zo::RoundJoin);

    ZTransform scaled;
    scaled.scale(4, 4);
    s.setCurveThresholdFromTransform(scaled);
    EXPECT_DOUBLE_EQ(s.dashThreshold(), 0.125);
    EXPECT_EQ(s.curveThreshold(), 0.25);
}

TEST(ZStroker, OpenLineGetsOneContourWithTheCapsOfTheTable)
{
    const double k = 0.5522847498;
    const struct {
        Zo::PenCapStyle cap;
        std::string kinds;
        std::vector<ZPointF> ends;
    } cases[] = {
        { Zo::FlatCap, "MLLLL",
          { {0, -1}, {10, -1}, {10, 1}, {0, 1}, {0, -1} } },
        { Zo::SquareCap, "MLLLLLLLL",
          { {0, -1}, {10, -1}, {11, -1}, {11, 1}, {10, 1}, {0, 1}, {-1, 1}, {-1, -1}, {0, -1} } },
        { Zo::RoundCap, "MLCCLCC",
          { {0, -1}, {10, -1}, {11, 0}, {10, 1}, {0, 1}, {-1, 0}, {0, -1} } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.cap));
        ZStroker s = makeStroker(2, c.cap, Zo::BevelJoin);
        const Recording rec = strokePoints(s, { {0, 0}, {10, 0} });
        EXPECT_EQ(rec.kinds(), c.kinds);
        EXPECT_POINTS(rec.ends(), c.ends);
        EXPECT_EQ(rec.contours(), 1);
    }

    // The round cap's handles sit k half-widths along the tangent and the apex.
    ZStroker s = makeStroker(2, Zo::RoundCap, Zo::BevelJoin);
    const Recording rec = strokePoints(s, { {0, 0}, {10, 0} });
    ASSERT_EQ(rec.ops.size(), 7u);
    EXPECT_POINTS(rec.ops[2].pts, std::vector<ZPointF>({ {10 + k, -1}, {11, -k}, {11, 0} }));
    EXPECT_POINTS(rec.ops[3].pts, std::vector<ZPointF>({ {11, k}, {10 + k, 1}, {10, 1} }));
}

TEST(ZStroker, DegenerateSubpathsEmitNothing)
{
    ZStroker s = makeStroker(4, Zo::SquareCap, Zo::MiterJoin);

    Recording single;
    s.begin(&single);
    s.moveTo(5, 5);
    s.moveTo(6, 6); // the lone first move is dropped
    s.end();
    EXPECT_TRUE(single.ops.empty());

    const Recording zero = strokePoints(s, { {3, 3}, {3, 3}, {3, 3} });
    EXPECT_TRUE(zero.ops.empty());

    // A zero-length step in the middle neither breaks the outline nor adds a cap.
    const Recording withStep = strokePoints(s, { {0, 0}, {10, 0}, {10, 0}, {20, 0} });
    const Recording without = strokePoints(s, { {0, 0}, {10, 0}, {20, 0} });
    EXPECT_EQ(withStep.kinds(), without.kinds());
    EXPECT_POINTS(withStep.ends(), without.ends());
}

TEST(ZStroker, EmptyPathStartsNoRun)
{
    CountingStroker s;
    hook(s);
    Recording rec;
    s.strokePath(ZPainterPath(), &rec, ZTransform());
    ZPainterPath onlyMove;
    onlyMove.moveTo(3, 3);
    s.strokePath(onlyMove, &rec, ZTransform());
    s.strokePolygon(nullptr, 0, true, &rec, ZTransform());
    EXPECT_EQ(s.begins, 0);
    EXPECT_EQ(s.ends, 0);
    EXPECT_TRUE(rec.ops.empty());

    ZPainterPath line;
    line.lineTo(10, 0);
    s.strokePath(line, &rec, ZTransform());
    EXPECT_EQ(s.begins, 1);
    EXPECT_EQ(s.ends, 1);
    EXPECT_EQ(rec.contours(), 1);
}

TEST(ZStroker, ClosedSquareGivesTwoContoursWithoutCaps)
{
    for (Zo::PenJoinStyle join : { Zo::BevelJoin, Zo::MiterJoin, Zo::RoundJoin, Zo::SvgMiterJoin }) {
        SCOPED_TRACE(int(join));
        ZStroker s = makeStroker(2, Zo::SquareCap, join, 4);
        const Recording rec = strokePoints(s, { {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0} });
        EXPECT_EQ(rec.contours(), 2);
        for (const Op &op : rec.ops)
            for (const ZPointF &p : op.pts) {
                EXPECT_GE(p.x(), -1 - 1e-9);
                EXPECT_LE(p.x(), 11 + 1e-9);
                EXPECT_GE(p.y(), -1 - 1e-9);
                EXPECT_LE(p.y(), 11 + 1e-9);
            }
        // Each contour closes on its own first point, through the join at the start vertex.
        size_t start = 0;
        for (size_t i = 1; i <= rec.ops.size(); ++i) {
            if (i == rec.ops.size() || rec.ops[i].kind == 'M') {
                EXPECT_TRUE(near(rec.ops[i - 1].end(), rec.ops[start].end()));
                start = i;
            }
        }
    }

    ZStroker miter = makeStroker(2, Zo::SquareCap, Zo::MiterJoin, 4);
    const Recording rec = strokePoints(miter, { {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0} });
    const std::vector<ZPointF> ends = rec.ends();
    for (const ZPointF corner : { ZPointF(-1, -1), ZPointF(11, -1), ZPointF(11, 11), ZPointF(-1, 11) }) {
        int hits = 0;
        for (const ZPointF &p : ends)
            hits += near(p, corner);
        EXPECT_GE(hits, 1) << corner.x() << ", " << corner.y();
    }
}

// A right-angled corner at (10, 0): its outer miter reaches (11, -1), one unit from
// the outline point and sqrt(2) from the vertex.
TEST(ZStroker, MiterLimitOnBothSidesOfTheEdge)
{
    const std::vector<ZPointF> corner = { {0, 0}, {10, 0}, {10, 10} };
    const std::vector<ZPointF> full = { {0, -1}, {10, -1}, {11, -1}, {11, 0}, {11, 10} };
    const std::vector<ZPointF> cut = { {0, -1}, {10, -1}, {10.98, -1}, {11, -0.98}, {11, 0}, {11, 10} };
    const std::vector<ZPointF> bevel = { {0, -1}, {10, -1}, {11, 0}, {11, 10} };
    const struct {
        Zo::PenJoinStyle join;
        double limit;
        std::vector<ZPointF> forward;
    } cases[] = {
        { Zo::MiterJoin, 0.5, full },       // miter exactly at width x limit
        { Zo::MiterJoin, 0.49, cut },       // just over: cut at the limit along both edges
        { Zo::SvgMiterJoin, 1.5, full },    // sqrt(2) within width x limit / 2
        { Zo::SvgMiterJoin, 1.4, bevel },   // just over: plain bevel
        { Zo::BevelJoin, 100, bevel },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.join)) + " limit " + std::to_string(c.limit));
        ZStroker s = makeStroker(2, Zo::FlatCap, c.join, c.limit);
        const std::vector<ZPointF> ends = strokePoints(s, corner).ends();
        ASSERT_GE(ends.size(), c.forward.size());
        EXPECT_POINTS(std::vector<ZPointF>(ends.begin(), ends.begin() + c.forward.size()), c.forward);
    }
}

TEST(ZStroker, InnerCornerPassesThroughTheVertex)
{
    for (Zo::PenJoinStyle join : { Zo::BevelJoin, Zo::MiterJoin, Zo::RoundJoin, Zo::SvgMiterJoin }) {
        SCOPED_TRACE(int(join));
        ZStroker s = makeStroker(2, Zo::FlatCap, join, 10);
        const Recording rec = strokePoints(s, { {0, 0}, {10, 0}, {10, 10} });
        // Backward side: along x = 9 upwards, then the inner corner at (10, 0).
        const std::vector<ZPointF> ends = rec.ends();
        bool throughVertex = false;
        for (size_t i = 1; i < ends.size(); ++i)
            throughVertex |= near(ends[i - 1], ZPointF(9, 0)) && near(ends[i], ZPointF(10, 0));
        EXPECT_TRUE(throughVertex);
    }
}

TEST(ZStroker, CurveWithControlPointOnItsEndKeepsTheJoinDirection)
{
    ZStroker s = makeStroker(2, Zo::FlatCap, Zo::MiterJoin, 10);
    Recording rec;
    s.begin(&rec);
    s.moveTo(0, 0);
    s.cubicTo(5, 0, 10, 0, 10, 0);
    s.lineTo(10, 10);
    s.end();
    bool miterCorner = false;
    for (const ZPointF &p : rec.ends())
        miterCorner |= near(p, ZPointF(11, -1), 1e-6);
    EXPECT_TRUE(miterCorner);
}

TEST(ZStroker, RoundJoinStaysOnTheCircleAroundTheVertex)
{
    // Turns of both signs, including ones whose directions straddle the x axis.
    for (double turn : { 20.0, 90.0, 150.0, -20.0, -90.0, -150.0 }) {
        for (double heading : { 0.0, 10.0, 45.0, 200.0, 355.0 }) {
            SCOPED_TRACE(std::to_string(heading) + " turn " + std::to_string(turn));
            const ZPointF v(50, 50);
            const ZLineF in = ZLineF::fromPolar(20, heading).translated(v - ZLineF::fromPolar(20, heading).p2());
            const ZLineF out = ZLineF::fromPolar(20, heading + turn).translated(v);
            ZStroker s = makeStroker(6, Zo::FlatCap, Zo::RoundJoin);
            const Recording rec = strokePoints(s, { in.p1(), v, out.p2() });
            // Walk the arc: the outline point before it and every curve's end.
            double swept = 0;
            int arcCurves = 0;
            for (size_t i = 1; i < rec.ops.size(); ++i) {
                const Op &op = rec.ops[i];
                if (op.kind != 'C')
                    continue;
                ++arcCurves;
                EXPECT_NEAR(ZLineF(v, op.end()).length(), 3, 3e-3);
                const double from = ZLineF(v, rec.ops[i - 1].end()).angle();
                double delta = ZLineF(v, op.end()).angle() - from;
                while (delta > 180)
                    delta -= 360;
                while (delta <= -180)
                    delta += 360;
                swept += std::fabs(delta);
            }
            // The arc turns exactly as far as the heading does, on the outer side.
            EXPECT_GE(arcCurves, 1);
            EXPECT_NEAR(swept, std::fabs(turn), 0.1);
        }
    }
}

TEST(ZStroker, StrokePathMapsThroughTheMatrixAndEllipseRunsFourCurves)
{
    ZPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(10, 0);
    ZTransform shift;
    shift.translate(100, 50);

    ZStroker s = makeStroker(2, Zo::FlatCap, Zo::BevelJoin);
    Recording rec;
    s.strokePath(path, &rec, shift);
    EXPECT_POINTS(rec.ends(), std::vector<ZPointF>({ {100, 49}, {110, 49}, {110, 51}, {100, 51}, {100, 49} }));

    Recording poly;
    const ZPointF tri[] = { {0, 0}, {10, 0}, {10, 10} };
    s.strokePolygon(tri, 3, true, &poly, shift);
    EXPECT_EQ(poly.contours(), 2); // closed by the implicit line back to the start

    Recording ellipse;
    s.strokeEllipse(ZRectF(0, 0, 100, 50), &ellipse, ZTransform());
    EXPECT_EQ(ellipse.contours(), 2);
    for (const Op &op : ellipse.ops)
        for (const ZPointF &p : op.pts) {
            EXPECT_GE(p.x(), -1.5);
            EXPECT_LE(p.x(), 101.5);
            EXPECT_GE(p.y(), -1.5);
            EXPECT_LE(p.y(), 51.5);
        }
}

TEST(ZStroker, MatrixMapsTheCentreLineNotTheWidth)
{
    ZPainterPath path;
    path.moveTo(10, 10);
    path.lineTo(40, 10);
    path.cubicTo(60, 10, 60, 40, 40, 50);
    path.closeSubpath();
    ZTransform scale;
    scale.scale(2, 3);

    ZPainterPath mapped;
    mapped.moveTo(20, 30);
    mapped.lineTo(80, 30);
    mapped.cubicTo(120, 30, 120, 120, 80, 150);
    mapped.closeSubpath();

    ZStroker s = makeStroker(4, Zo::RoundCap, Zo::RoundJoin);
    s.setCurveThresholdFromTransform(scale);
    EXPECT_EQ(s.dashThreshold(), 0.5 / 3);
    Recording viaMatrix;
    s.strokePath(path, &viaMatrix, scale);
    EXPECT_EQ(s.dashThreshold(), 0.5); // the run resets it from the identity
    Recording direct;
    s.strokePath(mapped, &direct, ZTransform());
    ASSERT_EQ(viaMatrix.kinds(), direct.kinds());
    EXPECT_EQ(viaMatrix.contours(), 2);
    for (size_t i = 0; i < direct.ops.size(); ++i)
        EXPECT_POINTS(viaMatrix.ops[i].pts, direct.ops[i].pts);
}

TEST(ZStroker, CopiesKeepSettingsAndOwnBuffers)
{
    ZStroker a = makeStroker(7, Zo::RoundCap, Zo::MiterJoin, 3);
    Recording ra;
    a.begin(&ra);
    a.moveTo(0, 0);
    a.lineTo(10, 0);
    ZStroker b(a);
    EXPECT_EQ(b.strokeWidth(), 7);
    EXPECT_EQ(b.capStyleMode(), ZStroker::RoundCap);
    EXPECT_EQ(b.joinStyleMode(), ZStroker::MiterJoin);
    EXPECT_EQ(b.miterLimit(), 3);
    Recording rb;
    b.begin(&rb);
    b.moveTo(0, 0);
    b.lineTo(0, 10);
    b.end();
    a.end();
    // a's pending subpath was not disturbed by b's run.
    ASSERT_FALSE(ra.ops.empty());
    EXPECT_TRUE(near(ra.ops[0].end(), ZPointF(0, -3.5)));
    ASSERT_FALSE(rb.ops.empty());
    EXPECT_TRUE(near(rb.ops[0].end(), ZPointF(3.5, 0)));
}

// A centre line as plain steps, so that zero-length ones reach both sides unchanged.
struct Step {
    char kind; // 'M', 'L', 'C'
    std::vector<ZPointF> pts;
};

struct CentreLine {
    const char *name;
    std::vector<Step> steps;
    bool hasUTurn;
};

std::vector<Step> closedAt(std::vector<Step> steps)
{
    steps.push_back({'L', {steps.front().pts[0]}});
    return steps;
}

std::vector<CentreLine> centreLines()
{
    return {
        { "open", { {'M', {{40, 200}}}, {'L', {{90, 60}}}, {'L', {{140, 180}}},
                    {'C', {{170, 60}, {210, 60}, {220, 150}}} }, false },
        { "closed", closedAt({ {'M', {{50, 60}}}, {'L', {{200, 70}}}, {'L', {{120, 210}}} }), false },
        { "closedCurve", closedAt({ {'M', {{60, 128}}}, {'C', {{60, 40}, {200, 40}, {200, 128}}},
                                    {'C', {{200, 216}, {60, 216}, {60, 128}}} }), false },
        { "selfIntersecting", closedAt({ {'M', {{50, 50}}}, {'L', {{206, 206}}}, {'L', {{206, 50}}},
                                         {'L', {{50, 206}}} }), false },
        { "figureEight", { {'M', {{128, 128}}}, {'C', {{40, 30}, {40, 226}, {128, 128}}},
                           {'C', {{216, 30}, {216, 226}, {128, 128}}} }, false },
        { "zeroLengthSteps", { {'M', {{50, 100}}}, {'L', {{50, 100}}}, {'L', {{120, 100}}}, {'L', {{120, 100}}},
                               {'L', {{200, 170}}} }, false },
        { "uTurn", { {'M', {{60, 128}}}, {'L', {{190, 128}}}, {'L', {{90, 128}}} }, true },
        { "sharpTurns", { {'M', {{40, 90}}}, {'L', {{216, 110}}}, {'L', {{40, 130}}}, {'L', {{216, 170}}} }, false },
    };
}

void flattenCubic(ZPolygonF *poly, const ZPointF p0, const ZPointF &c1, const ZPointF &c2, const ZPointF &e)
{
    const int n = 64;
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n;
        const double m = 1 - t;
        *poly << p0 * (m * m * m) + c1 * (3 * m * m * t) + c2 * (3 * m * t * t) + e * (t * t * t);
    }
}

ZList<ZPolygonF> outlinePolygons(const Recording &rec)
{
    ZList<ZPolygonF> polys;
    for (const Op &op : rec.ops) {
        if (op.kind == 'M') {
            polys.append(ZPolygonF());
            polys.last() << op.end();
            continue;
        }
        if (polys.isEmpty())
            continue;
        ZPolygonF &poly = polys.last();
        if (op.kind == 'L')
            poly << op.end();
        else
            flattenCubic(&poly, poly.last(), op.pts[0], op.pts[1], op.pts[2]);
    }
    return polys;
}

struct JoinCase { Zo::PenJoinStyle join; cairo_line_join_t cairoJoin; const char *name; };
struct CapCase { Zo::PenCapStyle cap; cairo_line_cap_t cairoCap; const char *name; };

// The outline, filled with the winding rule, covers what cairo strokes for the
// same width, cap and join. Our miter join cuts a long miter instead of bevelling it,
// so it meets cairo's with a limit no corner here reaches; the svg miter matches
// cairo's limit and is compared with a limit that bevels the sharp corners.
TEST(ZStroker, OutlineCoversWhatCairoStrokes)
{
    const JoinCase joins[] = {
        { Zo::BevelJoin, CAIRO_LINE_JOIN_BEVEL, "bevel" },
        { Zo::MiterJoin, CAIRO_LINE_JOIN_MITER, "miter" },
        { Zo::RoundJoin, CAIRO_LINE_JOIN_ROUND, "round" },
        { Zo::SvgMiterJoin, CAIRO_LINE_JOIN_MITER, "svgmiter" },
    };
    const CapCase caps[] = {
        { Zo::FlatCap, CAIRO_LINE_CAP_BUTT, "flat" },
        { Zo::SquareCap, CAIRO_LINE_CAP_SQUARE, "square" },
        { Zo::RoundCap, CAIRO_LINE_CAP_ROUND, "round" },
    };
    int compared = 0;
    for (const CentreLine &line : centreLines()) {
        for (const JoinCase &j : joins) {
            for (const CapCase &c : caps) {
                for (double width : { 0.5, 1.0, 10.0, 40.0 }) {
                    if (line.hasUTurn && j.join == Zo::MiterJoin)
                        continue; // cairo bevels a U-turn; ours extends it, checked below
                    const double miterLimit = j.join == Zo::MiterJoin ? 1000 : 4;
                    const std::string label = std::string(line.name) + "_" + j.name + "_" + c.name + "_"
                            + std::to_string(int(width * 10));
                    SCOPED_TRACE(label);

                    ZStroker s = makeStroker(width, c.cap, j.join, miterLimit);
                    // The offsetter's tolerance is relative to the half width (a quarter of its
                    // square by default), so a 40 wide pen on a curve strays by pixels; callers
                    // tighten it for wide pens.
                    s.setCurveThreshold(0.05);
                    Recording rec;
                    s.begin(&rec);
                    for (const Step &st : line.steps) {
                        if (st.kind == 'M')
                            s.moveTo(st.pts[0].x(), st.pts[0].y());
                        else if (st.kind == 'L')
                            s.lineTo(st.pts[0].x(), st.pts[0].y());
                        else
                            s.cubicTo(st.pts[0].x(), st.pts[0].y(), st.pts[1].x(), st.pts[1].y(),
                                      st.pts[2].x(), st.pts[2].y());
                    }
                    s.end();
                    ASSERT_FALSE(rec.ops.empty());

                    const bool closed = line.steps.back().pts.back() == line.steps.front().pts[0];
                    auto reference = [&](cairo_t *cr) {
                        for (const Step &st : line.steps) {
                            if (st.kind == 'M')
                                cairo_move_to(cr, st.pts[0].x(), st.pts[0].y());
                            else if (st.kind == 'L')
                                cairo_line_to(cr, st.pts[0].x(), st.pts[0].y());
                            else
                                cairo_curve_to(cr, st.pts[0].x(), st.pts[0].y(), st.pts[1].x(), st.pts[1].y(),
                                               st.pts[2].x(), st.pts[2].y());
                        }
                        if (closed)
                            cairo_close_path(cr);
                        cairo_set_line_width(cr, width);
                        cairo_set_line_cap(cr, c.cairoCap);
                        cairo_set_line_join(cr, j.cairoJoin);
                        cairo_set_miter_limit(cr, miterLimit);
                        cairo_stroke(cr);
                    };
                    ZoCoverageCanvas canvas;
                    canvas.label = label;
                    EXPECT_TRUE(zo_compareCoverage(canvas, outlinePolygons(rec), reference));
                    ++compared;
                }
            }
        }
    }
    EXPECT_EQ(compared, 8 * 4 * 3 * 4 - 3 * 4);
}

// The miter limit seen by coverage: a sharp corner keeps a long miter under a
// generous limit and loses it, cut for the miter join and bevelled for the svg one,
// just under the limit.
TEST(ZStroker, MiterLimitEdgeAgainstCairo)
{
    // Two 10-wide edges meeting at about 22.6 degrees: the miter tip lies ~25.5 from the vertex.
    const ZPointF a(40, 100), v(200, 132), b(40, 164);
    const double width = 10;
    const double tipFromVertex = (width / 2) / std::sin(std::atan2(32.0, 160.0));
    const double svgEdge = 2 * tipFromVertex / width; // svg and cairo ratio at the edge

    const struct { double limit; bool bevel; } svgCases[] = {
        { svgEdge * 1.01, false },
        { svgEdge * 0.99, true },
    };
    for (const auto &sc : svgCases) {
        SCOPED_TRACE(sc.limit);
        ZStroker s = makeStroker(width, Zo::FlatCap, Zo::SvgMiterJoin, sc.limit);
        const ZPointF pts[] = { a, v, b };
        Recording rec;
        s.strokePolygon(pts, 3, false, &rec, ZTransform());
        double reach = 0;
        for (const ZPointF &p : rec.ends())
            reach = std::max(reach, p.x());
        if (sc.bevel)
            EXPECT_LT(reach, v.x() + tipFromVertex - 1);
        else
            EXPECT_NEAR(reach, v.x() + tipFromVertex, 1e-9);
        auto reference = [&](cairo_t *cr) {
            cairo_move_to(cr, a.x(), a.y());
            cairo_line_to(cr, v.x(), v.y());
            cairo_line_to(cr, b.x(), b.y());
            cairo_set_line_width(cr, width);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_set_miter_limit(cr, sc.limit);
            cairo_stroke(cr);
        };
        ZoCoverageCanvas canvas;
        canvas.width = 320;
        canvas.label = sc.bevel ? "bevel" : "miter";
        EXPECT_TRUE(zo_compareCoverage(canvas, outlinePolygons(rec), reference));
    }

    // The miter join measures from the outline point and cuts instead of bevelling:
    // just under the limit its farthest point lies exactly at the limit along the edges.
    const double outlineToTip = std::sqrt(tipFromVertex * tipFromVertex - (width / 2) * (width / 2));
    for (double factor : { 1.01, 0.99 }) {
        SCOPED_TRACE(factor);
        const double limit = outlineToTip * factor / width;
        ZStroker s = makeStroker(width, Zo::FlatCap, Zo::MiterJoin, limit);
        const ZPointF pts[] = { a, v, b };
        Recording rec;
        s.strokePolygon(pts, 3, false, &rec, ZTransform());
        double reach = 0;
        for (const ZPointF &p : rec.ends())
            reach = std::max(reach, p.x());
        const double tipX = v.x() + tipFromVertex;
        if (factor > 1)
            EXPECT_NEAR(reach, tipX, 1e-9);
        else
            EXPECT_LT(reach, tipX - 0.1);
    }
}

TEST(ZStroker, MiterJoinExtendsAUTurnByTheLimit)
{
    ZStroker s = makeStroker(2, Zo::FlatCap, Zo::MiterJoin, 3);
    const Recording rec = strokePoints(s, { {0, 0}, {10, 0}, {0, 0} });
    double reach = 0;
    for (const ZPointF &p : rec.ends())
        reach = std::max(reach, p.x());
    EXPECT_NEAR(reach, 10 + 2 * 3, 1e-9);
}

} // namespace
