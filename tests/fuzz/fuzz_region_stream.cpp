// The region stream reader from untrusted bytes. The first byte picks the stream version and
// byte order. Whatever decodes keeps the banding rules, and writes and reads back equal.

#include "fuzz_common.h"

#include "corelib/io/zdatastream.h"
#include "gui/painting/zregion.h"

#include <cstdint>

namespace {

void checkBands(const ZRegion &r)
{
    const ZVector<ZRect> rects = r.rects();
    FUZZ_CHECK(rects.size() == r.rectCount());
    FUZZ_CHECK(rects.isEmpty() == r.isEmpty());
    for (int i = 0; i < rects.size(); ++i) {
        const ZRect &x = rects.at(i);
        FUZZ_CHECK(x.left() <= x.right() && x.top() <= x.bottom());
        if (i == 0)
            continue;
        const ZRect &p = rects.at(i - 1);
        if (x.top() == p.top()) {
            FUZZ_CHECK(x.bottom() == p.bottom() && zint64(p.right()) + 1 < x.left());
        } else {
            FUZZ_CHECK(x.top() > p.bottom());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    const int version = data[0] & 1 ? 1 : int(ZDataStream::CurrentVersion);
    const ZDataStream::ByteOrder order =
        data[0] & 2 ? ZDataStream::LittleEndian : ZDataStream::BigEndian;
    const ZByteArray input(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    fuzzSilenceMessages();

    ZRegion region;
    ZDataStream in(input);
    in.setVersion(version);
    in.setByteOrder(order);
    in >> region;
    checkBands(region);

    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out.setVersion(version);
        out.setByteOrder(order);
        out << region;
    }
    ZRegion again;
    ZDataStream back(bytes);
    back.setVersion(version);
    back.setByteOrder(order);
    back >> again;
    FUZZ_CHECK(back.status() == ZDataStream::Ok);
    checkBands(again);
    // Version 1 keeps 16-bit coordinates only; later ones must give back the same pixels.
    if (version != 1)
        FUZZ_CHECK(again.xored(region).isEmpty());
    return 0;
}
