#include "positioning/zgeoshape.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "positioning/zgeocircle.h"
#include "positioning/zgeorectangle.h"
#include "positioning/zgeoshape_p.h"

ZGeoShapePrivate::~ZGeoShapePrivate() = default;

bool ZGeoShapePrivate::operator==(const ZGeoShapePrivate &other) const { return type == other.type; }

ZGeoShape::ZGeoShape() = default;
ZGeoShape::ZGeoShape(ZGeoShapePrivate *d) : d_ptr(d) {}
ZGeoShape::ZGeoShape(const ZGeoShape &other) = default;
ZGeoShape &ZGeoShape::operator=(const ZGeoShape &other) = default;
ZGeoShape::~ZGeoShape() = default;

void ZGeoShape::detach()
{
    if (d_ptr && d_ptr->ref.load(std::memory_order_acquire) != 1)
        d_ptr = ZExplicitlySharedDataPointer<ZGeoShapePrivate>(d_ptr->clone());
}

ZGeoShape::ShapeType ZGeoShape::type() const { return d_ptr ? d_ptr->type : Unknown; }
bool ZGeoShape::isValid() const { return d_ptr && d_ptr->isValid(); }
bool ZGeoShape::isEmpty() const { return !d_ptr || d_ptr->isEmpty(); }
bool ZGeoShape::contains(const ZGeoCoordinate &coordinate) const { return d_ptr && d_ptr->contains(coordinate); }

void ZGeoShape::extendShape(const ZGeoCoordinate &coordinate)
{
    if (!d_ptr)
        return;
    detach();
    d_ptr->extendShape(coordinate);
}

bool ZGeoShape::operator==(const ZGeoShape &other) const
{
    if (d_ptr == other.d_ptr)
        return true;
    if (!d_ptr || !other.d_ptr)
        return false;
    return *d_ptr == *other.d_ptr;
}

ZDataStream &operator<<(ZDataStream &stream, const ZGeoShape &shape)
{
    stream << zuint32(shape.type());
    switch (shape.type()) {
    case ZGeoShape::Rectangle: {
        const ZGeoRectangle r = shape;
        stream << r.topLeft() << r.bottomRight();
        break;
    }
    case ZGeoShape::Circle: {
        const ZGeoCircle c = shape;
        stream << c.center() << c.radius();
        break;
    }
    default:
        break;
    }
    return stream;
}

ZDataStream &operator>>(ZDataStream &stream, ZGeoShape &shape)
{
    zuint32 type;
    stream >> type;
    switch (type) {
    case ZGeoShape::Unknown:
        shape = ZGeoShape();
        break;
    case ZGeoShape::Rectangle: {
        ZGeoCoordinate topLeft, bottomRight;
        stream >> topLeft >> bottomRight;
        shape = ZGeoRectangle(topLeft, bottomRight);
        break;
    }
    case ZGeoShape::Circle: {
        ZGeoCoordinate center;
        double radius;
        stream >> center >> radius;
        shape = ZGeoCircle(center, radius);
        break;
    }
    default:
        break;
    }
    return stream;
}

ZDebug operator<<(ZDebug dbg, const ZGeoShape &shape)
{
    dbg.nospace() << "ZGeoShape(";
    switch (shape.type()) {
    case ZGeoShape::Unknown:
        dbg << "Unknown";
        break;
    case ZGeoShape::Rectangle:
        dbg << "Rectangle";
        break;
    case ZGeoShape::Circle:
        dbg << "Circle";
        break;
    }
    dbg << ')';
    return dbg;
}
