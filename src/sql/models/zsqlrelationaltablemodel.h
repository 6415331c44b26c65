#ifndef ZSQLRELATIONALTABLEMODEL_H
#define ZSQLRELATIONALTABLEMODEL_H

// A table model whose foreign-key columns show a column of the related table in place of
// the key. Edits of such a column take a key, which must exist in the related table.

#include "sql/kernel/zsqlglobal.h"
#include "sql/models/zsqltablemodel.h"

class ZSqlRelationalTableModelPrivate;

class Z_SQL_EXPORT ZSqlRelation
{
public:
    ZSqlRelation() = default;
    ZSqlRelation(const ZString &aTableName, const ZString &indexCol, const ZString &displayCol)
        : tName(aTableName), iColumn(indexCol), dColumn(displayCol)
    {
    }

    ZString tableName() const { return tName; }
    ZString indexColumn() const { return iColumn; }
    ZString displayColumn() const { return dColumn; }
    bool isValid() const { return !(tName.isEmpty() || iColumn.isEmpty() || dColumn.isEmpty()); }

private:
    ZString tName;
    ZString iColumn;
    ZString dColumn;
};

class Z_SQL_EXPORT ZSqlRelationalTableModel : public ZSqlTableModel
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZSqlRelationalTableModel)

public:
    enum JoinMode { InnerJoin, LeftJoin };

    explicit ZSqlRelationalTableModel(ZObject *parent = nullptr, ZSqlDatabase db = ZSqlDatabase());
    ~ZSqlRelationalTableModel() override;

    ZVariant data(const ZModelIndex &item, int role = Zo::DisplayRole) const override;
    bool setData(const ZModelIndex &item, const ZVariant &value, int role = Zo::EditRole) override;
    bool removeColumns(int column, int count, const ZModelIndex &parent = ZModelIndex()) override;

    void clear() override;
    bool select() override;

    void setTable(const ZString &tableName) override;
    virtual void setRelation(int column, const ZSqlRelation &relation);
    ZSqlRelation relation(int column) const;
    virtual ZSqlTableModel *relationModel(int column) const;
    void setJoinMode(JoinMode joinMode);

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

public Z_SLOTS:
    void revertRow(int row) override;

protected:
    ZString selectStatement() const override;
    bool updateRowInTable(int row, const ZSqlRecord &values) override;
    bool insertRowIntoTable(const ZSqlRecord &values) override;
    ZString orderByClause() const override;

private:
    Z_DISABLE_COPY(ZSqlRelationalTableModel)
};

#endif // ZSQLRELATIONALTABLEMODEL_H
