// How the table model reads its table and writes rows: the statement texts come from the
// connection's driver; the model adds the filter and the order and decides what to bind.

#include "sql/kernel/zsqldriver.h"
#include "sql/kernel/zsqlerror.h"
#include "sql/kernel/zsqlfield.h"
#include "sql/kernel/zsqlquery.h"
#include "sql/models/zsqltablemodel.h"
#include "sql/models/zsqltablemodel_p.h"

using RowChange = ZSqlTableModelPrivate::RowChange;

namespace ZSqlText {
ZString concat(const ZString &a, const ZString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + ZString::fromLatin1(" ") + b;
}
ZString where(const ZString &s) { return s.isEmpty() ? s : concat(ZString::fromLatin1("WHERE"), s); }
ZString orderBy(const ZString &s) { return s.isEmpty() ? s : concat(ZString::fromLatin1("ORDER BY"), s); }
ZString asc(const ZString &s) { return concat(s, ZString::fromLatin1("ASC")); }
ZString desc(const ZString &s) { return concat(s, ZString::fromLatin1("DESC")); }
} // namespace ZSqlText

ZString ZSqlTableModel::selectStatement() const
{
    Z_D(const ZSqlTableModel);
    ZSqlTableModelPrivate *md = const_cast<ZSqlTableModelPrivate *>(d);
    if (d->table.isEmpty()) {
        md->setStatementError("No table name given");
        return ZString();
    }
    if (d->rec.isEmpty()) {
        md->setStatementError("Unable to find table ", d->table);
        return ZString();
    }
    const ZString stmt = d->connection.driver()->sqlStatement(ZSqlDriver::SelectStatement, d->table, d->rec, false);
    if (stmt.isEmpty()) {
        md->setStatementError("Unable to select fields from table ", d->table);
        return stmt;
    }
    return ZSqlText::concat(ZSqlText::concat(stmt, ZSqlText::where(d->filterText)), orderByClause());
}

ZString ZSqlTableModel::orderByClause() const
{
    Z_D(const ZSqlTableModel);
    const ZSqlField f = d->rec.field(d->sortColumnIndex);
    if (!f.isValid())
        return ZString();
    // The table name stays as the caller wrote it: it may carry a schema or its own quotes.
    ZString term = d->table + ZString::fromLatin1(".")
                   + d->connection.driver()->escapeIdentifier(f.name(), ZSqlDriver::FieldIdentifier);
    term = d->sortDirection == Zo::AscendingOrder ? ZSqlText::asc(term) : ZSqlText::desc(term);
    return ZSqlText::orderBy(term);
}

void ZSqlTableModel::setTable(const ZString &tableName)
{
    Z_D(ZSqlTableModel);
    clear();
    d->table = tableName;
    d->loadTableRecord();
    if (d->rec.isEmpty())
        d->setStatementError("Unable to find table ", d->table);
    d->autoValueField.clear();
    for (int i = 0; i < d->rec.count(); ++i) {
        if (d->rec.field(i).isAutoValue()) {
            d->autoValueField = d->rec.fieldName(i);
            break;
        }
    }
}

bool ZSqlTableModel::select()
{
    Z_D(ZSqlTableModel);
    const ZString stmt = selectStatement();
    if (stmt.isEmpty())
        return false;
    beginResetModel();
    d->discardChanges();
    ZSqlQuery q(stmt, d->connection);
    setQuery(q);
    if (!q.isActive() || lastError().isValid()) {
        // The failed query's empty record replaced the table's.
        d->loadTableRecord();
        endResetModel();
        return false;
    }
    endResetModel();
    return true;
}

bool ZSqlTableModel::selectRow(int row)
{
    Z_D(ZSqlTableModel);
    if (row < 0 || row >= rowCount())
        return false;
    const int savedSort = d->sortColumnIndex;
    const ZString savedFilter = d->filterText;
    d->sortColumnIndex = -1;
    // Each key term is qualified by the table, as the ORDER BY term is: a statement that
    // joins other tables (the relational model's) would find their key columns ambiguous.
    const ZSqlRecord keys = primaryValues(row);
    ZString where;
    for (int i = 0; i < keys.count(); ++i) {
        ZSqlRecord one;
        one.append(keys.field(i));
        ZString term = d->connection.driver()->sqlStatement(ZSqlDriver::WhereClause, d->table, one, false);
        if (term.startsWith(ZString::fromLatin1("WHERE "), Zo::CaseInsensitive))
            term = term.mid(6);
        if (term.isEmpty())
            continue;
        where = where.isEmpty() ? ZString() : where + ZString::fromLatin1(" AND ");
        where += d->table + ZString::fromLatin1(".") + term;
    }
    d->filterText = where;
    const ZString stmt = d->filterText.isEmpty() ? ZString() : selectStatement();
    d->sortColumnIndex = savedSort;
    d->filterText = savedFilter;
    if (stmt.isEmpty())
        return false;

    ZSqlQuery q(d->connection);
    q.setForwardOnly(true);
    if (!q.exec(stmt))
        return false;
    const bool exists = q.next();
    const ZSqlRecord newValues = q.record();

    bool needsUpdate = !exists || d->changes.contains(row);
    if (!needsUpdate) {
        const ZSqlRecord current = record(row);
        needsUpdate = current.count() != newValues.count();
        for (int i = current.count() - 1; !needsUpdate && i >= 0; --i)
            needsUpdate = current.value(i) != newValues.value(i);
    }
    if (needsUpdate) {
        d->changes[row].reload(exists, newValues);
        headerDataChanged(Zo::Vertical, row, row);
        dataChanged(createIndex(row, 0), createIndex(row, columnCount() - 1));
    }
    return true;
}

ZSqlRecord ZSqlTableModel::primaryValues(int row) const
{
    Z_D(const ZSqlTableModel);
    // A table without a primary key is matched on every column.
    const ZSqlRecord keyFields = d->primaryKeyIndex.isEmpty() ? d->rec : ZSqlRecord(d->primaryKeyIndex);
    auto it = d->changes.constFind(row);
    if (it != d->changes.constEnd() && it.value().kind != RowChange::NoChange)
        return it.value().storedKeyValues(keyFields);
    return ZSqlQueryModel::record(row).keyValues(keyFields);
}

bool ZSqlTableModel::updateRowInTable(int row, const ZSqlRecord &values)
{
    Z_D(ZSqlTableModel);
    ZSqlRecord rec(values);
    beforeUpdate(row, rec);
    const ZSqlRecord whereValues = primaryValues(row);
    const ZSqlDriver *drv = d->connection.driver();
    const bool prepared = drv->hasFeature(ZSqlDriver::PreparedQuerySupport);
    const ZString stmt = drv->sqlStatement(ZSqlDriver::UpdateStatement, d->table, rec, prepared);
    const ZString where = drv->sqlStatement(ZSqlDriver::WhereClause, d->table, whereValues, prepared);
    if (stmt.isEmpty() || where.isEmpty() || row < 0 || row >= rowCount()) {
        d->setStatementError("No Fields to update");
        return false;
    }
    return d->runEditStatement(ZSqlText::concat(stmt, where), prepared, rec, whereValues);
}

bool ZSqlTableModel::insertRowIntoTable(const ZSqlRecord &values)
{
    Z_D(ZSqlTableModel);
    ZSqlRecord rec(values);
    beforeInsert(rec);
    const ZSqlDriver *drv = d->connection.driver();
    const bool prepared = drv->hasFeature(ZSqlDriver::PreparedQuerySupport);
    const ZString stmt = drv->sqlStatement(ZSqlDriver::InsertStatement, d->table, rec, prepared);
    if (stmt.isEmpty()) {
        d->setStatementError("No Fields to update");
        return false;
    }
    return d->runEditStatement(stmt, prepared, rec, ZSqlRecord());
}

bool ZSqlTableModel::deleteRowFromTable(int row)
{
    Z_D(ZSqlTableModel);
    beforeDelete(row);
    const ZSqlRecord whereValues = primaryValues(row);
    const ZSqlDriver *drv = d->connection.driver();
    const bool prepared = drv->hasFeature(ZSqlDriver::PreparedQuerySupport);
    const ZString stmt = drv->sqlStatement(ZSqlDriver::DeleteStatement, d->table, ZSqlRecord(), prepared);
    const ZString where = drv->sqlStatement(ZSqlDriver::WhereClause, d->table, whereValues, prepared);
    if (stmt.isEmpty() || where.isEmpty()) {
        d->setStatementError("Unable to delete row");
        return false;
    }
    return d->runEditStatement(ZSqlText::concat(stmt, where), prepared, ZSqlRecord(), whereValues);
}
