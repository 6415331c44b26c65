#ifndef ZSQLINDEX_H
#define ZSQLINDEX_H

// An index of a table, in practice its primary key: the key columns as a record, with one
// descending flag per column appended through append().

#include "corelib/tools/zlist.h"
#include "sql/kernel/zsqlrecord.h"

class Z_SQL_EXPORT ZSqlIndex : public ZSqlRecord
{
public:
    explicit ZSqlIndex(const ZString &cursorName = ZString(), const ZString &name = ZString());
    ZSqlIndex(const ZSqlIndex &other);
    ~ZSqlIndex();
    ZSqlIndex &operator=(const ZSqlIndex &other);

    void setCursorName(const ZString &cursorName);
    ZString cursorName() const { return cursor; }
    void setName(const ZString &name);
    ZString name() const { return nm; }

    void append(const ZSqlField &field);
    void append(const ZSqlField &field, bool desc);

    // Positions without a flag read as ascending and cannot be set.
    bool isDescending(int i) const;
    void setDescending(int i, bool desc);

private:
    friend class ZSqlIndexTest;
    ZString createField(int i, const ZString &prefix, bool verbose) const;

    ZString cursor;
    ZString nm;
    ZList<bool> sorts;
};

#endif // ZSQLINDEX_H
