#ifndef ZO_TESTS_SQL_TESTDRIVER_H
#define ZO_TESTS_SQL_TESTDRIVER_H

// A driver over one table of rows held in memory. Every text that reaches reset() is
// logged, so tests see exactly what the library handed to the "database". Statements that
// start with SELECT serve the rows; the others succeed unless they contain "FAIL".

#include "corelib/tools/zvector.h"
#include "sql/kernel/zsqldriver.h"
#include "sql/kernel/zsqlerror.h"
#include "sql/kernel/zsqlfield.h"
#include "sql/kernel/zsqlrecord.h"
#include "sql/kernel/zsqlresult.h"

#include <set>

class TestDriver : public ZSqlDriver
{
public:
    explicit TestDriver(std::set<DriverFeature> features = {}) : features(std::move(features)) {}
    ~TestDriver() override { ++destroyed; }

    bool hasFeature(DriverFeature f) const override { return features.count(f) != 0; }
    bool open(const ZString &db, const ZString &user, const ZString &, const ZString &, int, const ZString &) override
    {
        if (db == ZString::fromLatin1("bad")) {
            setLastError(ZSqlError(ZString::fromLatin1("cannot open"), ZString(), ZSqlError::ConnectionError));
            setOpenError(true);
            return false;
        }
        openedAs = user;
        setOpen(true);
        setOpenError(false);
        return true;
    }
    void close() override
    {
        ++closed;
        setOpen(false);
    }
    ZSqlResult *createResult() const override;
    void setKind(int kind) { setDbmsKind(kind); }
    void forceOpenError() { setOpenError(true); }
    using ZSqlDriver::setOpen;
    using ZSqlDriver::setOpenError;

    std::set<DriverFeature> features;
    mutable ZStringList log;
    mutable ZVector<ZVector<ZVariant>> boundLog;
    ZVector<ZVariantList> rows;
    ZString openedAs;
    int closed = 0;
    static inline int destroyed = 0;
};

class TestResult : public ZSqlResult
{
public:
    explicit TestResult(const TestDriver *d) : ZSqlResult(d), drv(d) {}

    // Protected operations made reachable for tests that drive a result directly.
    using ZSqlResult::addBindValue;
    using ZSqlResult::bindValue;
    using ZSqlResult::bindValueType;
    using ZSqlResult::boundValue;
    using ZSqlResult::boundValueCount;
    using ZSqlResult::executedQuery;
    using ZSqlResult::execBatch;
    using ZSqlResult::hasOutValues;
    using ZSqlResult::lastError;
    using ZSqlResult::lastQuery;
    using ZSqlResult::savePrepare;

    int resets = 0;

    bool exec() override
    {
        // A driver that prepares gets the translated text and the values by index.
        if (driver() && driver()->hasFeature(ZSqlDriver::PreparedQuerySupport))
            return reset(executedQuery());
        return ZSqlResult::exec();
    }

protected:
    ZVariant data(int i) override
    {
        const ZVariantList &row = drv->rows.at(at());
        return i < row.size() ? row.at(i) : ZVariant();
    }
    bool isNull(int i) override { return data(i).isNull(); }
    bool reset(const ZString &text) override
    {
        ++resets;
        drv->log.append(text);
        drv->boundLog.append(boundValues());
        setAt(ZSql::BeforeFirstRow);
        if (text.contains(ZString::fromLatin1("FAIL"))) {
            setLastError(ZSqlError(ZString::fromLatin1("failed"), ZString(), ZSqlError::StatementError));
            return false;
        }
        setSelect(text.trimmed().startsWith(ZString::fromLatin1("SELECT")));
        setActive(true);
        return true;
    }
    bool fetch(int i) override
    {
        ++fetches;
        if (i < 0 || i >= drv->rows.size())
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(drv->rows.size() - 1); }
    int size() override { return isSelect() ? drv->rows.size() : -1; }
    int numRowsAffected() override { return 1; }
    ZSqlRecord record() const override
    {
        ZSqlRecord r;
        r.append(ZSqlField(ZString::fromLatin1("id"), ZVariant::Int));
        r.append(ZSqlField(ZString::fromLatin1("name"), ZVariant::String));
        return r;
    }

public:
    int fetches = 0;

private:
    const TestDriver *drv;
};

inline ZSqlResult *TestDriver::createResult() const
{
    return new TestResult(this);
}

#endif // ZO_TESTS_SQL_TESTDRIVER_H
