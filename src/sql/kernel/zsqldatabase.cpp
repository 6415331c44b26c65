#include "sql/kernel/zsqldatabase.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/global/zlogging.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/plugin/zfactoryloader_p.h"
#include "corelib/thread/zatomic.h"
#include "corelib/thread/zreadwritelock.h"
#include "corelib/tools/zhash.h"
#include "sql/kernel/zsqldriver.h"
#include "sql/kernel/zsqldriverplugin.h"
#include "sql/kernel/zsqlerror.h"
#include "sql/kernel/zsqlindex.h"
#include "sql/kernel/zsqlnulldriver_p.h"
#include "sql/kernel/zsqlquery.h"
#include "sql/kernel/zsqlrecord.h"

ZSqlDriverCreatorBase::~ZSqlDriverCreatorBase() = default;

const char *ZSqlDatabase::defaultConnection = "zo_sql_default_connection";

namespace {

class ZSqlConnectionDict : public ZHash<ZString, ZSqlDatabase>
{
public:
    ZReadWriteLock lock;
};

typedef ZHash<ZString, ZSqlDriverCreatorBase *> DriverDict;

} // namespace

Z_GLOBAL_STATIC(ZSqlConnectionDict, dbDict)
Z_GLOBAL_STATIC_WITH_ARGS(ZFactoryLoader, driverLoader,
                          (ZSqlDriverFactoryInterface_iid, ZString::fromLatin1("/sqldrivers")))

class ZSqlDatabasePrivate
{
public:
    ZSqlDatabasePrivate(ZSqlDatabase *d, ZSqlDriver *dr = nullptr) : ref(1), z(d), driver(dr), port(-1) {}
    ~ZSqlDatabasePrivate();

    void init(const ZString &type);
    void copyParameters(const ZSqlDatabasePrivate *other);
    void disable();

    ZAtomicInt ref;
    ZSqlDatabase *z;
    ZSqlDriver *driver;
    ZString dbname;
    ZString uname;
    ZString pword;
    ZString hname;
    ZString drvName;
    int port;
    ZString connOptions;
    ZString connName;
    ZSql::NumericalPrecisionPolicy precisionPolicy = ZSql::LowPrecisionDouble;

    static ZSqlDatabasePrivate *shared_null();
    static ZSqlDatabase database(const ZString &name, bool open);
    static void addDatabase(const ZSqlDatabase &db, const ZString &name);
    static void removeDatabase(const ZString &name);
    static void invalidateDb(const ZSqlDatabase &db, const ZString &name, bool doWarn = true);
    static DriverDict &driverDict();
    static void cleanConnections();
};

namespace {

bool postRoutineAdded = false;

ZSqlNullDriver *nullDriver()
{
    static ZSqlNullDriver driver;
    return &driver;
}

void releaseDriverCreators()
{
    DriverDict &dict = ZSqlDatabasePrivate::driverDict();
    for (ZSqlDriverCreatorBase *creator : dict)
        delete creator;
    dict.clear();
    ZSqlDatabasePrivate::cleanConnections();
    postRoutineAdded = false;
}

} // namespace

ZSqlDatabasePrivate::~ZSqlDatabasePrivate()
{
    if (driver != nullDriver())
        delete driver;
}

void ZSqlDatabasePrivate::copyParameters(const ZSqlDatabasePrivate *other)
{
    dbname = other->dbname;
    uname = other->uname;
    pword = other->pword;
    hname = other->hname;
    drvName = other->drvName;
    port = other->port;
    connOptions = other->connOptions;
    precisionPolicy = other->precisionPolicy;
}

void ZSqlDatabasePrivate::disable()
{
    if (driver != nullDriver()) {
        delete driver;
        driver = nullDriver();
    }
}

ZSqlDatabasePrivate *ZSqlDatabasePrivate::shared_null()
{
    static ZSqlDatabasePrivate n(nullptr, nullDriver());
    return &n;
}

DriverDict &ZSqlDatabasePrivate::driverDict()
{
    static DriverDict dict;
    if (!postRoutineAdded) {
        postRoutineAdded = true;
        zAddPostRoutine(releaseDriverCreators);
    }
    return dict;
}

void ZSqlDatabasePrivate::cleanConnections()
{
    ZSqlConnectionDict *dict = dbDict();
    Z_ASSERT_X(dict, "ZSqlDatabasePrivate::cleanConnections", "dict");
    ZWriteLocker locker(&dict->lock);
    for (auto it = dict->begin(); it != dict->end(); ++it)
        invalidateDb(it.value(), it.key(), false);
    dict->clear();
}

void ZSqlDatabasePrivate::invalidateDb(const ZSqlDatabase &db, const ZString &name, bool doWarn)
{
    if (db.d->ref.load() != 1 && doWarn) {
        zWarning("ZSqlDatabasePrivate::removeDatabase: connection '%s' is still in use, "
                 "all queries will cease to work.", name.toLocal8Bit().constData());
        db.d->disable();
        db.d->connName.clear();
    }
}

void ZSqlDatabasePrivate::removeDatabase(const ZString &name)
{
    ZSqlConnectionDict *dict = dbDict();
    Z_ASSERT_X(dict, "ZSqlDatabase::removeDatabase()", "dict");
    ZWriteLocker locker(&dict->lock);
    if (!dict->contains(name))
        return;
    invalidateDb(dict->take(name), name);
}

void ZSqlDatabasePrivate::addDatabase(const ZSqlDatabase &db, const ZString &name)
{
    ZSqlConnectionDict *dict = dbDict();
    Z_ASSERT_X(dict, "ZSqlDatabase::addDatabase()", "dict");
    ZWriteLocker locker(&dict->lock);
    if (dict->contains(name)) {
        invalidateDb(dict->take(name), name);
        zWarning("ZSqlDatabasePrivate::addDatabase: duplicate connection name '%s', old connection removed.",
                 name.toLocal8Bit().constData());
    }
    dict->insert(name, db);
    db.d->connName = name;
}

ZSqlDatabase ZSqlDatabasePrivate::database(const ZString &name, bool open)
{
    ZSqlConnectionDict *dict = dbDict();
    Z_ASSERT_X(dict, "ZSqlDatabase::database()", "dict");
    dict->lock.lockForRead();
    ZSqlDatabase db = dict->value(name);
    dict->lock.unlock();
    if (db.isValid() && !db.isOpen() && open) {
        if (!db.open())
            zWarning() << "ZSqlDatabasePrivate::database: unable to open database:" << db.lastError().text();
    }
    return db;
}

void ZSqlDatabasePrivate::init(const ZString &type)
{
    drvName = type;
    if (!driver) {
        const DriverDict dict = driverDict();
        for (auto it = dict.constBegin(); it != dict.constEnd() && !driver; ++it) {
            if (type == it.key())
                driver = it.value()->createObject();
        }
    }
    if (!driver && driverLoader()) {
        ZFactoryLoader *loader = driverLoader();
        const int index = loader->indexOf(type);
        if (index != -1) {
            if (ZSqlDriverPlugin *plugin = zobject_cast<ZSqlDriverPlugin *>(loader->instance(index)))
                driver = plugin->create(type);
        }
    }
    if (!driver) {
        zWarning("ZSqlDatabase: %s driver not loaded", type.toLatin1().constData());
        zWarning("ZSqlDatabase: available drivers: %s",
                 ZSqlDatabase::drivers().join(ZLatin1Char(' ')).toLatin1().constData());
        if (!ZCoreApplication::instance())
            zWarning("ZSqlDatabase: an instance of ZCoreApplication is required for loading driver plugins");
        driver = nullDriver();
    }
}

ZSqlDatabase::ZSqlDatabase() : d(ZSqlDatabasePrivate::shared_null())
{
    d->ref.ref();
}

ZSqlDatabase::ZSqlDatabase(const ZString &type) : d(new ZSqlDatabasePrivate(this))
{
    d->init(type);
}

ZSqlDatabase::ZSqlDatabase(ZSqlDriver *driver) : d(new ZSqlDatabasePrivate(this, driver)) {}

ZSqlDatabase::ZSqlDatabase(const ZSqlDatabase &other) : d(other.d)
{
    d->ref.ref();
}

ZSqlDatabase &ZSqlDatabase::operator=(const ZSqlDatabase &other)
{
    other.d->ref.ref();
    if (!d->ref.deref()) {
        close();
        delete d;
    }
    d = other.d;
    return *this;
}

ZSqlDatabase::~ZSqlDatabase()
{
    if (!d->ref.deref()) {
        close();
        delete d;
    }
}

ZSqlDatabase ZSqlDatabase::addDatabase(const ZString &type, const ZString &connectionName)
{
    ZSqlDatabase db(type);
    ZSqlDatabasePrivate::addDatabase(db, connectionName);
    return db;
}

ZSqlDatabase ZSqlDatabase::addDatabase(ZSqlDriver *driver, const ZString &connectionName)
{
    ZSqlDatabase db(driver);
    ZSqlDatabasePrivate::addDatabase(db, connectionName);
    return db;
}

ZSqlDatabase ZSqlDatabase::cloneDatabase(const ZSqlDatabase &other, const ZString &connectionName)
{
    if (!other.isValid())
        return ZSqlDatabase();
    ZSqlDatabase db(other.driverName());
    db.d->copyParameters(other.d);
    ZSqlDatabasePrivate::addDatabase(db, connectionName);
    return db;
}

ZSqlDatabase ZSqlDatabase::database(const ZString &connectionName, bool open)
{
    return ZSqlDatabasePrivate::database(connectionName, open);
}

void ZSqlDatabase::removeDatabase(const ZString &connectionName)
{
    ZSqlDatabasePrivate::removeDatabase(connectionName);
}

bool ZSqlDatabase::contains(const ZString &connectionName)
{
    ZSqlConnectionDict *dict = dbDict();
    ZReadLocker locker(&dict->lock);
    return dict->contains(connectionName);
}

ZStringList ZSqlDatabase::connectionNames()
{
    ZSqlConnectionDict *dict = dbDict();
    ZReadLocker locker(&dict->lock);
    return dict->keys();
}

ZStringList ZSqlDatabase::drivers()
{
    ZStringList list;
    if (ZFactoryLoader *loader = driverLoader()) {
        const ZMultiMap<int, ZString> keys = loader->keyMap();
        for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
            if (!list.contains(it.value()))
                list << it.value();
        }
    }
    const DriverDict dict = ZSqlDatabasePrivate::driverDict();
    for (auto it = dict.cbegin(); it != dict.cend(); ++it) {
        if (!list.contains(it.key()))
            list << it.key();
    }
    return list;
}

bool ZSqlDatabase::isDriverAvailable(const ZString &name)
{
    return drivers().contains(name);
}

void ZSqlDatabase::registerSqlDriver(const ZString &name, ZSqlDriverCreatorBase *creator)
{
    DriverDict &dict = ZSqlDatabasePrivate::driverDict();
    // Registering the creator already stored there must not leave a deleted one behind.
    if (creator && dict.value(name) == creator)
        return;
    delete dict.take(name);
    if (creator)
        dict.insert(name, creator);
}

ZSqlQuery ZSqlDatabase::exec(const ZString &query) const
{
    ZSqlQuery r(d->driver->createResult());
    if (!query.isEmpty()) {
        r.exec(query);
        d->driver->setLastError(r.lastError());
    }
    return r;
}

bool ZSqlDatabase::open()
{
    return d->driver->open(d->dbname, d->uname, d->pword, d->hname, d->port, d->connOptions);
}

bool ZSqlDatabase::open(const ZString &user, const ZString &password)
{
    setUserName(user);
    return d->driver->open(d->dbname, user, password, d->hname, d->port, d->connOptions);
}

void ZSqlDatabase::close()
{
    if (d->driver)
        d->driver->close();
}

bool ZSqlDatabase::isOpen() const { return d->driver && d->driver->isOpen(); }
bool ZSqlDatabase::isOpenError() const { return d->driver && d->driver->isOpenError(); }

bool ZSqlDatabase::transaction()
{
    if (!d->driver || !d->driver->hasFeature(ZSqlDriver::TransactionSupport))
        return false;
    return d->driver->beginTransaction();
}

bool ZSqlDatabase::commit()
{
    if (!d->driver || !d->driver->hasFeature(ZSqlDriver::TransactionSupport))
        return false;
    return d->driver->commitTransaction();
}

bool ZSqlDatabase::rollback()
{
    if (!d->driver || !d->driver->hasFeature(ZSqlDriver::TransactionSupport))
        return false;
    return d->driver->rollbackTransaction();
}

void ZSqlDatabase::setDatabaseName(const ZString &name) { if (isValid()) d->dbname = name; }
void ZSqlDatabase::setUserName(const ZString &name) { if (isValid()) d->uname = name; }
void ZSqlDatabase::setPassword(const ZString &password) { if (isValid()) d->pword = password; }
void ZSqlDatabase::setHostName(const ZString &host) { if (isValid()) d->hname = host; }
void ZSqlDatabase::setPort(int port) { if (isValid()) d->port = port; }
void ZSqlDatabase::setConnectOptions(const ZString &options) { if (isValid()) d->connOptions = options; }

ZString ZSqlDatabase::databaseName() const { return d->dbname; }
ZString ZSqlDatabase::userName() const { return d->uname; }
ZString ZSqlDatabase::password() const { return d->pword; }
ZString ZSqlDatabase::hostName() const { return d->hname; }
ZString ZSqlDatabase::driverName() const { return d->drvName; }
int ZSqlDatabase::port() const { return d->port; }
ZString ZSqlDatabase::connectOptions() const { return d->connOptions; }
ZString ZSqlDatabase::connectionName() const { return d->connName; }
ZSqlDriver *ZSqlDatabase::driver() const { return d->driver; }

ZSqlError ZSqlDatabase::lastError() const
{
    return d->driver ? d->driver->lastError() : ZSqlError();
}

ZStringList ZSqlDatabase::tables(ZSql::TableType type) const
{
    return d->driver ? d->driver->tables(type) : ZStringList();
}

ZSqlIndex ZSqlDatabase::primaryIndex(const ZString &tablename) const
{
    return d->driver ? d->driver->primaryIndex(tablename) : ZSqlIndex();
}

ZSqlRecord ZSqlDatabase::record(const ZString &tablename) const
{
    return d->driver ? d->driver->record(tablename) : ZSqlRecord();
}

bool ZSqlDatabase::isValid() const
{
    return d->driver && d->driver != nullDriver();
}

void ZSqlDatabase::setNumericalPrecisionPolicy(ZSql::NumericalPrecisionPolicy precisionPolicy)
{
    if (driver())
        driver()->setNumericalPrecisionPolicy(precisionPolicy);
    d->precisionPolicy = precisionPolicy;
}

ZSql::NumericalPrecisionPolicy ZSqlDatabase::numericalPrecisionPolicy() const
{
    if (driver())
        return driver()->numericalPrecisionPolicy();
    return d->precisionPolicy;
}

ZDebug operator<<(ZDebug dbg, const ZSqlDatabase &d)
{
    dbg.nospace();
    if (!d.isValid()) {
        dbg << "ZSqlDatabase(invalid)";
        return dbg.space();
    }
    dbg << "ZSqlDatabase(driver=\"" << d.driverName() << "\", database=\"" << d.databaseName()
        << "\", host=\"" << d.hostName() << "\", port=" << d.port() << ", user=\"" << d.userName()
        << "\", open=" << d.isOpen() << ')';
    return dbg.space();
}
