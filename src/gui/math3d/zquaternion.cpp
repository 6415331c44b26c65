#include "gui/math3d/zquaternion.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zvariant.h"
#include "gui/kernel/zguivariant_p.h"
#include "gui/math3d/zmath3d_p.h"
#include "gui/math3d/zvector4d.h"

#include <cmath>

static_assert(sizeof(ZQuaternion) == 4 * sizeof(float), "ZQuaternion is four packed floats");

ZQuaternion::ZQuaternion(const ZVector4D &vector) noexcept
    : wp(vector.w()), xp(vector.x()), yp(vector.y()), zp(vector.z()) {}

ZVector4D ZQuaternion::toVector4D() const noexcept { return ZVector4D(xp, yp, zp, wp); }

float ZQuaternion::length() const noexcept
{
    return float(std::sqrt(double(lengthSquared())));
}

static double lengthSquaredD(float w, float x, float y, float z)
{
    return double(x) * double(x) + double(y) * double(y) + double(z) * double(z)
            + double(w) * double(w);
}

ZQuaternion ZQuaternion::normalized() const noexcept
{
    const double len2 = lengthSquaredD(wp, xp, yp, zp);
    if (ZMath3D::fuzzyIsNull(len2 - 1.0))
        return *this;
    if (ZMath3D::fuzzyIsNull(len2))
        return ZQuaternion(0.0f, 0.0f, 0.0f, 0.0f);
    return *this / float(std::sqrt(len2));
}

void ZQuaternion::normalize() noexcept
{
    const double len2 = lengthSquaredD(wp, xp, yp, zp);
    if (ZMath3D::fuzzyIsNull(len2 - 1.0) || ZMath3D::fuzzyIsNull(len2))
        return;
    const double len = std::sqrt(len2);
    wp = float(wp / len);
    xp = float(xp / len);
    yp = float(yp / len);
    zp = float(zp / len);
}

ZVector3D ZQuaternion::rotatedVector(const ZVector3D &vector) const noexcept
{
    return (*this * ZQuaternion(0.0f, vector) * conjugate()).vector();
}

// The product with eight multiplications instead of sixteen.
ZQuaternion operator*(const ZQuaternion &q1, const ZQuaternion &q2) noexcept
{
    const float ww = (q1.zp + q1.xp) * (q2.xp + q2.yp);
    const float yy = (q1.wp - q1.yp) * (q2.wp + q2.zp);
    const float zz = (q1.wp + q1.yp) * (q2.wp - q2.zp);
    const float xx = ww + yy + zz;
    const float qq = float(0.5 * double(xx + (q1.zp - q1.xp) * (q2.xp - q2.yp)));

    const float w = qq - ww + (q1.zp - q1.yp) * (q2.yp - q2.zp);
    const float x = qq - xx + (q1.xp + q1.wp) * (q2.xp + q2.wp);
    const float y = qq - yy + (q1.wp - q1.xp) * (q2.yp + q2.zp);
    const float z = qq - zz + (q1.zp + q1.yp) * (q2.wp - q2.xp);
    return ZQuaternion(w, x, y, z);
}

static ZQuaternion fromUnitAxis(const ZVector3D &axis, float angle)
{
    const float a = float(double(angle / 2.0f) * ZMath3D::Pi / 180.0);
    const float s = std::sin(a);
    const float c = std::cos(a);
    return ZQuaternion(c, axis.x() * s, axis.y() * s, axis.z() * s).normalized();
}

ZQuaternion ZQuaternion::fromAxisAndAngle(const ZVector3D &axis, float angle) noexcept
{
    return fromUnitAxis(axis.normalized(), angle);
}

ZQuaternion ZQuaternion::fromAxisAndAngle(float x, float y, float z, float angle) noexcept
{
    const float length = float(std::sqrt(double(x * x + y * y + z * z)));
    if (!ZMath3D::fuzzyIsNull(length - 1.0f) && !ZMath3D::fuzzyIsNull(length)) {
        x /= length;
        y /= length;
        z /= length;
    }
    return fromUnitAxis(ZVector3D(x, y, z), angle);
}

// q2 turned to the hemisphere of q1, so that interpolation takes the shorter arc.
static ZQuaternion nearSide(const ZQuaternion &q1, const ZQuaternion &q2, float *dotOut)
{
    float dot = q1.x() * q2.x() + q1.y() * q2.y() + q1.z() * q2.z() + q1.scalar() * q2.scalar();
    ZQuaternion q2b = q2;
    if (dot < 0.0f) {
        q2b = -q2;
        dot = -dot;
    }
    *dotOut = dot;
    return q2b;
}

ZQuaternion ZQuaternion::slerp(const ZQuaternion &q1, const ZQuaternion &q2, float t) noexcept
{
    if (t <= 0.0f)
        return q1;
    if (t >= 1.0f)
        return q2;

    float dot;
    const ZQuaternion q2b = nearSide(q1, q2, &dot);
    float factor1 = 1.0f - t;
    float factor2 = t;
    if (1.0 - double(dot) > 0.0000001) {
        const float angle = std::acos(dot);
        const float sinOfAngle = std::sin(angle);
        if (sinOfAngle > 0.0000001f) {
            factor1 = std::sin((1.0f - t) * angle) / sinOfAngle;
            factor2 = std::sin(t * angle) / sinOfAngle;
        }
    }
    return q1 * factor1 + q2b * factor2;
}

ZQuaternion ZQuaternion::nlerp(const ZQuaternion &q1, const ZQuaternion &q2, float t) noexcept
{
    if (t <= 0.0f)
        return q1;
    if (t >= 1.0f)
        return q2;
    float dot;
    const ZQuaternion q2b = nearSide(q1, q2, &dot);
    return (q1 * (1.0f - t) + q2b * t).normalized();
}

ZQuaternion::operator ZVariant() const
{
    return ZVariant(ZMetaTypeId2<ZQuaternion>::MetaType, this);
}

bool zFuzzyCompare(const ZQuaternion &a, const ZQuaternion &b) noexcept
{
    return ZMath3D::fuzzyCompare(a.scalar(), b.scalar()) && ZMath3D::fuzzyCompare(a.x(), b.x())
            && ZMath3D::fuzzyCompare(a.y(), b.y()) && ZMath3D::fuzzyCompare(a.z(), b.z());
}

ZDebug operator<<(ZDebug dbg, const ZQuaternion &q)
{
    dbg.nospace() << "ZQuaternion(scalar:" << q.scalar() << ", vector:(" << q.x() << ", "
                  << q.y() << ", " << q.z() << "))";
    return dbg.space();
}

ZDataStream &operator<<(ZDataStream &stream, const ZQuaternion &q)
{
    return stream << q.scalar() << q.x() << q.y() << q.z();
}

ZDataStream &operator>>(ZDataStream &stream, ZQuaternion &q)
{
    float scalar, x, y, z;
    stream >> scalar >> x >> y >> z;
    q = ZQuaternion(scalar, x, y, z);
    return stream;
}

static const ZGuiVariant::Registrar<ZQuaternion> registrar;
