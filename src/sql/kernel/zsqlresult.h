#ifndef ZSQLRESULT_H
#define ZSQLRESULT_H

// Base of the result a driver creates for each query. Besides the row position and state
// it keeps bound values and, for drivers that cannot prepare statements, emulates binding
// by writing the values as literals into the text before running it.

#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zvector.h"
#include "sql/kernel/zsqlglobal.h"

class ZSqlDriver;
class ZSqlError;
class ZSqlRecord;
class ZSqlResultPrivate;

class Z_SQL_EXPORT ZSqlResult
{
    Z_DECLARE_PRIVATE(ZSqlResult)
    friend class ZSqlQuery;
    friend class ZSqlTableModelPrivate;

public:
    virtual ~ZSqlResult();
    virtual ZVariant handle() const;

protected:
    enum BindingSyntax { PositionalBinding, NamedBinding };

    explicit ZSqlResult(const ZSqlDriver *db);
    ZSqlResult(ZSqlResultPrivate &dd, const ZSqlDriver *db);

    int at() const;
    ZString lastQuery() const;
    ZSqlError lastError() const;
    bool isValid() const;
    bool isActive() const;
    bool isSelect() const;
    bool isForwardOnly() const;
    const ZSqlDriver *driver() const;
    virtual void setAt(int at);
    virtual void setActive(bool a);
    virtual void setLastError(const ZSqlError &error);
    virtual void setQuery(const ZString &query);
    virtual void setSelect(bool s);
    virtual void setForwardOnly(bool forward);

    // Emulated execution: the bound values as literals, then reset() with that text.
    virtual bool exec();
    virtual bool prepare(const ZString &query);
    virtual bool savePrepare(const ZString &sqlquery);
    virtual void bindValue(const ZString &placeholder, const ZVariant &val, ZSql::ParamType type);
    virtual void bindValue(int pos, const ZVariant &val, ZSql::ParamType type);
    void addBindValue(const ZVariant &val, ZSql::ParamType type);
    ZVariant boundValue(const ZString &placeholder) const;
    ZVariant boundValue(int pos) const;
    ZSql::ParamType bindValueType(const ZString &placeholder) const;
    ZSql::ParamType bindValueType(int pos) const;
    int boundValueCount() const;
    ZVector<ZVariant> &boundValues() const;
    ZString executedQuery() const;
    ZString boundValueName(int pos) const;
    void clear();
    bool hasOutValues() const;
    BindingSyntax bindingSyntax() const;

    virtual ZVariant data(int i) = 0;
    virtual bool isNull(int i) = 0;
    virtual bool reset(const ZString &sqlquery) = 0;
    virtual bool fetch(int i) = 0;
    virtual bool fetchNext();
    virtual bool fetchPrevious();
    virtual bool fetchFirst() = 0;
    virtual bool fetchLast() = 0;
    virtual int size() = 0;
    virtual int numRowsAffected() = 0;
    virtual ZSqlRecord record() const;
    virtual ZVariant lastInsertId() const;
    virtual void virtual_hook(int id, void *data);
    // Lists of unequal length, or values that are not lists, are refused before any row runs.
    virtual bool execBatch(bool arrayBind = false);
    virtual void detachFromResultSet();
    virtual void setNumericalPrecisionPolicy(ZSql::NumericalPrecisionPolicy policy);
    ZSql::NumericalPrecisionPolicy numericalPrecisionPolicy() const;
    virtual bool nextResult();
    void resetBindCount();

    ZSqlResultPrivate *d_ptr;

private:
    Z_DISABLE_COPY(ZSqlResult)
};

#endif // ZSQLRESULT_H
