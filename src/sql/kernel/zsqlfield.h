#ifndef ZSQLFIELD_H
#define ZSQLFIELD_H

// One column of a table or result row with its current value. The description is shared
// between copies and copied on write; the value lives in the handle and is never shared.

#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstring.h"
#include "sql/kernel/zsqlglobal.h"

class ZDebug;
class ZSqlFieldPrivate;

class Z_SQL_EXPORT ZSqlField
{
public:
    enum RequiredStatus { Unknown = -1, Optional = 0, Required = 1 };

    explicit ZSqlField(const ZString &fieldName = ZString(), ZVariant::Type type = ZVariant::Invalid);
    ZSqlField(const ZSqlField &other);
    ZSqlField &operator=(const ZSqlField &other);
    ~ZSqlField();

    // The driver's type code is not compared.
    bool operator==(const ZSqlField &other) const;
    bool operator!=(const ZSqlField &other) const { return !operator==(other); }

    void setValue(const ZVariant &value);
    ZVariant value() const { return val; }
    void setName(const ZString &name);
    ZString name() const;
    bool isNull() const;
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    void clear();
    ZVariant::Type type() const;
    bool isAutoValue() const;

    // A valid value keeps its own type; an invalid one becomes a null of the new type.
    void setType(ZVariant::Type type);
    void setRequiredStatus(RequiredStatus status);
    void setRequired(bool required) { setRequiredStatus(required ? Required : Optional); }
    void setLength(int fieldLength);
    void setPrecision(int precision);
    void setDefaultValue(const ZVariant &value);
    void setSqlType(int type);
    void setGenerated(bool gen);
    void setAutoValue(bool autoVal);

    RequiredStatus requiredStatus() const;
    int length() const;
    int precision() const;
    ZVariant defaultValue() const;
    int typeID() const;
    bool isGenerated() const;
    bool isValid() const;

private:
    void detach();
    ZVariant val;
    ZSqlFieldPrivate *d;
};

Z_SQL_EXPORT ZDebug operator<<(ZDebug dbg, const ZSqlField &field);

#endif // ZSQLFIELD_H
