#include "sql/kernel/zsqlindex.h"

#include "sql/kernel/zsqlfield.h"

ZSqlIndex::ZSqlIndex(const ZString &cursorName, const ZString &name) : cursor(cursorName), nm(name) {}

ZSqlIndex::ZSqlIndex(const ZSqlIndex &other)
    : ZSqlRecord(other), cursor(other.cursor), nm(other.nm), sorts(other.sorts)
{
}

ZSqlIndex::~ZSqlIndex() = default;

ZSqlIndex &ZSqlIndex::operator=(const ZSqlIndex &other)
{
    cursor = other.cursor;
    nm = other.nm;
    sorts = other.sorts;
    ZSqlRecord::operator=(other);
    return *this;
}

void ZSqlIndex::setName(const ZString &name) { nm = name; }
void ZSqlIndex::setCursorName(const ZString &cursorName) { cursor = cursorName; }

void ZSqlIndex::append(const ZSqlField &field) { append(field, false); }

void ZSqlIndex::append(const ZSqlField &field, bool desc)
{
    sorts.append(desc);
    ZSqlRecord::append(field);
}

bool ZSqlIndex::isDescending(int i) const
{
    if (i >= 0 && i < sorts.size())
        return sorts[i];
    return false;
}

void ZSqlIndex::setDescending(int i, bool desc)
{
    if (i >= 0 && i < sorts.size())
        sorts[i] = desc;
}

ZString ZSqlIndex::createField(int i, const ZString &prefix, bool verbose) const
{
    ZString f;
    if (!prefix.isEmpty())
        f += prefix + ZLatin1Char('.');
    f += field(i).name();
    if (verbose)
        f += ZLatin1Char(' ') + ZString(isDescending(i) ? ZLatin1String("DESC") : ZLatin1String("ASC"));
    return f;
}
