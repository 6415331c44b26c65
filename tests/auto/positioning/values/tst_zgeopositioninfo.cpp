#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/time/zdatetime.h"
#include "positioning/zgeocoordinate.h"
#include "positioning/zgeopositioninfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const ZDateTime when = ZDateTime::fromMSecsSinceEpoch(1500000000123LL, Zo::UTC);

TEST(ZGeoPositionInfo, ValidityAndAttributes)
{
    EXPECT_FALSE(ZGeoPositionInfo().isValid());
    EXPECT_FALSE(ZGeoPositionInfo(ZGeoCoordinate(1, 2), ZDateTime()).isValid());
    ZGeoPositionInfo info(ZGeoCoordinate(1, 2), when);
    EXPECT_TRUE(info.isValid());
    EXPECT_TRUE(std::isnan(info.attribute(ZGeoPositionInfo::Direction)));
    EXPECT_FALSE(info.hasAttribute(ZGeoPositionInfo::Direction));
    info.setAttribute(ZGeoPositionInfo::Direction, std::nan(""));
    EXPECT_TRUE(info.hasAttribute(ZGeoPositionInfo::Direction));
    info.setAttribute(ZGeoPositionInfo::GroundSpeed, 3);
    info.setAttribute(ZGeoPositionInfo::GroundSpeed, 4);
    EXPECT_EQ(info.attribute(ZGeoPositionInfo::GroundSpeed), 4);
    info.removeAttribute(ZGeoPositionInfo::Direction);
    EXPECT_FALSE(info.hasAttribute(ZGeoPositionInfo::Direction));
}

TEST(ZGeoPositionInfo, CopiesAreDeepAndAttributesCompareExactly)
{
    ZGeoPositionInfo a(ZGeoCoordinate(1, 2), when);
    a.setAttribute(ZGeoPositionInfo::GroundSpeed, 1);
    ZGeoPositionInfo b = a;
    EXPECT_EQ(a, b);
    b.setAttribute(ZGeoPositionInfo::GroundSpeed, 1 + 1e-13);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.attribute(ZGeoPositionInfo::GroundSpeed), 1);
    ZGeoPositionInfo c = a;
    c.setCoordinate(ZGeoCoordinate(1, 2 + 1e-13));
    EXPECT_EQ(a, c);
    c = c;
    EXPECT_EQ(a, c);
    c = ZGeoPositionInfo();
    EXPECT_FALSE(c.isValid());
}

TEST(ZGeoPositionInfo, StreamRoundTrip)
{
    ZGeoPositionInfo info(ZGeoCoordinate(-27.5, 153, 28), when);
    info.setAttribute(ZGeoPositionInfo::Direction, 270);
    info.setAttribute(ZGeoPositionInfo::HorizontalAccuracy, 4.5);
    info.setAttribute(ZGeoPositionInfo::VerticalSpeed, -1);
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out << info;
    }
    ZGeoPositionInfo back;
    back.setAttribute(ZGeoPositionInfo::MagneticVariation, 1);
    {
        ZDataStream in(bytes);
        in >> back;
        EXPECT_EQ(in.status(), ZDataStream::Ok);
    }
    EXPECT_EQ(back, info);
    ZByteArray again;
    {
        ZDataStream out(&again, ZIODevice::WriteOnly);
        out << back;
    }
    EXPECT_EQ(again, bytes);

    // A truncated table leaves no attributes and a failed stream.
    ZByteArray cut = bytes.left(bytes.size() - 4);
    ZGeoPositionInfo partial;
    ZDataStream in(cut);
    in >> partial;
    EXPECT_NE(in.status(), ZDataStream::Ok);
    EXPECT_FALSE(partial.hasAttribute(ZGeoPositionInfo::Direction));
    EXPECT_FALSE(partial.hasAttribute(ZGeoPositionInfo::HorizontalAccuracy));
    EXPECT_FALSE(partial.hasAttribute(ZGeoPositionInfo::VerticalSpeed));
}

TEST(ZGeoPositionInfo, DebugListsAttributesInCodeOrder)
{
    ZGeoPositionInfo info(ZGeoCoordinate(1, 2), ZDateTime());
    info.setAttribute(ZGeoPositionInfo::VerticalAccuracy, 5);
    info.setAttribute(ZGeoPositionInfo::Direction, 1);
    info.setAttribute(ZGeoPositionInfo::MagneticVariation, 3);
    ZString text;
    ZDebug(&text) << info;
    const std::string s = text.toUtf8().constData();
    const size_t direction = s.find("Direction=1");
    const size_t magnetic = s.find("MagneticVariation=3");
    const size_t vertical = s.find("VerticalAccuracy=5");
    EXPECT_EQ(s.rfind("ZGeoPositionInfo(", 0), 0u);
    EXPECT_NE(s.find("ZGeoCoordinate(1, 2)"), std::string::npos);
    ASSERT_NE(direction, std::string::npos);
    ASSERT_NE(magnetic, std::string::npos);
    ASSERT_NE(vertical, std::string::npos);
    EXPECT_LT(direction, magnetic);
    EXPECT_LT(magnetic, vertical);
    EXPECT_EQ(s.back(), ')');
}

} // namespace
