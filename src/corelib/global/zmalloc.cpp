#include "corelib/global/zglobal.h"

#include <cstdlib>
#include <cstring>

void *zMalloc(size_t size)
{
    return std::malloc(size);
}

void zFree(void *ptr)
{
    std::free(ptr);
}

void *zRealloc(void *ptr, size_t size)
{
    return std::realloc(ptr, size);
}

void *zMallocAligned(size_t size, size_t alignment)
{
    return zReallocAligned(nullptr, size, 0, alignment);
}

// The word right before an aligned block holds the real start of the allocation.
void *zReallocAligned(void *oldptr, size_t newsize, size_t oldsize, size_t alignment)
{
    void *actualptr = oldptr ? static_cast<void **>(oldptr)[-1] : nullptr;
    if (alignment <= sizeof(void *)) {
        void **newptr = static_cast<void **>(std::realloc(actualptr, newsize + sizeof(void *)));
        if (!newptr)
            return nullptr;
        if (newptr == actualptr)
            return oldptr;
        *newptr = newptr;
        return newptr + 1;
    }

    // Remember where the kept bytes were inside the old block: realloc may move the
    // block, and the new aligned start may lie at another distance from it.
    const zptrdiff oldoffset = oldptr ? static_cast<char *>(oldptr) - static_cast<char *>(actualptr) : 0;
    void *real = std::realloc(actualptr, newsize + alignment);
    if (!real)
        return nullptr;
    const zuintptr faligned = (zuintptr(real) + alignment) & ~(zuintptr(alignment) - 1);
    void **result = reinterpret_cast<void **>(faligned);
    if (oldptr) {
        const zptrdiff newoffset = reinterpret_cast<char *>(result) - static_cast<char *>(real);
        if (newoffset != oldoffset)
            std::memmove(result, static_cast<char *>(real) + oldoffset, zMin(oldsize, newsize));
    }
    result[-1] = real;
    return result;
}

void zFreeAligned(void *ptr)
{
    if (!ptr)
        return;
    std::free(static_cast<void **>(ptr)[-1]);
}
