#include "corelib/itemmodels/zabstractproxymodel.h"

#include "corelib/itemmodels/zabstractproxymodel_p.h"
#include "corelib/itemmodels/zitemselectionmodel.h"
#include "corelib/kernel/zmimedata.h"

// 1. `model` is never null while the shared empty model lives, so forwarding needs no test.
// 2. At exit the empty model may be gone before a proxy's source is destroyed; `model` is then
//    null and every forwarding operation answers as the empty model would (no rows, invalid
//    indexes, empty values, false) instead of dereferencing it.

ZAbstractProxyModelPrivate::ZAbstractProxyModelPrivate() = default;

ZAbstractProxyModelPrivate::~ZAbstractProxyModelPrivate() = default;

void ZAbstractProxyModelPrivate::_z_sourceModelDestroyed()
{
    invalidatePersistentIndexes();
    model = ZAbstractItemModelPrivate::staticEmptyModel();
}

ZAbstractProxyModel::ZAbstractProxyModel(ZObject *parent)
    : ZAbstractProxyModel(*new ZAbstractProxyModelPrivate, parent)
{
}

ZAbstractProxyModel::ZAbstractProxyModel(ZAbstractProxyModelPrivate &dd, ZObject *parent)
    : ZAbstractItemModel(dd, parent)
{
    ZAbstractProxyModel::setSourceModel(ZAbstractItemModelPrivate::staticEmptyModel());
}

ZAbstractProxyModel::~ZAbstractProxyModel() {}

void ZAbstractProxyModel::setSourceModel(ZAbstractItemModel *sourceModel)
{
    Z_D(ZAbstractProxyModel);
    if (sourceModel == d->model)
        return;
    if (d->model)
        disconnect(d->model, SIGNAL(destroyed()), this, SLOT(_z_sourceModelDestroyed()));
    if (sourceModel) {
        d->model = sourceModel;
        connect(d->model, SIGNAL(destroyed()), this, SLOT(_z_sourceModelDestroyed()));
    } else {
        d->model = ZAbstractItemModelPrivate::staticEmptyModel();
    }
    // Attaching null after the empty model is gone leaves nothing to read names from.
    d->roleNameTable = d->model ? d->model->roleNames() : ZHash<int, ZByteArray>();
    sourceModelChanged(ZPrivateSignal());
}

ZAbstractItemModel *ZAbstractProxyModel::sourceModel() const
{
    Z_D(const ZAbstractProxyModel);
    if (d->model == ZAbstractItemModelPrivate::staticEmptyModel())
        return nullptr;
    return d->model;
}

void ZAbstractProxyModel::resetInternalData()
{
    Z_D(ZAbstractProxyModel);
    if (d->model)
        d->roleNameTable = d->model->roleNames();
}

void ZAbstractProxyModel::_z_sourceModelDestroyed()
{
    Z_D(ZAbstractProxyModel);
    d->_z_sourceModelDestroyed();
}

ZItemSelection ZAbstractProxyModel::mapSelectionToSource(const ZItemSelection &proxySelection) const
{
    ZItemSelection result;
    const ZModelIndexList proxyIndexes = proxySelection.indexes();
    for (const ZModelIndex &proxyIndex : proxyIndexes) {
        const ZModelIndex sourceIndex = mapToSource(proxyIndex);
        if (!sourceIndex.isValid())
            continue;
        result.append(ZItemSelectionRange(sourceIndex));
    }
    return result;
}

ZItemSelection ZAbstractProxyModel::mapSelectionFromSource(const ZItemSelection &sourceSelection) const
{
    ZItemSelection result;
    const ZModelIndexList sourceIndexes = sourceSelection.indexes();
    for (const ZModelIndex &sourceIndex : sourceIndexes) {
        const ZModelIndex proxyIndex = mapFromSource(sourceIndex);
        if (!proxyIndex.isValid())
            continue;
        result.append(ZItemSelectionRange(proxyIndex));
    }
    return result;
}

ZModelIndex ZAbstractProxyModel::sibling(int row, int column, const ZModelIndex &idx) const
{
    return index(row, column, idx.parent());
}

bool ZAbstractProxyModel::hasChildren(const ZModelIndex &parent) const
{
    Z_D(const ZAbstractProxyModel);
    return d->model && d->model->hasChildren(mapToSource(parent));
}

ZVariant ZAbstractProxyModel::data(const ZModelIndex &proxyIndex, int role) const
{
    Z_D(const ZAbstractProxyModel);
    return d->model ? d->model->data(mapToSource(proxyIndex), role) : ZVariant();
}

bool ZAbstractProxyModel::setData(const ZModelIndex &index, const ZVariant &value, int role)
{
    Z_D(ZAbstractProxyModel);
    return d->model && d->model->setData(mapToSource(index), value, role);
}

// A proxy section becomes a source section through the proxy's own top-level items.
static int sourceSection(const ZAbstractProxyModel *proxy, int section, Zo::Orientation orientation)
{
    if (orientation == Zo::Horizontal)
        return proxy->mapToSource(proxy->index(0, section, ZModelIndex())).column();
    return proxy->mapToSource(proxy->index(section, 0, ZModelIndex())).row();
}

ZVariant ZAbstractProxyModel::headerData(int section, Zo::Orientation orientation, int role) const
{
    Z_D(const ZAbstractProxyModel);
    if (!d->model)
        return ZVariant();
    return d->model->headerData(sourceSection(this, section, orientation), orientation, role);
}

bool ZAbstractProxyModel::setHeaderData(int section, Zo::Orientation orientation, const ZVariant &value,
                                        int role)
{
    Z_D(ZAbstractProxyModel);
    if (!d->model)
        return false;
    return d->model->setHeaderData(sourceSection(this, section, orientation), orientation, value, role);
}

ZMap<int, ZVariant> ZAbstractProxyModel::itemData(const ZModelIndex &index) const
{
    return ZAbstractItemModel::itemData(index);
}

bool ZAbstractProxyModel::setItemData(const ZModelIndex &index, const ZMap<int, ZVariant> &roles)
{
    return ZAbstractItemModel::setItemData(index, roles);
}

ZStringList ZAbstractProxyModel::mimeTypes() const
{
    Z_D(const ZAbstractProxyModel);
    return d->model ? d->model->mimeTypes() : ZStringList();
}

ZMimeData *ZAbstractProxyModel::mimeData(const ZModelIndexList &indexes) const
{
    Z_D(const ZAbstractProxyModel);
    if (!d->model)
        return nullptr;
    ZModelIndexList sourceIndexes;
    sourceIndexes.reserve(indexes.size());
    for (const ZModelIndex &index : indexes)
        sourceIndexes.append(mapToSource(index));
    return d->model->mimeData(sourceIndexes);
}

Zo::DropActions ZAbstractProxyModel::supportedDropActions() const
{
    Z_D(const ZAbstractProxyModel);
    return d->model ? d->model->supportedDropActions() : Zo::DropActions(Zo::CopyAction);
}

void ZAbstractProxyModel::fetchMore(const ZModelIndex &parent)
{
    Z_D(ZAbstractProxyModel);
    if (d->model)
        d->model->fetchMore(mapToSource(parent));
}

bool ZAbstractProxyModel::canFetchMore(const ZModelIndex &parent) const
{
    Z_D(const ZAbstractProxyModel);
    return d->model && d->model->canFetchMore(mapToSource(parent));
}

Zo::ItemFlags ZAbstractProxyModel::flags(const ZModelIndex &index) const
{
    Z_D(const ZAbstractProxyModel);
    return d->model ? d->model->flags(mapToSource(index)) : Zo::ItemFlags();
}

void ZAbstractProxyModel::sort(int column, Zo::SortOrder order)
{
    Z_D(ZAbstractProxyModel);
    if (d->model)
        d->model->sort(column, order);
}

ZModelIndex ZAbstractProxyModel::buddy(const ZModelIndex &index) const
{
    Z_D(const ZAbstractProxyModel);
    if (!d->model)
        return ZModelIndex();
    return mapFromSource(d->model->buddy(mapToSource(index)));
}

ZSize ZAbstractProxyModel::span(const ZModelIndex &index) const
{
    Z_D(const ZAbstractProxyModel);
    return d->model ? d->model->span(mapToSource(index)) : ZSize(1, 1);
}

bool ZAbstractProxyModel::submit()
{
    Z_D(ZAbstractProxyModel);
    return d->model ? d->model->submit() : true;
}

void ZAbstractProxyModel::revert()
{
    Z_D(ZAbstractProxyModel);
    if (d->model)
        d->model->revert();
}
