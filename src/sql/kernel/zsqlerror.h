#ifndef ZSQLERROR_H
#define ZSQLERROR_H

// A failure reported by any layer of the SQL library: the driver's and the database's
// texts, a coarse type and the database's own code. Errors compare by type only.

#include "corelib/text/zstring.h"
#include "sql/kernel/zsqlglobal.h"

class ZDebug;
class ZSqlErrorPrivate;

class Z_SQL_EXPORT ZSqlError
{
public:
    enum ErrorType {
        NoError,
        ConnectionError,
        StatementError,
        TransactionError,
        UnknownError
    };

    ZSqlError(const ZString &driverText = ZString(), const ZString &databaseText = ZString(),
              ErrorType type = NoError, const ZString &errorCode = ZString());
    // A number of -1 leaves the code empty.
    ZSqlError(const ZString &driverText, const ZString &databaseText, ErrorType type, int number);
    ZSqlError(const ZSqlError &other);
    ZSqlError &operator=(const ZSqlError &other);
    ~ZSqlError();

    bool operator==(const ZSqlError &other) const;
    bool operator!=(const ZSqlError &other) const;

    ZString driverText() const;
    void setDriverText(const ZString &driverText);
    ZString databaseText() const;
    void setDatabaseText(const ZString &databaseText);
    ErrorType type() const;
    void setType(ErrorType type);
    int number() const;
    void setNumber(int number);
    ZString nativeErrorCode() const;
    // The database text, a blank unless it ends in a line feed, then the driver text.
    ZString text() const;
    bool isValid() const;

private:
    ZSqlErrorPrivate *d;
};

Z_SQL_EXPORT ZDebug operator<<(ZDebug dbg, const ZSqlError &error);

#endif // ZSQLERROR_H
