#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zvariant.h"
#include "gui/image/zimage.h"
#include "gui/painting/zbrush.h"
#include "gui/painting/zbrush_p.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Big-endian doubles and colours as the stream writes them.
const std::string d0 = "0000000000000000";
const std::string dHalf = "3fe0000000000000";
const std::string d1 = "3ff0000000000000";
const std::string d2 = "4000000000000000";
const std::string d3 = "4008000000000000";
const std::string d90 = "4056800000000000";
const std::string identity = d1 + d0 + d0 + d0 + d1 + d0 + d0 + d0 + d1;
const std::string invalid7 = "00ffff0000000000000000";
const std::string black7 = "01ffff0000000000000000";
const std::string white7 = "01ffffffffffffffff0000";
const std::string red7 = "01ffffffff000000000000";
const std::string blue7 = "01ffff00000000ffff0000";
const std::string defaultStops = "00000002" + d0 + black7 + d1 + white7;

ZByteArray streamed(const ZBrush &b, int version)
{
    ZByteArray bytes;
    ZDataStream out(&bytes, ZIODevice::WriteOnly);
    out.setVersion(version);
    out << b;
    return bytes;
}

ZBrush unstreamed(const ZByteArray &bytes, int version, ZDataStream::Status *status = nullptr)
{
    ZDataStream in(bytes);
    in.setVersion(version);
    ZBrush b(Zo::green, Zo::CrossPattern);
    in >> b;
    if (status)
        *status = in.status();
    return b;
}

TEST(ZBrush, ConstructorsAndSharing)
{
    const ZBrush null;
    EXPECT_EQ(null.style(), Zo::NoBrush);
    EXPECT_EQ(null.color(), ZColor(Zo::black));
    EXPECT_TRUE(null.transform().isIdentity());
    EXPECT_FALSE(null.isDetached()); // shared with the process-wide record

    ZBrush noBrush(Zo::NoBrush);
    ZBrush other;
    EXPECT_EQ(noBrush.data_ptr().get(), other.data_ptr().get());

    // A coloured no-fill brush gets its own record; the shared one stays black.
    ZBrush redNone(Zo::red, Zo::NoBrush);
    EXPECT_NE(redNone.data_ptr().get(), other.data_ptr().get());
    EXPECT_EQ(redNone.color(), ZColor(Zo::red));
    EXPECT_EQ(ZBrush().color(), ZColor(Zo::black));

    const ZBrush dense(Zo::Dense4Pattern);
    EXPECT_EQ(dense.style(), Zo::Dense4Pattern);
    EXPECT_EQ(dense.color(), ZColor(Zo::black));
    EXPECT_TRUE(dense.isDetached());

    const ZBrush blue(ZColor(0, 0, 255), Zo::SolidPattern);
    EXPECT_EQ(blue, ZBrush(Zo::blue, Zo::SolidPattern));
    EXPECT_EQ(blue.gradient(), nullptr);
    EXPECT_TRUE(blue.textureImage().isNull());

    const ZLinearGradient lg(1, 2, 3, 4);
    const ZBrush gb(lg);
    EXPECT_EQ(gb.style(), Zo::LinearGradientPattern);
    EXPECT_FALSE(gb.color().isValid());
    ASSERT_NE(gb.gradient(), nullptr);
    EXPECT_EQ(*gb.gradient(), lg);
    EXPECT_EQ(ZBrush(ZRadialGradient()).style(), Zo::RadialGradientPattern);
    EXPECT_EQ(ZBrush(ZConicalGradient()).style(), Zo::ConicalGradientPattern);
    // A gradient of no kind fills nothing.
    const ZBrush none{ZGradient()};
    EXPECT_EQ(none.style(), Zo::NoBrush);
    EXPECT_EQ(none.gradient(), nullptr);
}

TEST(ZBrush, RefusedStylesWarnAndKeepBrush)
{
    struct Case
    {
        Zo::BrushStyle style;
        const char *warning;
    };
    const Case cases[] = {
        {Zo::TexturePattern, "ZBrush: Incorrect use of TexturePattern"},
        {Zo::LinearGradientPattern, "ZBrush: Wrong use of a gradient pattern"},
        {Zo::RadialGradientPattern, "ZBrush: Wrong use of a gradient pattern"},
        {Zo::ConicalGradientPattern, "ZBrush: Wrong use of a gradient pattern"},
    };
    for (const Case &c : cases) {
        {
            ZoTest::WarningCapture warnings;
            ZBrush b(Zo::red, c.style);
            EXPECT_EQ(warnings.last(), c.warning);
            EXPECT_EQ(b, ZBrush());
            EXPECT_EQ(b.data_ptr().get(), ZBrush().data_ptr().get());
        }
        ZoTest::WarningCapture warnings;
        ZBrush b(Zo::red, Zo::HorPattern);
        b.setStyle(c.style);
        EXPECT_EQ(warnings.last(), c.warning);
        EXPECT_EQ(b.style(), Zo::HorPattern);
    }
}

TEST(ZBrush, WritesDetach)
{
    ZBrush a(Zo::red, Zo::SolidPattern);
    ZBrush b = a;
    EXPECT_EQ(a.data_ptr().get(), b.data_ptr().get());
    EXPECT_FALSE(a.isDetached());

    b.setColor(Zo::blue);
    EXPECT_TRUE(a.isDetached());
    EXPECT_TRUE(b.isDetached());
    EXPECT_EQ(a.color(), ZColor(Zo::red));
    EXPECT_EQ(b.color(), ZColor(Zo::blue));

    ZBrush c = a;
    ZTransform t;
    t.translate(5, 6);
    c.setTransform(t);
    EXPECT_TRUE(a.transform().isIdentity());
    EXPECT_EQ(c.transform(), t);
    EXPECT_EQ(c.matrix().dx(), 5);
    EXPECT_NE(a, c);

    ZBrush d = c;
    d.setStyle(Zo::VerPattern);
    EXPECT_EQ(c.style(), Zo::SolidPattern);
    EXPECT_EQ(d.style(), Zo::VerPattern);
    EXPECT_EQ(d.color(), ZColor(Zo::red)); // colour and transform carried over
    EXPECT_EQ(d.transform(), t);

    // A gradient brush that turns solid frees its gradient record kind correctly (ASan).
    ZBrush g{ZLinearGradient()};
    ZBrush g2 = g;
    g2.setStyle(Zo::SolidPattern);
    EXPECT_EQ(g2.gradient(), nullptr);
    ASSERT_NE(g.gradient(), nullptr);
    // A write to the gradient brush's transform keeps the gradient.
    g.setTransform(t);
    ASSERT_NE(g.gradient(), nullptr);
    EXPECT_EQ(*g.gradient(), ZLinearGradient());

    ZBrush m1(Zo::red, Zo::SolidPattern), m2(Zo::blue, Zo::CrossPattern);
    m1.swap(m2);
    EXPECT_EQ(m1.style(), Zo::CrossPattern);
    m2 = std::move(m1);
    EXPECT_EQ(m2.style(), Zo::CrossPattern);
    ZBrush moved(std::move(m2));
    EXPECT_EQ(moved.style(), Zo::CrossPattern);
    EXPECT_EQ(m2.style(), Zo::NoBrush); // NOLINT: a moved-from brush is the null brush
}

TEST(ZBrush, ImageTextures)
{
    ZImage opaque(4, 4, ZImage::Format_RGB32);
    opaque.fill(0xff102030u);
    ZImage alpha(4, 4, ZImage::Format_ARGB32);
    alpha.fill(0x80102030u);

    ZBrush b(opaque);
    EXPECT_EQ(b.style(), Zo::TexturePattern);
    EXPECT_EQ(b.color(), ZColor(Zo::black));
    EXPECT_FALSE(zHasPixmapTexture(b));
    EXPECT_EQ(b.textureImage().cacheKey(), opaque.cacheKey());
    EXPECT_TRUE(b.isOpaque());

    ZTransform t;
    t.scale(2, 2);
    b.setColor(Zo::red);
    b.setTransform(t);
    ZBrush copy = b;
    copy.setTextureImage(alpha);
    EXPECT_FALSE(copy.isOpaque());
    EXPECT_TRUE(b.isOpaque());
    EXPECT_NE(b, copy);
    EXPECT_EQ(b, ZBrush(b));

    // A null image leaves a no-fill brush that keeps colour and transform.
    copy.setTextureImage(ZImage());
    EXPECT_EQ(copy.style(), Zo::NoBrush);
    EXPECT_EQ(copy.color(), ZColor(Zo::red));
    EXPECT_EQ(copy.transform(), t);
    EXPECT_TRUE(copy.textureImage().isNull());
    EXPECT_EQ(ZBrush(ZImage()).style(), Zo::NoBrush);
}

TEST(ZBrush, Opacity)
{
    ZLinearGradient translucentStop;
    translucentStop.setColorAt(0, ZColor(0, 0, 0, 254));
    ZRadialGradient extended(0, 0, 5);
    extended.setFocalPoint(ZPointF(10, 0));
    ZRadialGradient focalCircle(ZPointF(0, 0), 5, ZPointF(0, 0), 1);
    ZImage alpha(2, 2, ZImage::Format_ARGB32_Premultiplied);
    alpha.fill(0u);
    struct Case
    {
        ZBrush brush;
        bool opaque;
        bool extendedRadial;
    };
    const Case cases[] = {
        {ZBrush(Zo::red, Zo::SolidPattern), true, false},
        {ZBrush(ZColor(1, 2, 3, 254), Zo::SolidPattern), false, false},
        {ZBrush(Zo::red, Zo::NoBrush), false, false},
        {ZBrush(Zo::red, Zo::Dense1Pattern), false, false},
        {ZBrush(ZLinearGradient()), true, false}, // the default stops are opaque
        {ZBrush(translucentStop), false, false},
        {ZBrush(ZRadialGradient(0, 0, 5, 10, 0)), true, false}, // focal point pulled inside
        {ZBrush(extended), false, true},
        {ZBrush(focalCircle), false, true},
        {ZBrush(ZConicalGradient()), true, false},
        {ZBrush(alpha), false, false},
    };
    int i = 0;
    for (const Case &c : cases) {
        EXPECT_EQ(c.brush.isOpaque(), c.opaque) << i;
        EXPECT_EQ(zo_isExtendedRadialGradient(c.brush), c.extendedRadial) << i;
        ++i;
    }
}

TEST(ZGradient, Stops)
{
    ZLinearGradient g;
    // No stops: the defaults, without storing them.
    ASSERT_EQ(g.stops().size(), 2);
    EXPECT_EQ(g.stops().at(0), ZGradientStop(0, ZColor(Zo::black)));
    EXPECT_EQ(g.stops().at(1), ZGradientStop(1, ZColor(Zo::white)));
    ZLinearGradient explicitDefaults;
    explicitDefaults.setColorAt(1, Zo::white);
    explicitDefaults.setColorAt(0, Zo::black);
    EXPECT_EQ(g, explicitDefaults);

    g.setColorAt(0.5, Zo::red);
    g.setColorAt(0.5, Zo::blue);
    ASSERT_EQ(g.stops().size(), 1);
    EXPECT_EQ(g.stops().at(0), ZGradientStop(0.5, ZColor(Zo::blue)));

    {
        ZoTest::WarningCapture warnings;
        g.setColorAt(1.5, Zo::red);
        g.setColorAt(-0.25, Zo::red);
        EXPECT_EQ(warnings.seen.size(), 2u);
        EXPECT_EQ(warnings.last(),
                  "ZGradient::setColorAt: Color position must be specified in the range 0 to 1");
        EXPECT_EQ(g.stops().size(), 1);
    }

    // setStops sorts, drops what is out of range and lets the last duplicate win.
    ZGradientStops in;
    in << ZGradientStop(1, Zo::green) << ZGradientStop(0.25, Zo::red) << ZGradientStop(2, Zo::cyan)
       << ZGradientStop(0, Zo::yellow) << ZGradientStop(0.25, Zo::blue);
    ZoTest::WarningCapture warnings;
    g.setStops(in);
    EXPECT_EQ(warnings.seen.size(), 1u);
    ZGradientStops expected;
    expected << ZGradientStop(0, Zo::yellow) << ZGradientStop(0.25, Zo::blue)
             << ZGradientStop(1, Zo::green);
    EXPECT_EQ(g.stops(), expected);
}

TEST(ZGradient, KindsAndModes)
{
    const ZLinearGradient lg;
    EXPECT_EQ(lg.type(), ZGradient::LinearGradient);
    EXPECT_EQ(lg.spread(), ZGradient::PadSpread);
    EXPECT_EQ(lg.start(), ZPointF(0, 0));
    EXPECT_EQ(lg.finalStop(), ZPointF(1, 1));
    EXPECT_EQ(lg.coordinateMode(), ZGradient::LogicalMode);
    EXPECT_EQ(lg.interpolationMode(), ZGradient::ColorInterpolation);
    EXPECT_EQ(ZGradient().type(), ZGradient::NoGradient);

    const ZRadialGradient rg;
    EXPECT_EQ(rg.center(), ZPointF(0, 0));
    EXPECT_EQ(rg.radius(), 1);
    EXPECT_EQ(rg.focalPoint(), ZPointF(0, 0));
    EXPECT_EQ(rg.focalRadius(), 0);

    // The focal point is pulled inside by the constructor only.
    const ZRadialGradient pulled(ZPointF(0, 0), 5, ZPointF(10, 0));
    EXPECT_EQ(pulled.focalPoint(), ZPointF(4.995, 0));
    EXPECT_EQ(ZRadialGradient(0, 0, 5, 3, 3.99).focalPoint(), ZPointF(3, 3.99)); // inside: kept
    ZRadialGradient set(ZPointF(0, 0), 5);
    set.setFocalPoint(ZPointF(10, 0));
    EXPECT_EQ(set.focalPoint(), ZPointF(10, 0));
    EXPECT_EQ(ZRadialGradient(1, 2, 3).focalPoint(), ZPointF(1, 2));
    set.setCenterRadius(7);
    EXPECT_EQ(set.radius(), 7);

    const ZConicalGradient cg(ZPointF(3, 4), 45);
    EXPECT_EQ(cg.center(), ZPointF(3, 4));
    EXPECT_EQ(cg.angle(), 45);

    // Different geometry, spread or modes make gradients differ.
    ZLinearGradient spread = lg;
    spread.setSpread(ZGradient::RepeatSpread);
    EXPECT_NE(spread, lg);
    ZLinearGradient moved = lg;
    moved.setFinalStop(1, 2);
    EXPECT_NE(moved, lg);
    EXPECT_NE(ZGradient(lg), ZGradient(ZConicalGradient(0, 0, 0)));
}

TEST(ZGradient, FocalRadiusSharesTheModeWord)
{
    struct Case
    {
        double set;
        double expected;
    };
    const Case cases[] = {
        {0.1, 0.10000002384185791}, {1.0, 1.0}, {2.5, 2.5}, {0, 0},
    };
    for (const Case &c : cases) {
        ZRadialGradient g(0, 0, 10);
        g.setCoordinateMode(ZGradient::ObjectBoundingMode);
        g.setInterpolationMode(ZGradient::ComponentInterpolation);
        g.setFocalRadius(7); // replaced by the next one
        g.setFocalRadius(c.set);
        EXPECT_EQ(g.focalRadius(), c.expected) << c.set;
        EXPECT_EQ(g.coordinateMode(), ZGradient::ObjectBoundingMode);
        EXPECT_EQ(g.interpolationMode(), ZGradient::ComponentInterpolation);
        g.setCoordinateMode(ZGradient::StretchToDeviceMode);
        g.setInterpolationMode(ZGradient::ColorInterpolation);
        EXPECT_EQ(g.focalRadius(), c.expected) << c.set;
        EXPECT_EQ(g.coordinateMode(), ZGradient::StretchToDeviceMode);
    }
    ZRadialGradient a(0, 0, 10), b(0, 0, 10);
    a.setFocalRadius(1);
    EXPECT_NE(a, b);
}

TEST(ZBrush, StreamFormsByVersion)
{
    ZTransform shifted;
    shifted.translate(2, 0);
    ZBrush translated(Zo::red, Zo::SolidPattern);
    translated.setTransform(shifted);

    ZLinearGradient modes;
    modes.setSpread(ZGradient::ReflectSpread);
    modes.setCoordinateMode(ZGradient::ObjectBoundingMode);
    modes.setInterpolationMode(ZGradient::ComponentInterpolation);
    ZLinearGradient modesWithoutInterpolation = modes;
    modesWithoutInterpolation.setInterpolationMode(ZGradient::ColorInterpolation);

    ZRadialGradient radial(ZPointF(1, 2), 3);
    radial.setColorAt(0.5, Zo::red);
    radial.setFocalRadius(1); // never written
    ZRadialGradient radialRead(ZPointF(1, 2), 3);
    radialRead.setColorAt(0.5, Zo::red);

    struct Case
    {
        ZBrush brush;
        int version;
        std::string hex;
        ZBrush readBack;
    };
    const Case cases[] = {
        {ZBrush(), 7, "00" + black7, ZBrush()},
        {ZBrush(Zo::red, Zo::SolidPattern), 6, "01ffff0000", ZBrush(Zo::red, Zo::SolidPattern)},
        {ZBrush(Zo::red, Zo::SolidPattern), 1, "01ff0000ff", ZBrush(Zo::red, Zo::SolidPattern)},
        {ZBrush(Zo::blue, Zo::Dense3Pattern), 9, "04" + blue7 + identity,
         ZBrush(Zo::blue, Zo::Dense3Pattern)},
        {translated, 9, "01" + red7 + d1 + d0 + d0 + d0 + d1 + d0 + d2 + d0 + d1, translated},
        {translated, 8, "01" + red7, ZBrush(Zo::red, Zo::SolidPattern)},
        // Gradients before version 7 are written as no fill with the (invalid) colour.
        {ZBrush(ZLinearGradient()), 6, "0049000000", ZBrush(ZColor(), Zo::NoBrush)},
        {ZBrush(ZLinearGradient()), 7,
         "0f" + invalid7 + "00000000" + defaultStops + d0 + d0 + d1 + d1,
         ZBrush(ZLinearGradient())},
        {ZBrush(modes), 10,
         "0f" + invalid7 + "00000000" + "00000001" + "00000002" + defaultStops + d0 + d0 + d1 + d1
             + identity,
         ZBrush(modesWithoutInterpolation)},
        {ZBrush(modes), 11,
         "0f" + invalid7 + "00000000" + "00000001" + "00000002" + "00000001" + defaultStops + d0
             + d0 + d1 + d1 + identity,
         ZBrush(modes)},
        {ZBrush(radial), 9,
         "10" + invalid7 + "00000001" + "00000000" + "00000000" + "00000001" + dHalf + red7 + d1
             + d2 + d1 + d2 + d3 + identity,
         ZBrush(radialRead)},
        {ZBrush(ZConicalGradient(0, 0, 90)), 9,
         "11" + invalid7 + "00000002" + "00000000" + "00000000" + defaultStops + d0 + d0 + d90
             + identity,
         ZBrush(ZConicalGradient(0, 0, 90))},
    };
    for (const Case &c : cases) {
        const ZByteArray bytes = streamed(c.brush, c.version);
        EXPECT_EQ(std::string(bytes.toHex().constData()), c.hex) << c.version;
        ZDataStream::Status status;
        const ZBrush back = unstreamed(bytes, c.version, &status);
        EXPECT_EQ(status, ZDataStream::Ok) << c.version;
        EXPECT_EQ(back, c.readBack) << c.version << ' ' << c.hex;
    }
}

// Reads that cannot come back as they were: the version drops gradients, or NaN stop
// positions, which always go first, reorder.
TEST(ZBrush, StreamReadsThatWriteBackDifferently)
{
    const std::string nan = "7ff8000000000001";
    const std::string linearTail = d0 + d0 + d1 + d1;
    const std::string nanThenZero = "00000002" + nan + red7 + d0 + blue7;
    const std::string zeroThenNan = "00000002" + d0 + blue7 + nan + red7;
    struct Case
    {
        const char *what;
        int version;
        std::string hex;
        std::string rewritten;
        std::string rewrittenAgain;
    };
    const Case cases[] = {
        // Versions before 7 read gradient data but write gradients as no fill.
        {"gradient at version 5", 5, "0f49000000" "00000000" + defaultStops.substr(0, 8)
                                         + d0 + "ff000000" + d1 + "ffffffff" + linearTail,
         "0049000000", "0049000000"},
        {"NaN stop after a stop at 0", 7, "0f" + invalid7 + "00000000" + zeroThenNan + linearTail,
         "0f" + invalid7 + "00000000" + nanThenZero + linearTail,
         "0f" + invalid7 + "00000000" + zeroThenNan + linearTail},
        {"lone NaN stop", 7, "0f" + invalid7 + "00000000" + "00000001" + nan + red7 + linearTail,
         "0f" + invalid7 + "00000000" + "00000001" + nan + red7 + linearTail,
         "0f" + invalid7 + "00000000" + "00000001" + nan + red7 + linearTail},
    };
    for (const Case &c : cases) {
        ZDataStream::Status status;
        const ZBrush read = unstreamed(ZByteArray::fromHex(ZByteArray(c.hex.c_str())), c.version,
                                       &status);
        ASSERT_EQ(status, ZDataStream::Ok) << c.what;
        EXPECT_EQ(read.style(), Zo::LinearGradientPattern) << c.what;
        const ZByteArray once = streamed(read, c.version);
        EXPECT_EQ(std::string(once.toHex().constData()), c.rewritten) << c.what;
        const ZBrush back = unstreamed(once, c.version, &status);
        EXPECT_EQ(status, ZDataStream::Ok) << c.what;
        EXPECT_EQ(std::string(streamed(back, c.version).toHex().constData()), c.rewrittenAgain)
            << c.what;
    }
    // The gradient dropped before version 7 comes back as no fill with the invalid colour.
    const ZBrush dropped = unstreamed(ZByteArray::fromHex("0049000000"), 5);
    EXPECT_EQ(dropped, ZBrush(ZColor(), Zo::NoBrush));
}

// Reading builds a radial gradient through the constructor that pulls the focal point
// inside the circle, so each read moves a focal point outside it.
TEST(ZBrush, StreamReadsMoveOutsideFocalPoints)
{
    struct Case
    {
        const char *what;
        double radius;
        ZPointF focal;
        ZPointF firstRead;
        ZPointF secondRead;
    };
    const Case cases[] = {
        {"inside", 5, ZPointF(1, 0), ZPointF(1, 0), ZPointF(1, 0)},
        {"outside", 5, ZPointF(10, 0), ZPointF(4.995, 0), ZPointF(4.995, 0)},
        {"negative radius", -5, ZPointF(1, 0), ZPointF(-4.995, 0), ZPointF(4.995, 0)},
    };
    for (const Case &c : cases) {
        ZRadialGradient g(ZPointF(0, 0), c.radius);
        g.setFocalPoint(c.focal);
        const ZBrush once = unstreamed(streamed(ZBrush(g), 9), 9);
        const ZBrush twice = unstreamed(streamed(once, 9), 9);
        ASSERT_EQ(once.style(), Zo::RadialGradientPattern) << c.what;
        ASSERT_EQ(twice.style(), Zo::RadialGradientPattern) << c.what;
        const auto *g1 = static_cast<const ZRadialGradient *>(once.gradient());
        const auto *g2 = static_cast<const ZRadialGradient *>(twice.gradient());
        EXPECT_DOUBLE_EQ(g1->focalPoint().x(), c.firstRead.x()) << c.what;
        EXPECT_DOUBLE_EQ(g1->focalPoint().y(), c.firstRead.y()) << c.what;
        EXPECT_DOUBLE_EQ(g2->focalPoint().x(), c.secondRead.x()) << c.what;
        EXPECT_DOUBLE_EQ(g2->focalPoint().y(), c.secondRead.y()) << c.what;
        EXPECT_EQ(g2->radius(), c.radius) << c.what;
    }
}

TEST(ZBrush, TextureStreamRoundTrip)
{
    ZImage image(3, 2, ZImage::Format_ARGB32);
    image.fill(0x80ff0000u);
    ZBrush b(image);
    b.setColor(Zo::blue);
    for (int version : {7, 9, int(ZDataStream::CurrentVersion)}) {
        ZDataStream::Status status;
        const ZBrush back = unstreamed(streamed(b, version), version, &status);
        EXPECT_EQ(status, ZDataStream::Ok);
        EXPECT_EQ(back.style(), Zo::TexturePattern);
        EXPECT_EQ(back.color(), ZColor(Zo::blue));
        EXPECT_EQ(back.textureImage().convertToFormat(ZImage::Format_ARGB32), image);
    }
}

TEST(ZBrush, CorruptStreams)
{
    const std::string linearHead = "0f" + invalid7 + "00000000";
    const struct
    {
        const char *what;
        std::string hex;
        int version;
    } cases[] = {
        {"unused style 18", "12" + black7 + identity, 9},
        {"unused style 23", "17" + black7 + identity, 9},
        {"style past the list", "c8" + black7 + identity, 9},
        {"absurd stop count", linearHead + "ffffffff" + d0 + black7, 7},
        // Five stops of 19 bytes cannot fit in the 70 left.
        {"more stops than the bytes hold", linearHead + "00000005" + defaultStops.substr(8) + d0
                                               + d0 + d1 + d1,
         7},
    };
    for (const auto &c : cases) {
        ZDataStream::Status status;
        const ZBrush b = unstreamed(ZByteArray::fromHex(ZByteArray(c.hex.c_str())), c.version,
                                    &status);
        EXPECT_EQ(status, ZDataStream::ReadCorruptData) << c.what;
        EXPECT_EQ(b.style(), Zo::NoBrush) << c.what;
    }
    // Modes beyond the mode word's bits keep what fits; any spread is kept as read.
    const std::string modes = "0f" + invalid7 + "00000000" + "00000007" + "00000007" + "ffffffff"
                              + defaultStops + d0 + d0 + d1 + d1 + identity;
    ZDataStream::Status modeStatus;
    const ZBrush odd = unstreamed(ZByteArray::fromHex(ZByteArray(modes.c_str())), 11, &modeStatus);
    EXPECT_EQ(modeStatus, ZDataStream::Ok);
    ASSERT_NE(odd.gradient(), nullptr);
    EXPECT_EQ(int(odd.gradient()->spread()), 7);
    EXPECT_EQ(int(odd.gradient()->coordinateMode()), 3);
    EXPECT_EQ(odd.gradient()->interpolationMode(), ZGradient::ComponentInterpolation);
    EXPECT_EQ(std::string(streamed(odd, 11).toHex().constData()),
              "0f" + invalid7 + "00000000" + "00000007" + "00000003" + "00000001" + defaultStops
                  + d0 + d0 + d1 + d1 + identity);

    // Cut short: the read reports the end, not corruption.
    const std::string full = linearHead + defaultStops + d0 + d0 + d1 + d1;
    ZDataStream::Status status;
    unstreamed(ZByteArray::fromHex(ZByteArray(full.substr(0, full.size() - 10).c_str())), 7,
               &status);
    EXPECT_EQ(status, ZDataStream::ReadPastEnd);
}

TEST(ZBrush, PatternBytesAndImages)
{
    // The inverted pattern is the complement; Dense1 paints the most pixels, Dense7 the fewest.
    int previous = 65;
    for (int style = Zo::Dense1Pattern; style <= Zo::Dense7Pattern; ++style) {
        const uchar *normal = zo_patternForBrush(style, false);
        const uchar *inverted = zo_patternForBrush(style, true);
        int painted = 0;
        for (int row = 0; row < 8; ++row) {
            EXPECT_EQ(uchar(~normal[row]), inverted[row]) << style;
            painted += __builtin_popcount(inverted[row]);
        }
        EXPECT_LT(painted, previous) << style;
        previous = painted;
    }
    const uchar bdiag[8] = {0x7f, 0xbf, 0xdf, 0xef, 0xf7, 0xfb, 0xfd, 0xfe};
    EXPECT_EQ(std::memcmp(zo_patternForBrush(Zo::BDiagPattern, false), bdiag, 8), 0);

    for (int style = Zo::Dense1Pattern; style <= Zo::DiagCrossPattern; ++style) {
        for (bool invert : {false, true}) {
            const ZImage image = zo_imageForBrush(style, invert);
            ASSERT_EQ(image.width(), 8);
            ASSERT_EQ(image.height(), 8);
            EXPECT_EQ(image.format(), ZImage::Format_MonoLSB);
            for (int y = 0; y < 8; ++y)
                EXPECT_EQ(image.constScanLine(y)[0], zo_patternForBrush(style, invert)[y]);
            // Cached: the same image every time.
            EXPECT_EQ(zo_imageForBrush(style, invert).cacheKey(), image.cacheKey());
        }
    }
}

TEST(ZBrush, DebugFormVariantAndEquality)
{
    struct Case
    {
        ZBrush brush;
        const char *text;
    };
    const Case cases[] = {
        {ZBrush(ZColor(255, 0, 0), Zo::SolidPattern),
         "ZBrush(ZColor(ARGB 1, 1, 0, 0),SolidPattern) "},
        {ZBrush(ZLinearGradient()), "ZBrush(ZColor(Invalid),LinearGradientPattern) "},
        {ZBrush(), "ZBrush(ZColor(ARGB 1, 0, 0, 0),NoBrush) "},
    };
    for (const Case &c : cases) {
        ZString text;
        {
            ZDebug dbg(&text);
            dbg << c.brush;
        }
        EXPECT_EQ(text.toStdString(), c.text);
    }

    const ZBrush b(Zo::red, Zo::FDiagPattern);
    const ZVariant v = b;
    EXPECT_EQ(v.userType(), 66);
    EXPECT_EQ(v.value<ZBrush>(), b);
    EXPECT_EQ(v, ZVariant(ZBrush(Zo::red, Zo::FDiagPattern)));
    EXPECT_NE(v, ZVariant(ZBrush(Zo::red, Zo::BDiagPattern)));

    // Equal values in separate records compare equal; styles, colours and transforms count.
    EXPECT_EQ(ZBrush(Zo::red, Zo::CrossPattern), ZBrush(Zo::red, Zo::CrossPattern));
    EXPECT_NE(ZBrush(Zo::red, Zo::CrossPattern), ZBrush(Zo::blue, Zo::CrossPattern));
    EXPECT_NE(ZBrush(Zo::red, Zo::CrossPattern), ZBrush(Zo::red, Zo::HorPattern));
    ZLinearGradient a, c;
    c.setColorAt(0.5, Zo::red);
    EXPECT_NE(ZBrush(a), ZBrush(c));
}

} // namespace
