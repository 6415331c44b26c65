#ifndef ZEASINGCURVE_P_H
#define ZEASINGCURVE_P_H

#include "corelib/tools/zeasingcurve.h"

#include <vector>

struct TCBKey
{
    ZPointF point;
    double tension;
    double continuity;
    double bias;
};

// The parameters and points of a curve; kinds that evaluate them derive from it.
class Z_CORE_EXPORT ZEasingCurveFunction
{
public:
    enum Form { In = 0, Out = 1, InOut = 2, OutIn = 3 };

    explicit ZEasingCurveFunction(Form form = In, double period = 0.3, double amplitude = 1.0,
                                  double overshoot = 1.70158)
        : _form(form), _period(period), _amplitude(amplitude), _overshoot(overshoot)
    {}
    virtual ~ZEasingCurveFunction() = default;
    virtual double value(double t);
    virtual ZEasingCurveFunction *copy() const;

    bool operator==(const ZEasingCurveFunction &other) const;

    Form _form;
    double _period;
    double _amplitude;
    double _overshoot;
    ZVector<ZPointF> _bezierCurves;
    ZVector<TCBKey> _tcbKeys;

protected:
    ZEasingCurveFunction(const ZEasingCurveFunction &) = default;
    ZEasingCurveFunction &operator=(const ZEasingCurveFunction &) = default;
};

class ZEasingCurvePrivate
{
public:
    ZEasingCurvePrivate();
    ZEasingCurvePrivate(const ZEasingCurvePrivate &other);
    ~ZEasingCurvePrivate();
    ZEasingCurvePrivate &operator=(const ZEasingCurvePrivate &) = delete;

    void setType_helper(ZEasingCurve::Type newType);
    void ensureConfig();

    ZEasingCurve::Type type;
    ZEasingCurveFunction *config;
    ZEasingCurve::CurveFunction func;
};

// A record of the kind the type calls for, with default parameters.
Z_CORE_EXPORT ZEasingCurveFunction *zCurveFunctionForType(ZEasingCurve::Type type);

#endif // ZEASINGCURVE_P_H
