// The identity proxy. Every operation reads the source through `model`; once the shared
// empty model is gone at exit, a source destroyed then leaves `model` null, and the proxy
// answers as the empty model would (no rows, invalid indexes, false).

#include "corelib/itemmodels/zidentityproxymodel.h"
#include "corelib/itemmodels/zidentityproxymodel_p.h"
#include "corelib/itemmodels/zitemselectionmodel.h"

namespace {

// Source signal and slot pairs, connected and disconnected in this order.
const struct
{
    const char *signal;
    const char *slot;
} sourceConnections[] = {
    {"2rowsAboutToBeInserted(ZModelIndex,int,int)",
     "1_z_sourceRowsAboutToBeInserted(ZModelIndex,int,int)"},
    {"2rowsInserted(ZModelIndex,int,int)", "1_z_sourceRowsInserted(ZModelIndex,int,int)"},
    {"2rowsAboutToBeRemoved(ZModelIndex,int,int)",
     "1_z_sourceRowsAboutToBeRemoved(ZModelIndex,int,int)"},
    {"2rowsRemoved(ZModelIndex,int,int)", "1_z_sourceRowsRemoved(ZModelIndex,int,int)"},
    {"2rowsAboutToBeMoved(ZModelIndex,int,int,ZModelIndex,int)",
     "1_z_sourceRowsAboutToBeMoved(ZModelIndex,int,int,ZModelIndex,int)"},
    {"2rowsMoved(ZModelIndex,int,int,ZModelIndex,int)",
     "1_z_sourceRowsMoved(ZModelIndex,int,int,ZModelIndex,int)"},
    {"2columnsAboutToBeInserted(ZModelIndex,int,int)",
     "1_z_sourceColumnsAboutToBeInserted(ZModelIndex,int,int)"},
    {"2columnsInserted(ZModelIndex,int,int)", "1_z_sourceColumnsInserted(ZModelIndex,int,int)"},
    {"2columnsAboutToBeRemoved(ZModelIndex,int,int)",
     "1_z_sourceColumnsAboutToBeRemoved(ZModelIndex,int,int)"},
    {"2columnsRemoved(ZModelIndex,int,int)", "1_z_sourceColumnsRemoved(ZModelIndex,int,int)"},
    {"2columnsAboutToBeMoved(ZModelIndex,int,int,ZModelIndex,int)",
     "1_z_sourceColumnsAboutToBeMoved(ZModelIndex,int,int,ZModelIndex,int)"},
    {"2columnsMoved(ZModelIndex,int,int,ZModelIndex,int)",
     "1_z_sourceColumnsMoved(ZModelIndex,int,int,ZModelIndex,int)"},
    {"2modelAboutToBeReset()", "1_z_sourceModelAboutToBeReset()"},
    {"2modelReset()", "1_z_sourceModelReset()"},
    {"2dataChanged(ZModelIndex,ZModelIndex,ZVector<int>)",
     "1_z_sourceDataChanged(ZModelIndex,ZModelIndex,ZVector<int>)"},
    {"2headerDataChanged(Zo::Orientation,int,int)",
     "1_z_sourceHeaderDataChanged(Zo::Orientation,int,int)"},
    {"2layoutAboutToBeChanged(ZList<ZPersistentModelIndex>,ZAbstractItemModel::LayoutChangeHint)",
     "1_z_sourceLayoutAboutToBeChanged(ZList<ZPersistentModelIndex>,ZAbstractItemModel::"
     "LayoutChangeHint)"},
    {"2layoutChanged(ZList<ZPersistentModelIndex>,ZAbstractItemModel::LayoutChangeHint)",
     "1_z_sourceLayoutChanged(ZList<ZPersistentModelIndex>,ZAbstractItemModel::LayoutChangeHint)"},
};

} // namespace

ZIdentityProxyModel::ZIdentityProxyModel(ZObject *parent)
    : ZAbstractProxyModel(*new ZIdentityProxyModelPrivate, parent)
{
}

ZIdentityProxyModel::ZIdentityProxyModel(ZIdentityProxyModelPrivate &dd, ZObject *parent)
    : ZAbstractProxyModel(dd, parent)
{
}

ZIdentityProxyModel::~ZIdentityProxyModel() {}

int ZIdentityProxyModel::columnCount(const ZModelIndex &parent) const
{
    Z_ASSERT(parent.isValid() ? parent.model() == this : true);
    Z_D(const ZIdentityProxyModel);
    return d->model ? d->model->columnCount(mapToSource(parent)) : 0;
}

int ZIdentityProxyModel::rowCount(const ZModelIndex &parent) const
{
    Z_ASSERT(parent.isValid() ? parent.model() == this : true);
    Z_D(const ZIdentityProxyModel);
    return d->model ? d->model->rowCount(mapToSource(parent)) : 0;
}

bool ZIdentityProxyModel::dropMimeData(const ZMimeData *data, Zo::DropAction action, int row,
                                       int column, const ZModelIndex &parent)
{
    Z_ASSERT(parent.isValid() ? parent.model() == this : true);
    Z_D(ZIdentityProxyModel);
    return d->model ? d->model->dropMimeData(data, action, row, column, mapToSource(parent))
                    : false;
}

ZModelIndex ZIdentityProxyModel::index(int row, int column, const ZModelIndex &parent) const
{
    Z_ASSERT(parent.isValid() ? parent.model() == this : true);
    Z_D(const ZIdentityProxyModel);
    if (!d->model || !hasIndex(row, column, parent))
        return ZModelIndex();
    const ZModelIndex sourceIndex = d->model->index(row, column, mapToSource(parent));
    Z_ASSERT(sourceIndex.isValid());
    return mapFromSource(sourceIndex);
}

ZModelIndex ZIdentityProxyModel::sibling(int row, int column, const ZModelIndex &idx) const
{
    Z_D(const ZIdentityProxyModel);
    if (!d->model)
        return ZModelIndex();
    return mapFromSource(d->model->sibling(row, column, mapToSource(idx)));
}

ZModelIndex ZIdentityProxyModel::parent(const ZModelIndex &child) const
{
    Z_ASSERT(child.isValid() ? child.model() == this : true);
    return mapFromSource(mapToSource(child).parent());
}

ZVariant ZIdentityProxyModel::headerData(int section, Zo::Orientation orientation, int role) const
{
    Z_D(const ZIdentityProxyModel);
    return d->model ? d->model->headerData(section, orientation, role) : ZVariant();
}

bool ZIdentityProxyModel::insertColumns(int column, int count, const ZModelIndex &parent)
{
    Z_ASSERT(parent.isValid() ? parent.model() == this : true);
    Z_D(ZIdentityProxyModel);
    return d->model ? d->model->insertColumns(column, count, mapToSource(parent)) : false;
}

bool ZIdentityProxyModel::insertRows(int row, int count, const ZModelIndex &parent)
{
    Z_ASSERT(parent.isValid() ? parent.model() == this : true);
    Z_D(ZIdentityProxyModel);
    return d->model ? d->model->insertRows(row, count, mapToSource(parent)) : false;
}

bool ZIdentityProxyModel::removeColumns(int column, int count, const ZModelIndex &parent)
{
    Z_ASSERT(parent.isValid() ? parent.model() == this : true);
    Z_D(ZIdentityProxyModel);
    return d->model ? d->model->removeColumns(column, count, mapToSource(parent)) : false;
}

bool ZIdentityProxyModel::removeRows(int row, int count, const ZModelIndex &parent)
{
    Z_ASSERT(parent.isValid() ? parent.model() == this : true);
    Z_D(ZIdentityProxyModel);
    return d->model ? d->model->removeRows(row, count, mapToSource(parent)) : false;
}

ZModelIndex ZIdentityProxyModel::mapFromSource(const ZModelIndex &sourceIndex) const
{
    Z_D(const ZIdentityProxyModel);
    if (!d->model || !sourceIndex.isValid())
        return ZModelIndex();
    Z_ASSERT(sourceIndex.model() == d->model);
    return createIndex(sourceIndex.row(), sourceIndex.column(), sourceIndex.internalPointer());
}

ZModelIndex ZIdentityProxyModel::mapToSource(const ZModelIndex &proxyIndex) const
{
    Z_D(const ZIdentityProxyModel);
    if (!d->model || !proxyIndex.isValid())
        return ZModelIndex();
    Z_ASSERT(proxyIndex.model() == this);
    // The source's index factory is protected; naming it through this class is how a
    // derived class may reach it on another model.
    typedef ZModelIndex (ZAbstractItemModel::*CreateIndex)(int, int, void *) const;
    const CreateIndex createSourceIndex = &ZIdentityProxyModel::createIndex;
    return (d->model->*createSourceIndex)(proxyIndex.row(), proxyIndex.column(),
                                          proxyIndex.internalPointer());
}

ZItemSelection ZIdentityProxyModel::mapSelectionFromSource(const ZItemSelection &selection) const
{
    Z_D(const ZIdentityProxyModel);
    ZItemSelection proxySelection;
    if (!d->model)
        return proxySelection;
    for (const ZItemSelectionRange &range : selection) {
        proxySelection.append(
            ZItemSelectionRange(mapFromSource(range.topLeft()), mapFromSource(range.bottomRight())));
    }
    return proxySelection;
}

ZItemSelection ZIdentityProxyModel::mapSelectionToSource(const ZItemSelection &selection) const
{
    Z_D(const ZIdentityProxyModel);
    ZItemSelection sourceSelection;
    if (!d->model)
        return sourceSelection;
    for (const ZItemSelectionRange &range : selection) {
        sourceSelection.append(
            ZItemSelectionRange(mapToSource(range.topLeft()), mapToSource(range.bottomRight())));
    }
    return sourceSelection;
}

ZModelIndexList ZIdentityProxyModel::match(const ZModelIndex &start, int role,
                                           const ZVariant &value, int hits,
                                           Zo::MatchFlags flags) const
{
    Z_D(const ZIdentityProxyModel);
    ZModelIndexList proxyList;
    if (!d->model)
        return proxyList;
    const ZModelIndexList sourceList = d->model->match(mapToSource(start), role, value, hits, flags);
    for (const ZModelIndex &index : sourceList)
        proxyList.append(mapFromSource(index));
    return proxyList;
}

void ZIdentityProxyModel::setSourceModel(ZAbstractItemModel *newSourceModel)
{
    beginResetModel();

    if (ZAbstractItemModel *old = sourceModel()) {
        for (const auto &c : sourceConnections)
            ZObject::disconnect(old, c.signal, this, c.slot);
    }

    ZAbstractProxyModel::setSourceModel(newSourceModel);

    if (ZAbstractItemModel *source = sourceModel()) {
        for (const auto &c : sourceConnections)
            ZObject::connect(source, c.signal, this, c.slot);
    }

    endResetModel();
}

void ZIdentityProxyModel::_z_sourceRowsAboutToBeInserted(const ZModelIndex &parent, int start,
                                                         int end)
{
    Z_ASSERT(parent.isValid() ? parent.model() == sourceModel() : true);
    beginInsertRows(mapFromSource(parent), start, end);
}

void ZIdentityProxyModel::_z_sourceRowsInserted(const ZModelIndex &parent, int start, int end)
{
    Z_ASSERT(parent.isValid() ? parent.model() == sourceModel() : true);
    Z_UNUSED(start);
    Z_UNUSED(end);
    endInsertRows();
}

void ZIdentityProxyModel::_z_sourceRowsAboutToBeRemoved(const ZModelIndex &parent, int start,
                                                        int end)
{
    Z_ASSERT(parent.isValid() ? parent.model() == sourceModel() : true);
    beginRemoveRows(mapFromSource(parent), start, end);
}

void ZIdentityProxyModel::_z_sourceRowsRemoved(const ZModelIndex &parent, int start, int end)
{
    Z_ASSERT(parent.isValid() ? parent.model() == sourceModel() : true);
    Z_UNUSED(start);
    Z_UNUSED(end);
    endRemoveRows();
}

void ZIdentityProxyModel::_z_sourceRowsAboutToBeMoved(const ZModelIndex &sourceParent,
                                                      int sourceStart, int sourceEnd,
                                                      const ZModelIndex &destParent, int dest)
{
    Z_ASSERT(sourceParent.isValid() ? sourceParent.model() == sourceModel() : true);
    Z_ASSERT(destParent.isValid() ? destParent.model() == sourceModel() : true);
    beginMoveRows(mapFromSource(sourceParent), sourceStart, sourceEnd, mapFromSource(destParent),
                  dest);
}

void ZIdentityProxyModel::_z_sourceRowsMoved(const ZModelIndex &sourceParent, int sourceStart,
                                             int sourceEnd, const ZModelIndex &destParent,
                                             int dest)
{
    Z_UNUSED(sourceParent);
    Z_UNUSED(sourceStart);
    Z_UNUSED(sourceEnd);
    Z_UNUSED(destParent);
    Z_UNUSED(dest);
    endMoveRows();
}

void ZIdentityProxyModel::_z_sourceColumnsAboutToBeInserted(const ZModelIndex &parent, int start,
                                                            int end)
{
    Z_ASSERT(parent.isValid() ? parent.model() == sourceModel() : true);
    beginInsertColumns(mapFromSource(parent), start, end);
}

void ZIdentityProxyModel::_z_sourceColumnsInserted(const ZModelIndex &parent, int start, int end)
{
    Z_UNUSED(parent);
    Z_UNUSED(start);
    Z_UNUSED(end);
    endInsertColumns();
}

void ZIdentityProxyModel::_z_sourceColumnsAboutToBeRemoved(const ZModelIndex &parent, int start,
                                                           int end)
{
    Z_ASSERT(parent.isValid() ? parent.model() == sourceModel() : true);
    beginRemoveColumns(mapFromSource(parent), start, end);
}

void ZIdentityProxyModel::_z_sourceColumnsRemoved(const ZModelIndex &parent, int start, int end)
{
    Z_UNUSED(parent);
    Z_UNUSED(start);
    Z_UNUSED(end);
    endRemoveColumns();
}

void ZIdentityProxyModel::_z_sourceColumnsAboutToBeMoved(const ZModelIndex &sourceParent,
                                                         int sourceStart, int sourceEnd,
                                                         const ZModelIndex &destParent, int dest)
{
    Z_ASSERT(sourceParent.isValid() ? sourceParent.model() == sourceModel() : true);
    Z_ASSERT(destParent.isValid() ? destParent.model() == sourceModel() : true);
    beginMoveColumns(mapFromSource(sourceParent), sourceStart, sourceEnd,
                     mapFromSource(destParent), dest);
}

void ZIdentityProxyModel::_z_sourceColumnsMoved(const ZModelIndex &sourceParent, int sourceStart,
                                                int sourceEnd, const ZModelIndex &destParent,
                                                int dest)
{
    Z_UNUSED(sourceParent);
    Z_UNUSED(sourceStart);
    Z_UNUSED(sourceEnd);
    Z_UNUSED(destParent);
    Z_UNUSED(dest);
    endMoveColumns();
}

void ZIdentityProxyModel::_z_sourceDataChanged(const ZModelIndex &topLeft,
                                               const ZModelIndex &bottomRight,
                                               const ZVector<int> &roles)
{
    Z_ASSERT(topLeft.isValid() ? topLeft.model() == sourceModel() : true);
    Z_ASSERT(bottomRight.isValid() ? bottomRight.model() == sourceModel() : true);
    dataChanged(mapFromSource(topLeft), mapFromSource(bottomRight), roles);
}

void ZIdentityProxyModel::_z_sourceHeaderDataChanged(Zo::Orientation orientation, int first,
                                                     int last)
{
    headerDataChanged(orientation, first, last);
}

namespace {

ZList<ZPersistentModelIndex> proxyParents(const ZIdentityProxyModel *proxy,
                                          const ZList<ZPersistentModelIndex> &sourceParents)
{
    ZList<ZPersistentModelIndex> parents;
    parents.reserve(sourceParents.count());
    for (const ZPersistentModelIndex &parent : sourceParents) {
        if (!parent.isValid()) {
            parents.append(ZPersistentModelIndex());
            continue;
        }
        const ZModelIndex mappedParent = proxy->mapFromSource(parent);
        Z_ASSERT(mappedParent.isValid());
        parents.append(ZPersistentModelIndex(mappedParent));
    }
    return parents;
}

} // namespace

void ZIdentityProxyModel::_z_sourceLayoutAboutToBeChanged(
    const ZList<ZPersistentModelIndex> &sourceParents, ZAbstractItemModel::LayoutChangeHint hint)
{
    Z_D(ZIdentityProxyModel);
    const ZModelIndexList proxyPersistentIndexes = persistentIndexList();
    for (const ZModelIndex &proxyPersistentIndex : proxyPersistentIndexes) {
        d->savedProxyIndexes.append(proxyPersistentIndex);
        Z_ASSERT(proxyPersistentIndex.isValid());
        const ZPersistentModelIndex srcPersistentIndex = mapToSource(proxyPersistentIndex);
        Z_ASSERT(srcPersistentIndex.isValid());
        d->savedSourceIndexes.append(srcPersistentIndex);
    }
    layoutAboutToBeChanged(proxyParents(this, sourceParents), hint);
}

void ZIdentityProxyModel::_z_sourceLayoutChanged(const ZList<ZPersistentModelIndex> &sourceParents,
                                                 ZAbstractItemModel::LayoutChangeHint hint)
{
    Z_D(ZIdentityProxyModel);
    for (int i = 0; i < d->savedProxyIndexes.count(); ++i)
        changePersistentIndex(d->savedProxyIndexes.at(i), mapFromSource(d->savedSourceIndexes.at(i)));
    d->savedSourceIndexes.clear();
    d->savedProxyIndexes.clear();
    layoutChanged(proxyParents(this, sourceParents), hint);
}

void ZIdentityProxyModel::_z_sourceModelAboutToBeReset()
{
    beginResetModel();
}

void ZIdentityProxyModel::_z_sourceModelReset()
{
    endResetModel();
}
