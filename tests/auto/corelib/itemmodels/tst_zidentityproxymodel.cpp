// The identity proxy: every source signal is repeated once on the proxy with the same
// positions, the data is equal cell by cell, and persistent indexes on the proxy follow.

#include "corelib/itemmodels/zabstractproxymodel_p.h"
#include "corelib/itemmodels/zidentityproxymodel.h"
#include "corelib/itemmodels/zitemselectionmodel.h"
#include "corelib/itemmodels/zstringlistmodel.h"
#include "shared/zmodelchecker.h"
#include "shared/ztreefixturemodel.h"
#include "tst_zitemselection_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using ZoTest::IdTableModel;

namespace {

std::string describe(const ZModelIndex &index)
{
    if (!index.isValid())
        return "-";
    return describe(index.parent()) + "/" + std::to_string(index.row()) + ","
           + std::to_string(index.column());
}

// Logs every change signal of a model as text, with parents written as paths, so the logs
// of a source and of its proxy compare equal when the proxy repeats each signal mapped.
struct SignalLog
{
    explicit SignalLog(ZAbstractItemModel *m)
    {
        typedef ZAbstractItemModel M;
        auto range = [this](const char *name) {
            return [this, name](const ZModelIndex &p, int f, int l) {
                lines.push_back(std::string(name) + "(" + describe(p) + "," + std::to_string(f)
                                + "," + std::to_string(l) + ")");
            };
        };
        auto move = [this](const char *name) {
            return [this, name](const ZModelIndex &p, int f, int l, const ZModelIndex &d, int to) {
                lines.push_back(std::string(name) + "(" + describe(p) + "," + std::to_string(f)
                                + "," + std::to_string(l) + "," + describe(d) + ","
                                + std::to_string(to) + ")");
            };
        };
        ZObject::connect(m, &M::rowsAboutToBeInserted, range("rowsAboutToBeInserted"));
        ZObject::connect(m, &M::rowsInserted, range("rowsInserted"));
        ZObject::connect(m, &M::rowsAboutToBeRemoved, range("rowsAboutToBeRemoved"));
        ZObject::connect(m, &M::rowsRemoved, range("rowsRemoved"));
        ZObject::connect(m, &M::columnsAboutToBeInserted, range("columnsAboutToBeInserted"));
        ZObject::connect(m, &M::columnsInserted, range("columnsInserted"));
        ZObject::connect(m, &M::columnsAboutToBeRemoved, range("columnsAboutToBeRemoved"));
        ZObject::connect(m, &M::columnsRemoved, range("columnsRemoved"));
        ZObject::connect(m, &M::rowsAboutToBeMoved, move("rowsAboutToBeMoved"));
        ZObject::connect(m, &M::rowsMoved, move("rowsMoved"));
        ZObject::connect(m, &M::columnsAboutToBeMoved, move("columnsAboutToBeMoved"));
        ZObject::connect(m, &M::columnsMoved, move("columnsMoved"));
        ZObject::connect(m, &M::modelAboutToBeReset, [this] { lines.push_back("modelAboutToBeReset"); });
        ZObject::connect(m, &M::modelReset, [this] { lines.push_back("modelReset"); });
        ZObject::connect(m, &M::dataChanged,
                         [this](const ZModelIndex &a, const ZModelIndex &b, const ZVector<int> &roles) {
                             std::string r;
                             for (int role : roles)
                                 r += std::to_string(role) + ";";
                             lines.push_back("dataChanged(" + describe(a) + "," + describe(b) + ","
                                             + r + ")");
                         });
        ZObject::connect(m, &M::headerDataChanged, [this](Zo::Orientation o, int f, int l) {
            lines.push_back("headerDataChanged(" + std::to_string(int(o)) + "," + std::to_string(f)
                            + "," + std::to_string(l) + ")");
        });
        ZObject::connect(m, &M::layoutAboutToBeChanged,
                         [this](const ZList<ZPersistentModelIndex> &p, M::LayoutChangeHint h) {
                             lines.push_back("layoutAboutToBeChanged(" + std::to_string(p.count())
                                             + "," + std::to_string(int(h)) + ")");
                         });
        ZObject::connect(m, &M::layoutChanged,
                         [this](const ZList<ZPersistentModelIndex> &p, M::LayoutChangeHint h) {
                             lines.push_back("layoutChanged(" + std::to_string(p.count()) + ","
                                             + std::to_string(int(h)) + ")");
                         });
    }
    std::vector<std::string> lines;
};

// Data, flags and shape equal cell by cell; the proxy's indexes map back to the source's.
void expectSameContent(const ZAbstractItemModel &source, const ZIdentityProxyModel &proxy,
                       const ZModelIndex &sourceParent, const ZModelIndex &proxyParent)
{
    ASSERT_EQ(proxy.rowCount(proxyParent), source.rowCount(sourceParent));
    ASSERT_EQ(proxy.columnCount(proxyParent), source.columnCount(sourceParent));
    for (int r = 0; r < source.rowCount(sourceParent); ++r) {
        for (int c = 0; c < source.columnCount(sourceParent); ++c) {
            const ZModelIndex s = source.index(r, c, sourceParent);
            const ZModelIndex p = proxy.index(r, c, proxyParent);
            ASSERT_TRUE(p.isValid());
            ASSERT_EQ(p.model(), &proxy);
            ASSERT_EQ(p.internalId(), s.internalId());
            ASSERT_EQ(proxy.mapToSource(p), s);
            ASSERT_EQ(proxy.mapFromSource(s), p);
            ASSERT_EQ(p.parent(), proxyParent);
            ASSERT_EQ(proxy.data(p, Zo::DisplayRole).toString(), s.data(Zo::DisplayRole).toString());
            ASSERT_EQ(proxy.flags(p), s.flags());
        }
    }
}

} // namespace

TEST(ZIdentityProxyModel, RepeatsEverySourceSignalOnce)
{
    IdTableModel source(5, 3);
    ZIdentityProxyModel proxy;
    proxy.setSourceModel(&source);
    ZModelChecker checker(&proxy);
    SignalLog sourceLog(&source), proxyLog(&proxy);

    std::mt19937 rng(106);
    ZPersistentModelIndex tracked = proxy.index(2, 1);
    ZoTest::CellId trackedId = source.cellId(source.index(2, 1));
    for (int step = 0; step < 200; ++step) {
        auto pick = [&](int n) { return int(rng() % unsigned(std::max(n, 1))); };
        const int rows = source.rowCount(), cols = source.columnCount();
        switch (pick(8)) {
        case 0:
            if (rows < 12)
                source.insertRowsAt(pick(rows + 1), 1 + pick(2));
            break;
        case 1:
            if (rows > 1)
                source.removeRowsAt(pick(rows - 1), 1);
            break;
        case 2:
            if (cols < 6)
                source.insertColumnsAt(pick(cols + 1), 1);
            break;
        case 3:
            if (cols > 1)
                source.removeColumnsAt(pick(cols), 1);
            break;
        case 4:
            if (rows > 2)
                source.moveRowsTo(0, 0, rows);
            break;
        case 5: {
            std::vector<int> order(static_cast<size_t>(rows));
            for (int i = 0; i < rows; ++i)
                order[size_t(i)] = rows - 1 - i;
            source.permuteRows(order, pick(2) ? ZAbstractItemModel::VerticalSortHint
                                              : ZAbstractItemModel::NoLayoutChangeHint);
            break;
        }
        case 6:
            if (rows > 0 && cols > 0) {
                ZVector<int> roles;
                roles << Zo::DisplayRole << Zo::ToolTipRole;
                source.dataChanged(source.index(0, 0), source.index(rows - 1, cols - 1), roles);
                source.headerDataChanged(Zo::Horizontal, 0, cols - 1);
            }
            break;
        case 7:
            if (pick(4) == 0)
                source.resetAll(3 + pick(4));
            break;
        }
        ASSERT_EQ(proxyLog.lines, sourceLog.lines) << "step " << step;
        expectSameContent(source, proxy, ZModelIndex(), ZModelIndex());
        // A persistent proxy index shows the same item as long as the item lives.
        if (tracked.isValid()) {
            ASSERT_EQ(source.cellId(proxy.mapToSource(tracked)), trackedId) << "step " << step;
        } else if (source.rowCount() > 0 && source.columnCount() > 0) {
            tracked = proxy.index(0, 0);
            trackedId = source.cellId(source.index(0, 0));
        }
    }
    EXPECT_GT(sourceLog.lines.size(), 100u);
    EXPECT_EQ(checker.failures(), 0);
}

namespace {

void expectSameTree(const ZAbstractItemModel &source, const ZIdentityProxyModel &proxy,
                    const ZModelIndex &sourceParent, const ZModelIndex &proxyParent)
{
    expectSameContent(source, proxy, sourceParent, proxyParent);
    for (int r = 0; r < source.rowCount(sourceParent); ++r)
        expectSameTree(source, proxy, source.index(r, 0, sourceParent), proxy.index(r, 0, proxyParent));
}

} // namespace

// A tree: parents map through the internal value, every signal is repeated at the same
// place, and the checker sees a sound model on both sides.
TEST(ZIdentityProxyModel, FollowsATreeThroughRandomChanges)
{
    ZTreeFixtureModel source;
    source.build(3, 2, 2);
    ZIdentityProxyModel proxy;
    proxy.setSourceModel(&source);
    ZModelChecker sourceChecker(&source), proxyChecker(&proxy);
    SignalLog sourceLog(&source), proxyLog(&proxy);

    std::mt19937 rng(1106);
    for (int step = 0; step < 300; ++step) {
        const char *what = source.applyRandomChange(rng);
        ASSERT_EQ(proxyLog.lines, sourceLog.lines) << "step " << step << " " << what;
        expectSameTree(source, proxy, ZModelIndex(), ZModelIndex());
        if (::testing::Test::HasFatalFailure())
            FAIL() << "step " << step << " " << what;
    }
    EXPECT_EQ(sourceChecker.failures(), 0);
    EXPECT_EQ(proxyChecker.failures(), 0);
    for (const std::string &m : proxyChecker.messages())
        ADD_FAILURE() << m;
}

TEST(ZIdentityProxyModel, AttachingASource)
{
    IdTableModel source(3, 2);
    ZIdentityProxyModel proxy;
    std::vector<std::string> events;
    ZObject::connect(&proxy, &ZAbstractItemModel::modelAboutToBeReset, [&] { events.push_back("aboutToReset"); });
    ZObject::connect(&proxy, &ZAbstractProxyModel::sourceModelChanged, [&] { events.push_back("sourceChanged"); });
    ZObject::connect(&proxy, &ZAbstractItemModel::modelReset, [&] { events.push_back("reset"); });
    int inserted = 0;
    ZObject::connect(&proxy, &ZAbstractItemModel::rowsInserted,
                     [&](const ZModelIndex &, int, int) { ++inserted; });

    EXPECT_EQ(proxy.rowCount(), 0);
    proxy.setSourceModel(&source);
    EXPECT_EQ(events, (std::vector<std::string>{"aboutToReset", "sourceChanged", "reset"}));
    EXPECT_EQ(proxy.sourceModel(), &source);
    source.insertRowsAt(1, 1);
    EXPECT_EQ(inserted, 1);

    // The same source again: connections are remade, never doubled.
    events.clear();
    proxy.setSourceModel(&source);
    EXPECT_EQ(events, (std::vector<std::string>{"aboutToReset", "reset"}));
    source.insertRowsAt(0, 1);
    EXPECT_EQ(inserted, 2);

    // Another source: the old one is no longer followed.
    IdTableModel second(2, 2);
    proxy.setSourceModel(&second);
    source.insertRowsAt(0, 1);
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(proxy.rowCount(), 2);

    events.clear();
    proxy.setSourceModel(nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"aboutToReset", "sourceChanged", "reset"}));
    second.insertRowsAt(0, 1);
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(proxy.rowCount(), 0);
}

TEST(ZIdentityProxyModel, IndexesAndForwarding)
{
    ZStringListModel source(ZStringList() << "a" << "b" << "c");
    ZIdentityProxyModel proxy;
    proxy.setSourceModel(&source);

    EXPECT_FALSE(proxy.index(3, 0).isValid());
    EXPECT_FALSE(proxy.index(-1, 0).isValid());
    EXPECT_FALSE(proxy.index(0, 1).isValid());
    EXPECT_EQ(proxy.sibling(2, 0, proxy.index(0, 0)), proxy.index(2, 0));

    EXPECT_TRUE(proxy.setData(proxy.index(1, 0), ZVariant(ZString("B")), Zo::EditRole));
    EXPECT_EQ(source.stringList().at(1), ZString("B"));

    EXPECT_TRUE(proxy.insertRows(3, 2));
    EXPECT_EQ(source.rowCount(), 5);
    EXPECT_TRUE(proxy.removeRows(0, 1));
    EXPECT_EQ(source.stringList().at(0), ZString("B"));
    EXPECT_FALSE(proxy.insertColumns(0, 1));

    const ZModelIndexList hits = proxy.match(proxy.index(0, 0), Zo::DisplayRole, ZVariant(ZString("c")));
    ASSERT_EQ(hits.count(), 1);
    EXPECT_EQ(hits.at(0), proxy.index(1, 0));

    EXPECT_EQ(proxy.headerData(0, Zo::Vertical, Zo::DisplayRole).toInt(), 1);

    ZItemSelection sel;
    sel << ZItemSelectionRange(proxy.index(0, 0), proxy.index(1, 0))
        << ZItemSelectionRange(proxy.index(3, 0));
    const ZItemSelection mapped = proxy.mapSelectionToSource(sel);
    ASSERT_EQ(mapped.count(), 2);
    EXPECT_EQ(mapped.at(0), ZItemSelectionRange(source.index(0, 0), source.index(1, 0)));
    EXPECT_EQ(mapped.at(1), ZItemSelectionRange(source.index(3, 0)));
    EXPECT_EQ(proxy.mapSelectionFromSource(mapped), sel);
}

TEST(ZIdentityProxyModel, PersistentIndexFollowsASourceSort)
{
    ZStringListModel source(ZStringList() << "d" << "c" << "b" << "a");
    ZIdentityProxyModel proxy;
    proxy.setSourceModel(&source);
    const ZPersistentModelIndex p = proxy.index(3, 0);

    ZPersistentModelIndex madeDuringChange;
    ZObject::connect(&proxy, &ZAbstractItemModel::layoutAboutToBeChanged,
                     [&](const ZList<ZPersistentModelIndex> &, ZAbstractItemModel::LayoutChangeHint) {
                         madeDuringChange = proxy.index(2, 0);
                     });
    source.sort(0, Zo::AscendingOrder);
    EXPECT_EQ(p.row(), 0);
    EXPECT_EQ(p.data().toString(), ZString("a"));
    // Not saved before the change: keeps its place.
    EXPECT_EQ(madeDuringChange.row(), 2);
}

TEST(ZIdentityProxyModel, SourceDestroyed)
{
    auto source = std::make_unique<IdTableModel>(4, 2);
    ZIdentityProxyModel proxy;
    proxy.setSourceModel(source.get());
    const ZPersistentModelIndex p = proxy.index(1, 1);
    int resets = 0;
    ZObject::connect(&proxy, &ZAbstractItemModel::modelReset, [&] { ++resets; });
    source.reset();
    EXPECT_FALSE(p.isValid());
    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_EQ(proxy.sourceModel(), nullptr);
    EXPECT_EQ(resets, 0);
}

// At exit the shared empty model may already be gone; a source destroyed then leaves no
// model behind, and the proxy answers as an empty model would.
TEST(ZIdentityProxyModel, WithoutAnyModel)
{
    IdTableModel source(3, 3);
    ZIdentityProxyModel proxy;
    proxy.setSourceModel(&source);
    const ZModelIndex before = proxy.index(1, 1);
    auto *d = static_cast<ZAbstractProxyModelPrivate *>(ZObjectPrivate::get(&proxy));
    ZAbstractItemModel *saved = d->model;
    d->model = nullptr;

    EXPECT_FALSE(proxy.mapToSource(before).isValid());
    EXPECT_FALSE(proxy.mapFromSource(source.index(0, 0)).isValid());
    EXPECT_TRUE(proxy.match(before, Zo::DisplayRole, ZVariant(ZString("x"))).isEmpty());
    EXPECT_TRUE(proxy.mapSelectionToSource(ZItemSelection(before, before)).isEmpty());
    EXPECT_TRUE(proxy.mapSelectionFromSource(ZItemSelection(source.index(0, 0), source.index(0, 0))).isEmpty());
    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_EQ(proxy.columnCount(), 0);
    EXPECT_FALSE(proxy.index(0, 0).isValid());
    EXPECT_FALSE(proxy.parent(before).isValid());
    EXPECT_FALSE(proxy.sibling(0, 0, before).isValid());
    EXPECT_FALSE(proxy.headerData(0, Zo::Horizontal).isValid());
    EXPECT_FALSE(proxy.insertRows(0, 1));
    EXPECT_FALSE(proxy.removeRows(0, 1));
    EXPECT_FALSE(proxy.insertColumns(0, 1));
    EXPECT_FALSE(proxy.removeColumns(0, 1));
    EXPECT_FALSE(proxy.dropMimeData(nullptr, Zo::CopyAction, 0, 0, ZModelIndex()));

    d->model = saved;
}
