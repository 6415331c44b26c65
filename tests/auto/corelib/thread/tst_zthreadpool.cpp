#include "corelib/kernel/zmetaobject.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zrunnable.h"
#include "corelib/thread/zsemaphore.h"
#include "corelib/thread/zthread.h"
#include "corelib/thread/zthreadpool.h"
#include "corelib/thread/zthreadpool_p.h"
#include "corelib/thread/zthreadstorage.h"
#include "corelib/time/zelapsedtimer.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<int> runnablesAlive{0};

class FunctionRunnable : public ZRunnable
{
public:
    explicit FunctionRunnable(std::function<void()> f, bool autoDelete = true) : f(std::move(f))
    {
        setAutoDelete(autoDelete);
        ++runnablesAlive;
    }
    ~FunctionRunnable() override { --runnablesAlive; }
    void run() override
    {
        ++runs;
        f();
    }
    std::atomic<int> runs{0};

private:
    std::function<void()> f;
};

// Thread-safe record of what ran, in order.
class RunLog
{
public:
    void add(const std::string &s)
    {
        ZMutexLocker locker(&mutex);
        entries.push_back(s);
    }
    std::vector<std::string> all()
    {
        ZMutexLocker locker(&mutex);
        return entries;
    }

private:
    ZMutex mutex;
    std::vector<std::string> entries;
};

// Pools give no signal for these states: poll.
bool eventually(const std::function<bool()> &cond, int ms = ZoTest::LongWaitMs)
{
    return ZoTest::waitUntil(cond, ms);
}

size_t workerCount(ZThreadPool &pool)
{
    ZThreadPoolPrivate *d = ZThreadPoolPrivate::get(&pool);
    ZMutexLocker locker(&d->mutex);
    return d->workers.size();
}

size_t idleCount(ZThreadPool &pool)
{
    ZThreadPoolPrivate *d = ZThreadPoolPrivate::get(&pool);
    ZMutexLocker locker(&d->mutex);
    return d->idleWorkers.size();
}

class ZThreadPoolTest : public ::testing::Test
{
protected:
    void SetUp() override { runnablesAlive = 0; }
    void TearDown() override
    {
        pool.waitForDone();
        // Runnables a test owns are locals, gone by now.
        EXPECT_EQ(runnablesAlive.load(), 0) << "auto-deleted runnables leaked or died twice";
    }

    // A task that blocks one worker until released.
    FunctionRunnable *blocker()
    {
        return new FunctionRunnable([this] {
            blockerRunning.release();
            blockerGo.acquire();
        });
    }

    ZThreadPool pool;
    ZSemaphore blockerRunning, blockerGo;
};

} // namespace

TEST_F(ZThreadPoolTest, Defaults)
{
    EXPECT_EQ(pool.maxThreadCount(), ZThread::idealThreadCount());
    EXPECT_EQ(pool.expiryTimeout(), 30000);
    EXPECT_EQ(pool.activeThreadCount(), 0);
}

TEST(ZThreadPool, GlobalInstanceIsOneProcessWidePool)
{
    // Made on another thread: the pool object lives until exit, and the main
    // thread's record should not carry it for the other tests.
    ZThreadPool *first = nullptr, *second = nullptr;
    std::thread([&] { first = ZThreadPool::globalInstance(); }).join();
    second = ZThreadPool::globalInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    std::atomic<bool> ran{false};
    first->start(new FunctionRunnable([&] { ran = true; }));
    EXPECT_TRUE(first->waitForDone(10000));
    EXPECT_TRUE(ran);
}

TEST_F(ZThreadPoolTest, QueuedTasksRunByPriorityThenArrival)
{
    pool.setMaxThreadCount(1);
    RunLog log;
    pool.start(blocker());
    blockerRunning.acquire();

    FunctionRunnable *refused = new FunctionRunnable([] {});
    EXPECT_FALSE(pool.tryStart(refused));
    delete refused; // not taken, still ours

    const struct
    {
        const char *name;
        int priority;
    } tasks[] = {{"a1", 1}, {"b5", 5}, {"c5", 5}, {"d3", 3}};
    for (const auto &t : tasks) {
        std::string name = t.name;
        pool.start(new FunctionRunnable([&log, name] { log.add(name); }), t.priority);
    }
    EXPECT_TRUE(log.all().empty());
    blockerGo.release();
    ASSERT_TRUE(pool.waitForDone(10000));
    EXPECT_EQ(log.all(), (std::vector<std::string>{"b5", "c5", "d3", "a1"}));
}

TEST_F(ZThreadPoolTest, AutoDeletedRunnablesAreDeletedOnEveryPath)
{
    // Queued tasks that a raised limit or a released reservation hands to new
    // workers, tasks taken by idle workers, tasks run straight away.
    pool.setMaxThreadCount(1);
    std::atomic<int> ran{0};
    pool.start(blocker());
    blockerRunning.acquire();
    for (int i = 0; i < 6; ++i)
        pool.start(new FunctionRunnable([&ran] { ++ran; }));
    pool.reserveThread();
    pool.setMaxThreadCount(3); // starts queued tasks on new workers
    pool.releaseThread();      // and more
    blockerGo.release();
    ASSERT_TRUE(pool.waitForDone(10000));
    EXPECT_EQ(ran.load(), 6);
    EXPECT_EQ(runnablesAlive.load(), 0);

    // Idle workers now take tasks: start while some wait for work.
    pool.setExpiryTimeout(-1);
    for (int i = 0; i < 3; ++i)
        pool.start(new FunctionRunnable([&ran] { ++ran; }));
    // A worker that finishes before the next start takes that task too, and a finished one
    // may not be back on the idle list yet: wait for an idle worker, not for a count of them.
    ASSERT_TRUE(eventually([&] { return pool.activeThreadCount() == 0 && idleCount(pool) >= 1u; }));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pool.tryStart(new FunctionRunnable([&ran] { ++ran; })));
    ASSERT_TRUE(pool.waitForDone(10000));
    EXPECT_EQ(ran.load(), 12);
}

TEST_F(ZThreadPoolTest, RunnablesThatAreNotAutoDeletedStayAlive)
{
    FunctionRunnable kept([] {}, false);
    pool.start(&kept);
    ASSERT_TRUE(pool.waitForDone(10000));
    pool.start(&kept);
    pool.start(&kept);
    ASSERT_TRUE(pool.waitForDone(10000));
    EXPECT_EQ(kept.runs.load(), 3);
    EXPECT_FALSE(kept.autoDelete());
}

TEST_F(ZThreadPoolTest, IdleWorkersRetireAfterTheExpiryAndAreRestarted)
{
    pool.setExpiryTimeout(40);
    std::atomic<ZThread *> first{nullptr}, second{nullptr};
    pool.start(new FunctionRunnable([&] { first = ZThread::currentThread(); }));
    ASSERT_TRUE(eventually([&] { return first.load() != nullptr; }));
    // Retired: the worker's thread has ended.
    EXPECT_TRUE(eventually([&] { return first.load()->isFinished(); }));

    pool.start(new FunctionRunnable([&] { second = ZThread::currentThread(); }));
    ASSERT_TRUE(eventually([&] { return second.load() != nullptr; }));
    EXPECT_EQ(second.load(), first.load()); // the same worker, started again
    EXPECT_EQ(workerCount(pool), 1u);
}

TEST_F(ZThreadPoolTest, IdleWorkersWaitWithoutRetiringBeforeTheExpiry)
{
    std::atomic<ZThread *> worker{nullptr};
    pool.start(new FunctionRunnable([&] { worker = ZThread::currentThread(); }));
    ASSERT_TRUE(eventually([&] { return pool.activeThreadCount() == 0 && worker.load(); }));
    ZThread::msleep(100);
    EXPECT_TRUE(worker.load()->isRunning());
    EXPECT_EQ(idleCount(pool), 1u);
}

TEST_F(ZThreadPoolTest, WaitForDoneHonoursItsTime)
{
    pool.start(blocker());
    blockerRunning.acquire();
    EXPECT_FALSE(pool.waitForDone(0));
    ZElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(pool.waitForDone(60));
    EXPECT_GE(timer.elapsed(), 55);

    blockerGo.release();
    EXPECT_TRUE(pool.waitForDone(10000));
    // A pool that has been waited for starts again from no workers.
    EXPECT_TRUE(workerCount(pool) == 0);
    EXPECT_TRUE(pool.waitForDone(0));
}

TEST_F(ZThreadPoolTest, ActiveThreadCountFollowsWorkersAndReservations)
{
    pool.setMaxThreadCount(3);
    ZSemaphore running, go;
    for (int i = 0; i < 2; ++i) {
        pool.start(new FunctionRunnable([&] {
            running.release();
            go.acquire();
        }));
    }
    running.acquire(2);
    EXPECT_EQ(pool.activeThreadCount(), 2);
    pool.reserveThread();
    EXPECT_EQ(pool.activeThreadCount(), 3);

    std::atomic<bool> queuedRan{false};
    FunctionRunnable *refused = new FunctionRunnable([] {});
    EXPECT_FALSE(pool.tryStart(refused)) << "the limit is reached";
    delete refused;
    pool.start(new FunctionRunnable([&] { queuedRan = true; }));
    ZThread::msleep(30);
    EXPECT_FALSE(queuedRan);
    pool.releaseThread(); // frees a slot: the queued task starts at once
    EXPECT_TRUE(eventually([&] { return queuedRan.load(); }));
    go.release(2);
    ASSERT_TRUE(pool.waitForDone(10000));
    EXPECT_EQ(pool.activeThreadCount(), 0);
}

TEST_F(ZThreadPoolTest, RaisingTheLimitStartsQueuedTasks)
{
    pool.setMaxThreadCount(1);
    pool.start(blocker());
    blockerRunning.acquire();
    std::atomic<int> ran{0};
    pool.start(new FunctionRunnable([&] { ++ran; }));
    pool.start(new FunctionRunnable([&] { ++ran; }));
    pool.setMaxThreadCount(1); // same value: nothing happens
    ZThread::msleep(30);
    EXPECT_EQ(ran.load(), 0);
    pool.setMaxThreadCount(3);
    EXPECT_TRUE(eventually([&] { return ran.load() == 2; })); // while the blocker still runs
    blockerGo.release();
}

TEST_F(ZThreadPoolTest, ALimitOfZeroStillStartsTheFirstWorker)
{
    pool.setMaxThreadCount(0);
    std::atomic<int> ran{0};
    pool.start(blocker());
    blockerRunning.acquire();
    FunctionRunnable *refused = new FunctionRunnable([] {});
    EXPECT_FALSE(pool.tryStart(refused));
    delete refused;
    pool.start(new FunctionRunnable([&] { ++ran; }));
    ZThread::msleep(30);
    EXPECT_EQ(ran.load(), 0);
    blockerGo.release();
    ASSERT_TRUE(pool.waitForDone(10000)); // the one worker takes the queued task
    EXPECT_EQ(ran.load(), 1);
}

TEST_F(ZThreadPoolTest, ClearDropsQueuedTasksWithoutRunningThem)
{
    pool.setMaxThreadCount(1);
    pool.start(blocker());
    blockerRunning.acquire();
    std::atomic<int> ran{0};
    FunctionRunnable kept([&] { ++ran; }, false);
    pool.start(new FunctionRunnable([&] { ++ran; }));
    pool.start(&kept);
    pool.start(new FunctionRunnable([&] { ++ran; }));
    EXPECT_EQ(runnablesAlive.load(), 4);
    pool.clear();
    EXPECT_EQ(runnablesAlive.load(), 2); // the blocker and the one we own
    blockerGo.release();
    ASSERT_TRUE(pool.waitForDone(10000));
    EXPECT_EQ(ran.load(), 0);
}

TEST_F(ZThreadPoolTest, StolenRunnableRunsInTheCallingThread)
{
    pool.setMaxThreadCount(1);
    pool.start(blocker());
    blockerRunning.acquire();
    std::atomic<void *> ranOn{nullptr};
    FunctionRunnable *task = new FunctionRunnable([&] { ranOn = ZThread::currentThreadId(); });
    pool.start(task);
    const int aliveBefore = runnablesAlive.load();
    ZThreadPoolPrivate::get(&pool)->stealRunnable(task); // deletes it after the run
    EXPECT_EQ(ranOn.load(), ZThread::currentThreadId());
    EXPECT_EQ(runnablesAlive.load(), aliveBefore - 1);
    // Not queued any more: a second steal does nothing.
    FunctionRunnable notQueued([] {}, false);
    ZThreadPoolPrivate::get(&pool)->stealRunnable(&notQueued);
    EXPECT_EQ(notQueued.runs.load(), 0);
    blockerGo.release();
}

TEST_F(ZThreadPoolTest, NullRunnablesAreIgnored)
{
    pool.start(nullptr);
    EXPECT_FALSE(pool.tryStart(nullptr));
    ZThreadPoolPrivate::get(&pool)->stealRunnable(nullptr);
    EXPECT_EQ(pool.activeThreadCount(), 0);
    EXPECT_TRUE(workerCount(pool) == 0);
}

TEST_F(ZThreadPoolTest, WorkersAreNamedThreadObjects)
{
    ZSemaphore running, go;
    ZString name;
    pool.start(new FunctionRunnable([&] {
        name = ZThread::currentThread()->objectName();
        running.release();
        go.acquire();
    }));
    running.acquire();
    EXPECT_EQ(name, ZString::fromLatin1("Thread (pooled)"));
    go.release();
    ASSERT_TRUE(pool.waitForDone(10000)); // before the locals go
}

TEST_F(ZThreadPoolTest, MetaObjectHasThreeIntProperties)
{
    const ZMetaObject *mo = &ZThreadPool::staticMetaObject;
    EXPECT_STREQ(mo->className(), "ZThreadPool");
    EXPECT_EQ(mo->methodCount(), mo->methodOffset());
    const struct
    {
        const char *name;
        bool writable;
    } expected[] = {{"expiryTimeout", true}, {"maxThreadCount", true}, {"activeThreadCount", false}};
    ASSERT_EQ(mo->propertyCount() - mo->propertyOffset(), 3);
    for (int i = 0; i < 3; ++i) {
        const ZMetaProperty p = mo->property(mo->propertyOffset() + i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(p.name(), expected[i].name);
        EXPECT_STREQ(p.typeName(), "int");
        EXPECT_EQ(p.isWritable(), expected[i].writable);
    }

    // Reads and writes through the meta-call reach the pool; the read-only one ignores writes.
    auto call = [&](ZMetaObject::Call c, int own, int *value) {
        int status = -1;
        int flags = 0;
        void *argv[] = {value, nullptr, &status, &flags};
        return pool.zo_metacall(c, mo->propertyOffset() + own, argv);
    };
    int v = 7;
    EXPECT_EQ(call(ZMetaObject::CallWriteProperty, 1, &v), -2);
    EXPECT_EQ(pool.maxThreadCount(), 7);
    v = 1234;
    call(ZMetaObject::CallWriteProperty, 0, &v);
    EXPECT_EQ(pool.expiryTimeout(), 1234);
    v = 5;
    call(ZMetaObject::CallWriteProperty, 2, &v);
    v = -1;
    call(ZMetaObject::CallReadProperty, 2, &v);
    EXPECT_EQ(v, 0);
    call(ZMetaObject::CallReadProperty, 1, &v);
    EXPECT_EQ(v, 7);
}

TEST_F(ZThreadPoolTest, ManyThreadsStartTasksWhileWorkersRetireAndRestart)
{
    // A short expiry makes workers retire between bursts, so tasks keep landing on
    // workers that are being started again.
    pool.setMaxThreadCount(3);
    pool.setExpiryTimeout(1);
    std::atomic<int> ran{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < 150; ++i) {
                pool.start(new FunctionRunnable([&ran] { ++ran; }), (i + t) % 3);
                if (i % 25 == 0)
                    ZThread::msleep(3);
            }
        });
    }
    for (std::thread &p : posters)
        p.join();
    ASSERT_TRUE(pool.waitForDone(30000));
    EXPECT_EQ(ran.load(), 600);
    EXPECT_EQ(runnablesAlive.load(), 0);
}

namespace {

// Holds the second worker thread that ends in its finish sequence (thread-storage
// clean-up) until released, and with it a reset that waits for that worker.
struct FinishGate
{
    ZSemaphore reached, go;
    std::atomic<int> finishes{0};
};

struct HeldAtFinish
{
    explicit HeldAtFinish(FinishGate *g) : gate(g) {}
    ~HeldAtFinish()
    {
        if (++gate->finishes == 2) {
            gate->reached.release();
            gate->go.acquire();
        }
    }
    FinishGate *gate;
};

int activeCount(ZThreadPool &pool)
{
    ZThreadPoolPrivate *d = ZThreadPoolPrivate::get(&pool);
    ZMutexLocker locker(&d->mutex);
    return d->activeCount;
}

} // namespace

// A reset deletes its workers one after the other without the lock. Tasks started
// meanwhile must never reach those workers through the idle or retired lists (one is
// already deleted here), and a task queued while the last workers leave still runs.
TEST_F(ZThreadPoolTest, StartsDuringAResetNeverReachTheWorkersItDeletes)
{
    FinishGate gate;
    ZThreadStorage<HeldAtFinish *> storage;
    pool.setExpiryTimeout(-1);
    pool.setMaxThreadCount(2);
    std::atomic<int> arrived{0};
    for (int i = 0; i < 2; ++i) {
        pool.start(new FunctionRunnable([&] {
            storage.setLocalData(new HeldAtFinish(&gate));
            ++arrived;
            eventually([&] { return arrived.load() == 2; }); // two workers, not one
        }));
    }
    ASSERT_TRUE(eventually([&] { return idleCount(pool) == 2; }));
    pool.setMaxThreadCount(1);

    std::atomic<bool> resetDone{false};
    std::thread resetter([&] { resetDone = pool.waitForDone(); });
    struct Release
    {
        FinishGate &gate;
        std::thread &resetter;
        ~Release()
        {
            gate.go.release();
            resetter.join();
        }
    } release{gate, resetter};
    ASSERT_TRUE(gate.reached.tryAcquire(1, 10000));

    {
        ZThreadPoolPrivate *d = ZThreadPoolPrivate::get(&pool);
        ZMutexLocker locker(&d->mutex);
        ASSERT_TRUE(d->idleWorkers.empty());
        ASSERT_TRUE(d->retiredWorkers.empty());
    }

    std::atomic<int> ranA{0}, ranB{0};
    pool.start(new FunctionRunnable([&] { ++ranA; }));
    // Its worker runs it and leaves with the reset; the limit then keeps B queued.
    ASSERT_TRUE(eventually([&] { return ranA.load() == 1 && activeCount(pool) == 0; }));
    pool.start(new FunctionRunnable([&] { ++ranB; }));

    gate.go.release();
    EXPECT_TRUE(eventually([&] { return resetDone.load(); }));
    const bool ranQueued = eventually([&] { return ranB.load() == 1; });
    EXPECT_TRUE(ranQueued);
    if (!ranQueued)
        pool.clear(); // stranded: the fixture's unlimited wait would never end
    EXPECT_TRUE(pool.waitForDone(10000));
    EXPECT_EQ(ranA.load(), 1);
}

TEST(ZThreadPoolDeathTest, AnExceptionLeavingATaskIsReportedAndEndsTheProcess)
{
    EXPECT_DEATH(
        {
            ZThreadPool pool;
            pool.start(new FunctionRunnable([] { throw 1; }));
            pool.waitForDone();
        },
        "Zo Concurrent has caught an exception thrown from a worker thread");
}

// Workers of the global pool still lock contended mutexes while the process exits, after the
// library's static objects are being destroyed: the mutex records must outlive them.
TEST(ZThreadPoolExitTest, WorkersLockingMutexesWhileTheProcessExits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Leaked on purpose: nothing here may be destroyed before the workers finish.
            ZMutex *mutex = new ZMutex;
            std::atomic<int> *started = new std::atomic<int>(0);
            mutex->lock();
            for (int i = 0; i < 2; ++i) {
                ZThreadPool::globalInstance()->start(new FunctionRunnable([mutex, started] {
                    ++*started;
                    ZElapsedTimer timer;
                    timer.start();
                    while (timer.elapsed() < 150) {
                        mutex->lock();
                        ZThread::yieldCurrentThread();
                        mutex->unlock();
                    }
                }));
            }
            while (started->load() < 2)
                ZThread::yieldCurrentThread();
            ZThread::msleep(20); // both workers now wait on the mutex
            mutex->unlock();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
