// Portable bitmaps, grey and pixel maps from untrusted bytes: the handler must not fault,
// must agree with the size and format it reports, and what it read must write in its own
// type and read back to the same pixels.

#include "fuzz_common.h"

#include "corelib/io/zbuffer.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zsize.h"
#include "gui/image/zimage.h"
#include "gui/image/zppmhandler_p.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    ZBuffer buf;
    buf.setData(reinterpret_cast<const char *>(data), int(size));
    buf.open(ZIODevice::ReadOnly);
    ZPpmHandler handler;
    handler.setDevice(&buf);
    if (!handler.canRead())
        return 0;
    const ZSize header = handler.option(ZImageIOHandler::Size).toSize();
    // Large but valid sizes only cost time.
    if (!header.isValid() || zint64(header.width()) * header.height() > 4096 * 4096)
        return 0;
    const int format = handler.option(ZImageIOHandler::ImageFormat).toInt();
    ZImage image;
    if (!handler.read(&image))
        return 0;
    FUZZ_CHECK(image.size() == header);
    FUZZ_CHECK(int(image.format()) == format);

    ZByteArray written;
    {
        ZBuffer out(&written);
        out.open(ZIODevice::WriteOnly);
        ZPpmHandler writer;
        writer.setDevice(&out);
        writer.setOption(ZImageIOHandler::SubType, handler.format());
        FUZZ_CHECK(writer.write(image));
    }
    ZBuffer in(&written);
    in.open(ZIODevice::ReadOnly);
    ZPpmHandler reader;
    reader.setDevice(&in);
    ZImage again;
    FUZZ_CHECK(reader.read(&again));
    FUZZ_CHECK(again.size() == image.size());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            FUZZ_CHECK(again.pixel(x, y) == image.pixel(x, y));
    return 0;
}
