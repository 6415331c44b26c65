#ifndef SIGNALEVENT_TESTCLASSES_H
#define SIGNALEVENT_TESTCLASSES_H

// Objects whose signals and events drive the signal, event and delayed-event tests, and a
// fixture whose application has a real dispatcher (delayed events need real timers).

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zobject.h"
#include "corelib/statemachine/zeventtransition.h"
#include "corelib/statemachine/zsignaltransition.h"
#include "corelib/statemachine/zstate.h"
#include "corelib/statemachine/zstatemachine.h"
#include "corelib/statemachine/zstatemachine_p.h"
#include "corelib/text/zstring.h"
#include "corelib/time/zelapsedtimer.h"

#include "shared/coreapplicationfixture.h"
#include "shared/waituntil.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

class EmittingObject : public ZObject
{
    Z_OBJECT

public:
    explicit EmittingObject(ZObject *parent = nullptr) : ZObject(parent) {}

    void emitPair(int n, const ZString &s) { pair(n, s); }
    void emitPlain() { plain(); }
    void emitWithDefault(int n) { withDefault(n); }

Z_SIGNALS:
    void plain();
    void pair(int n, const ZString &s);
    void withDefault(int n = 7);
};

// Counts the timer and other events it receives itself, after any filter.
class FilteredObject : public ZObject
{
public:
    int timerEvents = 0;
    int otherEvents = 0;

    bool event(ZEvent *e) override
    {
        if (e->type() == ZEvent::Timer)
            ++timerEvents;
        else
            ++otherEvents;
        return ZObject::event(e);
    }
};

// Records what onTransition saw of each signal event.
class SignalArgumentRecorder : public ZSignalTransition
{
public:
    using ZSignalTransition::ZSignalTransition;

    std::vector<ZList<ZVariant>> arguments;
    std::vector<int> signalIndexes;

protected:
    void onTransition(ZEvent *e) override
    {
        ASSERT_EQ(e->type(), ZEvent::StateMachineSignal);
        auto *se = static_cast<ZStateMachine::SignalEvent *>(e);
        arguments.push_back(se->arguments());
        signalIndexes.push_back(se->signalIndex());
    }
};

// Records the type (and timer id) of each wrapped event it was taken for.
class WrappedEventRecorder : public ZEventTransition
{
public:
    using ZEventTransition::ZEventTransition;

    std::vector<int> innerTypes;
    std::vector<int> timerIds;

protected:
    void onTransition(ZEvent *e) override
    {
        ASSERT_EQ(e->type(), ZEvent::StateMachineWrapped);
        ZEvent *inner = static_cast<ZStateMachine::WrappedEvent *>(e)->event();
        ASSERT_NE(inner, nullptr);
        innerTypes.push_back(inner->type());
        timerIds.push_back(inner->type() == ZEvent::Timer ? static_cast<ZTimerEvent *>(inner)->timerId() : -1);
    }
};

// Counts live instances, so tests see that the machine deletes what it owns.
class OwnedCountedEvent : public ZEvent
{
public:
    static inline std::atomic<int> alive{0};
    explicit OwnedCountedEvent(int tag) : ZEvent(Type(ZEvent::User + 1)), tag(tag) { ++alive; }
    ~OwnedCountedEvent() override { --alive; }
    const int tag;
};

// Takes every OwnedCountedEvent and records its tag; the machine stays in its state.
class OwnedCountedEventTransition : public ZAbstractTransition
{
public:
    using ZAbstractTransition::ZAbstractTransition;
    std::vector<int> tags; // machine thread only

protected:
    bool eventTest(ZEvent *e) override { return e->type() == ZEvent::User + 1; }
    void onTransition(ZEvent *e) override { tags.push_back(static_cast<OwnedCountedEvent *>(e)->tag); }
};

class EventLoopMachineFixture : public CoreApplicationFixture
{
protected:
    // Timers need the dispatcher the application makes itself.
    void SetUp() override { createApplication(false); }

    // Runs the event loop until pred holds; false after timeoutMs.
    template <typename Pred> static bool waitUntil(Pred pred, int timeoutMs = ZoTest::LongWaitMs)
    {
        return ZoTest::waitUntil([&] {
            ZCoreApplication::processEvents();
            return pred();
        }, timeoutMs);
    }

    // Passes through the event loop for about ms milliseconds.
    static void spin(int ms)
    {
        ZElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            ZCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

// A machine with two states, s1 initial, on a real dispatcher; startMachine runs it.
class TwoStateMachineFixture : public EventLoopMachineFixture
{
protected:
    void SetUp() override
    {
        EventLoopMachineFixture::SetUp();
        machine = new ZStateMachine;
        s1 = new ZState(machine);
        s2 = new ZState(machine);
        machine->setInitialState(s1);
    }
    void TearDown() override
    {
        delete machine;
        EventLoopMachineFixture::TearDown();
    }

    void startMachine()
    {
        machine->start();
        ASSERT_TRUE(waitUntil([&] { return machine->isRunning(); }));
    }

    ZStateMachinePrivate *md() { return ZStateMachinePrivate::get(machine); }

    ZStateMachine *machine = nullptr;
    ZState *s1 = nullptr;
    ZState *s2 = nullptr;
};

#endif
