#include "platform/perfcounter.h"
#include "platform/testhooks_p.h"

#include <gtest/gtest.h>

#include <time.h>

namespace {

class PerfCounter : public ::testing::Test
{
protected:
    void TearDown() override
    {
        zp::setPerformanceFrequencyFails(false);
        zp::setPerformanceCounterFails(false);
        zp::setPerformanceCounterTicks(nullptr, 0);
    }
};

long long monotonicMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

} // namespace

TEST_F(PerfCounter, CounterFollowsTheMonotonicClock)
{
    long long frequency = 0;
    ASSERT_TRUE(zp::queryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency, 10000000);

    const long long before = monotonicMs();
    long long a = 0, b = 0;
    ASSERT_TRUE(zp::queryPerformanceCounter(&a));
    const unsigned long long tick = zp::getTickCount64();
    ASSERT_TRUE(zp::queryPerformanceCounter(&b));
    const long long after = monotonicMs();

    EXPECT_LE(a, b);
    // Both readings are the monotonic clock, in their own units.
    EXPECT_GE(a / 10000, before);
    EXPECT_LE(b / 10000, after);
    EXPECT_GE((long long)tick, before);
    EXPECT_LE((long long)tick, after);
}

TEST_F(PerfCounter, HooksMakeEachQueryFail)
{
    long long value = 123;
    zp::setPerformanceFrequencyFails(true);
    EXPECT_FALSE(zp::queryPerformanceFrequency(&value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(zp::queryPerformanceCounter(&value));

    zp::setPerformanceFrequencyFails(false);
    zp::setPerformanceCounterFails(true);
    EXPECT_TRUE(zp::queryPerformanceFrequency(&value));
    EXPECT_FALSE(zp::queryPerformanceCounter(&value));

    zp::setPerformanceCounterFails(false);
    EXPECT_TRUE(zp::queryPerformanceCounter(&value));
}

TEST_F(PerfCounter, FedTicksComeInOrderThenTheClock)
{
    const long long fed[] = { 7, -3, 7, 1000000000000LL };
    zp::setPerformanceCounterTicks(fed, 4);
    EXPECT_EQ(zp::pendingPerformanceCounterTicks(), 4);

    // A failed read does not use up a fed value.
    zp::setPerformanceCounterFails(true);
    long long value = 0;
    EXPECT_FALSE(zp::queryPerformanceCounter(&value));
    zp::setPerformanceCounterFails(false);
    EXPECT_EQ(zp::pendingPerformanceCounterTicks(), 4);

    for (long long expected : fed) {
        ASSERT_TRUE(zp::queryPerformanceCounter(&value));
        EXPECT_EQ(value, expected);
    }
    EXPECT_EQ(zp::pendingPerformanceCounterTicks(), 0);
    ASSERT_TRUE(zp::queryPerformanceCounter(&value));
    EXPECT_GE(value / 10000, monotonicMs() - 60000);

    // Feeding again replaces what was left; nothing drops it all.
    zp::setPerformanceCounterTicks(fed, 2);
    zp::setPerformanceCounterTicks(fed + 1, 1);
    ASSERT_TRUE(zp::queryPerformanceCounter(&value));
    EXPECT_EQ(value, -3);
    EXPECT_EQ(zp::pendingPerformanceCounterTicks(), 0);
    zp::setPerformanceCounterTicks(fed, 3);
    zp::setPerformanceCounterTicks(nullptr, 0);
    EXPECT_EQ(zp::pendingPerformanceCounterTicks(), 0);
}
