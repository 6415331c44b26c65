#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zmap.h"
#include "positioning/zgeoareamonitorinfo.h"
#include "positioning/zgeocircle.h"
#include "positioning/zgeocoordinate.h"
#include "positioning/zgeorectangle.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

ZString zs(const char *s) { return ZString::fromLatin1(s); }
std::string str(const ZString &s) { return s.toUtf8().constData(); }

TEST(ZGeoAreaMonitorInfo, IdentityAndValidity)
{
    const ZGeoAreaMonitorInfo unnamed;
    EXPECT_FALSE(unnamed.isValid());
    EXPECT_TRUE(std::regex_match(str(unnamed.identifier()),
                                 std::regex("\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}")))
            << str(unnamed.identifier());

    struct Case { ZGeoShape area; bool valid; };
    const Case cases[] = {
        { ZGeoShape(), false },
        { ZGeoCircle(ZGeoCoordinate(1, 1), 0), false },
        { ZGeoRectangle(ZGeoCoordinate(10, 5), ZGeoCoordinate(0, 5)), false },
        { ZGeoCircle(ZGeoCoordinate(1, 1), 100), true },
    };
    for (const Case &c : cases) {
        ZGeoAreaMonitorInfo info(zs("home"));
        info.setArea(c.area);
        EXPECT_EQ(info.isValid(), c.valid);
    }

    ZGeoAreaMonitorInfo a(zs("same")), b(zs("same"));
    a.setArea(ZGeoCircle(ZGeoCoordinate(1, 1), 100));
    b.setArea(ZGeoCircle(ZGeoCoordinate(1, 1), 100));
    EXPECT_NE(a.identifier(), b.identifier());
    EXPECT_NE(a, b);
    ZGeoAreaMonitorInfo copy = a;
    EXPECT_EQ(copy, a);
    copy.setPersistent(true);
    EXPECT_NE(copy, a);
    EXPECT_FALSE(a.isPersistent());
    EXPECT_EQ(copy.identifier(), a.identifier());
}

TEST(ZGeoAreaMonitorInfo, StreamKeepsTheIdentity)
{
    ZGeoAreaMonitorInfo info(zs("office"));
    info.setArea(ZGeoRectangle(ZGeoCoordinate(10, 170), ZGeoCoordinate(0, -170)));
    info.setPersistent(true);
    info.setExpiration(ZDateTime(ZDate(2030, 1, 2), ZTime(3, 4, 5), Zo::UTC));
    ZVariantMap parameters;
    parameters.insert(zs("alert"), ZVariant(zs("loud")));
    parameters.insert(zs("count"), ZVariant(3));
    info.setNotificationParameters(parameters);
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out << info;
    }
    ZGeoAreaMonitorInfo back;
    ZDataStream in(bytes);
    in >> back;
    EXPECT_EQ(in.status(), ZDataStream::Ok);
    EXPECT_EQ(back.identifier(), info.identifier());
    EXPECT_EQ(back, info);
    EXPECT_EQ(back.notificationParameters().value(zs("count")).toInt(), 3);

    ZString text;
    ZDebug(&text) << info;
    EXPECT_EQ(str(text).rfind("ZGeoAreaMonitorInfo(\"office\", ZGeoShape(Rectangle), persistent: true, expiry: ", 0), 0u)
            << str(text);
}

} // namespace
