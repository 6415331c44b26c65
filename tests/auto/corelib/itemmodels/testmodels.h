#ifndef ITEMMODELS_TESTMODELS_H
#define ITEMMODELS_TESTMODELS_H

// Small models for the item-model tests: an editable table of role maps that counts the
// calls made to it and opens the protected parts of the model to the tests.

#include "corelib/itemmodels/zabstractitemmodel.h"

#include <vector>

class TestTableModel : public ZAbstractTableModel
{
public:
    explicit TestTableModel(int rows = 0, int columns = 0, ZObject *parent = nullptr) : ZAbstractTableModel(parent)
    {
        cells.assign(size_t(rows), std::vector<ZMap<int, ZVariant>>(size_t(columns)));
        columnTotal = columns;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c)
                cells[size_t(r)][size_t(c)].insert(Zo::DisplayRole, ZVariant(ZString::number(r * 100 + c)));
        }
    }

    int rowCount(const ZModelIndex &parent = ZModelIndex()) const override
    {
        ++rowCountCalls;
        return parent.isValid() ? 0 : int(cells.size());
    }
    int columnCount(const ZModelIndex &parent = ZModelIndex()) const override
    {
        return parent.isValid() ? 0 : columnTotal;
    }
    ZVariant data(const ZModelIndex &index, int role = Zo::DisplayRole) const override
    {
        ++dataCalls;
        if (!checkIndex(index))
            return ZVariant();
        return cells[size_t(index.row())][size_t(index.column())].value(role);
    }
    bool setData(const ZModelIndex &index, const ZVariant &value, int role = Zo::EditRole) override
    {
        setDataRoles.push_back(role);
        if (!checkIndex(index) || refusedRoles.contains(role))
            return false;
        cells[size_t(index.row())][size_t(index.column())].insert(role, value);
        dataChanged(index, index, ZVector<int>() << role);
        return true;
    }
    bool insertRows(int row, int count, const ZModelIndex &parent = ZModelIndex()) override
    {
        insertRowsCalls.push_back({row, count});
        if (parent.isValid() || row < 0 || count < 1 || row > int(cells.size()))
            return false;
        beginInsertRows(parent, row, row + count - 1);
        cells.insert(cells.begin() + row, size_t(count), std::vector<ZMap<int, ZVariant>>(size_t(columnTotal)));
        endInsertRows();
        return true;
    }
    bool insertColumns(int column, int count, const ZModelIndex &parent = ZModelIndex()) override
    {
        insertColumnsCalls.push_back({column, count});
        if (parent.isValid() || column < 0 || count < 1 || column > columnTotal)
            return false;
        beginInsertColumns(parent, column, column + count - 1);
        for (auto &row : cells)
            row.insert(row.begin() + column, size_t(count), ZMap<int, ZVariant>());
        columnTotal += count;
        endInsertColumns();
        return true;
    }
    bool removeRows(int row, int count, const ZModelIndex &parent = ZModelIndex()) override
    {
        if (parent.isValid() || row < 0 || count < 1 || row + count > int(cells.size()))
            return false;
        beginRemoveRows(parent, row, row + count - 1);
        cells.erase(cells.begin() + row, cells.begin() + row + count);
        endRemoveRows();
        return true;
    }

    // The display texts, row by row, for comparisons.
    std::vector<std::vector<ZString>> texts() const
    {
        std::vector<std::vector<ZString>> out;
        for (const auto &row : cells) {
            out.emplace_back();
            for (const auto &cell : row)
                out.back().push_back(cell.value(Zo::DisplayRole).toString());
        }
        return out;
    }

    using ZAbstractItemModel::beginInsertRows;
    using ZAbstractItemModel::beginMoveRows;
    using ZAbstractItemModel::beginRemoveRows;
    using ZAbstractItemModel::beginResetModel;
    using ZAbstractItemModel::changePersistentIndex;
    using ZAbstractItemModel::changePersistentIndexList;
    using ZAbstractItemModel::createIndex;
    using ZAbstractItemModel::decodeData;
    using ZAbstractItemModel::encodeData;
    using ZAbstractItemModel::endInsertRows;
    using ZAbstractItemModel::endMoveRows;
    using ZAbstractItemModel::endRemoveRows;
    using ZAbstractItemModel::endResetModel;
    using ZAbstractItemModel::persistentIndexList;
    using ZAbstractItemModel::setRoleNames;

    std::vector<std::vector<ZMap<int, ZVariant>>> cells;
    int columnTotal = 0;
    ZList<int> refusedRoles;
    std::vector<int> setDataRoles;
    std::vector<std::pair<int, int>> insertRowsCalls;
    std::vector<std::pair<int, int>> insertColumnsCalls;
    mutable int rowCountCalls = 0;
    mutable int dataCalls = 0;

private:
    bool checkIndex(const ZModelIndex &index) const
    {
        return index.isValid() && index.model() == this && index.row() < int(cells.size())
               && index.column() < columnTotal;
    }
};

#endif // ITEMMODELS_TESTMODELS_H
