// How the proxy follows each change its source reports. Handlers touch only parents that have
// records (or, for insertions, may get one); reports that do not fit what the proxy knows are
// clamped to the known items or make the proxy reset itself, never read outside a record.

#include "corelib/itemmodels/zsortfilterproxymodel.h"

#include "corelib/io/zdebug.h"
#include "corelib/itemmodels/zsortfilterproxymodel_p.h"

#include <algorithm>

using ParentMapping = ZSortFilterProxyModelPrivate::ParentMapping;

bool ZSortFilterProxyModelPrivate::PendingRemoval::contains(ZModelIndex idx, int row) const
{
    // Walk up from the item: true for the rows being removed and everything below them.
    while (row >= 0) {
        if (idx == parent)
            return row >= start && row <= end;
        row = idx.row();
        idx = idx.parent();
    }
    return false;
}

static void checkedRemoveSourceItems(ZSortFilterProxyModelPrivate *d, ParentMapping *m,
                                     const std::vector<int> &rows, const ZModelIndex &source_parent, bool emit)
{
    d->remove_source_items(m->source_to_proxy_rows, m->proxy_to_source_rows, rows, source_parent, Zo::Vertical,
                           emit);
}

void ZSortFilterProxyModelPrivate::_z_sourceDataChanged(const ZModelIndex &source_top_left,
                                                        const ZModelIndex &source_bottom_right)
{
    Z_Z(ZSortFilterProxyModel);
    if (!source_top_left.isValid() || !source_bottom_right.isValid())
        return;
    const ZModelIndex source_parent = source_top_left.parent();
    auto found = source_index_mapping.find(source_parent);
    if (found == source_index_mapping.end())
        return;
    Entry entry = &*found;
    ParentMapping *m = entry->second;

    std::vector<int> changed, to_remove, to_resort, to_insert;
    const int last_row = std::min(source_bottom_right.row(), int(m->source_to_proxy_rows.size()) - 1);
    const bool sort_column_changed = source_sort_column >= source_top_left.column()
        && source_sort_column <= source_bottom_right.column();
    for (int row = source_top_left.row(); row <= last_row; ++row) {
        const bool shown = m->source_to_proxy_rows[size_t(row)] != -1;
        if (!dynamic_sort_filter) {
            if (shown)
                changed.push_back(row);
        } else if (shown) {
            if (!z->filterAcceptsRow(row, source_parent))
                to_remove.push_back(row);
            else if (sort_column_changed)
                to_resort.push_back(row);
            else
                changed.push_back(row);
        } else if (!pending_removal.contains(source_parent, row) && z->filterAcceptsRow(row, source_parent)) {
            to_insert.push_back(row);
        }
    }

    if (!to_remove.empty()) {
        checkedRemoveSourceItems(this, m, to_remove, source_parent, true);
        for (size_t i = m->mapped_children.size(); i-- > 0;) {
            const ZModelIndex child = m->mapped_children[i];
            if (std::find(to_remove.begin(), to_remove.end(), child.row()) != to_remove.end()) {
                m->mapped_children.erase(m->mapped_children.begin() + std::ptrdiff_t(i));
                drop_mapping(child);
            }
        }
    }

    if (!to_resort.empty()) {
        const ZList<ZPersistentModelIndex> parents{ZPersistentModelIndex(source_to_proxy(source_parent))};
        z->layoutAboutToBeChanged(parents, ZAbstractItemModel::VerticalSortHint);
        const SavedPersistent saved = save_persistent_indexes();
        checkedRemoveSourceItems(this, m, to_resort, source_parent, false);
        sort_source_rows(to_resort, source_parent);
        insert_source_items(m->source_to_proxy_rows, m->proxy_to_source_rows, to_resort, source_parent,
                            Zo::Vertical, false);
        restore_persistent_indexes(saved);
        z->layoutChanged(parents, ZAbstractItemModel::VerticalSortHint);
        changed.insert(changed.end(), to_resort.begin(), to_resort.end());
    }

    if (!changed.empty()) {
        const std::pair<int, int> span = proxy_item_span(m->source_to_proxy_rows, changed);
        // Columns the record does not know are outside what the source may report: clamp.
        const int known_columns = int(m->source_to_proxy_columns.size());
        int left = std::max(source_top_left.column(), 0);
        int right = std::min(source_bottom_right.column(), known_columns - 1);
        if (span.second >= 0 && left <= right) {
            while (left < right && m->source_to_proxy_columns[size_t(left)] == -1)
                ++left;
            while (right > left && m->source_to_proxy_columns[size_t(right)] == -1)
                --right;
            const ZModelIndex proxy_top_left =
                make_proxy_index(span.first, m->source_to_proxy_columns[size_t(left)], entry);
            const ZModelIndex proxy_bottom_right =
                make_proxy_index(span.second, m->source_to_proxy_columns[size_t(right)], entry);
            z->dataChanged(proxy_top_left, proxy_bottom_right, ZVector<int>());
        }
    }

    if (!to_insert.empty()) {
        sort_source_rows(to_insert, source_parent);
        insert_source_items(m->source_to_proxy_rows, m->proxy_to_source_rows, to_insert, source_parent,
                            Zo::Vertical, true);
    }
}

std::pair<int, int> ZSortFilterProxyModelPrivate::proxy_item_span(const std::vector<int> &source_to_proxy,
                                                                   const std::vector<int> &items)
{
    int low = 2147483647;
    int high = -2147483647 - 1;
    for (int item : items) {
        const int proxy_item = source_to_proxy[size_t(item)];
        low = std::min(low, proxy_item);
        high = std::max(high, proxy_item);
    }
    return {low, high};
}

void ZSortFilterProxyModelPrivate::_z_sourceHeaderDataChanged(Zo::Orientation orientation, int start, int end)
{
    Z_Z(ZSortFilterProxyModel);
    const ParentMapping *m = ensure_mapping(ZModelIndex())->second;
    const std::vector<int> &source_to_proxy =
        orientation == Zo::Vertical ? m->source_to_proxy_rows : m->source_to_proxy_columns;
    // A reversed range is ignored; one reaching past the known sections is cut there.
    start = std::max(start, 0);
    end = std::min(end, int(source_to_proxy.size()) - 1);
    std::vector<int> proxy_positions;
    for (int section = start; section <= end; ++section) {
        if (source_to_proxy[size_t(section)] != -1)
            proxy_positions.push_back(source_to_proxy[size_t(section)]);
    }
    std::sort(proxy_positions.begin(), proxy_positions.end());
    size_t i = 0;
    while (i < proxy_positions.size()) {
        const int first = proxy_positions[i];
        int last = first;
        while (++i < proxy_positions.size() && proxy_positions[i] == last + 1)
            ++last;
        z->headerDataChanged(orientation, first, last);
    }
}

void ZSortFilterProxyModelPrivate::_z_sourceAboutToBeReset()
{
    z_func()->beginResetModel();
}

void ZSortFilterProxyModelPrivate::_z_sourceReset()
{
    invalidatePersistentIndexes();
    _z_clearMapping();
    z_func()->endResetModel();
    refresh_sort_column();
    if (dynamic_sort_filter)
        resort_all();
}

bool ZSortFilterProxyModelPrivate::map_layout_parents(const ZList<ZPersistentModelIndex> &sourceParents,
                                                      ZList<ZPersistentModelIndex> *out)
{
    for (const ZPersistentModelIndex &source_parent : sourceParents) {
        if (!source_parent.isValid()) {
            out->append(ZPersistentModelIndex());
            continue;
        }
        const ZModelIndex proxy_parent = source_to_proxy(source_parent);
        if (proxy_parent.isValid())
            out->append(ZPersistentModelIndex(proxy_parent));
    }
    // Every named parent filtered out: the proxy has nothing to announce.
    return sourceParents.isEmpty() || !out->isEmpty();
}

void ZSortFilterProxyModelPrivate::_z_sourceLayoutAboutToBeChanged(const ZList<ZPersistentModelIndex> &sourceParents,
                                                                   ZAbstractItemModel::LayoutChangeHint hint)
{
    saved_persistent.clear();
    ZList<ZPersistentModelIndex> parents;
    if (map_layout_parents(sourceParents, &parents))
        z_func()->layoutAboutToBeChanged(parents, hint);
    if (!persistentIndexes.isEmpty())
        saved_persistent = save_persistent_indexes();
}

void ZSortFilterProxyModelPrivate::_z_sourceLayoutChanged(const ZList<ZPersistentModelIndex> &sourceParents,
                                                          ZAbstractItemModel::LayoutChangeHint hint)
{
    clear_all_mappings();
    restore_persistent_indexes(saved_persistent);
    saved_persistent.clear();
    if (dynamic_sort_filter && refresh_sort_column())
        clear_all_mappings();
    ZList<ZPersistentModelIndex> parents;
    if (!map_layout_parents(sourceParents, &parents))
        return;
    z_func()->layoutChanged(parents, hint);
}

ZList<ZPersistentModelIndex> ZSortFilterProxyModelPrivate::proxy_parents_of_move(const ZModelIndex &source_parent,
                                                                                 const ZModelIndex &dest_parent)
{
    ZList<ZPersistentModelIndex> parents;
    parents.append(ZPersistentModelIndex(source_to_proxy(source_parent)));
    if (dest_parent != source_parent)
        parents.append(ZPersistentModelIndex(source_to_proxy(dest_parent)));
    return parents;
}

void ZSortFilterProxyModelPrivate::_z_sourceItemsAboutToBeMoved(const ZModelIndex &sourceParent,
                                                                const ZModelIndex &destParent)
{
    saved_persistent.clear();
    z_func()->layoutAboutToBeChanged(proxy_parents_of_move(sourceParent, destParent),
                                          ZAbstractItemModel::NoLayoutChangeHint);
    if (!persistentIndexes.isEmpty())
        saved_persistent = save_persistent_indexes();
}

void ZSortFilterProxyModelPrivate::_z_sourceItemsMoved(const ZModelIndex &sourceParent, const ZModelIndex &destParent)
{
    clear_all_mappings();
    restore_persistent_indexes(saved_persistent);
    saved_persistent.clear();
    if (dynamic_sort_filter && refresh_sort_column())
        clear_all_mappings();
    z_func()->layoutChanged(proxy_parents_of_move(sourceParent, destParent),
                                 ZAbstractItemModel::NoLayoutChangeHint);
}

void ZSortFilterProxyModelPrivate::_z_sourceRowsAboutToBeInserted(const ZModelIndex &source_parent, int, int)
{
    if (may_create_mapping(source_parent))
        ensure_mapping(source_parent);
}

void ZSortFilterProxyModelPrivate::_z_sourceColumnsAboutToBeInserted(const ZModelIndex &source_parent, int, int)
{
    if (may_create_mapping(source_parent))
        ensure_mapping(source_parent);
}

void ZSortFilterProxyModelPrivate::_z_sourceRowsInserted(const ZModelIndex &source_parent, int start, int end)
{
    source_items_inserted(source_parent, start, end, Zo::Vertical);
    if (refresh_sort_column() && dynamic_sort_filter)
        resort_all();
}

void ZSortFilterProxyModelPrivate::update_sort_column_after_column_change()
{
    const ZModelIndex proxy_index = source_to_proxy(model->index(0, source_sort_column, ZModelIndex()));
    proxy_sort_column = proxy_index.isValid() ? proxy_index.column() : -1;
}

void ZSortFilterProxyModelPrivate::_z_sourceColumnsInserted(const ZModelIndex &source_parent, int start, int end)
{
    source_items_inserted(source_parent, start, end, Zo::Horizontal);
    if (source_parent.isValid() || !model)
        return;
    if (source_sort_column == -1) {
        if (refresh_sort_column() && dynamic_sort_filter)
            resort_all();
        return;
    }
    if (start <= source_sort_column)
        source_sort_column += end - start + 1;
    update_sort_column_after_column_change();
}

void ZSortFilterProxyModelPrivate::_z_sourceRowsAboutToBeRemoved(const ZModelIndex &source_parent, int start, int end)
{
    pending_removal.parent = source_parent;
    pending_removal.start = start;
    pending_removal.end = end;
    items_about_to_be_removed(source_parent, start, end, Zo::Vertical);
}

void ZSortFilterProxyModelPrivate::_z_sourceRowsRemoved(const ZModelIndex &source_parent, int start, int end)
{
    pending_removal = PendingRemoval();
    source_items_removed(source_parent, start, end, Zo::Vertical);
}

void ZSortFilterProxyModelPrivate::_z_sourceColumnsAboutToBeRemoved(const ZModelIndex &source_parent, int start,
                                                                    int end)
{
    items_about_to_be_removed(source_parent, start, end, Zo::Horizontal);
}

void ZSortFilterProxyModelPrivate::_z_sourceColumnsRemoved(const ZModelIndex &source_parent, int start, int end)
{
    source_items_removed(source_parent, start, end, Zo::Horizontal);
    if (source_parent.isValid() || !model)
        return;
    if (start <= source_sort_column) {
        if (end < source_sort_column)
            source_sort_column -= end - start + 1;
        else
            source_sort_column = -1;
    }
    update_sort_column_after_column_change();
}

// Resets the proxy around dropping the record of a parent whose reported change does not fit.
void ZSortFilterProxyModelPrivate::reset_around_drop(const ZModelIndex &source_parent, const char *message)
{
    Z_Z(ZSortFilterProxyModel);
    zWarning("%s", message);
    z->beginResetModel();
    drop_mapping(source_parent);
    z->endResetModel();
}

void ZSortFilterProxyModelPrivate::source_items_inserted(const ZModelIndex &source_parent, int start, int end,
                                                         Zo::Orientation orient)
{
    Z_Z(ZSortFilterProxyModel);
    if (start < 0 || end < 0)
        return;
    auto found = source_index_mapping.find(source_parent);
    if (found == source_index_mapping.end()) {
        if (!may_create_mapping(source_parent))
            return;
        ParentMapping *m = ensure_mapping(source_parent)->second;
        const ZModelIndex proxy_parent = source_to_proxy(source_parent);
        if (!m->proxy_to_source_rows.empty()) {
            z->beginInsertRows(proxy_parent, 0, int(m->proxy_to_source_rows.size()) - 1);
            z->endInsertRows();
        }
        if (!m->proxy_to_source_columns.empty()) {
            z->beginInsertColumns(proxy_parent, 0, int(m->proxy_to_source_columns.size()) - 1);
            z->endInsertColumns();
        }
        return;
    }
    ParentMapping *m = found->second;
    const bool rows = orient == Zo::Vertical;
    std::vector<int> &source_to_proxy = rows ? m->source_to_proxy_rows : m->source_to_proxy_columns;
    std::vector<int> &proxy_to_source = rows ? m->proxy_to_source_rows : m->proxy_to_source_columns;
    const int delta = end - start + 1;
    const int old_count = int(source_to_proxy.size());

    update_child_mappings(source_parent, m, orient, start, end, delta, false);

    if (start > old_count) {
        reset_around_drop(source_parent, "ZSortFilterProxyModel: invalid inserted rows reported by source model");
        return;
    }
    source_to_proxy.insert(source_to_proxy.begin() + start, size_t(std::max(delta, 0)), -1);
    if (start < old_count) {
        for (int &item : proxy_to_source) {
            if (item >= start)
                item += delta;
        }
        rebuild_source_to_proxy(proxy_to_source, source_to_proxy);
    }

    std::vector<int> candidates;
    for (int i = start; i <= end; ++i) {
        if (accepts(i, source_parent, orient))
            candidates.push_back(i);
    }

    // A parent that had no rows (or columns) gets the map of the other orientation now.
    if (model && model->rowCount(source_parent) == delta) {
        std::vector<int> &other_source_to_proxy = rows ? m->source_to_proxy_columns : m->source_to_proxy_rows;
        std::vector<int> &other_proxy_to_source = rows ? m->proxy_to_source_columns : m->proxy_to_source_rows;
        if (other_source_to_proxy.empty()) {
            const Zo::Orientation other = rows ? Zo::Horizontal : Zo::Vertical;
            const int count = rows ? model->columnCount(source_parent) : model->rowCount(source_parent);
            other_source_to_proxy.resize(size_t(std::max(count, 0)));
            other_proxy_to_source.clear();
            for (int i = 0; i < count; ++i) {
                if (accepts(i, source_parent, other))
                    other_proxy_to_source.push_back(i);
            }
            if (!rows)
                sort_source_rows(other_proxy_to_source, source_parent);
            rebuild_source_to_proxy(other_proxy_to_source, other_source_to_proxy);
        }
    }

    if (rows)
        sort_source_rows(candidates, source_parent);
    insert_source_items(source_to_proxy, proxy_to_source, candidates, source_parent, orient, true);
}

void ZSortFilterProxyModelPrivate::items_about_to_be_removed(const ZModelIndex &source_parent, int start, int end,
                                                             Zo::Orientation orient)
{
    if (start < 0 || end < 0)
        return;
    auto found = source_index_mapping.find(source_parent);
    if (found == source_index_mapping.end())
        return;
    ParentMapping *m = found->second;
    const bool rows = orient == Zo::Vertical;
    std::vector<int> &source_to_proxy = rows ? m->source_to_proxy_rows : m->source_to_proxy_columns;
    std::vector<int> &proxy_to_source = rows ? m->proxy_to_source_rows : m->proxy_to_source_columns;
    std::vector<int> to_remove;
    for (int item : proxy_to_source) {
        if (item >= start && item <= end)
            to_remove.push_back(item);
    }
    remove_source_items(source_to_proxy, proxy_to_source, to_remove, source_parent, orient, true);
}

void ZSortFilterProxyModelPrivate::source_items_removed(const ZModelIndex &source_parent, int start, int end,
                                                        Zo::Orientation orient)
{
    if (start < 0 || end < 0)
        return;
    auto found = source_index_mapping.find(source_parent);
    if (found == source_index_mapping.end())
        return;
    ParentMapping *m = found->second;
    const bool rows = orient == Zo::Vertical;
    std::vector<int> &source_to_proxy = rows ? m->source_to_proxy_rows : m->source_to_proxy_columns;
    std::vector<int> &proxy_to_source = rows ? m->proxy_to_source_rows : m->proxy_to_source_columns;

    // A removal starting past the known items leaves nothing to remove.
    if (start >= int(source_to_proxy.size()))
        return;
    end = std::min(end, int(source_to_proxy.size()) - 1);
    const int delta = end - start + 1;
    source_to_proxy.erase(source_to_proxy.begin() + start, source_to_proxy.begin() + end + 1);

    // Items still shown in the removed range mean the source skipped its about-to signal; shifting
    // them would point outside the record, so this is as inconsistent as too many items.
    const bool stale = std::any_of(proxy_to_source.begin(), proxy_to_source.end(),
                                   [&](int item) { return item >= start && item <= end; });
    if (proxy_to_source.size() > source_to_proxy.size() || stale) {
        reset_around_drop(source_parent, "ZSortFilterProxyModel: inconsistent changes reported by source model");
        return;
    }
    for (int &item : proxy_to_source) {
        if (item >= start)
            item -= delta;
    }
    rebuild_source_to_proxy(proxy_to_source, source_to_proxy);
    update_child_mappings(source_parent, m, orient, start, end, delta, true);
}

void ZSortFilterProxyModelPrivate::update_child_mappings(const ZModelIndex &source_parent, ParentMapping *m,
                                                         Zo::Orientation orient, int start, int end, int delta,
                                                         bool removal)
{
    std::vector<std::pair<ZModelIndex, ParentMapping *>> moved;
    std::vector<ZModelIndex> &children = m->mapped_children;
    for (size_t i = 0; i < children.size();) {
        const ZModelIndex child = children[i];
        const int pos = orient == Zo::Vertical ? child.row() : child.column();
        if (pos < start) {
            ++i;
            continue;
        }
        if (removal && pos <= end) {
            children.erase(children.begin() + std::ptrdiff_t(i));
            drop_mapping(child);
            continue;
        }
        const int new_pos = removal ? pos - delta : pos + delta;
        const ZModelIndex new_index = orient == Zo::Vertical ? model->index(new_pos, child.column(), source_parent)
                                                             : model->index(child.row(), new_pos, source_parent);
        children[i] = new_index;
        auto found = source_index_mapping.find(child);
        if (found != source_index_mapping.end()) {
            moved.emplace_back(new_index, found->second);
            source_index_mapping.erase(found);
        }
        ++i;
    }
    // Re-insert only after all are out, so a new key never meets an old one not yet moved.
    for (auto &pair : moved) {
        auto inserted = source_index_mapping.emplace(pair.first, pair.second);
        if (!inserted.second) {
            // Two children mapped to one key: the source gave inconsistent indexes; keep one.
            drop_mapping(pair.first);
            inserted = source_index_mapping.emplace(pair.first, pair.second);
        }
        pair.second->table_entry = &*inserted.first;
    }
}

// Private slots: the meta-object reaches these by name.
void ZSortFilterProxyModel::_z_sourceDataChanged(const ZModelIndex &a, const ZModelIndex &b)
{
    d_func()->_z_sourceDataChanged(a, b);
}
void ZSortFilterProxyModel::_z_sourceHeaderDataChanged(Zo::Orientation orientation, int start, int end)
{
    d_func()->_z_sourceHeaderDataChanged(orientation, start, end);
}
void ZSortFilterProxyModel::_z_sourceAboutToBeReset()
{
    d_func()->_z_sourceAboutToBeReset();
}
void ZSortFilterProxyModel::_z_sourceReset()
{
    d_func()->_z_sourceReset();
}
void ZSortFilterProxyModel::_z_sourceLayoutAboutToBeChanged(const ZList<ZPersistentModelIndex> &sourceParents,
                                                            ZAbstractItemModel::LayoutChangeHint hint)
{
    d_func()->_z_sourceLayoutAboutToBeChanged(sourceParents, hint);
}
void ZSortFilterProxyModel::_z_sourceLayoutChanged(const ZList<ZPersistentModelIndex> &sourceParents,
                                                   ZAbstractItemModel::LayoutChangeHint hint)
{
    d_func()->_z_sourceLayoutChanged(sourceParents, hint);
}
void ZSortFilterProxyModel::_z_sourceRowsAboutToBeInserted(const ZModelIndex &p, int start, int end)
{
    d_func()->_z_sourceRowsAboutToBeInserted(p, start, end);
}
void ZSortFilterProxyModel::_z_sourceRowsInserted(const ZModelIndex &p, int start, int end)
{
    d_func()->_z_sourceRowsInserted(p, start, end);
}
void ZSortFilterProxyModel::_z_sourceRowsAboutToBeRemoved(const ZModelIndex &p, int start, int end)
{
    d_func()->_z_sourceRowsAboutToBeRemoved(p, start, end);
}
void ZSortFilterProxyModel::_z_sourceRowsRemoved(const ZModelIndex &p, int start, int end)
{
    d_func()->_z_sourceRowsRemoved(p, start, end);
}
void ZSortFilterProxyModel::_z_sourceRowsAboutToBeMoved(const ZModelIndex &sp, int, int, const ZModelIndex &dp, int)
{
    d_func()->_z_sourceItemsAboutToBeMoved(sp, dp);
}
void ZSortFilterProxyModel::_z_sourceRowsMoved(const ZModelIndex &sp, int, int, const ZModelIndex &dp, int)
{
    d_func()->_z_sourceItemsMoved(sp, dp);
}
void ZSortFilterProxyModel::_z_sourceColumnsAboutToBeInserted(const ZModelIndex &p, int start, int end)
{
    d_func()->_z_sourceColumnsAboutToBeInserted(p, start, end);
}
void ZSortFilterProxyModel::_z_sourceColumnsInserted(const ZModelIndex &p, int start, int end)
{
    d_func()->_z_sourceColumnsInserted(p, start, end);
}
void ZSortFilterProxyModel::_z_sourceColumnsAboutToBeRemoved(const ZModelIndex &p, int start, int end)
{
    d_func()->_z_sourceColumnsAboutToBeRemoved(p, start, end);
}
void ZSortFilterProxyModel::_z_sourceColumnsRemoved(const ZModelIndex &p, int start, int end)
{
    d_func()->_z_sourceColumnsRemoved(p, start, end);
}
void ZSortFilterProxyModel::_z_sourceColumnsAboutToBeMoved(const ZModelIndex &sp, int, int, const ZModelIndex &dp,
                                                           int)
{
    d_func()->_z_sourceItemsAboutToBeMoved(sp, dp);
}
void ZSortFilterProxyModel::_z_sourceColumnsMoved(const ZModelIndex &sp, int, int, const ZModelIndex &dp, int)
{
    d_func()->_z_sourceItemsMoved(sp, dp);
}
