#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/statemachine/zeventtransition_p.h"
#include "corelib/statemachine/zstate.h"
#include "corelib/statemachine/zstatemachine_p.h"

#include "shared/messagecapture.h"
#include "signalevent_testclasses.h"

#include <gtest/gtest.h>

namespace {

int filterEntries(ZObject *watched, ZObject *filter)
{
    ZObjectPrivate *d = ZObjectPrivate::get(watched);
    int n = 0;
    if (d->extraData) {
        for (const ZPointer<ZObject> &f : d->extraData->eventFilters)
            n += f.data() == filter ? 1 : 0;
    }
    return n;
}

// A running machine in s1 with a second state s2.
class EventTransitionTest : public TwoStateMachineFixture
{
protected:

};

// Knows one more event type than the core record and passes the rest on to it.
ZEvent *cloneShowToo(ZEvent *e)
{
    if (e->type() == ZEvent::Show)
        return new ZEvent(*e);
    return zcoreStateMachineHandler()->cloneEvent(e);
}
const ZStateMachinePrivate::Handler showHandler = { cloneShowToo };

// Installs a handler record for one test and puts the previous one back.
struct HandlerInstaller
{
    explicit HandlerInstaller(const ZStateMachinePrivate::Handler *h) : previous(ZStateMachinePrivate::handler)
    {
        ZStateMachinePrivate::handler = h;
    }
    ~HandlerInstaller() { ZStateMachinePrivate::handler = previous; }
    const ZStateMachinePrivate::Handler *previous;
};

// Counts the wrapped events the engine offers its state; never enabled.
class WrappedEventSpy : public ZAbstractTransition
{
public:
    using ZAbstractTransition::ZAbstractTransition;
    int offered = 0;

protected:
    bool eventTest(ZEvent *e) override
    {
        offered += e->type() == ZEvent::StateMachineWrapped ? 1 : 0;
        return false;
    }
    void onTransition(ZEvent *) override {}
};

} // namespace

TEST_F(EventTransitionTest, WatchedEventBecomesWrappedCopyAndStillReachesObject)
{
    FilteredObject watched;
    auto *t = new WrappedEventRecorder(&watched, ZEvent::Timer, s1);
    t->setTargetState(s2);
    startMachine();
    EXPECT_EQ(filterEntries(&watched, machine), 1);

    ZTimerEvent te(77);
    ZCoreApplication::sendEvent(&watched, &te);
    EXPECT_TRUE(machine->configuration().contains(s2));
    EXPECT_EQ(watched.timerEvents, 1); // the filter never consumes
    ASSERT_EQ(t->innerTypes.size(), 1u);
    EXPECT_EQ(t->innerTypes[0], int(ZEvent::Timer));
    EXPECT_EQ(t->timerIds[0], 77);
}

TEST_F(EventTransitionTest, EventOfAnUnwatchedTypePassesUntouched)
{
    FilteredObject watched;
    auto *t = new WrappedEventRecorder(&watched, ZEvent::Timer, s1);
    t->setTargetState(s2);
    startMachine();

    ZEvent other(ZEvent::None);
    ZCoreApplication::sendEvent(&watched, &other);
    EXPECT_EQ(watched.otherEvents, 1);
    EXPECT_TRUE(md()->isInternalEventQueueEmpty());
    EXPECT_TRUE(machine->configuration().contains(s1));
    EXPECT_TRUE(t->innerTypes.empty());
}

TEST_F(EventTransitionTest, OneFilterPerObjectWhateverTheTypes)
{
    FilteredObject watched;
    startMachine();
    auto *onTimer = new ZEventTransition(&watched, ZEvent::Timer, s1);
    auto *onNone = new ZEventTransition(&watched, ZEvent::None, s1);
    auto *onTimerToo = new ZEventTransition(&watched, ZEvent::Timer, s1);
    EXPECT_EQ(filterEntries(&watched, machine), 1);
    EXPECT_EQ(md()->zobjectEvents.value(&watched).counts.value(ZEvent::Timer), 2);
    EXPECT_EQ(md()->zobjectEvents.value(&watched).counts.value(ZEvent::None), 1);

    s1->removeTransition(onTimer);
    s1->removeTransition(onNone);
    EXPECT_EQ(filterEntries(&watched, machine), 1);
    EXPECT_FALSE(md()->zobjectEvents.value(&watched).counts.contains(ZEvent::None));

    s1->removeTransition(onTimerToo);
    EXPECT_EQ(filterEntries(&watched, machine), 0);
    EXPECT_FALSE(md()->zobjectEvents.contains(&watched));
    for (ZEventTransition *t : { onTimer, onNone, onTimerToo }) {
        EXPECT_FALSE(ZEventTransitionPrivate::get(t)->registered);
        delete t;
    }
}

TEST_F(EventTransitionTest, RefusedRegistrations)
{
    struct Case { ZEvent::Type type; bool withObject; const char *warning; };
    const Case cases[] = {
        { ZEvent::User, true, "ZObject event transitions are not supported for custom types" },
        { ZEvent::Type(ZEvent::User + 5), true, "ZObject event transitions are not supported for custom types" },
        // The core hook cannot copy it: a wrapped event would have nothing inside.
        { ZEvent::Show, true, "ZEventTransition: events of type 17 cannot be copied; transition not registered" },
        { ZEvent::Timer, false, nullptr },
    };
    ASSERT_EQ(int(ZEvent::Show), 17);
    FilteredObject watched;
    startMachine();
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        ZoTest::WarningCapture warnings;
        auto *t = new ZEventTransition(c.withObject ? &watched : nullptr, c.type, s1);
        t->setTargetState(s2);
        if (c.warning) {
            ASSERT_EQ(warnings.seen.size(), 1u);
            EXPECT_EQ(warnings.last(), c.warning);
        } else {
            EXPECT_TRUE(warnings.seen.empty());
        }
        EXPECT_FALSE(ZEventTransitionPrivate::get(t)->registered);
        EXPECT_EQ(filterEntries(&watched, machine), 0);
        ZTimerEvent timer(3);
        ZEvent plain(c.type);
        ZCoreApplication::sendEvent(&watched, c.type == ZEvent::Timer ? &timer : &plain);
        EXPECT_TRUE(machine->configuration().contains(s1));
        s1->removeTransition(t);
        delete t;
    }
}

TEST_F(EventTransitionTest, CoreCloneHookCopiesNoneAndTimerOnly)
{
    const ZStateMachinePrivate::Handler *core = zcoreStateMachineHandler();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(ZStateMachinePrivate::handler, core);

    ZEvent none(ZEvent::None);
    ZEvent *c1 = core->cloneEvent(&none);
    ASSERT_NE(c1, nullptr);
    EXPECT_NE(c1, &none);
    EXPECT_EQ(c1->type(), ZEvent::None);
    delete c1;

    ZTimerEvent timer(1234);
    ZEvent *c2 = core->cloneEvent(&timer);
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c2->type(), ZEvent::Timer);
    EXPECT_EQ(static_cast<ZTimerEvent *>(c2)->timerId(), 1234);
    delete c2;

    ZEvent show(ZEvent::Show);
    EXPECT_EQ(core->cloneEvent(&show), nullptr);
}

TEST_F(EventTransitionTest, InstalledHookCopiesItsOwnTypes)
{
    HandlerInstaller installed(&showHandler);
    FilteredObject watched;
    auto *t = new WrappedEventRecorder(&watched, ZEvent::Show, s1);
    t->setTargetState(s2);
    startMachine();
    ASSERT_TRUE(ZEventTransitionPrivate::get(t)->registered);

    ZEvent show(ZEvent::Show);
    ZCoreApplication::sendEvent(&watched, &show);
    EXPECT_TRUE(machine->configuration().contains(s2));
    ASSERT_EQ(t->innerTypes.size(), 1u);
    EXPECT_EQ(t->innerTypes[0], int(ZEvent::Show));
}

TEST_F(EventTransitionTest, HookThatCannotCopyQueuesNothing)
{
    // Another library's hook registered the type but fails for this event.
    HandlerInstaller installed(&showHandler);
    FilteredObject watched;
    auto *t = new WrappedEventRecorder(&watched, ZEvent::Hide, s1);
    t->setTargetState(s2);
    auto *spy = new WrappedEventSpy(s1);
    startMachine();
    ASSERT_TRUE(ZEventTransitionPrivate::get(t)->registered);

    ZEvent hide(ZEvent::Hide);
    ZCoreApplication::sendEvent(&watched, &hide);
    EXPECT_EQ(watched.otherEvents, 1);
    EXPECT_EQ(spy->offered, 0);
    EXPECT_TRUE(md()->isInternalEventQueueEmpty());
    EXPECT_TRUE(machine->configuration().contains(s1));

    // The same spy sees a wrapped event once the hook can copy it.
    ZEvent show(ZEvent::Show);
    new ZEventTransition(&watched, ZEvent::Show, s1);
    ZCoreApplication::sendEvent(&watched, &show);
    EXPECT_EQ(spy->offered, 1);
}

TEST_F(EventTransitionTest, WatchedObjectDestroyedWhileRegisteredIsDropped)
{
    auto *watched = new FilteredObject;
    auto *t = new ZEventTransition(watched, ZEvent::Timer, s1);
    t->setTargetState(s2);
    auto *u = new ZEventTransition(watched, ZEvent::None, s1);
    startMachine();
    ASSERT_TRUE(ZEventTransitionPrivate::get(t)->registered);

    delete watched;
    EXPECT_EQ(t->eventSource(), nullptr);
    s1->removeTransition(t); // must not touch the dead object
    EXPECT_FALSE(ZEventTransitionPrivate::get(t)->registered);
    delete t;

    // A new object registers afresh.
    FilteredObject other;
    auto *v = new ZEventTransition(&other, ZEvent::Timer, s1);
    v->setTargetState(s2);
    EXPECT_EQ(filterEntries(&other, machine), 1);
    ZTimerEvent te(5);
    ZCoreApplication::sendEvent(&other, &te);
    EXPECT_TRUE(machine->configuration().contains(s2));

    machine->stop();
    ASSERT_TRUE(waitUntil([&] { return !machine->isRunning(); }));
    EXPECT_FALSE(ZEventTransitionPrivate::get(u)->registered);
    EXPECT_TRUE(md()->zobjectEvents.isEmpty());
    EXPECT_EQ(filterEntries(&other, machine), 0);
}
