#include "corelib/animation/zpauseanimation.h"
#include "corelib/animation/zabstractanimation_p.h"
#include "corelib/animation/zsequentialanimationgroup.h"

#include "animationfixture.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

namespace {

using Anim = ZAbstractAnimation;

class PauseAnimationTest : public AnimationFixture
{
};

TEST_F(PauseAnimationTest, DurationDefaultsAndRefusesNegatives)
{
    ZPauseAnimation p;
    EXPECT_EQ(p.duration(), 250);
    EXPECT_TRUE(ZAbstractAnimationPrivate::get(&p)->isPauseAnimation);
    {
        ZoTest::WarningCapture warnings;
        p.setDuration(-5);
        EXPECT_EQ(warnings.last(), "ZPauseAnimation::setDuration: cannot set a negative duration");
    }
    EXPECT_EQ(p.duration(), 250);
    p.setDuration(0);
    EXPECT_EQ(p.duration(), 0);
    EXPECT_TRUE(p.setProperty("duration", 40));
    EXPECT_EQ(p.duration(), 40);

    ZoTest::WarningCapture warnings;
    ZPauseAnimation negative(-1);
    EXPECT_EQ(negative.duration(), 250);
    EXPECT_EQ(warnings.seen.size(), 1u);
}

TEST_F(PauseAnimationTest, EndsWhenItsTimeIsUp)
{
    ZPauseAnimation p(300);
    SignalLog log(&p);
    p.start();
    step(200);
    EXPECT_EQ(p.state(), Anim::Running);
    EXPECT_EQ(p.currentTime(), 200);
    step(200);
    EXPECT_EQ(p.state(), Anim::Stopped);
    EXPECT_EQ(p.currentTime(), 300);
    EXPECT_EQ(log.count("finished"), 1);
}

TEST_F(PauseAnimationTest, AddPauseAndInsertPause)
{
    ZSequentialAnimationGroup g;
    ZPauseAnimation *last = g.addPause(250);
    ZPauseAnimation *first = g.insertPause(0, 100);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(g.animationCount(), 2);
    EXPECT_EQ(g.animationAt(0), first);
    EXPECT_EQ(g.animationAt(1), last);
    EXPECT_EQ(first->parent(), &g);
    EXPECT_EQ(first->duration(), 100);
    EXPECT_EQ(g.currentAnimation(), first);
    EXPECT_EQ(g.duration(), 350);

    ZoTest::WarningCapture warnings;
    EXPECT_EQ(g.insertPause(3, 10), nullptr);
    EXPECT_EQ(g.insertPause(-1, 10), nullptr);
    EXPECT_EQ(warnings.seen.size(), 2u);
    EXPECT_EQ(warnings.last(), "ZSequentialAnimationGroup::insertPause: index is out of bounds");
    EXPECT_EQ(g.animationCount(), 2);
}

} // namespace
