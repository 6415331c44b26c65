#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstringlist.h"
#include "positioning/zgeoareamonitorsource.h"
#include "positioning/zgeocircle.h"
#include "positioning/zgeocoordinate.h"
#include "positioning/zgeopositioninfosource.h"
#include "positioning/zgeosatelliteinfo.h"
#include "positioning/zgeosatelliteinfosource.h"
#include "testsources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

ZString zs(const char *s) { return ZString::fromLatin1(s); }
std::string str(const ZString &s) { return s.toUtf8().constData(); }

TEST(ZGeoSatelliteInfo, ValuesAttributesAndCopies)
{
    ZGeoSatelliteInfo info;
    EXPECT_EQ(info.signalStrength(), -1);
    EXPECT_EQ(info.satelliteIdentifier(), -1);
    EXPECT_EQ(info.satelliteSystem(), ZGeoSatelliteInfo::Undefined);
    EXPECT_EQ(info.attribute(ZGeoSatelliteInfo::Elevation), -1.0);
    EXPECT_FALSE(info.hasAttribute(ZGeoSatelliteInfo::Azimuth));
    info.setAttribute(ZGeoSatelliteInfo::Elevation, 10);
    info.setAttribute(ZGeoSatelliteInfo::Elevation, 30);
    EXPECT_EQ(info.attribute(ZGeoSatelliteInfo::Elevation), 30);
    ZGeoSatelliteInfo copy = info;
    EXPECT_EQ(copy, info);
    copy.setAttribute(ZGeoSatelliteInfo::Azimuth, 5);
    EXPECT_NE(copy, info);
    EXPECT_FALSE(info.hasAttribute(ZGeoSatelliteInfo::Azimuth));
    copy.removeAttribute(ZGeoSatelliteInfo::Elevation);
    EXPECT_EQ(copy.attribute(ZGeoSatelliteInfo::Elevation), -1.0);
}

TEST(ZGeoSatelliteInfo, StreamAndDebug)
{
    ZGeoSatelliteInfo info;
    info.setSatelliteIdentifier(5);
    info.setSatelliteSystem(ZGeoSatelliteInfo::GPS);
    info.setSignalStrength(40);
    info.setAttribute(ZGeoSatelliteInfo::Elevation, 30);
    ZString text;
    ZDebug(&text) << info;
    EXPECT_EQ(str(text), "ZGeoSatelliteInfo(system=1, satId=5, signal-strength=40, Elevation=30)");

    info.setAttribute(ZGeoSatelliteInfo::Azimuth, 271.5);
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out << info;
    }
    EXPECT_EQ(bytes.size(), 4 + 4 + 2 * 12 + 4 + 4);
    ZGeoSatelliteInfo back;
    ZDataStream in(bytes);
    in >> back;
    EXPECT_EQ(back, info);
}

TEST(ZGeoSatelliteInfoSource, ErrorsAndMetaObject)
{
    EXPECT_LT(ZGeoSatelliteInfoSource::UnknownSourceError, ZGeoSatelliteInfoSource::AccessError);
    TestSatelliteSource source(nullptr);
    EXPECT_EQ(source.updateInterval(), 0);
    EXPECT_TRUE(source.sourceName().isEmpty());
    EXPECT_TRUE(ZMetaObject::invokeMethod(&source, "requestUpdate"));
    EXPECT_EQ(source.lastTimeout, 0);
    EXPECT_GE(source.metaObject()->indexOfSignal("satellitesInViewUpdated(ZList<ZGeoSatelliteInfo>)"), 0);
    EXPECT_GE(source.metaObject()->indexOfEnumerator("Error"), 0);
}

// The plug-ins of this program: "alpha" (1000) declares satellites and monitors but makes
// none, "gamma" declares both and makes them.
TEST(ZGeoSatelliteInfoSource, OnlyTheFirstDeclaringPluginIsTried)
{
    if (std::getenv("ZO_TEST_NO_POSITION_PLUGINS"))
        GTEST_SKIP();
    EXPECT_EQ(ZGeoSatelliteInfoSource::createDefaultSource(nullptr), nullptr);
    EXPECT_EQ(ZGeoAreaMonitorSource::createDefaultSource(nullptr), nullptr);
    ZStringList satellites = ZGeoSatelliteInfoSource::availableSources();
    satellites.sort();
    EXPECT_EQ(str(satellites.join(zs(","))), "alpha,gamma");
    ZStringList monitors = ZGeoAreaMonitorSource::availableSources();
    monitors.sort();
    EXPECT_EQ(str(monitors.join(zs(","))), "alpha,gamma");

    std::unique_ptr<ZGeoSatelliteInfoSource> satellite(ZGeoSatelliteInfoSource::createSource(zs("gamma"), nullptr));
    ASSERT_NE(satellite, nullptr);
    EXPECT_EQ(str(satellite->sourceName()), "gamma");
    // "Satellite" is not consulted for a named source.
    std::unique_ptr<ZGeoSatelliteInfoSource> delta(ZGeoSatelliteInfoSource::createSource(zs(""), nullptr));
    ASSERT_NE(delta, nullptr);
    EXPECT_TRUE(delta->sourceName().isEmpty());
    EXPECT_EQ(ZGeoSatelliteInfoSource::createSource(zs("alpha"), nullptr), nullptr);
    EXPECT_EQ(ZGeoSatelliteInfoSource::createSource(zs("nowhere"), nullptr), nullptr);

    std::unique_ptr<ZGeoAreaMonitorSource> monitor(ZGeoAreaMonitorSource::createSource(zs("gamma"), nullptr));
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(str(monitor->sourceName()), "gamma");
    EXPECT_EQ(ZGeoAreaMonitorSource::createSource(zs("broken"), nullptr), nullptr);
}

TEST(ZGeoAreaMonitorSource, PositionSourceLinkIsNotOwned)
{
    TestPositionSource *position = new TestPositionSource("linked", nullptr);
    {
        TestAreaMonitor monitor(nullptr);
        EXPECT_EQ(monitor.positionInfoSource(), nullptr);
        monitor.setPositionInfoSource(position);
        EXPECT_EQ(monitor.positionInfoSource(), position);
        EXPECT_GE(monitor.metaObject()->indexOfSignal("areaEntered(ZGeoAreaMonitorInfo,ZGeoPositionInfo)"), 0);
        EXPECT_GE(monitor.metaObject()->indexOfEnumerator("Error"), 0);
    }
    // Still alive after the monitor went.
    EXPECT_EQ(str(position->objectName()), "linked");
    delete position;
}

} // namespace
