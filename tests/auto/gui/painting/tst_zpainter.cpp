#include "painterfixture.h"

#include "corelib/kernel/zmetaobject.h"
#include "gui/image/zimage.h"
#include "gui/painting/zemulationpaintengine_p.h"
#include "gui/painting/zpainterprivate_p.h"
#include "shared/coreapplicationfixture.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <thread>

using namespace PainterTest;

namespace {

struct ClassicPainter : ::testing::Test
{
    ClassicEngine engine{ZPaintEngine::AllFeatures};
    RecordingDevice device{&engine};
};

TEST_F(ClassicPainter, BeginSetsDefaultsAndEndReleases)
{
    ZPainter p;
    ASSERT_TRUE(p.begin(&device));
    EXPECT_TRUE(p.isActive());
    EXPECT_EQ(p.paintEngine(), &engine);
    EXPECT_EQ(p.device(), &device);
    EXPECT_TRUE(engine.isActive());
    EXPECT_EQ(device.painterCount(), 1);
    EXPECT_EQ(p.renderHints(), ZPainter::RenderHints(ZPainter::TextAntialiasing));
    EXPECT_EQ(engine.windowAtBegin, ZRect(0, 0, 1024, 1024)) << "a window the engine can scale by while it begins";
    EXPECT_EQ(p.window(), ZRect(0, 0, 200, 100));
    EXPECT_EQ(p.viewport(), ZRect(0, 0, 200, 100));
    EXPECT_EQ(p.layoutDirection(), Zo::LayoutDirectionAuto);
    EXPECT_FALSE(p.hasClipping());
    ASSERT_TRUE(p.end());
    EXPECT_FALSE(p.isActive());
    EXPECT_EQ(p.paintEngine(), nullptr);
    EXPECT_EQ(device.painterCount(), 0);
    EXPECT_FALSE(engine.isActive());
    EXPECT_EQ(engine.log, (std::vector<std::string>{"begin", "end"}));
}

TEST(PainterEnd, AnAutoDestructEngineIsDeletedByEnd)
{
    struct CountedEngine : ClassicEngine
    {
        explicit CountedEngine(int *deaths) : deaths(deaths) { setAutoDestruct(true); }
        ~CountedEngine() override { ++*deaths; }
        int *deaths;
    };
    int deaths = 0;
    auto *engine = new CountedEngine(&deaths);
    RecordingDevice device(engine);
    ZPainter p(&device);
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(p.end());
    EXPECT_EQ(deaths, 1);
}

TEST_F(ClassicPainter, BeginFailures)
{
    ZoTest::WarningCapture warnings;
    ZPainter first(&device);
    ZPainter second;
    EXPECT_FALSE(second.begin(&device));
    EXPECT_EQ(warnings.last(), "ZPainter::begin: A paint device can only be painted by one painter at a time.");
    EXPECT_FALSE(second.isActive());

    ClassicEngine other;
    RecordingDevice otherDevice(&other);
    EXPECT_FALSE(first.begin(&otherDevice));
    EXPECT_EQ(warnings.last(), "ZPainter::begin: Painter already active");
    EXPECT_EQ(first.paintEngine(), &engine) << "the first painting goes on undisturbed";
    EXPECT_EQ(otherDevice.painterCount(), 0);
    first.end();

    RecordingDevice noEngine(nullptr, 10, 10, 77);
    ZPainter fourth;
    EXPECT_FALSE(fourth.begin(&noEngine));
    EXPECT_EQ(warnings.last(), "ZPainter::begin: Paint device returned engine == 0, type: 77");

    ClassicEngine refusing;
    refusing.beginResult = false;
    RecordingDevice refusingDevice(&refusing);
    ZPainter fifth;
    EXPECT_FALSE(fifth.begin(&refusingDevice));
    EXPECT_EQ(warnings.last(), "ZPainter::begin(): Returned false");
    EXPECT_FALSE(fifth.isActive());
    EXPECT_EQ(refusingDevice.painterCount(), 0);
    EXPECT_TRUE(fifth.begin(&otherDevice)) << "a failed painter is reusable";
}

TEST(PainterImage, NullAndIndexedImagesAreRefused)
{
    ZoTest::WarningCapture warnings;
    ZImage null;
    ZPainter p;
    EXPECT_FALSE(p.begin(&null));
    EXPECT_FALSE(p.isActive());
    ZImage indexed(4, 4, ZImage::Format_Indexed8);
    if (indexed.paintEngine()) {
        EXPECT_FALSE(p.begin(&indexed));
        EXPECT_EQ(warnings.last(), "ZPainter::begin: Cannot paint on an image with the ZImage::Format_Indexed8 format");
        EXPECT_FALSE(indexed.paintingActive());
    }
    EXPECT_FALSE(p.isActive());
}

TEST_F(ClassicPainter, EndWithSavedStatesWarnsAndEnds)
{
    ZoTest::WarningCapture warnings;
    ZPainter p(&device);
    p.save();
    p.save();
    EXPECT_TRUE(p.end());
    EXPECT_EQ(warnings.last(), "ZPainter::end: Painter ended with 3 saved states");
    EXPECT_FALSE(p.isActive());
    EXPECT_FALSE(p.end());
    EXPECT_EQ(warnings.last(), "ZPainter::end: Painter not active, aborted");
}

TEST(PainterInactive, GettersAndSettersWarnWithTheirOwnMessages)
{
    ZoTest::WarningCapture warnings;
    ZPainter p;
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { p.setPen(ZPen()); }, "ZPainter::setPen: Painter not active"},
        {[&] { p.setPen(Zo::red); }, "ZPainter::setPen: Painter not active"},
        {[&] { p.setPen(Zo::DashLine); }, "ZPainter::setPen: Painter not active"},
        {[&] { (void)p.pen(); }, "ZPainter::pen: Painter not active"},
        {[&] { p.setBrush(ZBrush()); }, "ZPainter::setBrush: Painter not active"},
        {[&] { (void)p.brush(); }, "ZPainter::brush: Painter not active"},
        {[&] { p.setBackground(ZBrush()); }, "ZPainter::setBackground: Painter not active"},
        {[&] { (void)p.background(); }, "ZPainter::background: Painter not active"},
        {[&] { p.setBackgroundMode(Zo::OpaqueMode); }, "ZPainter::setBackgroundMode: Painter not active"},
        {[&] { EXPECT_EQ(p.backgroundMode(), Zo::TransparentMode); }, "ZPainter::backgroundMode: Painter not active"},
        {[&] { EXPECT_EQ(p.opacity(), 1.0); }, "ZPainter::opacity: Painter not active"},
        {[&] { p.setOpacity(0.5); }, "ZPainter::setOpacity: Painter not active"},
        {[&] { EXPECT_EQ(p.brushOrigin(), ZPoint()); }, "ZPainter::brushOrigin: Painter not active"},
        {[&] { p.setBrushOrigin(1, 2); }, "ZPainter::setBrushOrigin: Painter not active"},
        {[&] { p.setCompositionMode(ZPainter::CompositionMode_Xor); }, "ZPainter::setCompositionMode: Painter not active"},
        {[&] { EXPECT_EQ(p.compositionMode(), ZPainter::CompositionMode_SourceOver); },
         "ZPainter::compositionMode: Painter not active"},
        {[&] { p.setRenderHint(ZPainter::SmoothPixmapTransform); },
         "ZPainter::setRenderHint: Painter must be active to set rendering hints"},
        {[&] { p.save(); }, "ZPainter::save: Painter not active"},
        {[&] { p.restore(); }, "ZPainter::restore: Unbalanced save/restore"},
        {[&] { p.beginNativePainting(); }, "ZPainter::beginNativePainting: Painter not active"},
        {[&] { ZPainter::setRedirected(reinterpret_cast<ZPaintDevice *>(&p), nullptr); },
         "ZPainter::setRedirected(): ignoring call to deprecated function, use ZWidget::render() instead"},
        {[&] { ZPainter::restoreRedirected(nullptr); },
         "ZPainter::restoreRedirected(): ignoring call to deprecated function, use ZWidget::render() instead"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].second.empty())
            continue;
        warnings.seen.clear();
        cases[i].first();
        ASSERT_EQ(warnings.seen.size(), 1u) << "case " << i;
        EXPECT_EQ(warnings.seen[0], cases[i].second) << "case " << i;
    }
    warnings.seen.clear();
    EXPECT_EQ(p.renderHints(), ZPainter::RenderHints());
    EXPECT_EQ(p.layoutDirection(), Zo::LayoutDirectionAuto);
    EXPECT_EQ(ZPainter::redirected(nullptr), nullptr);
    EXPECT_TRUE(warnings.seen.empty()) << "renderHints and layoutDirection do not warn";
}

TEST_F(ClassicPainter, RestoreOfTheBeginStateIsUnbalanced)
{
    ZoTest::WarningCapture warnings;
    ZPainter p(&device);
    p.restore();
    EXPECT_EQ(warnings.last(), "ZPainter::restore: Unbalanced save/restore");
    EXPECT_TRUE(p.isActive());
}

// Each setter marks exactly its dirty flag on a classic engine, and only when the value changes.
TEST_F(ClassicPainter, SettersMarkTheirDirtyFlags)
{
    struct Case
    {
        const char *name;
        std::function<void(ZPainter &)> call;
        uint dirty;
    };
    const Case cases[] = {
        {"pen", [](ZPainter &p) { p.setPen(ZPen(Zo::red)); }, ZPaintEngine::DirtyPen},
        {"same pen", [](ZPainter &p) { p.setPen(ZPen()); }, 0},
        {"pen colour", [](ZPainter &p) { p.setPen(ZColor(Zo::blue)); }, ZPaintEngine::DirtyPen},
        {"invalid colour is black", [](ZPainter &p) { p.setPen(ZColor()); }, 0},
        {"pen style", [](ZPainter &p) { p.setPen(Zo::DotLine); }, ZPaintEngine::DirtyPen},
        {"brush", [](ZPainter &p) { p.setBrush(ZBrush(Zo::red)); }, ZPaintEngine::DirtyBrush},
        {"brush style", [](ZPainter &p) { p.setBrush(Zo::SolidPattern); }, ZPaintEngine::DirtyBrush},
        {"no brush again", [](ZPainter &p) { p.setBrush(Zo::NoBrush); }, 0},
        {"background", [](ZPainter &p) { p.setBackground(ZBrush(Zo::white)); }, ZPaintEngine::DirtyBackground},
        {"background mode", [](ZPainter &p) { p.setBackgroundMode(Zo::OpaqueMode); }, ZPaintEngine::DirtyBackgroundMode},
        {"same background mode", [](ZPainter &p) { p.setBackgroundMode(Zo::TransparentMode); }, 0},
        {"brush origin", [](ZPainter &p) { p.setBrushOrigin(0, 0); }, ZPaintEngine::DirtyBrushOrigin},
        {"opacity", [](ZPainter &p) { p.setOpacity(0.5); }, ZPaintEngine::DirtyOpacity},
        {"same opacity", [](ZPainter &p) { p.setOpacity(1.0); }, 0},
        {"hints", [](ZPainter &p) { p.setRenderHints(ZPainter::SmoothPixmapTransform); }, ZPaintEngine::DirtyHints},
        {"composition", [](ZPainter &p) { p.setCompositionMode(ZPainter::CompositionMode_Xor); },
         ZPaintEngine::DirtyCompositionMode},
        {"same composition", [](ZPainter &p) { p.setCompositionMode(ZPainter::CompositionMode_SourceOver); }, 0},
        {"translate", [](ZPainter &p) { p.translate(1, 1); }, ZPaintEngine::DirtyTransform},
        {"window", [](ZPainter &p) { p.setWindow(0, 0, 10, 10); }, ZPaintEngine::DirtyTransform},
    };
    for (const Case &c : cases) {
        ZPainter p(&device);
        const ZPainterState *s = engine.painterState();
        ASSERT_NE(s, nullptr);
        const uint before = s->state();
        c.call(p);
        EXPECT_EQ(s->state() & ~before, c.dirty) << c.name;
        p.end();
    }
}

TEST_F(ClassicPainter, StateIsPushedOnlyBeforeDrawingAndOnlyWhenChanged)
{
    ZPainter p(&device);
    p.setPen(ZPen(Zo::red));
    p.setOpacity(0.25);
    EXPECT_TRUE(engine.pushes.empty()) << "no push before drawing";
    p.drawRect(ZRect(0, 0, 5, 5));
    ASSERT_EQ(engine.pushes.size(), 1u);
    EXPECT_EQ(engine.pushes[0].dirty, uint(ZPaintEngine::DirtyPen | ZPaintEngine::DirtyOpacity))
        << "the state installed at begin carries only what changed";
    EXPECT_EQ(engine.painterState()->state(), 0u) << "clean after the push";
    p.drawRect(ZRect(0, 0, 5, 5));
    EXPECT_EQ(engine.pushes.size(), 1u) << "a clean state is not pushed again";
    p.setOpacity(0.5);
    p.drawRect(ZRect(0, 0, 5, 5));
    ASSERT_EQ(engine.pushes.size(), 2u);
    EXPECT_EQ(engine.pushes[1].dirty, uint(ZPaintEngine::DirtyOpacity));
}

TEST_F(ClassicPainter, RestoreRedoesWhatChangedSinceSave)
{
    ZPainter p(&device);
    p.drawRect(ZRect(0, 0, 1, 1));
    p.save();
    p.setPen(ZPen(Zo::red));
    p.translate(5, 5);
    p.drawRect(ZRect(0, 0, 1, 1));
    const size_t before = engine.pushes.size();
    p.restore();
    ASSERT_EQ(engine.pushes.size(), before + 1);
    const uint dirty = engine.pushes.back().dirty;
    EXPECT_TRUE(dirty & ZPaintEngine::DirtyPen);
    EXPECT_TRUE(dirty & ZPaintEngine::DirtyTransform);
    EXPECT_TRUE(engine.pushes.back().transform.isIdentity());
    EXPECT_EQ(p.pen(), ZPen());
}

TEST_F(ClassicPainter, RestoreReplaysTheClipAfterAReset)
{
    ZPainter p(&device);
    p.setClipRect(ZRect(0, 0, 50, 50));
    p.save();
    p.setClipRect(ZRect(10, 10, 5, 5), Zo::IntersectClip);
    engine.pushes.clear();
    p.restore();
    ASSERT_GE(engine.pushes.size(), 2u);
    EXPECT_EQ(engine.pushes[0].dirty, uint(ZPaintEngine::DirtyClipPath));
    EXPECT_EQ(engine.pushes[0].clipOperation, Zo::NoClip);
    EXPECT_EQ(engine.pushes[1].dirty, uint(ZPaintEngine::DirtyClipRegion | ZPaintEngine::DirtyTransform));
    EXPECT_EQ(engine.pushes[1].clipOperation, Zo::ReplaceClip);
    EXPECT_EQ(engine.pushes[1].clipRegion, ZRegion(ZRect(0, 0, 50, 50)));
    EXPECT_EQ(p.clipRegion(), ZRegion(ZRect(0, 0, 50, 50)));
}

TEST_F(ClassicPainter, SetterValueRules)
{
    ZPainter p(&device);
    p.setOpacity(2.5);
    EXPECT_EQ(p.opacity(), 1.0);
    p.setOpacity(-1);
    EXPECT_EQ(p.opacity(), 0.0);

    p.setBrush(ZBrush(Zo::red));
    p.setBrush(Zo::SolidPattern);
    EXPECT_EQ(p.brush().color(), ZColor(Zo::black)) << "solid red becomes solid black";
    const ZPainterState *s = engine.painterState();
    p.drawRect(0, 0, 1, 1); // a push leaves the state clean
    ASSERT_EQ(s->state(), 0u);
    p.setBrush(Zo::SolidPattern);
    EXPECT_EQ(s->state(), 0u) << "solid opaque black again is no change";
    p.setBrush(ZBrush(Zo::black));
    EXPECT_EQ(s->state(), uint(ZPaintEngine::DirtyBrush)) << "an equal but separate brush still counts";

    p.setBrushOrigin(ZPointF(2.6, -1.4));
    EXPECT_EQ(p.brushOrigin(), ZPoint(3, -1));
    p.setRenderHint(ZPainter::Antialiasing);
    EXPECT_TRUE(p.testRenderHint(ZPainter::Antialiasing));
    p.setRenderHint(ZPainter::Antialiasing, false);
    EXPECT_FALSE(p.testRenderHint(ZPainter::Antialiasing));
    p.setLayoutDirection(Zo::RightToLeft);
    EXPECT_EQ(p.layoutDirection(), Zo::RightToLeft);
}

TEST(PainterComposition, ClassicEngineRefusesModesItLacks)
{
    ZoTest::WarningCapture warnings;
    ClassicEngine engine(ZPaintEngine::PaintEngineFeatures(ZPaintEngine::AllFeatures & ~(ZPaintEngine::PorterDuff
                                                                                          | ZPaintEngine::BlendModes
                                                                                          | ZPaintEngine::RasterOpModes)));
    RecordingDevice device(&engine);
    ZPainter p(&device);
    const struct
    {
        ZPainter::CompositionMode mode;
        const char *warning;
    } cases[] = {
        {ZPainter::CompositionMode_Source, nullptr},
        {ZPainter::CompositionMode_DestinationIn, "ZPainter::setCompositionMode: PorterDuff modes not supported on device"},
        {ZPainter::CompositionMode_Multiply, "ZPainter::setCompositionMode: Blend modes not supported on device"},
        {ZPainter::RasterOp_NotSource, "ZPainter::setCompositionMode: Raster operation modes not supported on device"},
        {ZPainter::CompositionMode_SourceOver, nullptr},
    };
    for (const auto &c : cases) {
        const ZPainter::CompositionMode before = p.compositionMode();
        warnings.seen.clear();
        p.setCompositionMode(c.mode);
        if (c.warning) {
            EXPECT_EQ(warnings.last(), c.warning);
            EXPECT_EQ(p.compositionMode(), before);
        } else {
            EXPECT_TRUE(warnings.seen.empty());
            EXPECT_EQ(p.compositionMode(), c.mode);
        }
    }
}

TEST(PainterHints, NoAntialiasingVariableBlocksOnlyTheSingleHint)
{
    setenv("ZO_NO_ANTIALIASING", "1", 1);
    zo_painter_reset_environment_cache();
    ClassicEngine engine;
    RecordingDevice device(&engine);
    {
        ZPainter p(&device);
        p.setRenderHint(ZPainter::Antialiasing);
        EXPECT_FALSE(p.testRenderHint(ZPainter::Antialiasing));
        p.setRenderHints(ZPainter::Antialiasing);
        EXPECT_TRUE(p.testRenderHint(ZPainter::Antialiasing));
        p.setRenderHint(ZPainter::Antialiasing, false);
        EXPECT_TRUE(p.testRenderHint(ZPainter::Antialiasing)) << "ignored in both directions";
    }
    unsetenv("ZO_NO_ANTIALIASING");
    zo_painter_reset_environment_cache();
}

// Extended engines hear each change at once; setters that change nothing stay silent.
TEST(PainterExtended, NotificationsPerSetter)
{
    const struct
    {
        const char *name;
        std::function<void(ZPainter &)> call;
        std::vector<std::string> expected;
    } cases[] = {
        {"pen", [](ZPainter &p) { p.setPen(ZPen(Zo::red)); }, {"penChanged"}},
        {"equal pen", [](ZPainter &p) { p.setPen(ZPen()); }, {}},
        {"brush", [](ZPainter &p) { p.setBrush(ZBrush(Zo::red)); }, {"brushChanged"}},
        {"background", [](ZPainter &p) { p.setBackground(ZBrush(Zo::red)); }, {}},
        {"origin", [](ZPainter &p) { p.setBrushOrigin(1, 1); }, {"brushOriginChanged"}},
        {"opacity", [](ZPainter &p) { p.setOpacity(0.3); }, {"opacityChanged"}},
        {"opacity twice", [](ZPainter &p) { p.setOpacity(0.3); p.setOpacity(0.3); }, {"opacityChanged"}},
        {"composition", [](ZPainter &p) { p.setCompositionMode(ZPainter::CompositionMode_Multiply); },
         {"compositionModeChanged"}},
        {"hints", [](ZPainter &p) { p.setRenderHint(ZPainter::SmoothPixmapTransform); }, {"renderHintsChanged"}},
        {"scale", [](ZPainter &p) { p.scale(2, 2); }, {"transformChanged"}},
        {"reset transform", [](ZPainter &p) { p.translate(1, 1); p.setWindow(0, 0, 5, 5); p.resetTransform(); },
         {"transformChanged", "transformChanged", "transformChanged", "transformChanged", "transformChanged"}},
    };
    for (const auto &c : cases) {
        RecordingExEngine engine;
        RecordingDevice device(&engine);
        ZPainter p(&device);
        engine.log.clear();
        c.call(p);
        EXPECT_EQ(engine.log, c.expected) << c.name;
    }
}

TEST(PainterExtended, SaveAndRestoreHandTheEngineItsStates)
{
    RecordingExEngine engine;
    RecordingDevice device(&engine);
    ZPainter p(&device);
    const int afterBegin = engine.setStateCount;
    ZPainterState *bottom = engine.state();
    p.save();
    p.setPen(ZPen(Zo::red));
    EXPECT_NE(engine.state(), bottom);
    EXPECT_EQ(engine.state()->pen, ZPen(Zo::red));
    p.restore();
    EXPECT_EQ(engine.state(), bottom);
    EXPECT_EQ(engine.setStateCount, afterBegin + 2);
    EXPECT_EQ(p.pen(), ZPen());
}

TEST(PainterExtended, OpaqueBackgroundSwitchesToTheEmulationEngineAndBack)
{
    RecordingExEngine engine;
    RecordingDevice device(&engine);
    ZPainter p(&device);
    ZPainterPrivate *d = ZPainterPrivate::get(&p);
    EXPECT_EQ(d->extended, &engine);
    p.setBackgroundMode(Zo::OpaqueMode);
    ASSERT_NE(d->emulationEngine, nullptr);
    EXPECT_EQ(d->extended, static_cast<ZPaintEngineEx *>(d->emulationEngine.get()));
    p.setBackgroundMode(Zo::TransparentMode);
    EXPECT_EQ(d->extended, &engine);
    EXPECT_NE(d->emulationEngine, nullptr) << "kept for later use";

    ZLinearGradient g(0, 0, 1, 0);
    g.setCoordinateMode(ZGradient::ObjectBoundingMode);
    p.setBrush(ZBrush(g));
    EXPECT_EQ(d->extended, static_cast<ZPaintEngineEx *>(d->emulationEngine.get()));
    p.end();
    EXPECT_EQ(d->emulationEngine, nullptr);
}

// A device that offers the painter already on it, as a widget inside another does.
class SharedDevice : public RecordingDevice
{
public:
    SharedDevice(ZPaintEngine *e, ZPainter *shared) : RecordingDevice(e, 40, 30), shared(shared) {}
    ZPainter *sharedPainter() const override { return shared; }
    ZPaintDevice *redirected(ZPoint *offset) const override
    {
        if (offset)
            *offset = ZPoint(5, 7);
        return nullptr;
    }
    ZPainter *shared;
};

TEST_F(ClassicPainter, NestedPainterSharesTheEngineAndLeavesTheOuterStateAsItWas)
{
    ZPainter outer(&device);
    outer.setPen(ZPen(Zo::red));
    outer.translate(10, 20);
    const ZTransform outerTransform = outer.deviceTransform();
    SharedDevice inner(&engine, &outer);
    {
        ZPainter nested(&inner);
        ASSERT_TRUE(nested.isActive());
        EXPECT_EQ(nested.paintEngine(), &engine);
        EXPECT_EQ(nested.window(), ZRect(0, 0, 40, 30));
        // The outer transform plus the negated redirection offset.
        EXPECT_EQ(nested.deviceTransform().map(ZPointF(0, 0)), ZPointF(5, 13));
        EXPECT_TRUE(nested.worldTransform().isIdentity());
        nested.setPen(ZPen(Zo::blue));
        nested.translate(100, 100);
        nested.save(); // an unbalanced save of the nested painter is its own business
        nested.restore();
    }
    EXPECT_EQ(outer.pen(), ZPen(Zo::red));
    EXPECT_EQ(outer.deviceTransform(), outerTransform);
    EXPECT_TRUE(outer.isActive());
    EXPECT_TRUE(outer.end());
}

// A widget-like device sets the painter up from its own colours.
class WidgetDevice : public RecordingDevice
{
public:
    explicit WidgetDevice(ZPaintEngine *e) : RecordingDevice(e, 30, 20, 1) {}
    void initPainter(ZPainter *painter) const override
    {
        ++initCalls;
        painter->setPen(ZPen(Zo::darkGreen));
    }
    mutable int initCalls = 0;
};

TEST(PainterWidget, BeginInitialisesFromTheWidget)
{
    ClassicEngine engine;
    WidgetDevice widget(&engine);
    ZPainter p(&widget);
    EXPECT_EQ(widget.initCalls, 1);
    EXPECT_EQ(p.pen().color(), ZColor(Zo::darkGreen));
    const uint dirty = engine.painterState()->state();
    EXPECT_EQ(dirty & (ZPaintEngine::DirtyPen | ZPaintEngine::DirtyBrush | ZPaintEngine::DirtyFont),
              uint(ZPaintEngine::DirtyPen | ZPaintEngine::DirtyBrush | ZPaintEngine::DirtyFont));

    RecordingExEngine ex;
    WidgetDevice exWidget(&ex);
    ZPainter q;
    ASSERT_TRUE(q.begin(&exWidget));
    EXPECT_EQ(exWidget.initCalls, 1);
    ex.log.clear();
    q.initFrom(&exWidget);
    EXPECT_EQ(ex.log, (std::vector<std::string>{"penChanged"})) << "the pen equals the one set: one notification";
}

TEST(PainterThread, PixmapsAreNotSafeOffTheApplicationThreadWithoutAnApplication)
{
    // Without an application object every thread counts as the GUI thread.
    bool ok = false;
    std::thread t([&] { ok = zo_painter_thread_test(2, 10, "drawPixmap()"); });
    t.join();
    EXPECT_TRUE(ok);
    EXPECT_TRUE(zo_painter_thread_test(3, 10, "drawPixmap()"));
}

using PainterThreadWithApplication = CoreApplicationFixture;

TEST_F(PainterThreadWithApplication, OtherThreadsMayDrawOnlyOnImagesPrintersAndPictures)
{
    ZoTest::WarningCapture warnings;
    struct Case
    {
        int devType;
        bool safe;
    } const cases[] = {{1, false}, {2, false}, {3, true}, {4, true}, {5, true}, {11, false}};
    for (const Case &c : cases) {
        bool result = !c.safe;
        std::thread t([&] { result = zo_painter_thread_test(c.devType, 10, "drawPixmap()"); });
        t.join();
        EXPECT_EQ(result, c.safe) << "device type " << c.devType;
    }
    ASSERT_FALSE(warnings.seen.empty());
    EXPECT_EQ(warnings.last(), "ZPainter: It is not safe to use drawPixmap() outside the GUI thread");
    warnings.seen.clear();
    EXPECT_TRUE(zo_painter_thread_test(2, 10, "drawPixmap()")) << "the application's own thread";
    EXPECT_TRUE(warnings.seen.empty());
}

} // namespace

TEST(PainterMetaObject, RenderHintIsAFlagsEnumerator)
{
    const ZMetaObject &mo = ZPainter::staticMetaObject;
    const int index = mo.indexOfEnumerator("RenderHint");
    ASSERT_GE(index, 0);
    const ZMetaEnum e = mo.enumerator(index);
    EXPECT_TRUE(e.isFlag());
    EXPECT_EQ(e.keyToValue("SmoothPixmapTransform"), int(ZPainter::SmoothPixmapTransform));
    EXPECT_EQ(e.keysToValue("Antialiasing|Zo4CompatiblePainting"),
              int(ZPainter::Antialiasing | ZPainter::Zo4CompatiblePainting));
    EXPECT_GE(mo.indexOfEnumerator("RenderHints"), 0);
}
