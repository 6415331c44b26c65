#ifndef ZSQLDRIVER_H
#define ZSQLDRIVER_H

// Base of every database driver: features, open state and last error, statement text
// generated from records, values written as SQL literals and identifier escaping.

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "sql/kernel/zsqlglobal.h"

class ZSqlDriverPrivate;
class ZSqlError;
class ZSqlField;
class ZSqlIndex;
class ZSqlRecord;
class ZSqlResult;

class Z_SQL_EXPORT ZSqlDriver : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZSqlDriver)
    friend class ZSqlDatabase;
    friend class ZSqlResultPrivate;

public:
    enum DriverFeature {
        Transactions,
        QuerySize,
        BLOB,
        Unicode,
        PreparedQueries,
        NamedPlaceholders,
        PositionalPlaceholders,
        LastInsertId,
        BatchOperations,
        SimpleLocking,
        LowPrecisionNumbers,
        EventNotifications,
        FinishQuery,
        MultipleResultSets,
        CancelQuery
    };
    // The names the library itself asks for.
    static constexpr DriverFeature TransactionSupport = Transactions;
    static constexpr DriverFeature ResultSizeSupport = QuerySize;
    static constexpr DriverFeature BlobSupport = BLOB;
    static constexpr DriverFeature PreparedQuerySupport = PreparedQueries;
    static constexpr DriverFeature NamedPlaceholderSupport = NamedPlaceholders;
    static constexpr DriverFeature DetachBeforeWrite = SimpleLocking;

    enum StatementType { WhereClause, SelectStatement, UpdateStatement, InsertStatement, DeleteStatement };
    enum IdentifierType { FieldIdentifier, TableIdentifier };
    enum NotificationSource { UnknownSource, SelfSource, OtherSource };

    explicit ZSqlDriver(ZObject *parent = nullptr);
    ~ZSqlDriver() override;

    virtual bool isOpen() const;
    bool isOpenError() const;

    virtual bool beginTransaction();
    virtual bool commitTransaction();
    virtual bool rollbackTransaction();
    virtual ZStringList tables(ZSql::TableType tableType) const;
    virtual ZSqlIndex primaryIndex(const ZString &tableName) const;
    virtual ZSqlRecord record(const ZString &tableName) const;
    // The literal for the field's value; trimming drops trailing white space of texts.
    virtual ZString formatValue(const ZSqlField &field, bool trimStrings = false) const;
    virtual ZString escapeIdentifier(const ZString &identifier, IdentifierType type) const;
    // Field names are escaped; the table name is used exactly as given.
    virtual ZString sqlStatement(StatementType type, const ZString &tableName, const ZSqlRecord &rec,
                                 bool preparedStatement) const;
    ZSqlError lastError() const;
    virtual ZVariant handle() const;
    virtual bool hasFeature(DriverFeature f) const = 0;
    virtual void close() = 0;
    // The caller owns the result.
    virtual ZSqlResult *createResult() const = 0;
    virtual bool open(const ZString &db, const ZString &user = ZString(), const ZString &password = ZString(),
                      const ZString &host = ZString(), int port = -1, const ZString &connOpts = ZString()) = 0;
    virtual bool subscribeToNotification(const ZString &name);
    virtual bool unsubscribeFromNotification(const ZString &name);
    virtual ZStringList subscribedToNotifications() const;
    virtual bool isIdentifierEscaped(const ZString &identifier, IdentifierType type) const;
    virtual ZString stripDelimiters(const ZString &identifier, IdentifierType type) const;

    void setNumericalPrecisionPolicy(ZSql::NumericalPrecisionPolicy precisionPolicy);
    ZSql::NumericalPrecisionPolicy numericalPrecisionPolicy() const;
    // Kind 3 makes the placeholder parsers read square brackets as plain characters.
    int dbmsKind() const;

    static ZString tr(const char *s, const char *c = nullptr, int n = -1)
    {
        return staticMetaObject.tr(s, c, n);
    }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

Z_SIGNALS:
    void notification(const ZString &name);
    void notification(const ZString &name, ZSqlDriver::NotificationSource source, const ZVariant &payload);

public Z_SLOTS:
    virtual bool cancelQuery();

protected:
    ZSqlDriver(ZSqlDriverPrivate &dd, ZObject *parent = nullptr);
    virtual void setOpen(bool o);
    // True also closes; false clears only the error flag.
    virtual void setOpenError(bool e);
    virtual void setLastError(const ZSqlError &e);
    void setDbmsKind(int kind);

private:
    Z_DISABLE_COPY(ZSqlDriver)
};

#endif // ZSQLDRIVER_H
