// The change protocol: signal order, persistent indexes through insertions, removals, moves,
// resets and layout changes, nested changes, and long random sequences under the checker.

#include "corelib/itemmodels/zabstractitemmodel.h"

#include "itemmodels_testclasses.h"
#include "shared/messagecapture.h"
#include "shared/zmodelchecker.h"
#include "shared/ztreefixturemodel.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <memory>
#include <random>
#include <vector>

namespace {

// Persistent indexes on rows 0..n-1 of column 0 under a parent, and their rows now.
struct RowHandles
{
    std::vector<ZPersistentModelIndex> handles;
    RowHandles(const ZAbstractItemModel &model, const ZModelIndex &parent)
    {
        for (int r = 0; r < model.rowCount(parent); ++r)
            handles.emplace_back(model.index(r, 0, parent));
    }
    std::vector<int> rows() const
    {
        std::vector<int> out;
        for (const ZPersistentModelIndex &h : handles)
            out.push_back(h.row());
        return out;
    }
};

// Counts the parent() calls the model's bookkeeping makes.
class CountingTree : public ZTreeFixtureModel
{
public:
    ZModelIndex parent(const ZModelIndex &child) const override
    {
        ++parentCalls;
        return ZTreeFixtureModel::parent(child);
    }
    mutable int parentCalls = 0;
};

TEST(ZAbstractItemModelChanges, InsertRowsShiftsLaterRowsAfterTheAboutToSignal)
{
    ZTreeFixtureModel model;
    model.build(5, 0);
    RowHandles h(model, ZModelIndex());
    std::vector<int> seenInAboutTo, seenInDone;
    ZObject::connect(&model, &ZAbstractItemModel::rowsAboutToBeInserted,
                     [&](const ZModelIndex &, int first, int last) {
                         EXPECT_EQ(first, 2);
                         EXPECT_EQ(last, 3);
                         EXPECT_EQ(model.rowCount(), 5); // storage not changed yet
                         seenInAboutTo = h.rows();
                     });
    ZObject::connect(&model, &ZAbstractItemModel::rowsInserted,
                     [&](const ZModelIndex &, int, int) { seenInDone = h.rows(); });
    ASSERT_TRUE(model.insertRows(2, 2));
    EXPECT_EQ(seenInAboutTo, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(seenInDone, (std::vector<int>{0, 1, 4, 5, 6}));
}

TEST(ZAbstractItemModelChanges, AppendingRowsDoesNotScanTheTable)
{
    CountingTree model;
    model.build(5, 0);
    RowHandles h(model, ZModelIndex());
    model.parentCalls = 0;
    ASSERT_TRUE(model.insertRows(5, 2));
    EXPECT_EQ(model.parentCalls, 0);
    EXPECT_EQ(h.rows(), (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_TRUE(model.insertRows(4, 1));
    EXPECT_GT(model.parentCalls, 0);
    EXPECT_EQ(h.rows(), (std::vector<int>{0, 1, 2, 3, 5}));
}

TEST(ZAbstractItemModelChanges, RemoveRowsKillsRemovedItemsAndTheirDescendants)
{
    ZTreeFixtureModel model;
    model.build(5, 1);
    RowHandles top(model, ZModelIndex());
    ZPersistentModelIndex childOfRemoved(model.index(0, 0, model.index(1, 0)));
    ZPersistentModelIndex childOfFour(model.index(3, 0, model.index(4, 0)));
    const ZVariant childValue = childOfFour.data();
    ASSERT_TRUE(model.removeRows(1, 2));
    EXPECT_EQ(top.rows(), (std::vector<int>{0, -1, -1, 1, 2}));
    EXPECT_EQ(top.handles[1].model(), nullptr);
    EXPECT_FALSE(childOfRemoved.isValid());
    EXPECT_EQ(childOfRemoved.model(), nullptr);
    EXPECT_EQ(childOfFour.row(), 3);
    EXPECT_EQ(childOfFour.parent().row(), 2);
    EXPECT_EQ(childOfFour.data(), childValue);
    EXPECT_EQ(model.persistentIndexList().size(), 4);
}

TEST(ZAbstractItemModelChanges, MovesWithinOneParent)
{
    struct Case
    {
        int first, last, destination;
        std::vector<int> expected;
    } cases[] = {
        {0, 0, 3, {2, 0, 1, 3, 4}}, // down
        {3, 4, 1, {0, 3, 4, 1, 2}}, // up
        {0, 1, 5, {3, 4, 0, 1, 2}}, // to the end
        {4, 4, 0, {1, 2, 3, 4, 0}},
    };
    for (const Case &c : cases) {
        ZTreeFixtureModel model;
        model.build(5, 0);
        ZModelChecker checker(&model);
        RowHandles h(model, ZModelIndex());
        ASSERT_TRUE(model.moveRows(ZModelIndex(), c.first, c.last - c.first + 1, ZModelIndex(), c.destination));
        EXPECT_EQ(h.rows(), c.expected) << c.first << ".." << c.last << " to " << c.destination;
    }
}

TEST(ZAbstractItemModelChanges, RefusedMovesEmitNothing)
{
    ZTreeFixtureModel model;
    model.build(5, 1);
    int signals = 0;
    ZObject::connect(&model, &ZAbstractItemModel::rowsAboutToBeMoved, [&]() { ++signals; });
    ZObject::connect(&model, &ZAbstractItemModel::rowsMoved, [&]() { ++signals; });
    const ZModelIndex row1 = model.index(1, 0);
    EXPECT_FALSE(model.moveRows(ZModelIndex(), 1, 2, ZModelIndex(), 2)); // into the range
    EXPECT_FALSE(model.moveRows(ZModelIndex(), 1, 2, ZModelIndex(), 3)); // right behind it
    EXPECT_FALSE(model.moveRows(ZModelIndex(), 1, 1, row1, 0));          // into its own child
    EXPECT_FALSE(model.moveRows(ZModelIndex(), 0, 2, model.index(0, 0, row1), 0)); // a grandchild
    EXPECT_EQ(signals, 0);
    EXPECT_TRUE(model.moveRows(ZModelIndex(), 1, 1, ZModelIndex(), 0));
    EXPECT_EQ(signals, 2);
}

TEST(ZAbstractItemModelChanges, MoveBetweenParents)
{
    ZTreeFixtureModel model;
    model.build(4, 1);
    ZModelChecker checker(&model);
    const ZModelIndex source = model.index(0, 0);
    const ZModelIndex destination = model.index(2, 0);
    RowHandles s(model, source), d(model, destination);
    int movedSignals = 0;
    ZObject::connect(&model, &ZAbstractItemModel::rowsMoved,
                     [&](const ZModelIndex &sp, int first, int last, const ZModelIndex &dp, int row) {
                         ++movedSignals;
                         EXPECT_EQ(sp, model.index(0, 0));
                         EXPECT_EQ(dp, model.index(2, 0));
                         EXPECT_EQ(first, 1);
                         EXPECT_EQ(last, 2);
                         EXPECT_EQ(row, 1);
                     });
    ASSERT_TRUE(model.moveRows(source, 1, 2, destination, 1));
    EXPECT_EQ(movedSignals, 1);
    EXPECT_EQ(s.rows(), (std::vector<int>{0, 1, 2, 1}));
    EXPECT_EQ(s.handles[1].parent(), model.index(2, 0));
    EXPECT_EQ(s.handles[3].parent(), model.index(0, 0));
    EXPECT_EQ(d.rows(), (std::vector<int>{0, 3, 4, 5}));
    EXPECT_EQ(checker.failures(), 0);
}

TEST(ZAbstractItemModelChanges, MoveOfAParentShiftsItsOwnPosition)
{
    // Moving rows out from in front of their destination parent: the signal carries the
    // destination parent where it stands after the move.
    ZTreeFixtureModel model;
    model.build(4, 1);
    ZModelChecker checker(&model);
    ZModelIndex reportedDestination;
    ZObject::connect(&model, &ZAbstractItemModel::rowsMoved,
                     [&](const ZModelIndex &, int, int, const ZModelIndex &dp, int) { reportedDestination = dp; });
    const ZVariant destinationValue = model.index(3, 0).data();
    ASSERT_TRUE(model.moveRows(ZModelIndex(), 0, 2, model.index(3, 0), 0));
    EXPECT_EQ(reportedDestination.row(), 1);
    EXPECT_EQ(reportedDestination.data(), destinationValue);
    EXPECT_EQ(checker.failures(), 0);
}

TEST(ZAbstractItemModelChanges, ColumnsShiftAndDie)
{
    ZTreeFixtureModel model;
    model.build(2, 0, 4);
    ZModelChecker checker(&model);
    std::vector<ZPersistentModelIndex> h;
    for (int c = 0; c < 4; ++c)
        h.emplace_back(model.index(1, c));
    auto columns = [&]() {
        std::vector<int> out;
        for (const auto &p : h)
            out.push_back(p.column());
        return out;
    };
    ASSERT_TRUE(model.insertColumns(1, 2));
    EXPECT_EQ(columns(), (std::vector<int>{0, 3, 4, 5}));
    ASSERT_TRUE(model.removeColumns(3, 2));
    EXPECT_EQ(columns(), (std::vector<int>{0, -1, -1, 3}));
    ASSERT_TRUE(model.moveColumns(ZModelIndex(), 3, 1, ZModelIndex(), 1));
    EXPECT_EQ(columns(), (std::vector<int>{0, -1, -1, 1}));
    EXPECT_EQ(h[1].row(), -1);
    EXPECT_EQ(checker.failures(), 0);
}

TEST(ZAbstractItemModelChanges, ResetKillsEverythingBeforeResetInternalData)
{
    ResetTrackingModel model(4, 2);
    ZPersistentModelIndex a(model.index(1, 1)), b(model.index(3, 0));
    ZObject::connect(&model, &ZAbstractItemModel::modelReset, [&]() { model.modelResetSeen = true; });
    model.beginResetModel();
    model.endResetModel();
    EXPECT_EQ(model.resetInternalDataCalls, 1);
    EXPECT_EQ(model.persistentAtResetInternalData, 0);
    EXPECT_FALSE(model.modelResetBeforeIt);
    EXPECT_TRUE(model.modelResetSeen);
    EXPECT_FALSE(a.isValid());
    EXPECT_FALSE(b.isValid());
    EXPECT_TRUE(model.persistentIndexList().isEmpty());
}

TEST(ZAbstractItemModelChanges, ChangePersistentIndexList)
{
    TestTableModel model(4, 1);
    // Nothing registered: nothing happens (and nothing is asked).
    model.changePersistentIndexList(ZModelIndexList() << model.index(0, 0), ZModelIndexList() << model.index(1, 0));
    EXPECT_TRUE(model.persistentIndexList().isEmpty());

    ZPersistentModelIndex a(model.index(0, 0)), b(model.index(1, 0)), c(model.index(2, 0));
    model.changePersistentIndexList(ZModelIndexList() << model.index(0, 0) << model.index(1, 0) << model.index(2, 0),
                                    ZModelIndexList() << model.index(1, 0) << model.index(0, 0) << ZModelIndex());
    EXPECT_EQ(a.row(), 1);
    EXPECT_EQ(b.row(), 0);
    EXPECT_FALSE(c.isValid());
    EXPECT_EQ(c.model(), nullptr);
    EXPECT_EQ(model.persistentIndexList().size(), 2);

    model.changePersistentIndex(model.index(1, 0), model.index(3, 0));
    EXPECT_EQ(a.row(), 3);
    model.changePersistentIndex(model.index(3, 0), ZModelIndex());
    EXPECT_FALSE(a.isValid());
    EXPECT_EQ(model.persistentIndexList(), ZModelIndexList() << model.index(0, 0));
}

TEST(ZAbstractItemModelChanges, FailedReplacingWarnsAndKills)
{
    TestTableModel model(3, 1);
    ZPersistentModelIndex last(model.index(2, 0));
    ZPersistentModelIndex first(model.index(0, 0));
    ZoTest::WarningCapture warnings;
    // Announce an insertion but change nothing: row 2 cannot move to row 4.
    model.beginInsertRows(ZModelIndex(), 1, 2);
    model.endInsertRows();
    ASSERT_EQ(warnings.seen.size(), 1u);
    EXPECT_EQ(warnings.seen[0].rfind("ZAbstractItemModel::endInsertRows:  Invalid index ( 4 , 0 ) in model ", 0), 0u)
        << warnings.seen[0];
    EXPECT_FALSE(last.isValid());
    EXPECT_EQ(last.model(), nullptr);
    EXPECT_EQ(first.row(), 0);
    EXPECT_EQ(model.persistentIndexList().size(), 1);
}

// Data that dies inside a nested change and is then released must not be touched when
// the outer change ends (the sanitizer sees a use after free otherwise).
TEST(ZAbstractItemModelChanges, DataDyingInNestedChangeIsForgotten)
{
    struct Case
    {
        const char *name;
        bool removal;
        int inner; // 0 reset, 1 changePersistentIndex to invalid
    } cases[] = {
        {"insert, nested reset", false, 0},
        {"insert, nested change to invalid", false, 1},
        {"remove, nested reset", true, 0},
        {"remove, nested change to invalid", true, 1},
    };
    for (const Case &c : cases) {
        TestTableModel model(6, 1);
        ZPersistentModelIndex keep(model.index(5, 0));
        auto shifted = std::make_unique<ZPersistentModelIndex>(model.index(4, 0));
        auto removed = std::make_unique<ZPersistentModelIndex>(model.index(1, 0));
        if (c.removal)
            model.beginRemoveRows(ZModelIndex(), 1, 1);
        else
            model.beginInsertRows(ZModelIndex(), 1, 1);
        if (c.inner == 0) {
            model.beginResetModel();
            model.endResetModel();
        } else {
            model.changePersistentIndex(model.index(4, 0), ZModelIndex());
            model.changePersistentIndex(model.index(1, 0), ZModelIndex());
        }
        EXPECT_FALSE(shifted->isValid()) << c.name;
        shifted.reset();
        removed.reset();
        if (c.removal) {
            model.cells.erase(model.cells.begin() + 1);
            model.endRemoveRows();
        } else {
            model.cells.insert(model.cells.begin() + 1, std::vector<ZMap<int, ZVariant>>(1));
            model.endInsertRows();
        }
        if (c.inner == 0)
            EXPECT_FALSE(keep.isValid()) << c.name;
        else
            EXPECT_EQ(keep.row(), c.removal ? 4 : 6) << c.name;
    }
}

TEST(ZAbstractItemModelChanges, ReleasingDuringAboutToRemoveLeavesTheRestWorking)
{
    TestTableModel model(5, 1);
    auto doomed = std::make_unique<ZPersistentModelIndex>(model.index(4, 0));
    ZPersistentModelIndex other(model.index(3, 0));
    ZObject::connect(&model, &ZAbstractItemModel::rowsAboutToBeRemoved, [&]() { doomed.reset(); });
    ASSERT_TRUE(model.removeRows(0, 2));
    EXPECT_EQ(other.row(), 1);
    EXPECT_EQ(model.persistentIndexList().size(), 1);
}

// Long random sequences on the tree fixture, every change checked by the checker.
TEST(ZAbstractItemModelChanges, RandomSequencesKeepTheContract)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        ZTreeFixtureModel model;
        model.build(3, 2, 2);
        ZModelChecker checker(&model);
        std::mt19937 rng(seed);
        std::map<std::string, int> kinds;
        for (int step = 0; step < 250; ++step) {
            ++kinds[model.applyRandomChange(rng)];
            if (checker.failures() > 0) {
                ADD_FAILURE() << "seed " << seed << " step " << step;
                break;
            }
        }
        checker.verify();
        EXPECT_EQ(checker.failures(), 0) << "seed " << seed;
        EXPECT_GT(checker.changesSeen(), 100) << "seed " << seed;
        EXPECT_GT(kinds["moveRows"], 0);
        EXPECT_GT(kinds["layout"], 0);
    }
}

// The checker itself must notice a model that breaks the protocol.
class LyingModel : public ZTreeFixtureModel
{
public:
    int lie = 0;
    bool insertRows(int row, int count, const ZModelIndex &parent = ZModelIndex()) override
    {
        if (lie == 1) {
            // Announces the rows after changing storage.
            ZTreeFixtureModel::Node *p = parent.isValid() ? nullptr : rootNode();
            if (!p)
                return false;
            std::unique_ptr<Node> n(new Node);
            n->parent = p;
            n->cells.push_back(ZVariant(-1));
            p->children.insert(p->children.begin() + row, std::move(n));
            beginInsertRows(parent, row, row + count - 1);
            endInsertRows();
            return true;
        }
        if (lie == 2) {
            // Announces a different range than it inserts.
            beginInsertRows(parent, row, row + count);
            endInsertRows();
            return true;
        }
        return ZTreeFixtureModel::insertRows(row, count, parent);
    }
};

TEST(ZModelChecker, NoticesBrokenModels)
{
    for (int lie = 1; lie <= 2; ++lie) {
        LyingModel model;
        model.build(3, 0);
        ZModelChecker checker(&model);
        model.lie = lie;
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            ZoTest::WarningCapture quiet; // the lying insertion also fails to re-place indexes
            model.insertRows(1, 1);
        }
        EXPECT_GT(results.size(), 0) << "lie " << lie;
        EXPECT_GT(checker.failures(), 0) << "lie " << lie;
    }
}

} // namespace
