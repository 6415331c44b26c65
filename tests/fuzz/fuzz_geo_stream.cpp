// Stream forms of the geographic values from untrusted bytes. A value that reads cleanly
// writes again, and that writing reads back to an equal value.

#include "fuzz_common.h"

#include "corelib/io/zdatastream.h"
#include "positioning/zgeocoordinate.h"
#include "positioning/zgeopositioninfo.h"
#include "positioning/zgeoshape.h"

#include <cstdint>

namespace {

template <typename T>
void roundTrip(const ZByteArray &input, bool compare)
{
    T value;
    ZDataStream in(input);
    in >> value;
    if (in.status() != ZDataStream::Ok)
        return;
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out << value;
    }
    T again;
    ZDataStream in2(bytes);
    in2 >> again;
    FUZZ_CHECK(in2.status() == ZDataStream::Ok);
    if (compare)
        FUZZ_CHECK(again == value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const ZByteArray input(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    switch (data[0] % 3) {
    case 0:
        roundTrip<ZGeoCoordinate>(input, true);
        break;
    case 1:
        // Shapes compare their coordinates with a tolerance, and NaN radii never equal.
        roundTrip<ZGeoShape>(input, false);
        break;
    default:
        // Attribute values compare exactly, so NaN never equals itself.
        roundTrip<ZGeoPositionInfo>(input, false);
        break;
    }
    return 0;
}
