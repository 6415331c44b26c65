#include "corelib/thread/zmutexpool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace {

bool otherThreadGets(ZMutex *mutex)
{
    bool got = false;
    std::thread([&] { got = mutex->tryLock(0); if (got) mutex->unlock(); }).join();
    return got;
}

const void *address(zuintptr value)
{
    return reinterpret_cast<const void *>(value);
}

} // namespace

TEST(ZMutexPool, OneAddressOneMutex)
{
    struct Case { ZMutex::RecursionMode mode; int size; };
    const Case cases[] = {{ZMutex::NonRecursive, 131}, {ZMutex::Recursive, 7}, {ZMutex::NonRecursive, 1},
                          {ZMutex::NonRecursive, 300}}; // past the inline room
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        ZMutexPool pool(c.mode, c.size);
        int x = 0;
        ZMutex *m = pool.get(&x);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(pool.get(&x), m);
        EXPECT_EQ(m->isRecursive(), c.mode == ZMutex::Recursive);
        // Addresses a multiple of the size apart share a slot.
        EXPECT_EQ(pool.get(address(1000)), pool.get(address(1000 + zuintptr(c.size) * 3)));
        // Every slot is reachable and distinct.
        std::set<ZMutex *> distinct;
        for (int i = 0; i < c.size; ++i)
            distinct.insert(pool.get(address(zuintptr(i))));
        EXPECT_EQ(int(distinct.size()), c.size);
    }
}

TEST(ZMutexPool, DefaultPoolLocksNeighboursApart)
{
    ZMutexPool pool;
    EXPECT_EQ(pool.get(address(5000)), pool.get(address(5000 + 131)));
    ZMutex *a = pool.get(address(5000));
    ZMutex *b = pool.get(address(5008));
    ASSERT_NE(a, b);
    EXPECT_FALSE(a->isRecursive());
    a->lock();
    EXPECT_FALSE(otherThreadGets(a));
    EXPECT_TRUE(otherThreadGets(b));
    a->unlock();
    EXPECT_TRUE(otherThreadGets(a));
}

TEST(ZMutexPool, GlobalPoolIsRecursive)
{
    ZMutexPool *pool = ZMutexPool::instance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(ZMutexPool::instance(), pool);
    int x = 0;
    ZMutex *m = ZMutexPool::globalInstanceGet(&x);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m, pool->get(&x));
    m->lock();
    EXPECT_TRUE(m->tryLock(0)); // same thread again
    EXPECT_FALSE(otherThreadGets(m));
    m->unlock();
    EXPECT_FALSE(otherThreadGets(m));
    m->unlock();
    EXPECT_TRUE(otherThreadGets(m));
}

TEST(ZMutexPool, RacingThreadsGetTheSameMutex)
{
    // Many rounds of a fresh pool, all threads asking for one slot at once:
    // exactly one mutex survives and everyone gets it (the losers' copies are
    // freed, which AddressSanitizer's leak check holds us to).
    constexpr int kThreads = 6;
    for (int round = 0; round < 50; ++round) {
        ZMutexPool pool(ZMutex::NonRecursive, 13);
        std::atomic<int> ready{0};
        std::vector<ZMutex *> got(kThreads, nullptr);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                ++ready;
                while (ready.load() < kThreads) {}
                got[size_t(t)] = pool.get(address(42));
            });
        }
        for (std::thread &t : threads)
            t.join();
        for (int t = 1; t < kThreads; ++t)
            ASSERT_EQ(got[size_t(t)], got[0]);
        ASSERT_EQ(pool.get(address(42)), got[0]);
    }
}

TEST(ZMutexPoolDeathTest, NegativeSizeIsFatal)
{
    EXPECT_DEATH({ ZMutexPool pool(ZMutex::NonRecursive, -1); },
                 "Size must be greater than or equal to 0");
}
