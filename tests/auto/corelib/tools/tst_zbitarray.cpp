#include "corelib/tools/zbitarray.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

typedef std::vector<bool> Model;

const uchar *storage(ZBitArray &a)
{
    return reinterpret_cast<const uchar *>(a.data_ptr()->data());
}

ZBitArray fromModel(const Model &m)
{
    ZBitArray a(int(m.size()));
    for (size_t i = 0; i < m.size(); ++i)
        if (m[i])
            a.setBit(int(i));
    return a;
}

// Size, every bit, both counts, and the storage against one built bit by bit: equal
// storages mean equal padding, so stray bits past the end are caught too.
::testing::AssertionResult matches(const ZBitArray &a, const Model &m)
{
    if (a.size() != int(m.size()))
        return ::testing::AssertionFailure() << "size " << a.size() << " != " << m.size();
    int ones = 0;
    for (size_t i = 0; i < m.size(); ++i) {
        if (a.testBit(int(i)) != m[i])
            return ::testing::AssertionFailure() << "bit " << i << " differs";
        ones += m[i];
    }
    if (a.count(true) != ones || a.count(false) != int(m.size()) - ones)
        return ::testing::AssertionFailure() << "count " << a.count(true) << " != " << ones;
    if (!m.empty() && a != fromModel(m))
        return ::testing::AssertionFailure() << "storage differs (padding bits set?)";
    return ::testing::AssertionSuccess();
}

Model randomModel(std::mt19937 &rng, int maxSize)
{
    Model m(std::uniform_int_distribution<int>(0, maxSize)(rng));
    for (size_t i = 0; i < m.size(); ++i)
        m[i] = rng() & 1;
    return m;
}

} // namespace

TEST(ZBitArray, StorageLayout)
{
    ZBitArray a(3, true);
    EXPECT_EQ(a.data_ptr()->size, 2);
    EXPECT_EQ(storage(a)[0], 13);
    EXPECT_EQ(storage(a)[1], 0x07);
    EXPECT_EQ(a.size(), 3);
    EXPECT_EQ(a.count(true), 3);

    ZBitArray b(16, true);
    EXPECT_EQ(b.data_ptr()->size, 3);
    EXPECT_EQ(storage(b)[0], 8);
    EXPECT_EQ(storage(b)[2], 0xff);

    ZBitArray inv = ~ZBitArray(3);
    EXPECT_EQ(inv.count(true), 3);
    EXPECT_EQ(storage(inv)[1], 0x07);
}

TEST(ZBitArray, NullAndEmpty)
{
    ZBitArray def;
    EXPECT_TRUE(def.isNull());
    EXPECT_TRUE(def.isEmpty());
    EXPECT_EQ(def.size(), 0);
    EXPECT_EQ(def.count(false), 0);

    ZBitArray zero(0);
    EXPECT_FALSE(zero.isNull());
    EXPECT_TRUE(zero.isEmpty());
    EXPECT_EQ(zero.size(), 0);

    ZBitArray shrunk(5, true);
    shrunk.resize(0);
    EXPECT_FALSE(shrunk.isNull());
    EXPECT_TRUE(shrunk.isEmpty());

    shrunk.clear();
    EXPECT_TRUE(shrunk.isNull());
    EXPECT_EQ(def, zero); // null and empty compare equal
}

TEST(ZBitArray, ShrinkAndRegrowClearsOldBits)
{
    ZBitArray a(3, true);
    a.resize(2);
    a.resize(3);
    EXPECT_TRUE(matches(a, Model{true, true, false}));

    // Regrowing within the old capacity, and across several bytes.
    ZBitArray b(16, true);
    b.resize(3);
    b.resize(10);
    EXPECT_TRUE(matches(b, Model{true, true, true, false, false, false, false, false, false, false}));

    ZBitArray c(40, true);
    c.truncate(9);
    c.truncate(20); // no effect: not smaller
    EXPECT_EQ(c.size(), 9);
    c.resize(40);
    EXPECT_EQ(c.count(true), 9);
}

TEST(ZBitArray, OperatorsOnUnequalSizes)
{
    const ZBitArray a(10, true), b(4, true);
    Model first4(10, false);
    for (int i = 0; i < 4; ++i)
        first4[i] = true;
    Model last6(10, true);
    for (int i = 0; i < 4; ++i)
        last6[i] = false;

    EXPECT_TRUE(matches(a & b, first4));
    EXPECT_TRUE(matches(b & a, first4));
    EXPECT_TRUE(matches(a | b, Model(10, true)));
    EXPECT_TRUE(matches(b | a, Model(10, true)));
    EXPECT_TRUE(matches(a ^ b, last6));
    EXPECT_TRUE(matches(b ^ a, last6));
    EXPECT_TRUE(matches(a & ZBitArray(), Model(10, false)));
    EXPECT_TRUE(matches(ZBitArray() | b, Model(4, true)));
}

TEST(ZBitArray, SingleBitsAndReferences)
{
    ZBitArray a(9);
    EXPECT_FALSE(a.toggleBit(8));
    EXPECT_TRUE(a.toggleBit(8));
    EXPECT_FALSE(a.testBit(8));

    a[0] = true;
    a[uint(1)] = a[0];
    EXPECT_TRUE(a.at(1));
    EXPECT_FALSE(!a[1]);
    a.setBit(1, false);
    EXPECT_FALSE(static_cast<const ZBitArray &>(a)[1]);

    EXPECT_TRUE(a.fill(true, 12));
    EXPECT_TRUE(matches(a, Model(12, true)));
    EXPECT_TRUE(a.fill(false));
    EXPECT_TRUE(matches(a, Model(12, false)));
}

TEST(ZBitArray, CopiesShareUntilWritten)
{
    ZBitArray a(20, true);
    ZBitArray b = a;
    EXPECT_FALSE(a.isDetached());
    b.clearBit(3);
    EXPECT_TRUE(a.isDetached());
    EXPECT_TRUE(matches(a, Model(20, true)));
    EXPECT_EQ(b.count(true), 19);

    ZBitArray c = a;
    c.fill(false, 0, 20);
    c |= ZBitArray(30, false);
    EXPECT_EQ(a.count(true), 20);
    EXPECT_EQ(c.size(), 30);
}

TEST(ZBitArray, AssertionsOnBadIndexAndSize)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ZBitArray(3).testBit(3), ::testing::ExitedWithCode(1), "uint\\(i\\) < uint\\(size\\(\\)\\)");
    EXPECT_EXIT(ZBitArray(-1), ::testing::ExitedWithCode(1), "Size must be greater than or equal to 0.");
}

// Random operations checked step by step against std::vector<bool>.
TEST(ZBitArray, RandomOperationsMatchVectorOfBool)
{
    std::mt19937 rng(20240601);
    for (int round = 0; round < 60; ++round) {
        Model m = randomModel(rng, 70);
        ZBitArray a = fromModel(m);
        for (int step = 0; step < 120; ++step) {
            const int n = int(m.size());
            const int op = std::uniform_int_distribution<int>(0, 10)(rng);
            auto index = [&] { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
            SCOPED_TRACE(::testing::Message() << "round " << round << " step " << step << " op " << op);
            switch (op) {
            case 0:
                if (n) { const int i = index(); a.setBit(i); m[i] = true; }
                break;
            case 1:
                if (n) { const int i = index(); a.clearBit(i); m[i] = false; }
                break;
            case 2:
                if (n) {
                    const int i = index();
                    ASSERT_EQ(a.toggleBit(i), bool(m[i]));
                    m[i] = !m[i];
                }
                break;
            case 3: { // range fill, also empty and reversed ranges
                const int b = std::uniform_int_distribution<int>(0, n)(rng);
                const int e = std::uniform_int_distribution<int>(0, n)(rng);
                const bool v = rng() & 1;
                a.fill(v, b, e);
                for (int i = b; i < e; ++i)
                    m[i] = v;
                break;
            }
            case 4: {
                const int s = std::uniform_int_distribution<int>(0, 80)(rng);
                a.resize(s);
                m.resize(s, false);
                break;
            }
            case 5: {
                const int s = std::uniform_int_distribution<int>(0, 80)(rng);
                a.truncate(s);
                if (s < n)
                    m.resize(s);
                break;
            }
            case 6: case 7: case 8: {
                const Model o = randomModel(rng, 80);
                const ZBitArray other = fromModel(o);
                m.resize(std::max(m.size(), o.size()), false);
                for (size_t i = 0; i < m.size(); ++i) {
                    const bool ob = i < o.size() && o[i];
                    m[i] = op == 6 ? (m[i] && ob) : op == 7 ? (m[i] || ob) : (m[i] != ob);
                }
                if (op == 6) a &= other; else if (op == 7) a |= other; else a ^= other;
                ASSERT_TRUE(matches(other, o)); // the right operand is untouched
                break;
            }
            case 9:
                a = ~a;
                m.flip();
                break;
            case 10: { // a copy keeps its bits while the original changes
                const ZBitArray copy = a;
                const Model snapshot = m;
                if (n) { const int i = index(); a.toggleBit(i); m[i] = !m[i]; }
                ASSERT_TRUE(matches(copy, snapshot));
                break;
            }
            }
            ASSERT_TRUE(matches(a, m));
        }
    }
}
