// The png handler on arbitrary bytes. The first byte picks the options (a scaled size,
// screen gamma); the rest is the file. A successful read must give a complete image and
// the same result again.

#include "fuzz_common.h"

#include "gui/image/zimage.h"
#include "gui/image/zpnghandler_p.h"
#include "corelib/io/zbuffer.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zsize.h"

#include <cstdint>

namespace {

bool readPng(const ZByteArray &bytes, uint8_t options, ZImage *image)
{
    ZByteArray copy = bytes;
    ZBuffer buffer(&copy);
    buffer.open(ZIODevice::ReadOnly);
    ZPngHandler handler;
    handler.setDevice(&buffer);
    if (options & 1)
        handler.setOption(ZImageIOHandler::ScaledSize, ZSize(1 + (options >> 4), 1 + ((options >> 1) & 7)));
    if (options & 0x80)
        handler.setOption(ZImageIOHandler::Gamma, 1.0f);
    if (options & 0x40)
        (void)handler.option(ZImageIOHandler::ImageFormat);
    return handler.read(image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const uint8_t options = in.byte();
    const ZByteArray bytes = in.rest();
    // Keep decoded sizes small enough for the fuzzer's memory limit.
    if (bytes.size() >= 24) {
        const auto be32 = [&](int at) {
            return uint64_t(uchar(bytes.at(at))) << 24 | uint64_t(uchar(bytes.at(at + 1))) << 16
                | uint64_t(uchar(bytes.at(at + 2))) << 8 | uint64_t(uchar(bytes.at(at + 3)));
        };
        if (be32(16) * be32(20) > (uint64_t(1) << 22))
            return 0;
    }

    ZImage first, second;
    const bool ok = readPng(bytes, options, &first);
    FUZZ_CHECK(ok == readPng(bytes, options, &second));
    if (ok) {
        FUZZ_CHECK(!first.isNull());
        FUZZ_CHECK(first == second);
        // Every index must name an entry of the colour table.
        if (first.format() == ZImage::Format_Indexed8) {
            for (int y = 0; y < first.height(); ++y)
                for (int x = 0; x < first.width(); ++x)
                    FUZZ_CHECK(first.pixelIndex(x, y) < first.colorCount());
        }
    }
    return 0;
}
