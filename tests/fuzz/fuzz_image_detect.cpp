// Image format detection on untrusted bytes: every probe must leave the device where it
// found it, and the handler that detection picks must read the same pixels twice.

#include "fuzz_common.h"

#include "corelib/io/zbuffer.h"
#include "gui/image/zimage.h"
#include "gui/image/zimagereader.h"

#include <cstdint>

namespace {

const char *const names[] = {"", "png", "bmp", "dib", "ppm", "pgmraw", "xbm", "xpm", "BMP", "unknown"};

ZImage readOnce(const ZByteArray &bytes, const ZByteArray &format, bool fromContent)
{
    ZBuffer buffer;
    buffer.setData(bytes);
    buffer.open(ZIODevice::ReadOnly);
    ZImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(fromContent);
    return reader.read();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput input(data, size);
    const uint8_t control = input.byte();
    const int skip = input.byte() % 4;
    const ZByteArray bytes = input.bytes(input.remaining());

    ZBuffer buffer;
    buffer.setData(bytes);
    buffer.open(ZIODevice::ReadOnly);
    buffer.seek(zMin(skip, int(bytes.size())));
    const zint64 start = buffer.pos();
    const ZByteArray detected = ZImageReader::imageFormat(&buffer);
    FUZZ_CHECK(buffer.pos() == start);
    {
        ZImageReader reader(&buffer);
        const bool readable = reader.canRead();
        FUZZ_CHECK(buffer.pos() == start);
        FUZZ_CHECK(readable == !detected.isEmpty());
    }

    const ZByteArray format(names[control % (sizeof(names) / sizeof(names[0]))]);
    const bool fromContent = control & 0x80;
    const ZImage first = readOnce(bytes, format, fromContent);
    const ZImage second = readOnce(bytes, format, fromContent);
    FUZZ_CHECK(first.isNull() == second.isNull());
    FUZZ_CHECK(first == second);
    return 0;
}
