#ifndef ZQUATERNION_H
#define ZQUATERNION_H

#include "corelib/kernel/zmetatype.h"
#include "gui/kernel/zguiglobal.h"
#include "gui/math3d/zvector3d.h"

class ZDataStream;
class ZDebug;
class ZVariant;
class ZVector4D;

// A rotation as a scalar and a vector part, all single precision; a plain value. The default
// value is the identity rotation.
class Z_GUI_EXPORT ZQuaternion
{
public:
    constexpr ZQuaternion() noexcept : wp(1.0f), xp(0.0f), yp(0.0f), zp(0.0f) {}
    constexpr ZQuaternion(float scalar, float xpos, float ypos, float zpos) noexcept
        : wp(scalar), xp(xpos), yp(ypos), zp(zpos) {}
    ZQuaternion(float scalar, const ZVector3D &vector) noexcept
        : wp(scalar), xp(vector.x()), yp(vector.y()), zp(vector.z()) {}
    explicit ZQuaternion(const ZVector4D &vector) noexcept;

    bool isNull() const noexcept { return wp == 0.0f && xp == 0.0f && yp == 0.0f && zp == 0.0f; }
    bool isIdentity() const noexcept
    { return wp == 1.0f && xp == 0.0f && yp == 0.0f && zp == 0.0f; }

    constexpr float x() const noexcept { return xp; }
    constexpr float y() const noexcept { return yp; }
    constexpr float z() const noexcept { return zp; }
    constexpr float scalar() const noexcept { return wp; }
    void setX(float x) noexcept { xp = x; }
    void setY(float y) noexcept { yp = y; }
    void setZ(float z) noexcept { zp = z; }
    void setScalar(float scalar) noexcept { wp = scalar; }

    ZVector3D vector() const noexcept { return ZVector3D(xp, yp, zp); }
    void setVector(const ZVector3D &vector) noexcept
    { xp = vector.x(); yp = vector.y(); zp = vector.z(); }
    void setVector(float x, float y, float z) noexcept { xp = x; yp = y; zp = z; }
    ZVector4D toVector4D() const noexcept;

    ZQuaternion conjugate() const noexcept { return ZQuaternion(wp, -xp, -yp, -zp); }

    float length() const noexcept;
    float lengthSquared() const noexcept { return xp * xp + yp * yp + zp * zp + wp * wp; }
    ZQuaternion normalized() const noexcept;
    void normalize() noexcept;

    // Correct for a unit quaternion only.
    ZVector3D rotatedVector(const ZVector3D &vector) const noexcept;

    ZQuaternion &operator+=(const ZQuaternion &q) noexcept
    { wp += q.wp; xp += q.xp; yp += q.yp; zp += q.zp; return *this; }
    ZQuaternion &operator-=(const ZQuaternion &q) noexcept
    { wp -= q.wp; xp -= q.xp; yp -= q.yp; zp -= q.zp; return *this; }
    ZQuaternion &operator*=(float f) noexcept { wp *= f; xp *= f; yp *= f; zp *= f; return *this; }
    ZQuaternion &operator*=(const ZQuaternion &q) noexcept;
    ZQuaternion &operator/=(float d) noexcept { wp /= d; xp /= d; yp /= d; zp /= d; return *this; }

    operator ZVariant() const;

    // The angle is in degrees; the axis need not be normalised.
    static ZQuaternion fromAxisAndAngle(const ZVector3D &axis, float angle) noexcept;
    static ZQuaternion fromAxisAndAngle(float x, float y, float z, float angle) noexcept;

    // Both take the shorter arc; slerp's result is not renormalised, nlerp's is.
    static ZQuaternion slerp(const ZQuaternion &q1, const ZQuaternion &q2, float t) noexcept;
    static ZQuaternion nlerp(const ZQuaternion &q1, const ZQuaternion &q2, float t) noexcept;

    friend bool operator==(const ZQuaternion &a, const ZQuaternion &b) noexcept
    { return a.wp == b.wp && a.xp == b.xp && a.yp == b.yp && a.zp == b.zp; }
    friend bool operator!=(const ZQuaternion &a, const ZQuaternion &b) noexcept
    { return !(a == b); }
    friend ZQuaternion operator+(ZQuaternion a, const ZQuaternion &b) noexcept { return a += b; }
    friend ZQuaternion operator-(ZQuaternion a, const ZQuaternion &b) noexcept { return a -= b; }
    friend ZQuaternion operator*(ZQuaternion a, float f) noexcept { return a *= f; }
    friend ZQuaternion operator*(float f, ZQuaternion a) noexcept { return a *= f; }
    friend Z_GUI_EXPORT ZQuaternion operator*(const ZQuaternion &a, const ZQuaternion &b) noexcept;
    friend ZQuaternion operator/(ZQuaternion a, float d) noexcept { return a /= d; }
    friend ZQuaternion operator-(const ZQuaternion &a) noexcept
    { return ZQuaternion(-a.wp, -a.xp, -a.yp, -a.zp); }

private:
    float wp, xp, yp, zp;
};

Z_DECLARE_TYPEINFO(ZQuaternion, Z_PLAIN_TYPE);
Z_GUI_DECLARE_BUILTIN_METATYPE(ZQuaternion, 85)

Z_GUI_EXPORT ZQuaternion operator*(const ZQuaternion &a, const ZQuaternion &b) noexcept;
inline ZQuaternion &ZQuaternion::operator*=(const ZQuaternion &q) noexcept
{
    return *this = *this * q;
}

// Component-wise fuzzy comparison in single precision.
Z_GUI_EXPORT bool zFuzzyCompare(const ZQuaternion &a, const ZQuaternion &b) noexcept;

Z_GUI_EXPORT ZDebug operator<<(ZDebug dbg, const ZQuaternion &q);
Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &stream, const ZQuaternion &q);
Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZQuaternion &q);

#endif // ZQUATERNION_H
