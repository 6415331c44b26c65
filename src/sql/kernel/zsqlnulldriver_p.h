#ifndef ZSQLNULLDRIVER_P_H
#define ZSQLNULLDRIVER_P_H

// Stand-ins for a driver that could not be loaded: every operation is harmless and the
// last error stays "Driver not loaded".

#include "corelib/kernel/zvariant.h"
#include "sql/kernel/zsqldriver.h"
#include "sql/kernel/zsqlerror.h"
#include "sql/kernel/zsqlresult.h"

class ZSqlNullResult : public ZSqlResult
{
public:
    explicit ZSqlNullResult(const ZSqlDriver *d) : ZSqlResult(d)
    {
        ZSqlResult::setLastError(ZSqlError(ZString::fromLatin1("Driver not loaded"),
                                           ZString::fromLatin1("Driver not loaded"), ZSqlError::ConnectionError));
    }

protected:
    ZVariant data(int) override { return ZVariant(); }
    bool reset(const ZString &) override { return false; }
    bool fetch(int) override { return false; }
    bool fetchFirst() override { return false; }
    bool fetchLast() override { return false; }
    bool isNull(int) override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return 0; }

    void setAt(int) override {}
    void setActive(bool) override {}
    void setLastError(const ZSqlError &) override {}
    void setQuery(const ZString &) override {}
    void setSelect(bool) override {}
    void setForwardOnly(bool) override {}

    bool exec() override { return false; }
    bool prepare(const ZString &) override { return false; }
    bool savePrepare(const ZString &) override { return false; }
    void bindValue(int, const ZVariant &, ZSql::ParamType) override {}
    void bindValue(const ZString &, const ZVariant &, ZSql::ParamType) override {}
};

class ZSqlNullDriver : public ZSqlDriver
{
public:
    ZSqlNullDriver() : ZSqlDriver()
    {
        ZSqlDriver::setLastError(ZSqlError(ZString::fromLatin1("Driver not loaded"),
                                           ZString::fromLatin1("Driver not loaded"), ZSqlError::ConnectionError));
    }
    bool hasFeature(DriverFeature) const override { return false; }
    bool open(const ZString &, const ZString &, const ZString &, const ZString &, int, const ZString &) override
    {
        return false;
    }
    void close() override {}
    ZSqlResult *createResult() const override { return new ZSqlNullResult(this); }

protected:
    void setOpen(bool) override {}
    void setOpenError(bool) override {}
    void setLastError(const ZSqlError &) override {}
};

#endif // ZSQLNULLDRIVER_P_H
