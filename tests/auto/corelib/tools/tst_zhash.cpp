#include "corelib/tools/zhash.h"
#include "corelib/tools/zset.h"

#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Hash values are pinned as literals: resources, caches and saved tables depend
// on them, so any change of the functions must show here.

TEST(ZHashFunctions, PolynomialHashAgreesAcrossByteArrayStringAndLatin1)
{
    const uint seeds[] = { 0u, 1u, 0x7fffffffu, 12345u };
    struct Case
    {
        std::string key;
        uint expected[4]; // one per seed
    };
    const Case cases[] = {
        { "", { 0x00000000u, 0x00000001u, 0x7fffffffu, 0x00003039u } },
        { "a", { 0x00000061u, 0x00000080u, 0x80000042u, 0x0005d748u } },
        { "abc", { 0x00017862u, 0x0001ecc1u, 0x80010403u, 0x15ed3189u } },
        { "hello world", { 0x6aefe2c4u, 0x72a18823u, 0xe33e3d65u, 0x707f84ebu } },
        { std::string("\xe9\xff\x01", 3), { 0x0003898bu, 0x0003fdeau, 0x8003152cu, 0x15ef42b2u } },
        { "a rather longer key that wraps the 32-bit value many times",
          { 0x6d9e655du, 0x7e54321eu, 0xdce8989cu, 0x3c7d2c56u } },
    };
    for (const Case &c : cases) {
        const std::string &s = c.key;
        const ZByteArray ba(s.data(), int(s.size()));
        const ZString str = ZString::fromLatin1(s.data(), int(s.size()));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(zHash(ba, seeds[i]), c.expected[i]) << s << " seed " << seeds[i];
            EXPECT_EQ(zHash(str, seeds[i]), c.expected[i]) << s << " seed " << seeds[i];
            EXPECT_EQ(zHash(ZLatin1String(s.data(), int(s.size())), seeds[i]), c.expected[i])
                << s << " seed " << seeds[i];
        }
    }
    EXPECT_EQ(zHash(ZByteArray(), 77u), 77u);
    EXPECT_EQ(zHash(ZString(), 77u), 77u);
}

TEST(ZHashFunctions, StringHashesUtf16Units)
{
    // A surrogate pair counts as its two units.
    const std::u16string text = u"\u20ac\U0001F600x";
    const ZString s = ZString::fromUtf16(reinterpret_cast<const ushort *>(text.data()), int(text.size()));
    EXPECT_EQ(zHash(s, 9u), 0x129f82d2u);
}

TEST(ZHashFunctions, ZoHashMatchesItsDefinition)
{
    // Hand-worked values: one unit is itself, two are (a << 4) + b.
    EXPECT_EQ(zo_hash(ZString()), 0u);
    EXPECT_EQ(zo_hash(ZString::fromLatin1("a")), 0x61u);
    EXPECT_EQ(zo_hash(ZString::fromLatin1("ab")), 0x61u * 16 + 0x62u);
    // Eight and more units push bits into the top nibble, where the fold by 23 acts
    // (a fold by 24 would give 0x7777101 for "aaaaaaaa").
    struct Case
    {
        const char16_t *name;
        uint expected;
    };
    const Case cases[] = {
        { u"aaaaaaaa", 0x7777b91u },
        { u"resource_name", 0x822a0d5u },
        { u"zo/etc/zo.conf", 0x5de0ae6u },
        { u"images/icon.png", 0xa18dc67u },
        { u"co.uk", 0x06a25bbu },
        { u"xn--p1ai", 0x1043899u },
        { u"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", 0x17ffffau },
        { u"\u4e2d\u6587/\u0444\u0430\u0439\u043b", 0x5e81ecbu },
    };
    for (const Case &c : cases) {
        const ZString s = ZString::fromUtf16(reinterpret_cast<const ushort *>(c.name),
                                             int(std::char_traits<char16_t>::length(c.name)));
        EXPECT_EQ(zo_hash(s), c.expected) << s.toStdString();
    }
}

TEST(ZHashFunctions, FloatingPoint)
{
    // Zeros of either sign hash as the seed; other values by their bytes.
    struct Case
    {
        uint seed;
        uint onePointFive, minusThreePointTwoFive, quietNan;
    };
    const Case cases[] = {
        { 0u, 0x00001e47u, 0x00000a70u, 0x00001e87u },
        { 42u, 0x533a5471u, 0x024fe59au, 0x533a54b1u },
    };
    for (const Case &c : cases) {
        const uint seed = c.seed;
        EXPECT_EQ(zHash(0.0, seed), seed);
        EXPECT_EQ(zHash(-0.0, seed), seed);
        EXPECT_EQ(zHash(0.0f, seed), seed);
        EXPECT_EQ(zHash(-0.0f, seed), seed);
        EXPECT_EQ(zHash(0.0L, seed), seed);
        EXPECT_EQ(zHash(-0.0L, seed), seed);

        EXPECT_EQ(zHash(1.5, seed), c.onePointFive);
        EXPECT_EQ(zHash(1.5L, seed), c.onePointFive); // long double hashes as double
        EXPECT_EQ(zHash(-3.25f, seed), c.minusThreePointTwoFive);
        EXPECT_EQ(zHash(std::nan(""), seed), c.quietNan);
    }
}

TEST(ZHashFunctions, IntegersAndPointers)
{
    EXPECT_EQ(zHash(5, 3u), 5u ^ 3u);
    EXPECT_EQ(zHash(-1, 0u), 0xffffffffu);
    EXPECT_EQ(zHash(7u, 0xf0u), 7u ^ 0xf0u);
    // Wide keys differing only in their upper half must not all collide.
    EXPECT_NE(zHash(zuint64(1) << 40, 0u), zHash(zuint64(0), 0u));
    int x = 0;
    EXPECT_EQ(zHash(&x, 0u), zHash(zuint64(reinterpret_cast<zuintptr>(&x)), 0u));
}

// Bucket counts of the orders a table passes through.
const int bucketsOfOrder[] = { 1, 2, 5, 11, 17, 37, 67, 131, 257, 521, 1031, 2053, 4099, 8209 };

TEST(ZHashTable, GrowsByOneOrderWhenFull)
{
    ZHash<int, int> h;
    EXPECT_EQ(h.capacity(), 0);
    h.insert(0, 0);
    EXPECT_EQ(h.capacity(), 17);
    for (int i = 1; i < 17; ++i)
        h.insert(i, i);
    EXPECT_EQ(h.capacity(), 17);
    h.insert(17, 17);
    EXPECT_EQ(h.capacity(), 37);
    // Overwriting existing keys never grows.
    for (int i = 0; i < 18; ++i)
        h.insert(i, -i);
    EXPECT_EQ(h.capacity(), 37);
    for (int order = 5, n = 18; order < 13; ++order) {
        for (; n <= bucketsOfOrder[order]; ++n)
            h.insert(n, n);
        EXPECT_EQ(h.capacity(), bucketsOfOrder[order + 1]) << "after " << n << " keys";
    }
}

TEST(ZHashTable, ReserveSetsTheFloorAndRemovalShrinksByTwoOrders)
{
    struct Case { int reserve; int buckets; };
    const Case cases[] = { { 1, 17 }, { 17, 17 }, { 18, 37 }, { 100, 131 }, { 1000, 1031 }, { 0, 17 } };
    for (const Case &c : cases) {
        ZHash<int, int> h;
        h.reserve(c.reserve);
        EXPECT_EQ(h.capacity(), c.buckets) << c.reserve;
    }

    ZHash<int, int> reserved;
    reserved.reserve(100);
    for (int i = 0; i < 300; ++i)
        reserved.insert(i, i);
    EXPECT_EQ(reserved.capacity(), 521);
    for (int i = 0; i < 300; ++i)
        reserved.remove(i);
    EXPECT_EQ(reserved.capacity(), 131);

    ZHash<int, int> h;
    for (int i = 0; i < 132; ++i)
        h.insert(i, i);
    EXPECT_EQ(h.capacity(), 257);
    int i = 0;
    for (; h.size() > 33; ++i)
        h.remove(i);
    EXPECT_EQ(h.capacity(), 257);
    h.remove(i++);
    EXPECT_EQ(h.size(), 32);
    EXPECT_EQ(h.capacity(), 67);

    // Erasing through iterators never shrinks.
    ZHash<int, int> e;
    for (int k = 0; k < 132; ++k)
        e.insert(k, k);
    for (auto it = e.begin(); it != e.end();)
        it = e.erase(it);
    EXPECT_TRUE(e.isEmpty());
    EXPECT_EQ(e.capacity(), 257);
}

TEST(ZHashTable, EmptyTableAllocatesNothingOnReads)
{
    const ZHash<ZByteArray, int> h;
    EXPECT_EQ(h.value("x", 7), 7);
    EXPECT_FALSE(h.contains("x"));
    EXPECT_EQ(h.count("x"), 0);
    ZHash<ZByteArray, int> copy = h;
    EXPECT_EQ(copy.remove("x"), 0);
    EXPECT_TRUE(copy.isSharedWith(h));
    EXPECT_EQ(h.constBegin(), h.constEnd());
}

// Keeps a set of sharing copies and their expected contents, and checks them all.
template <class Hash, class Std>
void expectSame(const Hash &h, const Std &expected)
{
    ASSERT_EQ(size_t(h.size()), expected.size());
    Std seen;
    int steps = 0;
    for (auto it = h.constBegin(); it != h.constEnd(); ++it, ++steps)
        seen.insert({ it.key(), it.value() });
    ASSERT_EQ(steps, h.size());
    std::map<int, std::vector<int>> a, b;
    for (const auto &kv : seen)
        a[kv.first].push_back(kv.second);
    for (const auto &kv : expected)
        b[kv.first].push_back(kv.second);
    for (auto &kv : a)
        std::sort(kv.second.begin(), kv.second.end());
    for (auto &kv : b)
        std::sort(kv.second.begin(), kv.second.end());
    ASSERT_EQ(a, b);
}

TEST(ZHashTable, RandomOperationsMatchUnorderedMapWithDetachingCopies)
{
    std::mt19937 rng(20260216);
    ZHash<int, int> h;
    std::unordered_map<int, int> ref;
    std::vector<std::pair<ZHash<int, int>, std::unordered_map<int, int>>> snapshots;

    for (int step = 0; step < 20000; ++step) {
        const int key = int(rng() % 600);
        const int value = int(rng() % 100000);
        switch (rng() % 9) {
        case 0:
        case 1:
        case 2:
            h.insert(key, value);
            ref[key] = value;
            break;
        case 3:
            h[key] += value;
            ref[key] += value;
            break;
        case 4:
            ASSERT_EQ(h.remove(key), int(ref.erase(key)));
            break;
        case 5: {
            const auto it = ref.find(key);
            ASSERT_EQ(h.take(key), it == ref.end() ? 0 : it->second);
            if (it != ref.end())
                ref.erase(it);
            break;
        }
        case 6: {
            auto it = h.find(key);
            ASSERT_EQ(it == h.end(), ref.count(key) == 0);
            if (it != h.end()) {
                ASSERT_EQ(it.value(), ref[key]);
                h.erase(it);
                ref.erase(key);
            }
            break;
        }
        case 7:
            if (snapshots.size() < 8 && rng() % 20 == 0)
                snapshots.emplace_back(h, ref);
            else if (!snapshots.empty() && rng() % 30 == 0)
                snapshots.erase(snapshots.begin() + int(rng() % snapshots.size()));
            break;
        case 8:
            ASSERT_EQ(h.value(key, -1), ref.count(key) ? ref[key] : -1);
            ASSERT_EQ(h.contains(key), ref.count(key) == 1);
            break;
        }
        if (step % 1000 == 0)
            expectSame(h, ref);
    }
    expectSame(h, ref);
    for (const auto &s : snapshots)
        expectSame(s.first, s.second);
}

TEST(ZHashTable, CopiesIterateInTheSourceOrderAndBackwards)
{
    ZHash<ZByteArray, int> h;
    for (int i = 0; i < 200; ++i)
        h.insert(ZByteArray(std::to_string(i * 7919).c_str()), i);
    const ZHash<ZByteArray, int> copy = h;
    ZHash<ZByteArray, int> deep = h;
    deep.detach();
    ASSERT_FALSE(deep.isSharedWith(h));

    std::vector<ZByteArray> forward, deepOrder, backward;
    for (auto it = h.constBegin(); it != h.constEnd(); ++it)
        forward.push_back(it.key());
    for (auto it = deep.constBegin(); it != deep.constEnd(); ++it)
        deepOrder.push_back(it.key());
    for (auto it = h.constEnd(); it != h.constBegin();)
        backward.push_back((--it).key());
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, deepOrder);
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(forward.size(), 200u);
    EXPECT_TRUE(copy == deep);
}

TEST(ZHashTable, EraseOnASharedTableDetachesFirst)
{
    ZHash<int, int> h;
    for (int i = 0; i < 50; ++i)
        h.insert(i, i * 10);
    ZHash<int, int> other = h;
    const ZHash<int, int> &ch = h;
    auto cit = ch.constFind(21);
    ASSERT_TRUE(h.isSharedWith(other));
    h.erase(ZHash<int, int>::const_iterator(cit));
    EXPECT_FALSE(h.isSharedWith(other));
    EXPECT_FALSE(h.contains(21));
    EXPECT_EQ(h.size(), 49);
    EXPECT_EQ(other.size(), 50);
    EXPECT_EQ(other.value(21), 210);
}

TEST(ZMultiHashTable, RandomOperationsMatchUnorderedMultimap)
{
    std::mt19937 rng(77);
    ZMultiHash<int, int> h;
    std::unordered_multimap<int, int> ref;
    std::vector<std::pair<ZMultiHash<int, int>, std::unordered_multimap<int, int>>> copies;
    for (int step = 0; step < 8000; ++step) {
        const int key = int(rng() % 120);
        const int value = int(rng() % 5);
        switch (rng() % 6) {
        case 0:
        case 1:
        case 2:
            h.insert(key, value);
            ref.insert({ key, value });
            break;
        case 3:
            ASSERT_EQ(h.remove(key), int(ref.erase(key)));
            break;
        case 4: {
            int expected = 0;
            for (auto it = ref.find(key); it != ref.end() && it->first == key;) {
                if (it->second == value) {
                    it = ref.erase(it);
                    ++expected;
                } else {
                    ++it;
                }
            }
            ASSERT_EQ(h.remove(key, value), expected);
            break;
        }
        case 5:
            ASSERT_EQ(size_t(h.count(key)), ref.count(key));
            if (copies.size() < 4 && rng() % 50 == 0)
                copies.emplace_back(h, ref);
            break;
        }
    }
    expectSame(h, ref);
    for (const auto &c : copies)
        expectSame(c.first, c.second);
}

TEST(ZMultiHashTable, ValuesOfAKeyStayTogetherNewestFirstAcrossGrowth)
{
    ZMultiHash<int, int> h;
    for (int round = 0; round < 5; ++round)
        for (int k = 0; k < 100; ++k)
            h.insert(k, round);
    EXPECT_EQ(h.capacity(), 521);
    for (int k = 0; k < 100; ++k) {
        const ZList<int> values = h.values(k);
        ASSERT_EQ(values.size(), 5);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(values.at(i), 4 - i);
    }
    // Iteration meets each key's values in one run.
    int runs = 0;
    for (auto it = h.constBegin(); it != h.constEnd(); ++runs) {
        const int k = it.key();
        while (it != h.constEnd() && it.key() == k)
            ++it;
    }
    EXPECT_EQ(runs, 100);
    EXPECT_EQ(h.uniqueKeys().size(), 100);

    ZMultiHash<int, int> m = h;
    EXPECT_EQ(m.remove(3), 5);
    EXPECT_FALSE(m.contains(3));
    EXPECT_EQ(h.count(3), 5);
    auto it = m.find(4, 2);
    ASSERT_NE(it, m.end());
    m.erase(it);
    EXPECT_EQ(m.count(4), 4);
    EXPECT_FALSE(m.contains(4, 2));
    m.replace(5, 99);
    EXPECT_EQ(m.values(5).at(0), 99);
    EXPECT_EQ(m.count(5), 5);
}

TEST(ZHashTable, EqualityIgnoresOrderOfValuesWithinAKey)
{
    ZMultiHash<int, int> a, b;
    a.insert(1, 1);
    a.insert(1, 2);
    a.insert(2, 3);
    b.insert(2, 3);
    b.insert(1, 2);
    b.insert(1, 1);
    EXPECT_TRUE(a == b);
    b.replace(1, 5);
    EXPECT_FALSE(a == b);
}

TEST(ZSetTable, SetAlgebraMatchesStdSet)
{
    std::mt19937 rng(4);
    for (int round = 0; round < 30; ++round) {
        ZSet<int> a, b;
        std::set<int> ra, rb;
        for (int i = 0; i < 60; ++i) {
            const int x = int(rng() % 80), y = int(rng() % 80);
            a << x;
            ra.insert(x);
            b.insert(y);
            rb.insert(y);
        }
        const auto check = [](const ZSet<int> &s, const std::set<int> &r) {
            std::set<int> seen(s.constBegin(), s.constEnd());
            EXPECT_EQ(seen, r);
            EXPECT_EQ(size_t(s.size()), r.size());
        };
        std::set<int> u = ra, n, d;
        u.insert(rb.begin(), rb.end());
        for (int x : ra) {
            if (rb.count(x))
                n.insert(x);
            else
                d.insert(x);
        }
        const ZSet<int> keep = a;
        check(a | b, u);
        check(a & b, n);
        check(a - b, d);
        check(keep, ra);
        EXPECT_TRUE((a | b).contains(a));
        EXPECT_EQ((a - a).size(), 0);
        EXPECT_EQ(a.remove(ra.empty() ? -1 : *ra.begin()), !ra.empty());
        EXPECT_FALSE(a == keep);
        a.insert(*ra.begin());
        EXPECT_TRUE(a == keep);
    }
}

// A value whose copy throws once a budget runs out: the copy must unwind cleanly.
struct Fragile
{
    static int budget;
    int v;
    Fragile(int x = 0) : v(x) {}
    Fragile(const Fragile &o) : v(o.v)
    {
        if (budget-- == 0)
            throw std::runtime_error("copy failed");
    }
    Fragile &operator=(const Fragile &) = default;
    bool operator==(const Fragile &o) const { return v == o.v; }
};
int Fragile::budget = -1;

TEST(ZHashTable, ThrowingCopyLeavesTheSourceIntact)
{
    ZHash<int, Fragile> h;
    for (int i = 0; i < 40; ++i)
        h.insert(i, Fragile(i));
    ZHash<int, Fragile> shared = h;
    Fragile::budget = 25;
    EXPECT_THROW(shared.insert(1000, Fragile(1)), std::runtime_error);
    Fragile::budget = -1;
    EXPECT_TRUE(shared.isSharedWith(h));
    ASSERT_EQ(h.size(), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(h.value(i).v, i);
}

// Counts live objects: a table must destroy each stored key and value exactly once,
// whether its node is removed, reused, or goes with the whole table.
struct Counted
{
    static int live;
    int v;
    Counted(int x = 0) : v(x) { ++live; }
    Counted(const Counted &o) : v(o.v) { ++live; }
    Counted &operator=(const Counted &) = default;
    ~Counted() { --live; }
    bool operator==(const Counted &o) const { return v == o.v; }
};
int Counted::live = 0;
uint zHash(const Counted &c, uint seed = 0) noexcept { return ::zHash(c.v, seed); }

TEST(ZHashTable, EveryStoredObjectIsDestroyedOnceThroughRemovalReuseAndCopies)
{
    ASSERT_EQ(Counted::live, 0);
    {
        std::mt19937 rng(7);
        ZHash<Counted, Counted> h;
        ZMultiHash<Counted, Counted> multi;
        std::vector<ZHash<Counted, Counted>> copies;
        for (int step = 0; step < 6000; ++step) {
            const int key = int(rng() % 300);
            switch (rng() % 6) {
            case 0:
            case 1:
                h.insert(Counted(key), Counted(step));
                multi.insert(Counted(key), Counted(step));
                break;
            case 2:
                h.remove(Counted(key));
                multi.remove(Counted(key));
                break;
            case 3:
                h.take(Counted(key));
                break;
            case 4:
                // Copies share until one side writes; then each owns its own nodes.
                if (copies.size() < 4)
                    copies.push_back(h);
                else
                    copies[rng() % copies.size()].remove(Counted(key));
                break;
            case 5:
                if (!copies.empty() && rng() % 8 == 0)
                    copies.erase(copies.begin());
                break;
            }
            if (step % 500 == 0) {
                // Every distinct table holds two objects per entry; shared ones count once.
                int expected = 2 * h.size() + 2 * multi.size();
                for (const auto &c : copies) {
                    bool shared = c.isSharedWith(h);
                    for (const auto &o : copies) {
                        if (&o == &c)
                            break;
                        shared = shared || c.isSharedWith(o);
                    }
                    if (!shared)
                        expected += 2 * c.size();
                }
                ASSERT_EQ(Counted::live, expected) << "step " << step;
            }
        }
        h.clear();
        EXPECT_EQ(h.size(), 0);
    }
    EXPECT_EQ(Counted::live, 0);
}

struct alignas(64) Wide
{
    int v = 0;
    bool operator==(const Wide &o) const { return v == o.v; }
};

TEST(ZHashTable, OverAlignedValuesGetAlignedNodes)
{
    ZHash<int, Wide> h;
    for (int i = 0; i < 100; ++i)
        h[i].v = i;
    ZHash<int, Wide> copy = h;
    copy[5].v = 55;
    for (auto it = copy.constBegin(); it != copy.constEnd(); ++it)
        EXPECT_EQ(reinterpret_cast<zuintptr>(&it.value()) % 64, 0u);
    EXPECT_EQ(h.value(5).v, 5);
    EXPECT_EQ(copy.value(5).v, 55);
}

// Each of these runs in a fresh process, so that the seed is still unchosen.
class ZHashSeed : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

int orderCheck(const char *seedText, uint expectedSeed)
{
    if (seedText)
        zputenv("ZO_HASH_SEED", ZByteArray(seedText));
    ZHash<int, int> h;
    for (int i = 0; i < 17; ++i)
        h.insert(i, i);
    if (zo_zhash_seed.load() != int(expectedSeed))
        return 2;
    // With seed s, key k sits in bucket (k ^ s) % 17.
    std::vector<int> expected(17);
    for (int i = 0; i < 17; ++i)
        expected[i] = i;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int a, int b) { return (uint(a) ^ expectedSeed) % 17 < (uint(b) ^ expectedSeed) % 17; });
    int i = 0;
    for (auto it = h.constBegin(); it != h.constEnd(); ++it, ++i) {
        if (it.key() != expected[size_t(i)])
            return 3;
    }
    return 0;
}

TEST_F(ZHashSeed, EnvironmentFixesTheSeed)
{
    EXPECT_EXIT(std::exit(orderCheck("0", 0)), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(orderCheck("not a number", 0)), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(orderCheck("12345", 12345)), ::testing::ExitedWithCode(0), "");
    // Bit 31 is cleared: the seed is never negative.
    EXPECT_EXIT(std::exit(orderCheck("4294967295", 0x7fffffff)), ::testing::ExitedWithCode(0), "");
}

int storedSeedCheck()
{
    zo_zhash_seed.store(5);
    return orderCheck(nullptr, 5);
}

int oneSeedForAllTables()
{
    ZHash<int, int> a;
    a.insert(1, 1);
    const int seed = zo_zhash_seed.load();
    if (seed < 0)
        return 1;
    // A second table takes the same seed: its order follows (k ^ seed) % 17.
    return orderCheck(nullptr, uint(seed));
}

void stepBeyondEnd()
{
    ZHash<int, int> h;
    h.insert(1, 1);
    auto it = h.constEnd();
    ++it;
}

void eraseForeignIterator()
{
    ZHash<int, int> a, b;
    a.insert(1, 1);
    b.insert(1, 1);
    a.erase(b.find(1));
}

TEST_F(ZHashSeed, ApplicationStoredSeedIsTakenByLaterTables)
{
    EXPECT_EXIT(std::exit(storedSeedCheck()), ::testing::ExitedWithCode(0), "");
}

TEST_F(ZHashSeed, UnsetEnvironmentChoosesOneSeedForAllTables)
{
    EXPECT_EXIT(std::exit(oneSeedForAllTables()), ::testing::ExitedWithCode(0), "");
}

TEST_F(ZHashSeed, IteratorMisuseIsFatal)
{
    EXPECT_EXIT(stepBeyondEnd(), ::testing::ExitedWithCode(1), "Iterating beyond end");
    EXPECT_EXIT(eraseForeignIterator(), ::testing::ExitedWithCode(1),
                "The specified iterator argument 'it' is invalid");
}

} // namespace
