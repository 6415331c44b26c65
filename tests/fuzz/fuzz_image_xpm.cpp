// X pixmaps from untrusted bytes: the handler must not fault, must agree with the size it
// reports, and what it read must write and read back to the same pixels.

#include "fuzz_common.h"

#include "corelib/io/zbuffer.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zsize.h"
#include "gui/image/zimage.h"
#include "gui/image/zxpmhandler_p.h"
#include "gui/painting/zcolor.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    ZBuffer buf;
    buf.setData(reinterpret_cast<const char *>(data), int(size));
    buf.open(ZIODevice::ReadOnly);
    ZXpmHandler handler;
    handler.setDevice(&buf);
    const ZVariant sizeOption = handler.option(ZImageIOHandler::Size);
    const ZSize header = sizeOption.toSize();
    // Large but valid sizes only cost time.
    if (sizeOption.isValid() && zint64(header.width()) * header.height() > 1024 * 1024)
        return 0;
    ZImage image;
    if (!handler.read(&image))
        return 0;
    FUZZ_CHECK(image.size() == header);

    const ZImage argb = image.convertToFormat(ZImage::Format_ARGB32);
    ZByteArray written;
    {
        ZBuffer out(&written);
        out.open(ZIODevice::WriteOnly);
        ZXpmHandler writer;
        writer.setDevice(&out);
        FUZZ_CHECK(writer.write(argb));
    }
    ZBuffer in(&written);
    in.open(ZIODevice::ReadOnly);
    ZXpmHandler reader;
    reader.setDevice(&in);
    ZImage again;
    FUZZ_CHECK(reader.read(&again));
    FUZZ_CHECK(again.size() == image.size());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const ZRgb a = again.pixel(x, y);
            const ZRgb b = argb.pixel(x, y);
            FUZZ_CHECK(a == b || (zAlpha(a) == 0 && zAlpha(b) == 0));
        }
    return 0;
}
