#ifndef ZSQLQUERY_H
#define ZSQLQUERY_H

// Runs statements on a connection and walks their rows. Copies share one result and so
// each other's position; exec with text and prepare give a shared query its own result.

#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zmap.h"
#include "sql/kernel/zsqldatabase.h"
#include "sql/kernel/zsqlglobal.h"

class ZSqlDriver;
class ZSqlError;
class ZSqlQueryPrivate;
class ZSqlRecord;
class ZSqlResult;

class Z_SQL_EXPORT ZSqlQuery
{
public:
    enum BatchExecutionMode { ValuesAsRows, ValuesAsColumns };

    explicit ZSqlQuery(ZSqlResult *r);
    explicit ZSqlQuery(const ZString &query = ZString(), ZSqlDatabase db = ZSqlDatabase());
    explicit ZSqlQuery(ZSqlDatabase db);
    ZSqlQuery(const ZSqlQuery &other);
    ZSqlQuery &operator=(const ZSqlQuery &other);
    ~ZSqlQuery();

    bool isValid() const;
    bool isActive() const;
    bool isNull(int field) const;
    bool isNull(const ZString &name) const;
    int at() const;
    ZString lastQuery() const;
    int numRowsAffected() const;
    ZSqlError lastError() const;
    bool isSelect() const;
    int size() const;
    const ZSqlDriver *driver() const;
    const ZSqlResult *result() const;
    bool isForwardOnly() const;
    ZSqlRecord record() const;

    void setForwardOnly(bool forward);
    bool exec(const ZString &query);
    ZVariant value(int i) const;
    ZVariant value(const ZString &name) const;

    void setNumericalPrecisionPolicy(ZSql::NumericalPrecisionPolicy precisionPolicy);
    ZSql::NumericalPrecisionPolicy numericalPrecisionPolicy() const;

    bool seek(int i, bool relative = false);
    bool next();
    bool previous();
    bool first();
    bool last();

    void clear();

    bool exec();
    bool execBatch(BatchExecutionMode mode = ValuesAsRows);
    bool prepare(const ZString &query);
    void bindValue(const ZString &placeholder, const ZVariant &val, ZSql::ParamType type = ZSql::In);
    void bindValue(int pos, const ZVariant &val, ZSql::ParamType type = ZSql::In);
    void addBindValue(const ZVariant &val, ZSql::ParamType type = ZSql::In);
    ZVariant boundValue(const ZString &placeholder) const;
    ZVariant boundValue(int pos) const;
    ZMap<ZString, ZVariant> boundValues() const;
    ZString executedQuery() const;
    ZVariant lastInsertId() const;
    void finish();
    bool nextResult();

private:
    void detachResult();
    bool driverMissing() const;
    ZSqlQueryPrivate *d;
};

#endif // ZSQLQUERY_H
