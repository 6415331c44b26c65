// The machine's run loop: queued start, the two queues and their priorities, the re-entry
// guard, stop, goToState, refused posts, the warnings, and posting from several threads.

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zeventloop.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/statemachine/zabstracttransition.h"
#include "corelib/statemachine/zfinalstate.h"
#include "corelib/statemachine/zgotostatetransition_p.h"
#include "corelib/statemachine/zstate.h"
#include "corelib/statemachine/zstatemachine.h"
#include "corelib/statemachine/zstatemachine_p.h"
#include "corelib/time/zelapsedtimer.h"

#include "shared/coreapplicationfixture.h"
#include "shared/messagecapture.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts live instances, so a test can tell who deleted an event and when.
class TestEvent : public ZEvent
{
public:
    explicit TestEvent(int offset, int value = 0)
        : ZEvent(ZEvent::Type(ZEvent::User + offset)), value(value)
    {
        ++alive;
    }
    ~TestEvent() override { --alive; }

    int value;
    static inline std::atomic<int> alive{0};
};

// Taken for TestEvents of one type; records the event's value and runs an optional action.
class ValueTransition : public ZAbstractTransition
{
public:
    ValueTransition(int offset, ZState *source, std::vector<int> *log,
                    std::function<void(ZEvent *)> action = {})
        : ZAbstractTransition(source), type(ZEvent::User + offset), log(log), action(std::move(action))
    {}

protected:
    bool eventTest(ZEvent *e) override { return e && e->type() == type; }
    void onTransition(ZEvent *e) override
    {
        if (log)
            log->push_back(static_cast<TestEvent *>(e)->value);
        if (action)
            action(e);
    }

private:
    int type;
    std::vector<int> *log;
    std::function<void(ZEvent *)> action;
};

// Records the hooks around each microstep.
class HookMachine : public ZStateMachine
{
public:
    std::vector<std::string> calls;

protected:
    void beginMicrostep(ZEvent *e) override { calls.push_back("begin:" + std::to_string(e ? e->type() : -1)); }
    void endMicrostep(ZEvent *e) override { calls.push_back("end:" + std::to_string(e ? e->type() : -1)); }
};

class ZStateMachineTest : public CoreApplicationFixture
{
protected:
    // A real dispatcher: cross-thread posts wake it.
    void SetUp() override { createApplication(false); }

    // Runs the event loop until cond holds; false after the time-out.
    template <typename Cond>
    static bool waitFor(Cond cond, int timeoutMs = ZoTest::LongWaitMs)
    {
        return ZoTest::waitUntil([&] {
            ZCoreApplication::processEvents();
            return cond();
        }, timeoutMs);
    }

    static void spin(int rounds = 5)
    {
        for (int i = 0; i < rounds; ++i)
            ZCoreApplication::processEvents();
    }

    // Connects started, stopped and finished to a log of names.
    static void logSignals(ZStateMachine *m, std::vector<std::string> *log)
    {
        ZObject::connect(m, &ZStateMachine::started, [log] { log->push_back("started"); });
        ZObject::connect(m, &ZStateMachine::stopped, [log] { log->push_back("stopped"); });
        ZObject::connect(m, &ZState::finished, [log] { log->push_back("finished"); });
    }
};

TEST_F(ZStateMachineTest, StartIsQueuedAndHappensOnce)
{
    ZStateMachine m;
    ZState *s1 = new ZState(&m);
    m.setInitialState(s1);
    std::vector<std::string> log;
    logSignals(&m, &log);

    ZoTest::WarningCapture warnings;
    m.start();
    m.start(); // still Starting: silent
    EXPECT_FALSE(m.isRunning());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(m.configuration().isEmpty());

    ASSERT_TRUE(waitFor([&] { return m.isRunning(); }));
    spin();
    EXPECT_EQ(log, std::vector<std::string>{ "started" });
    EXPECT_TRUE(m.configuration().contains(s1));
    EXPECT_EQ(m.configuration().size(), 1);
    EXPECT_TRUE(warnings.seen.empty());

    m.start();
    EXPECT_EQ(warnings.last(), "ZStateMachine::start(): already running");
    spin();
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(m.isRunning());
}

TEST_F(ZStateMachineTest, StartNeedsAnInitialStateOnlyInExclusiveMode)
{
    {
        ZStateMachine m;
        new ZState(&m);
        ZoTest::WarningCapture warnings;
        m.start();
        EXPECT_EQ(warnings.last(), "ZStateMachine::start: No initial state set for machine. Refusing to start.");
        spin();
        EXPECT_FALSE(m.isRunning());
    }
    {
        ZStateMachine m(ZState::ParallelStates);
        ZState *a = new ZState(&m);
        ZState *b = new ZState(&m);
        ZoTest::WarningCapture warnings;
        m.start();
        ASSERT_TRUE(waitFor([&] { return m.isRunning(); }));
        EXPECT_TRUE(warnings.seen.empty());
        EXPECT_TRUE(m.configuration().contains(a));
        EXPECT_TRUE(m.configuration().contains(b));
    }
}

TEST_F(ZStateMachineTest, InitialFinalStateStartsAndFinishesAtOnce)
{
    ZStateMachine m;
    ZFinalState *f = new ZFinalState(&m);
    m.setInitialState(f);
    std::vector<std::string> log;
    logSignals(&m, &log);
    bool runningAtStarted = false;
    ZObject::connect(&m, &ZStateMachine::started, [&] { runningAtStarted = m.isRunning(); });

    m.start();
    ASSERT_TRUE(waitFor([&] { return log.size() >= 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{ "started", "finished" }));
    EXPECT_TRUE(runningAtStarted);
    EXPECT_FALSE(m.isRunning());
    // A halt keeps the configuration until the next start.
    EXPECT_TRUE(m.configuration().contains(f));
}

TEST_F(ZStateMachineTest, StopInEachRunState)
{
    // Not running: nothing.
    {
        ZStateMachine m;
        m.setInitialState(new ZState(&m));
        std::vector<std::string> log;
        logSignals(&m, &log);
        m.stop();
        spin();
        EXPECT_TRUE(log.empty());
        EXPECT_FALSE(m.isRunning());
    }
    // Starting: started, then stopped, in the same start-up.
    {
        ZStateMachine m;
        m.setInitialState(new ZState(&m));
        std::vector<std::string> log;
        logSignals(&m, &log);
        m.start();
        m.stop();
        ASSERT_TRUE(waitFor([&] { return log.size() >= 2; }));
        EXPECT_EQ(log, (std::vector<std::string>{ "started", "stopped" }));
        EXPECT_FALSE(m.isRunning());
    }
    // Running: stopped once control returns to the loop; a restart works.
    {
        ZStateMachine m;
        ZState *s1 = new ZState(&m);
        m.setInitialState(s1);
        std::vector<std::string> log;
        logSignals(&m, &log);
        m.start();
        ASSERT_TRUE(waitFor([&] { return m.isRunning(); }));
        m.stop();
        EXPECT_TRUE(m.isRunning());
        ASSERT_TRUE(waitFor([&] { return !m.isRunning(); }));
        EXPECT_EQ(log, (std::vector<std::string>{ "started", "stopped" }));
        EXPECT_TRUE(m.configuration().contains(s1));
        m.start();
        ASSERT_TRUE(waitFor([&] { return m.isRunning(); }));
        spin();
        EXPECT_EQ(log, (std::vector<std::string>{ "started", "stopped", "started" }));
    }
}

TEST_F(ZStateMachineTest, StopFromATransitionEndsTheRunAtTheNextCycle)
{
    ZStateMachine m;
    ZState *s1 = new ZState(&m);
    m.setInitialState(s1);
    std::vector<int> log;
    std::vector<std::string> signals;
    logSignals(&m, &signals);
    new ValueTransition(1, s1, &log, [&](ZEvent *) { m.stop(); });
    m.start();
    ASSERT_TRUE(waitFor([&] { return m.isRunning(); }));

    m.postEvent(new TestEvent(1, 1));
    m.postEvent(new TestEvent(1, 2));
    m.postEvent(new TestEvent(1, 3), ZStateMachine::HighPriority);
    ASSERT_TRUE(waitFor([&] { return !m.isRunning(); }));
    spin();
    // The high-priority event went first; its stop request ended the run before the rest.
    EXPECT_EQ(log, std::vector<int>{ 3 });
    EXPECT_EQ(signals, (std::vector<std::string>{ "started", "stopped" }));
    EXPECT_EQ(TestEvent::alive, 2); // kept until the next start or the machine's end
    EXPECT_FALSE(ZStateMachinePrivate::get(&m)->stop);
}

TEST_F(ZStateMachineTest, StopWhileStartingIntoAFinalStateStaysPendingForTheNextStart)
{
    ZStateMachine m;
    m.setInitialState(new ZFinalState(&m));
    std::vector<std::string> log;
    logSignals(&m, &log);
    m.start();
    m.stop();
    ASSERT_TRUE(waitFor([&] { return log.size() >= 2; }));
    spin();
    EXPECT_EQ(log, (std::vector<std::string>{ "started", "finished" }));

    // The request survived; the next start-up ends at its first processing cycle. Its
    // initial configuration is final again, so the start-up finishes before any cycle:
    // turn the initial state into a normal one to let a cycle run.
    ZState *s = new ZState(&m);
    m.setInitialState(s);
    log.clear();
    m.start();
    ASSERT_TRUE(waitFor([&] { return log.size() >= 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{ "started", "stopped" }));
    EXPECT_FALSE(m.isRunning());
}

// Events pending before one processing run: which order the run takes them in.
struct QueueCase
{
    const char *name;
    bool firstInternalEnablesNothing;
    std::vector<int> expected;
};

class ZStateMachineQueueTest : public ZStateMachineTest, public ::testing::WithParamInterface<QueueCase>
{
};

TEST_P(ZStateMachineQueueTest, InternalEventsComeFirstAndEachQueueKeepsItsOrder)
{
    const QueueCase &c = GetParam();
    ZStateMachine m;
    ZState *s1 = new ZState(&m);
    m.setInitialState(s1);
    std::vector<int> log;
    // Type 1: external, type 2: internal; type 3 enables nothing.
    new ValueTransition(1, s1, &log);
    new ValueTransition(2, s1, &log);
    m.start();
    ASSERT_TRUE(waitFor([&] { return m.isRunning(); }));

    m.postEvent(new TestEvent(1, 10));
    m.postEvent(new TestEvent(1, 11));
    if (c.firstInternalEnablesNothing)
        m.postEvent(new TestEvent(3, 20), ZStateMachine::HighPriority);
    else
        m.postEvent(new TestEvent(2, 20), ZStateMachine::HighPriority);
    m.postEvent(new TestEvent(2, 21), ZStateMachine::HighPriority);
    EXPECT_TRUE(log.empty()); // never processed inside postEvent

    ASSERT_TRUE(waitFor([&] { return TestEvent::alive == 0; }));
    EXPECT_EQ(log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ZStateMachineQueueTest,
    ::testing::Values(
        // Internal events that enable transitions all go before any external event.
        QueueCase{ "InternalFirst", false, { 20, 21, 10, 11 } },
        // An internal event that enables nothing lets one external event through in its cycle.
        QueueCase{ "InternalEnablingNothingLetsOneExternalThrough", true, { 10, 21, 11 } }),
    [](const ::testing::TestParamInfo<QueueCase> &info) { return std::string(info.param.name); });

TEST_F(ZStateMachineTest, PostingFromATransitionReusesTheRunUnderWay)
{
    HookMachine m;
    ZState *s1 = new ZState(&m);
    m.setInitialState(s1);
    ZStateMachinePrivate *d = ZStateMachinePrivate::get(&m);
    std::vector<int> log;
    bool processingDuringPost = false;
    bool scheduledAfterPost = true;
    new ValueTransition(1, s1, &log, [&](ZEvent *) {
        m.postEvent(new TestEvent(2, 99), ZStateMachine::HighPriority);
        processingDuringPost = d->processing;
        scheduledAfterPost = d->processingScheduled;
    });
    new ValueTransition(2, s1, &log);
    m.start();
    ASSERT_TRUE(waitFor([&] { return m.isRunning(); }));

    m.postEvent(new TestEvent(1, 1));
    m.postEvent(new TestEvent(1, 2));
    ASSERT_TRUE(waitFor([&] { return TestEvent::alive == 0; }));
    EXPECT_TRUE(processingDuringPost);
    EXPECT_FALSE(scheduledAfterPost);
    // Each internal event is taken before the next external one.
    EXPECT_EQ(log, (std::vector<int>{ 1, 99, 2, 99 }));
    const int u1 = ZEvent::User + 1, u2 = ZEvent::User + 2;
    const std::vector<std::string> expectedHooks = {
        "begin:" + std::to_string(u1), "end:" + std::to_string(u1), "begin:" + std::to_string(u2),
        "end:" + std::to_string(u2),   "begin:" + std::to_string(u1), "end:" + std::to_string(u1),
        "begin:" + std::to_string(u2), "end:" + std::to_string(u2),
    };
    EXPECT_EQ(m.calls, expectedHooks);
    EXPECT_FALSE(d->processing);
    EXPECT_FALSE(d->processingScheduled);
}

TEST_F(ZStateMachineTest, EventsThatEnableNothingAreDeleted)
{
    ZStateMachine m;
    ZState *s1 = new ZState(&m);
    m.setInitialState(s1);
    m.start();
    ASSERT_TRUE(waitFor([&] { return m.isRunning(); }));
    m.postEvent(new TestEvent(5));
    m.postEvent(new TestEvent(6), ZStateMachine::HighPriority);
    EXPECT_EQ(TestEvent::alive, 2);
    ASSERT_TRUE(waitFor([&] { return TestEvent::alive == 0; }));
    EXPECT_TRUE(m.isRunning());
    EXPECT_TRUE(m.configuration().contains(s1));
}

TEST_F(ZStateMachineTest, TransitionToFinalStateFinishesTheMachine)
{
    ZStateMachine m;
    ZState *s1 = new ZState(&m);
    ZFinalState *f = new ZFinalState(&m);
    m.setInitialState(s1);
    ValueTransition *t = new ValueTransition(1, s1, nullptr);
    t->setTargetState(f);
    std::vector<std::string> log;
    logSignals(&m, &log);
    m.start();
    ASSERT_TRUE(waitFor([&] { return m.isRunning(); }));
    m.postEvent(new TestEvent(1));
    // Left in the queue after the finishing event; kept until the next start.
    m.postEvent(new TestEvent(7));
    ASSERT_TRUE(waitFor([&] { return !m.isRunning(); }));
    EXPECT_EQ(log, (std::vector<std::string>{ "started", "finished" }));
    EXPECT_EQ(TestEvent::alive, 1);

    ZoTest::WarningCapture warnings;
    TestEvent refused(1);
    m.postEvent(&refused);
    EXPECT_EQ(warnings.last(), "ZStateMachine::postEvent: cannot post event when the state machine is not running");

    m.start();
    ASSERT_TRUE(waitFor([&] { return m.isRunning(); }));
    EXPECT_EQ(TestEvent::alive, 1); // only `refused`: the start emptied the queue
}

TEST_F(ZStateMachineTest, RefusedPostsDoNotTakeTheEvent)
{
    ZStateMachine m;
    m.setInitialState(new ZState(&m));
    ZoTest::WarningCapture warnings;

    // Not running (before start and while Starting): the caller keeps the event.
    TestEvent *e = new TestEvent(1);
    m.postEvent(e);
    EXPECT_EQ(warnings.last(), "ZStateMachine::postEvent: cannot post event when the state machine is not running");
    m.start();
    m.postEvent(e, ZStateMachine::HighPriority);
    EXPECT_EQ(warnings.seen.size(), 2u);
    ASSERT_TRUE(waitFor([&] { return m.isRunning(); }));
    spin();
    EXPECT_EQ(TestEvent::alive, 1);
    delete e; // would be a double delete had the machine taken it

    m.postEvent(nullptr);
    EXPECT_EQ(warnings.last(), "ZStateMachine::postEvent: cannot post null event");
    EXPECT_EQ(warnings.seen.size(), 3u);
}

TEST_F(ZStateMachineTest, DestroyingTheMachineDeletesQueuedEvents)
{
    {
        ZStateMachine m;
        m.setInitialState(new ZState(&m));
        m.start();
        ASSERT_TRUE(waitFor([&] { return m.isRunning(); }));
        for (int i = 0; i < 3; ++i) {
            m.postEvent(new TestEvent(1));
            m.postEvent(new TestEvent(2), ZStateMachine::HighPriority);
        }
        EXPECT_EQ(TestEvent::alive, 6);
    }
    EXPECT_EQ(TestEvent::alive, 0);
    spin(); // the queued run of the dead machine is dropped
}

TEST_F(ZStateMachineTest, GoToState)
{
    ZStateMachine m;
    ZState *s1 = new ZState(&m);
    ZState *s2 = new ZState(&m);
    ZState *s3 = new ZState(&m);
    m.setInitialState(s1);
    m.start();
    ASSERT_TRUE(waitFor([&] { return m.isRunning(); }));
    ZStateMachinePrivate *d = ZStateMachinePrivate::get(&m);

    ZoTest::WarningCapture warnings;
    d->goToState(nullptr);
    EXPECT_EQ(warnings.last(), "ZStateMachine::goToState(): cannot go to null state");

    d->goToState(s1); // already active
    EXPECT_TRUE(s1->findChildren<_ZStateMachine_Internal::GoToStateTransition *>().isEmpty());

    // Two calls before processing: one transition, aimed at the second target.
    d->goToState(s2);
    d->goToState(s3);
    const auto pending = s1->findChildren<_ZStateMachine_Internal::GoToStateTransition *>();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.first()->targetState(), s3);
    EXPECT_TRUE(m.configuration().contains(s1)); // never inside the call

    ASSERT_TRUE(waitFor([&] { return m.configuration().contains(s3); }));
    EXPECT_FALSE(m.configuration().contains(s1));
    EXPECT_FALSE(m.configuration().contains(s2));
    // The transition deletes itself once taken.
    ASSERT_TRUE(waitFor([&] { return s1->findChildren<_ZStateMachine_Internal::GoToStateTransition *>().isEmpty(); }));
    EXPECT_EQ(warnings.seen.size(), 1u);
}

TEST_F(ZStateMachineTest, AddAndRemoveStateWarnings)
{
    ZStateMachine m;
    ZStateMachine other;
    ZState *mine = new ZState(&m);
    ZState *theirs = new ZState(&other);
    ZState loose;
    ZoTest::WarningCapture warnings;

    struct Case
    {
        std::function<void()> call;
        std::string warning;
    };
    auto pointerText = [](const void *p) {
        char buf[32];
        snprintf(buf, sizeof buf, "%p", p);
        return p ? std::string(buf) : std::string("0x0");
    };
    const std::vector<Case> cases = {
        { [&] { m.addState(nullptr); }, "ZStateMachine::addState: cannot add null state" },
        { [&] { m.addState(mine); }, "ZStateMachine::addState: state has already been added to this machine" },
        { [&] { m.removeState(nullptr); }, "ZStateMachine::removeState: cannot remove null state" },
        { [&] { m.removeState(theirs); },
          "ZStateMachine::removeState: state " + pointerText(theirs) + "'s machine (" + pointerText(&other)
              + ") is different from this machine (" + pointerText(&m) + ")" },
        { [&] { m.removeState(&loose); },
          "ZStateMachine::removeState: state " + pointerText(&loose) + "'s machine (" + pointerText(nullptr)
              + ") is different from this machine (" + pointerText(&m) + ")" },
    };
    for (const Case &c : cases) {
        const size_t before = warnings.seen.size();
        c.call();
        ASSERT_EQ(warnings.seen.size(), before + 1) << c.warning;
        EXPECT_EQ(warnings.last(), c.warning);
    }
    EXPECT_EQ(mine->parent(), &m);
    EXPECT_EQ(theirs->parent(), &other);

    // The accepted forms.
    ZState *moved = new ZState(&other);
    m.addState(moved);
    EXPECT_EQ(moved->machine(), &m);
    m.removeState(mine);
    EXPECT_EQ(mine->parent(), nullptr);
    delete mine;
    EXPECT_EQ(warnings.seen.size(), cases.size());
}

TEST_F(ZStateMachineTest, NestedMachineRunsWhileItsStateIsActive)
{
    ZStateMachine outer;
    ZStateMachine *inner = new ZStateMachine;
    outer.addState(inner);
    ZState *innerState = new ZState(inner);
    inner->setInitialState(innerState);
    ZState *after = new ZState(&outer);
    outer.setInitialState(inner);
    ValueTransition *leave = new ValueTransition(1, inner, nullptr);
    leave->setTargetState(after);

    outer.start();
    ASSERT_TRUE(waitFor([&] { return inner->isRunning(); }));
    EXPECT_TRUE(outer.configuration().contains(inner));
    EXPECT_TRUE(inner->configuration().contains(innerState));

    outer.postEvent(new TestEvent(1));
    ASSERT_TRUE(waitFor([&] { return !inner->isRunning(); }));
    EXPECT_TRUE(outer.configuration().contains(after));
    EXPECT_TRUE(outer.isRunning());
}

TEST_F(ZStateMachineTest, ErrorAccessors)
{
    ZStateMachine m;
    EXPECT_EQ(m.error(), ZStateMachine::NoError);
    EXPECT_TRUE(m.errorString().isEmpty());
    ZStateMachinePrivate *d = ZStateMachinePrivate::get(&m);
    d->error = ZStateMachine::NoCommonAncestorError;
    d->errorString = ZString::fromLatin1("boom");
    EXPECT_EQ(m.error(), ZStateMachine::NoCommonAncestorError);
    EXPECT_EQ(m.property("errorString").toString(), ZString::fromLatin1("boom"));
    m.clearError();
    EXPECT_EQ(m.error(), ZStateMachine::NoError);
    EXPECT_TRUE(m.errorString().isEmpty());
    EXPECT_EQ(ZStateMachinePrivate::get(nullptr), nullptr);
}

TEST_F(ZStateMachineTest, MetaObject)
{
    const ZMetaObject &mo = ZStateMachine::staticMetaObject;
    EXPECT_STREQ(mo.className(), "ZStateMachine");
    EXPECT_EQ(mo.superClass(), &ZState::staticMetaObject);
    const char *methods[] = { "started()", "stopped()", "start()", "stop()", "_z_start()", "_z_process()",
                              "_z_animationFinished()", "_z_startDelayedEventTimer(int,int)",
                              "_z_killDelayedEventTimer(int,int)" };
    ASSERT_EQ(mo.methodCount() - mo.methodOffset(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(mo.method(mo.methodOffset() + i).methodSignature(), ZByteArray(methods[i])) << i;
    EXPECT_EQ(mo.method(mo.methodOffset()).methodType(), ZMetaMethod::Signal);
    EXPECT_EQ(mo.method(mo.methodOffset() + 2).methodType(), ZMetaMethod::Slot);
    EXPECT_EQ(mo.method(mo.methodOffset() + 4).access(), ZMetaMethod::Private);

    const char *properties[] = { "errorString", "globalRestorePolicy", "animated" };
    ASSERT_EQ(mo.propertyCount() - mo.propertyOffset(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(mo.property(mo.propertyOffset() + i).name(), properties[i]);
    EXPECT_FALSE(mo.property(mo.propertyOffset()).isWritable());
    EXPECT_EQ(mo.enumeratorCount() - mo.enumeratorOffset(), 0);

    // The properties reach the accessors; globalRestorePolicy is an enum of the base class ZState.
    ZStateMachine m;
    EXPECT_TRUE(m.isAnimated());
    EXPECT_TRUE(m.setProperty("animated", ZVariant(false)));
    EXPECT_FALSE(m.isAnimated());
    EXPECT_EQ(m.property("animated").toBool(), false);

    const ZMetaProperty policy = mo.property(mo.indexOfProperty("globalRestorePolicy"));
    EXPECT_TRUE(policy.isEnumType());
    EXPECT_STREQ(policy.enumerator().scope(), "ZState");
    EXPECT_TRUE(m.setProperty("globalRestorePolicy", ZVariant(int(ZState::RestoreProperties))));
    EXPECT_EQ(m.globalRestorePolicy(), ZState::RestoreProperties);
    EXPECT_TRUE(m.setProperty("globalRestorePolicy", ZVariant(ZString::fromLatin1("DontRestoreProperties"))));
    EXPECT_EQ(m.globalRestorePolicy(), ZState::DontRestoreProperties);
    m.setGlobalRestorePolicy(ZState::RestoreProperties);
    EXPECT_EQ(m.property("globalRestorePolicy").toInt(), int(ZState::RestoreProperties));
}

TEST_F(ZStateMachineTest, EventsPostedFromSeveralThreads)
{
    ZStateMachine m;
    ZState *s1 = new ZState(&m);
    m.setInitialState(s1);
    std::vector<int> external, internal;
    new ValueTransition(1, s1, &external);
    new ValueTransition(2, s1, &internal);
    m.start();
    ASSERT_TRUE(waitFor([&] { return m.isRunning(); }));

    constexpr int threads = 4;
    constexpr int perThread = 500;
    std::atomic<int> ready{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([&, t] {
            ++ready;
            while (ready < threads)
                std::this_thread::yield();
            for (int i = 0; i < perThread; ++i) {
                const int value = t * perThread + i;
                if (i % 2)
                    m.postEvent(new TestEvent(2, value), ZStateMachine::HighPriority);
                else
                    m.postEvent(new TestEvent(1, value));
            }
        });
    }
    // The machine thread keeps processing while the others post.
    const bool done = waitFor([&] { return int(external.size() + internal.size()) == threads * perThread; }, 20000);
    for (std::thread &p : posters)
        p.join();
    ASSERT_TRUE(done) << external.size() << " + " << internal.size();
    spin();
    EXPECT_EQ(TestEvent::alive, 0);

    // Every event taken once; per poster, each queue kept the posting order.
    std::vector<int> all(external);
    all.insert(all.end(), internal.begin(), internal.end());
    std::sort(all.begin(), all.end());
    for (int i = 0; i < threads * perThread; ++i)
        ASSERT_EQ(all[size_t(i)], i);
    for (const std::vector<int> *queue : { &external, &internal }) {
        std::vector<int> last(threads, -1);
        for (int v : *queue) {
            EXPECT_GT(v, last[size_t(v / perThread)]);
            last[size_t(v / perThread)] = v;
        }
    }
    ZStateMachinePrivate *d = ZStateMachinePrivate::get(&m);
    EXPECT_FALSE(d->processing);
    EXPECT_FALSE(d->processingScheduled);
}

} // namespace
