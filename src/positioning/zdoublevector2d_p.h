#ifndef ZDOUBLEVECTOR2D_P_H
#define ZDOUBLEVECTOR2D_P_H
// Plain 2D vector of doubles for the projection maths.
#include "positioning/zpositioningglobal.h"

class ZDataStream;
class ZDebug;
class ZDoubleVector3D;
class ZPointF;

class Z_POSITIONING_EXPORT ZDoubleVector2D
{
public:
    ZDoubleVector2D() = default;
    ZDoubleVector2D(double xpos, double ypos) : xp(xpos), yp(ypos) {}
    explicit ZDoubleVector2D(const ZPointF &p);
    explicit ZDoubleVector2D(const ZDoubleVector3D &vector);

    double x() const { return xp; }
    double y() const { return yp; }
    void setX(double x) { xp = x; }
    void setY(double y) { yp = y; }

    // Both components exactly zero (either sign).
    bool isNull() const { return xp == 0.0 && yp == 0.0; }
    double length() const;
    double lengthSquared() const { return xp * xp + yp * yp; }
    double manhattanLength() const;
    ZDoubleVector2D normalized() const;
    void normalize();

    ZDoubleVector2D &operator+=(const ZDoubleVector2D &v) { xp += v.xp; yp += v.yp; return *this; }
    ZDoubleVector2D &operator-=(const ZDoubleVector2D &v) { xp -= v.xp; yp -= v.yp; return *this; }
    ZDoubleVector2D &operator*=(double factor) { xp *= factor; yp *= factor; return *this; }
    ZDoubleVector2D &operator*=(const ZDoubleVector2D &v) { xp *= v.xp; yp *= v.yp; return *this; }
    ZDoubleVector2D &operator/=(double divisor) { xp /= divisor; yp /= divisor; return *this; }

    static double dotProduct(const ZDoubleVector2D &a, const ZDoubleVector2D &b) { return a.xp * b.xp + a.yp * b.yp; }

    ZDoubleVector3D toVector3D() const;
    ZPointF toPointF() const;

private:
    double xp = 0.0;
    double yp = 0.0;
};

inline ZDoubleVector2D operator+(ZDoubleVector2D a, const ZDoubleVector2D &b) { return a += b; }
inline ZDoubleVector2D operator-(ZDoubleVector2D a, const ZDoubleVector2D &b) { return a -= b; }
inline ZDoubleVector2D operator*(ZDoubleVector2D a, double f) { return a *= f; }

Z_POSITIONING_EXPORT ZDataStream &operator<<(ZDataStream &stream, const ZDoubleVector2D &vector);
Z_POSITIONING_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZDoubleVector2D &vector);
Z_POSITIONING_EXPORT ZDebug operator<<(ZDebug dbg, const ZDoubleVector2D &vector);

#endif // ZDOUBLEVECTOR2D_P_H
