#include "sql/kernel/zsqlquery.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/global/zlogging.h"
#include "corelib/thread/zatomic.h"
#include "sql/kernel/zsqldriver.h"
#include "sql/kernel/zsqlerror.h"
#include "sql/kernel/zsqlnulldriver_p.h"
#include "sql/kernel/zsqlrecord.h"
#include "sql/kernel/zsqlresult.h"
#include "sql/kernel/zsqlresult_p.h"

class ZSqlQueryPrivate
{
public:
    explicit ZSqlQueryPrivate(ZSqlResult *result);
    ~ZSqlQueryPrivate();

    ZAtomicInt ref;
    ZSqlResult *sqlResult;

    static ZSqlQueryPrivate *shared_null();
};

namespace {

struct NullResultCreator
{
    static ZSqlNullResult *create();
};

struct NullQueryCreator
{
    static ZSqlQueryPrivate *create();
};

} // namespace

Z_GLOBAL_STATIC(ZSqlNullDriver, nullDriver)

namespace {

ZSqlNullResult *NullResultCreator::create() { return new ZSqlNullResult(nullDriver()); }

} // namespace

static ZGlobalStatic<ZSqlNullResult, NullResultCreator> nullResult;

namespace {

ZSqlQueryPrivate *NullQueryCreator::create() { return new ZSqlQueryPrivate(nullptr); }

ZSqlError driverNotLoaded()
{
    return ZSqlError(ZString::fromLatin1("Driver not loaded"), ZString::fromLatin1("Driver not loaded"),
                     ZSqlError::ConnectionError);
}

} // namespace

static ZGlobalStatic<ZSqlQueryPrivate, NullQueryCreator> nullQueryPrivate;

ZSqlQueryPrivate::ZSqlQueryPrivate(ZSqlResult *result) : ref(1), sqlResult(result)
{
    if (!sqlResult)
        sqlResult = nullResult();
}

ZSqlQueryPrivate::~ZSqlQueryPrivate()
{
    // After exit-time teardown the null result is gone and nothing here may be freed twice.
    if (nullResult.isDestroyed() || sqlResult == nullResult())
        return;
    delete sqlResult;
}

ZSqlQueryPrivate *ZSqlQueryPrivate::shared_null()
{
    ZSqlQueryPrivate *null = nullQueryPrivate();
    null->ref.ref();
    return null;
}

namespace {

// Runs the initialisation shared by the constructors that take a connection.
void qInit(ZSqlQuery *q, const ZString &query, ZSqlDatabase db)
{
    ZSqlDatabase database = db;
    if (!database.isValid())
        database = ZSqlDatabase::database(ZString::fromLatin1(ZSqlDatabase::defaultConnection), false);
    if (database.isValid())
        *q = ZSqlQuery(database.driver()->createResult());
    if (!query.isEmpty())
        q->exec(query);
}

} // namespace

ZSqlQuery::ZSqlQuery(ZSqlResult *result) : d(new ZSqlQueryPrivate(result)) {}

ZSqlQuery::ZSqlQuery(const ZString &query, ZSqlDatabase db) : d(ZSqlQueryPrivate::shared_null())
{
    qInit(this, query, db);
}

ZSqlQuery::ZSqlQuery(ZSqlDatabase db) : d(ZSqlQueryPrivate::shared_null())
{
    qInit(this, ZString(), db);
}

ZSqlQuery::ZSqlQuery(const ZSqlQuery &other) : d(other.d)
{
    d->ref.ref();
}

ZSqlQuery &ZSqlQuery::operator=(const ZSqlQuery &other)
{
    other.d->ref.ref();
    if (!d->ref.deref())
        delete d;
    d = other.d;
    return *this;
}

ZSqlQuery::~ZSqlQuery()
{
    if (!d->ref.deref())
        delete d;
}

bool ZSqlQuery::driverMissing() const
{
    return d->sqlResult->driver() == nullptr;
}

void ZSqlQuery::detachResult()
{
    const bool fwd = isForwardOnly();
    *this = ZSqlQuery(driver()->createResult());
    d->sqlResult->setForwardOnly(fwd);
}

bool ZSqlQuery::isNull(int field) const
{
    return !d->sqlResult->isActive() || !d->sqlResult->isValid() || d->sqlResult->isNull(field);
}

bool ZSqlQuery::isNull(const ZString &name) const
{
    const int index = d->sqlResult->record().indexOf(name);
    if (index > -1)
        return isNull(index);
    zWarning("ZSqlQuery::isNull: unknown field name '%s'", name.toLocal8Bit().constData());
    return true;
}

bool ZSqlQuery::exec(const ZString &query)
{
    if (driverMissing()) {
        // The connection was removed: nothing can run on this result any more.
        d->sqlResult->setActive(false);
        d->sqlResult->setLastError(driverNotLoaded());
        return false;
    }
    if (d->ref.load() != 1) {
        detachResult();
    } else {
        d->sqlResult->clear();
        d->sqlResult->setActive(false);
        d->sqlResult->setLastError(ZSqlError(ZString(), ZString(), ZSqlError::NoError));
        d->sqlResult->setAt(ZSql::BeforeFirstRow);
    }
    d->sqlResult->setQuery(query.trimmed());
    if (!driver()->isOpen() || driver()->isOpenError()) {
        zWarning("ZSqlQuery::exec: database not open");
        return false;
    }
    if (query.isEmpty()) {
        zWarning("ZSqlQuery::exec: empty query");
        return false;
    }
    return d->sqlResult->reset(query);
}

ZVariant ZSqlQuery::value(int index) const
{
    if (isActive() && isValid() && index > -1)
        return d->sqlResult->data(index);
    zWarning("ZSqlQuery::value: not positioned on a valid record");
    return ZVariant();
}

ZVariant ZSqlQuery::value(const ZString &name) const
{
    const int index = d->sqlResult->record().indexOf(name);
    if (index > -1)
        return value(index);
    zWarning("ZSqlQuery::value: unknown field name '%s'", name.toLocal8Bit().constData());
    return ZVariant();
}

int ZSqlQuery::at() const { return d->sqlResult->at(); }
ZString ZSqlQuery::lastQuery() const { return d->sqlResult->lastQuery(); }
const ZSqlDriver *ZSqlQuery::driver() const { return d->sqlResult->driver(); }
const ZSqlResult *ZSqlQuery::result() const { return d->sqlResult; }

bool ZSqlQuery::seek(int index, bool relative)
{
    if (!isSelect() || !isActive())
        return false;
    int actualIdx;
    if (!relative) {
        if (index < 0) {
            d->sqlResult->setAt(ZSql::BeforeFirstRow);
            return false;
        }
        actualIdx = index;
    } else {
        switch (at()) {
        case ZSql::BeforeFirstRow:
            if (index > 0)
                actualIdx = index - 1;
            else
                return false;
            break;
        case ZSql::AfterLastRow:
            if (index < 0) {
                d->sqlResult->fetchLast();
                actualIdx = at() + index + 1;
            } else {
                return false;
            }
            break;
        default:
            if (at() + index < 0) {
                d->sqlResult->setAt(ZSql::BeforeFirstRow);
                return false;
            }
            actualIdx = at() + index;
            break;
        }
    }
    if (isForwardOnly() && actualIdx < at()) {
        zWarning("ZSqlQuery::seek: cannot seek backwards in a forward only query");
        return false;
    }
    if (actualIdx == at() + 1 && at() != ZSql::BeforeFirstRow) {
        if (!d->sqlResult->fetchNext()) {
            d->sqlResult->setAt(ZSql::AfterLastRow);
            return false;
        }
        return true;
    }
    if (actualIdx == at() - 1) {
        if (!d->sqlResult->fetchPrevious()) {
            d->sqlResult->setAt(ZSql::BeforeFirstRow);
            return false;
        }
        return true;
    }
    if (!d->sqlResult->fetch(actualIdx)) {
        d->sqlResult->setAt(ZSql::AfterLastRow);
        return false;
    }
    return true;
}

bool ZSqlQuery::next()
{
    if (!isSelect() || !isActive())
        return false;
    switch (at()) {
    case ZSql::BeforeFirstRow:
        return d->sqlResult->fetchFirst();
    case ZSql::AfterLastRow:
        return false;
    default:
        if (!d->sqlResult->fetchNext()) {
            d->sqlResult->setAt(ZSql::AfterLastRow);
            return false;
        }
        return true;
    }
}

bool ZSqlQuery::previous()
{
    if (!isSelect() || !isActive())
        return false;
    if (isForwardOnly()) {
        zWarning("ZSqlQuery::seek: cannot seek backwards in a forward only query");
        return false;
    }
    switch (at()) {
    case ZSql::BeforeFirstRow:
        return false;
    case ZSql::AfterLastRow:
        return d->sqlResult->fetchLast();
    default:
        if (!d->sqlResult->fetchPrevious()) {
            d->sqlResult->setAt(ZSql::BeforeFirstRow);
            return false;
        }
        return true;
    }
}

bool ZSqlQuery::first()
{
    if (!isSelect() || !isActive())
        return false;
    if (isForwardOnly() && at() > ZSql::BeforeFirstRow) {
        zWarning("ZSqlQuery::seek: cannot seek backwards in a forward only query");
        return false;
    }
    return d->sqlResult->fetchFirst();
}

bool ZSqlQuery::last()
{
    if (!isSelect() || !isActive())
        return false;
    return d->sqlResult->fetchLast();
}

int ZSqlQuery::size() const
{
    if (driverMissing()) {
        d->sqlResult->setLastError(driverNotLoaded());
        return -1;
    }
    if (isActive() && driver()->hasFeature(ZSqlDriver::ResultSizeSupport))
        return d->sqlResult->size();
    return -1;
}

int ZSqlQuery::numRowsAffected() const
{
    if (isActive())
        return d->sqlResult->numRowsAffected();
    return -1;
}

ZSqlError ZSqlQuery::lastError() const { return d->sqlResult->lastError(); }
bool ZSqlQuery::isValid() const { return d->sqlResult->isValid(); }
bool ZSqlQuery::isActive() const { return d->sqlResult->isActive(); }
bool ZSqlQuery::isSelect() const { return d->sqlResult->isSelect(); }
bool ZSqlQuery::isForwardOnly() const { return d->sqlResult->isForwardOnly(); }
void ZSqlQuery::setForwardOnly(bool forward) { d->sqlResult->setForwardOnly(forward); }

ZSqlRecord ZSqlQuery::record() const
{
    ZSqlRecord rec = d->sqlResult->record();
    if (isValid()) {
        for (int i = 0; i < rec.count(); ++i)
            rec.setValue(i, value(i));
    }
    return rec;
}

void ZSqlQuery::clear()
{
    if (driverMissing()) {
        d->sqlResult->clear();
        d->sqlResult->setActive(false);
        d->sqlResult->setAt(ZSql::BeforeFirstRow);
        d->sqlResult->setLastError(driverNotLoaded());
        return;
    }
    *this = ZSqlQuery(driver()->createResult());
}

bool ZSqlQuery::prepare(const ZString &query)
{
    if (d->ref.load() != 1) {
        if (driverMissing()) {
            d->sqlResult->setLastError(driverNotLoaded());
            return false;
        }
        detachResult();
    } else {
        d->sqlResult->setActive(false);
        d->sqlResult->setLastError(ZSqlError(ZString(), ZString(), ZSqlError::NoError));
        d->sqlResult->setAt(ZSql::BeforeFirstRow);
    }
    if (!driver()) {
        zWarning("ZSqlQuery::prepare: no driver");
        return false;
    }
    if (!driver()->isOpen() || driver()->isOpenError()) {
        zWarning("ZSqlQuery::prepare: database not open");
        return false;
    }
    if (query.isEmpty()) {
        zWarning("ZSqlQuery::prepare: empty query");
        return false;
    }
    return d->sqlResult->savePrepare(query);
}

bool ZSqlQuery::exec()
{
    d->sqlResult->resetBindCount();
    // Read in place: a copied error costs an allocation on every execution.
    if (d->sqlResult->d_ptr->error.isValid())
        d->sqlResult->setLastError(ZSqlError());
    return d->sqlResult->exec();
}

bool ZSqlQuery::execBatch(BatchExecutionMode mode)
{
    return d->sqlResult->execBatch(mode == ValuesAsColumns);
}

void ZSqlQuery::bindValue(const ZString &placeholder, const ZVariant &val, ZSql::ParamType paramType)
{
    d->sqlResult->bindValue(placeholder, val, paramType);
}

void ZSqlQuery::bindValue(int pos, const ZVariant &val, ZSql::ParamType paramType)
{
    d->sqlResult->bindValue(pos, val, paramType);
}

void ZSqlQuery::addBindValue(const ZVariant &val, ZSql::ParamType paramType)
{
    d->sqlResult->addBindValue(val, paramType);
}

ZVariant ZSqlQuery::boundValue(const ZString &placeholder) const { return d->sqlResult->boundValue(placeholder); }
ZVariant ZSqlQuery::boundValue(int pos) const { return d->sqlResult->boundValue(pos); }

ZMap<ZString, ZVariant> ZSqlQuery::boundValues() const
{
    ZMap<ZString, ZVariant> map;
    const ZVector<ZVariant> values(d->sqlResult->boundValues());
    for (int i = 0; i < values.count(); ++i)
        map[d->sqlResult->boundValueName(i)] = values.at(i);
    return map;
}

ZString ZSqlQuery::executedQuery() const { return d->sqlResult->executedQuery(); }
ZVariant ZSqlQuery::lastInsertId() const { return d->sqlResult->lastInsertId(); }

void ZSqlQuery::setNumericalPrecisionPolicy(ZSql::NumericalPrecisionPolicy precisionPolicy)
{
    d->sqlResult->setNumericalPrecisionPolicy(precisionPolicy);
}

ZSql::NumericalPrecisionPolicy ZSqlQuery::numericalPrecisionPolicy() const
{
    return d->sqlResult->numericalPrecisionPolicy();
}

void ZSqlQuery::finish()
{
    if (isActive()) {
        d->sqlResult->setLastError(ZSqlError());
        d->sqlResult->setAt(ZSql::BeforeFirstRow);
        d->sqlResult->detachFromResultSet();
        d->sqlResult->setActive(false);
    }
}

bool ZSqlQuery::nextResult()
{
    if (isActive())
        return d->sqlResult->nextResult();
    return false;
}
