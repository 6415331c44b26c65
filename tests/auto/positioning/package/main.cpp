#include <corelib/text/zstring.h>
#include <positioning/zgeocoordinate.h>

#include <cstdio>

int main()
{
    const ZGeoCoordinate brisbane(-27.46758, 153.02789, 28.1);
    const ZString text = brisbane.toString(ZGeoCoordinate::DecimalDegrees);
    const double metres = ZGeoCoordinate(0, 0).distanceTo(ZGeoCoordinate(1, 0));
    if (text != ZString::fromUtf8("-27.46758\xc2\xb0, 153.02789\xc2\xb0, 28.1m") || metres < 111195 || metres > 111196) {
        std::fprintf(stderr, "wrong result: %s %f\n", text.toUtf8().constData(), metres);
        return 1;
    }
    std::puts("ok");
    return 0;
}
