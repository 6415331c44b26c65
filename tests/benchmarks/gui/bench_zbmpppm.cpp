// BMP and PPM decoding of a 1024 x 1024 image from memory. No C decoder of either format
// ships with the system, so the peer is the floor: a plain copy of the file's pixel bytes.

#include "peerratio.h"

#include "corelib/io/zbuffer.h"
#include "gui/image/zbmphandler_p.h"
#include "gui/image/zimage.h"
#include "gui/image/zppmhandler_p.h"
#include "gui/painting/zcolor.h"

#include <cstring>
#include <vector>

namespace {

constexpr int Side = 1024;

ZImage sample()
{
    ZImage image(Side, Side, ZImage::Format_RGB32);
    for (int y = 0; y < Side; ++y) {
        ZRgb *line = reinterpret_cast<ZRgb *>(image.scanLine(y));
        for (int x = 0; x < Side; ++x)
            line[x] = zRgb(x & 0xff, y & 0xff, (x * y) & 0xff);
    }
    return image;
}

template <typename Handler>
ZByteArray encoded(Handler &handler)
{
    ZByteArray bytes;
    ZBuffer buffer(&bytes);
    buffer.open(ZIODevice::WriteOnly);
    handler.setDevice(&buffer);
    if (!handler.write(sample()))
        return ZByteArray();
    return bytes;
}

template <typename Handler>
void decodeVsCopy(benchmark::State &state, const ZByteArray &file)
{
    if (file.isEmpty()) {
        state.SkipWithError("encoding failed");
        return;
    }
    // Every pixel is 3 bytes in both files; the floor copies just those.
    const size_t pixelBytes = size_t(Side) * Side * 3;
    std::vector<char> floor(pixelBytes);
    const char *pixels = file.constData() + (file.size() - zint64(pixelBytes));
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            ZByteArray copy = file;
            ZBuffer buffer(&copy);
            buffer.open(ZIODevice::ReadOnly);
            Handler handler;
            handler.setDevice(&buffer);
            ZImage image;
            if (!handler.read(&image) || image.width() != Side)
                state.SkipWithError("decoding failed");
            benchmark::DoNotOptimize(image.constBits());
        });
        ratio.peer([&] {
            std::memcpy(floor.data(), pixels, pixelBytes);
            benchmark::DoNotOptimize(floor.data());
            benchmark::ClobberMemory();
        });
    }
    ratio.report(state);
}

void BM_BmpDecodeVsCopy(benchmark::State &state)
{
    ZBmpHandler writer;
    decodeVsCopy<ZBmpHandler>(state, encoded(writer));
}
BENCHMARK(BM_BmpDecodeVsCopy)->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_PpmDecodeVsCopy(benchmark::State &state)
{
    ZPpmHandler writer;
    decodeVsCopy<ZPpmHandler>(state, encoded(writer));
}
BENCHMARK(BM_PpmDecodeVsCopy)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
