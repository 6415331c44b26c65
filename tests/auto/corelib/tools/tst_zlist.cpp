#include "corelib/tools/zlist.h"

// Nearly every file includes zlist.h: <list> must come only with zlist_std.h.
#if defined(_GLIBCXX_LIST)
#error "corelib/tools/zlist.h pulls in <list>"
#endif

#include "corelib/tools/zlist_std.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Instance counting; the three kinds below differ only in how the list stores them.
struct Tracker
{
    static int alive;
    static int throwOnCopyAfter; // -1: never
};
int Tracker::alive = 0;
int Tracker::throwOnCopyAfter = -1;

template <int Tag, size_t Pad>
struct CountedT
{
    int v;
    char pad[Pad];
    CountedT(int x = 0) : v(x) { ++Tracker::alive; }
    CountedT(const CountedT &o) : v(o.v)
    {
        if (Tracker::throwOnCopyAfter == 0)
            throw std::runtime_error("copy");
        if (Tracker::throwOnCopyAfter > 0)
            --Tracker::throwOnCopyAfter;
        ++Tracker::alive;
    }
    CountedT &operator=(const CountedT &o) = default;
    ~CountedT() { --Tracker::alive; }
    bool operator==(const CountedT &o) const { return v == o.v; }
};

typedef CountedT<0, 1> RelocatableCounted; // fits a slot, stored in place
typedef CountedT<1, 1> FixedCounted;       // fixed kind: heap copy
typedef CountedT<2, 32> LargeCounted;      // larger than a slot: heap copy

} // namespace

Z_DECLARE_TYPEINFO(RelocatableCounted, Z_RELOCATABLE_TYPE);
Z_DECLARE_TYPEINFO(LargeCounted, Z_RELOCATABLE_TYPE);

namespace {

template <class T>
const ZListData::Data *dataOf(const ZList<T> &l)
{
    static_assert(sizeof(ZList<T>) == sizeof(void *), "a list is one pointer");
    return *reinterpret_cast<const ZListData::Data *const *>(&l);
}

int valueOf(int v) { return v; }
template <class C> int valueOf(const C &c) { return c.v; }

template <class T>
::testing::AssertionResult sameAs(const ZList<T> &l, const std::vector<int> &model)
{
    if (l.size() != int(model.size()))
        return ::testing::AssertionFailure() << "size " << l.size() << " vs " << model.size();
    for (int i = 0; i < l.size(); ++i) {
        if (valueOf(l.at(i)) != model[size_t(i)])
            return ::testing::AssertionFailure() << "index " << i << ": " << valueOf(l.at(i)) << " vs "
                                                 << model[size_t(i)];
    }
    const ZListData::Data *d = dataOf(l);
    if (d->begin < 0 || d->begin > d->end || d->end > d->alloc)
        return ::testing::AssertionFailure() << "record bounds broken";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ZListData, GrowthRule)
{
    const struct { int n, slots; } cases[] = {
        { 1, 4 }, { 2, 4 }, { 3, 4 }, { 4, 12 }, { 11, 12 }, { 12, 28 }, { 27, 28 },
        { 28, 60 }, { 59, 60 }, { 60, 124 }, { 123, 124 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZListData::grow(c.n), c.slots) << "n = " << c.n;
}

// Exercises the slot engine directly so the record layout choices are visible.
class ZListDataLayout : public ::testing::Test
{
protected:
    ZListData p;
    void SetUp() override
    {
        p.d = const_cast<ZListData::Data *>(&ZListData::shared_null);
    }
    void TearDown() override
    {
        if (p.d != &ZListData::shared_null)
            p.dispose();
    }
    void make(int alloc, int begin, int count)
    {
        p.detach(alloc);
        p.d->begin = begin;
        p.d->end = begin + count;
        for (int i = 0; i < count; ++i)
            p.d->array[begin + i] = reinterpret_cast<void *>(zintptr(i + 1));
    }
    std::vector<zintptr> contents() const
    {
        std::vector<zintptr> v;
        for (void **s = p.begin(); s != p.end(); ++s)
            v.push_back(reinterpret_cast<zintptr>(*s));
        return v;
    }
};

TEST_F(ZListDataLayout, PrependOpensRoomAtTheFront)
{
    make(12, 0, 3);
    void **slot = p.prepend();
    EXPECT_EQ(slot - p.d->array, 5);
    EXPECT_EQ(p.d->begin, 5);
    EXPECT_EQ(p.d->end, 9);
    EXPECT_EQ(p.d->alloc, 12);
}

TEST_F(ZListDataLayout, PrependGrowsAFullerRecord)
{
    make(12, 0, 5);
    void **slot = p.prepend();
    EXPECT_EQ(p.d->alloc, 28);
    EXPECT_EQ(slot - p.d->array, 17);
    EXPECT_EQ(p.d->end, 23);
    *slot = nullptr;
    EXPECT_EQ(contents(), (std::vector<zintptr>{ 0, 1, 2, 3, 4, 5 }));
}

TEST_F(ZListDataLayout, AppendCompactsWhenTheFrontIsEmptyEnough)
{
    make(12, 9, 3); // used slots at the very end; begin - 1 >= 2 * 12 / 3
    void **slot = p.append();
    EXPECT_EQ(p.d->alloc, 12);
    EXPECT_EQ(p.d->begin, 0);
    EXPECT_EQ(slot - p.d->array, 3);
    *slot = reinterpret_cast<void *>(zintptr(4));
    EXPECT_EQ(contents(), (std::vector<zintptr>{ 1, 2, 3, 4 }));
}

TEST_F(ZListDataLayout, InsertAndRemoveMoveTheShorterSide)
{
    const struct { const char *what; int pos; bool insert; int begin, end; } cases[] = {
        { "insert 2 of 5 moves the head", 2, true, 3, 9 },
        { "insert 3 of 5 moves the tail", 3, true, 4, 10 },
        { "remove 2 of 5 moves the head", 2, false, 5, 9 },
        { "remove 3 of 5 moves the tail", 3, false, 4, 8 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        make(28, 4, 5);
        std::vector<zintptr> model = contents();
        if (c.insert) {
            *p.insert(c.pos) = reinterpret_cast<void *>(zintptr(99));
            model.insert(model.begin() + c.pos, 99);
        } else {
            p.remove(c.pos);
            model.erase(model.begin() + c.pos);
        }
        EXPECT_EQ(p.d->begin, c.begin);
        EXPECT_EQ(p.d->end, c.end);
        EXPECT_EQ(contents(), model);
        p.dispose();
        p.d = const_cast<ZListData::Data *>(&ZListData::shared_null);
    }
    // Even size, insertion at exactly half: the tail moves.
    make(28, 4, 4);
    p.insert(2);
    EXPECT_EQ(p.d->begin, 4);
    EXPECT_EQ(p.d->end, 9);
}

TEST_F(ZListDataLayout, MoveAndRangeRemoveKeepOrder)
{
    std::mt19937 rng(5);
    make(60, 20, 20);
    std::vector<zintptr> model = contents();
    for (int i = 0; i < 300; ++i) {
        const int size = p.size();
        if (size < 4) {
            break;
        }
        if (rng() % 4 == 0) {
            const int at = int(rng() % unsigned(size - 2));
            const int n = 1 + int(rng() % 2u);
            p.remove(at, n);
            model.erase(model.begin() + at, model.begin() + at + n);
            *p.append() = reinterpret_cast<void *>(zintptr(100 + i));
            model.push_back(100 + i);
        } else {
            const int from = int(rng() % unsigned(size));
            const int to = int(rng() % unsigned(size));
            p.move(from, to);
            const zintptr v = model[size_t(from)];
            model.erase(model.begin() + from);
            model.insert(model.begin() + to, v);
        }
        ASSERT_EQ(contents(), model) << "step " << i;
    }
}

template <class T>
class ZListTyped : public ::testing::Test
{
};
typedef ::testing::Types<int, RelocatableCounted, FixedCounted, LargeCounted> ListElementTypes;
TYPED_TEST_SUITE(ZListTyped, ListElementTypes);

TYPED_TEST(ZListTyped, RandomOperationsMatchStdVector)
{
    typedef TypeParam T;
    Tracker::alive = 0;
    {
        std::mt19937 rng(2024);
        ZList<T> list;
        std::vector<int> model;
        ZList<T> snapshot;
        std::vector<int> snapshotModel;
        for (int step = 0; step < 4000; ++step) {
            const int size = list.size();
            const int v = int(rng() % 50);
            const int i = size ? int(rng() % unsigned(size)) : 0;
            switch (rng() % 16) {
            case 0:
            case 1:
                list.append(T(v));
                model.push_back(v);
                break;
            case 2:
                list.prepend(T(v));
                model.insert(model.begin(), v);
                break;
            case 3: {
                const int at = int(rng() % unsigned(size + 3)) - 1; // out of range clamps
                list.insert(at, T(v));
                model.insert(model.begin() + zBound(0, at, size), v);
                break;
            }
            case 4:
                list.removeAt(size ? i : 0); // out of range does nothing
                if (size)
                    model.erase(model.begin() + i);
                break;
            case 5:
                if (size) {
                    EXPECT_EQ(valueOf(list.takeAt(i)), model[size_t(i)]);
                    model.erase(model.begin() + i);
                }
                break;
            case 6:
                if (size) {
                    const int to = int(rng() % unsigned(size));
                    list.move(i, to);
                    const int x = model[size_t(i)];
                    model.erase(model.begin() + i);
                    model.insert(model.begin() + to, x);
                }
                break;
            case 7:
                if (size) {
                    const int j = int(rng() % unsigned(size));
                    list.swap(i, j);
                    std::swap(model[size_t(i)], model[size_t(j)]);
                }
                break;
            case 8:
                if (size) {
                    list.replace(i, T(v));
                    model[size_t(i)] = v;
                }
                break;
            case 9:
                if (size) {
                    // The value comes from the list itself.
                    const int target = model[size_t(i)];
                    const int removed = list.removeAll(list.at(i));
                    const auto newEnd = std::remove(model.begin(), model.end(), target);
                    EXPECT_EQ(removed, int(model.end() - newEnd));
                    model.erase(newEnd, model.end());
                }
                break;
            case 10:
                if (size) {
                    const int j = i + int(rng() % unsigned(size - i + 1));
                    list.erase(list.begin() + i, list.begin() + j);
                    model.erase(model.begin() + i, model.begin() + j);
                }
                break;
            case 11:
                snapshot = list;
                snapshotModel = model;
                break;
            case 12:
                if (size)
                    list.append(list.at(i)); // an element of this very list
                if (size)
                    model.push_back(model[size_t(i)]);
                break;
            case 13:
                if (size < 200) {
                    list += snapshot;
                    model.insert(model.end(), snapshotModel.begin(), snapshotModel.end());
                }
                break;
            case 14: {
                const int len = int(rng() % 8) - 1;
                ZList<T> m = list.mid(i, len);
                std::vector<int> mm(model.begin() + zMin(i, size),
                                    model.begin() + ((len < 0 || i + len > size) ? size : i + len));
                EXPECT_TRUE(sameAs(m, mm));
                break;
            }
            case 15:
                if (size > 100 || rng() % 8 == 0) {
                    list.clear();
                    model.clear();
                }
                break;
            }
            if (step % 200 == 0) {
                ASSERT_TRUE(sameAs(list, model)) << "step " << step;
                ASSERT_TRUE(sameAs(snapshot, snapshotModel)) << "step " << step;
            }
        }
        EXPECT_TRUE(sameAs(list, model));
        EXPECT_TRUE(sameAs(snapshot, snapshotModel));
        if (!std::is_same<T, int>::value) {
            EXPECT_GT(Tracker::alive, 0);
        }
    }
    EXPECT_EQ(Tracker::alive, 0);
}

TYPED_TEST(ZListTyped, ThrowingCopyLeavesTheListUnchanged)
{
    typedef TypeParam T;
    if (std::is_same<T, int>::value)
        GTEST_SKIP() << "int copies cannot throw";
    Tracker::alive = 0;
    {
        ZList<T> a;
        for (int i = 0; i < 20; ++i)
            a.append(T(i));
        ZList<T> b = a;
        Tracker::throwOnCopyAfter = 10;
        EXPECT_THROW(b.append(T(99)), std::runtime_error); // detach copy fails half-way
        Tracker::throwOnCopyAfter = -1;
        EXPECT_TRUE(b.isSharedWith(a));
        b.detach();
        const T extra(7);
        for (int kind = 0; kind < 3; ++kind) {
            Tracker::throwOnCopyAfter = 0;
            if (kind == 0) {
                EXPECT_THROW(b.append(extra), std::runtime_error);
            }
            else if (kind == 1)
                EXPECT_THROW(b.prepend(extra), std::runtime_error);
            else
                EXPECT_THROW(b.insert(5, extra), std::runtime_error);
            Tracker::throwOnCopyAfter = -1;
            EXPECT_EQ(b.size(), 20);
            EXPECT_EQ(b, a);
        }
        EXPECT_EQ(Tracker::alive, 40 + 1);
    }
    EXPECT_EQ(Tracker::alive, 0);
}

TEST(ZList, SharedNullAndDetachRules)
{
    ZList<int> a;
    EXPECT_EQ(dataOf(a), &ZListData::shared_null);
    EXPECT_TRUE(ZListData::shared_null.ref.isStatic());
    ZList<int> b = a;
    EXPECT_TRUE(b.isSharedWith(a));
    b.detachShared();
    EXPECT_EQ(dataOf(b), &ZListData::shared_null);
    b.detach();
    EXPECT_NE(dataOf(b), &ZListData::shared_null);
    EXPECT_EQ(dataOf(b)->alloc, 0);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a.constBegin() == a.constEnd());
    EXPECT_EQ(a.value(0, 5), 5);
    EXPECT_EQ(a.value(-1), 0);
    EXPECT_EQ(a.indexOf(1), -1);
    EXPECT_EQ(a.lastIndexOf(1), -1);
    EXPECT_FALSE(a.startsWith(1));
}

TEST(ZList, CopiesShareAndWritesDetach)
{
    ZList<std::string> a{ "x", "y", "z" };
    ZList<std::string> b = a;
    EXPECT_TRUE(b.isSharedWith(a));
    b[1] = "changed";
    EXPECT_FALSE(b.isSharedWith(a));
    EXPECT_EQ(a.at(1), "y");
    EXPECT_EQ(b.at(1), "changed");

    ZList<std::string> c = a;
    *c.begin() = "first";
    EXPECT_EQ(a.first(), "x");
    c = a;
    c.erase(c.begin() + 1); // iterator taken before detaching is re-aimed
    EXPECT_EQ(a.size(), 3);
    EXPECT_EQ(c, (ZList<std::string>{ "x", "z" }));
}

TEST(ZList, UnsharableCopiesAreDeepWithSameLayout)
{
    ZList<int> a;
    for (int i = 0; i < 5; ++i)
        a.prepend(i);
    a.setSharable(false);
    ZList<int> b = a;
    EXPECT_FALSE(b.isSharedWith(a));
    EXPECT_EQ(dataOf(b)->alloc, dataOf(a)->alloc);
    EXPECT_EQ(dataOf(b)->begin, dataOf(a)->begin);
    EXPECT_EQ(dataOf(b)->end, dataOf(a)->end);
    EXPECT_EQ(a, b);
    b[0] = 42;
    EXPECT_EQ(a.at(0), 4);

    ZList<int> empty;
    empty.setSharable(false);
    EXPECT_NE(dataOf(empty), &ZListData::shared_null);
    empty.setSharable(true);
    ZList<int> e2 = empty;
    EXPECT_TRUE(e2.isSharedWith(empty));
}

TEST(ZList, SearchMidAndValue)
{
    const ZList<int> l{ 1, 2, 3, 2, 1 };
    const struct { int value, from, index, lastIndex; } cases[] = {
        { 2, 0, 1, -1 }, { 2, 2, 3, 1 }, { 2, 4, -1, 3 }, { 1, -1, 4, 4 }, { 1, -3, 4, 0 }, { 3, 10, -1, 2 }, { 9, 0, -1, -1 },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(l.indexOf(c.value, c.from), c.index) << c.value << " from " << c.from;
        EXPECT_EQ(l.lastIndexOf(c.value, c.from), c.lastIndex) << c.value << " from " << c.from;
    }
    EXPECT_EQ(l.count(2), 2);
    EXPECT_TRUE(l.contains(3));
    EXPECT_EQ(l.mid(2, -1), (ZList<int>{ 3, 2, 1 }));
    EXPECT_TRUE(l.mid(0, -1).isSharedWith(l));
    EXPECT_TRUE(l.mid(7, -1).isEmpty());
    EXPECT_EQ(l.value(4), 1);
    EXPECT_EQ(l.value(5, -7), -7);
    EXPECT_TRUE(l.startsWith(1));
    EXPECT_TRUE(l.endsWith(1));
    const std::list<int> asStd = l.toStdList();
    EXPECT_EQ(asStd, (std::list<int>{ 1, 2, 3, 2, 1 }));
    EXPECT_EQ(ZList<int>::fromStdList(std::list<int>{ 4, 5 }), (ZList<int>{ 4, 5 }));
    EXPECT_EQ(ZList<int>::fromStdList(asStd), l);
    ZList<int> m = l;
    EXPECT_TRUE(m.removeOne(2));
    EXPECT_EQ(m, (ZList<int>{ 1, 3, 2, 1 }));
    EXPECT_EQ(m.takeFirst(), 1);
    EXPECT_EQ(m.takeLast(), 1);
    EXPECT_EQ(m + l, (ZList<int>{ 3, 2, 1, 2, 3, 2, 1 }));
}

TEST(ZList, ReserveOnSharedAndUnsharedRecords)
{
    ZList<int> a{ 1, 2 };
    ZList<int> b = a;
    b.reserve(100);
    EXPECT_GE(dataOf(b)->alloc, 100);
    EXPECT_FALSE(b.isSharedWith(a));
    EXPECT_EQ(a, b);
    const ZListData::Data *before = dataOf(b);
    for (int i = 0; i < 90; ++i)
        b.append(i);
    EXPECT_EQ(dataOf(b), before); // no reallocation within the reserved room
}

#if defined(ZO_DEBUG)
TEST(ZListDeathTest, IndexChecks)
{
    ZList<int> l{ 1 };
    EXPECT_DEATH(l.takeAt(1), "index out of range");
    EXPECT_DEATH(l.at(-1), "index out of range");
}
#endif
