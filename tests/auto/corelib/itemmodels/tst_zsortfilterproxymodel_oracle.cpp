// The proxy against a brute-force oracle: after every random source change its rows equal a
// filter and std::stable_sort of the source as it stands, and its mapping records stay consistent.

#include "corelib/itemmodels/zsortfilterproxymodel.h"

#include "corelib/itemmodels/zsortfilterproxymodel_p.h"
#include "shared/zmodelchecker.h"
#include "tst_zsortfilterproxymodel_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

class Proxy : public ZSortFilterProxyModel
{
public:
    ZSortFilterProxyModelPrivate *priv() { return static_cast<ZSortFilterProxyModelPrivate *>(d_ptr); }
};

// Counts the proxy announces against the counts it then shows, pair by pair.
class CountChecker
{
public:
    explicit CountChecker(ZAbstractItemModel *model) : m(model)
    {
        using M = ZAbstractItemModel;
        ZObject::connect(m, &M::rowsAboutToBeInserted, [this](const ZModelIndex &p, int first, int last) {
            EXPECT_GE(first, 0);
            EXPECT_LE(first, m->rowCount(p)) << "insertion past the end";
            pending.push_back({p, m->rowCount(p) + last - first + 1});
        });
        ZObject::connect(m, &M::rowsInserted, [this](const ZModelIndex &p, int, int) { settle(p); });
        ZObject::connect(m, &M::rowsAboutToBeRemoved, [this](const ZModelIndex &p, int first, int last) {
            EXPECT_GE(first, 0);
            EXPECT_LT(last, m->rowCount(p)) << "removal past the end";
            pending.push_back({p, m->rowCount(p) - (last - first + 1)});
        });
        ZObject::connect(m, &M::rowsRemoved, [this](const ZModelIndex &p, int, int) { settle(p); });
    }
    void settle(const ZModelIndex &p)
    {
        ASSERT_FALSE(pending.empty());
        EXPECT_EQ(m->rowCount(pending.back().first), pending.back().second);
        EXPECT_EQ(pending.back().first, p);
        pending.pop_back();
    }

private:
    ZAbstractItemModel *m;
    std::vector<std::pair<ZPersistentModelIndex, int>> pending;
};

enum class Syntax { RegExp, Wildcard, Fixed };

struct Config
{
    Syntax syntax;
    const char *pattern;
    Zo::SortOrder order;
    bool dynamic;
    bool tree;
};

class Oracle
{
public:
    Oracle(const SourceTree &source, const Config &config) : src(source), cfg(config)
    {
        const ZRegExp::PatternSyntax syntaxes[] = {ZRegExp::StandardRegExp, ZRegExp::GlobPattern, ZRegExp::LiteralText};
        rx = ZRegExp(ZString::fromLatin1(config.pattern), Zo::CaseSensitive, syntaxes[int(config.syntax)]);
    }

    std::vector<int> rows(const ZModelIndex &parent) const
    {
        std::vector<int> rows;
        for (int r = 0; r < src.rowCount(parent); ++r) {
            if (src.index(r, 0, parent).data().toString().contains(rx))
                rows.push_back(r);
        }
        const bool descending = cfg.order == Zo::DescendingOrder;
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            const int ka = key(parent, a), kb = key(parent, b);
            return descending ? kb < ka : ka < kb;
        });
        return rows;
    }
    int key(const ZModelIndex &parent, int row) const { return src.index(row, 1, parent).data().toInt(); }

    // exact: rows and order; otherwise the same rows and the same sequence of sort keys (ties
    // may keep an older order than the source's).
    void check(const ZSortFilterProxyModel &proxy, bool exact, const ZModelIndex &proxyParent = ZModelIndex(),
               const ZModelIndex &sourceParent = ZModelIndex()) const
    {
        const std::vector<int> expected = rows(sourceParent);
        std::vector<int> got;
        for (int r = 0; r < proxy.rowCount(proxyParent); ++r) {
            const ZModelIndex s = proxy.mapToSource(proxy.index(r, 0, proxyParent));
            ASSERT_EQ(s.parent(), sourceParent);
            ASSERT_EQ(proxy.mapFromSource(s), proxy.index(r, 0, proxyParent));
            got.push_back(s.row());
        }
        if (exact) {
            ASSERT_EQ(got, expected);
        } else {
            std::vector<int> a = got, b = expected;
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            ASSERT_EQ(a, b);
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(key(sourceParent, got[i]), key(sourceParent, expected[i])) << "position " << i;
        }
        for (int r = 0; r < proxy.rowCount(proxyParent); ++r) {
            const ZModelIndex child = proxy.index(r, 0, proxyParent);
            ASSERT_EQ(proxy.parent(child), proxyParent);
            check(proxy, exact, child, proxy.mapToSource(child));
        }
    }

private:
    const SourceTree &src;
    Config cfg;
    ZRegExp rx;
};

void expectInvariants(Proxy &proxy)
{
    ZSortFilterProxyModelPrivate *d = proxy.priv();
    for (auto &entry : d->source_index_mapping) {
        const auto *m = entry.second;
        ASSERT_EQ(m->table_entry, &entry);
        for (const auto *pair : {&m->proxy_to_source_rows, &m->proxy_to_source_columns}) {
            const auto &s2p = pair == &m->proxy_to_source_rows ? m->source_to_proxy_rows : m->source_to_proxy_columns;
            size_t shown = 0;
            for (size_t i = 0; i < pair->size(); ++i) {
                ASSERT_LT(size_t((*pair)[i]), s2p.size());
                ASSERT_EQ(s2p[size_t((*pair)[i])], int(i));
            }
            for (int v : s2p)
                shown += v != -1;
            ASSERT_EQ(shown, pair->size());
        }
        for (const ZModelIndex &child : m->mapped_children)
            ASSERT_TRUE(d->source_index_mapping.count(child));
    }
}

std::vector<ZVariant> randomRow(std::mt19937 &rng)
{
    static const char *const words[] = {"a", "b", "c", "ab", "ba", "cab", "bc"};
    return {ZVariant(ZString::fromLatin1(words[rng() % 7])), ZVariant(int(rng() % 6))};
}

ZModelIndex randomParent(const SourceTree &src, std::mt19937 &rng, bool tree)
{
    if (!tree || src.rowCount() == 0 || rng() % 3 == 0)
        return ZModelIndex();
    return src.index(int(rng() % unsigned(src.rowCount())), 0);
}

// Edits of cell values: the proxy shows the new value before it can announce anything.
bool isValueEdit(unsigned op)
{
    return op >= 3 && op <= 5;
}

// A layout change under a parent the proxy hides is not announced, yet every record is built
// again: rows the proxy kept against its rules (dynamic off) or kept in an older order of equal
// keys change without a signal.
bool isHiddenLayoutChange(const ZSortFilterProxyModel &proxy, const ZModelIndex &parent, unsigned op)
{
    return op == 7 && parent.isValid() && !proxy.mapFromSource(parent).isValid();
}

void randomChange(SourceTree &src, std::mt19937 &rng, bool tree, unsigned op, const ZModelIndex &parent)
{
    const int rows = src.rowCount(parent);
    switch (op) {
    case 0:
    case 1: {
        std::vector<std::vector<ZVariant>> values;
        for (unsigned i = 0, n = 1 + rng() % 3; i < n; ++i)
            values.push_back(randomRow(rng));
        src.insert(parent, int(rng() % unsigned(rows + 1)), values);
        break;
    }
    case 2:
        if (rows > 0) {
            const int row = int(rng() % unsigned(rows));
            src.remove(parent, row, 1 + int(rng() % unsigned(std::min(3, rows - row))));
        }
        break;
    case 3:
    case 4:
        if (rows > 0)
            src.set(src.index(int(rng() % unsigned(rows)), 1, parent), int(rng() % 6));
        break;
    case 5:
        if (rows > 0)
            src.set(src.index(int(rng() % unsigned(rows)), 0, parent), randomRow(rng)[0]);
        break;
    case 6:
        if (rows > 1) {
            const ZModelIndex to = randomParent(src, rng, tree);
            const int row = int(rng() % unsigned(rows));
            src.move(parent, row, to, int(rng() % unsigned(src.rowCount(to) + 1)));
        }
        break;
    case 7:
        src.reverseChildren(parent);
        break;
    case 8:
        if (rng() % 8 == 0) {
            src.resetWith([&](SourceTree::Node &root) {
                for (int i = 0; i < 6; ++i) {
                    auto n = std::make_unique<SourceTree::Node>();
                    n->parent = &root;
                    n->values = randomRow(rng);
                    root.children.push_back(std::move(n));
                }
            });
        }
        break;
    }
}

class ZSortFilterProxyModelOracle : public ::testing::TestWithParam<Config>
{
};

TEST_P(ZSortFilterProxyModelOracle, rowsEqualFilteredStableSortAfterEveryChange)
{
    const Config cfg = GetParam();
    std::mt19937 rng(20261217u + unsigned(cfg.syntax) * 7 + unsigned(cfg.order) * 3 + cfg.dynamic + cfg.tree * 11);
    SourceTree src(2);
    for (int i = 0; i < 12; ++i)
        src.append(ZModelIndex(), randomRow(rng));
    if (cfg.tree) {
        for (int i = 0; i < 12; ++i)
            src.append(src.index(int(rng() % 12), 0), randomRow(rng));
    }

    Proxy proxy;
    CountChecker counts(&proxy);
    // The checker pictures the proxy's cells; value edits reach the proxy's cells before its
    // signals, so it watches every other change and is attached again after each edit.
    auto checker = std::make_unique<ZModelChecker>(&proxy);
    int checkerFailures = 0, checkedChanges = 0;
    proxy.setSourceModel(&src);
    const ZString pattern = ZString::fromLatin1(cfg.pattern);
    if (cfg.syntax == Syntax::RegExp)
        proxy.setFilterRegExp(pattern);
    else if (cfg.syntax == Syntax::Wildcard)
        proxy.setFilterWildcard(pattern);
    else
        proxy.setFilterFixedString(pattern);
    proxy.sort(1, cfg.order);
    proxy.setDynamicSortFilter(cfg.dynamic);
    const Oracle oracle(src, cfg);
    ASSERT_NO_FATAL_FAILURE(oracle.check(proxy, true));

    for (int step = 0; step < 300; ++step) {
        // Persistent indexes on the proxy must keep naming the item they named, or die.
        std::vector<std::pair<ZPersistentModelIndex, ZPersistentModelIndex>> watched;
        for (int r = 0; r < proxy.rowCount(); r += 3) {
            const ZModelIndex p = proxy.index(r, 1);
            watched.emplace_back(p, proxy.mapToSource(p));
        }
        const unsigned op = rng() % 9;
        const ZModelIndex parent = randomParent(src, rng, cfg.tree);
        if (isValueEdit(op) || isHiddenLayoutChange(proxy, parent, op)) {
            checkerFailures += checker->failures();
            checkedChanges += checker->changesSeen();
            checker.reset();
        }
        if (std::getenv("ZO_TRACE_ORACLE"))
            fprintf(stderr, "step %d op %u parent %d checker %d\n", step, op, parent.row(), checker ? 1 : 0);
        randomChange(src, rng, cfg.tree, op, parent);
        if (!checker)
            checker = std::make_unique<ZModelChecker>(&proxy);
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_NO_FATAL_FAILURE(expectInvariants(proxy));
        if (cfg.dynamic) {
            ASSERT_NO_FATAL_FAILURE(oracle.check(proxy, false));
        }
        for (const auto &w : watched) {
            if (w.first.isValid()) {
                ASSERT_EQ(proxy.mapToSource(w.first), ZModelIndex(w.second));
            }
        }
        if (step % 25 == 24) {
            proxy.invalidate();
            ASSERT_NO_FATAL_FAILURE(oracle.check(proxy, true));
        }
        ASSERT_EQ(checker->failures(), 0) << (checker->messages().empty() ? "" : checker->messages().front());
    }
    EXPECT_EQ(checkerFailures, 0);
    EXPECT_GT(checkedChanges + checker->changesSeen(), 30) << "the checker saw too few changes to count";
}

std::string configName(const ::testing::TestParamInfo<Config> &info)
{
    const Config &c = info.param;
    const char *syntax[] = {"RegExp", "Wildcard", "Fixed"};
    return std::string(syntax[int(c.syntax)]) + (c.order == Zo::AscendingOrder ? "Asc" : "Desc")
        + (c.dynamic ? "Dynamic" : "Static") + (c.tree ? "Tree" : "Table");
}

std::vector<Config> allConfigs()
{
    std::vector<Config> configs;
    const std::pair<Syntax, const char *> filters[] = {
        {Syntax::RegExp, "^a|c$"}, {Syntax::Wildcard, "*b?"}, {Syntax::Fixed, "a"}};
    for (const auto &f : filters) {
        for (Zo::SortOrder order : {Zo::AscendingOrder, Zo::DescendingOrder}) {
            for (bool dynamic : {true, false}) {
                for (bool tree : {false, true})
                    configs.push_back({f.first, f.second, order, dynamic, tree});
            }
        }
    }
    return configs;
}

INSTANTIATE_TEST_SUITE_P(AllModes, ZSortFilterProxyModelOracle, ::testing::ValuesIn(allConfigs()), configName);

// Mixed types and NaN in the sort column: the comparison is no strict order, yet the proxy must
// stay consistent and agree with std::stable_sort over the same comparison.
TEST(ZSortFilterProxyModelMixed, mixedTypesAndNanSortLikeStableSort)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<ZVariant> values = {ZVariant(3),         ZVariant(nan),   ZVariant(ZString("10")),
                                          ZVariant(),          ZVariant(1.5),   ZVariant(ZString("abc")),
                                          ZVariant(-2),        ZVariant(nan),   ZVariant(zlonglong(7)),
                                          ZVariant(ZString("")), ZVariant(0.25), ZVariant()};
    SourceTree src(2);
    for (const ZVariant &v : values)
        src.append(ZModelIndex(), {ZVariant(ZString("x")), v});
    struct Exposed : ZSortFilterProxyModel
    {
        using ZSortFilterProxyModel::lessThan;
    } proxy;
    proxy.setSourceModel(&src);
    for (Zo::SortOrder order : {Zo::AscendingOrder, Zo::DescendingOrder}) {
        proxy.sort(1, order);
        std::vector<int> expected(values.size());
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = int(i);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            return order == Zo::AscendingOrder ? proxy.lessThan(src.index(a, 1), src.index(b, 1))
                                               : proxy.lessThan(src.index(b, 1), src.index(a, 1));
        });
        // The proxy re-sorts its current order; rebuild first so both start from source order.
        proxy.invalidate();
        std::vector<int> got;
        for (int r = 0; r < proxy.rowCount(); ++r)
            got.push_back(proxy.mapToSource(proxy.index(r, 0)).row());
        EXPECT_EQ(got, expected);
        // Editing under the same comparison keeps every row exactly once.
        src.set(src.index(0, 1), nan);
        src.set(src.index(3, 1), 5);
        std::vector<int> rows;
        for (int r = 0; r < proxy.rowCount(); ++r)
            rows.push_back(proxy.mapToSource(proxy.index(r, 0)).row());
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        src.set(src.index(0, 1), 3);
        src.set(src.index(3, 1), ZVariant());
    }
}

} // namespace
