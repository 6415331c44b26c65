#ifndef ZSORTFILTERPROXYMODEL_H
#define ZSORTFILTERPROXYMODEL_H

// Shows the rows of a source model that pass a filter, ordered under every parent by one
// column. Item data is not copied: only the row and column positions are mapped.

#include "corelib/itemmodels/zabstractproxymodel.h"
#include "corelib/text/zregexp.h"

class ZSortFilterProxyModelPrivate;

class Z_CORE_EXPORT ZSortFilterProxyModel : public ZAbstractProxyModel
{
    Z_OBJECT
    Z_PROPERTY(ZRegExp filterRegExp READ filterRegExp WRITE setFilterRegExp)
    Z_PROPERTY(int filterKeyColumn READ filterKeyColumn WRITE setFilterKeyColumn)
    Z_PROPERTY(bool dynamicSortFilter READ dynamicSortFilter WRITE setDynamicSortFilter)
    Z_PROPERTY(Zo::CaseSensitivity filterCaseSensitivity READ filterCaseSensitivity WRITE setFilterCaseSensitivity)
    Z_PROPERTY(Zo::CaseSensitivity sortCaseSensitivity READ sortCaseSensitivity WRITE setSortCaseSensitivity)
    Z_PROPERTY(bool isSortLocaleAware READ isSortLocaleAware WRITE setSortLocaleAware)
    Z_PROPERTY(int sortRole READ sortRole WRITE setSortRole)
    Z_PROPERTY(int filterRole READ filterRole WRITE setFilterRole)
    Z_DECLARE_PRIVATE(ZSortFilterProxyModel)

public:
    explicit ZSortFilterProxyModel(ZObject *parent = nullptr);
    ~ZSortFilterProxyModel();

    void setSourceModel(ZAbstractItemModel *sourceModel) override;

    ZModelIndex mapToSource(const ZModelIndex &proxyIndex) const override;
    ZModelIndex mapFromSource(const ZModelIndex &sourceIndex) const override;
    ZItemSelection mapSelectionToSource(const ZItemSelection &proxySelection) const override;
    ZItemSelection mapSelectionFromSource(const ZItemSelection &sourceSelection) const override;

    ZRegExp filterRegExp() const;
    void setFilterRegExp(const ZRegExp &regExp);

    int filterKeyColumn() const;
    void setFilterKeyColumn(int column);

    Zo::CaseSensitivity filterCaseSensitivity() const;
    void setFilterCaseSensitivity(Zo::CaseSensitivity cs);

    Zo::CaseSensitivity sortCaseSensitivity() const;
    void setSortCaseSensitivity(Zo::CaseSensitivity cs);

    bool isSortLocaleAware() const;
    void setSortLocaleAware(bool on);

    int sortColumn() const;
    Zo::SortOrder sortOrder() const;

    bool dynamicSortFilter() const;
    void setDynamicSortFilter(bool enable);

    int sortRole() const;
    void setSortRole(int role);

    int filterRole() const;
    void setFilterRole(int role);

    ZModelIndex index(int row, int column, const ZModelIndex &parent = ZModelIndex()) const override;
    ZModelIndex parent(const ZModelIndex &child) const override;
    ZModelIndex sibling(int row, int column, const ZModelIndex &idx) const override;
    int rowCount(const ZModelIndex &parent = ZModelIndex()) const override;
    int columnCount(const ZModelIndex &parent = ZModelIndex()) const override;
    bool hasChildren(const ZModelIndex &parent = ZModelIndex()) const override;

    ZVariant data(const ZModelIndex &index, int role = Zo::DisplayRole) const override;
    bool setData(const ZModelIndex &index, const ZVariant &value, int role = Zo::EditRole) override;
    ZVariant headerData(int section, Zo::Orientation orientation, int role = Zo::DisplayRole) const override;
    bool setHeaderData(int section, Zo::Orientation orientation, const ZVariant &value,
                       int role = Zo::EditRole) override;

    ZMimeData *mimeData(const ZModelIndexList &indexes) const override;
    bool dropMimeData(const ZMimeData *data, Zo::DropAction action, int row, int column,
                      const ZModelIndex &parent) override;

    bool insertRows(int row, int count, const ZModelIndex &parent = ZModelIndex()) override;
    bool insertColumns(int column, int count, const ZModelIndex &parent = ZModelIndex()) override;
    bool removeRows(int row, int count, const ZModelIndex &parent = ZModelIndex()) override;
    bool removeColumns(int column, int count, const ZModelIndex &parent = ZModelIndex()) override;

    void fetchMore(const ZModelIndex &parent) override;
    bool canFetchMore(const ZModelIndex &parent) const override;
    Zo::ItemFlags flags(const ZModelIndex &index) const override;

    ZModelIndex buddy(const ZModelIndex &index) const override;
    ZModelIndexList match(const ZModelIndex &start, int role, const ZVariant &value, int hits = 1,
                          Zo::MatchFlags flags = Zo::MatchFlags(Zo::MatchStartsWith | Zo::MatchWrap)) const override;
    ZSize span(const ZModelIndex &index) const override;
    void sort(int column, Zo::SortOrder order = Zo::AscendingOrder) override;

    ZStringList mimeTypes() const override;
    Zo::DropActions supportedDropActions() const override;

public Z_SLOTS:
    void setFilterRegExp(const ZString &pattern);
    void setFilterWildcard(const ZString &pattern);
    void setFilterFixedString(const ZString &pattern);
    void clear();
    void invalidate();

protected:
    // The customisation points: every path that maps, re-filters or re-sorts calls these.
    virtual bool filterAcceptsRow(int source_row, const ZModelIndex &source_parent) const;
    virtual bool filterAcceptsColumn(int source_column, const ZModelIndex &source_parent) const;
    virtual bool lessThan(const ZModelIndex &left, const ZModelIndex &right) const;

    // Call after a subclass changed the rule of its own filter.
    void filterChanged();
    void invalidateFilter();

private Z_SLOTS:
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
    void _z_sourceRowsAboutToBeMoved(const ZModelIndex &sourceParent, int sourceStart, int sourceEnd,
                                     const ZModelIndex &destParent, int dest);
    void _z_sourceRowsMoved(const ZModelIndex &sourceParent, int sourceStart, int sourceEnd,
                            const ZModelIndex &destParent, int dest);
    void _z_sourceColumnsAboutToBeInserted(const ZModelIndex &source_parent, int start, int end);
    void _z_sourceColumnsInserted(const ZModelIndex &source_parent, int start, int end);
    void _z_sourceColumnsAboutToBeRemoved(const ZModelIndex &source_parent, int start, int end);
    void _z_sourceColumnsRemoved(const ZModelIndex &source_parent, int start, int end);
    void _z_sourceColumnsAboutToBeMoved(const ZModelIndex &sourceParent, int sourceStart, int sourceEnd,
                                        const ZModelIndex &destParent, int dest);
    void _z_sourceColumnsMoved(const ZModelIndex &sourceParent, int sourceStart, int sourceEnd,
                               const ZModelIndex &destParent, int dest);
    void _z_clearMapping();

private:
    Z_DISABLE_COPY(ZSortFilterProxyModel)
};

#endif // ZSORTFILTERPROXYMODEL_H
