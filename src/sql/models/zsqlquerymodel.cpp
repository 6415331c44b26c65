#include "sql/models/zsqlquerymodel.h"

#include "sql/kernel/zsqldriver.h"
#include "sql/kernel/zsqlfield.h"
#include "sql/models/zsqlquerymodel_p.h"

#include <algorithm>

namespace {
constexpr int fetchBlock = 255;
} // namespace

ZSqlQueryModelPrivate::ZSqlQueryModelPrivate() : atEnd(false) {}
ZSqlQueryModelPrivate::~ZSqlQueryModelPrivate() = default;

void ZSqlQueryModelPrivate::fetchUpTo(int limit)
{
    if (atEnd || limit <= bottom.row() || bottom.column() == -1)
        return;
    Z_Z(ZSqlQueryModel);
    int newBottom;
    const int start = std::max(bottom.row(), 0);
    if (query.seek(limit)) {
        newBottom = limit;
    } else {
        // Fewer rows than asked for: count what is left.
        int i = start;
        if (query.seek(i)) {
            while (query.next())
                ++i;
            newBottom = i;
        } else {
            newBottom = -1;
        }
        atEnd = true;
    }
    const ZModelIndex last = createIndex(newBottom, bottom.column());
    if (newBottom >= 0 && newBottom > bottom.row()) {
        z->beginInsertRows(ZModelIndex(), bottom.row() + 1, newBottom);
        bottom = last;
        z->endInsertRows();
    } else {
        bottom = last;
    }
}

void ZSqlQueryModelPrivate::resetColumnShifts(int count)
{
    colOffsets.resize(count);
    std::fill(colOffsets.begin(), colOffsets.end(), 0);
}

int ZSqlQueryModelPrivate::queryColumn(int column) const
{
    if (column < 0 || column >= rec.count() || !rec.isGenerated(column) || column >= colOffsets.size())
        return -1;
    return column - colOffsets[column];
}

ZSqlQueryModel::ZSqlQueryModel(ZObject *parent) : ZAbstractTableModel(*new ZSqlQueryModelPrivate, parent) {}

ZSqlQueryModel::ZSqlQueryModel(ZSqlQueryModelPrivate &dd, ZObject *parent) : ZAbstractTableModel(dd, parent) {}

ZSqlQueryModel::~ZSqlQueryModel() = default;

void ZSqlQueryModel::fetchMore(const ZModelIndex &parent)
{
    Z_D(ZSqlQueryModel);
    if (parent.isValid())
        return;
    d->fetchUpTo(std::max(d->bottom.row(), 0) + fetchBlock);
}

bool ZSqlQueryModel::canFetchMore(const ZModelIndex &parent) const
{
    return !parent.isValid() && !d_func()->atEnd;
}

void ZSqlQueryModel::beginInsertRows(const ZModelIndex &parent, int first, int last)
{
    if (!d_func()->nestedResetLevel)
        ZAbstractTableModel::beginInsertRows(parent, first, last);
}

void ZSqlQueryModel::endInsertRows()
{
    if (!d_func()->nestedResetLevel)
        ZAbstractTableModel::endInsertRows();
}

void ZSqlQueryModel::beginRemoveRows(const ZModelIndex &parent, int first, int last)
{
    if (!d_func()->nestedResetLevel)
        ZAbstractTableModel::beginRemoveRows(parent, first, last);
}

void ZSqlQueryModel::endRemoveRows()
{
    if (!d_func()->nestedResetLevel)
        ZAbstractTableModel::endRemoveRows();
}

void ZSqlQueryModel::beginInsertColumns(const ZModelIndex &parent, int first, int last)
{
    if (!d_func()->nestedResetLevel)
        ZAbstractTableModel::beginInsertColumns(parent, first, last);
}

void ZSqlQueryModel::endInsertColumns()
{
    if (!d_func()->nestedResetLevel)
        ZAbstractTableModel::endInsertColumns();
}

void ZSqlQueryModel::beginRemoveColumns(const ZModelIndex &parent, int first, int last)
{
    if (!d_func()->nestedResetLevel)
        ZAbstractTableModel::beginRemoveColumns(parent, first, last);
}

void ZSqlQueryModel::endRemoveColumns()
{
    if (!d_func()->nestedResetLevel)
        ZAbstractTableModel::endRemoveColumns();
}

void ZSqlQueryModel::beginResetModel()
{
    Z_D(ZSqlQueryModel);
    if (!d->nestedResetLevel)
        ZAbstractTableModel::beginResetModel();
    ++d->nestedResetLevel;
}

void ZSqlQueryModel::endResetModel()
{
    Z_D(ZSqlQueryModel);
    --d->nestedResetLevel;
    if (!d->nestedResetLevel)
        ZAbstractTableModel::endResetModel();
}

int ZSqlQueryModel::rowCount(const ZModelIndex &index) const
{
    return index.isValid() ? 0 : d_func()->bottom.row() + 1;
}

int ZSqlQueryModel::columnCount(const ZModelIndex &index) const
{
    return index.isValid() ? 0 : d_func()->rec.count();
}

ZVariant ZSqlQueryModel::data(const ZModelIndex &item, int role) const
{
    Z_D(const ZSqlQueryModel);
    if (!item.isValid())
        return ZVariant();
    if (role != Zo::DisplayRole && role != Zo::EditRole)
        return ZVariant();
    if (!d->rec.isGenerated(item.column()))
        return ZVariant();
    const ZModelIndex dItem = indexInQuery(item);
    ZSqlQueryModelPrivate *md = const_cast<ZSqlQueryModelPrivate *>(d);
    if (dItem.row() > d->bottom.row())
        md->fetchUpTo(dItem.row());
    if (!md->query.seek(dItem.row())) {
        md->error = d->query.lastError();
        return ZVariant();
    }
    return d->query.value(dItem.column());
}

ZVariant ZSqlQueryModel::headerData(int section, Zo::Orientation orientation, int role) const
{
    Z_D(const ZSqlQueryModel);
    if (orientation == Zo::Horizontal) {
        const ZHash<int, ZVariant> headers = d->headers.value(section);
        ZVariant val = headers.value(role);
        if (role == Zo::DisplayRole && !val.isValid())
            val = headers.value(Zo::EditRole);
        if (val.isValid())
            return val;
        if (role == Zo::DisplayRole && d->rec.count() > section && d->queryColumn(section) != -1)
            return d->rec.fieldName(section);
    }
    return ZAbstractItemModel::headerData(section, orientation, role);
}

void ZSqlQueryModel::queryChange() {}

void ZSqlQueryModel::setQuery(const ZSqlQuery &query)
{
    Z_D(ZSqlQueryModel);
    beginResetModel();
    const ZSqlRecord newRec = query.record();
    if (d->rec != newRec || newRec.count() != d->colOffsets.size())
        d->resetColumnShifts(newRec.count());
    d->bottom = ZModelIndex();
    d->error = ZSqlError();
    d->query = query;
    d->rec = newRec;
    d->atEnd = true;

    if (query.isForwardOnly()) {
        d->error = ZSqlError(ZString::fromLatin1("Forward-only queries cannot be used in a data model"), ZString(),
                             ZSqlError::ConnectionError);
        endResetModel();
        return;
    }
    if (!query.isActive()) {
        d->error = query.lastError();
        endResetModel();
        return;
    }
    if (query.driver()->hasFeature(ZSqlDriver::ResultSizeSupport) && d->query.size() > 0) {
        d->bottom = createIndex(d->query.size() - 1, d->rec.count() - 1);
    } else {
        d->bottom = createIndex(-1, d->rec.count() - 1);
        d->atEnd = false;
    }
    // Inside the reset, so views hear of these rows through the reset alone.
    fetchMore();
    endResetModel();
    queryChange();
}

void ZSqlQueryModel::setQuery(const ZString &query, const ZSqlDatabase &db)
{
    setQuery(ZSqlQuery(query, db));
}

void ZSqlQueryModel::clear()
{
    Z_D(ZSqlQueryModel);
    d->error = ZSqlError();
    d->atEnd = true;
    d->query.clear();
    d->rec.clear();
    d->colOffsets.clear();
    d->bottom = ZModelIndex();
    d->headers.clear();
}

bool ZSqlQueryModel::setHeaderData(int section, Zo::Orientation orientation, const ZVariant &value, int role)
{
    Z_D(ZSqlQueryModel);
    if (orientation != Zo::Horizontal || section < 0 || columnCount() <= section)
        return false;
    if (d->headers.size() <= section)
        d->headers.resize(std::max(section + 1, 16));
    d->headers[section][role] = value;
    headerDataChanged(orientation, section, section);
    return true;
}

ZSqlQuery ZSqlQueryModel::query() const { return d_func()->query; }
ZSqlError ZSqlQueryModel::lastError() const { return d_func()->error; }
void ZSqlQueryModel::setLastError(const ZSqlError &error) { d_func()->error = error; }

ZSqlRecord ZSqlQueryModel::record(int row) const
{
    Z_D(const ZSqlQueryModel);
    if (row < 0)
        return d->rec;
    ZSqlRecord rec = d->rec;
    for (int i = 0; i < rec.count(); ++i)
        rec.setValue(i, data(createIndex(row, i), Zo::EditRole));
    return rec;
}

ZSqlRecord ZSqlQueryModel::record() const { return d_func()->rec; }

bool ZSqlQueryModel::insertColumns(int column, int count, const ZModelIndex &parent)
{
    Z_D(ZSqlQueryModel);
    if (count <= 0 || parent.isValid() || column < 0 || column > d->rec.count())
        return false;
    beginInsertColumns(parent, column, column + count - 1);
    for (int c = 0; c < count; ++c) {
        ZSqlField field;
        field.setReadOnly(true);
        field.setGenerated(false);
        d->rec.insert(column, field);
        if (d->colOffsets.size() < d->rec.count()) {
            const int last = d->colOffsets.isEmpty() ? 0 : d->colOffsets.last();
            d->colOffsets.append(last);
        }
        for (int i = column + 1; i < d->colOffsets.size(); ++i)
            ++d->colOffsets[i];
    }
    endInsertColumns();
    return true;
}

bool ZSqlQueryModel::removeColumns(int column, int count, const ZModelIndex &parent)
{
    Z_D(ZSqlQueryModel);
    if (count <= 0 || parent.isValid() || column < 0 || column + count > d->rec.count())
        return false;
    beginRemoveColumns(parent, column, column + count - 1);
    for (int i = 0; i < count; ++i)
        d->rec.remove(column);
    // The removed columns' shifts go with them, so each later column keeps its own shift
    // (after a calculated column was inserted, neighbours' shifts differ).
    if (column < d->colOffsets.size())
        d->colOffsets.remove(column, std::min(count, d->colOffsets.size() - column));
    for (int i = column; i < d->colOffsets.size(); ++i)
        d->colOffsets[i] -= count;
    endRemoveColumns();
    return true;
}

ZModelIndex ZSqlQueryModel::indexInQuery(const ZModelIndex &item) const
{
    Z_D(const ZSqlQueryModel);
    const int modelColumn = d->queryColumn(item.column());
    if (modelColumn < 0)
        return ZModelIndex();
    return createIndex(item.row(), modelColumn, item.internalPointer());
}
