#include "corelib/tools/zlinkedlist.h"

#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <random>
#include <stdexcept>

namespace {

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
};
int Counted::alive = 0;
int Counted::throwOnCopyAfter = -1;

template <class T>
const ZLinkedListData *dataOf(const ZLinkedList<T> &l)
{
    static_assert(sizeof(ZLinkedList<T>) == sizeof(void *), "a linked list is one pointer");
    return *reinterpret_cast<const ZLinkedListData *const *>(&l);
}

::testing::AssertionResult sameAs(const ZLinkedList<Counted> &l, const std::list<int> &model)
{
    if (l.size() != int(model.size()))
        return ::testing::AssertionFailure() << "size " << l.size() << " vs " << model.size();
    auto it = l.constBegin();
    for (int v : model) {
        if (it->v != v)
            return ::testing::AssertionFailure() << it->v << " vs " << v;
        ++it;
    }
    if (it != l.constEnd())
        return ::testing::AssertionFailure() << "ring not closed at the record";
    // The back links must mirror the forward ones.
    auto rit = l.constEnd();
    for (auto mi = model.rbegin(); mi != model.rend(); ++mi) {
        --rit;
        if (rit->v != *mi)
            return ::testing::AssertionFailure() << "backward " << rit->v << " vs " << *mi;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ZLinkedList, SharedNullIsAnEmptyRing)
{
    const ZLinkedListData &null = ZLinkedListData::shared_null;
    EXPECT_EQ(null.n, &null);
    EXPECT_EQ(null.p, &null);
    EXPECT_TRUE(null.ref.isStatic());
    EXPECT_TRUE(null.sharable);
    ZLinkedList<int> a;
    EXPECT_EQ(dataOf(a), &null);
    EXPECT_TRUE(a.constBegin() == a.constEnd());
    EXPECT_FALSE(a.contains(0));
    ZLinkedList<int> b = a;
    EXPECT_TRUE(b.isSharedWith(a));
    b.append(1);
    EXPECT_EQ(dataOf(a), &null);
    EXPECT_EQ(b.first(), 1);
    b.clear();
    EXPECT_EQ(dataOf(b), &null);
}

TEST(ZLinkedList, RandomOperationsMatchStdList)
{
    Counted::alive = 0;
    {
        std::mt19937 rng(77);
        ZLinkedList<Counted> list;
        std::list<int> model;
        ZLinkedList<Counted> snapshot;
        std::list<int> snapshotModel;
        for (int step = 0; step < 4000; ++step) {
            const int v = int(rng() % 20);
            const int size = list.size();
            const int pos = size ? int(rng() % unsigned(size + 1)) : 0;
            switch (rng() % 10) {
            case 0:
            case 1:
                list.append(Counted(v));
                model.push_back(v);
                break;
            case 2:
                list.prepend(Counted(v));
                model.push_front(v);
                break;
            case 3: {
                // Iterators taken from a shared list are re-aimed by the write.
                auto it = std::next(list.begin(), pos);
                auto r = list.insert(it, Counted(v));
                EXPECT_EQ(r->v, v);
                model.insert(std::next(model.begin(), pos), v);
                break;
            }
            case 4: {
                ZLinkedList<Counted>::iterator it(const_cast<ZLinkedListNodeBase *>(
                    std::next(static_cast<const ZLinkedList<Counted> &>(list).constBegin(), pos).i));
                auto next = list.erase(it); // may detach a shared record
                auto mit = std::next(model.begin(), pos);
                if (mit != model.end())
                    mit = model.erase(mit);
                EXPECT_EQ(next == list.end(), mit == model.end());
                if (mit != model.end()) {
                    EXPECT_EQ(next->v, *mit);
                }
                break;
            }
            case 5:
                if (size) {
                    EXPECT_EQ(list.takeFirst().v, model.front());
                    model.pop_front();
                }
                break;
            case 6:
                if (size) {
                    EXPECT_EQ(list.takeLast().v, model.back());
                    model.pop_back();
                }
                break;
            case 7: {
                const int removed = list.removeAll(Counted(v));
                const size_t before = model.size();
                model.remove(v);
                EXPECT_EQ(removed, int(before - model.size()));
                break;
            }
            case 8:
                snapshot = list;
                snapshotModel = model;
                break;
            case 9:
                if (size < 100) {
                    list += snapshot;
                    model.insert(model.end(), snapshotModel.begin(), snapshotModel.end());
                }
                break;
            }
            if (step % 250 == 0) {
                ASSERT_TRUE(sameAs(list, model)) << "step " << step;
                ASSERT_TRUE(sameAs(snapshot, snapshotModel)) << "step " << step;
            }
        }
        EXPECT_TRUE(sameAs(list, model));
        EXPECT_TRUE(sameAs(snapshot, snapshotModel));
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(ZLinkedList, EraseOnSharedCopyLeavesTheOtherAlone)
{
    ZLinkedList<int> a{ 1, 2, 3, 4 };
    ZLinkedList<int> b = a;
    auto it = std::next(static_cast<const ZLinkedList<int> &>(b).constBegin(), 2);
    ZLinkedList<int>::iterator mit(it.i);
    auto next = b.erase(mit);
    EXPECT_EQ(*next, 4);
    EXPECT_EQ(b, (ZLinkedList<int>{ 1, 2, 4 }));
    EXPECT_EQ(a, (ZLinkedList<int>{ 1, 2, 3, 4 }));
    // The returned iterator walks the new ring, not the old one.
    ++next;
    EXPECT_TRUE(next == b.end());
}

TEST(ZLinkedList, UnsharableAndThrowingCopies)
{
    Counted::alive = 0;
    {
        ZLinkedList<Counted> a;
        for (int i = 0; i < 10; ++i)
            a.append(Counted(i));
        a.setSharable(false);
        ZLinkedList<Counted> b = a;
        EXPECT_FALSE(b.isSharedWith(a));
        EXPECT_EQ(a, b);
        a.setSharable(true);
        ZLinkedList<Counted> c = a;
        EXPECT_TRUE(c.isSharedWith(a));

        Counted::throwOnCopyAfter = 5;
        EXPECT_THROW(c.append(Counted(1)), std::runtime_error);
        Counted::throwOnCopyAfter = -1;
        EXPECT_TRUE(c.isSharedWith(a));
        EXPECT_EQ(c.size(), 10);
        EXPECT_EQ(Counted::alive, 20);
    }
    EXPECT_EQ(Counted::alive, 0);
}
