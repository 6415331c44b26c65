#ifndef ZARRAYDATA_H
#define ZARRAYDATA_H

#include "corelib/tools/zrefcount.h"

#include <cstring>
#include <iterator>

// Header of every contiguous implicitly shared array (byte arrays, strings, vectors).
// One allocation holds the header followed by the elements, which begin at the
// header's address + offset. The static headers stand for null and empty arrays
// without any allocation.
//
// Layout on this 64-bit build: ref (4), size (4), alloc|capacityReserved (4), padding,
// offset (8) = 24 bytes, alignment 8.
struct Z_CORE_EXPORT ZArrayData
{
    ZoPrivate::RefCount ref;
    int size;
    uint alloc : 31;
    uint capacityReserved : 1;
    zptrdiff offset; // in bytes from the beginning of the header

    void *data()
    {
        Z_ASSERT(size == 0 || offset < 0 || size_t(offset) >= sizeof(ZArrayData));
        return reinterpret_cast<char *>(this) + offset;
    }

    const void *data() const
    {
        Z_ASSERT(size == 0 || offset < 0 || size_t(offset) >= sizeof(ZArrayData));
        return reinterpret_cast<const char *>(this) + offset;
    }

    // Static headers are never mutable; this is the test before writing in place.
    bool isMutable() const { return alloc != 0; }

    enum AllocationOption {
        CapacityReserved = 0x1,
        Unsharable = 0x2,
        RawData = 0x4,
        Grow = 0x8,
        Default = 0
    };
    Z_DECLARE_FLAGS(AllocationOptions, AllocationOption)

    size_t detachCapacity(size_t newSize) const
    {
        if (capacityReserved && newSize < alloc)
            return alloc;
        return newSize;
    }

    AllocationOptions detachFlags() const
    {
        AllocationOptions result;
        if (!ref.isSharable())
            result |= Unsharable;
        if (capacityReserved)
            result |= CapacityReserved;
        return result;
    }

    AllocationOptions cloneFlags() const
    {
        AllocationOptions result;
        if (capacityReserved)
            result |= CapacityReserved;
        return result;
    }

    ZArrayData &operator=(const ZArrayData &other)
    {
        std::memcpy(static_cast<void *>(this), static_cast<const void *>(&other), sizeof(ZArrayData));
        return *this;
    }

    static ZArrayData *allocate(size_t objectSize, size_t alignment, size_t capacity,
                                AllocationOptions options = Default) noexcept;
    static void deallocate(ZArrayData *data, size_t objectSize, size_t alignment) noexcept;

    static const ZArrayData shared_null[2];
    static ZArrayData *sharedNull() noexcept { return const_cast<ZArrayData *>(shared_null); }
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZArrayData::AllocationOptions)

static_assert(sizeof(ZArrayData) == 24 && alignof(ZArrayData) == 8, "array header layout");

// The growth rule: the block (bookkeeping + elements) becomes the smallest power of
// two above what was asked. Returns the bytes to allot to the elements.
Z_CORE_EXPORT int zAllocMore(int alloc, int extra) noexcept;

// Copies n bytes between two blocks that do not overlap, as memcpy does.
// The string-move instruction glibc picks for copies above about 2 KiB runs up to
// ten times slower on some x86 cores when the destination lies 1 to 31 bytes past
// the source modulo 4 KiB; two blocks whose elements sit 24 bytes into a malloc
// chunk meet that often. Such copies take plain vector moves instead.
Z_CORE_EXPORT void zCopyBytesAvoidingAlias(void *dst, const void *src, size_t n) noexcept;

inline void zCopyArrayBytes(void *dst, const void *src, size_t n) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    if (n > 2048 && ((zuintptr(dst) - zuintptr(src)) & 4095u) - 1u < 31u) {
        zCopyBytesAvoidingAlias(dst, src, n);
        return;
    }
#endif
    std::memcpy(dst, src, n);
}

template <class T>
struct ZTypedArrayData : ZArrayData
{
    class iterator
    {
    public:
        T *i;
        typedef std::random_access_iterator_tag iterator_category;
        typedef int difference_type;
        typedef T value_type;
        typedef T *pointer;
        typedef T &reference;

        inline iterator() : i(nullptr) {}
        inline iterator(T *n) : i(n) {}
        inline T &operator*() const { return *i; }
        inline T *operator->() const { return i; }
        inline T &operator[](int j) const { return *(i + j); }
        inline bool operator==(const iterator &o) const { return i == o.i; }
        inline bool operator!=(const iterator &o) const { return i != o.i; }
        inline bool operator<(const iterator &other) const { return i < other.i; }
        inline bool operator<=(const iterator &other) const { return i <= other.i; }
        inline bool operator>(const iterator &other) const { return i > other.i; }
        inline bool operator>=(const iterator &other) const { return i >= other.i; }
        inline iterator &operator++() { ++i; return *this; }
        inline iterator operator++(int) { T *n = i; ++i; return n; }
        inline iterator &operator--() { i--; return *this; }
        inline iterator operator--(int) { T *n = i; i--; return n; }
        inline iterator &operator+=(int j) { i += j; return *this; }
        inline iterator &operator-=(int j) { i -= j; return *this; }
        inline iterator operator+(int j) const { return iterator(i + j); }
        inline iterator operator-(int j) const { return iterator(i - j); }
        inline int operator-(iterator j) const { return int(i - j.i); }
        inline operator T *() const { return i; }
    };
    friend class iterator;

    class const_iterator
    {
    public:
        const T *i;
        typedef std::random_access_iterator_tag iterator_category;
        typedef int difference_type;
        typedef T value_type;
        typedef const T *pointer;
        typedef const T &reference;

        inline const_iterator() : i(nullptr) {}
        inline const_iterator(const T *n) : i(n) {}
        inline explicit const_iterator(const iterator &o) : i(o.i) {}
        inline const T &operator*() const { return *i; }
        inline const T *operator->() const { return i; }
        inline const T &operator[](int j) const { return *(i + j); }
        inline bool operator==(const const_iterator &o) const { return i == o.i; }
        inline bool operator!=(const const_iterator &o) const { return i != o.i; }
        inline bool operator<(const const_iterator &other) const { return i < other.i; }
        inline bool operator<=(const const_iterator &other) const { return i <= other.i; }
        inline bool operator>(const const_iterator &other) const { return i > other.i; }
        inline bool operator>=(const const_iterator &other) const { return i >= other.i; }
        inline const_iterator &operator++() { ++i; return *this; }
        inline const_iterator operator++(int) { const T *n = i; ++i; return n; }
        inline const_iterator &operator--() { i--; return *this; }
        inline const_iterator operator--(int) { const T *n = i; i--; return n; }
        inline const_iterator &operator+=(int j) { i += j; return *this; }
        inline const_iterator &operator-=(int j) { i -= j; return *this; }
        inline const_iterator operator+(int j) const { return const_iterator(i + j); }
        inline const_iterator operator-(int j) const { return const_iterator(i - j); }
        inline int operator-(const_iterator j) const { return int(i - j.i); }
        inline operator const T *() const { return i; }
    };
    friend class const_iterator;

    T *data() { return static_cast<T *>(ZArrayData::data()); }
    const T *data() const { return static_cast<const T *>(ZArrayData::data()); }

    iterator begin(iterator = iterator()) { return data(); }
    iterator end(iterator = iterator()) { return data() + size; }
    const_iterator begin(const_iterator = const_iterator()) const { return data(); }
    const_iterator end(const_iterator = const_iterator()) const { return data() + size; }
    const_iterator constBegin() const { return data(); }
    const_iterator constEnd() const { return data() + size; }

    typedef T *pointer;
    typedef const T *const_pointer;
    typedef T value_type;

    // Elements are aligned for both the header and T.
    struct AlignmentDummy { ZArrayData header; T data; };
    static constexpr size_t alignment() { return alignof(AlignmentDummy); }

    static ZTypedArrayData *allocate(size_t capacity, AllocationOptions options = Default)
    {
        return static_cast<ZTypedArrayData *>(ZArrayData::allocate(sizeof(T), alignment(), capacity, options));
    }

    static void deallocate(ZArrayData *data)
    {
        ZArrayData::deallocate(data, sizeof(T), alignment());
    }

    static ZTypedArrayData *fromRawData(const T *data, size_t n, AllocationOptions options = Default)
    {
        ZTypedArrayData *result = allocate(0, options | RawData);
        if (result) {
            Z_ASSERT(!result->ref.isShared()); // No shared empty, please!
            result->offset = reinterpret_cast<const char *>(data) - reinterpret_cast<const char *>(result);
            result->size = int(n);
        }
        return result;
    }

    static ZTypedArrayData *sharedNull() noexcept
    {
        return static_cast<ZTypedArrayData *>(ZArrayData::sharedNull());
    }

    static ZTypedArrayData *sharedEmpty()
    {
        return allocate(0);
    }

    static ZTypedArrayData *unsharableEmpty()
    {
        return allocate(0, Unsharable);
    }
};

#endif // ZARRAYDATA_H
