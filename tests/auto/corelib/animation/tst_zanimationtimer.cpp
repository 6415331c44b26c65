#include "corelib/animation/zabstractanimation_p.h"
#include "corelib/animation/zanimationtimer_p.h"
#include "corelib/animation/zparallelanimationgroup.h"
#include "corelib/animation/zpauseanimation.h"
#include "corelib/animation/zsequentialanimationgroup.h"
#include "corelib/thread/zthread.h"

#include "timerfixture.h"

#include <atomic>

namespace {

// A leaf animation that records the loop times it is given.
class Leaf : public ZAbstractAnimation
{
public:
    explicit Leaf(int length = 1000, ZObject *parent = nullptr) : ZAbstractAnimation(parent), length(length) {}
    int duration() const override { return length; }
    std::vector<int> times;
    std::function<void(int)> onUpdate;
    int length;

protected:
    void updateCurrentTime(int t) override
    {
        times.push_back(t);
        if (onUpdate)
            onUpdate(t);
    }
};

class MetaCallCounter : public ZObject
{
public:
    int count = 0;
    bool eventFilter(ZObject *, ZEvent *e) override
    {
        count += e->type() == ZEvent::MetaCall;
        return false;
    }
};

class AnimationTimerTest : public TimerFixture
{
protected:
    void SetUp() override
    {
        TimerFixture::SetUp();
        installTestDriver();
        timer = ZAnimationTimer::instance();
        ASSERT_TRUE(timer);
    }
    void TearDown() override
    {
        processQueued();
        EXPECT_TRUE(timer->animations.isEmpty());
        EXPECT_TRUE(timer->animationsToStart.isEmpty());
        EXPECT_EQ(timer->runningLeafAnimations, 0);
        EXPECT_TRUE(timer->runningPauses.isEmpty());
        EXPECT_FALSE(timer->isRegistered());
        EXPECT_FALSE(timer->isPaused());
        TimerFixture::TearDown();
    }
    // Queued requests of both timers, then one tick.
    void step(int ms)
    {
        processQueued();
        processQueued();
        driver->step(ms);
    }
    static bool registered(ZAbstractAnimation *a) { return ZAbstractAnimationPrivate::get(a)->hasRegisteredTimer; }
    int pauseInterval() const
    {
        const RecordingDispatcher::Timer *t = dispatcher->timerOf(unified);
        return t ? t->interval : -1;
    }

    ZAnimationTimer *timer = nullptr;
};

class RunInThread : public ZThread
{
public:
    explicit RunInThread(std::function<void()> f) : body(std::move(f)) {}
    void run() override { body(); }
    std::function<void()> body;
};

} // namespace

TEST_F(AnimationTimerTest, AnimationsStartedTogetherJoinInOneQueuedCallAndShareTheFirstTick)
{
    MetaCallCounter counter;
    timer->installEventFilter(&counter);
    std::vector<std::unique_ptr<Leaf>> leaves;
    for (int i = 0; i < 10; ++i) {
        leaves.emplace_back(new Leaf);
        leaves.back()->start();
        EXPECT_TRUE(registered(leaves.back().get()));
    }
    EXPECT_EQ(timer->animationsToStart.count(), 10);
    EXPECT_EQ(timer->runningLeafAnimations, 10);
    EXPECT_EQ(timer->runningAnimationCount(), 0); // waiting ones are not counted yet
    processQueued();
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(timer->animations.count(), 10);
    EXPECT_EQ(timer->runningAnimationCount(), 10);
    EXPECT_TRUE(timer->isRegistered());
    step(40);
    for (auto &l : leaves)
        EXPECT_EQ(l->times.back(), 40);
    timer->removeEventFilter(&counter);
    for (auto &l : leaves)
        l->stop();
    EXPECT_EQ(timer->runningLeafAnimations, 0);
}

TEST_F(AnimationTimerTest, AnimationStoppedBeforeTheEventLoopNeverTicks)
{
    Leaf a;
    a.start();
    const size_t updates = a.times.size();
    a.stop();
    EXPECT_FALSE(registered(&a));
    EXPECT_TRUE(timer->animationsToStart.isEmpty());
    step(50);
    EXPECT_EQ(a.times.size(), updates);
    EXPECT_TRUE(timer->animations.isEmpty());
}

TEST_F(AnimationTimerTest, GroupsAreTickedButNotCountedAndChildrenCountedButNotTicked)
{
    ZSequentialAnimationGroup group;
    auto *first = new Leaf(100);
    auto *second = new Leaf(100);
    group.addAnimation(first);
    group.addAnimation(second);
    group.start();
    step(50);
    EXPECT_EQ(timer->animations.count(), 1);
    EXPECT_EQ(timer->animations.at(0), &group);
    EXPECT_EQ(timer->runningAnimationCount(), 1);
    EXPECT_EQ(timer->runningLeafAnimations, 1);
    EXPECT_FALSE(registered(first));
    EXPECT_EQ(first->currentTime(), 50);
    driver->step(100);
    EXPECT_EQ(timer->runningLeafAnimations, 1); // the second child now
    EXPECT_EQ(second->currentTime(), 50);
    EXPECT_EQ(timer->animations.count(), 1);

    ZParallelAnimationGroup parallel;
    parallel.addAnimation(new Leaf(300));
    parallel.addAnimation(new Leaf(300));
    parallel.start();
    EXPECT_EQ(timer->runningLeafAnimations, 3);
    group.stop();
    parallel.stop();
    EXPECT_EQ(timer->runningLeafAnimations, 0);
}

TEST_F(AnimationTimerTest, OnlyPausesRunningLetTheTimerSleepUntilTheClosestEnds)
{
    struct Row
    {
        ZAbstractAnimation::Direction direction;
        int step;
        int expectedPause;
    };
    const Row rows[] = {
        {ZAbstractAnimation::Forward, 300, 700},
        {ZAbstractAnimation::Backward, 700, 300},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "direction " << int(row.direction));
        ZPauseAnimation pause(1000);
        pause.setDirection(row.direction);
        pause.start();
        step(row.step);
        EXPECT_EQ(pause.currentLoopTime(), row.direction == ZAbstractAnimation::Forward ? row.step : 1000 - row.step);
        EXPECT_EQ(timer->runningLeafAnimations, 0);
        EXPECT_EQ(timer->runningPauses.count(), 1);
        EXPECT_EQ(timer->closestPauseAnimationTimeToFinish(), row.expectedPause);
        EXPECT_TRUE(timer->isPaused());
        EXPECT_FALSE(driver->isRunning());
        EXPECT_EQ(pauseInterval(), row.expectedPause);
        pause.stop();
        processQueued();
    }

    // A group holding only a pause also lets the timer sleep; the shortest pause wins.
    ZSequentialAnimationGroup group;
    group.addAnimation(new ZPauseAnimation(500));
    ZPauseAnimation lone(2500);
    group.start();
    lone.start();
    step(100);
    EXPECT_EQ(timer->runningPauses.count(), 2);
    EXPECT_TRUE(timer->isPaused());
    EXPECT_EQ(pauseInterval(), 400);
    group.stop();
    lone.stop();
}

TEST_F(AnimationTimerTest, ALeafRunningBesideAPauseKeepsTheDriverRunning)
{
    ZPauseAnimation pause(1000);
    Leaf leaf(2000);
    pause.start();
    leaf.start();
    step(100);
    step(100);
    EXPECT_FALSE(timer->isPaused());
    EXPECT_TRUE(driver->isRunning());
    EXPECT_EQ(pauseInterval(), -1);

    // When the leaf stops, the next decision pauses for what is left of the pause.
    leaf.stop();
    step(50);
    EXPECT_TRUE(timer->isPaused());
    EXPECT_EQ(pauseInterval(), 750);
    pause.stop();
}

TEST_F(AnimationTimerTest, PauseEndingResumesTheTimerAndTheNextAnimationRuns)
{
    ZSequentialAnimationGroup group;
    group.addAnimation(new ZPauseAnimation(200));
    auto *leaf = new Leaf(100);
    group.addAnimation(leaf);
    group.start();
    step(10);
    ASSERT_TRUE(timer->isPaused());
    ASSERT_FALSE(driver->isRunning());
    // While asleep only the pause timer ends the pause: it ticks with the time that passed.
    driver->moveClock(210);
    firePauseTimer();
    EXPECT_FALSE(timer->isPaused());
    EXPECT_TRUE(driver->isRunning());
    EXPECT_EQ(leaf->currentTime(), 20);
    group.stop();
}

TEST_F(AnimationTimerTest, AnimationsChangedDuringATickAreEachAdvancedOnce)
{
    // a, b, c, d start together; while b is advanced it stops or deletes one of the others.
    enum Action { StopEarlier, StopItself, StopLater, DeleteLater };
    struct Row
    {
        Action action;
        std::vector<int> advanced; // a, b, c, d: ticks received in that tick
    };
    const Row rows[] = {
        {StopEarlier, {1, 1, 1, 1}},
        {StopItself, {1, 1, 1, 1}},
        {StopLater, {1, 1, 0, 1}},
        {DeleteLater, {1, 1, -1, 1}}, // -1: deleted
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "action " << int(row.action));
        std::vector<Leaf *> l;
        for (int i = 0; i < 4; ++i)
            l.push_back(new Leaf);
        for (Leaf *x : l)
            x->start();
        step(10);
        std::vector<size_t> before;
        for (Leaf *x : l)
            before.push_back(x->times.size());
        l[1]->onUpdate = [&](int) {
            switch (row.action) {
            case StopEarlier: l[0]->stop(); break;
            case StopItself: l[1]->stop(); break;
            case StopLater: l[2]->stop(); break;
            case DeleteLater:
                delete l[2];
                l[2] = nullptr;
                break;
            }
            l[1]->onUpdate = nullptr;
        };
        driver->step(10);
        for (int i = 0; i < 4; ++i) {
            if (row.advanced[size_t(i)] < 0) {
                EXPECT_EQ(l[size_t(i)], nullptr);
                continue;
            }
            EXPECT_EQ(l[size_t(i)]->times.size() - before[size_t(i)], size_t(row.advanced[size_t(i)]))
                << "animation " << i;
        }
        EXPECT_EQ(timer->animations.count(), 3);
        driver->step(10);
        EXPECT_EQ(l[3]->currentTime(), 30);
        for (Leaf *x : l)
            delete x;
        processQueued();
    }
}

TEST_F(AnimationTimerTest, ReversingWhileAsleepCatchesUpFirstThenDecidesAgain)
{
    ZPauseAnimation pause(1000);
    pause.start();
    step(100);
    ASSERT_TRUE(timer->isPaused());
    EXPECT_EQ(pauseInterval(), 900);
    driver->moveClock(300);
    pause.setDirection(ZAbstractAnimation::Backward);
    // Caught up with the old direction, then the remaining time counts backwards.
    EXPECT_EQ(pause.currentTime(), 400);
    EXPECT_TRUE(timer->isPaused());
    EXPECT_EQ(pauseInterval(), 400);
    pause.stop();
}

TEST_F(AnimationTimerTest, LastAnimationLeavingUnregistersTheTimerThroughAQueuedCall)
{
    Leaf a;
    a.start();
    step(10);
    ASSERT_TRUE(timer->isRegistered());
    a.stop();
    EXPECT_TRUE(timer->stopQueued);
    EXPECT_TRUE(timer->isRegistered());
    processQueued();
    EXPECT_FALSE(timer->isRegistered());
    processQueued();
    EXPECT_FALSE(driver->isRunning());

    // Started again before the queued stop runs: the timer stays.
    a.start();
    step(10);
    a.stop();
    Leaf b;
    b.start();
    processQueued();
    EXPECT_TRUE(timer->isRegistered());
    EXPECT_EQ(timer->animations.count(), 1);
    b.stop();
}

TEST_F(AnimationTimerTest, CountsNeverGoNegative)
{
    Leaf a;
    timer->unregisterRunningAnimation(&a);
    EXPECT_EQ(timer->runningLeafAnimations, 0);
    ZPauseAnimation p;
    timer->unregisterRunningAnimation(&p); // not in the list: nothing happens
    EXPECT_TRUE(timer->runningPauses.isEmpty());
}

TEST(AnimationTimerThreads, EachThreadHasItsOwnAndAThreadWithoutOneOnlyClearsTheFlag)
{
    ZAnimationTimer *mainTimer = ZAnimationTimer::instance();
    ZAnimationTimer *before = reinterpret_cast<ZAnimationTimer *>(1);
    ZAnimationTimer *created = nullptr;
    bool flagAfter = true;
    RunInThread thread([&] {
        before = ZAnimationTimer::instance(false);
        Leaf a;
        ZAbstractAnimationPrivate::get(&a)->hasRegisteredTimer = true;
        ZAnimationTimer::unregisterAnimation(&a);
        flagAfter = ZAbstractAnimationPrivate::get(&a)->hasRegisteredTimer;
        created = ZAnimationTimer::instance();
    });
    thread.start();
    ASSERT_TRUE(thread.wait(10000));
    EXPECT_EQ(before, nullptr);
    EXPECT_FALSE(flagAfter);
    EXPECT_TRUE(created);
    EXPECT_NE(created, mainTimer);
}
