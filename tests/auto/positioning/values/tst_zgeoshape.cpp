#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zlist.h"
#include "positioning/zgeocircle.h"
#include "positioning/zgeocoordinate.h"
#include "positioning/zgeorectangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>
#include <string>

namespace {

ZGeoRectangle box(double top, double left, double bottom, double right)
{
    return ZGeoRectangle(ZGeoCoordinate(top, left), ZGeoCoordinate(bottom, right));
}

void expectBox(const ZGeoRectangle &r, double top, double left, double bottom, double right)
{
    EXPECT_NEAR(r.topLeft().latitude(), top, 1e-9);
    EXPECT_NEAR(r.topLeft().longitude(), left, 1e-9);
    EXPECT_NEAR(r.bottomRight().latitude(), bottom, 1e-9);
    EXPECT_NEAR(r.bottomRight().longitude(), right, 1e-9);
}

TEST(ZGeoShape, DefaultShapeIsEmptyUnknown)
{
    ZGeoShape shape;
    EXPECT_EQ(shape.type(), ZGeoShape::Unknown);
    EXPECT_FALSE(shape.isValid());
    EXPECT_TRUE(shape.isEmpty());
    EXPECT_FALSE(shape.contains(ZGeoCoordinate(0, 0)));
    shape.extendShape(ZGeoCoordinate(0, 0));
    EXPECT_EQ(shape.type(), ZGeoShape::Unknown);
    EXPECT_TRUE(shape == ZGeoShape());
    EXPECT_FALSE(shape == ZGeoShape(ZGeoRectangle()));
}

TEST(ZGeoShape, KindSurvivesTheBaseHandle)
{
    const ZGeoCircle circle(ZGeoCoordinate(1, 2), 300);
    ZGeoShape shape = circle;
    EXPECT_EQ(shape.type(), ZGeoShape::Circle);
    EXPECT_FALSE(ZGeoRectangle(shape).isValid());
    EXPECT_EQ(ZGeoRectangle(shape), ZGeoRectangle());
    EXPECT_EQ(ZGeoCircle(shape), circle);
    // Extending through the base detaches into a circle payload; the original stays.
    shape.extendShape(ZGeoCoordinate(1, 3));
    EXPECT_EQ(shape.type(), ZGeoShape::Circle);
    EXPECT_GT(ZGeoCircle(shape).radius(), 300);
    EXPECT_EQ(circle.radius(), 300);
}

TEST(ZGeoRectangle, CrossingTheDateLine)
{
    const ZGeoRectangle r = box(10, 170, 0, -170);
    EXPECT_TRUE(r.isValid());
    EXPECT_DOUBLE_EQ(r.width(), 20);
    EXPECT_DOUBLE_EQ(r.center().latitude(), 5);
    EXPECT_DOUBLE_EQ(r.center().longitude(), -180);
    struct Case { double lat, lon; bool inside; };
    const Case cases[] = { { 5, 175, true }, { 5, -175, true }, { 5, 0, false }, { 11, 175, false },
                           { 0, 180, true }, { 5, 169.9, false } };
    for (const Case &c : cases)
        EXPECT_EQ(r.contains(ZGeoCoordinate(c.lat, c.lon)), c.inside) << c.lat << "," << c.lon;
    // A box touching a pole holds every longitude there.
    EXPECT_TRUE(box(90, 0, 80, 10).contains(ZGeoCoordinate(90, -100)));
    EXPECT_FALSE(box(89, 0, 80, 10).contains(ZGeoCoordinate(85, -100)));
}

TEST(ZGeoRectangle, InvalidBoxIgnoresSizeChanges)
{
    ZGeoRectangle r = box(0, 0, 10, 10);
    EXPECT_FALSE(r.isValid());
    EXPECT_TRUE(std::isnan(r.width()));
    EXPECT_TRUE(std::isnan(r.height()));
    EXPECT_FALSE(r.center().isValid());
    EXPECT_FALSE(r.topRight().isValid());
    r.setWidth(5);
    r.setHeight(5);
    expectBox(r, 0, 0, 10, 10);
}

TEST(ZGeoRectangle, HeightAndCenterStopAtThePoles)
{
    ZGeoRectangle equator = box(10, 0, -10, 10);
    equator.setHeight(200);
    expectBox(equator, 90, 0, -90, 10);
    ZGeoRectangle north = box(81, 0, 79, 10);
    north.setHeight(40);
    expectBox(north, 90, 0, 70, 10);
    ZGeoRectangle moved = box(10, 0, 0, 10);
    moved.setCenter(ZGeoCoordinate(85, 175));
    expectBox(moved, 90, 170, 80, 180);
    ZGeoRectangle wide = box(10, 0, 0, 10);
    wide.setWidth(400);
    expectBox(wide, 10, -180, 0, 180);
    const ZGeoRectangle fromCenter(ZGeoCoordinate(0, 0), 20, 10);
    expectBox(fromCenter, 5, -10, -5, 10);
}

TEST(ZGeoRectangle, TranslateClampsLatitudes)
{
    expectBox(box(85, 0, 80, 10).translated(10, 0), 90, 0, 90, 10);
    expectBox(box(90, 0, -90, 10).translated(10, 5), 90, 5, -90, 15);
    expectBox(box(10, 170, 0, 175).translated(0, 10), 10, 180, 0, -175);
    expectBox(box(10, 170, 0, 175).translated(0, 15), 10, -175, 0, -170);
    expectBox(box(10, -180, 0, 180).translated(0, 10), 10, -180, 0, 180);
}

TEST(ZGeoRectangle, Union)
{
    struct Case { ZGeoRectangle a, b; double top, left, bottom, right; };
    const Case cases[] = {
        // The larger gap stays outside.
        { box(10, -10, 0, 20), box(10, 170, 0, -170), 10, -10, 0, -170 },
        // Two equal gaps: the whole circle.
        { box(10, -10, 0, 10), box(10, 170, 0, -170), 10, -180, 0, 180 },
        { box(10, 0, 0, 10), box(20, 5, -5, 30), 20, 0, -5, 30 },
        // Centres more than half the world apart: the short way across the date line.
        { box(10, 160, 0, 170), box(10, -170, 0, -160), 10, 160, 0, -160 },
        { box(10, -180, 0, 180), box(5, 1, 1, 2), 10, -180, 0, 180 },
    };
    for (const Case &c : cases) {
        expectBox(c.a | c.b, c.top, c.left, c.bottom, c.right);
        ZGeoRectangle a = c.a;
        a |= c.b;
        expectBox(a, c.top, c.left, c.bottom, c.right);
    }
}

TEST(ZGeoRectangle, Intersects)
{
    struct Case { ZGeoRectangle a, b; bool result; };
    const Case cases[] = {
        { box(10, 0, 0, 10), box(5, 5, -5, 15), true },
        { box(10, 0, 0, 10), box(5, 11, -5, 15), false },
        { box(10, 0, 0, 10), box(-1, 0, -5, 10), false },
        { box(10, 170, 0, -170), box(5, -175, 1, -172), true },
        { box(10, 0, 0, 10), box(5, 170, 1, -170), false },
        { box(10, 170, 0, -170), box(5, 0, 1, 10), false },
        { box(90, 0, 80, 10), box(90, 100, 85, 110), true },
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.a.intersects(c.b), c.result);
}

TEST(ZGeoRectangle, BuiltFromPointsAndExtended)
{
    ZList<ZGeoCoordinate> points;
    points << ZGeoCoordinate(1, 1) << ZGeoCoordinate(3, -2) << ZGeoCoordinate(2, 4);
    expectBox(ZGeoRectangle(points), 3, -2, 1, 4);
    EXPECT_FALSE(ZGeoRectangle(ZList<ZGeoCoordinate>()).isValid());
    // Growing east across the date line is shorter than growing west.
    ZGeoRectangle r = box(10, 150, 0, 170);
    r.extendShape(ZGeoCoordinate(5, -170));
    expectBox(r, 10, 150, 0, -170);
    r.extendShape(ZGeoCoordinate(20, 0));
    expectBox(r, 20, 0, 0, -170);
    const ZGeoRectangle copy = r;
    r.extendShape(ZGeoCoordinate(-30, 0));
    EXPECT_EQ(copy.bottomRight().latitude(), 0);
}

TEST(ZGeoCircle, ValidityAndContainment)
{
    EXPECT_TRUE(ZGeoCircle(ZGeoCoordinate(0, 0), -1e-8).isValid());
    EXPECT_TRUE(ZGeoCircle(ZGeoCoordinate(0, 0), -1e-8).isEmpty());
    EXPECT_FALSE(ZGeoCircle(ZGeoCoordinate(0, 0), -1e-6).isValid());
    EXPECT_FALSE(ZGeoCircle(ZGeoCoordinate(0, 0), std::nan("")).isValid());
    EXPECT_TRUE(ZGeoCircle(ZGeoCoordinate(3, 4), 0).contains(ZGeoCoordinate(3, 4)));
    EXPECT_FALSE(ZGeoCircle().isValid());
    EXPECT_EQ(ZGeoCircle().radius(), -1.0);
    ZGeoCircle c(ZGeoCoordinate(0, 0), 1000);
    c.extendShape(ZGeoCoordinate(1, 0));
    EXPECT_NEAR(c.radius(), 111195.05, 0.01);
    EXPECT_TRUE(c.contains(ZGeoCoordinate(1, 0)));
}

TEST(ZGeoCircle, TranslateOverThePoles)
{
    ZGeoCircle north(ZGeoCoordinate(85, 10), 5);
    north.translate(10, 0);
    EXPECT_NEAR(north.center().latitude(), 85, 1e-9);
    EXPECT_NEAR(north.center().longitude(), -170, 1e-9);
    const ZGeoCircle south = ZGeoCircle(ZGeoCoordinate(-85, -20), 5).translated(-10, 0);
    EXPECT_NEAR(south.center().latitude(), -85, 1e-9);
    EXPECT_NEAR(south.center().longitude(), 160, 1e-9);
    EXPECT_EQ(south.radius(), 5);
}

TEST(ZGeoShape, StreamAndDebugForms)
{
    const ZGeoShape shapes[] = { ZGeoShape(), box(10, 170, 0, -170), ZGeoCircle(ZGeoCoordinate(1, 2, 3), 4.5) };
    for (const ZGeoShape &shape : shapes) {
        ZByteArray bytes;
        {
            ZDataStream out(&bytes, ZIODevice::WriteOnly);
            out << shape;
        }
        const int sizes[] = { 4, 52, 36 };
        EXPECT_EQ(bytes.size(), sizes[shape.type()]);
        ZGeoShape back = ZGeoCircle(ZGeoCoordinate(9, 9), 9);
        ZDataStream in(bytes);
        in >> back;
        EXPECT_EQ(back.type(), shape.type());
        EXPECT_TRUE(back == shape);
    }
    ZByteArray seven;
    {
        ZDataStream out(&seven, ZIODevice::WriteOnly);
        out << zuint32(7);
    }
    const ZGeoCircle keep(ZGeoCoordinate(9, 9), 9);
    ZGeoShape target = keep;
    ZDataStream in(seven);
    in >> target;
    EXPECT_TRUE(target == keep);

    ZString text;
    ZDebug(&text) << ZGeoShape() << ZGeoShape(box(1, 1, 0, 2)) << ZGeoShape(ZGeoCircle());
    EXPECT_EQ(std::string(text.toUtf8().constData()), "ZGeoShape(Unknown)ZGeoShape(Rectangle)ZGeoShape(Circle)");
}

} // namespace

// Containment and intersection of boxes across the date line and the poles against an
// independent model; union and extension must cover every lattice point of what they grew from.
TEST(ZGeoRectangle, AgreesWithPythonSampler)
{
    const std::string command = std::string("/usr/bin/python3 ") + ZO_SHAPE_SAMPLER + " 11 300";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::map<char, int> rows;
    char line[1 << 16];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream in(line);
        char kind;
        in >> kind;
        std::vector<double> v;
        for (double x; in >> x;)
            v.push_back(x);
        ++rows[kind];
        SCOPED_TRACE(std::string(line).substr(0, 40));
        const ZGeoRectangle a = box(v[0], v[1], v[2], v[3]);
        ASSERT_TRUE(a.isValid());
        if (kind == 'C') {
            EXPECT_EQ(a.contains(ZGeoCoordinate(v[4], v[5])), v[6] != 0);
            continue;
        }
        const ZGeoRectangle b = box(v[4], v[5], v[6], v[7]);
        if (kind == 'I') {
            EXPECT_EQ(a.intersects(b), v[8] != 0);
            EXPECT_EQ(b.intersects(a), v[8] != 0);
            continue;
        }
        ZGeoRectangle grown = a;
        size_t first;
        if (kind == 'U') {
            grown = a | b;
            EXPECT_EQ(grown.topLeft().latitude(), v[8]);
            EXPECT_EQ(grown.bottomRight().latitude(), v[10]);
            // Longitudes compare on the circle: -180 and 180 are one meridian.
            EXPECT_EQ(std::fmod(grown.topLeft().longitude() - v[9] + 720, 360), 0);
            EXPECT_EQ(std::fmod(grown.bottomRight().longitude() - v[11] + 720, 360), 0);
            first = 13;
        } else {
            grown.extendShape(ZGeoCoordinate(v[4], v[5]));
            EXPECT_TRUE(grown.contains(ZGeoCoordinate(v[4], v[5])));
            first = 7;
        }
        int missed = 0;
        for (size_t i = first; i + 1 < v.size(); i += 2)
            missed += !grown.contains(ZGeoCoordinate(v[i], v[i + 1]));
        EXPECT_EQ(missed, 0) << "points of the inputs outside the result (" << grown.topLeft().latitude() << ","
                             << grown.topLeft().longitude() << ")-(" << grown.bottomRight().latitude() << ","
                             << grown.bottomRight().longitude() << ")";
    }
    EXPECT_EQ(pclose(pipe), 0);
    for (char kind : { 'C', 'I', 'U', 'E' })
        EXPECT_EQ(rows[kind], 300) << kind;
}
