#include "corelib/tools/zcontiguouscache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <random>

namespace {

TEST(ZContiguousCacheData, AllocatesAlignedBlocks)
{
    struct Case { int size; int alignment; };
    const Case cases[] = { { 24, 4 }, { 24 + 100, 8 }, { 24 + 7, 16 }, { 24 + 640, 64 }, { 4096, 4096 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size << " aligned to " << c.alignment);
        ZContiguousCacheData *d = ZContiguousCacheData::allocateData(c.size, c.alignment);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(d) % std::uintptr_t(c.alignment), 0u);
        // The whole block is usable (the sanitizer checks the bounds).
        std::memset(static_cast<void *>(d), 0xab, size_t(c.size));
        ZContiguousCacheData::freeData(d);
    }
}

struct Live
{
    static int count;
    int v;
    Live(int x = 0) : v(x) { ++count; }
    Live(const Live &o) : v(o.v) { ++count; }
    Live &operator=(const Live &o) = default;
    ~Live() { --count; }
    bool operator==(const Live &o) const { return v == o.v; }
};
int Live::count = 0;

struct alignas(32) Wide
{
    int v;
    Wide(int x = 0) : v(x) { }
    bool operator==(const Wide &o) const { return v == o.v; }
};

// A window of consecutive indexes over a deque, the cache's expected state.
struct Model
{
    explicit Model(int cap) : capacity(cap) { }
    int capacity;
    int first = 0;
    std::deque<int> values;
    void append(int v)
    {
        if (!capacity)
            return;
        if (int(values.size()) == capacity) {
            values.pop_front();
            ++first;
        }
        values.push_back(v);
    }
    void prepend(int v)
    {
        if (!capacity)
            return;
        if (int(values.size()) == capacity)
            values.pop_back();
        values.push_front(v);
        --first;
    }
};

template <typename T>
::testing::AssertionResult matches(const ZContiguousCache<T> &c, const Model &m)
{
    if (c.capacity() != m.capacity || c.count() != int(m.values.size()))
        return ::testing::AssertionFailure() << "capacity/count " << c.capacity() << "/" << c.count();
    if (!c.isEmpty() && c.firstIndex() != m.first)
        return ::testing::AssertionFailure() << "first index " << c.firstIndex() << " != " << m.first;
    for (int i = 0; i < c.count(); ++i) {
        if (!c.containsIndex(m.first + i) || c.at(m.first + i).v != m.values[size_t(i)])
            return ::testing::AssertionFailure() << "value at " << m.first + i;
    }
    if (!c.isEmpty() && (c.containsIndex(c.lastIndex() + 1) || c.containsIndex(c.firstIndex() - 1)))
        return ::testing::AssertionFailure() << "range too wide";
    return ::testing::AssertionSuccess();
}

TEST(ZContiguousCache, MatchesWindowModelOverRandomOperations)
{
    Live::count = 0;
    std::mt19937 rng(4242);
    auto rnd = [&rng](int n) { return n <= 0 ? 0 : int(rng() % unsigned(n)); };
    {
        ZContiguousCache<Live> caches[3] = { ZContiguousCache<Live>(5), ZContiguousCache<Live>(1),
                                             ZContiguousCache<Live>(0) };
        Model models[3] = { Model(5), Model(1), Model(0) };
        for (int step = 0; step < 3000; ++step) {
            const int s = rnd(3), o = rnd(3), x = rnd(1000);
            ZContiguousCache<Live> &c = caches[s];
            Model &m = models[s];
            const int op = rnd(10);
            SCOPED_TRACE(::testing::Message() << "step " << step << " op " << op);
            switch (op) {
            case 0: case 1: c.append(Live(x)); m.append(x); break;
            case 2: c.prepend(Live(x)); m.prepend(x); break;
            case 3: if (!m.values.empty()) {
                const int i = rnd(int(m.values.size()));
                c.insert(m.first + i, Live(x));
                m.values[size_t(i)] = x;
            } break;
            case 4: if (!m.values.empty()) {
                EXPECT_EQ(c.takeFirst().v, m.values.front());
                m.values.pop_front();
                ++m.first;
            } break;
            case 5: if (!m.values.empty()) {
                EXPECT_EQ(c.takeLast().v, m.values.back());
                m.values.pop_back();
            } break;
            case 6: {
                const int cap = rnd(8);
                c.setCapacity(cap);
                while (int(m.values.size()) > cap) {
                    m.values.pop_front();
                    ++m.first;
                }
                m.capacity = cap;
                break;
            }
            case 7: c = caches[o]; m = models[o]; break;
            case 8: if (m.capacity && rnd(3) == 0) {
                // An index outside the range and not next to it starts afresh.
                const int pos = rnd(100000);
                c.insert(pos, Live(x));
                if (!m.values.empty() && pos == m.first + int(m.values.size())) {
                    m.append(x);
                } else if (!m.values.empty() && pos == m.first - 1) {
                    m.prepend(x);
                } else if (m.values.empty() || pos < m.first || pos >= m.first + int(m.values.size())) {
                    m.values.assign(1, x);
                    m.first = pos;
                } else {
                    m.values[size_t(pos - m.first)] = x;
                }
                EXPECT_TRUE(c.areIndexesValid());
            } break;
            case 9: if (!m.values.empty()) {
                const int i = rnd(int(m.values.size()));
                c[m.first + i] = Live(x);
                m.values[size_t(i)] = x;
            } break;
            }
            for (int k = 0; k < 3; ++k)
                ASSERT_TRUE(matches(caches[k], models[k])) << "cache " << k;
        }
    }
    EXPECT_EQ(Live::count, 0);
}

TEST(ZContiguousCache, CopiesShareUntilWritten)
{
    ZContiguousCache<int> a(4);
    for (int i = 0; i < 6; ++i)
        a.append(i);
    EXPECT_EQ(a.firstIndex(), 2);
    EXPECT_EQ(a.lastIndex(), 5);
    EXPECT_TRUE(a.isFull());
    ZContiguousCache<int> b = a;
    EXPECT_FALSE(a.isDetached());
    EXPECT_TRUE(b == a);
    b[3] = 30;
    b.append(6);
    EXPECT_EQ(a.at(3), 3);
    EXPECT_EQ(a.lastIndex(), 5);
    EXPECT_EQ(b.at(3), 30);
    EXPECT_TRUE(a.isDetached() && b.isDetached());
    EXPECT_TRUE(b != a);

    // Values of a normalised ring sit at index modulo capacity.
    EXPECT_TRUE(a.areIndexesValid());
    a.prepend(-1);
    a.prepend(-2);
    a.prepend(-3);
    EXPECT_EQ(a.firstIndex(), -1);
    EXPECT_FALSE(a.areIndexesValid());
    a.normalizeIndexes();
    EXPECT_TRUE(a.areIndexesValid());
    EXPECT_EQ(a.first(), -3);
    EXPECT_EQ(a.last(), 2) << "prepending to a full cache drops the last values";
}

TEST(ZContiguousCache, OverAlignedElements)
{
    ZContiguousCache<Wide> c(3);
    for (int i = 0; i < 5; ++i) {
        c.append(Wide(i));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&c.last()) % 32, 0u);
    }
    EXPECT_EQ(c.first().v, 2);
}

TEST(ZContiguousCache, IndexNearTheLimitRenumbers)
{
    ZContiguousCache<int> c(2);
    c.insert(INT_MAX - 2, 1);
    c.append(2);
    EXPECT_EQ(c.lastIndex(), INT_MAX - 1);
    c.append(3);
    EXPECT_TRUE(c.areIndexesValid());
    EXPECT_GE(c.lastIndex(), c.firstIndex());
    EXPECT_EQ(c.at(c.lastIndex()), 3);
    EXPECT_EQ(c.at(c.firstIndex()), 2);
}

} // namespace
