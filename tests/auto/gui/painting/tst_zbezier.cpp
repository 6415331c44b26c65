#include "gui/painting/zbezier_p.h"
#include "gui/painting/zdatabuffer_p.h"
#include "gui/painting/zpolygon.h"
#include "gui/painting/ztransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

typedef long double ld;

struct LPoint
{
    ld x, y;
};

// Independent long-double evaluation through the Bernstein sum.
LPoint refPoint(const ZBezier &b, ld t)
{
    const ld m = 1 - t;
    const ld a = m * m * m, c1 = 3 * m * m * t, c2 = 3 * m * t * t, d = t * t * t;
    return { a * b.x1 + c1 * b.x2 + c2 * b.x3 + d * b.x4, a * b.y1 + c1 * b.y2 + c2 * b.y3 + d * b.y4 };
}

// The hodograph: 3 times the quadratic over the control point differences.
LPoint refDerivative(const ZBezier &b, ld t)
{
    const ld m = 1 - t;
    const ld a = m * m, c = 2 * m * t, d = t * t;
    return { 3 * (a * (b.x2 - b.x1) + c * (b.x3 - b.x2) + d * (b.x4 - b.x3)),
             3 * (a * (b.y2 - b.y1) + c * (b.y3 - b.y2) + d * (b.y4 - b.y3)) };
}

ld speed(const ZBezier &b, ld t)
{
    const LPoint d = refDerivative(b, t);
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// Arc length from t0 to t1: composite 16-point Gauss-Legendre over 256 panels.
ld refLength(const ZBezier &b, ld t0 = 0, ld t1 = 1)
{
    static const ld nodes[8] = { 0.0950125098376374401853193354249581L, 0.2816035507792589132304605014604961L,
                                 0.4580167776572273863424194429835775L, 0.6178762444026437484466717640487911L,
                                 0.7554044083550030338951011948474422L, 0.8656312023878317438804678977123931L,
                                 0.9445750230732325760779884155346083L, 0.9894009349916499325961541734503326L };
    static const ld weights[8] = { 0.1894506104550684962853967232082831L, 0.1826034150449235888667636679692199L,
                                   0.1691565193950025381893120790303599L, 0.1495959888165767320815017305474785L,
                                   0.1246289712555338720524762821920164L, 0.0951585116824927848099251076022463L,
                                   0.0622535239386478928628438369943776L, 0.0271524594117540948517805724560181L };
    const int panels = 256;
    const ld h = (t1 - t0) / panels;
    ld sum = 0;
    for (int p = 0; p < panels; ++p) {
        const ld mid = t0 + (p + ld(0.5)) * h;
        for (int i = 0; i < 8; ++i)
            sum += weights[i] * (speed(b, mid - nodes[i] * h / 2) + speed(b, mid + nodes[i] * h / 2));
    }
    return sum * h / 2;
}

ld distance(const LPoint &a, const ZPointF &b)
{
    return std::hypot(a.x - ld(b.x()), a.y - ld(b.y()));
}

ld distanceToSegment(const LPoint &p, const ZPointF &a, const ZPointF &b)
{
    const ld dx = ld(b.x()) - a.x(), dy = ld(b.y()) - a.y();
    const ld len2 = dx * dx + dy * dy;
    ld s = len2 > 0 ? ((p.x - a.x()) * dx + (p.y - a.y()) * dy) / len2 : 0;
    s = s < 0 ? 0 : (s > 1 ? 1 : s);
    return std::hypot(p.x - (a.x() + s * dx), p.y - (a.y() + s * dy));
}

// Distance of q from the curve: dense sampling, then golden-section refinement.
ld distanceToCurve(const ZBezier &b, const LPoint &q)
{
    const int n = 400;
    int best = 0;
    ld bestD = 1e300L;
    for (int i = 0; i <= n; ++i) {
        const LPoint p = refPoint(b, ld(i) / n);
        const ld d = std::hypot(p.x - q.x, p.y - q.y);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    ld lo = ld(best > 0 ? best - 1 : 0) / n, hi = ld(best < n ? best + 1 : n) / n;
    const ld g = (std::sqrt(ld(5)) - 1) / 2;
    for (int it = 0; it < 80; ++it) {
        const ld a = hi - g * (hi - lo), c = lo + g * (hi - lo);
        const LPoint pa = refPoint(b, a), pc = refPoint(b, c);
        if (std::hypot(pa.x - q.x, pa.y - q.y) < std::hypot(pc.x - q.x, pc.y - q.y))
            hi = c;
        else
            lo = a;
    }
    const LPoint p = refPoint(b, (lo + hi) / 2);
    return std::min(bestD, std::hypot(p.x - q.x, p.y - q.y));
}

ZBezier bez(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    return ZBezier{ x1, y1, x2, y2, x3, y3, x4, y4 };
}

struct Curve
{
    const char *name;
    ZBezier b;
};

// Shapes that stress different paths: straight, gentle, S-bend, loop, cusp, tiny, huge.
const std::vector<Curve> &curves()
{
    static const std::vector<Curve> list = {
        { "straight", bez(0, 0, 10, 5, 20, 10, 30, 15) },
        { "arch", bez(0, 0, 20, 60, 80, 60, 100, 0) },
        { "sbend", bez(10, 10, 120, 10, -20, 90, 100, 90) },
        { "loop", bez(0, 0, 150, 100, -50, 100, 100, 0) },
        { "cusp", bez(0, 0, 100, 100, 0, 100, 100, 0) },
        { "nearcusp", bez(0, 0, 60, 80, 40, 80, 100, 0) },
        { "tiny", bez(0.1, 0.2, 0.3, 0.9, 0.7, -0.2, 0.9, 0.4) },
        { "huge", bez(-5000, 300, 2000, 9000, 7000, -4000, 9000, 500) },
        { "hairpin", bez(0, 0, 200, 0, 200, 10, 0, 10) },
    };
    return list;
}

} // namespace

TEST(ZBezier, EvaluationMatchesLongDoubleReference)
{
    for (const Curve &c : curves()) {
        SCOPED_TRACE(c.name);
        const double scale = std::max(1.0, std::fabs(c.b.bounds().width()) + std::fabs(c.b.bounds().height()));
        for (int i = 0; i <= 16; ++i) {
            const double t = i / 16.0;
            const LPoint p = refPoint(c.b, t);
            EXPECT_LT(distance(p, c.b.pointAt(t)), 1e-12 * scale) << t;

            const LPoint d = refDerivative(c.b, t);
            EXPECT_LT(distance(d, c.b.derivedAt(t)), 1e-11 * scale) << t;
            // At the ends the normal is the derivative turned a quarter (up to the factor 3).
            if (i == 0 || i == 16) {
                const ZPointF n = c.b.normalVector(t);
                EXPECT_NEAR(3 * n.x(), double(d.y), 1e-11 * scale) << t;
                EXPECT_NEAR(3 * n.y(), double(-d.x), 1e-11 * scale) << t;
            }

            // Second derivative against a central difference of the hodograph.
            const ld h = 1e-6L;
            const LPoint da = refDerivative(c.b, t - h), db = refDerivative(c.b, t + h);
            const ZPointF s = c.b.secondDerivedAt(t);
            EXPECT_NEAR(s.x(), double((db.x - da.x) / (2 * h)), 1e-6 * scale) << t;
            EXPECT_NEAR(s.y(), double((db.y - da.y) / (2 * h)), 1e-6 * scale) << t;

            double a, b, cc, dd;
            ZBezier::coefficients(t, a, b, cc, dd);
            EXPECT_NEAR(a + b + cc + dd, 1.0, 1e-15);
            EXPECT_NEAR(a * c.b.x1 + b * c.b.x2 + cc * c.b.x3 + dd * c.b.x4, double(p.x), 1e-12 * scale);
        }
        EXPECT_LT(distance(refPoint(c.b, 0.5), c.b.midPoint()), 1e-12 * scale);
    }
}

TEST(ZBezier, Tangents)
{
    const ZBezier b = bez(0, 0, 10, 0, 20, 10, 20, 20);
    EXPECT_EQ(b.startTangent(), ZLineF(0, 0, 10, 0));
    EXPECT_EQ(b.endTangent(), ZLineF(20, 20, 20, 10));
    // The middle tangent runs through the middle point along the derivative there.
    const ZLineF mid = b.midTangent();
    const ZPointF m = b.midPoint();
    EXPECT_EQ((mid.p1() + mid.p2()) / 2, m);
    const ZPointF d = b.derivedAt(0.5);
    EXPECT_NEAR(mid.dx() * d.y() - mid.dy() * d.x(), 0.0, 1e-9);

    struct Case
    {
        const char *name;
        ZBezier b;
        ZLineF start, end;
    } cases[] = {
        { "p1==p2", bez(1, 1, 1, 1, 5, 2, 9, 9), ZLineF(1, 1, 5, 2), ZLineF(9, 9, 5, 2) },
        { "p1==p2==p3", bez(1, 1, 1, 1, 1, 1, 9, 9), ZLineF(1, 1, 9, 9), ZLineF(9, 9, 1, 1) },
        { "p3==p4", bez(1, 1, 4, 0, 9, 9, 9, 9), ZLineF(1, 1, 4, 0), ZLineF(9, 9, 4, 0) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.b.startTangent(), c.start);
        EXPECT_EQ(c.b.endTangent(), c.end);
    }
}

TEST(ZBezier, BoundsAreThoseOfTheControlPoints)
{
    const ZRectF r = bez(5, 1, -3, 7, 12, -4, 6, 2).bounds();
    EXPECT_EQ(r, ZRectF(-3, -4, 15, 11));
}

TEST(ZBezier, SplittingKeepsTheCurve)
{
    for (const Curve &c : curves()) {
        SCOPED_TRACE(c.name);
        const double scale = std::max(1.0, c.b.bounds().width() + c.b.bounds().height());
        const double tol = 1e-12 * scale;

        ZBezier first, second;
        c.b.split(&first, &second);
        ZBezier inPlace = c.b;
        ZBezier firstInPlace;
        inPlace.split(&firstInPlace, &inPlace);
        for (int i = 0; i <= 8; ++i) {
            const double s = i / 8.0;
            EXPECT_LT(distance(refPoint(c.b, s / 2), first.pointAt(s)), tol);
            EXPECT_LT(distance(refPoint(c.b, 0.5 + s / 2), second.pointAt(s)), tol);
            EXPECT_LT(distance(refPoint(c.b, s / 2), firstInPlace.pointAt(s)), tol);
            EXPECT_LT(distance(refPoint(c.b, 0.5 + s / 2), inPlace.pointAt(s)), tol);
        }

        for (double t : { 0.1, 0.37, 0.5, 0.93 }) {
            ZBezier right = c.b, left;
            right.parameterSplitLeft(t, &left);
            EXPECT_EQ(left.pt1(), c.b.pt1());
            EXPECT_EQ(right.pt4(), c.b.pt4());
            for (int i = 0; i <= 8; ++i) {
                const double s = i / 8.0;
                EXPECT_LT(distance(refPoint(c.b, t * s), left.pointAt(s)), tol) << t;
                EXPECT_LT(distance(refPoint(c.b, t + (1 - t) * s), right.pointAt(s)), tol) << t;
            }
        }

        const double ranges[][2] = { { 0, 1 }, { 0, 0.3 }, { 0.25, 1 }, { 0.2, 0.7 }, { 0.6, 0.61 } };
        for (const auto &r : ranges) {
            const ZBezier sub = c.b.getSubRange(r[0], r[1]);
            const ZBezier on = c.b.bezierOnInterval(r[0], r[1]);
            for (int i = 0; i <= 8; ++i) {
                const double s = i / 8.0;
                const LPoint want = refPoint(c.b, r[0] + (r[1] - r[0]) * s);
                EXPECT_LT(distance(want, sub.pointAt(s)), 1e-10 * scale) << r[0] << ".." << r[1];
                EXPECT_LT(distance(want, on.pointAt(s)), 1e-10 * scale) << r[0] << ".." << r[1];
            }
        }
    }
    // The whole range is the segment itself, bit for bit.
    const ZBezier b = curves()[2].b;
    for (const ZBezier &same : { b.getSubRange(0, 1), b.bezierOnInterval(0, 1) }) {
        EXPECT_EQ(same.x1, b.x1);
        EXPECT_EQ(same.y2, b.y2);
        EXPECT_EQ(same.x3, b.x3);
        EXPECT_EQ(same.y4, b.y4);
    }
}

TEST(ZBezier, MappedThroughATransform)
{
    ZTransform t;
    t.translate(7, -3);
    t.rotate(30);
    t.scale(2, 0.5);
    const ZBezier b = curves()[2].b;
    const ZBezier m = b.mapBy(t);
    for (int i = 0; i <= 8; ++i) {
        const ZPointF want = t.map(b.pointAt(i / 8.0));
        const ZPointF got = m.pointAt(i / 8.0);
        EXPECT_NEAR(got.x(), want.x(), 1e-9);
        EXPECT_NEAR(got.y(), want.y(), 1e-9);
    }
}

TEST(ZBezier, LengthAgainstIntegration)
{
    for (const Curve &c : curves()) {
        SCOPED_TRACE(c.name);
        const ld want = refLength(c.b);
        const double got = c.b.length(0.01);
        // Leaves add their control polygon, which is never shorter than the arc.
        EXPECT_GE(got, double(want) * (1 - 1e-12));
        // Each leaf overshoots by at most the error; few leaves end up near it.
        EXPECT_LE(got - double(want), 1e-3 * double(want) + 0.02) << got << " vs " << double(want);
        // A fine error converges on the integral.
        EXPECT_NEAR(c.b.length(1e-7), double(want), 1e-5 * double(want) + 1e-5);

        double acc = 5;
        c.b.addIfClose(&acc, 0.01);
        EXPECT_DOUBLE_EQ(acc, 5 + got);
    }
}

TEST(ZBezier, ParameterAtLength)
{
    for (const Curve &c : curves()) {
        SCOPED_TRACE(c.name);
        const double total = c.b.length();
        for (double f : { 0.0, 0.1, 0.25, 0.5, 0.8, 0.99 }) {
            const double l = f * total;
            const double t = c.b.tAtLength(l);
            ASSERT_GE(t, 0.0);
            ASSERT_LE(t, 1.0);
            // The search stops within 0.01 on estimates that themselves overshoot by up to
            // about twice the length error.
            EXPECT_NEAR(double(refLength(c.b, 0, t)), l, 0.03 + 2e-3 * l) << f;
        }
        EXPECT_EQ(c.b.tAtLength(total), 1.0);
        EXPECT_EQ(c.b.tAtLength(total * 2), 1.0);
    }
}

TEST(ZBezier, FlatteningStaysWithinTheThreshold)
{
    for (const Curve &c : curves()) {
        for (double threshold : { 0.5, 0.25, 0.1 }) {
            SCOPED_TRACE(std::string(c.name) + " threshold " + std::to_string(threshold));
            const ZPolygonF poly = c.b.toPolygon(threshold);
            ZDataBuffer<ZPointF> buffer;
            c.b.addToPolygon(buffer, threshold);
            ASSERT_EQ(buffer.size() + 1, poly.size());
            ASSERT_LE(buffer.size(), 512);
            for (int i = 0; i < buffer.size(); ++i)
                EXPECT_EQ(buffer.at(i), poly.at(i + 1));
            EXPECT_EQ(poly.first(), c.b.pt1());
            EXPECT_EQ(poly.last(), c.b.pt4());

            // Every curve point is near the polyline, and every vertex is on the curve.
            ld worst = 0;
            for (int i = 0; i <= 4000; ++i) {
                const LPoint p = refPoint(c.b, ld(i) / 4000);
                ld best = 1e300L;
                for (int k = 0; k + 1 < poly.size(); ++k)
                    best = std::min(best, distanceToSegment(p, poly.at(k), poly.at(k + 1)));
                worst = std::max(worst, best);
            }
            // None of these curves needs the depth limit, so the threshold must hold.
            ASSERT_LT(poly.size(), 513);
            EXPECT_LT(double(worst), threshold);
            for (const ZPointF &v : poly)
                EXPECT_LT(double(distanceToCurve(c.b, { v.x(), v.y() })), 1e-9 * (1 + c.b.bounds().width()));
        }
    }
}

TEST(ZBezier, FlatteningEdgeCases)
{
    // Coincident points: the start and one copy of it.
    const ZPolygonF dot = bez(3, 4, 3, 4, 3, 4, 3, 4).toPolygon();
    ASSERT_EQ(dot.size(), 2);
    EXPECT_EQ(dot.at(1), ZPointF(3, 4));

    // Control points on the chord: just the end point.
    const ZPolygonF line = bez(0, 0, 10, 10, 20, 20, 30, 30).toPolygon();
    ASSERT_EQ(line.size(), 2);
    EXPECT_EQ(line.at(1), ZPointF(30, 30));

    // No threshold can be met: the depth limit stops at 512 points, evenly spaced in t.
    for (double threshold : { 0.0, -1.0 }) {
        ZDataBuffer<ZPointF> buffer;
        curves()[1].b.addToPolygon(buffer, threshold);
        ASSERT_EQ(buffer.size(), 512);
        EXPECT_LT(distance(refPoint(curves()[1].b, 1.0L / 512), buffer.at(0)), 1e-9);
        EXPECT_LT(distance(refPoint(curves()[1].b, 0.5L), buffer.at(255)), 1e-9);
    }
}

TEST(ZBezier, StationaryPointsInY)
{
    struct Case
    {
        const char *name;
        ZBezier b;
        int count;
        double t0, t1;
    } cases[] = {
        // dy/dt = 3 * (1 - 2t)(...) symmetric arch: one maximum at 0.5.
        { "arch", bez(0, 0, 10, 30, 20, 30, 30, 0), 1, 0.5, -7 },
        // y = t^3 - ... wiggle with two turns inside (0, 1).
        { "wave", bez(0, 0, 10, 40, 20, -40, 30, 0), 2, 0, 0 },
        // Monotone: dy/dt has roots at -1 and 2, outside (0, 1).
        { "monotone", bez(0, 0, 10, -2, 20, -4.5, 30, -6.5), 0, 0, 1 },
        // dy/dt constant: nothing found, outputs untouched.
        { "flat", bez(0, 5, 10, 5, 20, 5, 30, 5), 0, -7, -7 },
        { "linear", bez(0, 0, 10, 10, 20, 20, 30, 30), 0, -7, -7 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double t0 = -7, t1 = -7;
        const int n = c.b.stationaryYPoints(t0, t1);
        ASSERT_EQ(n, c.count);
        if (std::string(c.name) == "wave") {
            // The derivative vanishes at both, in increasing order.
            EXPECT_LT(t0, t1);
            EXPECT_NEAR(c.b.derivedAt(t0).y(), 0.0, 1e-9);
            EXPECT_NEAR(c.b.derivedAt(t1).y(), 0.0, 1e-9);
        } else if (std::string(c.name) == "monotone") {
            EXPECT_EQ(t0, 0.0);
            EXPECT_EQ(t1, 1.0);
        } else {
            EXPECT_NEAR(t0, c.t0, 1e-12);
            EXPECT_EQ(t1, c.t1);
        }
    }
    // Only the larger root inside: it goes to t0 and t1 becomes 1.
    const ZBezier b = bez(0, 0, 0, 1, 0, 0.2, 0, -3);
    double t0 = -7, t1 = -7;
    ASSERT_EQ(b.stationaryYPoints(t0, t1), 1);
    EXPECT_GT(t0, 0.0);
    EXPECT_NEAR(b.derivedAt(t0).y(), 0.0, 1e-9);
}

TEST(ZBezier, ParameterForHeight)
{
    const ZBezier up = bez(0, 0, 10, 10, 20, 40, 30, 50);
    const ZBezier down = bez(0, 50, 10, 40, 20, 10, 30, 0);
    for (double y : { 0.5, 7.0, 25.0, 49.0 }) {
        const double t = up.tForY(0, 1, y);
        EXPECT_NEAR(up.pointAt(t).y(), y, 1e-5) << y;
        EXPECT_LE(up.pointAt(t).y(), y) << y;
        const double td = down.tForY(0, 1, y);
        EXPECT_NEAR(down.pointAt(td).y(), y, 1e-5) << y;
        // Reversed range gives the same answer.
        EXPECT_NEAR(down.tForY(1, 0, y), td, 1e-6) << y;
    }
    EXPECT_EQ(up.tForY(0, 1, -5), 0.0);
    EXPECT_EQ(up.tForY(0, 1, 0), 0.0);
    EXPECT_EQ(up.tForY(0, 1, 50), 1.0);
    EXPECT_EQ(up.tForY(0, 1, 80), 1.0);
    EXPECT_EQ(down.tForY(0, 1, -5), 1.0);
    EXPECT_EQ(down.tForY(0, 1, 80), 0.0);
    // A sub-range: the answer stays inside it.
    const double t = up.tForY(0.25, 0.75, 25);
    EXPECT_GE(t, 0.25);
    EXPECT_LE(t, 0.75);
    EXPECT_NEAR(up.pointAt(t).y(), 25, 1e-5);
}

namespace {

ZPointF unitNormalOf(const ZPointF &d)
{
    const double l = std::hypot(d.x(), d.y());
    return ZPointF(d.y() / l, -d.x() / l);
}

} // namespace

TEST(ZBezier, OffsetCurvesAgainstTheTrueOffset)
{
    // Curves whose extent is within a few hundred offsets: the 15 pieces can follow them.
    const char *names[] = { "arch", "sbend", "nearcusp", "straight" };
    for (const char *name : names) {
        const Curve *c = nullptr;
        for (const Curve &k : curves()) {
            if (std::string(k.name) == name)
                c = &k;
        }
        ASSERT_TRUE(c);
        for (double offset : { 2.0, 5.0, -5.0 }) {
            SCOPED_TRACE(std::string(name) + " offset " + std::to_string(offset));
            ZBezier out[16];
            const int n = c->b.shifted(out, 16, offset, 0.1f);
            ASSERT_GT(n, 0);
            ASSERT_LE(n, 15);
            // Ends sit on the normals at the ends; pieces join up.
            const ZPointF s = c->b.pt1() + offset * unitNormalOf(c->b.pt2() - c->b.pt1());
            const ZPointF e = c->b.pt4() + offset * unitNormalOf(c->b.pt4() - c->b.pt3());
            EXPECT_NEAR(out[0].x1, s.x(), 1e-9);
            EXPECT_NEAR(out[0].y1, s.y(), 1e-9);
            EXPECT_NEAR(out[n - 1].x4, e.x(), 1e-9);
            EXPECT_NEAR(out[n - 1].y4, e.y(), 1e-9);
            for (int i = 0; i + 1 < n; ++i) {
                EXPECT_NEAR(out[i].x4, out[i + 1].x1, 1e-9) << i;
                EXPECT_NEAR(out[i].y4, out[i + 1].y1, 1e-9) << i;
            }
            // Every point of the result stays at about |offset| from the curve.
            ld worst = 0;
            for (int i = 0; i < n; ++i) {
                for (int k = 0; k <= 32; ++k) {
                    const LPoint q = refPoint(out[i], ld(k) / 32);
                    worst = std::max(worst, std::fabs(distanceToCurve(c->b, q) - std::fabs(offset)));
                }
            }
            EXPECT_LT(double(worst), 0.1 * std::fabs(offset));
        }
    }
}

TEST(ZBezier, OffsetEdgeCases)
{
    ZBezier out[16];
    EXPECT_EQ(bez(1, 1, 1, 1, 1, 1, 1, 1).shifted(out, 16, 3, 0.25f), 0);

    // Two slots leave room for one segment only: the whole curve offset once.
    const ZBezier arch = curves()[1].b;
    ASSERT_EQ(arch.shifted(out, 2, 4, 0.25f), 1);
    EXPECT_EQ(out[0].pt1(), arch.pt1() + 4 * unitNormalOf(arch.pt2() - arch.pt1()));
    EXPECT_EQ(out[0].pt4(), arch.pt4() + 4 * unitNormalOf(arch.pt4() - arch.pt3()));

    // Never more than maxSegments - 1, however hard the curve.
    for (int max : { 1, 3, 5, 8 }) {
        ZBezier few[8];
        EXPECT_LE(curves()[2].b.shifted(few, max, 30, 0.01f), std::max(0, max - 1)) << max;
    }

    // A U-turn far smaller than the offset: two half-circle pieces round it.
    const ZBezier uturn = bez(0, 0, 1, -0.3, 1, 0.7, 0, 0.4);
    const double offset = 20;
    ASSERT_EQ(uturn.shifted(out, 16, offset, 0.25f), 2);
    EXPECT_EQ(out[0].pt4(), out[1].pt1());
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k <= 8; ++k) {
            const ZPointF p = out[i].pointAt(k / 8.0);
            // Round the turn at about the offset's distance.
            EXPECT_NEAR(double(distanceToCurve(uturn, { p.x(), p.y() })), offset, 0.06 * offset) << i << " " << k;
        }
    }
    // With a single slot left the half circle is dropped.
    EXPECT_EQ(uturn.shifted(out, 2, offset, 0.25f), 0);
}

TEST(ZDataBuffer, GrowsResetsAndSwaps)
{
    ZDataBuffer<ZPointF> a;
    EXPECT_TRUE(a.isEmpty());
    for (int i = 0; i < 100; ++i)
        a.add(ZPointF(i, -i));
    ASSERT_EQ(a.size(), 100);
    EXPECT_EQ(a.first(), ZPointF(0, 0));
    EXPECT_EQ(a.last(), ZPointF(99, -99));
    EXPECT_EQ(a.at(57), ZPointF(57, -57));

    // Reset keeps the block: refilling within the old size does not move it.
    const ZPointF *block = a.data();
    a.reset();
    EXPECT_TRUE(a.isEmpty());
    for (int i = 0; i < 100; ++i)
        a.add(ZPointF(1, 1));
    EXPECT_EQ(a.data(), block);

    a.pop_back();
    EXPECT_EQ(a.size(), 99);
    a.resize(3);
    EXPECT_EQ(a.size(), 3);
    EXPECT_EQ(a.at(2), ZPointF(1, 1));

    ZDataBuffer<ZPointF> b(0);
    b.add(ZPointF(5, 5));
    a.swap(b);
    EXPECT_EQ(a.size(), 1);
    EXPECT_EQ(a.at(0), ZPointF(5, 5));
    EXPECT_EQ(b.size(), 3);
    EXPECT_EQ(b.data(), block);

    ZDataBuffer<int> reserved(10);
    const int *r = reserved.data();
    ASSERT_NE(r, nullptr);
    for (int i = 0; i < 10; ++i)
        reserved.add(i);
    EXPECT_EQ(reserved.data(), r);
    reserved.reserve(11);
    EXPECT_EQ(reserved.at(9), 9);
}
