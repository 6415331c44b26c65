#include "recordingengine.h"

#include "gui/image/zbitmap.h"
#include "gui/image/zpixmap.h"
#include "gui/kernel/zguiapplication.h"
#include "gui/painting/zemulationpaintengine_p.h"

#include <gtest/gtest.h>

using namespace ZoTest;
using Log = std::vector<std::string>;

class Emulation : public testing::Test
{
protected:
    void SetUp() override
    {
        real.setState(&state);
        state.backgroundBrush = ZBrush(Zo::green);
    }
    static ZVectorPath &rect()
    {
        static const double pts[8] = {10, 20, 110, 20, 110, 70, 10, 70};
        static ZVectorPath path(pts, 4, nullptr, ZVectorPath::ShapeRectangle);
        return path;
    }
    ZPainterState state;
    RecordingEngineEx real;
};

TEST_F(Emulation, SharesStateAndForwardsIdentity)
{
    ZEmulationPaintEngine emu(&real);
    EXPECT_EQ(emu.state(), &state);
    EXPECT_EQ(emu.type(), ZPaintEngine::Raster);
    EXPECT_EQ(emu.flags(), 3u);
    EXPECT_TRUE(emu.begin(nullptr));
    EXPECT_TRUE(emu.end());
    ZPainterState other;
    emu.setState(&other);
    EXPECT_EQ(emu.state(), &other);
    EXPECT_EQ(real.state(), &other);
    emu.penChanged();
    emu.transformChanged();
    EXPECT_EQ(real.log, Log({"penChanged", "transformChanged 0,0"})); // begin and end never reach it
}

TEST_F(Emulation, OpaqueBackgroundFillsUnderPatternsOnly)
{
    ZImage texture(4, 4, ZImage::Format_ARGB32);
    texture.fill(0);
    struct Case {
        const char *name;
        ZBrush brush;
        Zo::BGMode mode;
        int fills;
    } cases[] = {
        {"solid, opaque", ZBrush(Zo::red), Zo::OpaqueMode, 1},
        {"dense1, opaque", ZBrush(Zo::red, Zo::Dense1Pattern), Zo::OpaqueMode, 2},
        {"diagonal cross, opaque", ZBrush(Zo::red, Zo::DiagCrossPattern), Zo::OpaqueMode, 2},
        {"texture, opaque", ZBrush(texture), Zo::OpaqueMode, 2},
        {"dense1, transparent", ZBrush(Zo::red, Zo::Dense1Pattern), Zo::TransparentMode, 1},
    };
    for (const Case &c : cases) {
        ZEmulationPaintEngine emu(&real);
        real.fillBrushes.clear();
        state.backgroundMode = c.mode;
        emu.fill(rect(), c.brush);
        ASSERT_EQ(int(real.fillBrushes.size()), c.fills) << c.name;
        if (c.fills == 2) {
            EXPECT_EQ(real.fillBrushes[0], ZBrush(Zo::green)) << c.name;
        }
        EXPECT_EQ(real.fillBrushes.back(), c.brush) << c.name;
    }
}

TEST_F(Emulation, DashedPensInOpaqueModeGetASolidBackgroundStrokeFirst)
{
    ZEmulationPaintEngine emu(&real);
    state.backgroundMode = Zo::OpaqueMode;
    emu.stroke(rect(), ZPen(ZBrush(Zo::red), 2, Zo::SolidLine));
    ASSERT_EQ(real.strokePens.size(), 1u);

    real.strokePens.clear();
    const ZPen dashed(ZBrush(Zo::red), 2, Zo::DashLine);
    emu.stroke(rect(), dashed);
    ASSERT_EQ(real.strokePens.size(), 2u);
    EXPECT_EQ(real.strokePens[0].style(), Zo::SolidLine);
    EXPECT_EQ(real.strokePens[0].brush(), ZBrush(Zo::green));
    EXPECT_EQ(real.strokePens[0].widthF(), 2);
    EXPECT_EQ(real.strokePens[1], dashed);
}

TEST_F(Emulation, GradientsAreRewrittenIntoTheBrushTransform)
{
    ZImage device(200, 100, ZImage::Format_ARGB32);
    real.setPaintDevice(&device);
    ZEmulationPaintEngine emu(&real);

    struct Case {
        const char *name;
        ZGradient::CoordinateMode mode;
        ZTransform expected;
    } cases[] = {
        {"logical", ZGradient::LogicalMode, ZTransform::fromScale(2, 3)},
        {"object bounding", ZGradient::ObjectBoundingMode,
         ZTransform::fromScale(100, 50) * ZTransform::fromTranslate(10, 20) * ZTransform::fromScale(2, 3)},
        {"stretch to device", ZGradient::StretchToDeviceMode,
         ZTransform::fromScale(200, 100) * ZTransform::fromScale(2, 3)},
    };
    for (const Case &c : cases) {
        ZLinearGradient g(0, 0, 1, 0);
        g.setCoordinateMode(c.mode);
        ZBrush brush(g);
        brush.setTransform(ZTransform::fromScale(2, 3));
        real.fillBrushes.clear();
        real.strokePens.clear();
        emu.fill(rect(), brush);
        emu.stroke(rect(), ZPen(brush, 1));
        ASSERT_EQ(real.fillBrushes.size(), 1u) << c.name;
        ASSERT_EQ(real.strokePens.size(), 1u) << c.name;
        EXPECT_EQ(real.fillBrushes[0].transform(), c.expected) << c.name;
        EXPECT_EQ(real.strokePens[0].brush().transform(), c.expected) << c.name;
    }
    real.setPaintDevice(nullptr);
}

TEST_F(Emulation, OnlyBitmapsAreBackgroundFilled)
{
    int argc = 1;
    char name[] = "tst";
    char *argv[] = {name, nullptr};
    ZGuiApplication app(argc, argv);
    ZEmulationPaintEngine emu(&real);
    state.backgroundMode = Zo::OpaqueMode;

    ZBitmap bitmap(4, 4);
    ZPixmap pixmap(4, 4);
    ZImage image(4, 4, ZImage::Format_Mono);
    emu.drawPixmap(ZRectF(1, 1, 4, 4), bitmap, ZRectF(0, 0, 4, 4));
    emu.drawPixmap(ZRectF(1, 1, 4, 4), pixmap, ZRectF(0, 0, 4, 4));
    emu.drawImage(ZRectF(1, 1, 4, 4), image, ZRectF(0, 0, 4, 4), Zo::AutoColor);
    EXPECT_EQ(real.log, Log({"fill 0x11 4 1,1 5,1 5,5 1,5", "pixmap 1,1 4x4 4x4 0,0 4x4",
                             "pixmap 1,1 4x4 4x4 0,0 4x4", "image 1,1 4x4 4x4 0,0 4x4"}));
    EXPECT_EQ(real.fillBrushes[0], ZBrush(Zo::green));
}

TEST_F(Emulation, DefaultsRouteThroughTheEmulation)
{
    // drawRects is the extended default: its fill must reach the emulated fill, background first.
    ZEmulationPaintEngine emu(&real);
    state.backgroundMode = Zo::OpaqueMode;
    state.brush = ZBrush(Zo::red, Zo::HorPattern);
    state.pen = ZPen(Zo::NoPen);
    emu.setState(&state);
    const ZRectF r(0, 0, 2, 2);
    emu.drawRects(&r, 1);
    ASSERT_EQ(real.fillBrushes.size(), 2u);
    EXPECT_EQ(real.fillBrushes[0], ZBrush(Zo::green));
    EXPECT_EQ(real.fillBrushes[1].style(), Zo::HorPattern);
}
