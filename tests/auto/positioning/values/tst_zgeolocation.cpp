#include "corelib/text/zstring.h"
#include "positioning/zgeoaddress.h"
#include "positioning/zgeocoordinate.h"
#include "positioning/zgeolocation.h"
#include "positioning/zgeorectangle.h"

#include <gtest/gtest.h>

namespace {

TEST(ZGeoLocation, EmptinessAndSharing)
{
    ZGeoLocation location;
    EXPECT_TRUE(location.isEmpty());
    // A valid box of zero width still counts as empty.
    location.setBoundingBox(ZGeoRectangle(ZGeoCoordinate(10, 5), ZGeoCoordinate(0, 5)));
    EXPECT_TRUE(location.boundingBox().isValid());
    EXPECT_TRUE(location.isEmpty());

    ZGeoLocation copy = location;
    copy.setCoordinate(ZGeoCoordinate(1, 2));
    EXPECT_FALSE(copy.isEmpty());
    EXPECT_TRUE(location.isEmpty());
    EXPECT_NE(copy, location);

    ZGeoAddress address;
    address.setCity(ZString::fromLatin1("Oslo"));
    location.setAddress(address);
    EXPECT_FALSE(location.isEmpty());
    ZGeoLocation same = location;
    EXPECT_EQ(same, location);
    same.setBoundingBox(ZGeoRectangle(ZGeoCoordinate(10, 5), ZGeoCoordinate(0, 6)));
    EXPECT_NE(same, location);
}

} // namespace
