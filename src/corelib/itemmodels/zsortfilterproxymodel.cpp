#include "corelib/itemmodels/zsortfilterproxymodel.h"

#include "corelib/io/zdebug.h"
#include "corelib/itemmodels/zitemselectionmodel.h"
#include "corelib/itemmodels/zsortfilterproxymodel_p.h"
#include "corelib/kernel/zmimedata.h"

#include <algorithm>

// Const queries build records lazily; the records are a cache of the source's shape.
#define Z_DM(Class) Class##Private *const d = const_cast<Class##Private *>(d_func())

using Entry = ZSortFilterProxyModelPrivate::Entry;
using ParentMapping = ZSortFilterProxyModelPrivate::ParentMapping;

ZSortFilterProxyModelPrivate::ZSortFilterProxyModelPrivate() = default;

ZSortFilterProxyModelPrivate::~ZSortFilterProxyModelPrivate()
{
    clear_all_mappings();
}

void ZSortFilterProxyModelPrivate::_z_sourceModelDestroyed()
{
    ZAbstractProxyModelPrivate::_z_sourceModelDestroyed();
    clear_all_mappings();
}

void ZSortFilterProxyModelPrivate::clear_all_mappings()
{
    IndexMap doomed;
    doomed.swap(source_index_mapping);
    for (auto &entry : doomed)
        delete entry.second;
}

ZSortFilterProxyModelPrivate::Entry ZSortFilterProxyModelPrivate::ensure_mapping(const ZModelIndex &source_parent)
{
    auto found = source_index_mapping.find(source_parent);
    if (found != source_index_mapping.end())
        return &*found;

    auto *m = new ParentMapping;
    const int rows = model ? model->rowCount(source_parent) : 0;
    m->proxy_to_source_rows.reserve(size_t(std::max(rows, 0)));
    for (int r = 0; r < rows; ++r) {
        if (z_func()->filterAcceptsRow(r, source_parent))
            m->proxy_to_source_rows.push_back(r);
    }
    const int columns = model ? model->columnCount(source_parent) : 0;
    m->proxy_to_source_columns.reserve(size_t(std::max(columns, 0)));
    for (int c = 0; c < columns; ++c) {
        if (z_func()->filterAcceptsColumn(c, source_parent))
            m->proxy_to_source_columns.push_back(c);
    }
    sort_source_rows(m->proxy_to_source_rows, source_parent);
    m->source_to_proxy_rows.resize(size_t(std::max(rows, 0)));
    rebuild_source_to_proxy(m->proxy_to_source_rows, m->source_to_proxy_rows);
    m->source_to_proxy_columns.resize(size_t(std::max(columns, 0)));
    rebuild_source_to_proxy(m->proxy_to_source_columns, m->source_to_proxy_columns);

    // The filter or lessThan may have asked for this parent meanwhile; keep the first record.
    auto inserted = source_index_mapping.emplace(source_parent, m);
    if (!inserted.second) {
        delete m;
        return &*inserted.first;
    }
    m->table_entry = &*inserted.first;

    if (source_parent.isValid()) {
        Entry parentEntry = ensure_mapping(source_parent.parent());
        parentEntry->second->mapped_children.push_back(source_parent);
    }
    return m->table_entry;
}

bool ZSortFilterProxyModelPrivate::may_create_mapping(const ZModelIndex &source_parent) const
{
    if (!source_parent.isValid())
        return true;
    auto found = source_index_mapping.find(source_parent.parent());
    if (found == source_index_mapping.end())
        return false;
    const ParentMapping *gm = found->second;
    const int row = source_parent.row();
    const int column = source_parent.column();
    if (row >= int(gm->source_to_proxy_rows.size()) || gm->source_to_proxy_rows[size_t(row)] == -1)
        return false;
    if (column >= int(gm->source_to_proxy_columns.size()) || gm->source_to_proxy_columns[size_t(column)] == -1)
        return false;
    return true;
}

void ZSortFilterProxyModelPrivate::drop_mapping(const ZModelIndex &source_parent)
{
    auto found = source_index_mapping.find(source_parent);
    if (found == source_index_mapping.end())
        return;
    ParentMapping *m = found->second;
    source_index_mapping.erase(found);
    for (const ZModelIndex &child : m->mapped_children)
        drop_mapping(child);
    delete m;
}

ZSortFilterProxyModelPrivate::Entry ZSortFilterProxyModelPrivate::index_to_entry(const ZModelIndex &proxy_index) const
{
    auto *m = static_cast<ParentMapping *>(proxy_index.internalPointer());
    return m ? m->table_entry : nullptr;
}

ZModelIndex ZSortFilterProxyModelPrivate::make_proxy_index(int row, int column, Entry entry) const
{
    return z_func()->createIndex(row, column, entry->second);
}

ZModelIndex ZSortFilterProxyModelPrivate::proxy_to_source(const ZModelIndex &proxy_index) const
{
    if (!proxy_index.isValid() || !model)
        return ZModelIndex();
    if (proxy_index.model() != z_func()) {
        zWarning("ZSortFilterProxyModel: index from wrong model passed to mapToSource");
        return ZModelIndex();
    }
    Entry entry = index_to_entry(proxy_index);
    if (!entry)
        return ZModelIndex();
    const ParentMapping *m = entry->second;
    if (proxy_index.row() >= int(m->proxy_to_source_rows.size())
        || proxy_index.column() >= int(m->proxy_to_source_columns.size()))
        return ZModelIndex();
    return model->index(m->proxy_to_source_rows[size_t(proxy_index.row())],
                        m->proxy_to_source_columns[size_t(proxy_index.column())], entry->first);
}

ZModelIndex ZSortFilterProxyModelPrivate::source_to_proxy(const ZModelIndex &source_index)
{
    if (!source_index.isValid())
        return ZModelIndex();
    if (source_index.model() != model) {
        zWarning("ZSortFilterProxyModel: index from wrong model passed to mapFromSource");
        return ZModelIndex();
    }
    Entry entry = ensure_mapping(source_index.parent());
    const ParentMapping *m = entry->second;
    const int row = source_index.row();
    const int column = source_index.column();
    if (row >= int(m->source_to_proxy_rows.size()) || column >= int(m->source_to_proxy_columns.size()))
        return ZModelIndex();
    const int proxyRow = m->source_to_proxy_rows[size_t(row)];
    const int proxyColumn = m->source_to_proxy_columns[size_t(column)];
    if (proxyRow == -1 || proxyColumn == -1)
        return ZModelIndex();
    return make_proxy_index(proxyRow, proxyColumn, entry);
}

void ZSortFilterProxyModelPrivate::rebuild_source_to_proxy(const std::vector<int> &proxy_to_source,
                                                           std::vector<int> &source_to_proxy)
{
    std::fill(source_to_proxy.begin(), source_to_proxy.end(), -1);
    const int size = int(proxy_to_source.size());
    for (int i = 0; i < size; ++i)
        source_to_proxy[size_t(proxy_to_source[size_t(i)])] = i;
}

ZSortFilterProxyModelPrivate::SavedPersistent ZSortFilterProxyModelPrivate::save_persistent_indexes() const
{
    SavedPersistent saved;
    const ZModelIndexList proxyIndexes = z_func()->persistentIndexList();
    saved.reserve(size_t(proxyIndexes.size()));
    for (const ZModelIndex &proxyIndex : proxyIndexes)
        saved.emplace_back(proxyIndex, ZPersistentModelIndex(proxy_to_source(proxyIndex)));
    return saved;
}

void ZSortFilterProxyModelPrivate::restore_persistent_indexes(const SavedPersistent &saved)
{
    ZModelIndexList from;
    ZModelIndexList to;
    from.reserve(int(saved.size()));
    to.reserve(int(saved.size()));
    for (const auto &pair : saved) {
        const ZModelIndex sourceIndex = pair.second;
        if (sourceIndex.isValid())
            ensure_mapping(sourceIndex.parent());
        from.append(pair.first);
        to.append(source_to_proxy(sourceIndex));
    }
    z_func()->changePersistentIndexList(from, to);
}

void ZSortFilterProxyModelPrivate::_z_clearMapping()
{
    const SavedPersistent saved = save_persistent_indexes();
    clear_all_mappings();
    // The refresh builds the root record, which may be sorted by the old column.
    if (dynamic_sort_filter && refresh_sort_column())
        clear_all_mappings();
    restore_persistent_indexes(saved);
}

ZSortFilterProxyModel::ZSortFilterProxyModel(ZObject *parent)
    : ZAbstractProxyModel(*new ZSortFilterProxyModelPrivate, parent)
{
    connect(this, SIGNAL(modelReset()), this, SLOT(_z_clearMapping()));
}

ZSortFilterProxyModel::~ZSortFilterProxyModel()
{
    Z_D(ZSortFilterProxyModel);
    d->clear_all_mappings();
}

namespace {
struct SourceConnection
{
    const char *signal;
    const char *slot;
};
} // namespace

// The eighteen source signals the proxy follows, each to the private slot of the same name.
static const SourceConnection sourceConnections[] = {
    {"2dataChanged(ZModelIndex,ZModelIndex)", "1_z_sourceDataChanged(ZModelIndex,ZModelIndex)"},
    {"2headerDataChanged(Zo::Orientation,int,int)", "1_z_sourceHeaderDataChanged(Zo::Orientation,int,int)"},
    {"2rowsAboutToBeInserted(ZModelIndex,int,int)", "1_z_sourceRowsAboutToBeInserted(ZModelIndex,int,int)"},
    {"2rowsInserted(ZModelIndex,int,int)", "1_z_sourceRowsInserted(ZModelIndex,int,int)"},
    {"2columnsAboutToBeInserted(ZModelIndex,int,int)", "1_z_sourceColumnsAboutToBeInserted(ZModelIndex,int,int)"},
    {"2columnsInserted(ZModelIndex,int,int)", "1_z_sourceColumnsInserted(ZModelIndex,int,int)"},
    {"2rowsAboutToBeRemoved(ZModelIndex,int,int)", "1_z_sourceRowsAboutToBeRemoved(ZModelIndex,int,int)"},
    {"2rowsRemoved(ZModelIndex,int,int)", "1_z_sourceRowsRemoved(ZModelIndex,int,int)"},
    {"2columnsAboutToBeRemoved(ZModelIndex,int,int)", "1_z_sourceColumnsAboutToBeRemoved(ZModelIndex,int,int)"},
    {"2columnsRemoved(ZModelIndex,int,int)", "1_z_sourceColumnsRemoved(ZModelIndex,int,int)"},
    {"2rowsAboutToBeMoved(ZModelIndex,int,int,ZModelIndex,int)",
     "1_z_sourceRowsAboutToBeMoved(ZModelIndex,int,int,ZModelIndex,int)"},
    {"2rowsMoved(ZModelIndex,int,int,ZModelIndex,int)", "1_z_sourceRowsMoved(ZModelIndex,int,int,ZModelIndex,int)"},
    {"2columnsAboutToBeMoved(ZModelIndex,int,int,ZModelIndex,int)",
     "1_z_sourceColumnsAboutToBeMoved(ZModelIndex,int,int,ZModelIndex,int)"},
    {"2columnsMoved(ZModelIndex,int,int,ZModelIndex,int)",
     "1_z_sourceColumnsMoved(ZModelIndex,int,int,ZModelIndex,int)"},
    {"2layoutAboutToBeChanged(ZList<ZPersistentModelIndex>,ZAbstractItemModel::LayoutChangeHint)",
     "1_z_sourceLayoutAboutToBeChanged(ZList<ZPersistentModelIndex>,ZAbstractItemModel::LayoutChangeHint)"},
    {"2layoutChanged(ZList<ZPersistentModelIndex>,ZAbstractItemModel::LayoutChangeHint)",
     "1_z_sourceLayoutChanged(ZList<ZPersistentModelIndex>,ZAbstractItemModel::LayoutChangeHint)"},
    {"2modelAboutToBeReset()", "1_z_sourceAboutToBeReset()"},
    {"2modelReset()", "1_z_sourceReset()"},
};

void ZSortFilterProxyModel::setSourceModel(ZAbstractItemModel *sourceModel)
{
    Z_D(ZSortFilterProxyModel);
    beginResetModel();
    if (d->model) {
        for (const SourceConnection &c : sourceConnections)
            disconnect(d->model, c.signal, this, c.slot);
    }
    ZAbstractProxyModel::setSourceModel(sourceModel);
    if (d->model) {
        for (const SourceConnection &c : sourceConnections)
            connect(d->model, c.signal, this, c.slot);
    }
    d->_z_clearMapping();
    endResetModel();
    if (d->refresh_sort_column() && d->dynamic_sort_filter)
        d->resort_all();
}

ZModelIndex ZSortFilterProxyModel::mapToSource(const ZModelIndex &proxyIndex) const
{
    Z_D(const ZSortFilterProxyModel);
    return d->proxy_to_source(proxyIndex);
}

ZModelIndex ZSortFilterProxyModel::mapFromSource(const ZModelIndex &sourceIndex) const
{
    Z_DM(ZSortFilterProxyModel);
    return d->source_to_proxy(sourceIndex);
}

ZItemSelection ZSortFilterProxyModel::mapSelectionToSource(const ZItemSelection &proxySelection) const
{
    return ZAbstractProxyModel::mapSelectionToSource(proxySelection);
}

ZItemSelection ZSortFilterProxyModel::mapSelectionFromSource(const ZItemSelection &sourceSelection) const
{
    return ZAbstractProxyModel::mapSelectionFromSource(sourceSelection);
}

ZModelIndex ZSortFilterProxyModel::index(int row, int column, const ZModelIndex &parent) const
{
    Z_DM(ZSortFilterProxyModel);
    if (row < 0 || column < 0)
        return ZModelIndex();
    const ZModelIndex source_parent = mapToSource(parent);
    Entry entry = d->ensure_mapping(source_parent);
    const ParentMapping *m = entry->second;
    if (row >= int(m->proxy_to_source_rows.size()) || column >= int(m->proxy_to_source_columns.size()))
        return ZModelIndex();
    return d->make_proxy_index(row, column, entry);
}

ZModelIndex ZSortFilterProxyModel::parent(const ZModelIndex &child) const
{
    Z_DM(ZSortFilterProxyModel);
    if (!d->indexValid(child))
        return ZModelIndex();
    Entry entry = d->index_to_entry(child);
    if (!entry)
        return ZModelIndex();
    return d->source_to_proxy(entry->first);
}

ZModelIndex ZSortFilterProxyModel::sibling(int row, int column, const ZModelIndex &idx) const
{
    Z_D(const ZSortFilterProxyModel);
    if (!d->indexValid(idx))
        return ZModelIndex();
    Entry entry = d->index_to_entry(idx);
    if (!entry)
        return ZModelIndex();
    const ParentMapping *m = entry->second;
    if (row >= int(m->proxy_to_source_rows.size()) || column >= int(m->proxy_to_source_columns.size()))
        return ZModelIndex();
    return d->make_proxy_index(row, column, entry);
}

int ZSortFilterProxyModel::rowCount(const ZModelIndex &parent) const
{
    Z_DM(ZSortFilterProxyModel);
    const ZModelIndex source_parent = mapToSource(parent);
    if (parent.isValid() && !source_parent.isValid())
        return 0;
    return int(d->ensure_mapping(source_parent)->second->proxy_to_source_rows.size());
}

int ZSortFilterProxyModel::columnCount(const ZModelIndex &parent) const
{
    Z_DM(ZSortFilterProxyModel);
    const ZModelIndex source_parent = mapToSource(parent);
    if (parent.isValid() && !source_parent.isValid())
        return 0;
    return int(d->ensure_mapping(source_parent)->second->proxy_to_source_columns.size());
}

bool ZSortFilterProxyModel::hasChildren(const ZModelIndex &parent) const
{
    Z_DM(ZSortFilterProxyModel);
    const ZModelIndex source_parent = mapToSource(parent);
    if (parent.isValid() && !source_parent.isValid())
        return false;
    if (!d->model || !d->model->hasChildren(source_parent))
        return false;
    if (d->model->canFetchMore(source_parent))
        return true;
    const ParentMapping *m = d->ensure_mapping(source_parent)->second;
    return !m->proxy_to_source_rows.empty() && !m->proxy_to_source_columns.empty();
}

ZVariant ZSortFilterProxyModel::data(const ZModelIndex &index, int role) const
{
    Z_D(const ZSortFilterProxyModel);
    const ZModelIndex source_index = mapToSource(index);
    if ((index.isValid() && !source_index.isValid()) || !d->model)
        return ZVariant();
    return d->model->data(source_index, role);
}

bool ZSortFilterProxyModel::setData(const ZModelIndex &index, const ZVariant &value, int role)
{
    Z_D(ZSortFilterProxyModel);
    const ZModelIndex source_index = mapToSource(index);
    if ((index.isValid() && !source_index.isValid()) || !d->model)
        return false;
    return d->model->setData(source_index, value, role);
}

ZSize ZSortFilterProxyModel::span(const ZModelIndex &index) const
{
    Z_D(const ZSortFilterProxyModel);
    const ZModelIndex source_index = mapToSource(index);
    if ((index.isValid() && !source_index.isValid()) || !d->model)
        return ZSize();
    return d->model->span(source_index);
}

ZVariant ZSortFilterProxyModel::headerData(int section, Zo::Orientation orientation, int role) const
{
    Z_DM(ZSortFilterProxyModel);
    if (!d->model)
        return ZVariant();
    const ParentMapping *m = d->ensure_mapping(ZModelIndex())->second;
    if (m->proxy_to_source_rows.size() * m->proxy_to_source_columns.size() > 0)
        return ZAbstractProxyModel::headerData(section, orientation, role);
    const std::vector<int> &map = orientation == Zo::Vertical ? m->proxy_to_source_rows : m->proxy_to_source_columns;
    if (section < 0 || section >= int(map.size()))
        return ZVariant();
    return d->model->headerData(map[size_t(section)], orientation, role);
}

bool ZSortFilterProxyModel::setHeaderData(int section, Zo::Orientation orientation, const ZVariant &value, int role)
{
    Z_D(ZSortFilterProxyModel);
    if (!d->model)
        return false;
    const ParentMapping *m = d->ensure_mapping(ZModelIndex())->second;
    if (m->proxy_to_source_rows.size() * m->proxy_to_source_columns.size() > 0)
        return ZAbstractProxyModel::setHeaderData(section, orientation, value, role);
    const std::vector<int> &map = orientation == Zo::Vertical ? m->proxy_to_source_rows : m->proxy_to_source_columns;
    if (section < 0 || section >= int(map.size()))
        return false;
    return d->model->setHeaderData(map[size_t(section)], orientation, value, role);
}

ZMimeData *ZSortFilterProxyModel::mimeData(const ZModelIndexList &indexes) const
{
    Z_D(const ZSortFilterProxyModel);
    if (!d->model)
        return nullptr;
    ZModelIndexList source_indexes;
    source_indexes.reserve(indexes.size());
    for (const ZModelIndex &index : indexes)
        source_indexes.append(mapToSource(index));
    return d->model->mimeData(source_indexes);
}

ZStringList ZSortFilterProxyModel::mimeTypes() const
{
    Z_D(const ZSortFilterProxyModel);
    return d->model ? d->model->mimeTypes() : ZStringList();
}

Zo::DropActions ZSortFilterProxyModel::supportedDropActions() const
{
    Z_D(const ZSortFilterProxyModel);
    return d->model ? d->model->supportedDropActions() : Zo::DropActions(Zo::CopyAction);
}

bool ZSortFilterProxyModel::dropMimeData(const ZMimeData *data, Zo::DropAction action, int row, int column,
                                         const ZModelIndex &parent)
{
    Z_D(ZSortFilterProxyModel);
    if (!d->model)
        return false;
    if (row == -1 && column == -1)
        return d->model->dropMimeData(data, action, -1, -1, mapToSource(parent));
    const ZModelIndex source_parent = mapToSource(parent);
    if (row == rowCount(parent))
        return d->model->dropMimeData(data, action, d->model->rowCount(source_parent), -1, source_parent);
    const ZModelIndex source_index = mapToSource(index(row, column, parent));
    return d->model->dropMimeData(data, action, source_index.row(), source_index.column(), source_index.parent());
}

// Inserts before the source item shown at `at`, or after the last shown one when `at` is
// the proxy's count.
static bool insertItems(ZSortFilterProxyModelPrivate *d, const ZSortFilterProxyModel *proxy, bool rows,
                        int at, int count, const ZModelIndex &parent)
{
    if (at < 0 || count <= 0 || !d->model)
        return false;
    const ZModelIndex source_parent = proxy->mapToSource(parent);
    if (parent.isValid() && !source_parent.isValid())
        return false;
    const auto *m = d->ensure_mapping(source_parent)->second;
    const std::vector<int> &proxy_to_source = rows ? m->proxy_to_source_rows : m->proxy_to_source_columns;
    const int proxyCount = int(proxy_to_source.size());
    if (at > proxyCount)
        return false;
    const int source_at = at == proxyCount ? proxyCount : proxy_to_source[size_t(at)];
    return rows ? d->model->insertRows(source_at, count, source_parent)
                : d->model->insertColumns(source_at, count, source_parent);
}

bool ZSortFilterProxyModel::insertRows(int row, int count, const ZModelIndex &parent)
{
    return insertItems(d_func(), this, true, row, count, parent);
}

bool ZSortFilterProxyModel::insertColumns(int column, int count, const ZModelIndex &parent)
{
    return insertItems(d_func(), this, false, column, count, parent);
}

// Removes the given source items as runs of consecutive numbers, highest run first, and stops
// at the first refusal.
template <typename Remove>
static bool removeRuns(std::vector<int> items, Remove remove)
{
    int i = int(items.size()) - 1;
    while (i >= 0) {
        int start = i;
        while (start > 0 && items[size_t(start - 1)] == items[size_t(start)] - 1)
            --start;
        if (!remove(items[size_t(start)], i - start + 1))
            return false;
        i = start - 1;
    }
    return true;
}

bool ZSortFilterProxyModel::removeRows(int row, int count, const ZModelIndex &parent)
{
    Z_D(ZSortFilterProxyModel);
    if (row < 0 || count <= 0 || !d->model)
        return false;
    const ZModelIndex source_parent = mapToSource(parent);
    if (parent.isValid() && !source_parent.isValid())
        return false;
    const ParentMapping *m = d->ensure_mapping(source_parent)->second;
    if (zint64(row) + count > zint64(m->proxy_to_source_rows.size()))
        return false;
    if (count == 1
        || (d->source_sort_column < 0 && m->source_to_proxy_rows.size() == m->proxy_to_source_rows.size()))
        return d->model->removeRows(m->proxy_to_source_rows[size_t(row)], count, source_parent);
    std::vector<int> rows(m->proxy_to_source_rows.begin() + row, m->proxy_to_source_rows.begin() + row + count);
    std::sort(rows.begin(), rows.end());
    ZAbstractItemModel *source = d->model;
    return removeRuns(std::move(rows), [&](int start, int n) { return source->removeRows(start, n, source_parent); });
}

bool ZSortFilterProxyModel::removeColumns(int column, int count, const ZModelIndex &parent)
{
    Z_D(ZSortFilterProxyModel);
    if (column < 0 || count <= 0 || !d->model)
        return false;
    const ZModelIndex source_parent = mapToSource(parent);
    if (parent.isValid() && !source_parent.isValid())
        return false;
    const ParentMapping *m = d->ensure_mapping(source_parent)->second;
    if (zint64(column) + count > zint64(m->proxy_to_source_columns.size()))
        return false;
    if (count == 1 || m->source_to_proxy_columns.size() == m->proxy_to_source_columns.size())
        return d->model->removeColumns(m->proxy_to_source_columns[size_t(column)], count, source_parent);
    std::vector<int> columns(m->proxy_to_source_columns.begin() + column,
                             m->proxy_to_source_columns.begin() + column + count);
    ZAbstractItemModel *source = d->model;
    return removeRuns(std::move(columns),
                      [&](int start, int n) { return source->removeColumns(start, n, source_parent); });
}

// An index of this proxy is mapped; anything else stands for the root.
static ZModelIndex sourceOrRoot(const ZSortFilterProxyModel *proxy, const ZModelIndex &index)
{
    if (index.isValid() && index.model() == proxy)
        return proxy->mapToSource(index);
    return ZModelIndex();
}

void ZSortFilterProxyModel::fetchMore(const ZModelIndex &parent)
{
    Z_D(ZSortFilterProxyModel);
    if (d->model)
        d->model->fetchMore(sourceOrRoot(this, parent));
}

bool ZSortFilterProxyModel::canFetchMore(const ZModelIndex &parent) const
{
    Z_D(const ZSortFilterProxyModel);
    return d->model && d->model->canFetchMore(sourceOrRoot(this, parent));
}

Zo::ItemFlags ZSortFilterProxyModel::flags(const ZModelIndex &index) const
{
    Z_D(const ZSortFilterProxyModel);
    return d->model ? d->model->flags(sourceOrRoot(this, index)) : Zo::ItemFlags();
}

ZModelIndex ZSortFilterProxyModel::buddy(const ZModelIndex &index) const
{
    Z_D(const ZSortFilterProxyModel);
    if (!d->indexValid(index) || !d->model)
        return ZModelIndex();
    const ZModelIndex source_index = mapToSource(index);
    const ZModelIndex source_buddy = d->model->buddy(source_index);
    if (source_index == source_buddy)
        return index;
    return mapFromSource(source_buddy);
}

ZModelIndexList ZSortFilterProxyModel::match(const ZModelIndex &start, int role, const ZVariant &value, int hits,
                                             Zo::MatchFlags flags) const
{
    return ZAbstractItemModel::match(start, role, value, hits, flags);
}

// Stores a setting; true when that changed it, so that unchanged settings cost no re-sort.
template <typename T>
static bool assignIfChanged(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

ZRegExp ZSortFilterProxyModel::filterRegExp() const
{
    Z_D(const ZSortFilterProxyModel);
    return d->filter_regexp;
}

void ZSortFilterProxyModel::setFilterRegExp(const ZRegExp &regExp)
{
    Z_D(ZSortFilterProxyModel);
    d->filter_regexp = regExp;
    d->refilter(ZModelIndex());
}

static void setFilterPattern(ZSortFilterProxyModelPrivate *d, const ZString &pattern, ZRegExp::PatternSyntax syntax)
{
    d->filter_regexp.setPatternSyntax(syntax);
    d->filter_regexp.setPattern(pattern);
    d->refilter(ZModelIndex());
}

void ZSortFilterProxyModel::setFilterRegExp(const ZString &pattern)
{
    setFilterPattern(d_func(), pattern, ZRegExp::StandardRegExp);
}

void ZSortFilterProxyModel::setFilterWildcard(const ZString &pattern)
{
    setFilterPattern(d_func(), pattern, ZRegExp::GlobPattern);
}

void ZSortFilterProxyModel::setFilterFixedString(const ZString &pattern)
{
    setFilterPattern(d_func(), pattern, ZRegExp::LiteralText);
}

int ZSortFilterProxyModel::filterKeyColumn() const
{
    Z_D(const ZSortFilterProxyModel);
    return d->filter_column;
}

void ZSortFilterProxyModel::setFilterKeyColumn(int column)
{
    Z_D(ZSortFilterProxyModel);
    d->filter_column = column;
    d->refilter(ZModelIndex());
}

Zo::CaseSensitivity ZSortFilterProxyModel::filterCaseSensitivity() const
{
    Z_D(const ZSortFilterProxyModel);
    return d->filter_regexp.caseSensitivity();
}

void ZSortFilterProxyModel::setFilterCaseSensitivity(Zo::CaseSensitivity cs)
{
    Z_D(ZSortFilterProxyModel);
    if (cs == d->filter_regexp.caseSensitivity())
        return;
    d->filter_regexp.setCaseSensitivity(cs);
    d->refilter(ZModelIndex());
}

Zo::CaseSensitivity ZSortFilterProxyModel::sortCaseSensitivity() const
{
    Z_D(const ZSortFilterProxyModel);
    return d->sort_case_sensitivity;
}

void ZSortFilterProxyModel::setSortCaseSensitivity(Zo::CaseSensitivity cs)
{
    Z_D(ZSortFilterProxyModel);
    if (assignIfChanged(d->sort_case_sensitivity, cs))
        d->resort_all();
}

bool ZSortFilterProxyModel::isSortLocaleAware() const
{
    Z_D(const ZSortFilterProxyModel);
    return d->sort_locale_aware;
}

void ZSortFilterProxyModel::setSortLocaleAware(bool on)
{
    Z_D(ZSortFilterProxyModel);
    if (assignIfChanged(d->sort_locale_aware, on))
        d->resort_all();
}

int ZSortFilterProxyModel::sortColumn() const
{
    Z_D(const ZSortFilterProxyModel);
    return d->proxy_sort_column;
}

Zo::SortOrder ZSortFilterProxyModel::sortOrder() const
{
    Z_D(const ZSortFilterProxyModel);
    return d->sort_order;
}

bool ZSortFilterProxyModel::dynamicSortFilter() const
{
    Z_D(const ZSortFilterProxyModel);
    return d->dynamic_sort_filter;
}

void ZSortFilterProxyModel::setDynamicSortFilter(bool enable)
{
    Z_D(ZSortFilterProxyModel);
    d->dynamic_sort_filter = enable;
    if (enable)
        d->resort_all();
}

int ZSortFilterProxyModel::sortRole() const
{
    Z_D(const ZSortFilterProxyModel);
    return d->sort_role;
}

void ZSortFilterProxyModel::setSortRole(int role)
{
    Z_D(ZSortFilterProxyModel);
    if (assignIfChanged(d->sort_role, role))
        d->resort_all();
}

int ZSortFilterProxyModel::filterRole() const
{
    Z_D(const ZSortFilterProxyModel);
    return d->filter_role;
}

void ZSortFilterProxyModel::setFilterRole(int role)
{
    Z_D(ZSortFilterProxyModel);
    if (assignIfChanged(d->filter_role, role))
        d->refilter(ZModelIndex());
}

void ZSortFilterProxyModel::_z_clearMapping()
{
    Z_D(ZSortFilterProxyModel);
    d->_z_clearMapping();
}
