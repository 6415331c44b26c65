#include "corelib/itemmodels/zsortfilterproxymodel.h"

#include "corelib/itemmodels/zsortfilterproxymodel_p.h"
#include "corelib/kernel/zmimedata.h"
#include "corelib/time/zdatetime.h"
#include "shared/messagecapture.h"
#include "shared/zmodelchecker.h"
#include "tst_zsortfilterproxymodel_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Mapping = ZSortFilterProxyModelPrivate::ParentMapping;

// Exposes the protected rules and the mapping state the tests check.
class Proxy : public ZSortFilterProxyModel
{
public:
    using ZSortFilterProxyModel::invalidateFilter;
    using ZSortFilterProxyModel::lessThan;
    ZSortFilterProxyModelPrivate *priv() { return static_cast<ZSortFilterProxyModelPrivate *>(d_ptr); }

    // Every record keeps both vectors inverse to each other and knows its own table entry.
    void expectMappingInvariants()
    {
        ZSortFilterProxyModelPrivate *d = priv();
        for (auto &entry : d->source_index_mapping) {
            const Mapping *m = entry.second;
            ASSERT_EQ(m->table_entry, &entry);
            checkInverse(m->proxy_to_source_rows, m->source_to_proxy_rows);
            checkInverse(m->proxy_to_source_columns, m->source_to_proxy_columns);
            for (const ZModelIndex &child : m->mapped_children) {
                ASSERT_TRUE(d->source_index_mapping.count(child)) << "mapped child without a record";
                EXPECT_EQ(child.parent(), entry.first);
            }
        }
    }
    static void checkInverse(const std::vector<int> &p2s, const std::vector<int> &s2p)
    {
        int shown = 0;
        for (size_t i = 0; i < p2s.size(); ++i) {
            ASSERT_GE(p2s[i], 0);
            ASSERT_LT(size_t(p2s[i]), s2p.size());
            EXPECT_EQ(s2p[size_t(p2s[i])], int(i));
        }
        for (int v : s2p)
            shown += v != -1;
        EXPECT_EQ(size_t(shown), p2s.size());
    }
};

std::vector<int> proxyRows(const ZSortFilterProxyModel &proxy, const ZModelIndex &parent = ZModelIndex())
{
    std::vector<int> rows;
    for (int r = 0; r < proxy.rowCount(parent); ++r)
        rows.push_back(proxy.mapToSource(proxy.index(r, 0, parent)).row());
    return rows;
}

TEST(ZSortFilterProxyModel, freshProxyHasTheDocumentedDefaults)
{
    ZSortFilterProxyModel proxy;
    EXPECT_EQ(proxy.sourceModel(), nullptr);
    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_EQ(proxy.columnCount(), 0);
    EXPECT_EQ(proxy.sortColumn(), -1);
    EXPECT_EQ(proxy.sortOrder(), Zo::AscendingOrder);
    EXPECT_EQ(proxy.filterKeyColumn(), 0);
    EXPECT_TRUE(proxy.dynamicSortFilter());
    EXPECT_EQ(proxy.filterCaseSensitivity(), Zo::CaseSensitive);
    EXPECT_EQ(proxy.sortCaseSensitivity(), Zo::CaseSensitive);
    EXPECT_EQ(proxy.sortRole(), 0);
    EXPECT_EQ(proxy.filterRole(), 0);
    EXPECT_FALSE(proxy.isSortLocaleAware());
    EXPECT_TRUE(proxy.filterRegExp().isEmpty());
    EXPECT_FALSE(proxy.index(0, 0).isValid());
}

SourceTree *intColumn(std::initializer_list<int> values)
{
    auto *source = new SourceTree(1);
    for (int v : values)
        source->append(ZModelIndex(), {ZVariant(v)});
    return source;
}

TEST(ZSortFilterProxyModel, stableSortKeepsSourceOrderOfEqualRowsInBothOrders)
{
    std::unique_ptr<SourceTree> source(intColumn({3, 1, 2, 1}));
    ZSortFilterProxyModel proxy;
    proxy.setSourceModel(source.get());
    proxy.sort(0, Zo::AscendingOrder);
    EXPECT_EQ(proxyRows(proxy), (std::vector<int>{1, 3, 2, 0}));
    proxy.sort(0, Zo::DescendingOrder);
    EXPECT_EQ(proxyRows(proxy), (std::vector<int>{0, 2, 1, 3}));

    SignalLog log(&proxy);
    proxy.sort(-1, Zo::AscendingOrder);
    EXPECT_EQ(proxyRows(proxy), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(log.take(), (std::vector<std::string>{"layoutAboutToBeChanged(hint1)", "layoutChanged(hint1)"}));
}

TEST(ZSortFilterProxyModel, sortingBySecondColumnKeepsFirstColumnOrderAmongEqualRows)
{
    SourceTree source(2);
    for (int v : {4, 2, 3, 1})
        source.append(ZModelIndex(), {ZVariant(v), ZVariant(7)});
    ZSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.sort(0);
    proxy.sort(1);
    EXPECT_EQ(proxyRows(proxy), (std::vector<int>{3, 1, 2, 0}));
}

TEST(ZSortFilterProxyModel, sortWithUnchangedArgumentsIsSkippedOnlyWhileDynamic)
{
    std::unique_ptr<SourceTree> source(intColumn({2, 1}));
    ZSortFilterProxyModel proxy;
    proxy.setSourceModel(source.get());
    proxy.sort(0);
    SignalLog log(&proxy);
    proxy.sort(0);
    EXPECT_TRUE(log.take().empty());
    proxy.setDynamicSortFilter(false);
    log.take();
    proxy.sort(0);
    EXPECT_EQ(log.take().size(), 2u);
}

// Left type picks the conversion of both values.
TEST(ZSortFilterProxyModel, lessThanConvertsBothValuesByTheLeftType)
{
    struct Case
    {
        const char *name;
        ZVariant left, right;
        bool less;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"int vs numeric string", ZVariant(9), ZVariant(ZString("10")), true},
        {"string vs string", ZVariant(ZString("9")), ZVariant(ZString("10")), false},
        {"invalid vs int", ZVariant(), ZVariant(1), true},
        {"invalid vs invalid", ZVariant(), ZVariant(), false},
        {"int vs invalid", ZVariant(-1), ZVariant(), true},
        {"string vs invalid", ZVariant(ZString("a")), ZVariant(), false},
        {"uint compares unsigned", ZVariant(3000000000u), ZVariant(5), false},
        {"longlong", ZVariant(zlonglong(-5)), ZVariant(zlonglong(3)), true},
        {"double", ZVariant(1.5), ZVariant(2.5), true},
        {"NaN left", ZVariant(nan), ZVariant(1.0), false},
        {"NaN right", ZVariant(1.0), ZVariant(nan), false},
        {"date", ZVariant::fromValue(ZDate(2020, 1, 2)), ZVariant::fromValue(ZDate(2021, 1, 1)), true},
        {"case sensitive", ZVariant(ZString("B")), ZVariant(ZString("a")), true},
    };
    SourceTree source(2);
    Proxy proxy;
    proxy.setSourceModel(&source);
    for (const Case &c : cases) {
        source.resetWith([&](SourceTree::Node &root) {
            auto n = std::make_unique<SourceTree::Node>();
            n->parent = &root;
            n->values = {c.left, c.right};
            root.children.push_back(std::move(n));
        });
        EXPECT_EQ(proxy.lessThan(source.index(0, 0), source.index(0, 1)), c.less) << c.name;
    }
    proxy.setSortCaseSensitivity(Zo::CaseInsensitive);
    EXPECT_FALSE(proxy.lessThan(source.index(0, 0), source.index(0, 1))) << "B vs a, case-insensitive";
}

// A filter with each syntax against the texts it must accept.
TEST(ZSortFilterProxyModel, filterSyntaxesAndKeyColumns)
{
    SourceTree source(2);
    for (const char *text : {"apple", "banana", "cherry", "a.c", "Apricot"})
        source.append(ZModelIndex(), {ZVariant(ZString(text)), ZVariant(ZString("x"))});
    ZSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);

    struct Case
    {
        void (ZSortFilterProxyModel::*set)(const ZString &);
        const char *pattern;
        std::vector<int> rows;
    };
    const Case cases[] = {
        {&ZSortFilterProxyModel::setFilterRegExp, "^a", {0, 3}},
        {&ZSortFilterProxyModel::setFilterRegExp, "r.c", {4}},
        {&ZSortFilterProxyModel::setFilterRegExp, ".", {0, 1, 2, 3, 4}},
        {&ZSortFilterProxyModel::setFilterFixedString, ".", {3}},
        {&ZSortFilterProxyModel::setFilterWildcard, "a*n", {1}},
        {&ZSortFilterProxyModel::setFilterWildcard, "?pp", {0}},
        {&ZSortFilterProxyModel::setFilterFixedString, "", {0, 1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        (proxy.*c.set)(ZString(c.pattern));
        EXPECT_EQ(proxyRows(proxy), c.rows) << c.pattern;
    }

    proxy.setFilterFixedString("a");
    proxy.setFilterCaseSensitivity(Zo::CaseInsensitive);
    EXPECT_EQ(proxyRows(proxy), (std::vector<int>{0, 1, 3, 4}));
    proxy.setFilterFixedString("x");
    EXPECT_TRUE(proxyRows(proxy).empty());
    proxy.setFilterKeyColumn(-1);
    EXPECT_EQ(proxyRows(proxy).size(), 5u) << "any column may match";
    proxy.setFilterKeyColumn(7);
    EXPECT_EQ(proxyRows(proxy).size(), 5u) << "a missing key column accepts every row";
    proxy.setFilterKeyColumn(0);
    EXPECT_TRUE(proxyRows(proxy).empty());
    EXPECT_FALSE(proxy.hasChildren());
    EXPECT_FALSE(proxy.index(0, 0).isValid());
}

TEST(ZSortFilterProxyModel, wrongModelIndexesAreRefusedWithWarnings)
{
    std::unique_ptr<SourceTree> source(intColumn({1}));
    std::unique_ptr<SourceTree> other(intColumn({1}));
    ZSortFilterProxyModel proxy;
    proxy.setSourceModel(source.get());
    ZoTest::WarningCapture warnings;
    EXPECT_FALSE(proxy.mapToSource(other->index(0, 0)).isValid());
    EXPECT_EQ(warnings.last(), "ZSortFilterProxyModel: index from wrong model passed to mapToSource");
    EXPECT_FALSE(proxy.mapFromSource(other->index(0, 0)).isValid());
    EXPECT_EQ(warnings.last(), "ZSortFilterProxyModel: index from wrong model passed to mapFromSource");
    EXPECT_FALSE(proxy.parent(proxy.index(0, 0)).isValid());
}

TEST(ZSortFilterProxyModel, structuralEditsReachTheSourceAtMappedPositions)
{
    std::unique_ptr<SourceTree> source(intColumn({0, 9, 2, 3, 4, 1}));
    ZSortFilterProxyModel proxy;
    proxy.setSourceModel(source.get());
    proxy.sort(0, Zo::DescendingOrder);
    ASSERT_EQ(proxyRows(proxy), (std::vector<int>{1, 4, 3, 2, 5, 0}));

    // Proxy rows 1..3 are source rows 4, 3, 2: one run 2..4.
    EXPECT_TRUE(proxy.removeRows(1, 3));
    EXPECT_EQ(source->removeLog, (std::vector<std::pair<int, int>>{{2, 3}}));
    EXPECT_EQ(proxyRows(proxy), (std::vector<int>{1, 2, 0}));

    // Proxy rows 0..2 are source rows 5, 2, 3: two runs, the highest first.
    source->removeLog.clear();
    source->resetWith([](SourceTree::Node &root) {
        for (int v : {1, 2, 8, 7, 3, 9}) {
            auto n = std::make_unique<SourceTree::Node>();
            n->parent = &root;
            n->values = {ZVariant(v)};
            root.children.push_back(std::move(n));
        }
    });
    proxy.sort(0, Zo::DescendingOrder);
    ASSERT_EQ(proxyRows(proxy), (std::vector<int>{5, 2, 3, 4, 1, 0}));
    source->refuseRemovals = true;
    EXPECT_FALSE(proxy.removeRows(0, 3));
    EXPECT_EQ(source->removeLog, (std::vector<std::pair<int, int>>{{5, 1}})) << "stops at the first refusal";
    source->refuseRemovals = false;
    source->removeLog.clear();
    EXPECT_TRUE(proxy.removeRows(0, 3));
    EXPECT_EQ(source->removeLog, (std::vector<std::pair<int, int>>{{5, 1}, {2, 2}}));
    EXPECT_EQ(proxyRows(proxy), (std::vector<int>{2, 1, 0}));

    EXPECT_FALSE(proxy.removeRows(2, 2));
    EXPECT_FALSE(proxy.removeRows(-1, 1));
    EXPECT_FALSE(proxy.insertRows(0, 0));

    // With rows filtered out, appending inserts at the number of proxy rows.
    proxy.setFilterRegExp(ZString("[23]"));
    ASSERT_EQ(proxy.rowCount(), 2);
    EXPECT_TRUE(proxy.insertRows(proxy.rowCount(), 1));
    EXPECT_EQ(source->insertLog.back(), (std::pair<int, int>{2, 1}));
    EXPECT_FALSE(proxy.insertRows(proxy.rowCount() + 1, 1));
}

TEST(ZSortFilterProxyModel, headerDataMapsSectionsWithoutRows)
{
    SourceTree source(3);
    ZSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    // The base answers section + 1 for the display role: section 2 shows source section 2.
    EXPECT_EQ(proxy.headerData(2, Zo::Horizontal).toInt(), 3);
    EXPECT_FALSE(proxy.headerData(3, Zo::Horizontal).isValid());
    EXPECT_FALSE(proxy.headerData(0, Zo::Vertical).isValid());
    source.append(ZModelIndex(), {ZVariant(1), ZVariant(2), ZVariant(3)});
    EXPECT_EQ(proxy.headerData(0, Zo::Vertical).toInt(), 1);
}

TEST(ZSortFilterProxyModel, dataChangesRefilterResortAndSignalInOrder)
{
    SourceTree source(2);
    for (const char *text : {"a1", "b2", "a3", "a4", "b5"})
        source.append(ZModelIndex(), {ZVariant(ZString(text)), ZVariant(int(text[1] - '0'))});
    Proxy proxy;
    proxy.setSourceModel(&source);
    proxy.setFilterRegExp(ZString("a"));
    proxy.sort(1);
    ASSERT_EQ(proxyRows(proxy), (std::vector<int>{0, 2, 3}));
    SignalLog log(&proxy);

    // A shown row loses its match: removed.
    source.set(source.index(2, 0), ZString("b3"));
    EXPECT_EQ(log.take(), (std::vector<std::string>{"rowsAboutToBeRemoved(root,1,1)", "rowsRemoved(root,1,1)"}));
    // A hidden row gains one: inserted at its sorted place.
    source.set(source.index(4, 0), ZString("a5"));
    EXPECT_EQ(log.take(), (std::vector<std::string>{"rowsAboutToBeInserted(root,2,2)", "rowsInserted(root,2,2)"}));
    ASSERT_EQ(proxyRows(proxy), (std::vector<int>{0, 3, 4}));

    // A sort value change: one-parent layout change, the persistent index follows, then data.
    ZPersistentModelIndex first(proxy.index(0, 1));
    source.set(source.index(0, 1), 9);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"layoutAboutToBeChanged(root;hint1)",
                                                    "layoutChanged(root;hint1)", "dataChanged(2:1,2:1)"}));
    EXPECT_EQ(first.row(), 2);
    EXPECT_EQ(proxyRows(proxy), (std::vector<int>{3, 4, 0}));

    // Two shown rows in one signal give one rectangle over the rows between them.
    source.emitDataChanged(source.index(3, 0), source.index(4, 0));
    EXPECT_EQ(log.take(), (std::vector<std::string>{"dataChanged(0:0,1:0)"}));
    proxy.expectMappingInvariants();
}

TEST(ZSortFilterProxyModel, dynamicOffKeepsRowsUntilInvalidate)
{
    SourceTree source(1);
    for (int v : {5, 3, 8})
        source.append(ZModelIndex(), {ZVariant(v)});
    ZSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.sort(0);
    proxy.setDynamicSortFilter(false);
    proxy.setFilterRegExp(ZString("[^0]"));
    SignalLog log(&proxy);
    source.set(source.index(1, 0), 9);
    EXPECT_EQ(proxyRows(proxy), (std::vector<int>{1, 0, 2})) << "no re-sort while dynamic is off";
    EXPECT_EQ(log.take(), (std::vector<std::string>{"dataChanged(0:0,0:0)"}));
    source.set(source.index(1, 0), 0);
    EXPECT_EQ(proxy.rowCount(), 3) << "no re-filter while dynamic is off";
    proxy.invalidate();
    EXPECT_EQ(log.take(), (std::vector<std::string>{"dataChanged(0:0,0:0)", "layoutAboutToBeChanged(hint0)",
                                                    "layoutChanged(hint0)"}));
    EXPECT_EQ(proxyRows(proxy), (std::vector<int>{0, 2}));
}

TEST(ZSortFilterProxyModel, headerChangesAreCutIntoRunsAndClampedToKnownSections)
{
    SourceTree source(1);
    for (int v = 0; v < 6; ++v)
        source.append(ZModelIndex(), {ZVariant(v)});
    ZSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.setFilterRegExp(ZString("[^23]"));
    ASSERT_EQ(proxy.rowCount(), 4);
    SignalLog log(&proxy);
    source.emitHeaderDataChanged(Zo::Vertical, 0, 5);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"headerDataChanged(V,0,3)"}));
    proxy.sort(0, Zo::DescendingOrder);
    log.take();
    source.emitHeaderDataChanged(Zo::Vertical, 0, 1);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"headerDataChanged(V,2,3)"}));
    // Reported sections the proxy does not know are ignored instead of read past the record.
    source.emitHeaderDataChanged(Zo::Vertical, 4, 1000000);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"headerDataChanged(V,0,1)"}));
    source.emitHeaderDataChanged(Zo::Vertical, 5, 0);
    source.emitHeaderDataChanged(Zo::Horizontal, -4, 9);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"headerDataChanged(H,0,0)"}));
}

TEST(ZSortFilterProxyModel, dataChangesPastKnownColumnsAreClamped)
{
    SourceTree source(2);
    source.append(ZModelIndex(), {ZVariant(1), ZVariant(2)});
    ZSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    ASSERT_EQ(proxy.columnCount(), 2);
    SignalLog log(&proxy);
    // The source grows columns without telling, then reports a change across all of them.
    source.cols = 40;
    source.root.children[0]->values.resize(40);
    source.emitDataChanged(source.index(0, 0), source.index(0, 39));
    EXPECT_EQ(log.take(), (std::vector<std::string>{"dataChanged(0:0,0:1)"}));
    source.emitDataChanged(source.index(0, 30), source.index(0, 39));
    EXPECT_TRUE(log.take().empty());
}

TEST(ZSortFilterProxyModel, inconsistentRemovalResetsTheProxy)
{
    SourceTree source(1);
    for (int v = 0; v < 5; ++v)
        source.append(ZModelIndex(), {ZVariant(v)});
    Proxy proxy;
    proxy.setSourceModel(&source);
    proxy.setFilterRegExp(ZString("[01]"));
    ASSERT_EQ(proxy.rowCount(), 2);
    SignalLog log(&proxy);
    ZoTest::WarningCapture warnings;
    // Rows 0 and 1 go without the about-to signal: they are still shown in the proxy.
    source.root.children.erase(source.root.children.begin(), source.root.children.begin() + 2);
    proxy.priv()->_z_sourceRowsRemoved(ZModelIndex(), 0, 1);
    EXPECT_EQ(warnings.last(), "ZSortFilterProxyModel: inconsistent changes reported by source model");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"modelAboutToBeReset", "modelReset"}));
    EXPECT_EQ(proxy.rowCount(), 0);
    proxy.expectMappingInvariants();

    // A removal past the known rows leaves the record alone.
    proxy.priv()->_z_sourceRowsRemoved(ZModelIndex(), 50, 60);
    proxy.priv()->_z_sourceRowsInserted(ZModelIndex(), -1, 3);
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(proxy.rowCount(), 0);

    // Inserted rows that start past the known rows.
    source.append(ZModelIndex(), {ZVariant(0)});
    log.take();
    proxy.priv()->_z_sourceRowsInserted(ZModelIndex(), 9, 9);
    EXPECT_EQ(warnings.last(), "ZSortFilterProxyModel: invalid inserted rows reported by source model");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"modelAboutToBeReset", "modelReset"}));
    EXPECT_EQ(proxyRows(proxy), (std::vector<int>{3}));
}

TEST(ZSortFilterProxyModel, sourceMovesAndLayoutChangesBecomeLayoutChanges)
{
    SourceTree source(1);
    for (int v : {4, 1, 3})
        source.append(ZModelIndex(), {ZVariant(v)});
    source.append(source.index(0, 0), {ZVariant(7)});
    ZSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.sort(0);
    ZPersistentModelIndex four(proxy.index(2, 0));
    ZPersistentModelIndex child(proxy.index(0, 0, four));
    ASSERT_EQ(child.data().toInt(), 7);
    ZModelChecker checker(&proxy);
    SignalLog log(&proxy);

    ASSERT_TRUE(source.move(ZModelIndex(), 2, ZModelIndex(), 0));
    EXPECT_EQ(log.take(), (std::vector<std::string>{"layoutAboutToBeChanged(root;hint0)",
                                                    "layoutChanged(root;hint0)"}));
    EXPECT_EQ(four.data().toInt(), 4);
    EXPECT_EQ(proxy.data(proxy.index(2, 0)).toInt(), 4);
    EXPECT_EQ(child.data().toInt(), 7);
    EXPECT_EQ(child.parent(), ZModelIndex(four));

    source.reverseChildren(ZModelIndex());
    EXPECT_EQ(log.take(), (std::vector<std::string>{"layoutAboutToBeChanged(root;hint0)",
                                                    "layoutChanged(root;hint0)"}));
    EXPECT_EQ(four.data().toInt(), 4);
    EXPECT_EQ(child.data().toInt(), 7);

    // A layout change under a parent the proxy filters out announces nothing.
    proxy.setFilterRegExp(ZString("[13]"));
    log.take();
    ASSERT_EQ(source.index(1, 0).data().toInt(), 4);
    source.reverseChildren(source.index(1, 0));
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(checker.failures(), 0) << (checker.messages().empty() ? "" : checker.messages().front());
}

TEST(ZSortFilterProxyModel, sortColumnFollowsColumnChangesAtTheRoot)
{
    SourceTree source(2);
    for (int v : {3, 1, 2})
        source.append(ZModelIndex(), {ZVariant(ZString("k")), ZVariant(v)});
    ZSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.sort(1);
    ASSERT_EQ(proxyRows(proxy), (std::vector<int>{1, 2, 0}));

    // Inserted before it, the sort column moves on with its data.
    source.insertRootColumns(0, 2);
    EXPECT_EQ(proxy.sortColumn(), 3);
    source.set(source.index(0, 3), 0);
    EXPECT_EQ(proxyRows(proxy), (std::vector<int>{0, 1, 2})) << "still sorted by the same data";
    source.insertRootColumns(4, 1);
    EXPECT_EQ(proxy.sortColumn(), 3) << "inserted after it";

    // Removing the sort column leaves the rows in their order until the next sort.
    source.removeRootColumns(0, 1);
    EXPECT_EQ(proxy.sortColumn(), 2);
    source.removeRootColumns(1, 2);
    EXPECT_EQ(proxy.sortColumn(), -1);
    EXPECT_EQ(proxyRows(proxy), (std::vector<int>{0, 1, 2}));

    // With row 0 filtered out the column cannot be found through it.
    proxy.sort(1);
    proxy.setFilterRegExp(ZString("x"));
    EXPECT_EQ(proxy.rowCount(), 0);
    source.insertRootColumns(0, 1);
    EXPECT_EQ(proxy.sortColumn(), -1);
}

// Counts how often the filter runs, to tell which setters re-filter.
class CountingProxy : public ZSortFilterProxyModel
{
public:
    bool filterAcceptsRow(int row, const ZModelIndex &parent) const override
    {
        ++calls;
        return ZSortFilterProxyModel::filterAcceptsRow(row, parent);
    }
    using ZSortFilterProxyModel::invalidateFilter;
    mutable int calls = 0;
};

TEST(ZSortFilterProxyModel, settersRefilterOrResortAsDocumented)
{
    std::unique_ptr<SourceTree> source(intColumn({1, 2, 3}));
    CountingProxy proxy;
    proxy.setSourceModel(source.get());
    proxy.setFilterRegExp(ZString("[12]"));
    ASSERT_EQ(proxy.rowCount(), 2);
    SignalLog log(&proxy);

    struct Case
    {
        const char *name;
        std::function<void()> set;
        bool refilters;
        size_t signals;
    };
    const Case cases[] = {
        {"same key column", [&] { proxy.setFilterKeyColumn(0); }, true, 0},
        {"same filter role", [&] { proxy.setFilterRole(0); }, false, 0},
        {"same case sensitivity", [&] { proxy.setFilterCaseSensitivity(Zo::CaseSensitive); }, false, 0},
        {"same sort role", [&] { proxy.setSortRole(0); }, false, 0},
        {"sort role", [&] { proxy.setSortRole(2); }, false, 2},
        {"locale aware", [&] { proxy.setSortLocaleAware(true); }, false, 2},
        {"dynamic on re-sorts only", [&] { proxy.setDynamicSortFilter(true); }, false, 2},
        {"dynamic off does nothing", [&] { proxy.setDynamicSortFilter(false); }, false, 0},
    };
    for (const Case &c : cases) {
        proxy.calls = 0;
        c.set();
        EXPECT_EQ(proxy.calls > 0, c.refilters) << c.name;
        EXPECT_EQ(log.take().size(), c.signals) << c.name;
    }

    // invalidateFilter announces only what leaves and enters; invalidate relayouts everything.
    proxy.setDynamicSortFilter(true);
    source->root.children[2]->values[0] = 1; // changed behind the proxy's back
    log.take();
    proxy.invalidateFilter();
    EXPECT_EQ(log.take(), (std::vector<std::string>{"rowsAboutToBeInserted(root,2,2)", "rowsInserted(root,2,2)"}));
    source->root.children[0]->values[0] = 5;
    proxy.invalidate();
    EXPECT_EQ(log.take(), (std::vector<std::string>{"layoutAboutToBeChanged(hint0)", "layoutChanged(hint0)"}));
    EXPECT_EQ(proxyRows(proxy), (std::vector<int>{1, 2}));
}

TEST(ZSortFilterProxyModel, destroyedSourceLeavesAnEmptyProxy)
{
    auto *source = intColumn({1, 2});
    source->append(source->index(0, 0), {ZVariant(7)});
    ZSortFilterProxyModel proxy;
    proxy.setSourceModel(source);
    ZPersistentModelIndex child(proxy.index(0, 0, proxy.index(0, 0)));
    ASSERT_TRUE(child.isValid());
    delete source;
    EXPECT_EQ(proxy.sourceModel(), nullptr);
    EXPECT_FALSE(child.isValid());
    EXPECT_EQ(proxy.rowCount(), 0);
    EXPECT_EQ(proxy.columnCount(), 0);
    EXPECT_FALSE(proxy.index(0, 0).isValid());
}

TEST(ZSortFilterProxyModel, dropsAfterTheLastRowGoToTheSourceEnd)
{
    struct DropSource : SourceTree
    {
        DropSource() : SourceTree(1) {}
        bool dropMimeData(const ZMimeData *, Zo::DropAction, int row, int column, const ZModelIndex &parent) override
        {
            drops.push_back({row, column});
            parents.push_back(parent);
            return true;
        }
        std::vector<std::pair<int, int>> drops;
        std::vector<ZModelIndex> parents;
    } source;
    for (int v : {1, 2, 3, 4})
        source.append(ZModelIndex(), {ZVariant(v)});
    ZSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.setFilterRegExp(ZString("[13]"));
    proxy.sort(0, Zo::DescendingOrder);
    ZMimeData data;
    EXPECT_TRUE(proxy.dropMimeData(&data, Zo::CopyAction, 2, 0, ZModelIndex()));
    EXPECT_TRUE(proxy.dropMimeData(&data, Zo::CopyAction, 0, 0, ZModelIndex()));
    EXPECT_TRUE(proxy.dropMimeData(&data, Zo::CopyAction, -1, -1, proxy.index(1, 0)));
    EXPECT_EQ(source.drops, (std::vector<std::pair<int, int>>{{4, -1}, {2, 0}, {-1, -1}}));
    EXPECT_EQ(source.parents[2], source.index(0, 0));
}

} // namespace
