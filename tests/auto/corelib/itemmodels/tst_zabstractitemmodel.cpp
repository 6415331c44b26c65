// The abstract item model's defaults, the table and list bases, the shared empty model and
// the model's meta-object.

#include "corelib/itemmodels/zabstractitemmodel.h"
#include "corelib/itemmodels/zabstractitemmodel_p.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zmetatype.h"

#include "testmodels.h"

#include <gtest/gtest.h>

namespace {

class TestListModel : public ZAbstractListModel
{
public:
    explicit TestListModel(int rows) : values(size_t(rows)) {}
    int rowCount(const ZModelIndex &parent = ZModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(values.size());
    }
    ZVariant data(const ZModelIndex &index, int role = Zo::DisplayRole) const override
    {
        if (role != Zo::DisplayRole || !index.isValid() || index.row() >= int(values.size()))
            return ZVariant();
        return values[size_t(index.row())];
    }
    std::vector<ZVariant> values;
};

// A tree-less model whose data answers for a few roles only, and counts the roles asked.
class RoleModel : public TestTableModel
{
public:
    RoleModel() : TestTableModel(1, 1) {}
    ZVariant data(const ZModelIndex &, int role) const override
    {
        asked.push_back(role);
        if (role == 0 || role == 7 || role == 255 || role == 256)
            return ZVariant(role);
        return ZVariant();
    }
    mutable std::vector<int> asked;
};

TEST(ZAbstractItemModel, HasIndex)
{
    TestTableModel model(3, 2);
    model.rowCountCalls = 0;
    EXPECT_FALSE(model.hasIndex(-1, 0));
    EXPECT_FALSE(model.hasIndex(0, -1));
    EXPECT_EQ(model.rowCountCalls, 0); // negatives are refused without asking
    EXPECT_TRUE(model.hasIndex(2, 1));
    EXPECT_FALSE(model.hasIndex(3, 0));
    EXPECT_FALSE(model.hasIndex(0, 2));
    EXPECT_FALSE(model.hasIndex(0, 0, model.index(0, 0))); // a table item has no children
}

TEST(ZAbstractItemModel, HeaderDataDefaults)
{
    TestTableModel model(1, 1);
    EXPECT_EQ(model.headerData(4, Zo::Horizontal, 0), ZVariant(5));
    EXPECT_EQ(model.headerData(4, Zo::Vertical, 0), ZVariant(5));
    EXPECT_FALSE(model.headerData(4, Zo::Vertical, 1).isValid());
    EXPECT_FALSE(model.setHeaderData(0, Zo::Horizontal, ZVariant(1), 0));
}

TEST(ZAbstractItemModel, ItemDataAsksRolesZeroTo255)
{
    RoleModel model;
    const ZMap<int, ZVariant> roles = model.itemData(model.index(0, 0));
    ASSERT_EQ(model.asked.size(), 256u);
    EXPECT_EQ(model.asked.front(), 0);
    EXPECT_EQ(model.asked.back(), 255);
    EXPECT_EQ(roles.size(), 3);
    EXPECT_TRUE(roles.contains(0));
    EXPECT_TRUE(roles.contains(7));
    EXPECT_TRUE(roles.contains(255));
    EXPECT_FALSE(roles.contains(256));
}

TEST(ZAbstractItemModel, SetItemDataStopsAtFirstRefusal)
{
    TestTableModel model(1, 1);
    ZMap<int, ZVariant> roles;
    roles.insert(2, ZVariant(ZString("b")));
    roles.insert(0, ZVariant(ZString("a")));
    model.refusedRoles << 0;
    EXPECT_FALSE(model.setItemData(model.index(0, 0), roles));
    EXPECT_EQ(model.setDataRoles, std::vector<int>{0});

    model.refusedRoles.clear();
    model.setDataRoles.clear();
    EXPECT_TRUE(model.setItemData(model.index(0, 0), roles));
    EXPECT_EQ(model.setDataRoles, (std::vector<int>{0, 2}));
    EXPECT_TRUE(model.setItemData(model.index(0, 0), ZMap<int, ZVariant>()));
}

TEST(ZAbstractItemModel, EditsRefusedByDefault)
{
    // A list model overrides none of the edits: the base refuses them all.
    TestListModel model(2);
    const ZModelIndex idx = model.index(0);
    EXPECT_FALSE(model.setData(idx, ZVariant(1), Zo::EditRole));
    EXPECT_FALSE(model.insertRows(0, 1));
    EXPECT_FALSE(model.insertColumns(0, 1));
    EXPECT_FALSE(model.removeRows(0, 1));
    EXPECT_FALSE(model.removeColumns(0, 1));
    EXPECT_FALSE(model.moveRows(ZModelIndex(), 0, 1, ZModelIndex(), 2));
    EXPECT_FALSE(model.moveColumns(ZModelIndex(), 0, 1, ZModelIndex(), 2));
    EXPECT_FALSE(model.insertRow(0));
    EXPECT_FALSE(model.canFetchMore(ZModelIndex()));
    EXPECT_TRUE(model.submit());
    EXPECT_EQ(model.buddy(idx), idx);
    EXPECT_EQ(model.span(idx), ZSize(1, 1));
    EXPECT_EQ(model.rowCount(), 2);
}

TEST(ZAbstractItemModel, FlagsOnlyForOwnIndexes)
{
    TestTableModel model(2, 2), other(2, 2);
    const Zo::ItemFlags own = model.flags(model.index(0, 0));
    EXPECT_EQ(int(own), int(Zo::ItemIsSelectable | Zo::ItemIsEnabled | Zo::ItemNeverHasChildren));
    // The table adds "never has children" to any valid index, even another model's.
    EXPECT_EQ(int(model.flags(other.index(0, 0))), int(Zo::ItemNeverHasChildren));
    EXPECT_EQ(int(model.flags(ZModelIndex())), 0);
    // The base alone: nothing for another model's index.
    EXPECT_EQ(int(model.ZAbstractItemModel::flags(other.index(0, 0))), 0);
}

TEST(ZAbstractItemModel, DragActionsFollowDropActionsUntilSet)
{
    TestTableModel model;
    EXPECT_EQ(int(model.supportedDropActions()), int(Zo::CopyAction));
    EXPECT_EQ(int(model.supportedDragActions()), int(Zo::CopyAction));
    model.setSupportedDragActions(Zo::MoveAction | Zo::LinkAction);
    EXPECT_EQ(int(model.supportedDragActions()), int(Zo::MoveAction | Zo::LinkAction));
    model.setSupportedDragActions(Zo::DropActions());
    EXPECT_EQ(int(model.supportedDragActions()), 0);
}

TEST(ZAbstractItemModel, RoleNames)
{
    TestTableModel model;
    const ZHash<int, ZByteArray> names = model.roleNames();
    EXPECT_EQ(names.size(), 6);
    const char *expected[] = {"display", "decoration", "edit", "toolTip", "statusTip", "whatsThis"};
    for (int role = 0; role < 6; ++role)
        EXPECT_EQ(names.value(role), ZByteArray(expected[role])) << role;
    ZHash<int, ZByteArray> mine;
    mine.insert(Zo::UserRole, ZByteArray("mine"));
    model.setRoleNames(mine);
    EXPECT_EQ(model.roleNames(), mine);
    EXPECT_EQ(TestTableModel().roleNames().size(), 6); // per model, not shared
}

TEST(ZAbstractItemModel, SiblingOfOwnPositionIsTheIndexEvenIfRefused)
{
    TestTableModel model(2, 2);
    const ZModelIndex outside = model.createIndex(7, 7); // the model would not give this one
    EXPECT_EQ(model.sibling(7, 7, outside), outside);
    EXPECT_EQ(model.sibling(1, 1, model.index(0, 0)), model.index(1, 1));
}

TEST(ZAbstractItemModel, VariantLessThan)
{
    struct Case
    {
        ZVariant left, right;
        bool less;
        const char *why;
    } cases[] = {
        {ZVariant(2), ZVariant(10.5), true, "int against double: as reals"},
        {ZVariant(10), ZVariant(ZString("9")), true, "int against string: as strings"},
        {ZVariant(10), ZVariant(9), false, "ints"},
        {ZVariant(zlonglong(-5)), ZVariant(3u), true, "signed 64-bit and unsigned"},
        {ZVariant(true), ZVariant(2), true, "bool is an integer"},
        {ZVariant(1.5), ZVariant(1.25f), false, "double and float"},
        {ZVariant::fromValue(char('b')), ZVariant::fromValue(char('a')), false, "plain char as text"},
        {ZVariant::fromValue(char('1')), ZVariant::fromValue(char('2')), true, "plain char as text"},
        {ZVariant(ZString("apple")), ZVariant(ZString("banana")), true, "strings"},
        {ZVariant(ZByteArray("b")), ZVariant(ZString("a")), false, "byte array against string: as strings"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZAbstractItemModelPrivate::variantLessThan(c.left, c.right), c.less) << c.why;
}

// ---- table and list bases ----

TEST(ZAbstractTableModel, IndexesAreTopLevel)
{
    TestTableModel model(3, 2);
    const ZModelIndex idx = model.index(2, 1);
    EXPECT_TRUE(idx.isValid());
    EXPECT_EQ(idx.internalPointer(), nullptr);
    EXPECT_FALSE(model.index(3, 0).isValid());
    EXPECT_FALSE(model.index(0, 2).isValid());
    EXPECT_FALSE(idx.parent().isValid());
    const ZAbstractItemModel &base = model;
    EXPECT_TRUE(base.hasChildren());
    EXPECT_FALSE(base.hasChildren(idx));
    TestTableModel other(1, 1);
    EXPECT_FALSE(base.hasChildren(other.index(0, 0)));
    EXPECT_FALSE(TestTableModel(0, 3).ZAbstractItemModel::hasChildren());
}

TEST(ZAbstractListModel, OneColumnOfTopLevelRows)
{
    TestListModel model(3);
    const ZAbstractItemModel &base = model;
    EXPECT_EQ(base.columnCount(), 1);
    EXPECT_EQ(base.columnCount(model.index(0)), 0);
    EXPECT_TRUE(base.hasChildren());
    EXPECT_FALSE(base.hasChildren(model.index(0)));
    EXPECT_FALSE(TestListModel(0).ZAbstractItemModel::hasChildren());
    EXPECT_TRUE(model.index(2).isValid());
    EXPECT_FALSE(model.index(3).isValid());
    EXPECT_FALSE(model.index(0, 1).isValid());
    EXPECT_FALSE(base.parent(model.index(1)).isValid());
    EXPECT_EQ(int(model.flags(model.index(0))),
              int(Zo::ItemIsSelectable | Zo::ItemIsEnabled | Zo::ItemNeverHasChildren));
    EXPECT_EQ(int(model.flags(ZModelIndex())), 0);
}

TEST(ZEmptyItemModel, SharedAndEmpty)
{
    ZAbstractItemModel *empty = ZAbstractItemModelPrivate::staticEmptyModel();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty, ZAbstractItemModelPrivate::staticEmptyModel());
    TestTableModel model(2, 2);
    for (const ZModelIndex &parent : {ZModelIndex(), model.index(0, 0)}) {
        EXPECT_EQ(empty->rowCount(parent), 0);
        EXPECT_EQ(empty->columnCount(parent), 0);
        EXPECT_FALSE(empty->hasChildren(parent));
        EXPECT_FALSE(empty->index(0, 0, parent).isValid());
    }
    EXPECT_FALSE(empty->parent(model.index(0, 0)).isValid());
    EXPECT_FALSE(empty->data(model.index(0, 0), 0).isValid());
    EXPECT_EQ(int(empty->flags(model.index(0, 0))), 0);
    EXPECT_STREQ(empty->metaObject()->className(), "ZAbstractItemModel");
}

// ---- meta-object ----

TEST(ZAbstractItemModel, MetaObject)
{
    const ZMetaObject &mo = ZAbstractItemModel::staticMetaObject;
    EXPECT_STREQ(mo.className(), "ZAbstractItemModel");
    EXPECT_EQ(mo.methodCount() - mo.methodOffset(), 26);
    const char *signatures[] = {
        "dataChanged(ZModelIndex,ZModelIndex,ZVector<int>)", "dataChanged(ZModelIndex,ZModelIndex)",
        "headerDataChanged(Zo::Orientation,int,int)",
        "layoutChanged(ZList<ZPersistentModelIndex>,ZAbstractItemModel::LayoutChangeHint)",
        "layoutChanged(ZList<ZPersistentModelIndex>)", "layoutChanged()",
        "layoutAboutToBeChanged(ZList<ZPersistentModelIndex>,ZAbstractItemModel::LayoutChangeHint)",
        "layoutAboutToBeChanged(ZList<ZPersistentModelIndex>)", "layoutAboutToBeChanged()",
        "rowsAboutToBeInserted(ZModelIndex,int,int)", "rowsInserted(ZModelIndex,int,int)",
        "rowsAboutToBeRemoved(ZModelIndex,int,int)", "rowsRemoved(ZModelIndex,int,int)",
        "columnsAboutToBeInserted(ZModelIndex,int,int)", "columnsInserted(ZModelIndex,int,int)",
        "columnsAboutToBeRemoved(ZModelIndex,int,int)", "columnsRemoved(ZModelIndex,int,int)",
        "modelAboutToBeReset()", "modelReset()",
        "rowsAboutToBeMoved(ZModelIndex,int,int,ZModelIndex,int)", "rowsMoved(ZModelIndex,int,int,ZModelIndex,int)",
        "columnsAboutToBeMoved(ZModelIndex,int,int,ZModelIndex,int)",
        "columnsMoved(ZModelIndex,int,int,ZModelIndex,int)", "submit()", "revert()", "resetInternalData()",
    };
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(mo.method(mo.methodOffset() + i).methodSignature(), ZByteArray(signatures[i])) << i;
        EXPECT_EQ(mo.method(mo.methodOffset() + i).methodType() == ZMetaMethod::Signal, i < 23) << i;
    }
    EXPECT_EQ(mo.enumeratorCount() - mo.enumeratorOffset(), 1);
    EXPECT_EQ(mo.propertyCount() - mo.propertyOffset(), 0);
    EXPECT_STREQ(ZAbstractTableModel::staticMetaObject.className(), "ZAbstractTableModel");
    EXPECT_EQ(ZAbstractTableModel::staticMetaObject.superClass(), &mo);
    EXPECT_STREQ(ZAbstractListModel::staticMetaObject.className(), "ZAbstractListModel");
}

TEST(ZAbstractItemModel, RolesArgumentIsARegisteredType)
{
    TestTableModel model(1, 1);
    const int id = ZMetaType::type("ZVector<int>");
    EXPECT_GT(id, 0);
    const ZMetaObject &mo = ZAbstractItemModel::staticMetaObject;
    EXPECT_EQ(mo.method(mo.methodOffset()).parameterType(2), id);
}

} // namespace
