#include "positioning/zgeolocation.h"

#include "positioning/zgeoaddress.h"
#include "positioning/zgeocoordinate.h"
#include "positioning/zgeorectangle.h"

class ZGeoLocationPrivate : public ZSharedData
{
public:
    ZGeoAddress address;
    ZGeoCoordinate coordinate;
    ZGeoRectangle viewport;
};

ZGeoLocation::ZGeoLocation() : d(new ZGeoLocationPrivate) {}
ZGeoLocation::ZGeoLocation(const ZGeoLocation &other) = default;
ZGeoLocation::~ZGeoLocation() = default;
ZGeoLocation &ZGeoLocation::operator=(const ZGeoLocation &other) = default;

bool ZGeoLocation::operator==(const ZGeoLocation &other) const
{
    return d->address == other.d->address && d->coordinate == other.d->coordinate
            && d->viewport == other.d->viewport;
}

ZGeoAddress ZGeoLocation::address() const { return d->address; }
void ZGeoLocation::setAddress(const ZGeoAddress &address)
{
    d.detach();
    d->address = address;
}

ZGeoCoordinate ZGeoLocation::coordinate() const { return d->coordinate; }
void ZGeoLocation::setCoordinate(const ZGeoCoordinate &position)
{
    d.detach();
    d->coordinate = position;
}

ZGeoRectangle ZGeoLocation::boundingBox() const { return d->viewport; }
void ZGeoLocation::setBoundingBox(const ZGeoRectangle &box)
{
    d.detach();
    d->viewport = box;
}

bool ZGeoLocation::isEmpty() const
{
    return d->address.isEmpty() && !d->coordinate.isValid() && d->viewport.isEmpty();
}
