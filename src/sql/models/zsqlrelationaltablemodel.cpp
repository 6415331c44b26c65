#include "sql/models/zsqlrelationaltablemodel.h"

#include "sql/kernel/zsqldriver.h"
#include "sql/kernel/zsqlfield.h"
#include "sql/models/zsqlrelationaltablemodel_p.h"

using RowChange = ZSqlTableModelPrivate::RowChange;

namespace ZSqlText {
ZString comma(const ZString &a, const ZString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + ZString::fromLatin1(",") + b;
}
ZString conjunction(const ZString &a, const ZString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return concat(concat(a, ZString::fromLatin1("AND")), b);
}
ZString equals(const ZString &a, const ZString &b) { return a + ZString::fromLatin1("=") + b; }
ZString as(const ZString &a, const ZString &b)
{
    return b.isEmpty() ? a : concat(concat(a, ZString::fromLatin1("AS")), b);
}
ZString paren(const ZString &s)
{
    return s.isEmpty() ? s : ZString::fromLatin1("(") + s + ZString::fromLatin1(")");
}
ZString select(const ZString &s) { return concat(ZString::fromLatin1("SELECT"), s); }
ZString from(const ZString &s) { return concat(ZString::fromLatin1("FROM"), s); }
ZString leftJoin(const ZString &s) { return concat(ZString::fromLatin1("LEFT JOIN"), s); }
ZString on(const ZString &s) { return concat(ZString::fromLatin1("ON"), s); }
ZString relatedTableAlias(int i) { return ZString::fromLatin1("relTblAl_") + ZString::number(i); }
} // namespace ZSqlText

void ZColumnRelation::init(ZSqlRelationalTableModel *parent, const ZSqlRelation &relation)
{
    Z_ASSERT_X(parent != nullptr, "models/zsqlrelationaltablemodel", "parent != NULL");
    m_parent = parent;
    rel = relation;
}

void ZColumnRelation::createModel()
{
    if (!isValid() || model)
        return;
    Z_ASSERT_X(m_parent != nullptr, "models/zsqlrelationaltablemodel", "m_parent != NULL");
    model = new ZRelatedTableModel(this, m_parent, m_parent->database());
    model->setTable(rel.tableName());
    model->select();
}

void ZColumnRelation::fillDictionary()
{
    if (!isValid())
        return;
    if (!model)
        createModel();
    const ZSqlDriver *drv = m_parent->database().driver();
    ZString indexColumn = rel.indexColumn();
    ZString displayColumn = rel.displayColumn();
    if (drv->isIdentifierEscaped(indexColumn, ZSqlDriver::FieldIdentifier))
        indexColumn = drv->stripDelimiters(indexColumn, ZSqlDriver::FieldIdentifier);
    if (drv->isIdentifierEscaped(displayColumn, ZSqlDriver::FieldIdentifier))
        displayColumn = drv->stripDelimiters(displayColumn, ZSqlDriver::FieldIdentifier);
    for (int i = 0; i < model->rowCount(ZModelIndex()); ++i) {
        const ZSqlRecord rec = model->record(i);
        dictionary[rec.field(indexColumn).value().toString()] = rec.field(displayColumn).value();
    }
    dictionaryFilled = true;
}

void ZColumnRelation::clearDictionary()
{
    dictionary.clear();
    dictionaryFilled = false;
}

void ZColumnRelation::clear()
{
    delete model;
    model = nullptr;
    clearDictionary();
}

ZRelatedTableModel::ZRelatedTableModel(ZColumnRelation *rel, ZObject *parent, ZSqlDatabase db)
    : ZSqlTableModel(parent, db), relation(rel)
{
}

ZRelatedTableModel::~ZRelatedTableModel() = default;

bool ZRelatedTableModel::select()
{
    if (firstSelect) {
        firstSelect = false;
        return ZSqlTableModel::select();
    }
    relation->clearDictionary();
    const bool ok = ZSqlTableModel::select();
    if (ok)
        relation->fillDictionary();
    return ok;
}

ZSqlRelationalTableModelPrivate::ZSqlRelationalTableModelPrivate() = default;

ZSqlRelationalTableModelPrivate::~ZSqlRelationalTableModelPrivate()
{
    // The related models go with the owner's children; only the entries are ours.
    for (ZColumnRelation *rel : relations)
        delete rel;
}

void ZSqlRelationalTableModelPrivate::discardChanges()
{
    for (ZColumnRelation *rel : relations)
        rel->clearDictionary();
    ZSqlTableModelPrivate::discardChanges();
}

void ZSqlRelationalTableModelPrivate::revertCachedRow(int row)
{
    ZSqlTableModelPrivate::revertCachedRow(row);
}

int ZSqlRelationalTableModelPrivate::fieldIndexForName(const ZString &name) const
{
    const int index = baseRec.indexOf(unescapedFieldName(name));
    return index != -1 ? index : ZSqlTableModelPrivate::fieldIndexForName(name);
}

void ZSqlRelationalTableModelPrivate::clearEntries()
{
    for (ZColumnRelation *rel : relations) {
        rel->clear();
        delete rel;
    }
    relations.clear();
}

ZSqlRecord ZSqlRelationalTableModelPrivate::restoreBaseFields(const ZSqlRecord &values) const
{
    ZSqlRecord rec = values;
    for (int i = 0; i < rec.count(); ++i) {
        const ZColumnRelation *rel = entry(i);
        if (!rel || !rel->isValid())
            continue;
        const ZVariant value = rec.value(i);
        const bool generated = rec.isGenerated(i);
        rec.replace(i, baseRec.field(i));
        rec.setValue(i, value);
        rec.setGenerated(i, generated);
    }
    return rec;
}

ZSqlRelationalTableModel::ZSqlRelationalTableModel(ZObject *parent, ZSqlDatabase db)
    : ZSqlTableModel(*new ZSqlRelationalTableModelPrivate, parent, db)
{
}

ZSqlRelationalTableModel::~ZSqlRelationalTableModel() = default;

ZVariant ZSqlRelationalTableModel::data(const ZModelIndex &index, int role) const
{
    Z_D(const ZSqlRelationalTableModel);
    ZColumnRelation *rel = d->entry(index.column());
    if (role == Zo::DisplayRole && rel && rel->isValid()) {
        if (!rel->isDictionaryFilled())
            rel->fillDictionary();
        if (d->editStrategy != SubmitPerField) {
            const RowChange change = d->changes.value(index.row());
            if (change.kind != RowChange::NoChange && change.shownValues.isGenerated(index.column())
                && (d->editStrategy == SubmitManually || change.kind != RowChange::DeleteRow)) {
                const ZVariant value = change.shownValues.value(index.column());
                if (value.isValid())
                    return rel->dictionary[value.toString()];
            }
        }
    }
    return ZSqlTableModel::data(index, role);
}

bool ZSqlRelationalTableModel::setData(const ZModelIndex &index, const ZVariant &value, int role)
{
    Z_D(ZSqlRelationalTableModel);
    ZColumnRelation *rel = index.column() >= 1 ? d->entry(index.column()) : nullptr;
    if (role == Zo::EditRole && rel && rel->isValid()) {
        if (!rel->isDictionaryFilled())
            rel->fillDictionary();
        if (!rel->dictionary.contains(value.toString()))
            return false;
    }
    return ZSqlTableModel::setData(index, value, role);
}

bool ZSqlRelationalTableModel::removeColumns(int column, int count, const ZModelIndex &parent)
{
    Z_D(ZSqlRelationalTableModel);
    if (parent.isValid() || column < 0 || column + count > d->rec.count())
        return false;
    for (int i = 0; i < count; ++i) {
        d->baseRec.remove(column);
        if (d->relations.size() > column) {
            ZColumnRelation *rel = d->relations.at(column);
            d->relations.remove(column);
            rel->clear();
            delete rel;
        }
    }
    return ZSqlTableModel::removeColumns(column, count, parent);
}

void ZSqlRelationalTableModel::clear()
{
    d_func()->clearEntries();
    ZSqlTableModel::clear();
}

bool ZSqlRelationalTableModel::select() { return ZSqlTableModel::select(); }
void ZSqlRelationalTableModel::revertRow(int row) { ZSqlTableModel::revertRow(row); }

void ZSqlRelationalTableModel::setTable(const ZString &table)
{
    Z_D(ZSqlRelationalTableModel);
    d->baseRec = d->connection.record(table);
    ZSqlTableModel::setTable(table);
}

void ZSqlRelationalTableModel::setRelation(int column, const ZSqlRelation &relation)
{
    Z_D(ZSqlRelationalTableModel);
    if (column < 0)
        return;
    while (d->relations.size() <= column)
        d->relations.append(new ZColumnRelation);
    d->relations.at(column)->init(this, relation);
}

ZSqlRelation ZSqlRelationalTableModel::relation(int column) const
{
    const ZColumnRelation *rel = d_func()->entry(column);
    return rel ? rel->rel : ZSqlRelation();
}

ZSqlTableModel *ZSqlRelationalTableModel::relationModel(int column) const
{
    ZColumnRelation *rel = d_func()->entry(column);
    if (!rel || !rel->isValid())
        return nullptr;
    if (!rel->model)
        rel->createModel();
    return rel->model;
}

void ZSqlRelationalTableModel::setJoinMode(JoinMode joinMode) { d_func()->joinMode = joinMode; }

ZString ZSqlRelationalTableModel::selectStatement() const
{
    Z_D(const ZSqlRelationalTableModel);
    if (tableName().isEmpty())
        return ZString();
    if (d->relations.isEmpty())
        return ZSqlTableModel::selectStatement();
    const ZSqlDriver *drv = d->connection.driver();
    auto strip = [drv](const ZString &name, ZSqlDriver::IdentifierType type) {
        return drv->isIdentifierEscaped(name, type) ? drv->stripDelimiters(name, type) : name;
    };

    // Display columns that share a name get labels, counting down to the bare name.
    ZHash<ZString, int> fieldNames;
    ZVector<ZString> names;
    for (int i = 0; i < d->baseRec.count(); ++i) {
        const ZSqlRelation rel = relation(i);
        ZString name;
        if (rel.isValid()) {
            name = strip(rel.displayColumn(), ZSqlDriver::FieldIdentifier);
            const ZSqlRecord related = d->connection.record(rel.tableName());
            for (int f = 0; f < related.count(); ++f) {
                if (related.fieldName(f).compare(name, Zo::CaseInsensitive) == 0) {
                    name = related.fieldName(f);
                    break;
                }
            }
        } else {
            name = d->baseRec.fieldName(i);
        }
        fieldNames[name] = fieldNames.value(name, 0) + 1;
        names.append(name);
    }

    const ZString table = tableName();
    ZString fromPart = ZSqlText::from(table);
    ZString fieldList;
    ZString conditions;
    for (int i = 0; i < d->baseRec.count(); ++i) {
        const ZSqlRelation rel = relation(i);
        const ZString tableField = d->qualifiedFieldName(
            table, drv->escapeIdentifier(d->baseRec.fieldName(i), ZSqlDriver::FieldIdentifier));
        if (!rel.isValid()) {
            fieldList = ZSqlText::comma(fieldList, tableField);
            continue;
        }
        const ZString alias = ZSqlText::relatedTableAlias(i);
        ZString displayField = d->qualifiedFieldName(alias, rel.displayColumn());
        const ZString &name = names.at(i);
        const int count = fieldNames.value(name);
        if (count > 1) {
            const ZString shortName = strip(rel.tableName().section(ZChar(u'.'), -1), ZSqlDriver::TableIdentifier);
            const ZString label = ZString::fromLatin1("%1_%2_%3")
                                      .arg(shortName, strip(rel.displayColumn(), ZSqlDriver::FieldIdentifier),
                                           ZString::number(count));
            displayField = ZSqlText::as(displayField, label);
            fieldNames[name] = count - 1;
        }
        fieldList = ZSqlText::comma(fieldList, displayField);
        const ZString tableExpression = ZSqlText::concat(rel.tableName(), alias);
        const ZString condition =
            ZSqlText::equals(tableField, d->qualifiedFieldName(alias, rel.indexColumn()));
        if (d->joinMode == InnerJoin) {
            fromPart = ZSqlText::comma(fromPart, tableExpression);
            conditions = ZSqlText::conjunction(conditions, condition);
        } else {
            fromPart = ZSqlText::concat(fromPart, ZSqlText::leftJoin(tableExpression));
            fromPart = ZSqlText::concat(fromPart, ZSqlText::on(condition));
        }
    }
    if (fieldList.isEmpty())
        return ZString();
    return ZSqlText::concat(
        ZSqlText::concat(ZSqlText::concat(ZSqlText::select(fieldList), fromPart),
                         ZSqlText::where(ZSqlText::conjunction(ZSqlText::paren(conditions),
                                                               ZSqlText::paren(filter())))),
        orderByClause());
}

ZString ZSqlRelationalTableModel::orderByClause() const
{
    Z_D(const ZSqlRelationalTableModel);
    const ZSqlRelation rel = relation(d->sortColumnIndex);
    if (!rel.isValid())
        return ZSqlTableModel::orderByClause();
    ZString field = d->qualifiedFieldName(ZSqlText::relatedTableAlias(d->sortColumnIndex), rel.displayColumn());
    field = d->sortDirection == Zo::AscendingOrder ? ZSqlText::asc(field) : ZSqlText::desc(field);
    return ZSqlText::orderBy(field);
}

bool ZSqlRelationalTableModel::updateRowInTable(int row, const ZSqlRecord &values)
{
    return ZSqlTableModel::updateRowInTable(row, d_func()->restoreBaseFields(values));
}

bool ZSqlRelationalTableModel::insertRowIntoTable(const ZSqlRecord &values)
{
    return ZSqlTableModel::insertRowIntoTable(d_func()->restoreBaseFields(values));
}
