#include "corelib/global/zglobal.h"
#include "corelib/tools/zarraydata.h"
#include "greeter.h"

#include <cstdio>

int main()
{
    ZArrayData *d = ZArrayData::allocate(sizeof(int), 8, 10, ZArrayData::Grow);
    if (!d)
        return 1;
    std::printf("Zo %s: room for %u ints\n", zVersion(), unsigned(d->alloc));
    ZArrayData::deallocate(d, sizeof(int), 8);

    const ZMetaObject &mo = Greeter::staticMetaObject;
    const int index = mo.indexOfMethod("greet(int)");
    std::printf("%s has %d method(s); greet(int) is method %d\n", mo.className(), mo.methodCount(), index);
    return index == 0 ? 0 : 1;
}
