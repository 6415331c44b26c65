#ifndef TST_ZITEMSELECTION_FIXTURE_H
#define TST_ZITEMSELECTION_FIXTURE_H

// A table whose rows and columns carry identities, so a test can tell where an item went
// after any change: data of a cell is "rowId:colId". Flags can be taken away per item.

#include "corelib/itemmodels/zabstractitemmodel.h"
#include "corelib/itemmodels/zitemselectionmodel.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace ZoTest {

typedef std::pair<int, int> CellId; // (row id, column id)

class IdTableModel : public ZAbstractTableModel
{
public:
    IdTableModel(int rows, int columns)
    {
        for (int r = 0; r < rows; ++r)
            rowIds.push_back(nextRowId++);
        for (int c = 0; c < columns; ++c)
            colIds.push_back(nextColId++);
    }

    int rowCount(const ZModelIndex &parent = ZModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(rowIds.size());
    }
    int columnCount(const ZModelIndex &parent = ZModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(colIds.size());
    }
    ZVariant data(const ZModelIndex &index, int role = Zo::DisplayRole) const override
    {
        if (!index.isValid() || role != Zo::DisplayRole)
            return ZVariant();
        const CellId id = cellId(index);
        return ZVariant(ZString::number(id.first) + ZLatin1Char(':') + ZString::number(id.second));
    }
    Zo::ItemFlags flags(const ZModelIndex &index) const override
    {
        Zo::ItemFlags f = ZAbstractTableModel::flags(index);
        if (index.isValid()) {
            auto it = removedFlags.find(cellId(index));
            if (it != removedFlags.end())
                f &= ~it->second;
        }
        return f;
    }

    CellId cellId(const ZModelIndex &index) const
    {
        return CellId(rowIds.at(size_t(index.row())), colIds.at(size_t(index.column())));
    }
    ZModelIndex indexOf(const CellId &id) const
    {
        const auto r = std::find(rowIds.begin(), rowIds.end(), id.first);
        const auto c = std::find(colIds.begin(), colIds.end(), id.second);
        if (r == rowIds.end() || c == colIds.end())
            return ZModelIndex();
        return index(int(r - rowIds.begin()), int(c - colIds.begin()));
    }

    void insertRowsAt(int row, int count)
    {
        beginInsertRows(ZModelIndex(), row, row + count - 1);
        for (int i = 0; i < count; ++i)
            rowIds.insert(rowIds.begin() + row, nextRowId++);
        endInsertRows();
    }
    void removeRowsAt(int row, int count)
    {
        beginRemoveRows(ZModelIndex(), row, row + count - 1);
        rowIds.erase(rowIds.begin() + row, rowIds.begin() + row + count);
        endRemoveRows();
    }
    void insertColumnsAt(int column, int count)
    {
        beginInsertColumns(ZModelIndex(), column, column + count - 1);
        for (int i = 0; i < count; ++i)
            colIds.insert(colIds.begin() + column, nextColId++);
        endInsertColumns();
    }
    void removeColumnsAt(int column, int count)
    {
        beginRemoveColumns(ZModelIndex(), column, column + count - 1);
        colIds.erase(colIds.begin() + column, colIds.begin() + column + count);
        endRemoveColumns();
    }
    // Moves rows first..last before row dest (dest outside first..last + 1).
    bool moveRowsTo(int first, int last, int dest)
    {
        if (!beginMoveRows(ZModelIndex(), first, last, ZModelIndex(), dest))
            return false;
        std::vector<int> moved(rowIds.begin() + first, rowIds.begin() + last + 1);
        rowIds.erase(rowIds.begin() + first, rowIds.begin() + last + 1);
        const int at = dest > last ? dest - (last - first + 1) : dest;
        rowIds.insert(rowIds.begin() + at, moved.begin(), moved.end());
        endMoveRows();
        return true;
    }
    // Reorders rows by a permutation (newOrder[i] = old row shown at row i), as a layout
    // change with the given hint.
    void permuteRows(const std::vector<int> &newOrder, LayoutChangeHint hint)
    {
        layoutAboutToBeChanged(ZList<ZPersistentModelIndex>(), hint);
        std::vector<int> oldIds = rowIds;
        std::vector<int> whereNow(oldIds.size());
        for (size_t i = 0; i < newOrder.size(); ++i) {
            rowIds[i] = oldIds[size_t(newOrder[i])];
            whereNow[size_t(newOrder[i])] = int(i);
        }
        const ZModelIndexList from = persistentIndexList();
        ZModelIndexList to;
        for (const ZModelIndex &idx : from)
            to.append(index(whereNow[size_t(idx.row())], idx.column()));
        changePersistentIndexList(from, to);
        layoutChanged(ZList<ZPersistentModelIndex>(), hint);
    }
    void resetAll(int rows)
    {
        beginResetModel();
        rowIds.clear();
        for (int r = 0; r < rows; ++r)
            rowIds.push_back(nextRowId++);
        endResetModel();
    }

    std::vector<int> rowIds;
    std::vector<int> colIds;
    std::map<CellId, Zo::ItemFlags> removedFlags;

private:
    int nextRowId = 0;
    int nextColId = 0;
};

inline ZItemSelection selectionOf(std::initializer_list<ZItemSelectionRange> ranges)
{
    ZItemSelection s;
    for (const ZItemSelectionRange &r : ranges)
        s.append(r);
    return s;
}

// The cells a selection covers, by identity, counting every cell of every range; a cell
// covered twice is reported in duplicates.
inline std::set<CellId> cellsOf(const IdTableModel &model, const ZItemSelection &selection,
                                 int *duplicates = nullptr)
{
    std::set<CellId> cells;
    for (const ZItemSelectionRange &range : selection) {
        if (!range.isValid())
            continue;
        for (int r = range.top(); r <= range.bottom(); ++r) {
            for (int c = range.left(); c <= range.right(); ++c) {
                if (!cells.insert(model.cellId(model.index(r, c))).second && duplicates)
                    ++*duplicates;
            }
        }
    }
    return cells;
}

} // namespace ZoTest

#endif // TST_ZITEMSELECTION_FIXTURE_H
