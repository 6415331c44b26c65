#ifndef ZSQLCACHEDRESULT_H
#define ZSQLCACHEDRESULT_H

// Result base for drivers that can only step forward: rows read so far stay in one flat
// vector, so queries can move back and jump. Forward-only results keep a single row.

#include "corelib/tools/zvector.h"
#include "sql/kernel/zsqlresult.h"

class ZSqlCachedResultPrivate;

class Z_SQL_EXPORT ZSqlCachedResult : public ZSqlResult
{
public:
    ~ZSqlCachedResult() override;

    typedef ZVector<ZVariant> ValueCache;

protected:
    explicit ZSqlCachedResult(const ZSqlDriver *db);

    void init(int colCount);
    void cleanup();
    void clearValues();

    // Steps the cursor one row on; stores the row at index unless index is -1.
    virtual bool readNextRow(ValueCache &values, int index) = 0;

    ZVariant data(int i) override;
    bool isNull(int i) override;
    bool fetch(int i) override;
    bool fetchNext() override;
    bool fetchPrevious() override;
    bool fetchFirst() override;
    bool fetchLast() override;

    int colCount() const;
    ValueCache &cache();

    void virtual_hook(int id, void *data) override;
    void detachFromResultSet() override;
    void setNumericalPrecisionPolicy(ZSql::NumericalPrecisionPolicy policy) override;

private:
    bool cacheNext();
    ZSqlCachedResultPrivate *d;
};

#endif // ZSQLCACHEDRESULT_H
