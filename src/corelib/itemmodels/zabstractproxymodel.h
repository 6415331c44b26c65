#ifndef ZABSTRACTPROXYMODEL_H
#define ZABSTRACTPROXYMODEL_H

// Base of models that show another model (the source) through an index mapping. Without a
// source the proxy reads from the shared empty model, so every operation stays usable.

#include "corelib/itemmodels/zabstractitemmodel.h"

class ZAbstractProxyModelPrivate;
class ZItemSelection;

class Z_CORE_EXPORT ZAbstractProxyModel : public ZAbstractItemModel
{
    Z_OBJECT
    Z_PROPERTY(ZAbstractItemModel* sourceModel READ sourceModel WRITE setSourceModel NOTIFY sourceModelChanged)
    Z_DECLARE_PRIVATE(ZAbstractProxyModel)

public:
    explicit ZAbstractProxyModel(ZObject *parent = nullptr);
    ~ZAbstractProxyModel();

    virtual void setSourceModel(ZAbstractItemModel *sourceModel);
    // Null while no source is attached (the shared empty model is not reported).
    ZAbstractItemModel *sourceModel() const;

    virtual ZModelIndex mapToSource(const ZModelIndex &proxyIndex) const = 0;
    virtual ZModelIndex mapFromSource(const ZModelIndex &sourceIndex) const = 0;
    // One one-item range per mapped index, in index order; ranges are not merged.
    virtual ZItemSelection mapSelectionToSource(const ZItemSelection &selection) const;
    virtual ZItemSelection mapSelectionFromSource(const ZItemSelection &selection) const;

    ZModelIndex sibling(int row, int column, const ZModelIndex &idx) const override;
    bool hasChildren(const ZModelIndex &parent = ZModelIndex()) const override;
    ZVariant data(const ZModelIndex &proxyIndex, int role = Zo::DisplayRole) const override;
    bool setData(const ZModelIndex &index, const ZVariant &value, int role = Zo::EditRole) override;
    ZVariant headerData(int section, Zo::Orientation orientation, int role = Zo::DisplayRole) const override;
    bool setHeaderData(int section, Zo::Orientation orientation, const ZVariant &value,
                       int role = Zo::EditRole) override;
    ZMap<int, ZVariant> itemData(const ZModelIndex &index) const override;
    bool setItemData(const ZModelIndex &index, const ZMap<int, ZVariant> &roles) override;
    ZStringList mimeTypes() const override;
    ZMimeData *mimeData(const ZModelIndexList &indexes) const override;
    Zo::DropActions supportedDropActions() const override;
    void fetchMore(const ZModelIndex &parent) override;
    bool canFetchMore(const ZModelIndex &parent) const override;
    Zo::ItemFlags flags(const ZModelIndex &index) const override;
    void sort(int column, Zo::SortOrder order = Zo::AscendingOrder) override;
    ZModelIndex buddy(const ZModelIndex &index) const override;
    ZSize span(const ZModelIndex &index) const override;
    bool submit() override;
    void revert() override;

Z_SIGNALS:
    void sourceModelChanged(ZPrivateSignal);

protected Z_SLOTS:
    void resetInternalData();

protected:
    ZAbstractProxyModel(ZAbstractProxyModelPrivate &dd, ZObject *parent);

private Z_SLOTS:
    void _z_sourceModelDestroyed();

private:
    Z_DISABLE_COPY(ZAbstractProxyModel)
};

#endif // ZABSTRACTPROXYMODEL_H
