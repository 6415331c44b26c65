#include <corelib/kernel/zvariant.h>
#include <gui/painting/zpolygon.h>

#include <cstdio>

int main()
{
    // The library's variant handler must be installed by loading it.
    const ZPolygon square(ZRect(0, 0, 10, 10));
    const ZVariant v = ZVariant::fromValue(square);
    if (v.userType() != 71 || v.value<ZPolygon>() != square
        || !square.containsPoint(ZPoint(5, 5), Zo::OddEvenFill)) {
        std::fprintf(stderr, "wrong result: type %d\n", v.userType());
        return 1;
    }
    std::puts("ok");
    return 0;
}
