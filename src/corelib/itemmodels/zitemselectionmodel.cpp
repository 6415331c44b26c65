// The item selection model: commands, the current index, queries and change signals.
//
// 1. Every command without Current first commits the pending selection; a command with
//    Current replaces the pending part while the committed one stays.
// 2. The pending command keeps its value after a commit; with an empty pending selection
//    it changes no answer.
// 3. Queries and widening need the model. Once the model is gone (or was never given)
//    they answer false, empty lists, and leave a selection unwidened.

#include "corelib/itemmodels/zitemselectionmodel.h"
#include "corelib/itemmodels/zitemselectionmodel_p.h"

#include <set>
#include <utility>

void ZItemSelectionModelPrivate::initModel(ZAbstractItemModel *m)
{
    Z_Z(ZItemSelectionModel);
    model = m;
    if (!m)
        return;
    static const struct
    {
        const char *signal;
        const char *slot;
    } connections[] = {
        {SIGNAL(rowsAboutToBeRemoved(ZModelIndex, int, int)),
         SLOT(_z_rowsAboutToBeRemoved(ZModelIndex, int, int))},
        {SIGNAL(columnsAboutToBeRemoved(ZModelIndex, int, int)),
         SLOT(_z_columnsAboutToBeRemoved(ZModelIndex, int, int))},
        {SIGNAL(rowsAboutToBeInserted(ZModelIndex, int, int)),
         SLOT(_z_rowsAboutToBeInserted(ZModelIndex, int, int))},
        {SIGNAL(columnsAboutToBeInserted(ZModelIndex, int, int)),
         SLOT(_z_columnsAboutToBeInserted(ZModelIndex, int, int))},
        {SIGNAL(rowsAboutToBeMoved(ZModelIndex, int, int, ZModelIndex, int)),
         SLOT(_z_layoutAboutToBeChanged())},
        {SIGNAL(columnsAboutToBeMoved(ZModelIndex, int, int, ZModelIndex, int)),
         SLOT(_z_layoutAboutToBeChanged())},
        {SIGNAL(rowsMoved(ZModelIndex, int, int, ZModelIndex, int)), SLOT(_z_layoutChanged())},
        {SIGNAL(columnsMoved(ZModelIndex, int, int, ZModelIndex, int)),
         SLOT(_z_layoutChanged())},
        {SIGNAL(layoutAboutToBeChanged(ZList<ZPersistentModelIndex>,
                                       ZAbstractItemModel::LayoutChangeHint)),
         SLOT(_z_layoutAboutToBeChanged(ZList<ZPersistentModelIndex>,
                                        ZAbstractItemModel::LayoutChangeHint))},
        {SIGNAL(layoutChanged(ZList<ZPersistentModelIndex>, ZAbstractItemModel::LayoutChangeHint)),
         SLOT(_z_layoutChanged(ZList<ZPersistentModelIndex>,
                               ZAbstractItemModel::LayoutChangeHint))},
        {SIGNAL(modelReset()), SLOT(reset())},
    };
    for (const auto &c : connections)
        ZObject::connect(m, c.signal, z, c.slot);
}

ZItemSelection
ZItemSelectionModelPrivate::expandSelection(const ZItemSelection &selection,
                                            ZItemSelectionModel::SelectionFlags command) const
{
    if (selection.isEmpty()
        || !(command & (ZItemSelectionModel::Rows | ZItemSelectionModel::Columns)))
        return selection;
    const ZAbstractItemModel *m = model.data();
    if (!m)
        return selection;

    ZItemSelection expanded;
    if (command & ZItemSelectionModel::Rows) {
        for (const ZItemSelectionRange &range : selection) {
            const ZModelIndex parent = range.parent();
            const int columns = m->columnCount(parent);
            const ZItemSelection band(m->index(range.top(), 0, parent),
                                      m->index(range.bottom(), columns - 1, parent));
            expanded.merge(band, ZItemSelectionModel::Select);
        }
    }
    if (command & ZItemSelectionModel::Columns) {
        for (const ZItemSelectionRange &range : selection) {
            const ZModelIndex parent = range.parent();
            const int rows = m->rowCount(parent);
            const ZItemSelection band(m->index(0, range.left(), parent),
                                      m->index(rows - 1, range.right(), parent));
            expanded.merge(band, ZItemSelectionModel::Select);
        }
    }
    return expanded;
}

void ZItemSelectionModelPrivate::removeInvalidRanges()
{
    for (int i = ranges.count() - 1; i >= 0; --i) {
        if (!ranges.at(i).isValid())
            ranges.removeAt(i);
    }
}

ZItemSelectionModel::ZItemSelectionModel(ZAbstractItemModel *model)
    : ZObject(*new ZItemSelectionModelPrivate, model)
{
    d_func()->initModel(model);
}

ZItemSelectionModel::ZItemSelectionModel(ZAbstractItemModel *model, ZObject *parent)
    : ZObject(*new ZItemSelectionModelPrivate, parent)
{
    d_func()->initModel(model);
}

ZItemSelectionModel::ZItemSelectionModel(ZItemSelectionModelPrivate &dd, ZAbstractItemModel *model)
    : ZObject(dd, model)
{
    d_func()->initModel(model);
}

ZItemSelectionModel::~ZItemSelectionModel() {}

void ZItemSelectionModel::select(const ZModelIndex &index, SelectionFlags command)
{
    select(ZItemSelection(index, index), command);
}

void ZItemSelectionModel::select(const ZItemSelection &selection, SelectionFlags command)
{
    Z_D(ZItemSelectionModel);
    if (command == NoUpdate)
        return;

    ZItemSelection sel = selection;
    d->removeInvalidRanges();
    const ZItemSelection old = d->effectiveSelection();

    if (command & (Rows | Columns))
        sel = d->expandSelection(sel, command);
    if (command & Clear) {
        d->ranges.clear();
        d->currentSelection.clear();
    }
    if (!(command & Current))
        d->finalize();
    if (command & (Toggle | Select | Deselect)) {
        d->currentCommand = command;
        d->currentSelection = sel;
    }
    emitSelectionChanged(d->effectiveSelection(), old);
}

void ZItemSelectionModel::clearSelection()
{
    Z_D(ZItemSelectionModel);
    if (d->ranges.isEmpty() && d->currentSelection.isEmpty())
        return;
    select(ZItemSelection(), Clear);
}

void ZItemSelectionModel::clear()
{
    clearSelection();
    clearCurrentIndex();
}

void ZItemSelectionModel::reset()
{
    const bool wasBlocked = blockSignals(true);
    clear();
    blockSignals(wasBlocked);
}

void ZItemSelectionModel::clearCurrentIndex()
{
    Z_D(ZItemSelectionModel);
    const ZModelIndex previous = d->currentIndex;
    d->currentIndex = ZModelIndex();
    if (previous.isValid()) {
        currentChanged(d->currentIndex, previous);
        currentRowChanged(d->currentIndex, previous);
        currentColumnChanged(d->currentIndex, previous);
    }
}

void ZItemSelectionModel::setCurrentIndex(const ZModelIndex &index, SelectionFlags command)
{
    Z_D(ZItemSelectionModel);
    if (d->currentIndex == index) {
        if (command != NoUpdate)
            select(index, command);
        return;
    }
    const ZPersistentModelIndex previous = d->currentIndex;
    d->currentIndex = index;
    if (command != NoUpdate)
        select(ZModelIndex(d->currentIndex), command);
    const ZModelIndex current = d->currentIndex;
    const ZModelIndex prev = previous;
    currentChanged(current, prev);
    const bool parentsDiffer = current.parent() != prev.parent();
    if (current.row() != prev.row() || parentsDiffer)
        currentRowChanged(current, prev);
    if (current.column() != prev.column() || parentsDiffer)
        currentColumnChanged(current, prev);
}

ZModelIndex ZItemSelectionModel::currentIndex() const
{
    return d_func()->currentIndex;
}

bool ZItemSelectionModel::isSelected(const ZModelIndex &index) const
{
    Z_D(const ZItemSelectionModel);
    if (!d->model || index.model() != d->model.data() || !index.isValid())
        return false;

    bool selected = false;
    for (const ZItemSelectionRange &range : d->ranges) {
        if (range.isValid() && range.contains(index)) {
            selected = true;
            break;
        }
    }
    if (!d->currentSelection.isEmpty()) {
        const SelectionFlags cmd = d->currentCommand;
        if ((cmd & Deselect) && selected)
            selected = !d->currentSelection.contains(index);
        else if (cmd & Toggle)
            selected ^= d->currentSelection.contains(index);
        else if ((cmd & Select) && !selected)
            selected = d->currentSelection.contains(index);
    }
    return selected && (d->model->flags(index) & Zo::ItemIsSelectable);
}

namespace {

enum class Axis { Row, Column };

// Whole-row and whole-column membership share one walk with rows and columns exchanged.
bool isLineSelected(const ZItemSelectionModelPrivate *d, Axis axis, int line,
                    const ZModelIndex &parent)
{
    const ZAbstractItemModel *m = d->model.data();
    if (!m || (parent.isValid() && parent.model() != m))
        return false;

    const bool rows = axis == Axis::Row;
    auto covers = [&](const ZItemSelectionRange &r) {
        return rows ? (r.top() <= line && line <= r.bottom())
                    : (r.left() <= line && line <= r.right());
    };
    const ZItemSelectionModel::SelectionFlags cmd = d->currentCommand;

    if ((cmd & ZItemSelectionModel::Deselect) && !d->currentSelection.isEmpty()) {
        for (const ZItemSelectionRange &r : d->currentSelection) {
            if (r.parent() == parent && covers(r))
                return false;
        }
    }
    if ((cmd & ZItemSelectionModel::Toggle) && !d->currentSelection.isEmpty()) {
        for (const ZItemSelectionRange &pending : d->currentSelection) {
            if (!covers(pending))
                continue;
            for (const ZItemSelectionRange &committed : d->ranges) {
                if (covers(committed) && pending.intersected(committed).isValid())
                    return false;
            }
        }
    }

    ZItemSelection joined = d->ranges;
    joined += d->currentSelection;

    const int n = rows ? m->columnCount(parent) : m->rowCount(parent);
    for (int k = 0; k < n;) {
        const ZItemSelectionRange *found = nullptr;
        for (const ZItemSelectionRange &r : std::as_const(joined)) {
            const int row = rows ? line : k;
            const int column = rows ? k : line;
            if (!r.contains(row, column, parent))
                continue;
            if (rows) {
                // After one selectable cell the walk jumps over the rest of the range.
                for (int i = k; i <= r.right(); ++i) {
                    if (m->flags(m->index(line, i, parent)) & Zo::ItemIsSelectable) {
                        found = &r;
                        break;
                    }
                }
            } else {
                const Zo::ItemFlags flags = m->flags(m->index(k, line, parent));
                if ((flags & Zo::ItemIsSelectable) && (flags & Zo::ItemIsEnabled))
                    found = &r;
            }
            if (found)
                break;
        }
        if (!found)
            return false;
        k = std::max(k, rows ? found->right() : found->bottom()) + 1;
    }
    return n > 0;
}

bool hasSelectableEnabled(const ZAbstractItemModel *m, const ZModelIndex &index)
{
    const Zo::ItemFlags flags = m->flags(index);
    return (flags & Zo::ItemIsSelectable) && (flags & Zo::ItemIsEnabled);
}

} // namespace

bool ZItemSelectionModel::isRowSelected(int row, const ZModelIndex &parent) const
{
    return isLineSelected(d_func(), Axis::Row, row, parent);
}

bool ZItemSelectionModel::isColumnSelected(int column, const ZModelIndex &parent) const
{
    return isLineSelected(d_func(), Axis::Column, column, parent);
}

bool ZItemSelectionModel::rowIntersectsSelection(int row, const ZModelIndex &parent) const
{
    Z_D(const ZItemSelectionModel);
    const ZAbstractItemModel *m = d->model.data();
    if (!m || (parent.isValid() && parent.model() != m))
        return false;
    const ZItemSelection sel = d->effectiveSelection();
    for (const ZItemSelectionRange &r : sel) {
        if (r.parent() != parent)
            return false;
        if (r.top() <= row && row <= r.bottom()) {
            for (int j = r.left(); j <= r.right(); ++j) {
                if (hasSelectableEnabled(m, m->index(row, j, parent)))
                    return true;
            }
        }
    }
    return false;
}

bool ZItemSelectionModel::columnIntersectsSelection(int column, const ZModelIndex &parent) const
{
    Z_D(const ZItemSelectionModel);
    const ZAbstractItemModel *m = d->model.data();
    if (!m || (parent.isValid() && parent.model() != m))
        return false;
    const ZItemSelection sel = d->effectiveSelection();
    for (const ZItemSelectionRange &r : sel) {
        if (r.left() <= column && column <= r.right()) {
            for (int j = r.top(); j <= r.bottom(); ++j) {
                if (hasSelectableEnabled(m, m->index(j, column, parent)))
                    return true;
            }
        }
    }
    return false;
}

bool ZItemSelectionModel::hasSelection() const
{
    Z_D(const ZItemSelectionModel);
    if (d->currentCommand & (Deselect | Toggle))
        return !d->effectiveSelection().isEmpty();
    return !d->ranges.isEmpty() || !d->currentSelection.isEmpty();
}

ZList<ZModelIndex> ZItemSelectionModel::selectedIndexes() const
{
    return d_func()->effectiveSelection().indexes();
}

const ZItemSelection ZItemSelectionModel::selection() const
{
    Z_D(const ZItemSelectionModel);
    ZItemSelection result = d->effectiveSelection();
    for (int i = result.count() - 1; i >= 0; --i) {
        if (!result.at(i).isValid())
            result.removeAt(i);
    }
    return result;
}

// The index at `at` in every fully selected row (or column) the selection touches, each once.
static ZList<ZModelIndex> selectedLines(const ZItemSelectionModel *sm, bool rows, int at)
{
    ZList<ZModelIndex> result;
    const ZAbstractItemModel *m = sm->model();
    if (!m)
        return result;
    std::set<std::pair<ZModelIndex, int>> seen;
    const ZItemSelection sel = sm->selection();
    for (const ZItemSelectionRange &r : sel) {
        const ZModelIndex parent = r.parent();
        const int last = rows ? r.bottom() : r.right();
        for (int line = rows ? r.top() : r.left(); line <= last; ++line) {
            if (!seen.insert(std::make_pair(parent, line)).second)
                continue;
            if (rows ? sm->isRowSelected(line, parent) : sm->isColumnSelected(line, parent))
                result.append(rows ? m->index(line, at, parent) : m->index(at, line, parent));
        }
    }
    return result;
}

ZList<ZModelIndex> ZItemSelectionModel::selectedRows(int column) const
{
    return selectedLines(this, true, column);
}

ZList<ZModelIndex> ZItemSelectionModel::selectedColumns(int row) const
{
    return selectedLines(this, false, row);
}

const ZAbstractItemModel *ZItemSelectionModel::model() const
{
    return d_func()->model.data();
}

void ZItemSelectionModel::emitSelectionChanged(const ZItemSelection &newSelection,
                                               const ZItemSelection &oldSelection)
{
    if ((newSelection.isEmpty() && oldSelection.isEmpty()) || newSelection == oldSelection)
        return;
    if (newSelection.isEmpty() || oldSelection.isEmpty()) {
        selectionChanged(newSelection, oldSelection);
        return;
    }

    ZItemSelection deselected = oldSelection;
    ZItemSelection selected = newSelection;

    // Drop ranges present in both; the walk stays put after a removal.
    int o = 0;
    while (o < deselected.count()) {
        bool removed = false;
        for (int s = 0; s < selected.count(); ++s) {
            if (deselected.at(o) == selected.at(s)) {
                deselected.removeAt(o);
                selected.removeAt(s);
                removed = true;
                break;
            }
        }
        if (!removed)
            ++o;
    }

    ZItemSelection intersections;
    for (const ZItemSelectionRange &old : std::as_const(deselected)) {
        for (const ZItemSelectionRange &now : std::as_const(selected)) {
            if (old.intersects(now))
                intersections.append(old.intersected(now));
        }
    }
    for (const ZItemSelectionRange &cut : std::as_const(intersections)) {
        zo_cutSelectionAround(deselected, cut);
        zo_cutSelectionAround(selected, cut);
    }

    if (!selected.isEmpty() || !deselected.isEmpty())
        selectionChanged(selected, deselected);
}

void ZItemSelectionModel::_z_columnsAboutToBeRemoved(const ZModelIndex &parent, int start, int end)
{
    d_func()->columnsAboutToBeRemoved(parent, start, end);
}

void ZItemSelectionModel::_z_rowsAboutToBeRemoved(const ZModelIndex &parent, int start, int end)
{
    d_func()->rowsAboutToBeRemoved(parent, start, end);
}

void ZItemSelectionModel::_z_columnsAboutToBeInserted(const ZModelIndex &parent, int start, int end)
{
    d_func()->columnsAboutToBeInserted(parent, start, end);
}

void ZItemSelectionModel::_z_rowsAboutToBeInserted(const ZModelIndex &parent, int start, int end)
{
    d_func()->rowsAboutToBeInserted(parent, start, end);
}

void ZItemSelectionModel::_z_layoutAboutToBeChanged(const ZList<ZPersistentModelIndex> &,
                                                    ZAbstractItemModel::LayoutChangeHint hint)
{
    d_func()->layoutAboutToBeChanged(hint);
}

void ZItemSelectionModel::_z_layoutAboutToBeChanged(const ZList<ZPersistentModelIndex> &)
{
    d_func()->layoutAboutToBeChanged(ZAbstractItemModel::NoLayoutChangeHint);
}

void ZItemSelectionModel::_z_layoutAboutToBeChanged()
{
    d_func()->layoutAboutToBeChanged(ZAbstractItemModel::NoLayoutChangeHint);
}

void ZItemSelectionModel::_z_layoutChanged(const ZList<ZPersistentModelIndex> &,
                                           ZAbstractItemModel::LayoutChangeHint hint)
{
    d_func()->layoutChanged(hint);
}

void ZItemSelectionModel::_z_layoutChanged(const ZList<ZPersistentModelIndex> &)
{
    d_func()->layoutChanged(ZAbstractItemModel::NoLayoutChangeHint);
}

void ZItemSelectionModel::_z_layoutChanged()
{
    d_func()->layoutChanged(ZAbstractItemModel::NoLayoutChangeHint);
}
