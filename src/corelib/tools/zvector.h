#ifndef ZVECTOR_H
#define ZVECTOR_H

#include "corelib/global/zglobal.h"
#include "corelib/tools/zarraydata.h"
#include "corelib/tools/zlist.h"

#include <cstring>
#include <new>
#include <vector>

// Contiguous, implicitly shared array of values.
//
// 1. Copies share one ZArrayData block; the first write through a copy detaches it.
// 2. reallocData() is the only routine that changes the block or the size.
// 3. Plain and relocatable elements move between blocks and within a block by byte
//    moves; fixed elements, and the elements of a shared block, are copied one by one.
// 4. An empty vector sits on a static header (shared null, shared empty or unsharable
//    empty) and costs no allocation; static headers are never written.
template <typename T>
class ZVector
{
    typedef ZTypedArrayData<T> Data;
    Data *d;

    enum : bool {
        isPlain = !ZTypeInfo<T>::isComplex,
        isFixed = bool(ZTypeInfo<T>::isStatic)
    };

public:
    typedef typename Data::iterator iterator;
    typedef typename Data::const_iterator const_iterator;
    typedef T value_type;
    typedef value_type *pointer;
    typedef const value_type *const_pointer;
    typedef value_type &reference;
    typedef const value_type &const_reference;
    typedef zptrdiff difference_type;
    typedef int size_type;
    typedef iterator Iterator;
    typedef const_iterator ConstIterator;

    inline ZVector() noexcept : d(Data::sharedNull()) { }
    explicit ZVector(int size);
    ZVector(int size, const T &t);
    ZVector(const ZVector<T> &v);
    inline ZVector(ZVector<T> &&other) noexcept : d(other.d) { other.d = Data::sharedNull(); }
    ~ZVector();

    ZVector<T> &operator=(const ZVector<T> &v);
    // Hands the old block to the source, which releases it.
    inline ZVector<T> &operator=(ZVector<T> &&other) noexcept { swap(other); return *this; }
    inline void swap(ZVector<T> &other) noexcept { Data *t = d; d = other.d; other.d = t; }

    bool operator==(const ZVector<T> &v) const;
    inline bool operator!=(const ZVector<T> &v) const { return !(*this == v); }

    inline int size() const { return d->size; }
    inline bool isEmpty() const { return d->size == 0; }
    void resize(int size);
    inline int capacity() const { return int(d->alloc); }
    void reserve(int size);
    void squeeze();

    void detach();
    inline bool isDetached() const { return !d->ref.isShared(); }
    void setSharable(bool sharable);
    inline bool isSharedWith(const ZVector<T> &other) const { return d == other.d; }

    inline T *data() { detach(); return d->begin(); }
    inline const T *data() const { return d->begin(); }
    inline const T *constData() const { return d->begin(); }
    inline void clear() { *this = ZVector<T>(); }

    const T &at(int i) const;
    T &operator[](int i);
    const T &operator[](int i) const;
    void append(const T &t);
    inline void prepend(const T &t) { insert(begin(), 1, t); }
    void insert(int i, const T &t);
    void insert(int i, int n, const T &t);
    void replace(int i, const T &t);
    void remove(int i);
    void remove(int i, int n);
    inline void removeFirst() { Z_ASSERT(!isEmpty()); erase(begin()); }
    void removeLast();
    inline T takeFirst() { Z_ASSERT(!isEmpty()); T t = first(); removeFirst(); return t; }
    inline T takeLast() { Z_ASSERT(!isEmpty()); T t = last(); removeLast(); return t; }

    ZVector<T> &fill(const T &t, int size = -1);

    int indexOf(const T &t, int from = 0) const;
    int lastIndexOf(const T &t, int from = -1) const;
    bool contains(const T &t) const;
    int count(const T &t) const;

    inline void removeAt(int i) { remove(i); }
    inline int length() const { return size(); }
    inline T takeAt(int i) { T t = at(i); remove(i); return t; }

    inline iterator begin() { detach(); return iterator(d->begin()); }
    inline const_iterator begin() const { return const_iterator(d->constBegin()); }
    inline const_iterator cbegin() const { return const_iterator(d->constBegin()); }
    inline const_iterator constBegin() const { return const_iterator(d->constBegin()); }
    inline iterator end() { detach(); return iterator(d->end()); }
    inline const_iterator end() const { return const_iterator(d->constEnd()); }
    inline const_iterator cend() const { return const_iterator(d->constEnd()); }
    inline const_iterator constEnd() const { return const_iterator(d->constEnd()); }
    iterator insert(iterator before, int n, const T &x);
    inline iterator insert(iterator before, const T &x) { return insert(before, 1, x); }
    iterator erase(iterator abegin, iterator aend);
    inline iterator erase(iterator pos) { return erase(pos, pos + 1); }
    inline bool isValidIterator(const const_iterator &i) const
    { return (i <= constEnd()) && (constBegin() <= i); }

    inline int count() const { return d->size; }
    inline T &first() { Z_ASSERT(!isEmpty()); return *begin(); }
    inline const T &first() const { Z_ASSERT(!isEmpty()); return *begin(); }
    inline T &last() { Z_ASSERT(!isEmpty()); return *(end() - 1); }
    inline const T &last() const { Z_ASSERT(!isEmpty()); return *(end() - 1); }
    inline bool startsWith(const T &t) const { return !isEmpty() && first() == t; }
    inline bool endsWith(const T &t) const { return !isEmpty() && last() == t; }
    ZVector<T> mid(int pos, int len = -1) const;

    T value(int i) const;
    T value(int i, const T &defaultValue) const;

    // Standard-library spellings.
    inline void push_back(const T &t) { append(t); }
    inline void push_front(const T &t) { prepend(t); }
    inline void pop_back() { removeLast(); }
    inline void pop_front() { removeFirst(); }
    inline bool empty() const { return d->size == 0; }
    inline T &front() { return first(); }
    inline const_reference front() const { return first(); }
    inline reference back() { return last(); }
    inline const_reference back() const { return last(); }

    ZVector<T> &operator+=(const ZVector<T> &l);
    inline ZVector<T> operator+(const ZVector<T> &l) const { ZVector<T> n = *this; n += l; return n; }
    inline ZVector<T> &operator+=(const T &t) { append(t); return *this; }
    inline ZVector<T> &operator<<(const T &t) { append(t); return *this; }
    inline ZVector<T> &operator<<(const ZVector<T> &l) { *this += l; return *this; }

    static ZVector<T> fromStdVector(const std::vector<T> &vector);
    std::vector<T> toStdVector() const;

    ZList<T> toList() const;
    static inline ZVector<T> fromList(const ZList<T> &list) { return list.toVector(); }

private:
    void reallocData(const int size, const int alloc,
                     ZArrayData::AllocationOptions options = ZArrayData::Default);
    inline void reallocData(const int sz) { reallocData(sz, int(d->alloc)); }
    void freeData(Data *x);
    static void defaultConstruct(T *from, T *to);
    static void copyConstruct(const T *srcFrom, const T *srcTo, T *dstFrom);
    static void destruct(T *from, T *to);
};

template <typename T>
void ZVector<T>::defaultConstruct(T *from, T *to)
{
    if (isPlain) {
        if (from != to)
            ::memset(static_cast<void *>(from), 0, (to - from) * sizeof(T));
        return;
    }
    T *i = from;
    try {
        for (; i != to; ++i)
            new (i) T();
    } catch (...) {
        destruct(from, i);
        throw;
    }
}

template <typename T>
void ZVector<T>::copyConstruct(const T *srcFrom, const T *srcTo, T *dstFrom)
{
    if (isPlain) {
        if (srcFrom != srcTo)
            zCopyArrayBytes(static_cast<void *>(dstFrom), static_cast<const void *>(srcFrom),
                            size_t(srcTo - srcFrom) * sizeof(T));
        return;
    }
    T *i = dstFrom;
    try {
        for (; srcFrom != srcTo; ++srcFrom, ++i)
            new (i) T(*srcFrom);
    } catch (...) {
        destruct(dstFrom, i);
        throw;
    }
}

template <typename T>
inline void ZVector<T>::destruct(T *from, T *to)
{
    if (isPlain)
        return;
    for (; from != to; ++from)
        from->~T();
}

template <typename T>
inline void ZVector<T>::freeData(Data *x)
{
    destruct(x->begin(), x->end());
    Data::deallocate(x);
}

template <typename T>
inline ZVector<T>::~ZVector()
{
    // A count of 1 means no other owner can appear: this object is the only way to
    // the block, so the atomic decrement is not needed.
    if (d->ref.atomic.load(std::memory_order_acquire) == 1 || !d->ref.deref())
        freeData(d);
}

template <typename T>
ZVector<T>::ZVector(int asize)
{
    Z_ASSERT_X(asize >= 0, "ZVector::ZVector", "Size must be greater than or equal to 0.");
    if (Z_LIKELY(asize > 0)) {
        d = Data::allocate(asize);
        Z_CHECK_PTR(d);
        d->size = asize;
        try {
            defaultConstruct(d->begin(), d->end());
        } catch (...) {
            Data::deallocate(d);
            throw;
        }
    } else {
        d = Data::sharedNull();
    }
}

template <typename T>
ZVector<T>::ZVector(int asize, const T &t)
{
    Z_ASSERT_X(asize >= 0, "ZVector::ZVector", "Size must be greater than or equal to 0.");
    if (asize > 0) {
        d = Data::allocate(asize);
        Z_CHECK_PTR(d);
        T *const b = d->begin();
        T *i = d->begin() + asize;
        try {
            while (i != b)
                new (--i) T(t);
        } catch (...) {
            destruct(i + 1, d->begin() + asize);
            Data::deallocate(d);
            throw;
        }
        d->size = asize;
    } else {
        d = Data::sharedNull();
    }
}

template <typename T>
ZVector<T>::ZVector(const ZVector<T> &v)
{
    if (v.d->ref.ref()) {
        d = v.d;
        return;
    }
    // An unsharable source is copied; a reserved capacity goes with the copy.
    if (v.d->capacityReserved) {
        d = Data::allocate(v.d->alloc);
        Z_CHECK_PTR(d);
        d->capacityReserved = true;
    } else {
        d = Data::allocate(v.d->size);
        Z_CHECK_PTR(d);
    }
    if (d->alloc) {
        try {
            copyConstruct(v.d->begin(), v.d->end(), d->begin());
        } catch (...) {
            Data::deallocate(d);
            throw;
        }
        d->size = v.d->size;
    }
}

template <typename T>
ZVector<T> &ZVector<T>::operator=(const ZVector<T> &v)
{
    if (v.d != d) {
        ZVector<T> tmp(v);
        tmp.swap(*this);
    }
    return *this;
}

template <typename T>
void ZVector<T>::detach()
{
    if (!isDetached()) {
        if (!d->alloc)
            d = Data::unsharableEmpty();
        else
            reallocData(d->size, int(d->alloc));
    }
    Z_ASSERT(isDetached());
}

template <typename T>
void ZVector<T>::reserve(int asize)
{
    if (asize > int(d->alloc))
        reallocData(d->size, asize);
    // Static headers are never written, the unsharable empty one included.
    if (isDetached() && d->alloc)
        d->capacityReserved = 1;
    Z_ASSERT(capacity() >= asize);
}

template <typename T>
void ZVector<T>::resize(int asize)
{
    const int oldAlloc = int(d->alloc);
    if (asize > oldAlloc)
        reallocData(asize, asize, ZArrayData::Grow);
    else if (!d->capacityReserved && asize < d->size && asize < (oldAlloc >> 1))
        reallocData(asize, asize, ZArrayData::Grow);
    else
        reallocData(asize, oldAlloc);
}

template <typename T>
void ZVector<T>::squeeze()
{
    reallocData(d->size, d->size);
    if (d->capacityReserved)
        d->capacityReserved = 0;
}

template <typename T>
void ZVector<T>::setSharable(bool sharable)
{
    if (sharable == d->ref.isSharable())
        return;
    if (!sharable)
        detach();
    if (d == Data::unsharableEmpty()) {
        if (sharable)
            d = Data::sharedNull();
    } else {
        d->ref.setSharable(sharable);
    }
    Z_ASSERT(d->ref.isSharable() == sharable);
}

template <typename T>
void ZVector<T>::reallocData(const int asize, const int aalloc, ZArrayData::AllocationOptions options)
{
    Z_ASSERT(asize >= 0 && asize <= aalloc);
    Data *x = d;
    const bool isShared = d->ref.isShared();

    if (aalloc != 0) {
        if (aalloc != int(d->alloc) || isShared) {
            x = Data::allocate(aalloc, options);
            Z_CHECK_PTR(x);
            Z_ASSERT(x->ref.isSharable() || options.testFlag(ZArrayData::Unsharable));
            Z_ASSERT(!x->ref.isStatic());
            x->size = asize;

            T *srcBegin = d->begin();
            T *srcEnd = asize > d->size ? d->end() : d->begin() + asize;
            T *dst = x->begin();
            const bool copies = isFixed || (isShared && !isPlain);
            try {
                if (copies) {
                    copyConstruct(srcBegin, srcEnd, dst);
                } else if (srcBegin != srcEnd) {
                    zCopyArrayBytes(static_cast<void *>(dst), static_cast<const void *>(srcBegin),
                                    size_t(srcEnd - srcBegin) * sizeof(T));
                }
                dst += srcEnd - srcBegin;
                if (asize > d->size)
                    defaultConstruct(dst, x->end());
            } catch (...) {
                // Moved elements still live in d, so only copies are destroyed here.
                if (copies)
                    destruct(x->begin(), dst);
                Data::deallocate(x);
                throw;
            }
            if (!copies && asize < d->size)
                destruct(d->begin() + asize, d->end());
            x->capacityReserved = d->capacityReserved;
        } else {
            Z_ASSERT(int(d->alloc) == aalloc);
            Z_ASSERT(isDetached());
            Z_ASSERT(x == d);
            if (asize <= d->size)
                destruct(x->begin() + asize, x->end());
            else
                defaultConstruct(x->end(), x->begin() + asize);
            x->size = asize;
        }
    } else {
        x = Data::sharedNull();
    }

    if (d != x) {
        if (!d->ref.deref()) {
            if (isFixed || !aalloc || (isShared && !isPlain))
                freeData(d);      // elements were copied, or there is nowhere to move them
            else
                Data::deallocate(d);
        }
        d = x;
    }

    Z_ASSERT(d->data());
    Z_ASSERT(uint(d->size) <= d->alloc);
    Z_ASSERT(d != Data::unsharableEmpty());
    Z_ASSERT(aalloc ? d != Data::sharedNull() : d == Data::sharedNull());
    Z_ASSERT(d->alloc >= uint(aalloc));
    Z_ASSERT(d->size == asize);
}

template <typename T>
T ZVector<T>::value(int i) const
{
    if (uint(i) >= uint(d->size))
        return T();
    return d->begin()[i];
}

template <typename T>
T ZVector<T>::value(int i, const T &defaultValue) const
{
    return uint(i) >= uint(d->size) ? defaultValue : d->begin()[i];
}

template <typename T>
inline const T &ZVector<T>::at(int i) const
{
    Z_ASSERT_X(i >= 0 && i < d->size, "ZVector<T>::at", "index out of range");
    return d->begin()[i];
}

template <typename T>
inline const T &ZVector<T>::operator[](int i) const
{
    Z_ASSERT_X(i >= 0 && i < d->size, "ZVector<T>::operator[]", "index out of range");
    return d->begin()[i];
}

template <typename T>
inline T &ZVector<T>::operator[](int i)
{
    Z_ASSERT_X(i >= 0 && i < d->size, "ZVector<T>::operator[]", "index out of range");
    return data()[i];
}

template <typename T>
void ZVector<T>::append(const T &t)
{
    // Fast path: room left in an unshared block. Static headers have no room.
    Data *const x = d;
    const int s = x->size;
    if (Z_LIKELY(uint(s) < x->alloc && !x->ref.isShared())) {
        T *const slot = reinterpret_cast<T *>(reinterpret_cast<char *>(x) + x->offset) + s;
        if (isPlain)
            *slot = t;
        else
            new (slot) T(t);
        x->size = s + 1;
        return;
    }
    // t may live in this vector's block, which the reallocation may free.
    T copy(t);
    const bool isTooSmall = uint(s + 1) > x->alloc;
    reallocData(s, isTooSmall ? s + 1 : int(x->alloc),
                isTooSmall ? ZArrayData::Grow : ZArrayData::Default);
    if (isPlain)
        *d->end() = copy;
    else
        new (d->end()) T(std::move(copy));
    ++d->size;
}

template <typename T>
inline void ZVector<T>::insert(int i, const T &t)
{
    Z_ASSERT_X(i >= 0 && i <= d->size, "ZVector<T>::insert", "index out of range");
    insert(begin() + i, 1, t);
}

template <typename T>
inline void ZVector<T>::insert(int i, int n, const T &t)
{
    Z_ASSERT_X(i >= 0 && i <= d->size, "ZVector<T>::insert", "index out of range");
    insert(begin() + i, n, t);
}

template <typename T>
inline void ZVector<T>::replace(int i, const T &t)
{
    Z_ASSERT_X(i >= 0 && i < d->size, "ZVector<T>::replace", "index out of range");
    const T copy(t);
    data()[i] = copy;
}

template <typename T>
inline void ZVector<T>::remove(int i)
{
    Z_ASSERT_X(i >= 0 && i < d->size, "ZVector<T>::remove", "index out of range");
    erase(iterator(d->begin() + i), iterator(d->begin() + i + 1));
}

template <typename T>
inline void ZVector<T>::remove(int i, int n)
{
    Z_ASSERT_X(i >= 0 && n >= 0 && i + n <= d->size, "ZVector<T>::remove", "index out of range");
    erase(iterator(d->begin() + i), iterator(d->begin() + i + n));
}

template <typename T>
void ZVector<T>::removeLast()
{
    Z_ASSERT(!isEmpty());
    Z_ASSERT(d->alloc);
    if (!d->ref.isShared()) {
        --d->size;
        if (!isPlain)
            (d->data() + d->size)->~T();
    } else {
        reallocData(d->size - 1);
    }
}

template <typename T>
typename ZVector<T>::iterator ZVector<T>::insert(iterator before, int n, const T &t)
{
    Z_ASSERT_X(isValidIterator(const_iterator(before)), "ZVector::insert",
               "The specified iterator argument 'before' is invalid");
    const int offset = int(before - iterator(d->begin()));
    if (n != 0) {
        const T copy(t);
        if (!isDetached() || d->size + n > int(d->alloc))
            reallocData(d->size, d->size + n, ZArrayData::Grow);
        if (!isFixed) {
            T *b = d->begin() + offset;
            T *i = b + n;
            ::memmove(static_cast<void *>(i), static_cast<const void *>(b),
                      (d->size - offset) * sizeof(T));
            while (i != b)
                new (--i) T(copy);
        } else {
            T *b = d->end();
            T *i = d->end() + n;
            while (i != b)
                new (--i) T;
            i = d->end();
            T *j = i + n;
            b = d->begin() + offset;
            while (i != b)
                *--j = *--i;
            i = b + n;
            while (i != b)
                *--i = copy;
        }
        d->size += n;
    }
    return iterator(d->begin() + offset);
}

template <typename T>
typename ZVector<T>::iterator ZVector<T>::erase(iterator abegin, iterator aend)
{
    Z_ASSERT_X(isValidIterator(const_iterator(abegin)), "ZVector::erase",
               "The specified iterator argument 'abegin' is invalid");
    Z_ASSERT_X(isValidIterator(const_iterator(aend)), "ZVector::erase",
               "The specified iterator argument 'aend' is invalid");

    const int itemsToErase = int(aend - abegin);
    if (!itemsToErase)
        return abegin;

    Z_ASSERT(abegin >= iterator(d->begin()));
    Z_ASSERT(aend <= iterator(d->end()));
    Z_ASSERT(abegin <= aend);

    const int itemsUntouched = int(abegin - iterator(d->begin()));

    if (d->alloc) {
        detach();
        T *first = d->begin() + itemsUntouched;
        T *last = first + itemsToErase;
        if (!isFixed) {
            destruct(first, last);
            ::memmove(static_cast<void *>(first), static_cast<const void *>(last),
                      (d->size - itemsToErase - itemsUntouched) * sizeof(T));
        } else {
            T *const e = d->end();
            while (last != e) {
                first->~T();
                new (first++) T(*last++);
            }
            destruct(first, e);
        }
        d->size -= itemsToErase;
    }
    return iterator(d->begin() + itemsUntouched);
}

template <typename T>
bool ZVector<T>::operator==(const ZVector<T> &v) const
{
    if (d == v.d)
        return true;
    if (d->size != v.d->size)
        return false;
    const T *vb = v.d->begin();
    const T *b = d->begin();
    const T *e = d->end();
    while (e != b) {
        --e;
        if (!(*e == *(vb + (e - b))))
            return false;
    }
    return true;
}

template <typename T>
ZVector<T> &ZVector<T>::fill(const T &from, int asize)
{
    const T copy(from);
    resize(asize < 0 ? d->size : asize);
    if (d->size) {
        T *i = d->end();
        T *b = d->begin();
        while (i != b)
            *--i = copy;
    }
    return *this;
}

template <typename T>
ZVector<T> &ZVector<T>::operator+=(const ZVector &l)
{
    const uint newSize = uint(d->size) + uint(l.d->size);
    const bool isTooSmall = newSize > d->alloc;
    if (!isDetached() || isTooSmall)
        reallocData(d->size, isTooSmall ? int(newSize) : int(d->alloc),
                    isTooSmall ? ZArrayData::Grow : ZArrayData::Default);

    if (d->alloc) {
        // l may be this vector: read its block only after the reallocation.
        T *w = d->begin() + newSize;
        const T *i = l.d->begin() + l.d->size;
        const T *b = l.d->begin();
        if (isPlain) {
            if (i != b)
                zCopyArrayBytes(static_cast<void *>(w - (i - b)), static_cast<const void *>(b),
                                size_t(i - b) * sizeof(T));
        } else {
            try {
                while (i != b)
                    new (--w) T(*--i);
            } catch (...) {
                destruct(w, d->begin() + newSize);
                throw;
            }
        }
        d->size = int(newSize);
    }
    return *this;
}

template <typename T>
int ZVector<T>::indexOf(const T &t, int from) const
{
    if (from < 0)
        from = zMax(from + d->size, 0);
    if (from < d->size) {
        const T *n = d->begin() + from - 1;
        const T *e = d->end();
        while (++n != e)
            if (*n == t)
                return int(n - d->begin());
    }
    return -1;
}

template <typename T>
int ZVector<T>::lastIndexOf(const T &t, int from) const
{
    if (from < 0)
        from += d->size;
    else if (from >= d->size)
        from = d->size - 1;
    if (from >= 0) {
        const T *b = d->begin();
        const T *n = d->begin() + from + 1;
        while (n != b) {
            if (*--n == t)
                return int(n - b);
        }
    }
    return -1;
}

template <typename T>
bool ZVector<T>::contains(const T &t) const
{
    const T *b = d->begin();
    const T *i = d->end();
    while (i != b)
        if (*--i == t)
            return true;
    return false;
}

template <typename T>
int ZVector<T>::count(const T &t) const
{
    int c = 0;
    const T *b = d->begin();
    const T *i = d->end();
    while (i != b)
        if (*--i == t)
            ++c;
    return c;
}

template <typename T>
ZVector<T> ZVector<T>::mid(int pos, int len) const
{
    if (len < 0)
        len = size() - pos;
    if (pos == 0 && len == size())
        return *this;
    // Compared as a difference so that a huge len cannot overflow pos + len.
    if (len > size() - pos)
        len = size() - pos;
    ZVector<T> copy;
    copy.reserve(len);
    for (int i = pos; i < pos + len; ++i)
        copy += at(i);
    return copy;
}

template <typename T>
ZVector<T> ZVector<T>::fromStdVector(const std::vector<T> &vector)
{
    ZVector<T> tmp;
    tmp.reserve(int(vector.size()));
    for (const T &t : vector)
        tmp.append(t);
    return tmp;
}

template <typename T>
std::vector<T> ZVector<T>::toStdVector() const
{
    std::vector<T> tmp;
    tmp.reserve(size_t(d->size));
    for (const T *i = d->begin(), *e = d->end(); i != e; ++i)
        tmp.push_back(*i);
    return tmp;
}

template <typename T>
ZList<T> ZVector<T>::toList() const
{
    ZList<T> result;
    result.reserve(size());
    for (int i = 0; i < size(); ++i)
        result.append(at(i));
    return result;
}

template <typename T>
ZVector<T> ZList<T>::toVector() const
{
    ZVector<T> result(size());
    for (int i = 0; i < size(); ++i)
        result[i] = at(i);
    return result;
}

// The core library compiles these instances once (tools/zpoint.cpp) and exports them.
#include "corelib/tools/zpoint.h"
extern template class Z_CORE_EXPORT ZVector<ZPoint>;
extern template class Z_CORE_EXPORT ZVector<ZPointF>;

#endif // ZVECTOR_H
