#include "painterfixture.h"

#include "gui/painting/zregion.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

using namespace PainterTest;

namespace {

struct ClassicClip : ::testing::Test
{
    ClassicEngine engine;
    RecordingDevice device{&engine, 200, 100};
    ZPainter p{&device};
};

TEST_F(ClassicClip, IntersectWithoutAClipIsPushedAsReplace)
{
    p.setClipRect(ZRect(1, 2, 3, 4), Zo::IntersectClip);
    ASSERT_FALSE(engine.pushes.empty()) << "clips reach a classic engine at once";
    EXPECT_EQ(engine.pushes.back().clipOperation, Zo::ReplaceClip);
    EXPECT_EQ(engine.pushes.back().clipRegion, ZRegion(ZRect(1, 2, 3, 4)));
    EXPECT_TRUE(p.hasClipping());
}

TEST_F(ClassicClip, FloatingRectanglesPickTheirRoute)
{
    const struct
    {
        ZRectF rect;
        bool region;
        ZRegion expected;
    } cases[] = {
        {ZRectF(1, 2, 3, 4), true, ZRegion(ZRect(1, 2, 3, 4))},
        {ZRectF(0.5, 0.5, 10, 10), false, ZRegion()},
        {ZRectF(5, 5, 0, 10), true, ZRegion()},
    };
    for (const auto &c : cases) {
        engine.pushes.clear();
        p.setClipRect(c.rect);
        ASSERT_FALSE(engine.pushes.empty());
        const StatePush &push = engine.pushes.back();
        if (c.region) {
            EXPECT_TRUE(push.dirty & ZPaintEngine::DirtyClipRegion);
            EXPECT_EQ(push.clipRegion, c.expected);
        } else {
            EXPECT_TRUE(push.dirty & ZPaintEngine::DirtyClipPath);
            EXPECT_EQ(push.clipPath.boundingRect(), c.rect);
        }
    }
}

TEST_F(ClassicClip, DisabledClippingTurnsIntersectIntoReplace)
{
    p.setClipRect(ZRect(0, 0, 50, 50));
    p.setClipping(false);
    EXPECT_FALSE(p.hasClipping());
    EXPECT_EQ(p.clipRegion(), ZRegion(ZRect(0, 0, 50, 50))) << "entries remain";
    p.setClipRect(ZRect(60, 60, 10, 10), Zo::IntersectClip);
    EXPECT_EQ(engine.pushes.back().clipOperation, Zo::ReplaceClip);
    EXPECT_EQ(p.clipRegion(), ZRegion(ZRect(60, 60, 10, 10)));
}

TEST_F(ClassicClip, NoClipBlocksSwitchingClippingBackOn)
{
    p.setClipRegion(ZRegion(ZRect(0, 0, 5, 5)));
    p.setClipRegion(ZRegion(), Zo::NoClip);
    EXPECT_FALSE(p.hasClipping());
    p.setClipping(true);
    EXPECT_FALSE(p.hasClipping());
    p.setClipping(false);
    p.setClipping(true);
    EXPECT_FALSE(p.hasClipping());
}

TEST_F(ClassicClip, QueriesAnswerInCurrentLogicalCoordinates)
{
    p.setClipRect(ZRect(0, 0, 100, 100));
    p.translate(10, 10);
    EXPECT_EQ(p.clipRegion(), ZRegion(ZRect(-10, -10, 100, 100)));
    EXPECT_EQ(p.clipBoundingRect(), ZRectF(-10, -10, 100, 100));
    const ZPainterPath path = p.clipPath();
    EXPECT_EQ(path.boundingRect(), ZRectF(-10, -10, 100, 100));
    EXPECT_EQ(path.elementCount(), 5) << "a single rectangle comes back as a rectangle path";
}

TEST_F(ClassicClip, CombinedClipsIntersect)
{
    p.setClipRect(ZRect(0, 0, 100, 100));
    ZPainterPath ellipse;
    ellipse.addEllipse(ZRectF(50, 50, 100, 100));
    p.setClipPath(ellipse, Zo::IntersectClip);
    EXPECT_EQ(p.clipBoundingRect(), ZRectF(50, 50, 50, 50));
    const ZRegion r = p.clipRegion();
    EXPECT_TRUE(r.contains(ZPoint(95, 95)));
    EXPECT_FALSE(r.contains(ZPoint(52, 52))) << "outside the ellipse";
    EXPECT_FALSE(r.contains(ZPoint(120, 120))) << "outside the rectangle";
    EXPECT_EQ(p.clipPath().boundingRect(), ZRectF(r.boundingRect())) << "traced from the region";

    p.setClipRect(ZRect(5, 5, 5, 5));
    EXPECT_EQ(p.clipBoundingRect(), ZRectF(5, 5, 5, 5)) << "replace clears the list";
}

TEST_F(ClassicClip, SaveRestoreNestsClips)
{
    p.setClipRect(ZRect(0, 0, 100, 100));
    p.save();
    p.setClipRect(ZRect(50, 50, 100, 100), Zo::IntersectClip);
    EXPECT_EQ(p.clipRegion(), ZRegion(ZRect(50, 50, 50, 50)));
    p.save();
    p.setClipping(false);
    EXPECT_FALSE(p.hasClipping());
    p.restore();
    EXPECT_TRUE(p.hasClipping());
    p.restore();
    EXPECT_EQ(p.clipRegion(), ZRegion(ZRect(0, 0, 100, 100)));
}

TEST(ExtendedClip, EachCallReachesTheEngineWithItsShape)
{
    RecordingExEngine engine;
    RecordingDevice device(&engine);
    ZPainter p(&device);
    engine.log.clear();
    p.setClipRect(ZRectF(0.5, 1, 10, 20), Zo::IntersectClip);
    p.setClipRect(ZRect(1, 2, 3, 4), Zo::IntersectClip);
    p.setClipRegion(ZRegion(ZRect(0, 0, 8, 8)), Zo::IntersectClip);
    ZPainterPath path;
    path.addRect(ZRectF(2, 2, 4, 4));
    p.setClipPath(path, Zo::ReplaceClip);
    p.setClipping(false);
    p.setClipping(true);
    const std::vector<std::string> expected = {
        "clipVector 0.5,1,10,20 hints " + std::to_string(ZVectorPath::ShapeRectangle) + " op 2",
        "clipRect 1,2,3,4 op 2",
        "clipRegion 0,0,8,8 op 2",
        "clipPath 2,2,4,4 op 1",
        "clipEnabledChanged",
        "clipEnabledChanged",
    };
    EXPECT_EQ(engine.log, expected);
    EXPECT_EQ(p.clipBoundingRect(), ZRectF(2, 2, 4, 4));
}

TEST(ClipInactive, WarnsWithTheOperationReached)
{
    ZoTest::WarningCapture warnings;
    ZPainter p;
    const struct
    {
        std::function<void()> call;
        const char *message;
    } cases[] = {
        {[&] { p.setClipRect(ZRect(0, 0, 1, 1)); }, "ZPainter::setClipRect: Painter not active"},
        {[&] { p.setClipRect(ZRectF(0, 0, 1, 1)); }, "ZPainter::setClipRect: Painter not active"},
        {[&] { p.setClipRect(ZRectF(0, 0, 0, 1)); }, "ZPainter::setClipRect: Painter not active"},
        {[&] { p.setClipRect(ZRectF(0.5, 0, 0, 1)); }, "ZPainter::setClipRegion: Painter not active"},
        {[&] { p.setClipRect(ZRectF(0.5, 0, 1, 1)); }, "ZPainter::setClipPath: Painter not active"},
        {[&] { p.setClipping(true); }, "ZPainter::setClipping: Painter not active, state will be reset by begin"},
        {[&] { EXPECT_FALSE(p.hasClipping()); }, "ZPainter::hasClipping: Painter not active"},
        {[&] { EXPECT_TRUE(p.clipRegion().isEmpty()); }, "ZPainter::clipRegion: Painter not active"},
        {[&] { EXPECT_TRUE(p.clipPath().isEmpty()); }, "ZPainter::clipPath: Painter not active"},
        {[&] { EXPECT_TRUE(p.clipBoundingRect().isEmpty()); }, "ZPainter::clipBoundingRect: Painter not active"},
    };
    for (const auto &c : cases) {
        warnings.seen.clear();
        c.call();
        ASSERT_EQ(warnings.seen.size(), 1u) << c.message;
        EXPECT_EQ(warnings.seen[0], c.message);
    }
}

} // namespace
