#include "zsql_sqlite_p.h"

#include "corelib/codecs/zutfcodec_p.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zlist.h"
#include "sql/kernel/zsqlcachedresult.h"
#include "sql/kernel/zsqldriver_p.h"
#include "sql/kernel/zsqlerror.h"
#include "sql/kernel/zsqlfield.h"
#include "sql/kernel/zsqlindex.h"
#include "sql/kernel/zsqlrecord.h"
#include "sql/kernel/zsqlresult_p.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <vector>

class ZSQLiteResult;

class ZSQLiteDriverPrivate : public ZSqlDriverPrivate
{
public:
    sqlite3 *access = nullptr;
    ZList<ZSQLiteResult *> results;
};

namespace {

ZString fromUtf16(const void *text, int bytes)
{
    return ZString(reinterpret_cast<const ZChar *>(text), bytes / int(sizeof(ZChar)));
}

// Text as SQLite stores it. Unlike ZString::fromUtf8 a leading U+FEFF is kept: it is data.
ZString fromStoredUtf8(const unsigned char *text, int bytes)
{
    ZString result(bytes, Zo::Uninitialized);
    ushort *const start = reinterpret_cast<ushort *>(result.data());
    ushort *dst = start;
    const uchar *src = text;
    const uchar *const end = text + bytes;
    while (src < end) {
        zuint64 eight;
        if (end - src >= 8 && (std::memcpy(&eight, src, sizeof eight), !(eight & 0x8080808080808080ull))) {
            for (int i = 0; i < 8; ++i)
                dst[i] = src[i];
            dst += 8;
            src += 8;
            continue;
        }
        const uchar b = *src++;
        if (b < 0x80)
            *dst++ = b;
        else if (ZUtf8Converter::decodeSequence(b, dst, src, end) < 0)
            *dst++ = 0xFFFD;
    }
    result.truncate(int(dst - start));
    return result;
}

// Encodes into a buffer kept across executions, so binding a text allocates nothing once
// the buffer has grown. Unpaired surrogates become "?", as ZString::toUtf8 writes them.
int toUtf8Buffer(const ZString &text, std::vector<char> &buffer)
{
    const size_t room = size_t(text.size()) * 3 + 1;
    if (buffer.size() < room)
        buffer.resize(room);
    uchar *const start = reinterpret_cast<uchar *>(buffer.data());
    uchar *dst = start;
    const ushort *src = text.utf16();
    const ushort *const end = src + text.size();
    while (src != end) {
        const ushort u = *src++;
        if (u < 0x80)
            *dst++ = uchar(u);
        else if (ZUtf8Converter::encodeUnit(u, dst, src, end) < 0)
            *dst++ = '?';
    }
    return int(dst - start);
}

ZSqlError makeError(sqlite3 *access, const ZString &what, ZSqlError::ErrorType type, int code)
{
    const ZString message = access ? fromUtf16(sqlite3_errmsg16(access), -2) : ZString::fromUtf8(sqlite3_errstr(code));
    return ZSqlError(what, message, type, ZString::number(code));
}

// A column's declared type as a variant type; NULL values take it.
ZVariant::Type declaredType(const char *decl)
{
    if (!decl)
        return ZVariant::String;
    const ZString t = ZString::fromUtf8(decl).toUpper();
    if (t.contains(ZLatin1String("INT")))
        return ZVariant::LongLong;
    if (t.contains(ZLatin1String("REAL")) || t.contains(ZLatin1String("FLOA")) || t.contains(ZLatin1String("DOUB"))
        || t.contains(ZLatin1String("NUMERIC")) || t.contains(ZLatin1String("DECIMAL")))
        return ZVariant::Double;
    if (t.contains(ZLatin1String("BLOB")))
        return ZVariant::ByteArray;
    if (t.contains(ZLatin1String("BOOL")))
        return ZVariant::Bool;
    return ZVariant::String;
}

// The value index behind a generated placeholder name (":a", ":bb", ":cba", ...), or -1.
int generatedIndex(const ZString &name)
{
    if (name.size() < 2 || name.at(0) != ZLatin1Char(':'))
        return -1;
    const int digits = name.at(1).unicode() - 'a';
    if (digits < 0 || digits > 7 || name.size() != digits + 2)
        return -1;
    int value = 0;
    for (int i = 2; i < name.size(); ++i) {
        const int d = name.at(i).unicode() - 'a';
        if (d < 0 || d > 15)
            return -1;
        value = value * 16 + d;
    }
    // Only the canonical spelling: no leading zero digit.
    if (digits > 0 && name.at(2) == ZLatin1Char('a'))
        return -1;
    return value;
}

} // namespace

class ZSQLiteResult : public ZSqlCachedResult
{
public:
    explicit ZSQLiteResult(const ZSQLiteDriver *db);
    ~ZSQLiteResult() override;

    // The driver closes: statements must go before the database can.
    void finalize();

protected:
    bool readNextRow(ValueCache &row, int idx) override;
    bool reset(const ZString &query) override;
    bool prepare(const ZString &query) override;
    bool exec() override;
    int size() override { return -1; }
    int numRowsAffected() override;
    ZVariant lastInsertId() const override;
    ZSqlRecord record() const override;
    void detachFromResultSet() override;
    ZVariant handle() const override { return ZVariant::fromValue(static_cast<void *>(stmt)); }

private:
    sqlite3 *access() const;
    bool preparesItself() const;
    bool prepareStatement(const ZString &query);
    bool execStatement();
    bool bindValues();
    void readRecord();
    void mapParameters();

    sqlite3_stmt *stmt = nullptr;
    ZSqlRecord rInf;
    ZVector<ZVariant::Type> columnTypes;
    ZVector<int> parameterValue; // per SQLite parameter, the bound value's index or -1
    // Encoded texts stay here while SQLite reads them without a copy of its own.
    std::vector<std::vector<char>> textBuffers;
    bool pendingRow = false;
    bool done = false;
};

ZSQLiteResult::ZSQLiteResult(const ZSQLiteDriver *db) : ZSqlCachedResult(db)
{
    const_cast<ZSQLiteDriver *>(db)->d_func()->results.append(this);
}

ZSQLiteResult::~ZSQLiteResult()
{
    if (const ZSqlDriver *drv = driver())
        const_cast<ZSQLiteDriver *>(static_cast<const ZSQLiteDriver *>(drv))->d_func()->results.removeAll(this);
    finalize();
}

sqlite3 *ZSQLiteResult::access() const
{
    const ZSqlDriver *drv = driver();
    return drv ? static_cast<const ZSQLiteDriver *>(drv)->d_func()->access : nullptr;
}

void ZSQLiteResult::finalize()
{
    if (stmt) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
}

void ZSQLiteResult::readRecord()
{
    rInf.clear();
    columnTypes.clear();
    const int count = sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i) {
        const ZString name = fromUtf16(sqlite3_column_name16(stmt, i), -2);
        const char *decl = sqlite3_column_decltype(stmt, i);
        const ZVariant::Type type = declaredType(decl);
        ZSqlField field(name, type);
        if (decl)
            field.setSqlType(sqlite3_column_type(stmt, i));
        rInf.append(field);
        columnTypes.append(type);
    }
}

bool ZSQLiteResult::readNextRow(ValueCache &row, int idx)
{
    if (!stmt || done)
        return false;
    if (pendingRow) {
        pendingRow = false;
    } else {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) {
            done = true;
            sqlite3_reset(stmt);
            return false;
        }
        if (rc != SQLITE_ROW) {
            setLastError(makeError(access(), ZString::fromLatin1("Unable to fetch row"), ZSqlError::StatementError,
                                   sqlite3_extended_errcode(access())));
            done = true;
            sqlite3_reset(stmt);
            return false;
        }
    }
    if (idx < 0)
        return true;
    const int count = colCount();
    const bool lowPrecision = numericalPrecisionPolicy() == ZSql::LowPrecisionInt32;
    // One locked call per column: the value accessors below take no connection lock. The
    // connection is used by one thread at a time, as every connection is.
    for (int i = 0; i < count; ++i) {
        sqlite3_value *value = sqlite3_column_value(stmt, i);
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_value_int64(value);
            if (lowPrecision)
                row[idx + i] = int(v);
            else
                row[idx + i] = zlonglong(v);
            break;
        }
        case SQLITE_FLOAT:
            row[idx + i] = sqlite3_value_double(value);
            break;
        case SQLITE_BLOB: {
            // SQLite gives no pointer for an empty blob; it is still a value, not NULL.
            const void *data = sqlite3_value_blob(value);
            row[idx + i] = ZByteArray(data ? static_cast<const char *>(data) : "", sqlite3_value_bytes(value));
            break;
        }
        case SQLITE_NULL:
            row[idx + i] = ZVariant(i < columnTypes.size() ? columnTypes.at(i) : ZVariant::String);
            break;
        default: {
            // Stored as UTF-8: decoding it here spares SQLite a converted copy of its own.
            const unsigned char *text = sqlite3_value_text(value);
            row[idx + i] = fromStoredUtf8(text, sqlite3_value_bytes(value));
            break;
        }
        }
    }
    return true;
}

bool ZSQLiteResult::preparesItself() const
{
    return driver() && driver()->hasFeature(ZSqlDriver::PreparedQuerySupport);
}

bool ZSQLiteResult::reset(const ZString &query)
{
    if (!prepareStatement(query))
        return false;
    return execStatement();
}

// A driver that lets the base emulate binding hands over finished texts through reset().
bool ZSQLiteResult::prepare(const ZString &query)
{
    if (!preparesItself())
        return ZSqlCachedResult::prepare(query);
    return prepareStatement(query);
}

bool ZSQLiteResult::exec()
{
    if (!preparesItself())
        return ZSqlCachedResult::exec();
    return execStatement();
}

bool ZSQLiteResult::prepareStatement(const ZString &query)
{
    sqlite3 *db = access();
    if (!db || !driver()->isOpen() || driver()->isOpenError())
        return false;
    cleanup();
    finalize();
    setSelect(false);
    const void *tail = nullptr;
    const int rc = sqlite3_prepare16_v2(db, query.utf16(), (query.size() + 1) * int(sizeof(ZChar)), &stmt, &tail);
    if (rc != SQLITE_OK) {
        setLastError(makeError(db, ZString::fromLatin1("Unable to execute statement"), ZSqlError::StatementError,
                               sqlite3_extended_errcode(db)));
        finalize();
        return false;
    }
    // Anything but blanks after the first statement would be dropped silently.
    const ZString rest = ZString(reinterpret_cast<const ZChar *>(tail)).trimmed();
    if (!rest.isEmpty()) {
        setLastError(ZSqlError(ZString::fromLatin1("Unable to execute multiple statements at a time"),
                               ZString(), ZSqlError::StatementError, ZString::number(SQLITE_MISUSE)));
        finalize();
        return false;
    }
    mapParameters();
    readRecord();
    return true;
}

// Names are resolved once per statement: a parser-recorded name takes its first value,
// a generated name the value at its number, a bare "?" the value at its position.
void ZSQLiteResult::mapParameters()
{
    const int count = sqlite3_bind_parameter_count(stmt);
    parameterValue.resize(count);
    textBuffers.resize(size_t(count));
    for (int p = 1; p <= count; ++p) {
        const char *raw = sqlite3_bind_parameter_name(stmt, p);
        int index = -1;
        if (!raw) {
            index = p - 1;
        } else {
            const ZString name = ZString::fromUtf8(raw);
            const ZList<int> recorded = d_ptr->indexes.value(name);
            index = recorded.isEmpty() ? generatedIndex(name) : recorded.first();
        }
        parameterValue[p - 1] = index;
    }
}

bool ZSQLiteResult::bindValues()
{
    const ZVector<ZVariant> &values = boundValues();
    for (int p = 1; p <= parameterValue.size(); ++p) {
        const int index = parameterValue.at(p - 1);
        static const ZVariant none;
        const ZVariant &value = index >= 0 && index < values.size() ? values.at(index) : none;
        int rc;
        if (value.isNull()) {
            rc = sqlite3_bind_null(stmt, p);
        } else {
            switch (value.userType()) {
            case ZMetaType::ZByteArray: {
                const ZByteArray ba = value.toByteArray();
                rc = sqlite3_bind_blob(stmt, p, ba.constData(), ba.size(), SQLITE_TRANSIENT);
                break;
            }
            case ZMetaType::Int:
                rc = sqlite3_bind_int64(stmt, p, *static_cast<const int *>(value.constData()));
                break;
            case ZMetaType::LongLong:
                rc = sqlite3_bind_int64(stmt, p, *static_cast<const zlonglong *>(value.constData()));
                break;
            case ZMetaType::Bool:
            case ZMetaType::Short:
            case ZMetaType::UShort:
            case ZMetaType::UInt:
            case ZMetaType::Long:
                rc = sqlite3_bind_int64(stmt, p, value.toLongLong());
                break;
            case ZMetaType::ULong:
            case ZMetaType::ULongLong:
                rc = sqlite3_bind_int64(stmt, p, sqlite3_int64(value.toULongLong()));
                break;
            case ZMetaType::Double:
            case ZMetaType::Float: {
                const double v = value.toDouble();
                rc = std::isnan(v) ? sqlite3_bind_null(stmt, p) : sqlite3_bind_double(stmt, p, v);
                break;
            }
            case ZMetaType::ZDateTime:
                rc = sqlite3_bind_text16(stmt, p, value.toDateTime().toString(Zo::ISODate).utf16(), -1,
                                         SQLITE_TRANSIENT);
                break;
            default: {
                // UTF-8 is what the file stores: SQLite neither copies nor converts it.
                std::vector<char> &buffer = textBuffers[size_t(p - 1)];
                const int bytes = value.userType() == ZMetaType::ZString
                    ? toUtf8Buffer(*static_cast<const ZString *>(value.constData()), buffer)
                    : toUtf8Buffer(value.toString(), buffer);
                rc = sqlite3_bind_text(stmt, p, buffer.data(), bytes, SQLITE_STATIC);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            setLastError(makeError(access(), ZString::fromLatin1("Unable to bind parameters"),
                                   ZSqlError::StatementError, rc));
            return false;
        }
    }
    return true;
}

bool ZSQLiteResult::execStatement()
{
    if (!stmt) {
        // Preparing failed or the connection went away since; the error says which.
        if (!driver())
            setLastError(ZSqlError(ZString::fromLatin1("Driver not loaded"), ZString(), ZSqlError::StatementError));
        return false;
    }
    clearValues();
    setActive(false);
    // Every parameter is bound below, so the old bindings need no clearing.
    if (!done)
        sqlite3_reset(stmt);
    pendingRow = false;
    done = false;
    if (!bindValues())
        return false;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        pendingRow = true;
    } else if (rc == SQLITE_DONE) {
        done = true;
        sqlite3_reset(stmt);
    } else {
        setLastError(makeError(access(), ZString::fromLatin1("Unable to execute statement"),
                               ZSqlError::StatementError, sqlite3_extended_errcode(access())));
        sqlite3_reset(stmt);
        return false;
    }
    const int columns = sqlite3_column_count(stmt);
    setSelect(columns > 0);
    if (columns > 0)
        init(columns);
    setActive(true);
    return true;
}

int ZSQLiteResult::numRowsAffected()
{
    sqlite3 *db = access();
    return db ? sqlite3_changes(db) : -1;
}

ZVariant ZSQLiteResult::lastInsertId() const
{
    sqlite3 *db = access();
    if (!db || !isActive())
        return ZVariant();
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
    return id ? ZVariant(zlonglong(id)) : ZVariant();
}

ZSqlRecord ZSQLiteResult::record() const
{
    return isActive() && isSelect() ? rInf : ZSqlRecord();
}

void ZSQLiteResult::detachFromResultSet()
{
    if (stmt)
        sqlite3_reset(stmt);
    ZSqlCachedResult::detachFromResultSet();
}

ZSQLiteDriver::ZSQLiteDriver(ZObject *parent) : ZSqlDriver(*new ZSQLiteDriverPrivate, parent)
{
    setDbmsKind(0);
}

ZSQLiteDriver::~ZSQLiteDriver()
{
    close();
    // Results outliving the driver must not reach back into it.
    Z_D(ZSQLiteDriver);
    for (ZSQLiteResult *result : d->results)
        result->finalize();
}

bool ZSQLiteDriver::hasFeature(DriverFeature f) const
{
    switch (f) {
    case Transactions:
    case BLOB:
    case Unicode:
    case PreparedQueries:
    case NamedPlaceholders:
    case PositionalPlaceholders:
    case LastInsertId:
    case SimpleLocking:
    case LowPrecisionNumbers:
        return true;
    default:
        return false;
    }
}

bool ZSQLiteDriver::open(const ZString &db, const ZString &, const ZString &, const ZString &, int,
                         const ZString &connOpts)
{
    Z_D(ZSQLiteDriver);
    if (isOpen())
        close();
    int timeout = 5000;
    bool readOnly = false;
    bool uri = false;
    const ZStringList opts = ZString(connOpts).remove(ZLatin1Char(' ')).split(ZLatin1Char(';'));
    for (const ZString &option : opts) {
        if (option.startsWith(ZLatin1String("ZSQLITE_BUSY_TIMEOUT="))) {
            bool ok = false;
            const int value = option.mid(21).toInt(&ok);
            if (ok)
                timeout = value;
        } else if (option == ZLatin1String("ZSQLITE_OPEN_READONLY")) {
            readOnly = true;
        } else if (option == ZLatin1String("ZSQLITE_OPEN_URI")) {
            uri = true;
        }
    }
    int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (uri)
        flags |= SQLITE_OPEN_URI;
    const ZByteArray name = db.toUtf8();
    const int rc = sqlite3_open_v2(name.constData(), &d->access, flags, nullptr);
    if (rc != SQLITE_OK) {
        setLastError(makeError(d->access, tr("Error opening database"), ZSqlError::ConnectionError,
                               d->access ? sqlite3_extended_errcode(d->access) : rc));
        sqlite3_close_v2(d->access);
        d->access = nullptr;
        setOpenError(true);
        return false;
    }
    sqlite3_extended_result_codes(d->access, 1);
    sqlite3_busy_timeout(d->access, timeout);
    setOpen(true);
    setOpenError(false);
    return true;
}

void ZSQLiteDriver::close()
{
    Z_D(ZSQLiteDriver);
    if (!d->access)
        return;
    for (ZSQLiteResult *result : d->results)
        result->finalize();
    sqlite3_close_v2(d->access);
    d->access = nullptr;
    setOpen(false);
    setOpenError(false);
}

ZSqlResult *ZSQLiteDriver::createResult() const
{
    return new ZSQLiteResult(this);
}

bool ZSQLiteDriver::beginTransaction()
{
    Z_D(ZSQLiteDriver);
    if (!isOpen() || isOpenError())
        return false;
    if (sqlite3_exec(d->access, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
        setLastError(makeError(d->access, tr("Unable to begin transaction"), ZSqlError::TransactionError,
                               sqlite3_extended_errcode(d->access)));
        return false;
    }
    return true;
}

bool ZSQLiteDriver::commitTransaction()
{
    Z_D(ZSQLiteDriver);
    if (!isOpen() || isOpenError())
        return false;
    if (sqlite3_exec(d->access, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        setLastError(makeError(d->access, tr("Unable to commit transaction"), ZSqlError::TransactionError,
                               sqlite3_extended_errcode(d->access)));
        return false;
    }
    return true;
}

bool ZSQLiteDriver::rollbackTransaction()
{
    Z_D(ZSQLiteDriver);
    if (!isOpen() || isOpenError())
        return false;
    if (sqlite3_exec(d->access, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
        setLastError(makeError(d->access, tr("Unable to rollback transaction"), ZSqlError::TransactionError,
                               sqlite3_extended_errcode(d->access)));
        return false;
    }
    return true;
}

namespace {

// Runs a statement that yields text or numbers and hands each row to the callback.
template <typename F>
void eachRow(sqlite3 *db, const ZString &sql, F &&callback)
{
    if (!db)
        return;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare16_v2(db, sql.utf16(), -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW)
        callback(stmt);
    sqlite3_finalize(stmt);
}

ZString columnText(sqlite3_stmt *stmt, int i)
{
    const void *text = sqlite3_column_text16(stmt, i);
    return text ? fromUtf16(text, sqlite3_column_bytes16(stmt, i)) : ZString();
}

} // namespace

ZStringList ZSQLiteDriver::tables(ZSql::TableType type) const
{
    ZStringList result;
    ZString sql = ZLatin1String("SELECT name FROM sqlite_master WHERE %1 AND name NOT LIKE 'sqlite_%' "
                                "ORDER BY name");
    ZString condition;
    if ((type & ZSql::Tables) && (type & ZSql::Views))
        condition = ZLatin1String("(type='table' OR type='view')");
    else if (type & ZSql::Tables)
        condition = ZLatin1String("type='table'");
    else if (type & ZSql::Views)
        condition = ZLatin1String("type='view'");
    if (!condition.isEmpty())
        eachRow(d_func()->access, sql.arg(condition), [&](sqlite3_stmt *s) { result.append(columnText(s, 0)); });
    if (type & ZSql::SystemTables)
        result.append(ZLatin1String("sqlite_master"));
    return result;
}

namespace {

// Columns of a table from PRAGMA table_info, with the primary-key position of each.
ZSqlRecord tableInfo(sqlite3 *db, const ZString &escapedTable, ZVector<int> *keyOrder)
{
    ZSqlRecord rec;
    eachRow(db, ZLatin1String("PRAGMA table_info(") + escapedTable + ZLatin1Char(')'), [&](sqlite3_stmt *s) {
        const ZByteArray decl = columnText(s, 2).toUtf8();
        const ZVariant::Type type = declaredType(decl.constData());
        ZSqlField field(columnText(s, 1), type);
        field.setRequired(sqlite3_column_int(s, 3) != 0);
        if (sqlite3_column_type(s, 4) != SQLITE_NULL)
            field.setDefaultValue(columnText(s, 4));
        const int pk = sqlite3_column_int(s, 5);
        // An INTEGER PRIMARY KEY column is the row id: the database fills it in.
        if (pk == 1 && ZString::fromUtf8(decl).toUpper() == ZLatin1String("INTEGER"))
            field.setAutoValue(true);
        rec.append(field);
        if (keyOrder)
            keyOrder->append(pk);
    });
    return rec;
}

} // namespace

ZSqlRecord ZSQLiteDriver::record(const ZString &tablename) const
{
    if (!isOpen())
        return ZSqlRecord();
    const ZString table = isIdentifierEscaped(tablename, TableIdentifier)
        ? tablename : escapeIdentifier(tablename, TableIdentifier);
    ZVector<int> keys;
    ZSqlRecord rec = tableInfo(d_func()->access, table, &keys);
    // Only the INTEGER PRIMARY KEY of a single-column key is an automatic row id.
    int keyCount = 0;
    for (int k : keys)
        keyCount += k > 0;
    if (keyCount > 1) {
        for (int i = 0; i < rec.count(); ++i) {
            ZSqlField f = rec.field(i);
            if (f.isAutoValue()) {
                f.setAutoValue(false);
                rec.replace(i, f);
            }
        }
    }
    return rec;
}

ZSqlIndex ZSQLiteDriver::primaryIndex(const ZString &tablename) const
{
    ZSqlIndex index;
    if (!isOpen())
        return index;
    const ZString table = isIdentifierEscaped(tablename, TableIdentifier)
        ? tablename : escapeIdentifier(tablename, TableIdentifier);
    ZVector<int> keys;
    const ZSqlRecord rec = tableInfo(d_func()->access, table, &keys);
    int maxKey = 0;
    for (int k : keys)
        maxKey = std::max(maxKey, k);
    for (int position = 1; position <= maxKey; ++position) {
        for (int i = 0; i < keys.size(); ++i) {
            if (keys.at(i) == position)
                index.append(rec.field(i));
        }
    }
    if (!index.isEmpty())
        index.setName(stripDelimiters(table, TableIdentifier));
    return index;
}

ZVariant ZSQLiteDriver::handle() const
{
    return ZVariant::fromValue(static_cast<void *>(d_func()->access));
}

ZString ZSQLiteDriver::escapeIdentifier(const ZString &identifier, IdentifierType) const
{
    ZString res = identifier;
    res.replace(ZLatin1Char('"'), ZLatin1String("\"\""));
    return ZLatin1Char('"') + res + ZLatin1Char('"');
}

ZString ZSQLiteDriver::formatValue(const ZSqlField &field, bool trimStrings) const
{
    const int valueType = field.value().userType();
    if (!field.isNull() && (valueType == ZMetaType::Double || valueType == ZMetaType::Float)) {
        // A real must stay real when read back: "0" would be stored as an integer.
        const double v = field.value().toDouble();
        if (std::isnan(v))
            return ZLatin1String("NULL");
        if (std::isinf(v))
            return ZString(v > 0 ? ZLatin1String("9e999") : ZLatin1String("-9e999"));
        ZString text = ZString::number(v, 'g', 17);
        if (!text.contains(ZLatin1Char('.')) && !text.contains(ZLatin1Char('e')))
            text += ZLatin1String(".0");
        return text;
    }
    if (field.isNull() || field.type() != ZVariant::ByteArray)
        return ZSqlDriver::formatValue(field, trimStrings);
    static const char digits[] = "0123456789abcdef";
    const ZByteArray ba = field.value().toByteArray();
    ZString r;
    r.reserve(ba.size() * 2 + 3);
    r += ZLatin1String("X'");
    for (int i = 0; i < ba.size(); ++i) {
        const uchar c = uchar(ba.at(i));
        r += ZLatin1Char(digits[c >> 4]);
        r += ZLatin1Char(digits[c & 15]);
    }
    r += ZLatin1Char('\'');
    return r;
}
