// The transition classes on their own: targets, animations, source state, the event tests of
// signal, event and go-to-state transitions, and the two machine events.

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/statemachine/zabstracttransition_p.h"
#include "corelib/statemachine/zeventtransition.h"
#include "corelib/statemachine/zeventtransition_p.h"
#include "corelib/statemachine/zgotostatetransition_p.h"
#include "corelib/statemachine/zsignaltransition.h"
#include "corelib/statemachine/zsignaltransition_p.h"
#include "corelib/statemachine/zstate.h"
#include "corelib/statemachine/zstatemachine.h"
#include "corelib/tools/zpointer.h"

#include "shared/coreapplicationfixture.h"
#include "signalevent_testclasses.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

namespace {

// A transition that can be driven from the test and remembers what it was shown.
class TestTransition : public ZAbstractTransition
{
public:
    using ZAbstractTransition::ZAbstractTransition;
    bool answer = true;

protected:
    bool eventTest(ZEvent *) override { return answer; }
    void onTransition(ZEvent *) override {}
};

class IndexRecordingTransition : public ZSignalTransition
{
public:
    using ZSignalTransition::ZSignalTransition;
    int seenIndex = -2;
    int calls = 0;

protected:
    void onTransition(ZEvent *e) override
    {
        ++calls;
        seenIndex = static_cast<ZStateMachine::SignalEvent *>(e)->signalIndex();
    }
};

// Counts its destructions, so a wrapper that deletes it twice or never is seen.
class CountedEvent : public ZEvent
{
public:
    CountedEvent(Type t, int *deaths) : ZEvent(t), m_deaths(deaths) {}
    ~CountedEvent() override { ++*m_deaths; }

private:
    int *m_deaths;
};

// Stand-in animations: the transition stores them without ever touching them.
ZAbstractAnimation *fakeAnimation(ZObject *o)
{
    return reinterpret_cast<ZAbstractAnimation *>(o);
}

class ZAbstractTransitionTest : public CoreApplicationFixture {};

} // namespace

TEST_F(ZAbstractTransitionTest, TargetsAreGuardedAndOrdered)
{
    ZState root;
    ZState *a = new ZState(&root);
    ZState *b = new ZState(&root);
    TestTransition t(&root);

    EXPECT_EQ(t.targetState(), nullptr);
    EXPECT_TRUE(t.targetStates().isEmpty());

    t.setTargetStates(ZList<ZAbstractState *>() << a << b << a);
    EXPECT_EQ(t.targetStates(), (ZList<ZAbstractState *>() << a << b << a)); // duplicates kept
    EXPECT_EQ(t.targetState(), a);

    {
        ZoTest::WarningCapture warnings;
        t.setTargetStates(ZList<ZAbstractState *>() << b << nullptr);
        EXPECT_EQ(warnings.last(), "ZAbstractTransition::setTargetStates: target state(s) cannot be null");
        EXPECT_EQ(t.targetStates(), (ZList<ZAbstractState *>() << a << b << a));
    }

    // The destroyed first target: targetState is null, targetStates skips it.
    delete a;
    EXPECT_EQ(t.targetState(), nullptr);
    EXPECT_EQ(t.targetStates(), ZList<ZAbstractState *>() << b);
    EXPECT_EQ(ZAbstractTransitionPrivate::get(&t)->targetStates.size(), 3);

    t.setTargetState(b);
    EXPECT_EQ(t.targetState(), b);
    t.setTargetState(nullptr);
    EXPECT_EQ(t.targetState(), nullptr);
    EXPECT_TRUE(t.targetStates().isEmpty());
    EXPECT_TRUE(ZAbstractTransitionPrivate::get(&t)->targetStates.isEmpty());
}

TEST_F(ZAbstractTransitionTest, SourceStateIsAStateParent)
{
    ZState s;
    ZObject plain;
    TestTransition t(&s);
    EXPECT_EQ(t.sourceState(), &s);
    EXPECT_EQ(ZAbstractTransitionPrivate::get(&t)->sourceState(), &s);
    EXPECT_EQ(t.machine(), nullptr);
    t.setParent(&plain);
    EXPECT_EQ(t.sourceState(), nullptr);
    EXPECT_EQ(t.machine(), nullptr);
    TestTransition orphan;
    EXPECT_EQ(orphan.sourceState(), nullptr);
    EXPECT_EQ(orphan.parent(), nullptr);
}

TEST_F(ZAbstractTransitionTest, AnimationsKeepDuplicatesAndRemoveOne)
{
    ZObject x;
    ZObject y;
    ZAbstractAnimation *ax = fakeAnimation(&x);
    ZAbstractAnimation *ay = fakeAnimation(&y);
    TestTransition t;
    ZoTest::WarningCapture warnings;

    t.addAnimation(nullptr);
    EXPECT_EQ(warnings.last(), "ZAbstractTransition::addAnimation: cannot add null animation");
    t.removeAnimation(nullptr);
    EXPECT_EQ(warnings.last(), "ZAbstractTransition::removeAnimation: cannot remove null animation");
    EXPECT_TRUE(t.animations().isEmpty());

    t.addAnimation(ax);
    t.addAnimation(ay);
    t.addAnimation(ax);
    EXPECT_EQ(t.animations(), (ZList<ZAbstractAnimation *>() << ax << ay << ax));
    t.removeAnimation(ax);
    EXPECT_EQ(t.animations(), (ZList<ZAbstractAnimation *>() << ay << ax));
    t.removeAnimation(ax);
    t.removeAnimation(ax); // no longer there: nothing happens
    EXPECT_EQ(t.animations(), ZList<ZAbstractAnimation *>() << ay);
    EXPECT_EQ(warnings.seen.size(), 2u);
}

TEST_F(ZAbstractTransitionTest, PrivateCallsDriveTheTransition)
{
    TestTransition t;
    ZAbstractTransitionPrivate *d = ZAbstractTransitionPrivate::get(&t);
    int triggered = 0;
    ZObject::connect(&t, &ZAbstractTransition::triggered, [&] { ++triggered; });
    ZEvent e(ZEvent::User);
    EXPECT_TRUE(d->callEventTest(&e));
    t.answer = false;
    EXPECT_FALSE(d->callEventTest(&e));
    d->emitTriggered();
    EXPECT_EQ(triggered, 1);
}

TEST_F(ZAbstractTransitionTest, SignalTransitionEventTest)
{
    ZObject sender;
    ZObject other;
    IndexRecordingTransition t(&sender, SIGNAL(objectNameChanged(ZString)));
    ZSignalTransitionPrivate *d = ZSignalTransitionPrivate::get(&t);
    EXPECT_EQ(t.senderObject(), &sender);
    EXPECT_EQ(t.signal(), ZByteArray(SIGNAL(objectNameChanged(ZString))));
    EXPECT_EQ(d->signalIndex, -1);

    const ZList<ZVariant> args = ZList<ZVariant>() << ZVariant(ZString("n"));
    ZStateMachine::SignalEvent matching(&sender, 7, args);
    // Not registered: even the sender's own signal event does not match.
    EXPECT_FALSE(d->callEventTest(&matching));

    // As a registration leaves it: the matched index and the index found by name.
    d->signalIndex = 7;
    d->originalSignalIndex = 5;
    struct Row { const char *what; ZEvent *event; bool expected; };
    ZStateMachine::SignalEvent otherSender(&other, 7, args);
    ZStateMachine::SignalEvent otherIndex(&sender, 8, args);
    ZEvent plain(ZEvent::StateMachineWrapped);
    const Row rows[] = { { "matching", &matching, true },
                         { "other sender", &otherSender, false },
                         { "other index", &otherIndex, false },
                         { "not a signal event", &plain, false },
                         { "null event", nullptr, false } };
    for (const Row &r : rows)
        EXPECT_EQ(d->callEventTest(r.event), r.expected) << r.what;

    // onTransition sees the named index; the event gets its matched index back.
    d->callOnTransition(&matching);
    EXPECT_EQ(t.calls, 1);
    EXPECT_EQ(t.seenIndex, 5);
    EXPECT_EQ(matching.signalIndex(), 7);
    EXPECT_EQ(matching.arguments(), args);

    // A destroyed sender is forgotten.
    ZObject *mortal = new ZObject;
    t.setSenderObject(mortal);
    EXPECT_EQ(t.senderObject(), mortal);
    delete mortal;
    EXPECT_EQ(t.senderObject(), nullptr);
}

TEST_F(ZAbstractTransitionTest, SignalTransitionSettersCompareValues)
{
    ZObject sender;
    ZSignalTransition t;
    EXPECT_EQ(t.senderObject(), nullptr);
    EXPECT_TRUE(t.signal().isEmpty());
    t.setSignal(SIGNAL(destroyed()));
    t.setSenderObject(&sender);
    EXPECT_EQ(t.signal(), ZByteArray("2destroyed()"));
    // The bare form differs byte-wise and is stored as given.
    t.setSignal("destroyed()");
    EXPECT_EQ(t.signal(), ZByteArray("destroyed()"));

    EXPECT_TRUE(t.setProperty("signal", ZVariant(ZByteArray("2objectNameChanged(ZString)"))));
    EXPECT_EQ(t.signal(), ZByteArray("2objectNameChanged(ZString)"));
    EXPECT_EQ(t.property("signal").toByteArray(), ZByteArray("2objectNameChanged(ZString)"));
    EXPECT_EQ(t.property("senderObject").value<ZObject *>(), &sender);
}

TEST_F(ZAbstractTransitionTest, EventTransitionMatchesObjectAndInnerType)
{
    ZObject watched;
    ZObject other;
    ZEventTransition t(&watched, ZEvent::Timer);
    ZEventTransitionPrivate *d = ZEventTransitionPrivate::get(&t);
    EXPECT_FALSE(d->registered);
    EXPECT_EQ(t.eventSource(), &watched);
    EXPECT_EQ(t.eventType(), ZEvent::Timer);

    struct Row { const char *what; ZObject *object; ZEvent::Type inner; bool expected; };
    const Row rows[] = { { "watched object, its type", &watched, ZEvent::Timer, true },
                         { "other object", &other, ZEvent::Timer, false },
                         { "other inner type", &watched, ZEvent::User, false } };
    for (const Row &r : rows) {
        ZStateMachine::WrappedEvent we(r.object, new ZEvent(r.inner));
        EXPECT_EQ(we.type(), ZEvent::StateMachineWrapped) << r.what;
        EXPECT_EQ(d->callEventTest(&we), r.expected) << r.what;
    }
    // The inner type alone, unwrapped, is not enough.
    ZEvent bare(ZEvent::Timer);
    EXPECT_FALSE(d->callEventTest(&bare));
    EXPECT_FALSE(d->callEventTest(nullptr));

    t.setEventType(ZEvent::User);
    t.setEventSource(&other);
    ZStateMachine::WrappedEvent we(&other, new ZEvent(ZEvent::User));
    EXPECT_TRUE(d->callEventTest(&we));

    ZEventTransition empty;
    EXPECT_EQ(empty.eventSource(), nullptr);
    EXPECT_EQ(empty.eventType(), ZEvent::None);
}

TEST_F(ZAbstractTransitionTest, GoToStateTransitionAcceptsAllAndDeletesItself)
{
    ZState s;
    ZState target(&s);
    auto *t = new _ZStateMachine_Internal::GoToStateTransition(&target);
    EXPECT_EQ(t->sourceState(), nullptr);
    EXPECT_EQ(t->targetStates(), ZList<ZAbstractState *>() << &target);
    EXPECT_STREQ(t->metaObject()->className(), "_ZStateMachine_Internal::GoToStateTransition");
    EXPECT_EQ(t->metaObject()->methodCount(), ZAbstractTransition::staticMetaObject.methodCount());

    ZAbstractTransitionPrivate *d = ZAbstractTransitionPrivate::get(t);
    ZEvent user(ZEvent::User);
    EXPECT_TRUE(d->callEventTest(&user));
    EXPECT_TRUE(d->callEventTest(nullptr));

    ZPointer<ZAbstractTransition> guard(t);
    t->setParent(&s);
    d->callOnTransition(nullptr);
    EXPECT_FALSE(guard.isNull()); // deleted later, not at once
    ZCoreApplication::sendPostedEvents(nullptr, ZEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(s.transitions().isEmpty());
}

TEST_F(ZAbstractTransitionTest, SignalEventCopiesMemberwise)
{
    ZObject sender;
    ZObject other;
    ZStateMachine::SignalEvent e(&sender, 3, ZList<ZVariant>() << ZVariant(1) << ZVariant(ZString("x")));
    EXPECT_EQ(e.type(), ZEvent::StateMachineSignal);

    ZStateMachine::SignalEvent copy(e);
    EXPECT_EQ(copy.type(), ZEvent::StateMachineSignal);
    EXPECT_EQ(copy.sender(), &sender);
    EXPECT_EQ(copy.signalIndex(), 3);
    EXPECT_EQ(copy.arguments(), e.arguments());

    ZStateMachine::SignalEvent assigned(&other, 9, ZList<ZVariant>());
    assigned = e;
    EXPECT_EQ(assigned.sender(), &sender);
    EXPECT_EQ(assigned.signalIndex(), 3);
    ASSERT_EQ(assigned.arguments().size(), 2);
    EXPECT_EQ(assigned.arguments().at(1).toString(), ZString("x"));

    // The list handed out is a copy.
    ZList<ZVariant> args = e.arguments();
    args.append(ZVariant(2));
    EXPECT_EQ(e.arguments().size(), 2);
}

TEST_F(ZAbstractTransitionTest, WrappedEventOwnsItsEvent)
{
    int deaths = 0;
    ZObject watched;
    {
        ZStateMachine::WrappedEvent we(&watched, new CountedEvent(ZEvent::User, &deaths));
        EXPECT_EQ(we.object(), &watched);
        ASSERT_NE(we.event(), nullptr);
        EXPECT_EQ(we.event()->type(), ZEvent::User);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
    ZEvent *heap = new ZStateMachine::WrappedEvent(&watched, new CountedEvent(ZEvent::Timer, &deaths));
    delete heap; // through the base: the destructor is virtual
    EXPECT_EQ(deaths, 2);
    ZStateMachine::WrappedEvent empty(nullptr, nullptr);
    EXPECT_EQ(empty.event(), nullptr);
    static_assert(!std::is_copy_constructible<ZStateMachine::WrappedEvent>::value,
                  "a wrapped event has one owner");
}

TEST_F(ZAbstractTransitionTest, MetaObjectDescribesTransitions)
{
    const ZMetaObject &at = ZAbstractTransition::staticMetaObject;
    EXPECT_STREQ(at.className(), "ZAbstractTransition");
    EXPECT_EQ(at.indexOfSignal("triggered()") - at.methodOffset(), 0);
    EXPECT_EQ(at.methodCount() - at.methodOffset(), 1);
    const char *const props[] = { "sourceState", "targetState", "targetStates" };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at.indexOfProperty(props[i]) - at.propertyOffset(), i) << props[i];
    EXPECT_FALSE(at.property(at.indexOfProperty("sourceState")).isWritable());
    EXPECT_TRUE(at.property(at.indexOfProperty("targetStates")).isWritable());

    const ZMetaObject &sig = ZSignalTransition::staticMetaObject;
    EXPECT_EQ(sig.superClass(), &at);
    EXPECT_EQ(sig.indexOfProperty("senderObject") - sig.propertyOffset(), 0);
    EXPECT_EQ(sig.indexOfProperty("signal") - sig.propertyOffset(), 1);
    const ZMetaObject &ev = ZEventTransition::staticMetaObject;
    EXPECT_EQ(ev.indexOfProperty("eventSource") - ev.propertyOffset(), 0);
    EXPECT_EQ(ev.indexOfProperty("eventType") - ev.propertyOffset(), 1);
    ZObject watched;
    ZEventTransition et;
    EXPECT_TRUE(et.setProperty("eventSource", ZVariant::fromValue<ZObject *>(&watched)));
    EXPECT_EQ(et.eventSource(), &watched);
    EXPECT_TRUE(et.setProperty("eventType", ZVariant(int(ZEvent::Timer))));
    EXPECT_EQ(et.eventType(), ZEvent::Timer);
    EXPECT_EQ(et.property("eventType").toInt(), int(ZEvent::Timer));

    // Targets through the property interface.
    ZState s;
    ZState target(&s);
    TestTransition t(&s);
    EXPECT_EQ(*static_cast<ZState *const *>(t.property("sourceState").constData()), &s);
    t.setTargetState(&target);
    const ZVariant targets = t.property("targetStates");
    ASSERT_TRUE(targets.isValid());
    EXPECT_EQ(*static_cast<const ZList<ZAbstractState *> *>(targets.constData()),
              ZList<ZAbstractState *>() << &target);
}

namespace {

// Counts the disconnections the machine makes on it: an unregistration that drops the last
// transition of a signal disconnects it.
class DisconnectCountingObject : public ZObject
{
public:
    int disconnects = 0;

protected:
    void disconnectNotify(const ZMetaMethod &) override { ++disconnects; }
};

class RunningMachineTransitionTest : public TwoStateMachineFixture
{
protected:
    void SetUp() override
    {
        TwoStateMachineFixture::SetUp();
        startMachine();
    }
};

} // namespace

TEST_F(RunningMachineTransitionTest, SignalTransitionRegistersAtOnceAndOnlyOnChange)
{
    DisconnectCountingObject sender;
    const int nameChanged = sender.metaObject()->indexOfSignal("objectNameChanged(ZString)");
    ASSERT_NE(nameChanged, -1);

    auto *t = new ZSignalTransition(&sender, SIGNAL(objectNameChanged(ZString)), s1);
    t->setTargetState(s2);
    EXPECT_EQ(t->machine(), machine);
    ZSignalTransitionPrivate *d = ZSignalTransitionPrivate::get(t);
    EXPECT_EQ(d->signalIndex, nameChanged);

    // The same text again: no unregistration.
    t->setSignal(ZByteArray(SIGNAL(objectNameChanged(ZString))));
    t->setSenderObject(&sender);
    EXPECT_EQ(sender.disconnects, 0);
    EXPECT_EQ(d->signalIndex, nameChanged);

    // The bare form differs byte-wise: registered again, to the same index.
    t->setSignal("objectNameChanged(ZString)");
    EXPECT_EQ(sender.disconnects, 1);
    EXPECT_EQ(d->signalIndex, nameChanged);

    // Taken when the signal is emitted.
    sender.setObjectName(ZString("go"));
    ASSERT_TRUE(waitUntil([&] { return machine->configuration().contains(s2); }));
    EXPECT_FALSE(machine->configuration().contains(s1));
}

TEST_F(RunningMachineTransitionTest, UnregisteredSignalTransitionNeverMatches)
{
    ZObject sender;
    ZoTest::WarningCapture warnings;
    auto *t = new ZSignalTransition(&sender, "2nosuch()", s1);
    EXPECT_FALSE(warnings.seen.empty());
    ZSignalTransitionPrivate *d = ZSignalTransitionPrivate::get(t);
    EXPECT_EQ(d->signalIndex, -1);
    for (int index : { -1, 0, 4 }) {
        ZStateMachine::SignalEvent e(&sender, index, ZList<ZVariant>());
        EXPECT_FALSE(d->callEventTest(&e)) << index;
    }
}

TEST_F(RunningMachineTransitionTest, StatesAndTransitionsFindTheirMachine)
{
    ZObject *holder = new ZObject(s1);
    ZState *deep = new ZState(s2);
    ZState *underPlain = new ZState;
    underPlain->setParent(holder);
    EXPECT_EQ(s1->machine(), machine);
    EXPECT_EQ(deep->machine(), machine);
    EXPECT_EQ(underPlain->machine(), machine); // through a plain object too
    EXPECT_EQ(underPlain->parentState(), nullptr);
    EXPECT_EQ(machine->machine(), nullptr);

    // A machine nested in a state: its states answer the inner machine.
    ZStateMachine *inner = new ZStateMachine;
    inner->setParent(deep);
    ZState *innerState = new ZState(inner);
    EXPECT_EQ(inner->machine(), machine);
    EXPECT_EQ(innerState->machine(), inner);
    EXPECT_EQ(TestTransition(innerState).machine(), inner);
}

TEST_F(RunningMachineTransitionTest, ErrorStateAndTargetsMustShareTheMachine)
{
    ZStateMachine other;
    ZState *foreign = new ZState(&other);
    ZState *error = new ZState(machine);
    ZoTest::WarningCapture warnings;

    s1->setErrorState(machine);
    EXPECT_EQ(warnings.last(), "ZStateMachine::setErrorState: root state cannot be error state");
    machine->setErrorState(machine);
    EXPECT_EQ(warnings.last(), "ZStateMachine::setErrorState: root state cannot be error state");
    s1->setErrorState(foreign);
    EXPECT_EQ(warnings.last(), "ZState::setErrorState: error state cannot belong to a different state machine");
    ZState loose;
    machine->setErrorState(&loose);
    EXPECT_EQ(warnings.last(), "ZState::setErrorState: error state cannot belong to a different state machine");
    EXPECT_EQ(warnings.seen.size(), 4u);
    EXPECT_EQ(s1->errorState(), nullptr);
    EXPECT_EQ(machine->errorState(), nullptr);

    s1->setErrorState(error);
    machine->setErrorState(error);
    EXPECT_EQ(s1->errorState(), error);
    EXPECT_EQ(machine->errorState(), error);
    // Guarded: an error state deleted on its own is not handed out.
    delete error;
    EXPECT_EQ(s1->errorState(), nullptr);
    EXPECT_EQ(machine->errorState(), nullptr);

    // A target in another machine stops addTransition; the transition stays a child.
    warnings.seen.clear();
    auto *t = new TestTransition;
    t->setTargetState(foreign);
    s1->addTransition(t);
    EXPECT_EQ(warnings.last(), "ZState::addTransition: cannot add transition to a state in a different state machine");
    EXPECT_EQ(t->sourceState(), s1);
    // A target outside every machine passes.
    auto *u = new TestTransition;
    u->setTargetState(&loose);
    s1->addTransition(u);
    EXPECT_EQ(warnings.seen.size(), 1u);
    delete u;
    delete t;
}
