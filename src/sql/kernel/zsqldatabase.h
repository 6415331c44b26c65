#ifndef ZSQLDATABASE_H
#define ZSQLDATABASE_H

// A named connection. Handles share one record explicitly: a setter through any copy
// changes the connection for all. The registry of names is safe to use from any thread;
// one connection and its driver are used by one thread at a time.

#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "sql/kernel/zsqlglobal.h"

class ZDebug;
class ZSqlDatabasePrivate;
class ZSqlDriver;
class ZSqlError;
class ZSqlIndex;
class ZSqlQuery;
class ZSqlRecord;

class Z_SQL_EXPORT ZSqlDriverCreatorBase
{
public:
    ZSqlDriverCreatorBase() = default;
    ZSqlDriverCreatorBase(const ZSqlDriverCreatorBase &) {}
    ZSqlDriverCreatorBase &operator=(const ZSqlDriverCreatorBase &) { return *this; }
    virtual ~ZSqlDriverCreatorBase();
    // A new driver that the caller owns.
    virtual ZSqlDriver *createObject() const = 0;
};

template <class T>
class ZSqlDriverCreator : public ZSqlDriverCreatorBase
{
public:
    ZSqlDriver *createObject() const override { return new T; }
};

class Z_SQL_EXPORT ZSqlDatabase
{
public:
    ZSqlDatabase();
    ZSqlDatabase(const ZSqlDatabase &other);
    ~ZSqlDatabase();
    ZSqlDatabase &operator=(const ZSqlDatabase &other);

    bool open();
    // The password is passed to the driver and not stored.
    bool open(const ZString &user, const ZString &password);
    void close();
    bool isOpen() const;
    bool isOpenError() const;
    ZStringList tables(ZSql::TableType type = ZSql::Tables) const;
    ZSqlIndex primaryIndex(const ZString &tablename) const;
    ZSqlRecord record(const ZString &tablename) const;
    ZSqlQuery exec(const ZString &query = ZString()) const;
    ZSqlError lastError() const;
    bool isValid() const;

    bool transaction();
    bool commit();
    bool rollback();

    void setDatabaseName(const ZString &name);
    void setUserName(const ZString &name);
    void setPassword(const ZString &password);
    void setHostName(const ZString &host);
    void setPort(int p);
    void setConnectOptions(const ZString &options = ZString());
    ZString databaseName() const;
    ZString userName() const;
    ZString password() const;
    ZString hostName() const;
    ZString driverName() const;
    int port() const;
    ZString connectOptions() const;
    ZString connectionName() const;
    void setNumericalPrecisionPolicy(ZSql::NumericalPrecisionPolicy precisionPolicy);
    ZSql::NumericalPrecisionPolicy numericalPrecisionPolicy() const;

    ZSqlDriver *driver() const;

    static const char *defaultConnection;

    static ZSqlDatabase addDatabase(const ZString &type, const ZString &connectionName = ZString::fromLatin1(defaultConnection));
    static ZSqlDatabase addDatabase(ZSqlDriver *driver, const ZString &connectionName = ZString::fromLatin1(defaultConnection));
    static ZSqlDatabase cloneDatabase(const ZSqlDatabase &other, const ZString &connectionName);
    static ZSqlDatabase database(const ZString &connectionName = ZString::fromLatin1(defaultConnection), bool open = true);
    static void removeDatabase(const ZString &connectionName);
    static bool contains(const ZString &connectionName = ZString::fromLatin1(defaultConnection));
    static ZStringList drivers();
    static ZStringList connectionNames();
    // The registry owns the creator; null unregisters the type.
    static void registerSqlDriver(const ZString &name, ZSqlDriverCreatorBase *creator);
    static bool isDriverAvailable(const ZString &name);

protected:
    explicit ZSqlDatabase(const ZString &type);
    explicit ZSqlDatabase(ZSqlDriver *driver);

private:
    friend class ZSqlDatabasePrivate;
    ZSqlDatabasePrivate *d;
};

Z_SQL_EXPORT ZDebug operator<<(ZDebug, const ZSqlDatabase &);

#endif // ZSQLDATABASE_H
