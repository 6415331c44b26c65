#include "corelib/io/zbuffer.h"
#include "corelib/time/zdatetime.h"
#include "positioning/zgeocoordinate.h"
#include "shared/messagecapture.h"
#include "nmeafixture.h"

#include <cmath>
#include <string>

namespace {

std::string rmc(const char *time, const char *status = "A", const char *date = "230394")
{
    return nmea(std::string("GPRMC,") + time + "," + status + ",4807.038,N,01131.000,E,022.4,084.4," + date + ",003.1,W");
}
std::string gga(const char *time, const char *quality = "1")
{
    return nmea(std::string("GPGGA,") + time + ",4807.038,N,01131.000,E," + quality + ",08,0.9,545.4,M,46.9,M,,");
}

using NmeaSource = NmeaFixture;

TEST_F(NmeaSource, SettingsAndDevice)
{
    makeSource(ZNmeaPositionInfoSource::RealTimeMode);
    EXPECT_EQ(source->updateMode(), ZNmeaPositionInfoSource::RealTimeMode);
    EXPECT_EQ(source->minimumUpdateInterval(), 100);
    EXPECT_EQ(int(source->supportedPositioningMethods()), 0xff);
    EXPECT_EQ(source->error(), ZGeoPositionInfoSource::UnknownSourceError);
    EXPECT_TRUE(std::isnan(source->userEquivalentRangeError()));
    EXPECT_TRUE(source->sourceName().isEmpty());
    source->setUpdateInterval(30);
    EXPECT_EQ(source->updateInterval(), 100);
    source->setUpdateInterval(0);
    EXPECT_EQ(source->updateInterval(), 0);

    ZoTest::WarningCapture warnings;
    source->startUpdates();
    EXPECT_EQ(warnings.last(), "ZNmeaPositionInfoSource: no ZIODevice data source, call setDevice() first");
    FeedDevice first, second;
    source->setDevice(&first);
    source->setDevice(&first);
    EXPECT_EQ(warnings.seen.size(), 1u);
    source->setDevice(&second);
    EXPECT_EQ(warnings.last(), "ZNmeaPositionInfoSource: source device has already been set");
    EXPECT_EQ(source->device(), &first);
    // The failed start still counts until stopUpdates.
    source->startUpdates();
    EXPECT_FALSE(first.isOpen());
    source->stopUpdates();
    source->startUpdates();
    EXPECT_TRUE(first.isOpen());
}

TEST_F(NmeaSource, RealTimeFixesWithDatesAndAccuracy)
{
    makeSource(ZNmeaPositionInfoSource::RealTimeMode);
    source->setUserEquivalentRangeError(5);
    FeedDevice device;
    ASSERT_TRUE(device.open(ZIODevice::ReadOnly));
    device.feed(rmc("120000"));  // already there when updates start: ignored
    source->setDevice(&device);
    source->startUpdates();
    EXPECT_TRUE(updates.empty());

    device.feed(gga("120001"));  // no date known yet: not valid, not reported
    EXPECT_TRUE(updates.empty());
    device.feed(rmc("120002", "V", "240394"));  // no fix, but its date is remembered
    EXPECT_TRUE(updates.empty());
    device.feed(nmea("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"));
    device.feed(gga("120003"));
    ASSERT_EQ(updates.size(), 1u);
    const ZGeoPositionInfo &fix = updates.back();
    EXPECT_EQ(fix.timestamp(), ZDateTime(ZDate(2094, 3, 24), ZTime(12, 0, 3), Zo::UTC));
    // The GGA's own HDOP wins; the VDOP comes from the GSA before it.
    EXPECT_DOUBLE_EQ(fix.attribute(ZGeoPositionInfo::HorizontalAccuracy), 2 * 0.9 * 5);
    EXPECT_DOUBLE_EQ(fix.attribute(ZGeoPositionInfo::VerticalAccuracy), 2 * 2.1 * 5);
    device.feed(gga("120004", "0"));
    EXPECT_EQ(updates.size(), 1u);
    EXPECT_EQ(source->lastKnownPosition().timestamp().time(), ZTime(12, 0, 3));
    device.feed(rmc("120005"));
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_DOUBLE_EQ(updates.back().attribute(ZGeoPositionInfo::VerticalAccuracy), 2 * 2.1 * 5);
    EXPECT_EQ(source->lastKnownPosition(), updates.back());
}

// An over-long line is dropped whole: its tail is no sentence of its own.
TEST_F(NmeaSource, OverLongLineIsDroppedWhole)
{
    makeSource(ZNmeaPositionInfoSource::RealTimeMode);
    FeedDevice device;
    source->setDevice(&device);
    source->startUpdates();
    ZoTest::WarningCapture warnings;
    const std::string hidden = rmc("120000");
    device.feed(std::string(1023, 'x') + hidden);
    device.feed(std::string(3000, 'y') + hidden);
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(warnings.seen.size(), 2u);
    device.feed(rmc("120001"));
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates.back().timestamp().time(), ZTime(12, 0, 1));
    // A line of exactly 1023 bytes with its line feed is still read whole.
    std::string exact = rmc("120002");
    exact.insert(0, std::string(1023 - exact.size(), ' '));
    ASSERT_EQ(exact.size(), 1023u);
    device.feed(exact);
    EXPECT_EQ(warnings.seen.size(), 2u);
}

TEST_F(NmeaSource, IntervalReportsNewestAndOneTimeout)
{
    makeSource(ZNmeaPositionInfoSource::RealTimeMode);
    FeedDevice device;
    source->setDevice(&device);
    source->setUpdateInterval(100);
    source->startUpdates();
    device.feed(rmc("120000"));
    device.feed(rmc("120001"));
    device.feed(rmc("120002"));
    EXPECT_TRUE(updates.empty());
    ASSERT_TRUE(spin([&] { return !updates.empty(); }));
    EXPECT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates.back().timestamp().time(), ZTime(12, 0, 2));

    // No fixes: the second empty tick times out once, later ones stay quiet.
    ASSERT_TRUE(spin([&] { return timeouts == 1; }));
    spin([] { return false; }, 350);
    EXPECT_EQ(timeouts, 1);
    // A fix after an empty interval is reported without waiting for the tick.
    device.feed(rmc("120003"));
    ASSERT_EQ(updates.size(), 2u);
    ASSERT_TRUE(spin([&] { return timeouts == 2; }));
    EXPECT_EQ(updates.size(), 2u);
    source->stopUpdates();
}

TEST_F(NmeaSource, RequestUpdate)
{
    makeSource(ZNmeaPositionInfoSource::RealTimeMode);
    FeedDevice device;
    source->requestUpdate(200);
    EXPECT_EQ(timeouts, 1);  // no device
    source->setDevice(&device);
    source->requestUpdate(50);
    EXPECT_EQ(timeouts, 2);  // below the minimum
    source->requestUpdate(0);  // five minutes
    source->requestUpdate(100);  // ignored while one is pending
    device.feed(rmc("120000"));
    ASSERT_EQ(updates.size(), 1u);
    device.feed(rmc("120001"));
    EXPECT_EQ(updates.size(), 1u);  // answered; nothing started
    source->requestUpdate(150);
    ASSERT_TRUE(spin([&] { return timeouts == 3; }));
    EXPECT_EQ(updates.size(), 1u);
}

TEST_F(NmeaSource, SimulatedReplayFollowsTheLog)
{
    makeSource(ZNmeaPositionInfoSource::SimulatedMode);
    const std::string log = gga("115959") + rmc("120000") + rmc("120000.2") + rmc("115959.9") + gga("120000.3")
            + nmea("GPGSV,1,1,00") + rmc("120000.4");
    ZBuffer buffer;
    buffer.setData(ZByteArray(log.data(), int(log.size())));
    source->setDevice(&buffer);
    source->startUpdates();
    ASSERT_TRUE(spin([&] { return updates.size() == 4; }));
    const int expected[] = { 0, 200, 300, 400 };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(updates[size_t(i)].timestamp(),
                  ZDateTime(ZDate(2094, 3, 23), ZTime(12, 0, 0).addMSecs(expected[i]), Zo::UTC)) << i;
    }
}

TEST_F(NmeaSource, SimulatedLogWithoutDateWarns)
{
    makeSource(ZNmeaPositionInfoSource::SimulatedMode);
    const std::string log = gga("120000") + gga("120001");
    ZBuffer buffer;
    buffer.setData(ZByteArray(log.data(), int(log.size())));
    source->setDevice(&buffer);
    ZoTest::WarningCapture warnings;
    source->startUpdates();
    EXPECT_EQ(warnings.last(), "ZNmeaPositionInfoSource: cannot find NMEA sentence with valid date & time");
    EXPECT_TRUE(updates.empty());
}

} // namespace
