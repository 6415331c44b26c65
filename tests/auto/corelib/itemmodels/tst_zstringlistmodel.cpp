// The string list model: edit, insert, remove, sort (persistent indexes follow their
// strings), reset, drag data round trips and the flags a view relies on.

#include "corelib/itemmodels/zstringlistmodel.h"
#include "corelib/kernel/zmimedata.h"
#include "shared/zmodelchecker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

ZStringList strings(std::initializer_list<const char *> items)
{
    ZStringList list;
    for (const char *s : items)
        list << ZString::fromLatin1(s);
    return list;
}

struct ChangeLog
{
    explicit ChangeLog(ZAbstractItemModel *m)
    {
        ZObject::connect(m, &ZAbstractItemModel::rowsAboutToBeInserted,
                         [this](const ZModelIndex &p, int f, int l) { add("insert", p, f, l); });
        ZObject::connect(m, &ZAbstractItemModel::rowsAboutToBeRemoved,
                         [this](const ZModelIndex &p, int f, int l) { add("remove", p, f, l); });
        ZObject::connect(m, &ZAbstractItemModel::modelAboutToBeReset, [this] { lines.push_back("aboutToReset"); });
        ZObject::connect(m, &ZAbstractItemModel::modelReset, [this] { lines.push_back("reset"); });
        ZObject::connect(m, &ZAbstractItemModel::dataChanged,
                         [this](const ZModelIndex &a, const ZModelIndex &b, const ZVector<int> &roles) {
                             std::string r;
                             for (int role : roles)
                                 r += std::to_string(role);
                             lines.push_back("data " + std::to_string(a.row()) + "-"
                                             + std::to_string(b.row()) + " roles " + r);
                         });
        ZObject::connect(m, &ZAbstractItemModel::layoutAboutToBeChanged,
                         [this](const ZList<ZPersistentModelIndex> &p, ZAbstractItemModel::LayoutChangeHint h) {
                             lines.push_back("aboutToLayout " + std::to_string(p.count()) + " "
                                             + std::to_string(int(h)));
                         });
        ZObject::connect(m, &ZAbstractItemModel::layoutChanged,
                         [this](const ZList<ZPersistentModelIndex> &p, ZAbstractItemModel::LayoutChangeHint h) {
                             lines.push_back("layout " + std::to_string(p.count()) + " "
                                             + std::to_string(int(h)));
                         });
    }
    void add(const char *what, const ZModelIndex &p, int f, int l)
    {
        lines.push_back(std::string(what) + (p.isValid() ? " child " : " ") + std::to_string(f)
                        + "-" + std::to_string(l));
    }
    std::vector<std::string> lines;
};

} // namespace

TEST(ZStringListModel, InsertAndRemoveBounds)
{
    struct Case
    {
        const char *name;
        bool insert;
        int row, count;
        bool ok;
        int rowsAfter;
    } cases[] = {
        {"append one", true, 3, 1, true, 4},
        {"insert past the end", true, 4, 1, false, 3},
        {"insert at -1", true, -1, 1, false, 3},
        {"insert none", true, 0, 0, false, 3},
        {"insert two at the top", true, 0, 2, true, 5},
        {"remove all", false, 0, 3, true, 0},
        {"remove one too many", false, 0, 4, false, 3},
        {"remove at -1", false, -1, 1, false, 3},
        {"remove none", false, 1, 0, false, 3},
        {"remove with an overflowing count", false, 1, 2147483647, false, 3},
    };
    for (const Case &c : cases) {
        ZStringListModel model(strings({"x", "y", "z"}));
        ChangeLog log(&model);
        const bool ok = c.insert ? model.insertRows(c.row, c.count) : model.removeRows(c.row, c.count);
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(model.rowCount(), c.rowsAfter) << c.name;
        EXPECT_EQ(log.lines.size(), c.ok ? 1u : 0u) << c.name;
    }

    ZStringListModel model(strings({"x", "y"}));
    ZModelChecker checker(&model);
    ASSERT_TRUE(model.insertRows(1, 2));
    EXPECT_EQ(model.stringList(), strings({"x", "", "", "y"}));
    EXPECT_TRUE(model.stringList().at(1).isNull());
    ASSERT_TRUE(model.removeRows(0, 2));
    EXPECT_EQ(model.stringList(), strings({"", "y"}));

    // A valid parent: only row 0 passes the bound, and the rows go in at the top level.
    const ZModelIndex child = model.index(1, 0);
    EXPECT_FALSE(model.insertRows(1, 1, child));
    EXPECT_FALSE(model.removeRows(0, 1, child));
    ChangeLog log(&model);
    EXPECT_TRUE(model.insertRows(0, 1, child));
    EXPECT_EQ(log.lines, std::vector<std::string>{"insert 0-0"});
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(checker.failures(), 0);
}

TEST(ZStringListModel, DataAndEditing)
{
    ZStringListModel model(strings({"one", "two"}));
    ChangeLog log(&model);
    const ZModelIndex first = model.index(0, 0);
    EXPECT_EQ(model.data(first, Zo::DisplayRole).toString(), ZString("one"));
    EXPECT_EQ(model.data(first, Zo::EditRole).toString(), ZString("one"));
    EXPECT_FALSE(model.data(first, Zo::ToolTipRole).isValid());
    EXPECT_FALSE(model.data(model.index(2, 0), Zo::DisplayRole).isValid());

    EXPECT_TRUE(model.setData(first, ZVariant(42), Zo::DisplayRole));
    EXPECT_EQ(model.stringList().at(0), ZString("42"));
    EXPECT_TRUE(model.setData(first, ZVariant(ZString("42")), Zo::EditRole)); // unchanged: still emits
    EXPECT_EQ(log.lines, (std::vector<std::string>{"data 0-0 roles 0", "data 0-0 roles 2"}));

    EXPECT_FALSE(model.setData(first, ZVariant(ZString("x")), Zo::ToolTipRole));
    EXPECT_FALSE(model.setData(model.index(2, 0), ZVariant(ZString("x")), Zo::EditRole));
    EXPECT_EQ(log.lines.size(), 2u);

    EXPECT_EQ(model.sibling(1, 0, first), model.index(1, 0));
    EXPECT_FALSE(model.sibling(2, 0, first).isValid());
    EXPECT_FALSE(model.sibling(0, 1, first).isValid());
    EXPECT_FALSE(model.sibling(0, 0, ZModelIndex()).isValid());
    EXPECT_EQ(model.rowCount(first), 0);
}

TEST(ZStringListModel, FlagsAndDropActions)
{
    ZStringListModel model(strings({"a"}));
    EXPECT_EQ(model.flags(model.index(0, 0)),
              Zo::ItemIsSelectable | Zo::ItemIsEnabled | Zo::ItemNeverHasChildren | Zo::ItemIsEditable
                  | Zo::ItemIsDragEnabled | Zo::ItemIsDropEnabled);
    EXPECT_EQ(model.flags(ZModelIndex()), Zo::ItemFlags(Zo::ItemIsDropEnabled));
    EXPECT_EQ(model.supportedDropActions(), Zo::CopyAction | Zo::MoveAction);
    // Moving rows through the model interface is refused.
    EXPECT_FALSE(model.moveRows(ZModelIndex(), 0, 1, ZModelIndex(), 1));
}

TEST(ZStringListModel, SortMovesPersistentIndexes)
{
    ZStringListModel model(strings({"b", "a", "C"}));
    ZModelChecker checker(&model);
    const ZPersistentModelIndex a = model.index(1, 0);
    const ZPersistentModelIndex b = model.index(0, 0);
    ChangeLog log(&model);

    model.sort(0, Zo::AscendingOrder);
    EXPECT_EQ(model.stringList(), strings({"C", "a", "b"}));
    EXPECT_EQ(a.row(), 1);
    EXPECT_EQ(b.row(), 2);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"aboutToLayout 0 1", "layout 0 1"}));

    model.sort(0, Zo::DescendingOrder);
    EXPECT_EQ(model.stringList(), strings({"b", "a", "C"}));
    EXPECT_EQ(a.data().toString(), ZString("a"));
    EXPECT_EQ(b.row(), 0);

    // Every persistent index still names its own string after a sort of many.
    ZStringList many;
    for (int i = 0; i < 200; ++i)
        many << ZString::number((i * 7919) % 211);
    ZStringListModel big(many);
    std::vector<ZPersistentModelIndex> held;
    for (int i = 0; i < big.rowCount(); ++i)
        held.push_back(big.index(i, 0));
    big.sort(0);
    for (int i = 1; i < big.rowCount(); ++i)
        ASSERT_FALSE(big.stringList().at(i) < big.stringList().at(i - 1));
    for (int i = 0; i < int(held.size()); ++i)
        ASSERT_EQ(held[size_t(i)].data().toString(), many.at(i)) << i;
    EXPECT_EQ(checker.failures(), 0);
}

TEST(ZStringListModel, SetStringListResets)
{
    ZStringListModel model(strings({"a", "b"}));
    const ZPersistentModelIndex p = model.index(1, 0);
    ChangeLog log(&model);
    model.setStringList(strings({"c"}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"aboutToReset", "reset"}));
    EXPECT_FALSE(p.isValid());
    EXPECT_EQ(model.rowCount(), 1);
}

TEST(ZStringListModel, DragDataRoundTrip)
{
    ZStringListModel from(strings({"red", "green", "blue"}));
    ZModelIndexList items;
    items << from.index(2, 0) << from.index(0, 0);
    std::unique_ptr<ZMimeData> data(from.mimeData(items));
    ASSERT_TRUE(data);

    // Dropped between rows: new rows at row 1, in row order of the dragged items.
    ZStringListModel to(strings({"x", "y"}));
    ZModelChecker checker(&to);
    ASSERT_TRUE(to.dropMimeData(data.get(), Zo::CopyAction, 1, 0, ZModelIndex()));
    EXPECT_EQ(to.stringList(), strings({"x", "red", "blue", "y"}));

    // Dropped onto an item: items are overwritten at their distance from the topmost
    // dragged row; no rows are inserted.
    ZStringListModel onto(strings({"p", "q", "r", "s"}));
    ASSERT_TRUE(onto.dropMimeData(data.get(), Zo::MoveAction, -1, -1, onto.index(1, 0)));
    EXPECT_EQ(onto.stringList(), strings({"p", "red", "r", "blue"}));

    EXPECT_FALSE(to.dropMimeData(data.get(), Zo::LinkAction, 0, 0, ZModelIndex()));
    EXPECT_EQ(checker.failures(), 0);
}
