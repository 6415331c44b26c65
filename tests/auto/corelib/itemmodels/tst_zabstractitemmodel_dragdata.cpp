// Drag data (the payload format, encode and decode, drops, hostile payloads) and match.

#include "corelib/io/zdatastream.h"
#include "corelib/itemmodels/zabstractitemmodel.h"
#include "corelib/kernel/zmimedata.h"

#include "shared/zmodelchecker.h"
#include "shared/ztreefixturemodel.h"
#include "testmodels.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

const char format[] = "application/x-zabstractitemmodeldatalist";

// Big-endian payload fields, written by hand from the record layout.
struct Bytes
{
    std::string b;
    Bytes &i32(zint64 v)
    {
        const zuint32 u = zuint32(v);
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(char((u >> s) & 0xff));
        return *this;
    }
    Bytes &u8(int v)
    {
        b.push_back(char(v));
        return *this;
    }
    // A variant holding an int: type id 2, not null, the value.
    Bytes &intVariant(int v) { return i32(2).u8(0).i32(v); }
    // A variant holding a string: type id 10, not null, byte length, UTF-16 big-endian.
    Bytes &stringVariant(const std::string &latin1)
    {
        i32(10).u8(0).i32(zint64(latin1.size() * 2));
        for (char c : latin1)
            u8(0).u8(c);
        return *this;
    }
    // A record with one display-role string.
    Bytes &record(int row, int column, const std::string &text) { return i32(row).i32(column).i32(1).i32(0).stringVariant(text); }
    ZByteArray bytes() const { return ZByteArray(b.data(), int(b.size())); }
};

std::unique_ptr<ZMimeData> mimeWith(const ZByteArray &payload)
{
    std::unique_ptr<ZMimeData> data(new ZMimeData);
    data->setData(ZString::fromLatin1(format), payload);
    return data;
}

class EditableList : public ZAbstractListModel
{
public:
    explicit EditableList(std::vector<ZString> v) : values(std::move(v)) {}
    int rowCount(const ZModelIndex &parent = ZModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(values.size());
    }
    ZVariant data(const ZModelIndex &index, int role = Zo::DisplayRole) const override
    {
        if (role != Zo::DisplayRole || !index.isValid() || index.row() >= int(values.size()))
            return ZVariant();
        return ZVariant(values[size_t(index.row())]);
    }
    bool setData(const ZModelIndex &index, const ZVariant &value, int role) override
    {
        if (role != Zo::DisplayRole || !index.isValid())
            return false;
        values[size_t(index.row())] = value.toString();
        return true;
    }
    bool insertRows(int row, int count, const ZModelIndex &parent = ZModelIndex()) override
    {
        if (parent.isValid() || row < 0 || row > int(values.size()))
            return false;
        beginInsertRows(parent, row, row + count - 1);
        values.insert(values.begin() + row, size_t(count), ZString());
        endInsertRows();
        return true;
    }
    std::vector<ZString> values;
};

std::vector<std::vector<ZString>> rowsOf(std::initializer_list<std::vector<const char *>> rows)
{
    std::vector<std::vector<ZString>> out;
    for (const auto &row : rows) {
        out.emplace_back();
        for (const char *t : row)
            out.back().push_back(ZString::fromLatin1(t));
    }
    return out;
}

TEST(ZAbstractItemModelDragData, MimeTypesAndEmptySelection)
{
    TestTableModel model(2, 2);
    EXPECT_EQ(model.mimeTypes(), ZStringList() << ZString::fromLatin1(format));
    EXPECT_EQ(model.mimeData(ZModelIndexList()), nullptr);
}

TEST(ZAbstractItemModelDragData, PayloadIsByteExact)
{
    TestTableModel model(3, 2);
    model.cells[2][1].clear();
    model.cells[2][1].insert(0, ZVariant(ZString("ab")));
    model.cells[2][1].insert(2, ZVariant(7));
    model.cells[0][0].clear();
    model.cells[0][0].insert(0, ZVariant(-3));
    std::unique_ptr<ZMimeData> data(model.mimeData(ZModelIndexList() << model.index(2, 1) << model.index(0, 0)));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), ZStringList() << ZString::fromLatin1(format));
    // Roles from the highest down; records in the order of the list.
    Bytes expected;
    expected.i32(2).i32(1).i32(2).i32(2).intVariant(7).i32(0).stringVariant("ab");
    expected.i32(0).i32(0).i32(1).i32(0).intVariant(-3);
    EXPECT_EQ(data->data(ZString::fromLatin1(format)).toHex(), expected.bytes().toHex());
}

TEST(ZAbstractItemModelDragData, EncodeThenDecodeIntoAnotherModel)
{
    TestTableModel source(4, 3);
    TestTableModel target(1, 3);
    ZModelChecker checker(&target);
    std::unique_ptr<ZMimeData> data(source.mimeData(ZModelIndexList() << source.index(3, 2) << source.index(1, 1)
                                                                      << source.index(1, 2) << source.index(3, 1)));
    ASSERT_TRUE(target.dropMimeData(data.get(), Zo::CopyAction, -1, -1, ZModelIndex()));
    // Rows 1 and 3 compact to two rows, columns 1..2 start at column 0.
    EXPECT_EQ(target.texts(), rowsOf({{"0", "1", "2"}, {"101", "102", ""}, {"301", "302", ""}}));
    EXPECT_EQ(checker.failures(), 0);
}

TEST(ZAbstractItemModelDragData, DropChecksAndRowClamping)
{
    ZTreeFixtureModel model;
    model.build(5, 0);
    const std::unique_ptr<ZMimeData> good = mimeWith(Bytes().record(0, 0, "x").bytes());
    EXPECT_FALSE(model.dropMimeData(nullptr, Zo::CopyAction, -1, -1, ZModelIndex()));
    EXPECT_FALSE(model.dropMimeData(good.get(), Zo::LinkAction, -1, -1, ZModelIndex()));
    EXPECT_FALSE(model.dropMimeData(good.get(), Zo::DropAction(0), -1, -1, ZModelIndex()));
    std::unique_ptr<ZMimeData> other(new ZMimeData);
    other->setData(ZString("text/plain"), ZByteArray("x"));
    EXPECT_FALSE(model.dropMimeData(other.get(), Zo::CopyAction, -1, -1, ZModelIndex()));
    EXPECT_EQ(model.rowCount(), 5);

    struct Case
    {
        int row, expectedRow;
    } cases[] = {{-1, 5}, {9, 6}, {0, 0}};
    for (const Case &c : cases) {
        int insertedAt = -2;
        auto connection = ZObject::connect(&model, &ZAbstractItemModel::rowsInserted,
                                           [&](const ZModelIndex &, int first, int) { insertedAt = first; });
        ASSERT_TRUE(model.dropMimeData(good.get(), Zo::MoveAction, c.row, -1, ZModelIndex())) << c.row;
        ZObject::disconnect(connection);
        EXPECT_EQ(insertedAt, c.expectedRow) << c.row;
        EXPECT_EQ(model.index(c.expectedRow, 0).data().toString(), ZString("x"));
    }
}

TEST(ZAbstractItemModelDragData, DecodeCompactsRowsAndResolvesCollisions)
{
    struct Case
    {
        const char *name;
        Bytes payload;
        int targetRows, targetColumns;
        std::vector<std::vector<ZString>> expected;
    } cases[] = {
        {"rows 3, 7, 7 make two rows", Bytes().record(3, 0, "a").record(7, 0, "b").record(7, 1, "c"), 0, 2,
         rowsOf({{"a", ""}, {"b", "c"}})},
        {"the same cell twice: the second gets a row of its own",
         Bytes().record(4, 0, "a").record(4, 0, "b"), 0, 2, rowsOf({{"a", ""}, {"b", ""}})},
        {"a column beyond the model goes to a row of its own, clamped",
         Bytes().record(0, 0, "a").record(0, 5, "b"), 0, 2, rowsOf({{"a", ""}, {"", "b"}})},
        {"a model without columns first gets the drag's columns",
         Bytes().record(0, 1, "a").record(0, 2, "b"), 0, 0, rowsOf({{"a", "b"}})},
        {"rows far apart compact without a gap", Bytes().record(0, 0, "a").record(INT_MAX, 0, "b"), 0, 1,
         rowsOf({{"a"}, {"b"}})},
    };
    for (Case &c : cases) {
        TestTableModel model(c.targetRows, c.targetColumns);
        ZModelChecker checker(&model);
        const std::unique_ptr<ZMimeData> data = mimeWith(c.payload.bytes());
        ASSERT_TRUE(model.dropMimeData(data.get(), Zo::CopyAction, -1, -1, ZModelIndex())) << c.name;
        EXPECT_EQ(model.texts(), c.expected) << c.name;
        EXPECT_EQ(checker.failures(), 0) << c.name;
    }
}

TEST(ZAbstractItemModelDragData, HostilePayloadsAreRefusedBeforeTheModelIsTouched)
{
    const std::string good = Bytes().record(1, 1, "x").b;
    struct Case
    {
        const char *name;
        std::string payload;
    } cases[] = {
        {"empty", std::string()},
        {"negative row", Bytes().record(-1, 0, "x").b},
        {"negative column", Bytes().record(0, -5, "x").b},
        {"row below zero after good records", good + Bytes().record(INT_MIN, 0, "y").b},
        {"column span too wide", Bytes().record(0, 0, "x").record(0, INT_MAX, "y").b},
        {"truncated record", good.substr(0, good.size() - 3)},
        {"truncated header", good + std::string("\0\0", 2)},
        {"role count beyond the data", Bytes().i32(0).i32(0).i32(0xffffffffLL).b},
        {"damaged variant", Bytes().i32(0).i32(0).i32(1).i32(0).i32(0x7fffffff).u8(0).b},
    };
    for (const Case &c : cases) {
        for (int viaTable = 0; viaTable < 2; ++viaTable) {
            TestTableModel model(2, 2);
            const auto before = model.texts();
            int signals = 0;
            ZObject::connect(&model, &ZAbstractItemModel::rowsAboutToBeInserted, [&]() { ++signals; });
            ZObject::connect(&model, &ZAbstractItemModel::columnsAboutToBeInserted, [&]() { ++signals; });
            ZByteArray payload(c.payload.data(), int(c.payload.size()));
            bool accepted;
            if (viaTable) {
                accepted = model.dropMimeData(mimeWith(payload).get(), Zo::CopyAction, -1, -1, ZModelIndex());
            } else {
                ZDataStream stream(&payload, ZIODevice::ReadOnly);
                accepted = model.decodeData(0, 0, ZModelIndex(), stream);
            }
            EXPECT_FALSE(accepted) << c.name;
            EXPECT_EQ(signals, 0) << c.name;
            EXPECT_TRUE(model.insertRowsCalls.empty()) << c.name;
            EXPECT_TRUE(model.insertColumnsCalls.empty()) << c.name;
            EXPECT_TRUE(model.setDataRoles.empty()) << c.name;
            EXPECT_EQ(model.texts(), before) << c.name;
        }
    }
}

TEST(ZAbstractItemModelDragData, DropOntoAnItemOverwrites)
{
    const ZByteArray payload = Bytes().record(4, 0, "a").record(5, 0, "b").record(6, 0, "c").record(5, 1, "z").bytes();
    struct Case
    {
        int onto;
        std::vector<const char *> expected;
    } cases[] = {
        {1, {"0", "a", "b", "c", "4"}},
        {3, {"0", "1", "2", "a", "b"}},
    };
    for (const Case &c : cases) {
        EditableList list({ZString("0"), ZString("1"), ZString("2"), ZString("3"), ZString("4")});
        int inserted = 0;
        ZObject::connect(&list, &ZAbstractItemModel::rowsAboutToBeInserted, [&]() { ++inserted; });
        ASSERT_TRUE(list.dropMimeData(mimeWith(payload).get(), Zo::CopyAction, -1, -1, list.index(c.onto)));
        std::vector<ZString> expected;
        for (const char *t : c.expected)
            expected.push_back(ZString(t));
        EXPECT_EQ(list.values, expected) << c.onto;
        EXPECT_EQ(inserted, 0);
    }

    TestTableModel table(3, 3);
    const ZByteArray block = Bytes().record(10, 4, "p").record(10, 5, "q").record(11, 5, "r").bytes();
    ASSERT_TRUE(table.dropMimeData(mimeWith(block).get(), Zo::CopyAction, -1, -1, table.index(1, 1)));
    EXPECT_EQ(table.texts(), rowsOf({{"0", "1", "2"}, {"100", "p", "q"}, {"200", "201", "r"}}));
    // Records that fall outside are skipped.
    ASSERT_TRUE(table.dropMimeData(mimeWith(block).get(), Zo::CopyAction, -1, -1, table.index(2, 2)));
    EXPECT_EQ(table.texts(), rowsOf({{"0", "1", "2"}, {"100", "p", "q"}, {"200", "201", "p"}}));

    // A damaged payload overwrites nothing, not even its good records.
    const std::string damaged = Bytes().record(0, 0, "m").b + Bytes().record(1, 0, "n").b.substr(0, 9);
    EXPECT_FALSE(table.dropMimeData(mimeWith(ZByteArray(damaged.data(), int(damaged.size()))).get(), Zo::CopyAction,
                                    -1, -1, table.index(0, 0)));
    EditableList list({ZString("0"), ZString("1")});
    EXPECT_FALSE(list.dropMimeData(mimeWith(ZByteArray(damaged.data(), int(damaged.size()))).get(), Zo::CopyAction,
                                   -1, -1, list.index(0)));
    EXPECT_EQ(list.values, (std::vector<ZString>{ZString("0"), ZString("1")}));
    EXPECT_EQ(table.texts(), rowsOf({{"0", "1", "2"}, {"100", "p", "q"}, {"200", "201", "p"}}));

    // Onto nothing: new rows at the end.
    ASSERT_TRUE(table.dropMimeData(mimeWith(block).get(), Zo::CopyAction, -1, -1, ZModelIndex()));
    EXPECT_EQ(table.rowCount(), 5);
    EXPECT_EQ(table.texts()[3], (std::vector<ZString>{ZString("p"), ZString("q"), ZString()}));
}

// ---- match ----

class MatchTest : public ::testing::Test
{
protected:
    EditableList list{{ZString("abc"), ZString("ABx"), ZString("AB"), ZString("xab"), ZString("a.c")}};

    std::vector<int> rows(const ZModelIndexList &found)
    {
        std::vector<int> out;
        for (const ZModelIndex &i : found)
            out.push_back(i.row());
        return out;
    }
};

TEST_F(MatchTest, FlagsAndValues)
{
    struct Case
    {
        int flags;
        const char *value;
        std::vector<int> expected;
    } cases[] = {
        {Zo::MatchStartsWith, "ab", {0, 1, 2}},
        {Zo::MatchStartsWith | Zo::MatchCaseSensitive, "ab", {0}},
        {Zo::MatchFixedString, "ab", {2}},
        {Zo::MatchFixedString | Zo::MatchCaseSensitive, "ab", {}},
        {Zo::MatchContains, "b", {0, 1, 2, 3}},
        {Zo::MatchEndsWith, "AB", {2, 3}},
        {Zo::MatchEndsWith | Zo::MatchCaseSensitive, "AB", {2}},
        {Zo::MatchRegExp, "a.c", {0, 4}},
        {Zo::MatchRegExp, "b", {}}, // the whole text must match
        {Zo::MatchWildcard, "a*", {0, 1, 2, 4}},
        {Zo::MatchWildcard | Zo::MatchCaseSensitive, "?b?", {0}},
        {Zo::MatchExactly, "AB", {2}},
        {Zo::MatchExactly, "ab", {}}, // variant equality: case counts
        {7, "b", {0, 1, 2, 3}},       // an unknown comparison searches for containment
    };
    for (const Case &c : cases) {
        const ZModelIndexList found =
            list.match(list.index(0), Zo::DisplayRole, ZVariant(ZString(c.value)), -1, Zo::MatchFlags(c.flags));
        EXPECT_EQ(rows(found), c.expected) << "flags " << c.flags << " value " << c.value;
    }
}

TEST_F(MatchTest, HitsAndWrap)
{
    const ZVariant any(ZString(""));
    // An empty text is contained in every row.
    EXPECT_EQ(rows(list.match(list.index(3), 0, any, -1, Zo::MatchContains | Zo::MatchWrap)),
              (std::vector<int>{3, 4, 0, 1, 2}));
    EXPECT_EQ(rows(list.match(list.index(3), 0, any, -1, Zo::MatchContains)), (std::vector<int>{3, 4}));
    EXPECT_EQ(rows(list.match(list.index(3), 0, any, 1, Zo::MatchContains | Zo::MatchWrap)), std::vector<int>{3});
    EXPECT_EQ(rows(list.match(list.index(3), 0, any, 3, Zo::MatchContains | Zo::MatchWrap)),
              (std::vector<int>{3, 4, 0}));
    EXPECT_TRUE(list.match(list.index(3), 0, any, 0, Zo::MatchContains | Zo::MatchWrap).isEmpty());
    EXPECT_TRUE(list.match(ZModelIndex(), 0, any, -1, Zo::MatchContains | Zo::MatchWrap).isEmpty());
    // Default flags: starts with, wrapping, one hit.
    EXPECT_EQ(rows(list.match(list.index(2), 0, ZVariant(ZString("ab")))), std::vector<int>{2});
}

TEST(ZAbstractItemModelMatch, RecursiveSearchesChildrenRightAfterTheirParent)
{
    ZTreeFixtureModel tree;
    tree.build(2, 1);
    // Top rows "k0", "k1"; their children "k00", "k01", "k10", "k11".
    for (int r = 0; r < 2; ++r) {
        const ZModelIndex top = tree.index(r, 0);
        tree.setData(top, ZVariant(ZString("k") + ZString::number(r)));
        for (int c = 0; c < 2; ++c)
            tree.setData(tree.index(c, 0, top), ZVariant(ZString("k") + ZString::number(r) + ZString::number(c)));
    }
    auto texts = [&](const ZModelIndexList &found) {
        std::vector<std::string> out;
        for (const ZModelIndex &i : found)
            out.push_back(i.data().toString().toStdString());
        return out;
    };
    const ZVariant k(ZString("k"));
    EXPECT_EQ(texts(tree.match(tree.index(0, 0), 0, k, -1, Zo::MatchStartsWith | Zo::MatchRecursive)),
              (std::vector<std::string>{"k0", "k00", "k01", "k1", "k10", "k11"}));
    EXPECT_EQ(texts(tree.match(tree.index(0, 0), 0, k, 2, Zo::MatchStartsWith | Zo::MatchRecursive)),
              (std::vector<std::string>{"k0", "k00"}));
    EXPECT_EQ(texts(tree.match(tree.index(0, 0), 0, k, 4, Zo::MatchStartsWith | Zo::MatchRecursive)),
              (std::vector<std::string>{"k0", "k00", "k01", "k1"}));
    EXPECT_EQ(texts(tree.match(tree.index(0, 0), 0, k, -1, Zo::MatchStartsWith)),
              (std::vector<std::string>{"k0", "k1"}));
    EXPECT_EQ(texts(tree.match(tree.index(1, 0), 0, ZVariant(ZString("k1")), -1,
                               Zo::MatchStartsWith | Zo::MatchRecursive | Zo::MatchWrap)),
              (std::vector<std::string>{"k1", "k10", "k11"}));
}

} // namespace
