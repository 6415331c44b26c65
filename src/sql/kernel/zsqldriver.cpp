#include "sql/kernel/zsqldriver.h"

#include "corelib/kernel/zvariant.h"
#include "corelib/time/zdatetime.h"
#include "sql/kernel/zsqldriver_p.h"
#include "sql/kernel/zsqlfield.h"
#include "sql/kernel/zsqlindex.h"
#include "sql/kernel/zsqlrecord.h"

ZSqlDriverPrivate::~ZSqlDriverPrivate() = default;

namespace {

ZString ensureEscaped(const ZString &identifier, ZSqlDriver::IdentifierType type, const ZSqlDriver *driver)
{
    Z_ASSERT_X(driver != nullptr, "kernel/zsqldriver", "driver != NULL");
    if (driver->isIdentifierEscaped(identifier, type))
        return identifier;
    return driver->escapeIdentifier(identifier, type);
}

bool holdsNumber(const ZVariant &v)
{
    switch (v.userType()) {
    case ZMetaType::Int:
    case ZMetaType::UInt:
    case ZMetaType::LongLong:
    case ZMetaType::ULongLong:
    case ZMetaType::Double:
    case ZMetaType::Float:
    case ZMetaType::Long:
    case ZMetaType::Short:
    case ZMetaType::ULong:
    case ZMetaType::UShort:
        return true;
    default:
        return false;
    }
}

ZString quoted(const ZString &text)
{
    ZString r = text;
    r.replace(ZLatin1Char('\''), ZLatin1String("''"));
    return ZLatin1Char('\'') + r + ZLatin1Char('\'');
}

ZString numeric(const ZVariant &v)
{
    return holdsNumber(v) ? v.toString() : quoted(v.toString());
}

} // namespace

ZSqlDriver::ZSqlDriver(ZObject *parent) : ZObject(*new ZSqlDriverPrivate, parent) {}

ZSqlDriver::ZSqlDriver(ZSqlDriverPrivate &dd, ZObject *parent) : ZObject(dd, parent) {}

ZSqlDriver::~ZSqlDriver() = default;

bool ZSqlDriver::isOpen() const { return d_func()->isOpen; }
bool ZSqlDriver::isOpenError() const { return d_func()->isOpenError; }
bool ZSqlDriver::beginTransaction() { return false; }
bool ZSqlDriver::commitTransaction() { return false; }
bool ZSqlDriver::rollbackTransaction() { return false; }
ZStringList ZSqlDriver::tables(ZSql::TableType) const { return ZStringList(); }
ZSqlIndex ZSqlDriver::primaryIndex(const ZString &) const { return ZSqlIndex(); }
ZSqlRecord ZSqlDriver::record(const ZString &) const { return ZSqlRecord(); }
ZString ZSqlDriver::escapeIdentifier(const ZString &identifier, IdentifierType) const { return identifier; }
ZVariant ZSqlDriver::handle() const { return ZVariant(); }
bool ZSqlDriver::subscribeToNotification(const ZString &) { return false; }
bool ZSqlDriver::unsubscribeFromNotification(const ZString &) { return false; }
ZStringList ZSqlDriver::subscribedToNotifications() const { return ZStringList(); }
bool ZSqlDriver::cancelQuery() { return false; }
ZSqlError ZSqlDriver::lastError() const { return d_func()->error; }

void ZSqlDriver::setOpen(bool o) { d_func()->isOpen = o; }

void ZSqlDriver::setOpenError(bool e)
{
    Z_D(ZSqlDriver);
    d->isOpenError = e;
    if (e)
        d->isOpen = false;
}

void ZSqlDriver::setLastError(const ZSqlError &e) { d_func()->error = e; }

void ZSqlDriver::setNumericalPrecisionPolicy(ZSql::NumericalPrecisionPolicy precisionPolicy)
{
    d_func()->precisionPolicy = precisionPolicy;
}

ZSql::NumericalPrecisionPolicy ZSqlDriver::numericalPrecisionPolicy() const { return d_func()->precisionPolicy; }
int ZSqlDriver::dbmsKind() const { return d_func()->dbmsKind; }
void ZSqlDriver::setDbmsKind(int kind) { d_func()->dbmsKind = kind; }

bool ZSqlDriver::isIdentifierEscaped(const ZString &identifier, IdentifierType) const
{
    return identifier.size() > 2 && identifier.startsWith(ZLatin1Char('"'))
        && identifier.endsWith(ZLatin1Char('"'));
}

ZString ZSqlDriver::stripDelimiters(const ZString &identifier, IdentifierType type) const
{
    if (isIdentifierEscaped(identifier, type))
        return identifier.mid(1, identifier.size() - 2);
    return identifier;
}

ZString ZSqlDriver::sqlStatement(StatementType type, const ZString &tableName, const ZSqlRecord &rec,
                                 bool preparedStatement) const
{
    ZString s;
    s.reserve(128);
    switch (type) {
    case WhereClause:
        for (int i = 0; i < rec.count(); ++i) {
            s += ensureEscaped(rec.fieldName(i), FieldIdentifier, this);
            if (preparedStatement) {
                s += rec.isNull(i) ? ZString(ZLatin1String(" IS NULL")) : ZString(ZLatin1String(" = ?"));
            } else {
                const ZString val = formatValue(rec.field(i));
                if (val == ZLatin1String("NULL"))
                    s += ZLatin1String(" IS NULL");
                else
                    s += ZLatin1String(" = ") + val;
            }
            s += ZLatin1String(" AND ");
        }
        if (!s.isEmpty()) {
            s.prepend(ZLatin1String("WHERE "));
            s.chop(5);
        }
        break;
    case SelectStatement:
        for (int i = 0; i < rec.count(); ++i) {
            if (rec.isGenerated(i))
                s += ensureEscaped(rec.fieldName(i), FieldIdentifier, this) + ZLatin1String(", ");
        }
        if (!s.isEmpty()) {
            s.chop(2);
            s.prepend(ZLatin1String("SELECT "));
            s += ZLatin1String(" FROM ") + tableName;
        }
        break;
    case UpdateStatement:
        s += ZLatin1String("UPDATE ") + tableName + ZLatin1String(" SET ");
        for (int i = 0; i < rec.count(); ++i) {
            if (!rec.isGenerated(i))
                continue;
            s += ensureEscaped(rec.fieldName(i), FieldIdentifier, this) + ZLatin1Char('=');
            s += preparedStatement ? ZString(ZLatin1Char('?')) : formatValue(rec.field(i));
            s += ZLatin1String(", ");
        }
        if (s.endsWith(ZLatin1String(", ")))
            s.chop(2);
        else
            s.clear();
        break;
    case InsertStatement: {
        s += ZLatin1String("INSERT INTO ") + tableName + ZLatin1String(" (");
        ZString vals;
        for (int i = 0; i < rec.count(); ++i) {
            if (!rec.isGenerated(i))
                continue;
            s += ensureEscaped(rec.fieldName(i), FieldIdentifier, this) + ZLatin1String(", ");
            vals += preparedStatement ? ZString(ZLatin1Char('?')) : formatValue(rec.field(i));
            vals += ZLatin1String(", ");
        }
        if (vals.isEmpty()) {
            s.clear();
        } else {
            vals.chop(2);
            s[s.size() - 2] = ZLatin1Char(')');
            s += ZLatin1String("VALUES (") + vals + ZLatin1Char(')');
        }
        break;
    }
    case DeleteStatement:
        s += ZLatin1String("DELETE FROM ") + tableName;
        break;
    }
    return s;
}

ZString ZSqlDriver::formatValue(const ZSqlField &field, bool trimStrings) const
{
    if (field.isNull())
        return ZLatin1String("NULL");
    const ZVariant v = field.value();
    switch (int(field.type())) {
    case ZMetaType::Bool:
        return ZString::number(v.toBool() ? 1 : 0);
    case ZMetaType::Int:
    case ZMetaType::UInt:
        if (v.userType() == ZMetaType::Bool)
            return ZString::number(v.toBool() ? 1 : 0);
        return numeric(v);
    case ZMetaType::ZChar:
    case ZMetaType::ZString: {
        ZString text = v.toString();
        if (trimStrings) {
            int end = text.size();
            while (end > 0 && text.at(end - 1).isSpace())
                --end;
            text.truncate(end);
        }
        return quoted(text);
    }
    case ZMetaType::ZByteArray: {
        if (!hasFeature(BlobSupport))
            return quoted(v.toString());
        static const char digits[] = "0123456789abcdef";
        const ZByteArray ba = v.toByteArray();
        ZString r;
        r.reserve(ba.size() * 2 + 2);
        r += ZLatin1Char('\'');
        for (int i = 0; i < ba.size(); ++i) {
            const uchar c = uchar(ba.at(i));
            r += ZLatin1Char(digits[c >> 4]);
            r += ZLatin1Char(digits[c & 15]);
        }
        r += ZLatin1Char('\'');
        return r;
    }
    case ZMetaType::ZDate:
        if (v.toDate().isValid())
            return ZLatin1Char('\'') + v.toDate().toString(Zo::ISODate) + ZLatin1Char('\'');
        return ZLatin1String("NULL");
    case ZMetaType::ZTime:
        if (v.toTime().isValid())
            return ZLatin1Char('\'') + v.toTime().toString(Zo::ISODate) + ZLatin1Char('\'');
        return ZLatin1String("NULL");
    case ZMetaType::ZDateTime:
        if (v.toDateTime().isValid())
            return ZLatin1Char('\'') + v.toDateTime().toString(Zo::ISODate) + ZLatin1Char('\'');
        return ZLatin1String("NULL");
    case ZMetaType::LongLong:
    case ZMetaType::ULongLong:
    case ZMetaType::Double:
    case ZMetaType::Float:
    case ZMetaType::Long:
    case ZMetaType::Short:
    case ZMetaType::ULong:
    case ZMetaType::UShort:
        return numeric(v);
    default:
        return quoted(v.toString());
    }
}
