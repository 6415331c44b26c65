#include "positioning/zgeocircle.h"

#include "positioning/zgeoshape_p.h"

#include <cmath>

bool ZGeoCirclePrivate::isValid() const
{
    return center.isValid() && !std::isnan(radius) && radius >= -1e-7;
}

bool ZGeoCirclePrivate::isEmpty() const { return !isValid() || radius <= 1e-7; }

bool ZGeoCirclePrivate::contains(const ZGeoCoordinate &coordinate) const
{
    return isValid() && coordinate.isValid() && center.distanceTo(coordinate) <= radius;
}

void ZGeoCirclePrivate::extendShape(const ZGeoCoordinate &coordinate)
{
    if (!isValid() || !coordinate.isValid() || contains(coordinate))
        return;
    radius = center.distanceTo(coordinate);
}

bool ZGeoCirclePrivate::operator==(const ZGeoShapePrivate &other) const
{
    if (!ZGeoShapePrivate::operator==(other))
        return false;
    const ZGeoCirclePrivate &o = static_cast<const ZGeoCirclePrivate &>(other);
    return radius == o.radius && center == o.center;
}

static ZGeoCirclePrivate *circle(const ZExplicitlySharedDataPointer<ZGeoShapePrivate> &d)
{
    return static_cast<ZGeoCirclePrivate *>(d.data());
}

ZGeoCircle::ZGeoCircle() : ZGeoShape(new ZGeoCirclePrivate) {}
ZGeoCircle::ZGeoCircle(const ZGeoCoordinate &center, double radius)
    : ZGeoShape(new ZGeoCirclePrivate(center, radius)) {}
ZGeoCircle::ZGeoCircle(const ZGeoCircle &other) = default;

ZGeoCircle::ZGeoCircle(const ZGeoShape &other)
    : ZGeoShape(other.type() == Circle ? other.d_ptr.data() : new ZGeoCirclePrivate) {}

ZGeoCircle::~ZGeoCircle() = default;
ZGeoCircle &ZGeoCircle::operator=(const ZGeoCircle &other) = default;

bool ZGeoCircle::operator==(const ZGeoCircle &other) const { return *d_ptr == *other.d_ptr; }

void ZGeoCircle::setCenter(const ZGeoCoordinate &center)
{
    detach();
    circle(d_ptr)->center = center;
}
ZGeoCoordinate ZGeoCircle::center() const { return circle(d_ptr)->center; }

void ZGeoCircle::setRadius(double radius)
{
    detach();
    circle(d_ptr)->radius = radius;
}
double ZGeoCircle::radius() const { return circle(d_ptr)->radius; }

void ZGeoCircle::translate(double degreesLatitude, double degreesLongitude)
{
    const ZGeoCoordinate c = center();
    double lat = c.latitude() + degreesLatitude;
    double lon = c.longitude() + degreesLongitude;
    if (lon < -180.0)
        lon += 360.0;
    if (lon > 180.0)
        lon -= 360.0;
    const auto opposite = [](double l) { return l < 0 ? l + 180.0 : l - 180.0; };
    if (lat > 90.0) {
        lat = 180.0 - lat;
        lon = opposite(lon);
    } else if (lat < -90.0) {
        lat = -180.0 - lat;
        lon = opposite(lon);
    }
    setCenter(ZGeoCoordinate(lat, lon));
}

ZGeoCircle ZGeoCircle::translated(double degreesLatitude, double degreesLongitude) const
{
    ZGeoCircle result(*this);
    result.translate(degreesLatitude, degreesLongitude);
    return result;
}
