#ifndef ZITEMSELECTIONMODEL_H
#define ZITEMSELECTIONMODEL_H

// Selections of model items and the selection model that records them. A range is a
// rectangle under one parent with persistent corners, so it follows the model's rows and
// columns; a selection is an ordered list of ranges, never sorted or coalesced.

#include "corelib/itemmodels/zabstractitemmodel.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zobject.h"
#include "corelib/tools/zlist.h"

class ZDebug;

class Z_CORE_EXPORT ZItemSelectionRange
{
public:
    ZItemSelectionRange() {}
    // Neither checks nor orders the corners: reversed corners make an invalid range.
    ZItemSelectionRange(const ZModelIndex &topLeft, const ZModelIndex &bottomRight)
        : tl(topLeft), br(bottomRight)
    {
    }
    explicit ZItemSelectionRange(const ZModelIndex &index) : tl(index), br(tl) {}

    void swap(ZItemSelectionRange &other) noexcept
    {
        tl.swap(other.tl);
        br.swap(other.br);
    }

    int top() const { return tl.row(); }
    int left() const { return tl.column(); }
    int bottom() const { return br.row(); }
    int right() const { return br.column(); }
    int width() const { return br.column() - tl.column() + 1; }
    int height() const { return br.row() - tl.row() + 1; }

    const ZPersistentModelIndex &topLeft() const { return tl; }
    const ZPersistentModelIndex &bottomRight() const { return br; }
    ZModelIndex parent() const { return tl.parent(); }
    const ZAbstractItemModel *model() const { return tl.model(); }

    // Membership by position only: no flags, no validity test.
    bool contains(const ZModelIndex &index) const;
    bool contains(int row, int column, const ZModelIndex &parentIndex) const;

    bool intersects(const ZItemSelectionRange &other) const;
    // Crossed corners (an invalid range) when the rectangles do not overlap.
    ZItemSelectionRange intersected(const ZItemSelectionRange &other) const;
    ZItemSelectionRange intersect(const ZItemSelectionRange &other) const
    {
        return intersected(other);
    }

    bool isValid() const;
    // True when no item in the rectangle is both selectable and enabled.
    bool isEmpty() const;
    // Row-major; only items both selectable and enabled.
    ZList<ZModelIndex> indexes() const;

    bool operator==(const ZItemSelectionRange &other) const
    {
        return tl == other.tl && br == other.br;
    }
    bool operator!=(const ZItemSelectionRange &other) const { return !operator==(other); }
    bool operator<(const ZItemSelectionRange &other) const;

private:
    ZPersistentModelIndex tl, br;
};
Z_DECLARE_TYPEINFO(ZItemSelectionRange, Z_RELOCATABLE_TYPE);

Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZItemSelectionRange &range);

class ZItemSelection;
class ZItemSelectionModelPrivate;

class Z_CORE_EXPORT ZItemSelectionModel : public ZObject
{
    Z_OBJECT
    Z_FLAGS(SelectionFlags)
    Z_DECLARE_PRIVATE(ZItemSelectionModel)

public:
    enum SelectionFlag {
        NoUpdate = 0x0000,
        Clear = 0x0001,
        Select = 0x0002,
        Deselect = 0x0004,
        Toggle = 0x0008,
        Current = 0x0010,
        Rows = 0x0020,
        Columns = 0x0040,
        SelectCurrent = Select | Current,
        ToggleCurrent = Toggle | Current,
        ClearAndSelect = Clear | Select
    };
    Z_DECLARE_FLAGS(SelectionFlags, SelectionFlag)

    // The model owns the selection model.
    explicit ZItemSelectionModel(ZAbstractItemModel *model = nullptr);
    // Owned by the given parent; may outlive the model, and model() is then null.
    ZItemSelectionModel(ZAbstractItemModel *model, ZObject *parent);
    ~ZItemSelectionModel() override;

    ZModelIndex currentIndex() const;

    bool isSelected(const ZModelIndex &index) const;
    bool isRowSelected(int row, const ZModelIndex &parent) const;
    bool isColumnSelected(int column, const ZModelIndex &parent) const;
    bool rowIntersectsSelection(int row, const ZModelIndex &parent) const;
    bool columnIntersectsSelection(int column, const ZModelIndex &parent) const;

    bool hasSelection() const;
    ZList<ZModelIndex> selectedIndexes() const;
    ZList<ZModelIndex> selectedRows(int column = 0) const;
    ZList<ZModelIndex> selectedColumns(int row = 0) const;
    // The effective selection without its invalid ranges.
    const ZItemSelection selection() const;

    const ZAbstractItemModel *model() const;

public Z_SLOTS:
    virtual void setCurrentIndex(const ZModelIndex &index,
                                 ZItemSelectionModel::SelectionFlags command);
    virtual void select(const ZModelIndex &index, ZItemSelectionModel::SelectionFlags command);
    virtual void select(const ZItemSelection &selection,
                        ZItemSelectionModel::SelectionFlags command);
    virtual void clear();
    virtual void reset();

    void clearSelection();
    virtual void clearCurrentIndex();

Z_SIGNALS:
    void selectionChanged(const ZItemSelection &selected, const ZItemSelection &deselected);
    void currentChanged(const ZModelIndex &current, const ZModelIndex &previous);
    void currentRowChanged(const ZModelIndex &current, const ZModelIndex &previous);
    void currentColumnChanged(const ZModelIndex &current, const ZModelIndex &previous);

protected:
    ZItemSelectionModel(ZItemSelectionModelPrivate &dd, ZAbstractItemModel *model);
    // Emits the difference between the two selections, cut around their common parts.
    void emitSelectionChanged(const ZItemSelection &newSelection,
                              const ZItemSelection &oldSelection);

private Z_SLOTS:
    // Upkeep across the model's changes.
    void _z_columnsAboutToBeRemoved(const ZModelIndex &parent, int start, int end);
    void _z_rowsAboutToBeRemoved(const ZModelIndex &parent, int start, int end);
    void _z_columnsAboutToBeInserted(const ZModelIndex &parent, int start, int end);
    void _z_rowsAboutToBeInserted(const ZModelIndex &parent, int start, int end);
    void _z_layoutAboutToBeChanged(const ZList<ZPersistentModelIndex> &parents,
                                   ZAbstractItemModel::LayoutChangeHint hint);
    void _z_layoutAboutToBeChanged(const ZList<ZPersistentModelIndex> &parents);
    void _z_layoutAboutToBeChanged();
    void _z_layoutChanged(const ZList<ZPersistentModelIndex> &parents,
                          ZAbstractItemModel::LayoutChangeHint hint);
    void _z_layoutChanged(const ZList<ZPersistentModelIndex> &parents);
    void _z_layoutChanged();

private:
    Z_DISABLE_COPY(ZItemSelectionModel)
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZItemSelectionModel::SelectionFlags)

class Z_CORE_EXPORT ZItemSelection : public ZList<ZItemSelectionRange>
{
public:
    ZItemSelection() {}
    ZItemSelection(const ZModelIndex &topLeft, const ZModelIndex &bottomRight);

    // Appends at most one range; corners are put in order.
    void select(const ZModelIndex &topLeft, const ZModelIndex &bottomRight);
    // Needs the item to be selectable.
    bool contains(const ZModelIndex &index) const;
    ZList<ZModelIndex> indexes() const;
    void merge(const ZItemSelection &other, ZItemSelectionModel::SelectionFlags command);
    // Appends to result the parts of range outside other (other lies inside range).
    static void split(const ZItemSelectionRange &range, const ZItemSelectionRange &other,
                      ZItemSelection *result);
};

Z_DECLARE_METATYPE(ZItemSelectionRange)
Z_DECLARE_METATYPE(ZItemSelection)

#endif // ZITEMSELECTIONMODEL_H
