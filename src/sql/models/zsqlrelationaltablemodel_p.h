#ifndef ZSQLRELATIONALTABLEMODEL_P_H
#define ZSQLRELATIONALTABLEMODEL_P_H

#include "corelib/tools/zhash.h"
#include "corelib/tools/zvector.h"
#include "sql/models/zsqlrelationaltablemodel.h"
#include "sql/models/zsqltablemodel_p.h"

namespace ZSqlText {
Z_SQL_EXPORT ZString comma(const ZString &a, const ZString &b);
Z_SQL_EXPORT ZString conjunction(const ZString &a, const ZString &b);
Z_SQL_EXPORT ZString equals(const ZString &a, const ZString &b);
Z_SQL_EXPORT ZString as(const ZString &a, const ZString &b);
Z_SQL_EXPORT ZString paren(const ZString &s);
Z_SQL_EXPORT ZString select(const ZString &s);
Z_SQL_EXPORT ZString from(const ZString &s);
Z_SQL_EXPORT ZString leftJoin(const ZString &s);
Z_SQL_EXPORT ZString on(const ZString &s);
Z_SQL_EXPORT ZString relatedTableAlias(int i);
} // namespace ZSqlText

class ZRelatedTableModel;

// The relation of one column, its related table's model and its key-to-display dictionary.
// Entries live on the heap, so the related model's pointer to its entry stays valid while
// the list of entries grows or shrinks; an entry removed from the list takes its model along.
class ZColumnRelation
{
public:
    void init(ZSqlRelationalTableModel *parent, const ZSqlRelation &relation);
    bool isValid() const { return rel.isValid() && m_parent != nullptr; }
    void createModel();
    void fillDictionary();
    bool isDictionaryFilled() const { return dictionaryFilled; }
    void clearDictionary();
    void clear();

    ZSqlRelation rel;
    ZRelatedTableModel *model = nullptr;
    ZHash<ZString, ZVariant> dictionary;
    ZSqlRelationalTableModel *m_parent = nullptr;
    bool dictionaryFilled = false;
};

class ZRelatedTableModel : public ZSqlTableModel
{
public:
    ZRelatedTableModel(ZColumnRelation *rel, ZObject *parent, ZSqlDatabase db);
    ~ZRelatedTableModel() override;
    bool select() override;

private:
    bool firstSelect = true;
    ZColumnRelation *relation;
};

class Z_SQL_EXPORT ZSqlRelationalTableModelPrivate : public ZSqlTableModelPrivate
{
    Z_DECLARE_PUBLIC(ZSqlRelationalTableModel)

public:
    ZSqlRelationalTableModelPrivate();
    ~ZSqlRelationalTableModelPrivate() override;

    void discardChanges() override;
    void revertCachedRow(int row) override;
    int fieldIndexForName(const ZString &name) const override;

    // The entry at a column; null when the list is shorter.
    ZColumnRelation *entry(int column) const
    {
        return column >= 0 && column < relations.size() ? relations.at(column) : nullptr;
    }
    void clearEntries();
    ZSqlRecord restoreBaseFields(const ZSqlRecord &values) const;
    static ZString qualifiedFieldName(const ZString &table, const ZString &field)
    {
        return table + ZString::fromLatin1(".") + field;
    }

    ZVector<ZColumnRelation *> relations;
    ZSqlRecord baseRec;
    ZSqlRelationalTableModel::JoinMode joinMode = ZSqlRelationalTableModel::InnerJoin;
};

#endif // ZSQLRELATIONALTABLEMODEL_P_H
