// Keeping the selection right while the model changes. Persistent corners carry most of
// the state along; this adds what they cannot do:
// 1. Before rows or columns go, the current item moves off them and what leaves the
//    selection is reported.
// 2. Before rows or columns are inserted inside a range, the range is cut at the insertion
//    point so that the new ones are not selected.
// 3. Before a layout change the selection is saved item by item (row by row for a vertical
//    sort) and rebuilt as ranges afterwards; a single range over a whole large table is
//    kept as such instead.

#include "corelib/itemmodels/zitemselectionmodel.h"
#include "corelib/itemmodels/zitemselectionmodel_p.h"

#include <algorithm>

namespace {

ZVector<ZItemSelectionModelPrivate::RowSpan> rowSpansOf(const ZItemSelection &selection)
{
    ZVector<ZItemSelectionModelPrivate::RowSpan> result;
    for (const ZItemSelectionRange &range : selection) {
        if (!range.isValid() || !range.model())
            continue;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            result.append(std::make_pair(
                ZPersistentModelIndex(range.topLeft().sibling(row, range.left())),
                uint(range.width())));
        }
    }
    return result;
}

ZVector<ZPersistentModelIndex> itemsOf(const ZItemSelection &selection)
{
    ZVector<ZPersistentModelIndex> result;
    const ZList<ZModelIndex> indexes = selection.indexes();
    result.reserve(indexes.count());
    for (const ZModelIndex &index : indexes)
        result.append(ZPersistentModelIndex(index));
    return result;
}

ZItemSelection rangesFromRowSpans(const ZVector<ZItemSelectionModelPrivate::RowSpan> &spans)
{
    ZItemSelection result;
    int i = 0;
    const int n = spans.count();
    while (i < n) {
        if (!spans.at(i).first.isValid()) {
            ++i;
            continue;
        }
        const ZModelIndex tl = spans.at(i).first;
        const uint width = spans.at(i).second;
        ZModelIndex br = tl;
        ++i;
        while (i < n) {
            const ZPersistentModelIndex &next = spans.at(i).first;
            if (!next.isValid()) {
                ++i;
                continue;
            }
            if (spans.at(i).second == width && next.row() == br.row() + 1
                && next.column() == tl.column() && next.parent() == br.parent()) {
                br = next;
                ++i;
                continue;
            }
            break;
        }
        result.append(ZItemSelectionRange(tl, br.sibling(br.row(), tl.column() + int(width) - 1)));
    }
    return result;
}

ZItemSelection rangesFromItems(const ZVector<ZPersistentModelIndex> &items)
{
    // Row pieces: runs of adjacent items in one row.
    ZItemSelection pieces;
    int i = 0;
    const int n = items.count();
    while (i < n) {
        if (!items.at(i).isValid()) {
            ++i;
            continue;
        }
        const ZModelIndex tl = items.at(i);
        ZModelIndex br = tl;
        ++i;
        while (i < n) {
            const ZPersistentModelIndex &next = items.at(i);
            if (!next.isValid()) {
                ++i;
                continue;
            }
            if (next.parent() == br.parent() && next.row() == br.row()
                && next.column() == br.column() + 1) {
                br = next;
                ++i;
                continue;
            }
            break;
        }
        pieces.append(ZItemSelectionRange(tl, br));
    }

    // Stack pieces of equal columns in consecutive rows into blocks.
    ZItemSelection result;
    int p = 0;
    while (p < pieces.count()) {
        const ZModelIndex tl = pieces.at(p).topLeft();
        ZModelIndex br = pieces.at(p).bottomRight();
        ZModelIndex previous = tl;
        const ZModelIndex parent = tl.parent();
        ++p;
        while (p < pieces.count()) {
            const ZItemSelectionRange &next = pieces.at(p);
            if (next.parent() == parent && next.left() == previous.column()
                && next.right() == br.column() && next.top() == previous.row() + 1
                && next.bottom() == br.row() + 1) {
                previous = next.topLeft();
                br = next.bottomRight();
                ++p;
                continue;
            }
            break;
        }
        result.append(ZItemSelectionRange(tl, br));
    }
    return result;
}

} // namespace

void ZItemSelectionModelPrivate::rowsAboutToBeRemoved(const ZModelIndex &parent, int start,
                                                      int end)
{
    Z_Z(ZItemSelectionModel);
    ZAbstractItemModel *m = model.data();
    if (!m)
        return;
    finalize();

    if (currentIndex.isValid() && parent == currentIndex.parent() && start <= currentIndex.row()
        && currentIndex.row() <= end) {
        const ZModelIndex old = currentIndex;
        if (start > 0)
            currentIndex = m->index(start - 1, old.column(), parent);
        else if (end < m->rowCount(parent) - 1)
            currentIndex = m->index(end + 1, old.column(), parent);
        else
            currentIndex = ZModelIndex();
        const ZModelIndex current = currentIndex;
        z->currentChanged(current, old);
        z->currentRowChanged(current, old);
        if (current.column() != old.column())
            z->currentColumnChanged(current, old);
    }

    ZItemSelection deselected;
    ZItemSelection newParts;
    int i = 0;
    while (i < ranges.count()) {
        const ZItemSelectionRange range = ranges.at(i);
        if (range.topLeft().parent() != parent) {
            ZModelIndex ancestor = range.topLeft().parent();
            while (ancestor.isValid() && ancestor.parent() != parent)
                ancestor = ancestor.parent();
            if (ancestor.isValid() && start <= ancestor.row() && ancestor.row() <= end) {
                deselected.append(range);
                ranges.removeAt(i);
                continue;
            }
            ++i;
            continue;
        }
        const int top = range.top();
        const int bottom = range.bottom();
        const bool topGoes = start <= top && top <= end;
        const bool bottomGoes = start <= bottom && bottom <= end;
        if (topGoes && bottomGoes) {
            deselected.append(range);
            ranges.removeAt(i);
            continue;
        }
        if (topGoes) {
            deselected.append(
                ZItemSelectionRange(range.topLeft(), m->index(end, range.right(), parent)));
            ranges[i] = ZItemSelectionRange(m->index(end + 1, range.left(), parent),
                                            range.bottomRight());
        } else if (bottomGoes) {
            deselected.append(
                ZItemSelectionRange(m->index(start, range.left(), parent), range.bottomRight()));
            ranges[i] = ZItemSelectionRange(range.topLeft(),
                                            m->index(start - 1, range.right(), parent));
        } else if (top < start && end < bottom) {
            const ZItemSelectionRange removed(m->index(start, range.left(), parent),
                                              m->index(end, range.right(), parent));
            deselected.append(removed);
            ZItemSelection::split(range, removed, &newParts);
            ranges.removeAt(i);
            continue;
        }
        ++i;
    }
    ranges += newParts;

    if (!deselected.isEmpty())
        z->selectionChanged(ZItemSelection(), deselected);
}

void ZItemSelectionModelPrivate::columnsAboutToBeRemoved(const ZModelIndex &parent, int start,
                                                         int end)
{
    Z_Z(ZItemSelectionModel);
    ZAbstractItemModel *m = model.data();
    if (!m)
        return;

    if (currentIndex.isValid() && parent == currentIndex.parent()
        && start <= currentIndex.column() && currentIndex.column() <= end) {
        const ZModelIndex old = currentIndex;
        if (start > 0)
            currentIndex = m->index(old.row(), start - 1, parent);
        // The column count of the top level decides, as it always has.
        else if (end < m->columnCount(ZModelIndex()) - 1)
            currentIndex = m->index(old.row(), end + 1, parent);
        else
            currentIndex = ZModelIndex();
        const ZModelIndex current = currentIndex;
        z->currentChanged(current, old);
        if (current.row() != old.row())
            z->currentRowChanged(current, old);
        z->currentColumnChanged(current, old);
    }

    z->select(ZItemSelection(m->index(0, start, parent),
                             m->index(m->rowCount(parent) - 1, end, parent)),
              ZItemSelectionModel::Deselect);
    finalize();
}

// A range an insertion falls inside is split there, so that the new items stay unselected.
static void splitRangesAt(ZItemSelection &ranges, const ZAbstractItemModel *m,
                          const ZModelIndex &parent, int start, bool rows)
{
    ZItemSelection cutParts;
    int i = 0;
    while (i < ranges.count()) {
        const ZItemSelectionRange range = ranges.at(i);
        const int first = rows ? range.top() : range.left();
        const int last = rows ? range.bottom() : range.right();
        if (range.isValid() && range.parent() == parent && first < start && start <= last) {
            cutParts.append(ZItemSelectionRange(
                range.topLeft(), rows ? m->index(start - 1, range.right(), parent)
                                      : m->index(range.bottom(), start - 1, parent)));
            cutParts.append(ZItemSelectionRange(rows ? m->index(start, range.left(), parent)
                                                     : m->index(range.top(), start, parent),
                                                range.bottomRight()));
            ranges.removeAt(i);
            continue;
        }
        ++i;
    }
    ranges += cutParts;
}

void ZItemSelectionModelPrivate::rowsAboutToBeInserted(const ZModelIndex &parent, int start,
                                                       int end)
{
    Z_UNUSED(end);
    ZAbstractItemModel *m = model.data();
    if (!m)
        return;
    finalize();
    splitRangesAt(ranges, m, parent, start, true);
}

void ZItemSelectionModelPrivate::columnsAboutToBeInserted(const ZModelIndex &parent, int start,
                                                          int end)
{
    Z_UNUSED(end);
    ZAbstractItemModel *m = model.data();
    if (!m)
        return;
    finalize();
    splitRangesAt(ranges, m, parent, start, false);
}

void ZItemSelectionModelPrivate::layoutAboutToBeChanged(ZAbstractItemModel::LayoutChangeHint hint)
{
    savedPersistentIndexes.clear();
    savedPersistentCurrentIndexes.clear();
    savedPersistentRowLengths.clear();
    savedPersistentCurrentRowLengths.clear();

    ZAbstractItemModel *m = model.data();
    if (m && ranges.isEmpty() && currentSelection.count() == 1) {
        const ZItemSelectionRange range = currentSelection.at(0);
        const ZModelIndex parent = range.parent();
        tableRowCount = m->rowCount(parent);
        tableColCount = m->columnCount(parent);
        if (zint64(tableRowCount) * tableColCount > 1000 && range.top() == 0 && range.left() == 0
            && range.bottom() == tableRowCount - 1 && range.right() == tableColCount - 1) {
            tableSelected = true;
            tableParent = parent;
            return;
        }
    }
    tableSelected = false;

    if (hint == ZAbstractItemModel::VerticalSortHint) {
        savedPersistentRowLengths = rowSpansOf(ranges);
        savedPersistentCurrentRowLengths = rowSpansOf(currentSelection);
    } else {
        savedPersistentIndexes = itemsOf(ranges);
        savedPersistentCurrentIndexes = itemsOf(currentSelection);
    }
}

void ZItemSelectionModelPrivate::layoutChanged(ZAbstractItemModel::LayoutChangeHint hint)
{
    ZAbstractItemModel *m = model.data();
    if (tableSelected && m && m->columnCount(tableParent) == tableColCount
        && m->rowCount(tableParent) == tableRowCount) {
        ranges.clear();
        currentSelection.clear();
        const ZModelIndex parent = tableParent;
        currentSelection.append(ZItemSelectionRange(
            m->index(0, 0, parent), m->index(tableRowCount - 1, tableColCount - 1, parent)));
        tableParent = ZModelIndex();
        tableSelected = false;
        return;
    }

    if (hint != ZAbstractItemModel::VerticalSortHint) {
        if (savedPersistentIndexes.isEmpty() && savedPersistentCurrentIndexes.isEmpty())
            return;
    } else if (savedPersistentRowLengths.isEmpty() && savedPersistentCurrentRowLengths.isEmpty()) {
        return;
    }

    ranges.clear();
    currentSelection.clear();

    if (hint == ZAbstractItemModel::VerticalSortHint) {
        std::stable_sort(savedPersistentRowLengths.begin(), savedPersistentRowLengths.end());
        std::stable_sort(savedPersistentCurrentRowLengths.begin(),
                         savedPersistentCurrentRowLengths.end());
        ranges = rangesFromRowSpans(savedPersistentRowLengths);
        currentSelection = rangesFromRowSpans(savedPersistentCurrentRowLengths);
        savedPersistentRowLengths.clear();
        savedPersistentCurrentRowLengths.clear();
    } else {
        std::stable_sort(savedPersistentIndexes.begin(), savedPersistentIndexes.end());
        std::stable_sort(savedPersistentCurrentIndexes.begin(),
                         savedPersistentCurrentIndexes.end());
        ranges = rangesFromItems(savedPersistentIndexes);
        currentSelection = rangesFromItems(savedPersistentCurrentIndexes);
        savedPersistentIndexes.clear();
        savedPersistentCurrentIndexes.clear();
    }
}
