// Filter and sort rules, the full re-sort and re-filter, and the interval edits through which
// items enter and leave a record.

#include "corelib/itemmodels/zsortfilterproxymodel.h"

#include "corelib/itemmodels/zsortfilterproxymodel_p.h"
#include "corelib/time/zdatetime.h"

#include <algorithm>

using ParentMapping = ZSortFilterProxyModelPrivate::ParentMapping;

bool ZSortFilterProxyModel::filterAcceptsRow(int source_row, const ZModelIndex &source_parent) const
{
    Z_D(const ZSortFilterProxyModel);
    if (d->filter_regexp.isEmpty() || !d->model)
        return true;
    if (d->filter_column == -1) {
        const int columns = d->model->columnCount(source_parent);
        for (int column = 0; column < columns; ++column) {
            const ZModelIndex source_index = d->model->index(source_row, column, source_parent);
            if (d->model->data(source_index, d->filter_role).toString().contains(d->filter_regexp))
                return true;
        }
        return false;
    }
    const ZModelIndex source_index = d->model->index(source_row, d->filter_column, source_parent);
    if (!source_index.isValid())
        return true;
    return d->model->data(source_index, d->filter_role).toString().contains(d->filter_regexp);
}

bool ZSortFilterProxyModel::filterAcceptsColumn(int, const ZModelIndex &) const
{
    return true;
}

bool ZSortFilterProxyModel::lessThan(const ZModelIndex &left, const ZModelIndex &right) const
{
    Z_D(const ZSortFilterProxyModel);
    const ZVariant l = left.model() ? left.model()->data(left, d->sort_role) : ZVariant();
    const ZVariant r = right.model() ? right.model()->data(right, d->sort_role) : ZVariant();
    // The left value's type picks the conversion for both sides.
    switch (l.userType()) {
    case ZMetaType::UnknownType:
        return r.userType() != ZMetaType::UnknownType;
    case ZMetaType::Int:
        return l.toInt() < r.toInt();
    case ZMetaType::UInt:
        return l.toUInt() < r.toUInt();
    case ZMetaType::LongLong:
        return l.toLongLong() < r.toLongLong();
    case ZMetaType::ULongLong:
        return l.toULongLong() < r.toULongLong();
    case ZMetaType::Float:
        return l.toFloat() < r.toFloat();
    case ZMetaType::Double:
        return l.toDouble() < r.toDouble();
    case ZMetaType::ZChar:
        return l.toChar().unicode() < r.toChar().unicode();
    case ZMetaType::ZDate:
        return l.value<ZDate>() < r.value<ZDate>();
    case ZMetaType::ZTime:
        return l.value<ZTime>() < r.value<ZTime>();
    case ZMetaType::ZDateTime:
        return l.value<ZDateTime>() < r.value<ZDateTime>();
    default:
        break;
    }
    if (d->sort_locale_aware)
        return l.toString().localeAwareCompare(r.toString()) < 0;
    return l.toString().compare(r.toString(), d->sort_case_sensitivity) < 0;
}

void ZSortFilterProxyModel::sort(int column, Zo::SortOrder order)
{
    Z_D(ZSortFilterProxyModel);
    if (d->dynamic_sort_filter && d->proxy_sort_column == column && d->sort_order == order)
        return;
    d->sort_order = order;
    d->proxy_sort_column = column;
    d->refresh_sort_column();
    d->resort_all();
}

void ZSortFilterProxyModel::clear()
{
    invalidate();
}

void ZSortFilterProxyModel::invalidate()
{
    Z_D(ZSortFilterProxyModel);
    layoutAboutToBeChanged(ZList<ZPersistentModelIndex>(), ZAbstractItemModel::NoLayoutChangeHint);
    d->_z_clearMapping();
    layoutChanged(ZList<ZPersistentModelIndex>(), ZAbstractItemModel::NoLayoutChangeHint);
}

void ZSortFilterProxyModel::filterChanged()
{
    invalidateFilter();
}

void ZSortFilterProxyModel::invalidateFilter()
{
    Z_D(ZSortFilterProxyModel);
    d->refilter(ZModelIndex());
}

bool ZSortFilterProxyModelPrivate::row_less(int a, int b, const ZModelIndex &source_parent, bool descending) const
{
    const ZModelIndex ia = model->index(a, source_sort_column, source_parent);
    const ZModelIndex ib = model->index(b, source_sort_column, source_parent);
    // Descending swaps the arguments rather than negating, so equal rows keep their order.
    return descending ? z_func()->lessThan(ib, ia) : z_func()->lessThan(ia, ib);
}

void ZSortFilterProxyModelPrivate::sort_source_rows(std::vector<int> &rows, const ZModelIndex &source_parent) const
{
    if (source_sort_column < 0 || !model) {
        std::sort(rows.begin(), rows.end());
        return;
    }
    const bool descending = sort_order == Zo::DescendingOrder;
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int a, int b) { return row_less(a, b, source_parent, descending); });
}

bool ZSortFilterProxyModelPrivate::refresh_sort_column()
{
    const int old = source_sort_column;
    if (proxy_sort_column == -1) {
        source_sort_column = -1;
    } else {
        const ParentMapping *root = ensure_mapping(ZModelIndex())->second;
        source_sort_column = proxy_sort_column >= 0 && proxy_sort_column < int(root->proxy_to_source_columns.size())
            ? root->proxy_to_source_columns[size_t(proxy_sort_column)]
            : -1;
    }
    return old != source_sort_column;
}

void ZSortFilterProxyModelPrivate::resort_all()
{
    Z_Z(ZSortFilterProxyModel);
    z->layoutAboutToBeChanged(ZList<ZPersistentModelIndex>(), ZAbstractItemModel::VerticalSortHint);
    const SavedPersistent saved = save_persistent_indexes();
    for (auto &entry : source_index_mapping) {
        ParentMapping *m = entry.second;
        sort_source_rows(m->proxy_to_source_rows, entry.first);
        rebuild_source_to_proxy(m->proxy_to_source_rows, m->source_to_proxy_rows);
    }
    restore_persistent_indexes(saved);
    z->layoutChanged(ZList<ZPersistentModelIndex>(), ZAbstractItemModel::VerticalSortHint);
}

bool ZSortFilterProxyModelPrivate::accepts(int source_item, const ZModelIndex &source_parent,
                                           Zo::Orientation orient) const
{
    return orient == Zo::Vertical ? z_func()->filterAcceptsRow(source_item, source_parent)
                                  : z_func()->filterAcceptsColumn(source_item, source_parent);
}

void ZSortFilterProxyModelPrivate::refilter(const ZModelIndex &source_parent)
{
    auto found = source_index_mapping.find(source_parent);
    if (found == source_index_mapping.end())
        return;
    ParentMapping *m = found->second;
    std::vector<int> rows_removed =
        refilter_items(m->source_to_proxy_rows, m->proxy_to_source_rows, source_parent, Zo::Vertical);
    std::vector<int> columns_removed =
        refilter_items(m->source_to_proxy_columns, m->proxy_to_source_columns, source_parent, Zo::Horizontal);
    std::sort(rows_removed.begin(), rows_removed.end());
    std::sort(columns_removed.begin(), columns_removed.end());

    // Re-filtering a child may append to the live list; the copy is a prefix of it.
    const std::vector<ZModelIndex> children = m->mapped_children;
    std::vector<size_t> dropped;
    for (size_t i = 0; i < children.size(); ++i) {
        const ZModelIndex &child = children[i];
        if (std::binary_search(rows_removed.begin(), rows_removed.end(), child.row())
            || std::binary_search(columns_removed.begin(), columns_removed.end(), child.column())) {
            dropped.push_back(i);
            drop_mapping(child);
        } else {
            refilter(child);
        }
    }
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it)
        m->mapped_children.erase(m->mapped_children.begin() + std::ptrdiff_t(*it));
}

std::vector<int> ZSortFilterProxyModelPrivate::refilter_items(std::vector<int> &source_to_proxy,
                                                              std::vector<int> &proxy_to_source,
                                                              const ZModelIndex &source_parent,
                                                              Zo::Orientation orient)
{
    std::vector<int> to_remove;
    for (int source_item : proxy_to_source) {
        if (!accepts(source_item, source_parent, orient))
            to_remove.push_back(source_item);
    }
    std::vector<int> to_insert;
    const int known = int(source_to_proxy.size());
    for (int s = 0; s < known; ++s) {
        if (source_to_proxy[size_t(s)] == -1 && accepts(s, source_parent, orient))
            to_insert.push_back(s);
    }
    if (!to_remove.empty() || !to_insert.empty()) {
        remove_source_items(source_to_proxy, proxy_to_source, to_remove, source_parent, orient, true);
        if (orient == Zo::Vertical)
            sort_source_rows(to_insert, source_parent);
        insert_source_items(source_to_proxy, proxy_to_source, to_insert, source_parent, orient, true);
    }
    return to_remove;
}

void ZSortFilterProxyModelPrivate::remove_source_items(std::vector<int> &source_to_proxy,
                                                       std::vector<int> &proxy_to_source,
                                                       const std::vector<int> &source_items,
                                                       const ZModelIndex &source_parent, Zo::Orientation orient,
                                                       bool emit_signals)
{
    const ZModelIndex proxy_parent = this->source_to_proxy(source_parent);
    if (!proxy_parent.isValid() && source_parent.isValid())
        return;
    const std::vector<RemovalInterval> intervals = intervals_to_remove(source_to_proxy, source_items);
    for (auto it = intervals.rbegin(); it != intervals.rend(); ++it)
        remove_proxy_interval(source_to_proxy, proxy_to_source, it->first, it->second, proxy_parent, orient,
                              emit_signals);
}

std::vector<ZSortFilterProxyModelPrivate::RemovalInterval>
ZSortFilterProxyModelPrivate::intervals_to_remove(const std::vector<int> &source_to_proxy,
                                                  const std::vector<int> &source_items)
{
    std::vector<RemovalInterval> intervals;
    size_t i = 0;
    while (i < source_items.size()) {
        const int first = source_to_proxy[size_t(source_items[i])];
        int last = first;
        ++i;
        while (i < source_items.size() && source_to_proxy[size_t(source_items[i])] == last + 1) {
            ++last;
            ++i;
        }
        intervals.emplace_back(first, last);
    }
    std::stable_sort(intervals.begin(), intervals.end());
    return intervals;
}

void ZSortFilterProxyModelPrivate::remove_proxy_interval(std::vector<int> &source_to_proxy,
                                                         std::vector<int> &proxy_to_source, int first, int last,
                                                         const ZModelIndex &proxy_parent, Zo::Orientation orient,
                                                         bool emit_signals)
{
    Z_Z(ZSortFilterProxyModel);
    if (emit_signals) {
        if (orient == Zo::Vertical)
            z->beginRemoveRows(proxy_parent, first, last);
        else
            z->beginRemoveColumns(proxy_parent, first, last);
    }
    proxy_to_source.erase(proxy_to_source.begin() + first, proxy_to_source.begin() + last + 1);
    rebuild_source_to_proxy(proxy_to_source, source_to_proxy);
    if (emit_signals) {
        if (orient == Zo::Vertical)
            z->endRemoveRows();
        else
            z->endRemoveColumns();
    }
}

void ZSortFilterProxyModelPrivate::insert_source_items(std::vector<int> &source_to_proxy,
                                                       std::vector<int> &proxy_to_source,
                                                       const std::vector<int> &source_items,
                                                       const ZModelIndex &source_parent, Zo::Orientation orient,
                                                       bool emit_signals)
{
    Z_Z(ZSortFilterProxyModel);
    const ZModelIndex proxy_parent = this->source_to_proxy(source_parent);
    if (!proxy_parent.isValid() && source_parent.isValid())
        return;
    const std::vector<InsertionInterval> intervals =
        intervals_to_insert(proxy_to_source, source_items, source_parent, orient);
    for (auto it = intervals.rbegin(); it != intervals.rend(); ++it) {
        const int p = it->first;
        const std::vector<int> &items = it->second;
        const int q = p + int(items.size()) - 1;
        if (emit_signals) {
            if (orient == Zo::Vertical)
                z->beginInsertRows(proxy_parent, p, q);
            else
                z->beginInsertColumns(proxy_parent, p, q);
        }
        proxy_to_source.insert(proxy_to_source.begin() + p, items.begin(), items.end());
        rebuild_source_to_proxy(proxy_to_source, source_to_proxy);
        if (emit_signals) {
            if (orient == Zo::Vertical)
                z->endInsertRows();
            else
                z->endInsertColumns();
        }
    }
}

std::vector<ZSortFilterProxyModelPrivate::InsertionInterval>
ZSortFilterProxyModelPrivate::intervals_to_insert(const std::vector<int> &proxy_to_source,
                                                  const std::vector<int> &source_items,
                                                  const ZModelIndex &source_parent, Zo::Orientation orient) const
{
    const bool compare = orient == Zo::Vertical && source_sort_column >= 0 && dynamic_sort_filter && model;
    const bool descending = sort_order == Zo::DescendingOrder;
    auto goesBefore = [&](int x, int y) {
        return compare ? row_less(x, y, source_parent, descending) : x < y;
    };

    std::vector<InsertionInterval> intervals;
    const int size = int(proxy_to_source.size());
    int low = 0;
    size_t i = 0;
    while (i < source_items.size()) {
        const int n = source_items[i];
        int high = size - 1;
        while (low <= high) {
            const int mid = (low + high) / 2;
            if (goesBefore(n, proxy_to_source[size_t(mid)]))
                high = mid - 1;
            else
                low = mid + 1;
        }
        std::vector<int> run{n};
        ++i;
        if (low == size) {
            run.insert(run.end(), source_items.begin() + std::ptrdiff_t(i), source_items.end());
            i = source_items.size();
        } else {
            const int existing = proxy_to_source[size_t(low)];
            while (i < source_items.size() && !goesBefore(existing, source_items[i]))
                run.push_back(source_items[i++]);
        }
        intervals.emplace_back(low, std::move(run));
    }
    return intervals;
}
