#include "corelib/animation/zabstractanimation.h"
#include "corelib/animation/zabstractanimation_p.h"
#include "corelib/animation/zanimationtimer_p.h"
#include "corelib/tools/zpointer.h"

#include "animationfixture.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Anim = ZAbstractAnimation;

class AbstractAnimationTest : public AnimationFixture
{
};

TEST_F(AbstractAnimationTest, NewAnimationIsStoppedForwardAtZero)
{
    TestAnimation a;
    EXPECT_EQ(a.state(), Anim::Stopped);
    EXPECT_EQ(a.direction(), Anim::Forward);
    EXPECT_EQ(a.loopCount(), 1);
    EXPECT_EQ(a.currentLoop(), 0);
    EXPECT_EQ(a.currentTime(), 0);
    EXPECT_EQ(a.currentLoopTime(), 0);
    EXPECT_EQ(a.group(), nullptr);
}

// setCurrentTime on a stopped animation only moves the time.
struct TimeCase
{
    const char *name;
    int duration;
    int loops;
    Anim::Direction direction;
    int setTo;
    int total;
    int loop;
    int loopTime;
};

TEST_F(AbstractAnimationTest, SetCurrentTimeSplitsIntoLoops)
{
    const TimeCase cases[] = {
        {"mid third loop", 1000, 3, Anim::Forward, 2500, 2500, 2, 500},
        {"end of last loop", 1000, 3, Anim::Forward, 3000, 3000, 2, 1000},
        {"past the end is cut", 1000, 3, Anim::Forward, 5000, 3000, 2, 1000},
        {"negative is zero", 1000, 3, Anim::Forward, -40, 0, 0, 0},
        {"loop boundary forward", 1000, 3, Anim::Forward, 2000, 2000, 2, 0},
        {"loop boundary backward shows loop end", 1000, 3, Anim::Backward, 2000, 2000, 1, 1000},
        {"backward zero", 1000, 3, Anim::Backward, 0, 0, 0, 0},
        {"backward mid loop", 1000, 3, Anim::Backward, 1250, 1250, 1, 250},
        {"endless keeps counting", 100, -1, Anim::Forward, 12345, 12345, 123, 45},
        {"open length", -1, 1, Anim::Forward, 777, 777, 0, 777},
        {"zero length", 0, 1, Anim::Forward, 50, 0, 0, 0},
    };
    for (const TimeCase &c : cases) {
        SCOPED_TRACE(c.name);
        TestAnimation a(c.duration);
        a.setLoopCount(c.loops);
        a.setDirection(c.direction);
        a.setCurrentTime(c.setTo);
        EXPECT_EQ(a.currentTime(), c.total);
        EXPECT_EQ(a.currentLoop(), c.loop);
        EXPECT_EQ(a.currentLoopTime(), c.loopTime);
        ASSERT_FALSE(a.updates.empty());
        EXPECT_EQ(a.updates.back(), c.loopTime);
        EXPECT_EQ(a.state(), Anim::Stopped);
    }
}

TEST_F(AbstractAnimationTest, TotalDurationSaturatesInsteadOfWrapping)
{
    const struct
    {
        int duration, loops, total;
    } cases[] = {
        {1000, 3, 3000}, {0, 5, 0}, {-1, 3, -1}, {1000, -1, -1}, {1000, -7, -1},
        // 5e9 ms does not fit in 32 bits.
        {1000000, 5000, INT_MAX}, {INT_MAX, 2, INT_MAX},
    };
    for (const auto &c : cases) {
        TestAnimation a(c.duration);
        a.setLoopCount(c.loops);
        EXPECT_EQ(a.totalDuration(), c.total) << c.duration << " x " << c.loops;
    }
}

TEST_F(AbstractAnimationTest, HugeLoopCountPlaysToTheSaturatedEndAndFinishes)
{
    TestAnimation a(1000000);
    a.setLoopCount(5000);
    SignalLog log(&a);
    a.start();
    EXPECT_EQ(a.currentTime(), 0);
    a.setCurrentTime(1500000);
    EXPECT_EQ(a.currentLoop(), 1);
    EXPECT_EQ(a.currentLoopTime(), 500000);
    EXPECT_EQ(a.state(), Anim::Running);
    a.setCurrentTime(INT_MAX);
    EXPECT_EQ(a.currentTime(), INT_MAX);
    EXPECT_GE(a.currentLoopTime(), 0);
    EXPECT_EQ(a.state(), Anim::Stopped);
    EXPECT_EQ(log.count("finished"), 1);
}

TEST_F(AbstractAnimationTest, ZeroLoopsNeverStarts)
{
    TestAnimation a;
    a.setLoopCount(0);
    SignalLog log(&a);
    a.start();
    EXPECT_EQ(a.state(), Anim::Stopped);
    EXPECT_TRUE(log.events.empty());
    EXPECT_TRUE(a.updates.empty());
}

TEST_F(AbstractAnimationTest, ZeroDurationRunsAndFinishesInsideStart)
{
    TestAnimation a(0);
    SignalLog log(&a);
    a.onUpdate = [&](int t) { log.events.push_back("update " + std::to_string(t)); };
    a.start();
    const std::vector<std::string> expected = {"state 0->2", "update 0", "state 2->0", "finished"};
    EXPECT_EQ(log.events, expected);
    EXPECT_EQ(a.state(), Anim::Stopped);
}

TEST_F(AbstractAnimationTest, PlaysLoopsOnTheDriverAndFinishesOnce)
{
    TestAnimation a(1000);
    a.setLoopCount(2);
    SignalLog log(&a);
    a.start();
    EXPECT_EQ(a.state(), Anim::Running);
    EXPECT_EQ(a.updates, std::vector<int>{0}); // the start value at once
    step(300);
    EXPECT_EQ(a.currentTime(), 300);
    step(800);
    EXPECT_EQ(a.currentTime(), 1100);
    EXPECT_EQ(a.currentLoop(), 1);
    EXPECT_EQ(a.currentLoopTime(), 100);
    EXPECT_EQ(log.count("loop 1"), 1);
    step(2000);
    EXPECT_EQ(a.currentTime(), 2000);
    EXPECT_EQ(a.currentLoopTime(), 1000);
    EXPECT_EQ(a.state(), Anim::Stopped);
    EXPECT_EQ(log.count("finished"), 1);
    const size_t updates = a.updates.size();
    step(100);
    EXPECT_EQ(a.updates.size(), updates) << "a stopped animation still got ticks";
}

TEST_F(AbstractAnimationTest, BackwardStartRewindsToTheEnd)
{
    TestAnimation a(1000);
    a.setLoopCount(3);
    a.setDirection(Anim::Backward);
    SignalLog log(&a);
    a.start();
    EXPECT_EQ(a.currentTime(), 3000);
    EXPECT_EQ(a.currentLoop(), 2);
    EXPECT_EQ(a.currentLoopTime(), 1000);
    step(1500);
    EXPECT_EQ(a.currentTime(), 1500);
    EXPECT_EQ(a.currentLoop(), 1);
    EXPECT_EQ(a.currentLoopTime(), 500);
    step(2000);
    EXPECT_EQ(a.currentTime(), 0);
    EXPECT_EQ(a.state(), Anim::Stopped);
    EXPECT_EQ(log.count("finished"), 1);
}

TEST_F(AbstractAnimationTest, EndlessBackwardPlaysOneLoopAndFinishes)
{
    TestAnimation a(1000);
    a.setLoopCount(-1);
    a.setDirection(Anim::Backward);
    SignalLog log(&a);
    a.start();
    EXPECT_EQ(a.currentTime(), 1000);
    step(400);
    EXPECT_EQ(a.currentTime(), 600);
    step(700);
    EXPECT_EQ(a.currentTime(), 0);
    EXPECT_EQ(a.state(), Anim::Stopped);
    EXPECT_EQ(log.count("finished"), 1);
}

TEST_F(AbstractAnimationTest, OpenLengthNeverEndsForwardAndFinishesOnStop)
{
    TestAnimation a(-1);
    SignalLog log(&a);
    a.start();
    step(100000);
    EXPECT_EQ(a.state(), Anim::Running);
    EXPECT_EQ(a.currentTime(), 100000);
    a.stop();
    EXPECT_EQ(log.count("finished"), 1);

    TestAnimation back(-1);
    back.setDirection(Anim::Backward);
    SignalLog backLog(&back);
    back.start();
    EXPECT_EQ(back.state(), Anim::Stopped);
    EXPECT_EQ(backLog.count("finished"), 1);
}

TEST_F(AbstractAnimationTest, StoppedBeforeTheEndEmitsNoFinished)
{
    TestAnimation a(1000);
    SignalLog log(&a);
    a.start();
    step(400);
    a.stop();
    EXPECT_EQ(log.count("finished"), 0);
    EXPECT_EQ(log.count("state 2->0"), 1);
}

TEST_F(AbstractAnimationTest, SetDirectionWhileStoppedMovesTheLoopPosition)
{
    TestAnimation a(1000);
    a.setLoopCount(2);
    a.setCurrentTime(300);
    SignalLog log(&a);
    a.setDirection(Anim::Backward);
    EXPECT_EQ(a.currentLoopTime(), 1000);
    EXPECT_EQ(a.currentLoop(), 1);
    EXPECT_EQ(a.currentTime(), 300);
    a.setDirection(Anim::Backward); // unchanged: no signal
    a.setDirection(Anim::Forward);
    EXPECT_EQ(a.currentLoopTime(), 0);
    EXPECT_EQ(a.currentLoop(), 0);
    EXPECT_EQ(a.currentTime(), 300);
    EXPECT_EQ(log.events, (std::vector<std::string>{"dir 1", "dir 0"}));
}

TEST_F(AbstractAnimationTest, ReversingARunningAnimationPlaysBack)
{
    TestAnimation a(1000);
    a.start();
    step(600);
    a.setDirection(Anim::Backward);
    step(200);
    EXPECT_EQ(a.currentTime(), 400);
    step(500);
    EXPECT_EQ(a.currentTime(), 0);
    EXPECT_EQ(a.state(), Anim::Stopped);
}

TEST_F(AbstractAnimationTest, PauseAndResumeHoldTheTime)
{
    TestAnimation a(1000);
    SignalLog log(&a);
    a.start();
    step(200);
    a.pause();
    EXPECT_EQ(a.state(), Anim::Paused);
    step(300);
    EXPECT_EQ(a.currentTime(), 200);
    a.setPaused(false);
    EXPECT_EQ(a.state(), Anim::Running);
    step(300);
    EXPECT_EQ(a.currentTime(), 500);
    a.setPaused(true);
    a.start(); // start on a paused animation resumes without rewinding
    EXPECT_EQ(a.state(), Anim::Running);
    EXPECT_EQ(a.currentTime(), 500);
    const std::vector<std::string> expected = {"state 0->2", "state 2->1", "state 1->2", "state 2->1", "state 1->2"};
    EXPECT_EQ(log.events, expected);
}

TEST_F(AbstractAnimationTest, MisusedPauseAndResumeWarnAndChangeNothing)
{
    TestAnimation a;
    SignalLog log(&a);
    {
        ZoTest::WarningCapture warnings;
        a.pause();
        EXPECT_EQ(warnings.last(), "ZAbstractAnimation::pause: Cannot pause a stopped animation");
    }
    EXPECT_EQ(a.state(), Anim::Stopped);
    a.start();
    {
        ZoTest::WarningCapture warnings;
        a.resume();
        EXPECT_EQ(warnings.last(), "ZAbstractAnimation::resume: Cannot resume an animation that is not paused");
    }
    EXPECT_EQ(a.state(), Anim::Running);
    a.start();
    a.stop();
    a.stop();
    EXPECT_EQ(log.events, (std::vector<std::string>{"state 0->2", "state 2->0"}));
}

TEST_F(AbstractAnimationTest, ReceiverStoppingDuringStartSkipsTheStartTime)
{
    TestAnimation a(1000);
    ZObject::connect(&a, &Anim::stateChanged, [&](Anim::State n, Anim::State) {
        if (n == Anim::Running)
            a.stop();
    });
    a.start();
    EXPECT_EQ(a.state(), Anim::Stopped);
    EXPECT_TRUE(a.updates.empty());
}

TEST_F(AbstractAnimationTest, ReceiverDeletingDuringStartIsSafe)
{
    TestAnimation *a = new TestAnimation(1000);
    ZPointer<TestAnimation> guard(a);
    ZObject::connect(a, &Anim::stateChanged, [a](Anim::State n, Anim::State) {
        if (n == Anim::Running) // the destructor reports Stopped through here too
            delete a;
    });
    a->start();
    EXPECT_TRUE(guard.isNull());
    step(100); // the timer must not tick the dead animation
}

// An animation deleted by its own update, or by a receiver of the loop signal, in the middle
// of setCurrentTime: nothing after the deletion may touch it (AddressSanitizer watches).
TEST_F(AbstractAnimationTest, DeletionInsideSetCurrentTimeIsSafe)
{
    for (int viaLoopSignal = 0; viaLoopSignal < 2; ++viaLoopSignal) {
        SCOPED_TRACE(viaLoopSignal ? "currentLoopChanged receiver" : "updateCurrentTime");
        TestAnimation *a = new TestAnimation(100);
        a->setLoopCount(3);
        ZPointer<TestAnimation> guard(a);
        if (viaLoopSignal)
            ZObject::connect(a, &Anim::currentLoopChanged, [a](int) { delete a; });
        else
            a->onUpdate = [a](int t) {
                if (t >= 50)
                    delete a;
            };
        a->start();
        ASSERT_FALSE(guard.isNull());
        // Both reach the end of the last loop too, where stop() would follow.
        step(300);
        EXPECT_TRUE(guard.isNull());
        step(10);
    }
}

TEST_F(AbstractAnimationTest, DeleteAfterStopDeletesOnTheNextEventLoopPass)
{
    TestAnimation *a = new TestAnimation(1000);
    ZPointer<TestAnimation> guard(a);
    a->start(Anim::DeleteAfterStop);
    a->start(Anim::KeepAfterStop); // running: the policy stays
    step(1000);
    EXPECT_EQ(a->state(), Anim::Stopped);
    EXPECT_FALSE(guard.isNull()) << "deleted at once instead of later";
    runDeferredDeletes();
    EXPECT_TRUE(guard.isNull());

    TestAnimation kept(1000);
    ZPointer<TestAnimation> keptGuard(&kept);
    kept.start();
    kept.stop();
    runDeferredDeletes();
    EXPECT_FALSE(keptGuard.isNull());
}

TEST_F(AbstractAnimationTest, DestroyingARunningAnimationLeavesTheTimer)
{
    TestAnimation *a = new TestAnimation(1000);
    TestAnimation other(1000);
    std::vector<std::string> events;
    ZObject::connect(a, &Anim::stateChanged, [&](Anim::State n, Anim::State o) {
        events.push_back(std::to_string(int(o)) + "->" + std::to_string(int(n)));
    });
    ZObject::connect(a, &Anim::finished, [&]() { events.push_back("finished"); });
    a->start();
    other.start();
    step(100);
    EXPECT_TRUE(ZAbstractAnimationPrivate::get(a)->hasRegisteredTimer);
    delete a;
    EXPECT_EQ(events, (std::vector<std::string>{"0->2", "2->0"}));
    ZAnimationTimer *timer = ZAnimationTimer::instance(false);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->animations.size(), 1);
    step(100);
    EXPECT_EQ(other.currentTime(), 200);
}

TEST_F(AbstractAnimationTest, PropertiesAndEnumsReadThroughTheMetaObject)
{
    TestAnimation a(400);
    a.setLoopCount(2);
    a.setCurrentTime(500);
    EXPECT_EQ(a.property("duration").toInt(), 400);
    EXPECT_EQ(a.property("currentTime").toInt(), 500);
    EXPECT_EQ(a.property("currentLoop").toInt(), 1);
    EXPECT_TRUE(a.setProperty("loopCount", 5));
    EXPECT_EQ(a.loopCount(), 5);
    const ZMetaObject *mo = &ZAbstractAnimation::staticMetaObject;
    EXPECT_GE(mo->indexOfProperty("state"), 0);
    EXPECT_GE(mo->indexOfEnumerator("State"), 0);
    EXPECT_GE(mo->indexOfEnumerator("Direction"), 0);
    EXPECT_EQ(mo->indexOfEnumerator("DeletionPolicy"), -1);
    EXPECT_GE(mo->indexOfSlot("start()"), 0);
}

} // namespace
