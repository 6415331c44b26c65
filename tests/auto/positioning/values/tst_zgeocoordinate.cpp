#include "corelib/io/zbuffer.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "positioning/zgeocoordinate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string str(const ZString &s) { return s.toUtf8().constData(); }
const double nan = std::numeric_limits<double>::quiet_NaN();

TEST(ZGeoCoordinate, ConstructionChecksRangesInclusively)
{
    struct Case { double lat, lng, alt; ZGeoCoordinate::CoordinateType type; };
    const Case cases[] = {
        { 91, 0, nan, ZGeoCoordinate::Invalid },
        { 0, 181, 5, ZGeoCoordinate::Invalid },
        { nan, 0, nan, ZGeoCoordinate::Invalid },
        { 90, 180, nan, ZGeoCoordinate::TwoDimensional },
        { -90, -180, 0, ZGeoCoordinate::ThreeDimensional },
    };
    for (const Case &c : cases) {
        const ZGeoCoordinate coord = std::isnan(c.alt) ? ZGeoCoordinate(c.lat, c.lng) : ZGeoCoordinate(c.lat, c.lng, c.alt);
        SCOPED_TRACE(std::to_string(c.lat) + "," + std::to_string(c.lng));
        EXPECT_EQ(coord.type(), c.type);
        if (c.type == ZGeoCoordinate::Invalid) {
            // The altitude is dropped with the rest.
            EXPECT_TRUE(std::isnan(coord.latitude()) && std::isnan(coord.longitude()) && std::isnan(coord.altitude()));
        } else {
            EXPECT_EQ(coord.latitude(), c.lat);
            EXPECT_EQ(coord.longitude(), c.lng);
        }
    }
}

TEST(ZGeoCoordinate, SettersSkipRangeChecksAndDetach)
{
    ZGeoCoordinate a(10, 20);
    ZGeoCoordinate b = a;
    b.setLatitude(100);
    EXPECT_EQ(b.latitude(), 100);
    EXPECT_EQ(b.type(), ZGeoCoordinate::Invalid);
    EXPECT_TRUE(b.toString().isNull());
    EXPECT_EQ(a.latitude(), 10);
    EXPECT_TRUE(a.isValid());
    b.setLatitude(5);
    b.setAltitude(7);
    EXPECT_EQ(b.type(), ZGeoCoordinate::ThreeDimensional);
    EXPECT_TRUE(std::isnan(a.altitude()));
}

TEST(ZGeoCoordinate, Equality)
{
    struct Case { ZGeoCoordinate a, b; bool equal; };
    const Case cases[] = {
        { ZGeoCoordinate(90, 10), ZGeoCoordinate(90, -170), true },
        { ZGeoCoordinate(-90, 10), ZGeoCoordinate(-90, 0), true },
        { ZGeoCoordinate(89.9, 10), ZGeoCoordinate(89.9, -170), false },
        { ZGeoCoordinate(0, 0), ZGeoCoordinate(1e-300, 0), false },
        { ZGeoCoordinate(0, 0), ZGeoCoordinate(-0.0, 0), true },
        { ZGeoCoordinate(45, 1), ZGeoCoordinate(45, 1 + 1e-13), true },
        { ZGeoCoordinate(45, 1), ZGeoCoordinate(45, 1 + 1e-11), false },
        { ZGeoCoordinate(45, 1), ZGeoCoordinate(45, 1, 0), false },
        { ZGeoCoordinate(), ZGeoCoordinate(), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(str(c.a.toString(ZGeoCoordinate::DecimalDegrees)) + " / " + str(c.b.toString(ZGeoCoordinate::DecimalDegrees)));
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(ZGeoCoordinate, DistanceAndAzimuthKnownValues)
{
    const ZGeoCoordinate origin(0, 0);
    EXPECT_NEAR(origin.distanceTo(ZGeoCoordinate(1, 0)), 111195.05, 0.01);
    EXPECT_NEAR(origin.distanceTo(ZGeoCoordinate(0, 1)), 111195.05, 0.01);
    EXPECT_EQ(origin.distanceTo(ZGeoCoordinate()), 0);
    EXPECT_EQ(ZGeoCoordinate().distanceTo(origin), 0);
    EXPECT_EQ(origin.azimuthTo(ZGeoCoordinate()), 0);
    EXPECT_DOUBLE_EQ(origin.azimuthTo(ZGeoCoordinate(1, 0)), 0);
    EXPECT_DOUBLE_EQ(origin.azimuthTo(ZGeoCoordinate(0, 1)), 90);
    EXPECT_DOUBLE_EQ(origin.azimuthTo(ZGeoCoordinate(0, -1)), 270);
    // A raw bearing in (-1, 0) keeps its sign.
    EXPECT_NEAR(origin.azimuthTo(ZGeoCoordinate(1, -0.005)), -0.2864, 1e-4);
}

TEST(ZGeoCoordinate, DestinationEdges)
{
    const ZGeoCoordinate start(10, 20);
    const ZGeoCoordinate same = start.atDistanceAndAzimuth(0, 45);
    EXPECT_DOUBLE_EQ(same.latitude(), 10);
    EXPECT_DOUBLE_EQ(same.longitude(), 20);
    EXPECT_EQ(same.type(), ZGeoCoordinate::TwoDimensional);
    const ZGeoCoordinate up = ZGeoCoordinate(10, 20, 5).atDistanceAndAzimuth(0, 0, 3);
    EXPECT_DOUBLE_EQ(up.altitude(), 8);
    // 2 degrees east of 179 is reported as -179.
    const ZGeoCoordinate wrapped = ZGeoCoordinate(0, 179).atDistanceAndAzimuth(ZGeoCoordinate(0, 0).distanceTo(ZGeoCoordinate(0, 2)), 90);
    EXPECT_NEAR(wrapped.longitude(), -179, 1e-9);
    EXPECT_FALSE(ZGeoCoordinate().atDistanceAndAzimuth(10, 10).isValid());
}

// The formulas against an independent re-implementation, and the sphere against WGS84.
TEST(ZGeoCoordinate, AgreesWithPythonFormulas)
{
    const std::string command = std::string("/usr/bin/python3 ") + ZO_GEO_ORACLE + " 7 2000";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    int rows = 0, geodesics = 0;
    double worstGeodesic = 0;
    double v[11];
    while (std::fscanf(pipe, "%lg %lg %lg %lg %lg %lg %lg %lg %lg %lg %lg", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                       &v[6], &v[7], &v[8], &v[9], &v[10]) == 11) {
        ++rows;
        const ZGeoCoordinate a(v[0], v[1]), b(v[2], v[3]);
        SCOPED_TRACE(rows);
        EXPECT_NEAR(a.distanceTo(b), v[6], std::fabs(v[6]) * 1e-9 + 1e-6);
        EXPECT_NEAR(a.azimuthTo(b), v[7], std::fabs(v[7]) * 1e-9 + 1e-9);
        const ZGeoCoordinate dest = a.atDistanceAndAzimuth(v[4], v[5]);
        EXPECT_NEAR(dest.latitude(), v[8], std::fabs(v[8]) * 1e-9 + 1e-9);
        EXPECT_NEAR(dest.longitude(), v[9], std::fabs(v[9]) * 1e-9 + 1e-9);
        if (!std::isnan(v[10])) {
            ++geodesics;
            worstGeodesic = std::max(worstGeodesic, std::fabs(a.distanceTo(b) - v[10]) / v[10]);
        }
    }
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(rows, 2000);
    // The sphere's own error against the ellipsoid reaches about 0.53% on these pairs.
    if (geodesics)
        EXPECT_LT(worstGeodesic, 0.006);
    else
        GTEST_SKIP() << "python3-geographiclib is missing; WGS84 comparison not run";
}

TEST(ZGeoCoordinate, TextFormats)
{
    struct Case { ZGeoCoordinate coord; ZGeoCoordinate::CoordinateFormat format; const char *text; };
    const ZGeoCoordinate brisbane(-27.46758, 153.02789, 28.1);
    const Case cases[] = {
        { brisbane, ZGeoCoordinate::DecimalDegrees, "-27.46758\u00b0, 153.02789\u00b0, 28.1m" },
        { brisbane, ZGeoCoordinate::DecimalDegreesHemisphere, "27.46758\u00b0 S, 153.02789\u00b0 E, 28.1m" },
        { brisbane, ZGeoCoordinate::DegreesDecimalMinutes, "-27\u00b0 28.055', 153\u00b0 1.673', 28.1m" },
        { brisbane, ZGeoCoordinate::DegreesDecimalMinutesHemisphere, "27\u00b0 28.055' S, 153\u00b0 1.673' E, 28.1m" },
        { brisbane, ZGeoCoordinate::DegreesMinutesDecimalSeconds, "-27\u00b0 28' 3.3\", 153\u00b0 1' 40.4\", 28.1m" },
        { brisbane, ZGeoCoordinate::DegreesMinutesDecimalSecondsHemisphere,
          "27\u00b0 28' 3.3\" S, 153\u00b0 1' 40.4\" E, 28.1m" },
        { ZGeoCoordinate(0, -0.5), ZGeoCoordinate::DecimalDegreesHemisphere, "0.00000\u00b0, 0.50000\u00b0 W" },
        { ZGeoCoordinate(10.9999999, 0), ZGeoCoordinate::DegreesDecimalMinutes, "10\u00b0 60.000', 0\u00b0 0.000'" },
        { ZGeoCoordinate(1, 2, 1234567), ZGeoCoordinate::DecimalDegrees, "1.00000\u00b0, 2.00000\u00b0, 1.23457e+06m" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(str(c.coord.toString(c.format)), c.text);
    }
    EXPECT_TRUE(ZGeoCoordinate().toString(ZGeoCoordinate::DecimalDegrees).isEmpty());
}

TEST(ZGeoCoordinate, StreamRoundTripIsByteExactAndUnchecked)
{
    const ZGeoCoordinate values[] = { ZGeoCoordinate(-27.46758, 153.02789, 28.1), ZGeoCoordinate(1, 2), ZGeoCoordinate() };
    for (const ZGeoCoordinate &value : values) {
        ZByteArray bytes;
        {
            ZDataStream out(&bytes, ZIODevice::WriteOnly);
            out << value;
        }
        ASSERT_EQ(bytes.size(), 24);
        ZGeoCoordinate back(5, 5, 5);
        ZDataStream in(bytes);
        in >> back;
        EXPECT_EQ(back, value);
        ZByteArray again;
        ZDataStream out2(&again, ZIODevice::WriteOnly);
        out2 << back;
        EXPECT_EQ(again, bytes);
    }
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out << 100.0 << 0.0 << nan;
    }
    ZGeoCoordinate read;
    ZDataStream in(bytes);
    in >> read;
    EXPECT_EQ(read.latitude(), 100);
    EXPECT_EQ(read.type(), ZGeoCoordinate::Invalid);
}

TEST(ZGeoCoordinate, DebugForm)
{
    ZString text;
    ZDebug(&text) << ZGeoCoordinate(1.5, -2) << ZGeoCoordinate() << ZGeoCoordinate(1, 2, 3);
    EXPECT_EQ(str(text), "ZGeoCoordinate(1.5, -2)ZGeoCoordinate(?, ?)ZGeoCoordinate(1, 2, 3)");
}

} // namespace
