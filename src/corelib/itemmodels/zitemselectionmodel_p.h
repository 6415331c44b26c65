#ifndef ZITEMSELECTIONMODEL_P_H
#define ZITEMSELECTIONMODEL_P_H

// Private data of the item selection model. The selection is kept in two parts: the
// committed ranges, and the pending ranges of the latest command with that command. The
// effective selection is the committed one merged with the pending one; nothing stores it.

#include "corelib/itemmodels/zitemselectionmodel.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/tools/zpointer.h"
#include "corelib/tools/zvector.h"

#include <utility>

// Cuts every range of list that intersects cut: the pieces go to the end of the list and
// the cut range leaves its place, where the walk then stays.
void zo_cutSelectionAround(ZItemSelection &list, const ZItemSelectionRange &cut);

class ZItemSelectionModelPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZItemSelectionModel)

public:
    typedef std::pair<ZPersistentModelIndex, uint> RowSpan;

    ZItemSelectionModelPrivate() {}

    // Stores the model and follows its changes; a null model is stored unconnected.
    void initModel(ZAbstractItemModel *model);

    ZItemSelection expandSelection(const ZItemSelection &selection,
                                   ZItemSelectionModel::SelectionFlags command) const;
    ZItemSelection effectiveSelection() const
    {
        ZItemSelection result = ranges;
        result.merge(currentSelection, currentCommand);
        return result;
    }
    void finalize()
    {
        ranges.merge(currentSelection, currentCommand);
        currentSelection.clear();
    }
    void removeInvalidRanges();

    // Upkeep across model changes.
    void rowsAboutToBeRemoved(const ZModelIndex &parent, int start, int end);
    void columnsAboutToBeRemoved(const ZModelIndex &parent, int start, int end);
    void rowsAboutToBeInserted(const ZModelIndex &parent, int start, int end);
    void columnsAboutToBeInserted(const ZModelIndex &parent, int start, int end);
    void layoutAboutToBeChanged(ZAbstractItemModel::LayoutChangeHint hint);
    void layoutChanged(ZAbstractItemModel::LayoutChangeHint hint);

    ZPointer<ZAbstractItemModel> model;
    ZItemSelection ranges;
    ZItemSelection currentSelection;
    ZPersistentModelIndex currentIndex;
    ZItemSelectionModel::SelectionFlags currentCommand;
    ZVector<ZPersistentModelIndex> savedPersistentIndexes;
    ZVector<ZPersistentModelIndex> savedPersistentCurrentIndexes;
    ZVector<RowSpan> savedPersistentRowLengths;
    ZVector<RowSpan> savedPersistentCurrentRowLengths;
    // A single range over a whole large table is restored as such after a layout change.
    bool tableSelected = false;
    ZPersistentModelIndex tableParent;
    int tableColCount = 0;
    int tableRowCount = 0;
};

#endif // ZITEMSELECTIONMODEL_P_H
