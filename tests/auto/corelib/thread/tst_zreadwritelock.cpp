#include "corelib/thread/zreadwritelock.h"
#include "corelib/thread/zreadwritelock_p.h"

#include "corelib/thread/zmutex.h"
#include "corelib/thread/zthread.h"

#include "shared/debugcapture.h"

#include "mutexprobe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using ZoTest::Clock;
using ZoTest::msSince;

using ZoTest::waitUntil;

// The lock's counters, read under its own mutex.
struct LockState
{
    int access;
    int readers; // asleep in a read lock
    int writers; // asleep in a write lock
    bool operator==(const LockState &o) const
    {
        return access == o.access && readers == o.readers && writers == o.writers;
    }
};

std::ostream &operator<<(std::ostream &os, const LockState &s)
{
    return os << "{access " << s.access << ", readers " << s.readers << ", writers " << s.writers << "}";
}

LockState stateOf(ZReadWriteLock &lock)
{
    ZReadWriteLockPrivate *d = ZReadWriteLockPrivate::get(&lock);
    ZMutexLocker locker(&d->mutex);
    return {d->accessCount, d->waitingReaders, d->waitingWriters};
}

// Runs a call on its own thread; done() tells whether it has returned.
class Worker
{
public:
    explicit Worker(std::function<bool()> f)
        : thread([this, f] {
              result = f();
              finished = true;
          })
    {
    }
    ~Worker()
    {
        if (thread.joinable())
            thread.join();
    }
    bool done() const { return finished.load(); }
    bool join()
    {
        thread.join();
        return result;
    }

private:
    std::atomic<bool> finished{false};
    bool result = false;
    std::thread thread; // last, so the members above exist when it starts
};

// Order in which threads got the lock.
class Log
{
public:
    void add(const std::string &s)
    {
        std::lock_guard<std::mutex> g(m);
        entries.push_back(s);
    }
    std::vector<std::string> get()
    {
        std::lock_guard<std::mutex> g(m);
        return entries;
    }

private:
    std::mutex m;
    std::vector<std::string> entries;
};

// A thread body that takes the lock for reading or writing, notes name in the log
// once it holds it, and lets go.
std::function<bool()> logged(ZReadWriteLock &lock, Log &log, bool write, std::string name)
{
    return [&lock, &log, write, name] {
        if (write)
            lock.lockForWrite();
        else
            lock.lockForRead();
        log.add(name);
        lock.unlock();
        return true;
    };
}

bool otherThreadCanRead(ZReadWriteLock &lock)
{
    bool got = false;
    std::thread([&] { got = lock.tryLockForRead(); if (got) lock.unlock(); }).join();
    return got;
}

bool otherThreadCanWrite(ZReadWriteLock &lock)
{
    bool got = false;
    std::thread([&] { got = lock.tryLockForWrite(); if (got) lock.unlock(); }).join();
    return got;
}

// ----- exclusion under contention -----

enum class Style { Plain, Nested, Lockers, TimedTries };

struct ContentionCase
{
    const char *name;
    ZReadWriteLock::RecursionMode mode;
    Style style;
};

class ReadWriteContention : public ::testing::TestWithParam<ContentionCase>
{
};

TEST_P(ReadWriteContention, readersNeverSeeAHalfDoneWrite)
{
    const ContentionCase c = GetParam();
    ZReadWriteLock lock(c.mode);
    // Plain ints guarded only by the lock: a writer keeps them equal, with a gap
    // in between that a reader or a second writer would see.
    int first = 0, second = 0;
    std::atomic<int> torn{0};
    const int writers = 2, readers = 3, iterations = 1500;

    auto readLock = [&] {
        switch (c.style) {
        case Style::TimedTries:
            while (!lock.tryLockForRead(5)) {}
            break;
        case Style::Nested:
            lock.lockForRead();
            lock.lockForRead();
            break;
        default:
            lock.lockForRead();
        }
    };
    auto readUnlock = [&] {
        lock.unlock();
        if (c.style == Style::Nested)
            lock.unlock();
    };
    auto writeLock = [&] {
        switch (c.style) {
        case Style::TimedTries:
            while (!lock.tryLockForWrite(5)) {}
            break;
        case Style::Nested:
            lock.lockForWrite();
            lock.lockForWrite();
            break;
        default:
            lock.lockForWrite();
        }
    };
    auto writeUnlock = readUnlock;

    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&] {
            for (int i = 0; i < iterations; ++i) {
                if (c.style == Style::Lockers) {
                    ZWriteLocker locker(&lock);
                    ++first;
                    std::this_thread::yield();
                    ++second;
                } else {
                    writeLock();
                    ++first;
                    std::this_thread::yield();
                    ++second;
                    writeUnlock();
                }
            }
        });
    }
    for (int r = 0; r < readers; ++r) {
        threads.emplace_back([&] {
            for (int i = 0; i < iterations; ++i) {
                if (c.style == Style::Lockers) {
                    ZReadLocker locker(&lock);
                    if (first != second)
                        ++torn;
                } else {
                    readLock();
                    if (first != second)
                        ++torn;
                    readUnlock();
                }
            }
        });
    }
    for (std::thread &t : threads)
        t.join();

    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(first, writers * iterations);
    EXPECT_EQ(second, writers * iterations);
    EXPECT_EQ(stateOf(lock), (LockState{0, 0, 0}));
    ZReadWriteLockPrivate *d = ZReadWriteLockPrivate::get(&lock);
    EXPECT_TRUE(d->currentReaders.isEmpty());
    EXPECT_EQ(d->currentWriter, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Styles, ReadWriteContention,
    ::testing::Values(ContentionCase{"plain", ZReadWriteLock::NonRecursive, Style::Plain},
                      ContentionCase{"recursivePlain", ZReadWriteLock::Recursive, Style::Plain},
                      ContentionCase{"recursiveNested", ZReadWriteLock::Recursive, Style::Nested},
                      ContentionCase{"lockers", ZReadWriteLock::NonRecursive, Style::Lockers},
                      ContentionCase{"timedTries", ZReadWriteLock::NonRecursive, Style::TimedTries}),
    [](const ::testing::TestParamInfo<ContentionCase> &info) { return std::string(info.param.name); });

// ----- sharing and writer preference -----

TEST(ZReadWriteLock, readersShareAndWritersExclude)
{
    ZReadWriteLock lock;
    lock.lockForRead();
    EXPECT_TRUE(otherThreadCanRead(lock));
    EXPECT_FALSE(otherThreadCanWrite(lock));
    EXPECT_FALSE(lock.tryLockForWrite());
    lock.unlock();

    lock.lockForWrite();
    EXPECT_FALSE(otherThreadCanRead(lock));
    EXPECT_FALSE(otherThreadCanWrite(lock));
    lock.unlock();

    EXPECT_TRUE(lock.tryLockForWrite());
    lock.unlock();
    EXPECT_EQ(stateOf(lock), (LockState{0, 0, 0}));
}

TEST(ZReadWriteLock, waitingWriterGoesBeforeNewReaders)
{
    ZReadWriteLock lock;
    Log log;
    lock.lockForRead();
    Worker writer(logged(lock, log, true, "writer"));
    ASSERT_TRUE(waitUntil([&] { return stateOf(lock).writers == 1; }));
    Worker reader(logged(lock, log, false, "reader"));
    ASSERT_TRUE(waitUntil([&] { return stateOf(lock).readers == 1; }));

    // The untimed try does not give way to the waiting writer; the timed ones do.
    bool untimed = false, zero = true, timed = true;
    std::thread([&] {
        untimed = lock.tryLockForRead();
        if (untimed)
            lock.unlock();
        zero = lock.tryLockForRead(0);
        timed = lock.tryLockForRead(30);
    }).join();
    EXPECT_TRUE(untimed);
    EXPECT_FALSE(zero);
    EXPECT_FALSE(timed);
    EXPECT_EQ(stateOf(lock), (LockState{1, 1, 1}));

    lock.unlock();
    writer.join();
    reader.join();
    EXPECT_EQ(log.get(), (std::vector<std::string>{"writer", "reader"}));
}

TEST(ZReadWriteLock, releaseWakesOneWriterBeforeAnyReader)
{
    ZReadWriteLock lock;
    Log log;
    lock.lockForWrite();
    Worker reader(logged(lock, log, false, "reader"));
    ASSERT_TRUE(waitUntil([&] { return stateOf(lock).readers == 1; }));
    std::atomic<bool> release{false};
    auto writerBody = [&](const char *name) {
        return [&, name] {
            lock.lockForWrite();
            log.add(name);
            // Hold on, so that a second writer woken by mistake would be seen waiting no more.
            waitUntil([&] { return release.load(); });
            lock.unlock();
            return true;
        };
    };
    Worker w1(writerBody("w1"));
    ASSERT_TRUE(waitUntil([&] { return stateOf(lock).writers == 1; }));
    Worker w2(writerBody("w2"));
    ASSERT_TRUE(waitUntil([&] { return stateOf(lock).writers == 2; }));

    lock.unlock();
    ASSERT_TRUE(waitUntil([&] { return log.get().size() == 1; }));
    EXPECT_EQ(stateOf(lock), (LockState{-1, 1, 1}));
    release = true;
    w1.join();
    w2.join();
    reader.join();
    const std::vector<std::string> order = log.get();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[2], "reader");
}

// A writer that gives up does not let the readers queued behind it in while the
// lock is held; they go in at the next release.
TEST(ZReadWriteLock, expiredWriterLeavesQueuedReadersForNextRelease)
{
    ZReadWriteLock lock;
    lock.lockForRead();
    // Long enough for the reader to queue behind the writer first.
    Worker writer([&] { return lock.tryLockForWrite(300); });
    ASSERT_TRUE(waitUntil([&] { return stateOf(lock).writers == 1; }));
    Worker reader([&] {
        lock.lockForRead();
        lock.unlock();
        return true;
    });
    ASSERT_TRUE(waitUntil([&] { return stateOf(lock).readers == 1; }));

    EXPECT_FALSE(writer.join());
    EXPECT_EQ(stateOf(lock), (LockState{1, 1, 0}));
    EXPECT_FALSE(reader.done());

    lock.unlock();
    EXPECT_TRUE(reader.join());
    EXPECT_EQ(stateOf(lock), (LockState{0, 0, 0}));
}

// The release can pick a timed writer whose time has just run out. The writer
// then returns false, so the wake-up must go on to the readers queued behind it,
// which would otherwise sleep on a free lock.
TEST(ZReadWriteLock, writerThatTimesOutAsTheLockFreesWakesQueuedReaders)
{
    ZReadWriteLock lock;
    ZReadWriteLockPrivate *d = ZReadWriteLockPrivate::get(&lock);
    lock.lockForRead();
    Worker writer([&] {
        const bool got = lock.tryLockForWrite(300); // the reader queues behind it first
        if (got)
            lock.unlock();
        return got;
    });
    ASSERT_TRUE(waitUntil([&] { return stateOf(lock).writers == 1; }));
    Worker reader([&] {
        lock.lockForRead();
        lock.unlock();
        return true;
    });
    ASSERT_TRUE(waitUntil([&] { return stateOf(lock).readers == 1; }));

    // Block the lock's own mutex: the release queues on it first, then the writer
    // runs out of time and queues behind it, still counted as waiting.
    d->mutex.lock();
    Worker release([&] {
        lock.unlock();
        return true;
    });
    ASSERT_TRUE(waitUntil([&] { return ZoTest::mutexWaiters(d->mutex) == 2; }));
    d->mutex.unlock();

    release.join();
    writer.join();
    const bool readerWent = waitUntil([&] { return reader.done(); });
    EXPECT_TRUE(readerWent);
    if (!readerWent) {
        // Unstick it, so the test can end.
        lock.lockForWrite();
        lock.unlock();
    }
    reader.join();
    EXPECT_EQ(stateOf(lock), (LockState{0, 0, 0}));
}

// ----- time-outs -----

enum class Hold { Read, Write, ReadWithWriterWaiting };

struct TimedCase
{
    const char *name;
    Hold hold;
    bool tryWrite;
    int timeout;
};

class TimedTry : public ::testing::TestWithParam<TimedCase>
{
};

TEST_P(TimedTry, expiresAndLeavesCountsAlone)
{
    const TimedCase c = GetParam();
    ZReadWriteLock lock;
    if (c.hold == Hold::Write)
        lock.lockForWrite();
    else
        lock.lockForRead();
    std::unique_ptr<Worker> writer;
    if (c.hold == Hold::ReadWithWriterWaiting) {
        writer.reset(new Worker([&] {
            lock.lockForWrite();
            lock.unlock();
            return true;
        }));
        ASSERT_TRUE(waitUntil([&] { return stateOf(lock).writers == 1; }));
    }

    const LockState before = stateOf(lock);
    bool got = true;
    long long elapsed = 0;
    std::thread([&] {
        const auto start = Clock::now();
        got = c.tryWrite ? lock.tryLockForWrite(c.timeout) : lock.tryLockForRead(c.timeout);
        elapsed = msSince(start);
    }).join();
    EXPECT_FALSE(got);
    EXPECT_GE(elapsed, c.timeout - 1);
    EXPECT_EQ(stateOf(lock), before);

    lock.unlock();
    if (writer)
        writer->join();
    EXPECT_EQ(stateOf(lock), (LockState{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Cases, TimedTry,
    ::testing::Values(TimedCase{"readWhileWritten0", Hold::Write, false, 0},
                      TimedCase{"readWhileWritten40", Hold::Write, false, 40},
                      TimedCase{"writeWhileRead0", Hold::Read, true, 0},
                      TimedCase{"writeWhileRead40", Hold::Read, true, 40},
                      TimedCase{"writeWhileWritten40", Hold::Write, true, 40},
                      TimedCase{"readBehindWaitingWriter0", Hold::ReadWithWriterWaiting, false, 0},
                      TimedCase{"readBehindWaitingWriter40", Hold::ReadWithWriterWaiting, false, 40},
                      TimedCase{"writeBehindWaitingWriter40", Hold::ReadWithWriterWaiting, true, 40}),
    [](const ::testing::TestParamInfo<TimedCase> &info) { return std::string(info.param.name); });

TEST(ZReadWriteLock, timedTriesSucceedWhenTheLockFreesInTime)
{
    for (int timeout : {-1, 3000}) {
        SCOPED_TRACE(timeout);
        ZReadWriteLock lock;
        lock.lockForRead();
        Worker writer([&] {
            const bool got = lock.tryLockForWrite(timeout);
            if (got)
                lock.unlock();
            return got;
        });
        ASSERT_TRUE(waitUntil([&] { return stateOf(lock).writers == 1; }));
        lock.unlock();
        EXPECT_TRUE(writer.join());

        lock.lockForWrite();
        Worker reader([&] {
            const bool got = lock.tryLockForRead(timeout);
            if (got)
                lock.unlock();
            return got;
        });
        ASSERT_TRUE(waitUntil([&] { return stateOf(lock).readers == 1; }));
        lock.unlock();
        EXPECT_TRUE(reader.join());
        EXPECT_EQ(stateOf(lock), (LockState{0, 0, 0}));
    }
}

// ----- recursive mode -----

TEST(ZReadWriteLock, recursiveReaderNestsPastAWaitingWriter)
{
    ZReadWriteLock lock(ZReadWriteLock::Recursive);
    lock.lockForRead();
    std::atomic<bool> written{false};
    Worker writer([&] {
        lock.lockForWrite();
        written = true;
        lock.unlock();
        return true;
    });
    ASSERT_TRUE(waitUntil([&] { return stateOf(lock).writers == 1; }));

    lock.lockForRead(); // would wait behind the writer if it did not nest
    EXPECT_TRUE(lock.tryLockForRead(0));
    EXPECT_TRUE(lock.tryLockForRead());
    EXPECT_EQ(stateOf(lock), (LockState{4, 0, 1}));

    for (int i = 0; i < 3; ++i)
        lock.unlock();
    EXPECT_EQ(stateOf(lock), (LockState{1, 0, 1}));
    EXPECT_FALSE(written.load());
    lock.unlock();
    writer.join();
    EXPECT_TRUE(written.load());
}

TEST(ZReadWriteLock, recursiveReaderThatLetGoQueuesAgain)
{
    ZReadWriteLock lock(ZReadWriteLock::Recursive);
    lock.lockForRead();
    lock.lockForRead();
    lock.unlock();
    lock.unlock();

    // Another thread reads and a writer waits: this thread no longer holds a read
    // lock, so it must queue behind the writer.
    std::atomic<bool> releaseOther{false};
    Worker other([&] {
        lock.lockForRead();
        waitUntil([&] { return releaseOther.load(); });
        lock.unlock();
        return true;
    });
    ASSERT_TRUE(waitUntil([&] { return stateOf(lock).access == 1; }));
    Worker writer([&] {
        lock.lockForWrite();
        lock.unlock();
        return true;
    });
    ASSERT_TRUE(waitUntil([&] { return stateOf(lock).writers == 1; }));
    const bool nested = lock.tryLockForRead(0);
    EXPECT_FALSE(nested);
    if (nested)
        lock.unlock();
    EXPECT_EQ(ZReadWriteLockPrivate::get(&lock)->currentReaders.size(), 1);

    releaseOther = true;
    other.join();
    writer.join();
    EXPECT_EQ(stateOf(lock), (LockState{0, 0, 0}));
}

TEST(ZReadWriteLock, recursiveWriterCountsLevels)
{
    ZReadWriteLock lock(ZReadWriteLock::Recursive);
    ZReadWriteLockPrivate *d = ZReadWriteLockPrivate::get(&lock);
    lock.lockForWrite();
    EXPECT_TRUE(lock.tryLockForWrite());
    EXPECT_TRUE(lock.tryLockForWrite(0));
    EXPECT_EQ(stateOf(lock).access, -3);
    EXPECT_EQ(d->currentWriter, ZThread::currentThreadId());

    Log log;
    Worker reader(logged(lock, log, false, "reader"));
    ASSERT_TRUE(waitUntil([&] { return stateOf(lock).readers == 1; }));
    Worker writer(logged(lock, log, true, "writer"));
    ASSERT_TRUE(waitUntil([&] { return stateOf(lock).writers == 1; }));

    lock.unlock();
    lock.unlock();
    EXPECT_EQ(stateOf(lock), (LockState{-1, 1, 1}));
    EXPECT_FALSE(otherThreadCanWrite(lock));
    lock.unlock();
    writer.join();
    reader.join();
    EXPECT_EQ(log.get(), (std::vector<std::string>{"writer", "reader"}));
    EXPECT_EQ(stateOf(lock), (LockState{0, 0, 0}));
    EXPECT_EQ(d->currentWriter, nullptr);
}

// ----- lockers -----

TEST(ZReadWriteLockers, nullLockDoesNothing)
{
    ZReadLocker reader(nullptr);
    ZWriteLocker writer(nullptr);
    reader.unlock();
    reader.relock();
    writer.unlock();
    writer.relock();
    EXPECT_EQ(reader.readWriteLock(), nullptr);
    EXPECT_EQ(writer.readWriteLock(), nullptr);
}

TEST(ZReadWriteLockers, readLockerUnlocksAndRelocks)
{
    ZReadWriteLock lock;
    {
        ZReadLocker locker(&lock);
        EXPECT_EQ(locker.readWriteLock(), &lock);
        EXPECT_EQ(stateOf(lock).access, 1);
        EXPECT_FALSE(otherThreadCanWrite(lock));

        locker.unlock();
        locker.unlock(); // once only
        EXPECT_EQ(stateOf(lock).access, 0);
        EXPECT_EQ(locker.readWriteLock(), &lock);

        locker.relock();
        locker.relock(); // once only
        EXPECT_EQ(stateOf(lock).access, 1);
        EXPECT_TRUE(otherThreadCanRead(lock));
    }
    EXPECT_EQ(stateOf(lock).access, 0);
}

TEST(ZReadWriteLockers, writeLockerUnlocksAndRelocks)
{
    ZReadWriteLock lock;
    {
        ZWriteLocker locker(&lock);
        EXPECT_EQ(locker.readWriteLock(), &lock);
        EXPECT_EQ(stateOf(lock).access, -1);
        EXPECT_FALSE(otherThreadCanRead(lock));

        locker.unlock();
        locker.unlock();
        EXPECT_EQ(stateOf(lock).access, 0);
        EXPECT_TRUE(otherThreadCanWrite(lock));

        locker.relock();
        locker.relock();
        EXPECT_EQ(stateOf(lock).access, -1);
    }
    EXPECT_EQ(stateOf(lock).access, 0);
}

#if defined(ZO_DEBUG)
TEST(ZReadWriteLockDeathTest, misuseIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    alignas(ZReadWriteLock) char buffer[2 * sizeof(ZReadWriteLock)];
    ZReadWriteLock *odd = reinterpret_cast<ZReadWriteLock *>(buffer + 1);
    EXPECT_DEATH({ ZReadLocker locker(odd); }, "ZReadLocker.*ZReadWriteLock pointer is misaligned");
    EXPECT_DEATH({ ZWriteLocker locker(odd); }, "ZWriteLocker.*ZReadWriteLock pointer is misaligned");

    ZReadWriteLock lock;
    EXPECT_DEATH(lock.unlock(), "ZReadWriteLock::unlock\\(\\).*Cannot unlock an unlocked lock");
}
#endif

} // namespace
