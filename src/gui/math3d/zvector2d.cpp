#include "gui/math3d/zvector2d.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zpoint.h"
#include "gui/kernel/zguivariant_p.h"
#include "gui/math3d/zmath3d_p.h"
#include "gui/math3d/zvector3d.h"
#include "gui/math3d/zvector4d.h"

static_assert(sizeof(ZVector2D) == 2 * sizeof(float), "ZVector2D is two packed floats");

ZVector2D::ZVector2D(const ZPoint &point) noexcept : v{float(point.x()), float(point.y())} {}
ZVector2D::ZVector2D(const ZPointF &point) noexcept : v{float(point.x()), float(point.y())} {}
ZVector2D::ZVector2D(const ZVector3D &vector) noexcept : v{vector.x(), vector.y()} {}
ZVector2D::ZVector2D(const ZVector4D &vector) noexcept : v{vector.x(), vector.y()} {}

float &ZVector2D::operator[](int i)
{
    Z_ASSERT(uint(i) < 2u);
    return v[i];
}

float ZVector2D::operator[](int i) const
{
    Z_ASSERT(uint(i) < 2u);
    return v[i];
}

float ZVector2D::length() const noexcept { return ZMath3D::length(v, 2); }

ZVector2D ZVector2D::normalized() const noexcept
{
    ZVector2D result;
    ZMath3D::normalized(v, result.v, 2);
    return result;
}

void ZVector2D::normalize() noexcept { ZMath3D::normalize(v, 2); }

float ZVector2D::distanceToPoint(const ZVector2D &point) const noexcept
{
    return (*this - point).length();
}

float ZVector2D::distanceToLine(const ZVector2D &point, const ZVector2D &direction) const noexcept
{
    if (direction.isNull())
        return (*this - point).length();
    const ZVector2D p = point + dotProduct(*this - point, direction) * direction;
    return (*this - p).length();
}

ZVector3D ZVector2D::toVector3D() const noexcept { return ZVector3D(v[0], v[1], 0.0f); }
ZVector4D ZVector2D::toVector4D() const noexcept { return ZVector4D(v[0], v[1], 0.0f, 0.0f); }
ZPoint ZVector2D::toPoint() const noexcept
{
    return ZPoint(ZMath3D::roundClamped(v[0]), ZMath3D::roundClamped(v[1]));
}
ZPointF ZVector2D::toPointF() const noexcept { return ZPointF(v[0], v[1]); }

ZVector2D::operator ZVariant() const { return ZVariant(ZMetaTypeId2<ZVector2D>::MetaType, this); }

bool zFuzzyCompare(const ZVector2D &a, const ZVector2D &b) noexcept
{
    return ZMath3D::fuzzyCompare(a.x(), b.x()) && ZMath3D::fuzzyCompare(a.y(), b.y());
}

ZDebug operator<<(ZDebug dbg, const ZVector2D &vector)
{
    dbg.nospace() << "ZVector2D(" << vector.x() << ", " << vector.y() << ')';
    return dbg.space();
}

ZDataStream &operator<<(ZDataStream &stream, const ZVector2D &vector)
{
    return stream << vector.x() << vector.y();
}

ZDataStream &operator>>(ZDataStream &stream, ZVector2D &vector)
{
    float x, y;
    stream >> x >> y;
    vector = ZVector2D(x, y);
    return stream;
}

static const ZGuiVariant::Registrar<ZVector2D> registrar;
