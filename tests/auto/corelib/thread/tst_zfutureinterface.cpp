#include "corelib/thread/zfuture.h"
#include "corelib/thread/zfutureinterface.h"
#include "corelib/thread/zfutureinterface_p.h"
#include "corelib/thread/zsemaphore.h"
#include "corelib/thread/zthreadpool.h"
#include "corelib/time/zelapsedtimer.h"

#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

typedef ZFutureCallOutEvent CO;

struct CallOut
{
    int type;
    int index1;
    int index2;
    std::string text;
    bool operator==(const CallOut &o) const
    { return type == o.type && index1 == o.index1 && index2 == o.index2 && text == o.text; }
};

std::ostream &operator<<(std::ostream &os, const CallOut &c)
{
    return os << "{" << c.type << ", " << c.index1 << ", " << c.index2 << ", \"" << c.text << "\"}";
}

// Records the call-outs it receives, and checks that they come with the mutex held.
class Recorder : public ZFutureCallOutInterface
{
public:
    explicit Recorder(const ZFutureInterfaceBase &f) : future(f) {}
    void deliverCallOut(const ZFutureCallOutEvent &e) override
    {
        const bool wasFree = future.mutex()->tryLock();
        if (wasFree)
            future.mutex()->unlock();
        EXPECT_FALSE(wasFree) << "call-out sent without the future's mutex";
        calls.push_back({e.callOutType, e.index1, e.index2, e.text.toStdString()});
    }
    void callOutsDetached() override { ++detached; }
    void connect() { ZFutureInterfaceRecord::get(future)->connectOutputInterface(this); }
    void disconnect() { ZFutureInterfaceRecord::get(future)->disconnectOutputInterface(this); }
    std::vector<int> types() const
    {
        std::vector<int> t;
        for (const CallOut &c : calls)
            t.push_back(c.type);
        return t;
    }

    ZFutureInterfaceBase future;
    std::vector<CallOut> calls;
    int detached = 0;
};

// Counts live instances, so a leaked or doubly deleted result shows.
struct Counted
{
    Counted(int v = 0) : value(v) { ++alive; }
    Counted(const Counted &o) : value(o.value) { ++alive; }
    Counted &operator=(const Counted &) = default;
    ~Counted() { --alive; }
    int value;
    static int alive;
};
int Counted::alive = 0;

class ValueException : public ZException
{
public:
    explicit ValueException(int v = 0) : value(v) {}
    void raise() const override { throw *this; }
    ValueException *clone() const override { return new ValueException(*this); }
    int value;
};

// Runs fn on a thread and joins it on destruction.
class Producer
{
public:
    template <typename Fn>
    explicit Producer(Fn fn) : t(fn) {}
    ~Producer() { t.join(); }
    std::thread t;
};

using ZoTest::waitUntil;

} // namespace

TEST(ZFutureInterface, HandlesShareOneRecord)
{
    ZFutureInterface<int> a;
    ZFutureInterface<int> b(a);
    ZFutureInterface<int> c;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a != c);
    c = a;
    EXPECT_TRUE(c == a);
    c = c; // self-assignment keeps the record alive
    a.reportStarted();
    EXPECT_TRUE(c.isStarted());
    EXPECT_TRUE(a.future() == b.future());
}

TEST(ZFutureInterface, StartFinishAndCancelSendEachCallOutOnce)
{
    struct Case {
        const char *name;
        void (*act)(ZFutureInterfaceBase &);
        std::vector<int> callOuts;
        int state;
    };
    const Case cases[] = {
        {"started twice", [](ZFutureInterfaceBase &f) { f.reportStarted(); f.reportStarted(); },
         {CO::Started}, ZFutureInterfaceBase::Running | ZFutureInterfaceBase::Started},
        {"no start after cancel", [](ZFutureInterfaceBase &f) { f.cancel(); f.reportStarted(); },
         {CO::Canceled}, ZFutureInterfaceBase::Canceled},
        {"no start after finish", [](ZFutureInterfaceBase &f) { f.reportFinished(); f.reportStarted(); },
         {CO::Finished}, ZFutureInterfaceBase::Finished},
        {"finished twice", [](ZFutureInterfaceBase &f) { f.reportStarted(); f.reportFinished(); f.reportFinished(); },
         {CO::Started, CO::Finished}, ZFutureInterfaceBase::Started | ZFutureInterfaceBase::Finished},
        {"canceled twice, still running", [](ZFutureInterfaceBase &f) { f.reportStarted(); f.cancel(); f.reportCanceled(); },
         {CO::Started, CO::Canceled},
         ZFutureInterfaceBase::Running | ZFutureInterfaceBase::Started | ZFutureInterfaceBase::Canceled},
        {"cancel clears paused", [](ZFutureInterfaceBase &f) { f.reportStarted(); f.setPaused(true); f.cancel(); },
         {CO::Started, CO::Paused, CO::Canceled},
         ZFutureInterfaceBase::Running | ZFutureInterfaceBase::Started | ZFutureInterfaceBase::Canceled},
        {"toggle pauses and resumes", [](ZFutureInterfaceBase &f) { f.togglePaused(); f.togglePaused(); },
         {CO::Paused, CO::Resumed}, ZFutureInterfaceBase::NoState},
        {"exception cancels and keeps paused", [](ZFutureInterfaceBase &f) {
             f.reportStarted(); f.setPaused(true); f.reportException(ZException()); f.reportException(ZException()); },
         {CO::Started, CO::Paused, CO::Canceled},
         ZFutureInterfaceBase::Running | ZFutureInterfaceBase::Started | ZFutureInterfaceBase::Canceled
             | ZFutureInterfaceBase::Paused},
        {"no exception after finish", [](ZFutureInterfaceBase &f) { f.reportFinished(); f.reportException(ZException()); },
         {CO::Finished}, ZFutureInterfaceBase::Finished},
    };
    const ZFutureInterfaceBase::State flags[] = {
        ZFutureInterfaceBase::Running, ZFutureInterfaceBase::Started, ZFutureInterfaceBase::Finished,
        ZFutureInterfaceBase::Canceled, ZFutureInterfaceBase::Paused, ZFutureInterfaceBase::Throttled};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZFutureInterfaceBase f;
        Recorder r(f);
        r.connect();
        c.act(f);
        EXPECT_EQ(r.types(), c.callOuts);
        for (ZFutureInterfaceBase::State s : flags)
            EXPECT_EQ(f.queryState(s), (c.state & s) != 0) << "flag " << s;
    }
}

TEST(ZFutureInterface, ResultsOutOfOrderBecomeReadyInIndexOrder)
{
    ZFutureInterface<Counted> f;
    Recorder r(f);
    r.connect();
    f.reportStarted();
    f.setProgressValue(0); // manual progress: only results-ready call-outs below

    f.reportResult(Counted(30), 2);
    EXPECT_EQ(f.resultCount(), 0);
    EXPECT_TRUE(f.isResultReadyAt(2));
    EXPECT_FALSE(f.isResultReadyAt(0));
    f.reportResult(Counted(10), 0);
    EXPECT_EQ(f.resultCount(), 1);
    f.reportResult(Counted(20), 1);
    EXPECT_EQ(f.resultCount(), 3);
    f.reportResult(Counted(40)); // after the highest index so far
    EXPECT_EQ(f.resultCount(), 4);
    f.reportFinished();
    f.reportResult(Counted(99)); // ignored after the end

    const std::vector<CallOut> expected = {
        {CO::Started, -1, -1, ""},   {CO::ResultsReady, 2, 3, ""}, {CO::ResultsReady, 0, 1, ""},
        {CO::ResultsReady, 1, 2, ""}, {CO::ResultsReady, 3, 4, ""}, {CO::Finished, -1, -1, ""}};
    EXPECT_EQ(r.calls, expected);

    ZFuture<Counted> future = f.future();
    const ZList<Counted> all = future.results();
    ASSERT_EQ(all.count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(all.at(i).value, (i + 1) * 10);
    EXPECT_EQ(future.resultAt(1).value, 20);
}

TEST(ZFutureInterface, TypedResultsAreDeletedWithTheLastTypedHandle)
{
    const int before = Counted::alive;
    ZFutureInterfaceBase untyped;
    {
        ZFutureInterface<Counted> f;
        untyped = f;
        ZFuture<Counted> future = f.future();
        f.reportStarted();
        f.reportResult(Counted(1));
        f.reportResults(ZVector<Counted>() << Counted(2) << Counted(3));
        EXPECT_EQ(f.resultCount(), 3);
        EXPECT_EQ(future.resultAt(2).value, 3);

        // Filter mode: a result ahead of its turn waits in the pending map.
        ZFutureInterface<Counted> g;
        g.setFilterMode(true);
        g.reportStarted();
        g.reportResult(Counted(7), 5);
        EXPECT_EQ(g.resultCount(), 0);
        EXPECT_GT(Counted::alive, before + 3);
    }
    EXPECT_EQ(Counted::alive, before);
    // The untyped handle still keeps the record, now without results.
    EXPECT_TRUE(untyped.isStarted());
    EXPECT_EQ(untyped.resultCount(), 0);
}

TEST(ZFutureInterface, FilteredBatchesCloseTheirGaps)
{
    ZFutureInterface<int> f;
    f.setFilterMode(true);
    Recorder r(f);
    r.connect();
    f.reportStarted();
    f.setProgressValue(0);
    // Indices 0-1 stand for one kept and one dropped value; index 2 arrives early.
    f.reportResult(300, 3);
    EXPECT_EQ(f.resultCount(), 0);
    f.reportResults(ZVector<int>() << 100, 0, 2);
    EXPECT_EQ(f.resultCount(), 1);
    f.reportResults(ZVector<int>() << 200, 2, 1);
    EXPECT_EQ(f.resultCount(), 3);
    f.reportFinished();
    EXPECT_EQ(f.future().results(), (ZList<int>() << 100 << 200 << 300));
    const std::vector<CallOut> expected = {
        {CO::Started, -1, -1, ""}, {CO::ResultsReady, 0, 1, ""}, {CO::ResultsReady, 1, 3, ""},
        {CO::Finished, -1, -1, ""}};
    EXPECT_EQ(r.calls, expected);
}

TEST(ZFutureInterface, ResultsAdvanceProgressAtMostOncePer40Ms)
{
    struct Case {
        int expected;
        std::vector<int> callOuts;
    };
    // The second result goes out without progress, unless it reaches the maximum.
    const Case cases[] = {
        {10, {CO::ProgressRange, CO::Progress, CO::ResultsReady, CO::ResultsReady}},
        {2, {CO::ProgressRange, CO::Progress, CO::ResultsReady, CO::Progress, CO::ResultsReady}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        ZFutureInterface<int> f;
        f.reportStarted();
        Recorder r(f);
        r.calls.clear();
        f.setExpectedResultCount(c.expected);
        r.connect();
        r.calls.clear();
        f.setProgressRange(0, c.expected);
        ZElapsedTimer timer;
        timer.start();
        f.reportResult(1);
        f.reportResult(2);
        const bool inTime = timer.elapsed() < 40;
        EXPECT_EQ(f.progressValue(), 2);
        EXPECT_EQ(f.expectedResultCount(), c.expected);
        if (!inTime)
            continue; // preempted past the interval: the second may announce as well
        EXPECT_EQ(r.types(), c.callOuts);
        EXPECT_FALSE(f.isProgressUpdateNeeded());
    }
}

TEST(ZFutureInterface, ExplicitProgress)
{
    ZFutureInterface<int> f;
    Recorder r(f);
    r.connect();
    f.reportStarted();
    f.setProgressRange(0, 100);
    ZElapsedTimer timer;
    timer.start();
    f.setProgressValueAndText(5, ZString::fromLatin1("five"));
    EXPECT_EQ(f.progressText(), ZString::fromLatin1("five"));
    f.setProgressValue(5);  // not above: nothing
    f.setProgressValue(3);  // below: nothing
    f.setProgressValue(6);  // within 40 ms: stored, not announced
    const bool inTime = timer.elapsed() < 40;
    f.setProgressValue(100); // the maximum always goes out
    f.reportResult(1);      // manual progress: results do not move it
    f.setExpectedResultCount(50); // and no longer set the range
    EXPECT_EQ(f.progressValue(), 100);
    EXPECT_EQ(f.progressMaximum(), 100);
    f.cancel();
    f.setProgressValue(200); // canceled: nothing
    EXPECT_EQ(f.progressValue(), 100);

    const std::vector<CallOut> expected = {
        {CO::Started, -1, -1, ""},   {CO::ProgressRange, 0, 100, ""}, {CO::Progress, 5, -1, "five"},
        {CO::Progress, 100, -1, ""}, {CO::ResultsReady, 0, 1, ""},    {CO::Canceled, -1, -1, ""}};
    if (inTime) { // otherwise 6 went out too
        EXPECT_EQ(r.calls, expected);
    }
}

TEST(ZFutureInterface, RefusedProgressValueStillSwitchesToManualProgress)
{
    ZFutureInterface<int> f;
    Recorder r(f);
    r.connect();
    f.reportStarted();
    f.setProgressValue(0);
    f.reportResult(1);
    EXPECT_EQ(f.progressValue(), 0);
    EXPECT_EQ(r.types(), (std::vector<int>{CO::Started, CO::ResultsReady}));
}

TEST(ZFutureInterface, LateReceiverGetsTheStateReplayedInOrder)
{
    ZFutureInterface<int> f;
    f.reportStarted();
    f.setProgressRange(0, 3);
    f.reportResult(1);
    f.reportResult(2);
    f.reportResults(ZVector<int>() << 3 << 4, 2);
    f.setPaused(true);
    f.reportFinished();

    Recorder r(f);
    r.connect();
    const std::vector<CallOut> expected = {
        {CO::Started, -1, -1, ""},   {CO::ProgressRange, 0, 3, ""}, {CO::Progress, f.progressValue(), -1, ""},
        {CO::ResultsReady, 0, 1, ""}, {CO::ResultsReady, 1, 2, ""}, {CO::ResultsReady, 2, 4, ""},
        {CO::Paused, -1, -1, ""},     {CO::Finished, -1, -1, ""}};
    EXPECT_EQ(r.calls, expected);

    // Live call-outs follow; each receiver hears every one, and a disconnect is told once.
    Recorder second(f);
    second.connect();
    r.calls.clear();
    second.calls.clear();
    f.cancel();
    EXPECT_EQ(r.types(), std::vector<int>{CO::Canceled});
    EXPECT_EQ(second.types(), std::vector<int>{CO::Canceled});
    r.disconnect();
    r.disconnect();
    EXPECT_EQ(r.detached, 1);
    f.setPaused(false);
    EXPECT_EQ(r.types(), std::vector<int>{CO::Canceled});
    EXPECT_EQ(second.types(), (std::vector<int>{CO::Canceled, CO::Resumed}));
}

TEST(ZFutureInterface, PausedProducerWaitsUntilResumedOrCanceled)
{
    // A paused producer tells the global pool; make the pool here, so that the producer
    // thread is not the first to create a framework object (it would be taken as main).
    ASSERT_NE(ZThreadPool::globalInstance(), nullptr);
    enum End { Resume, Cancel };
    for (End end : {Resume, Cancel}) {
        SCOPED_TRACE(end == Resume ? "resume" : "cancel");
        ZFutureInterface<int> f;
        f.reportStarted();
        f.waitForResume(); // not paused: returns at once
        f.setPaused(true);
        std::atomic<bool> returned{false};
        {
            Producer p([&] {
                while (!f.isCanceled() && f.isPaused())
                    f.waitForResume();
                returned = true;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_FALSE(returned.load());
            if (end == Resume)
                f.setPaused(false);
            else
                f.cancel();
        }
        EXPECT_TRUE(returned.load());
        EXPECT_FALSE(f.isPaused());
        EXPECT_EQ(f.isCanceled(), end == Cancel);
        f.setPaused(true);
        if (end == Cancel)
            f.waitForResume(); // canceled: never blocks
    }
}

TEST(ZFutureInterface, ThrottledFlag)
{
    ZFutureInterfaceBase f;
    f.setThrottled(true);
    EXPECT_TRUE(f.isThrottled());
    f.setThrottled(true);
    EXPECT_TRUE(f.isThrottled());
    f.setThrottled(false);
    EXPECT_FALSE(f.isThrottled());
    {
        ZMutexLocker lock(f.mutex());
        ZFutureInterfaceRecord::get(f)->internal_setThrottled(true);
    }
    EXPECT_TRUE(f.isThrottled());
}

TEST(ZFutureInterface, ProducerExceptionIsThrownAgainInTheWaitingThread)
{
    enum Kind { Value, Unhandled };
    enum Wait { Finished, Result, NextResultThenFinished };
    for (Kind kind : {Value, Unhandled}) {
        for (Wait wait : {Finished, Result, NextResultThenFinished}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " wait " << wait);
            ZFutureInterface<int> f;
            f.reportStarted();
            ZFuture<int> future = f.future();
            Producer p([f, kind]() mutable {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                try {
                    if (kind == Value)
                        throw ValueException(42);
                    throw std::runtime_error("not ours");
                } catch (const ZException &e) {
                    f.reportException(e);
                } catch (...) {
                    f.reportException(ZUnhandledException());
                }
                f.reportFinished();
            });
            int caught = -1;
            try {
                if (wait == Finished) {
                    future.waitForFinished();
                } else if (wait == Result) {
                    (void)future.result();
                } else {
                    EXPECT_FALSE(f.waitForNextResult());
                    future.waitForFinished();
                }
            } catch (const ValueException &e) {
                caught = e.value;
            } catch (const ZUnhandledException &) {
                caught = 0;
            }
            EXPECT_EQ(caught, kind == Value ? 42 : 0);
            EXPECT_TRUE(f.isCanceled());
            EXPECT_TRUE(f.exceptionStore().hasThrown());
        }
    }
}

TEST(ZFutureInterface, WaitersInOtherThreadsSeeResultsAndTheEnd)
{
    ZFutureInterface<int> f;
    f.reportStarted();
    ZFuture<int> future = f.future();

    std::atomic<int> firstSeen{-1};
    std::atomic<int> secondSeen{-1};
    std::atomic<bool> nextResult{false};
    std::atomic<int> countAtEnd{-1};
    {
        Producer c1([&] { secondSeen = future.resultAt(1); });
        Producer c2([&] {
            nextResult = f.waitForNextResult();
            firstSeen = future.result();
        });
        Producer c3([&] {
            ZFuture<int> copy = future;
            copy.waitForFinished();
            countAtEnd = copy.resultCount();
        });
        Producer producer([f]() mutable {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            f.reportResult(7, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            f.reportResult(5, 0);
            f.reportResult(9);
            f.reportFinished();
        });
    }
    EXPECT_EQ(secondSeen.load(), 7);
    EXPECT_EQ(firstSeen.load(), 5);
    EXPECT_TRUE(nextResult.load());
    EXPECT_EQ(countAtEnd.load(), 3);
}

TEST(ZFutureInterface, WaitingForAnEndedComputationReturnsAtOnce)
{
    // Never started: nothing to wait for.
    ZFutureInterface<int> idle;
    idle.waitForFinished();
    idle.waitForResult(3);
    EXPECT_FALSE(idle.waitForNextResult());
    EXPECT_EQ(idle.future().resultAt(3), 0); // no such result: a default value

    // Index -1 cannot be reached by a result; the end releases the waiter.
    ZFutureInterface<int> f;
    f.reportStarted();
    std::atomic<bool> done{false};
    {
        Producer waiter([&] {
            f.waitForResult(-1);
            done = true;
        });
        f.reportResult(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(done.load());
        f.reportFinished();
    }
    EXPECT_TRUE(done.load());

    // Ended with an exception: thrown before any waiting, every time.
    ZFutureInterface<int> failed;
    failed.reportStarted();
    failed.reportException(ValueException(3));
    failed.reportFinished();
    for (int i = 0; i < 2; ++i)
        EXPECT_THROW(failed.waitForResult(INT_MAX), ValueException);
    EXPECT_THROW(failed.future().results(), ValueException);
}

TEST(ZFutureInterface, CanceledWaitersStillNeedTheEnd)
{
    ZFutureInterface<int> f;
    f.reportStarted();
    std::atomic<bool> done{false};
    {
        Producer waiter([&] {
            f.waitForFinished();
            done = true;
        });
        f.cancel();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_FALSE(done.load());
        f.reportFinished();
    }
    EXPECT_TRUE(done.load());
    EXPECT_TRUE(waitUntil([&] { return f.isFinished(); }));
}

TEST(ZFutureInterface, DefaultFutureIsCanceledAndFinished)
{
    ZFuture<int> future;
    EXPECT_TRUE(future.isCanceled());
    EXPECT_TRUE(future.isFinished());
    EXPECT_TRUE(future.isStarted());
    EXPECT_FALSE(future.isRunning());
    EXPECT_TRUE(future.results().isEmpty());
    EXPECT_TRUE(future != ZFuture<int>());
}

namespace {

class FunctionRunnable : public ZRunnable
{
public:
    explicit FunctionRunnable(std::function<void()> f) : fn(std::move(f)) {}
    void run() override { fn(); }
    std::function<void()> fn;
};

// The global pool with one thread, put back as it was afterwards.
class OneThreadPool
{
public:
    OneThreadPool() : pool(ZThreadPool::globalInstance()), saved(pool->maxThreadCount())
    {
        pool->waitForDone();
        pool->setMaxThreadCount(1);
    }
    ~OneThreadPool()
    {
        pool->waitForDone();
        pool->setMaxThreadCount(saved);
    }
    ZThreadPool *pool;
    int saved;
};

} // namespace

TEST(ZFutureInterface, WaiterRunsTheQueuedTaskItself)
{
    OneThreadPool one;
    ZSemaphore blockerRunning;
    ZSemaphore releaseBlocker;
    one.pool->start(new FunctionRunnable([&] {
        blockerRunning.release();
        releaseBlocker.acquire();
    }));
    blockerRunning.acquire();
    // Should the waiter not take the task, free the worker so the test fails instead of hanging.
    ZSemaphore done;
    std::thread watchdog([&] {
        if (!done.tryAcquire(1, 10000))
            releaseBlocker.release();
    });

    // The only worker is busy, so the task stays queued until a waiter takes it.
    for (int wait = 0; wait < 2; ++wait) {
        SCOPED_TRACE(wait == 0 ? "waitForFinished" : "waitForResult");
        ZFutureInterface<int> f;
        f.reportStarted();
        std::thread::id ranIn;
        FunctionRunnable *task = new FunctionRunnable([&ranIn, f]() mutable {
            ranIn = std::this_thread::get_id();
            f.reportResult(5);
            f.reportFinished();
        });
        f.setRunnable(task);
        one.pool->start(task);
        ZFuture<int> future = f.future();
        if (wait == 0)
            future.waitForFinished();
        else
            EXPECT_EQ(future.result(), 5);
        EXPECT_EQ(ranIn, std::this_thread::get_id());
        EXPECT_TRUE(future.isFinished());
    }
    done.release();
    watchdog.join();
    releaseBlocker.release();
    // The blocker still uses the semaphores until it has returned.
    EXPECT_TRUE(one.pool->waitForDone(10000));
}

TEST(ZFutureInterface, PausedPoolTaskGivesItsThreadBack)
{
    OneThreadPool one;
    ZFutureInterface<int> f;
    f.reportStarted();
    f.setPaused(true);
    ZSemaphore waiting;
    one.pool->start(new FunctionRunnable([f, &waiting]() mutable {
        waiting.release();
        while (f.isPaused() && !f.isCanceled())
            f.waitForResume();
        f.reportResult(1);
        f.reportFinished();
    }));
    waiting.acquire();

    // A second task gets the pool's only thread while the first waits for resume.
    ZSemaphore secondRan;
    one.pool->start(new FunctionRunnable([&] { secondRan.release(); }));
    EXPECT_TRUE(secondRan.tryAcquire(1, 5000));
    f.setPaused(false);
    f.future().waitForFinished();
    EXPECT_EQ(f.resultCount(), 1);
    EXPECT_TRUE(one.pool->waitForDone(5000));
    EXPECT_EQ(one.pool->activeThreadCount(), 0);
}
