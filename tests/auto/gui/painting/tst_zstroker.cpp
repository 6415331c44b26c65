#include "corelib/tools/zline.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zstroker_p.h"
#include "gui/painting/ztransform.h"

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
            int pieces = 0;
            for (size_t i = 1; i < rec.ops.size(); ++i) {
                const Op &op = rec.ops[i];
                if (op.kind != 'C')
                    continue;
                ++pieces;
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
            EXPECT_GE(pieces, 1);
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

} // namespace
