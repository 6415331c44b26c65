#ifndef ZSQLQUERYMODEL_H
#define ZSQLQUERYMODEL_H

// The rows of a select query as a read-only table model. Rows become known to views in
// blocks of 255 unless the driver reports the result size. Resets nest: only the outermost
// one reaches views, and row or column notifications inside a reset are dropped.

#include "corelib/itemmodels/zabstractitemmodel.h"
#include "sql/kernel/zsqldatabase.h"
#include "sql/kernel/zsqlglobal.h"

class ZSqlError;
class ZSqlQuery;
class ZSqlQueryModelPrivate;
class ZSqlRecord;

class Z_SQL_EXPORT ZSqlQueryModel : public ZAbstractTableModel
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZSqlQueryModel)

public:
    explicit ZSqlQueryModel(ZObject *parent = nullptr);
    ~ZSqlQueryModel() override;

    int rowCount(const ZModelIndex &parent = ZModelIndex()) const override;
    int columnCount(const ZModelIndex &parent = ZModelIndex()) const override;
    ZSqlRecord record(int row) const;
    ZSqlRecord record() const;

    ZVariant data(const ZModelIndex &item, int role = Zo::DisplayRole) const override;
    ZVariant headerData(int section, Zo::Orientation orientation, int role = Zo::DisplayRole) const override;
    bool setHeaderData(int section, Zo::Orientation orientation, const ZVariant &value,
                       int role = Zo::EditRole) override;

    // Calculated columns: empty, read-only, filled by a subclass's data().
    bool insertColumns(int column, int count, const ZModelIndex &parent = ZModelIndex()) override;
    // Hides query columns; the query itself is unchanged.
    bool removeColumns(int column, int count, const ZModelIndex &parent = ZModelIndex()) override;

    void setQuery(const ZSqlQuery &query);
    void setQuery(const ZString &query, const ZSqlDatabase &db = ZSqlDatabase());
    ZSqlQuery query() const;

    virtual void clear();

    ZSqlError lastError() const;

    void fetchMore(const ZModelIndex &parent = ZModelIndex()) override;
    bool canFetchMore(const ZModelIndex &parent = ZModelIndex()) const override;

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

protected:
    void beginInsertRows(const ZModelIndex &parent, int first, int last);
    void endInsertRows();
    void beginRemoveRows(const ZModelIndex &parent, int first, int last);
    void endRemoveRows();
    void beginInsertColumns(const ZModelIndex &parent, int first, int last);
    void endInsertColumns();
    void beginRemoveColumns(const ZModelIndex &parent, int first, int last);
    void endRemoveColumns();
    void beginResetModel();
    void endResetModel();

    virtual void queryChange();
    virtual ZModelIndex indexInQuery(const ZModelIndex &item) const;
    void setLastError(const ZSqlError &error);
    ZSqlQueryModel(ZSqlQueryModelPrivate &dd, ZObject *parent = nullptr);

private:
    Z_DISABLE_COPY(ZSqlQueryModel)
};

#endif // ZSQLQUERYMODEL_H
