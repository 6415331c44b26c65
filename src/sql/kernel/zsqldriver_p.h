#ifndef ZSQLDRIVER_P_H
#define ZSQLDRIVER_P_H

#include "corelib/kernel/zobject_p.h"
#include "sql/kernel/zsqldriver.h"
#include "sql/kernel/zsqlerror.h"

class Z_SQL_EXPORT ZSqlDriverPrivate : public ZObjectPrivate
{
public:
    ZSqlDriverPrivate() : ZObjectPrivate(0x050302) {}
    ~ZSqlDriverPrivate() override;

    uint isOpen = false;
    uint isOpenError = false;
    ZSqlError error;
    ZSql::NumericalPrecisionPolicy precisionPolicy = ZSql::LowPrecisionDouble;
    int dbmsKind = 0;
};

#endif // ZSQLDRIVER_P_H
