// The item selection model: commands, the current index, queries and change signals. The
// random tests keep a brute-force picture (committed cells, pending cells, pending command)
// and compare every query and every emitted difference with it.

#include "corelib/itemmodels/zitemselectionmodel.h"
#include "shared/zmodelchecker.h"
#include "shared/ztreefixturemodel.h"
#include "tst_zitemselection_fixture.h"

#include "corelib/tools/zpointer.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using ZoTest::CellId;
using ZoTest::IdTableModel;
typedef ZItemSelectionModel SM;
typedef std::set<CellId> Cells;

namespace {

struct Recorder
{
    explicit Recorder(ZItemSelectionModel *sm, const IdTableModel *model = nullptr)
    {
        // Cells are taken when the signal arrives: removed items are still there then.
        ZObject::connect(sm, &ZItemSelectionModel::selectionChanged,
                         [this, model](const ZItemSelection &s, const ZItemSelection &d) {
                             selected.push_back(s);
                             deselected.push_back(d);
                             if (model) {
                                 const Cells in = ZoTest::cellsOf(*model, s);
                                 const Cells out = ZoTest::cellsOf(*model, d);
                                 selectedCells.insert(in.begin(), in.end());
                                 deselectedCells.insert(out.begin(), out.end());
                             }
                         });
        ZObject::connect(sm, &ZItemSelectionModel::currentChanged,
                         [this](const ZModelIndex &c, const ZModelIndex &p) {
                             current.push_back(std::make_pair(c, p));
                         });
        ZObject::connect(sm, &ZItemSelectionModel::currentRowChanged,
                         [this](const ZModelIndex &, const ZModelIndex &) { ++rowChanges; });
        ZObject::connect(sm, &ZItemSelectionModel::currentColumnChanged,
                         [this](const ZModelIndex &, const ZModelIndex &) { ++columnChanges; });
    }
    void clear()
    {
        selected.clear();
        deselected.clear();
        selectedCells.clear();
        deselectedCells.clear();
        current.clear();
        rowChanges = columnChanges = 0;
    }
    std::vector<ZItemSelection> selected, deselected;
    Cells selectedCells, deselectedCells;
    std::vector<std::pair<ZModelIndex, ZModelIndex>> current;
    int rowChanges = 0;
    int columnChanges = 0;
};

Cells apply(const Cells &committed, const Cells &pending, SM::SelectionFlags command)
{
    if (pending.empty())
        return committed;
    Cells result = committed;
    if (command & SM::Deselect) {
        for (const CellId &c : pending)
            result.erase(c);
    } else if (command & SM::Toggle) {
        for (const CellId &c : pending) {
            if (!result.erase(c))
                result.insert(c);
        }
    } else if (command & SM::Select) {
        result.insert(pending.begin(), pending.end());
    }
    return result;
}

Cells minus(const Cells &a, const Cells &b)
{
    Cells r;
    for (const CellId &c : a)
        if (!b.count(c))
            r.insert(c);
    return r;
}

// What the selection model should hold, by cell identity.
struct Picture
{
    Cells committed, pending;
    SM::SelectionFlags command = SM::NoUpdate;
    Cells effective() const { return apply(committed, pending, command); }
    void commit()
    {
        committed = effective();
        pending.clear();
    }
    void forget(const IdTableModel &m)
    {
        auto alive = [&](const Cells &cells) {
            Cells r;
            for (const CellId &c : cells)
                if (m.indexOf(c).isValid())
                    r.insert(c);
            return r;
        };
        committed = alive(committed);
        pending = alive(pending);
    }
};

// Deselect given together with Select or Toggle: the effective selection deselects, while
// isSelected takes the first pending rule that applies, which may select. Kept as is.
bool mixedCommand(const Picture &pic)
{
    return !pic.pending.empty() && (pic.command & SM::Deselect)
           && (pic.command & (SM::Select | SM::Toggle));
}

void checkQueries(const IdTableModel &model, const ZItemSelectionModel &sm, const Cells &expected,
                  const std::string &where, bool checkIsSelected = true)
{
    const int rows = model.rowCount(), cols = model.columnCount();
    for (int r = 0; r < rows; ++r) {
        bool full = cols > 0, any = false;
        for (int c = 0; c < cols; ++c) {
            const bool in = expected.count(model.cellId(model.index(r, c))) > 0;
            if (checkIsSelected) {
                ASSERT_EQ(sm.isSelected(model.index(r, c)), in) << where << " cell " << r << "," << c;
            }
            full = full && in;
            any = any || in;
        }
        ASSERT_EQ(sm.isRowSelected(r, ZModelIndex()), full) << where << " row " << r;
        ASSERT_EQ(sm.rowIntersectsSelection(r, ZModelIndex()), any) << where << " row " << r;
    }
    for (int c = 0; c < cols; ++c) {
        bool full = rows > 0, any = false;
        for (int r = 0; r < rows; ++r) {
            const bool in = expected.count(model.cellId(model.index(r, c))) > 0;
            full = full && in;
            any = any || in;
        }
        ASSERT_EQ(sm.isColumnSelected(c, ZModelIndex()), full) << where << " column " << c;
        ASSERT_EQ(sm.columnIntersectsSelection(c, ZModelIndex()), any) << where << " column " << c;
    }
    Cells listed;
    for (const ZModelIndex &index : sm.selectedIndexes())
        ASSERT_TRUE(listed.insert(model.cellId(index)).second) << where << " listed twice";
    ASSERT_EQ(listed, expected) << where;
    ASSERT_EQ(ZoTest::cellsOf(model, sm.selection()), expected) << where;
}

} // namespace

// Every flag combination of random select commands, against the picture; the signal
// carries exactly the set differences.
TEST(ZItemSelectionModel, RandomCommandsMatchBruteForce)
{
    std::mt19937 rng(16);
    for (int round = 0; round < 12; ++round) {
        IdTableModel model(6, 5);
        ZItemSelectionModel sm(&model);
        Recorder rec(&sm);
        Picture pic;
        for (int step = 0; step < 60; ++step) {
            auto pick = [&](int n) { return int(rng() % unsigned(n)); };
            const SM::SelectionFlags command = SM::SelectionFlags(pick(128));
            const int t = pick(6), b = pick(6), l = pick(5), r = pick(5);
            const ZItemSelection given(model.index(t, l), model.index(b, r));
            const int top = std::min(t, b), bottom = std::max(t, b);
            const int left = std::min(l, r), right = std::max(l, r);

            const Cells before = pic.effective();
            if (command != SM::NoUpdate) {
                Cells cells;
                for (int row = 0; row < 6; ++row) {
                    for (int col = 0; col < 5; ++col) {
                        const bool inRows = row >= top && row <= bottom;
                        const bool inCols = col >= left && col <= right;
                        bool in = inRows && inCols;
                        if (command & (SM::Rows | SM::Columns))
                            in = ((command & SM::Rows) && inRows) || ((command & SM::Columns) && inCols);
                        if (in)
                            cells.insert(model.cellId(model.index(row, col)));
                    }
                }
                if (command & SM::Clear)
                    pic.committed.clear(), pic.pending.clear();
                if (!(command & SM::Current))
                    pic.commit();
                if (command & (SM::Toggle | SM::Select | SM::Deselect)) {
                    pic.command = command;
                    pic.pending = cells;
                }
            }
            rec.clear();
            sm.select(given, command);
            const Cells after = pic.effective();
            const std::string where =
                "round " + std::to_string(round) + " step " + std::to_string(step);
            checkQueries(model, sm, after, where, !mixedCommand(pic));
            if (before == after) {
                // Equal cells may still be stored as other ranges; then the difference is empty.
                for (size_t i = 0; i < rec.selected.size(); ++i) {
                    ASSERT_TRUE(ZoTest::cellsOf(model, rec.selected[i]).empty()) << where;
                    ASSERT_TRUE(ZoTest::cellsOf(model, rec.deselected[i]).empty()) << where;
                }
            } else {
                ASSERT_EQ(rec.selected.size(), 1u) << where;
                int dupS = 0, dupD = 0;
                ASSERT_EQ(ZoTest::cellsOf(model, rec.selected[0], &dupS), minus(after, before))
                    << where;
                ASSERT_EQ(ZoTest::cellsOf(model, rec.deselected[0], &dupD), minus(before, after))
                    << where;
                ASSERT_EQ(dupS + dupD, 0) << where;
            }
            if (pic.command & (SM::Deselect | SM::Toggle))
                ASSERT_EQ(sm.hasSelection(), !after.empty()) << where;
            else
                ASSERT_EQ(sm.hasSelection(), !pic.committed.empty() || !pic.pending.empty()) << where;
        }
    }
}

// Random model changes between random commands: the selection follows its items, new rows
// and columns come in unselected, and removals report what leaves the selection.
TEST(ZItemSelectionModel, RandomModelChangesKeepTheSelection)
{
    std::mt19937 rng(114);
    const SM::SelectionFlags commands[] = {SM::Select, SM::Deselect, SM::Toggle,
                                           SM::SelectCurrent, SM::ToggleCurrent,
                                           SM::ClearAndSelect, SM::Select | SM::Rows,
                                           SM::Deselect | SM::Current | SM::Columns};
    for (int round = 0; round < 10; ++round) {
        IdTableModel model(7, 6);
        ZItemSelectionModel sm(&model);
        Recorder rec(&sm, &model);
        Picture pic;
        for (int step = 0; step < 80; ++step) {
            auto pick = [&](int n) { return int(rng() % unsigned(std::max(n, 1))); };
            const int rows = model.rowCount(), cols = model.columnCount();
            const std::string where =
                "round " + std::to_string(round) + " step " + std::to_string(step);
            const Cells before = pic.effective();
            rec.clear();
            const int action = pick(9);
            if (action <= 2 && rows > 0 && cols > 0) {
                const SM::SelectionFlags command = commands[pick(8)];
                const int t = pick(rows), b = pick(rows), l = pick(cols), r = pick(cols);
                Cells cells;
                for (int row = 0; row < rows; ++row) {
                    for (int col = 0; col < cols; ++col) {
                        const bool inRows = row >= std::min(t, b) && row <= std::max(t, b);
                        const bool inCols = col >= std::min(l, r) && col <= std::max(l, r);
                        bool in = inRows && inCols;
                        if (command & SM::Rows)
                            in = inRows;
                        if (command & SM::Columns)
                            in = inCols;
                        if (in)
                            cells.insert(model.cellId(model.index(row, col)));
                    }
                }
                if (command & SM::Clear)
                    pic.committed.clear(), pic.pending.clear();
                if (!(command & SM::Current))
                    pic.commit();
                pic.command = command;
                pic.pending = cells;
                sm.select(ZItemSelection(model.index(t, l), model.index(b, r)), command);
            } else if (action == 3 && rows < 12) {
                pic.commit(); // insertions and removals commit the pending part first
                model.insertRowsAt(pick(rows + 1), 1 + pick(3));
            } else if (action == 4 && rows > 1) {
                const int first = pick(rows);
                const int count = 1 + pick(std::min(3, rows - first));
                pic.commit();
                Cells removed;
                for (int r = first; r < first + count; ++r)
                    for (int c = 0; c < cols; ++c)
                        removed.insert(model.cellId(model.index(r, c)));
                model.removeRowsAt(first, count);
                Cells gone;
                for (const CellId &c : removed)
                    if (before.count(c))
                        gone.insert(c);
                ASSERT_TRUE(rec.selectedCells.empty()) << where;
                ASSERT_EQ(rec.deselectedCells, gone) << where;
            } else if (action == 5 && cols < 9) {
                pic.commit();
                model.insertColumnsAt(pick(cols + 1), 1 + pick(2));
            } else if (action == 6 && cols > 1) {
                const int first = pick(cols);
                // Removed columns are deselected by a Deselect command, then committed.
                pic.commit();
                pic.command = SM::Deselect;
                Cells gone;
                for (int r = 0; r < rows; ++r) {
                    const CellId c = model.cellId(model.index(r, first));
                    if (before.count(c))
                        gone.insert(c);
                }
                model.removeColumnsAt(first, 1);
                ASSERT_TRUE(rec.selectedCells.empty()) << where;
                ASSERT_EQ(rec.deselectedCells, gone) << where;
            } else if (action == 7 && rows > 2) {
                const int first = pick(rows - 1);
                const int last = first + pick(std::min(2, rows - first - 1) + 1);
                int dest = pick(rows + 1);
                if (dest >= first && dest <= last + 1)
                    dest = 0 < first ? 0 : rows;
                if (!(dest >= first && dest <= last + 1))
                    model.moveRowsTo(first, last, dest);
            } else if (action == 8 && rows > 0) {
                std::vector<int> order(static_cast<size_t>(rows));
                for (int i = 0; i < rows; ++i)
                    order[size_t(i)] = i;
                std::shuffle(order.begin(), order.end(), rng);
                model.permuteRows(order, pick(2) ? ZAbstractItemModel::VerticalSortHint
                                                 : ZAbstractItemModel::NoLayoutChangeHint);
            }
            pic.forget(model);
            checkQueries(model, sm, pic.effective(), where, !mixedCommand(pic));
        }
    }
}

// Removals report exactly the selected cells they take, in the signals sent before.
TEST(ZItemSelectionModel, RemovalsReportWhatLeaves)
{
    struct Case
    {
        const char *name;
        int top, bottom; // selected block, columns 0..2
        int first, count; // removed rows
        int reportedTop, reportedBottom;
        int keptTop, keptBottom; // -1 when the block goes
        int pieces;
    } cases[] = {
        {"middle", 3, 6, 4, 2, 4, 5, 3, 4, 2},
        {"top", 1, 5, 0, 3, 1, 2, 0, 2, 1},
        {"bottom", 1, 5, 4, 6, 4, 5, 1, 3, 1},
        {"whole", 2, 3, 1, 4, 2, 3, -1, -1, 0},
    };
    for (const Case &c : cases) {
        IdTableModel model(10, 3);
        ZItemSelectionModel sm(&model);
        sm.select(ZItemSelection(model.index(c.top, 0), model.index(c.bottom, 2)), SM::Select);
        const Cells expectedGone = [&] {
            Cells r;
            for (int row = c.reportedTop; row <= c.reportedBottom; ++row)
                for (int col = 0; col < 3; ++col)
                    r.insert(model.cellId(model.index(row, col)));
            return r;
        }();
        Cells reported;
        int signals = 0;
        ZObject::connect(&sm, &ZItemSelectionModel::selectionChanged,
                         [&](const ZItemSelection &s, const ZItemSelection &d) {
                             ++signals;
                             EXPECT_TRUE(s.isEmpty()) << c.name;
                             reported = ZoTest::cellsOf(model, d); // still valid: before removal
                         });
        model.removeRowsAt(c.first, c.count);
        EXPECT_EQ(signals, 1) << c.name;
        EXPECT_EQ(reported, expectedGone) << c.name;
        const ZItemSelection left = sm.selection();
        EXPECT_EQ(left.count(), c.pieces) << c.name;
        if (c.keptTop >= 0) {
            for (int row = 0; row < model.rowCount(); ++row)
                EXPECT_EQ(sm.isRowSelected(row, ZModelIndex()),
                          row >= c.keptTop && row <= c.keptBottom)
                    << c.name << " row " << row;
        } else {
            EXPECT_FALSE(sm.hasSelection()) << c.name;
        }
    }
}

TEST(ZItemSelectionModel, InsertedRowsComeInUnselected)
{
    IdTableModel model(10, 2);
    ZItemSelectionModel sm(&model);
    sm.select(ZItemSelection(model.index(2, 0), model.index(6, 1)), SM::Select);
    model.insertRowsAt(4, 2);
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_EQ(sm.isRowSelected(row, ZModelIndex()), (row >= 2 && row <= 3) || (row >= 6 && row <= 8))
            << row;

    IdTableModel model2(10, 2);
    ZItemSelectionModel sm2(&model2);
    sm2.select(ZItemSelection(model2.index(2, 0), model2.index(6, 1)), SM::Select);
    model2.insertRowsAt(2, 2);
    ASSERT_EQ(sm2.selection().count(), 1);
    EXPECT_EQ(sm2.selection().at(0).top(), 4);
    EXPECT_EQ(sm2.selection().at(0).bottom(), 8);
}

TEST(ZItemSelectionModel, CommandsFromTheEdgeCases)
{
    IdTableModel model(5, 3);
    ZItemSelectionModel sm(&model);
    Recorder rec(&sm);

    // Current alone changes nothing.
    sm.select(model.index(0, 0), SM::Current);
    EXPECT_TRUE(rec.selected.empty());
    EXPECT_FALSE(sm.hasSelection());

    // Rows widens one item to its row of three columns.
    sm.select(model.index(1, 1), SM::Select | SM::Rows);
    ASSERT_EQ(sm.selection().count(), 1);
    EXPECT_EQ(sm.selection().at(0).width(), 3);
    EXPECT_TRUE(sm.isRowSelected(1, ZModelIndex()));
    // Commits the row; Current commands below would otherwise replace it.
    sm.select(ZItemSelection(), SM::Select);
    EXPECT_TRUE(sm.isRowSelected(1, ZModelIndex()));

    // Two SelectCurrent in a row: the second replaces the first's pending range.
    rec.clear();
    sm.select(model.index(3, 0), SM::SelectCurrent);
    sm.select(model.index(4, 0), SM::SelectCurrent);
    ASSERT_EQ(rec.selected.size(), 2u);
    EXPECT_EQ(rec.selected[1], ZItemSelection(model.index(4, 0), model.index(4, 0)));
    EXPECT_EQ(rec.deselected[1], ZItemSelection(model.index(3, 0), model.index(3, 0)));
    EXPECT_FALSE(sm.isSelected(model.index(3, 0)));

    // Toggle twice.
    sm.select(model.index(1, 2), SM::Toggle);
    EXPECT_FALSE(sm.isSelected(model.index(1, 2)));
    sm.select(model.index(1, 2), SM::Toggle);
    EXPECT_TRUE(sm.isSelected(model.index(1, 2)));

    // ClearAndSelect reports the old ranges minus the item as deselected.
    rec.clear();
    sm.select(model.index(1, 0), SM::ClearAndSelect);
    ASSERT_EQ(rec.selected.size(), 1u);
    EXPECT_TRUE(rec.selected[0].isEmpty()); // (1,0) was selected already
    Cells gone = ZoTest::cellsOf(model, rec.deselected[0]);
    EXPECT_EQ(gone.size(), 3u); // (1,1), (1,2), (4,0)
    EXPECT_FALSE(gone.count(model.cellId(model.index(1, 0))));
    EXPECT_EQ(sm.selectedIndexes(), ZList<ZModelIndex>() << model.index(1, 0));

    // Two ranges that together cover one row list it once.
    sm.select(ZItemSelection(model.index(2, 0), model.index(2, 1)), SM::Select);
    sm.select(ZItemSelection(model.index(2, 1), model.index(2, 2)), SM::Select);
    EXPECT_EQ(sm.selectedRows(0), ZList<ZModelIndex>() << model.index(2, 0));
    EXPECT_EQ(sm.selectedColumns(0), ZList<ZModelIndex>());

    // reset emits nothing and forgets everything.
    sm.setCurrentIndex(model.index(0, 0), SM::NoUpdate);
    rec.clear();
    sm.reset();
    EXPECT_TRUE(rec.selected.empty());
    EXPECT_TRUE(rec.current.empty());
    EXPECT_FALSE(sm.hasSelection());
    EXPECT_FALSE(sm.currentIndex().isValid());
}

TEST(ZItemSelectionModel, FlagsDecideMembershipButNotRanges)
{
    IdTableModel model(3, 3);
    model.removedFlags[model.cellId(model.index(0, 2))] = Zo::ItemIsSelectable;
    ZItemSelectionModel sm(&model);
    sm.select(ZItemSelection(model.index(0, 0), model.index(2, 2)), SM::Select);
    EXPECT_FALSE(sm.isSelected(model.index(0, 2)));
    EXPECT_TRUE(sm.hasSelection());
    // The first cell of row 0 is selectable: the walk jumps over the rest of the range.
    EXPECT_TRUE(sm.isRowSelected(0, ZModelIndex()));
    // Column 2 counts an item only when it is selectable and enabled.
    EXPECT_FALSE(sm.isColumnSelected(2, ZModelIndex()));
    EXPECT_TRUE(sm.isColumnSelected(1, ZModelIndex()));

    IdTableModel noColumns(3, 0);
    ZItemSelectionModel empty(&noColumns);
    EXPECT_FALSE(empty.isRowSelected(0, ZModelIndex()));

    // Another model's index or parent.
    IdTableModel other(3, 3);
    EXPECT_FALSE(sm.isSelected(other.index(1, 1)));
}

TEST(ZItemSelectionModel, CurrentIndexSignals)
{
    struct Step
    {
        int row, column;
        SM::SelectionFlags command;
        int current, rowChanges, columnChanges;
    } steps[] = {
        {1, 1, SM::NoUpdate, 1, 1, 1},
        {1, 1, SM::NoUpdate, 0, 0, 0}, // the same index
        {1, 2, SM::NoUpdate, 1, 0, 1}, // same row, other column
        {3, 2, SM::Select, 1, 1, 0},   // same column, other row
    };
    IdTableModel model(5, 3);
    ZItemSelectionModel sm(&model);
    Recorder rec(&sm);
    for (const Step &s : steps) {
        rec.clear();
        sm.setCurrentIndex(model.index(s.row, s.column), s.command);
        EXPECT_EQ(int(rec.current.size()), s.current) << s.row << "," << s.column;
        EXPECT_EQ(rec.rowChanges, s.rowChanges) << s.row << "," << s.column;
        EXPECT_EQ(rec.columnChanges, s.columnChanges) << s.row << "," << s.column;
        EXPECT_EQ(sm.currentIndex(), model.index(s.row, s.column));
    }
    EXPECT_TRUE(sm.isSelected(model.index(3, 2)));

    // The new index is already current while selectionChanged goes out.
    ZModelIndex seen;
    ZObject::connect(&sm, &ZItemSelectionModel::selectionChanged,
                     [&](const ZItemSelection &, const ZItemSelection &) { seen = sm.currentIndex(); });
    sm.setCurrentIndex(model.index(4, 0), SM::Select);
    EXPECT_EQ(seen, model.index(4, 0));

    rec.clear();
    sm.clearCurrentIndex();
    EXPECT_EQ(rec.current.size(), 1u);
    EXPECT_EQ(rec.rowChanges, 1);
    EXPECT_EQ(rec.columnChanges, 1);
    rec.clear();
    sm.clearCurrentIndex();
    EXPECT_TRUE(rec.current.empty());
}

TEST(ZItemSelectionModel, CurrentMovesOffRemovedRowsAndColumns)
{
    IdTableModel model(4, 3);
    ZItemSelectionModel sm(&model);
    Recorder rec(&sm);
    sm.setCurrentIndex(model.index(0, 1), SM::NoUpdate);
    const CellId next = model.cellId(model.index(1, 1));
    rec.clear();
    model.removeRowsAt(0, 1);
    EXPECT_EQ(rec.current.size(), 1u);
    EXPECT_EQ(rec.rowChanges, 1);
    EXPECT_EQ(rec.columnChanges, 0);
    EXPECT_EQ(model.cellId(sm.currentIndex()), next);

    sm.setCurrentIndex(model.index(1, 2), SM::NoUpdate);
    rec.clear();
    model.removeColumnsAt(1, 2);
    EXPECT_EQ(rec.current.size(), 1u);
    EXPECT_EQ(rec.rowChanges, 0);
    EXPECT_EQ(rec.columnChanges, 1);
    EXPECT_EQ(sm.currentIndex(), model.index(1, 0));

    model.removeRowsAt(0, model.rowCount());
    EXPECT_FALSE(sm.currentIndex().isValid());
}

TEST(ZItemSelectionModel, LayoutChangesRebuildRanges)
{
    // A whole table of more than 1000 items is kept as one range.
    IdTableModel big(40, 30);
    ZItemSelectionModel sm(&big);
    sm.select(ZItemSelection(big.index(0, 0), big.index(39, 29)), SM::ClearAndSelect | SM::Current);
    std::vector<int> reversed;
    for (int i = 39; i >= 0; --i)
        reversed.push_back(i);
    big.permuteRows(reversed, ZAbstractItemModel::NoLayoutChangeHint);
    ASSERT_EQ(sm.selection().count(), 1);
    EXPECT_EQ(sm.selection().at(0), ZItemSelectionRange(big.index(0, 0), big.index(39, 29)));

    // 1000 items exactly: saved and rebuilt item by item, still one block.
    IdTableModel table(40, 25);
    ZItemSelectionModel sm2(&table);
    sm2.select(ZItemSelection(table.index(0, 0), table.index(39, 24)), SM::ClearAndSelect | SM::Current);
    table.permuteRows(reversed, ZAbstractItemModel::NoLayoutChangeHint);
    ASSERT_EQ(sm2.selection().count(), 1);
    EXPECT_EQ(sm2.selection().at(0), ZItemSelectionRange(table.index(0, 0), table.index(39, 24)));

    // A vertical sort that moves full rows 0..2 to 5, 6 and 9.
    IdTableModel rows(10, 4);
    ZItemSelectionModel sm3(&rows);
    sm3.select(ZItemSelection(rows.index(0, 0), rows.index(2, 3)), SM::Select);
    std::vector<int> order = {3, 4, 5, 6, 7, 0, 1, 8, 9, 2};
    rows.permuteRows(order, ZAbstractItemModel::VerticalSortHint);
    ZItemSelection expected;
    expected << ZItemSelectionRange(rows.index(5, 0), rows.index(6, 3))
             << ZItemSelectionRange(rows.index(9, 0), rows.index(9, 3));
    EXPECT_EQ(sm3.selection(), expected);

    // Without a hint, items made adjacent come back as one range.
    IdTableModel items(4, 4);
    ZItemSelectionModel sm4(&items);
    ZItemSelection twoRows(items.index(0, 1), items.index(0, 2));
    twoRows.select(items.index(2, 1), items.index(2, 2));
    sm4.select(twoRows, SM::Select);
    items.permuteRows({0, 2, 1, 3}, ZAbstractItemModel::NoLayoutChangeHint);
    ASSERT_EQ(sm4.selection().count(), 1);
    EXPECT_EQ(sm4.selection().at(0), ZItemSelectionRange(items.index(0, 1), items.index(1, 2)));
}

TEST(ZItemSelectionModel, ModelResetForgetsSilently)
{
    IdTableModel model(4, 4);
    ZItemSelectionModel sm(&model);
    sm.setCurrentIndex(model.index(1, 1), SM::Select);
    Recorder rec(&sm);
    model.resetAll(4);
    EXPECT_TRUE(rec.selected.empty());
    EXPECT_TRUE(rec.current.empty());
    EXPECT_FALSE(sm.hasSelection());
    EXPECT_FALSE(sm.currentIndex().isValid());
}

// A selection model may outlive its model (or have none): queries answer false or empty,
// and widening leaves the selection as given.
TEST(ZItemSelectionModel, WithoutAModel)
{
    ZObject owner;
    auto model = std::make_unique<IdTableModel>(3, 3);
    ZItemSelectionModel sm(model.get(), &owner);
    EXPECT_EQ(sm.model(), model.get());
    sm.select(ZItemSelection(model->index(0, 0), model->index(1, 1)), SM::Select);
    model.reset();
    EXPECT_EQ(sm.model(), nullptr);

    IdTableModel other(3, 3);
    EXPECT_FALSE(sm.isRowSelected(0, ZModelIndex()));
    EXPECT_FALSE(sm.isColumnSelected(0, ZModelIndex()));
    EXPECT_FALSE(sm.rowIntersectsSelection(0, ZModelIndex()));
    EXPECT_FALSE(sm.columnIntersectsSelection(0, ZModelIndex()));
    EXPECT_FALSE(sm.isSelected(other.index(0, 0)));
    EXPECT_TRUE(sm.selectedIndexes().isEmpty());
    EXPECT_TRUE(sm.selectedRows().isEmpty());
    EXPECT_TRUE(sm.selectedColumns().isEmpty());
    EXPECT_TRUE(sm.selection().isEmpty());

    ZItemSelectionModel none(nullptr);
    EXPECT_EQ(none.model(), nullptr);
    none.select(ZItemSelection(other.index(0, 0), other.index(0, 0)), SM::Select | SM::Rows);
    ASSERT_EQ(none.selection().count(), 1);
    EXPECT_EQ(none.selection().at(0).width(), 1); // not widened
    EXPECT_FALSE(none.isRowSelected(0, ZModelIndex()));
}

TEST(ZItemSelectionModel, OwnedByItsModel)
{
    auto model = std::make_unique<IdTableModel>(2, 2);
    ZPointer<ZItemSelectionModel> sm = new ZItemSelectionModel(model.get());
    EXPECT_EQ(sm->parent(), model.get());
    model.reset();
    EXPECT_TRUE(sm.isNull());
}

TEST(ZItemSelectionModel, MetaObject)
{
    const ZMetaObject *mo = &ZItemSelectionModel::staticMetaObject;
    EXPECT_STREQ(mo->className(), "ZItemSelectionModel");
    const int flags = mo->indexOfEnumerator("SelectionFlags");
    ASSERT_GE(flags, 0);
    const ZMetaEnum e = mo->enumerator(flags);
    EXPECT_TRUE(e.isFlag());
    EXPECT_EQ(e.keyCount(), 11);
    EXPECT_EQ(e.keyToValue("ClearAndSelect"), 3);
    const int base = mo->methodOffset();
    const char *const methods[] = {
        "selectionChanged(ZItemSelection,ZItemSelection)",
        "currentChanged(ZModelIndex,ZModelIndex)",
        "currentRowChanged(ZModelIndex,ZModelIndex)",
        "currentColumnChanged(ZModelIndex,ZModelIndex)",
        "setCurrentIndex(ZModelIndex,ZItemSelectionModel::SelectionFlags)",
        "select(ZModelIndex,ZItemSelectionModel::SelectionFlags)",
        "select(ZItemSelection,ZItemSelectionModel::SelectionFlags)",
        "clear()",
        "reset()",
        "clearSelection()",
        "clearCurrentIndex()",
        "_z_columnsAboutToBeRemoved(ZModelIndex,int,int)",
        "_z_rowsAboutToBeRemoved(ZModelIndex,int,int)",
        "_z_columnsAboutToBeInserted(ZModelIndex,int,int)",
        "_z_rowsAboutToBeInserted(ZModelIndex,int,int)",
        "_z_layoutAboutToBeChanged(ZList<ZPersistentModelIndex>,ZAbstractItemModel::LayoutChangeHint)",
        "_z_layoutAboutToBeChanged(ZList<ZPersistentModelIndex>)",
        "_z_layoutAboutToBeChanged()",
        "_z_layoutChanged(ZList<ZPersistentModelIndex>,ZAbstractItemModel::LayoutChangeHint)",
        "_z_layoutChanged(ZList<ZPersistentModelIndex>)",
        "_z_layoutChanged()",
    };
    for (int i = 0; i < int(sizeof(methods) / sizeof(methods[0])); ++i)
        EXPECT_EQ(mo->indexOfMethod(methods[i]), base + i) << methods[i];
    EXPECT_EQ(mo->methodCount() - base, 21);
}

namespace {

void collectCells(const ZAbstractItemModel &m, const ZModelIndex &parent, std::vector<ZModelIndex> *out)
{
    for (int r = 0; r < m.rowCount(parent); ++r) {
        for (int c = 0; c < m.columnCount(parent); ++c)
            out->push_back(m.index(r, c, parent));
        collectCells(m, m.index(r, 0, parent), out);
    }
}

} // namespace

// On a tree, under random commands (none with Current, so commits come with the next
// command) and random structural changes: the selected items are those the commands chose,
// followed by persistent indexes; removed items leave, new items come in unselected.
TEST(ZItemSelectionModel, TreeUnderRandomChanges)
{
    const SM::SelectionFlags commands[] = {SM::Select, SM::Deselect, SM::Toggle, SM::ClearAndSelect,
                                           SM::Select | SM::Rows, SM::Toggle | SM::Columns};
    for (int round = 0; round < 6; ++round) {
        ZTreeFixtureModel model;
        model.build(3, 2, 2);
        ZItemSelectionModel sm(&model);
        ZModelChecker checker(&model);
        std::vector<ZPersistentModelIndex> expected;
        std::mt19937 rng(1114 + round);
        auto pick = [&](int n) { return n <= 0 ? 0 : int(rng() % unsigned(n)); };
        for (int step = 0; step < 60; ++step) {
            const std::string where = "round " + std::to_string(round) + " step " + std::to_string(step);
            std::vector<ZModelIndex> cells;
            collectCells(model, ZModelIndex(), &cells);
            if (!cells.empty() && pick(2)) {
                const ZModelIndex a = cells[size_t(pick(int(cells.size())))];
                const ZModelIndex parent = a.parent();
                const ZModelIndex b = model.index(pick(model.rowCount(parent)),
                                                  pick(model.columnCount(parent)), parent);
                const SM::SelectionFlags command = commands[pick(6)];
                const int top = std::min(a.row(), b.row()), bottom = std::max(a.row(), b.row());
                const int left = std::min(a.column(), b.column()), right = std::max(a.column(), b.column());
                std::vector<ZModelIndex> chosen;
                for (int r = 0; r < model.rowCount(parent); ++r) {
                    for (int c = 0; c < model.columnCount(parent); ++c) {
                        bool in = r >= top && r <= bottom && c >= left && c <= right;
                        if (command & SM::Rows)
                            in = r >= top && r <= bottom;
                        if (command & SM::Columns)
                            in = c >= left && c <= right;
                        if (in)
                            chosen.push_back(model.index(r, c, parent));
                    }
                }
                auto isExpected = [&](const ZModelIndex &i) {
                    for (const ZPersistentModelIndex &p : expected)
                        if (p == i)
                            return true;
                    return false;
                };
                std::vector<ZPersistentModelIndex> next;
                if (!(command & SM::Clear)) {
                    for (const ZPersistentModelIndex &p : expected) {
                        const bool hit = std::find(chosen.begin(), chosen.end(), ZModelIndex(p)) != chosen.end();
                        if (p.isValid() && !(hit && (command & (SM::Deselect | SM::Toggle))))
                            next.push_back(p);
                    }
                }
                if (command & (SM::Select | SM::Toggle)) {
                    for (const ZModelIndex &i : chosen)
                        if ((command & SM::Clear) || !isExpected(i))
                            next.push_back(i);
                }
                expected = next;
                sm.select(ZItemSelection(a, b), command);
            } else {
                model.applyRandomChange(rng);
            }
            std::vector<ZModelIndex> now;
            collectCells(model, ZModelIndex(), &now);
            size_t selectedCount = 0;
            for (const ZModelIndex &i : now) {
                bool want = false;
                for (const ZPersistentModelIndex &p : expected)
                    if (p.isValid() && p == i)
                        want = true;
                selectedCount += want;
                ASSERT_EQ(sm.isSelected(i), want) << where << " at " << i.row() << "," << i.column();
            }
            ASSERT_EQ(size_t(sm.selectedIndexes().count()), selectedCount) << where;
        }
        EXPECT_EQ(checker.failures(), 0);
    }
}
