#include "corelib/tools/zvector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Instance bookkeeping shared by the counting element types.
struct Census
{
    // Atomic: copies of one block are made and dropped on several threads.
    static std::atomic<int> live;
    static std::atomic<int> copies;
    static std::atomic<int> defaults;
    static std::atomic<int> faults;       // use of a dead or byte-moved fixed object
    static std::atomic<int> throwAfter;   // constructions left before one throws; -1 never
    static void reset() { live = copies = defaults = faults = 0; throwAfter = -1; }
    static void construction()
    {
        if (throwAfter == 0) {
            throwAfter = -1;
            throw std::runtime_error("construction failed");
        }
        if (throwAfter > 0)
            --throwAfter;
    }
};
std::atomic<int> Census::live{ 0 };
std::atomic<int> Census::copies{ 0 };
std::atomic<int> Census::defaults{ 0 };
std::atomic<int> Census::faults{ 0 };
std::atomic<int> Census::throwAfter{ -1 };

enum { Alive = 0x5afe, Dead = 0xdead };

// A fixed object remembers its address, so a byte move is caught on next use.
template <bool Fixed>
struct Counted
{
    int v;
    int state;
    const Counted *self;

    Counted() : v(0), state(Alive), self(this) { Census::construction(); ++Census::live; ++Census::defaults; }
    Counted(int x) : v(x), state(Alive), self(this) { ++Census::live; }
    Counted(const Counted &o) : v(o.v), state(Alive), self(this)
    {
        o.check();
        Census::construction();
        ++Census::live;
        ++Census::copies;
    }
    Counted &operator=(const Counted &o)
    {
        check();
        o.check();
        v = o.v;
        return *this;
    }
    ~Counted()
    {
        check();
        state = Dead;
        --Census::live;
    }
    void check() const
    {
        if (state != Alive || (Fixed && self != this))
            ++Census::faults;
    }
    bool operator==(const Counted &o) const { check(); o.check(); return v == o.v; }
};

typedef Counted<false> Movable;
typedef Counted<true> Fixed;

struct Point8
{
    int x, y;
};

} // namespace

Z_DECLARE_TYPEINFO(Movable, Z_RELOCATABLE_TYPE);
Z_DECLARE_TYPEINFO(Point8, Z_PLAIN_TYPE);

namespace {

template <typename T> int valueOf(const T &t) { return t.v; }
template <> int valueOf<int>(const int &t) { return t; }

template <typename T>
::testing::AssertionResult sameAs(const ZVector<T> &v, const std::vector<int> &model)
{
    if (v.size() != int(model.size()))
        return ::testing::AssertionFailure() << "size " << v.size() << " != " << model.size();
    if (v.capacity() < v.size())
        return ::testing::AssertionFailure() << "capacity " << v.capacity() << " < size";
    for (int i = 0; i < v.size(); ++i) {
        if (valueOf(v.constData()[i]) != model[size_t(i)])
            return ::testing::AssertionFailure() << "element " << i << ": " << valueOf(v.constData()[i])
                                                 << " != " << model[size_t(i)];
    }
    return ::testing::AssertionSuccess();
}

template <typename T>
class ZVectorKinds : public ::testing::Test
{
protected:
    void SetUp() override { Census::reset(); }
    void TearDown() override
    {
        EXPECT_EQ(Census::live, 0) << "elements leaked or destroyed twice";
        EXPECT_EQ(Census::faults, 0) << "dead or byte-moved element used";
    }
};

typedef ::testing::Types<int, Movable, Fixed> Kinds;
TYPED_TEST_SUITE(ZVectorKinds, Kinds);

// Long seeded run against std::vector over a few vectors that copy from each other,
// so shared blocks detach under every kind of write.
TYPED_TEST(ZVectorKinds, MatchesStdVectorOverRandomOperations)
{
    typedef TypeParam T;
    enum { Slots = 4 };
    std::mt19937 rng(20261216);
    auto rnd = [&rng](int n) { return n <= 0 ? 0 : int(rng() % unsigned(n)); };

    {
        ZVector<T> vec[Slots];
        std::vector<int> model[Slots];

        for (int step = 0; step < 4000; ++step) {
            const int s = rnd(Slots);
            const int o = rnd(Slots);
            ZVector<T> &v = vec[s];
            std::vector<int> &m = model[s];
            const int size = int(m.size());
            const int x = rnd(1000) + 1;
            const int op = rnd(26);
            SCOPED_TRACE(::testing::Message() << "step " << step << " op " << op << " slot " << s);

            switch (op) {
            case 0: case 1: v.append(T(x)); m.push_back(x); break;
            case 2: v.prepend(T(x)); m.insert(m.begin(), x); break;
            case 3: {
                const int i = rnd(size + 1), n = rnd(4);
                v.insert(i, n, T(x));
                m.insert(m.begin() + i, size_t(n), x);
                break;
            }
            case 4: if (size) {
                const int i = rnd(size), n = rnd(size - i + 1);
                v.remove(i, n);
                m.erase(m.begin() + i, m.begin() + i + n);
            } break;
            case 5: if (size) { v.removeLast(); m.pop_back(); } break;
            case 6: if (size) { v.removeFirst(); m.erase(m.begin()); } break;
            case 7: if (size) {
                const int i = rnd(size);
                EXPECT_EQ(valueOf(v.takeAt(i)), m[size_t(i)]);
                m.erase(m.begin() + i);
            } break;
            case 8: if (size) { const int i = rnd(size); v.replace(i, T(x)); m[size_t(i)] = x; } break;
            case 9: { const int n = rnd(size + 40); v.resize(n); m.resize(size_t(n), 0); break; }
            case 10: { v.reserve(rnd(size + 60)); break; }
            case 11: v.squeeze(); EXPECT_EQ(v.capacity(), v.size()); break;
            case 12: if (rnd(4) == 0) { v.clear(); m.clear(); } break;
            case 13: case 14: v = vec[o]; m = model[o]; break;
            case 15: {
                const std::vector<int> add = model[o];
                v += vec[o];
                m.insert(m.end(), add.begin(), add.end());
                break;
            }
            case 16: { const int n = rnd(3) ? -1 : rnd(20); v.fill(T(x), n); m.assign(size_t(n < 0 ? size : n), x); break; }
            case 17: {
                const int pos = rnd(size + 2), len = rnd(size + 2) - 1;
                ZVector<T> part = v.mid(pos, len);
                const int e = len < 0 || len > size - pos ? size : pos + len;
                std::vector<int> mp = pos < size ? std::vector<int>(m.begin() + pos, m.begin() + e)
                                                 : std::vector<int>();
                EXPECT_TRUE(sameAs(part, mp));
                v = part;
                m = mp;
                break;
            }
            case 18: if (size) { const int i = rnd(size); v[i] = T(x); m[size_t(i)] = x; } break;
            case 19: if (size) {
                const int i = rnd(size), n = rnd(size - i + 1);
                auto it = v.erase(v.begin() + i, v.begin() + i + n);
                EXPECT_EQ(it - v.begin(), i);
                m.erase(m.begin() + i, m.begin() + i + n);
            } break;
            case 20: v.setSharable(rnd(2) == 0); break;
            case 21: v.swap(vec[o]); m.swap(model[o]); break;
            case 22: if (size) {
                // The argument lives in the block that may be reallocated.
                const int i = rnd(size);
                v.append(v.at(i));
                m.push_back(m[size_t(i)]);
            } break;
            case 23: if (size) {
                const int i = rnd(size), at = rnd(size + 1);
                v.insert(at, 2, v.at(i));
                const int val = m[size_t(i)];
                m.insert(m.begin() + at, 2, val);
            } break;
            case 24: if (o != s) {
                v = std::move(vec[o]);
                m = model[o];
                model[o].clear();
                vec[o].clear();
            } break;
            case 25: {
                ZVector<T> copy(vec[o]);
                v = copy;
                m = model[o];
                break;
            }
            }

            std::set<const void *> blocks;
            int elements = 0;
            for (int k = 0; k < Slots; ++k) {
                ASSERT_TRUE(sameAs(vec[k], model[k])) << "slot " << k;
                if (!vec[k].isEmpty() && blocks.insert(vec[k].constData()).second)
                    elements += vec[k].size();
            }
            if (!std::is_same<T, int>::value) {
                ASSERT_EQ(Census::live, elements) << "constructed elements do not match the blocks";
            }
            ASSERT_EQ(Census::faults, 0);
        }
    }
}

TYPED_TEST(ZVectorKinds, WriteToOneCopyNeverShowsInTheOther)
{
    typedef TypeParam T;
    ZVector<T> a;
    for (int i = 0; i < 10; ++i)
        a.append(T(i));
    struct Write { const char *name; void (*apply)(ZVector<T> &); };
    const Write writes[] = {
        { "append", [](ZVector<T> &v) { v.append(T(99)); } },
        { "operator[]", [](ZVector<T> &v) { v[3] = T(99); } },
        { "data", [](ZVector<T> &v) { v.data()[0] = T(99); } },
        { "insert", [](ZVector<T> &v) { v.insert(5, 3, T(99)); } },
        { "remove", [](ZVector<T> &v) { v.remove(2, 4); } },
        { "removeLast", [](ZVector<T> &v) { v.removeLast(); } },
        { "removeFirst", [](ZVector<T> &v) { v.removeFirst(); } },
        { "resize down", [](ZVector<T> &v) { v.resize(2); } },
        { "resize up", [](ZVector<T> &v) { v.resize(40); } },
        { "fill", [](ZVector<T> &v) { v.fill(T(99)); } },
        { "first", [](ZVector<T> &v) { v.first() = T(99); } },
        { "begin", [](ZVector<T> &v) { *v.begin() = T(99); } },
        { "erase", [](ZVector<T> &v) { v.erase(v.begin() + 1, v.begin() + 3); } },
        { "operator+=", [](ZVector<T> &v) { v += v; } },
        { "squeeze", [](ZVector<T> &v) { v.squeeze(); v.data()[0] = T(99); } },
    };
    for (const Write &w : writes) {
        SCOPED_TRACE(w.name);
        ZVector<T> b = a;
        EXPECT_TRUE(b.isSharedWith(a));
        EXPECT_FALSE(a.isDetached());
        w.apply(b);
        EXPECT_FALSE(b.isSharedWith(a));
        EXPECT_TRUE(b.isDetached());
        ASSERT_EQ(a.size(), 10);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(valueOf(a.at(i)), i);
    }
    EXPECT_TRUE(a.isDetached());
}

TYPED_TEST(ZVectorKinds, FailedReallocationLeavesVectorUnchanged)
{
    typedef TypeParam T;
    if (std::is_same<T, int>::value)
        GTEST_SKIP() << "int constructors do not throw";
    for (bool shared : { false, true }) {
        SCOPED_TRACE(shared ? "shared" : "unshared");
        ZVector<T> v;
        for (int i = 0; i < 3; ++i)
            v.append(T(i + 1));
        ZVector<T> other;
        if (shared)
            other = v;
        const T *before = v.constData();
        const int capacity = v.capacity();
        // Fails while default-constructing the new tail, after the old elements
        // have already been placed in the new block.
        Census::throwAfter = 5;
        EXPECT_THROW(v.resize(100), std::runtime_error);
        Census::throwAfter = -1;
        EXPECT_EQ(v.constData(), before);
        EXPECT_EQ(v.capacity(), capacity);
        EXPECT_TRUE(sameAs(v, { 1, 2, 3 }));
        EXPECT_EQ(Census::live, 3);
    }
}

TEST(ZVector, RelocatableElementsMoveWithoutCopies)
{
    Census::reset();
    {
        ZVector<Movable> m;
        int c = Census::copies;
        int growths = 0;
        for (int i = 0; i < 1000; ++i) {
            const int capacity = m.capacity();
            m.append(Movable(i));
            growths += m.capacity() != capacity;
        }
        // One copy per append, plus the guarding local copy when the block grows;
        // the elements already there move by bytes.
        EXPECT_EQ(Census::copies - c, 1000 + growths);
        c = Census::copies;
        m.insert(0, Movable(-1));
        m.remove(0);
        EXPECT_EQ(Census::copies - c, 2) << "only the inserted value is copied (local, then slot)";

        ZVector<Fixed> f;
        c = Census::copies;
        for (int i = 0; i < 1000; ++i)
            f.append(Fixed(i));
        EXPECT_GT(Census::copies - c, 1500) << "growth copies fixed elements one by one";
        c = Census::copies;
        f.remove(0);
        EXPECT_EQ(Census::copies - c, 999) << "erase copy-constructs fixed elements into place";
    }
    EXPECT_EQ(Census::live, 0);
    EXPECT_EQ(Census::faults, 0);
}

// Capacities for elements of 4 and 8 bytes: the block (24-byte header plus elements)
// grows to the next power of two strictly above what is asked.
TEST(ZVector, GrowthFollowsTheCommonRule)
{
    static_assert(sizeof(ZArrayData) == 24, "header layout");
    struct Case { int elementSize; std::vector<int> capacities; };
    const Case cases[] = {
        { 4, { 2, 10, 26, 58, 122, 250 } },
        { 8, { 5, 13, 29, 61, 125, 253 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.elementSize);
        std::vector<int> seen;
        if (c.elementSize == 4) {
            ZVector<int> v;
            for (int i = 0; i < 250; ++i) {
                v.append(i);
                if (seen.empty() || seen.back() != v.capacity())
                    seen.push_back(v.capacity());
            }
        } else {
            ZVector<Point8> v;
            for (int i = 0; i < 253; ++i) {
                v.append(Point8{ i, i });
                if (seen.empty() || seen.back() != v.capacity())
                    seen.push_back(v.capacity());
            }
        }
        EXPECT_EQ(seen, c.capacities);
    }
}

TEST(ZVector, ResizeAndReserveCapacities)
{
    ZVector<Point8> v;
    v.append(Point8{ 1, 2 });
    EXPECT_EQ(v.capacity(), 5);
    v.reserve(7);
    EXPECT_EQ(v.capacity(), 7) << "reserve gives the exact capacity";

    ZVector<Point8> r;
    r.resize(10);
    EXPECT_EQ(r.capacity(), 13);
    EXPECT_EQ(r.at(9).x, 0) << "plain elements are zero-filled";
    const Point8 *block = r.constData();
    r.resize(8);
    EXPECT_EQ(r.capacity(), 13);
    EXPECT_EQ(r.constData(), block);
    r.resize(7);
    EXPECT_EQ(r.capacity(), 13) << "7 is not below 13 / 2";
    r.resize(3);
    EXPECT_EQ(r.capacity(), 5) << "3 is below 13 / 2: shrinks by the growth rule";

    // A reserved capacity is never given up by resize, only by squeeze.
    ZVector<int> k;
    k.reserve(100);
    k.resize(50);
    k.resize(1);
    EXPECT_EQ(k.capacity(), 100);
    k.resize(0);
    EXPECT_EQ(k.capacity(), 100);
    k.append(1);
    k.squeeze();
    EXPECT_EQ(k.capacity(), 1);
    k.resize(200);
    k.resize(1);
    EXPECT_LT(k.capacity(), 200) << "squeeze cleared the reservation";
}

TEST(ZVector, StaticNullAndEmptyStates)
{
    const void *null = ZArrayData::sharedNull()->data();
    const void *unsharableEmpty = ZTypedArrayData<int>::unsharableEmpty()->data();

    ZVector<int> v;
    EXPECT_EQ(v.constData(), null);
    EXPECT_EQ(v.capacity(), 0);
    EXPECT_FALSE(v.isDetached()) << "static headers count as shared";

    ZVector<int> z(0), n(0, 5);
    EXPECT_EQ(z.constData(), null);
    EXPECT_EQ(n.constData(), null);

    // data() detaches without allocating: onto the unsharable empty header.
    int *p = v.data();
    EXPECT_EQ(static_cast<const void *>(p), unsharableEmpty);
    EXPECT_TRUE(v.isDetached());
    EXPECT_EQ(v.capacity(), 0);
    ZVector<int> copy = v;
    EXPECT_FALSE(copy.isSharedWith(v));
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(copy.capacity(), 0);
    v.reserve(0);
    EXPECT_EQ(v.constData(), unsharableEmpty);

    v.setSharable(true);
    EXPECT_EQ(v.constData(), null);

    ZVector<int> e;
    e.append(1);
    e.removeLast();
    e.squeeze();
    EXPECT_EQ(e.constData(), null) << "squeeze of an empty vector returns to the shared null";
    e.append(1);
    e.clear();
    EXPECT_EQ(e.constData(), null);

    // Empty edits of a static header change nothing.
    ZVector<int> s;
    s.remove(0, 0);
    s += ZVector<int>();
    EXPECT_EQ(s.constData(), null);
}

TEST(ZVector, UnsharableVectorsCopyDeeply)
{
    ZVector<int> v;
    for (int i = 0; i < 6; ++i)
        v.append(i);
    v.setSharable(false);
    EXPECT_TRUE(v.isDetached());

    ZVector<int> copy = v;
    EXPECT_FALSE(copy.isSharedWith(v));
    EXPECT_EQ(copy, v);
    EXPECT_EQ(copy.capacity(), 6) << "a deep copy takes the size as its capacity";
    copy[0] = 42;
    EXPECT_EQ(v.at(0), 0);
    ZVector<int> copy2 = copy;
    EXPECT_TRUE(copy2.isSharedWith(copy)) << "the copy itself is sharable";

    ZVector<int> r;
    r << 1 << 2 << 3;
    r.reserve(40);
    r.setSharable(false);
    ZVector<int> reserved = r;
    EXPECT_FALSE(reserved.isSharedWith(r));
    EXPECT_EQ(reserved.capacity(), 40) << "a reserved capacity goes with the copy";
    EXPECT_EQ(reserved, r);

    // A new block is an ordinary one: growing gives up unsharability.
    r.reserve(100);
    EXPECT_TRUE(ZVector<int>(r).isSharedWith(r));

    v.setSharable(true);
    ZVector<int> shared = v;
    EXPECT_TRUE(shared.isSharedWith(v));

    // Making a shared vector unsharable detaches it first.
    ZVector<int> w = shared;
    w.setSharable(false);
    EXPECT_FALSE(w.isSharedWith(shared));
    EXPECT_EQ(w, shared);
}

TEST(ZVector, ReadingMembers)
{
    ZVector<int> v;
    v << 1 << 2 << 3 << 2 << 1;
    EXPECT_EQ(v.value(-1, 7), 7);
    EXPECT_EQ(v.value(5), 0);
    EXPECT_EQ(v.value(2), 3);

    struct Search { int t, from, index, last; };
    const Search searches[] = {
        { 2, 0, 1, -1 }, { 2, -3, 3, 1 }, { 1, 10, -1, 4 }, { 1, -6, 0, -1 },
        { 9, 0, -1, -1 }, { 2, 2, 3, 1 },
    };
    for (const Search &s : searches) {
        SCOPED_TRACE(::testing::Message() << s.t << " from " << s.from);
        EXPECT_EQ(v.indexOf(s.t, s.from), s.index);
        EXPECT_EQ(v.lastIndexOf(s.t, s.from), s.last);
    }
    EXPECT_EQ(v.lastIndexOf(1), 4);
    EXPECT_EQ(v.count(2), 2);
    EXPECT_TRUE(v.contains(3));
    EXPECT_FALSE(v.contains(4));
    EXPECT_TRUE(v.startsWith(1));
    EXPECT_FALSE(v.endsWith(2));
    EXPECT_FALSE(ZVector<int>().startsWith(0));

    EXPECT_EQ(v.mid(2, -1), (ZVector<int>() << 3 << 2 << 1));
    EXPECT_TRUE(v.mid(0, 5).isSharedWith(v));
    EXPECT_TRUE(v.mid(6, -1).isEmpty());
    EXPECT_EQ(v.mid(3, 0x7fffffff), (ZVector<int>() << 2 << 1)) << "huge length is clamped";

    ZVector<int> w = v;
    EXPECT_EQ(w, v);
    w.data();
    EXPECT_EQ(w, v) << "equal contents in different blocks";
    w[4] = 0;
    EXPECT_NE(w, v);
    EXPECT_NE(w, ZVector<int>());
    EXPECT_EQ(ZVector<int>(), ZVector<int>(0)) << "null and empty compare equal";
}

TEST(ZVector, EditingMembers)
{
    ZVector<int> v(3, 7);
    EXPECT_EQ(v.capacity(), 3);
    v.insert(3, 1, 8);
    EXPECT_EQ(v.last(), 8) << "insert at the size appends";
    EXPECT_EQ(v.takeFirst(), 7);
    EXPECT_EQ(v.takeLast(), 8);
    EXPECT_EQ(v.size(), 2);

    ZVector<int> shared = v;
    v.removeLast();
    EXPECT_EQ(shared.size(), 2) << "removeLast on a shared vector leaves the other copy";
    EXPECT_EQ(v.size(), 1);

    // An empty erase of a shared vector changes nothing and keeps it shared.
    ZVector<int> a = shared;
    a.remove(1, 0);
    EXPECT_TRUE(a.isSharedWith(shared));

    EXPECT_EQ(v.fill(4, 3), (ZVector<int>() << 4 << 4 << 4));
    EXPECT_EQ(v.fill(5), (ZVector<int>() << 5 << 5 << 5));
    EXPECT_EQ(v + v, ZVector<int>(6, 5));

    std::vector<int> stdv = { 1, 2, 3 };
    ZVector<int> fromStd = ZVector<int>::fromStdVector(stdv);
    EXPECT_EQ(fromStd.toStdVector(), stdv);
    EXPECT_EQ(fromStd.capacity(), 3);

    ZVector<int> moved = std::move(fromStd);
    EXPECT_EQ(fromStd.constData(), ZArrayData::sharedNull()->data());
    EXPECT_EQ(moved.size(), 3);

    // Move assignment yields the assigned vector itself, so chained edits land in it.
    ZVector<int> target;
    (target = std::move(moved)).append(4);
    EXPECT_EQ(target, (ZVector<int>() << 1 << 2 << 3 << 4));
}

// Copies of one block live on several threads; each detaches on its own.
TEST(ZVector, CopiesOnSeveralThreads)
{
    Census::reset();
    {
        ZVector<Movable> source;
        for (int i = 0; i < 50; ++i)
            source.append(Movable(i));
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&source, t] {
                for (int n = 0; n < 500; ++n) {
                    ZVector<Movable> copy = source;
                    ZVector<Movable> second = copy;
                    if (n % 2)
                        copy[n % 50] = Movable(-t);
                    second.removeLast();
                }
            });
        }
        for (std::thread &t : threads)
            t.join();
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(source.at(i).v, i);
        EXPECT_EQ(Census::live, 50);
        EXPECT_TRUE(source.isDetached()) << "every copy let go of the block";
    }
    EXPECT_EQ(Census::live, 0);
    EXPECT_EQ(Census::faults, 0);
}

TEST(ZVectorDeathTest, IndexChecks)
{
    ZVector<int> v(2);
    EXPECT_DEATH(v.at(2), "index out of range");
    EXPECT_DEATH(v.insert(3, 1, 0), "index out of range");
    EXPECT_DEATH(ZVector<int>(-1), "Size must be greater than or equal to 0.");
}

} // namespace

TEST(ZVectorListConversion, ElementsKeepTheirOrder)
{
    ZVector<int> v;
    for (int i = 0; i < 50; ++i)
        v.append(i * 3);
    const ZList<int> l = v.toList();
    ASSERT_EQ(l.size(), 50);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(l.at(i), i * 3);
    EXPECT_TRUE(ZVector<int>::fromList(l) == v);
    EXPECT_TRUE(ZList<int>::fromVector(v) == l);
    EXPECT_TRUE(ZVector<int>().toList().isEmpty());
    EXPECT_TRUE(ZList<int>().toVector().isEmpty());
}
