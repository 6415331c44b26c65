#include "corelib/itemmodels/zstringlistmodel.h"

#include <algorithm>
#include <utility>

ZStringListModel::ZStringListModel(ZObject *parent) : ZAbstractListModel(parent) {}

ZStringListModel::ZStringListModel(const ZStringList &strings, ZObject *parent)
    : ZAbstractListModel(parent), lst(strings)
{
}

ZStringListModel::~ZStringListModel() {}

ZModelIndex ZStringListModel::sibling(int row, int column, const ZModelIndex &idx) const
{
    if (!idx.isValid() || column != 0 || row >= lst.count())
        return ZModelIndex();
    return createIndex(row, 0);
}

int ZStringListModel::rowCount(const ZModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return lst.count();
}

ZVariant ZStringListModel::data(const ZModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= lst.size())
        return ZVariant();
    if (role == Zo::DisplayRole || role == Zo::EditRole)
        return ZVariant(lst.at(index.row()));
    return ZVariant();
}

bool ZStringListModel::setData(const ZModelIndex &index, const ZVariant &value, int role)
{
    if (index.row() >= 0 && index.row() < lst.size()
        && (role == Zo::EditRole || role == Zo::DisplayRole)) {
        lst.replace(index.row(), value.toString());
        ZVector<int> roles;
        roles.reserve(1);
        roles.append(role);
        dataChanged(index, index, roles);
        return true;
    }
    return false;
}

Zo::ItemFlags ZStringListModel::flags(const ZModelIndex &index) const
{
    if (!index.isValid())
        return ZAbstractListModel::flags(index) | Zo::ItemIsDropEnabled;
    return ZAbstractListModel::flags(index) | Zo::ItemIsEditable | Zo::ItemIsDragEnabled
           | Zo::ItemIsDropEnabled;
}

bool ZStringListModel::insertRows(int row, int count, const ZModelIndex &parent)
{
    if (count < 1 || row < 0 || row > rowCount(parent))
        return false;
    beginInsertRows(ZModelIndex(), row, row + count - 1);
    for (int r = 0; r < count; ++r)
        lst.insert(row, ZString());
    endInsertRows();
    return true;
}

bool ZStringListModel::removeRows(int row, int count, const ZModelIndex &parent)
{
    // In 64 bits: row + count must not wrap past the bound.
    if (count <= 0 || row < 0 || zint64(row) + count > rowCount(parent))
        return false;
    beginRemoveRows(ZModelIndex(), row, row + count - 1);
    for (int r = 0; r < count; ++r)
        lst.removeAt(row);
    endRemoveRows();
    return true;
}

void ZStringListModel::sort(int, Zo::SortOrder order)
{
    layoutAboutToBeChanged(ZList<ZPersistentModelIndex>(), VerticalSortHint);

    typedef std::pair<ZString, int> Entry;
    ZList<Entry> entries;
    entries.reserve(lst.count());
    for (int i = 0; i < lst.count(); ++i)
        entries.append(Entry(lst.at(i), i));

    if (order == Zo::AscendingOrder) {
        std::sort(entries.begin(), entries.end(),
                  [](const Entry &l, const Entry &r) { return l.first < r.first; });
    } else {
        std::sort(entries.begin(), entries.end(),
                  [](const Entry &l, const Entry &r) { return r.first < l.first; });
    }

    lst.clear();
    ZVector<int> forwarding(entries.count());
    for (int i = 0; i < entries.count(); ++i) {
        lst.append(entries.at(i).first);
        forwarding[entries.at(i).second] = i;
    }

    const ZModelIndexList oldList = persistentIndexList();
    ZModelIndexList newList;
    newList.reserve(oldList.count());
    for (const ZModelIndex &old : oldList)
        newList.append(index(forwarding.at(old.row()), 0));
    changePersistentIndexList(oldList, newList);

    layoutChanged(ZList<ZPersistentModelIndex>(), VerticalSortHint);
}

ZStringList ZStringListModel::stringList() const
{
    return lst;
}

void ZStringListModel::setStringList(const ZStringList &strings)
{
    beginResetModel();
    lst = strings;
    endResetModel();
}

Zo::DropActions ZStringListModel::supportedDropActions() const
{
    return ZAbstractItemModel::supportedDropActions() | Zo::MoveAction;
}
