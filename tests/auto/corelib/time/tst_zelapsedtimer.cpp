#include "corelib/time/zelapsedtimer.h"
#include "corelib/time/zelapsedtimer_p.h"
#include "platform/testhooks_p.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <time.h>
#include <vector>

namespace {

static_assert(sizeof(ZElapsedTimer) == 16, "two 64-bit fields");

// A timer holding the given raw readings (start reading, then the auxiliary field).
ZElapsedTimer timerAt(zint64 startValue, zint64 auxValue = 0)
{
    ZElapsedTimer t;
    const zint64 fields[2] = { startValue, auxValue };
    std::memcpy(static_cast<void *>(&t), fields, sizeof fields);
    return t;
}

zint64 startValueOf(const ZElapsedTimer &t)
{
    zint64 fields[2];
    std::memcpy(fields, static_cast<const void *>(&t), sizeof fields);
    return fields[0];
}

// The monotonic clock in whole milliseconds, as the tick count truncates it.
zint64 monotonicMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return zint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Spins (no sleeping) until the timer reports at least ms milliseconds.
void spinUntil(const ZElapsedTimer &t, zint64 ms)
{
    while (t.elapsed() < ms) {
    }
}

class ElapsedTimerTest : public testing::Test
{
protected:
    void TearDown() override
    {
        zp::setPerformanceFrequencyFails(false);
        zp::setPerformanceCounterFails(false);
        zp::setPerformanceCounterTicks(nullptr, 0);
        zp::setDebugOutputHook(nullptr);
        zo_resetElapsedTimerClock();
    }

    static void capture(const char *text, void *user)
    {
        static_cast<std::vector<std::string> *>(user)->push_back(text);
    }
};

const zint64 Frequency = 10000000; // the stand-in counter's rate
const zint64 InvalidValue = zint64(0x8000000000000000ULL);

} // namespace

TEST_F(ElapsedTimerTest, Validity)
{
    ZElapsedTimer t;
    EXPECT_FALSE(t.isValid());
    t.start();
    EXPECT_TRUE(t.isValid());
    t.invalidate();
    EXPECT_FALSE(t.isValid());
    EXPECT_EQ(t, timerAt(InvalidValue, InvalidValue));
    // Restarting an invalid timer gives a meaningless count but a valid timer.
    (void)t.restart();
    EXPECT_TRUE(t.isValid());
    // Either field alone at the sentinel makes the timer invalid.
    EXPECT_FALSE(timerAt(5, InvalidValue).isValid());
    EXPECT_FALSE(timerAt(InvalidValue, 0).isValid());
    EXPECT_TRUE(ZElapsedTimer::isMonotonic());
    EXPECT_EQ(ZElapsedTimer::clockType(), ZElapsedTimer::PerformanceCounterClock);
}

TEST_F(ElapsedTimerTest, MeasuresAndRestarts)
{
    ZElapsedTimer t;
    t.start();
    EXPECT_FALSE(t.hasExpired(-1));
    spinUntil(t, 2);
    const zint64 ns = t.nsecsElapsed();
    EXPECT_GE(ns, 2000000);
    EXPECT_GE(t.elapsed(), 2);
    EXPECT_TRUE(t.hasExpired(0));
    EXPECT_TRUE(t.hasExpired(1));
    EXPECT_FALSE(t.hasExpired(-1));

    const ZElapsedTimer before = t;
    const zint64 passed = t.restart();
    EXPECT_GE(passed, 2);
    EXPECT_EQ(before.msecsTo(t), passed);
    EXPECT_TRUE(before < t);
    EXPECT_FALSE(t < before);
}

// Upper bounds on the real clock fail on a loaded machine: these readings are fed instead.
TEST_F(ElapsedTimerTest, ExpiryAndRestartOnFedReadings)
{
    const zint64 start = 5000 * Frequency;
    const zint64 restartAt = start + 61 * Frequency + 7; // 7 ticks: under a millisecond
    const long long ticks[] = {
        start,                             // start()
        start + 59999 * Frequency / 1000,  // hasExpired(60000) at 59.999 s
        start + 60001 * Frequency / 1000,  // hasExpired(60000) at 60.001 s
        restartAt,                         // restart()
        restartAt + 3 * Frequency / 1000,  // elapsed() 3 ms later
    };
    zp::setPerformanceCounterTicks(ticks, int(sizeof ticks / sizeof *ticks));
    ZElapsedTimer t;
    t.start();
    EXPECT_FALSE(t.hasExpired(60000));
    EXPECT_TRUE(t.hasExpired(60000));
    const ZElapsedTimer before = t;
    EXPECT_EQ(t.restart(), 61000);
    EXPECT_EQ(before.msecsTo(t), 61000);
    EXPECT_EQ(t.elapsed(), 3);
    EXPECT_EQ(zp::pendingPerformanceCounterTicks(), 0);
}

// Truncating each reading to milliseconds apart can differ by one from truncating their
// difference: 10.9 ms to 13.0 ms is 2 ms elapsed, 13 - 10 = 3 between the references.
TEST_F(ElapsedTimerTest, ReferenceMillisecondsTruncateEachReading)
{
    const zint64 perMs = Frequency / 1000;
    const long long ticks[] = { 10 * perMs + 9 * perMs / 10, 13 * perMs };
    zp::setPerformanceCounterTicks(ticks, 2);
    ZElapsedTimer t;
    t.start();
    const ZElapsedTimer before = t;
    EXPECT_EQ(t.restart(), 2);
    EXPECT_EQ(before.msecsSinceReference(), 10);
    EXPECT_EQ(t.msecsSinceReference(), 13);
    EXPECT_EQ(zp::pendingPerformanceCounterTicks(), 0);
}

TEST_F(ElapsedTimerTest, DifferencesAndOrder)
{
    const zint64 base = 123456789;
    const ZElapsedTimer a = timerAt(base);
    const ZElapsedTimer oneSecondLater = timerAt(base + Frequency);
    EXPECT_EQ(a.msecsTo(oneSecondLater), 1000);
    EXPECT_EQ(oneSecondLater.msecsTo(a), -1000);
    EXPECT_EQ(a.secsTo(oneSecondLater), 1);

    const ZElapsedTimer later1999 = timerAt(base + 1999 * Frequency / 1000);
    EXPECT_EQ(a.msecsTo(later1999), 1999);
    EXPECT_EQ(a.secsTo(later1999), 1);
    EXPECT_EQ(later1999.secsTo(a), -1);

    EXPECT_EQ(a.msecsSinceReference(), base / (Frequency / 1000));
    EXPECT_TRUE(a < oneSecondLater);
    EXPECT_FALSE(oneSecondLater < a);
    EXPECT_FALSE(a < a);
    // Equality also looks at the auxiliary field.
    EXPECT_EQ(a, timerAt(base));
    EXPECT_NE(a, timerAt(base, 1));
    EXPECT_NE(a, oneSecondLater);
    // Readings far apart wrap instead of trapping.
    EXPECT_TRUE(timerAt(INT64_MAX) < timerAt(INT64_MIN));
    (void)timerAt(INT64_MIN).msecsTo(timerAt(INT64_MAX));
}

TEST_F(ElapsedTimerTest, TickCountWithoutCounterFrequency)
{
    zp::setPerformanceFrequencyFails(true);
    zo_resetElapsedTimerClock();
    EXPECT_EQ(ZElapsedTimer::clockType(), ZElapsedTimer::TickCounterClock);
    // The reading is the millisecond tick count, taken between two reads of the clock.
    const zint64 beforeMs = monotonicMs();
    ZElapsedTimer t;
    t.start();
    const zint64 afterMs = monotonicMs();
    EXPECT_GE(startValueOf(t), beforeMs);
    EXPECT_LE(startValueOf(t), afterMs);
    spinUntil(t, 1);
    const zint64 ns = t.nsecsElapsed();
    EXPECT_GE(ns, 1000000);
    EXPECT_EQ(ns % 1000000, 0);
    EXPECT_EQ(t.msecsTo(timerAt(startValueOf(t) + 1500)), 1500);
    EXPECT_EQ(t.secsTo(timerAt(startValueOf(t) - 1999)), -1);
}

TEST_F(ElapsedTimerTest, FailingCounterWarnsAndReadsZero)
{
    std::vector<std::string> lines;
    zp::setDebugOutputHook(&ElapsedTimerTest::capture, &lines);
    EXPECT_EQ(ZElapsedTimer::clockType(), ZElapsedTimer::PerformanceCounterClock);
    zp::setPerformanceCounterFails(true);
    ZElapsedTimer t;
    t.start();
    EXPECT_TRUE(t.isValid());
    EXPECT_EQ(startValueOf(t), 0);
    EXPECT_EQ(t.nsecsElapsed(), 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("QueryPerformanceCounter failed, although QueryPerformanceFrequency succeeded."),
              std::string::npos) << lines[0];
    EXPECT_EQ(zo_tickCountMSecs(), 0);
}

TEST_F(ElapsedTimerTest, TickCountMSecsFollowsTheClock)
{
    for (bool counter : { true, false }) {
        zp::setPerformanceFrequencyFails(!counter);
        zo_resetElapsedTimerClock();
        const zint64 beforeMs = monotonicMs();
        const int tick = zo_tickCountMSecs();
        const zint64 afterMs = monotonicMs();
        // Both wrap at 32 bits: the tick lies between the two reads of the clock.
        EXPECT_LE(zuint32(tick) - zuint32(beforeMs), zuint32(afterMs) - zuint32(beforeMs)) << counter;
    }
}
