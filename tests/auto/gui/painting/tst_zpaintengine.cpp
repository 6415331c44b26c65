#include "recordingengine.h"

#include "../../../shared/messagecapture.h"
#include "corelib/tools/zline.h"
#include "gui/image/zbitmap.h"
#include "gui/image/zpixmap.h"
#include "gui/kernel/zguiapplication.h"
#include "gui/painting/zpaintengine_p.h"
#include "gui/painting/zpainter_p.h"

#include <gtest/gtest.h>

using namespace ZoTest;
using Log = std::vector<std::string>;

// ---- the state record

static ZLinearGradient zt_gradient(ZGradient::CoordinateMode mode)
{
    ZLinearGradient g(0, 0, 1, 1);
    g.setCoordinateMode(mode);
    return g;
}

TEST(ZPainterState, DefaultsAreThoseOfAFreshPainter)
{
    ZPainterState s;
    EXPECT_EQ(s.backgroundBrush.style(), Zo::SolidPattern);
    EXPECT_EQ(s.backgroundBrush.color(), ZColor(Zo::white));
    EXPECT_EQ(s.brush.style(), Zo::NoBrush);
    EXPECT_TRUE(s.clipEnabled);
    EXPECT_FALSE(s.worldMatrixEnabled);
    EXPECT_FALSE(s.viewTransformEnabled);
    EXPECT_EQ(s.clipOperation, Zo::NoClip);
    EXPECT_EQ(s.backgroundMode, Zo::TransparentMode);
    EXPECT_EQ(s.compositionMode, ZPainter::CompositionMode_SourceOver);
    EXPECT_EQ(s.opacity, 1.0);
    EXPECT_EQ(s.window.width(), 0);
    EXPECT_EQ(s.viewport.height(), 0);
    EXPECT_EQ(s.state(), 0u);
}

TEST(ZPainterState, CopyKeepsDirtyFlagsButStartsChangesAgain)
{
    ZPainterState s;
    s.pen = ZPen(Zo::red);
    s.opacity = 0.25;
    s.clipEntries.append(ZPainterClipEntry(ZRect(1, 2, 3, 4), Zo::IntersectClip));
    s.redirectionTransform = ZTransform::fromTranslate(5, 6);
    s.emulationFlags = ZEmulateOpaqueBackground;
    s.changesSinceSave = 0x41;
    s.clipEnabled = false;
    RecordingEngine e(0);
    e.setTestState(&s);
    e.setDirty(ZPaintEngine::DirtyPen | ZPaintEngine::DirtyOpacity);

    ZPainterState copy(&s);
    EXPECT_EQ(copy.state(), uint(ZPaintEngine::DirtyPen | ZPaintEngine::DirtyOpacity));
    EXPECT_EQ(copy.changesSinceSave, 0u);
    EXPECT_EQ(copy.pen.color(), ZColor(Zo::red));
    EXPECT_EQ(copy.opacity, 0.25);
    ASSERT_EQ(copy.clipEntries.size(), 1);
    EXPECT_EQ(copy.clipEntries.at(0).kind, ZPainterClipEntry::RectClip);
    EXPECT_EQ(copy.clipEntries.at(0).rect, ZRect(1, 2, 3, 4));
    EXPECT_EQ(copy.redirectionTransform, ZTransform::fromTranslate(5, 6));
    EXPECT_EQ(copy.emulationFlags, uint(ZEmulateOpaqueBackground));
    EXPECT_FALSE(copy.clipEnabled);
}

TEST(ZPainterState, InitResetsAllButTheRedirection)
{
    ZPainterState s;
    s.pen = ZPen(Zo::red);
    s.brush = ZBrush(Zo::blue);
    s.backgroundBrush = ZBrush(Zo::black);
    s.backgroundMode = Zo::OpaqueMode;
    s.worldMatrixEnabled = true;
    s.viewTransformEnabled = true;
    s.clipEnabled = false;
    s.window = ZRect(1, 1, 5, 5);
    s.viewport = ZRect(2, 2, 5, 5);
    s.clipOperation = Zo::ReplaceClip;
    s.clipRegion = ZRegion(0, 0, 3, 3);
    s.clipEntries.append(ZPainterClipEntry(ZRectF(0, 0, 1, 1), Zo::ReplaceClip));
    s.worldTransform = ZTransform::fromTranslate(1, 1);
    s.deviceTransform = ZTransform::fromTranslate(2, 2);
    s.redirectionTransform = ZTransform::fromTranslate(3, 3);
    s.compositionMode = ZPainter::CompositionMode_Xor;
    s.emulationFlags = 7;
    s.changesSinceSave = 7;
    s.renderHints = ZPainter::Antialiasing;
    s.opacity = 0.5;
    RecordingEngine e(0);
    e.setTestState(&s);
    e.setDirty(ZPaintEngine::AllDirty);

    ZPainter *marker = reinterpret_cast<ZPainter *>(&s);
    s.init(marker);
    EXPECT_EQ(s.painter, marker);
    EXPECT_EQ(s.pen, ZPen());
    EXPECT_EQ(s.brush.style(), Zo::NoBrush);
    EXPECT_EQ(s.backgroundBrush, ZBrush(Zo::white));
    EXPECT_EQ(s.backgroundMode, Zo::TransparentMode);
    EXPECT_FALSE(s.worldMatrixEnabled);
    EXPECT_FALSE(s.viewTransformEnabled);
    EXPECT_TRUE(s.clipEnabled);
    EXPECT_EQ(s.window, ZRect());
    EXPECT_EQ(s.viewport, ZRect());
    EXPECT_EQ(s.clipOperation, Zo::NoClip);
    EXPECT_TRUE(s.clipRegion.isEmpty());
    EXPECT_TRUE(s.clipEntries.isEmpty());
    EXPECT_TRUE(s.worldTransform.isIdentity());
    EXPECT_TRUE(s.deviceTransform.isIdentity());
    EXPECT_EQ(s.redirectionTransform, ZTransform::fromTranslate(3, 3));
    EXPECT_EQ(s.compositionMode, ZPainter::CompositionMode_SourceOver);
    EXPECT_EQ(s.emulationFlags, 0u);
    EXPECT_EQ(s.changesSinceSave, 0u);
    EXPECT_EQ(s.state(), 0u);
    EXPECT_EQ(int(s.renderHints), 0);
    EXPECT_EQ(s.opacity, 1.0);
}

TEST(ZPaintEngineState, AccessorsReadThePainterState)
{
    ZPainterState s;
    s.worldTransform = ZTransform::fromScale(2, 2);
    s.deviceTransform = ZTransform::fromTranslate(7, 9);
    s.clipEnabled = false;
    s.backgroundMode = Zo::OpaqueMode;
    const ZPaintEngineState &view = s;
    EXPECT_EQ(view.transform(), ZTransform::fromTranslate(7, 9)); // the device transform, not the world one
    EXPECT_EQ(view.matrix().dx(), 7);
    EXPECT_FALSE(view.isClipEnabled());
    EXPECT_EQ(view.backgroundMode(), Zo::OpaqueMode);
}

TEST(ZPaintEngineState, ResolvingIsNeededOnlyForObjectBoundingGradients)
{
    struct Case {
        const char *name;
        ZBrush brush;
        bool needs;
    } cases[] = {
        {"solid", ZBrush(Zo::red), false},
        {"none", ZBrush(), false},
        {"linear logical", ZBrush(zt_gradient(ZGradient::LogicalMode)), false},
        {"linear stretch", ZBrush(zt_gradient(ZGradient::StretchToDeviceMode)), false},
        {"linear object", ZBrush(zt_gradient(ZGradient::ObjectBoundingMode)), true},
    };
    ZRadialGradient radial(0.5, 0.5, 0.5);
    radial.setCoordinateMode(ZGradient::ObjectBoundingMode);
    ZConicalGradient conical(0.5, 0.5, 0);
    conical.setCoordinateMode(ZGradient::ObjectBoundingMode);

    for (const Case &c : cases) {
        ZPainterState s;
        s.brush = c.brush;
        EXPECT_EQ(s.brushNeedsResolving(), c.needs) << c.name;
        EXPECT_FALSE(s.penNeedsResolving()) << c.name;
        s.pen.setBrush(c.brush);
        EXPECT_EQ(s.penNeedsResolving(), c.needs) << c.name;
    }
    EXPECT_TRUE(zo_brush_needs_object_bounding_resolve(ZBrush(radial)));
    EXPECT_TRUE(zo_brush_needs_object_bounding_resolve(ZBrush(conical)));
}

// ---- engine basics

TEST(ZPaintEngine, ConstructionAndDirtyFlags)
{
    RecordingEngine e(0, ZPaintEngine::PainterPaths | ZPaintEngine::AlphaBlend);
    EXPECT_FALSE(e.isActive());
    EXPECT_FALSE(e.isExtended());
    EXPECT_FALSE(e.autoDestruct());
    EXPECT_EQ(e.painter(), nullptr);
    EXPECT_TRUE(e.hasFeature(ZPaintEngine::PainterPaths));
    EXPECT_TRUE(e.hasFeature(ZPaintEngine::PainterPaths | ZPaintEngine::BlendModes)); // any bit
    EXPECT_FALSE(e.hasFeature(ZPaintEngine::BlendModes));

    ZPainterState s;
    e.setTestState(&s);
    e.setDirty(ZPaintEngine::DirtyPen | ZPaintEngine::DirtyClipPath);
    EXPECT_TRUE(e.testDirty(ZPaintEngine::DirtyClipPath));
    EXPECT_TRUE(e.testDirty(ZPaintEngine::DirtyBrush | ZPaintEngine::DirtyPen));
    e.clearDirty(ZPaintEngine::DirtyPen);
    EXPECT_FALSE(e.testDirty(ZPaintEngine::DirtyPen));
    EXPECT_EQ(s.state(), uint(ZPaintEngine::DirtyClipPath));
    e.syncState();
    EXPECT_EQ(e.log, Log({"updateState 0x100"}));
}

TEST(ZPaintEngine, FixNegRect)
{
    struct Case {
        int x, y, w, h, ex, ey, ew, eh;
    } cases[] = {
        {10, 20, -4, 5, 7, 20, 4, 5},
        {10, 20, 4, -5, 10, 16, 4, 5},
        {0, 0, -1, -1, 0, 0, 1, 1},
        {3, 4, 5, 6, 3, 4, 5, 6},
    };
    RecordingEngine e(0);
    for (const Case &c : cases) {
        int x = c.x, y = c.y, w = c.w, h = c.h;
        e.fix_neg_rect(&x, &y, &w, &h);
        EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({c.ex, c.ey, c.ew, c.eh}));
    }
}

// ---- default fallbacks of a classic engine

struct Fallback {
    const char *name;
    uint implemented;
    ZPaintEngine::PaintEngineFeatures features;
    void (*call)(ZPaintEngine *e, ZPainterState *s);
    Log expected;
};

class ClassicFallbacks : public testing::TestWithParam<int>
{
};

static const ZPaintEngine::PaintEngineFeatures zt_paths = ZPaintEngine::PainterPaths;
static const ZPaintEngine::PaintEngineFeatures zt_none = ZPaintEngine::PaintEngineFeatures();

static const Fallback zt_fallbacks[] = {
    {"rects to paths", RecordingEngine::ImplPath, zt_paths,
     [](ZPaintEngine *e, ZPainterState *) {
         const ZRectF r[2] = {ZRectF(1, 2, 3, 4), ZRectF(5, 5, 1, 1)};
         e->drawRects(r, 2);
     },
     {"rectsF 2 1,2 3x4", "path 5", "path 5"}},
    {"rects with an empty one on the path route skip it", RecordingEngine::ImplPath, zt_paths,
     [](ZPaintEngine *e, ZPainterState *) {
         const ZRectF r[2] = {ZRectF(1, 2, 0, 0), ZRectF(5, 5, 1, 1)};
         e->drawRects(r, 2);
     },
     {"rectsF 2 1,2 0x0", "path 5"}},
    {"rects to convex polygons without paths", RecordingEngine::ImplPolygonF, zt_none,
     [](ZPaintEngine *e, ZPainterState *) {
         const ZRectF r(1, 2, 3, 4);
         e->drawRects(&r, 1);
     },
     {"rectsF 1 1,2 3x4", "polygonF 2 4 1,2 4,2 4,6 1,6"}},
    {"rects needing resolving avoid paths", RecordingEngine::ImplPath | RecordingEngine::ImplPolygonF, zt_paths,
     [](ZPaintEngine *e, ZPainterState *s) {
         s->brush = ZBrush(zt_gradient(ZGradient::ObjectBoundingMode));
         const ZRectF r(0, 0, 2, 2);
         e->drawRects(&r, 1);
     },
     {"rectsF 1 0,0 2x2", "polygonF 2 4 0,0 2,0 2,2 0,2"}},
    {"integer rects in batches of 256", RecordingEngine::ImplRectsF, zt_none,
     [](ZPaintEngine *e, ZPainterState *) {
         std::vector<ZRect> r(300, ZRect(1, 1, 2, 2));
         e->drawRects(r.data(), 300);
     },
     {"rectsI 300", "rectsF 256 1,1 2x2", "rectsF 44 1,1 2x2"}},
    {"a line becomes a polyline", RecordingEngine::ImplPolygonF, zt_none,
     [](ZPaintEngine *e, ZPainterState *) {
         const ZLineF l(1, 2, 3, 4);
         e->drawLines(&l, 1);
     },
     {"linesF 1", "polygonF 3 2 1,2 3,4"}},
    {"a zero-length line with a square cap becomes a point", RecordingEngine::ImplPointsF, zt_none,
     [](ZPaintEngine *e, ZPainterState *) {
         const ZLineF l(1, 2, 1, 2);
         e->drawLines(&l, 1);
     },
     {"linesF 1", "pointsF 1 1,2"}},
    {"a zero-length line with a flat cap draws nothing", RecordingEngine::ImplPointsF, zt_none,
     [](ZPaintEngine *e, ZPainterState *s) {
         s->pen.setCapStyle(Zo::FlatCap);
         const ZLineF l(1, 2, 1, 2);
         e->drawLines(&l, 1);
     },
     {"linesF 1"}},
    {"integer lines convert", RecordingEngine::ImplLinesF, zt_none,
     [](ZPaintEngine *e, ZPainterState *) {
         std::vector<ZLine> l(257, ZLine(0, 0, 1, 1));
         e->drawLines(l.data(), 257);
     },
     {"linesI 257", "linesF 256", "linesF 1"}},
    {"an ellipse is a path with paths", RecordingEngine::ImplPath, zt_paths,
     [](ZPaintEngine *e, ZPainterState *) { e->drawEllipse(ZRect(0, 0, 10, 20)); },
     {"ellipseI", "ellipseF 0,0 10x20", "path 13"}},
    {"float polygons round halves upwards", RecordingEngine::ImplPolygonI, zt_none,
     [](ZPaintEngine *e, ZPainterState *) {
         const ZPointF p[3] = {ZPointF(0.5, -0.5), ZPointF(1.49, 2.5), ZPointF(-1.5, -2.51)};
         e->drawPolygon(p, 3, ZPaintEngine::WindingMode);
     },
     {"polygonF 1 3 0.5,-0.5 1.49,2.5 -1.5,-2.51", "polygonI 1 3 1,0 1,3 -1,-3"}},
    {"integer polygons convert", RecordingEngine::ImplPolygonF, zt_none,
     [](ZPaintEngine *e, ZPainterState *) {
         const ZPoint p[2] = {ZPoint(3, 4), ZPoint(-5, 6)};
         e->drawPolygon(p, 2, ZPaintEngine::OddEvenMode);
     },
     {"polygonI 0 2 3,4 -5,6", "polygonF 0 2 3,4 -5,6"}},
    {"integer points in batches of 256", RecordingEngine::ImplPointsF, zt_none,
     [](ZPaintEngine *e, ZPainterState *) {
         std::vector<ZPoint> p(513, ZPoint(2, 3));
         e->drawPoints(p.data(), 513);
     },
     {"pointsI 513", "pointsF 256 2,3 2,3 2,3 2,3", "pointsF 256 2,3 2,3 2,3 2,3", "pointsF 1 2,3"}},
    {"points without a painter draw nothing", 0, zt_none,
     [](ZPaintEngine *e, ZPainterState *) {
         const ZPointF p(1, 1);
         e->drawPoints(&p, 1);
     },
     {"pointsF 1 1,1"}},
};

TEST_P(ClassicFallbacks, CallReachesThePrimitives)
{
    const Fallback &f = zt_fallbacks[GetParam()];
    RecordingEngine e(f.implemented, f.features);
    ZPainterState s;
    e.setTestState(&s);
    f.call(&e, &s);
    EXPECT_EQ(e.log, f.expected) << f.name;
}

INSTANTIATE_TEST_SUITE_P(Table, ClassicFallbacks,
                         testing::Range(0, int(sizeof(zt_fallbacks) / sizeof(zt_fallbacks[0]))));

TEST(ZPaintEngine, EllipseWithoutPathsIsAConvexPolygonOnTheEllipse)
{
    RecordingEngine e(RecordingEngine::ImplPolygonF);
    ZPainterState s;
    e.setTestState(&s);
    e.drawEllipse(ZRectF(0, 0, 20, 10));
    ASSERT_EQ(e.log.size(), 2u);
    EXPECT_EQ(e.log[1].rfind("polygonF 2 ", 0), 0u) << e.log[1];
    EXPECT_GT(std::stoi(e.log[1].substr(11)), 12); // flattened curves, not just the controls
}

TEST(ZPaintEngine, DrawPathDefaultWarnsOnlyWhenPathsAreClaimed)
{
    ZPainterState s;
    {
        WarningCapture warnings;
        RecordingEngine e(0, ZPaintEngine::PainterPaths);
        e.setTestState(&s);
        e.ZPaintEngine::drawPath(ZPainterPath());
        EXPECT_EQ(warnings.seen,
                  std::vector<std::string>({"ZPaintEngine::drawPath: Must be implemented when feature PainterPaths is set"}));
    }
    {
        WarningCapture warnings;
        RecordingEngine e(0);
        e.setTestState(&s);
        e.ZPaintEngine::drawPath(ZPainterPath());
        EXPECT_TRUE(warnings.seen.empty());
    }
}

static void zt_polygon_on_bare_engine()
{
    RecordingEngine e(0);
    ZPainterState s;
    e.setTestState(&s);
    const ZPointF p[2] = {ZPointF(0, 0), ZPointF(1, 1)};
    e.drawPolygon(p, 2, ZPaintEngine::ConvexMode);
}

TEST(ZPaintEngineDeathTest, PolygonWithNeitherOverloadStops)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(zt_polygon_on_bare_engine(), "At least one drawPolygon function must be implemented");
}

// ---- system clip and rectangle

class SystemEngine : public RecordingEngine
{
public:
    SystemEngine() : RecordingEngine(0) {}
    ZPaintEnginePrivate *priv() { return d_ptr.get(); }
};

TEST(ZPaintEngine, SystemClipFollowsTransformAndViewport)
{
    {
        SystemEngine e;
        e.setSystemClip(ZRegion(0, 0, 10, 10));
        e.priv()->setSystemTransform(ZTransform::fromTranslate(0.5, 0.5));
        EXPECT_EQ(e.systemClip(), ZRegion(1, 1, 10, 10)); // rounded, not a mapped region
    }
    {
        SystemEngine e;
        e.priv()->setSystemTransform(ZTransform::fromScale(2, 2));
        e.setSystemClip(ZRegion(1, 1, 10, 10));
        EXPECT_EQ(e.systemClip(), ZRegion(2, 2, 20, 20));
    }
    {
        SystemEngine e;
        e.priv()->setSystemViewport(ZRegion(100, 200, 10, 10));
        e.setSystemClip(ZRegion(0, 0, 10, 10));
        EXPECT_EQ(e.systemClip(), ZRegion(100, 200, 1, 1)); // never an empty clip
    }
    {
        SystemEngine e; // neither flag: stored as given
        e.setSystemClip(ZRegion(3, 3, 4, 4));
        EXPECT_EQ(e.systemClip(), ZRegion(3, 3, 4, 4));
    }
}

TEST(ZPaintEngine, SystemRectWhileActiveWarnsButIsStored)
{
    RecordingEngine e(0);
    {
        WarningCapture warnings;
        e.setSystemRect(ZRect(1, 2, 3, 4));
        EXPECT_TRUE(warnings.seen.empty());
    }
    e.setActive(true);
    WarningCapture warnings;
    e.setSystemRect(ZRect(5, 6, 7, 8));
    EXPECT_EQ(warnings.last(), "ZPaintEngine::setSystemRect: Should not be changed while engine is active");
    EXPECT_EQ(e.systemRect(), ZRect(5, 6, 7, 8));
}

// ---- tiled pixmaps and images

TEST(ZPaintEngine, SmallTilesGrowByDoubling)
{
    struct Case {
        ZSize pixmap;
        ZSizeF area;
        ZSize tile;
    } cases[] = {
        {ZSize(16, 16), ZSizeF(1000, 1000), ZSize(512, 64)},
        {ZSize(16, 16), ZSizeF(20, 20), ZSize(16, 16)},
        {ZSize(10, 20), ZSizeF(100, 1000), ZSize(80, 640)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zo_paint_engine_tile_size(c.pixmap, c.area), c.tile)
            << c.pixmap.width() << "x" << c.pixmap.height();
}

class GuiApp
{
public:
    GuiApp() : app(argc, argv) {}
    int argc = 1;
    char name[8] = "tst";
    char *argv[2] = {name, nullptr};
    ZGuiApplication app;
};

TEST(ZPaintEngine, LargePixmapTilesTheAreaFromTheOffset)
{
    GuiApp gui;
    RecordingEngine e(0);
    ZPainterState s;
    e.setTestState(&s);
    ZPixmap pm(100, 100); // 10000 pixels: tiled as it is
    e.drawTiledPixmap(ZRectF(0, 0, 250, 120), pm, ZPointF(10, 20));
    EXPECT_EQ(e.log, Log({
                         "pixmap 0,0 90x80 100x100 10,20 90x80",
                         "pixmap 90,0 100x80 100x100 0,20 100x80",
                         "pixmap 190,0 60x80 100x100 0,20 60x80",
                         "pixmap 0,80 90x40 100x100 10,0 90x40",
                         "pixmap 90,80 100x40 100x100 0,0 100x40",
                         "pixmap 190,80 60x40 100x100 0,0 60x40",
                     }));
}

// Keeps the pixmaps it is asked to draw, to look at the grown tile.
class TileKeepingEngine : public RecordingEngine
{
public:
    TileKeepingEngine() : RecordingEngine(0) {}
    void drawPixmap(const ZRectF &r, const ZPixmap &pm, const ZRectF &sr) override
    {
        RecordingEngine::drawPixmap(r, pm, sr);
        pixmaps.push_back(pm);
        targets.push_back(r);
    }
    std::vector<ZPixmap> pixmaps;
    std::vector<ZRectF> targets;
};

// A small pixmap is repeated into a larger tile through a painter on that tile: every tile
// pixel must be the source pixel it repeats, translucent ones included, and the tiles must
// cover the area exactly once.
TEST(ZPaintEngine, SmallPixmapIsRepeatedIntoTheTileItDraws)
{
    GuiApp gui;
    const struct
    {
        const char *name;
        ZImage::Format format;
        bool translucent;
    } cases[] = {
        {"translucent", ZImage::Format_ARGB32_Premultiplied, true},
        {"opaque", ZImage::Format_RGB32, false},
    };
    for (const auto &c : cases) {
        ZImage src(5, 3, c.format);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                src.setPixel(x, y, c.translucent ? zPremultiply(zRgba(50 * x, 80 * y, 200, 60 + 40 * x))
                                                 : zRgb(50 * x, 80 * y, 200));
        const ZPixmap pm = ZPixmap::fromImage(src);
        ASSERT_EQ(pm.hasAlphaChannel(), c.translucent) << c.name;
        TileKeepingEngine e;
        ZPainterState s;
        e.setTestState(&s);
        const ZRectF area(3, 4, 100, 40);
        e.drawTiledPixmap(area, pm, ZPointF(2, 1));
        ASSERT_FALSE(e.pixmaps.empty()) << c.name;
        const ZImage tile = e.pixmaps[0].toImage().convertToFormat(ZImage::Format_ARGB32);
        EXPECT_EQ(tile.size(), zo_paint_engine_tile_size(pm.size(), area.size())) << c.name;
        const ZImage ref = src.convertToFormat(ZImage::Format_ARGB32);
        int wrong = 0;
        for (int y = 0; y < tile.height(); ++y)
            for (int x = 0; x < tile.width(); ++x)
                wrong += tile.pixel(x, y) != ref.pixel(x % 5, y % 3);
        EXPECT_EQ(wrong, 0) << c.name;
        double covered = 0;
        for (size_t i = 0; i < e.targets.size(); ++i) {
            EXPECT_EQ(e.pixmaps[i].cacheKey(), e.pixmaps[0].cacheKey()) << c.name << ": one tile";
            EXPECT_TRUE(area.contains(e.targets[i])) << c.name;
            covered += e.targets[i].width() * e.targets[i].height();
        }
        EXPECT_EQ(covered, area.width() * area.height()) << c.name;
    }
}

TEST(ZPaintEngine, ImageSourceIsCutToWholePixelsBeforeConversion)
{
    GuiApp gui;
    RecordingEngine e(0);
    ZPainterState s;
    e.setTestState(&s);
    ZImage image(40, 30, ZImage::Format_ARGB32);
    image.fill(0);
    e.drawImage(ZRectF(5, 5, 20, 20), image, ZRectF(0.5, 0.5, 10.2, 10.2));
    e.drawImage(ZRectF(0, 0, 40, 30), image, ZRectF(0, 0, 40, 30));
    EXPECT_EQ(e.log, Log({"pixmap 5,5 20x20 11x11 0,0 11x11", "pixmap 0,0 40x30 40x30 0,0 40x30"}));
}

// ---- defaults that go through the engine's painter

class RecordingDevice : public ZPaintDevice
{
public:
    explicit RecordingDevice(ZPaintEngine *e) : engine(e) {}
    ZPaintEngine *paintEngine() const override { return engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case MetricWidth:
        case MetricHeight:
            return 100;
        case MetricDepth:
            return 32;
        case MetricDpiX:
        case MetricDpiY:
        case MetricPhysicalDpiX:
        case MetricPhysicalDpiY:
            return 96;
        case MetricDevicePixelRatio:
            return 1;
        default:
            return 0;
        }
    }

private:
    ZPaintEngine *engine;
};

TEST(ZPaintEngine, PointsAreSmallShapesDrawnThroughThePainter)
{
    struct Case {
        const char *name;
        ZPen pen;
        ZTransform transform;
        std::string shape; // the primitive that reaches the engine
    } cases[] = {
        {"width 0 is a 1x1 square", ZPen(ZBrush(Zo::black), 0, Zo::SolidLine, Zo::SquareCap), ZTransform(),
         "rectsF 1 4.5,4.5 1x1"},
        {"round cap is an ellipse", ZPen(ZBrush(Zo::black), 4, Zo::SolidLine, Zo::RoundCap), ZTransform(),
         "ellipseF 3,3 4x4"},
        {"cosmetic pen maps the point, not the size", ZPen(ZBrush(Zo::black), 0, Zo::SolidLine, Zo::FlatCap),
         ZTransform::fromScale(2, 2), "rectsF 1 9.5,9.5 1x1"},
    };
    for (const Case &c : cases) {
        RecordingEngine e(RecordingEngine::ImplRectsF | RecordingEngine::ImplEllipseF | RecordingEngine::ImplPath
                              | RecordingEngine::ImplPolygonF,
                          ZPaintEngine::AllFeatures);
        RecordingDevice device(&e);
        ZPainter p(&device);
        ASSERT_TRUE(p.isActive()) << c.name;
        p.setPen(c.pen);
        p.setTransform(c.transform);
        e.log.clear();
        const ZPointF pt(5, 5);
        e.drawPoints(&pt, 1);
        std::vector<std::string> shapes;
        for (const std::string &line : e.log)
            if (line.rfind("rectsF", 0) == 0 || line.rfind("ellipseF", 0) == 0)
                shapes.push_back(line);
        EXPECT_EQ(shapes, std::vector<std::string>({c.shape})) << c.name;
        EXPECT_EQ(p.pen(), c.pen) << c.name; // restored
        EXPECT_EQ(p.transform(), c.transform) << c.name;
        p.end();
    }
}
