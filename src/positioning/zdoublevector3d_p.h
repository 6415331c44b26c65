#ifndef ZDOUBLEVECTOR3D_P_H
#define ZDOUBLEVECTOR3D_P_H
// Plain 3D vector of doubles for the projection maths.
#include "positioning/zdoublevector2d_p.h"

class Z_POSITIONING_EXPORT ZDoubleVector3D
{
public:
    ZDoubleVector3D() = default;
    ZDoubleVector3D(double xpos, double ypos, double zpos) : xp(xpos), yp(ypos), zp(zpos) {}
    ZDoubleVector3D(const ZDoubleVector2D &vector) : xp(vector.x()), yp(vector.y()) {}
    ZDoubleVector3D(const ZDoubleVector2D &vector, double zpos) : xp(vector.x()), yp(vector.y()), zp(zpos) {}

    double x() const { return xp; }
    double y() const { return yp; }
    double z() const { return zp; }
    void setX(double x) { xp = x; }
    void setY(double y) { yp = y; }
    void setZ(double z) { zp = z; }
    // Index 0, 1, 2; another index reads 0 and writes nothing.
    double get(int i) const;
    void set(int i, double value);

    bool isNull() const { return xp == 0.0 && yp == 0.0 && zp == 0.0; }
    double length() const;
    double lengthSquared() const { return xp * xp + yp * yp + zp * zp; }
    ZDoubleVector3D normalized() const;
    void normalize();

    ZDoubleVector3D &operator+=(const ZDoubleVector3D &v) { xp += v.xp; yp += v.yp; zp += v.zp; return *this; }
    ZDoubleVector3D &operator-=(const ZDoubleVector3D &v) { xp -= v.xp; yp -= v.yp; zp -= v.zp; return *this; }
    ZDoubleVector3D &operator*=(double f) { xp *= f; yp *= f; zp *= f; return *this; }
    ZDoubleVector3D &operator*=(const ZDoubleVector3D &v) { xp *= v.xp; yp *= v.yp; zp *= v.zp; return *this; }
    ZDoubleVector3D &operator/=(double d) { xp /= d; yp /= d; zp /= d; return *this; }

    static double dotProduct(const ZDoubleVector3D &a, const ZDoubleVector3D &b)
    {
        return a.xp * b.xp + a.yp * b.yp + a.zp * b.zp;
    }
    static ZDoubleVector3D crossProduct(const ZDoubleVector3D &a, const ZDoubleVector3D &b);
    static ZDoubleVector3D normal(const ZDoubleVector3D &a, const ZDoubleVector3D &b);
    static ZDoubleVector3D normal(const ZDoubleVector3D &p, const ZDoubleVector3D &q, const ZDoubleVector3D &r);

    // Signed distance to the plane through p, q and r.
    double distanceToPlane(const ZDoubleVector3D &p, const ZDoubleVector3D &q, const ZDoubleVector3D &r) const;
    // The direction is used as given, not normalized.
    double distanceToLine(const ZDoubleVector3D &point, const ZDoubleVector3D &direction) const;

    ZDoubleVector2D toVector2D() const { return ZDoubleVector2D(xp, yp); }

private:
    double xp = 0.0;
    double yp = 0.0;
    double zp = 0.0;
};

inline ZDoubleVector3D operator+(ZDoubleVector3D a, const ZDoubleVector3D &b) { return a += b; }
inline ZDoubleVector3D operator-(ZDoubleVector3D a, const ZDoubleVector3D &b) { return a -= b; }
inline ZDoubleVector3D operator*(ZDoubleVector3D a, double f) { return a *= f; }
inline ZDoubleVector3D operator*(double f, ZDoubleVector3D a) { return a *= f; }

Z_POSITIONING_EXPORT ZDataStream &operator<<(ZDataStream &stream, const ZDoubleVector3D &vector);
Z_POSITIONING_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZDoubleVector3D &vector);
Z_POSITIONING_EXPORT ZDebug operator<<(ZDebug dbg, const ZDoubleVector3D &vector);

#endif // ZDOUBLEVECTOR3D_P_H
