#ifndef ZABSTRACTITEMMODEL_P_H
#define ZABSTRACTITEMMODEL_P_H

// Private data of every item model; the proxies' private data derive from it.

#include "corelib/itemmodels/zabstractitemmodel.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/thread/zatomic.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zvector.h"

#include <vector>

// Shared by every handle on one item; the model rewrites index and clears model, the last
// handle deletes it.
class Z_CORE_EXPORT ZPersistentModelIndexData
{
public:
    ZPersistentModelIndexData() : model(nullptr) {}
    explicit ZPersistentModelIndexData(const ZModelIndex &idx) : index(idx), model(idx.model()) {}

    ZModelIndex index;
    ZAtomicInt refCount;
    const ZAbstractItemModel *model;

    // The oldest data registered for a valid index, or new data (count 0) put in the table.
    static ZPersistentModelIndexData *obtain(const ZModelIndex &index);
    // Unregisters live data from its model, then deletes it. The count must be 0.
    static void dispose(ZPersistentModelIndexData *data);
};

class Z_CORE_EXPORT ZAbstractItemModelPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZAbstractItemModel)

public:
    ZAbstractItemModelPrivate();
    ~ZAbstractItemModelPrivate() override;

    inline ZModelIndex createIndex(int row, int column, void *data = nullptr) const
    {
        return z_func()->createIndex(row, column, data);
    }
    inline ZModelIndex createIndex(int row, int column, zuintptr id) const
    {
        return z_func()->createIndex(row, column, id);
    }

    // Row and column in range is not checked: only that the index is this model's.
    inline bool indexValid(const ZModelIndex &index) const
    {
        return (index.row() >= 0) && (index.column() >= 0) && (index.model() == z_func());
    }

    static const ZHash<int, ZByteArray> &defaultRoleNames();
    // The shared model without rows or columns; null once it was destroyed at exit.
    static ZAbstractItemModel *staticEmptyModel();
    static bool variantLessThan(const ZVariant &v1, const ZVariant &v2);

    // Change bookkeeping: each begin collects the persistent data the change affects.
    void rowsAboutToBeInserted(const ZModelIndex &parent, int first, int last);
    void rowsInserted(const ZModelIndex &parent, int first, int last);
    void rowsAboutToBeRemoved(const ZModelIndex &parent, int first, int last);
    void rowsRemoved(const ZModelIndex &parent, int first, int last);
    void columnsAboutToBeInserted(const ZModelIndex &parent, int first, int last);
    void columnsInserted(const ZModelIndex &parent, int first, int last);
    void columnsAboutToBeRemoved(const ZModelIndex &parent, int first, int last);
    void columnsRemoved(const ZModelIndex &parent, int first, int last);
    void itemsAboutToBeMoved(const ZModelIndex &srcParent, int srcFirst, int srcLast,
                             const ZModelIndex &destinationParent, int destinationChild,
                             Zo::Orientation orientation);
    void itemsMoved(const ZModelIndex &srcParent, int srcFirst, int srcLast,
                    const ZModelIndex &destinationParent, int destinationChild, Zo::Orientation orientation);
    void movePersistentIndexes(const ZVector<ZPersistentModelIndexData *> &indexes, int change,
                               const ZModelIndex &parent, Zo::Orientation orientation);
    bool allowMove(const ZModelIndex &srcParent, int srcFirst, int srcLast,
                   const ZModelIndex &destinationParent, int destinationChild, Zo::Orientation orientation);

    void invalidatePersistentIndexes();
    void invalidatePersistentIndex(const ZModelIndex &index);
    void removePersistentIndexData(ZPersistentModelIndexData *data);

    // Puts data behind every entry already under the key, so lookups keep finding the oldest.
    void appendPersistentEntry(const ZModelIndex &key, ZPersistentModelIndexData *data);

    void doSetSupportedDragActions(Zo::DropActions actions) { dragActionsOverride = actions; }
    void doSetRoleNames(const ZHash<int, ZByteArray> &table) { roleNameTable = table; }

    struct ChangeRecord
    {
        ChangeRecord() : first(-1), last(-1), parentShifts(false) {}
        ChangeRecord(const ZModelIndex &p, int f, int l) : parent(p), first(f), last(l), parentShifts(false) {}
        ZModelIndex parent;
        int first;
        int last;
        // Moves only: the parent itself changes position once the move is done.
        bool parentShifts;
    };

    // A plain stack: g++ 12 at -O3 reports a false overflow when these records are appended
    // to a ZVector.
    std::vector<ChangeRecord> pendingChanges;
    ChangeRecord takeLastChange()
    {
        ChangeRecord change = pendingChanges.back();
        pendingChanges.pop_back();
        return change;
    }
    ZHash<ZModelIndex, ZPersistentModelIndexData *> persistentIndexes;
    ZVector<ZVector<ZPersistentModelIndexData *>> movedStack;
    ZVector<ZVector<ZPersistentModelIndexData *>> invalidatedStack;
    Zo::DropActions dragActionsOverride;
    ZHash<int, ZByteArray> roleNameTable;

private:
    // Makes live data dead and strikes it from every pending change, so the end of an
    // outer change never touches it again (it may be deleted before then).
    void killPersistentData(ZPersistentModelIndexData *data);
    void replacePersistentData(ZPersistentModelIndexData *data, int row, int column, const ZModelIndex &parent,
                               const char *operation);
    void collectInsertion(const ZModelIndex &parent, int first, Zo::Orientation orientation);
    void collectRemoval(const ZModelIndex &parent, int first, int last, Zo::Orientation orientation);
    void finishInsertion(const ZModelIndex &parent, int first, int last, Zo::Orientation orientation,
                         const char *operation);
    void finishRemoval(const ZModelIndex &parent, int first, int last, Zo::Orientation orientation,
                       const char *operation);
};

#endif // ZABSTRACTITEMMODEL_P_H
