#include "platform/threadpooltimer.h"
#include "platform/testhooks_p.h"

#include "shared/debugcapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace {

using ZoTest::waitUntil;

const long long FiveMs = 50000; // in 100-ns units
const int LongWait = ZoTest::LongWaitMs;

// Each test checks that every timer it created was freed again.
class ThreadPoolTimerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(zp::getTimerFactory(&factory), 0);
        liveBefore = zp::liveTimerCount();
    }
    void TearDown() override
    {
        zp::setTimerFactoryUnavailable(0);
        zp::setTimerCreationFails(0);
        // A timer released from its own handler is freed once the handler returns.
        EXPECT_TRUE(waitUntil([&] { return zp::liveTimerCount() == liveBefore; }, LongWait));
    }

    zp::ThreadPoolTimer *create(zp::TimerElapsedHandler handler, long long period = FiveMs)
    {
        zp::ThreadPoolTimer *timer = nullptr;
        EXPECT_EQ(zp::createPeriodicTimer(factory, std::move(handler), period, &timer), 0);
        return timer;
    }

    zp::TimerFactory *factory = nullptr;
    int liveBefore = 0;
};

TEST_F(ThreadPoolTimerTest, FiresRepeatedlyOnTheWorkerWithItsOwnTimer)
{
    std::mutex lock;
    std::set<std::thread::id> threads;
    std::set<zp::ThreadPoolTimer *> seen;
    std::atomic<int> calls{0};
    const auto start = ZoTest::Clock::now();
    zp::ThreadPoolTimer *timer = create([&](zp::ThreadPoolTimer *t) {
        {
            std::lock_guard<std::mutex> g(lock);
            threads.insert(std::this_thread::get_id());
            seen.insert(t);
        }
        calls.fetch_add(1);
    });
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(waitUntil([&] { return calls.load() >= 5; }, LongWait));
    EXPECT_GE(ZoTest::msSince(start), 20) << "five 5 ms periods cannot end sooner";
    zp::releaseTimer(timer);

    std::lock_guard<std::mutex> g(lock);
    EXPECT_EQ(seen, std::set<zp::ThreadPoolTimer *>{timer});
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST_F(ThreadPoolTimerTest, NoHandlerRunsOnceCancelReturns)
{
    // A slow handler makes cancel likely to meet it running; cancel must wait for it.
    for (int round = 0; round < 10; ++round) {
        std::atomic<bool> inHandler{false};
        std::atomic<int> calls{0};
        zp::ThreadPoolTimer *timer = create(
            [&](zp::ThreadPoolTimer *) {
                inHandler = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                calls.fetch_add(1);
                inHandler = false;
            },
            10000);
        ASSERT_TRUE(waitUntil([&] { return inHandler.load(); }, LongWait));
        zp::cancelTimer(timer);
        EXPECT_FALSE(inHandler.load());
        const int after = calls.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(calls.load(), after);
        zp::cancelTimer(timer); // twice is harmless
        zp::releaseTimer(timer);
    }
}

TEST_F(ThreadPoolTimerTest, CancelOrReleaseFromInsideTheHandler)
{
    std::atomic<int> cancelled{0};
    zp::ThreadPoolTimer *first = create([&](zp::ThreadPoolTimer *t) {
        if (cancelled.fetch_add(1) == 2)
            zp::cancelTimer(t);
    });
    std::atomic<int> released{0};
    create([&](zp::ThreadPoolTimer *t) {
        released.fetch_add(1);
        zp::releaseTimer(t);
    });
    // A third timer proves the worker goes on after both.
    std::atomic<int> other{0};
    zp::ThreadPoolTimer *witness = create([&](zp::ThreadPoolTimer *) { other.fetch_add(1); });

    EXPECT_TRUE(waitUntil([&] { return cancelled.load() >= 3 && released.load() >= 1; }, LongWait));
    const int seen = other.load();
    EXPECT_TRUE(waitUntil([&] { return other.load() >= seen + 10; }, LongWait));
    EXPECT_EQ(cancelled.load(), 3);
    EXPECT_EQ(released.load(), 1);
    zp::releaseTimer(first);
    zp::releaseTimer(witness);
}

TEST_F(ThreadPoolTimerTest, CancellingOneTimerLeavesTheOthersRunning)
{
    std::atomic<int> a{0}, b{0};
    zp::ThreadPoolTimer *ta = create([&](zp::ThreadPoolTimer *) { a.fetch_add(1); });
    zp::ThreadPoolTimer *tb = create([&](zp::ThreadPoolTimer *) { b.fetch_add(1); }, 30000);
    ASSERT_TRUE(waitUntil([&] { return a.load() >= 2 && b.load() >= 2; }, LongWait));
    zp::releaseTimer(tb);
    const int bAfter = b.load();
    const int aAfter = a.load();
    EXPECT_TRUE(waitUntil([&] { return a.load() >= aAfter + 5; }, LongWait));
    EXPECT_EQ(b.load(), bAfter);
    zp::releaseTimer(ta);
}

TEST_F(ThreadPoolTimerTest, FailuresCreateNothing)
{
    zp::setTimerFactoryUnavailable(ENOSYS);
    zp::TimerFactory *none = factory;
    EXPECT_EQ(zp::getTimerFactory(&none), ENOSYS);
    EXPECT_EQ(none, nullptr);
    zp::setTimerFactoryUnavailable(0);
    zp::TimerFactory *again = nullptr;
    EXPECT_EQ(zp::getTimerFactory(&again), 0);
    EXPECT_EQ(again, factory);

    std::atomic<int> calls{0};
    const zp::TimerElapsedHandler count = [&](zp::ThreadPoolTimer *) { calls.fetch_add(1); };
    struct Case
    {
        const char *what;
        bool withFactory;
        bool withHandler;
        long long period;
        int forced;
        int expected;
    };
    const Case cases[] = {
        {"zero period", true, true, 0, 0, EINVAL},
        {"negative period", true, true, -FiveMs, 0, EINVAL},
        {"period too long", true, true, 1LL << 62, 0, EINVAL},
        {"no factory", false, true, FiveMs, 0, EINVAL},
        {"no handler", true, false, FiveMs, 0, EINVAL},
        {"forced failure", true, true, FiveMs, ENOMEM, ENOMEM},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        zp::setTimerCreationFails(c.forced);
        zp::ThreadPoolTimer *timer = reinterpret_cast<zp::ThreadPoolTimer *>(&calls);
        errno = 0;
        EXPECT_EQ(zp::createPeriodicTimer(c.withFactory ? factory : nullptr,
                                          c.withHandler ? count : zp::TimerElapsedHandler(), c.period, &timer),
                  c.expected);
        EXPECT_EQ(errno, c.expected);
        EXPECT_EQ(timer, nullptr);
        EXPECT_EQ(zp::liveTimerCount(), liveBefore);
    }
    zp::setTimerCreationFails(0);
    // After the hook is cleared, creation works again.
    zp::ThreadPoolTimer *timer = create(count);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(waitUntil([&] { return calls.load() >= 1; }, LongWait));
    zp::releaseTimer(timer);
    zp::releaseTimer(nullptr);
    zp::cancelTimer(nullptr);
}

} // namespace
