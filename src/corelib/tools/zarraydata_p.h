#ifndef ZARRAYDATA_P_H
#define ZARRAYDATA_P_H

#include "corelib/tools/zarraydata.h"

#include <cstdint>
#include <cstdlib>

// The one allocation path of contiguous arrays. ZArrayData::allocate and the array
// classes that set up their own blocks (strings and byte arrays on their hot paths,
// in-place reallocation) all size and fill a block through these helpers:
//  1. Every size step is checked: capacity in the 31-bit alloc field, element bytes
//     and header + padding + elements in size_t, the block within PTRDIFF_MAX. A
//     failed check is an allocation failure (null), decided before malloc.
//  2. Growth applies zAllocMore only inside its domain (bytes + header below 2^30);
//     a larger request fails instead of being narrowed to int.
//  3. A RawData header is followed by one pointer slot: a terminated copy of the
//     borrowed elements, made on demand and freed with the header. Allocated headers
//     with alloc 0 are exactly the RawData ones.

namespace ZArrayDataOps {

constexpr size_t MaxCapacity = 0x7fffffff; // the alloc bit-field
constexpr size_t GrowthLimit = size_t(1) << 30;

// Bytes of a block holding headerSize bytes and capacity elements; 0 when it cannot exist.
inline size_t blockSize(size_t objectSize, size_t headerSize, size_t capacity) noexcept
{
    size_t elements;
    size_t total;
    if (capacity > MaxCapacity || __builtin_mul_overflow(objectSize, capacity, &elements)
            || __builtin_add_overflow(headerSize, elements, &total) || total > size_t(PTRDIFF_MAX))
        return 0;
    return total;
}

// The capacity the growth rule gives for at least capacity elements; 0 past its domain.
inline size_t grownCapacity(size_t objectSize, size_t headerSize, size_t capacity) noexcept
{
    size_t bytes;
    if (objectSize == 0 || headerSize >= GrowthLimit || __builtin_mul_overflow(objectSize, capacity, &bytes)
            || bytes >= GrowthLimit - headerSize)
        return 0;
    return size_t(zAllocMore(int(bytes), int(headerSize))) / objectSize;
}

// Header bytes before the elements: room to align them unless they live elsewhere.
inline size_t headerSize(size_t alignment, ZArrayData::AllocationOptions options) noexcept
{
    size_t size = sizeof(ZArrayData);
    if (!(options & ZArrayData::RawData))
        size += alignment - alignof(ZArrayData);
    return size;
}

inline void initializeHeader(ZArrayData *header, size_t capacity, zptrdiff offset,
                             ZArrayData::AllocationOptions options) noexcept
{
    if (options & ZArrayData::Unsharable)
        header->ref.initializeUnsharable();
    else
        header->ref.initializeOwned();
    header->size = 0;
    header->alloc = uint(capacity);
    header->capacityReserved = bool(options & ZArrayData::CapacityReserved);
    header->offset = offset;
}

// A new block for capacity (> 0) elements, not RawData; null when it cannot be had.
// Inline so that callers with constant sizes pay no option handling.
inline ZArrayData *allocateBlock(size_t objectSize, size_t alignment, size_t capacity,
                                 ZArrayData::AllocationOptions options) noexcept
{
    const size_t header = headerSize(alignment, options);
    if (options & ZArrayData::Grow) {
        capacity = grownCapacity(objectSize, header, capacity);
        if (!capacity)
            return nullptr;
    }
    const size_t bytes = blockSize(objectSize, header, capacity);
    if (!bytes)
        return nullptr;
    auto *block = static_cast<ZArrayData *>(std::malloc(bytes));
    if (block) {
        const zuintptr data = (zuintptr(block) + sizeof(ZArrayData) + alignment - 1) & ~(zuintptr(alignment) - 1);
        initializeHeader(block, capacity, zptrdiff(data - zuintptr(block)), options);
    }
    return block;
}

// Resizes the block of an owned, unshared header whose elements follow it at
// sizeof(ZArrayData) (alignment up to 8) to capacity elements, keeping its content.
// alloc and capacityReserved are set from capacity and options (Grow applies the
// growth rule). Returns null and leaves the header untouched on failure.
ZArrayData *reallocateBlock(ZArrayData *header, size_t objectSize, size_t capacity,
                          ZArrayData::AllocationOptions options) noexcept;

// The borrowed elements of a RawData header followed by a zero element, in a block
// kept with the header; the same block for every caller, also on concurrent first use.
// Null when it cannot be allocated.
const void *terminatedRawCopy(const ZArrayData *header, size_t objectSize) noexcept;

// Frees the copy above before the owner of an unshared RawData header changes it in place.
void dropTerminatedRawCopy(ZArrayData *header) noexcept;

} // namespace ZArrayDataOps

#endif // ZARRAYDATA_P_H
