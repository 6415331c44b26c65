#include "concurrent/zoconcurrentthreadengine.h"
#include "corelib/thread/zfutureinterface.h"
#include "corelib/thread/zthreadpool.h"

#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

using ZoConcurrent::ThreadEngineBase;
using ZoConcurrent::ThreadFunctionResult;
using ZoConcurrent::WorkerBarrier;

namespace {

using ZoTest::LongWaitMs;
using ZoTest::waitUntil;

// Declared after the pool and the engine, so it runs first when a test returns, also on
// a failed assertion: it ends the run and waits until no pool thread uses the engine.
class RunGuard
{
public:
    RunGuard(ZThreadPool &pool, ZFutureInterfaceBase *future = nullptr) : pool(pool), future(future) {}
    ~RunGuard()
    {
        if (future) {
            future->cancel();
            future->setPaused(false);
        }
        pool.waitForDone();
    }
    Z_DISABLE_COPY(RunGuard)

private:
    ZThreadPool &pool;
    ZFutureInterfaceBase *future;
};

class TaggedException : public ZException
{
public:
    explicit TaggedException(int tag) : tag(tag) {}
    void raise() const override { throw *this; }
    TaggedException *clone() const override { return new TaggedException(*this); }
    int tag;
};

// Keeps a pool thread busy so that a pool limited to one thread refuses every start.
class Blocker : public ZRunnable
{
public:
    void run() override
    {
        running.store(true);
        release.acquire();
    }
    std::atomic<bool> running { false };
    ZSemaphore release;
};

// An engine over a fixed amount of work units. Each call claims a few units; calls
// return Throttle when asked to (randomly, or while paused), so workers come and go.
class CountingEngine : public ThreadEngineBase
{
public:
    explicit CountingEngine(int units, ZThreadPool *onPool = nullptr) : total(units)
    {
        if (onPool)
            pool = onPool;
    }

    void setFuture(ZFutureInterfaceBase *f) { future = f; }
    // An asynchronous start: register the first worker, then hand the engine over.
    void startAsync()
    {
        acquireBarrierSemaphore();
        pool->start(this);
    }
    WorkerBarrier &barrier() { return workerBarrier; }

    std::atomic<int> claimed { 0 };
    std::atomic<int> done { 0 };
    std::atomic<int> inside { 0 };
    std::atomic<int> maxInside { 0 };
    std::atomic<int> calls { 0 };
    std::atomic<int> resumeWaiters { 0 };
    std::atomic<int> starts { 0 };
    std::atomic<int> finishes { 0 };
    std::atomic<int> asyncFinishes { 0 };
    std::atomic<int> insideAtFinish { -1 };
    std::atomic<bool> throttleEveryOtherCall { false };
    std::mutex threadsMutex;
    std::set<std::thread::id> threads;
    int total;

protected:
    void start() override { starts.fetch_add(1); }
    void finish() override
    {
        insideAtFinish.store(inside.load());
        finishes.fetch_add(1);
    }
    void asyncFinish() override
    {
        insideAtFinish.store(inside.load());
        asyncFinishes.fetch_add(1);
    }

    ThreadFunctionResult threadFunction() override
    {
        const int now = inside.fetch_add(1) + 1;
        int seen = maxInside.load();
        while (now > seen && !maxInside.compare_exchange_weak(seen, now)) {
        }
        {
            std::lock_guard<std::mutex> lock(threadsMutex);
            threads.insert(std::this_thread::get_id());
        }
        const ThreadFunctionResult result = step();
        inside.fetch_sub(1);
        return result;
    }

    ThreadFunctionResult step()
    {
        const int call = calls.fetch_add(1);
        if (isCanceled())
            return ZoConcurrent::Finished;
        if (shouldThrottleThread()) {
            // Only the last participant waits; the others leave on Throttle.
            const int c = workerBarrier.count();
            if (c == 1 || c == -1) {
                resumeWaiters.fetch_add(1);
                waitForResume();
                resumeWaiters.fetch_sub(1);
            }
            return ZoConcurrent::Throttle;
        }
        for (int i = 0; i < 4; ++i) {
            const int unit = claimed.fetch_add(1);
            if (total >= 0 && unit >= total)
                return ZoConcurrent::Finished;
            done.fetch_add(1);
            if (isProgressReportingEnabled())
                setProgressValue(unit + 1);
        }
        if (throttleEveryOtherCall.load() && call % 2)
            return ZoConcurrent::Throttle;
        // No yield here: once the others leave, one worker makes every call, and on a
        // loaded machine each yield can cost it a whole time slice.
        return ZoConcurrent::Throttle;
    }
};

// Throws from every call, on every participant.
class ThrowingEngine : public ThreadEngineBase
{
public:
    enum Kind { Tagged, Standard, Integer };
    ThrowingEngine(Kind kind, ZThreadPool *onPool = nullptr) : kind(kind)
    {
        if (onPool)
            pool = onPool;
    }
    std::atomic<int> throwers { 0 };
    std::atomic<int> finishes { 0 };

protected:
    void finish() override { finishes.fetch_add(1); }
    void asyncFinish() override {}
    ThreadFunctionResult threadFunction() override
    {
        const int tag = throwers.fetch_add(1);
        // Give other workers the chance to throw at the same moment.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        switch (kind) {
        case Tagged:
            throw TaggedException(tag);
        case Standard:
            throw std::runtime_error("worker failed");
        case Integer:
            throw 42;
        }
        return ZoConcurrent::Finished;
    }
    Kind kind;
};

} // namespace

TEST(WorkerBarrier, ReleaseReportsTheRemainingParticipants)
{
    WorkerBarrier barrier;
    barrier.acquire();
    barrier.acquire();
    barrier.acquire();
    EXPECT_EQ(barrier.count(), 3);
    EXPECT_TRUE(barrier.releaseIfNotLast());
    EXPECT_EQ(barrier.count(), 2);
    EXPECT_EQ(barrier.release(), 1);
    EXPECT_FALSE(barrier.releaseIfNotLast());
    EXPECT_EQ(barrier.count(), 1);
    EXPECT_EQ(barrier.release(), 0);
    EXPECT_EQ(barrier.count(), 0);
    // Nobody takes part: wait returns at once.
    barrier.wait();
    EXPECT_EQ(barrier.count(), 0);
}

TEST(WorkerBarrier, WaiterWakesAfterTheLastRelease)
{
    WorkerBarrier barrier;
    barrier.acquire();
    barrier.acquire();
    std::atomic<bool> woke(false);
    std::thread waiter([&] {
        barrier.wait();
        woke.store(true);
    });
    // On a failed assertion, release the waiter before the barrier dies.
    struct Joiner {
        WorkerBarrier &barrier;
        std::thread &waiter;
        ~Joiner()
        {
            if (!waiter.joinable())
                return;
            while (barrier.count() != 0)
                barrier.release();
            waiter.join();
        }
    } joiner { barrier, waiter };
    // Once the waiter blocks, the count is held negative.
    ASSERT_TRUE(waitUntil([&] { return barrier.count() == -2; }));
    // A participant joining while someone waits keeps the count negative.
    barrier.acquire();
    EXPECT_EQ(barrier.count(), -3);
    EXPECT_TRUE(barrier.releaseIfNotLast());
    EXPECT_EQ(barrier.count(), -2);
    EXPECT_EQ(barrier.release(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke.load());
    EXPECT_FALSE(barrier.releaseIfNotLast());
    EXPECT_EQ(barrier.release(), 0);
    waiter.join();
    EXPECT_TRUE(woke.load());
    EXPECT_EQ(barrier.count(), 0);
}

TEST(WorkerBarrier, ManyThreadsComeAndGo)
{
    WorkerBarrier barrier;
    for (int round = 0; round < 50; ++round) {
        barrier.acquire();
        std::atomic<int> finished(0);
        std::vector<std::thread> workers;
        for (int i = 0; i < 8; ++i) {
            barrier.acquire();
            workers.emplace_back([&] {
                for (int j = 0; j < 100; ++j) {
                    barrier.acquire();
                    if (!barrier.releaseIfNotLast())
                        barrier.release();
                }
                finished.fetch_add(1);
                barrier.release();
            });
        }
        barrier.release();
        barrier.wait();
        EXPECT_EQ(finished.load(), 8);
        EXPECT_EQ(barrier.count(), 0);
        for (std::thread &t : workers)
            t.join();
    }
}

TEST(ThreadEngine, BlockingRunUnderManyThrottlingWorkers)
{
    ZThreadPool pool;
    pool.setMaxThreadCount(8);
    size_t mostThreads = 0;
    for (bool throttleMore : { false, true }) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(round);
            CountingEngine engine(20000, &pool);
            engine.throttleEveryOtherCall.store(throttleMore);
            engine.startBlocking();
            // Every unit done once, and no worker still inside when finish ran.
            EXPECT_EQ(engine.done.load(), 20000);
            EXPECT_EQ(engine.starts.load(), 1);
            EXPECT_EQ(engine.finishes.load(), 1);
            EXPECT_EQ(engine.insideAtFinish.load(), 0);
            EXPECT_EQ(engine.asyncFinishes.load(), 0);
            EXPECT_EQ(engine.barrier().count(), 0);
            mostThreads = std::max(mostThreads, engine.threads.size());
        }
    }
    // Pool workers joined the caller in at least one of the runs.
    EXPECT_GT(mostThreads, 1u);
    EXPECT_LE(mostThreads, 9u);
    pool.waitForDone();
}

TEST(ThreadEngine, PoolThatRefusesEveryStartRunsOnTheCaller)
{
    ZThreadPool pool;
    pool.setMaxThreadCount(1);
    Blocker blocker;
    blocker.setAutoDelete(false);
    pool.start(&blocker);
    struct Unblock {
        ZThreadPool &pool;
        Blocker &blocker;
        ~Unblock()
        {
            if (!pool.waitForDone(0)) {
                blocker.release.release();
                pool.waitForDone();
            }
        }
    } unblock { pool, blocker };
    ASSERT_TRUE(waitUntil([&] { return blocker.running.load(); }));

    CountingEngine engine(1000, &pool);
    engine.startBlocking();
    EXPECT_EQ(engine.done.load(), 1000);
    EXPECT_EQ(engine.finishes.load(), 1);
    EXPECT_EQ(engine.maxInside.load(), 1);
    ASSERT_EQ(engine.threads.size(), 1u);
    EXPECT_EQ(*engine.threads.begin(), std::this_thread::get_id());
    EXPECT_EQ(engine.barrier().count(), 0);

    blocker.release.release();
    EXPECT_TRUE(pool.waitForDone(LongWaitMs));
}

TEST(ThreadEngine, SingleThreadedRunStaysOnTheCaller)
{
    CountingEngine engine(1000);
    engine.startSingleThreaded();
    EXPECT_EQ(engine.done.load(), 1000);
    EXPECT_EQ(engine.finishes.load(), 1);
    ASSERT_EQ(engine.threads.size(), 1u);
    EXPECT_EQ(*engine.threads.begin(), std::this_thread::get_id());
    EXPECT_EQ(engine.barrier().count(), 0);
}

TEST(ThreadEngine, SingleThreadedRunLetsExceptionsThroughAndSkipsFinish)
{
    ThrowingEngine engine(ThrowingEngine::Standard);
    EXPECT_THROW(engine.startSingleThreaded(), std::runtime_error);
    EXPECT_EQ(engine.finishes.load(), 0);
}

TEST(ThreadEngine, BlockingRunRethrowsOneExceptionOnce)
{
    ZThreadPool pool;
    pool.setMaxThreadCount(4);
    struct Case {
        ThrowingEngine::Kind kind;
        bool unhandled;
    };
    for (const Case &c : { Case { ThrowingEngine::Tagged, false }, Case { ThrowingEngine::Standard, true },
                           Case { ThrowingEngine::Integer, true } }) {
        SCOPED_TRACE(int(c.kind));
        ThrowingEngine engine(c.kind, &pool);
        int caught = 0;
        int tag = -1;
        try {
            engine.startBlocking();
        } catch (const TaggedException &e) {
            ++caught;
            tag = e.tag;
            EXPECT_FALSE(c.unhandled);
        } catch (const ZUnhandledException &) {
            ++caught;
            EXPECT_TRUE(c.unhandled);
        }
        EXPECT_EQ(caught, 1);
        EXPECT_EQ(engine.finishes.load(), 1);
        if (!c.unhandled) {
            EXPECT_GE(tag, 0);
            EXPECT_LT(tag, engine.throwers.load());
        }
    }
    pool.waitForDone();
}

TEST(ThreadEngine, CanceledBeforeTheWorkerRunsFinishesOnce)
{
    ZThreadPool pool;
    pool.setMaxThreadCount(4);
    ZFutureInterfaceBase future;
    future.reportStarted();
    CountingEngine engine(1000, &pool);
    engine.setFuture(&future);
    RunGuard guard(pool, &future);
    future.cancel();
    engine.startAsync();
    ASSERT_TRUE(waitUntil([&] { return engine.asyncFinishes.load() > 0; }));
    EXPECT_TRUE(pool.waitForDone(LongWaitMs));
    EXPECT_EQ(engine.asyncFinishes.load(), 1);
    EXPECT_EQ(engine.calls.load(), 0);
    EXPECT_EQ(engine.threads.size(), 0u);
    EXPECT_EQ(engine.barrier().count(), 0);
}

TEST(ThreadEngine, AsynchronousRunReportsProgressAndFinishesOnce)
{
    ZThreadPool pool;
    pool.setMaxThreadCount(6);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        ZFutureInterfaceBase future;
        future.reportStarted();
        CountingEngine engine(5000, &pool);
        engine.setFuture(&future);
        EXPECT_TRUE(engine.isProgressReportingEnabled());
        engine.setProgressRange(0, 5000);
        RunGuard guard(pool, &future);
        engine.startAsync();
        ASSERT_TRUE(waitUntil([&] { return engine.asyncFinishes.load() > 0; }));
        EXPECT_TRUE(pool.waitForDone(LongWaitMs));
        EXPECT_EQ(engine.asyncFinishes.load(), 1);
        EXPECT_EQ(engine.insideAtFinish.load(), 0);
        EXPECT_EQ(engine.done.load(), 5000);
        EXPECT_EQ(engine.barrier().count(), 0);
        EXPECT_EQ(future.progressMinimum(), 0);
        EXPECT_EQ(future.progressMaximum(), 5000);
        // Values arrive out of order from several workers; each is a unit that was done.
        EXPECT_GE(future.progressValue(), 1);
        EXPECT_LE(future.progressValue(), 5000);
    }
}

TEST(ThreadEngine, WithoutAFutureThereIsNoProgressCancelOrPause)
{
    CountingEngine engine(10);
    EXPECT_FALSE(engine.isProgressReportingEnabled());
    EXPECT_FALSE(engine.isCanceled());
    engine.setProgressRange(0, 10);
    engine.setProgressValue(5);
    engine.waitForResume();
    engine.startBlocking();
    EXPECT_EQ(engine.done.load(), 10);
}

TEST(ThreadEngine, PauseThrottlesToOneWorkerAndCancelEndsTheRun)
{
    ZThreadPool pool;
    pool.setMaxThreadCount(6);
    ZFutureInterfaceBase future;
    future.reportStarted();
    // Endless work: only the cancel ends it.
    CountingEngine engine(-1, &pool);
    engine.setFuture(&future);
    RunGuard guard(pool, &future);
    engine.startAsync();
    ASSERT_TRUE(waitUntil([&] { return engine.done.load() > 1000; }));

    future.setPaused(true);
    // Every worker but the last leaves; the last waits in the future.
    ASSERT_TRUE(waitUntil([&] {
        return engine.barrier().count() == 1 && engine.inside.load() == 1 && engine.resumeWaiters.load() == 1;
    }));
    const int pausedAt = engine.done.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(engine.done.load(), pausedAt);
    EXPECT_EQ(engine.asyncFinishes.load(), 0);

    future.setPaused(false);
    ASSERT_TRUE(waitUntil([&] { return engine.done.load() > pausedAt + 1000; }));
    future.cancel();
    ASSERT_TRUE(waitUntil([&] { return engine.asyncFinishes.load() > 0; }));
    EXPECT_TRUE(pool.waitForDone(LongWaitMs));
    EXPECT_EQ(engine.asyncFinishes.load(), 1);
    EXPECT_EQ(engine.insideAtFinish.load(), 0);
    EXPECT_EQ(engine.barrier().count(), 0);
}

TEST(ThreadEngine, ExceptionReachesTheFutureAndCancelsTheOtherWorkers)
{
    ZThreadPool pool;
    pool.setMaxThreadCount(4);
    ZFutureInterfaceBase future;
    future.reportStarted();

    class Engine : public ThreadEngineBase
    {
    public:
        Engine(ZThreadPool *p, ZFutureInterfaceBase *f) { pool = p; future = f; }
        void startAsync()
        {
            acquireBarrierSemaphore();
            pool->start(this);
        }
        std::atomic<int> asyncFinishes { 0 };
        std::atomic<int> calls { 0 };

    protected:
        void asyncFinish() override { asyncFinishes.fetch_add(1); }
        ThreadFunctionResult threadFunction() override
        {
            if (calls.fetch_add(1) == 50)
                throw TaggedException(7);
            return isCanceled() ? ZoConcurrent::Finished : ZoConcurrent::Throttle;
        }
    } engine(&pool, &future);
    RunGuard guard(pool, &future);

    engine.startAsync();
    ASSERT_TRUE(waitUntil([&] { return engine.asyncFinishes.load() > 0; }));
    EXPECT_TRUE(pool.waitForDone(LongWaitMs));
    EXPECT_EQ(engine.asyncFinishes.load(), 1);
    EXPECT_TRUE(future.isCanceled());
    future.reportFinished();
    int tag = -1;
    try {
        future.waitForFinished();
    } catch (const TaggedException &e) {
        tag = e.tag;
    }
    EXPECT_EQ(tag, 7);
}
