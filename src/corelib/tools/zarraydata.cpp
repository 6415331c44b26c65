#include "corelib/tools/zarraydata.h"
#include "corelib/tools/zarraydata_p.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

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
    Z_ASSERT(alloc >= 0 && extra >= 0);
    Z_ASSERT_X(alloc < (1 << 30) - extra, "zAllocMore", "Requested size is too large!");

    unsigned nalloc = unsigned(alloc) + unsigned(extra);
    nalloc |= nalloc >> 1;
    nalloc |= nalloc >> 2;
    nalloc |= nalloc >> 4;
    nalloc |= nalloc >> 8;
    nalloc |= nalloc >> 16;
    ++nalloc;
    Z_ASSERT(nalloc > unsigned(alloc + extra));
    return int(nalloc) - extra;
}

namespace {

inline void checkAlignment(size_t alignment)
{
    Z_ASSERT(alignment >= Z_ALIGNOF(ZArrayData) && !(alignment & (alignment - 1)));
}

typedef std::atomic<const void *> RawCopySlot;
static_assert(sizeof(RawCopySlot) == sizeof(void *) && alignof(RawCopySlot) <= alignof(ZArrayData),
              "the copy slot sits right after a header");

inline RawCopySlot *rawCopySlot(const ZArrayData *header)
{
    return reinterpret_cast<RawCopySlot *>(reinterpret_cast<char *>(const_cast<ZArrayData *>(header))
                                           + sizeof(ZArrayData));
}

} // namespace

ZArrayData *ZArrayData::allocate(size_t objectSize, size_t alignment, size_t capacity,
                                 AllocationOptions options) noexcept
{
    checkAlignment(alignment);

    if (!capacity) {
        if (!(options & RawData))
            return (options & Unsharable) ? unsharableEmptyHeader : sharedEmptyHeader;
        auto *header = static_cast<ZArrayData *>(std::malloc(sizeof(ZArrayData) + sizeof(RawCopySlot)));
        if (header) {
            const zuintptr data = (zuintptr(header) + sizeof(ZArrayData) + alignment - 1) & ~(zuintptr(alignment) - 1);
            ZArrayDataOps::initializeHeader(header, 0, zptrdiff(data - zuintptr(header)), options);
            new (rawCopySlot(header)) RawCopySlot(nullptr);
        }
        return header;
    }
    return ZArrayDataOps::allocateBlock(objectSize, alignment, capacity, options);
}

void ZArrayData::deallocate(ZArrayData *data, size_t objectSize, size_t alignment) noexcept
{
    checkAlignment(alignment);
    Z_UNUSED(objectSize);

    if (data == unsharableEmptyHeader)
        return;

    Z_ASSERT_X(!data->ref.isStatic(), "ZArrayData::deallocate", "Static data can not be deleted");
    if (!data->alloc)
        ZArrayDataOps::dropTerminatedRawCopy(data);
    std::free(data);
}

ZArrayData *ZArrayDataOps::reallocateBlock(ZArrayData *header, size_t objectSize, size_t capacity,
                                           ZArrayData::AllocationOptions options) noexcept
{
    Z_ASSERT(header->offset == zptrdiff(sizeof(ZArrayData)));
    if (options & ZArrayData::Grow) {
        capacity = grownCapacity(objectSize, sizeof(ZArrayData), capacity);
        if (!capacity)
            return nullptr;
    }
    const size_t bytes = blockSize(objectSize, sizeof(ZArrayData), capacity);
    if (!bytes || !capacity)
        return nullptr;
    auto *block = static_cast<ZArrayData *>(std::realloc(static_cast<void *>(header), bytes));
    if (block) {
        block->alloc = uint(capacity);
        block->capacityReserved = bool(options & ZArrayData::CapacityReserved);
    }
    return block;
}

const void *ZArrayDataOps::terminatedRawCopy(const ZArrayData *header, size_t objectSize) noexcept
{
    Z_ASSERT(!header->alloc && !header->ref.isStatic());
    RawCopySlot *slot = rawCopySlot(header);
    const void *copy = slot->load(std::memory_order_acquire);
    if (copy)
        return copy;

    // Readers of one const string may get here together: each builds a copy, the
    // first to install it wins and the others free theirs.
    const size_t bytes = blockSize(objectSize, 0, size_t(header->size) + 1u);
    void *mine = bytes ? std::malloc(bytes) : nullptr;
    if (!mine)
        return nullptr;
    std::memcpy(mine, header->data(), bytes - objectSize);
    std::memset(static_cast<char *>(mine) + bytes - objectSize, 0, objectSize);
    if (slot->compare_exchange_strong(copy, mine, std::memory_order_acq_rel, std::memory_order_acquire))
        return mine;
    std::free(mine);
    return copy;
}

void ZArrayDataOps::dropTerminatedRawCopy(ZArrayData *header) noexcept
{
    Z_ASSERT(!header->alloc);
    RawCopySlot *slot = rawCopySlot(header);
    std::free(const_cast<void *>(slot->exchange(nullptr, std::memory_order_acquire)));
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
