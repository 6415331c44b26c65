// Windows bitmaps from untrusted bytes: the handler must not fault, must agree with the
// size it reports, and what it read must write and read back to the same colours.

#include "fuzz_common.h"

#include "corelib/io/zbuffer.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zsize.h"
#include "gui/image/zbmphandler_p.h"
#include "gui/image/zimage.h"
#include "gui/painting/zcolor.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    ZBuffer buf;
    buf.setData(reinterpret_cast<const char *>(data), int(size));
    buf.open(ZIODevice::ReadOnly);
    ZBmpHandler handler;
    handler.setDevice(&buf);
    const ZSize header = handler.option(ZImageIOHandler::Size).toSize();
    // Large but valid sizes only cost time.
    if (!header.isValid() || zint64(header.width()) * header.height() > 4096 * 4096)
        return 0;
    ZImage image;
    if (!handler.read(&image))
        return 0;
    FUZZ_CHECK(image.size() == header);

    ZByteArray written;
    {
        ZBuffer out(&written);
        out.open(ZIODevice::WriteOnly);
        ZBmpHandler writer;
        writer.setDevice(&out);
        FUZZ_CHECK(writer.write(image));
    }
    ZBuffer in(&written);
    in.open(ZIODevice::ReadOnly);
    ZBmpHandler reader;
    reader.setDevice(&in);
    ZImage again;
    FUZZ_CHECK(reader.read(&again));
    FUZZ_CHECK(again.size() == image.size());
    // An index past the colour table reads as transparent black but is written as the index it
    // is, so such a file has no colour to keep: only the size is compared.
    if (image.depth() <= 8) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelIndex(x, y) >= image.colorCount())
                    return 0;
    }
    // Written bitmaps carry no alpha.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            FUZZ_CHECK((again.pixel(x, y) & 0xffffff) == (image.pixel(x, y) & 0xffffff));
    return 0;
}
