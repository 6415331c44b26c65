#include "sql/kernel/zsqlcachedresult.h"

#include <algorithm>

namespace {
constexpr int initialRows = 128;
constexpr int maxGrowth = 10000;
} // namespace

class ZSqlCachedResultPrivate
{
public:
    void clearAll()
    {
        rowCache.clear();
        valueEnd = 0;
        columnCount = 0;
        forwardOnly = false;
        exhausted = false;
    }

    void setUp(int count, bool fwd)
    {
        clearAll();
        columnCount = count;
        forwardOnly = fwd;
        if (forwardOnly) {
            rowCache.resize(count);
            valueEnd = count;
        } else {
            rowCache.resize(initialRows * count);
        }
    }

    int reserveRow()
    {
        if (forwardOnly)
            return 0;
        const int index = valueEnd;
        if (valueEnd + columnCount > rowCache.size()) {
            const int size = rowCache.size();
            // A row wider than one growth step still gets room for all of it.
            rowCache.resize(std::max(std::min(size * 2, size + maxGrowth), valueEnd + columnCount));
        }
        valueEnd += columnCount;
        return index;
    }

    bool isRowCached(int row) const
    {
        if (forwardOnly || row < 0)
            return false;
        return valueEnd >= (row + 1) * columnCount;
    }

    void dropLastRow()
    {
        if (!forwardOnly)
            valueEnd -= columnCount;
    }

    int cachedRowCount() const { return valueEnd / columnCount; }

    ZSqlCachedResult::ValueCache rowCache;
    int valueEnd = 0;
    int columnCount = 0;
    bool forwardOnly = false;
    bool exhausted = false;
};

ZSqlCachedResult::ZSqlCachedResult(const ZSqlDriver *db) : ZSqlResult(db), d(new ZSqlCachedResultPrivate) {}

ZSqlCachedResult::~ZSqlCachedResult()
{
    delete d;
}

void ZSqlCachedResult::init(int colCount)
{
    d->setUp(colCount, isForwardOnly());
}

void ZSqlCachedResult::cleanup()
{
    setAt(ZSql::BeforeFirstRow);
    setActive(false);
    d->clearAll();
}

void ZSqlCachedResult::clearValues()
{
    setAt(ZSql::BeforeFirstRow);
    d->valueEnd = 0;
    d->exhausted = false;
}

bool ZSqlCachedResult::cacheNext()
{
    if (d->exhausted)
        return false;
    // The one row of a forward-only result goes back to null values in place; freeing and
    // allocating the vector for every row cost more than reading the row.
    if (isForwardOnly()) {
        if (d->rowCache.size() != d->columnCount) {
            d->rowCache.clear();
            d->rowCache.resize(d->columnCount);
        } else {
            for (ZVariant &value : d->rowCache)
                value = ZVariant();
        }
    }
    if (!readNextRow(d->rowCache, d->reserveRow())) {
        d->dropLastRow();
        d->exhausted = true;
        return false;
    }
    setAt(at() + 1);
    return true;
}

bool ZSqlCachedResult::fetch(int i)
{
    if (!isActive() || i < 0)
        return false;
    if (at() == i)
        return true;
    if (d->forwardOnly) {
        if (at() > i || at() == ZSql::AfterLastRow)
            return false;
        while (at() < i - 1) {
            if (!readNextRow(d->rowCache, -1))
                return false;
            setAt(at() + 1);
        }
        if (!readNextRow(d->rowCache, 0))
            return false;
        setAt(at() + 1);
        return true;
    }
    if (d->isRowCached(i)) {
        setAt(i);
        return true;
    }
    if (d->valueEnd > 0)
        setAt(d->cachedRowCount());
    while (at() < i + 1) {
        if (!cacheNext()) {
            if (d->isRowCached(i))
                break;
            return false;
        }
    }
    setAt(i);
    return true;
}

bool ZSqlCachedResult::fetchNext()
{
    if (d->isRowCached(at() + 1)) {
        setAt(at() + 1);
        return true;
    }
    return cacheNext();
}

bool ZSqlCachedResult::fetchPrevious()
{
    return fetch(at() - 1);
}

bool ZSqlCachedResult::fetchFirst()
{
    if (d->forwardOnly && at() != ZSql::BeforeFirstRow)
        return false;
    if (d->isRowCached(0)) {
        setAt(0);
        return true;
    }
    return cacheNext();
}

bool ZSqlCachedResult::fetchLast()
{
    if (d->exhausted) {
        if (d->forwardOnly)
            return false;
        return fetch(d->cachedRowCount() - 1);
    }
    int i = at();
    while (fetchNext())
        ++i;
    if (d->forwardOnly && at() == ZSql::AfterLastRow) {
        setAt(i);
        return true;
    }
    return fetch(i);
}

ZVariant ZSqlCachedResult::data(int i)
{
    const int idx = d->forwardOnly ? i : at() * d->columnCount + i;
    if (i < 0 || i >= d->columnCount || at() < 0 || idx >= d->valueEnd)
        return ZVariant();
    return d->rowCache.at(idx);
}

bool ZSqlCachedResult::isNull(int i)
{
    const int idx = d->forwardOnly ? i : at() * d->columnCount + i;
    if (i < 0 || i >= d->columnCount || at() < 0 || idx >= d->valueEnd)
        return true;
    return d->rowCache.at(idx).isNull();
}

int ZSqlCachedResult::colCount() const { return d->columnCount; }
ZSqlCachedResult::ValueCache &ZSqlCachedResult::cache() { return d->rowCache; }
void ZSqlCachedResult::virtual_hook(int id, void *data) { ZSqlResult::virtual_hook(id, data); }
void ZSqlCachedResult::detachFromResultSet() { cleanup(); }

void ZSqlCachedResult::setNumericalPrecisionPolicy(ZSql::NumericalPrecisionPolicy policy)
{
    ZSqlResult::setNumericalPrecisionPolicy(policy);
    cleanup();
}
