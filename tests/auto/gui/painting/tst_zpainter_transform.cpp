#include "painterfixture.h"

#include "gui/painting/zmatrix.h"
#include "gui/painting/zpainterprivate_p.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace PainterTest;

namespace {

void expectMaps(const ZTransform &t, const ZPointF &from, const ZPointF &to, const char *name)
{
    const ZPointF got = t.map(from);
    EXPECT_NEAR(got.x(), to.x(), 1e-9) << name;
    EXPECT_NEAR(got.y(), to.y(), 1e-9) << name;
}

struct TransformCase
{
    const char *name;
    std::function<void(ZPainter &)> setup;
    ZPointF logical;
    ZPointF device;
};

class PainterTransform : public ::testing::TestWithParam<TransformCase>
{
};

TEST_P(PainterTransform, MapsLogicalToDevice)
{
    const TransformCase &c = GetParam();
    for (int extended = 0; extended < 2; ++extended) {
        ClassicEngine classic;
        RecordingExEngine ex;
        RecordingDevice device(extended ? static_cast<ZPaintEngine *>(&ex) : &classic, 200, 100);
        ZPainter p(&device);
        c.setup(p);
        expectMaps(p.deviceTransform(), c.logical, c.device, c.name);
        if (!extended) {
            EXPECT_EQ(classic.painterState()->transform(), p.deviceTransform()) << "engines read the device transform";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, PainterTransform,
    ::testing::Values(
        TransformCase{"translate then scale", [](ZPainter &p) { p.translate(10, 20); p.scale(2, 2); },
                      ZPointF(1, 1), ZPointF(12, 22)},
        TransformCase{"combined transform acts first",
                      [](ZPainter &p) {
                          p.setTransform(ZTransform::fromTranslate(10, 0));
                          p.setTransform(ZTransform::fromScale(2, 2), true);
                      },
                      ZPointF(1, 1), ZPointF(12, 2)},
        TransformCase{"window onto viewport",
                      [](ZPainter &p) { p.setWindow(0, 0, 100, 100); p.setViewport(0, 0, 200, 50); },
                      ZPointF(50, 50), ZPointF(100, 25)},
        TransformCase{"offset window and viewport",
                      [](ZPainter &p) { p.setWindow(-50, -50, 100, 100); p.setViewport(10, 10, 100, 100); },
                      ZPointF(0, 0), ZPointF(60, 60)},
        TransformCase{"world before view",
                      [](ZPainter &p) { p.setWindow(0, 0, 100, 100); p.setViewport(0, 0, 200, 200); p.translate(5, 0); },
                      ZPointF(0, 0), ZPointF(10, 0)},
        TransformCase{"world disabled", [](ZPainter &p) { p.translate(5, 5); p.setWorldMatrixEnabled(false); },
                      ZPointF(1, 1), ZPointF(1, 1)},
        TransformCase{"view disabled",
                      [](ZPainter &p) { p.setWindow(0, 0, 10, 10); p.setViewTransformEnabled(false); },
                      ZPointF(1, 1), ZPointF(1, 1)},
        TransformCase{"zero-sized window leaves the view off", [](ZPainter &p) { p.setWindow(0, 0, 0, 0); },
                      ZPointF(3, 4), ZPointF(3, 4)},
        TransformCase{"rotate", [](ZPainter &p) { p.rotate(90); }, ZPointF(1, 0), ZPointF(0, 1)},
        TransformCase{"shear", [](ZPainter &p) { p.shear(1, 0); }, ZPointF(0, 1), ZPointF(1, 1)},
        TransformCase{"reset", [](ZPainter &p) { p.translate(3, 3); p.setWindow(0, 0, 1, 1); p.resetTransform(); },
                      ZPointF(1, 1), ZPointF(1, 1)},
        TransformCase{"matrix form", [](ZPainter &p) { p.setMatrix(ZMatrix(1, 0, 0, 1, 7, 8)); },
                      ZPointF(0, 0), ZPointF(7, 8)}),
    [](const ::testing::TestParamInfo<TransformCase> &info) {
        std::string n = info.param.name;
        for (char &ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(PainterTransforms, DisabledWorldTransformStaysReadableAndInTheCombinedTransform)
{
    ClassicEngine engine;
    RecordingDevice device(&engine);
    ZPainter p(&device);
    p.translate(5, 6);
    p.setWorldMatrixEnabled(false);
    EXPECT_FALSE(p.worldMatrixEnabled());
    EXPECT_EQ(p.worldTransform(), ZTransform::fromTranslate(5, 6));
    EXPECT_TRUE(p.deviceTransform().isIdentity());
    EXPECT_EQ(p.combinedTransform(), ZTransform::fromTranslate(5, 6));
    EXPECT_EQ(p.worldMatrix(), ZMatrix(1, 0, 0, 1, 5, 6));
    EXPECT_EQ(p.combinedMatrix(), ZMatrix(1, 0, 0, 1, 5, 6));
}

TEST(PainterTransforms, ResetKeepsWindowDeviceSizedAndDisablesBoth)
{
    ClassicEngine engine;
    RecordingDevice device(&engine, 64, 48);
    ZPainter p(&device);
    p.setWindow(1, 2, 3, 4);
    p.setViewport(5, 6, 7, 8);
    p.rotate(30);
    p.resetTransform();
    EXPECT_EQ(p.window(), ZRect(0, 0, 64, 48));
    EXPECT_EQ(p.viewport(), ZRect(0, 0, 64, 48));
    EXPECT_FALSE(p.worldMatrixEnabled());
    EXPECT_FALSE(p.viewTransformEnabled());
    EXPECT_TRUE(p.worldTransform().isIdentity());
    EXPECT_TRUE(engine.painterState()->state() & ZPaintEngine::DirtyTransform);
}

TEST(PainterTransforms, InverseIsCachedUntilTheTransformChanges)
{
    ClassicEngine engine;
    RecordingDevice device(&engine);
    ZPainter p(&device);
    ZPainterPrivate *d = ZPainterPrivate::get(&p);
    p.scale(2, 4);
    EXPECT_FALSE(d->txinv);
    d->computeInverseTransform();
    EXPECT_TRUE(d->txinv);
    expectMaps(d->inverseTransform, ZPointF(2, 4), ZPointF(1, 1), "inverse");
    p.translate(1, 1);
    EXPECT_FALSE(d->txinv) << "a change drops the cached inverse";
}

TEST(PainterTransforms, InactiveGettersWarnAndReturnIdentity)
{
    ZoTest::WarningCapture warnings;
    ZPainter p;
    const struct
    {
        std::function<void()> call;
        const char *message;
    } cases[] = {
        {[&] { EXPECT_TRUE(p.worldTransform().isIdentity()); }, "ZPainter::worldTransform: Painter not active"},
        {[&] { EXPECT_TRUE(p.transform().isIdentity()); }, "ZPainter::worldTransform: Painter not active"},
        {[&] { EXPECT_TRUE(p.deviceTransform().isIdentity()); }, "ZPainter::deviceTransform: Painter not active"},
        {[&] { EXPECT_TRUE(p.combinedTransform().isIdentity()); }, "ZPainter::combinedTransform: Painter not active"},
        {[&] { EXPECT_TRUE(p.worldMatrix().isIdentity()); }, "ZPainter::worldMatrix: Painter not active"},
        {[&] { EXPECT_TRUE(p.deviceMatrix().isIdentity()); }, "ZPainter::deviceMatrix: Painter not active"},
        {[&] { EXPECT_FALSE(p.worldMatrixEnabled()); }, "ZPainter::worldMatrixEnabled: Painter not active"},
        {[&] { EXPECT_FALSE(p.viewTransformEnabled()); }, "ZPainter::viewTransformEnabled: Painter not active"},
        {[&] { EXPECT_EQ(p.window(), ZRect()); }, "ZPainter::window: Painter not active"},
        {[&] { EXPECT_EQ(p.viewport(), ZRect()); }, "ZPainter::viewport: Painter not active"},
        {[&] { p.setMatrix(ZMatrix()); }, "ZPainter::setWorldTransform: Painter not active"},
        {[&] { p.resetMatrix(); }, "ZPainter::resetMatrix: Painter not active"},
        {[&] { p.setMatrixEnabled(true); }, "ZPainter::setMatrixEnabled: Painter not active"},
        {[&] { p.scale(1, 1); }, "ZPainter::scale: Painter not active"},
        {[&] { p.shear(1, 1); }, "ZPainter::shear: Painter not active"},
        {[&] { p.rotate(1); }, "ZPainter::rotate: Painter not active"},
        {[&] { p.translate(1, 1); }, "ZPainter::translate: Painter not active"},
        {[&] { p.setWindow(0, 0, 1, 1); }, "ZPainter::setWindow: Painter not active"},
        {[&] { p.setViewport(0, 0, 1, 1); }, "ZPainter::setViewport: Painter not active"},
        {[&] { p.setViewTransformEnabled(true); }, "ZPainter::setViewTransformEnabled: Painter not active"},
    };
    for (const auto &c : cases) {
        warnings.seen.clear();
        c.call();
        ASSERT_EQ(warnings.seen.size(), 1u) << c.message;
        EXPECT_EQ(warnings.seen[0], c.message);
    }
}

} // namespace
