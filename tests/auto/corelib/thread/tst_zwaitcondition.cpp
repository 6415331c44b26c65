#include "corelib/thread/zwaitcondition.h"

#include "corelib/thread/zmutex.h"
#include "corelib/thread/zreadwritelock.h"
#include "corelib/thread/zreadwritelock_p.h"
#include "platform/testhooks_p.h"
#include "platform/event.h"

#include "shared/debugcapture.h"

#include "mutexprobe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using ZoTest::Clock;
using ZoTest::msSince;
using WarningCapture = ZoTest::DebugCapture;

// Upper bound for anything that should be quick: only a hang exceeds it.

bool otherThreadGets(ZMutex &mutex)
{
    bool got = false;
    std::thread([&] { got = mutex.tryLock(0); if (got) mutex.unlock(); }).join();
    return got;
}

// Waiters that announce themselves in a known order. Each thread counts itself
// under its mutex before waiting; since wait() queues the thread before it lets
// the mutex go, seeing the count under the mutex means the thread is queued.
struct Waiter
{
    ZMutex *mutex;
    unsigned long time;
    std::thread thread;
    std::atomic<int> result{-1}; // -1 still waiting, 0 false, 1 true
    bool queued = false;
};

// keepLocked: return holding the waiter's mutex, so it cannot finish its wait.
void startWaiter(ZWaitCondition &cond, Waiter &w, bool keepLocked = false,
                 std::atomic<int> *wakeOrder = nullptr, int id = 0, std::vector<int> *order = nullptr)
{
    w.thread = std::thread([&cond, &w, wakeOrder, id, order] {
        w.mutex->lock();
        w.queued = true;
        const bool r = cond.wait(w.mutex, w.time);
        if (order && r)
            order->push_back(id);
        if (wakeOrder)
            ++*wakeOrder;
        w.result = r ? 1 : 0;
        w.mutex->unlock();
    });
    // Queued once we can see the flag under the waiter's mutex.
    for (;;) {
        w.mutex->lock();
        const bool q = w.queued;
        if (q && keepLocked)
            break;
        w.mutex->unlock();
        if (q)
            break;
        std::this_thread::yield();
    }
}

using ZoTest::waitUntil;

// Starts a waiter with a short time that must run out while it is still queued: we hold
// its mutex, so it cannot leave its wait. On a loaded machine it may time out and leave
// before we get the mutex; then it starts again with twice the time.
void startExpiringWaiter(ZWaitCondition &cond, Waiter &w)
{
    for (unsigned long time = 30;; time *= 2) {
        w.time = time;
        w.queued = false;
        w.result = -1;
        startWaiter(cond, w, true);
        if (w.result.load() == -1 || time >= 30000)
            return;
        w.mutex->unlock();
        w.thread.join();
    }
}

// ----- producer / consumer -----

struct QueueCase
{
    const char *name;
    bool wakeAll;
};

class WaitConditionQueue : public ::testing::TestWithParam<QueueCase>
{
};

TEST_P(WaitConditionQueue, boundedBufferDeliversEveryItemOnce)
{
    const bool useWakeAll = GetParam().wakeAll;
    const int producers = 3, consumers = 3, perProducer = 3000, capacity = 8;
    ZMutex mutex;
    ZWaitCondition notEmpty, notFull;
    std::deque<int> buffer;
    int produced = 0;

    auto wake = [&](ZWaitCondition &c) { useWakeAll ? c.wakeAll() : c.wakeOne(); };

    std::vector<long long> sums(consumers, 0);
    std::vector<int> counts(consumers, 0);
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&, p] {
            for (int i = 1; i <= perProducer; ++i) {
                ZMutexLocker locker(&mutex);
                while (int(buffer.size()) == capacity)
                    notFull.wait(&mutex);
                buffer.push_back(p * perProducer + i);
                ++produced;
                wake(notEmpty);
            }
        });
    }
    const int total = producers * perProducer;
    for (int c = 0; c < consumers; ++c) {
        threads.emplace_back([&, c] {
            ZMutexLocker locker(&mutex);
            for (;;) {
                while (buffer.empty() && produced < total)
                    notEmpty.wait(&mutex);
                if (buffer.empty()) {
                    notEmpty.wakeAll(); // let the other consumers see the end
                    return;
                }
                sums[c] += buffer.front();
                ++counts[c];
                buffer.pop_front();
                wake(notFull);
            }
        });
    }
    for (std::thread &t : threads)
        t.join();

    long long sum = 0;
    int count = 0;
    for (int c = 0; c < consumers; ++c) {
        sum += sums[c];
        count += counts[c];
    }
    EXPECT_EQ(count, total);
    EXPECT_EQ(sum, (long long)total * (total + 1) / 2);
}

INSTANTIATE_TEST_SUITE_P(Wakes, WaitConditionQueue,
    ::testing::Values(QueueCase{"wakeOne", false}, QueueCase{"wakeAll", true}),
    [](const ::testing::TestParamInfo<QueueCase> &info) { return std::string(info.param.name); });

// ----- wake order -----

TEST(ZWaitCondition, wakeOneServesInArrivalOrder)
{
    ZMutex mutex;
    ZWaitCondition cond;
    std::atomic<int> woken{0};
    std::vector<int> order;
    Waiter w[3];
    for (int i = 0; i < 3; ++i) {
        w[i].mutex = &mutex;
        w[i].time = 30000;
        startWaiter(cond, w[i], false, &woken, i, &order);
    }
    for (int n = 1; n <= 3; ++n) {
        cond.wakeOne();
        ASSERT_TRUE(waitUntil([&] { return woken.load() == n; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(woken.load(), n); // one wake-up, one waiter
    }
    for (Waiter &x : w)
        x.thread.join();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(ZWaitCondition, wakeAllWakesEveryQueuedWaiter)
{
    ZMutex mutex;
    ZWaitCondition cond;
    Waiter w[4];
    for (Waiter &x : w) {
        x.mutex = &mutex;
        x.time = 30000;
        startWaiter(cond, x);
    }
    cond.wakeAll();
    for (Waiter &x : w) {
        x.thread.join();
        EXPECT_EQ(x.result.load(), 1);
    }
}

TEST(ZWaitCondition, secondWakeOneForSingleWaiterIsNotKept)
{
    ZMutex mutex;
    ZWaitCondition cond;
    Waiter w;
    w.mutex = &mutex;
    w.time = 30000;
    startWaiter(cond, w);
    {
        // The waiter cannot finish while we hold its mutex: both calls see its record.
        ZMutexLocker locker(&mutex);
        cond.wakeOne();
        cond.wakeOne();
    }
    w.thread.join();
    EXPECT_EQ(w.result.load(), 1);

    // A wake-up with nobody queued reaches nobody.
    ZMutexLocker locker(&mutex);
    EXPECT_FALSE(cond.wait(&mutex, 50));
}

// ----- time-outs -----

TEST(ZWaitCondition, timedWaitExpiresAndHoldsLockAgain)
{
    ZMutex mutex;
    ZWaitCondition cond;
    for (unsigned long time : {0ul, 60ul}) {
        SCOPED_TRACE(time);
        mutex.lock();
        const auto start = Clock::now();
        EXPECT_FALSE(cond.wait(&mutex, time));
        const long long elapsed = msSince(start);
        EXPECT_GE(elapsed, (long long)time - 1);
        EXPECT_FALSE(otherThreadGets(mutex));
        mutex.unlock();
    }
}

TEST(ZWaitCondition, wakeUpAfterExpiryPassesToNextWaiter)
{
    ZMutex mutexA, mutexB;
    ZWaitCondition cond;
    Waiter a, b;
    a.mutex = &mutexA;
    b.mutex = &mutexB;
    b.time = 30000;
    startExpiringWaiter(cond, a);
    startWaiter(cond, b);
    // No early return from here on: the threads must be joined.
    EXPECT_EQ(a.result.load(), -1);

    // a's time runs out while it cannot take its mutex back; it is still queued.
    EXPECT_TRUE(waitUntil([&] { return ZoTest::mutexWaiters(mutexA) == 1; }));
    cond.wakeOne(); // chooses a
    mutexA.unlock();

    a.thread.join();
    b.thread.join();
    EXPECT_EQ(a.result.load(), 0);
    EXPECT_EQ(b.result.load(), 1);
}

// The passed-on wake-up must go to a waiter that has none yet, else it is lost.
TEST(ZWaitCondition, passedOnWakeUpSkipsAlreadyWokenWaiter)
{
    ZMutex mutexA, mutexB, mutexC;
    ZWaitCondition cond;
    Waiter a, b, c;
    a.mutex = &mutexA;
    a.time = 30000;
    b.mutex = &mutexB;
    c.mutex = &mutexC;
    c.time = 30000;
    startWaiter(cond, a, true);
    startExpiringWaiter(cond, b);
    startWaiter(cond, c);
    // No early return from here on: the threads must be joined.
    EXPECT_EQ(b.result.load(), -1);

    cond.wakeOne(); // a
    EXPECT_TRUE(waitUntil([&] { return ZoTest::mutexWaiters(mutexA) == 1; }));
    // b expires and blocks on its mutex, still queued.
    EXPECT_TRUE(waitUntil([&] { return ZoTest::mutexWaiters(mutexB) == 1; }));
    cond.wakeOne(); // b, whose time has run out
    mutexB.unlock(); // b finishes while a is still queued and woken
    b.thread.join();
    EXPECT_EQ(b.result.load(), 0);
    c.thread.join();
    EXPECT_EQ(c.result.load(), 1);
    mutexA.unlock();
    a.thread.join();
    EXPECT_EQ(a.result.load(), 1);
}

// ----- misuse and failures -----

TEST(ZWaitCondition, refusesNullAndRecursiveMutexes)
{
    WarningCapture warnings;
    ZWaitCondition cond;
    EXPECT_FALSE(cond.wait(static_cast<ZMutex *>(nullptr), 30000));

    ZMutex recursive(ZMutex::Recursive);
    recursive.lock();
    EXPECT_FALSE(cond.wait(&recursive, 30000));
    EXPECT_EQ(warnings.count("ZWaitCondition::wait: Cannot wait on recursive mutexes"), 1);
    EXPECT_FALSE(otherThreadGets(recursive)); // left locked
    recursive.unlock();
}

TEST(ZWaitCondition, failedEventMakesWaitFail)
{
    ZMutex mutex;
    ZWaitCondition cond;
    zp::setEventCreationFailures(1);
    mutex.lock();
    EXPECT_FALSE(cond.wait(&mutex)); // no limit, yet the failed wait returns
    EXPECT_FALSE(otherThreadGets(mutex));
    mutex.unlock();
    zp::setEventCreationFailures(0);
}

TEST(ZWaitCondition, reusesWaiterEvents)
{
    ZMutex mutex;
    ZWaitCondition cond;
    auto cycle = [&] {
        Waiter w;
        w.mutex = &mutex;
        w.time = 30000;
        startWaiter(cond, w);
        cond.wakeOne();
        w.thread.join();
        return w.result.load();
    };
    EXPECT_EQ(cycle(), 1);
    const int events = zp::openEventCount();
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(cycle(), 1);
    EXPECT_EQ(zp::openEventCount(), events);
}

// ----- waiting with a read-write lock -----

int accessCount(ZReadWriteLock &lock)
{
    return ZReadWriteLockPrivate::get(&lock)->lockedAccessCount();
}

struct ReadWriteCase
{
    const char *name;
    ZReadWriteLock::RecursionMode mode;
    bool write;
    int levels; // read locks the waiter holds
};

class ReadWriteWait : public ::testing::TestWithParam<ReadWriteCase>
{
};

TEST_P(ReadWriteWait, givesUpOneLevelAndTakesTheSameKindBack)
{
    const ReadWriteCase c = GetParam();
    ZReadWriteLock lock(c.mode);
    ZWaitCondition cond;
    std::atomic<int> countAfter{0};
    std::atomic<int> result{-1};
    std::atomic<bool> locked{false};
    std::thread waiter([&] {
        for (int i = 0; i < c.levels; ++i)
            c.write ? lock.lockForWrite() : lock.lockForRead();
        locked = true;
        const bool r = cond.wait(&lock, 30000);
        countAfter = accessCount(lock);
        for (int i = 0; i < c.levels; ++i)
            lock.unlock();
        result = r ? 1 : 0;
    });
    // The waiter is queued once it has let go of its one level.
    const int asleep = c.write ? 0 : c.levels - 1;
    ASSERT_TRUE(waitUntil([&] { return locked && accessCount(lock) == asleep; }));
    if (asleep == 0) {
        EXPECT_TRUE(lock.tryLockForWrite());
        lock.unlock();
    } else {
        EXPECT_FALSE(lock.tryLockForWrite());
    }
    cond.wakeOne();
    waiter.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(countAfter.load(), c.write ? -1 : c.levels);
    EXPECT_EQ(accessCount(lock), 0);
}

INSTANTIATE_TEST_SUITE_P(Locks, ReadWriteWait,
    ::testing::Values(ReadWriteCase{"write", ZReadWriteLock::NonRecursive, true, 1},
                      ReadWriteCase{"read", ZReadWriteLock::NonRecursive, false, 1},
                      ReadWriteCase{"recursiveWrite", ZReadWriteLock::Recursive, true, 1},
                      ReadWriteCase{"nestedRead", ZReadWriteLock::Recursive, false, 2}),
    [](const ::testing::TestParamInfo<ReadWriteCase> &info) { return std::string(info.param.name); });

TEST(ZWaitCondition, timedWaitWithReadWriteLockHoldsItAgain)
{
    ZReadWriteLock lock;
    ZWaitCondition cond;
    for (bool write : {true, false}) {
        for (unsigned long time : {0ul, 40ul}) {
            SCOPED_TRACE(std::string(write ? "write " : "read ") + std::to_string(time));
            write ? lock.lockForWrite() : lock.lockForRead();
            const auto start = Clock::now();
            EXPECT_FALSE(cond.wait(&lock, time));
            EXPECT_GE(msSince(start), (long long)time - 1);
            EXPECT_EQ(accessCount(lock), write ? -1 : 1);
            lock.unlock();
        }
    }
}

TEST(ZWaitCondition, refusesUnlockedAndRecursivelyWrittenReadWriteLocks)
{
    WarningCapture warnings;
    ZWaitCondition cond;
    EXPECT_FALSE(cond.wait(static_cast<ZReadWriteLock *>(nullptr), 30000));
    ZReadWriteLock unlocked;
    EXPECT_FALSE(cond.wait(&unlocked, 30000));
    EXPECT_EQ(accessCount(unlocked), 0);
    EXPECT_EQ(warnings.total(), 0);

    ZReadWriteLock recursive(ZReadWriteLock::Recursive);
    recursive.lockForWrite();
    recursive.lockForWrite();
    EXPECT_FALSE(cond.wait(&recursive, 30000));
    EXPECT_EQ(warnings.count("ZWaitCondition: cannot wait on ZReadWriteLocks with recursive lockForWrite()"), 1);
    EXPECT_EQ(accessCount(recursive), -2); // left as it was
    recursive.unlock();
    recursive.unlock();
}

} // namespace
