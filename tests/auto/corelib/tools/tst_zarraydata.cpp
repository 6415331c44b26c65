#include "corelib/tools/zarraydata.h"
#include "corelib/tools/zarraydata_p.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace {
struct Point { int x, y; };          // 8 bytes, alignment 4
struct PointF { double x, y; };      // 16 bytes, alignment 8
struct alignas(32) Wide { char c[32]; };
const int H = int(sizeof(ZArrayData));
}

TEST(ZArrayData, GrowthRule)
{
    struct { int alloc, extra, result; } cases[] = {
        {0, 0, 1}, {0, 16, 16}, {1, 16, 16}, {16, 16, 48}, {17, 16, 48},
        {100, 16, 112}, {1000, 16, 1008}, {1 << 29, 16, (1 << 30) - 16},
        {(1 << 30) - 17, 16, (1 << 30) - 16},
        {0, H, 32 - H}, {8, H, 64 - H}, {39, H, 64 - H}, {40, H, 128 - H},
    };
    for (auto c : cases)
        EXPECT_EQ(zAllocMore(c.alloc, c.extra), c.result) << c.alloc << " + " << c.extra;
}

TEST(ZArrayDataDeathTest, GrowthRuleRejectsHugeRequests)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(zAllocMore((1 << 30) - 16, 16), ::testing::ExitedWithCode(1), "Requested size is too large!");
    EXPECT_EXIT(zAllocMore(-1, 0), ::testing::ExitedWithCode(1), "alloc >= 0 && extra >= 0");
}

TEST(ZArrayData, StaticHeaders)
{
    ZArrayData *null = ZArrayData::sharedNull();
    EXPECT_TRUE(null->ref.isStatic());
    EXPECT_EQ(null->size, 0);
    EXPECT_EQ(null->alloc, 0u);
    EXPECT_FALSE(null->isMutable());
    const char *zeros = static_cast<const char *>(null->data());
    for (int i = 0; i < H; ++i)
        EXPECT_EQ(zeros[i], 0);

    ZArrayData *empty = ZArrayData::allocate(1, 8, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty, null);
    EXPECT_EQ(empty->ref.load(), -1);
    EXPECT_EQ(empty->size, 0);
    EXPECT_EQ(*static_cast<const char *>(empty->data()), 0);
    EXPECT_TRUE(empty->ref.ref());   // static: counted never
    EXPECT_TRUE(empty->ref.deref());
    EXPECT_EQ(empty->ref.load(), -1);

    ZArrayData *unsharable = ZTypedArrayData<char>::unsharableEmpty();
    EXPECT_EQ(unsharable, ZArrayData::allocate(1, 8, 0, ZArrayData::Unsharable));
    EXPECT_EQ(unsharable->ref.load(), 0);
    EXPECT_FALSE(unsharable->ref.ref());
    EXPECT_FALSE(unsharable->ref.isShared());
    ZArrayData::deallocate(unsharable, 1, 8); // does nothing
    EXPECT_EQ(unsharable->ref.load(), 0);
}

TEST(ZArrayDataDeathTest, StaticDataCannotBeDeleted)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ZArrayData::deallocate(ZArrayData::allocate(1, 8, 0), 1, 8), ::testing::ExitedWithCode(1),
                "Static data can not be deleted");
}

TEST(ZArrayData, AllocateFillsTheHeader)
{
    ZArrayData *d = ZArrayData::allocate(1, 8, 17, ZArrayData::Grow);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ref.load(), 1);
    EXPECT_EQ(d->size, 0);
    EXPECT_EQ(int(d->alloc), zAllocMore(17, H)); // block of 64 bytes
    EXPECT_EQ(int(d->alloc) + H, 64);
    EXPECT_FALSE(d->capacityReserved);
    EXPECT_EQ(d->offset, H);
    std::memset(d->data(), 'x', d->alloc); // the whole capacity is writable
    ZArrayData::deallocate(d, 1, 8);

    d = ZArrayData::allocate(4, 8, 10, ZArrayData::Unsharable | ZArrayData::CapacityReserved);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ref.load(), 0);
    EXPECT_TRUE(d->capacityReserved);
    EXPECT_EQ(d->detachFlags(), ZArrayData::Unsharable | ZArrayData::CapacityReserved);
    EXPECT_EQ(d->cloneFlags(), ZArrayData::AllocationOptions(ZArrayData::CapacityReserved));
    EXPECT_EQ(d->detachCapacity(5), 10u);
    EXPECT_EQ(d->detachCapacity(20), 20u);
    d->capacityReserved = false;
    EXPECT_EQ(d->detachCapacity(5), 5u);
    ZArrayData::deallocate(d, 4, 8);

    d = ZArrayData::allocate(1, 8, 0, ZArrayData::RawData);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ref.load(), 1);
    EXPECT_EQ(d->alloc, 0u);
    ZArrayData::deallocate(d, 1, 8);
}

TEST(ZArrayData, ElementsAreAlignedForTheirType)
{
    ZTypedArrayData<Wide> *w = ZTypedArrayData<Wide>::allocate(3);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(zuintptr(w->data()) % 32, 0u);
    EXPECT_GE(w->offset, H);
    ZTypedArrayData<Wide>::deallocate(w);
}

TEST(ZArrayData, GrowthSequenceOfTypedArrays)
{
    // Growing one element at a time with Grow doubles the block each time.
    auto sequence = [](auto tag) {
        using T = decltype(tag);
        std::vector<int> capacities;
        size_t want = 1;
        for (int i = 0; i < 6; ++i) {
            auto *d = ZTypedArrayData<T>::allocate(want, ZArrayData::Grow);
            capacities.push_back(int(d->alloc));
            want = d->alloc + 1;
            ZTypedArrayData<T>::deallocate(d);
        }
        return capacities;
    };
    const std::vector<int> points = sequence(Point());
    const std::vector<int> pointsF = sequence(PointF());
    for (size_t i = 0; i < points.size(); ++i) {
        const int block = 1 << (6 + int(i)); // 64, 128, 256, ...
        EXPECT_EQ(points[i], (block - H) / 8) << i;
        EXPECT_EQ(pointsF[i], (block - H) / 16) << i;
        ASSERT_GT(points[i], i ? points[i - 1] : 0);
    }
}

TEST(ZArrayData, RefCountTransitions)
{
    ZArrayData *d = ZArrayData::allocate(1, 8, 4);
    EXPECT_FALSE(d->ref.isShared());
    EXPECT_TRUE(d->ref.ref());
    EXPECT_TRUE(d->ref.isShared());
    EXPECT_TRUE(d->ref.deref());
    EXPECT_FALSE(d->ref.isShared());
    EXPECT_TRUE(d->ref.setSharable(false));
    EXPECT_EQ(d->ref.load(), 0);
    EXPECT_FALSE(d->ref.setSharable(false));
    EXPECT_FALSE(d->ref.ref());
    EXPECT_TRUE(d->ref.setSharable(true));
    EXPECT_EQ(d->ref.load(), 1);
    EXPECT_FALSE(d->ref.deref()); // last owner
    ZArrayData::deallocate(d, 1, 8);
}

TEST(ZArrayData, RawDataPointsElsewhere)
{
    static const int values[] = {1, 2, 3};
    ZTypedArrayData<int> *d = ZTypedArrayData<int>::fromRawData(values, 3);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->data(), values);
    EXPECT_EQ(d->size, 3);
    EXPECT_EQ(d->alloc, 0u);
    int sum = 0;
    for (auto it = d->constBegin(); it != d->constEnd(); ++it)
        sum += *it;
    EXPECT_EQ(sum, 6);
    ZTypedArrayData<int>::deallocate(d);
}

TEST(ZArrayData, SizeStepsAreCheckedAtTheirLimits)
{
    const size_t Max31 = 0x7fffffff;
    const size_t G = size_t(1) << 30;
    struct { const char *name; size_t objectSize, header, capacity, block; } blocks[] = {
        {"largest alloc", 1, 24, Max31, 24 + Max31},
        {"alloc needs 32 bits", 1, 24, Max31 + 1, 0},
        {"bytes past int", 2, 24, Max31, 24 + 2 * Max31},
        {"bytes past size_t", size_t(1) << 34, 24, G, 0},
        {"header plus bytes past size_t", 1, SIZE_MAX - 10, 16, 0},
        {"block of PTRDIFF_MAX", size_t(PTRDIFF_MAX) - 24, 24, 1, size_t(PTRDIFF_MAX)},
        {"block past PTRDIFF_MAX", size_t(PTRDIFF_MAX) - 23, 24, 1, 0},
    };
    for (const auto &c : blocks)
        EXPECT_EQ(ZArrayDataOps::blockSize(c.objectSize, c.header, c.capacity), c.block) << c.name;

    // The growth rule takes bytes + header below 2^30; beyond, growth fails.
    struct { const char *name; size_t objectSize, header, capacity, grown; } growth[] = {
        {"largest growth", 1, 24, G - 25, G - 24},
        {"growth precondition", 1, 24, G - 24, 0},
        {"largest growth of units", 2, 24, G / 2 - 13, G / 2 - 12},
        {"units at the precondition", 2, 24, G / 2 - 12, 0},
        {"bytes that narrow to 4", 4, 24, 0x40000001, 0},
        {"bytes that narrow to 0", 2, 24, Max31 + 1, 0},
        {"bytes past size_t", size_t(1) << 34, 24, G, 0},
        {"header past the rule", 1, G, 1, 0},
    };
    for (const auto &c : growth)
        EXPECT_EQ(ZArrayDataOps::grownCapacity(c.objectSize, c.header, c.capacity), c.grown) << c.name;
}

TEST(ZArrayData, ImpossibleRequestsFailBeforeAllocating)
{
    // Each of these used to narrow or truncate into a small block (or a fatal
    // assertion) instead of reporting an allocation failure.
    const size_t Max31 = 0x7fffffff;
    struct { const char *name; size_t objectSize, alignment, capacity; ZArrayData::AllocationOptions options; } cases[] = {
        {"alloc needs 32 bits", 1, 8, Max31 + 1, ZArrayData::Default},
        {"units past 31 bits", 2, 8, Max31 + 1, ZArrayData::Default},
        {"capacity past 32 bits", 1, 8, size_t(1) << 32, ZArrayData::Default},
        {"bytes past size_t", size_t(1) << 34, 8, size_t(1) << 30, ZArrayData::Default},
        {"bytes past size_t, raw", SIZE_MAX / 2, 8, 3, ZArrayData::RawData},
        {"alignment padding past PTRDIFF_MAX", 1, size_t(1) << 63, 1, ZArrayData::Default},
        {"grown bytes narrow to 4", 4, 8, 0x40000001, ZArrayData::Grow},
        {"growth precondition", 1, 8, (size_t(1) << 30) - 24, ZArrayData::Grow},
        {"unsharable, past 31 bits", 8, 8, Max31 + 1, ZArrayData::Unsharable},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZArrayData::allocate(c.objectSize, c.alignment, c.capacity, c.options), nullptr) << c.name;

    // Just inside the growth limit for a 128 MiB block (larger successes would really allocate).
    const size_t below = (size_t(1) << 27) - size_t(H) - 1;
    ZArrayData *d = ZArrayData::allocate(1, 8, below, ZArrayData::Grow);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(size_t(d->alloc) + size_t(H), size_t(1) << 27);
    ZArrayData::deallocate(d, 1, 8);
}

TEST(ZArrayData, ArraysReportImpossibleCapacitiesAsAllocationFailures)
{
    ZByteArray bytes("abc");
    EXPECT_THROW(bytes.reserve(INT_MAX), std::bad_alloc); // 2^31 bytes: alloc would truncate to 0
    EXPECT_EQ(bytes, ZByteArray("abc"));
    EXPECT_LT(bytes.capacity(), 100);

    ZString text = ZString::fromLatin1("abc");
    EXPECT_THROW(text.reserve(INT_MAX), std::bad_alloc);
    EXPECT_THROW(text.resize(1 << 30), std::bad_alloc); // growth in bytes past int
    EXPECT_EQ(text, ZString::fromLatin1("abc"));

    ZString shared = text; // the detaching path
    EXPECT_THROW(shared.reserve(INT_MAX), std::bad_alloc);
    EXPECT_TRUE(shared.isSharedWith(text));
}
