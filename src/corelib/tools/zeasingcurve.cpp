#include "corelib/tools/zeasingcurve.h"
#include "corelib/tools/zeasingcurve_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/text/zstring.h"

#include <cmath>
#include <cstring>

namespace {

const double HalfPi = 1.5707963267948966;
const double Pi = 3.141592653589793;
const double TwoPi = 6.283185307179586;
const double DefaultPeriod = 0.3;
const double DefaultAmplitude = 1.0;
const double DefaultOvershoot = 1.70158;

// Out form of 2t halved, then In form of 2t - 1 halved and lifted.
template <double (*Out)(double), double (*In)(double)>
double outIn(double t)
{
    if (t < 0.5)
        return Out(2 * t) / 2;
    return In(2 * t - 1) / 2 + 0.5;
}

double easeNone(double t) { return t; }
double easeInQuad(double t) { return t * t; }
double easeOutQuad(double t) { return -t * (t - 2); }
double easeInOutQuad(double t)
{
    const double u = t * 2;
    if (u < 1)
        return u * u / 2;
    const double v = u - 1;
    return -0.5 * (v * (v - 2) - 1);
}
double easeInCubic(double t) { return t * t * t; }
double easeOutCubic(double t)
{
    const double s = t - 1;
    return s * s * s + 1;
}
double easeInOutCubic(double t)
{
    const double u = t * 2;
    if (u < 1)
        return 0.5 * u * u * u;
    const double s = u - 2;
    return 0.5 * (s * s * s + 2);
}
double easeInQuart(double t) { return t * t * t * t; }
double easeOutQuart(double t)
{
    const double s = t - 1;
    return -(s * s * s * s - 1);
}
double easeInOutQuart(double t)
{
    const double u = t * 2;
    if (u < 1)
        return 0.5 * u * u * u * u;
    const double s = u - 2;
    return -0.5 * (s * s * s * s - 2);
}
double easeInQuint(double t) { return t * t * t * t * t; }
double easeOutQuint(double t)
{
    const double s = t - 1;
    return s * s * s * s * s + 1;
}
double easeInOutQuint(double t)
{
    const double u = t * 2;
    if (u < 1)
        return 0.5 * u * u * u * u * u;
    const double s = u - 2;
    return 0.5 * (s * s * s * s * s + 2);
}
double easeInSine(double t) { return t == 1.0 ? 1.0 : 1 - std::cos(t * HalfPi); }
double easeOutSine(double t) { return std::sin(t * HalfPi); }
double easeInOutSine(double t) { return -0.5 * (std::cos(Pi * t) - 1); }
double easeInExpo(double t)
{
    return (t == 0.0 || t == 1.0) ? t : std::pow(2.0, 10 * (t - 1)) - 0.001;
}
double easeOutExpo(double t) { return t == 1.0 ? 1.0 : 1.001 * (1 - std::pow(2.0, -10 * t)); }
double easeInOutExpo(double t)
{
    if (t == 0.0)
        return 0.0;
    if (t == 1.0)
        return 1.0;
    const double u = t * 2;
    if (u < 1)
        return 0.5 * std::pow(2.0, 10 * (u - 1)) - 0.0005;
    return 0.5 * 1.0005 * (2 - std::pow(2.0, -10 * (u - 1)));
}
double easeInCirc(double t) { return -(std::sqrt(1 - t * t) - 1); }
double easeOutCirc(double t)
{
    const double s = t - 1;
    return std::sqrt(1 - s * s);
}
double easeInOutCirc(double t)
{
    const double u = t * 2;
    if (u < 1)
        return -0.5 * (std::sqrt(1 - u * u) - 1);
    const double s = u - 2;
    return 0.5 * (std::sqrt(1 - s * s) + 1);
}
double curveS(double v) { return std::sin(v * Pi - HalfPi) / 2 + 0.5; }
double curveM(double v) { return std::min(std::max(1 - 2 * v + 0.3, 0.0), 1.0); }
double easeInCurve(double t) { return curveS(t) * curveM(t) + t * (1 - curveM(t)); }
double easeOutCurve(double t) { return curveS(t) * curveM(1 - t) + t * (1 - curveM(1 - t)); }
double easeSineCurve(double t) { return (std::sin(TwoPi * t - HalfPi) + 1) / 2; }
double easeCosineCurve(double t) { return (std::cos(TwoPi * t - HalfPi) + 1) / 2; }

ZEasingCurve::CurveFunction predefinedFunction(ZEasingCurve::Type type)
{
    switch (type) {
    case ZEasingCurve::Linear: return &easeNone;
    case ZEasingCurve::InQuad: return &easeInQuad;
    case ZEasingCurve::OutQuad: return &easeOutQuad;
    case ZEasingCurve::InOutQuad: return &easeInOutQuad;
    case ZEasingCurve::OutInQuad: return &outIn<easeOutQuad, easeInQuad>;
    case ZEasingCurve::InCubic: return &easeInCubic;
    case ZEasingCurve::OutCubic: return &easeOutCubic;
    case ZEasingCurve::InOutCubic: return &easeInOutCubic;
    case ZEasingCurve::OutInCubic: return &outIn<easeOutCubic, easeInCubic>;
    case ZEasingCurve::InQuart: return &easeInQuart;
    case ZEasingCurve::OutQuart: return &easeOutQuart;
    case ZEasingCurve::InOutQuart: return &easeInOutQuart;
    case ZEasingCurve::OutInQuart: return &outIn<easeOutQuart, easeInQuart>;
    case ZEasingCurve::InQuint: return &easeInQuint;
    case ZEasingCurve::OutQuint: return &easeOutQuint;
    case ZEasingCurve::InOutQuint: return &easeInOutQuint;
    case ZEasingCurve::OutInQuint: return &outIn<easeOutQuint, easeInQuint>;
    case ZEasingCurve::InSine: return &easeInSine;
    case ZEasingCurve::OutSine: return &easeOutSine;
    case ZEasingCurve::InOutSine: return &easeInOutSine;
    case ZEasingCurve::OutInSine: return &outIn<easeOutSine, easeInSine>;
    case ZEasingCurve::InExpo: return &easeInExpo;
    case ZEasingCurve::OutExpo: return &easeOutExpo;
    case ZEasingCurve::InOutExpo: return &easeInOutExpo;
    case ZEasingCurve::OutInExpo: return &outIn<easeOutExpo, easeInExpo>;
    case ZEasingCurve::InCirc: return &easeInCirc;
    case ZEasingCurve::OutCirc: return &easeOutCirc;
    case ZEasingCurve::InOutCirc: return &easeInOutCirc;
    case ZEasingCurve::OutInCirc: return &outIn<easeOutCirc, easeInCirc>;
    case ZEasingCurve::InCurve: return &easeInCurve;
    case ZEasingCurve::OutCurve: return &easeOutCurve;
    case ZEasingCurve::SineCurve: return &easeSineCurve;
    case ZEasingCurve::CosineCurve: return &easeCosineCurve;
    default: return nullptr;
    }
}

bool isParameterised(ZEasingCurve::Type type)
{
    return (type >= ZEasingCurve::InElastic && type <= ZEasingCurve::OutInBounce)
        || type == ZEasingCurve::BezierSpline || type == ZEasingCurve::TCBSpline;
}

class ElasticEase : public ZEasingCurveFunction
{
public:
    explicit ElasticEase(Form form) : ZEasingCurveFunction(form) {}

    ZEasingCurveFunction *copy() const override
    {
        ElasticEase *rv = new ElasticEase(_form);
        rv->_period = _period;
        rv->_amplitude = _amplitude;
        rv->_bezierCurves = _bezierCurves;
        rv->_tcbKeys = _tcbKeys;
        return rv;
    }

    double value(double t) override
    {
        const double p = _period < 0 ? DefaultPeriod : _period;
        const double a = _amplitude < 0 ? DefaultAmplitude : _amplitude;
        switch (_form) {
        case In:
            return easeIn(t, 0, 1, 1, a, p);
        case Out:
            return easeOut(t, 1, a, p);
        case OutIn:
            if (t < 0.5)
                return easeOut(t * 2, 0.5, a, p);
            return easeIn(2 * t - 1, 0.5, 0.5, 1, a, p);
        case InOut:
            return easeInOut(t, a, p);
        }
        return t;
    }

private:
    static double easeIn(double t, double b, double c, double d, double a, double p)
    {
        if (t == 0)
            return b;
        double u = t / d;
        if (u == 1)
            return b + c;
        double s;
        if (a < std::fabs(c)) {
            a = c;
            s = p / 4.0;
        } else {
            s = p / TwoPi * std::asin(c / a);
        }
        u -= 1;
        return -(a * std::pow(2.0, 10 * u) * std::sin((u * d - s) * TwoPi / p)) + b;
    }

    static double easeOut(double t, double c, double a, double p)
    {
        if (t == 0)
            return 0;
        if (t == 1)
            return c;
        double s;
        if (a < c) {
            a = c;
            s = p / 4.0;
        } else {
            s = p / TwoPi * std::asin(c / a);
        }
        return a * std::pow(2.0, -10 * t) * std::sin((t - s) * TwoPi / p) + c;
    }

    static double easeInOut(double t, double a, double p)
    {
        if (t == 0)
            return 0.0;
        const double u = t * 2;
        if (u == 2)
            return 1.0;
        double s;
        if (a < 1.0) {
            a = 1.0;
            s = p / 4.0;
        } else {
            s = p / TwoPi * std::asin(1.0 / a);
        }
        if (u < 1)
            return -0.5 * (a * std::pow(2.0, 10 * (u - 1)) * std::sin((u - 1 - s) * TwoPi / p));
        return a * std::pow(2.0, -10 * (u - 1)) * std::sin((u - 1 - s) * TwoPi / p) * 0.5 + 1.0;
    }
};

class BackEase : public ZEasingCurveFunction
{
public:
    explicit BackEase(Form form) : ZEasingCurveFunction(form) {}

    ZEasingCurveFunction *copy() const override
    {
        BackEase *rv = new BackEase(_form);
        rv->_overshoot = _overshoot;
        rv->_bezierCurves = _bezierCurves;
        rv->_tcbKeys = _tcbKeys;
        return rv;
    }

    double value(double t) override
    {
        const double s = _overshoot < 0 ? DefaultOvershoot : _overshoot;
        switch (_form) {
        case In:
            return easeIn(t, s);
        case Out:
            return easeOut(t, s);
        case InOut:
            return easeInOut(t, s);
        case OutIn:
            if (t < 0.5)
                return easeOut(2 * t, s) / 2;
            return easeIn(2 * t - 1, s) / 2 + 0.5;
        }
        return t;
    }

private:
    static double easeIn(double t, double s) { return t * t * ((s + 1) * t - s); }
    static double easeOut(double t, double s)
    {
        const double u = t - 1;
        return u * u * ((s + 1) * u + s) + 1;
    }
    static double easeInOut(double t, double s)
    {
        const double u = t * 2;
        // The factor has always been applied in single precision.
        s *= double(1.525f);
        if (u < 1)
            return 0.5 * (u * u * ((s + 1) * u - s));
        const double v = u - 2;
        return 0.5 * (v * v * ((s + 1) * v + s) + 2);
    }
};

class BounceEase : public ZEasingCurveFunction
{
public:
    explicit BounceEase(Form form) : ZEasingCurveFunction(form) {}

    ZEasingCurveFunction *copy() const override
    {
        BounceEase *rv = new BounceEase(_form);
        rv->_amplitude = _amplitude;
        rv->_bezierCurves = _bezierCurves;
        rv->_tcbKeys = _tcbKeys;
        return rv;
    }

    double value(double t) override
    {
        const double a = _amplitude < 0 ? DefaultAmplitude : _amplitude;
        switch (_form) {
        case In:
            return easeIn(t, a);
        case Out:
            return bounce(t, 1, a);
        case InOut:
            if (t < 0.5)
                return easeIn(2 * t, a) / 2;
            if (t == 1.0)
                return 1.0;
            return bounce(2 * t - 1, 1, a) / 2 + 0.5;
        case OutIn:
            if (t < 0.5)
                return bounce(t * 2, 0.5, a);
            return 1 - bounce(2 - 2 * t, 0.5, a);
        }
        return t;
    }

private:
    static double easeIn(double t, double a) { return 1.0 - bounce(1.0 - t, 1.0, a); }
    static double bounce(double t, double c, double a)
    {
        if (t == 1.0)
            return c;
        if (t < 4 / 11.0)
            return c * (7.5625 * t * t);
        if (t < 8 / 11.0) {
            const double w = t - 6 / 11.0;
            return -a * (1. - (7.5625 * w * w + .75)) + c;
        }
        if (t < 10 / 11.0) {
            const double w = t - 9 / 11.0;
            return -a * (1. - (7.5625 * w * w + .9375)) + c;
        }
        const double w = t - 21 / 22.0;
        return -a * (1. - (7.5625 * w * w + .984375)) + c;
    }
};

// Cube root from a bit-pattern estimate refined by one Halley step.
double bitCbrt(double d)
{
    const double sign = d < 0 ? -1.0 : 1.0;
    d *= sign;
    zuint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    zuint32 high = zuint32(bits >> 32);
    high = high / 3 + 715094163u;
    bits = zuint64(high) << 32;
    double estimate;
    std::memcpy(&estimate, &bits, sizeof estimate);
    const double e = estimate * estimate * estimate;
    if (2 * e + d != 0)
        estimate = estimate * (e + 2 * d) / (2 * e + d);
    return estimate * sign;
}

inline bool inRange(double t) { return t >= -0.01 && t <= 1.01; }

class BezierEase : public ZEasingCurveFunction
{
public:
    struct CubicSegment
    {
        double p0x, p0y, p1x, p1y, p2x, p2y, p3x, p3y;
    };

    explicit BezierEase(Form form = InOut) : ZEasingCurveFunction(form) {}

    ZEasingCurveFunction *copy() const override
    {
        BezierEase *rv = new BezierEase(_form);
        copyInto(rv);
        return rv;
    }

    double value(double x) override
    {
        if (_bezierCurves.isEmpty())
            return x;
        if (!_prepared)
            prepare();
        if (!_usable) {
            zWarning("ZEasingCurve: Invalid bezier curve");
            return x;
        }
        int i = 0;
        while (i < _segmentCount && x > _segmentEnds[size_t(i)])
            ++i;
        // Within the end point's tolerance x may lie past the last end: use the last segment.
        if (i >= _segmentCount)
            i = _segmentCount - 1;
        const CubicSegment &seg = _segments[size_t(i)];
        const double t = solveForT(seg, x);
        const double s = 1 - t;
        return s * s * s * seg.p0y + 3 * s * s * t * seg.p1y + 3 * s * t * t * seg.p2y
            + t * t * t * seg.p3y;
    }

protected:
    void copyInto(BezierEase *rv) const
    {
        rv->_period = _period;
        rv->_amplitude = _amplitude;
        rv->_overshoot = _overshoot;
        rv->_bezierCurves = _bezierCurves;
        rv->_tcbKeys = _tcbKeys;
    }

private:
    void prepare()
    {
        const int count = _bezierCurves.size();
        if (count < 3 || !(_bezierCurves.at(count - 1) == ZPointF(1, 1))) {
            _usable = false;
            return;
        }
        _prepared = true;
        _segmentCount = count / 3;
        // Sized to the curve: a curve may have any number of segments.
        _segments.assign(size_t(_segmentCount), CubicSegment());
        _segmentEnds.assign(size_t(_segmentCount), 0.0);
        for (int i = 0; i < _segmentCount; ++i) {
            _segmentEnds[size_t(i)] = _bezierCurves.at(3 * i + 2).x();
            const ZPointF p0 = i == 0 ? ZPointF(0, 0) : _bezierCurves.at(3 * i - 1);
            const ZPointF &p1 = _bezierCurves.at(3 * i);
            const ZPointF &p2 = _bezierCurves.at(3 * i + 1);
            const ZPointF &p3 = _bezierCurves.at(3 * i + 2);
            _segments[size_t(i)] = {p0.x(), p0.y(), p1.x(), p1.y(), p2.x(), p2.y(), p3.x(), p3.y()};
        }
        _usable = true;
    }

    // Without a cubic term the x polynomial is quadratic or linear; solve it as such.
    static double solveLowerDegree(double B, double C, double D)
    {
        if (std::fabs(B) < 1e-9) {
            if (std::fabs(C) < 1e-12)
                return 0.0;
            return -D / C;
        }
        double disc = C * C - 4 * B * D;
        if (disc < 0)
            disc = 0;
        const double r = std::sqrt(disc);
        const double t1 = (-C + r) / (2 * B);
        if (inRange(t1))
            return t1;
        return (-C - r) / (2 * B);
    }

    static double solveForT(const CubicSegment &seg, double x)
    {
        const double p0 = seg.p0x, p1 = seg.p1x, p2 = seg.p2x, p3 = seg.p3x;
        const double A = p3 - p0 + 3 * p1 - 3 * p2;
        const double B = 3 * p0 - 6 * p1 + 3 * p2;
        const double C = -3 * p0 + 3 * p1;
        const double D = p0 - x;
        if (std::fabs(A) < 1e-9)
            return solveLowerDegree(B, C, D);

        const double a = B / A;
        const double b = C / A;
        const double c = D / A;
        if (c > -1e-6 && c < 1e-6)
            return 0.0;

        const double a3 = a / 3;
        const double p = b - a * a3;
        const double q = 2 * a * a * a / 27 - a * b / 3 + c;
        const double disc = 0.25 * q * q + p * p * p / 27;

        if (disc >= 0) {
            const double r = std::sqrt(disc);
            const double u = bitCbrt(-q * 0.5 + r);
            const double v = bitCbrt(-q * 0.5 - r);
            const double t1 = u + v - a3;
            if (inRange(t1))
                return t1;
            return -u - a3;
        }

        const double m = std::sqrt(-p);
        const double f = std::sqrt(4.0 / 3.0) * m;
        double g = -q * 0.5 * (-3 * std::sqrt(3.0) / (m * p));
        // Rounding may push g a hair outside [-1, 1]; the roots below need it inside.
        g = std::min(std::max(g, -1.0), 1.0);
        const double s1 = 0.463614 - 0.0347815 * g + 0.00218245 * g * g
            + 0.402421 * std::sqrt(1 + g);
        const double s2 = -0.401644 * std::sqrt(1 - g) - 0.0686804 * g
            + 0.401644 * std::sqrt(1 + g);
        const double s3 = 0.463614 + 0.402421 * std::sqrt(1 - g) + 0.0347815 * g
            + 0.00218245 * g * g;
        const double t1 = -f * s2 - a3;
        if (inRange(t1))
            return t1;
        const double t2 = f * s1 - a3;
        if (inRange(t2))
            return t2;
        return -f * s3 - a3;
    }

    std::vector<CubicSegment> _segments;
    std::vector<double> _segmentEnds;
    int _segmentCount = 0;
    bool _prepared = false;
    bool _usable = false;
};

class TCBEase : public BezierEase
{
public:
    explicit TCBEase(Form form = InOut) : BezierEase(form) {}

    ZEasingCurveFunction *copy() const override
    {
        TCBEase *rv = new TCBEase(_form);
        copyInto(rv);
        return rv;
    }

    double value(double x) override
    {
        if (_bezierCurves.isEmpty()) {
            zWarning("ZEasingCurve: Invalid tcb curve");
            return x;
        }
        return BezierEase::value(x);
    }
};

ZVector<ZPointF> tcbToBezier(const ZVector<TCBKey> &keys)
{
    ZVector<ZPointF> points;
    const int n = keys.size();
    for (int i = 1; i < n; ++i) {
        const ZPointF p0 = keys.at(i - 1).point;
        const ZPointF p1 = keys.at(i).point;
        const double t0 = keys.at(i - 1).tension, c0 = keys.at(i - 1).continuity;
        const double t1 = keys.at(i).tension, c1 = keys.at(i).continuity;
        double b0 = -1;
        ZPointF pm(0, 0);
        if (i > 1) {
            pm = keys.at(i - 2).point;
            b0 = keys.at(i - 1).bias;
        }
        double b1 = 1;
        ZPointF pn(0, 0);
        if (i < n - 1) {
            pn = keys.at(i + 1).point;
            b1 = keys.at(i).bias;
        }
        const ZPointF d0 = 0.5 * (1 - t0)
            * ((1 + b0) * (1 + c0) * (p0 - pm) + (1 - b0) * (1 - c0) * (p1 - p0));
        const ZPointF d1 = 0.5 * (1 - t1)
            * ((1 + b1) * (1 - c1) * (p1 - p0) + (1 - b1) * (1 + c1) * (pn - p1));
        points.append((3 * p0 + d0) / 3);
        points.append((3 * p1 - d1) / 3);
        points.append(p1);
    }
    return points;
}

} // namespace

double ZEasingCurveFunction::value(double t)
{
    return t;
}

ZEasingCurveFunction *ZEasingCurveFunction::copy() const
{
    ZEasingCurveFunction *rv = new ZEasingCurveFunction(_form, _period, _amplitude, _overshoot);
    rv->_bezierCurves = _bezierCurves;
    rv->_tcbKeys = _tcbKeys;
    return rv;
}

bool ZEasingCurveFunction::operator==(const ZEasingCurveFunction &other) const
{
    if (_form != other._form || !zFuzzyCompare(_period, other._period)
        || !zFuzzyCompare(_amplitude, other._amplitude)
        || !zFuzzyCompare(_overshoot, other._overshoot)
        || !(_bezierCurves == other._bezierCurves) || _tcbKeys.size() != other._tcbKeys.size())
        return false;
    for (int i = 0; i < _tcbKeys.size(); ++i) {
        const TCBKey &k1 = _tcbKeys.at(i);
        const TCBKey &k2 = other._tcbKeys.at(i);
        if (!(k1.point == k2.point) || !zFuzzyCompare(k1.tension, k2.tension)
            || !zFuzzyCompare(k1.continuity, k2.continuity) || !zFuzzyCompare(k1.bias, k2.bias))
            return false;
    }
    return true;
}

ZEasingCurveFunction *zCurveFunctionForType(ZEasingCurve::Type type)
{
    switch (type) {
    case ZEasingCurve::InElastic: return new ElasticEase(ZEasingCurveFunction::In);
    case ZEasingCurve::OutElastic: return new ElasticEase(ZEasingCurveFunction::Out);
    case ZEasingCurve::InOutElastic: return new ElasticEase(ZEasingCurveFunction::InOut);
    case ZEasingCurve::OutInElastic: return new ElasticEase(ZEasingCurveFunction::OutIn);
    case ZEasingCurve::InBack: return new BackEase(ZEasingCurveFunction::In);
    case ZEasingCurve::OutBack: return new BackEase(ZEasingCurveFunction::Out);
    case ZEasingCurve::InOutBack: return new BackEase(ZEasingCurveFunction::InOut);
    case ZEasingCurve::OutInBack: return new BackEase(ZEasingCurveFunction::OutIn);
    case ZEasingCurve::InBounce: return new BounceEase(ZEasingCurveFunction::In);
    case ZEasingCurve::OutBounce: return new BounceEase(ZEasingCurveFunction::Out);
    case ZEasingCurve::InOutBounce: return new BounceEase(ZEasingCurveFunction::InOut);
    case ZEasingCurve::OutInBounce: return new BounceEase(ZEasingCurveFunction::OutIn);
    case ZEasingCurve::BezierSpline: return new BezierEase;
    case ZEasingCurve::TCBSpline: return new TCBEase;
    default: return new ZEasingCurveFunction(ZEasingCurveFunction::In);
    }
}

ZEasingCurvePrivate::ZEasingCurvePrivate()
    : type(ZEasingCurve::Linear), config(nullptr), func(&easeNone)
{}

ZEasingCurvePrivate::ZEasingCurvePrivate(const ZEasingCurvePrivate &other)
    : type(other.type), config(other.config ? other.config->copy() : nullptr), func(other.func)
{}

ZEasingCurvePrivate::~ZEasingCurvePrivate()
{
    delete config;
}

void ZEasingCurvePrivate::ensureConfig()
{
    if (!config)
        config = zCurveFunctionForType(type);
}

void ZEasingCurvePrivate::setType_helper(ZEasingCurve::Type newType)
{
    double amp = -1.0;
    double period = -1.0;
    double overshoot = -1.0;
    ZVector<ZPointF> bezierCurves;
    ZVector<TCBKey> tcbKeys;

    if (config) {
        amp = config->_amplitude;
        period = config->_period;
        overshoot = config->_overshoot;
        bezierCurves = config->_bezierCurves;
        tcbKeys = config->_tcbKeys;
        delete config;
        config = nullptr;
    }

    if (isParameterised(newType) || amp != -1.0 || period != -1.0 || overshoot != -1.0
        || !bezierCurves.isEmpty()) {
        config = zCurveFunctionForType(newType);
        if (amp != -1.0)
            config->_amplitude = amp;
        if (period != -1.0)
            config->_period = period;
        if (overshoot != -1.0)
            config->_overshoot = overshoot;
        config->_bezierCurves = bezierCurves;
        config->_tcbKeys = tcbKeys;
        // A type without a parameterised form keeps evaluating as its name says; the record
        // only carries the parameters across.
        if (isParameterised(newType))
            func = nullptr;
        else if (newType != ZEasingCurve::Custom)
            func = predefinedFunction(newType);
    } else if (newType != ZEasingCurve::Custom) {
        func = predefinedFunction(newType);
    }
    Z_ASSERT_X(func || config, "ZEasingCurve::setType_helper", "a curve needs a function or a record");
    type = newType;
}

ZEasingCurve::ZEasingCurve(Type type) : d_ptr(new ZEasingCurvePrivate)
{
    setType(type);
}

ZEasingCurve::ZEasingCurve(const ZEasingCurve &other) : d_ptr(new ZEasingCurvePrivate(*other.d_ptr))
{}

ZEasingCurve::~ZEasingCurve()
{
    delete d_ptr;
}

ZEasingCurve &ZEasingCurve::operator=(const ZEasingCurve &other)
{
    if (this != &other) {
        ZEasingCurve copy(other);
        swap(copy);
    }
    return *this;
}

bool ZEasingCurve::operator==(const ZEasingCurve &other) const
{
    if (d_ptr->func != other.d_ptr->func || d_ptr->type != other.d_ptr->type)
        return false;
    if (d_ptr->config && other.d_ptr->config)
        return *d_ptr->config == *other.d_ptr->config;
    if (d_ptr->config || other.d_ptr->config)
        return zFuzzyCompare(amplitude(), other.amplitude())
            && zFuzzyCompare(period(), other.period())
            && zFuzzyCompare(overshoot(), other.overshoot());
    return true;
}

double ZEasingCurve::amplitude() const
{
    return d_ptr->config ? d_ptr->config->_amplitude : DefaultAmplitude;
}

void ZEasingCurve::setAmplitude(double amplitude)
{
    d_ptr->ensureConfig();
    d_ptr->config->_amplitude = amplitude;
}

double ZEasingCurve::period() const
{
    return d_ptr->config ? d_ptr->config->_period : DefaultPeriod;
}

void ZEasingCurve::setPeriod(double period)
{
    d_ptr->ensureConfig();
    d_ptr->config->_period = period;
}

double ZEasingCurve::overshoot() const
{
    return d_ptr->config ? d_ptr->config->_overshoot : DefaultOvershoot;
}

void ZEasingCurve::setOvershoot(double overshoot)
{
    d_ptr->ensureConfig();
    d_ptr->config->_overshoot = overshoot;
}

void ZEasingCurve::addCubicBezierSegment(const ZPointF &c1, const ZPointF &c2, const ZPointF &endPoint)
{
    d_ptr->ensureConfig();
    d_ptr->config->_bezierCurves.append(c1);
    d_ptr->config->_bezierCurves.append(c2);
    d_ptr->config->_bezierCurves.append(endPoint);
}

void ZEasingCurve::addTCBSegment(const ZPointF &nextPoint, double t, double c, double b)
{
    d_ptr->ensureConfig();
    d_ptr->config->_tcbKeys.append(TCBKey{nextPoint, t, c, b});
    if (nextPoint == ZPointF(1, 1)) {
        d_ptr->config->_bezierCurves = tcbToBezier(d_ptr->config->_tcbKeys);
        d_ptr->config->_tcbKeys.clear();
    }
}

ZVector<ZPointF> ZEasingCurve::toCubicSpline() const
{
    return d_ptr->config ? d_ptr->config->_bezierCurves : ZVector<ZPointF>();
}

ZList<ZPointF> ZEasingCurve::cubicBezierSpline() const
{
    ZList<ZPointF> points;
    if (d_ptr->config) {
        for (int i = 0; i < d_ptr->config->_bezierCurves.size(); ++i)
            points.append(d_ptr->config->_bezierCurves.at(i));
    }
    return points;
}

ZEasingCurve::Type ZEasingCurve::type() const
{
    return d_ptr->type;
}

void ZEasingCurve::setType(Type type)
{
    if (d_ptr->type == type)
        return;
    if (int(type) < int(Linear) || int(type) >= int(Custom)) {
        zWarning("ZEasingCurve: Invalid curve type %d", int(type));
        return;
    }
    d_ptr->setType_helper(type);
}

void ZEasingCurve::setCustomType(CurveFunction func)
{
    if (!func) {
        zWarning("Function pointer must not be null");
        return;
    }
    d_ptr->func = func;
    d_ptr->setType_helper(Custom);
}

ZEasingCurve::CurveFunction ZEasingCurve::customType() const
{
    return d_ptr->type == Custom ? d_ptr->func : nullptr;
}

double ZEasingCurve::valueForProgress(double progress) const
{
    progress = 1 < progress ? 1 : progress;
    progress = 0 < progress ? progress : 0; // also turns a NaN into 0
    if (d_ptr->func)
        return d_ptr->func(progress);
    if (d_ptr->config)
        return d_ptr->config->value(progress);
    return progress;
}

ZDebug operator<<(ZDebug debug, const ZEasingCurve &curve)
{
    const ZEasingCurvePrivate *d = curve.d_ptr;
    debug << "type:" << int(d->type)
          << "func:" << reinterpret_cast<const void *>(reinterpret_cast<zuintptr>(d->func));
    if (d->config) {
        debug << ZString::fromLatin1("period:%1").arg(d->config->_period, 0, 'f', 20)
              << ZString::fromLatin1("amp:%1").arg(d->config->_amplitude, 0, 'f', 20)
              << ZString::fromLatin1("overshoot:%1").arg(d->config->_overshoot, 0, 'f', 20);
    }
    return debug;
}

ZDataStream &operator<<(ZDataStream &s, const ZEasingCurve &curve)
{
    const ZEasingCurvePrivate *d = curve.d_ptr;
    s << zuint8(d->type);
    s << zuint64(reinterpret_cast<zuintptr>(d->func));
    const bool hasConfig = d->config != nullptr;
    s << hasConfig;
    if (hasConfig)
        s << d->config->_period << d->config->_amplitude << d->config->_overshoot;
    return s;
}

ZDataStream &operator>>(ZDataStream &s, ZEasingCurve &curve)
{
    zuint8 storedType = 0;
    s >> storedType;
    // Stored bytes may name no curve type; never turn them into one unchecked.
    const bool knownType = storedType < zuint8(ZEasingCurve::Custom);
    if (knownType)
        curve.setType(ZEasingCurve::Type(storedType));
    else
        zWarning("ZEasingCurve: Invalid curve type %d", int(storedType));

    // A stored address means nothing in this process; the type's own function came from setType.
    zuint64 storedFunction = 0;
    s >> storedFunction;

    bool hasConfig = false;
    s >> hasConfig;
    if (hasConfig) {
        ZEasingCurveFunction *config =
            zCurveFunctionForType(knownType ? ZEasingCurve::Type(storedType) : ZEasingCurve::Linear);
        s >> config->_period >> config->_amplitude >> config->_overshoot;
        delete curve.d_ptr->config;
        curve.d_ptr->config = config;
    }
    return s;
}
