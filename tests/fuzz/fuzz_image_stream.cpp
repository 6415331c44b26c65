// Images from data streams of every version. Whatever reads must stream out again, and
// that form must read back to an image of the same size.

#include "fuzz_common.h"

#include "corelib/io/zdatastream.h"
#include "gui/image/zimage.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput input(data, size);
    const int version = input.byte() % 20 + 1;
    const ZByteArray bytes = input.bytes(input.remaining());

    ZImage image;
    ZDataStream in(bytes);
    in.setVersion(version);
    in >> image;
    if (image.isNull())
        return 0;

    ZByteArray written;
    {
        ZDataStream out(&written, ZIODevice::WriteOnly);
        out.setVersion(version);
        out << image;
    }
    const int marker = version >= 5 ? 4 : 0;
    // Nothing beyond the marker means the writer has no handler for the stream's format.
    if (written.size() <= marker)
        return 0;
    ZImage again;
    ZDataStream in2(written);
    in2.setVersion(version);
    in2 >> again;
    FUZZ_CHECK(!again.isNull());
    FUZZ_CHECK(again.size() == image.size());
    return 0;
}
