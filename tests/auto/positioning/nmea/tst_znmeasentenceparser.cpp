#include "corelib/text/zbytearray.h"
#include "corelib/time/zdatetime.h"
#include "positioning/zgeocoordinate.h"
#include "positioning/zgeopositioninfo.h"
#include "positioning/znmeasentenceparser_p.h"
#include "nmeahelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace ZNmeaSentenceParser;
const double nan = std::numeric_limits<double>::quiet_NaN();

bool parse(const std::string &line, ZGeoPositionInfo *info, double uere = nan, bool *fix = nullptr)
{
    return parsePositionSentence(line.data(), int(line.size()), info, uere, fix);
}

TEST(ZNmeaSentenceParser, AcceptsOnlyChecksummedKnownSentences)
{
    struct Case { std::string line; bool accepted; };
    const Case cases[] = {
        { nmea("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), true },
        { nmea("GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), true },
        { nmea("GLGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), true },
        { nmea("GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45"), false },
        { "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,\r\n", false },  // no "*"
        { "$GPGGA,123519*4", false },                                                   // one byte after "*"
        { "$GPGGA,123519*00\r\n", false },                                              // wrong sum
        { "GPGGA,123519*00", false },                                                   // no "$"
        { "$GP*", false },
        { nmea("GPRMC,,V,,,,,,,,,,N"), true },                                          // accepted, empty
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        ZGeoPositionInfo info;
        bool fix = true;
        EXPECT_EQ(parse(c.line, &info, nan, &fix), c.accepted);
    }
    EXPECT_FALSE(parsePositionSentence("$GPGGA*56", 9, nullptr, nan));
    // Lower-case hex digits are accepted.
    std::string lower = nmea("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K");
    for (char &c : lower)
        c = (c >= 'A' && c <= 'F' && &c > &lower[lower.find('*')]) ? char(c + 32) : c;
    ZGeoPositionInfo info;
    EXPECT_TRUE(parse(lower, &info));
}

TEST(ZNmeaSentenceParser, Gga)
{
    ZGeoPositionInfo info;
    bool fix = false;
    ASSERT_TRUE(parse(nmea("GPGGA,123519.5,4807.038,N,01131.000,W,1,08,0.9,545.4,M,46.9,M,,"), &info, 5, &fix));
    EXPECT_TRUE(fix);
    EXPECT_NEAR(info.coordinate().latitude(), 48.1173, 1e-9);
    EXPECT_NEAR(info.coordinate().longitude(), -11.516666666666667, 1e-9);
    EXPECT_DOUBLE_EQ(info.coordinate().altitude(), 545.4);
    EXPECT_DOUBLE_EQ(info.attribute(ZGeoPositionInfo::HorizontalAccuracy), 2 * 0.9 * 5);
    // No date: the timestamp is not valid but its time is there.
    EXPECT_FALSE(info.timestamp().isValid());
    EXPECT_FALSE(info.timestamp().date().isValid());
    EXPECT_EQ(info.timestamp().time(), ZTime(12, 35, 19, 500));

    ZGeoPositionInfo noUere;
    ASSERT_TRUE(parse(nmea("GPGGA,123519,4807.038,S,01131.000,E,,08,0.9,545.4,M,46.9,M,,"), &noUere, nan, &fix));
    EXPECT_FALSE(fix);
    EXPECT_NEAR(noUere.coordinate().latitude(), -48.1173, 1e-9);
    EXPECT_TRUE(noUere.hasAttribute(ZGeoPositionInfo::HorizontalAccuracy));
    EXPECT_TRUE(std::isnan(noUere.attribute(ZGeoPositionInfo::HorizontalAccuracy)));

    // Quality 0 is no fix; a bad hemisphere or a latitude over 90 leaves the coordinate.
    const ZGeoCoordinate before(1, 2);
    const char *bad[] = { "GPGGA,123519,4807.038,X,01131.000,E,0,08,0.9,545.4,M,46.9,M,,",
                          "GPGGA,123519,9107.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,",
                          "GPGGA,123519,4807.038,NN,01131.000,E,0,08,0.9,545.4,M,46.9,M,,",
                          "GPGGA,123519,abc,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,," };
    for (const char *body : bad) {
        ZGeoPositionInfo kept(before, ZDateTime());
        ASSERT_TRUE(parse(nmea(body), &kept, nan, &fix));
        EXPECT_FALSE(fix);
        EXPECT_EQ(kept.coordinate(), before) << body;
    }
}

TEST(ZNmeaSentenceParser, Rmc)
{
    ZGeoPositionInfo info;
    bool fix = false;
    ASSERT_TRUE(parse(nmea("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"), &info, nan, &fix));
    EXPECT_TRUE(fix);
    EXPECT_EQ(info.timestamp(), ZDateTime(ZDate(2094, 3, 23), ZTime(12, 35, 19), Zo::UTC));
    EXPECT_DOUBLE_EQ(info.attribute(ZGeoPositionInfo::GroundSpeed), 22.4 * 1.852 / 3.6);
    EXPECT_DOUBLE_EQ(info.attribute(ZGeoPositionInfo::Direction), 84.4);
    EXPECT_DOUBLE_EQ(info.attribute(ZGeoPositionInfo::MagneticVariation), -3.1);
    EXPECT_TRUE(info.isValid());

    ZGeoPositionInfo noFix;
    ASSERT_TRUE(parse(nmea("GPRMC,123519,V,4807.038,N,01131.000,E,,,2303941,003.1,X"), &noFix, nan, &fix));
    EXPECT_FALSE(fix);
    EXPECT_FALSE(noFix.timestamp().date().isValid());
    EXPECT_FALSE(noFix.hasAttribute(ZGeoPositionInfo::MagneticVariation));
    EXPECT_FALSE(noFix.hasAttribute(ZGeoPositionInfo::GroundSpeed));
}

TEST(ZNmeaSentenceParser, GllGsaVtgZda)
{
    ZGeoPositionInfo info;
    bool fix = false;
    ASSERT_TRUE(parse(nmea("GPGLL,4916.45,N,12311.12,W,225444,A,"), &info, nan, &fix));
    EXPECT_TRUE(fix);
    EXPECT_NEAR(info.coordinate().latitude(), 49.274166666666666, 1e-9);
    EXPECT_NEAR(info.coordinate().longitude(), -123.18533333333333, 1e-9);
    EXPECT_EQ(info.timestamp().time(), ZTime(22, 54, 44));

    ZGeoPositionInfo gsa;
    ASSERT_TRUE(parse(nmea("GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"), &gsa, 4, &fix));
    EXPECT_TRUE(fix);
    EXPECT_DOUBLE_EQ(gsa.attribute(ZGeoPositionInfo::HorizontalAccuracy), 2 * 1.3 * 4);
    EXPECT_DOUBLE_EQ(gsa.attribute(ZGeoPositionInfo::VerticalAccuracy), 2 * 2.1 * 4);
    EXPECT_FALSE(gsa.coordinate().isValid());

    ZGeoPositionInfo vtg;
    fix = true;
    ASSERT_TRUE(parse(nmea("GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"), &vtg, nan, &fix));
    EXPECT_FALSE(fix);
    EXPECT_DOUBLE_EQ(vtg.attribute(ZGeoPositionInfo::Direction), 54.7);
    EXPECT_DOUBLE_EQ(vtg.attribute(ZGeoPositionInfo::GroundSpeed), 10.2 / 3.6);

    ZGeoPositionInfo zda;
    ASSERT_TRUE(parse(nmea("GPZDA,201530.00,04,07,2002,00,00"), &zda, nan, &fix));
    EXPECT_EQ(zda.timestamp(), ZDateTime(ZDate(2002, 7, 4), ZTime(20, 15, 30), Zo::UTC));
    ZGeoPositionInfo badDate;
    ASSERT_TRUE(parse(nmea("GPZDA,201530.00,31,02,2002,00,00"), &badDate, nan, &fix));
    EXPECT_FALSE(badDate.timestamp().date().isValid());
    EXPECT_EQ(badDate.timestamp().time(), ZTime(20, 15, 30));
}

TEST(ZNmeaSentenceParser, TimeFields)
{
    struct Case { const char *text; bool ok; int ms; };
    const Case cases[] = {
        { "123519", true, 45319000 }, { "123519.5", true, 45319500 }, { "123519.50", true, 45319500 },
        { "123519.1234", true, 45319123 }, { "123519.x", true, 45319000 }, { "12351", false, 0 },
        { "246000", false, 0 }, { "12a519", false, 0 }, { "", false, 0 },
    };
    for (const Case &c : cases) {
        ZTime time(1, 1, 1);
        EXPECT_EQ(parseTime(ZByteArray(c.text), &time), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(time.msecsSinceStartOfDay(), c.ms) << c.text;
        else
            EXPECT_EQ(time, ZTime(1, 1, 1)) << c.text;
    }
    EXPECT_NEAR(degreesMinutesToDecimal(4807.038), 48.1173, 1e-12);
}

} // namespace
