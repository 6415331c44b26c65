#include "corelib/tools/zeasingcurve.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

typedef ZEasingCurve EC;

double value(EC::Type type, double t) { return EC(type).valueForProgress(t); }

// Every predefined and parameterised type that the tables below walk.
std::vector<EC::Type> typesUpTo(int last)
{
    std::vector<EC::Type> types;
    for (int i = 0; i <= last; ++i)
        types.push_back(EC::Type(i));
    return types;
}

TEST(ZEasingCurve, TypesStartAtZeroAndEndAtOne)
{
    for (EC::Type type : typesUpTo(EC::OutCurve)) {
        SCOPED_TRACE(int(type));
        EXPECT_NEAR(value(type, 0.0), 0.0, 1e-12);
        EXPECT_NEAR(value(type, 1.0), 1.0, 1e-12);
    }
    // The two wave shapes start and end where their formulas say.
    EXPECT_NEAR(value(EC::SineCurve, 0.0), 0.0, 1e-12);
    EXPECT_NEAR(value(EC::SineCurve, 1.0), 0.0, 1e-12);
    EXPECT_NEAR(value(EC::SineCurve, 0.5), 1.0, 1e-12);
    EXPECT_NEAR(value(EC::CosineCurve, 0.0), 0.5, 1e-12);
    EXPECT_NEAR(value(EC::CosineCurve, 0.25), 1.0, 1e-12);
}

TEST(ZEasingCurve, ProgressIsClampedForEveryType)
{
    ZoTest::WarningCapture warnings; // the empty TCB curve warns on each call
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (EC::Type type : typesUpTo(EC::TCBSpline)) {
        SCOPED_TRACE(int(type));
        const EC curve(type);
        EXPECT_EQ(curve.valueForProgress(-0.5), curve.valueForProgress(0.0));
        EXPECT_EQ(curve.valueForProgress(2.0), curve.valueForProgress(1.0));
        EXPECT_EQ(curve.valueForProgress(nan), curve.valueForProgress(0.0));
    }
}

TEST(ZEasingCurve, InOutAndOutInFormsAreContinuousAtTheMiddle)
{
    // Where the formulas themselves step at the middle, the bound is the step they make.
    const struct { EC::Type type; double bound; const char *why; } steps[] = {
        {EC::InOutExpo, 7.6e-4, "the 0.0005 and 1.0005 corrections meet at 0.5 and 0.50025"},
        {EC::OutInExpo, 1.2e-5, "OutExpo just below 1 exceeds 1 by its 1.001 factor"},
        {EC::InOutCirc, 4e-5, "continuous, but with a vertical tangent at the middle"},
        {EC::OutInCirc, 4e-5, "continuous, but with a vertical tangent at the middle"},
        {EC::OutInElastic, 1e-3, "the elastic Out form is still swinging just below 1"},
    };
    for (int type = EC::InOutQuad; type <= EC::OutInBounce; ++type) {
        const int form = (type - EC::InQuad) % 4; // 0 In, 1 Out, 2 InOut, 3 OutIn
        if (form < 2)
            continue;
        SCOPED_TRACE(type);
        double bound = 1e-6;
        for (const auto &s : steps) {
            if (s.type == type)
                bound = s.bound;
        }
        const EC curve{EC::Type(type)};
        const double mid = curve.valueForProgress(0.5);
        EXPECT_NEAR(curve.valueForProgress(0.5 - 1e-9), mid, bound);
        EXPECT_NEAR(curve.valueForProgress(0.5 + 1e-9), mid, bound);
    }
}

TEST(ZEasingCurve, OutFormsMirrorTheirInForms)
{
    // Out(t) == 1 - In(1 - t). The exponential pair is left out: its 0.001 and 1.001
    // corrections are not mirror images of each other.
    const struct { EC::Type in, out; } pairs[] = {
        {EC::InQuad, EC::OutQuad},       {EC::InCubic, EC::OutCubic},
        {EC::InQuart, EC::OutQuart},     {EC::InQuint, EC::OutQuint},
        {EC::InSine, EC::OutSine},       {EC::InCirc, EC::OutCirc},
        {EC::InElastic, EC::OutElastic}, {EC::InBack, EC::OutBack},
        {EC::InBounce, EC::OutBounce},
    };
    for (const auto &p : pairs) {
        SCOPED_TRACE(int(p.in));
        for (int i = 1; i < 20; ++i) {
            const double t = i / 20.0;
            EXPECT_NEAR(value(p.out, t), 1 - value(p.in, 1 - t), 1e-9) << t;
        }
    }
}

TEST(ZEasingCurve, KnownValues)
{
    EXPECT_NEAR(value(EC::InExpo, 0.5), 0.030250, 1e-15);
    EXPECT_EQ(value(EC::OutExpo, 1.0), 1.0);
    EXPECT_GT(value(EC::OutExpo, 0.999999), 1.0);
    EXPECT_DOUBLE_EQ(value(EC::OutBounce, 4 / 11.0), 1.0);
    EXPECT_EQ(value(EC::OutBounce, 1.0), 1.0);
    EXPECT_NEAR(value(EC::InQuad, 0.5), 0.25, 1e-15);
    EXPECT_NEAR(value(EC::InOutSine, 0.25), (1 - std::cos(M_PI / 4)) / 2, 1e-15);

    // InOutBack scales the overshoot by 1.525 rounded to single precision.
    const double s = 1.70158 * 1.5249999761581421;
    const double u = 0.2;
    const double expected = 0.5 * (u * u * ((s + 1) * u - s));
    EXPECT_DOUBLE_EQ(value(EC::InOutBack, 0.1), expected);
    EXPECT_LT(value(EC::InOutBack, 0.1), 0.0);
}

TEST(ZEasingCurve, ElasticParametersHaveFloors)
{
    const double ts[] = {0.1, 0.3, 0.6, 0.85};
    for (EC::Type type : {EC::InElastic, EC::OutElastic, EC::InOutElastic}) {
        SCOPED_TRACE(int(type));
        EC low(type), one(type);
        low.setAmplitude(0.4);
        one.setAmplitude(1.0);
        for (double t : ts)
            EXPECT_EQ(low.valueForProgress(t), one.valueForProgress(t)) << t;
    }
    EC low(EC::OutInElastic), half(EC::OutInElastic), above(EC::OutInElastic);
    low.setAmplitude(0.2);
    half.setAmplitude(0.5);
    above.setAmplitude(0.9);
    EXPECT_EQ(low.valueForProgress(0.4), half.valueForProgress(0.4));
    EXPECT_NE(above.valueForProgress(0.4), half.valueForProgress(0.4));

    EC negative(EC::OutElastic), standard(EC::OutElastic);
    negative.setPeriod(-2.0);
    EXPECT_EQ(negative.period(), -2.0);
    for (double t : ts)
        EXPECT_EQ(negative.valueForProgress(t), standard.valueForProgress(t)) << t;
}

TEST(ZEasingCurve, CopiesCarryOnlyTheParametersTheirKindUses)
{
    EC bounce(EC::OutBounce);
    bounce.setPeriod(0.5);
    const EC copy(bounce);
    EXPECT_EQ(copy.period(), 0.3);
    EXPECT_NE(copy, bounce);

    EC back(EC::InBack);
    back.setOvershoot(3.0);
    back.setAmplitude(2.0);
    EC backCopy;
    backCopy = back;
    EXPECT_EQ(backCopy.overshoot(), 3.0);
    EXPECT_EQ(backCopy.amplitude(), 1.0);

    EC elastic(EC::InElastic);
    elastic.setAmplitude(1.5);
    elastic.setPeriod(0.4);
    const EC elasticCopy(elastic);
    EXPECT_EQ(elasticCopy, elastic);
    EXPECT_EQ(elasticCopy.valueForProgress(0.7), elastic.valueForProgress(0.7));
}

TEST(ZEasingCurve, ParametersSurviveTypeChanges)
{
    EC curve(EC::InElastic);
    curve.setAmplitude(2.0);
    curve.setType(EC::OutBounce);
    EXPECT_EQ(curve.amplitude(), 2.0);
    EXPECT_NE(curve.valueForProgress(0.8), EC(EC::OutBounce).valueForProgress(0.8));

    // A type without parameters keeps its own shape while the record carries the values.
    curve.setType(EC::InQuad);
    EXPECT_EQ(curve.amplitude(), 2.0);
    EXPECT_EQ(curve.valueForProgress(0.5), 0.25);
    curve.setType(EC::InBounce);
    EXPECT_EQ(curve.amplitude(), 2.0);

    // -1 is the "not set" marker and so is not carried over.
    EC marker(EC::InBack);
    marker.setOvershoot(-1.0);
    marker.setType(EC::OutBack);
    EXPECT_EQ(marker.overshoot(), 1.70158);
}

TEST(ZEasingCurve, InvalidTypesAndFunctionsAreRefused)
{
    ZoTest::WarningCapture warnings;
    EC custom(EC::Custom);
    EXPECT_EQ(custom.type(), EC::Linear);
    EXPECT_EQ(warnings.last(), "ZEasingCurve: Invalid curve type 47");

    EC curve(EC::InQuad);
    curve.setType(EC::NCurveTypes);
    EXPECT_EQ(warnings.last(), "ZEasingCurve: Invalid curve type 48");
    curve.setType(EC::Type(-3));
    EXPECT_EQ(warnings.last(), "ZEasingCurve: Invalid curve type -3");
    EXPECT_EQ(curve.type(), EC::InQuad);

    curve.setCustomType(nullptr);
    EXPECT_EQ(warnings.last(), "Function pointer must not be null");
    EXPECT_EQ(curve.type(), EC::InQuad);
    EXPECT_EQ(curve.customType(), nullptr);
    ASSERT_EQ(warnings.seen.size(), 4u);
    for (const std::string &file : warnings.files)
        EXPECT_NE(file.find("tools/zeasingcurve"), std::string::npos) << file;
}

double steps(double t) { return std::floor(t * 4) / 4; }

TEST(ZEasingCurve, CustomFunctionSeesClampedProgress)
{
    EC curve;
    curve.setCustomType(&steps);
    EXPECT_EQ(curve.type(), EC::Custom);
    EXPECT_EQ(curve.customType(), &steps);
    EXPECT_EQ(curve.valueForProgress(0.6), 0.5);
    EXPECT_EQ(curve.valueForProgress(7.0), 1.0);
    EXPECT_EQ(curve.valueForProgress(-1.0), 0.0);

    const EC copy(curve);
    EXPECT_EQ(copy, curve);
    EXPECT_EQ(copy.valueForProgress(0.3), 0.25);

    curve.setType(EC::OutQuad);
    EXPECT_EQ(curve.customType(), nullptr);
    EXPECT_EQ(curve.valueForProgress(0.5), 0.75);
    EXPECT_NE(copy, curve);
}

// An independent solve: bisect x(t) of each segment, then evaluate y(t).
struct Segment { ZPointF p0, p1, p2, p3; };

double bezier(double a, double b, double c, double d, double t)
{
    const double s = 1 - t;
    return s * s * s * a + 3 * s * s * t * b + 3 * s * t * t * c + t * t * t * d;
}

double bisect(const std::vector<ZPointF> &points, double x)
{
    std::vector<Segment> segs;
    ZPointF start(0, 0);
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
        segs.push_back({start, points[i], points[i + 1], points[i + 2]});
        start = points[i + 2];
    }
    for (const Segment &s : segs) {
        if (x > s.p3.x() && &s != &segs.back())
            continue;
        double lo = 0, hi = 1;
        for (int i = 0; i < 200; ++i) {
            const double mid = (lo + hi) / 2;
            if (bezier(s.p0.x(), s.p1.x(), s.p2.x(), s.p3.x(), mid) < x)
                lo = mid;
            else
                hi = mid;
        }
        const double t = (lo + hi) / 2;
        return bezier(s.p0.y(), s.p1.y(), s.p2.y(), s.p3.y(), t);
    }
    return -1;
}

// The documented closed-form solve, written out on its own: Cardano or the trigonometric
// approximations, and the cube root from a bit-pattern start with one Halley step. Its
// answers are approximate; the curve must give exactly these, not better ones.
double referenceCbrt(double d)
{
    const double sign = d < 0 ? -1 : 1;
    d *= sign;
    unsigned long long bits;
    static_assert(sizeof bits == sizeof d, "64-bit double");
    std::memcpy(&bits, &d, sizeof d);
    const unsigned int high = unsigned(bits >> 32) / 3u + 715094163u;
    bits = (unsigned long long)high << 32;
    double start;
    std::memcpy(&start, &bits, sizeof start);
    const double e = start * start * start;
    double estimate = start;
    if (2 * e + d != 0)
        estimate = start * (e + 2 * d) / (2 * e + d);
    return estimate * sign;
}

double referenceT(const Segment &s, double x)
{
    const double P0 = s.p0.x(), P1 = s.p1.x(), P2 = s.p2.x(), P3 = s.p3.x();
    const double A = P3 - P0 + 3 * P1 - 3 * P2;
    const double B = 3 * P0 - 6 * P1 + 3 * P2;
    const double C = -3 * P0 + 3 * P1;
    const double D = P0 - x;
    const double a = B / A, b = C / A, c = D / A;
    if (-1e-6 < c && c < 1e-6)
        return 0;
    const double a3 = a / 3;
    const double p = b - a * a3;
    const double q = 2 * a * a * a / 27 - a * b / 3 + c;
    const double disc = 0.25 * q * q + p * p * p / 27;
    const auto inside = [](double t) { return -0.01 <= t && t <= 1.01; };
    if (disc >= 0) {
        const double r = std::sqrt(disc);
        const double u = referenceCbrt(-q * 0.5 + r);
        const double v = referenceCbrt(-q * 0.5 - r);
        const double t1 = u + v - a3;
        return inside(t1) ? t1 : -u - a3;
    }
    const double m = std::sqrt(-p);
    const double f = std::sqrt(4.0 / 3.0) * m;
    const double g = -q * 0.5 * (-3 * std::sqrt(3.0) / (m * p));
    const double s1 = 0.463614 - 0.0347815 * g + 0.00218245 * g * g + 0.402421 * std::sqrt(1 + g);
    const double s2 = -0.401644 * std::sqrt(1 - g) - 0.0686804 * g + 0.401644 * std::sqrt(1 + g);
    const double s3 = 0.463614 + 0.402421 * std::sqrt(1 - g) + 0.0347815 * g + 0.00218245 * g * g;
    const double t1 = -f * s2 - a3;
    if (inside(t1))
        return t1;
    const double t2 = f * s1 - a3;
    if (inside(t2))
        return t2;
    return -f * s3 - a3;
}

// The curve's value by the closed form: the first segment whose end is at or past x.
double reference(const std::vector<ZPointF> &points, double x)
{
    ZPointF start(0, 0);
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
        const Segment s = {start, points[i], points[i + 1], points[i + 2]};
        if (x <= s.p3.x()) {
            const double t = referenceT(s, x);
            return bezier(s.p0.y(), s.p1.y(), s.p2.y(), s.p3.y(), t);
        }
        start = points[i + 2];
    }
    return std::numeric_limits<double>::quiet_NaN();
}

EC bezierCurve(const std::vector<ZPointF> &points)
{
    EC curve(EC::BezierSpline);
    for (size_t i = 0; i + 2 < points.size(); i += 3)
        curve.addCubicBezierSegment(points[i], points[i + 1], points[i + 2]);
    return curve;
}

// Points of an n-segment curve with x rising in each segment.
std::vector<ZPointF> manySegments(int n)
{
    std::vector<ZPointF> points;
    for (int i = 0; i < n; ++i) {
        const double x0 = double(i) / n, x1 = double(i + 1) / n, w = x1 - x0;
        const double y1 = (i % 2) ? 0.9 : 0.1;
        points.push_back(ZPointF(x0 + w * 0.2, y1));
        points.push_back(ZPointF(x0 + w * 0.9, 1 - y1));
        points.push_back(i == n - 1 ? ZPointF(1, 1) : ZPointF(x1, double(i + 1) / n));
    }
    return points;
}

TEST(ZEasingCurve, BezierCurvesFollowTheClosedFormSolve)
{
    const std::vector<std::vector<ZPointF>> cases = {
        {ZPointF(0.25, 0.1), ZPointF(0.25, 1), ZPointF(1, 1)},                 // ease
        {ZPointF(0.42, 0), ZPointF(0.58, 1), ZPointF(1, 1)},                   // symmetric
        {ZPointF(0.05, 0.8), ZPointF(0.95, 0.2), ZPointF(1, 1)},               // steep ends
        {ZPointF(0.7, -0.3), ZPointF(0.3, 1.4), ZPointF(1, 1)},                // overshoot in y
        {ZPointF(0.1, 0.4), ZPointF(0.3, 0.6), ZPointF(0.5, 0.5),
         ZPointF(0.6, 0.45), ZPointF(0.9, 0.7), ZPointF(1, 1)},                // two segments
        manySegments(4),
        manySegments(12),                                                       // past 10
        manySegments(25),
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        const EC curve = bezierCurve(cases[c]);
        for (int i = 0; i <= 200; ++i) {
            const double x = i / 200.0;
            const double v = curve.valueForProgress(x);
            EXPECT_NEAR(v, reference(cases[c], x), 1e-9) << x;
            // The approximations stay close to the true curve.
            EXPECT_NEAR(v, bisect(cases[c], x), 1e-2) << x;
        }
    }
}

TEST(ZEasingCurve, BezierSegmentWithoutCubicTermIsSolved)
{
    // Control points at a third and two thirds make x(t) == t: the cubic term vanishes.
    const std::vector<std::vector<ZPointF>> cases = {
        {ZPointF(1 / 3.0, 0.9), ZPointF(2 / 3.0, 0.1), ZPointF(1, 1)},  // linear in t
        {ZPointF(0.5, 0.0), ZPointF(5 / 6.0, 1.0), ZPointF(1, 1)},     // quadratic in t
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        const EC curve = bezierCurve(cases[c]);
        for (int i = 0; i <= 50; ++i) {
            const double x = i / 50.0;
            const double v = curve.valueForProgress(x);
            EXPECT_TRUE(std::isfinite(v)) << x;
            EXPECT_NEAR(v, bisect(cases[c], x), 1e-6) << x;
        }
    }
}

TEST(ZEasingCurve, BezierEdges)
{
    const std::vector<ZPointF> onePoints = {ZPointF(0.3, 0.6), ZPointF(0.6, 0.9), ZPointF(1, 1)};
    const EC one = bezierCurve(onePoints);
    EXPECT_EQ(one.valueForProgress(0.0), 0.0);
    // The closed form leaves the end a little short of 1.
    EXPECT_NEAR(one.valueForProgress(1.0), reference(onePoints, 1.0), 1e-9);
    EXPECT_NEAR(one.valueForProgress(1.0), 1.0, 1e-5);

    // An end within the point tolerance below 1 leaves progress 1 past the last segment.
    const EC past = bezierCurve({ZPointF(0.2, 0.3), ZPointF(0.4, 0.5), ZPointF(0.5, 0.5),
                                 ZPointF(0.6, 0.6), ZPointF(0.8, 0.9),
                                 ZPointF(1 - 1e-13, 1)});
    EXPECT_NEAR(past.valueForProgress(1.0), 1.0, 1e-6);

    ZoTest::WarningCapture warnings;
    const EC bad = bezierCurve({ZPointF(0.2, 0.3), ZPointF(0.6, 0.9), ZPointF(0.999, 1)});
    EXPECT_EQ(bad.valueForProgress(0.4), 0.4);
    EXPECT_EQ(bad.valueForProgress(0.7), 0.7);
    EXPECT_EQ(warnings.seen, std::vector<std::string>(2, "ZEasingCurve: Invalid bezier curve"));

    // An empty Bezier curve is the identity without a warning.
    EXPECT_EQ(EC(EC::BezierSpline).valueForProgress(0.3), 0.3);
    EXPECT_EQ(warnings.seen.size(), 2u);
}

TEST(ZEasingCurve, SplinePointsAreReported)
{
    EC curve(EC::BezierSpline);
    EXPECT_TRUE(curve.toCubicSpline().isEmpty());
    curve.addCubicBezierSegment(ZPointF(0.1, 0.2), ZPointF(0.3, 0.4), ZPointF(1, 1));
    const ZVector<ZPointF> v = curve.toCubicSpline();
    const ZList<ZPointF> l = curve.cubicBezierSpline();
    ASSERT_EQ(v.size(), 3);
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(v.at(0), ZPointF(0.1, 0.2));
    EXPECT_EQ(l.at(1), ZPointF(0.3, 0.4));
    EXPECT_EQ(v.at(2), ZPointF(1, 1));
    EXPECT_TRUE(EC(EC::InQuad).toCubicSpline().isEmpty());
}

TEST(ZEasingCurve, TcbKeysBecomeBezierSegments)
{
    EC curve(EC::TCBSpline);
    curve.addTCBSegment(ZPointF(0, 0), 0, 0, 0);
    curve.addTCBSegment(ZPointF(0.5, 0.8), 0, 0, 0);
    EXPECT_TRUE(curve.toCubicSpline().isEmpty());
    curve.addTCBSegment(ZPointF(1, 1), 0, 0, 0);

    // Tangents worked out by hand: (0.5, 0.8) and (0.5, 0.5) around the first segment,
    // (0.5, 0.5) and (0.5, 0.2) around the second.
    const ZPointF expected[] = {
        ZPointF(1 / 6.0, 0.8 / 3), ZPointF(0.5 - 1 / 6.0, 0.8 - 1 / 6.0), ZPointF(0.5, 0.8),
        ZPointF(0.5 + 1 / 6.0, 0.8 + 1 / 6.0), ZPointF(1 - 1 / 6.0, 1 - 0.2 / 3), ZPointF(1, 1),
    };
    const ZVector<ZPointF> points = curve.toCubicSpline();
    ASSERT_EQ(points.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(points.at(i), expected[i]) << i << ": " << points.at(i).x() << ',' << points.at(i).y();
    EXPECT_NEAR(curve.valueForProgress(0.5), 0.8, 1e-6);
    std::vector<ZPointF> asVector(expected, expected + 6);
    for (double x : {0.1, 0.3, 0.7, 0.95})
        EXPECT_NEAR(curve.valueForProgress(x), bisect(asVector, x), 1e-6) << x;

    // The key list was emptied: a lone key at (1, 1) now converts to no segments.
    curve.addTCBSegment(ZPointF(1, 1), 0, 0, 0);
    EXPECT_TRUE(curve.toCubicSpline().isEmpty());

    ZoTest::WarningCapture warnings;
    EXPECT_EQ(curve.valueForProgress(0.25), 0.25);
    EXPECT_EQ(warnings.last(), "ZEasingCurve: Invalid tcb curve");
}

TEST(ZEasingCurve, Equality)
{
    EXPECT_EQ(EC(), EC(EC::Linear));
    EXPECT_NE(EC(EC::InQuad), EC(EC::OutQuad));

    // A record holding the defaults compares equal with no record at all.
    EC withRecord(EC::InQuad);
    withRecord.setAmplitude(1.0);
    EXPECT_EQ(withRecord, EC(EC::InQuad));
    withRecord.setAmplitude(1.0 + 1e-9);
    EXPECT_NE(withRecord, EC(EC::InQuad));

    EC a(EC::BezierSpline), b(EC::BezierSpline);
    a.addCubicBezierSegment(ZPointF(0.2, 0.2), ZPointF(0.8, 0.8), ZPointF(1, 1));
    EXPECT_NE(a, b);
    b.addCubicBezierSegment(ZPointF(0.2, 0.2), ZPointF(0.8, 0.8), ZPointF(1, 1));
    EXPECT_EQ(a, b);

    EC moved(std::move(a));
    EXPECT_EQ(moved, b);
    a = b; // a moved-from curve may be assigned again
    EXPECT_EQ(a, b);
    swap(a, withRecord);
    EXPECT_EQ(withRecord, b);
    EXPECT_EQ(a.type(), EC::InQuad);
}

TEST(ZEasingCurve, StreamRoundTrips)
{
    EC elastic(EC::OutElastic);
    elastic.setAmplitude(1.5);
    elastic.setPeriod(0.45);
    EC back(EC::InOutBack);
    back.setOvershoot(2.5);
    EC bounce(EC::OutBounce);
    bounce.setAmplitude(0.7);
    EC quad(EC::InQuad);
    quad.setAmplitude(3.0);
    const struct { EC curve; int bytes; } cases[] = {
        {EC(), 10}, {EC(EC::InOutCirc), 10}, {elastic, 34}, {back, 34}, {bounce, 34}, {quad, 34},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.curve.type()));
        ZByteArray data;
        {
            ZDataStream out(&data, ZIODevice::WriteOnly);
            out << c.curve;
        }
        EXPECT_EQ(data.size(), c.bytes);
        EXPECT_EQ(zuint8(data.at(0)), zuint8(c.curve.type()));
        ZDataStream in(data);
        EC read(EC::InCubic);
        in >> read;
        EXPECT_EQ(in.status(), ZDataStream::Ok);
        EXPECT_EQ(read.type(), c.curve.type());
        EXPECT_EQ(read.period(), c.curve.period());
        EXPECT_EQ(read.amplitude(), c.curve.amplitude());
        EXPECT_EQ(read.overshoot(), c.curve.overshoot());
        EXPECT_EQ(read.valueForProgress(0.35), c.curve.valueForProgress(0.35));
        EXPECT_EQ(read, c.curve);
    }
}

TEST(ZEasingCurve, StreamNeverRestoresAFunctionAddress)
{
    EC custom;
    custom.setCustomType(&steps);
    ZByteArray data;
    {
        ZDataStream out(&data, ZIODevice::WriteOnly);
        out << custom;
    }
    ZoTest::WarningCapture warnings;
    ZDataStream in(data);
    EC read(EC::OutQuad);
    in >> read;
    EXPECT_EQ(warnings.last(), "ZEasingCurve: Invalid curve type 47");
    EXPECT_EQ(read.type(), EC::OutQuad);
    EXPECT_EQ(read.customType(), nullptr);
    EXPECT_EQ(read.valueForProgress(0.5), 0.75);
}

// Stored bytes from elsewhere (drag data, files) may hold any type byte.
TEST(ZEasingCurve, StreamRefusesTypeBytesBeyondTheEnum)
{
    for (int stored : {47, 63, 64, 200, 255}) {
        SCOPED_TRACE(stored);
        ZByteArray data;
        {
            ZDataStream out(&data, ZIODevice::WriteOnly);
            out << zuint8(stored) << zuint64(0) << true << 0.5 << 2.0 << 1.5;
        }
        ZoTest::WarningCapture warnings;
        ZDataStream in(data);
        EC read(EC::OutQuad);
        in >> read;
        EXPECT_EQ(warnings.last(), "ZEasingCurve: Invalid curve type " + std::to_string(stored));
        EXPECT_EQ(read.type(), EC::OutQuad);
        EXPECT_EQ(read.valueForProgress(0.5), 0.75);
        EXPECT_EQ(in.status(), ZDataStream::Ok);
    }
}

TEST(ZEasingCurve, IsTheBuiltInMetaType29)
{
    EXPECT_EQ(ZMetaType::type("ZEasingCurve"), 29);
    EXPECT_EQ(zTypeIdOf<ZEasingCurve>(), 29);
    EC curve(EC::InOutElastic);
    curve.setPeriod(0.6);
    const ZVariant v = ZVariant::fromValue(curve);
    EXPECT_EQ(v.userType(), 29);
    EXPECT_EQ(v.value<ZEasingCurve>(), curve);

    ZByteArray data;
    {
        ZDataStream out(&data, ZIODevice::WriteOnly);
        out << v;
    }
    ZDataStream in(data);
    ZVariant read;
    in >> read;
    EXPECT_EQ(read.userType(), 29);
    EXPECT_EQ(read.value<ZEasingCurve>().period(), 0.6);
    EXPECT_EQ(read.value<ZEasingCurve>().type(), EC::InOutElastic);
}

TEST(ZEasingCurve, TypeNamesArePublished)
{
    const ZMetaObject &mo = ZEasingCurve::staticMetaObject;
    const int index = mo.indexOfEnumerator("Type");
    ASSERT_GE(index, 0);
    const ZMetaEnum e = mo.enumerator(index);
    EXPECT_EQ(e.keyCount(), 49);
    EXPECT_STREQ(e.valueToKey(45), "BezierSpline");
    EXPECT_STREQ(e.valueToKey(40), "OutInBounce");
    EXPECT_EQ(e.keyToValue("NCurveTypes"), 48);
}

TEST(ZEasingCurve, DebugOutput)
{
    ZString text;
    ZDebug(&text) << EC(EC::InQuad);
    EXPECT_TRUE(text.startsWith(ZString::fromLatin1("type: 1 func: 0x"))) << text.toStdString();
    EXPECT_EQ(text.indexOf(ZString::fromLatin1("period")), -1);

    ZString withRecord;
    EC back(EC::OutBack);
    back.setAmplitude(1.5);
    ZDebug(&withRecord) << back;
    EXPECT_TRUE(withRecord.startsWith(ZString::fromLatin1("type: 34 func: 0x0")))
        << withRecord.toStdString();
    EXPECT_NE(withRecord.indexOf(ZString::fromLatin1(
                  "\"period:0.29999999999999998890\" \"amp:1.50000000000000000000\" "
                  "\"overshoot:1.70158000000000009244\"")),
              -1)
        << withRecord.toStdString();
}

} // namespace
