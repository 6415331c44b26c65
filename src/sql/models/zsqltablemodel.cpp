#include "sql/models/zsqltablemodel.h"

#include "sql/kernel/zsqldriver.h"
#include "sql/kernel/zsqlerror.h"
#include "sql/kernel/zsqlfield.h"
#include "sql/kernel/zsqlquery.h"
#include "sql/models/zsqltablemodel_p.h"

using RowChange = ZSqlTableModelPrivate::RowChange;

ZSqlTableModelPrivate::RowChange::RowChange(ChangeKind k, const ZSqlRecord &stored)
    : storedValues(stored), isNewRow(k == InsertRow)
{
    setKind(k);
}

void ZSqlTableModelPrivate::RowChange::setKind(ChangeKind k)
{
    if (k == NoChange)
        inSync = true;
    if (k == kind)
        return;
    inSync = k != InsertRow && k != DeleteRow;
    kind = k;
    shownValues = storedValues;
    for (int i = shownValues.count() - 1; i >= 0; --i)
        shownValues.setGenerated(i, k == DeleteRow);
}

void ZSqlTableModelPrivate::RowChange::setValue(int column, const ZVariant &value)
{
    inSync = false;
    shownValues.setValue(column, value);
    shownValues.setGenerated(column, true);
}

void ZSqlTableModelPrivate::RowChange::markSubmitted()
{
    inSync = true;
    for (int i = 0; i < shownValues.count(); ++i)
        shownValues.setGenerated(i, false);
    if (kind == DeleteRow) {
        shownValues.clearValues();
        return;
    }
    kind = UpdateRow;
    storedValues = shownValues;
    for (int i = 0; i < storedValues.count(); ++i)
        storedValues.setGenerated(i, true);
}

void ZSqlTableModelPrivate::RowChange::reload(bool exists, const ZSqlRecord &values)
{
    inSync = true;
    if (exists) {
        kind = UpdateRow;
        storedValues = values;
        shownValues = values;
        for (int i = 0; i < shownValues.count(); ++i)
            shownValues.setGenerated(i, false);
    } else {
        kind = DeleteRow;
        shownValues.clear();
        storedValues.clear();
    }
}

void ZSqlTableModelPrivate::RowChange::revert()
{
    if (inSync)
        return;
    if (kind == DeleteRow)
        kind = UpdateRow;
    shownValues = storedValues;
    for (int i = 0; i < shownValues.count(); ++i)
        shownValues.setGenerated(i, false);
    inSync = true;
}

ZSqlRecord ZSqlTableModelPrivate::RowChange::storedKeyValues(const ZSqlRecord &keyFields) const
{
    if (kind == NoChange || kind == InsertRow)
        return ZSqlRecord();
    return storedValues.keyValues(keyFields);
}

ZSqlTableModelPrivate::ZSqlTableModelPrivate() : writeQuery(ZString(), ZSqlDatabase()) {}
ZSqlTableModelPrivate::~ZSqlTableModelPrivate() = default;

void ZSqlTableModelPrivate::discardChanges()
{
    changes.clear();
}

void ZSqlTableModelPrivate::revertCachedRow(int row)
{
    Z_Z(ZSqlTableModel);
    const RowChange entry = changes.value(row);
    switch (entry.kind) {
    case RowChange::NoChange:
        return;
    case RowChange::UpdateRow:
    case RowChange::DeleteRow:
        if (!entry.inSync) {
            changes[row].revert();
            z->dataChanged(z->createIndex(row, 0), z->createIndex(row, z->columnCount() - 1));
        }
        return;
    case RowChange::InsertRow: {
        z->beginRemoveRows(ZModelIndex(), row, row);
        changes.remove(row);
        // Later entries move up one row, lowest first so none overwrites another.
        const ZList<int> rows = changes.keys();
        for (int r : rows) {
            if (r > row)
                changes.insert(r - 1, changes.take(r));
        }
        z->endRemoveRows();
        return;
    }
    }
}

ZString ZSqlTableModelPrivate::unescapedFieldName(const ZString &name) const
{
    const ZSqlDriver *drv = connection.driver();
    if (drv && drv->isIdentifierEscaped(name, ZSqlDriver::FieldIdentifier))
        return drv->stripDelimiters(name, ZSqlDriver::FieldIdentifier);
    return name;
}

int ZSqlTableModelPrivate::fieldIndexForName(const ZString &name) const
{
    return rec.indexOf(unescapedFieldName(name));
}

int ZSqlTableModelPrivate::insertedRowsUpTo(int row) const
{
    int n = 0;
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        if (row != -1 && it.key() > row)
            break;
        if (it.value().isNewRow)
            ++n;
    }
    return n;
}

void ZSqlTableModelPrivate::resetTableState()
{
    sortColumnIndex = -1;
    sortDirection = Zo::AscendingOrder;
    table.clear();
    writeQuery.clear();
    changes.clear();
    primaryKeyIndex.clear();
    rec.clear();
    filterText.clear();
}

void ZSqlTableModelPrivate::loadTableRecord()
{
    rec = connection.record(table);
    primaryKeyIndex = connection.primaryIndex(table);
    resetColumnShifts(rec.count());
}

void ZSqlTableModelPrivate::setStatementError(const char *text, const ZString &suffix)
{
    error = ZSqlError(ZSqlTableModel::tr(text) + suffix, ZString(), ZSqlError::StatementError);
}

bool ZSqlTableModelPrivate::runEditStatement(const ZString &statement, bool prepared, const ZSqlRecord &values,
                                             const ZSqlRecord &whereValues)
{
    if (statement.isEmpty())
        return false;
    if (writeQuery.driver() != connection.driver())
        writeQuery = ZSqlQuery(connection);
    // The read query is not detached before the write: detaching a cached result drops the
    // rows it has read, so the model would show empty rows and later writes would find their
    // rows by NULL keys, changing nothing while reporting success. The write runs on the same
    // connection, which the open read does not lock against.
    if (!prepared) {
        if (!writeQuery.exec(statement)) {
            error = writeQuery.lastError();
            return false;
        }
        return true;
    }
    if (writeQuery.lastQuery() != statement && !writeQuery.prepare(statement)) {
        error = writeQuery.lastError();
        return false;
    }
    for (int i = 0; i < values.count(); ++i) {
        if (values.isGenerated(i))
            writeQuery.addBindValue(values.value(i));
    }
    // Null keys are matched with IS NULL and have no placeholder.
    for (int i = 0; i < whereValues.count(); ++i) {
        if (whereValues.isGenerated(i) && !whereValues.isNull(i))
            writeQuery.addBindValue(whereValues.value(i));
    }
    if (!writeQuery.exec()) {
        error = writeQuery.lastError();
        return false;
    }
    return true;
}

ZSqlTableModel::ZSqlTableModel(ZObject *parent, ZSqlDatabase db)
    : ZSqlTableModel(*new ZSqlTableModelPrivate, parent, db)
{
}

ZSqlTableModel::ZSqlTableModel(ZSqlTableModelPrivate &dd, ZObject *parent, ZSqlDatabase db)
    : ZSqlQueryModel(dd, parent)
{
    Z_D(ZSqlTableModel);
    d->connection = db.isValid() ? db : ZSqlDatabase::database(ZString::fromLatin1(ZSqlDatabase::defaultConnection), true);
}

ZSqlTableModel::~ZSqlTableModel() = default;

ZString ZSqlTableModel::tableName() const { return d_func()->table; }
ZSqlTableModel::EditStrategy ZSqlTableModel::editStrategy() const { return d_func()->editStrategy; }
ZString ZSqlTableModel::filter() const { return d_func()->filterText; }
ZSqlIndex ZSqlTableModel::primaryKey() const { return d_func()->primaryKeyIndex; }
void ZSqlTableModel::setPrimaryKey(const ZSqlIndex &key) { d_func()->primaryKeyIndex = key; }
ZSqlDatabase ZSqlTableModel::database() const { return d_func()->connection; }
int ZSqlTableModel::fieldIndex(const ZString &fieldName) const { return d_func()->rec.indexOf(fieldName); }
ZSqlRecord ZSqlTableModel::record() const { return ZSqlQueryModel::record(); }
void ZSqlTableModel::setQuery(const ZSqlQuery &query) { ZSqlQueryModel::setQuery(query); }

void ZSqlTableModel::setEditStrategy(EditStrategy strategy)
{
    revertAll();
    d_func()->editStrategy = strategy;
}

void ZSqlTableModel::setSort(int column, Zo::SortOrder order)
{
    Z_D(ZSqlTableModel);
    d->sortColumnIndex = column;
    d->sortDirection = order;
}

void ZSqlTableModel::sort(int column, Zo::SortOrder order)
{
    setSort(column, order);
    select();
}

void ZSqlTableModel::setFilter(const ZString &filter)
{
    Z_D(ZSqlTableModel);
    d->filterText = filter;
    if (d->query.isActive())
        select();
}

void ZSqlTableModel::revertRow(int row)
{
    if (row < 0)
        return;
    d_func()->revertCachedRow(row);
}

void ZSqlTableModel::clear()
{
    d_func()->resetTableState();
    ZSqlQueryModel::clear();
}

int ZSqlTableModel::rowCount(const ZModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return ZSqlQueryModel::rowCount() + d_func()->insertedRowsUpTo(-1);
}

ZModelIndex ZSqlTableModel::indexInQuery(const ZModelIndex &item) const
{
    Z_D(const ZSqlTableModel);
    if (d->changes.value(item.row()).isNewRow)
        return ZModelIndex();
    return ZSqlQueryModel::indexInQuery(
        createIndex(item.row() - d->insertedRowsUpTo(item.row()), item.column(), item.internalPointer()));
}

ZVariant ZSqlTableModel::data(const ZModelIndex &index, int role) const
{
    Z_D(const ZSqlTableModel);
    if (!index.isValid() || (role != Zo::DisplayRole && role != Zo::EditRole))
        return ZVariant();
    auto it = d->changes.constFind(index.row());
    if (it != d->changes.constEnd() && it.value().kind != RowChange::NoChange)
        return it.value().shownValues.value(index.column());
    return ZSqlQueryModel::data(index, role);
}

ZVariant ZSqlTableModel::headerData(int section, Zo::Orientation orientation, int role) const
{
    Z_D(const ZSqlTableModel);
    if (orientation == Zo::Vertical && role == Zo::DisplayRole) {
        const RowChange::ChangeKind kind = d->changes.value(section).kind;
        if (kind == RowChange::InsertRow)
            return ZString::fromLatin1("*");
        if (kind == RowChange::DeleteRow)
            return ZString::fromLatin1("!");
    }
    return ZSqlQueryModel::headerData(section, orientation, role);
}

ZSqlRecord ZSqlTableModel::record(int row) const
{
    Z_D(const ZSqlTableModel);
    ZSqlRecord rec = ZSqlQueryModel::record(row);
    auto it = d->changes.constFind(row);
    if (it != d->changes.constEnd() && it.value().kind != RowChange::NoChange) {
        const ZSqlRecord &shown = it.value().shownValues;
        for (int i = 0; i < rec.count(); ++i)
            rec.setGenerated(i, i >= shown.count() || shown.isGenerated(i));
    }
    return rec;
}

bool ZSqlTableModel::isDirty() const
{
    Z_D(const ZSqlTableModel);
    for (auto it = d->changes.constBegin(); it != d->changes.constEnd(); ++it) {
        if (!it.value().inSync)
            return true;
    }
    return false;
}

bool ZSqlTableModel::isDirty(const ZModelIndex &index) const
{
    Z_D(const ZSqlTableModel);
    if (!index.isValid())
        return false;
    auto it = d->changes.constFind(index.row());
    if (it == d->changes.constEnd() || it.value().inSync)
        return false;
    switch (it.value().kind) {
    case RowChange::InsertRow:
    case RowChange::DeleteRow:
        return true;
    case RowChange::UpdateRow:
        return it.value().shownValues.isGenerated(index.column());
    default:
        return false;
    }
}

Zo::ItemFlags ZSqlTableModel::flags(const ZModelIndex &index) const
{
    Z_D(const ZSqlTableModel);
    if (index.internalPointer() || index.column() < 0 || index.column() >= d->rec.count() || index.row() < 0)
        return Zo::ItemFlags();
    bool editable = !d->rec.field(index.column()).isReadOnly();
    if (editable) {
        auto it = d->changes.constFind(index.row());
        const bool present = it != d->changes.constEnd();
        const RowChange::ChangeKind kind = present ? it.value().kind : RowChange::NoChange;
        const bool inSync = !present || it.value().inSync;
        if (kind == RowChange::DeleteRow)
            editable = false;
        else if (d->editStrategy == SubmitPerField && kind != RowChange::InsertRow && !isDirty(index) && isDirty())
            editable = false;
        else if (d->editStrategy == SubmitPerRow && inSync && isDirty())
            editable = false;
    }
    Zo::ItemFlags f = ZSqlQueryModel::flags(index);
    if (editable)
        f |= Zo::ItemIsEditable;
    return f;
}

bool ZSqlTableModel::setData(const ZModelIndex &index, const ZVariant &value, int role)
{
    Z_D(ZSqlTableModel);
    if (d->insertingRows)
        return false;
    if (role != Zo::EditRole)
        return ZSqlQueryModel::setData(index, value, role);
    if (!index.isValid() || index.column() >= d->rec.count() || index.row() >= rowCount())
        return false;
    if (!(flags(index) & Zo::ItemIsEditable))
        return false;
    const ZVariant oldValue = data(index, Zo::EditRole);
    if (value == oldValue && value.isNull() == oldValue.isNull()
        && d->changes.value(index.row()).kind != RowChange::InsertRow)
        return true;
    RowChange &entry = d->changes[index.row()];
    if (entry.kind == RowChange::NoChange)
        entry = RowChange(RowChange::UpdateRow, ZSqlQueryModel::record(index.row()));
    entry.setValue(index.column(), value);
    const bool inserted = entry.kind == RowChange::InsertRow;
    dataChanged(index, index);
    if (d->editStrategy == SubmitPerField && !inserted)
        return submit();
    return true;
}

bool ZSqlTableModel::insertRows(int row, int count, const ZModelIndex &parent)
{
    Z_D(ZSqlTableModel);
    if (row < 0 || count <= 0 || row > rowCount() || parent.isValid())
        return false;
    if (d->editStrategy != SubmitManually && (count != 1 || isDirty()))
        return false;
    d->insertingRows = true;
    beginInsertRows(parent, row, row + count - 1);
    if (!d->changes.isEmpty()) {
        const ZList<int> rows = d->changes.keys();
        for (int i = rows.size() - 1; i >= 0 && rows.at(i) >= row; --i)
            d->changes.insert(rows.at(i) + count, d->changes.take(rows.at(i)));
    }
    for (int i = 0; i < count; ++i) {
        RowChange &entry = d->changes[row + i];
        entry = RowChange(RowChange::InsertRow, d->rec);
        primeInsert(row + i, entry.shownValues);
    }
    endInsertRows();
    d->insertingRows = false;
    return true;
}

bool ZSqlTableModel::removeRows(int row, int count, const ZModelIndex &parent)
{
    Z_D(ZSqlTableModel);
    if (parent.isValid() || row < 0 || count <= 0 || row + count > rowCount())
        return false;
    if (d->editStrategy != SubmitManually) {
        auto it = d->changes.constFind(row);
        const bool inSync = it == d->changes.constEnd() || it.value().inSync;
        if (count > 1 || (inSync && isDirty()))
            return false;
    }
    for (int r = row + count - 1; r >= row; --r) {
        RowChange &entry = d->changes[r];
        if (entry.kind == RowChange::InsertRow) {
            revertRow(r);
            continue;
        }
        if (entry.kind == RowChange::NoChange)
            entry = RowChange(RowChange::DeleteRow, ZSqlQueryModel::record(r));
        else
            entry.setKind(RowChange::DeleteRow);
        if (d->editStrategy == SubmitManually)
            headerDataChanged(Zo::Vertical, r, r);
    }
    if (d->editStrategy != SubmitManually)
        return submit();
    return true;
}

bool ZSqlTableModel::removeColumns(int column, int count, const ZModelIndex &parent)
{
    Z_D(ZSqlTableModel);
    if (parent.isValid() || column < 0 || column + count > d->rec.count())
        return false;
    for (int i = 0; i < count; ++i)
        d->rec.remove(column);
    if (d->query.isActive())
        return select();
    return true;
}

bool ZSqlTableModel::setRecord(int row, const ZSqlRecord &values)
{
    Z_D(ZSqlTableModel);
    if (row < 0 || d->insertingRows || row >= rowCount())
        return false;
    {
        auto it = d->changes.constFind(row);
        const bool present = it != d->changes.constEnd();
        if (present && it.value().kind == RowChange::DeleteRow)
            return false;
        if (d->editStrategy != SubmitManually && (!present || it.value().inSync) && isDirty())
            return false;
    }
    ZVector<int> columns;
    for (int i = 0; i < values.count(); ++i) {
        const int column = d->fieldIndexForName(values.fieldName(i));
        if (column < 0)
            return false;
        columns.append(column);
    }
    {
        RowChange &entry = d->changes[row];
        if (entry.kind == RowChange::NoChange)
            entry = RowChange(RowChange::UpdateRow, ZSqlQueryModel::record(row));
    }
    for (int i = 0; i < values.count(); ++i) {
        const EditStrategy saved = d->editStrategy;
        d->editStrategy = SubmitManually;
        setData(createIndex(row, columns.at(i)), values.value(i), Zo::EditRole);
        d->editStrategy = saved;
        if (!values.isGenerated(i))
            d->changes[row].shownValues.setGenerated(columns.at(i), false);
    }
    if (d->editStrategy != SubmitManually)
        return submit();
    return true;
}

bool ZSqlTableModel::insertRecord(int row, const ZSqlRecord &record)
{
    if (row < 0)
        row = rowCount();
    if (!insertRow(row, ZModelIndex()))
        return false;
    if (!setRecord(row, record)) {
        revertRow(row);
        return false;
    }
    return true;
}

bool ZSqlTableModel::submit()
{
    if (d_func()->editStrategy == SubmitManually)
        return true;
    return submitAll();
}

void ZSqlTableModel::revert()
{
    if (d_func()->editStrategy != SubmitManually)
        revertAll();
}

bool ZSqlTableModel::submitAll()
{
    Z_D(ZSqlTableModel);
    bool success = true;
    const ZList<int> rows = d->changes.keys();
    for (int row : rows) {
        auto it = d->changes.find(row);
        if (it == d->changes.end() || it.value().inSync)
            continue;
        // Copied: the writers signals whose slots may change the cache.
        const RowChange entry = it.value();
        switch (entry.kind) {
        case RowChange::InsertRow:
            success = insertRowIntoTable(entry.shownValues);
            break;
        case RowChange::UpdateRow:
            success = updateRowInTable(row, entry.shownValues);
            break;
        case RowChange::DeleteRow:
            success = deleteRowFromTable(row);
            break;
        case RowChange::NoChange:
            break;
        }
        if (success) {
            it = d->changes.find(row);
            if (it != d->changes.end()) {
                RowChange &written = it.value();
                if (written.kind == RowChange::InsertRow && d->editStrategy != SubmitManually) {
                    const int autoColumn = written.shownValues.indexOf(d->autoValueField);
                    if (autoColumn >= 0 && !written.shownValues.isGenerated(autoColumn))
                        written.setValue(autoColumn, d->writeQuery.lastInsertId());
                }
                written.markSubmitted();
            }
            if (d->editStrategy != SubmitManually)
                success = selectRow(row);
        }
        if (!success)
            break;
    }
    if (success && d->editStrategy == SubmitManually)
        success = select();
    return success;
}

void ZSqlTableModel::revertAll()
{
    Z_D(ZSqlTableModel);
    const ZList<int> rows = d->changes.keys();
    for (int i = rows.size() - 1; i >= 0; --i)
        revertRow(rows.at(i));
}
