#ifndef ZSQLQUERYMODEL_P_H
#define ZSQLQUERYMODEL_P_H

#include "corelib/itemmodels/zabstractitemmodel_p.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zvector.h"
#include "sql/kernel/zsqlerror.h"
#include "sql/kernel/zsqlquery.h"
#include "sql/kernel/zsqlrecord.h"
#include "sql/models/zsqlquerymodel.h"

class Z_SQL_EXPORT ZSqlQueryModelPrivate : public ZAbstractItemModelPrivate
{
    Z_DECLARE_PUBLIC(ZSqlQueryModel)

public:
    ZSqlQueryModelPrivate();
    ~ZSqlQueryModelPrivate() override;

    void fetchUpTo(int row);
    void resetColumnShifts(int count);
    // The query column behind a model column; -1 for calculated or unknown columns.
    int queryColumn(int column) const;

    ZSqlQuery query;
    ZSqlError error;
    ZModelIndex bottom; // the last row made known, and the last column
    ZSqlRecord rec;
    uint atEnd : 1;
    ZVector<ZHash<int, ZVariant>> headers;
    ZVector<int> colOffsets;
    int nestedResetLevel = 0;
};

#endif // ZSQLQUERYMODEL_P_H
