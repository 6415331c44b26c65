#include "corelib/animation/zparallelanimationgroup.h"

#include "animationfixture.h"

#include <gtest/gtest.h>

namespace {

using Anim = ZAbstractAnimation;

class ParallelGroupTest : public AnimationFixture
{
};

TEST_F(ParallelGroupTest, DurationIsTheLongestChildTotal)
{
    const struct
    {
        std::vector<std::pair<int, int>> children; // duration, loops
        int expected;
    } cases[] = {
        {{}, 0},
        {{{100, 1}, {300, 1}, {200, 1}}, 300},
        {{{100, 2}, {150, 1}}, 200},
        {{{100, 1}, {-1, 1}, {500, 1}}, -1},
        {{{100, -1}, {50, 1}}, -1},
        {{{0, 1}}, 0},
    };
    for (const auto &c : cases) {
        ZParallelAnimationGroup g;
        for (const auto &child : c.children)
            (new TestAnimation(child.first, &g))->setLoopCount(child.second);
        EXPECT_EQ(g.duration(), c.expected);
    }
}

TEST_F(ParallelGroupTest, PausingPausesOnlyRunningChildrenAndResumeDoesNotRewind)
{
    ZParallelAnimationGroup g;
    TestAnimation *a = new TestAnimation(100, &g);
    TestAnimation *b = new TestAnimation(300, &g);
    g.start();
    step(150);
    ASSERT_EQ(a->state(), Anim::Stopped);
    g.pause();
    EXPECT_EQ(a->state(), Anim::Stopped);
    EXPECT_EQ(b->state(), Anim::Paused);
    step(100);
    EXPECT_EQ(b->currentTime(), 150);
    g.resume();
    EXPECT_EQ(a->state(), Anim::Stopped) << "a finished child restarted on resume";
    EXPECT_EQ(b->state(), Anim::Running);
    EXPECT_EQ(b->currentTime(), 150);
    step(50);
    EXPECT_EQ(b->currentTime(), 200);
    EXPECT_EQ(a->currentTime(), 100);
}

TEST_F(ParallelGroupTest, StartsAChildAddedWhileRunningAtTheNextUpdate)
{
    ZParallelAnimationGroup g;
    new TestAnimation(500, &g);
    g.start();
    step(100);
    TestAnimation *late = new TestAnimation(300, &g);
    EXPECT_EQ(late->state(), Anim::Stopped);
    step(50);
    EXPECT_EQ(late->state(), Anim::Running);
    EXPECT_EQ(late->currentTime(), 150);
}

// An open-length child makes the group last until it finishes, and then only if the group's
// time has reached the other children's ends.
TEST_F(ParallelGroupTest, OpenLengthChildEndsTheGroupWhenItFinishes)
{
    ZParallelAnimationGroup g;
    TestAnimation *open = new TestAnimation(-1, &g);
    TestAnimation *fixed = new TestAnimation(200, &g);
    SignalLog log(&g);
    g.start();
    step(300);
    EXPECT_EQ(fixed->state(), Anim::Stopped);
    EXPECT_EQ(g.state(), Anim::Running);
    open->stop();
    EXPECT_EQ(g.state(), Anim::Stopped);
    EXPECT_EQ(log.count("finished"), 1);

    // Finished early: the group goes on until stopped.
    g.start();
    step(100);
    open->stop();
    EXPECT_EQ(g.state(), Anim::Running);
    step(500);
    EXPECT_EQ(g.state(), Anim::Running);
    EXPECT_EQ(open->state(), Anim::Stopped) << "a finished open-length child was restarted";
    g.stop();
}

TEST_F(ParallelGroupTest, WaitsForEveryOpenLengthChild)
{
    ZParallelAnimationGroup g;
    TestAnimation *first = new TestAnimation(-1, &g);
    TestAnimation *second = new TestAnimation(100, &g);
    second->setLoopCount(-1);
    g.start();
    step(50);
    first->stop();
    EXPECT_EQ(g.state(), Anim::Running);
    // Pause and resume: every open child counts as unfinished again, and is watched once.
    g.pause();
    g.resume();
    EXPECT_EQ(first->state(), Anim::Running);
    second->stop();
    EXPECT_EQ(g.state(), Anim::Running);
    first->stop();
    EXPECT_EQ(g.state(), Anim::Stopped);
}

TEST_F(ParallelGroupTest, RemovingAnOpenChildForgetsIt)
{
    ZParallelAnimationGroup g;
    TestAnimation *open = new TestAnimation(-1, &g);
    TestAnimation *other = new TestAnimation(-1, &g);
    g.start();
    step(10);
    g.removeAnimation(open);
    open->stop(); // no longer watched: the group does not hear of it
    EXPECT_EQ(g.state(), Anim::Running);
    other->stop();
    EXPECT_EQ(g.state(), Anim::Stopped);
    delete open;
}

TEST_F(ParallelGroupTest, DirectionReachesTheChildren)
{
    ZParallelAnimationGroup g;
    TestAnimation *a = new TestAnimation(100, &g);
    TestAnimation *b = new TestAnimation(200, &g);
    g.start();
    step(80);
    g.setDirection(Anim::Backward);
    EXPECT_EQ(a->direction(), Anim::Backward);
    EXPECT_EQ(b->direction(), Anim::Backward);
    step(50);
    EXPECT_EQ(a->currentTime(), 30);
    EXPECT_EQ(b->currentTime(), 30);
    step(40);
    EXPECT_EQ(g.state(), Anim::Stopped);
    EXPECT_EQ(a->state(), Anim::Stopped);
    EXPECT_EQ(b->state(), Anim::Stopped);
}

} // namespace
