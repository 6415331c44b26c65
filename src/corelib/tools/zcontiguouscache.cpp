#include "corelib/tools/zcontiguouscache.h"

ZContiguousCacheData *ZContiguousCacheData::allocateData(int size, int alignment)
{
    return static_cast<ZContiguousCacheData *>(zMallocAligned(size_t(size), size_t(alignment)));
}

void ZContiguousCacheData::freeData(ZContiguousCacheData *data)
{
    zFreeAligned(data);
}
