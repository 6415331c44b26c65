#include "sql/kernel/zsqlerror.h"

#include "corelib/io/zdebug.h"

class ZSqlErrorPrivate
{
public:
    ZString driverError;
    ZString databaseError;
    ZSqlError::ErrorType errorType = ZSqlError::NoError;
    ZString errorCode;
};

ZSqlError::ZSqlError(const ZString &driverText, const ZString &databaseText, ErrorType type,
                     const ZString &code)
    : d(new ZSqlErrorPrivate)
{
    d->driverError = driverText;
    d->databaseError = databaseText;
    d->errorType = type;
    d->errorCode = code;
}

ZSqlError::ZSqlError(const ZString &driverText, const ZString &databaseText, ErrorType type, int number)
    : d(new ZSqlErrorPrivate)
{
    d->driverError = driverText;
    d->databaseError = databaseText;
    d->errorType = type;
    if (number != -1)
        d->errorCode = ZString::number(number);
}

ZSqlError::ZSqlError(const ZSqlError &other) : d(new ZSqlErrorPrivate(*other.d)) {}

ZSqlError &ZSqlError::operator=(const ZSqlError &other)
{
    *d = *other.d;
    return *this;
}

ZSqlError::~ZSqlError()
{
    delete d;
}

bool ZSqlError::operator==(const ZSqlError &other) const { return d->errorType == other.d->errorType; }
bool ZSqlError::operator!=(const ZSqlError &other) const { return d->errorType != other.d->errorType; }

ZString ZSqlError::driverText() const { return d->driverError; }
void ZSqlError::setDriverText(const ZString &driverText) { d->driverError = driverText; }
ZString ZSqlError::databaseText() const { return d->databaseError; }
void ZSqlError::setDatabaseText(const ZString &databaseText) { d->databaseError = databaseText; }
ZSqlError::ErrorType ZSqlError::type() const { return d->errorType; }
void ZSqlError::setType(ErrorType type) { d->errorType = type; }

int ZSqlError::number() const
{
    return d->errorCode.isEmpty() ? -1 : d->errorCode.toInt();
}

void ZSqlError::setNumber(int number) { d->errorCode = ZString::number(number); }
ZString ZSqlError::nativeErrorCode() const { return d->errorCode; }

ZString ZSqlError::text() const
{
    ZString result = d->databaseError;
    if (!d->databaseError.endsWith(ZLatin1String("\n")))
        result += ZLatin1Char(' ');
    result += d->driverError;
    return result;
}

bool ZSqlError::isValid() const { return d->errorType != NoError; }

ZDebug operator<<(ZDebug dbg, const ZSqlError &s)
{
    dbg.nospace() << "ZSqlError(" << s.nativeErrorCode() << ", " << s.driverText() << ", "
                  << s.databaseText() << ')';
    return dbg.space();
}
