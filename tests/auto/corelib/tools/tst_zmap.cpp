#include "corelib/tools/zmap.h"

// Public headers include zmap.h: <map> must come only with zmap_std.h.
#if defined(_GLIBCXX_MAP)
#error "corelib/tools/zmap.h pulls in <map>"
#endif

#include "corelib/tools/zmap_std.h"

#include <gtest/gtest.h>

#include <cstring>

#include <map>
#include <random>
#include <stdexcept>
#include <string>

namespace {

// Counts live instances so that leaks and double destructions show.
struct Counted
{
    static int alive;
    static int throwOnCopyAfter; // -1: never
    int v;
    Counted(int x = 0) : v(x) { ++alive; }
    Counted(const Counted &o) : v(o.v)
    {
        if (throwOnCopyAfter == 0)
            throw std::runtime_error("copy");
        if (throwOnCopyAfter > 0)
            --throwOnCopyAfter;
        ++alive;
    }
    Counted &operator=(const Counted &o) = default;
    ~Counted() { --alive; }
    bool operator==(const Counted &o) const { return v == o.v; }
    bool operator<(const Counted &o) const { return v < o.v; }
};
int Counted::alive = 0;
int Counted::throwOnCopyAfter = -1;

struct alignas(32) Wide
{
    int v;
    bool operator==(const Wide &o) const { return v == o.v; }
};

template <class K, class V>
const ZMapDataBase *dataOf(const ZMap<K, V> &m)
{
    static_assert(sizeof(ZMap<K, V>) == sizeof(void *), "a map is one pointer");
    return *reinterpret_cast<const ZMapDataBase *const *>(&m);
}

// Black height of the subtree, or -1 on any violated invariant.
int checkSubtree(const ZMapNodeBase *n, const ZMapNodeBase *parent, int *count)
{
    if (!n)
        return 1;
    ++*count;
    if (n->parent() != parent)
        return -1;
    if (n->parentAndColour & 2)
        return -1;
    if (n->color() == ZMapNodeBase::Red) {
        if ((n->left && n->left->color() == ZMapNodeBase::Red)
            || (n->right && n->right->color() == ZMapNodeBase::Red))
            return -1;
    }
    int l = checkSubtree(n->left, n, count);
    int r = checkSubtree(n->right, n, count);
    if (l < 0 || r < 0 || l != r)
        return -1;
    return l + (n->color() == ZMapNodeBase::Black ? 1 : 0);
}

::testing::AssertionResult isValidTree(const ZMapDataBase *d)
{
    if (d->header.parentAndColour != 0 || d->header.right)
        return ::testing::AssertionFailure() << "header links touched";
    const ZMapNodeBase *root = d->header.left;
    if (!root)
        return d->size == 0 ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "size without root";
    if (root->color() != ZMapNodeBase::Black)
        return ::testing::AssertionFailure() << "red root";
    int count = 0;
    if (checkSubtree(root, &d->header, &count) < 0)
        return ::testing::AssertionFailure() << "red-black property violated";
    if (count != d->size)
        return ::testing::AssertionFailure() << "size " << d->size << " but " << count << " nodes";
    const ZMapNodeBase *leftmost = root;
    while (leftmost->left)
        leftmost = leftmost->left;
    if (d->mostLeftNode != leftmost)
        return ::testing::AssertionFailure() << "stale leftmost node";
    return ::testing::AssertionSuccess();
}

template <class Map, class Model>
::testing::AssertionResult sameContents(const Map &m, const Model &model)
{
    if (m.size() != int(model.size()))
        return ::testing::AssertionFailure() << "size " << m.size() << " vs " << model.size();
    auto it = m.constBegin();
    for (const auto &kv : model) {
        if (it == m.constEnd() || !(it.key() == kv.first) || !(it.value() == kv.second))
            return ::testing::AssertionFailure() << "mismatch at key " << kv.first;
        ++it;
    }
    if (it != m.constEnd())
        return ::testing::AssertionFailure() << "extra entries";
    // Backwards from the end as well, through previousNode.
    auto rit = m.constEnd();
    for (auto mi = model.rbegin(); mi != model.rend(); ++mi) {
        --rit;
        if (!(rit.key() == mi->first))
            return ::testing::AssertionFailure() << "backward mismatch at key " << mi->first;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ZMap, SharedNullAndEmptyMaps)
{
    EXPECT_TRUE(ZMapDataBase::shared_null.ref.isStatic());
    ZMap<int, int> a;
    EXPECT_EQ(dataOf(a), &ZMapDataBase::shared_null);
    EXPECT_TRUE(a.constBegin() == a.constEnd());
    EXPECT_FALSE(a.contains(3));
    EXPECT_EQ(a.value(3, 7), 7);
    ZMap<int, int> b(a);
    EXPECT_TRUE(b.isSharedWith(a));

    // A write leaves the null for a fresh record; removing everything keeps that record.
    b.insert(1, 1);
    EXPECT_NE(dataOf(b), &ZMapDataBase::shared_null);
    EXPECT_EQ(dataOf(a), &ZMapDataBase::shared_null);
    EXPECT_EQ(b.remove(3), 0);
    EXPECT_EQ(b.remove(1), 1);
    EXPECT_TRUE(b.isEmpty());
    EXPECT_TRUE(b.begin() == b.end());
    EXPECT_EQ(a, b);
    EXPECT_TRUE(isValidTree(dataOf(b)));
}

TEST(ZMap, RandomOperationsMatchStdMap)
{
    std::mt19937 rng(12345);
    ZMap<int, int> map;
    std::map<int, int> model;
    ZMap<int, int> snapshot;
    std::map<int, int> snapshotModel;
    for (int step = 0; step < 6000; ++step) {
        const int key = int(rng() % 300);
        const int value = int(rng() % 1000);
        switch (rng() % 9) {
        case 0:
        case 1:
        case 2:
            map.insert(key, value);
            model[key] = value;
            break;
        case 3:
            map[key] += value;
            model[key] += value;
            break;
        case 4:
            EXPECT_EQ(map.remove(key), int(model.erase(key)));
            break;
        case 5: {
            auto it = map.find(key);
            auto mit = model.find(key);
            ASSERT_EQ(it == map.end(), mit == model.end());
            if (mit != model.end()) {
                auto next = map.erase(it);
                auto mnext = model.erase(mit);
                ASSERT_EQ(next == map.end(), mnext == model.end());
                if (mnext != model.end()) {
                    EXPECT_EQ(next.key(), mnext->first);
                }
            }
            break;
        }
        case 6:
            EXPECT_EQ(map.take(key), model.count(key) ? model[key] : 0);
            model.erase(key);
            break;
        case 7: {
            auto lb = map.constFind(key);
            EXPECT_EQ(lb == map.constEnd(), model.find(key) == model.end());
            auto l = static_cast<const ZMap<int, int> &>(map).lowerBound(key);
            auto ml = model.lower_bound(key);
            ASSERT_EQ(l == map.constEnd(), ml == model.end());
            if (ml != model.end()) {
                EXPECT_EQ(l.key(), ml->first);
            }
            auto u = static_cast<const ZMap<int, int> &>(map).upperBound(key);
            auto mu = model.upper_bound(key);
            ASSERT_EQ(u == map.constEnd(), mu == model.end());
            if (mu != model.end()) {
                EXPECT_EQ(u.key(), mu->first);
            }
            break;
        }
        case 8:
            // Share, then keep writing to the original: the snapshot must not move.
            snapshot = map;
            snapshotModel = model;
            EXPECT_TRUE(snapshot.isSharedWith(map));
            break;
        }
        if (step % 25 == 0) {
            ASSERT_TRUE(isValidTree(dataOf(map))) << "step " << step;
            ASSERT_TRUE(sameContents(map, model)) << "step " << step;
            ASSERT_TRUE(sameContents(snapshot, snapshotModel)) << "step " << step;
        }
    }
    EXPECT_TRUE(isValidTree(dataOf(map)));
    EXPECT_TRUE(sameContents(map, model));
    EXPECT_TRUE(sameContents(snapshot, snapshotModel));
    EXPECT_EQ(map.toStdMap(), model);
    EXPECT_TRUE((ZMap<int, int>(model) == map));
}

TEST(ZMap, RedBlackInvariantsUnderOrderedAndRandomChurn)
{
    // Ascending, descending and random insertion orders, then erasing half at random.
    const std::vector<std::string> orders = { "ascending", "descending", "random" };
    for (const std::string &order : orders) {
        SCOPED_TRACE(order);
        std::mt19937 rng(7);
        ZMap<int, int> map;
        std::vector<int> keys;
        for (int i = 0; i < 1000; ++i)
            keys.push_back(order == "descending" ? 1000 - i : i);
        if (order == "random")
            std::shuffle(keys.begin(), keys.end(), rng);
        for (int k : keys) {
            map.insert(k, -k);
            ASSERT_TRUE(isValidTree(dataOf(map)));
        }
        EXPECT_EQ(map.firstKey(), order == "descending" ? 1 : 0);
        std::shuffle(keys.begin(), keys.end(), rng);
        for (int i = 0; i < 500; ++i) {
            map.remove(keys[size_t(i)]);
            ASSERT_TRUE(isValidTree(dataOf(map)));
        }
        EXPECT_EQ(map.size(), 500);
    }
}

TEST(ZMap, LeftmostNodeFollowsInsertAndErase)
{
    ZMap<int, int> map;
    for (int k : { 10, 20, 30 })
        map.insert(k, k);
    EXPECT_EQ(map.constBegin().key(), 10);
    map.insert(5, 5);
    EXPECT_EQ(map.constBegin().key(), 5);
    EXPECT_TRUE(isValidTree(dataOf(map)));
    map.erase(map.begin());
    EXPECT_EQ(map.constBegin().key(), 10);
    EXPECT_TRUE(isValidTree(dataOf(map)));
    // The leftmost node with a right child hands over to that child, otherwise to its parent.
    ZMap<int, int> m2;
    for (int k : { 10, 5, 20, 7 })
        m2.insert(k, k);
    m2.erase(m2.begin());
    EXPECT_EQ(m2.constBegin().key(), 7);
    EXPECT_TRUE(isValidTree(dataOf(m2)));
    m2.erase(m2.begin());
    EXPECT_EQ(m2.constBegin().key(), 10);
    EXPECT_TRUE(isValidTree(dataOf(m2)));

    // Stepping forward from the last node reaches the end, and back again.
    auto last = map.constEnd();
    --last;
    EXPECT_EQ(last.key(), 30);
    EXPECT_TRUE(last + 1 == map.constEnd());
}

TEST(ZMap, CopiesShareUntilWrittenAndKeepShape)
{
    ZMap<int, int> a;
    for (int i = 0; i < 100; ++i)
        a.insert(i * 7 % 101, i);
    ZMap<int, int> b = a;
    EXPECT_TRUE(b.isSharedWith(a));
    EXPECT_FALSE(a.isDetached());

    b[1000] = 1;
    EXPECT_FALSE(b.isSharedWith(a));
    EXPECT_FALSE(a.contains(1000));
    EXPECT_EQ(a.size(), 100);
    EXPECT_EQ(b.size(), 101);
    EXPECT_TRUE(isValidTree(dataOf(b)));

    // The copy reproduces shape and colours node for node.
    ZMap<int, int> c = a;
    c.detach();
    auto ai = a.constBegin();
    auto ci = c.constBegin();
    for (; ai != a.constEnd(); ++ai, ++ci) {
        // An iterator is one node pointer.
        const ZMapNodeBase *an;
        const ZMapNodeBase *cn;
        static_assert(sizeof ai == sizeof an, "iterator holds one pointer");
        std::memcpy(&an, &ai, sizeof an);
        std::memcpy(&cn, &ci, sizeof cn);
        EXPECT_EQ(an->color(), cn->color());
        EXPECT_EQ(an->left == nullptr, cn->left == nullptr);
        EXPECT_EQ(an->right == nullptr, cn->right == nullptr);
    }
    EXPECT_EQ(a, c);

    // An unsharable map is deep-copied.
    ZMap<int, int> u = a;
    u.setSharable(false);
    ZMap<int, int> v = u;
    EXPECT_FALSE(v.isSharedWith(u));
    EXPECT_EQ(v, u);
    u.setSharable(true);
    ZMap<int, int> w = u;
    EXPECT_TRUE(w.isSharedWith(u));
}

TEST(ZMap, MultiMapMatchesModelWithNewestFirst)
{
    std::mt19937 rng(99);
    ZMultiMap<int, int> map;
    std::multimap<int, int> model; // hinted insert at lower_bound puts the newest first
    for (int step = 0; step < 4000; ++step) {
        const int key = int(rng() % 40);
        const int value = int(rng() % 8);
        switch (rng() % 6) {
        case 0:
        case 1:
        case 2:
            map.insert(key, value);
            model.insert(model.lower_bound(key), std::make_pair(key, value));
            break;
        case 3: {
            int removed = 0;
            for (auto it = model.lower_bound(key); it != model.upper_bound(key);) {
                if (it->second == value) {
                    it = model.erase(it);
                    ++removed;
                } else {
                    ++it;
                }
            }
            EXPECT_EQ(map.remove(key, value), removed);
            break;
        }
        case 4: {
            EXPECT_EQ(map.count(key), int(model.count(key)));
            ZList<int> values = map.values(key);
            auto range = model.equal_range(key);
            int i = 0;
            for (auto it = range.first; it != range.second; ++it, ++i)
                ASSERT_EQ(values.at(i), it->second);
            EXPECT_EQ(values.size(), i);
            if (range.first != range.second) {
                EXPECT_EQ(map.value(key), range.first->second);
            }
            break;
        }
        case 5: {
            // Erase through an iterator while the record is shared: the same position among
            // equal keys goes in the detached copy, the other map keeps everything.
            auto range = model.equal_range(key);
            const int n = int(std::distance(range.first, range.second));
            if (!n)
                break;
            const int pos = int(rng() % unsigned(n));
            ZMultiMap<int, int> other = map;
            auto it = static_cast<const ZMultiMap<int, int> &>(map).constFind(key) + pos;
            ZMap<int, int>::iterator mit(const_cast<ZMapNode<int, int> *>(
                reinterpret_cast<const ZMapNode<int, int> *const &>(it)));
            map.erase(mit);
            model.erase(std::next(range.first, pos));
            EXPECT_EQ(other.size(), map.size() + 1);
            break;
        }
        }
        if (step % 400 == 0) {
            ASSERT_TRUE(isValidTree(dataOf(map)));
            ASSERT_TRUE(sameContents(map, model)) << "step " << step;
        }
    }
    EXPECT_TRUE(sameContents(map, model));
    EXPECT_EQ(map.uniqueKeys().size(), [&] {
        int n = 0;
        for (auto it = model.begin(); it != model.end(); it = model.upper_bound(it->first))
            ++n;
        return n;
    }());
}

TEST(ZMap, InsertReplacesAndInsertMultiGoesFirst)
{
    ZMap<int, std::string> map;
    map.insert(1, "a");
    map.insert(1, "b");
    EXPECT_EQ(map.size(), 1);
    EXPECT_EQ(map.value(1), "b");
    map.insertMulti(1, "c");
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(1), "c");
    EXPECT_EQ(map.count(1), 2);
    EXPECT_EQ(map.values(1).at(1), "b");
    EXPECT_EQ(map.remove(1), 2);
    EXPECT_TRUE(map.isEmpty());

    ZMap<int, int> keys{ { 3, 30 }, { 1, 10 }, { 2, 20 } };
    EXPECT_EQ(keys.keys().size(), 3);
    EXPECT_EQ(keys.keys().at(0), 1);
    EXPECT_EQ(keys.values().at(2), 30);
    EXPECT_EQ(keys.key(20), 2);
    EXPECT_EQ(keys.key(99, -1), -1);
    EXPECT_EQ(keys.first(), 10);
    EXPECT_EQ(keys.last(), 30);
    EXPECT_EQ(keys.lastKey(), 3);
}

TEST(ZMap, StdMapConversions)
{
    const ZMap<int, std::string> map{ { 3, "c" }, { -1, "z" }, { 2, "b" } };
    EXPECT_EQ(map.toStdMap(), (std::map<int, std::string>{ { -1, "z" }, { 2, "b" }, { 3, "c" } }));
    EXPECT_TRUE((ZMap<int, int>().toStdMap().empty()));

    const ZMap<int, std::string> fromStd(std::map<int, std::string>{ { 5, "e" }, { 0, "o" }, { 4, "d" } });
    EXPECT_EQ(fromStd.keys(), (ZList<int>{ 0, 4, 5 }));
    EXPECT_EQ(fromStd.values(), (ZList<std::string>{ "o", "d", "e" }));
    EXPECT_TRUE(isValidTree(dataOf(fromStd)));
    EXPECT_TRUE((ZMap<int, int>(std::map<int, int>()).isEmpty()));

    // The std::map constructor must not capture copies from a ZMultiMap.
    ZMultiMap<int, int> multi{ { 1, 10 }, { 1, 11 }, { 2, 20 } };
    const ZMap<int, int> copied(multi);
    EXPECT_TRUE(copied.isSharedWith(multi));
    EXPECT_EQ(copied.size(), 3);
}

TEST(ZMap, ElementsAreNeitherLeakedNorDestroyedTwice)
{
    Counted::alive = 0;
    {
        std::mt19937 rng(3);
        ZMap<Counted, Counted> map;
        ZMap<Counted, Counted> keep;
        for (int i = 0; i < 2000; ++i) {
            const int k = int(rng() % 200);
            switch (rng() % 4) {
            case 0:
            case 1:
                map.insert(Counted(k), Counted(i));
                break;
            case 2:
                map.remove(Counted(k));
                break;
            case 3:
                keep = map;
                map.insertMulti(Counted(k), Counted(-i));
                break;
            }
        }
        EXPECT_EQ(Counted::alive, 2 * (map.size() + keep.size()));
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(ZMap, ThrowingCopyDuringDetachLeavesMapIntact)
{
    Counted::alive = 0;
    {
        ZMap<int, Counted> a;
        for (int i = 0; i < 50; ++i)
            a.insert(i, Counted(i));
        ZMap<int, Counted> b = a;
        Counted::throwOnCopyAfter = 20;
        EXPECT_THROW(b.insert(100, Counted(100)), std::runtime_error);
        Counted::throwOnCopyAfter = -1;
        EXPECT_TRUE(b.isSharedWith(a));
        EXPECT_EQ(b.size(), 50);
        EXPECT_EQ(Counted::alive, 50);
        // A throwing value copy while inserting gives the node back.
        b.detach();
        Counted::throwOnCopyAfter = 0;
        EXPECT_THROW(b.insert(100, Counted(100)), std::runtime_error);
        Counted::throwOnCopyAfter = -1;
        EXPECT_EQ(b.size(), 50);
        EXPECT_TRUE(isValidTree(dataOf(b)));
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(ZMap, OverAlignedNodesUseTheAlignedAllocator)
{
    ZMap<int, Wide> map;
    for (int i = 0; i < 64; ++i)
        map.insert(i, Wide{ i });
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        EXPECT_EQ(reinterpret_cast<zuintptr>(&it.value()) % 32, 0u);
    ZMap<int, Wide> copy = map;
    copy.remove(3);
    for (int i = 0; i < 64; i += 2)
        map.remove(i);
    EXPECT_EQ(map.size(), 32);
    EXPECT_TRUE(isValidTree(dataOf(map)));
}

#if defined(ZO_DEBUG)
TEST(ZMapDeathTest, EraseWithIteratorOfAnotherMap)
{
    ZMap<int, int> a{ { 1, 1 } };
    ZMap<int, int> b{ { 1, 1 } };
    b.detach();
    auto foreign = a.begin();
    EXPECT_DEATH(b.erase(foreign), "The specified iterator argument 'it' is invalid");
}
#endif
