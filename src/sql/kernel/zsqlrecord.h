#ifndef ZSQLRECORD_H
#define ZSQLRECORD_H

// An ordered list of fields: a row layout and, once values are set, one row. Lookups by
// name ignore letter case and find the first match; bad positions are absorbed silently.

#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstring.h"
#include "sql/kernel/zsqlglobal.h"

class ZDebug;
class ZSqlField;
class ZSqlRecordPrivate;

class Z_SQL_EXPORT ZSqlRecord
{
public:
    ZSqlRecord();
    ZSqlRecord(const ZSqlRecord &other);
    ZSqlRecord &operator=(const ZSqlRecord &other);
    ~ZSqlRecord();

    bool operator==(const ZSqlRecord &other) const;
    bool operator!=(const ZSqlRecord &other) const { return !operator==(other); }

    ZVariant value(int i) const;
    ZVariant value(const ZString &name) const;
    void setValue(int i, const ZVariant &val);
    void setValue(const ZString &name, const ZVariant &val);

    void setNull(int i);
    void setNull(const ZString &name);
    bool isNull(int i) const;
    bool isNull(const ZString &name) const;

    int indexOf(const ZString &name) const;
    ZString fieldName(int i) const;

    ZSqlField field(int i) const;
    ZSqlField field(const ZString &name) const;

    bool isGenerated(int i) const;
    bool isGenerated(const ZString &name) const;
    void setGenerated(const ZString &name, bool generated);
    void setGenerated(int i, bool generated);

    void append(const ZSqlField &field);
    // Positions outside 0..count leave the record unchanged.
    void insert(int pos, const ZSqlField &field);
    void replace(int pos, const ZSqlField &field);
    void remove(int pos);

    bool isEmpty() const;
    bool contains(const ZString &name) const;
    void clear();
    void clearValues();
    int count() const;

    // A copy of keyFields with this record's values under the same names.
    ZSqlRecord keyValues(const ZSqlRecord &keyFields) const;

private:
    void detach();
    ZSqlRecordPrivate *d;
};

Z_SQL_EXPORT ZDebug operator<<(ZDebug dbg, const ZSqlRecord &record);

#endif // ZSQLRECORD_H
