// Transition animations of a state machine, stepped by hand on the test animation driver.

#include "zstatemachine_assign_fixture.h"
#include "zstatemachine_assign_testclasses.h"

#include "corelib/animation/zparallelanimationgroup.h"
#include "corelib/animation/zpropertyanimation.h"
#include "corelib/animation/zsequentialanimationgroup.h"
#include "shared/ztestanimationdriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class StateMachineAnimations : public StateMachineFixture
{
protected:
    void SetUp() override
    {
        StateMachineFixture::SetUp();
        driver.reset(new ZTestAnimationDriver);
    }
    void TearDown() override
    {
        driver.reset();
        StateMachineFixture::TearDown();
    }

    // Lets queued animation starts reach the timer (two hops), then moves every animation on by ms.
    void step(int ms)
    {
        ZTestAnimationDriver::processQueued();
        ZTestAnimationDriver::processQueued();
        driver->step(ms);
        ZTestAnimationDriver::processQueued();
    }

    std::unique_ptr<ZTestAnimationDriver> driver;
};

// A -1-> B, B assigns x = 100; the animation comes from the transition or from the machine.
class AnimationSource : public StateMachineAnimations, public ::testing::WithParamInterface<bool>
{
};

TEST_P(AnimationSource, AssignmentIsWrittenWhenTheAnimationFinishes)
{
    const bool viaTransition = GetParam();
    PropertyHolder holder;
    ZStateMachine machine;
    ZState *a = new ZState(&machine);
    ZState *b = new ZState(&machine);
    b->assignProperty(&holder, "x", 100);
    CodeTransition *t = new CodeTransition(1, a, b);
    ZPropertyAnimation anim(&holder, "x");
    anim.setDuration(100);
    if (viaTransition)
        t->addAnimation(&anim);
    else
        machine.addDefaultAnimation(&anim);
    int assigned = 0;
    ZObject::connect(b, &ZState::propertiesAssigned, [&] { ++assigned; });
    machine.setInitialState(a);

    ASSERT_TRUE(startIn(machine, a));
    ASSERT_TRUE(fire(machine, 1, b));
    EXPECT_EQ(anim.state(), ZAbstractAnimation::Running);
    EXPECT_EQ(anim.endValue(), ZVariant(100)); // the assigned value, lent for this run
    EXPECT_EQ(assigned, 0);
    EXPECT_NE(holder.x(), 100);

    step(50);
    EXPECT_GT(holder.x(), 0);
    EXPECT_LT(holder.x(), 100);
    EXPECT_EQ(assigned, 0);

    step(60);
    EXPECT_EQ(anim.state(), ZAbstractAnimation::Stopped);
    EXPECT_EQ(holder.x(), 100);
    EXPECT_EQ(assigned, 1);
    EXPECT_FALSE(anim.endValue().isValid()); // the machine takes its end value back
}

INSTANTIATE_TEST_SUITE_P(Sources, AnimationSource, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "transition" : "default");
                         });

TEST_F(StateMachineAnimations, DefaultAnimationListKeepsDuplicatesAndRemovesAll)
{
    ZStateMachine machine;
    ZPropertyAnimation first;
    ZPropertyAnimation second;
    machine.addDefaultAnimation(&first);
    machine.addDefaultAnimation(&second);
    machine.addDefaultAnimation(&first);
    const ZList<ZAbstractAnimation *> all = { &first, &second, &first };
    EXPECT_EQ(machine.defaultAnimations(), all);
    machine.removeDefaultAnimation(&first);
    const ZList<ZAbstractAnimation *> rest = { &second };
    EXPECT_EQ(machine.defaultAnimations(), rest);
}

// Not animated: the value is written on entry and propertiesAssigned comes at once, even
// though the transition carries a matching animation.
TEST_F(StateMachineAnimations, NotAnimatedWritesOnEntry)
{
    PropertyHolder holder;
    ZStateMachine machine;
    EXPECT_TRUE(machine.isAnimated());
    machine.setAnimated(false);
    EXPECT_FALSE(machine.isAnimated());
    ZState *a = new ZState(&machine);
    ZState *b = new ZState(&machine);
    b->assignProperty(&holder, "x", 100);
    ZPropertyAnimation anim(&holder, "x");
    anim.setDuration(100);
    (new CodeTransition(1, a, b))->addAnimation(&anim);
    machine.addDefaultAnimation(&anim);
    int assigned = 0;
    ZObject::connect(b, &ZState::propertiesAssigned, [&] { ++assigned; });
    machine.setInitialState(a);

    ASSERT_TRUE(startIn(machine, a));
    ASSERT_TRUE(fire(machine, 1, b));
    EXPECT_EQ(holder.x(), 100);
    EXPECT_EQ(assigned, 1);
    EXPECT_EQ(anim.state(), ZAbstractAnimation::Stopped);
    EXPECT_FALSE(anim.endValue().isValid());
}

// Leaving B while its animation runs stops the animation's outermost group; the assigned value
// is written at once unless the entered state assigns the same property, which then governs.
struct LeaveCase
{
    const char *name;
    bool enteredAssignsX;
    int xAfterLeaving;
};

class LeaveWhileAnimating : public StateMachineAnimations, public ::testing::WithParamInterface<LeaveCase>
{
};

TEST_P(LeaveWhileAnimating, StopsOutermostGroup)
{
    const LeaveCase &c = GetParam();
    PropertyHolder holder;
    ZStateMachine machine;
    ZState *a = new ZState(&machine);
    ZState *b = new ZState(&machine);
    ZState *cs = new ZState(&machine);
    b->assignProperty(&holder, "x", 100);
    if (c.enteredAssignsX)
        cs->assignProperty(&holder, "x", -5);
    ZParallelAnimationGroup outer;
    ZSequentialAnimationGroup *inner = new ZSequentialAnimationGroup(&outer);
    ZPropertyAnimation *anim = new ZPropertyAnimation(&holder, "x", inner);
    anim->setDuration(100);
    (new CodeTransition(1, a, b))->addAnimation(&outer);
    new CodeTransition(2, b, cs);
    int assigned = 0;
    ZObject::connect(b, &ZState::propertiesAssigned, [&] { ++assigned; });
    machine.setInitialState(a);

    ASSERT_TRUE(startIn(machine, a));
    ASSERT_TRUE(fire(machine, 1, b));
    step(30);
    ASSERT_EQ(outer.state(), ZAbstractAnimation::Running);
    ASSERT_LT(holder.x(), 100);
    holder.writes.clear();

    ASSERT_TRUE(fire(machine, 2, cs));
    EXPECT_EQ(outer.state(), ZAbstractAnimation::Stopped);
    EXPECT_EQ(anim->state(), ZAbstractAnimation::Stopped);
    EXPECT_EQ(holder.x(), c.xAfterLeaving);
    ASSERT_FALSE(holder.writes.isEmpty());
    EXPECT_EQ(holder.writes.size(), 1); // one write: B's value, or the entered state's own
    EXPECT_FALSE(anim->endValue().isValid());
    step(200);
    EXPECT_EQ(holder.x(), c.xAfterLeaving);
    EXPECT_EQ(assigned, 0); // the left state never reports its assignments done
}

const LeaveCase leaveCases[] = {
    { "writes_target_at_once", false, 100 },
    { "entered_assignment_governs", true, -5 },
};

INSTANTIATE_TEST_SUITE_P(Cases, LeaveWhileAnimating, ::testing::ValuesIn(leaveCases),
                         [](const ::testing::TestParamInfo<LeaveCase> &info) { return std::string(info.param.name); });

// An end value set by the user is kept and animated to; the assignment is still written last.
TEST_F(StateMachineAnimations, ExplicitEndValueIsKept)
{
    PropertyHolder holder;
    ZStateMachine machine;
    ZState *a = new ZState(&machine);
    ZState *b = new ZState(&machine);
    b->assignProperty(&holder, "x", 100);
    ZPropertyAnimation anim(&holder, "x");
    anim.setDuration(100);
    anim.setEndValue(40);
    (new CodeTransition(1, a, b))->addAnimation(&anim);
    machine.setInitialState(a);

    ASSERT_TRUE(startIn(machine, a));
    ASSERT_TRUE(fire(machine, 1, b));
    step(50);
    EXPECT_GT(holder.x(), 0);
    EXPECT_LT(holder.x(), 40);
    step(60);
    EXPECT_EQ(holder.x(), 100);
    EXPECT_EQ(anim.endValue(), ZVariant(40));
}

// One group animates two assignments of a state; each leaf's end is handled on its own and the
// state reports its assignments done once, after the later one.
TEST_F(StateMachineAnimations, GroupHandlesTwoAssignments)
{
    PropertyHolder holder;
    ZStateMachine machine;
    ZState *a = new ZState(&machine);
    ZState *b = new ZState(&machine);
    b->assignProperty(&holder, "x", 100);
    b->assignProperty(&holder, "z", 2.0);
    ZParallelAnimationGroup group;
    ZPropertyAnimation *animX = new ZPropertyAnimation(&holder, "x", &group);
    animX->setDuration(50);
    ZPropertyAnimation *animZ = new ZPropertyAnimation(&holder, "z", &group);
    animZ->setDuration(100);
    (new CodeTransition(1, a, b))->addAnimation(&group);
    int assigned = 0;
    ZObject::connect(b, &ZState::propertiesAssigned, [&] { ++assigned; });
    machine.setInitialState(a);

    ASSERT_TRUE(startIn(machine, a));
    ASSERT_TRUE(fire(machine, 1, b));
    EXPECT_EQ(group.state(), ZAbstractAnimation::Running);
    step(60);
    EXPECT_EQ(holder.x(), 100);
    EXPECT_LT(holder.z(), 2.0);
    EXPECT_EQ(assigned, 0);
    step(50);
    EXPECT_DOUBLE_EQ(holder.z(), 2.0);
    EXPECT_EQ(assigned, 1);
    EXPECT_FALSE(animX->endValue().isValid());
    EXPECT_FALSE(animZ->endValue().isValid());
}

// Under RestoreProperties the restore of x on leaving B is animated too; once it is written the
// saved value is consumed, so later steps restore nothing.
TEST_F(StateMachineAnimations, AnimatedRestore)
{
    PropertyHolder holder;
    ZStateMachine machine;
    machine.setGlobalRestorePolicy(ZState::RestoreProperties);
    ZState *a = new ZState(&machine);
    ZState *b = new ZState(&machine);
    ZState *c = new ZState(&machine);
    ZState *d = new ZState(&machine);
    b->assignProperty(&holder, "x", 100);
    new CodeTransition(1, a, b);
    new CodeTransition(2, b, c);
    new CodeTransition(3, c, d);
    ZPropertyAnimation anim(&holder, "x");
    anim.setDuration(100);
    machine.addDefaultAnimation(&anim);
    int cAssigned = 0;
    ZObject::connect(c, &ZState::propertiesAssigned, [&] { ++cAssigned; });
    machine.setInitialState(a);

    ASSERT_TRUE(startIn(machine, a));
    ASSERT_TRUE(fire(machine, 1, b));
    step(150);
    ASSERT_EQ(holder.x(), 100);

    ASSERT_TRUE(fire(machine, 2, c));
    EXPECT_EQ(anim.state(), ZAbstractAnimation::Running);
    EXPECT_EQ(cAssigned, 0);
    step(50);
    EXPECT_GT(holder.x(), 0);
    EXPECT_LT(holder.x(), 100);
    step(60);
    EXPECT_EQ(holder.x(), 0);
    EXPECT_EQ(cAssigned, 1);

    holder.writes.clear();
    ASSERT_TRUE(fire(machine, 3, d));
    step(150);
    EXPECT_TRUE(holder.writes.isEmpty());
    EXPECT_EQ(anim.state(), ZAbstractAnimation::Stopped);
}

// A zero-length animation may end inside its own start, while its state is still being
// entered: the state still reports its assignments done once, after entered.
TEST_F(StateMachineAnimations, ZeroLengthAnimationReportsOnceAfterEntered)
{
    PropertyHolder holder;
    ZStateMachine machine;
    ZState *a = new ZState(&machine);
    ZState *b = new ZState(&machine);
    b->assignProperty(&holder, "x", 100);
    ZPropertyAnimation anim(&holder, "x");
    anim.setDuration(0);
    (new CodeTransition(1, a, b))->addAnimation(&anim);
    std::vector<std::string> log;
    ZObject::connect(b, &ZState::entered, [&] { log.push_back("entered"); });
    ZObject::connect(b, &ZState::propertiesAssigned,
                     [&] { log.push_back("assigned x=" + std::to_string(holder.x())); });
    machine.setInitialState(a);

    ASSERT_TRUE(startIn(machine, a));
    ASSERT_TRUE(fire(machine, 1, b));
    step(10);
    step(10);
    const std::vector<std::string> expected = { "entered", "assigned x=100" };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(anim.state(), ZAbstractAnimation::Stopped);
}

} // namespace
