// The table and list bases: flat models whose indexes are all top level.

#include "corelib/itemmodels/zabstractitemmodel.h"
#include "corelib/itemmodels/zabstractitemmodel_p.h"

#include "corelib/io/zdatastream.h"
#include "corelib/kernel/zmimedata.h"

#include <climits>

namespace {
struct DropRecord
{
    int row;
    int column;
    ZMap<int, ZVariant> roles;
};

// The records of a drop onto an item, with the smallest row and column among them; false
// for a damaged payload, which is refused before any item is overwritten.
bool readDropRecords(ZDataStream &stream, ZVector<DropRecord> *out, int *top, int *left)
{
    ZVector<DropRecord> records;
    *top = INT_MAX;
    *left = INT_MAX;
    while (!stream.atEnd()) {
        DropRecord record;
        zuint32 count = 0;
        stream >> record.row >> record.column >> count;
        for (zuint32 i = 0; i < count && stream.status() == ZDataStream::Ok; ++i) {
            int role = 0;
            ZVariant value;
            stream >> role >> value;
            if (stream.status() == ZDataStream::Ok)
                record.roles.insertMulti(role, value);
        }
        if (stream.status() != ZDataStream::Ok)
            return false;
        *top = zMin(*top, record.row);
        *left = zMin(*left, record.column);
        records.append(record);
    }
    *out = records;
    return true;
}

// The checks every default drop shares; the format to read, or an empty string.
ZString dropFormat(const ZAbstractItemModel *model, const ZMimeData *data, Zo::DropAction action)
{
    if (!data || !(action == Zo::CopyAction || action == Zo::MoveAction))
        return ZString();
    const ZStringList types = model->mimeTypes();
    if (types.isEmpty())
        return ZString();
    if (!data->hasFormat(types.at(0)))
        return ZString();
    return types.at(0);
}

// A drop onto an item puts the records at the same places relative to that item; a list keeps
// only the first column of the payload.
bool dropOntoItem(ZAbstractItemModel *model, ZDataStream &stream, const ZModelIndex &parent, bool list)
{
    int top, left;
    ZVector<DropRecord> records;
    if (!readDropRecords(stream, &records, &top, &left))
        return false;
    for (const DropRecord &record : records) {
        if (list && record.column != left)
            continue;
        // 64-bit: rows far apart in a hostile payload must not wrap into range.
        const zint64 r = zint64(record.row) - top + parent.row();
        const zint64 c = list ? 0 : zint64(record.column) - left + parent.column();
        if (r > INT_MAX || c > INT_MAX)
            continue;
        if (model->hasIndex(int(r), int(c)))
            model->setItemData(model->index(int(r), int(c)), record.roles);
    }
    return true;
}
// The default drop of both flat bases; decode is the model's own (protected) decodeData.
template <typename Decode>
bool flatDropMimeData(ZAbstractItemModel *model, const ZMimeData *data, Zo::DropAction action, int row,
                      int column, const ZModelIndex &parent, bool list, Decode decode)
{
    const ZString format = dropFormat(model, data, action);
    if (format.isEmpty())
        return false;
    ZByteArray encoded = data->data(format);
    ZDataStream stream(&encoded, ZIODevice::ReadOnly);
    if (parent.isValid() && row == -1 && column == -1)
        return dropOntoItem(model, stream, parent, list);
    if (row == -1)
        row = model->rowCount(parent);
    return decode(row, column, parent, stream);
}
} // namespace

// ---- ZAbstractTableModel ----

ZAbstractTableModel::ZAbstractTableModel(ZObject *parent) : ZAbstractItemModel(parent) {}

ZAbstractTableModel::ZAbstractTableModel(ZAbstractItemModelPrivate &dd, ZObject *parent)
    : ZAbstractItemModel(dd, parent)
{
}

ZAbstractTableModel::~ZAbstractTableModel() {}

ZModelIndex ZAbstractTableModel::index(int row, int column, const ZModelIndex &parent) const
{
    return hasIndex(row, column, parent) ? createIndex(row, column) : ZModelIndex();
}

ZModelIndex ZAbstractTableModel::parent(const ZModelIndex &) const { return ZModelIndex(); }

bool ZAbstractTableModel::hasChildren(const ZModelIndex &parent) const
{
    if (parent.isValid() && parent.model() != this)
        return false;
    return rowCount(parent) > 0 && columnCount(parent) > 0;
}

Zo::ItemFlags ZAbstractTableModel::flags(const ZModelIndex &index) const
{
    Zo::ItemFlags f = ZAbstractItemModel::flags(index);
    if (index.isValid())
        f |= Zo::ItemNeverHasChildren;
    return f;
}

bool ZAbstractTableModel::dropMimeData(const ZMimeData *data, Zo::DropAction action, int row, int column,
                                       const ZModelIndex &parent)
{
    return flatDropMimeData(this, data, action, row, column, parent, false,
                            [this](int r, int c, const ZModelIndex &p, ZDataStream &stream) {
                                return decodeData(r, c, p, stream);
                            });
}

// ---- ZAbstractListModel ----

ZAbstractListModel::ZAbstractListModel(ZObject *parent) : ZAbstractItemModel(parent) {}

ZAbstractListModel::ZAbstractListModel(ZAbstractItemModelPrivate &dd, ZObject *parent)
    : ZAbstractItemModel(dd, parent)
{
}

ZAbstractListModel::~ZAbstractListModel() {}

ZModelIndex ZAbstractListModel::index(int row, int column, const ZModelIndex &parent) const
{
    return hasIndex(row, column, parent) ? createIndex(row, column) : ZModelIndex();
}

ZModelIndex ZAbstractListModel::parent(const ZModelIndex &) const { return ZModelIndex(); }

int ZAbstractListModel::columnCount(const ZModelIndex &parent) const { return parent.isValid() ? 0 : 1; }

bool ZAbstractListModel::hasChildren(const ZModelIndex &parent) const
{
    return parent.isValid() ? false : (rowCount() > 0);
}

Zo::ItemFlags ZAbstractListModel::flags(const ZModelIndex &index) const
{
    Zo::ItemFlags f = ZAbstractItemModel::flags(index);
    if (index.isValid())
        f |= Zo::ItemNeverHasChildren;
    return f;
}

bool ZAbstractListModel::dropMimeData(const ZMimeData *data, Zo::DropAction action, int row, int column,
                                      const ZModelIndex &parent)
{
    return flatDropMimeData(this, data, action, row, column, parent, true,
                            [this](int r, int c, const ZModelIndex &p, ZDataStream &stream) {
                                return decodeData(r, c, p, stream);
                            });
}
