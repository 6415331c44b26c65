#ifndef ZLIST_H
#define ZLIST_H

#include "corelib/global/zglobal.h"
#include "corelib/global/ztypeinfo.h"
#include "corelib/tools/zrefcount.h"

#include <climits>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <cstring>
#include <new>

// The standard list type for ZList<T>::toStdList/fromStdList. Defined only in
// "corelib/tools/zlist_std.h", which brings <list>: this header, included almost
// everywhere, does not.
template <typename T, typename Unused = void>
struct ZStdListOf;

// Untyped, implicitly shared array of pointer-sized slots with free room at both
// ends. Positions are relative to `begin`; no member checks them.
struct Z_CORE_EXPORT ZListData
{
    struct Data
    {
        ZoPrivate::RefCount ref;
        int alloc;
        int begin;
        int end;
        void *array[1];
    };

    Data *d;

    static const Data shared_null;

    // Slot count for a record that must hold n slots (next power-of-two block).
    static int grow(int n);

    Data *detach(int alloc);
    Data *detach_grow(int *i, int n);
    void realloc(int alloc);
    static void dispose(Data *d);
    void dispose() { dispose(d); }
    void **append(int n);
    void **append();
    void **append(const ZListData &l);
    void **prepend();
    void **insert(int i);
    void remove(int i);
    void remove(int i, int n);
    void move(int from, int to);
    void **erase(void **xi);

    int size() const { return d->end - d->begin; }
    bool isEmpty() const { return d->end == d->begin; }
    void **at(int i) const { return d->array + d->begin + i; }
    void **begin() const { return d->array + d->begin; }
    void **end() const { return d->array + d->end; }
};

template <typename T> class ZVector;

template <typename T>
class ZList
{
public:
    // Large and fixed types live in heap copies; the others sit in the slot itself.
    enum { NodeHoldsPointer = ZTypeInfo<T>::isLarge || ZTypeInfo<T>::isStatic };

    struct Node
    {
        void *v;
        T &t()
        {
            if (NodeHoldsPointer)
                return *reinterpret_cast<T *>(v);
            return *reinterpret_cast<T *>(this);
        }
    };

private:
    ZListData p;

    static ZListData::Data *sharedNull() { return const_cast<ZListData::Data *>(&ZListData::shared_null); }

public:
    ZList() noexcept { p.d = sharedNull(); }
    ZList(const ZList &l) : p(l.p)
    {
        if (!p.d->ref.ref()) {
            // Unsharable source: deep copy with the same layout.
            p.detach(p.d->alloc);
            try {
                node_copy(reinterpret_cast<Node *>(p.begin()), reinterpret_cast<Node *>(p.end()),
                          reinterpret_cast<Node *>(l.p.begin()));
            } catch (...) {
                ZListData::dispose(p.d);
                throw;
            }
        }
    }
    ZList(ZList &&l) noexcept : p(l.p) { l.p.d = sharedNull(); }
    ZList(std::initializer_list<T> args) : ZList()
    {
        reserve(int(args.size()));
        for (const T &t : args)
            append(t);
    }
    ~ZList()
    {
        if (!p.d->ref.deref())
            dealloc(p.d);
    }
    ZList &operator=(const ZList &l)
    {
        if (p.d != l.p.d) {
            ZList tmp(l);
            tmp.swap(*this);
        }
        return *this;
    }
    ZList &operator=(ZList &&l) noexcept
    {
        ZList moved(std::move(l));
        swap(moved);
        return *this;
    }
    void swap(ZList &other) noexcept { zSwap(p.d, other.p.d); }

    bool operator==(const ZList &l) const;
    bool operator!=(const ZList &l) const { return !(*this == l); }

    int size() const { return p.size(); }
    int count() const { return p.size(); }
    int length() const { return p.size(); }
    bool isEmpty() const { return p.isEmpty(); }
    bool empty() const { return p.isEmpty(); }

    void detach()
    {
        if (p.d->ref.isShared())
            detach_helper(p.d->alloc);
    }
    // Like detach, but a list still on the shared null stays there.
    void detachShared()
    {
        if (p.d->ref.isShared() && p.d != sharedNull())
            detach_helper(p.d->alloc);
    }
    bool isDetached() const { return !p.d->ref.isShared(); }
    void setSharable(bool sharable)
    {
        if (sharable == p.d->ref.isSharable())
            return;
        if (!sharable)
            detach();
        if (p.d != sharedNull())
            p.d->ref.setSharable(sharable);
    }
    bool isSharedWith(const ZList &other) const { return p.d == other.p.d; }

    void clear() { *this = ZList(); }
    void reserve(int alloc);

    const T &at(int i) const
    {
        Z_ASSERT_X(i >= 0 && i < p.size(), "ZList<T>::at", "index out of range");
        return reinterpret_cast<Node *>(p.at(i))->t();
    }
    const T &operator[](int i) const
    {
        Z_ASSERT_X(i >= 0 && i < p.size(), "ZList<T>::operator[]", "index out of range");
        return reinterpret_cast<Node *>(p.at(i))->t();
    }
    T &operator[](int i)
    {
        Z_ASSERT_X(i >= 0 && i < p.size(), "ZList<T>::operator[]", "index out of range");
        detach();
        return reinterpret_cast<Node *>(p.at(i))->t();
    }

    void append(const T &t);
    void append(const ZList &l);
    void prepend(const T &t);
    void insert(int i, const T &t);
    void replace(int i, const T &t);
    void removeAt(int i);
    int removeAll(const T &t);
    bool removeOne(const T &t);
    T takeAt(int i);
    T takeFirst();
    T takeLast();
    void move(int from, int to);
    void swap(int i, int j);

    int indexOf(const T &t, int from = 0) const;
    int lastIndexOf(const T &t, int from = -1) const;
    bool contains(const T &t) const;
    int count(const T &t) const;

    class const_iterator;

    class iterator
    {
    public:
        Node *i;
        typedef std::random_access_iterator_tag iterator_category;
        typedef zptrdiff difference_type;
        typedef T value_type;
        typedef T *pointer;
        typedef T &reference;

        iterator() : i(nullptr) {}
        iterator(Node *n) : i(n) {}
        T &operator*() const { return i->t(); }
        T *operator->() const { return &i->t(); }
        T &operator[](difference_type j) const { return i[j].t(); }
        bool operator==(const iterator &o) const { return i == o.i; }
        bool operator!=(const iterator &o) const { return i != o.i; }
        bool operator<(const iterator &o) const { return i < o.i; }
        bool operator<=(const iterator &o) const { return i <= o.i; }
        bool operator>(const iterator &o) const { return i > o.i; }
        bool operator>=(const iterator &o) const { return i >= o.i; }
        bool operator==(const const_iterator &o) const { return i == o.i; }
        bool operator!=(const const_iterator &o) const { return i != o.i; }
        iterator &operator++() { ++i; return *this; }
        iterator operator++(int) { Node *n = i; ++i; return n; }
        iterator &operator--() { --i; return *this; }
        iterator operator--(int) { Node *n = i; --i; return n; }
        iterator &operator+=(difference_type j) { i += j; return *this; }
        iterator &operator-=(difference_type j) { i -= j; return *this; }
        iterator operator+(difference_type j) const { return iterator(i + j); }
        iterator operator-(difference_type j) const { return iterator(i - j); }
        difference_type operator-(iterator j) const { return i - j.i; }
    };
    friend class iterator;

    class const_iterator
    {
    public:
        Node *i;
        typedef std::random_access_iterator_tag iterator_category;
        typedef zptrdiff difference_type;
        typedef T value_type;
        typedef const T *pointer;
        typedef const T &reference;

        const_iterator() : i(nullptr) {}
        const_iterator(Node *n) : i(n) {}
        const_iterator(const iterator &o) : i(o.i) {}
        const T &operator*() const { return i->t(); }
        const T *operator->() const { return &i->t(); }
        const T &operator[](difference_type j) const { return i[j].t(); }
        bool operator==(const const_iterator &o) const { return i == o.i; }
        bool operator!=(const const_iterator &o) const { return i != o.i; }
        bool operator<(const const_iterator &o) const { return i < o.i; }
        bool operator<=(const const_iterator &o) const { return i <= o.i; }
        bool operator>(const const_iterator &o) const { return i > o.i; }
        bool operator>=(const const_iterator &o) const { return i >= o.i; }
        const_iterator &operator++() { ++i; return *this; }
        const_iterator operator++(int) { Node *n = i; ++i; return n; }
        const_iterator &operator--() { --i; return *this; }
        const_iterator operator--(int) { Node *n = i; --i; return n; }
        const_iterator &operator+=(difference_type j) { i += j; return *this; }
        const_iterator &operator-=(difference_type j) { i -= j; return *this; }
        const_iterator operator+(difference_type j) const { return const_iterator(i + j); }
        const_iterator operator-(difference_type j) const { return const_iterator(i - j); }
        difference_type operator-(const_iterator j) const { return i - j.i; }
    };
    friend class const_iterator;

    iterator begin() { detach(); return reinterpret_cast<Node *>(p.begin()); }
    const_iterator begin() const { return reinterpret_cast<Node *>(p.begin()); }
    const_iterator cbegin() const { return reinterpret_cast<Node *>(p.begin()); }
    const_iterator constBegin() const { return reinterpret_cast<Node *>(p.begin()); }
    iterator end() { detach(); return reinterpret_cast<Node *>(p.end()); }
    const_iterator end() const { return reinterpret_cast<Node *>(p.end()); }
    const_iterator cend() const { return reinterpret_cast<Node *>(p.end()); }
    const_iterator constEnd() const { return reinterpret_cast<Node *>(p.end()); }

    iterator insert(iterator before, const T &t);
    iterator erase(iterator pos);
    iterator erase(iterator first, iterator last);

    typedef iterator Iterator;
    typedef const_iterator ConstIterator;
    typedef int size_type;
    typedef T value_type;
    typedef value_type *pointer;
    typedef const value_type *const_pointer;
    typedef value_type &reference;
    typedef const value_type &const_reference;
    typedef zptrdiff difference_type;

    T &first() { Z_ASSERT(!isEmpty()); return *begin(); }
    const T &first() const { Z_ASSERT(!isEmpty()); return at(0); }
    T &last() { Z_ASSERT(!isEmpty()); return *(--end()); }
    const T &last() const { Z_ASSERT(!isEmpty()); return at(count() - 1); }
    T &front() { return first(); }
    const T &front() const { return first(); }
    T &back() { return last(); }
    const T &back() const { return last(); }
    void removeFirst() { Z_ASSERT(!isEmpty()); erase(begin()); }
    void removeLast() { Z_ASSERT(!isEmpty()); erase(--end()); }
    bool startsWith(const T &t) const { return !isEmpty() && first() == t; }
    bool endsWith(const T &t) const { return !isEmpty() && last() == t; }

    ZList mid(int pos, int length = -1) const;

    // Defined in zvector.h.
    ZVector<T> toVector() const;
    static inline ZList<T> fromVector(const ZVector<T> &vector) { return vector.toList(); }

    T value(int i) const
    {
        if (i < 0 || i >= p.size())
            return T();
        return reinterpret_cast<Node *>(p.at(i))->t();
    }
    T value(int i, const T &defaultValue) const
    {
        return (i < 0 || i >= p.size()) ? defaultValue : reinterpret_cast<Node *>(p.at(i))->t();
    }

    void push_back(const T &t) { append(t); }
    void push_front(const T &t) { prepend(t); }
    void pop_front() { removeFirst(); }
    void pop_back() { removeLast(); }

    ZList &operator+=(const ZList &l) { append(l); return *this; }
    ZList operator+(const ZList &l) const
    {
        ZList n = *this;
        n += l;
        return n;
    }
    ZList &operator+=(const T &t) { append(t); return *this; }
    ZList &operator<<(const T &t) { append(t); return *this; }
    ZList &operator<<(const ZList &l) { *this += l; return *this; }

    // Both need "corelib/tools/zlist_std.h".
    template <typename StdList>
    static ZList fromStdList(const StdList &list)
    {
        static_assert(std::is_same<StdList, typename ZStdListOf<T, StdList>::type>::value,
                      "ZList::fromStdList takes a std::list of the same element type");
        ZList tmp;
        for (const T &t : list)
            tmp.append(t);
        return tmp;
    }
    template <typename Unused = void>
    typename ZStdListOf<T, Unused>::type toStdList() const
    {
        return typename ZStdListOf<T, Unused>::type(begin(), end());
    }

private:
    Node *detach_helper_grow(int i, int n);
    void detach_helper(int alloc);
    void dealloc(ZListData::Data *d);

    void node_construct(Node *n, const T &t);
    void node_destruct(Node *n);
    void node_copy(Node *from, Node *to, Node *src);
    void node_destruct(Node *from, Node *to);

    bool isValidIterator(const iterator &i) const
    {
        const Node *b = reinterpret_cast<const Node *>(p.begin());
        const Node *e = reinterpret_cast<const Node *>(p.end());
        return b <= i.i && i.i <= e;
    }
};

template <typename T>
inline void ZList<T>::node_construct(Node *n, const T &t)
{
    if (NodeHoldsPointer)
        n->v = new T(t);
    else
        new (n) T(t);
}

template <typename T>
inline void ZList<T>::node_destruct(Node *n)
{
    if (NodeHoldsPointer)
        delete reinterpret_cast<T *>(n->v);
    else if (ZTypeInfo<T>::isComplex)
        reinterpret_cast<T *>(n)->~T();
}

template <typename T>
inline void ZList<T>::node_copy(Node *from, Node *to, Node *src)
{
    Node *current = from;
    if (NodeHoldsPointer) {
        try {
            while (current != to) {
                current->v = new T(*reinterpret_cast<T *>(src->v));
                ++current;
                ++src;
            }
        } catch (...) {
            while (current-- != from)
                delete reinterpret_cast<T *>(current->v);
            throw;
        }
    } else if (ZTypeInfo<T>::isComplex) {
        try {
            while (current != to) {
                new (current) T(*reinterpret_cast<T *>(src));
                ++current;
                ++src;
            }
        } catch (...) {
            while (current-- != from)
                reinterpret_cast<T *>(current)->~T();
            throw;
        }
    } else {
        if (src != from && to - from > 0)
            std::memcpy(static_cast<void *>(from), static_cast<const void *>(src), size_t(to - from) * sizeof(Node));
    }
}

template <typename T>
inline void ZList<T>::node_destruct(Node *from, Node *to)
{
    if (NodeHoldsPointer) {
        while (from != to) {
            --to;
            delete reinterpret_cast<T *>(to->v);
        }
    } else if (ZTypeInfo<T>::isComplex) {
        while (from != to) {
            --to;
            reinterpret_cast<T *>(to)->~T();
        }
    }
}

template <typename T>
void ZList<T>::dealloc(ZListData::Data *data)
{
    node_destruct(reinterpret_cast<Node *>(data->array + data->begin),
                  reinterpret_cast<Node *>(data->array + data->end));
    ZListData::dispose(data);
}

template <typename T>
void ZList<T>::detach_helper(int alloc)
{
    Node *n = reinterpret_cast<Node *>(p.begin());
    ZListData::Data *x = p.detach(alloc);
    try {
        node_copy(reinterpret_cast<Node *>(p.begin()), reinterpret_cast<Node *>(p.end()), n);
    } catch (...) {
        ZListData::dispose(p.d);
        p.d = x;
        throw;
    }
    if (!x->ref.deref())
        dealloc(x);
}

// Copies into a new record with a gap of n slots at position i; returns the gap.
template <typename T>
typename ZList<T>::Node *ZList<T>::detach_helper_grow(int i, int c)
{
    Node *n = reinterpret_cast<Node *>(p.begin());
    ZListData::Data *x = p.detach_grow(&i, c);
    try {
        node_copy(reinterpret_cast<Node *>(p.begin()), reinterpret_cast<Node *>(p.begin() + i), n);
    } catch (...) {
        ZListData::dispose(p.d);
        p.d = x;
        throw;
    }
    try {
        node_copy(reinterpret_cast<Node *>(p.begin() + i + c), reinterpret_cast<Node *>(p.end()), n + i);
    } catch (...) {
        node_destruct(reinterpret_cast<Node *>(p.begin()), reinterpret_cast<Node *>(p.begin() + i));
        ZListData::dispose(p.d);
        p.d = x;
        throw;
    }
    if (!x->ref.deref())
        dealloc(x);
    return reinterpret_cast<Node *>(p.begin() + i);
}

template <typename T>
void ZList<T>::reserve(int alloc)
{
    if (p.d->alloc < alloc) {
        if (p.d->ref.isShared())
            detach_helper(alloc);
        else
            p.realloc(alloc);
    }
}

template <typename T>
void ZList<T>::append(const T &t)
{
    if (p.d->ref.isShared()) {
        Node *n = detach_helper_grow(INT_MAX, 1);
        try {
            node_construct(n, t);
        } catch (...) {
            --p.d->end;
            throw;
        }
    } else if (NodeHoldsPointer) {
        Node *n = reinterpret_cast<Node *>(p.append());
        try {
            node_construct(n, t);
        } catch (...) {
            --p.d->end;
            throw;
        }
    } else {
        // Built outside first: t may be an element of this list, and append may move the record.
        Node copy;
        node_construct(&copy, t);
        *reinterpret_cast<Node *>(p.append()) = copy;
    }
}

template <typename T>
void ZList<T>::prepend(const T &t)
{
    if (p.d->ref.isShared()) {
        Node *n = detach_helper_grow(0, 1);
        try {
            node_construct(n, t);
        } catch (...) {
            ++p.d->begin;
            throw;
        }
    } else if (NodeHoldsPointer) {
        Node *n = reinterpret_cast<Node *>(p.prepend());
        try {
            node_construct(n, t);
        } catch (...) {
            ++p.d->begin;
            throw;
        }
    } else {
        Node copy;
        node_construct(&copy, t);
        *reinterpret_cast<Node *>(p.prepend()) = copy;
    }
}

template <typename T>
void ZList<T>::insert(int i, const T &t)
{
    if (p.d->ref.isShared()) {
        Node *n = detach_helper_grow(i, 1);
        try {
            node_construct(n, t);
        } catch (...) {
            p.remove(int(reinterpret_cast<void **>(n) - p.begin()));
            throw;
        }
    } else if (NodeHoldsPointer) {
        Node *n = reinterpret_cast<Node *>(p.insert(i));
        try {
            node_construct(n, t);
        } catch (...) {
            p.remove(int(reinterpret_cast<void **>(n) - p.begin()));
            throw;
        }
    } else {
        Node copy;
        node_construct(&copy, t);
        *reinterpret_cast<Node *>(p.insert(i)) = copy;
    }
}

template <typename T>
typename ZList<T>::iterator ZList<T>::insert(iterator before, const T &t)
{
    Z_ASSERT_X(isValidIterator(before), "ZList::insert", "The specified iterator argument 'before' is invalid");
    int iBefore = int(before.i - reinterpret_cast<Node *>(p.begin()));
    insert(iBefore, t);
    return iterator(reinterpret_cast<Node *>(p.begin()) + iBefore);
}

template <typename T>
void ZList<T>::append(const ZList &l)
{
    if (l.isEmpty())
        return;
    if (isEmpty()) {
        *this = l;
        return;
    }
    Node *n;
    if (p.d->ref.isShared())
        n = detach_helper_grow(INT_MAX, l.size());
    else
        n = reinterpret_cast<Node *>(p.append(l.p));
    try {
        node_copy(n, reinterpret_cast<Node *>(p.end()), reinterpret_cast<Node *>(l.p.begin()));
    } catch (...) {
        p.d->end -= int(reinterpret_cast<Node *>(p.end()) - n);
        throw;
    }
}

template <typename T>
void ZList<T>::replace(int i, const T &t)
{
    Z_ASSERT_X(i >= 0 && i < p.size(), "ZList<T>::replace", "index out of range");
    detach();
    reinterpret_cast<Node *>(p.at(i))->t() = t;
}

template <typename T>
void ZList<T>::removeAt(int i)
{
    if (i < 0 || i >= p.size())
        return;
    detach();
    node_destruct(reinterpret_cast<Node *>(p.at(i)));
    p.remove(i);
}

template <typename T>
T ZList<T>::takeAt(int i)
{
    Z_ASSERT_X(i >= 0 && i < p.size(), "ZList<T>::take", "index out of range");
    detach();
    Node *v = reinterpret_cast<Node *>(p.at(i));
    T t = std::move(v->t());
    node_destruct(v);
    p.remove(i);
    return t;
}

template <typename T>
T ZList<T>::takeFirst()
{
    T t = std::move(first());
    removeFirst();
    return t;
}

template <typename T>
T ZList<T>::takeLast()
{
    T t = std::move(last());
    removeLast();
    return t;
}

template <typename T>
int ZList<T>::removeAll(const T &_t)
{
    int index = indexOf(_t);
    if (index == -1)
        return 0;

    const T t = _t; // _t may be an element of this list
    detach();

    Node *i = reinterpret_cast<Node *>(p.at(index));
    Node *e = reinterpret_cast<Node *>(p.end());
    Node *n = i;
    node_destruct(i);
    while (++i != e) {
        if (i->t() == t)
            node_destruct(i);
        else
            *n++ = *i;
    }

    int removedCount = int(e - n);
    p.d->end -= removedCount;
    return removedCount;
}

template <typename T>
bool ZList<T>::removeOne(const T &t)
{
    int index = indexOf(t);
    if (index != -1) {
        removeAt(index);
        return true;
    }
    return false;
}

template <typename T>
void ZList<T>::move(int from, int to)
{
    Z_ASSERT_X(from >= 0 && from < p.size() && to >= 0 && to < p.size(), "ZList<T>::move", "index out of range");
    detach();
    p.move(from, to);
}

template <typename T>
void ZList<T>::swap(int i, int j)
{
    Z_ASSERT_X(i >= 0 && i < p.size() && j >= 0 && j < p.size(), "ZList<T>::swap", "index out of range");
    detach();
    void *t = p.d->array[p.d->begin + i];
    p.d->array[p.d->begin + i] = p.d->array[p.d->begin + j];
    p.d->array[p.d->begin + j] = t;
}

template <typename T>
typename ZList<T>::iterator ZList<T>::erase(iterator it)
{
    Z_ASSERT_X(isValidIterator(it), "ZList::erase", "The specified iterator argument 'it' is invalid");
    if (p.d->ref.isShared()) {
        int offset = int(it.i - reinterpret_cast<Node *>(p.begin()));
        it = begin(); // detaches
        it += offset;
    }
    node_destruct(it.i);
    return reinterpret_cast<Node *>(p.erase(reinterpret_cast<void **>(it.i)));
}

template <typename T>
typename ZList<T>::iterator ZList<T>::erase(iterator afirst, iterator alast)
{
    Z_ASSERT_X(isValidIterator(afirst), "ZList::erase", "The specified iterator argument 'afirst' is invalid");
    Z_ASSERT_X(isValidIterator(alast), "ZList::erase", "The specified iterator argument 'alast' is invalid");
    if (p.d->ref.isShared()) {
        // Re-aim both at the same positions of the detached copy.
        int offsetfirst = int(afirst.i - reinterpret_cast<Node *>(p.begin()));
        int offsetlast = int(alast.i - reinterpret_cast<Node *>(p.begin()));
        afirst = begin();
        alast = afirst;
        afirst += offsetfirst;
        alast += offsetlast;
    }
    for (Node *n = afirst.i; n < alast.i; ++n)
        node_destruct(n);
    int idx = int(afirst - begin());
    p.remove(idx, int(alast - afirst));
    return begin() + idx;
}

template <typename T>
ZList<T> ZList<T>::mid(int pos, int alength) const
{
    if (alength < 0 || pos + alength > size())
        alength = size() - pos;
    if (pos == 0 && alength == size())
        return *this;
    ZList<T> cpy;
    if (alength <= 0)
        return cpy;
    cpy.reserve(alength);
    cpy.p.d->end = alength;
    try {
        cpy.node_copy(reinterpret_cast<Node *>(cpy.p.begin()), reinterpret_cast<Node *>(cpy.p.end()),
                      reinterpret_cast<Node *>(p.begin() + pos));
    } catch (...) {
        cpy.p.d->end = 0;
        throw;
    }
    return cpy;
}

template <typename T>
bool ZList<T>::operator==(const ZList &l) const
{
    if (p.size() != l.p.size())
        return false;
    if (p.d == l.p.d)
        return true;
    Node *i = reinterpret_cast<Node *>(p.end());
    Node *b = reinterpret_cast<Node *>(p.begin());
    Node *li = reinterpret_cast<Node *>(l.p.end());
    while (i != b) {
        --i;
        --li;
        if (!(i->t() == li->t()))
            return false;
    }
    return true;
}

template <typename T>
int ZList<T>::indexOf(const T &t, int from) const
{
    if (from < 0)
        from = zMax(from + p.size(), 0);
    if (from < p.size()) {
        Node *n = reinterpret_cast<Node *>(p.at(from - 1));
        Node *e = reinterpret_cast<Node *>(p.end());
        while (++n != e) {
            if (n->t() == t)
                return int(n - reinterpret_cast<Node *>(p.begin()));
        }
    }
    return -1;
}

template <typename T>
int ZList<T>::lastIndexOf(const T &t, int from) const
{
    if (from < 0)
        from += p.size();
    else if (from >= p.size())
        from = p.size() - 1;
    if (from >= 0) {
        Node *b = reinterpret_cast<Node *>(p.begin());
        Node *n = reinterpret_cast<Node *>(p.at(from + 1));
        while (n-- != b) {
            if (n->t() == t)
                return int(n - b);
        }
    }
    return -1;
}

template <typename T>
bool ZList<T>::contains(const T &t) const
{
    Node *e = reinterpret_cast<Node *>(p.end());
    Node *i = reinterpret_cast<Node *>(p.begin());
    while (e != i) {
        --e;
        if (e->t() == t)
            return true;
    }
    return false;
}

template <typename T>
int ZList<T>::count(const T &t) const
{
    int c = 0;
    Node *e = reinterpret_cast<Node *>(p.end());
    Node *i = reinterpret_cast<Node *>(p.begin());
    while (e != i) {
        --e;
        if (e->t() == t)
            ++c;
    }
    return c;
}

#endif // ZLIST_H
