#ifndef ZSQLTABLEMODEL_H
#define ZSQLTABLEMODEL_H

// An editable model over one database table. Changes wait per row until the edit strategy
// writes them with statements the connection's driver generates; written rows are read back.

#include "sql/kernel/zsqldatabase.h"
#include "sql/kernel/zsqlglobal.h"
#include "sql/models/zsqlquerymodel.h"

class ZSqlIndex;
class ZSqlTableModelPrivate;

class Z_SQL_EXPORT ZSqlTableModel : public ZSqlQueryModel
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZSqlTableModel)

public:
    enum EditStrategy { SubmitPerField, SubmitPerRow, SubmitManually };

    explicit ZSqlTableModel(ZObject *parent = nullptr, ZSqlDatabase db = ZSqlDatabase());
    ~ZSqlTableModel() override;

    virtual void setTable(const ZString &tableName);
    ZString tableName() const;

    Zo::ItemFlags flags(const ZModelIndex &index) const override;

    ZSqlRecord record() const;
    ZSqlRecord record(int row) const;
    ZVariant data(const ZModelIndex &idx, int role = Zo::DisplayRole) const override;
    bool setData(const ZModelIndex &index, const ZVariant &value, int role = Zo::EditRole) override;

    ZVariant headerData(int section, Zo::Orientation orientation, int role = Zo::DisplayRole) const override;

    bool isDirty() const;
    bool isDirty(const ZModelIndex &index) const;

    void clear() override;

    virtual void setEditStrategy(EditStrategy strategy);
    EditStrategy editStrategy() const;

    ZSqlIndex primaryKey() const;
    ZSqlDatabase database() const;
    int fieldIndex(const ZString &fieldName) const;

    void sort(int column, Zo::SortOrder order) override;
    virtual void setSort(int column, Zo::SortOrder order);

    ZString filter() const;
    virtual void setFilter(const ZString &filter);

    int rowCount(const ZModelIndex &parent = ZModelIndex()) const override;

    bool removeColumns(int column, int count, const ZModelIndex &parent = ZModelIndex()) override;
    bool removeRows(int row, int count, const ZModelIndex &parent = ZModelIndex()) override;
    bool insertRows(int row, int count, const ZModelIndex &parent = ZModelIndex()) override;

    bool insertRecord(int row, const ZSqlRecord &record);
    bool setRecord(int row, const ZSqlRecord &record);

    virtual void revertRow(int row);

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

public Z_SLOTS:
    virtual bool select();
    virtual bool selectRow(int row);

    bool submit() override;
    void revert() override;

    bool submitAll();
    void revertAll();

Z_SIGNALS:
    void primeInsert(int row, ZSqlRecord &record);
    void beforeInsert(ZSqlRecord &record);
    void beforeUpdate(int row, ZSqlRecord &record);
    void beforeDelete(int row);

protected:
    ZSqlTableModel(ZSqlTableModelPrivate &dd, ZObject *parent = nullptr, ZSqlDatabase db = ZSqlDatabase());

    virtual bool updateRowInTable(int row, const ZSqlRecord &values);
    virtual bool insertRowIntoTable(const ZSqlRecord &values);
    virtual bool deleteRowFromTable(int row);
    virtual ZString orderByClause() const;
    virtual ZString selectStatement() const;

    void setPrimaryKey(const ZSqlIndex &key);
    void setQuery(const ZSqlQuery &query);
    ZModelIndex indexInQuery(const ZModelIndex &item) const override;
    ZSqlRecord primaryValues(int row) const;

private:
    Z_DISABLE_COPY(ZSqlTableModel)
};

#endif // ZSQLTABLEMODEL_H
