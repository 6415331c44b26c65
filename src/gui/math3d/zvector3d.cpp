#include "gui/math3d/zvector3d.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zpoint.h"
#include "gui/kernel/zguivariant_p.h"
#include "gui/math3d/zmath3d_p.h"
#include "gui/math3d/zvector2d.h"
#include "gui/math3d/zvector4d.h"

static_assert(sizeof(ZVector3D) == 3 * sizeof(float), "ZVector3D is three packed floats");

ZVector3D::ZVector3D(const ZPoint &point) noexcept
    : v{float(point.x()), float(point.y()), 0.0f} {}
ZVector3D::ZVector3D(const ZPointF &point) noexcept
    : v{float(point.x()), float(point.y()), 0.0f} {}
ZVector3D::ZVector3D(const ZVector2D &vector) noexcept : v{vector.x(), vector.y(), 0.0f} {}
ZVector3D::ZVector3D(const ZVector2D &vector, float zpos) noexcept
    : v{vector.x(), vector.y(), zpos} {}
ZVector3D::ZVector3D(const ZVector4D &vector) noexcept
    : v{vector.x(), vector.y(), vector.z()} {}

float &ZVector3D::operator[](int i)
{
    Z_ASSERT(uint(i) < 3u);
    return v[i];
}

float ZVector3D::operator[](int i) const
{
    Z_ASSERT(uint(i) < 3u);
    return v[i];
}

float ZVector3D::length() const noexcept { return ZMath3D::length(v, 3); }

ZVector3D ZVector3D::normalized() const noexcept
{
    ZVector3D result;
    ZMath3D::normalized(v, result.v, 3);
    return result;
}

void ZVector3D::normalize() noexcept { ZMath3D::normalize(v, 3); }

ZVector3D ZVector3D::crossProduct(const ZVector3D &a, const ZVector3D &b) noexcept
{
    return ZVector3D(a.v[1] * b.v[2] - a.v[2] * b.v[1],
                     a.v[2] * b.v[0] - a.v[0] * b.v[2],
                     a.v[0] * b.v[1] - a.v[1] * b.v[0]);
}

ZVector3D ZVector3D::normal(const ZVector3D &a, const ZVector3D &b) noexcept
{
    return crossProduct(a, b).normalized();
}

ZVector3D ZVector3D::normal(const ZVector3D &a, const ZVector3D &b, const ZVector3D &c) noexcept
{
    return crossProduct(b - a, c - a).normalized();
}

float ZVector3D::distanceToPoint(const ZVector3D &point) const noexcept
{
    return (*this - point).length();
}

float ZVector3D::distanceToPlane(const ZVector3D &plane, const ZVector3D &normal) const noexcept
{
    return dotProduct(*this - plane, normal);
}

float ZVector3D::distanceToPlane(const ZVector3D &a, const ZVector3D &b,
                                 const ZVector3D &c) const noexcept
{
    return dotProduct(*this - a, normal(b - a, c - a));
}

float ZVector3D::distanceToLine(const ZVector3D &point, const ZVector3D &direction) const noexcept
{
    if (direction.isNull())
        return (*this - point).length();
    const ZVector3D p = point + dotProduct(*this - point, direction) * direction;
    return (*this - p).length();
}

ZVector2D ZVector3D::toVector2D() const noexcept { return ZVector2D(v[0], v[1]); }
ZVector4D ZVector3D::toVector4D() const noexcept { return ZVector4D(v[0], v[1], v[2], 0.0f); }
ZPoint ZVector3D::toPoint() const noexcept
{
    return ZPoint(ZMath3D::roundClamped(v[0]), ZMath3D::roundClamped(v[1]));
}
ZPointF ZVector3D::toPointF() const noexcept { return ZPointF(v[0], v[1]); }

ZVector3D::operator ZVariant() const { return ZVariant(ZMetaTypeId2<ZVector3D>::MetaType, this); }

bool zFuzzyCompare(const ZVector3D &a, const ZVector3D &b) noexcept
{
    return ZMath3D::fuzzyCompare(a.x(), b.x()) && ZMath3D::fuzzyCompare(a.y(), b.y())
            && ZMath3D::fuzzyCompare(a.z(), b.z());
}

ZDebug operator<<(ZDebug dbg, const ZVector3D &vector)
{
    dbg.nospace() << "ZVector3D(" << vector.x() << ", " << vector.y() << ", " << vector.z()
                  << ')';
    return dbg.space();
}

ZDataStream &operator<<(ZDataStream &stream, const ZVector3D &vector)
{
    return stream << vector.x() << vector.y() << vector.z();
}

ZDataStream &operator>>(ZDataStream &stream, ZVector3D &vector)
{
    float x, y, z;
    stream >> x >> y >> z;
    vector = ZVector3D(x, y, z);
    return stream;
}

static const ZGuiVariant::Registrar<ZVector3D> registrar;
