#include "corelib/tools/zarraydata.h"

#include <cstdlib>
#include <cstring>

// The null header is followed by a zeroed header, so the "elements" of a null array
// read as a terminating zero. The two empty headers share the same trick.
const ZArrayData ZArrayData::shared_null[2] = {
    { Z_REFCOUNT_INITIALIZE_STATIC, 0, 0, 0, sizeof(ZArrayData) },
    { { 0 }, 0, 0, 0, 0 }
};

namespace {
const ZArrayData zo_array[3] = {
    { Z_REFCOUNT_INITIALIZE_STATIC, 0, 0, 0, sizeof(ZArrayData) }, // shared empty
    { { 0 }, 0, 0, 0, sizeof(ZArrayData) },                       // unsharable empty
    { { 0 }, 0, 0, 0, 0 }
};
ZArrayData *const sharedEmptyHeader = const_cast<ZArrayData *>(&zo_array[0]);
ZArrayData *const unsharableEmptyHeader = const_cast<ZArrayData *>(&zo_array[1]);
}

int zAllocMore(int alloc, int extra) noexcept
{
    if (!(alloc >= 0 && extra >= 0))
        zo_assert("alloc >= 0 && extra >= 0", "tools/zbytearray", __LINE__);
    if (!(alloc < (1 << 30) - extra))
        zo_assert_x("zAllocMore", "Requested size is too large!", "tools/zbytearray", __LINE__);

    unsigned nalloc = unsigned(alloc) + unsigned(extra);
    nalloc |= nalloc >> 1;
    nalloc |= nalloc >> 2;
    nalloc |= nalloc >> 4;
    nalloc |= nalloc >> 8;
    nalloc |= nalloc >> 16;
    ++nalloc;
    if (!(nalloc > unsigned(alloc + extra)))
        zo_assert("nalloc > unsigned(alloc + extra)", "tools/zbytearray", __LINE__);
    return int(nalloc) - extra;
}

static inline void checkAlignment(size_t alignment)
{
    if (!(alignment >= Z_ALIGNOF(ZArrayData) && !(alignment & (alignment - 1))))
        zo_assert("alignment >= Z_ALIGNOF(ZArrayData) && !(alignment & (alignment - 1))",
                  "tools/zarraydata", __LINE__);
}

ZArrayData *ZArrayData::allocate(size_t objectSize, size_t alignment, size_t capacity,
                                 AllocationOptions options) noexcept
{
    checkAlignment(alignment);

    if (!(options & RawData) && !capacity)
        return (options & Unsharable) ? unsharableEmptyHeader : sharedEmptyHeader;

    size_t headerSize = sizeof(ZArrayData);
    if (!(options & RawData))
        headerSize += (alignment - Z_ALIGNOF(ZArrayData)); // room to align the elements

    if (options & Grow)
        capacity = size_t(zAllocMore(int(objectSize * capacity), int(headerSize))) / objectSize;

    const size_t allocSize = headerSize + objectSize * capacity;
    ZArrayData *header = static_cast<ZArrayData *>(std::malloc(allocSize));
    if (header) {
        const zuintptr data = (zuintptr(header) + sizeof(ZArrayData) + alignment - 1) & ~(zuintptr(alignment) - 1);
        if (options & Unsharable)
            header->ref.initializeUnsharable();
        else
            header->ref.initializeOwned();
        header->size = 0;
        header->alloc = uint(capacity);
        header->capacityReserved = bool(options & CapacityReserved);
        header->offset = zptrdiff(data - zuintptr(header));
    }
    return header;
}

void ZArrayData::deallocate(ZArrayData *data, size_t objectSize, size_t alignment) noexcept
{
    checkAlignment(alignment);
    Z_UNUSED(objectSize);

    if (data == unsharableEmptyHeader)
        return;

    if (data->ref.isStatic())
        zo_assert_x("ZArrayData::deallocate", "Static data can not be deleted", "tools/zarraydata", __LINE__);
    std::free(data);
}

void zCopyBytesAvoidingAlias(void *dst, const void *src, size_t n) noexcept
{
    // Fixed-size copies compile to inline vector moves, never to a call. One
    // unaligned head brings the stores onto cache-line boundaries, so that none
    // of them is split across two lines.
    char *d = static_cast<char *>(dst);
    const char *s = static_cast<const char *>(src);
    if (n >= 128) {
        const size_t head = (64 - (zuintptr(d) & 63)) & 63;
        __builtin_memcpy(d, s, 64);
        d += head;
        s += head;
        n -= head;
        for (; n >= 64; n -= 64, d += 64, s += 64)
            __builtin_memcpy(__builtin_assume_aligned(d, 64), s, 64);
    }
    std::memcpy(d, s, n);
}
