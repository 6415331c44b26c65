#include "concurrent/zoconcurrentblocksizemanager.h"
#include "corelib/thread/zthreadpool.h"
#include "platform/testhooks_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using ZoConcurrent::BlockSizeManager;
using ZoConcurrent::RunningMedian;

namespace {

// Pins the global pool's limit (the block size limit depends on it) and drops fed ticks.
class BlockSize : public ::testing::Test
{
protected:
    void SetUp() override { savedMax = ZThreadPool::globalInstance()->maxThreadCount(); }
    void TearDown() override
    {
        ZThreadPool::globalInstance()->setMaxThreadCount(savedMax);
        zp::setPerformanceCounterTicks(nullptr, 0);
        zp::setPerformanceCounterFails(false);
    }

    // Feeds the counter readings of timed calls, each (bookkeeping ticks, user ticks);
    // the clock starts far from 0, as a real counter does.
    static void feed(const std::vector<std::pair<long long, long long>> &calls)
    {
        std::vector<long long> ticks;
        long long t = 5000000000LL;
        for (const auto &call : calls) {
            t += call.first;
            ticks.push_back(t);
            t += call.second;
            ticks.push_back(t);
        }
        zp::setPerformanceCounterTicks(ticks.data(), int(ticks.size()));
    }

    // Runs the calls and returns the block size after each.
    static std::vector<int> run(BlockSizeManager &manager, size_t calls)
    {
        std::vector<int> sizes;
        for (size_t i = 0; i < calls; ++i) {
            manager.timeBeforeUser();
            manager.timeAfterUser();
            sizes.push_back(manager.blockSize());
        }
        return sizes;
    }

    int savedMax = 0;
};

std::vector<std::pair<long long, long long>> repeated(size_t n, long long control, long long user)
{
    return std::vector<std::pair<long long, long long>>(n, { control, user });
}

} // namespace

TEST_F(BlockSize, GrowthFromInjectedTicks)
{
    struct Case {
        const char *name;
        int iterations;
        int poolThreads;
        std::vector<std::pair<long long, long long>> calls;
        std::vector<int> sizes;
    };
    const std::vector<Case> cases = {
        // The first control sample is the raw counter (userEnd starts at 0); it does not
        // move a median of 7.
        { "seven equal calls double once", 1000, 4, repeated(7, 10, 10), { 1, 1, 1, 1, 1, 1, 2 } },
        { "six calls are too few", 1000, 4, repeated(6, 10, 10), { 1, 1, 1, 1, 1, 1 } },
        { "user work over 100x bookkeeping keeps 1", 1000, 4, repeated(14, 10, 1001),
          std::vector<int>(14, 1) },
        { "exactly 100x still grows", 1000, 4, repeated(7, 10, 1000), { 1, 1, 1, 1, 1, 1, 2 } },
        { "fresh samples after each doubling", 1000, 4, repeated(14, 10, 10),
          { 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 4 } },
        { "limit caps the doubling", 24, 4, repeated(14, 10, 10),
          { 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZThreadPool::globalInstance()->setMaxThreadCount(c.poolThreads);
        BlockSizeManager manager(c.iterations);
        feed(c.calls);
        EXPECT_EQ(run(manager, c.calls.size()), c.sizes);
        EXPECT_EQ(zp::pendingPerformanceCounterTicks(), 0);
    }
}

TEST_F(BlockSize, MedianIgnoresOutliersAndLooksAtTheMiddle)
{
    ZThreadPool::globalInstance()->setMaxThreadCount(4);
    // Three slow user calls out of seven do not hide cheap bookkeeping...
    {
        BlockSizeManager manager(1000);
        feed({ { 10, 5000 }, { 10, 5000 }, { 10, 5000 }, { 10, 100 }, { 10, 100 }, { 10, 100 }, { 10, 100 } });
        EXPECT_EQ(run(manager, 7).back(), 2);
    }
    // ...but four do.
    {
        BlockSizeManager manager(1000);
        feed({ { 10, 5000 }, { 10, 5000 }, { 10, 5000 }, { 10, 5000 }, { 10, 100 }, { 10, 100 }, { 10, 100 } });
        EXPECT_EQ(run(manager, 7).back(), 1);
    }
}

TEST_F(BlockSize, StopsReadingTheCounterOnceMaxed)
{
    // 1000 iterations on 4 threads: limit 125, reached as 2, 4 ... 64, then 125.
    ZThreadPool::globalInstance()->setMaxThreadCount(4);
    BlockSizeManager manager(1000);
    feed(repeated(49 + 5, 10, 10));
    const std::vector<int> sizes = run(manager, 49 + 5);
    std::vector<int> reached;
    for (int s : sizes) {
        if (reached.empty() || reached.back() != s)
            reached.push_back(s);
    }
    EXPECT_EQ(reached, (std::vector<int>{ 1, 2, 4, 8, 16, 32, 64, 125 }));
    EXPECT_EQ(sizes[48], 125);
    // The five calls after the limit read nothing.
    EXPECT_EQ(zp::pendingPerformanceCounterTicks(), 10);
}

TEST_F(BlockSize, LimitsThatStartMaxed)
{
    struct Case {
        const char *name;
        int iterations;
        int poolThreads;
    };
    // A pool allowed no threads used to divide by zero; it now counts as a limit of 0.
    const Case cases[] = {
        { "fewer iterations than twice the threads", 7, 4 },
        { "negative iteration count", -1000, 4 },
        { "pool without threads", 1000, 0 },
        { "negative pool limit", 1000, -2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZThreadPool::globalInstance()->setMaxThreadCount(c.poolThreads);
        BlockSizeManager manager(c.iterations);
        feed(repeated(14, 10, 10));
        EXPECT_EQ(run(manager, 14), std::vector<int>(14, 1));
        EXPECT_EQ(zp::pendingPerformanceCounterTicks(), 28);
    }
}

TEST_F(BlockSize, FailedCounterReadsCountAsZero)
{
    ZThreadPool::globalInstance()->setMaxThreadCount(4);
    zp::setPerformanceCounterFails(true);
    BlockSizeManager manager(1000);
    // Every sample is 0: the bookkeeping is not negligible, so the block grows.
    const std::vector<int> sizes = run(manager, 14);
    EXPECT_EQ(sizes[5], 1);
    EXPECT_EQ(sizes[6], 2);
    EXPECT_EQ(sizes[13], 4);
}

TEST(RunningMedian, MatchesAFullSortAfterEverySample)
{
    std::mt19937 random(17);
    for (int round = 0; round < 200; ++round) {
        RunningMedian median(7);
        std::vector<double> window(7, 0.0);
        int position = 0;
        // Few distinct values, so samples equal to the cached median are common.
        std::uniform_int_distribution<int> value(0, round % 2 ? 3 : 1000);
        for (int i = 0; i < 40; ++i) {
            const double v = value(random);
            median.add(v);
            position = (position + 1) % 7;
            window[size_t(position)] = v;
            std::vector<double> sorted = window;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(median.median(), sorted[3]) << "round " << round << " sample " << i;
            EXPECT_EQ(median.isFull(), i >= 6);
        }
        median.reset();
        EXPECT_FALSE(median.isFull());
        EXPECT_EQ(median.median(), 0.0);
    }
}

TEST(RunningMedian, ReplacingTheMedianSampleItselfMovesIt)
{
    RunningMedian median(7);
    for (double v : { 1, 2, 3, 4, 5, 6, 7 })
        median.add(v);
    EXPECT_EQ(median.median(), 4);
    // The sample 4 sits at the fourth position written; overwrite it with 10.
    for (double v : { 1, 2, 3 })
        median.add(v);
    median.add(10);
    EXPECT_EQ(median.median(), 5);
}
