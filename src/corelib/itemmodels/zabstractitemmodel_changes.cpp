// The structural change protocol: begin/end pairs, their signals, and the upkeep of
// persistent indexes across insertions, removals, moves and resets.

#include "corelib/itemmodels/zabstractitemmodel.h"
#include "corelib/itemmodels/zabstractitemmodel_p.h"

#include "corelib/io/zdebug.h"
#include "corelib/kernel/zmetaobject.h"

namespace {
inline int positionOf(const ZModelIndex &index, Zo::Orientation orientation)
{
    return orientation == Zo::Vertical ? index.row() : index.column();
}

void removeFirst(ZVector<ZPersistentModelIndexData *> &vector, ZPersistentModelIndexData *data)
{
    const int i = vector.indexOf(data);
    if (i >= 0)
        vector.remove(i);
}
} // namespace

// ---- table upkeep ----

void ZAbstractItemModelPrivate::killPersistentData(ZPersistentModelIndexData *data)
{
    data->index = ZModelIndex();
    data->model = nullptr;
    // Dead data may be deleted before a pending change ends: that change must not see it.
    for (int i = movedStack.size() - 1; i >= 0; --i)
        removeFirst(movedStack[i], data);
    for (int i = invalidatedStack.size() - 1; i >= 0; --i)
        removeFirst(invalidatedStack[i], data);
}

namespace {
// Takes out the entry of exactly this data, leaving others under the same key in place.
bool takeEntry(ZHash<ZModelIndex, ZPersistentModelIndexData *> &table, ZPersistentModelIndexData *data)
{
    auto it = table.find(data->index);
    while (it != table.end() && it.key() == data->index) {
        if (it.value() == data) {
            table.erase(it);
            return true;
        }
        ++it;
    }
    // Not beside its key (the table was changed behind the model's back): look everywhere,
    // a stale pointer must not stay behind.
    for (it = table.begin(); it != table.end(); ++it) {
        if (it.value() == data) {
            table.erase(it);
            return true;
        }
    }
    return false;
}
} // namespace

void ZAbstractItemModelPrivate::invalidatePersistentIndexes()
{
    const ZVector<ZPersistentModelIndexData *> all = ZVector<ZPersistentModelIndexData *>::fromList(
        persistentIndexes.values());
    persistentIndexes.clear();
    for (ZPersistentModelIndexData *data : all)
        killPersistentData(data);
}

void ZAbstractItemModelPrivate::invalidatePersistentIndex(const ZModelIndex &index)
{
    auto it = persistentIndexes.find(index);
    if (it == persistentIndexes.end())
        return;
    ZPersistentModelIndexData *data = it.value();
    persistentIndexes.erase(it);
    killPersistentData(data);
}

void ZAbstractItemModelPrivate::removePersistentIndexData(ZPersistentModelIndexData *data)
{
    if (data->index.isValid()) {
        const bool removed = takeEntry(persistentIndexes, data);
        Z_ASSERT_X(removed, "ZAbstractItemModel", "persistent data missing from its model's table");
        Z_UNUSED(removed);
    }
    for (int i = movedStack.size() - 1; i >= 0; --i)
        removeFirst(movedStack[i], data);
    for (int i = invalidatedStack.size() - 1; i >= 0; --i)
        removeFirst(invalidatedStack[i], data);
}

void ZAbstractItemModelPrivate::replacePersistentData(ZPersistentModelIndexData *data, int row, int column,
                                                      const ZModelIndex &parent, const char *operation)
{
    Z_Z(ZAbstractItemModel);
    takeEntry(persistentIndexes, data);
    data->index = z->index(row, column, parent);
    if (data->index.isValid()) {
        appendPersistentEntry(data->index, data);
    } else {
        killPersistentData(data);
        ZMessageLogger(__FILE__, __LINE__, Z_FUNC_INFO).warning()
            << operation << row << ',' << column << ") in model" << static_cast<const ZObject *>(z);
    }
}

// ---- insertions and removals ----

void ZAbstractItemModelPrivate::collectInsertion(const ZModelIndex &parent, int first, Zo::Orientation orientation)
{
    Z_Z(ZAbstractItemModel);
    ZVector<ZPersistentModelIndexData *> moved;
    const int count = orientation == Zo::Vertical ? z->rowCount(parent) : z->columnCount(parent);
    if (first < count) {
        for (auto it = persistentIndexes.constBegin(); it != persistentIndexes.constEnd(); ++it) {
            ZPersistentModelIndexData *data = it.value();
            const ZModelIndex &index = data->index;
            if (index.isValid() && positionOf(index, orientation) >= first && index.parent() == parent)
                moved.append(data);
        }
    }
    movedStack.append(moved);
}

void ZAbstractItemModelPrivate::finishInsertion(const ZModelIndex &parent, int first, int last,
                                                Zo::Orientation orientation, const char *operation)
{
    const ZVector<ZPersistentModelIndexData *> moved = movedStack.takeLast();
    const int count = last - first + 1;
    for (ZPersistentModelIndexData *data : moved) {
        const int row = data->index.row() + (orientation == Zo::Vertical ? count : 0);
        const int column = data->index.column() + (orientation == Zo::Horizontal ? count : 0);
        replacePersistentData(data, row, column, parent, operation);
    }
}

void ZAbstractItemModelPrivate::collectRemoval(const ZModelIndex &parent, int first, int last,
                                               Zo::Orientation orientation)
{
    ZVector<ZPersistentModelIndexData *> moved;
    ZVector<ZPersistentModelIndexData *> invalidated;
    for (auto it = persistentIndexes.constBegin(); it != persistentIndexes.constEnd(); ++it) {
        ZPersistentModelIndexData *data = it.value();
        ZModelIndex current = data->index;
        bool own = true;
        while (current.isValid()) {
            const ZModelIndex currentParent = current.parent();
            if (currentParent == parent) {
                const int position = positionOf(current, orientation);
                if (own && position > last)
                    moved.append(data);
                else if (first <= position && position <= last)
                    invalidated.append(data);
                break;
            }
            current = currentParent;
            own = false;
        }
    }
    movedStack.append(moved);
    invalidatedStack.append(invalidated);
}

void ZAbstractItemModelPrivate::finishRemoval(const ZModelIndex &parent, int first, int last,
                                              Zo::Orientation orientation, const char *operation)
{
    const ZVector<ZPersistentModelIndexData *> moved = movedStack.takeLast();
    const int count = last - first + 1;
    for (ZPersistentModelIndexData *data : moved) {
        const int row = data->index.row() - (orientation == Zo::Vertical ? count : 0);
        const int column = data->index.column() - (orientation == Zo::Horizontal ? count : 0);
        replacePersistentData(data, row, column, parent, operation);
    }
    const ZVector<ZPersistentModelIndexData *> invalidated = invalidatedStack.takeLast();
    for (ZPersistentModelIndexData *data : invalidated) {
        takeEntry(persistentIndexes, data);
        killPersistentData(data);
    }
}

void ZAbstractItemModelPrivate::rowsAboutToBeInserted(const ZModelIndex &parent, int first, int)
{
    collectInsertion(parent, first, Zo::Vertical);
}

void ZAbstractItemModelPrivate::rowsInserted(const ZModelIndex &parent, int first, int last)
{
    finishInsertion(parent, first, last, Zo::Vertical, "ZAbstractItemModel::endInsertRows:  Invalid index (");
}

void ZAbstractItemModelPrivate::rowsAboutToBeRemoved(const ZModelIndex &parent, int first, int last)
{
    collectRemoval(parent, first, last, Zo::Vertical);
}

void ZAbstractItemModelPrivate::rowsRemoved(const ZModelIndex &parent, int first, int last)
{
    finishRemoval(parent, first, last, Zo::Vertical, "ZAbstractItemModel::endRemoveRows:  Invalid index (");
}

void ZAbstractItemModelPrivate::columnsAboutToBeInserted(const ZModelIndex &parent, int first, int)
{
    collectInsertion(parent, first, Zo::Horizontal);
}

void ZAbstractItemModelPrivate::columnsInserted(const ZModelIndex &parent, int first, int last)
{
    finishInsertion(parent, first, last, Zo::Horizontal,
                    "ZAbstractItemModel::endInsertColumns:  Invalid index (");
}

void ZAbstractItemModelPrivate::columnsAboutToBeRemoved(const ZModelIndex &parent, int first, int last)
{
    collectRemoval(parent, first, last, Zo::Horizontal);
}

void ZAbstractItemModelPrivate::columnsRemoved(const ZModelIndex &parent, int first, int last)
{
    finishRemoval(parent, first, last, Zo::Horizontal, "ZAbstractItemModel::endRemoveColumns:  Invalid index (");
}

// ---- moves ----

bool ZAbstractItemModelPrivate::allowMove(const ZModelIndex &srcParent, int first, int last,
                                          const ZModelIndex &destinationParent, int destinationChild,
                                          Zo::Orientation orientation)
{
    if (destinationParent == srcParent)
        return destinationChild < first || destinationChild > last + 1;

    // A move into one of the moved items, or below one, is refused.
    ZModelIndex current = destinationParent;
    int position = positionOf(destinationParent, orientation);
    for (;;) {
        if (current == srcParent)
            return !(first <= position && position <= last);
        if (!current.isValid())
            return true;
        position = positionOf(current, orientation);
        current = current.parent();
    }
}

void ZAbstractItemModelPrivate::itemsAboutToBeMoved(const ZModelIndex &srcParent, int srcFirst, int srcLast,
                                                    const ZModelIndex &destinationParent, int destinationChild,
                                                    Zo::Orientation orientation)
{
    ZVector<ZPersistentModelIndexData *> explicitlyMoved;
    ZVector<ZPersistentModelIndexData *> source;
    ZVector<ZPersistentModelIndexData *> destination;
    const bool sameParent = (srcParent == destinationParent);
    const bool movingUp = (srcFirst > destinationChild);

    for (auto it = persistentIndexes.constBegin(); it != persistentIndexes.constEnd(); ++it) {
        ZPersistentModelIndexData *data = it.value();
        const ZModelIndex &index = data->index;
        if (!index.isValid())
            continue;
        const ZModelIndex parent = index.parent();
        if (parent != srcParent && parent != destinationParent)
            continue;
        const int position = positionOf(index, orientation);

        if (!sameParent && parent == destinationParent) {
            if (position >= destinationChild)
                destination.append(data);
            continue;
        }
        if (sameParent && movingUp && position < destinationChild)
            continue;
        if (sameParent && !movingUp && position < srcFirst)
            continue;
        if (!sameParent && position < srcFirst)
            continue;
        if (sameParent && position > srcLast && position >= destinationChild)
            continue;
        if (srcFirst <= position && position <= srcLast)
            explicitlyMoved.append(data);
        else
            source.append(data);
    }
    movedStack.append(explicitlyMoved);
    movedStack.append(source);
    movedStack.append(destination);
}

void ZAbstractItemModelPrivate::itemsMoved(const ZModelIndex &srcParent, int srcFirst, int srcLast,
                                           const ZModelIndex &destinationParent, int destinationChild,
                                           Zo::Orientation orientation)
{
    const ZVector<ZPersistentModelIndexData *> destination = movedStack.takeLast();
    const ZVector<ZPersistentModelIndexData *> source = movedStack.takeLast();
    const ZVector<ZPersistentModelIndexData *> explicitlyMoved = movedStack.takeLast();

    const bool sameParent = (srcParent == destinationParent);
    const bool movingUp = (srcFirst > destinationChild);
    const int count = srcLast - srcFirst + 1;
    const int explicitChange = (!sameParent || movingUp) ? destinationChild - srcFirst
                                                          : destinationChild - srcLast - 1;
    const int sourceChange = (sameParent && movingUp) ? count : -count;
    const int destinationChange = count;

    movePersistentIndexes(explicitlyMoved, explicitChange, destinationParent, orientation);
    movePersistentIndexes(source, sourceChange, srcParent, orientation);
    movePersistentIndexes(destination, destinationChange, destinationParent, orientation);
}

void ZAbstractItemModelPrivate::movePersistentIndexes(const ZVector<ZPersistentModelIndexData *> &indexes,
                                                      int change, const ZModelIndex &parent,
                                                      Zo::Orientation orientation)
{
    for (ZPersistentModelIndexData *data : indexes) {
        int row = data->index.row();
        int column = data->index.column();
        if (orientation == Zo::Vertical)
            row += change;
        else
            column += change;
        replacePersistentData(data, row, column, parent, "ZAbstractItemModel::endMoveRows:  Invalid index (");
    }
}

// ---- begin and end operations ----

void ZAbstractItemModel::beginInsertRows(const ZModelIndex &parent, int first, int last)
{
    Z_ASSERT(first >= 0);
    Z_ASSERT(last >= first);
    Z_D(ZAbstractItemModel);
    d->pendingChanges.push_back(ZAbstractItemModelPrivate::ChangeRecord(parent, first, last));
    rowsAboutToBeInserted(parent, first, last, ZPrivateSignal());
    d->rowsAboutToBeInserted(parent, first, last);
}

void ZAbstractItemModel::endInsertRows()
{
    Z_D(ZAbstractItemModel);
    const ZAbstractItemModelPrivate::ChangeRecord change = d->takeLastChange();
    d->rowsInserted(change.parent, change.first, change.last);
    rowsInserted(change.parent, change.first, change.last, ZPrivateSignal());
}

void ZAbstractItemModel::beginRemoveRows(const ZModelIndex &parent, int first, int last)
{
    Z_ASSERT(first >= 0);
    Z_ASSERT(last >= first);
    Z_D(ZAbstractItemModel);
    d->pendingChanges.push_back(ZAbstractItemModelPrivate::ChangeRecord(parent, first, last));
    rowsAboutToBeRemoved(parent, first, last, ZPrivateSignal());
    d->rowsAboutToBeRemoved(parent, first, last);
}

void ZAbstractItemModel::endRemoveRows()
{
    Z_D(ZAbstractItemModel);
    const ZAbstractItemModelPrivate::ChangeRecord change = d->takeLastChange();
    d->rowsRemoved(change.parent, change.first, change.last);
    rowsRemoved(change.parent, change.first, change.last, ZPrivateSignal());
}

void ZAbstractItemModel::beginInsertColumns(const ZModelIndex &parent, int first, int last)
{
    Z_ASSERT(first >= 0);
    Z_ASSERT(last >= first);
    Z_D(ZAbstractItemModel);
    d->pendingChanges.push_back(ZAbstractItemModelPrivate::ChangeRecord(parent, first, last));
    columnsAboutToBeInserted(parent, first, last, ZPrivateSignal());
    d->columnsAboutToBeInserted(parent, first, last);
}

void ZAbstractItemModel::endInsertColumns()
{
    Z_D(ZAbstractItemModel);
    const ZAbstractItemModelPrivate::ChangeRecord change = d->takeLastChange();
    d->columnsInserted(change.parent, change.first, change.last);
    columnsInserted(change.parent, change.first, change.last, ZPrivateSignal());
}

void ZAbstractItemModel::beginRemoveColumns(const ZModelIndex &parent, int first, int last)
{
    Z_ASSERT(first >= 0);
    Z_ASSERT(last >= first);
    Z_D(ZAbstractItemModel);
    d->pendingChanges.push_back(ZAbstractItemModelPrivate::ChangeRecord(parent, first, last));
    columnsAboutToBeRemoved(parent, first, last, ZPrivateSignal());
    d->columnsAboutToBeRemoved(parent, first, last);
}

void ZAbstractItemModel::endRemoveColumns()
{
    Z_D(ZAbstractItemModel);
    const ZAbstractItemModelPrivate::ChangeRecord change = d->takeLastChange();
    d->columnsRemoved(change.parent, change.first, change.last);
    columnsRemoved(change.parent, change.first, change.last, ZPrivateSignal());
}

namespace {
typedef ZAbstractItemModelPrivate::ChangeRecord ChangeRecord;

void pushMoveRecords(ZAbstractItemModelPrivate *d, const ZModelIndex &sourceParent, int sourceFirst, int sourceLast,
                     const ZModelIndex &destinationParent, int destinationChild, Zo::Orientation orientation)
{
    ChangeRecord source(sourceParent, sourceFirst, sourceLast);
    source.parentShifts = sourceParent.isValid() && positionOf(sourceParent, orientation) >= destinationChild
                          && sourceParent.parent() == destinationParent;
    ChangeRecord destination(destinationParent, destinationChild, destinationChild + sourceLast - sourceFirst);
    destination.parentShifts = destinationParent.isValid() && positionOf(destinationParent, orientation) >= sourceLast
                               && destinationParent.parent() == sourceParent;
    d->pendingChanges.push_back(source);
    d->pendingChanges.push_back(destination);
}

ZModelIndex adjustedParent(ZAbstractItemModelPrivate *d, const ChangeRecord &record, int shift,
                           Zo::Orientation orientation)
{
    if (!record.parentShifts)
        return record.parent;
    const ZModelIndex &p = record.parent;
    if (orientation == Zo::Vertical)
        return d->createIndex(p.row() + shift, p.column(), p.internalPointer());
    return d->createIndex(p.row(), p.column() + shift, p.internalPointer());
}
} // namespace

bool ZAbstractItemModel::beginMoveRows(const ZModelIndex &sourceParent, int sourceFirst, int sourceLast,
                                       const ZModelIndex &destinationParent, int destinationChild)
{
    Z_ASSERT(sourceFirst >= 0);
    Z_ASSERT(sourceLast >= sourceFirst);
    Z_ASSERT(destinationChild >= 0);
    Z_D(ZAbstractItemModel);
    if (!d->allowMove(sourceParent, sourceFirst, sourceLast, destinationParent, destinationChild, Zo::Vertical))
        return false;
    pushMoveRecords(d, sourceParent, sourceFirst, sourceLast, destinationParent, destinationChild, Zo::Vertical);
    rowsAboutToBeMoved(sourceParent, sourceFirst, sourceLast, destinationParent, destinationChild,
                            ZPrivateSignal());
    d->itemsAboutToBeMoved(sourceParent, sourceFirst, sourceLast, destinationParent, destinationChild,
                           Zo::Vertical);
    return true;
}

void ZAbstractItemModel::endMoveRows()
{
    Z_D(ZAbstractItemModel);
    const ChangeRecord destination = d->takeLastChange();
    const ChangeRecord source = d->takeLastChange();
    const int count = source.last - source.first + 1;
    const ZModelIndex adjustedSource = adjustedParent(d, source, count, Zo::Vertical);
    const ZModelIndex adjustedDestination = adjustedParent(d, destination, -count, Zo::Vertical);
    d->itemsMoved(adjustedSource, source.first, source.last, adjustedDestination, destination.first, Zo::Vertical);
    rowsMoved(adjustedSource, source.first, source.last, adjustedDestination, destination.first,
                   ZPrivateSignal());
}

bool ZAbstractItemModel::beginMoveColumns(const ZModelIndex &sourceParent, int sourceFirst, int sourceLast,
                                          const ZModelIndex &destinationParent, int destinationChild)
{
    Z_ASSERT(sourceFirst >= 0);
    Z_ASSERT(sourceLast >= sourceFirst);
    Z_ASSERT(destinationChild >= 0);
    Z_D(ZAbstractItemModel);
    if (!d->allowMove(sourceParent, sourceFirst, sourceLast, destinationParent, destinationChild, Zo::Horizontal))
        return false;
    pushMoveRecords(d, sourceParent, sourceFirst, sourceLast, destinationParent, destinationChild, Zo::Horizontal);
    d->itemsAboutToBeMoved(sourceParent, sourceFirst, sourceLast, destinationParent, destinationChild,
                           Zo::Horizontal);
    columnsAboutToBeMoved(sourceParent, sourceFirst, sourceLast, destinationParent, destinationChild,
                               ZPrivateSignal());
    return true;
}

void ZAbstractItemModel::endMoveColumns()
{
    Z_D(ZAbstractItemModel);
    const ChangeRecord destination = d->takeLastChange();
    const ChangeRecord source = d->takeLastChange();
    const int count = source.last - source.first + 1;
    const ZModelIndex adjustedSource = adjustedParent(d, source, count, Zo::Horizontal);
    const ZModelIndex adjustedDestination = adjustedParent(d, destination, -count, Zo::Horizontal);
    d->itemsMoved(adjustedSource, source.first, source.last, adjustedDestination, destination.first,
                  Zo::Horizontal);
    columnsMoved(adjustedSource, source.first, source.last, adjustedDestination, destination.first,
                      ZPrivateSignal());
}

void ZAbstractItemModel::beginResetModel()
{
    modelAboutToBeReset(ZPrivateSignal());
}

void ZAbstractItemModel::endResetModel()
{
    Z_D(ZAbstractItemModel);
    d->invalidatePersistentIndexes();
    ZMetaObject::invokeMethod(this, "resetInternalData", Zo::AutoConnection);
    modelReset(ZPrivateSignal());
}

void ZAbstractItemModel::reset()
{
    beginResetModel();
    endResetModel();
}

// ---- persistent indexes moved by the subclass ----

void ZAbstractItemModel::changePersistentIndex(const ZModelIndex &from, const ZModelIndex &to)
{
    Z_D(ZAbstractItemModel);
    if (d->persistentIndexes.isEmpty())
        return;
    auto it = d->persistentIndexes.find(from);
    if (it == d->persistentIndexes.end())
        return;
    ZPersistentModelIndexData *data = it.value();
    d->persistentIndexes.erase(it);
    data->index = to;
    if (to.isValid())
        d->appendPersistentEntry(to, data);
    else
        d->killPersistentData(data);
}

void ZAbstractItemModel::changePersistentIndexList(const ZModelIndexList &from, const ZModelIndexList &to)
{
    Z_D(ZAbstractItemModel);
    Z_ASSERT(from.size() == to.size());
    if (d->persistentIndexes.isEmpty())
        return;
    // Re-inserted only after the whole list, so that exchanges (A to B, B to A) work.
    ZVector<ZPersistentModelIndexData *> kept;
    const int n = zMin(from.size(), to.size());
    for (int i = 0; i < n; ++i) {
        if (from.at(i) == to.at(i))
            continue;
        auto it = d->persistentIndexes.find(from.at(i));
        if (it == d->persistentIndexes.end())
            continue;
        ZPersistentModelIndexData *data = it.value();
        d->persistentIndexes.erase(it);
        data->index = to.at(i);
        if (data->index.isValid())
            kept.append(data);
        else
            d->killPersistentData(data);
    }
    for (ZPersistentModelIndexData *data : kept)
        d->appendPersistentEntry(data->index, data);
}

ZModelIndexList ZAbstractItemModel::persistentIndexList() const
{
    Z_D(const ZAbstractItemModel);
    ZModelIndexList result;
    result.reserve(d->persistentIndexes.size());
    for (auto it = d->persistentIndexes.constBegin(); it != d->persistentIndexes.constEnd(); ++it)
        result.append(it.value()->index);
    return result;
}
