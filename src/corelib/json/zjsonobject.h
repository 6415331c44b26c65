#ifndef ZJSONOBJECT_H
#define ZJSONOBJECT_H

#include "corelib/json/zjsonvalue.h"
#include "corelib/kernel/zmetatype.h"

#include <iterator>

class ZStringList;
class ZDebug;

// Members with unique keys, kept in ascending key order over a record of the binary
// form; copies share the record until one of them is changed.
class Z_CORE_EXPORT ZJsonObject
{
public:
    ZJsonObject();
    ~ZJsonObject();

    ZJsonObject(const ZJsonObject &other);
    ZJsonObject &operator=(const ZJsonObject &other);

    static ZJsonObject fromVariantMap(const ZVariantMap &map);
    ZVariantMap toVariantMap() const;

    ZStringList keys() const;
    int size() const;
    inline int count() const { return size(); }
    inline int length() const { return size(); }
    bool isEmpty() const;

    ZJsonValue value(const ZString &key) const;
    ZJsonValue operator[](const ZString &key) const;
    ZJsonValueRef operator[](const ZString &key);

    void remove(const ZString &key);
    ZJsonValue take(const ZString &key);
    bool contains(const ZString &key) const;

    bool operator==(const ZJsonObject &other) const;
    bool operator!=(const ZJsonObject &other) const;

    class const_iterator;

    class iterator
    {
        friend class const_iterator;
        friend class ZJsonObject;
        ZJsonObject *o;
        int i;

    public:
        typedef std::bidirectional_iterator_tag iterator_category;
        typedef int difference_type;
        typedef ZJsonValue value_type;
        typedef ZJsonValueRef reference;

        constexpr inline iterator() : o(nullptr), i(0) {}
        constexpr inline iterator(ZJsonObject *obj, int index) : o(obj), i(index) {}

        inline ZString key() const { return o->keyAt(i); }
        inline ZJsonValueRef value() const { return ZJsonValueRef(o, i); }
        inline ZJsonValueRef operator*() const { return ZJsonValueRef(o, i); }
        inline bool operator==(const iterator &other) const { return i == other.i; }
        inline bool operator!=(const iterator &other) const { return i != other.i; }

        inline iterator &operator++() { ++i; return *this; }
        inline iterator operator++(int) { iterator r = *this; ++i; return r; }
        inline iterator &operator--() { --i; return *this; }
        inline iterator operator--(int) { iterator r = *this; --i; return r; }
        inline iterator operator+(int j) const { iterator r = *this; r.i += j; return r; }
        inline iterator operator-(int j) const { return operator+(-j); }
        inline iterator &operator+=(int j) { i += j; return *this; }
        inline iterator &operator-=(int j) { i -= j; return *this; }

        inline bool operator==(const const_iterator &other) const { return i == other.i; }
        inline bool operator!=(const const_iterator &other) const { return i != other.i; }
    };
    friend class iterator;

    class const_iterator
    {
        friend class iterator;
        const ZJsonObject *o;
        int i;

    public:
        typedef std::bidirectional_iterator_tag iterator_category;
        typedef int difference_type;
        typedef ZJsonValue value_type;
        typedef ZJsonValue reference;

        constexpr inline const_iterator() : o(nullptr), i(0) {}
        constexpr inline const_iterator(const ZJsonObject *obj, int index) : o(obj), i(index) {}
        inline const_iterator(const iterator &other) : o(other.o), i(other.i) {}

        inline ZString key() const { return o->keyAt(i); }
        inline ZJsonValue value() const { return o->valueAt(i); }
        inline ZJsonValue operator*() const { return o->valueAt(i); }
        inline bool operator==(const const_iterator &other) const { return i == other.i; }
        inline bool operator!=(const const_iterator &other) const { return i != other.i; }

        inline const_iterator &operator++() { ++i; return *this; }
        inline const_iterator operator++(int) { const_iterator r = *this; ++i; return r; }
        inline const_iterator &operator--() { --i; return *this; }
        inline const_iterator operator--(int) { const_iterator r = *this; --i; return r; }
        inline const_iterator operator+(int j) const { const_iterator r = *this; r.i += j; return r; }
        inline const_iterator operator-(int j) const { return operator+(-j); }
        inline const_iterator &operator+=(int j) { i += j; return *this; }
        inline const_iterator &operator-=(int j) { i -= j; return *this; }

        inline bool operator==(const iterator &other) const { return i == other.i; }
        inline bool operator!=(const iterator &other) const { return i != other.i; }
    };
    friend class const_iterator;

    // The non-const positions detach first, so writes through them never show in copies.
    inline iterator begin() { detach(); return iterator(this, 0); }
    inline const_iterator begin() const { return const_iterator(this, 0); }
    inline const_iterator constBegin() const { return const_iterator(this, 0); }
    inline iterator end() { detach(); return iterator(this, size()); }
    inline const_iterator end() const { return const_iterator(this, size()); }
    inline const_iterator constEnd() const { return const_iterator(this, size()); }
    iterator erase(iterator it);

    typedef iterator Iterator;
    typedef const_iterator ConstIterator;
    iterator find(const ZString &key);
    const_iterator find(const ZString &key) const { return constFind(key); }
    const_iterator constFind(const ZString &key) const;
    iterator insert(const ZString &key, const ZJsonValue &value);

    typedef ZJsonValue mapped_type;
    typedef ZString key_type;
    typedef int size_type;

    inline bool empty() const { return isEmpty(); }

private:
    friend class ZJsonPrivate::Data;
    friend class ZJsonValue;
    friend class ZJsonDocument;
    friend class ZJsonValueRef;
    friend class ZJsonPrivate::Writer;
    friend Z_CORE_EXPORT ZDebug operator<<(ZDebug, const ZJsonObject &);

    ZJsonObject(ZJsonPrivate::Data *data, ZJsonPrivate::Object *object);
    void detach(uint reserve = 0);
    void compact();

    ZString keyAt(int i) const;
    ZJsonValue valueAt(int i) const;
    void setValueAt(int i, const ZJsonValue &val);

    ZJsonPrivate::Data *d;
    ZJsonPrivate::Object *o;
};

Z_CORE_EXPORT ZDebug operator<<(ZDebug, const ZJsonObject &);

#endif // ZJSONOBJECT_H
