#ifndef ZGEOCIRCLE_H
#define ZGEOCIRCLE_H
// A centre and a radius in metres on the sphere.
#include "positioning/zgeoshape.h"

class ZGeoCoordinate;

class Z_POSITIONING_EXPORT ZGeoCircle : public ZGeoShape
{
public:
    ZGeoCircle();
    ZGeoCircle(const ZGeoCoordinate &center, double radius = -1.0);
    ZGeoCircle(const ZGeoCircle &other);
    // A shape of another kind gives a default circle.
    ZGeoCircle(const ZGeoShape &other);
    ~ZGeoCircle();
    ZGeoCircle &operator=(const ZGeoCircle &other);

    bool operator==(const ZGeoCircle &other) const;
    bool operator!=(const ZGeoCircle &other) const { return !operator==(other); }

    void setCenter(const ZGeoCoordinate &center);
    ZGeoCoordinate center() const;
    void setRadius(double radius);
    double radius() const;

    // Passing a pole carries the centre over to the opposite meridian.
    void translate(double degreesLatitude, double degreesLongitude);
    ZGeoCircle translated(double degreesLatitude, double degreesLongitude) const;
};

#endif // ZGEOCIRCLE_H
