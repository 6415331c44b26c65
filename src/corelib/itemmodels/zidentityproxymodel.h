#ifndef ZIDENTITYPROXYMODEL_H
#define ZIDENTITYPROXYMODEL_H

// A proxy that shows its source unchanged, index for index. It keeps no per-item state: an
// index maps by copying its row, column and internal value into an index of the other
// model, and every change of the source is repeated on the proxy.

#include "corelib/itemmodels/zabstractproxymodel.h"

class ZIdentityProxyModelPrivate;

class Z_CORE_EXPORT ZIdentityProxyModel : public ZAbstractProxyModel
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZIdentityProxyModel)

public:
    explicit ZIdentityProxyModel(ZObject *parent = nullptr);
    ~ZIdentityProxyModel();

    int columnCount(const ZModelIndex &parent = ZModelIndex()) const override;
    ZModelIndex index(int row, int column, const ZModelIndex &parent = ZModelIndex()) const override;
    ZModelIndex mapFromSource(const ZModelIndex &sourceIndex) const override;
    ZModelIndex mapToSource(const ZModelIndex &proxyIndex) const override;
    ZModelIndex parent(const ZModelIndex &child) const override;
    int rowCount(const ZModelIndex &parent = ZModelIndex()) const override;
    ZVariant headerData(int section, Zo::Orientation orientation,
                        int role = Zo::DisplayRole) const override;
    bool dropMimeData(const ZMimeData *data, Zo::DropAction action, int row, int column,
                      const ZModelIndex &parent) override;
    ZModelIndex sibling(int row, int column, const ZModelIndex &idx) const override;

    ZItemSelection mapSelectionFromSource(const ZItemSelection &selection) const override;
    ZItemSelection mapSelectionToSource(const ZItemSelection &selection) const override;
    ZModelIndexList match(const ZModelIndex &start, int role, const ZVariant &value, int hits = 1,
                          Zo::MatchFlags flags = Zo::MatchFlags(Zo::MatchStartsWith
                                                                | Zo::MatchWrap)) const override;

    void setSourceModel(ZAbstractItemModel *sourceModel) override;

    bool insertColumns(int column, int count, const ZModelIndex &parent = ZModelIndex()) override;
    bool insertRows(int row, int count, const ZModelIndex &parent = ZModelIndex()) override;
    bool removeColumns(int column, int count, const ZModelIndex &parent = ZModelIndex()) override;
    bool removeRows(int row, int count, const ZModelIndex &parent = ZModelIndex()) override;

protected:
    ZIdentityProxyModel(ZIdentityProxyModelPrivate &dd, ZObject *parent);

private Z_SLOTS:
    void _z_sourceRowsAboutToBeInserted(const ZModelIndex &parent, int start, int end);
    void _z_sourceRowsInserted(const ZModelIndex &parent, int start, int end);
    void _z_sourceRowsAboutToBeRemoved(const ZModelIndex &parent, int start, int end);
    void _z_sourceRowsRemoved(const ZModelIndex &parent, int start, int end);
    void _z_sourceRowsAboutToBeMoved(const ZModelIndex &sourceParent, int sourceStart,
                                     int sourceEnd, const ZModelIndex &destParent, int dest);
    void _z_sourceRowsMoved(const ZModelIndex &sourceParent, int sourceStart, int sourceEnd,
                            const ZModelIndex &destParent, int dest);
    void _z_sourceColumnsAboutToBeInserted(const ZModelIndex &parent, int start, int end);
    void _z_sourceColumnsInserted(const ZModelIndex &parent, int start, int end);
    void _z_sourceColumnsAboutToBeRemoved(const ZModelIndex &parent, int start, int end);
    void _z_sourceColumnsRemoved(const ZModelIndex &parent, int start, int end);
    void _z_sourceColumnsAboutToBeMoved(const ZModelIndex &sourceParent, int sourceStart,
                                        int sourceEnd, const ZModelIndex &destParent, int dest);
    void _z_sourceColumnsMoved(const ZModelIndex &sourceParent, int sourceStart, int sourceEnd,
                               const ZModelIndex &destParent, int dest);
    void _z_sourceDataChanged(const ZModelIndex &topLeft, const ZModelIndex &bottomRight,
                              const ZVector<int> &roles);
    void _z_sourceHeaderDataChanged(Zo::Orientation orientation, int first, int last);
    void _z_sourceLayoutAboutToBeChanged(const ZList<ZPersistentModelIndex> &sourceParents,
                                         ZAbstractItemModel::LayoutChangeHint hint);
    void _z_sourceLayoutChanged(const ZList<ZPersistentModelIndex> &sourceParents,
                                ZAbstractItemModel::LayoutChangeHint hint);
    void _z_sourceModelAboutToBeReset();
    void _z_sourceModelReset();

private:
    Z_DISABLE_COPY(ZIdentityProxyModel)
};

#endif // ZIDENTITYPROXYMODEL_H
