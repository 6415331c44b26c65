#ifndef ZSORTFILTERPROXYMODEL_P_H
#define ZSORTFILTERPROXYMODEL_P_H

// Mapping state of the sort/filter proxy.
//
// 1. One ParentMapping record per source parent that anybody asked about; the invalid index
//    keys the root. A proxy index carries its parent's record as internal pointer.
// 2. For every record: source_to_proxy[proxy_to_source[i]] == i, and every other element of
//    source_to_proxy is -1 (rows and columns alike). Columns are filtered, never sorted.
// 3. The table owns the records: whoever takes one out deletes it.
// 4. Table entries live in nodes, so a record's table_entry stays valid when the table grows.

#include "corelib/itemmodels/zabstractproxymodel_p.h"
#include "corelib/itemmodels/zsortfilterproxymodel.h"

#include <unordered_map>
#include <utility>
#include <vector>

struct ZSortFilterIndexHasher
{
    size_t operator()(const ZModelIndex &index) const noexcept
    {
        size_t h = std::hash<const void *>()(index.model());
        h = h * 31 + std::hash<zuintptr>()(index.internalId());
        h = h * 31 + size_t(unsigned(index.row()));
        return h * 31 + size_t(unsigned(index.column()));
    }
};

class Z_CORE_EXPORT ZSortFilterProxyModelPrivate : public ZAbstractProxyModelPrivate
{
    Z_DECLARE_PUBLIC(ZSortFilterProxyModel)

public:
    struct ParentMapping;
    using IndexMap = std::unordered_map<ZModelIndex, ParentMapping *, ZSortFilterIndexHasher>;
    using Entry = IndexMap::value_type *;

    struct ParentMapping
    {
        std::vector<int> proxy_to_source_rows;
        std::vector<int> proxy_to_source_columns;
        std::vector<int> source_to_proxy_rows;
        std::vector<int> source_to_proxy_columns;
        std::vector<ZModelIndex> mapped_children;
        Entry table_entry = nullptr;
    };

    // (first, last) proxy positions; (position, source items placed there in order).
    using RemovalInterval = std::pair<int, int>;
    using InsertionInterval = std::pair<int, std::vector<int>>;
    using SavedPersistent = std::vector<std::pair<ZModelIndex, ZPersistentModelIndex>>;

    ZSortFilterProxyModelPrivate();
    ~ZSortFilterProxyModelPrivate() override;

    void _z_sourceModelDestroyed() override;

    IndexMap source_index_mapping;
    int source_sort_column = -1;
    int proxy_sort_column = -1;
    Zo::SortOrder sort_order = Zo::AscendingOrder;
    Zo::CaseSensitivity sort_case_sensitivity = Zo::CaseSensitive;
    int sort_role = Zo::DisplayRole;
    bool sort_locale_aware = false;
    int filter_column = 0;
    ZRegExp filter_regexp;
    int filter_role = Zo::DisplayRole;
    bool dynamic_sort_filter = true;

    struct PendingRemoval
    {
        ZModelIndex parent;
        int start = -1;
        int end = -1;
        // True for the rows being removed and for every item below them.
        bool contains(ZModelIndex idx, int row) const;
    } pending_removal;

    SavedPersistent saved_persistent;

    // Mapping (zsortfilterproxymodel.cpp).
    Entry ensure_mapping(const ZModelIndex &source_parent);
    bool may_create_mapping(const ZModelIndex &source_parent) const;
    void drop_mapping(const ZModelIndex &source_parent);
    void clear_all_mappings();
    Entry index_to_entry(const ZModelIndex &proxy_index) const;
    ZModelIndex make_proxy_index(int row, int column, Entry entry) const;
    ZModelIndex proxy_to_source(const ZModelIndex &proxy_index) const;
    ZModelIndex source_to_proxy(const ZModelIndex &source_index);
    static void rebuild_source_to_proxy(const std::vector<int> &proxy_to_source, std::vector<int> &source_to_proxy);
    SavedPersistent save_persistent_indexes() const;
    void restore_persistent_indexes(const SavedPersistent &saved);
    void _z_clearMapping();

    // Sorting and filtering (zsortfilterproxymodel_sort.cpp).
    bool row_less(int a, int b, const ZModelIndex &source_parent, bool descending) const;
    void sort_source_rows(std::vector<int> &rows, const ZModelIndex &source_parent) const;
    bool refresh_sort_column();
    void resort_all();
    void refilter(const ZModelIndex &source_parent);
    std::vector<int> refilter_items(std::vector<int> &source_to_proxy, std::vector<int> &proxy_to_source,
                                    const ZModelIndex &source_parent, Zo::Orientation orient);
    void remove_source_items(std::vector<int> &source_to_proxy, std::vector<int> &proxy_to_source,
                             const std::vector<int> &source_items, const ZModelIndex &source_parent,
                             Zo::Orientation orient, bool emit_signals);
    static std::vector<RemovalInterval> intervals_to_remove(const std::vector<int> &source_to_proxy,
                                                            const std::vector<int> &source_items);
    void remove_proxy_interval(std::vector<int> &source_to_proxy, std::vector<int> &proxy_to_source, int first,
                               int last, const ZModelIndex &proxy_parent, Zo::Orientation orient, bool emit_signals);
    void insert_source_items(std::vector<int> &source_to_proxy, std::vector<int> &proxy_to_source,
                             const std::vector<int> &source_items, const ZModelIndex &source_parent,
                             Zo::Orientation orient, bool emit_signals);
    std::vector<InsertionInterval> intervals_to_insert(const std::vector<int> &proxy_to_source,
                                                       const std::vector<int> &source_items,
                                                       const ZModelIndex &source_parent, Zo::Orientation orient) const;
    bool accepts(int source_item, const ZModelIndex &source_parent, Zo::Orientation orient) const;

    // Source changes (zsortfilterproxymodel_source.cpp).
    void source_items_inserted(const ZModelIndex &source_parent, int start, int end, Zo::Orientation orient);
    void items_about_to_be_removed(const ZModelIndex &source_parent, int start, int end, Zo::Orientation orient);
    void source_items_removed(const ZModelIndex &source_parent, int start, int end, Zo::Orientation orient);
    void update_child_mappings(const ZModelIndex &source_parent, ParentMapping *m, Zo::Orientation orient, int start,
                               int end, int delta, bool removal);
    static std::pair<int, int> proxy_item_span(const std::vector<int> &source_to_proxy, const std::vector<int> &items);
    ZList<ZPersistentModelIndex> proxy_parents_of_move(const ZModelIndex &source_parent, const ZModelIndex &dest_parent);
    bool map_layout_parents(const ZList<ZPersistentModelIndex> &sourceParents, ZList<ZPersistentModelIndex> *out);

    void _z_sourceDataChanged(const ZModelIndex &source_top_left, const ZModelIndex &source_bottom_right);
    void _z_sourceHeaderDataChanged(Zo::Orientation orientation, int start, int end);
    void _z_sourceAboutToBeReset();
    void _z_sourceReset();
    void _z_sourceLayoutAboutToBeChanged(const ZList<ZPersistentModelIndex> &sourceParents,
                                         ZAbstractItemModel::LayoutChangeHint hint);
    void _z_sourceLayoutChanged(const ZList<ZPersistentModelIndex> &sourceParents,
                                ZAbstractItemModel::LayoutChangeHint hint);
    void _z_sourceRowsAboutToBeInserted(const ZModelIndex &source_parent, int start, int end);
    void _z_sourceRowsInserted(const ZModelIndex &source_parent, int start, int end);
    void _z_sourceRowsAboutToBeRemoved(const ZModelIndex &source_parent, int start, int end);
    void _z_sourceRowsRemoved(const ZModelIndex &source_parent, int start, int end);
    void _z_sourceItemsAboutToBeMoved(const ZModelIndex &sourceParent, const ZModelIndex &destParent);
    void _z_sourceItemsMoved(const ZModelIndex &sourceParent, const ZModelIndex &destParent);
    void _z_sourceColumnsAboutToBeInserted(const ZModelIndex &source_parent, int start, int end);
    void _z_sourceColumnsInserted(const ZModelIndex &source_parent, int start, int end);
    void _z_sourceColumnsAboutToBeRemoved(const ZModelIndex &source_parent, int start, int end);
    void _z_sourceColumnsRemoved(const ZModelIndex &source_parent, int start, int end);
    void update_sort_column_after_column_change();
    void reset_around_drop(const ZModelIndex &source_parent, const char *message);
};

#endif // ZSORTFILTERPROXYMODEL_P_H
