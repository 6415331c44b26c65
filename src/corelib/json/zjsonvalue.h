#ifndef ZJSONVALUE_H
#define ZJSONVALUE_H

#include "corelib/global/zglobal.h"
#include "corelib/text/zstring.h"

class ZDebug;
class ZVariant;
class ZJsonArray;
class ZJsonObject;

namespace ZJsonPrivate {
class Data;
class Base;
class Object;
class Header;
class Array;
class Value;
class Entry;
class Parser;
class Writer;
}

// One JSON value of any kind. Containers share the binary block they were read from;
// a text shares its ZString data.
class Z_CORE_EXPORT ZJsonValue
{
public:
    // The numbers are also the type field of stored value words.
    enum Type {
        Null = 0x0,
        Bool = 0x1,
        Double = 0x2,
        String = 0x3,
        Array = 0x4,
        Object = 0x5,
        Undefined = 0x80
    };

    ZJsonValue(Type type = Null);
    ZJsonValue(bool b);
    ZJsonValue(double n);
    ZJsonValue(int n);
    ZJsonValue(zint64 n);
    ZJsonValue(const ZString &s);
    ZJsonValue(ZLatin1String s);
    ZJsonValue(const char *s);
    ZJsonValue(const ZJsonArray &a);
    ZJsonValue(const ZJsonObject &o);

    ~ZJsonValue();

    ZJsonValue(const ZJsonValue &other);
    ZJsonValue &operator=(const ZJsonValue &other);

    static ZJsonValue fromVariant(const ZVariant &variant);
    ZVariant toVariant() const;

    Type type() const { return t; }
    bool isNull() const { return t == Null; }
    bool isBool() const { return t == Bool; }
    bool isDouble() const { return t == Double; }
    bool isString() const { return t == String; }
    bool isArray() const { return t == Array; }
    bool isObject() const { return t == Object; }
    bool isUndefined() const { return t == Undefined; }

    bool toBool(bool defaultValue = false) const;
    int toInt(int defaultValue = 0) const;
    double toDouble(double defaultValue = 0) const;
    ZString toString(const ZString &defaultValue = ZString()) const;
    ZJsonArray toArray() const;
    ZJsonArray toArray(const ZJsonArray &defaultValue) const;
    ZJsonObject toObject() const;
    ZJsonObject toObject(const ZJsonObject &defaultValue) const;

    bool operator==(const ZJsonValue &other) const;
    bool operator!=(const ZJsonValue &other) const;

private:
    // Keeps pointers from converting to bool; never defined.
    ZJsonValue(const void *);
    friend class ZJsonPrivate::Value;
    friend class ZJsonPrivate::Writer;
    friend class ZJsonArray;
    friend class ZJsonObject;
    friend Z_CORE_EXPORT ZDebug operator<<(ZDebug, const ZJsonValue &);

    ZJsonValue(ZJsonPrivate::Data *d, ZJsonPrivate::Base *b, const ZJsonPrivate::Value &v);
    void stringDataFromZStringHelper(const ZString &string);

    void detach();

    union {
        zuint64 ui;
        bool b;
        double dbl;
        ZStringData *stringData;
        ZJsonPrivate::Base *base;
    };
    ZJsonPrivate::Data *d; // needed for Objects and Arrays
    Type t;
};

// An assignable reference to one element of an array or member of an object.
class Z_CORE_EXPORT ZJsonValueRef
{
public:
    ZJsonValueRef(ZJsonArray *array, int idx)
        : a(array), is_object(false), index(uint(idx)) {}
    ZJsonValueRef(ZJsonObject *object, int idx)
        : o(object), is_object(true), index(uint(idx)) {}

    inline operator ZJsonValue() const { return toValue(); }
    ZJsonValueRef &operator=(const ZJsonValue &val);
    ZJsonValueRef &operator=(const ZJsonValueRef &val);

    inline ZJsonValue::Type type() const { return toValue().type(); }
    inline bool isNull() const { return type() == ZJsonValue::Null; }
    inline bool isBool() const { return type() == ZJsonValue::Bool; }
    inline bool isDouble() const { return type() == ZJsonValue::Double; }
    inline bool isString() const { return type() == ZJsonValue::String; }
    inline bool isArray() const { return type() == ZJsonValue::Array; }
    inline bool isObject() const { return type() == ZJsonValue::Object; }
    inline bool isUndefined() const { return type() == ZJsonValue::Undefined; }

    inline bool toBool() const { return toValue().toBool(); }
    inline int toInt() const { return toValue().toInt(); }
    inline double toDouble() const { return toValue().toDouble(); }
    inline ZString toString() const { return toValue().toString(); }
    ZJsonArray toArray() const;
    ZJsonObject toObject() const;

    inline bool operator==(const ZJsonValue &other) const { return toValue() == other; }
    inline bool operator!=(const ZJsonValue &other) const { return toValue() != other; }

private:
    ZJsonValue toValue() const;

    union {
        ZJsonArray *a;
        ZJsonObject *o;
    };
    uint is_object : 1;
    uint index : 31;
};

Z_CORE_EXPORT ZDebug operator<<(ZDebug, const ZJsonValue &);

#endif // ZJSONVALUE_H
