#include "positioning/zdoublevector2d_p.h"
#include "positioning/zdoublevector3d_p.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/tools/zpoint.h"

#include <cmath>

namespace {
bool fuzzyIsNull(double d) { return std::fabs(d) <= 0.000000000001; }
} // namespace

ZDoubleVector2D::ZDoubleVector2D(const ZPointF &p) : xp(p.x()), yp(p.y()) {}
ZDoubleVector2D::ZDoubleVector2D(const ZDoubleVector3D &vector) : xp(vector.x()), yp(vector.y()) {}

double ZDoubleVector2D::length() const { return std::sqrt(xp * xp + yp * yp); }
double ZDoubleVector2D::manhattanLength() const { return std::fabs(xp) + std::fabs(yp); }

ZDoubleVector2D ZDoubleVector2D::normalized() const
{
    const double len = lengthSquared();
    if (fuzzyIsNull(len - 1.0))
        return *this;
    if (fuzzyIsNull(len))
        return ZDoubleVector2D();
    const double root = std::sqrt(len);
    return ZDoubleVector2D(xp / root, yp / root);
}

void ZDoubleVector2D::normalize()
{
    const double len = lengthSquared();
    if (fuzzyIsNull(len - 1.0) || fuzzyIsNull(len))
        return;
    const double root = std::sqrt(len);
    xp /= root;
    yp /= root;
}

ZDoubleVector3D ZDoubleVector2D::toVector3D() const { return ZDoubleVector3D(xp, yp, 0.0); }
ZPointF ZDoubleVector2D::toPointF() const { return ZPointF(xp, yp); }

double ZDoubleVector3D::get(int i) const
{
    switch (i) {
    case 0: return xp;
    case 1: return yp;
    case 2: return zp;
    }
    return 0.0;
}

void ZDoubleVector3D::set(int i, double value)
{
    switch (i) {
    case 0: xp = value; break;
    case 1: yp = value; break;
    case 2: zp = value; break;
    }
}

double ZDoubleVector3D::length() const { return std::sqrt(lengthSquared()); }

ZDoubleVector3D ZDoubleVector3D::normalized() const
{
    const double len = lengthSquared();
    if (fuzzyIsNull(len - 1.0))
        return *this;
    if (fuzzyIsNull(len))
        return ZDoubleVector3D();
    const double root = std::sqrt(len);
    return ZDoubleVector3D(xp / root, yp / root, zp / root);
}

void ZDoubleVector3D::normalize()
{
    const double len = lengthSquared();
    if (fuzzyIsNull(len - 1.0) || fuzzyIsNull(len))
        return;
    const double root = std::sqrt(len);
    xp /= root;
    yp /= root;
    zp /= root;
}

ZDoubleVector3D ZDoubleVector3D::crossProduct(const ZDoubleVector3D &a, const ZDoubleVector3D &b)
{
    return ZDoubleVector3D(a.yp * b.zp - a.zp * b.yp, a.zp * b.xp - a.xp * b.zp, a.xp * b.yp - a.yp * b.xp);
}

ZDoubleVector3D ZDoubleVector3D::normal(const ZDoubleVector3D &a, const ZDoubleVector3D &b)
{
    return crossProduct(a, b).normalized();
}

ZDoubleVector3D ZDoubleVector3D::normal(const ZDoubleVector3D &p, const ZDoubleVector3D &q, const ZDoubleVector3D &r)
{
    return crossProduct(q - p, r - p).normalized();
}

double ZDoubleVector3D::distanceToPlane(const ZDoubleVector3D &p, const ZDoubleVector3D &q,
                                        const ZDoubleVector3D &r) const
{
    return dotProduct(*this - p, normal(q - p, r - p));
}

double ZDoubleVector3D::distanceToLine(const ZDoubleVector3D &point, const ZDoubleVector3D &direction) const
{
    if (direction.isNull())
        return (*this - point).length();
    const ZDoubleVector3D p = point + dotProduct(*this - point, direction) * direction;
    return (*this - p).length();
}

ZDataStream &operator<<(ZDataStream &stream, const ZDoubleVector2D &vector)
{
    return stream << vector.x() << vector.y();
}

ZDataStream &operator>>(ZDataStream &stream, ZDoubleVector2D &vector)
{
    double x, y;
    stream >> x >> y;
    vector.setX(x);
    vector.setY(y);
    return stream;
}

ZDebug operator<<(ZDebug dbg, const ZDoubleVector2D &vector)
{
    dbg.nospace() << "ZDoubleVector2D(" << vector.x() << ", " << vector.y() << ')';
    return dbg.space();
}

ZDataStream &operator<<(ZDataStream &stream, const ZDoubleVector3D &vector)
{
    return stream << vector.x() << vector.y() << vector.z();
}

ZDataStream &operator>>(ZDataStream &stream, ZDoubleVector3D &vector)
{
    double x, y, z;
    stream >> x >> y >> z;
    vector.setX(x);
    vector.setY(y);
    vector.setZ(z);
    return stream;
}

ZDebug operator<<(ZDebug dbg, const ZDoubleVector3D &vector)
{
    dbg.nospace() << "ZDoubleVector3D(" << vector.x() << ", " << vector.y() << ", " << vector.z() << ')';
    return dbg.space();
}
