#include "corelib/global/zglobal.h"
#include "corelib/tools/zarraydata.h"

#include <cstdio>

int main()
{
    ZArrayData *d = ZArrayData::allocate(sizeof(int), 8, 10, ZArrayData::Grow);
    if (!d)
        return 1;
    std::printf("Zo %s: room for %u ints\n", zVersion(), unsigned(d->alloc));
    ZArrayData::deallocate(d, sizeof(int), 8);
    return 0;
}
