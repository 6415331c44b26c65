#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zeventloop.h"
#include "corelib/thread/zthread.h"
#include "corelib/text/zstringlist.h"
#include "corelib/time/zdatetime.h"
#include "platform/geolocator.h"
#include "platform/testhooks_p.h"
#include "positioning/zgeoareamonitorsource.h"
#include "positioning/zgeocoordinate.h"
#include "positioning/zgeopositioninfosource.h"
#include "positioning/zgeosatelliteinfosource.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using zp::GeolocatorCall;
using zp::PositionStatus;

// The platform warnings carry the system error text and are logged as critical
// messages; records their texts while alive.
class ErrnoWarningCapture
{
public:
    ErrnoWarningCapture() : previous(zInstallMessageHandler(handler)) { current = this; }
    ~ErrnoWarningCapture()
    {
        zInstallMessageHandler(previous);
        current = nullptr;
    }
    std::string last() const { return seen.empty() ? std::string() : seen.back(); }
    std::vector<std::string> seen;

private:
    static void handler(ZoMsgType type, const ZMessageLogContext &, const ZString &text)
    {
        if (current && type == ZtCriticalMsg)
            current->seen.push_back(text.toUtf8().constData());
    }
    static ErrnoWarningCapture *current;
    ZtMessageHandler previous;
};
ErrnoWarningCapture *ErrnoWarningCapture::current = nullptr;

class WinrtSource : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.reset(new ZCoreApplication(argc, argv));
        ZCoreApplication::setLibraryPaths(ZStringList() << ZString::fromLatin1(ZO_TEST_PLUGIN_DIR));
        zp::setGeolocatorCallFails(GeolocatorCall::Count, 0);
        zp::setGeolocatorStatus(PositionStatus::Ready);
    }
    void TearDown() override
    {
        source.reset();
        zp::setGeolocatorCallFails(GeolocatorCall::Count, 0);
        zp::setGeolocatorStatus(PositionStatus::Ready);
        app.reset();
    }

    void makeSource()
    {
        source.reset(ZGeoPositionInfoSource::createSource(ZString::fromLatin1("winrt"), nullptr));
        ASSERT_NE(source, nullptr);
        ZObject::connect(source.get(), &ZGeoPositionInfoSource::positionUpdated, [this](const ZGeoPositionInfo &info) {
            updates.push_back(info);
            threads.push_back(ZThread::currentThread());
        });
        ZObject::connect(source.get(), &ZGeoPositionInfoSource::updateTimeout, [this]() { ++timeouts; });
        ZObject::connect(source.get(), static_cast<void (ZGeoPositionInfoSource::*)(ZGeoPositionInfoSource::Error)>(
                                               &ZGeoPositionInfoSource::error),
                         [this](ZGeoPositionInfoSource::Error e) { errors.push_back(e); });
    }

    template <typename Pred>
    bool spin(Pred pred, int ms = ZoTest::LongWaitMs)
    {
        const auto start = ZoTest::Clock::now();
        while (!pred()) {
            if (ZoTest::msSince(start) > ms)
                return false;
            ZCoreApplication::processEvents(ZEventLoop::WaitForEvents, 10);
        }
        return true;
    }

    // Injects one position and runs the loop until the source has reported it.
    void deliver(const zp::GeopositionData &data)
    {
        const size_t before = updates.size();
        ASSERT_EQ(zp::injectGeoposition(data), 1);
        ASSERT_TRUE(spin([&] { return updates.size() > before; }));
    }

    int argc = 1;
    char arg0[8] = "tst";
    char *argv[2] = { arg0, nullptr };
    std::unique_ptr<ZCoreApplication> app;
    std::unique_ptr<ZGeoPositionInfoSource> source;
    std::vector<ZGeoPositionInfo> updates;
    std::vector<ZThread *> threads;
    std::vector<ZGeoPositionInfoSource::Error> errors;
    int timeouts = 0;
};

zp::GeopositionData position(double lat, double lng)
{
    zp::GeopositionData data;
    data.latitude = lat;
    data.longitude = lng;
    data.accuracy = 12;
    return data;
}

TEST_F(WinrtSource, FoundThroughTheRegistry)
{
    source.reset(ZGeoPositionInfoSource::createDefaultSource(nullptr));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(std::string(source->sourceName().toUtf8().constData()), "winrt");
    EXPECT_EQ(source->metaObject()->className(), std::string("ZGeoPositionInfoSourceWinrt"));
    EXPECT_EQ(std::string(ZGeoPositionInfoSource::availableSources().join(ZString::fromLatin1(",")).toUtf8().constData()),
              "winrt");
    EXPECT_EQ(ZGeoSatelliteInfoSource::createDefaultSource(nullptr), nullptr);
    EXPECT_TRUE(ZGeoSatelliteInfoSource::availableSources().isEmpty());
    EXPECT_EQ(ZGeoAreaMonitorSource::createDefaultSource(nullptr), nullptr);
    EXPECT_EQ(ZGeoAreaMonitorSource::createSource(ZString::fromLatin1("winrt"), nullptr), nullptr);
    EXPECT_EQ(source->minimumUpdateInterval(), 1000);
    EXPECT_EQ(source->error(), ZGeoPositionInfoSource::NoError);
    EXPECT_EQ(unsigned(int(source->preferredPositioningMethods())), 0xffffffffu);
    EXPECT_EQ(zp::geolocatorLastReportInterval(), 1000u);
    EXPECT_EQ(zp::geolocatorLastDesiredAccuracy(), int(zp::PositionAccuracy::High));
}

TEST_F(WinrtSource, UpdateIntervalAndAccuracy)
{
    makeSource();
    struct Case { int requested; unsigned sent; int stored; };
    const Case cases[] = { { 500, 1000, 1000 }, { 0, 0, 0 }, { -5, 1000, 1000 }, { 2500, 2500, 2500 } };
    for (const Case &c : cases) {
        source->setUpdateInterval(c.requested);
        EXPECT_EQ(zp::geolocatorLastReportInterval(), c.sent) << c.requested;
        EXPECT_EQ(source->updateInterval(), c.stored) << c.requested;
    }
    source->setPreferredPositioningMethods(ZGeoPositionInfoSource::NonSatellitePositioningMethods);
    EXPECT_EQ(zp::geolocatorLastDesiredAccuracy(), int(zp::PositionAccuracy::Default));
    source->setPreferredPositioningMethods(ZGeoPositionInfoSource::SatellitePositioningMethods);
    EXPECT_EQ(zp::geolocatorLastDesiredAccuracy(), int(zp::PositionAccuracy::High));
    // Unchanged methods: the handler stays and the accuracy is not sent again.
    source->startUpdates();
    ASSERT_EQ(zp::geolocatorHandlerCount(), 1);
    zp::setGeolocatorCallFails(GeolocatorCall::PutDesiredAccuracy, EIO);
    ErrnoWarningCapture warnings;
    source->setPreferredPositioningMethods(ZGeoPositionInfoSource::SatellitePositioningMethods);
    EXPECT_TRUE(warnings.seen.empty());
    EXPECT_EQ(zp::geolocatorHandlerCount(), 1);
    // A change whose accuracy fails leaves the handler detached.
    source->setPreferredPositioningMethods(ZGeoPositionInfoSource::NonSatellitePositioningMethods);
    ASSERT_EQ(warnings.seen.size(), 1u);
    EXPECT_EQ(warnings.last().rfind("Could not set positioning accuracy", 0), 0u) << warnings.last();
    EXPECT_EQ(zp::geolocatorHandlerCount(), 0);
}

TEST_F(WinrtSource, RequestUpdate)
{
    makeSource();
    for (int timeout : { 0, 999, -1 }) {
        source->requestUpdate(timeout);
        EXPECT_EQ(zp::geolocatorHandlerCount(), 0);
    }
    EXPECT_EQ(timeouts, 3);
    source->requestUpdate(1000);
    EXPECT_EQ(zp::geolocatorHandlerCount(), 1);
    deliver(position(10, 20));
    EXPECT_EQ(zp::geolocatorHandlerCount(), 0);
    EXPECT_EQ(threads.back(), ZThread::currentThread());
    EXPECT_EQ(source->lastKnownPosition(true), source->lastKnownPosition(false));
    EXPECT_EQ(source->lastKnownPosition().coordinate(), ZGeoCoordinate(10, 20));
    // Expiry without a position: one time-out, handler detached.
    source->requestUpdate(1000);
    ASSERT_TRUE(spin([&] { return timeouts == 4; }));
    EXPECT_EQ(zp::geolocatorHandlerCount(), 0);
}

TEST_F(WinrtSource, PositionConversion)
{
    makeSource();
    EXPECT_FALSE(source->lastKnownPosition().isValid());
    source->startUpdates();
    zp::GeopositionData full = position(-27.5, 153);
    full.hasAltitude = true;
    full.altitude = 120;
    full.hasAltitudeAccuracy = true;
    full.altitudeAccuracy = 7;
    full.hasSpeed = true;
    full.speed = 3.5;
    deliver(full);
    const ZGeoPositionInfo info = updates.back();
    EXPECT_TRUE(info.isValid());
    EXPECT_EQ(info.coordinate().type(), ZGeoCoordinate::ThreeDimensional);
    EXPECT_EQ(info.coordinate().altitude(), 120);
    EXPECT_EQ(info.attribute(ZGeoPositionInfo::HorizontalAccuracy), 12);
    EXPECT_EQ(info.attribute(ZGeoPositionInfo::VerticalAccuracy), 7);
    EXPECT_EQ(info.attribute(ZGeoPositionInfo::GroundSpeed), 3.5);
    EXPECT_FALSE(info.hasAttribute(ZGeoPositionInfo::Direction));
    deliver(position(1, 2));
    EXPECT_EQ(updates.back().coordinate().type(), ZGeoCoordinate::TwoDimensional);
    EXPECT_FALSE(updates.back().hasAttribute(ZGeoPositionInfo::VerticalAccuracy));
    EXPECT_FALSE(updates.back().hasAttribute(ZGeoPositionInfo::GroundSpeed));
}

TEST_F(WinrtSource, SilentPlatformRepeatsTheLastPosition)
{
    makeSource();
    source->startUpdates();
    deliver(position(5, 6));
    const ZDateTime first = updates.back().timestamp();
    ASSERT_TRUE(spin([&] { return updates.size() >= 2; }));
    EXPECT_EQ(updates[1].coordinate(), ZGeoCoordinate(5, 6));
    EXPECT_GE(updates[1].timestamp(), first);
    // A status that turns bad ends periodic mode at the next tick.
    zp::setGeolocatorStatus(PositionStatus::NoData);
    ASSERT_TRUE(spin([&] { return zp::geolocatorHandlerCount() == 0; }));
    EXPECT_EQ(source->error(), ZGeoPositionInfoSource::ClosedError);
}

TEST_F(WinrtSource, StatusDecidesStart)
{
    zp::setGeolocatorStatus(PositionStatus::Disabled);
    makeSource();
    // Nothing is supported, so nothing is preferred.
    EXPECT_EQ(int(source->preferredPositioningMethods()), 0);
    source->startUpdates();
    EXPECT_EQ(source->error(), ZGeoPositionInfoSource::UnknownSourceError);
    EXPECT_EQ(zp::geolocatorHandlerCount(), 0);

    zp::setGeolocatorStatus(PositionStatus::Ready);
    source.reset();
    errors.clear();
    makeSource();
    zp::setGeolocatorStatus(PositionStatus::Disabled);
    source->startUpdates();
    EXPECT_EQ(source->error(), ZGeoPositionInfoSource::ClosedError);
    zp::setGeolocatorStatus(PositionStatus::Initializing);
    source->startUpdates();
    EXPECT_EQ(source->error(), ZGeoPositionInfoSource::NoError);
    EXPECT_EQ(zp::geolocatorHandlerCount(), 1);
    // Each change is signalled once.
    const std::vector<ZGeoPositionInfoSource::Error> expected = { ZGeoPositionInfoSource::ClosedError,
                                                                   ZGeoPositionInfoSource::NoError };
    EXPECT_EQ(errors, expected);
    zp::setGeolocatorStatus(PositionStatus::NotAvailable);
    EXPECT_EQ(int(source->supportedPositioningMethods()), 0);
    zp::setGeolocatorCallFails(GeolocatorCall::GetLocationStatus, EIO);
    EXPECT_EQ(int(source->supportedPositioningMethods()), 0);
}

TEST_F(WinrtSource, ConstructionFailures)
{
    struct Case { GeolocatorCall call; const char *warning; };
    const Case cases[] = {
        { GeolocatorCall::Activate, "Could not initialize native location services" },
        { GeolocatorCall::PutReportInterval, "Could not initialize report interval" },
        { GeolocatorCall::PutDesiredAccuracy, "Could not initialize desired accuracy" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.warning);
        zp::setGeolocatorCallFails(c.call, EACCES);
        ErrnoWarningCapture warnings;
        makeSource();
        zp::setGeolocatorCallFails(c.call, 0);
        ASSERT_EQ(warnings.seen.size(), 1u);
        EXPECT_EQ(warnings.last().rfind(c.warning, 0), 0u) << warnings.last();
        EXPECT_EQ(source->error(), ZGeoPositionInfoSource::UnknownSourceError);
        // Every operation then does nothing.
        source->startUpdates();
        source->requestUpdate(2000);
        source->setUpdateInterval(3000);
        EXPECT_EQ(zp::geolocatorHandlerCount(), 0);
        EXPECT_EQ(source->updateInterval(), 0);
        EXPECT_EQ(timeouts, 0);
        source.reset();
    }
    EXPECT_EQ(zp::liveGeolocatorCount(), 0);
}

TEST_F(WinrtSource, CallFailuresWarn)
{
    makeSource();
    struct Case { GeolocatorCall call; const char *warning; };
    const Case handlerCases[] = {
        { GeolocatorCall::AddPositionChanged, "Could not add position handler" },
        { GeolocatorCall::GetLocationStatus, "Could not query status" },
    };
    for (const Case &c : handlerCases) {
        zp::setGeolocatorCallFails(c.call, EIO);
        ErrnoWarningCapture warnings;
        source->startUpdates();
        zp::setGeolocatorCallFails(c.call, 0);
        ASSERT_EQ(warnings.seen.size(), 1u) << c.warning;
        EXPECT_EQ(warnings.last().rfind(c.warning, 0), 0u) << warnings.last();
        EXPECT_EQ(source->error(), ZGeoPositionInfoSource::UnknownSourceError);
        EXPECT_EQ(zp::geolocatorHandlerCount(), 0);
    }
    {
        zp::setGeolocatorCallFails(GeolocatorCall::PutReportInterval, EIO);
        ErrnoWarningCapture warnings;
        source->setUpdateInterval(5000);
        zp::setGeolocatorCallFails(GeolocatorCall::PutReportInterval, 0);
        EXPECT_EQ(warnings.last().rfind("Failed to set update interval", 0), 0u) << warnings.last();
        EXPECT_EQ(source->updateInterval(), 0);
    }
    source->startUpdates();
    ASSERT_EQ(zp::geolocatorHandlerCount(), 1);
    const Case getterCases[] = {
        { GeolocatorCall::GetPosition, "Could not access position object" },
        { GeolocatorCall::GetCoordinate, "Could not access coordinate" },
        { GeolocatorCall::GetLatitude, "Could not access latitude" },
        { GeolocatorCall::GetLongitude, "Could not access longitude" },
    };
    for (const Case &c : getterCases) {
        zp::setGeolocatorCallFails(c.call, EIO);
        ErrnoWarningCapture warnings;
        deliver(position(30, 40));
        zp::setGeolocatorCallFails(c.call, 0);
        ASSERT_EQ(warnings.seen.size(), 1u) << c.warning;
        EXPECT_EQ(warnings.last().rfind(c.warning, 0), 0u) << warnings.last();
    }
    // The optional getters fail silently: the value is simply missing.
    zp::setGeolocatorCallFails(GeolocatorCall::GetAccuracy, EIO);
    deliver(position(30, 40));
    EXPECT_FALSE(updates.back().hasAttribute(ZGeoPositionInfo::HorizontalAccuracy));
}

TEST_F(WinrtSource, DestroyedSourceReceivesNothing)
{
    makeSource();
    source->startUpdates();
    ASSERT_EQ(zp::geolocatorHandlerCount(), 1);
    ASSERT_EQ(zp::injectGeoposition(position(1, 1)), 1);
    // A position posted but not yet delivered goes with the source.
    source.reset();
    EXPECT_EQ(zp::geolocatorHandlerCount(), 0);
    EXPECT_EQ(zp::injectGeoposition(position(2, 2)), 0);
    ZCoreApplication::processEvents();
    EXPECT_TRUE(updates.empty());
}

} // namespace
