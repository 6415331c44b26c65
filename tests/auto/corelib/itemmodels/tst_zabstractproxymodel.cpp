#include "corelib/itemmodels/zabstractproxymodel.h"

#include "corelib/itemmodels/zabstractitemmodel_p.h"

#include "corelib/itemmodels/zitemselectionmodel.h"
#include "corelib/kernel/zmimedata.h"
#include "shared/childprocess.h"
#include "tst_zsortfilterproxymodel_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Shows the source's top-level rows in reverse order; column 1 of the proxy maps to nothing.
class ReverseProxy : public ZAbstractProxyModel
{
public:
    ZModelIndex index(int row, int column, const ZModelIndex &parent = ZModelIndex()) const override
    {
        if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return ZModelIndex();
        return createIndex(row, column);
    }
    ZModelIndex parent(const ZModelIndex &) const override { return ZModelIndex(); }
    int rowCount(const ZModelIndex &parent = ZModelIndex()) const override
    {
        return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
    }
    int columnCount(const ZModelIndex &parent = ZModelIndex()) const override
    {
        return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
    }
    ZModelIndex mapToSource(const ZModelIndex &proxyIndex) const override
    {
        if (!proxyIndex.isValid() || proxyIndex.column() == 1 || !sourceModel())
            return ZModelIndex();
        return sourceModel()->index(rowCount() - 1 - proxyIndex.row(), proxyIndex.column());
    }
    ZModelIndex mapFromSource(const ZModelIndex &sourceIndex) const override
    {
        if (!sourceIndex.isValid() || sourceIndex.column() == 1)
            return ZModelIndex();
        return index(rowCount() - 1 - sourceIndex.row(), sourceIndex.column());
    }
    ZVariant data(const ZModelIndex &index, int role = Zo::DisplayRole) const override
    {
        return role == 7 ? ZVariant(ZString("own")) : ZAbstractProxyModel::data(index, role);
    }
    using ZAbstractItemModel::beginResetModel;
    using ZAbstractItemModel::endResetModel;
};

// Remembers what reached it through the forwarding operations.
class RecordingSource : public SourceTree
{
public:
    RecordingSource() : SourceTree(3) {}
    void sort(int column, Zo::SortOrder) override { sortedColumn = column; }
    ZVariant headerData(int section, Zo::Orientation o, int role) const override
    {
        headerSections.push_back(section);
        return SourceTree::headerData(section, o, role);
    }
    ZMimeData *mimeData(const ZModelIndexList &indexes) const override
    {
        mimeIndexes = indexes;
        return nullptr;
    }
    ZHash<int, ZByteArray> roleNames() const override
    {
        ZHash<int, ZByteArray> names;
        names.insert(0, "label");
        return names;
    }
    int sortedColumn = -99;
    mutable std::vector<int> headerSections;
    mutable ZModelIndexList mimeIndexes;
};

int countOf(ZAbstractProxyModel &proxy, int &changes)
{
    ZObject::connect(&proxy, &ZAbstractProxyModel::sourceModelChanged, [&changes]() { ++changes; });
    return changes;
}

TEST(ZAbstractProxyModel, attachingAndDetachingTheSource)
{
    ReverseProxy proxy;
    int changes = 0;
    countOf(proxy, changes);
    EXPECT_EQ(proxy.sourceModel(), nullptr);
    EXPECT_EQ(proxy.roleNames().value(0), ZByteArray("display"));

    auto *source = new RecordingSource;
    proxy.setSourceModel(source);
    proxy.setSourceModel(source);
    EXPECT_EQ(changes, 1) << "the same source twice changes nothing";
    EXPECT_EQ(proxy.sourceModel(), source);
    EXPECT_EQ(proxy.roleNames().value(0), ZByteArray("label"));

    source->append(ZModelIndex(), {ZVariant(1), ZVariant(2), ZVariant(3)});
    ZPersistentModelIndex persistent(proxy.index(0, 0));
    ASSERT_TRUE(persistent.isValid());
    delete source;
    EXPECT_EQ(proxy.sourceModel(), nullptr);
    EXPECT_FALSE(persistent.isValid());
    EXPECT_EQ(changes, 1) << "destruction is no attachment";
    EXPECT_EQ(proxy.roleNames().value(0), ZByteArray("label")) << "kept until the next reset";
    proxy.beginResetModel();
    proxy.endResetModel();
    EXPECT_EQ(proxy.roleNames().value(0), ZByteArray("display"));

    // Null differs from the empty model the proxy holds: one signal; the empty model itself none.
    ReverseProxy fresh;
    int freshChanges = 0;
    countOf(fresh, freshChanges);
    fresh.setSourceModel(nullptr);
    EXPECT_EQ(freshChanges, 1);
    fresh.setSourceModel(ZAbstractItemModelPrivate::staticEmptyModel());
    EXPECT_EQ(freshChanges, 1);
}

TEST(ZAbstractProxyModel, forwardingMapsIndexesButNotSortColumns)
{
    RecordingSource source;
    source.append(ZModelIndex(), {ZVariant(10), ZVariant(11), ZVariant(12)});
    source.append(ZModelIndex(), {ZVariant(20), ZVariant(21), ZVariant(22)});
    ReverseProxy proxy;
    proxy.setSourceModel(&source);

    EXPECT_EQ(proxy.data(proxy.index(0, 0)).toInt(), 20);
    EXPECT_TRUE(proxy.setData(proxy.index(0, 2), 99));
    EXPECT_EQ(source.index(1, 2).data().toInt(), 99);
    EXPECT_FALSE(proxy.data(proxy.index(0, 1)).isValid()) << "unmapped column";

    proxy.sort(2, Zo::DescendingOrder);
    EXPECT_EQ(source.sortedColumn, 2);

    ZModelIndexList list;
    list << proxy.index(0, 0) << proxy.index(0, 1) << proxy.index(1, 2);
    EXPECT_EQ(proxy.mimeData(list), nullptr);
    ASSERT_EQ(source.mimeIndexes.size(), 3);
    EXPECT_EQ(source.mimeIndexes[0], source.index(1, 0));
    EXPECT_FALSE(source.mimeIndexes[1].isValid()) << "an unmapped index keeps its place";
    EXPECT_EQ(source.mimeIndexes[2], source.index(0, 2));

    source.headerSections.clear();
    proxy.headerData(0, Zo::Horizontal, 0);
    proxy.headerData(0, Zo::Vertical, 0);
    proxy.headerData(1, Zo::Horizontal, 0);
    EXPECT_EQ(source.headerSections, (std::vector<int>{0, 1, -1}));

    // itemData goes through the proxy's own data, so the subclass's role 7 appears.
    const ZMap<int, ZVariant> roles = proxy.itemData(proxy.index(1, 0));
    EXPECT_EQ(roles.value(0).toInt(), 10);
    EXPECT_EQ(roles.value(7).toString(), ZString("own"));
    EXPECT_EQ(proxy.buddy(proxy.index(1, 0)), proxy.index(1, 0));
}

TEST(ZAbstractProxyModel, headerOfAProxyWithoutRowsAsksForSectionMinusOne)
{
    RecordingSource source;
    ReverseProxy proxy;
    proxy.setSourceModel(&source);
    proxy.headerData(0, Zo::Horizontal, 0);
    EXPECT_EQ(source.headerSections, (std::vector<int>{-1}));
}

TEST(ZAbstractProxyModel, selectionsMapItemByItem)
{
    RecordingSource source;
    source.append(ZModelIndex(), {ZVariant(1), ZVariant(2), ZVariant(3)});
    source.append(ZModelIndex(), {ZVariant(4), ZVariant(5), ZVariant(6)});
    ReverseProxy proxy;
    proxy.setSourceModel(&source);

    ZItemSelection unmapped;
    unmapped.append(ZItemSelectionRange(proxy.index(0, 1), proxy.index(1, 1)));
    EXPECT_TRUE(proxy.mapSelectionToSource(unmapped).isEmpty());

    ZItemSelection block;
    block.append(ZItemSelectionRange(proxy.index(0, 2), proxy.index(1, 2)));
    block.append(ZItemSelectionRange(proxy.index(0, 0), proxy.index(1, 0)));
    const ZItemSelection mapped = proxy.mapSelectionToSource(block);
    ASSERT_EQ(mapped.size(), 4);
    EXPECT_EQ(mapped[0], ZItemSelectionRange(source.index(1, 2)));
    EXPECT_EQ(mapped[3], ZItemSelectionRange(source.index(0, 0)));

    ZItemSelection back;
    back.append(ZItemSelectionRange(source.index(0, 0), source.index(1, 2)));
    EXPECT_EQ(proxy.mapSelectionFromSource(back).size(), 4) << "column 1 does not map";
}

// At exit the shared empty model goes before a late source; the proxy must then answer as the
// empty model would instead of reading through a null model. Runs in a fresh process so that the
// empty model is created only after the exit handler is registered.
ReverseProxy *lateProxy = nullptr;
RecordingSource *lateSource = nullptr;

void destroyLateSource()
{
    const bool emptyModelGone = ZAbstractItemModelPrivate::staticEmptyModel() == nullptr;
    delete lateSource;
    const bool quiet = lateProxy->sourceModel() == nullptr && lateProxy->rowCount() == 0
        && !lateProxy->hasChildren() && !lateProxy->data(ZModelIndex()).isValid()
        && !lateProxy->headerData(0, Zo::Horizontal, 0).isValid() && lateProxy->mimeTypes().isEmpty()
        && lateProxy->flags(ZModelIndex()) == Zo::ItemFlags() && !lateProxy->canFetchMore(ZModelIndex())
        && lateProxy->submit();
    lateProxy->sort(0, Zo::AscendingOrder);
    lateProxy->revert();
    lateProxy->fetchMore(ZModelIndex());
    delete lateProxy;
    std::_Exit(!emptyModelGone ? 44 : quiet ? 42 : 43);
}

TEST(ZAbstractProxyModelExit, childProcess)
{
    if (!std::getenv("ZO_PROXY_EXIT_CHILD"))
        GTEST_SKIP() << "run by sourceDestroyedAfterTheEmptyModelAtExit";
    std::atexit(destroyLateSource);
    lateProxy = new ReverseProxy;
    lateSource = new RecordingSource;
    lateProxy->setSourceModel(lateSource);
    std::exit(0);
}

TEST(ZAbstractProxyModel, sourceDestroyedAfterTheEmptyModelAtExit)
{
    std::vector<std::string> envStore = {"ZO_PROXY_EXIT_CHILD=1"};
    for (char **e = environ; *e; ++e)
        envStore.emplace_back(*e);
    std::vector<char *> env;
    for (std::string &v : envStore)
        env.push_back(&v[0]);
    env.push_back(nullptr);
    int status = 0;
    runChild({"/proc/self/exe", "--gtest_filter=ZAbstractProxyModelExit.childProcess"}, env.data(), &status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42) << "43: a null-model answer was wrong; 44: the empty model outlived the source";
}

} // namespace
