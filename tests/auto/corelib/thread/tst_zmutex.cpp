#include "corelib/thread/zmutex.h"
#include "corelib/thread/zmutex_p.h"

#include "platform/testhooks_p.h"
#include "platform/event.h"

#include "shared/debugcapture.h"

#include "mutexprobe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using ZoTest::Clock;
using ZoTest::msSince;
using WarningCapture = ZoTest::DebugCapture;

// Upper bound for anything that should be quick: only a hang exceeds it, even on
// a loaded machine under the sanitizers.

// Exposes the lock word.
class ProbedMutex : public ZMutex
{
public:
    using ZMutex::ZMutex;
    ZMutexData *word() const { return ZoTest::mutexWord(*this); }
    ZMutexPrivate *record() const { return ZoTest::mutexRecord(*this); }
    int waiters() const { return ZoTest::mutexWaiters(*this); }
    void setWord(ZMutexData *d) { ZoTest::MutexProbe::setWord(*this, d); }
};

using ZoTest::waitUntil;

// ----- exclusion under contention -----

enum class LockStyle { Plain, Locker, Recursive, TimedTry, ZeroTry };

struct ContentionCase
{
    const char *name;
    LockStyle style;
};

class MutexContention : public ::testing::TestWithParam<ContentionCase>
{
};

TEST_P(MutexContention, countsExactlyUnderContention)
{
    const ContentionCase c = GetParam();
    const int threadCount = 8;
    const int iterations = 5000;
    ZMutex mutex(c.style == LockStyle::Recursive ? ZMutex::Recursive : ZMutex::NonRecursive);
    // Plain int, guarded only by the mutex; a lost update shows in the total.
    long counter = 0;
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};

    auto body = [&] {
        counter = counter + 1;
        if (inside.fetch_add(1) != 0)
            overlap = true;
        inside.fetch_sub(1);
    };

    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < iterations; ++i) {
                switch (c.style) {
                case LockStyle::Plain:
                    mutex.lock();
                    body();
                    mutex.unlock();
                    break;
                case LockStyle::Locker: {
                    ZMutexLocker locker(&mutex);
                    body();
                    break;
                }
                case LockStyle::Recursive:
                    mutex.lock();
                    mutex.lock();
                    body();
                    mutex.unlock();
                    mutex.unlock();
                    break;
                case LockStyle::TimedTry:
                    while (!mutex.tryLock(1)) {}
                    body();
                    mutex.unlock();
                    break;
                case LockStyle::ZeroTry:
                    while (!mutex.tryLock(0))
                        std::this_thread::yield();
                    body();
                    mutex.unlock();
                    break;
                }
            }
        });
    }
    for (std::thread &t : threads)
        t.join();

    EXPECT_EQ(counter, long(threadCount) * iterations);
    EXPECT_FALSE(overlap.load());
    // Free again: a fresh thread gets it at once.
    bool got = false;
    std::thread([&] { got = mutex.tryLock(0); if (got) mutex.unlock(); }).join();
    EXPECT_TRUE(got);
}

INSTANTIATE_TEST_SUITE_P(Styles, MutexContention,
    ::testing::Values(ContentionCase{"plain", LockStyle::Plain},
                      ContentionCase{"locker", LockStyle::Locker},
                      ContentionCase{"recursive", LockStyle::Recursive},
                      ContentionCase{"timedTry", LockStyle::TimedTry},
                      ContentionCase{"zeroTry", LockStyle::ZeroTry}),
    [](const ::testing::TestParamInfo<ContentionCase> &info) { return std::string(info.param.name); });

TEST(ZMutex, staticZeroFilledBasicMutexIsUnlocked)
{
    static ZBasicMutex basic;
    EXPECT_FALSE(basic.isRecursive());
    EXPECT_TRUE(basic.tryLock());
    EXPECT_FALSE(basic.tryLock()); // never recursive, never waits
    basic.unlock();
    EXPECT_TRUE(basic.tryLock());
    basic.unlock();
}

// ----- timed locks -----

struct TimedCase
{
    const char *name;
    int timeout;            // given to tryLock
    bool releaseWhenBlocked; // else the other thread keeps the lock until the end
    bool expected;
    long long minMs;        // a time-out must not return early
};

class MutexTimedLock : public ::testing::TestWithParam<TimedCase>
{
};

TEST_P(MutexTimedLock, tryLockHonoursTimeout)
{
    const TimedCase c = GetParam();
    for (ZMutex::RecursionMode mode : {ZMutex::NonRecursive, ZMutex::Recursive}) {
        SCOPED_TRACE(mode == ZMutex::Recursive ? "recursive" : "non-recursive");
        ProbedMutex mutex(mode);
        std::atomic<bool> held{false}, done{false}, sawWaiter{false};
        std::thread holder([&] {
            mutex.lock();
            held = true;
            if (c.releaseWhenBlocked)
                sawWaiter = waitUntil([&] { return mutex.waiters() == 1; });
            else
                waitUntil([&] { return done.load(); });
            mutex.unlock();
        });
        ASSERT_TRUE(waitUntil([&] { return held.load(); }));
        const auto start = Clock::now();
        const bool got = mutex.tryLock(c.timeout);
        const long long elapsed = msSince(start);
        EXPECT_EQ(got, c.expected);
        EXPECT_GE(elapsed, c.minMs);
        if (got)
            mutex.unlock();
        done = true;
        holder.join();
        // Released only once we slept in the lock: the lock really waited.
        EXPECT_EQ(sawWaiter.load(), c.releaseWhenBlocked);
    }
}

INSTANTIATE_TEST_SUITE_P(Timeouts, MutexTimedLock,
    ::testing::Values(TimedCase{"zeroFailsAtOnce", 0, false, false, 0},
                      TimedCase{"expires", 60, false, false, 59},
                      TimedCase{"succeedsBeforeExpiry", 30000, true, true, 0},
                      TimedCase{"negativeWaitsForRelease", -1, true, true, 0}),
    [](const ::testing::TestParamInfo<TimedCase> &info) { return std::string(info.param.name); });

TEST(ZMutex, zeroTimeoutFailsWithRecordAttached)
{
    ProbedMutex mutex;
    mutex.lock();
    std::thread waiter([&] { mutex.lock(); mutex.unlock(); });
    ASSERT_TRUE(waitUntil([&] { return mutex.waiters() == 1; }));
    bool got = true;
    std::thread([&] { got = mutex.tryLock(0); }).join();
    EXPECT_FALSE(got);
    mutex.unlock();
    waiter.join();
    EXPECT_EQ(mutex.word(), nullptr);
}

// ----- hand-over -----

TEST(ZMutex, unlockHandsOverToExactlyOneWaiter)
{
    ProbedMutex mutex;
    mutex.lock();
    std::atomic<int> holders{0}, maxHolders{0}, finished{0};
    std::atomic<bool> release{false};
    auto contender = [&] {
        mutex.lock();
        const int h = ++holders;
        int m = maxHolders.load();
        while (h > m && !maxHolders.compare_exchange_weak(m, h)) {}
        waitUntil([&] { return release.load(); });
        --holders;
        mutex.unlock();
        ++finished;
    };
    std::thread b(contender), c(contender);
    ASSERT_TRUE(waitUntil([&] { return mutex.waiters() == 2; }));
    ZMutexPrivate *record = mutex.record();

    mutex.unlock();
    // The word keeps the record across the hand-over: it never passes through 0.
    EXPECT_EQ(mutex.word(), record);
    ASSERT_TRUE(waitUntil([&] { return holders.load() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(holders.load(), 1);
    EXPECT_EQ(mutex.word(), record);

    release = true;
    b.join();
    c.join();
    EXPECT_EQ(finished.load(), 2);
    EXPECT_EQ(maxHolders.load(), 1);
    EXPECT_EQ(mutex.word(), nullptr);
    // The record went back to the pool clean.
    EXPECT_EQ(record->refCount.loadAcquire(), 0);
    EXPECT_EQ(record->waiters.loadAcquire(), 0);
}

// Builds the state left when a timed lock expires just as the owner hands over:
// record attached, its event signalled, possiblyUnlocked set, nobody holding it.
static ZMutexPrivate *leaveSignalledAfterExpiry(ProbedMutex &mutex)
{
    // The unlocking owner dropped the locked mutex's reference; the expired
    // waiter's reference passed to the flag.
    mutex.lock();
    ZMutexPrivate *d = ZMutexPrivate::allocate();
    d->possiblyUnlocked.store(1);
    zp::setEvent(d->event);
    mutex.setWord(d);
    return d;
}

TEST(ZMutex, pendingHandOverAfterExpiryIsTakenAtOnce)
{
    ProbedMutex mutex;
    ZMutexPrivate *d = leaveSignalledAfterExpiry(mutex);
    bool got = false;
    std::thread([&] {
        got = mutex.tryLock(0);
        if (got)
            mutex.unlock();
    }).join();
    EXPECT_TRUE(got);
    EXPECT_EQ(mutex.word(), nullptr);
    EXPECT_EQ(d->refCount.loadAcquire(), 0);
    EXPECT_EQ(d->possiblyUnlocked.loadAcquire(), 0);
}

TEST(ZMutex, destroyingAfterExpiryIsSilent)
{
    WarningCapture warnings;
    ZMutexPrivate *d;
    {
        ProbedMutex mutex;
        d = leaveSignalledAfterExpiry(mutex);
    }
    EXPECT_EQ(warnings.count("destroying locked mutex"), 0);
    EXPECT_EQ(d->refCount.loadAcquire(), 0);
}

TEST(ZMutex, timedOutWaiterLeavesMutexUsable)
{
    ProbedMutex mutex;
    mutex.lock();
    bool got = true;
    std::thread([&] { got = mutex.tryLock(20); }).join();
    EXPECT_FALSE(got);
    ZMutexPrivate *d = mutex.record();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->possiblyUnlocked.loadAcquire(), 1);
    EXPECT_EQ(d->waiters.loadAcquire(), 0);
    mutex.unlock();
    EXPECT_EQ(mutex.word(), nullptr);
    EXPECT_EQ(d->refCount.loadAcquire(), 0);
    EXPECT_EQ(d->possiblyUnlocked.loadAcquire(), 0);
}

// An unlock that finds no waiter marks the record before it clears the word. A
// locker arriving in between must not own the mutex yet: if it could, it could also
// unlock and destroy it while the unlocking thread still has the word to clear.
TEST(ZMutex, lockerMeetingAnUnlocksMarkWaitsForTheWordToBeCleared)
{
    ProbedMutex mutex;
    // Held by this thread with a record attached and nobody waiting, as after a hand-over.
    mutex.lock();
    ZMutexPrivate *d = ZMutexPrivate::allocate();
    mutex.setWord(d);
    // The unlock's first step; its word write has not happened yet.
    d->waiters.fetchAndAddRelease(-ZMutexPrivate::BigNumber);

    std::atomic<bool> trying{false}, got{false};
    std::thread locker([&] {
        trying = true;
        mutex.lock();
        got = true;
        mutex.unlock();
    });
    EXPECT_TRUE(waitUntil([&] { return trying.load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const bool tookItFromTheUnlock = got.load();
    EXPECT_FALSE(tookItFromTheUnlock);
    EXPECT_EQ(mutex.word(), d);

    // Lift the simulated mark and let a real unlock run from the start.
    d->waiters.fetchAndAddRelease(ZMutexPrivate::BigNumber);
    if (!tookItFromTheUnlock)
        mutex.unlock();
    locker.join();
    EXPECT_TRUE(got.load());
    EXPECT_EQ(mutex.word(), nullptr);
    EXPECT_EQ(d->refCount.loadAcquire(), 0);
    EXPECT_EQ(d->waiters.loadAcquire(), 0);
}

TEST(ZMutex, destroyingLockedMutexWarnsOnce)
{
    WarningCapture warnings;
    {
        ZMutex mutex;
        mutex.lock();
    }
    EXPECT_EQ(warnings.count("ZMutex: destroying locked mutex"), 1);
    {
        ZMutex mutex;
        mutex.lock();
        mutex.unlock();
    }
    EXPECT_EQ(warnings.count("ZMutex: destroying locked mutex"), 1);
}

// ----- recursion -----

TEST(ZMutex, recursiveNeedsAsManyUnlocks)
{
    ZMutex mutex(ZMutex::Recursive);
    EXPECT_TRUE(mutex.isRecursive());
    mutex.lock();
    mutex.lock();
    EXPECT_TRUE(mutex.tryLock(0));
    EXPECT_TRUE(mutex.tryLock(-1)); // the owner never waits

    auto otherGets = [&] {
        bool got = false;
        std::thread([&] { got = mutex.tryLock(0); if (got) mutex.unlock(); }).join();
        return got;
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(otherGets()) << "after " << i << " unlocks";
        mutex.unlock();
    }
    EXPECT_TRUE(otherGets());
}

TEST(ZMutex, nonRecursiveIsNotRecursive)
{
    ZMutex mutex;
    EXPECT_FALSE(mutex.isRecursive());
    mutex.lock();
    EXPECT_FALSE(mutex.isRecursive());
    EXPECT_FALSE(mutex.tryLock(0)); // a second lock by the owner would deadlock
    mutex.unlock();
}

// ----- locker -----

TEST(ZMutexLocker, nullMutexDoesNothing)
{
    ZMutexLocker locker(nullptr);
    EXPECT_EQ(locker.mutex(), nullptr);
    locker.unlock();
    locker.relock();
    EXPECT_EQ(locker.mutex(), nullptr);
}

TEST(ZMutexLocker, unlockAndRelock)
{
    ZMutex mutex;
    auto otherGets = [&] {
        bool got = false;
        std::thread([&] { got = mutex.tryLock(0); if (got) mutex.unlock(); }).join();
        return got;
    };
    {
        ZMutexLocker locker(&mutex);
        EXPECT_EQ(locker.mutex(), &mutex);
        EXPECT_FALSE(otherGets());
        locker.unlock();
        locker.unlock(); // only the first unlocks
        EXPECT_TRUE(otherGets());
        locker.relock();
        locker.relock(); // already held: no second lock
        EXPECT_FALSE(otherGets());
    }
    EXPECT_TRUE(otherGets());
}

TEST(ZMutexLocker, worksWithRecursiveMutex)
{
    ZMutex mutex(ZMutex::Recursive);
    {
        ZMutexLocker outer(&mutex);
        ZMutexLocker inner(&mutex);
    }
    bool got = false;
    std::thread([&] { got = mutex.tryLock(0); if (got) mutex.unlock(); }).join();
    EXPECT_TRUE(got);
}

#if defined(ZO_DEBUG)
TEST(ZMutexLockerDeathTest, misalignedMutexIsFatal)
{
    char buffer[2 * sizeof(ZMutex)];
    ZBasicMutex *odd = reinterpret_cast<ZBasicMutex *>(buffer + 1);
    EXPECT_DEATH({ ZMutexLocker locker(odd); }, "ZMutex pointer is misaligned");
}
#endif

// ----- pooled records and their events -----

TEST(ZMutexPrivate, failedEventCreationWarnsAndWaitFailsAtOnce)
{
    WarningCapture warnings;
    zp::setEventCreationFailures(1);
    ZMutexPrivate d;
    zp::setEventCreationFailures(0);
    EXPECT_EQ(d.event, nullptr);
    EXPECT_EQ(warnings.count("ZMutexData::ZMutexData: Cannot create event"), 1);
    EXPECT_FALSE(d.wait(-1)); // at once, or the test hangs
}

// A record without an event must never be installed, else a hand-over signal is lost.
TEST(ZMutexPrivate, recordWithoutEventIsNotInstalled)
{
    // Put an event-less record at the head of the pool.
    ZMutexPrivate *d = ZMutexPrivate::allocate();
    ASSERT_NE(d, nullptr);
    zp::closeEvent(d->event);
    d->event = nullptr;
    d->deref();

    zp::setEventCreationFailures(1000000);
    ProbedMutex mutex;
    mutex.lock();

    bool timedGot = true;
    std::thread([&] {
        // Longer than any test may run: waiting it out shows as a hang, not as a pass.
        timedGot = mutex.tryLock(3600 * 1000);
    }).join();
    EXPECT_FALSE(timedGot); // gives up rather than wait on a record that cannot wake it
    EXPECT_EQ(mutex.word(), reinterpret_cast<ZMutexData *>(1));

    // An untimed lock still gets the mutex once it is released.
    std::atomic<bool> got{false};
    std::thread waiter([&] { mutex.lock(); got = true; mutex.unlock(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(got.load());
    mutex.unlock();
    waiter.join();
    EXPECT_TRUE(got.load());
    zp::setEventCreationFailures(0);

    // Once events can be made again, the record gets one and contention works.
    mutex.lock();
    std::thread waiter2([&] { mutex.lock(); mutex.unlock(); });
    ASSERT_TRUE(waitUntil([&] { return mutex.record() != nullptr; }));
    EXPECT_NE(mutex.record()->event, nullptr);
    mutex.unlock();
    waiter2.join();
}

struct SmallFreeListConstants : ZFreeListDefaultConstants
{
    enum { BlockCount = 4 };
    static constexpr int Sizes[BlockCount] = { 2, 3, 4, 5 };
};

TEST(ZMutexFreeList, indicesAreUniqueAndReused)
{
    // A private list, so the process pool is not disturbed.
    ZFreeList<int, SmallFreeListConstants> list;
    std::vector<int> taken;
    for (int i = 0; i < 14; ++i)
        taken.push_back(list.next());
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(taken[i], i); // blocks are used in order
    for (int i = 0; i < 14; ++i)
        list.at(taken[i]) = i * 10;
    EXPECT_EQ(list.at(9), 90);
    list.release(5);
    list.release(11);
    EXPECT_EQ(list.next(), 11); // last released first
    EXPECT_EQ(list.next(), 5);
}

TEST(ZMutexFreeList, concurrentTakeAndRelease)
{
    ZMutexFreeList *list = zMutexFreeList();
    ASSERT_NE(list, nullptr);
    std::vector<std::atomic<int>> owners(2000);
    std::atomic<bool> clash{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 3000; ++i) {
                ZMutexPrivate *d = ZMutexPrivate::allocate();
                if (d->id >= int(owners.size()) || owners[d->id].fetch_add(1) != 0)
                    clash = true;
                owners[d->id].fetch_sub(1);
                d->deref();
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_FALSE(clash.load());
}

} // namespace
