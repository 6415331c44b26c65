#include "gui/math3d/zvector4d.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zpoint.h"
#include "gui/kernel/zguivariant_p.h"
#include "gui/math3d/zmath3d_p.h"
#include "gui/math3d/zvector2d.h"
#include "gui/math3d/zvector3d.h"

static_assert(sizeof(ZVector4D) == 4 * sizeof(float), "ZVector4D is four packed floats");

ZVector4D::ZVector4D(const ZPoint &point) noexcept
    : v{float(point.x()), float(point.y()), 0.0f, 0.0f} {}
ZVector4D::ZVector4D(const ZPointF &point) noexcept
    : v{float(point.x()), float(point.y()), 0.0f, 0.0f} {}
ZVector4D::ZVector4D(const ZVector2D &vector) noexcept
    : v{vector.x(), vector.y(), 0.0f, 0.0f} {}
ZVector4D::ZVector4D(const ZVector2D &vector, float zpos, float wpos) noexcept
    : v{vector.x(), vector.y(), zpos, wpos} {}
ZVector4D::ZVector4D(const ZVector3D &vector) noexcept
    : v{vector.x(), vector.y(), vector.z(), 0.0f} {}
ZVector4D::ZVector4D(const ZVector3D &vector, float wpos) noexcept
    : v{vector.x(), vector.y(), vector.z(), wpos} {}

float &ZVector4D::operator[](int i)
{
    Z_ASSERT(uint(i) < 4u);
    return v[i];
}

float ZVector4D::operator[](int i) const
{
    Z_ASSERT(uint(i) < 4u);
    return v[i];
}

float ZVector4D::length() const noexcept { return ZMath3D::length(v, 4); }

ZVector4D ZVector4D::normalized() const noexcept
{
    ZVector4D result;
    ZMath3D::normalized(v, result.v, 4);
    return result;
}

void ZVector4D::normalize() noexcept { ZMath3D::normalize(v, 4); }

ZVector2D ZVector4D::toVector2D() const noexcept { return ZVector2D(v[0], v[1]); }

ZVector2D ZVector4D::toVector2DAffine() const noexcept
{
    if (ZMath3D::isExactZero(v[3]))
        return ZVector2D();
    return ZVector2D(v[0] / v[3], v[1] / v[3]);
}

ZVector3D ZVector4D::toVector3D() const noexcept { return ZVector3D(v[0], v[1], v[2]); }

ZVector3D ZVector4D::toVector3DAffine() const noexcept
{
    if (ZMath3D::isExactZero(v[3]))
        return ZVector3D();
    return ZVector3D(v[0] / v[3], v[1] / v[3], v[2] / v[3]);
}

ZPoint ZVector4D::toPoint() const noexcept
{
    return ZPoint(ZMath3D::roundClamped(v[0]), ZMath3D::roundClamped(v[1]));
}
ZPointF ZVector4D::toPointF() const noexcept { return ZPointF(v[0], v[1]); }

ZVector4D::operator ZVariant() const { return ZVariant(ZMetaTypeId2<ZVector4D>::MetaType, this); }

bool zFuzzyCompare(const ZVector4D &a, const ZVector4D &b) noexcept
{
    return ZMath3D::fuzzyCompare(a.x(), b.x()) && ZMath3D::fuzzyCompare(a.y(), b.y())
            && ZMath3D::fuzzyCompare(a.z(), b.z()) && ZMath3D::fuzzyCompare(a.w(), b.w());
}

ZDebug operator<<(ZDebug dbg, const ZVector4D &vector)
{
    dbg.nospace() << "ZVector4D(" << vector.x() << ", " << vector.y() << ", " << vector.z()
                  << ", " << vector.w() << ')';
    return dbg.space();
}

ZDataStream &operator<<(ZDataStream &stream, const ZVector4D &vector)
{
    return stream << vector.x() << vector.y() << vector.z() << vector.w();
}

ZDataStream &operator>>(ZDataStream &stream, ZVector4D &vector)
{
    float x, y, z, w;
    stream >> x >> y >> z >> w;
    vector = ZVector4D(x, y, z, w);
    return stream;
}

static const ZGuiVariant::Registrar<ZVector4D> registrar;
