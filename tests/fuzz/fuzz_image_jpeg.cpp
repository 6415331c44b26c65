// The jpeg handler on arbitrary bytes. The first byte picks the probes asked before the
// read; the rest is the file. A successful read must give a complete image of the size the
// header gave, the same result again, and libjpeg must never end the process.

#include "fuzz_common.h"

#include "gui/image/zimage.h"
#include "zjpeghandler_p.h"
#include "corelib/io/zbuffer.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zsize.h"

#include <cstdint>

namespace {

bool readJpeg(const ZByteArray &bytes, uint8_t options, ZImage *image, ZSize *headerSize)
{
    ZByteArray copy = bytes;
    ZBuffer buffer(&copy);
    buffer.open(ZIODevice::ReadOnly);
    ZJpegHandler handler;
    handler.setDevice(&buffer);
    if (options & 1)
        (void)handler.option(ZImageIOHandler::ImageFormat);
    if (options & 2)
        (void)handler.canRead();
    *headerSize = handler.option(ZImageIOHandler::Size).toSize();
    // Keep decoded sizes small enough for the fuzzer's memory limit.
    if (zint64(headerSize->width()) * headerSize->height() > (zint64(1) << 22))
        return false;
    return handler.read(image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const uint8_t options = in.byte();
    const ZByteArray bytes = in.rest();

    ZImage first, second;
    ZSize size1, size2;
    const bool ok = readJpeg(bytes, options, &first, &size1);
    FUZZ_CHECK(ok == readJpeg(bytes, options, &second, &size2));
    if (ok) {
        FUZZ_CHECK(!first.isNull());
        FUZZ_CHECK(first == second);
        FUZZ_CHECK(first.size() == size1);
        if (first.format() == ZImage::Format_Indexed8)
            FUZZ_CHECK(first.colorCount() == 256);
    }
    return 0;
}
