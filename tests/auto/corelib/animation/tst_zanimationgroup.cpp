#include "corelib/animation/zabstractanimation_p.h"
#include "corelib/animation/zanimationgroup.h"
#include "corelib/animation/zparallelanimationgroup.h"
#include "corelib/animation/zsequentialanimationgroup.h"
#include "corelib/tools/zpointer.h"

#include "animationfixture.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

namespace {

using Anim = ZAbstractAnimation;

class AnimationGroupTest : public AnimationFixture
{
};

std::vector<ZAbstractAnimation *> childrenOf(const ZAnimationGroup &g)
{
    std::vector<ZAbstractAnimation *> out;
    for (int i = 0; i < g.animationCount(); ++i)
        out.push_back(g.animationAt(i));
    return out;
}

TEST_F(AnimationGroupTest, AddingOwnsAndOrdersChildren)
{
    ZParallelAnimationGroup g;
    TestAnimation *a = new TestAnimation;
    TestAnimation *b = new TestAnimation;
    g.addAnimation(a);
    g.addAnimation(b);
    EXPECT_EQ(childrenOf(g), (std::vector<ZAbstractAnimation *>{a, b}));
    EXPECT_EQ(a->group(), &g);
    EXPECT_EQ(a->parent(), &g);
    EXPECT_EQ(g.indexOfAnimation(b), 1);

    g.addAnimation(b); // already last: order unchanged
    EXPECT_EQ(childrenOf(g), (std::vector<ZAbstractAnimation *>{a, b}));
    g.addAnimation(a); // first moves to the end
    EXPECT_EQ(childrenOf(g), (std::vector<ZAbstractAnimation *>{b, a}));

    TestAnimation *c = new TestAnimation;
    g.insertAnimation(1, c);
    EXPECT_EQ(childrenOf(g), (std::vector<ZAbstractAnimation *>{b, c, a}));
}

TEST_F(AnimationGroupTest, ConstructingOrReparentingIntoAGroupAppends)
{
    ZSequentialAnimationGroup g;
    TestAnimation *a = new TestAnimation(100, &g);
    TestAnimation *b = new TestAnimation(100);
    b->setParent(&g);
    EXPECT_EQ(childrenOf(g), (std::vector<ZAbstractAnimation *>{a, b}));
    EXPECT_EQ(b->group(), &g);

    ZParallelAnimationGroup other;
    a->setParent(&other); // re-parenting elsewhere moves it out at once
    EXPECT_EQ(childrenOf(g), (std::vector<ZAbstractAnimation *>{b}));
    EXPECT_EQ(a->group(), &other);
    EXPECT_EQ(other.animationCount(), 1);

    ZObject plain;
    b->setParent(&plain);
    EXPECT_EQ(g.animationCount(), 0);
    EXPECT_EQ(b->group(), nullptr);
}

TEST_F(AnimationGroupTest, MovingTheLastChildStopsTheOldGroup)
{
    ZParallelAnimationGroup first;
    ZParallelAnimationGroup second;
    TestAnimation *a = new TestAnimation(1000, &first);
    first.start();
    step(100);
    EXPECT_EQ(first.state(), Anim::Running);
    second.addAnimation(a);
    EXPECT_EQ(first.state(), Anim::Stopped);
    EXPECT_EQ(first.currentLoopTime(), 0);
    EXPECT_EQ(first.animationCount(), 0);
    EXPECT_EQ(a->parent(), &second);
}

TEST_F(AnimationGroupTest, TakeAndRemoveHandBackUnowned)
{
    ZParallelAnimationGroup g;
    TestAnimation *a = new TestAnimation(100, &g);
    TestAnimation *b = new TestAnimation(100, &g);
    EXPECT_EQ(g.takeAnimation(0), a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->group(), nullptr);
    g.removeAnimation(b);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(g.animationCount(), 0);
    delete a;
    delete b;
}

TEST_F(AnimationGroupTest, MisuseWarnsAndChangesNothing)
{
    ZParallelAnimationGroup g;
    TestAnimation *a = new TestAnimation(100, &g);
    TestAnimation stranger;
    const struct
    {
        const char *warning;
        std::function<void()> call;
    } cases[] = {
        {"ZAnimationGroup::animationAt: index is out of bounds", [&] { EXPECT_EQ(g.animationAt(1), nullptr); }},
        {"ZAnimationGroup::animationAt: index is out of bounds", [&] { EXPECT_EQ(g.animationAt(-1), nullptr); }},
        {"ZAnimationGroup::insertAnimation: index is out of bounds", [&] { g.insertAnimation(2, new TestAnimation(1, &stranger)); }},
        {"ZAnimationGroup::insertAnimation: index is out of bounds", [&] { g.insertAnimation(-1, &stranger); }},
        {"ZAnimationGroup::remove: cannot remove null animation", [&] { g.removeAnimation(nullptr); }},
        {"ZAnimationGroup::remove: animation is not part of this group", [&] { g.removeAnimation(&stranger); }},
        {"ZAnimationGroup::takeAnimation: no animation at index 5", [&] { EXPECT_EQ(g.takeAnimation(5), nullptr); }},
        // A null child used to be stored and crash the group later.
        {"ZAnimationGroup::insertAnimation: cannot insert a null animation", [&] { g.addAnimation(nullptr); }},
        {"ZAnimationGroup::insertAnimation: cannot insert a null animation", [&] { g.insertAnimation(0, nullptr); }},
    };
    for (const auto &c : cases) {
        ZoTest::WarningCapture warnings;
        c.call();
        EXPECT_EQ(warnings.last(), c.warning);
        EXPECT_EQ(childrenOf(g), (std::vector<ZAbstractAnimation *>{a}));
    }
    g.start();
    step(50);
    EXPECT_EQ(a->currentTime(), 50);
}

TEST_F(AnimationGroupTest, DeletingChildrenWhileRunning)
{
    ZSequentialAnimationGroup g;
    TestAnimation *a = new TestAnimation(100, &g);
    TestAnimation *b = new TestAnimation(100, &g);
    g.start();
    step(50);
    delete a;
    EXPECT_EQ(childrenOf(g), (std::vector<ZAbstractAnimation *>{b}));
    EXPECT_EQ(g.state(), Anim::Running);
    step(20);
    delete b;
    EXPECT_EQ(g.animationCount(), 0);
    EXPECT_EQ(g.state(), Anim::Stopped);
    step(20);
}

// A child that deletes itself while a seek passes it: the groups go on with the children
// left, touching nothing freed (AddressSanitizer watches).
TEST_F(AnimationGroupTest, ChildDeletingItselfDuringASeek)
{
    for (int parallel = 0; parallel < 2; ++parallel) {
        SCOPED_TRACE(parallel ? "parallel" : "sequential");
        std::unique_ptr<ZAnimationGroup> g(parallel ? static_cast<ZAnimationGroup *>(new ZParallelAnimationGroup)
                                                    : new ZSequentialAnimationGroup);
        TestAnimation *a = new TestAnimation(100, g.get());
        TestAnimation *b = new TestAnimation(300, g.get());
        TestAnimation *c = new TestAnimation(300, g.get());
        a->onUpdate = [a](int t) {
            if (t == 100)
                delete a;
        };
        g->start();
        step(250);
        EXPECT_EQ(g->animationCount(), 2);
        EXPECT_EQ(g->animationAt(0), b);
        EXPECT_EQ(g->animationAt(1), c);
        EXPECT_EQ(g->state(), Anim::Running);
        step(1000);
        EXPECT_EQ(g->state(), Anim::Stopped);
        EXPECT_EQ(c->currentTime(), 300);
    }
}

TEST_F(AnimationGroupTest, ClearDeletesEveryChild)
{
    ZParallelAnimationGroup g;
    ZPointer<TestAnimation> a = new TestAnimation(100, &g);
    ZPointer<TestAnimation> b = new TestAnimation(100, &g);
    g.start();
    g.clear();
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(g.animationCount(), 0);
    EXPECT_EQ(g.state(), Anim::Stopped);
}

TEST_F(AnimationGroupTest, DestroyingARunningGroupDestroysItsChildren)
{
    ZParallelAnimationGroup *g = new ZParallelAnimationGroup;
    ZSequentialAnimationGroup *inner = new ZSequentialAnimationGroup(g);
    ZPointer<TestAnimation> a = new TestAnimation(100, inner);
    ZPointer<TestAnimation> b = new TestAnimation(100, g);
    g->start();
    step(30);
    delete g;
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    step(30);
}

// A grouped animation is moved by its running group, never by the timer directly; started
// while its group is stopped it plays on its own.
TEST_F(AnimationGroupTest, GroupedChildIsDrivenOnlyByARunningGroup)
{
    ZParallelAnimationGroup g;
    TestAnimation *a = new TestAnimation(1000, &g);
    a->start();
    step(100);
    EXPECT_EQ(a->currentTime(), 100);
    a->stop();

    g.start();
    step(100);
    EXPECT_EQ(a->currentTime(), 100);
    EXPECT_FALSE(ZAbstractAnimationPrivate::get(a)->hasRegisteredTimer);
    a->stop();
    a->start(); // started while the group runs: counted, not ticked
    EXPECT_FALSE(ZAbstractAnimationPrivate::get(a)->hasRegisteredTimer);
    step(50);
    EXPECT_EQ(a->currentTime(), 150) << "the group's time, applied once";
}

} // namespace
