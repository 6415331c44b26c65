// Selection ranges and selections: geometry, membership with flags, ordering, and merge
// checked against a set of cells under random commands.

#include "corelib/io/zdebug.h"
#include "corelib/itemmodels/zitemselectionmodel.h"
#include "tst_zitemselection_fixture.h"

#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <random>

using ZoTest::CellId;
using ZoTest::IdTableModel;

namespace {

ZItemSelectionRange rangeOf(const ZAbstractItemModel &m, int top, int left, int bottom, int right)
{
    return ZItemSelectionRange(m.index(top, left), m.index(bottom, right));
}

std::set<CellId> rect(const IdTableModel &m, int top, int left, int bottom, int right)
{
    std::set<CellId> cells;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            cells.insert(m.cellId(m.index(r, c)));
    return cells;
}

} // namespace

TEST(ZItemSelectionRange, GeometryOfOneItemAndEmptyRanges)
{
    IdTableModel model(4, 4);
    const ZItemSelectionRange one(model.index(2, 3));
    EXPECT_EQ(one.top(), 2);
    EXPECT_EQ(one.bottom(), 2);
    EXPECT_EQ(one.left(), 3);
    EXPECT_EQ(one.right(), 3);
    EXPECT_EQ(one.width(), 1);
    EXPECT_EQ(one.height(), 1);
    EXPECT_TRUE(one.isValid());
    EXPECT_EQ(one.model(), &model);

    const ZItemSelectionRange empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.model(), nullptr);
    EXPECT_TRUE(empty.indexes().isEmpty());

    // Reversed corners are kept as given, and the range is invalid.
    const ZItemSelectionRange reversed(model.index(3, 3), model.index(1, 1));
    EXPECT_FALSE(reversed.isValid());
    EXPECT_EQ(reversed.top(), 3);
    EXPECT_TRUE(reversed.indexes().isEmpty());
}

TEST(ZItemSelectionRange, IntersectionNeedsSharedItems)
{
    IdTableModel model(5, 5), other(5, 5);
    const ZItemSelectionRange col1 = rangeOf(model, 0, 1, 4, 1);
    const ZItemSelectionRange col2 = rangeOf(model, 0, 2, 4, 2);
    EXPECT_FALSE(col1.intersects(col2));
    EXPECT_FALSE(col1.intersected(col2).isValid());

    const ZItemSelectionRange a = rangeOf(model, 0, 0, 2, 2);
    const ZItemSelectionRange b = rangeOf(model, 1, 1, 4, 4);
    EXPECT_TRUE(a.intersects(b));
    EXPECT_TRUE(b.intersects(a));
    EXPECT_EQ(a.intersected(b), rangeOf(model, 1, 1, 2, 2));
    EXPECT_EQ(a.intersect(b), a.intersected(b));

    const ZItemSelectionRange foreign = rangeOf(other, 0, 0, 4, 4);
    EXPECT_FALSE(a.intersects(foreign));
    EXPECT_EQ(a.intersected(foreign), ZItemSelectionRange());
}

TEST(ZItemSelectionRange, MembershipAndItemsFollowFlags)
{
    IdTableModel model(3, 3);
    const ZItemSelectionRange all = rangeOf(model, 0, 0, 2, 2);
    model.removedFlags[model.cellId(model.index(1, 1))] = Zo::ItemIsEnabled;
    model.removedFlags[model.cellId(model.index(0, 2))] = Zo::ItemIsSelectable;

    // Range membership looks at position only.
    EXPECT_TRUE(all.contains(model.index(1, 1)));
    EXPECT_TRUE(all.contains(0, 2, ZModelIndex()));
    EXPECT_FALSE(all.contains(3, 0, ZModelIndex()));

    const ZList<ZModelIndex> items = all.indexes();
    EXPECT_EQ(items.count(), 7);
    EXPECT_FALSE(items.contains(model.index(1, 1)));
    EXPECT_FALSE(items.contains(model.index(0, 2)));
    EXPECT_EQ(items.first(), model.index(0, 0)); // row-major
    EXPECT_EQ(items.at(2), model.index(1, 0));

    // Selection membership needs a selectable item.
    ZItemSelection selection;
    selection.append(all);
    EXPECT_FALSE(selection.contains(model.index(0, 2)));
    EXPECT_TRUE(selection.contains(model.index(1, 1)));

    const ZItemSelectionRange disabled(model.index(1, 1));
    EXPECT_TRUE(disabled.isValid());
    EXPECT_TRUE(disabled.isEmpty());
    EXPECT_FALSE(all.isEmpty());
}

TEST(ZItemSelectionRange, OrderAndEquality)
{
    IdTableModel model(6, 6);
    const ZItemSelectionRange a = rangeOf(model, 1, 1, 2, 2);
    const ZItemSelectionRange b = rangeOf(model, 1, 1, 3, 1);
    const ZItemSelectionRange c = rangeOf(model, 1, 1, 2, 4);
    // Equal top-left corners order by bottom, then right.
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(a < c);
    EXPECT_TRUE(rangeOf(model, 0, 5, 0, 5) < a); // top first
    EXPECT_EQ(a, rangeOf(model, 1, 1, 2, 2));
    EXPECT_NE(a, b);

    IdTableModel m1(2, 2), m2(2, 2);
    const ZItemSelectionRange r1(m1.index(1, 1)), r2(m2.index(0, 0));
    EXPECT_EQ(r1 < r2, reinterpret_cast<zuintptr>(&m1) < reinterpret_cast<zuintptr>(&m2));
}

TEST(ZItemSelectionRange, FollowsTheModelAndDiesWithItsItems)
{
    IdTableModel model(6, 2);
    const ZItemSelectionRange range = rangeOf(model, 2, 0, 3, 1);
    model.insertRowsAt(0, 2);
    EXPECT_EQ(range.top(), 4);
    EXPECT_EQ(range.bottom(), 5);
    model.removeRowsAt(5, 1);
    EXPECT_FALSE(range.isValid());
    EXPECT_EQ(range.bottom(), -1);
}

TEST(ZItemSelection, SelectOrdersCornersAndRefusesMixedModels)
{
    IdTableModel model(4, 4), other(4, 4);
    ZItemSelection selection;
    selection.select(model.index(3, 0), model.index(1, 2));
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.at(0), rangeOf(model, 1, 0, 3, 2));

    selection.select(model.index(2, 2), model.index(2, 2));
    selection.select(model.index(0, 0), model.index(3, 3));
    EXPECT_EQ(selection.count(), 3); // overlaps are kept

    selection.select(ZModelIndex(), model.index(1, 1));
    EXPECT_EQ(selection.count(), 3);

    ZoTest::WarningCapture warnings;
    selection.select(model.index(0, 0), other.index(1, 1));
    EXPECT_EQ(selection.count(), 3);
    EXPECT_EQ(warnings.last(), "Can't select indexes from different model or with different parents");

    const ZItemSelection built(model.index(1, 1), model.index(0, 0));
    ASSERT_EQ(built.count(), 1);
    EXPECT_EQ(built.at(0), rangeOf(model, 0, 0, 1, 1));
}

TEST(ZItemSelection, MergeOfOneExistingRange)
{
    IdTableModel model(5, 5);
    const ZItemSelectionRange a = rangeOf(model, 0, 0, 1, 1);
    const ZItemSelectionRange b = rangeOf(model, 3, 3, 4, 4);
    ZItemSelection base;
    base << a << b;
    ZItemSelection justA;
    justA << a;

    struct Case
    {
        ZItemSelectionModel::SelectionFlags command;
        ZItemSelection expected;
    } cases[] = {
        {ZItemSelectionModel::Toggle, ZoTest::selectionOf({b})},
        {ZItemSelectionModel::Select, ZoTest::selectionOf({b, a})},
        {ZItemSelectionModel::Deselect, ZoTest::selectionOf({b})},
        {ZItemSelectionModel::Select | ZItemSelectionModel::Deselect, ZoTest::selectionOf({b})},
        {ZItemSelectionModel::Clear, base},
        {ZItemSelectionModel::Current, base},
        {ZItemSelectionModel::Rows | ZItemSelectionModel::Columns, base},
    };
    for (const Case &c : cases) {
        ZItemSelection s = base;
        s.merge(justA, c.command);
        EXPECT_EQ(s, c.expected) << "command " << int(c.command);
    }

    ZItemSelection s = base;
    s.merge(ZItemSelection(), ZItemSelectionModel::Select);
    EXPECT_EQ(s, base);
}

TEST(ZItemSelection, DeselectingTheMiddleCellLeavesFourPiecesInOrder)
{
    IdTableModel model(3, 3);
    ZItemSelection s;
    s.select(model.index(0, 0), model.index(2, 2));
    s.merge(ZItemSelection(model.index(1, 1), model.index(1, 1)), ZItemSelectionModel::Deselect);
    ZItemSelection expected;
    expected << rangeOf(model, 0, 0, 0, 2) << rangeOf(model, 2, 0, 2, 2)
             << rangeOf(model, 1, 0, 1, 0) << rangeOf(model, 1, 2, 1, 2);
    EXPECT_EQ(s, expected);
}

TEST(ZItemSelection, SplitAppendsOnlyThePartsOutside)
{
    IdTableModel model(5, 5);
    const ZItemSelectionRange range = rangeOf(model, 0, 0, 4, 4);
    ZItemSelection result;
    ZItemSelection::split(range, range, &result);
    EXPECT_TRUE(result.isEmpty());

    ZItemSelection::split(range, rangeOf(model, 4, 4, 4, 4), &result);
    ZItemSelection expected;
    expected << rangeOf(model, 0, 0, 3, 4) << rangeOf(model, 4, 0, 4, 3);
    EXPECT_EQ(result, expected);

    // Without a model there is nothing to cut: nothing is appended.
    result.clear();
    ZItemSelection::split(ZItemSelectionRange(), ZItemSelectionRange(), &result);
    EXPECT_TRUE(result.isEmpty());

    // Ranges of different models.
    IdTableModel other(5, 5);
    ZItemSelection::split(range, rangeOf(other, 1, 1, 2, 2), &result);
    EXPECT_TRUE(result.isEmpty());
}

TEST(ZItemSelection, DebugOutput)
{
    IdTableModel model(2, 2);
    ZString text;
    {
        ZDebug(&text) << ZItemSelectionRange(model.index(0, 1));
    }
    EXPECT_TRUE(text.startsWith(ZLatin1String("ZItemSelectionRange(ZModelIndex(0,1,")))
        << text.toStdString();
}

// Merge against a set of cells: Select adds, Deselect removes, Toggle flips, Deselect wins
// over Select and Toggle over Select. The selection stays free of overlaps.
TEST(ZItemSelection, RandomMergesMatchSetsOfCells)
{
    std::mt19937 rng(1507);
    IdTableModel model(7, 6);
    const ZItemSelectionModel::SelectionFlags commands[] = {
        ZItemSelectionModel::Select,
        ZItemSelectionModel::Deselect,
        ZItemSelectionModel::Toggle,
        ZItemSelectionModel::Select | ZItemSelectionModel::Deselect,
        ZItemSelectionModel::Select | ZItemSelectionModel::Toggle,
        ZItemSelectionModel::Toggle | ZItemSelectionModel::Deselect,
    };
    for (int round = 0; round < 40; ++round) {
        ZItemSelection selection;
        std::set<CellId> expected;
        for (int step = 0; step < 25; ++step) {
            auto pick = [&](int n) { return int(rng() % unsigned(n)); };
            const int t = pick(7), b = pick(7), l = pick(6), r = pick(6);
            const int top = std::min(t, b), bottom = std::max(t, b);
            const int left = std::min(l, r), right = std::max(l, r);
            const ZItemSelectionModel::SelectionFlags command = commands[pick(6)];
            ZItemSelection other(model.index(top, left), model.index(bottom, right));
            selection.merge(other, command);

            const std::set<CellId> cells = rect(model, top, left, bottom, right);
            if (command & ZItemSelectionModel::Deselect) {
                for (const CellId &c : cells)
                    expected.erase(c);
            } else if (command & ZItemSelectionModel::Toggle) {
                for (const CellId &c : cells) {
                    if (!expected.erase(c))
                        expected.insert(c);
                }
            } else {
                expected.insert(cells.begin(), cells.end());
            }
            int duplicates = 0;
            ASSERT_EQ(ZoTest::cellsOf(model, selection, &duplicates), expected)
                << "round " << round << " step " << step;
            ASSERT_EQ(duplicates, 0);
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 6; ++col)
                    ASSERT_EQ(selection.contains(model.index(row, col)),
                              expected.count(model.cellId(model.index(row, col))) == 1);
        }
    }
}
