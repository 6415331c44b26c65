#ifndef ZSQLTABLEMODEL_P_H
#define ZSQLTABLEMODEL_P_H

#include "corelib/tools/zmap.h"
#include "sql/kernel/zsqlindex.h"
#include "sql/kernel/zsqlrecord.h"
#include "sql/models/zsqlquerymodel_p.h"
#include "sql/models/zsqltablemodel.h"

// SQL text pieces shared by the table models.
namespace ZSqlText {
Z_SQL_EXPORT ZString concat(const ZString &a, const ZString &b);
Z_SQL_EXPORT ZString where(const ZString &s);
Z_SQL_EXPORT ZString orderBy(const ZString &s);
Z_SQL_EXPORT ZString asc(const ZString &s);
Z_SQL_EXPORT ZString desc(const ZString &s);
} // namespace ZSqlText

class Z_SQL_EXPORT ZSqlTableModelPrivate : public ZSqlQueryModelPrivate
{
    Z_DECLARE_PUBLIC(ZSqlTableModel)

public:
    // What waits to be written for one model row.
    class RowChange
    {
    public:
        enum ChangeKind { NoChange, InsertRow, UpdateRow, DeleteRow };

        explicit RowChange(ChangeKind k = NoChange, const ZSqlRecord &stored = ZSqlRecord());

        void setKind(ChangeKind k);
        void setValue(int column, const ZVariant &value);
        void markSubmitted();
        void reload(bool exists, const ZSqlRecord &values);
        void revert();
        ZSqlRecord storedKeyValues(const ZSqlRecord &keyFields) const;

        ChangeKind kind = NoChange;
        ZSqlRecord shownValues;
        ZSqlRecord storedValues;
        bool inSync = true;
        bool isNewRow = false;
    };

    ZSqlTableModelPrivate();
    ~ZSqlTableModelPrivate() override;

    virtual void discardChanges();
    virtual void revertCachedRow(int row);
    virtual int fieldIndexForName(const ZString &name) const;

    ZString unescapedFieldName(const ZString &name) const;
    int insertedRowsUpTo(int row) const;
    void resetTableState();
    void loadTableRecord();
    bool runEditStatement(const ZString &statement, bool prepared, const ZSqlRecord &values,
                          const ZSqlRecord &whereValues);
    void setStatementError(const char *text, const ZString &suffix = ZString());

    ZSqlDatabase connection;
    int sortColumnIndex = -1;
    Zo::SortOrder sortDirection = Zo::AscendingOrder;
    ZSqlTableModel::EditStrategy editStrategy = ZSqlTableModel::SubmitPerRow;
    bool insertingRows = false;
    ZSqlQuery writeQuery;
    ZSqlIndex primaryKeyIndex;
    ZString table;
    ZString filterText;
    ZString autoValueField;
    ZMap<int, RowChange> changes;
};

#endif // ZSQLTABLEMODEL_P_H
