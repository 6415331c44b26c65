#include "painterfixture.h"

#include "gui/image/zbitmap.h"
#include "gui/image/zimage.h"
#include "gui/painting/zpainterprivate_p.h"
#include "gui/painting/zpolygon.h"
#include "gui/kernel/zguiapplication.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

using namespace PainterTest;

namespace {

using Log = std::vector<std::string>;

struct ShapeCase
{
    const char *name;
    std::function<void(ZPainter &)> draw;
    Log classic;  // a classic engine with every feature
    Log extended; // an extended engine; "*" leaves it to the engine's own defaults
};

const ZPointF triangle[] = {ZPointF(0, 0), ZPointF(10, 0), ZPointF(5, 5)};

// Every shape call reaches both kinds of engine as the matching primitive.
TEST(PainterShapes, EachCallReachesBothProtocols)
{
    const ShapeCase cases[] = {
        {"rect", [](ZPainter &p) { p.drawRect(1, 2, 3, 4); }, {"rect 1,2,3,4"}, {"rect 1,2,3,4"}},
        {"rectF", [](ZPainter &p) { p.drawRect(ZRectF(0.5, 1, 2, 3)); }, {"rectF 0.5,1,2,3"}, {"rectF 0.5,1,2,3"}},
        {"no rects", [](ZPainter &p) { p.drawRects(static_cast<const ZRect *>(nullptr), 0); }, {}, {}},
        {"line", [](ZPainter &p) { p.drawLine(1, 2, 3, 4); }, {"line 1,2 3,4"}, {"*"}},
        {"points", [](ZPainter &p) { p.drawPoint(ZPointF(1.5, 2)); }, {"pointF 1.5,2"}, {"*"}},
        {"no points", [](ZPainter &p) { p.drawPoints(static_cast<const ZPointF *>(nullptr), 0); }, {}, {}},
        {"polygon winding", [](ZPainter &p) { p.drawPolygon(triangle, 3, Zo::WindingFill); },
         {"polygonF 3 mode 1"}, {"polygonF 3 mode 1"}},
        {"polygon odd-even", [](ZPainter &p) { p.drawPolygon(triangle, 3); }, {"polygonF 3 mode 0"},
         {"polygonF 3 mode 0"}},
        {"convex", [](ZPainter &p) { p.drawConvexPolygon(triangle, 3); }, {"polygonF 3 mode 2"}, {"polygonF 3 mode 2"}},
        {"polyline", [](ZPainter &p) { p.drawPolyline(triangle, 3); }, {"polygonF 3 mode 3"}, {"polygonF 3 mode 3"}},
        {"polyline of one point", [](ZPainter &p) { p.drawPolyline(triangle, 1); }, {}, {}},
        {"ellipse normalized", [](ZPainter &p) { p.drawEllipse(ZRectF(10, 10, -4, -2)); }, {"ellipseF 6,8,4,2"},
         {"ellipseF 6,8,4,2"}},
        {"rounded rect", [](ZPainter &p) { p.drawRoundedRect(ZRectF(0, 0, 10, 10), 2, 2); }, {"path 0,0,10,10"},
         {"roundedRect 0,0,10,10"}},
        {"rounded rect of radius 0", [](ZPainter &p) { p.drawRoundedRect(ZRectF(0, 0, 10, 10), 0, 2); },
         {"rectF 0,0,10,10"}, {"rectF 0,0,10,10"}},
        {"arc is stroked only", [](ZPainter &p) { p.setBrush(Zo::red); p.drawArc(ZRectF(0, 0, 10, 10), 0, 16 * 90); },
         {"path 5,0,5,5"}, {"stroke 5,0,5,5"}},
        {"chord", [](ZPainter &p) { p.drawChord(ZRectF(0, 0, 10, 10), 0, 16 * 180); }, {"path 0,0,10,5"},
         {"path 0,0,10,5"}},
        {"empty stroke", [](ZPainter &p) { p.strokePath(ZPainterPath(), ZPen()); }, {}, {}},
        {"empty fill", [](ZPainter &p) { p.fillPath(ZPainterPath(), ZBrush(Zo::red)); }, {}, {}},
        {"fill rect colour", [](ZPainter &p) { p.fillRect(ZRectF(1, 1, 2, 2), ZColor(Zo::red)); }, {"rectF 1,1,2,2"},
         {"fillRectColor 1,1,2,2"}},
        {"fill rect brush", [](ZPainter &p) { p.fillRect(ZRect(1, 1, 2, 2), ZBrush(Zo::red)); }, {"rect 1,1,2,2"},
         {"fillRect 1,1,2,2"}},
        {"erase", [](ZPainter &p) { p.eraseRect(ZRectF(0, 0, 3, 3)); }, {"rectF 0,0,3,3"}, {"fillRect 0,0,3,3"}},
    };
    for (const ShapeCase &c : cases) {
        ClassicEngine classic;
        RecordingDevice classicDevice(&classic);
        {
            ZPainter p(&classicDevice);
            classic.log.clear();
            c.draw(p);
            EXPECT_EQ(classic.log, c.classic) << c.name;
        }
        RecordingExEngine ex;
        RecordingDevice exDevice(&ex);
        ZPainter p(&exDevice);
        ex.log.clear();
        c.draw(p);
        Log drawn;
        for (const std::string &entry : ex.log)
            if (entry.find("Changed") == std::string::npos)
                drawn.push_back(entry);
        if (c.extended != Log{"*"}) {
            EXPECT_EQ(drawn, c.extended) << c.name;
        }
    }
}

// A classic engine without transforms gets translated primitives one at a time.
TEST(PainterShapes, TranslationShortcutForEnginesWithoutTransforms)
{
    ClassicEngine engine(ZPaintEngine::PaintEngineFeatures(ZPaintEngine::AllFeatures & ~ZPaintEngine::PrimitiveTransform));
    RecordingDevice device(&engine);
    ZPainter p(&device);
    engine.log.clear();
    p.translate(10, 5);
    const ZRect rects[] = {ZRect(0, 0, 1, 1), ZRect(2, 2, 1, 1), ZRect(4, 4, 1, 1)};
    p.drawRects(rects, 3);
    p.drawLine(0, 0, 1, 1);
    p.drawPoint(ZPoint(1, 1));
    p.translate(0.4, 0.6);
    p.drawEllipse(ZRect(0, 0, 4, 4));
    const Log expected = {"rectF 10,5,1,1", "rectF 12,7,1,1", "rectF 14,9,1,1", "lineF 10,5 11,6", "pointF 11,6",
                          "ellipse 10,6,4,4"};
    EXPECT_EQ(engine.log, expected);
}

TEST(PainterShapes, PieStartAngleIsReducedAndSpanKept)
{
    const struct
    {
        int start;
        double degrees;
    } cases[] = {{-90 * 16, 270}, {6000, 15}, {16 * 45, 45}, {-6000, 345}};
    for (const auto &c : cases) {
        ClassicEngine engine;
        RecordingDevice device(&engine);
        ZPainter p(&device);
        p.drawPie(ZRectF(0, 0, 100, 100), c.start, 16 * 400);
        ASSERT_EQ(engine.paths.size(), 1u);
        const ZPainterPath &path = engine.paths[0];
        ASSERT_GT(path.elementCount(), 2);
        EXPECT_EQ(ZPointF(path.elementAt(0)), ZPointF(50, 50));
        const double a = c.degrees * M_PI / 180;
        const ZPointF start = path.elementAt(1);
        // The arc's start comes from its curve approximation: close, not exact.
        EXPECT_NEAR(start.x(), 50 + 50 * std::cos(a), 0.05) << c.start;
        EXPECT_NEAR(start.y(), 50 - 50 * std::sin(a), 0.05) << c.start;
    }
}

TEST(PainterShapes, FillRectLeavesPenAndBrushAlone)
{
    ClassicEngine engine;
    RecordingDevice device(&engine);
    ZPainter p(&device);
    const ZPen pen(Zo::blue);
    ZLinearGradient g(0, 0, 1, 1);
    const ZBrush brush(g);
    p.setPen(pen);
    p.setBrush(brush);
    p.fillRect(ZRectF(0, 0, 5, 5), Zo::red);
    p.fillRect(ZRect(0, 0, 5, 5), ZBrush(Zo::green, Zo::Dense3Pattern));
    EXPECT_EQ(p.pen(), pen);
    EXPECT_EQ(p.brush(), brush);
}

// Opaque backgrounds on classic engines: background colour under, then the pattern.
TEST(PainterEmulation, OpaqueBackgroundDrawsTwiceAndKeepsTheMode)
{
    ClassicEngine engine;
    RecordingDevice device(&engine);
    ZPainter p(&device);
    p.setPen(Zo::NoPen);
    p.setBrush(ZBrush(Zo::red, Zo::Dense4Pattern));
    p.setBackground(ZBrush(Zo::yellow));
    p.setBackgroundMode(Zo::OpaqueMode);
    engine.log.clear();
    p.drawRect(0, 0, 10, 10);
    const Log expected = {"path 0,0,10,10", "path 0,0,10,10"};
    EXPECT_EQ(engine.log, expected);
    EXPECT_EQ(p.backgroundMode(), Zo::OpaqueMode);
    EXPECT_EQ(p.brush().style(), Zo::Dense4Pattern);

    engine.log.clear();
    ZPainterPath path;
    path.addRect(ZRectF(1, 1, 2, 2));
    // The helper draws with the flags of the last push, as callers that synced see them.
    ZPainterPrivate *d = ZPainterPrivate::get(&p);
    d->syncEngineState(d->state);
    engine.log.clear();
    zo_draw_helper(d, path, ZPainterPrivate::DrawFill);
    EXPECT_EQ(engine.log, (Log{"path 1,1,2,2", "path 1,1,2,2"}));
}

// What a classic engine lacks for the state in force, worked out at each push.
TEST(PainterEmulation, FlagsFollowTheStateAndTheMissingFeatures)
{
    auto gradient = [](ZGradient::CoordinateMode mode) {
        ZLinearGradient g(0, 0, 1, 1);
        g.setCoordinateMode(mode);
        return ZBrush(g);
    };
    ZImage translucent(4, 4, ZImage::Format_ARGB32_Premultiplied);
    translucent.fill(0x80000000);
    const struct
    {
        const char *name;
        uint missing;
        std::function<void(ZPainter &)> setup;
        uint expected;
    } cases[] = {
        {"nothing needed", 0, [](ZPainter &p) { p.setPen(ZPen(Zo::red)); }, 0},
        {"an engine without features and a plain state", ZPaintEngine::AllFeatures,
         [](ZPainter &p) { p.setPen(ZPen(Zo::red)); }, 0},
        {"alpha", ZPaintEngine::AlphaBlend, [](ZPainter &p) { p.setBrush(ZColor(255, 0, 0, 128)); },
         ZPaintEngine::AlphaBlend},
        {"linear gradient", ZPaintEngine::LinearGradientFill,
         [&](ZPainter &p) { p.setBrush(gradient(ZGradient::LogicalMode)); }, ZPaintEngine::LinearGradientFill},
        {"extended radial whatever the engine has", 0,
         [](ZPainter &p) {
             ZRadialGradient g(ZPointF(50, 50), 10);
             g.setFocalRadius(5);
             p.setBrush(ZBrush(g));
         },
         ZPaintEngine::RadialGradientFill},
        {"pattern", ZPaintEngine::PatternBrush, [](ZPainter &p) { p.setBrush(Zo::Dense4Pattern); },
         ZPaintEngine::PatternBrush},
        {"pattern moved", ZPaintEngine::PatternTransform,
         [](ZPainter &p) { p.setBrush(Zo::Dense4Pattern); p.translate(1, 1); }, ZPaintEngine::PatternTransform},
        {"transform alone", ZPaintEngine::PrimitiveTransform, [](ZPainter &p) { p.scale(2, 2); },
         ZPaintEngine::PrimitiveTransform},
        {"perspective", ZPaintEngine::PerspectiveTransform,
         [](ZPainter &p) { p.setTransform(ZTransform(1, 0, 0.001, 0, 1, 0, 0, 0, 1)); },
         ZPaintEngine::PerspectiveTransform},
        {"opacity", ZPaintEngine::ConstantOpacity, [](ZPainter &p) { p.setOpacity(0.5); },
         ZPaintEngine::ConstantOpacity},
        {"dashes alone are still a solid pen", ZPaintEngine::BrushStroke, [](ZPainter &p) { p.setPen(Zo::DashLine); },
         0},
        {"pen with a pattern brush", ZPaintEngine::BrushStroke,
         [](ZPainter &p) { p.setPen(ZPen(ZBrush(Zo::red, Zo::Dense2Pattern), 2)); }, ZPaintEngine::BrushStroke},
        {"stretched gradient whatever the engine has", 0,
         [&](ZPainter &p) { p.setBrush(gradient(ZGradient::StretchToDeviceMode)); }, ZEmulateStretchToDevice},
        {"object-bounding gradient", ZPaintEngine::ObjectBoundingModeGradients,
         [&](ZPainter &p) { p.setBrush(gradient(ZGradient::ObjectBoundingMode)); },
         ZPaintEngine::ObjectBoundingModeGradients},
        {"opaque background with gaps", 0,
         [](ZPainter &p) { p.setBrush(Zo::Dense4Pattern); p.setBackgroundMode(Zo::OpaqueMode); },
         ZEmulateOpaqueBackground},
        {"opaque background without gaps", 0,
         [](ZPainter &p) { p.setBrush(Zo::SolidPattern); p.setBackgroundMode(Zo::OpaqueMode); }, 0},
        {"translucent texture", ZPaintEngine::MaskedBrush, [&](ZPainter &p) { p.setBrush(ZBrush(translucent)); },
         ZPaintEngine::MaskedBrush},
    };
    for (const auto &c : cases) {
        ClassicEngine engine(ZPaintEngine::PaintEngineFeatures(ZPaintEngine::AllFeatures & ~c.missing));
        RecordingDevice device(&engine);
        ZPainter p(&device);
        c.setup(p);
        engine.pushes.clear();
        p.drawLine(0, 0, 1, 1);
        ASSERT_FALSE(engine.pushes.empty()) << c.name;
        // Later pushes belong to the emulation's own temporary states.
        EXPECT_EQ(engine.pushes.front().emulationFlags, c.expected) << c.name;
    }
}

TEST(PainterEmulation, EmulatedPointsUseSquareCapsAndKeepTheFlatPen)
{
    ClassicEngine engine;
    RecordingDevice device(&engine);
    ZPainter p(&device);
    ZPen pen(ZBrush(Zo::red), 3, Zo::DashLine, Zo::FlatCap);
    p.setPen(pen);
    p.setBackgroundMode(Zo::OpaqueMode); // a dashed pen leaves gaps: emulated
    engine.log.clear();
    p.drawPoint(ZPointF(5, 5));
    ASSERT_EQ(engine.log.size(), 2u) << "background dot, then the dot";
    ASSERT_EQ(engine.pathPens.size(), 2u);
    EXPECT_EQ(engine.pathPens[1].capStyle(), Zo::SquareCap);
    EXPECT_EQ(engine.pathPens[1].style(), Zo::DashLine);
    EXPECT_EQ(engine.pathPens[0].style(), Zo::SolidLine) << "the background pass is solid";
    EXPECT_EQ(p.pen(), pen);
}

TEST(PainterEmulation, StretchToDeviceGradientFillsThroughAScaledTransform)
{
    ClassicEngine engine;
    RecordingDevice device(&engine, 200, 100);
    ZPainter p(&device);
    ZLinearGradient g(0, 0, 1, 0);
    g.setCoordinateMode(ZGradient::StretchToDeviceMode);
    p.setPen(Zo::NoPen);
    p.setBrush(ZBrush(g));
    p.drawRect(ZRectF(0, 0, 100, 50));
    ASSERT_EQ(engine.paths.size(), 1u);
    const ZRectF scaled = engine.paths[0].boundingRect();
    EXPECT_DOUBLE_EQ(scaled.width(), 0.5);
    EXPECT_DOUBLE_EQ(scaled.height(), 0.5);
    EXPECT_EQ(engine.pushes.back().transform, ZTransform::fromScale(200, 100));
    const ZPointF back = p.deviceTransform().map(ZPointF(7, 9));
    EXPECT_NEAR(back.x(), 7, 1e-9) << "the scale is undone";
    EXPECT_NEAR(back.y(), 9, 1e-9);
}

TEST(PainterDrawInactive, WarnsForPathsRectsAndPoints)
{
    ZoTest::WarningCapture warnings;
    ZPainter p;
    ZPainterPath path;
    path.addRect(ZRectF(0, 0, 1, 1));
    const ZRect r(0, 0, 1, 1);
    const ZPoint pt(0, 0);
    const struct
    {
        std::function<void()> call;
        const char *message;
    } cases[] = {
        {[&] { p.drawPath(path); }, "ZPainter::drawPath: Painter not active"},
        {[&] { p.drawRects(&r, 1); }, "ZPainter::drawRects: Painter not active"},
        {[&] { p.drawPoints(&pt, 1); }, "ZPainter::drawPoints: Painter not active"},
        {[&] { p.strokePath(path, ZPen()); }, "ZPainter::strokePath: Painter not active"},
        {[&] { p.fillPath(path, ZBrush()); }, "ZPainter::fillPath: Painter not active"},
        {[&] { p.drawLine(0, 0, 1, 1); }, nullptr},
        {[&] { p.drawEllipse(r); }, nullptr},
        {[&] { p.fillRect(r, Zo::red); }, nullptr},
    };
    for (const auto &c : cases) {
        warnings.seen.clear();
        c.call();
        if (c.message) {
            ASSERT_EQ(warnings.seen.size(), 1u) << c.message;
            EXPECT_EQ(warnings.seen[0], c.message);
        } else {
            EXPECT_TRUE(warnings.seen.empty());
        }
    }
}

// ---- images, pixmaps, tiles and fragments

ZImage testImage(int w, int h)
{
    ZImage image(w, h, ZImage::Format_ARGB32_Premultiplied);
    image.fill(0xff336699);
    return image;
}

TEST(PainterImages, SourceAndTargetNormalization)
{
    const ZImage image = testImage(20, 20);
    ZImage hiDpi = testImage(20, 20);
    hiDpi.setDevicePixelRatio(2);
    const struct
    {
        const char *name;
        ZRectF target;
        const ZImage *image;
        ZRectF source;
        Log expected;
    } cases[] = {
        {"source width 0 runs to the edge", ZRectF(0, 0, 10, 10), &image, ZRectF(5, 0, 0, 20),
         {"image 0,0,10,10 from 5,0,15,20"}},
        {"source left of the image", ZRectF(0, 0, 20, 20), &image, ZRectF(-10, 0, 20, 20),
         {"image 10,0,10,20 from 0,0,10,20"}},
        {"source beyond the right edge", ZRectF(0, 0, 20, 20), &image, ZRectF(10, 0, 20, 20),
         {"image 0,0,10,20 from 10,0,10,20"}},
        {"negative target size uses the ratio", ZRectF(1, 1, -1, -1), &hiDpi, ZRectF(0, 0, 20, 20),
         {"image 1,1,10,10 from 0,0,20,20"}},
        {"nothing left", ZRectF(0, 0, 10, 10), &image, ZRectF(30, 0, 5, 5), {}},
    };
    for (const auto &c : cases) {
        ClassicEngine classic;
        RecordingDevice device(&classic);
        ZPainter p(&device);
        classic.log.clear();
        p.drawImage(c.target, *c.image, c.source);
        EXPECT_EQ(classic.log, c.expected) << c.name;

        RecordingExEngine ex;
        RecordingDevice exDevice(&ex);
        ZPainter q(&exDevice);
        ex.log.clear();
        q.drawImage(c.target, *c.image, c.source);
        EXPECT_EQ(ex.log, c.expected) << c.name << " (extended)";
    }
}

TEST(PainterImages, ClassicEnginePathsForImagesAtAPoint)
{
    const ZImage image = testImage(10, 10);
    const ZPaintEngine::PaintEngineFeatures all = ZPaintEngine::AllFeatures;
    const struct
    {
        const char *name;
        ZPaintEngine::PaintEngineFeatures features;
        std::function<void(ZPainter &)> setup;
        Log expected;
    } cases[] = {
        {"direct", all, [](ZPainter &) {}, {"image 3,4,10,10 from 0,0,10,10"}},
        {"translated for an engine without pixel transforms",
         ZPaintEngine::PaintEngineFeatures(all & ~ZPaintEngine::PixmapTransform),
         [](ZPainter &p) { p.translate(5, 5); }, {"image 8,9,10,10 from 0,0,10,10"}},
        {"the engine transforms itself", all, [](ZPainter &p) { p.translate(5, 5); },
         {"image 3,4,10,10 from 0,0,10,10"}},
        // The brush rectangle is emulated: painted into an image with the opacity applied, which
        // the engine then receives in place of the original.
        {"opacity through a texture brush", ZPaintEngine::PaintEngineFeatures(all & ~ZPaintEngine::ConstantOpacity),
         [](ZPainter &p) { p.setOpacity(0.5); }, {"image 3,4,10,10 from 0,0,10,10"}},
    };
    for (const auto &c : cases) {
        ClassicEngine engine(c.features);
        RecordingDevice device(&engine);
        ZPainter p(&device);
        engine.log.clear();
        c.setup(p);
        p.drawImage(ZPointF(3, 4), image);
        Log drawn;
        for (const std::string &e : engine.log)
            if (e.rfind("image", 0) == 0 || e.rfind("rect", 0) == 0 || e.rfind("path", 0) == 0)
                drawn.push_back(e);
        EXPECT_EQ(drawn, c.expected) << c.name;
        EXPECT_EQ(p.brush().style(), Zo::NoBrush) << c.name << ": the texture brush is undone";
    }
}

// Pixmaps need the platform an application brings.
class PainterPixmaps : public ::testing::Test
{
protected:
    char arg0[16] = "tst_painter";
    char *argv[2] = {arg0, nullptr};
    int argc = 1;
    ZGuiApplication app{argc, argv};
};

TEST_F(PainterPixmaps, TiledPixmapOffsetsAreReducedToTheTile)
{
    const ZPixmap pm = ZPixmap::fromImage(testImage(16, 16));
    ASSERT_FALSE(pm.isNull());
    const struct
    {
        ZPointF offset;
        const char *expected;
    } cases[] = {{ZPointF(-1, -1), "tiled 0,0,40,40 at 15,15"},
                 {ZPointF(17, 0), "tiled 0,0,40,40 at 1,0"},
                 {ZPointF(0, 32), "tiled 0,0,40,40 at 0,0"}};
    for (const auto &c : cases) {
        RecordingExEngine ex;
        RecordingDevice device(&ex);
        ZPainter p(&device);
        ex.log.clear();
        p.drawTiledPixmap(ZRectF(0, 0, 40, 40), pm, c.offset);
        EXPECT_EQ(ex.log, Log{c.expected});
    }
    RecordingExEngine ex;
    RecordingDevice device(&ex);
    ZPainter p(&device);
    ex.log.clear();
    p.drawTiledPixmap(ZRectF(0, 0, 0, 10), pm);
    EXPECT_TRUE(ex.log.empty()) << "an empty target draws nothing";
}

TEST_F(PainterPixmaps, FragmentsOnAClassicEngineRestoreOpacityAndTransform)
{
    const ZPixmap pm = ZPixmap::fromImage(testImage(10, 10));
    ASSERT_FALSE(pm.isNull());
    ZoTest::WarningCapture warnings;
    ClassicEngine engine;
    RecordingDevice device(&engine);
    ZPainter p(&device);
    engine.log.clear();
    p.translate(3, 3);
    p.setOpacity(0.8);
    const ZPainter::PixmapFragment fragments[] = {
        ZPainter::PixmapFragment::create(ZPointF(20, 20), ZRectF(0, 0, 10, 10)),
        ZPainter::PixmapFragment::create(ZPointF(50, 50), ZRectF(0, 0, 4, 10), 1, 1, 90, 0.5),
        ZPainter::PixmapFragment::create(ZPointF(0, 0), ZRectF(5, 5, 10, 10)),
    };
    p.drawPixmapFragments(fragments, 3, pm);
    ASSERT_EQ(warnings.seen.size(), 1u);
    EXPECT_EQ(warnings.seen[0], "ZPainter::drawPixmapFragments - the source rect is not contained by the pixmap's rectangle");
    EXPECT_EQ(p.transform(), ZTransform::fromTranslate(3, 3));
    EXPECT_DOUBLE_EQ(p.opacity(), 0.8);
    ASSERT_GE(engine.log.size(), 2u);
    EXPECT_EQ(engine.log[0], "pixmap 15,15,10,10 from 0,0,10,10");
    EXPECT_EQ(engine.log[1], "pixmap -2,-5,4,10 from 0,0,4,10") << "rotated about its centre by the transform";
    ASSERT_EQ(engine.pixmapTransforms.size(), 3u);
    const ZTransform &rotated = engine.pixmapTransforms[1];
    const ZPointF origin = rotated.map(ZPointF(0, 0));
    const ZPointF unitX = rotated.map(ZPointF(1, 0));
    EXPECT_NEAR(origin.x(), 53, 1e-9);
    EXPECT_NEAR(origin.y(), 53, 1e-9);
    EXPECT_NEAR(unitX.x(), 53, 1e-9) << "turned a quarter";
    EXPECT_NEAR(unitX.y(), 54, 1e-9);
    EXPECT_EQ(engine.log[2], "pixmap -5,-5,5,5 from 5,5,5,5") << "drawn anyway, cut to the pixmap";
}

TEST_F(PainterPixmaps, ClassicEnginePathsForPixmaps)
{
    ZPixmap pm = ZPixmap::fromImage(testImage(8, 4));
    ZPixmap small = pm;
    small.setDevicePixelRatio(0.5);
    ZBitmap bitmap(6, 6);
    ASSERT_FALSE(pm.isNull());
    ASSERT_TRUE(bitmap.isZBitmap());
    const ZPaintEngine::PaintEngineFeatures all = ZPaintEngine::AllFeatures;
    const ZPaintEngine::PaintEngineFeatures noPixmapTransform(all & ~ZPaintEngine::PixmapTransform);
    const struct
    {
        const char *name;
        ZPaintEngine::PaintEngineFeatures features;
        std::function<void(ZPainter &)> draw;
        Log expected;
    } cases[] = {
        {"at a point", all, [&](ZPainter &p) { p.drawPixmap(2, 3, pm); }, {"pixmap 2,3,8,4 from 0,0,8,4"}},
        {"moved by the translation", noPixmapTransform,
         [&](ZPainter &p) { p.translate(10, 20); p.drawPixmap(2, 3, pm); }, {"pixmap 12,23,8,4 from 0,0,8,4"}},
        {"a ratio below 1 draws at pixel size", all, [&](ZPainter &p) { p.drawPixmap(ZPointF(0, 0), small); },
         {"pixmap 0,0,8,4 from 0,0,8,4"}},
        {"rectangle to rectangle", all,
         [&](ZPainter &p) { p.drawPixmap(ZRectF(1, 1, 16, 8), pm, ZRectF(0, 0, 8, 4)); },
         {"pixmap 1,1,16,8 from 0,0,8,4"}},
        {"bitmap in opaque mode gets its background first", all,
         [&](ZPainter &p) {
             p.setBackgroundMode(Zo::OpaqueMode);
             p.drawPixmap(ZPointF(1, 2), bitmap);
         },
         {"rectF 1,2,6,6", "pixmap 1,2,6,6 from 0,0,6,6"}},
        {"null pixmap", all, [&](ZPainter &p) { p.drawPixmap(0, 0, ZPixmap()); }, {}},
    };
    for (const auto &c : cases) {
        ClassicEngine engine(c.features);
        RecordingDevice device(&engine);
        ZPainter p(&device);
        engine.log.clear();
        c.draw(p);
        EXPECT_EQ(engine.log, c.expected) << c.name;
        EXPECT_EQ(p.backgroundMode() == Zo::OpaqueMode, std::string(c.name).find("opaque") != std::string::npos);
    }
}

TEST_F(PainterPixmaps, ExtendedEnginesGetPixmapCallsAsGiven)
{
    const ZPixmap pm = ZPixmap::fromImage(testImage(8, 4));
    RecordingExEngine ex;
    RecordingDevice device(&ex);
    ZPainter p(&device);
    ex.log.clear();
    p.drawPixmap(ZPointF(1, 2), pm);
    p.drawPixmap(ZRectF(0, 0, -1, -1), pm, ZRectF(2, 0, 0, 0));
    EXPECT_EQ(ex.log, (Log{"pixmapAt 1,2", "pixmap 0,0,6,4 from 2,0,6,4"}));
}

} // namespace

namespace {

// A classic engine that keeps the images it receives, to see what the fallback rendered.
class ImageKeepingEngine : public ClassicEngine
{
public:
    using ClassicEngine::ClassicEngine;
    void drawImage(const ZRectF &r, const ZImage &img, const ZRectF &sr, Zo::ImageConversionFlags f) override
    {
        ClassicEngine::drawImage(r, img, sr, f);
        targets.push_back(r);
        images.push_back(img);
    }
    std::vector<ZRectF> targets;
    std::vector<ZImage> images;
};

struct FallbackCase
{
    const char *name;
    std::function<void(ZPainter &)> setup;
    std::function<void(ZPainter &)> draw;
};

const FallbackCase fallbackCases[] = {
    {"translucent ellipse", [](ZPainter &p) { p.setPen(Zo::NoPen); p.setBrush(ZColor(255, 0, 0, 128)); },
     [](ZPainter &p) { p.drawEllipse(ZRectF(10.5, 5, 30, 20)); }},
    {"cosmetic pen grows the area", [](ZPainter &p) { p.setPen(ZPen(ZColor(0, 0, 255, 128), 0)); },
     [](ZPainter &p) {
         ZPainterPath path;
         path.addRect(ZRectF(20, 10, 15, 12));
         p.drawPath(path);
     }},
    {"wide pen under a rotation",
     [](ZPainter &p) {
         p.setPen(ZPen(ZColor(0, 128, 0, 200), 4));
         p.setBrush(ZColor(255, 0, 0, 100));
         p.translate(60, 40);
         p.rotate(30);
     },
     [](ZPainter &p) { p.drawRect(ZRectF(-15, -10, 30, 20)); }},
    {"clipped to a rectangle",
     [](ZPainter &p) {
         p.setPen(Zo::NoPen);
         p.setBrush(ZColor(255, 0, 0, 128));
         p.setClipRect(ZRect(15, 8, 10, 6));
     },
     [](ZPainter &p) { p.drawEllipse(ZRectF(10, 5, 30, 20)); }},
    {"antialiased path", [](ZPainter &p) { p.setRenderHint(ZPainter::Antialiasing); p.setBrush(ZColor(0, 0, 255, 90)); },
     [](ZPainter &p) {
         ZPainterPath path;
         path.moveTo(5, 5);
         path.cubicTo(80, 0, 20, 90, 150, 60);
         path.closeSubpath();
         p.drawPath(path);
     }},
};

// What the raster engine paints for the same state and shape on a device-sized image.
ZImage rasterReference(const FallbackCase &c, int w, int h)
{
    ZImage ref(w, h, ZImage::Format_ARGB32_Premultiplied);
    ref.fill(0);
    ZPainter p(&ref);
    c.setup(p);
    c.draw(p);
    p.end();
    return ref;
}

struct FallbackRun
{
    std::vector<ZRectF> targets;
    std::vector<ZImage> images;
};

FallbackRun runFallback(const FallbackCase &c)
{
    // Without alpha blending a translucent pen or brush has to go through an image.
    ImageKeepingEngine engine(ZPaintEngine::PaintEngineFeatures(ZPaintEngine::AllFeatures & ~ZPaintEngine::AlphaBlend));
    RecordingDevice device(&engine, 200, 100);
    ZPainter p(&device);
    c.setup(p);
    const ZTransform before = p.transform();
    c.draw(p);
    EXPECT_EQ(p.transform(), before) << c.name << ": the identity used for the image is undone";
    p.end();
    return {engine.targets, engine.images};
}

class PainterFallback : public ::testing::Test
{
protected:
    void TearDown() override
    {
        unsetenv("ZO_PAINT_FALLBACK_OVERLAY");
        zo_painter_reset_environment_cache();
    }
};

// The image handed to the engine holds exactly what the raster engine paints there directly,
// and nothing the shape does not touch is left outside it.
TEST_F(PainterFallback, ImageHoldsWhatTheRasterEnginePaints)
{
    unsetenv("ZO_PAINT_FALLBACK_OVERLAY");
    zo_painter_reset_environment_cache();
    for (const FallbackCase &c : fallbackCases) {
        const FallbackRun run = runFallback(c);
        ASSERT_EQ(run.images.size(), 1u) << c.name;
        const ZImage &img = run.images[0];
        const ZRect target = run.targets[0].toRect();
        EXPECT_EQ(ZRectF(target), run.targets[0]) << c.name << ": whole pixels";
        ASSERT_EQ(img.size(), target.size()) << c.name;
        EXPECT_EQ(img.format(), ZImage::Format_ARGB32_Premultiplied) << c.name;
        const ZImage ref = rasterReference(c, 200, 100);
        int differing = 0;
        int outside = 0;
        for (int y = 0; y < ref.height(); ++y)
            for (int x = 0; x < ref.width(); ++x) {
                if (target.contains(x, y)) {
                    differing += img.pixel(x - target.x(), y - target.y()) != ref.pixel(x, y);
                } else {
                    outside += ref.pixel(x, y) != 0;
                }
            }
        EXPECT_EQ(differing, 0) << c.name;
        EXPECT_EQ(outside, 0) << c.name << ": the image must cover every touched pixel";
    }
}

TEST_F(PainterFallback, ClipBoundsTheImage)
{
    const FallbackRun run = runFallback(fallbackCases[3]);
    ASSERT_EQ(run.targets.size(), 1u);
    EXPECT_EQ(run.targets[0], ZRectF(15, 8, 10, 6));
}

// The overlay tints what the fallback drew with the magenta tile at half opacity, and only that.
TEST_F(PainterFallback, OverlayTintsOnlyTheEmulatedPixels)
{
    const FallbackCase &c = fallbackCases[0]; // red, no blue anywhere
    setenv("ZO_PAINT_FALLBACK_OVERLAY", "1", 1);
    zo_painter_reset_environment_cache();
    const FallbackRun tinted = runFallback(c);
    unsetenv("ZO_PAINT_FALLBACK_OVERLAY");
    zo_painter_reset_environment_cache();
    const FallbackRun plain = runFallback(c);
    ASSERT_EQ(tinted.images.size(), 1u);
    ASSERT_EQ(plain.images.size(), 1u);
    const ZImage &a = tinted.images[0];
    const ZImage &b = plain.images[0];
    ASSERT_EQ(a.size(), b.size());
    int covered = 0;
    int blued = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const ZRgb ta = a.pixel(x, y);
            const ZRgb pb = b.pixel(x, y);
            ASSERT_EQ(zBlue(pb), 0) << x << "," << y;
            EXPECT_NEAR(zAlpha(ta), zAlpha(pb), 1) << x << "," << y << ": source-atop keeps coverage";
            if (zAlpha(pb) == 0) {
                EXPECT_EQ(ta, 0u) << x << "," << y;
                continue;
            }
            ++covered;
            blued += zBlue(ta) > 0;
        }
    ASSERT_GT(covered, 0);
    // The tile's diagonal line is drawn in the default black pen, so a few pixels stay unblued.
    EXPECT_GT(blued, covered * 3 / 4);
}

} // namespace
