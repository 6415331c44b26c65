#include "sql/kernel/zsqlresult.h"

#include "sql/kernel/zsqlfield.h"
#include "sql/kernel/zsqlrecord.h"
#include "sql/kernel/zsqlresult_p.h"

namespace {

bool isPlaceholderChar(ZChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// Follows quoted stretches one character at a time; placeholders count only outside them.
class QuoteTracker
{
public:
    explicit QuoteTracker(bool bracketsQuote) : brackets(bracketsQuote) {}

    bool inQuote() const { return closing != 0; }

    // Consumes s[i] (and a doubled "]" inside brackets); returns how many characters it took.
    int step(const ZString &s, int i)
    {
        const ushort c = s.at(i).unicode();
        if (closing) {
            if (c == closing) {
                if (closing == ']' && i + 1 < s.size() && s.at(i + 1).unicode() == ']')
                    return 2;
                closing = 0;
            }
            return 1;
        }
        if (c == '\'' || c == '"' || c == '`')
            closing = c;
        else if (c == '[' && brackets)
            closing = ']';
        return 1;
    }

private:
    ushort closing = 0;
    bool brackets;
};

ZSqlError mismatchError()
{
    return ZSqlError(ZString::fromLatin1("Parameter count mismatch"), ZString(), ZSqlError::StatementError);
}

} // namespace

ZSqlResultPrivate::ZSqlResultPrivate() = default;
ZSqlResultPrivate::ZSqlResultPrivate(const ZSqlResultPrivate &other) = default;
ZSqlResultPrivate &ZSqlResultPrivate::operator=(const ZSqlResultPrivate &other) = default;
ZSqlResultPrivate::~ZSqlResultPrivate() = default;

void ZSqlResultPrivate::clearValues()
{
    values.clear();
    bindCount = 0;
}

void ZSqlResultPrivate::clearIndex()
{
    indexes.clear();
    serialRecorded.clear();
    holders.clear();
    types.clear();
}

void ZSqlResultPrivate::clear()
{
    clearValues();
    clearIndex();
}

int ZSqlResultPrivate::dbmsKind() const
{
    const ZSqlDriver *d = driver.data();
    return d ? d->dbmsKind() : 0;
}

ZString ZSqlResultPrivate::fieldSerial(int i) const
{
    ushort arr[] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    ushort *end = &arr[(sizeof(arr) / sizeof(*arr))];
    ushort *ptr = end;
    while (i > 0) {
        *(--ptr) = 'a' + (i % 16);
        i >>= 4;
    }
    const int nb = int(end - ptr);
    *(--ptr) = 'a' + nb;
    *(--ptr) = ':';
    return ZString(reinterpret_cast<const ZChar *>(ptr), int(end - ptr));
}

ZString ZSqlResultPrivate::holderAt(int index) const
{
    return index < holders.size() ? holders.at(index).name : fieldSerial(index);
}

ZString ZSqlResultPrivate::namedToPositionalBinding(const ZString &query)
{
    const int n = query.size();
    ZString result;
    result.reserve(n);
    QuoteTracker quotes(dbmsKind() != 3);
    int count = 0;
    int i = 0;
    while (i < n) {
        const ZChar ch = query.at(i);
        if (!quotes.inQuote() && ch == ZLatin1Char(':') && (i == 0 || query.at(i - 1) != ZLatin1Char(':'))
            && i + 1 < n && isPlaceholderChar(query.at(i + 1))) {
            int pos = i + 2;
            while (pos < n && isPlaceholderChar(query.at(pos)))
                ++pos;
            const ZString holder = query.mid(i, pos - i);
            indexes[holder].append(count++);
            holders.append(ZSqlPlaceholder(holder, i));
            result += ZLatin1Char('?');
            i = pos;
            continue;
        }
        const int taken = quotes.step(query, i);
        result += query.mid(i, taken);
        i += taken;
    }
    result.squeeze();
    values.resize(holders.size());
    return result;
}

ZString ZSqlResultPrivate::positionalToNamedBinding(const ZString &query) const
{
    const int n = query.size();
    ZString result;
    result.reserve(n * 5 / 4);
    QuoteTracker quotes(dbmsKind() != 3);
    int count = 0;
    int i = 0;
    while (i < n) {
        if (!quotes.inQuote() && query.at(i) == ZLatin1Char('?')) {
            result += fieldSerial(count++);
            ++i;
            continue;
        }
        const int taken = quotes.step(query, i);
        result += query.mid(i, taken);
        i += taken;
    }
    result.squeeze();
    return result;
}

ZVector<int> ZSqlResultPrivate::positionalMarkers(const ZString &query) const
{
    ZVector<int> markers;
    QuoteTracker quotes(dbmsKind() != 3);
    int i = 0;
    while (i < query.size()) {
        if (!quotes.inQuote() && query.at(i) == ZLatin1Char('?')) {
            markers.append(i++);
            continue;
        }
        i += quotes.step(query, i);
    }
    return markers;
}

ZSqlResult::ZSqlResult(const ZSqlDriver *db) : d_ptr(new ZSqlResultPrivate)
{
    Z_D(ZSqlResult);
    d->z_ptr = this;
    d->driver = const_cast<ZSqlDriver *>(db);
    if (db)
        d->precisionPolicy = db->numericalPrecisionPolicy();
}

ZSqlResult::ZSqlResult(ZSqlResultPrivate &dd, const ZSqlDriver *db) : d_ptr(&dd)
{
    Z_D(ZSqlResult);
    d->z_ptr = this;
    d->driver = const_cast<ZSqlDriver *>(db);
    if (db)
        d->precisionPolicy = db->numericalPrecisionPolicy();
}

ZSqlResult::~ZSqlResult()
{
    delete d_ptr;
}

ZVariant ZSqlResult::handle() const { return ZVariant(); }

void ZSqlResult::setQuery(const ZString &query) { d_func()->sql = query; }
ZString ZSqlResult::lastQuery() const { return d_func()->sql; }
int ZSqlResult::at() const { return d_func()->idx; }
bool ZSqlResult::isValid() const
{
    const int idx = d_func()->idx;
    return idx != ZSql::BeforeFirstRow && idx != ZSql::AfterLastRow;
}
bool ZSqlResult::isActive() const { return d_func()->active; }
bool ZSqlResult::isSelect() const { return d_func()->isSel; }
bool ZSqlResult::isForwardOnly() const { return d_func()->forwardOnly; }
const ZSqlDriver *ZSqlResult::driver() const { return d_func()->driver.data(); }
ZSqlError ZSqlResult::lastError() const { return d_func()->error; }

void ZSqlResult::setAt(int index) { d_func()->idx = index; }
void ZSqlResult::setSelect(bool select) { d_func()->isSel = select; }
void ZSqlResult::setForwardOnly(bool forward) { d_func()->forwardOnly = forward; }
void ZSqlResult::setLastError(const ZSqlError &error) { d_func()->error = error; }

void ZSqlResult::setActive(bool active)
{
    Z_D(ZSqlResult);
    if (active && d->executedQuery.isEmpty())
        d->executedQuery = d->sql;
    d->active = active;
}

bool ZSqlResult::fetchNext() { return fetch(at() + 1); }
bool ZSqlResult::fetchPrevious() { return fetch(at() - 1); }

bool ZSqlResult::savePrepare(const ZString &query)
{
    Z_D(ZSqlResult);
    if (!driver())
        return false;
    d->clear();
    d->sql = query;
    if (!driver()->hasFeature(ZSqlDriver::PreparedQuerySupport))
        return prepare(query);
    d->executedQuery = d->namedToPositionalBinding(query);
    if (driver()->hasFeature(ZSqlDriver::NamedPlaceholderSupport))
        d->executedQuery = d->positionalToNamedBinding(query);
    return prepare(d->executedQuery);
}

bool ZSqlResult::prepare(const ZString &query)
{
    Z_D(ZSqlResult);
    d->sql = query;
    if (d->holders.isEmpty())
        d->namedToPositionalBinding(query);
    return true;
}

bool ZSqlResult::exec()
{
    Z_D(ZSqlResult);
    ZString query = lastQuery();
    const ZSqlDriver *drv = driver();
    if (!drv && !d->values.isEmpty()) {
        // Values cannot become literals without the driver that formats them.
        setLastError(ZSqlError(ZString::fromLatin1("Driver not loaded"), ZString(), ZSqlError::StatementError));
        return false;
    }
    if (d->binds == NamedBinding) {
        for (int i = d->holders.size() - 1; i >= 0; --i) {
            const ZSqlPlaceholder &holder = d->holders.at(i);
            const ZList<int> indexes = d->indexes.value(holder.name);
            const ZVariant val = indexes.isEmpty() ? ZVariant() : d->values.value(indexes.first());
            ZSqlField f(ZString(), val.type());
            f.setValue(val);
            query.replace(holder.position, holder.name.size(), drv->formatValue(f));
        }
    } else {
        // Only markers outside quotes take values, so a "?" inside a literal stays text.
        const ZVector<int> markers = d->positionalMarkers(query);
        const int n = std::min(markers.size(), d->values.size());
        for (int i = n - 1; i >= 0; --i) {
            const ZVariant &var = d->values.at(i);
            ZSqlField f(ZString(), var.type());
            if (var.isNull())
                f.clear();
            else
                f.setValue(var);
            query.replace(markers.at(i), 1, drv->formatValue(f));
        }
    }
    const ZString orig = lastQuery();
    const bool ret = reset(query);
    d->executedQuery = query;
    setQuery(orig);
    d->resetBindCount();
    return ret;
}

void ZSqlResult::bindValue(int index, const ZVariant &val, ZSql::ParamType paramType)
{
    Z_D(ZSqlResult);
    d->binds = PositionalBinding;
    // The generated name is recorded once; binding row after row to a prepared statement
    // then costs no name building and no lookup.
    if (index < 0 || index >= d->serialRecorded.size() || !d->serialRecorded.at(index)) {
        ZList<int> &indexes = d->indexes[d->fieldSerial(index)];
        if (!indexes.contains(index))
            indexes.append(index);
        if (index >= 0) {
            if (d->serialRecorded.size() <= index)
                d->serialRecorded.resize(index + 1);
            d->serialRecorded[index] = true;
        }
    }
    if (d->values.size() <= index)
        d->values.resize(index + 1);
    d->values[index] = val;
    if (paramType != ZSql::In || !d->types.isEmpty())
        d->types[index] = paramType;
}

void ZSqlResult::bindValue(const ZString &placeholder, const ZVariant &val, ZSql::ParamType paramType)
{
    Z_D(ZSqlResult);
    d->binds = NamedBinding;
    const ZList<int> indexes = d->indexes.value(placeholder);
    for (int idx : indexes) {
        if (d->values.size() <= idx)
            d->values.resize(idx + 1);
        d->values[idx] = val;
        if (paramType != ZSql::In || !d->types.isEmpty())
            d->types[idx] = paramType;
    }
}

void ZSqlResult::addBindValue(const ZVariant &val, ZSql::ParamType paramType)
{
    Z_D(ZSqlResult);
    d->binds = PositionalBinding;
    bindValue(d->bindCount, val, paramType);
    ++d->bindCount;
}

ZVariant ZSqlResult::boundValue(int index) const { return d_func()->values.value(index); }

ZVariant ZSqlResult::boundValue(const ZString &placeholder) const
{
    Z_D(const ZSqlResult);
    const ZList<int> indexes = d->indexes.value(placeholder);
    return indexes.isEmpty() ? ZVariant() : d->values.value(indexes.first());
}

ZSql::ParamType ZSqlResult::bindValueType(int index) const
{
    return d_func()->types.value(index, ZSql::In);
}

ZSql::ParamType ZSqlResult::bindValueType(const ZString &placeholder) const
{
    Z_D(const ZSqlResult);
    const ZList<int> indexes = d->indexes.value(placeholder);
    return indexes.isEmpty() ? ZSql::ParamType(ZSql::In) : d->types.value(indexes.first(), ZSql::In);
}

int ZSqlResult::boundValueCount() const { return d_func()->values.count(); }

ZVector<ZVariant> &ZSqlResult::boundValues() const
{
    return const_cast<ZSqlResultPrivate *>(d_func())->values;
}

ZSqlResult::BindingSyntax ZSqlResult::bindingSyntax() const { return d_func()->binds; }
void ZSqlResult::clear() { d_func()->clear(); }
ZString ZSqlResult::executedQuery() const { return d_func()->executedQuery; }
void ZSqlResult::resetBindCount() { d_func()->resetBindCount(); }
ZString ZSqlResult::boundValueName(int index) const { return d_func()->holderAt(index); }

bool ZSqlResult::hasOutValues() const
{
    Z_D(const ZSqlResult);
    for (auto it = d->types.cbegin(); it != d->types.cend(); ++it) {
        if (it.value() != ZSql::In)
            return true;
    }
    return false;
}

ZSqlRecord ZSqlResult::record() const { return ZSqlRecord(); }
ZVariant ZSqlResult::lastInsertId() const { return ZVariant(); }
void ZSqlResult::virtual_hook(int, void *) {}

bool ZSqlResult::execBatch(bool)
{
    Z_D(ZSqlResult);
    const ZVector<ZVariant> values = d->values;
    if (values.isEmpty())
        return false;
    ZVector<ZVariantList> lists;
    lists.reserve(values.size());
    for (const ZVariant &v : values) {
        if (v.userType() != ZMetaType::ZVariantList && v.userType() != ZMetaType::ZStringList) {
            setLastError(mismatchError());
            return false;
        }
        lists.append(v.toList());
    }
    const int rows = lists.first().size();
    for (const ZVariantList &l : lists) {
        if (l.size() != rows) {
            setLastError(mismatchError());
            return false;
        }
    }
    for (int r = 0; r < rows; ++r) {
        for (int j = 0; j < lists.size(); ++j)
            bindValue(j, lists.at(j).at(r), ZSql::In);
        if (!exec())
            return false;
    }
    return true;
}

void ZSqlResult::detachFromResultSet() {}

void ZSqlResult::setNumericalPrecisionPolicy(ZSql::NumericalPrecisionPolicy policy)
{
    d_func()->precisionPolicy = policy;
}

ZSql::NumericalPrecisionPolicy ZSqlResult::numericalPrecisionPolicy() const { return d_func()->precisionPolicy; }
bool ZSqlResult::nextResult() { return false; }
