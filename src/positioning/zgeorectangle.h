#ifndef ZGEORECTANGLE_H
#define ZGEORECTANGLE_H
// A latitude/longitude box. When the left longitude is greater than the right one the box
// crosses the 180 degree meridian.
#include "positioning/zgeoshape.h"

class ZGeoCoordinate;
template <typename T> class ZList;

class Z_POSITIONING_EXPORT ZGeoRectangle : public ZGeoShape
{
public:
    ZGeoRectangle();
    ZGeoRectangle(const ZGeoCoordinate &center, double degreesWidth, double degreesHeight);
    ZGeoRectangle(const ZGeoCoordinate &topLeft, const ZGeoCoordinate &bottomRight);
    ZGeoRectangle(const ZList<ZGeoCoordinate> &coordinates);
    ZGeoRectangle(const ZGeoRectangle &other);
    // A shape of another kind gives a default rectangle.
    ZGeoRectangle(const ZGeoShape &other);
    ~ZGeoRectangle();
    ZGeoRectangle &operator=(const ZGeoRectangle &other);

    bool operator==(const ZGeoRectangle &other) const;
    bool operator!=(const ZGeoRectangle &other) const { return !operator==(other); }

    void setTopLeft(const ZGeoCoordinate &topLeft);
    ZGeoCoordinate topLeft() const;
    void setTopRight(const ZGeoCoordinate &topRight);
    ZGeoCoordinate topRight() const;
    void setBottomLeft(const ZGeoCoordinate &bottomLeft);
    ZGeoCoordinate bottomLeft() const;
    void setBottomRight(const ZGeoCoordinate &bottomRight);
    ZGeoCoordinate bottomRight() const;

    void setCenter(const ZGeoCoordinate &center);
    ZGeoCoordinate center() const;
    void setWidth(double degreesWidth);
    double width() const;
    void setHeight(double degreesHeight);
    double height() const;

    using ZGeoShape::contains;
    bool contains(const ZGeoRectangle &rectangle) const;
    bool intersects(const ZGeoRectangle &rectangle) const;

    void translate(double degreesLatitude, double degreesLongitude);
    ZGeoRectangle translated(double degreesLatitude, double degreesLongitude) const;

    ZGeoRectangle united(const ZGeoRectangle &rectangle) const;
    ZGeoRectangle operator|(const ZGeoRectangle &rectangle) const { return united(rectangle); }
    ZGeoRectangle &operator|=(const ZGeoRectangle &rectangle);
};

#endif // ZGEORECTANGLE_H
