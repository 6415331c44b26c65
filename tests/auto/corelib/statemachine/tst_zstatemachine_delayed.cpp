#include "corelib/kernel/zcoreapplication.h"
#include "corelib/statemachine/zstate.h"
#include "corelib/statemachine/zstatemachine_p.h"
#include "corelib/thread/zthread.h"

#include "shared/messagecapture.h"
#include "signalevent_testclasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// A running machine whose one state takes every OwnedCountedEvent and records its tag.
class DelayedEventTest : public EventLoopMachineFixture
{
protected:
    void SetUp() override
    {
        EventLoopMachineFixture::SetUp();
        OwnedCountedEvent::alive = 0;
        machine = new ZStateMachine;
        s1 = new ZState(machine);
        machine->setInitialState(s1);
        recorder = new OwnedCountedEventTransition(s1);
    }
    void TearDown() override
    {
        delete machine;
        EXPECT_EQ(OwnedCountedEvent::alive.load(), 0);
        EventLoopMachineFixture::TearDown();
    }

    void startMachine()
    {
        machine->start();
        ASSERT_TRUE(waitUntil([&] { return machine->isRunning(); }));
    }
    void stopMachine()
    {
        machine->stop();
        ASSERT_TRUE(waitUntil([&] { return !machine->isRunning(); }));
    }

    ZStateMachinePrivate *md() { return ZStateMachinePrivate::get(machine); }
    int pendingCount()
    {
        ZMutexLocker locker(&md()->delayedEventsMutex);
        return md()->delayedEvents.size();
    }

    ZStateMachine *machine = nullptr;
    ZState *s1 = nullptr;
    OwnedCountedEventTransition *recorder = nullptr;
};

// Records the timer events that reach it past the machine's own handling.
class TimerMachine : public ZStateMachine
{
public:
    std::vector<int> timerIds;

protected:
    void timerEvent(ZTimerEvent *e) override { timerIds.push_back(e->timerId()); }
};

} // namespace

TEST_F(DelayedEventTest, RefusalsWarnAsWrittenAndTakeNothing)
{
    ZoTest::WarningCapture warnings;
    OwnedCountedEvent notRunning(1);
    EXPECT_EQ(machine->postDelayedEvent(&notRunning, 10), -1);
    EXPECT_EQ(warnings.last(),
              "ZStateMachine::postDelayedEvent: cannot post event when the state machine is not running");
    EXPECT_FALSE(machine->cancelDelayedEvent(0));
    EXPECT_EQ(warnings.last(), "ZStateMachine::cancelDelayedEvent: the machine is not running");

    startMachine();
    EXPECT_EQ(machine->postDelayedEvent(nullptr, 10), -1);
    EXPECT_EQ(warnings.last(), "ZStateMachine::postDelayedEvent: cannot post null event");
    OwnedCountedEvent negative(2);
    EXPECT_EQ(machine->postDelayedEvent(&negative, -1), -1);
    EXPECT_EQ(warnings.last(), "ZStateMachine::postDelayedEvent: delay cannot be negative");
    EXPECT_EQ(warnings.seen.size(), 4u);

    // Unknown ids answer false without a word.
    EXPECT_FALSE(machine->cancelDelayedEvent(12345));
    EXPECT_EQ(warnings.seen.size(), 4u);
    EXPECT_EQ(pendingCount(), 0);
}

TEST_F(DelayedEventTest, DeliveredOnceInOrderOfTimeout)
{
    startMachine();
    const int a = machine->postDelayedEvent(new OwnedCountedEvent(30), 60);
    const int b = machine->postDelayedEvent(new OwnedCountedEvent(10), 1);
    const int c = machine->postDelayedEvent(new OwnedCountedEvent(20), 30);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    ASSERT_TRUE(waitUntil([&] { return recorder->tags.size() == 3; }));
    EXPECT_EQ(recorder->tags, (std::vector<int>{ 10, 20, 30 }));
    spin(30);
    EXPECT_EQ(recorder->tags.size(), 3u);
    EXPECT_EQ(pendingCount(), 0);
    EXPECT_TRUE(md()->timerIdToDelayedEventId.isEmpty());
    EXPECT_FALSE(machine->cancelDelayedEvent(a)); // delivered
}

TEST_F(DelayedEventTest, ZeroDelayWaitsForTheEventLoop)
{
    startMachine();
    const int id = machine->postDelayedEvent(new OwnedCountedEvent(1), 0);
    ASSERT_GE(id, 0);
    EXPECT_TRUE(recorder->tags.empty());
    ASSERT_TRUE(waitUntil([&] { return !recorder->tags.empty(); }));
    spin(20);
    EXPECT_EQ(recorder->tags, std::vector<int>{ 1 });
}

TEST_F(DelayedEventTest, CancelWithdrawsOnceAndIdsAreReused)
{
    startMachine();
    const int first = machine->postDelayedEvent(new OwnedCountedEvent(1), 5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(OwnedCountedEvent::alive.load(), 1);
    EXPECT_TRUE(machine->cancelDelayedEvent(first));
    EXPECT_EQ(OwnedCountedEvent::alive.load(), 0); // deleted by the cancel
    EXPECT_FALSE(machine->cancelDelayedEvent(first));

    // Last released, first reused.
    const int second = machine->postDelayedEvent(new OwnedCountedEvent(2), 1);
    EXPECT_EQ(second, first);
    ASSERT_TRUE(waitUntil([&] { return !recorder->tags.empty(); }));
    EXPECT_EQ(recorder->tags, std::vector<int>{ 2 });
    EXPECT_FALSE(machine->cancelDelayedEvent(second));
    EXPECT_EQ(machine->postDelayedEvent(new OwnedCountedEvent(3), 1000), second);

    // A restart does not reset the pool; a halt cancels what is pending.
    stopMachine();
    EXPECT_EQ(pendingCount(), 0);
    EXPECT_EQ(OwnedCountedEvent::alive.load(), 0);
    startMachine();
    const int afterRestart = machine->postDelayedEvent(new OwnedCountedEvent(4), 1000);
    EXPECT_EQ(afterRestart, second);
    const int next = machine->postDelayedEvent(new OwnedCountedEvent(5), 1000);
    EXPECT_EQ(next, 1);
}

TEST_F(DelayedEventTest, PostAndCancelFromAnotherThread)
{
    startMachine();
    int id = -2;
    bool cancelled = false;
    std::thread other([&] {
        id = machine->postDelayedEvent(new OwnedCountedEvent(1), 0);
        cancelled = machine->cancelDelayedEvent(id);
    });
    other.join();
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(OwnedCountedEvent::alive.load(), 0);
    // The queued start finds no entry and returns the id.
    spin(30);
    EXPECT_TRUE(recorder->tags.empty());
    EXPECT_EQ(machine->postDelayedEvent(new OwnedCountedEvent(2), 1000), id);

    // Cancel from another thread after the timer started: the kill is queued.
    const int timed = machine->postDelayedEvent(new OwnedCountedEvent(3), 1000);
    ASSERT_EQ(timed, 1);
    bool cancelledTimed = false;
    std::thread canceller([&] { cancelledTimed = machine->cancelDelayedEvent(timed); });
    canceller.join();
    EXPECT_TRUE(cancelledTimed);
    EXPECT_EQ(md()->timerIdToDelayedEventId.size(), 1);
    spin(30);
    EXPECT_EQ(machine->postDelayedEvent(new OwnedCountedEvent(4), 1000), timed);
}

TEST_F(DelayedEventTest, HaltBeforeQueuedStartDeletesEventAndReturnsId)
{
    startMachine();
    int id = -2;
    std::thread other([&] { id = machine->postDelayedEvent(new OwnedCountedEvent(1), 0); });
    other.join();
    ASSERT_EQ(id, 0);
    EXPECT_EQ(OwnedCountedEvent::alive.load(), 1);
    // stop() is queued like the timer start; the halt comes first only if it runs first,
    // so halt directly through the private entry the run loop uses.
    md()->cancelAllDelayedEvents();
    EXPECT_EQ(OwnedCountedEvent::alive.load(), 0);
    spin(30);
    EXPECT_TRUE(recorder->tags.empty());
    EXPECT_EQ(machine->postDelayedEvent(new OwnedCountedEvent(2), 1000), id);
}

TEST_F(DelayedEventTest, DestroyedMachineDeletesPendingEvents)
{
    startMachine();
    machine->postDelayedEvent(new OwnedCountedEvent(1), 10000);
    std::thread other([&] { machine->postDelayedEvent(new OwnedCountedEvent(2), 10000); });
    other.join();
    EXPECT_EQ(OwnedCountedEvent::alive.load(), 2);
    delete machine;
    machine = nullptr;
    EXPECT_EQ(OwnedCountedEvent::alive.load(), 0);
    spin(10); // the queued timer start died with the machine
}

TEST_F(DelayedEventTest, ForeignTimersReachSubclassOnlyWhileRunning)
{
    TimerMachine tm;
    ZState *s = new ZState(&tm);
    tm.setInitialState(s);
    tm.start();
    ASSERT_TRUE(waitUntil([&] { return tm.isRunning(); }));

    const int delayedId = tm.postDelayedEvent(new OwnedCountedEvent(1), 1);
    const int own = tm.startTimer(1);
    ASSERT_GT(own, 0);
    ASSERT_TRUE(waitUntil([&] { return !tm.timerIds.empty(); }));
    EXPECT_TRUE(std::all_of(tm.timerIds.begin(), tm.timerIds.end(), [&](int t) { return t == own; }));
    // The delayed event's timer is the machine's business, never the subclass's.
    ASSERT_GE(delayedId, 0);
    ASSERT_TRUE(waitUntil([&] { return OwnedCountedEvent::alive == 0; }));
    EXPECT_TRUE(std::all_of(tm.timerIds.begin(), tm.timerIds.end(), [&](int t) { return t == own; }));

    tm.stop();
    ASSERT_TRUE(waitUntil([&] { return !tm.isRunning(); }));
    const size_t seen = tm.timerIds.size();
    spin(20); // the timer still fires; the stopped machine swallows it
    EXPECT_EQ(tm.timerIds.size(), seen);
    tm.killTimer(own);
}

TEST_F(DelayedEventTest, ManyThreadsPostDelayedAndNormalEvents)
{
    startMachine();
    constexpr int threads = 4;
    constexpr int perThread = 50;
    std::vector<std::thread> posters;
    std::atomic<int> refused{0};
    std::atomic<int> done{0};
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                const int tag = t * 1000 + i;
                if (i % 2) {
                    machine->postEvent(new OwnedCountedEvent(tag));
                } else {
                    const int id = machine->postDelayedEvent(new OwnedCountedEvent(tag), i % 3);
                    if (id < 0)
                        ++refused;
                    // Every fourth delayed event is withdrawn again, racing its timer.
                    if (i % 4 == 0 && id >= 0)
                        machine->cancelDelayedEvent(id);
                }
            }
            ++done;
        });
    }
    // The machine's thread keeps delivering while they post.
    ASSERT_TRUE(waitUntil([&] { return done == threads; }, 20000));
    for (std::thread &p : posters)
        p.join();
    EXPECT_EQ(refused.load(), 0);
    ASSERT_TRUE(waitUntil([&] { return OwnedCountedEvent::alive == 0 && pendingCount() == 0; }));
    spin(20);

    // Each event delivered at most once; every normal and every kept delayed one exactly once.
    std::vector<int> tags = recorder->tags;
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(std::adjacent_find(tags.begin(), tags.end()), tags.end());
    for (int t = 0; t < threads; ++t) {
        for (int i = 0; i < perThread; ++i) {
            if (i % 2 == 1 || i % 4 == 2) {
                EXPECT_TRUE(std::binary_search(tags.begin(), tags.end(), t * 1000 + i)) << t * 1000 + i;
            }
        }
    }
    // The pool gets every id back, the last ones through queued kills.
    EXPECT_TRUE(waitUntil([&] {
        ZMutexLocker locker(&md()->delayedEventsMutex);
        return md()->delayedEventIdsInUse == 0;
    }));
}

TEST_F(DelayedEventTest, TimerStartFailuresWarnAndDropTheEvent)
{
    // A thread the framework did not start has no dispatcher, so no timers: the machine
    // is pulled into one and its timer starts fail there.
    startMachine();
    machine->moveToThread(nullptr);
    ZoTest::WarningCapture warnings;
    std::atomic<int> step{0};
    int refusedId = 0;
    int queuedId = -1;
    bool cancelAfterFailure = true;
    std::thread owner([&] {
        machine->moveToThread(ZThread::currentThread());
        OwnedCountedEvent notTaken(1);
        refusedId = machine->postDelayedEvent(&notTaken, 5);
        step = 1;
        while (step != 2)
            std::this_thread::yield();
        ZCoreApplication::sendPostedEvents(machine); // the queued timer start
        cancelAfterFailure = machine->cancelDelayedEvent(queuedId);
        delete machine;
        machine = nullptr;
    });
    while (step != 1)
        std::this_thread::yield();
    queuedId = machine->postDelayedEvent(new OwnedCountedEvent(2), 7);
    step = 2;
    owner.join();

    EXPECT_EQ(refusedId, -1);
    EXPECT_EQ(queuedId, 0);
    EXPECT_FALSE(cancelAfterFailure); // the failed start removed the entry
    EXPECT_EQ(OwnedCountedEvent::alive.load(), 0);
    const std::string noDispatcher = "ZObject::startTimer: Timers can only be used with threads started with ZThread";
    EXPECT_EQ(warnings.seen, (std::vector<std::string>{
                                 noDispatcher,
                                 "ZStateMachine::postDelayedEvent: failed to start timer with interval 5",
                                 noDispatcher,
                                 "ZStateMachine::postDelayedEvent: failed to start timer (id=0, delay=7)" }));
}
