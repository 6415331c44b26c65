// Model indexes and persistent indexes: validity, comparison, hashing, sharing and death.

#include "corelib/io/zdebug.h"
#include "corelib/itemmodels/zabstractitemmodel.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zvariant.h"

#include "testmodels.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the calls that ZModelIndex forwards, to show which ones reach the model.
class CountingModel : public TestTableModel
{
public:
    CountingModel() : TestTableModel(5, 3) {}
    ZModelIndex sibling(int row, int column, const ZModelIndex &idx) const override
    {
        ++siblingCalls;
        return TestTableModel::sibling(row, column, idx);
    }
    mutable int siblingCalls = 0;
};

TEST(ZModelIndex, DefaultIsInvalidAndForwardsNothing)
{
    const ZModelIndex idx;
    EXPECT_EQ(idx.row(), -1);
    EXPECT_EQ(idx.column(), -1);
    EXPECT_EQ(idx.internalId(), zuintptr(0));
    EXPECT_EQ(idx.internalPointer(), nullptr);
    EXPECT_EQ(idx.model(), nullptr);
    EXPECT_FALSE(idx.isValid());
    EXPECT_FALSE(idx.parent().isValid());
    EXPECT_FALSE(idx.child(0, 0).isValid());
    EXPECT_FALSE(idx.sibling(0, 0).isValid());
    EXPECT_FALSE(idx.data(0).isValid());
    EXPECT_EQ(int(idx.flags()), 0);
    EXPECT_TRUE(idx == ZModelIndex());
    EXPECT_FALSE(idx != ZModelIndex());
}

TEST(ZModelIndex, ForwardsToItsModel)
{
    TestTableModel model(3, 2);
    const ZModelIndex idx = model.index(2, 1);
    ASSERT_TRUE(idx.isValid());
    EXPECT_EQ(idx.model(), &model);
    EXPECT_EQ(idx.data().toString(), ZString("201"));
    EXPECT_EQ(idx.sibling(1, 0), model.index(1, 0));
    EXPECT_FALSE(idx.parent().isValid());
    EXPECT_FALSE(idx.child(0, 0).isValid()); // a table has no children
    EXPECT_TRUE(idx.flags() & Zo::ItemIsSelectable);
}

TEST(ZModelIndex, SiblingOfItsOwnPositionDoesNotAskTheModel)
{
    CountingModel model;
    const ZModelIndex idx = model.index(1, 1);
    EXPECT_EQ(idx.sibling(1, 1), idx);
    EXPECT_EQ(model.siblingCalls, 0);
    EXPECT_EQ(idx.sibling(2, 1), model.index(2, 1));
    EXPECT_EQ(model.siblingCalls, 1);
}

TEST(ZModelIndex, OrderAndEquality)
{
    TestTableModel a(10, 10), b(10, 10);
    const TestTableModel *low = &a < &b ? &a : &b;
    const TestTableModel *high = &a < &b ? &b : &a;
    struct Case
    {
        ZModelIndex left, right;
        bool less, equal;
    } cases[] = {
        {a.createIndex(1, 5), a.createIndex(2, 0), true, false},           // row first
        {a.createIndex(2, 0), a.createIndex(1, 5), false, false},
        {a.createIndex(1, 1), a.createIndex(1, 2), true, false},           // then column
        {a.createIndex(-1, 3), a.createIndex(0, 0), true, false},          // signed rows
        {a.createIndex(1, 1, zuintptr(3)), a.createIndex(1, 1, zuintptr(7)), true, false},
        {a.createIndex(1, 1, ~zuintptr(0)), a.createIndex(1, 1, zuintptr(1)), false, false}, // unsigned id
        {low->createIndex(1, 1), high->createIndex(1, 1), true, false},     // then the model's address
        {a.createIndex(4, 4, zuintptr(9)), a.createIndex(4, 4, zuintptr(9)), false, true},
        {ZModelIndex(), ZModelIndex(), false, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.left < c.right, c.less) << c.left.row() << "," << c.left.column();
        EXPECT_EQ(c.left == c.right, c.equal);
        EXPECT_EQ(c.left != c.right, !c.equal);
    }
}

TEST(ZModelIndex, IndexWithoutModelIsInvalid)
{
    TestTableModel model(3, 3);
    EXPECT_TRUE(model.createIndex(0, 0).isValid());
    EXPECT_FALSE(model.createIndex(-1, 0).isValid());
    EXPECT_FALSE(model.createIndex(0, -1).isValid());
}

TEST(ZModelIndex, Hash)
{
    TestTableModel model(1, 1);
    const ZModelIndex idx = model.createIndex(1, 2, zuintptr(3));
    EXPECT_EQ(zHash(idx, 0), 21u);
    EXPECT_EQ(zHash(idx, 0x100u), 21u ^ 0x100u);
    // Wraps in 32 bits instead of overflowing.
    EXPECT_EQ(zHash(model.createIndex(0x10000000, 0, zuintptr(0)), 0), 0u);
}

TEST(ZModelIndex, DebugOutput)
{
    TestTableModel model(2, 2);
    // Pointers are written as the stream writes them anywhere else.
    auto pointerText = [](const void *p) {
        ZString t;
        ZDebug(&t).nospace() << p;
        return t;
    };
    ZString modelText;
    ZDebug(&modelText) << static_cast<const ZObject *>(&model);
    EXPECT_TRUE(modelText.contains(pointerText(&model))) << modelText.toStdString();
    ZString text;
    ZDebug(&text) << model.createIndex(1, 0, zuintptr(0)) << 7;
    const ZString expected = ZString("ZModelIndex(1,0,") + pointerText(nullptr) + ZString(",")
                             + modelText.trimmed() + ZString(") 7");
    EXPECT_EQ(text.trimmed().toStdString(), expected.toStdString());

    ZString persistentText;
    ZDebug(&persistentText) << ZPersistentModelIndex();
    ZString invalidText;
    ZDebug(&invalidText) << ZModelIndex();
    EXPECT_EQ(persistentText.toStdString(), invalidText.toStdString());
    EXPECT_TRUE(invalidText.startsWith(ZString("ZModelIndex(-1,-1,"))) << invalidText.toStdString();
}

TEST(ZModelIndex, TravelsInVariants)
{
    TestTableModel model(2, 2);
    const ZModelIndex idx = model.index(1, 1);
    const ZVariant v = ZVariant::fromValue(idx);
    EXPECT_EQ(v.userType(), 42);
    EXPECT_EQ(v.value<ZModelIndex>(), idx);
    EXPECT_EQ(v, ZVariant::fromValue(model.index(1, 1)));
    EXPECT_NE(v, ZVariant::fromValue(model.index(0, 1)));
    const ZVariant direct(idx);
    EXPECT_EQ(direct.userType(), 42);
    EXPECT_EQ(direct.toModelIndex(), idx);
    EXPECT_FALSE(ZVariant(ZString("x")).toModelIndex().isValid());
    EXPECT_EQ(ZMetaType::type("ZModelIndex"), 42);
}

// ---- persistent indexes ----

TEST(ZPersistentModelIndex, NullHandle)
{
    const ZPersistentModelIndex fromInvalid{ZModelIndex()};
    const ZPersistentModelIndex null;
    for (const ZPersistentModelIndex *p : {&fromInvalid, &null}) {
        EXPECT_FALSE(p->isValid());
        EXPECT_EQ(p->row(), -1);
        EXPECT_EQ(p->column(), -1);
        EXPECT_EQ(p->internalId(), zuintptr(0));
        EXPECT_EQ(p->internalPointer(), nullptr);
        EXPECT_EQ(p->model(), nullptr);
        EXPECT_FALSE(p->data().isValid());
        EXPECT_FALSE(p->parent().isValid());
        EXPECT_TRUE(*p == ZModelIndex());
        EXPECT_FALSE(*p != ZModelIndex());
    }
    EXPECT_TRUE(fromInvalid == null);
    const ZModelIndex &a = null;
    const ZModelIndex &b = fromInvalid;
    EXPECT_EQ(&a, &b); // one shared invalid index
    EXPECT_FALSE(a.isValid());
}

TEST(ZPersistentModelIndex, HandlesOnOneItemShareOneEntry)
{
    TestTableModel model(5, 2);
    {
        ZPersistentModelIndex first(model.index(3, 1));
        {
            ZPersistentModelIndex second(model.index(3, 1));
            ZPersistentModelIndex copy(second);
            EXPECT_EQ(model.persistentIndexList().size(), 1);
            EXPECT_TRUE(first == second);
            copy = first; // already shares the data
            EXPECT_EQ(model.persistentIndexList().size(), 1);
            ZPersistentModelIndex moved(std::move(copy));
            EXPECT_FALSE(copy.isValid());
            EXPECT_TRUE(moved == first);
        }
        EXPECT_EQ(model.persistentIndexList().size(), 1);
        EXPECT_EQ(first.row(), 3);
        EXPECT_EQ(first.column(), 1);
        EXPECT_EQ(first.data().toString(), ZString("301"));
        first = model.index(0, 0); // releases the old data
        EXPECT_EQ(model.persistentIndexList(), ZModelIndexList() << model.index(0, 0));
        first = ZModelIndex();
        EXPECT_FALSE(first.isValid());
    }
    EXPECT_TRUE(model.persistentIndexList().isEmpty());
}

TEST(ZPersistentModelIndex, CompareWithHandlesAndIndexes)
{
    TestTableModel model(5, 2);
    const ZPersistentModelIndex null;
    const ZPersistentModelIndex one(model.index(1, 0));
    const ZPersistentModelIndex two(model.index(2, 0));
    EXPECT_TRUE(null < one);
    EXPECT_FALSE(one < null);
    EXPECT_TRUE(one < two);
    EXPECT_FALSE(two < one);
    EXPECT_FALSE(null == one);
    EXPECT_TRUE(null != one);
    EXPECT_TRUE(one == model.index(1, 0));
    EXPECT_TRUE(one != model.index(1, 1));
    EXPECT_FALSE(null != ZModelIndex());
    EXPECT_TRUE(null != model.index(0, 0));
    EXPECT_EQ(zHash(one, 5), zHash(model.index(1, 0), 5));
    ZPersistentModelIndex a(model.index(4, 1)), b;
    a.swap(b);
    EXPECT_FALSE(a.isValid());
    EXPECT_EQ(b.row(), 4);
}

TEST(ZPersistentModelIndex, DiesWithItsItemAndOutlivesTheModel)
{
    auto model = std::make_unique<TestTableModel>(5, 2);
    ZPersistentModelIndex removed(model->index(1, 1));
    ZPersistentModelIndex kept(model->index(3, 0));
    ZPersistentModelIndex copyOfRemoved(removed);
    ASSERT_TRUE(model->removeRows(1, 1));
    EXPECT_FALSE(removed.isValid());
    EXPECT_EQ(removed.row(), -1);
    EXPECT_EQ(removed.model(), nullptr);
    EXPECT_TRUE(removed == ZModelIndex());
    EXPECT_FALSE(copyOfRemoved.isValid());
    EXPECT_EQ(kept.row(), 2);
    EXPECT_EQ(model->persistentIndexList().size(), 1);

    model.reset();
    EXPECT_FALSE(kept.isValid());
    EXPECT_EQ(kept.model(), nullptr);
    EXPECT_FALSE(kept.data().isValid());
    // Releasing after the model is gone touches no model (the sanitizer watches).
    kept = ZPersistentModelIndex();
    removed = ZPersistentModelIndex();
}

TEST(ZPersistentModelIndex, AssignmentFromSameDataKeepsItAlive)
{
    TestTableModel model(3, 1);
    ZPersistentModelIndex a(model.index(2, 0));
    ZPersistentModelIndex &alias = a;
    a = alias; // self-assignment must not release the data
    EXPECT_TRUE(a.isValid());
    a = model.index(2, 0); // same item: released then obtained again
    EXPECT_TRUE(a.isValid());
    EXPECT_EQ(model.persistentIndexList().size(), 1);
}

} // namespace
