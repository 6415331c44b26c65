#ifndef ZCONTIGUOUSCACHE_H
#define ZCONTIGUOUSCACHE_H

#include "corelib/global/zglobal.h"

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

#endif // ZCONTIGUOUSCACHE_H
