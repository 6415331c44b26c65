#ifndef ZJSONARRAY_H
#define ZJSONARRAY_H

#include "corelib/json/zjsonvalue.h"
#include "corelib/kernel/zmetatype.h"

#include <iterator>

class ZStringList;
class ZDebug;

// An ordered list of JSON values over a record of the binary form; copies share the
// record until one of them is changed.
class Z_CORE_EXPORT ZJsonArray
{
public:
    ZJsonArray();
    ~ZJsonArray();

    ZJsonArray(const ZJsonArray &other);
    ZJsonArray &operator=(const ZJsonArray &other);

    static ZJsonArray fromStringList(const ZStringList &list);
    static ZJsonArray fromVariantList(const ZVariantList &list);
    ZVariantList toVariantList() const;

    int size() const;
    inline int count() const { return size(); }

    bool isEmpty() const;
    ZJsonValue at(int i) const;
    ZJsonValue first() const;
    ZJsonValue last() const;

    void prepend(const ZJsonValue &value);
    void append(const ZJsonValue &value);
    void removeAt(int i);
    ZJsonValue takeAt(int i);
    inline void removeFirst() { removeAt(0); }
    inline void removeLast() { removeAt(size() - 1); }

    void insert(int i, const ZJsonValue &value);
    void replace(int i, const ZJsonValue &value);

    bool contains(const ZJsonValue &element) const;
    ZJsonValueRef operator[](int i);
    ZJsonValue operator[](int i) const;

    bool operator==(const ZJsonArray &other) const;
    bool operator!=(const ZJsonArray &other) const;

    class const_iterator;

    class iterator {
    public:
        ZJsonArray *a;
        int i;
        typedef std::random_access_iterator_tag iterator_category;
        typedef int difference_type;
        typedef ZJsonValue value_type;
        typedef ZJsonValueRef reference;
        typedef ZJsonValueRef *pointer;

        inline iterator() : a(nullptr), i(0) {}
        explicit inline iterator(ZJsonArray *array, int index) : a(array), i(index) {}

        inline ZJsonValueRef operator*() const { return ZJsonValueRef(a, i); }
        inline ZJsonValueRef operator[](int j) const { return ZJsonValueRef(a, i + j); }

        inline bool operator==(const iterator &o) const { return i == o.i; }
        inline bool operator!=(const iterator &o) const { return i != o.i; }
        inline bool operator<(const iterator &other) const { return i < other.i; }
        inline bool operator<=(const iterator &other) const { return i <= other.i; }
        inline bool operator>(const iterator &other) const { return i > other.i; }
        inline bool operator>=(const iterator &other) const { return i >= other.i; }
        inline bool operator==(const const_iterator &o) const { return i == o.i; }
        inline bool operator!=(const const_iterator &o) const { return i != o.i; }
        inline iterator &operator++() { ++i; return *this; }
        inline iterator operator++(int) { iterator n = *this; ++i; return n; }
        inline iterator &operator--() { i--; return *this; }
        inline iterator operator--(int) { iterator n = *this; i--; return n; }
        inline iterator &operator+=(int j) { i += j; return *this; }
        inline iterator &operator-=(int j) { i -= j; return *this; }
        inline iterator operator+(int j) const { return iterator(a, i + j); }
        inline iterator operator-(int j) const { return iterator(a, i - j); }
        inline int operator-(iterator j) const { return i - j.i; }
    };
    friend class iterator;

    class const_iterator {
    public:
        const ZJsonArray *a;
        int i;
        typedef std::random_access_iterator_tag iterator_category;
        typedef int difference_type;
        typedef ZJsonValue value_type;
        typedef ZJsonValue reference;

        inline const_iterator() : a(nullptr), i(0) {}
        explicit inline const_iterator(const ZJsonArray *array, int index) : a(array), i(index) {}
        inline const_iterator(const iterator &o) : a(o.a), i(o.i) {}

        inline ZJsonValue operator*() const { return a->at(i); }
        inline ZJsonValue operator[](int j) const { return a->at(i + j); }
        inline bool operator==(const const_iterator &o) const { return i == o.i; }
        inline bool operator!=(const const_iterator &o) const { return i != o.i; }
        inline bool operator<(const const_iterator &other) const { return i < other.i; }
        inline bool operator<=(const const_iterator &other) const { return i <= other.i; }
        inline bool operator>(const const_iterator &other) const { return i > other.i; }
        inline bool operator>=(const const_iterator &other) const { return i >= other.i; }
        inline const_iterator &operator++() { ++i; return *this; }
        inline const_iterator operator++(int) { const_iterator n = *this; ++i; return n; }
        inline const_iterator &operator--() { i--; return *this; }
        inline const_iterator operator--(int) { const_iterator n = *this; i--; return n; }
        inline const_iterator &operator+=(int j) { i += j; return *this; }
        inline const_iterator &operator-=(int j) { i -= j; return *this; }
        inline const_iterator operator+(int j) const { return const_iterator(a, i + j); }
        inline const_iterator operator-(int j) const { return const_iterator(a, i - j); }
        inline int operator-(const_iterator j) const { return i - j.i; }
    };
    friend class const_iterator;

    // The non-const positions detach first, so writes through them never show in copies.
    inline iterator begin() { detach(); return iterator(this, 0); }
    inline const_iterator begin() const { return const_iterator(this, 0); }
    inline const_iterator constBegin() const { return const_iterator(this, 0); }
    inline iterator end() { detach(); return iterator(this, size()); }
    inline const_iterator end() const { return const_iterator(this, size()); }
    inline const_iterator constEnd() const { return const_iterator(this, size()); }
    iterator insert(iterator before, const ZJsonValue &value) { insert(before.i, value); return before; }
    iterator erase(iterator it) { removeAt(it.i); return it; }

    typedef iterator Iterator;
    typedef const_iterator ConstIterator;

    inline ZJsonArray operator+(const ZJsonValue &v) const
    { ZJsonArray n = *this; n += v; return n; }
    inline ZJsonArray &operator+=(const ZJsonValue &v) { append(v); return *this; }
    inline ZJsonArray &operator<<(const ZJsonValue &v) { append(v); return *this; }

    inline void push_back(const ZJsonValue &t) { append(t); }
    inline void push_front(const ZJsonValue &t) { prepend(t); }
    inline void pop_front() { removeFirst(); }
    inline void pop_back() { removeLast(); }
    inline bool empty() const { return isEmpty(); }
    typedef int size_type;
    typedef ZJsonValue value_type;
    typedef value_type *pointer;
    typedef const value_type *const_pointer;
    typedef ZJsonValueRef reference;
    typedef ZJsonValue const_reference;
    typedef int difference_type;

private:
    friend class ZJsonPrivate::Data;
    friend class ZJsonValue;
    friend class ZJsonDocument;
    friend class ZJsonPrivate::Writer;
    friend Z_CORE_EXPORT ZDebug operator<<(ZDebug, const ZJsonArray &);

    ZJsonArray(ZJsonPrivate::Data *data, ZJsonPrivate::Array *array);
    void detach(uint reserve = 0);
    void compact();

    ZJsonPrivate::Data *d;
    ZJsonPrivate::Array *a;
};

Z_CORE_EXPORT ZDebug operator<<(ZDebug, const ZJsonArray &);

#endif // ZJSONARRAY_H
