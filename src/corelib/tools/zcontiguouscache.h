#ifndef ZCONTIGUOUSCACHE_H
#define ZCONTIGUOUSCACHE_H

#include "corelib/global/zglobal.h"

#include <climits>
#include <new>

// Header record at the start of a contiguous cache's block. The library only
// allocates and frees the block; the cache container gives the words their meaning.
struct Z_CORE_EXPORT ZContiguousCacheData
{
    int ref;
    int alloc;
    int count;
    int start;
    int offset;
    uint sharable : 1;
    uint reserved : 31;

    // A block of size bytes aligned to alignment (a power of two); null when memory
    // runs out.
    static ZContiguousCacheData *allocateData(int size, int alignment);
    // Releases a block made by allocateData.
    static void freeData(ZContiguousCacheData *data);
};

static_assert(sizeof(ZContiguousCacheData) == 24, "the cache header is six 32-bit words");

// A cache of at most capacity() values under consecutive indexes, kept in a ring.
//
// 1. The block is allocateData()'s: the 24-byte record, then the ring of alloc slots.
// 2. Words of the record: ref owners (1 or more; copies share until one writes),
//    alloc ring slots, count values held, start ring slot of the first value,
//    offset the index of the first value.
// 3. Appending to a full cache drops the first value, prepending drops the last, so the
//    values always keep consecutive indexes.
template <typename T>
class ZContiguousCache
{
    typedef ZContiguousCacheData Data;
    Data *d;

    static constexpr size_t arrayOffset()
    { return (sizeof(Data) + alignof(T) - 1) & ~(alignof(T) - 1); }
    static constexpr int blockAlignment()
    { return alignof(T) > alignof(Data) ? int(alignof(T)) : int(alignof(Data)); }
    static inline T *array(Data *x)
    { return reinterpret_cast<T *>(reinterpret_cast<char *>(x) + arrayOffset()); }
    inline T *slot(int pos) const { return array(d) + (d->start + pos - d->offset) % d->alloc; }

public:
    typedef T value_type;

    explicit ZContiguousCache(int capacity = 0);
    inline ZContiguousCache(const ZContiguousCache<T> &other) : d(other.d)
    { __atomic_add_fetch(&d->ref, 1, __ATOMIC_SEQ_CST); }
    inline ~ZContiguousCache() { release(d); }

    ZContiguousCache<T> &operator=(const ZContiguousCache<T> &other);
    inline void swap(ZContiguousCache<T> &other) noexcept { Data *t = d; d = other.d; other.d = t; }
    bool operator==(const ZContiguousCache<T> &other) const;
    inline bool operator!=(const ZContiguousCache<T> &other) const { return !(*this == other); }

    inline void detach() { if (__atomic_load_n(&d->ref, __ATOMIC_ACQUIRE) != 1) detachHelper(d->alloc); }
    inline bool isDetached() const { return __atomic_load_n(&d->ref, __ATOMIC_ACQUIRE) == 1; }

    inline int capacity() const { return d->alloc; }
    inline int count() const { return d->count; }
    inline int size() const { return d->count; }
    inline bool isEmpty() const { return d->count == 0; }
    inline bool isFull() const { return d->count == d->alloc; }
    inline int available() const { return d->alloc - d->count; }

    void clear();
    // Keeps the most recent values (those with the highest indexes) that fit.
    void setCapacity(int size);

    void append(const T &value);
    void prepend(const T &value);
    // Replaces a held value, extends the range by one at either end, or else starts
    // the cache afresh at pos.
    void insert(int pos, const T &value);

    inline bool containsIndex(int pos) const { return pos >= d->offset && pos - d->offset < d->count; }
    inline int firstIndex() const { return d->offset; }
    inline int lastIndex() const { return d->offset + d->count - 1; }

    const T &at(int pos) const;
    inline const T &operator[](int pos) const { return at(pos); }
    T &operator[](int pos);

    inline const T &first() const { Z_ASSERT(!isEmpty()); return array(d)[d->start]; }
    inline const T &last() const { Z_ASSERT(!isEmpty()); return *slot(lastIndex()); }
    inline T &first() { Z_ASSERT(!isEmpty()); detach(); return array(d)[d->start]; }
    inline T &last() { Z_ASSERT(!isEmpty()); detach(); return *slot(lastIndex()); }

    void removeFirst();
    void removeLast();
    T takeFirst();
    T takeLast();

    // Indexes stay valid while they are not negative and the last one fits in an int.
    inline bool areIndexesValid() const
    { return d->offset >= 0 && d->offset < INT_MAX - d->count && (d->offset % d->alloc) == d->start; }
    inline void normalizeIndexes() { d->offset = d->start; }

private:
    static Data *allocateData(int alloc);
    static void release(Data *x);
    void detachHelper(int alloc);
};

template <typename T>
typename ZContiguousCache<T>::Data *ZContiguousCache<T>::allocateData(int alloc)
{
    Z_ASSERT_X(alloc >= 0 && size_t(alloc) <= (size_t(INT_MAX) - arrayOffset()) / sizeof(T),
               "ZContiguousCache", "Capacity out of range");
    Data *x = Data::allocateData(int(arrayOffset() + size_t(alloc) * sizeof(T)), blockAlignment());
    Z_CHECK_PTR(x);
    x->ref = 1;
    x->alloc = alloc;
    x->count = 0;
    x->start = 0;
    x->offset = 0;
    x->sharable = 1;
    x->reserved = 0;
    return x;
}

template <typename T>
void ZContiguousCache<T>::release(Data *x)
{
    if (__atomic_sub_fetch(&x->ref, 1, __ATOMIC_ACQ_REL) != 0)
        return;
    T *a = array(x);
    for (int i = 0; i < x->count; ++i)
        a[(x->start + i) % x->alloc].~T();
    Data::freeData(x);
}

template <typename T>
ZContiguousCache<T>::ZContiguousCache(int cap)
    : d(allocateData(cap))
{
}

template <typename T>
ZContiguousCache<T> &ZContiguousCache<T>::operator=(const ZContiguousCache<T> &other)
{
    if (other.d != d) {
        ZContiguousCache<T> tmp(other);
        swap(tmp);
    }
    return *this;
}

template <typename T>
bool ZContiguousCache<T>::operator==(const ZContiguousCache<T> &other) const
{
    if (other.d == d)
        return true;
    if (other.d->offset != d->offset || other.d->count != d->count || other.d->alloc != d->alloc)
        return false;
    for (int i = firstIndex(); i <= lastIndex(); ++i)
        if (!(at(i) == other.at(i)))
            return false;
    return true;
}

// Copies the values into a new ring of alloc slots, keeping the last ones that fit;
// a value keeps the ring slot its index gives (offset % alloc == start).
template <typename T>
void ZContiguousCache<T>::detachHelper(int alloc)
{
    Data *x = allocateData(alloc);
    const int keep = zMin(d->count, alloc);
    x->offset = d->offset + d->count - keep;
    x->start = (alloc && x->offset > 0) ? x->offset % alloc : 0;
    T *const dst = array(x);
    try {
        for (; x->count < keep; ++x->count)
            new (dst + (x->start + x->count) % alloc) T(*slot(x->offset + x->count));
    } catch (...) {
        release(x);
        throw;
    }
    release(d);
    d = x;
}

template <typename T>
void ZContiguousCache<T>::setCapacity(int size)
{
    if (size == d->alloc)
        return;
    detachHelper(size);
}

template <typename T>
void ZContiguousCache<T>::clear()
{
    if (__atomic_load_n(&d->ref, __ATOMIC_ACQUIRE) == 1) {
        T *a = array(d);
        for (int i = 0; i < d->count; ++i)
            a[(d->start + i) % d->alloc].~T();
        d->count = d->start = d->offset = 0;
    } else {
        Data *x = allocateData(d->alloc);
        release(d);
        d = x;
    }
}

template <typename T>
void ZContiguousCache<T>::append(const T &value)
{
    if (!d->alloc)
        return;
    const T copy(value);    // value may be one of ours, about to be dropped
    detach();
    // Renumbers rather than let the last index overflow.
    if (d->offset > INT_MAX - 1 - d->count)
        normalizeIndexes();
    if (d->count == d->alloc) {
        array(d)[d->start].~T();
        d->start = (d->start + 1) % d->alloc;
        --d->count;
        ++d->offset;
    }
    new (array(d) + (d->start + d->count) % d->alloc) T(copy);
    ++d->count;
}

template <typename T>
void ZContiguousCache<T>::prepend(const T &value)
{
    if (!d->alloc)
        return;
    const T copy(value);
    detach();
    if (d->offset < INT_MIN + 2)
        normalizeIndexes();
    if (d->count == d->alloc) {
        array(d)[(d->start + d->count - 1) % d->alloc].~T();
        --d->count;
    }
    const int start = d->start ? d->start - 1 : d->alloc - 1;
    new (array(d) + start) T(copy);
    d->start = start;
    --d->offset;
    ++d->count;
}

template <typename T>
void ZContiguousCache<T>::insert(int pos, const T &value)
{
    if (!d->alloc)
        return;
    if (containsIndex(pos)) {
        const T copy(value);
        detach();
        *slot(pos) = copy;
    } else if (d->count && pos == lastIndex() + 1) {
        append(value);
    } else if (d->count && pos == firstIndex() - 1) {
        prepend(value);
    } else {
        Z_ASSERT_X(pos >= 0 && pos < INT_MAX, "ZContiguousCache<T>::insert", "index out of range");
        const T copy(value);
        clear();
        d->offset = pos;
        d->start = pos % d->alloc;
        new (array(d) + d->start) T(copy);
        d->count = 1;
    }
}

template <typename T>
inline const T &ZContiguousCache<T>::at(int pos) const
{
    Z_ASSERT_X(containsIndex(pos), "ZContiguousCache<T>::at", "index out of range");
    return *slot(pos);
}

template <typename T>
inline T &ZContiguousCache<T>::operator[](int pos)
{
    Z_ASSERT_X(containsIndex(pos), "ZContiguousCache<T>::operator[]", "index out of range");
    detach();
    return *slot(pos);
}

template <typename T>
void ZContiguousCache<T>::removeFirst()
{
    Z_ASSERT(!isEmpty());
    detach();
    array(d)[d->start].~T();
    d->start = (d->start + 1) % d->alloc;
    --d->count;
    ++d->offset;
}

template <typename T>
void ZContiguousCache<T>::removeLast()
{
    Z_ASSERT(!isEmpty());
    detach();
    slot(lastIndex())->~T();
    --d->count;
}

template <typename T>
T ZContiguousCache<T>::takeFirst()
{
    Z_ASSERT(!isEmpty());
    T t = first();
    removeFirst();
    return t;
}

template <typename T>
T ZContiguousCache<T>::takeLast()
{
    Z_ASSERT(!isEmpty());
    T t = last();
    removeLast();
    return t;
}

#endif // ZCONTIGUOUSCACHE_H
