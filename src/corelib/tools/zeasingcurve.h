#ifndef ZEASINGCURVE_H
#define ZEASINGCURVE_H

#include "corelib/global/zglobal.h"
#include "corelib/kernel/zobjectdefs.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zvector.h"

class ZEasingCurvePrivate;
class ZDataStream;
class ZDebug;

// Maps animation progress from 0 to 1 to an eased value. A plain value: copies are deep.
class Z_CORE_EXPORT ZEasingCurve
{
    Z_GADGET
    Z_ENUM(Type)

public:
    // The values are stored in streams and read by name; never renumber them.
    enum Type {
        Linear = 0,
        InQuad = 1, OutQuad = 2, InOutQuad = 3, OutInQuad = 4,
        InCubic = 5, OutCubic = 6, InOutCubic = 7, OutInCubic = 8,
        InQuart = 9, OutQuart = 10, InOutQuart = 11, OutInQuart = 12,
        InQuint = 13, OutQuint = 14, InOutQuint = 15, OutInQuint = 16,
        InSine = 17, OutSine = 18, InOutSine = 19, OutInSine = 20,
        InExpo = 21, OutExpo = 22, InOutExpo = 23, OutInExpo = 24,
        InCirc = 25, OutCirc = 26, InOutCirc = 27, OutInCirc = 28,
        InElastic = 29, OutElastic = 30, InOutElastic = 31, OutInElastic = 32,
        InBack = 33, OutBack = 34, InOutBack = 35, OutInBack = 36,
        InBounce = 37, OutBounce = 38, InOutBounce = 39, OutInBounce = 40,
        InCurve = 41, OutCurve = 42, SineCurve = 43, CosineCurve = 44,
        BezierSpline = 45, TCBSpline = 46, Custom = 47,
        NCurveTypes = 48
    };

    typedef double (*CurveFunction)(double progress);

    ZEasingCurve(Type type = Linear);
    ZEasingCurve(const ZEasingCurve &other);
    ZEasingCurve(ZEasingCurve &&other) noexcept : d_ptr(other.d_ptr) { other.d_ptr = nullptr; }
    ~ZEasingCurve();

    ZEasingCurve &operator=(const ZEasingCurve &other);
    ZEasingCurve &operator=(ZEasingCurve &&other) noexcept { swap(other); return *this; }
    void swap(ZEasingCurve &other) noexcept
    {
        ZEasingCurvePrivate *t = d_ptr;
        d_ptr = other.d_ptr;
        other.d_ptr = t;
    }

    bool operator==(const ZEasingCurve &other) const;
    bool operator!=(const ZEasingCurve &other) const { return !(*this == other); }

    double amplitude() const;
    void setAmplitude(double amplitude);
    double period() const;
    void setPeriod(double period);
    double overshoot() const;
    void setOvershoot(double overshoot);

    void addCubicBezierSegment(const ZPointF &c1, const ZPointF &c2, const ZPointF &endPoint);
    void addTCBSegment(const ZPointF &nextPoint, double t, double c, double b);
    ZVector<ZPointF> toCubicSpline() const;
    ZList<ZPointF> cubicBezierSpline() const;

    Type type() const;
    void setType(Type type);
    void setCustomType(CurveFunction func);
    CurveFunction customType() const;

    double valueForProgress(double progress) const;

private:
    ZEasingCurvePrivate *d_ptr;

    friend Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZEasingCurve &curve);
    friend Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZEasingCurve &curve);
    friend Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &s, ZEasingCurve &curve);
};

inline void swap(ZEasingCurve &a, ZEasingCurve &b) noexcept { a.swap(b); }

Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZEasingCurve &curve);
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZEasingCurve &curve);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &s, ZEasingCurve &curve);

#endif // ZEASINGCURVE_H
