#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "positioning/zdoublevector3d_p.h"
#include "positioning/zgeocoordinate.h"
#include "positioning/zgeoprojection_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

class ZGeoProjectionTest
{
public:
    static double realmod(double a, double b) { return ZGeoProjection::realmod(a, b); }
};

namespace {

const double pi = 3.141592653589793;

TEST(ZGeoProjection, KnownPoints)
{
    struct ToMercator { double lat, lng, x, y; };
    const ToMercator forward[] = { { 0, 0, 0.5, 0.5 }, { 90, 180, 1, 0 }, { -90, -180, 0, 1 } };
    for (const ToMercator &c : forward) {
        const ZDoubleVector2D m = ZGeoProjection::coordToMercator(ZGeoCoordinate(c.lat, c.lng));
        EXPECT_NEAR(m.x(), c.x, 1e-12);
        EXPECT_NEAR(m.y(), c.y, 1e-12);
    }
    struct ToCoord { double x, y, lat, lng; };
    const ToCoord backward[] = { { 0.5, 0.5, 0, 0 }, { 1.25, 0, 90, -90 }, { -0.25, 1, -90, 90 }, { 1, 0.5, 0, -180 } };
    for (const ToCoord &c : backward) {
        const ZGeoCoordinate coord = ZGeoProjection::mercatorToCoord(ZDoubleVector2D(c.x, c.y));
        EXPECT_NEAR(coord.latitude(), c.lat, 1e-9);
        EXPECT_NEAR(coord.longitude(), c.lng, 1e-9);
        EXPECT_EQ(coord.altitude(), 0);
    }
    EXPECT_EQ(ZGeoProjectionTest::realmod(-7, 3), -1);
    EXPECT_EQ(ZGeoProjectionTest::realmod(7.5, 2), 1.5);
}

// Against proj's spherical Mercator on the same radius, scaled to the unit square.
TEST(ZGeoProjection, AgreesWithProj)
{
    std::vector<std::pair<double, double>> points;
    for (double lat = -85; lat <= 85; lat += 8.5)
        for (double lng = -179; lng <= 180; lng += 17.9)
            points.emplace_back(lat, lng);
    std::string input;
    for (const auto &p : points)
        input += std::to_string(p.second) + " " + std::to_string(p.first) + "\n";
    char path[] = "/tmp/zgeoprojXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, input.data(), input.size()), ssize_t(input.size()));
    close(fd);
    const std::string command = std::string("proj +proj=merc +R=6371007.2 -f %.10f < ") + path;
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    const double circumference = 2 * pi * 6371007.2;
    size_t i = 0;
    double x, y;
    while (std::fscanf(pipe, "%lf %lf", &x, &y) == 2 && i < points.size()) {
        const ZDoubleVector2D m = ZGeoProjection::coordToMercator(ZGeoCoordinate(points[i].first, points[i].second));
        EXPECT_NEAR(m.x(), x / circumference + 0.5, 1e-9) << points[i].first << "," << points[i].second;
        EXPECT_NEAR(m.y(), 0.5 - y / circumference, 1e-9) << points[i].first << "," << points[i].second;
        const ZGeoCoordinate back = ZGeoProjection::mercatorToCoord(m);
        EXPECT_NEAR(back.latitude(), points[i].first, 1e-9);
        ++i;
    }
    const int status = pclose(pipe);
    unlink(path);
    if (status != 0 && i == 0)
        GTEST_SKIP() << "proj (proj-bin) is not installed";
    EXPECT_EQ(i, points.size());
}

TEST(ZGeoProjection, InterpolationTakesTheShortWay)
{
    const ZGeoCoordinate half = ZGeoProjection::coordinateInterpolation(ZGeoCoordinate(0, 170), ZGeoCoordinate(0, -170), 0.5);
    EXPECT_NEAR(half.latitude(), 0, 1e-9);
    EXPECT_NEAR(half.longitude(), -180, 1e-9);
    const ZGeoCoordinate quarter =
            ZGeoProjection::coordinateInterpolation(ZGeoCoordinate(0, 170), ZGeoCoordinate(0, -170), 0.25);
    EXPECT_NEAR(quarter.longitude(), 175, 1e-9);
    EXPECT_TRUE(std::isnan(half.altitude()));
    const ZGeoCoordinate raised =
            ZGeoProjection::coordinateInterpolation(ZGeoCoordinate(0, 0, 10), ZGeoCoordinate(0, 10, 30), 0.5);
    EXPECT_NEAR(raised.altitude(), 20, 1e-12);
    EXPECT_NEAR(raised.longitude(), 5, 1e-9);
}

TEST(ZDoubleVector, Arithmetic)
{
    EXPECT_TRUE(ZDoubleVector2D(0, 0).normalized().isNull());
    const ZDoubleVector2D n = ZDoubleVector2D(3, 4).normalized();
    EXPECT_DOUBLE_EQ(n.x(), 0.6);
    EXPECT_DOUBLE_EQ(n.y(), 0.8);
    const ZDoubleVector2D almost(1.0 + 1e-13, 0);
    EXPECT_EQ(almost.normalized().x(), almost.x());
    EXPECT_EQ(ZDoubleVector2D(-3, 4).manhattanLength(), 7);
    EXPECT_TRUE(ZDoubleVector2D(-0.0, 0.0).isNull());

    ZDoubleVector3D v(1, 2, 3);
    EXPECT_EQ(v.get(3), 0);
    v.set(3, 9);
    EXPECT_EQ(v.get(0) + v.get(1) + v.get(2), 6);
    const ZDoubleVector3D cross = ZDoubleVector3D::crossProduct(ZDoubleVector3D(1, 0, 0), ZDoubleVector3D(0, 1, 0));
    EXPECT_EQ(cross.z(), 1);
    EXPECT_DOUBLE_EQ(ZDoubleVector3D(0, 0, 5).distanceToPlane(ZDoubleVector3D(), ZDoubleVector3D(1, 0, 0),
                                                              ZDoubleVector3D(0, 1, 0)), 5);
    EXPECT_DOUBLE_EQ(ZDoubleVector3D(3, 4, 0).distanceToLine(ZDoubleVector3D(), ZDoubleVector3D()), 5);
    EXPECT_DOUBLE_EQ(ZDoubleVector3D(0, 2, 0).distanceToLine(ZDoubleVector3D(), ZDoubleVector3D(1, 0, 0)), 2);
    ZDoubleVector3D scaled(1, 2, 3);
    scaled *= ZDoubleVector3D(2, 2, 2);
    scaled /= 2;
    EXPECT_EQ(scaled.z(), 3);

    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out << ZDoubleVector3D(1.5, -2, 3) << ZDoubleVector2D(7, 8);
    }
    ZDoubleVector3D back3;
    ZDoubleVector2D back2;
    ZDataStream in(bytes);
    in >> back3 >> back2;
    EXPECT_EQ(back3.y(), -2);
    EXPECT_EQ(back2.y(), 8);
    ZString text;
    ZDebug(&text) << ZDoubleVector2D(1, 2);
    EXPECT_EQ(std::string(text.toUtf8().constData()).rfind("ZDoubleVector2D(1, 2)", 0), 0u);
}

} // namespace
