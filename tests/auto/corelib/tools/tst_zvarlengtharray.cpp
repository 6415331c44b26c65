#include "corelib/tools/zvarlengtharray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace {

struct Tracked
{
    static int live;
    static int throwAt;     // construction number that throws; 0 never
    static int made;
    int v;
    Tracked() : v(7)
    {
        if (++made == throwAt)
            throw std::runtime_error("construction failed");
        ++live;
    }
    ~Tracked() { --live; }
};
int Tracked::live = 0;
int Tracked::throwAt = 0;
int Tracked::made = 0;

template <typename A>
bool usesInlineBuffer(const A &a)
{
    const auto p = reinterpret_cast<std::uintptr_t>(a.data());
    const auto self = reinterpret_cast<std::uintptr_t>(&a);
    return p >= self && p < self + sizeof(A);
}

TEST(ZVarLengthArray, InlineUpToPreallocThenHeap)
{
    struct Case { int size; bool inlined; };
    const Case cases[] = { { 0, true }, { 1, true }, { 256, true }, { 257, false }, { 5000, false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        ZVarLengthArray<ushort> a(c.size);
        EXPECT_EQ(a.size(), c.size);
        EXPECT_EQ(usesInlineBuffer(a), c.inlined);
        for (int i = 0; i < a.size(); ++i)
            a[i] = ushort(i);
        for (int i = 0; i < a.size(); ++i)
            EXPECT_EQ(a.data()[i], ushort(i));
    }
    ZVarLengthArray<double, 16> small(16);
    EXPECT_TRUE(usesInlineBuffer(small));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(small.data()) % 8, 0u);
}

TEST(ZVarLengthArray, ElementsAreConstructedAndDestroyed)
{
    Tracked::live = Tracked::made = Tracked::throwAt = 0;
    for (int size : { 3, 16, 40 }) {
        SCOPED_TRACE(size);
        {
            ZVarLengthArray<Tracked, 16> a(size);
            EXPECT_EQ(Tracked::live, size);
            EXPECT_EQ(a[size - 1].v, 7);
        }
        EXPECT_EQ(Tracked::live, 0);
    }
    // A throwing constructor destroys what was built and frees the block.
    for (int size : { 10, 40 }) {
        Tracked::made = 0;
        Tracked::throwAt = 5;
        EXPECT_THROW((ZVarLengthArray<Tracked, 16>(size)), std::runtime_error);
        EXPECT_EQ(Tracked::live, 0);
    }
    Tracked::throwAt = 0;
}

TEST(ZVarLengthArrayDeathTest, Preconditions)
{
    EXPECT_DEATH(ZVarLengthArray<int> a(-1), "Size must be greater than or equal to 0.");
    ZVarLengthArray<int, 4> a(2);
    EXPECT_DEATH(a[2] = 0, "idx >= 0 && idx < s");
}

} // namespace
