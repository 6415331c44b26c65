#ifndef ZGEOLOCATION_H
#define ZGEOLOCATION_H
// A place: postal address, coordinate and bounding box.
#include "corelib/tools/zshareddata.h"
#include "positioning/zpositioningglobal.h"

class ZGeoAddress;
class ZGeoCoordinate;
class ZGeoRectangle;
class ZGeoLocationPrivate;

class Z_POSITIONING_EXPORT ZGeoLocation
{
public:
    ZGeoLocation();
    ZGeoLocation(const ZGeoLocation &other);
    ~ZGeoLocation();
    ZGeoLocation &operator=(const ZGeoLocation &other);

    bool operator==(const ZGeoLocation &other) const;
    bool operator!=(const ZGeoLocation &other) const { return !operator==(other); }

    ZGeoAddress address() const;
    void setAddress(const ZGeoAddress &address);
    ZGeoCoordinate coordinate() const;
    void setCoordinate(const ZGeoCoordinate &position);
    ZGeoRectangle boundingBox() const;
    void setBoundingBox(const ZGeoRectangle &box);

    bool isEmpty() const;

private:
    ZExplicitlySharedDataPointer<ZGeoLocationPrivate> d;
};

#endif // ZGEOLOCATION_H
