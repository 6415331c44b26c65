#include "corelib/animation/zsequentialanimationgroup.h"
#include "corelib/animation/zpauseanimation.h"

#include "animationfixture.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Anim = ZAbstractAnimation;

class SequentialGroupTest : public AnimationFixture
{
protected:
    // Children of 100, 200 and 300 ms, and a log of the current-animation signal.
    void makeThree()
    {
        a = new TestAnimation(100, &group);
        b = new TestAnimation(200, &group);
        c = new TestAnimation(300, &group);
        ZObject::connect(&group, &ZSequentialAnimationGroup::currentAnimationChanged,
                         [this](ZAbstractAnimation *current) { changes.push_back(current); });
    }

    std::vector<ZAbstractAnimation *> changes; // outlives the group that reports to it
    ZSequentialAnimationGroup group;
    TestAnimation *a = nullptr;
    TestAnimation *b = nullptr;
    TestAnimation *c = nullptr;
};

TEST_F(SequentialGroupTest, DurationIsTheSumOfTheChildren)
{
    EXPECT_EQ(group.duration(), 0);
    EXPECT_EQ(group.currentAnimation(), nullptr);
    makeThree();
    EXPECT_EQ(group.duration(), 600);
    EXPECT_EQ(group.currentAnimation(), a);
    b->setLoopCount(2);
    EXPECT_EQ(group.duration(), 800);
    new TestAnimation(-1, &group);
    EXPECT_EQ(group.duration(), -1);
}

TEST_F(SequentialGroupTest, BoundaryBelongsToTheNextChildForwardsAndTheEarlierBackwards)
{
    makeThree();
    group.setCurrentTime(100);
    EXPECT_EQ(group.currentAnimation(), b);
    EXPECT_EQ(b->currentTime(), 0);
    group.setCurrentTime(0);
    group.setDirection(Anim::Backward);
    group.setCurrentTime(100);
    EXPECT_EQ(group.currentAnimation(), a);
    EXPECT_EQ(a->currentTime(), 100);
}

TEST_F(SequentialGroupTest, SeekingForwardsAndBackBringsPassedChildrenToTheirEnds)
{
    makeThree();
    group.setCurrentTime(50);
    ASSERT_TRUE(changes.empty());
    b->updates.clear();
    group.setCurrentTime(450);
    EXPECT_EQ(a->currentTime(), 100);
    EXPECT_EQ(b->updates, std::vector<int>{200});
    EXPECT_EQ(c->updates.back(), 150);
    EXPECT_EQ(changes, (std::vector<ZAbstractAnimation *>{b, c}));
    EXPECT_EQ(group.currentAnimation(), c);

    changes.clear();
    a->updates.clear();
    b->updates.clear();
    c->updates.clear();
    group.setCurrentTime(50);
    EXPECT_EQ(c->updates, std::vector<int>{0});
    EXPECT_EQ(b->updates, std::vector<int>{0});
    EXPECT_EQ(a->updates, std::vector<int>{50});
    EXPECT_EQ(changes, (std::vector<ZAbstractAnimation *>{b, a}));
}

TEST_F(SequentialGroupTest, LoopingBringsTheRestToTheirEndsThenRestarts)
{
    makeThree();
    group.setLoopCount(2);
    group.start();
    step(450);
    changes.clear();
    c->updates.clear();
    step(250); // loop 1, time 100
    EXPECT_EQ(c->updates.front(), 300);
    EXPECT_EQ(group.currentLoop(), 1);
    EXPECT_EQ(group.currentAnimation(), b);
    EXPECT_EQ(b->currentTime(), 0);
    EXPECT_EQ(b->state(), Anim::Running);
    EXPECT_EQ(a->currentTime(), 100);
    EXPECT_EQ(changes, (std::vector<ZAbstractAnimation *>{a, b}));
    step(600);
    EXPECT_EQ(group.state(), Anim::Stopped);
    EXPECT_EQ(group.currentTime(), 1200);
    EXPECT_EQ(c->currentTime(), 300);
}

TEST_F(SequentialGroupTest, PausePausesTheCurrentChildOnly)
{
    makeThree();
    group.start();
    step(150);
    group.pause();
    EXPECT_EQ(b->state(), Anim::Paused);
    EXPECT_EQ(a->state(), Anim::Stopped);
    step(100);
    group.resume();
    EXPECT_EQ(b->state(), Anim::Running);
    EXPECT_EQ(b->currentTime(), 50);
    step(100);
    EXPECT_EQ(b->currentTime(), 150);
}

TEST_F(SequentialGroupTest, InsertingBeforeTheCurrentChildWarnsAndKeepsIt)
{
    makeThree();
    group.start();
    step(350);
    ASSERT_EQ(group.currentAnimation(), c);
    TestAnimation *early = new TestAnimation(10);
    ZoTest::WarningCapture warnings;
    group.insertAnimation(0, early);
    EXPECT_EQ(warnings.last(), "ZSequentialGroup::insertAnimation only supports to add animations after the current one.");
    EXPECT_EQ(group.animationAt(0), early);
    EXPECT_EQ(group.currentAnimation(), c);
    EXPECT_EQ(group.indexOfAnimation(c), 3);
    EXPECT_EQ(c->state(), Anim::Running);
}

TEST_F(SequentialGroupTest, AppendingAfterTheFirstLoopWarns)
{
    makeThree();
    group.setLoopCount(2);
    group.start();
    step(650);
    ASSERT_EQ(group.currentLoop(), 1);
    ZoTest::WarningCapture warnings;
    TestAnimation *late = new TestAnimation(10, &group);
    EXPECT_EQ(warnings.last(), "ZSequentialGroup::insertAnimation only supports to add animations after the current one.");
    EXPECT_EQ(group.animationAt(3), late);
    EXPECT_EQ(group.currentAnimation(), a);
}

TEST_F(SequentialGroupTest, InsertingAtAnUnstartedCurrentChildTakesItsPlace)
{
    makeThree();
    TestAnimation *first = new TestAnimation(10);
    ZoTest::WarningCapture warnings;
    group.insertAnimation(0, first);
    EXPECT_EQ(group.currentAnimation(), first);
    EXPECT_TRUE(warnings.seen.empty());
}

TEST_F(SequentialGroupTest, RemovingTheCurrentChildMovesOnAndRecomputesTheTime)
{
    makeThree();
    group.start();
    step(150);
    ASSERT_EQ(group.currentAnimation(), b);
    group.removeAnimation(b);
    EXPECT_EQ(group.currentAnimation(), c);
    EXPECT_EQ(group.currentTime(), 100);
    EXPECT_EQ(c->state(), Anim::Running);
    step(50);
    EXPECT_EQ(c->currentTime(), 50);

    group.removeAnimation(c); // the last: the one before becomes current
    EXPECT_EQ(group.currentAnimation(), a);
    group.removeAnimation(a);
    EXPECT_EQ(group.currentAnimation(), nullptr);
    EXPECT_EQ(group.state(), Anim::Stopped);
    delete b;
    delete c;
    delete a;
}

TEST_F(SequentialGroupTest, OpenLengthChildIsMeasuredAndForgottenWhenSeekedBack)
{
    a = new TestAnimation(-1, &group);
    b = new TestAnimation(100, &group);
    group.start();
    step(120);
    a->stop();
    EXPECT_EQ(group.currentAnimation(), b);
    EXPECT_EQ(b->state(), Anim::Running);
    step(50);
    EXPECT_EQ(b->currentTime(), 50) << "the measured 120 ms were not used as a's length";
    // Past the measured end of the last child the group has played out.
    step(100);
    EXPECT_EQ(b->currentTime(), 100);
    EXPECT_EQ(group.state(), Anim::Stopped);

    // Seeking back into a forgets its measured length: a time far past 120 stays in a.
    group.setCurrentTime(60);
    EXPECT_EQ(group.currentAnimation(), a);
    EXPECT_EQ(a->currentTime(), 60);
    EXPECT_EQ(b->currentTime(), 0);
    group.setCurrentTime(5000);
    EXPECT_EQ(group.currentAnimation(), a);
    EXPECT_EQ(a->currentTime(), 5000);
}

TEST_F(SequentialGroupTest, LastOpenLengthChildEndsTheGroup)
{
    a = new TestAnimation(100, &group);
    b = new TestAnimation(-1, &group);
    SignalLog log(&group);
    group.start();
    step(400);
    EXPECT_EQ(group.currentAnimation(), b);
    EXPECT_EQ(group.state(), Anim::Running);
    b->stop();
    EXPECT_EQ(group.state(), Anim::Stopped);
    EXPECT_EQ(log.count("finished"), 1);
}

// Two children whose lengths add up past INT_MAX: the duration saturates and the offsets
// are summed without overflow (the sanitizer build aborts on a signed overflow).
TEST_F(SequentialGroupTest, ChildrenLongerThanAnIntTogether)
{
    const int half = INT_MAX / 2 + 1000;
    a = new TestAnimation(half, &group);
    b = new TestAnimation(half, &group);
    EXPECT_EQ(group.duration(), INT_MAX);
    group.setCurrentTime(INT_MAX - 10);
    EXPECT_EQ(group.currentAnimation(), b);
    EXPECT_EQ(a->currentTime(), half);
    EXPECT_EQ(b->currentTime(), INT_MAX - 10 - half);
    group.removeAnimation(a);
    EXPECT_EQ(group.currentTime(), INT_MAX - 10 - half);
    delete a;
}

TEST_F(SequentialGroupTest, CurrentAnimationPropertyAndSignalAreInTheMetaObject)
{
    makeThree();
    const ZMetaObject *mo = group.metaObject();
    EXPECT_GE(mo->indexOfProperty("currentAnimation"), 0);
    EXPECT_GE(mo->indexOfSignal("currentAnimationChanged(ZAbstractAnimation*)"), 0);
    group.setCurrentTime(150);
    EXPECT_EQ(group.property("currentAnimation").value<ZAbstractAnimation *>(), b);
}

} // namespace
