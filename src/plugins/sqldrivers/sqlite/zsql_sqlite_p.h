#ifndef ZSQL_SQLITE_P_H
#define ZSQL_SQLITE_P_H

// The SQLite driver. Statements step forward only, so results sit on the cached result.
// Values bind natively by name; "?" markers reach SQLite under generated names.
// Connect options, separated by ';': ZSQLITE_OPEN_READONLY, ZSQLITE_OPEN_URI and
// ZSQLITE_BUSY_TIMEOUT=<ms>.

#include "sql/kernel/zsqldriver.h"

class ZSQLiteDriverPrivate;

class ZSQLiteDriver : public ZSqlDriver
{
    Z_DECLARE_PRIVATE(ZSQLiteDriver)
    friend class ZSQLiteResult;

public:
    explicit ZSQLiteDriver(ZObject *parent = nullptr);
    ~ZSQLiteDriver() override;

    bool hasFeature(DriverFeature f) const override;
    bool open(const ZString &db, const ZString &user, const ZString &password, const ZString &host, int port,
              const ZString &connOpts) override;
    void close() override;
    ZSqlResult *createResult() const override;
    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    ZStringList tables(ZSql::TableType type) const override;
    ZSqlRecord record(const ZString &tablename) const override;
    ZSqlIndex primaryIndex(const ZString &table) const override;
    ZVariant handle() const override;
    // Doubles inner double quotes and wraps the name in them.
    ZString escapeIdentifier(const ZString &identifier, IdentifierType type) const override;
    // Byte arrays become X'..' blob literals.
    ZString formatValue(const ZSqlField &field, bool trimStrings = false) const override;

private:
    Z_DISABLE_COPY(ZSQLiteDriver)
};

#endif // ZSQL_SQLITE_P_H
