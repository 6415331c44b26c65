#include "corelib/thread/zsemaphore.h"

#include "shared/debugcapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using ZoTest::Clock;
using ZoTest::msSince;
using ZoTest::waitUntil;

constexpr int kGenerousMs = ZoTest::LongWaitMs;

} // namespace

TEST(ZSemaphore, CountsReleasesAndTries)
{
    ZSemaphore s(0);
    EXPECT_EQ(s.available(), 0);
    EXPECT_FALSE(s.tryAcquire(1));
    EXPECT_TRUE(s.tryAcquire(0));
    s.release(2);
    EXPECT_FALSE(s.tryAcquire(3));
    EXPECT_EQ(s.available(), 2);
    EXPECT_TRUE(s.tryAcquire(2));
    EXPECT_EQ(s.available(), 0);

    // No upper limit but the int range.
    ZSemaphore t(1);
    t.release(10);
    EXPECT_EQ(t.available(), 11);
    t.acquire(11);
    EXPECT_EQ(t.available(), 0);
}

TEST(ZSemaphore, TimedTryKeepsItsTimeoutAndTheCount)
{
    struct Case { int available; int wanted; int timeout; bool expected; };
    const Case cases[] = {
        {2, 3, 100, false},
        {2, 3, 0, false},
        {3, 3, 0, true},
        {3, 3, 100, true},
        {4, 3, -1, true}, // negative: no limit, enough there
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.available << "/" << c.wanted << " in " << c.timeout);
        ZSemaphore s(c.available);
        const auto start = Clock::now();
        EXPECT_EQ(s.tryAcquire(c.wanted, c.timeout), c.expected);
        const long long ms = msSince(start);
        if (!c.expected) {
            EXPECT_GE(ms, c.timeout);
        }
        EXPECT_EQ(s.available(), c.expected ? c.available - c.wanted : c.available);
    }
}

TEST(ZSemaphore, TimedTryIsNotExtendedByUselessWakeUps)
{
    // Releases that never make enough keep waking the waiter; its time-out
    // still runs from the call, not from the last wake-up. The wake-ups go on
    // until the call returns, so a time-out restarted at each one shows as a
    // hang rather than as a wall-clock bound that a loaded machine could miss.
    ZSemaphore s(0);
    std::atomic<bool> done{false};
    std::thread releaser([&] {
        while (!done.load()) {
            s.release(1);
            s.acquire(1);
            std::this_thread::yield();
        }
    });
    const auto start = Clock::now();
    const bool got = s.tryAcquire(2, 200);
    const long long ms = msSince(start);
    done = true;
    releaser.join();
    EXPECT_FALSE(got);
    EXPECT_GE(ms, 200);
    EXPECT_EQ(s.available(), 0);
}

TEST(ZSemaphore, LargeAcquireWaitsThroughSmallReleases)
{
    ZSemaphore s(3);
    std::atomic<bool> acquired{false};
    std::thread waiter([&] {
        s.acquire(5);
        acquired = true;
    });
    s.release(1);
    // 4 available: the waiter woke, re-tested and must still be asleep.
    EXPECT_TRUE(waitUntil([&] { return s.available() == 4; }, kGenerousMs));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(acquired.load());
    s.release(1);
    EXPECT_TRUE(waitUntil([&] { return acquired.load(); }, kGenerousMs));
    waiter.join();
    EXPECT_EQ(s.available(), 0);
}

TEST(ZSemaphore, TimedTrySucceedsWhenAReleaseArrives)
{
    ZSemaphore s(0);
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        s.release(2);
    });
    EXPECT_TRUE(s.tryAcquire(2, kGenerousMs));
    releaser.join();
    EXPECT_EQ(s.available(), 0);
}

TEST(ZSemaphore, ProducersAndConsumersCountExactly)
{
    // A bounded buffer: free slots and used slots; every item is produced and
    // consumed exactly once, and the counts end where they started.
    constexpr int kSlots = 8;
    constexpr int kProducers = 4;
    constexpr int kConsumers = 4;
    constexpr int kItemsEach = 2000;
    ZSemaphore freeSlots(kSlots);
    ZSemaphore usedSlots(0);
    std::atomic<long long> produced{0};
    std::atomic<long long> consumed{0};
    std::atomic<int> inBuffer{0};
    std::atomic<int> maxInBuffer{0};

    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p) {
        threads.emplace_back([&, p] {
            for (int i = 0; i < kItemsEach; ++i) {
                if (i % 3 == 0) {
                    while (!freeSlots.tryAcquire(1, 5)) {}
                } else {
                    freeSlots.acquire(1);
                }
                const int now = ++inBuffer;
                int seen = maxInBuffer.load();
                while (now > seen && !maxInBuffer.compare_exchange_weak(seen, now)) {}
                produced += p * kItemsEach + i;
                usedSlots.release(1);
            }
        });
    }
    for (int c = 0; c < kConsumers; ++c) {
        threads.emplace_back([&, c] {
            for (int i = 0; i < kProducers * kItemsEach / kConsumers; ++i) {
                if ((i + c) % 2)
                    usedSlots.acquire(1);
                else
                    while (!usedSlots.tryAcquire(1)) std::this_thread::yield();
                --inBuffer;
                ++consumed;
                freeSlots.release(1);
            }
        });
    }
    for (std::thread &t : threads)
        t.join();

    const long long n = kProducers * kItemsEach;
    EXPECT_EQ(consumed.load(), n);
    EXPECT_EQ(produced.load(), n * (n - 1) / 2);
    EXPECT_LE(maxInBuffer.load(), kSlots);
    EXPECT_EQ(inBuffer.load(), 0);
    EXPECT_EQ(freeSlots.available(), kSlots);
    EXPECT_EQ(usedSlots.available(), 0);
}
