// Property assignments of states and the machine's restore policy.

#include "zstatemachine_assign_fixture.h"
#include "zstatemachine_assign_testclasses.h"

#include "corelib/kernel/zvariant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StateMachineAssign : public StateMachineFixture
{
};

// A(x=1) -1-> B;  A -2-> C(x=2) -3-> D;  A -4-> A.  x starts at 0.
struct RestoreCase
{
    const char *name;
    ZState::RestorePolicy policy;
    std::vector<int> codes;   // events fired after the start, in order
    std::vector<int> xAfter;  // x after the start, then after each event
};

const RestoreCase restoreCases[] = {
    { "dont_restore_keeps_assigned", ZState::DontRestoreProperties, { 1 }, { 1, 1 } },
    { "dont_restore_through_second_assigner", ZState::DontRestoreProperties, { 2, 3 }, { 1, 2, 2 } },
    { "restore_on_leaving", ZState::RestoreProperties, { 1 }, { 1, 0 } },
    // C takes over the value saved before A set x: 0, not A's 1.
    { "second_assigner_restores_original", ZState::RestoreProperties, { 2, 3 }, { 1, 2, 0 } },
    // Re-entering A must not save A's own value over the original.
    { "self_transition_keeps_original", ZState::RestoreProperties, { 4, 1 }, { 1, 1, 0 } },
};

class RestorePolicyTable : public StateMachineAssign, public ::testing::WithParamInterface<RestoreCase>
{
};

TEST_P(RestorePolicyTable, PropertyValueAfterEachStep)
{
    const RestoreCase &c = GetParam();
    PropertyHolder holder;
    ZStateMachine machine;
    machine.setGlobalRestorePolicy(c.policy);
    ZState *a = new ZState(&machine);
    ZState *b = new ZState(&machine);
    ZState *cs = new ZState(&machine);
    ZState *d = new ZState(&machine);
    a->assignProperty(&holder, "x", 1);
    cs->assignProperty(&holder, "x", 2);
    new CodeTransition(1, a, b);
    new CodeTransition(2, a, cs);
    new CodeTransition(3, cs, d);
    new CodeTransition(4, a, a);
    int aEntries = 0;
    ZObject::connect(a, &ZState::entered, [&] { ++aEntries; });
    machine.setInitialState(a);

    ASSERT_TRUE(startIn(machine, a));
    EXPECT_EQ(holder.x(), c.xAfter.at(0));
    ZAbstractState *targets[] = { nullptr, b, cs, d, a };
    for (size_t i = 0; i < c.codes.size(); ++i) {
        const int code = c.codes[i];
        const int entriesBefore = aEntries;
        machine.postEvent(new ZEvent(ZEvent::Type(ZEvent::User + code)));
        ASSERT_TRUE(runUntil([&] {
            return code == 4 ? aEntries > entriesBefore : machine.configuration().contains(targets[code]);
        })) << "event " << code;
        EXPECT_EQ(holder.x(), c.xAfter.at(i + 1)) << "after event " << code;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, RestorePolicyTable, ::testing::ValuesIn(restoreCases),
                         [](const ::testing::TestParamInfo<RestoreCase> &info) { return std::string(info.param.name); });

// Two nested states both set x and are left together: the value saved by the outer one (the
// value before either set x) comes back, not the inner one's (the outer's assigned value).
TEST_F(StateMachineAssign, NestedStatesLeftTogetherRestoreOutermostSavedValue)
{
    PropertyHolder holder;
    ZStateMachine machine;
    machine.setGlobalRestorePolicy(ZState::RestoreProperties);
    ZState *outer = new ZState(&machine);
    ZState *inner = new ZState(outer);
    ZState *other = new ZState(&machine);
    outer->setInitialState(inner);
    outer->assignProperty(&holder, "x", 1);
    inner->assignProperty(&holder, "x", 2);
    new CodeTransition(1, outer, other);
    machine.setInitialState(outer);

    ASSERT_TRUE(startIn(machine, inner));
    EXPECT_EQ(holder.x(), 2); // the inner state is entered after the outer
    holder.writes.clear();
    ASSERT_TRUE(fire(machine, 1, other));
    EXPECT_EQ(holder.x(), 0);
    EXPECT_EQ(holder.writes.size(), 1); // one restore for the one key
}

// The restore assignments of a microstep are written while entering the first entered state,
// after that state's own assignments and before its entered signal.
TEST_F(StateMachineAssign, RestoresWrittenWithFirstEnteredStateAfterItsOwnAssignments)
{
    PropertyHolder holder;
    ZStateMachine machine;
    machine.setGlobalRestorePolicy(ZState::RestoreProperties);
    ZState *a = new ZState(&machine);
    ZState *p = new ZState(&machine);
    ZState *q = new ZState(p);
    p->setInitialState(q);
    a->assignProperty(&holder, "x", 7);
    p->assignProperty(&holder, "y", 5);
    q->assignProperty(&holder, "z", 2.5);
    new CodeTransition(1, a, p);
    machine.setInitialState(a);
    int xWhenPEntered = -1;
    int writesWhenPEntered = -1;
    ZObject::connect(p, &ZState::entered, [&] {
        xWhenPEntered = holder.x();
        writesWhenPEntered = holder.writes.size();
    });

    ASSERT_TRUE(startIn(machine, a));
    holder.writes.clear();
    ASSERT_TRUE(fire(machine, 1, q));
    EXPECT_EQ(xWhenPEntered, 0);
    EXPECT_EQ(writesWhenPEntered, 2);
    const ZList<std::pair<char, double>> expected = { { 'y', 5 }, { 'x', 0 }, { 'z', 2.5 } };
    EXPECT_EQ(holder.writes, expected);
}

// Changing the policy while running affects later entries only: nothing was saved when A was
// entered, so leaving A restores nothing; C, entered under the new policy, saves A's value.
TEST_F(StateMachineAssign, PolicyChangeWhileRunningAffectsLaterEntries)
{
    PropertyHolder holder;
    ZStateMachine machine;
    ZState *a = new ZState(&machine);
    ZState *b = new ZState(&machine);
    ZState *c = new ZState(&machine);
    ZState *d = new ZState(&machine);
    a->assignProperty(&holder, "x", 1);
    c->assignProperty(&holder, "x", 2);
    new CodeTransition(1, a, b);
    new CodeTransition(2, b, c);
    new CodeTransition(3, c, d);
    machine.setInitialState(a);

    EXPECT_EQ(machine.globalRestorePolicy(), ZState::DontRestoreProperties);
    ASSERT_TRUE(startIn(machine, a));
    machine.setGlobalRestorePolicy(ZState::RestoreProperties);
    ASSERT_TRUE(fire(machine, 1, b));
    EXPECT_EQ(holder.x(), 1);
    ASSERT_TRUE(fire(machine, 2, c));
    EXPECT_EQ(holder.x(), 2);
    ASSERT_TRUE(fire(machine, 3, d));
    EXPECT_EQ(holder.x(), 1);
}

// Without animations every state emits propertiesAssigned on entry, after entered, with its
// values already written; a state without assignments emits it too.
TEST_F(StateMachineAssign, PropertiesAssignedFollowsEnteredAtOnce)
{
    PropertyHolder holder;
    ZStateMachine machine;
    ZState *a = new ZState(&machine);
    ZState *b = new ZState(&machine);
    a->assignProperty(&holder, "x", 3);
    new CodeTransition(1, a, b);
    machine.setInitialState(a);
    std::vector<std::string> log;
    ZObject::connect(a, &ZState::entered, [&] { log.push_back("a entered x=" + std::to_string(holder.x())); });
    ZObject::connect(a, &ZState::propertiesAssigned, [&] { log.push_back("a assigned"); });
    ZObject::connect(b, &ZState::entered, [&] { log.push_back("b entered"); });
    ZObject::connect(b, &ZState::propertiesAssigned, [&] { log.push_back("b assigned"); });

    ASSERT_TRUE(startIn(machine, a));
    ASSERT_TRUE(fire(machine, 1, b));
    const std::vector<std::string> expected = { "a entered x=3", "a assigned", "b entered", "b assigned" };
    EXPECT_EQ(log, expected);
}

// A second assignProperty replaces the value; a property the object does not declare becomes
// a dynamic property; an object destroyed before entry is skipped and its saved value is
// dropped without a restore.
TEST_F(StateMachineAssign, ReplacedDynamicAndDestroyedTargets)
{
    ZObject plain;
    PropertyHolder *doomed = new PropertyHolder;
    PropertyHolder survivor;
    ZStateMachine machine;
    machine.setGlobalRestorePolicy(ZState::RestoreProperties);
    ZState *a = new ZState(&machine);
    ZState *b = new ZState(&machine);
    ZState *c = new ZState(&machine);
    a->assignProperty(&plain, "level", 4);
    a->assignProperty(&plain, "level", 9);
    a->assignProperty(doomed, "x", 5);
    b->assignProperty(doomed, "x", 6);
    b->assignProperty(&survivor, "x", 8);
    new CodeTransition(1, a, b);
    new CodeTransition(2, b, c);
    machine.setInitialState(a);

    ASSERT_TRUE(startIn(machine, a));
    EXPECT_EQ(plain.property("level").toInt(), 9);
    EXPECT_EQ(doomed->x(), 5);
    delete doomed; // saved by A, assigned by B
    ASSERT_TRUE(fire(machine, 1, b));
    EXPECT_EQ(survivor.x(), 8);
    EXPECT_FALSE(plain.property("level").isValid()); // restored to its absence
    ASSERT_TRUE(fire(machine, 2, c));
    EXPECT_EQ(survivor.x(), 0);
}

} // namespace
