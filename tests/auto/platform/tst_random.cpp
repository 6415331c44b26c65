#include "platform/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

std::vector<int> draw(int n)
{
    std::vector<int> values;
    for (int i = 0; i < n; ++i)
        values.push_back(zp::rand());
    return values;
}

std::vector<int> drawInNewThread(int n, bool seed = false, unsigned int value = 0)
{
    std::vector<int> values;
    std::thread t([&] {
        if (seed)
            zp::srand(value);
        values = draw(n);
    });
    t.join();
    return values;
}

} // namespace

TEST(Random, ValuesSpanZeroTo7FFF)
{
    zp::srand(12345);
    int lowest = 0x7FFF, highest = 0;
    for (int i = 0; i < 200000; ++i) {
        const int r = zp::rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 0x7FFF);
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    // The whole 15-bit range is used, not a narrower one.
    EXPECT_LT(lowest, 0x100);
    EXPECT_GT(highest, 0x7F00);
}

TEST(Random, SameSeedSameSequence)
{
    zp::srand(42);
    const std::vector<int> first = draw(50);
    zp::srand(42);
    EXPECT_EQ(draw(50), first);
    zp::srand(43);
    EXPECT_NE(draw(50), first);
}

TEST(Random, EachThreadStartsAsIfSeededWithOne)
{
    const std::vector<int> unseeded = drawInNewThread(20);
    EXPECT_EQ(drawInNewThread(20), unseeded);
    EXPECT_EQ(drawInNewThread(20, true, 1), unseeded);
    EXPECT_NE(drawInNewThread(20, true, 2), unseeded);
}

TEST(Random, SeedingOneThreadLeavesAnothersSequence)
{
    zp::srand(7);
    const std::vector<int> expected = draw(20);

    zp::srand(7);
    std::vector<int> got = draw(10);
    // Another thread reseeds and draws in the middle of this thread's sequence.
    drawInNewThread(1000, true, 99);
    const std::vector<int> rest = draw(10);
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got, expected);
}

TEST(Random, ConcurrentThreadsWithOneSeedDrawTheSameSequence)
{
    // With shared state the two threads would take values from each other's sequence.
    std::atomic<int> ready{0};
    std::vector<int> a, b;
    auto run = [&](std::vector<int> *out) {
        zp::srand(2024);
        ready.fetch_add(1);
        while (ready.load() < 2)
            std::this_thread::yield();
        *out = draw(20000);
    };
    std::thread ta(run, &a), tb(run, &b);
    ta.join();
    tb.join();
    zp::srand(2024);
    const std::vector<int> expected = draw(20000);
    EXPECT_EQ(a, expected);
    EXPECT_EQ(b, expected);
}
