// PNG decode and encode of a 4K image: the png handler against libpng's simplified API.
// Both sides use libpng's default compression level and 8-bit blue, green, red, alpha pixels.

#include "peerratio.h"

#include "gui/image/zimage.h"
#include "gui/image/zpnghandler_p.h"
#include "gui/painting/zcolor.h"
#include "corelib/io/zbuffer.h"
#include "corelib/kernel/zvariant.h"

#include <png.h>

#include <cstdlib>
#include <vector>

namespace {

const int kWidth = 3840, kHeight = 2160;

// Smooth gradients with a little noise: compresses like a photograph more than a flat fill.
ZImage testImage()
{
    ZImage image(kWidth, kHeight, ZImage::Format_ARGB32);
    unsigned seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
        ZRgb *line = reinterpret_cast<ZRgb *>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int n = int((seed >> 16) & 7);
            line[x] = zRgba((x / 15 + n) & 0xff, (y / 9 + n) & 0xff, ((x + y) / 24) & 0xff,
                            255 - ((x / 60) & 0x3f));
        }
    }
    return image;
}

// Writes into a buffer the caller sized once, so the peer compresses a single time.
size_t peerEncode(const ZImage &image, std::vector<png_byte> *out)
{
    png_image pi = {};
    pi.version = PNG_IMAGE_VERSION;
    pi.width = png_uint_32(image.width());
    pi.height = png_uint_32(image.height());
    pi.format = PNG_FORMAT_BGRA;
    if (out->empty())
        out->resize(PNG_IMAGE_PNG_SIZE_MAX(pi));
    png_alloc_size_t size = out->size();
    if (!png_image_write_to_memory(&pi, out->data(), &size, 0, image.constBits(),
                                   image.bytesPerLine(), nullptr))
        std::abort();
    return size;
}

void peerDecode(const ZByteArray &bytes, std::vector<png_byte> *pixels)
{
    png_image pi = {};
    pi.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&pi, bytes.constData(), size_t(bytes.size())))
        std::abort();
    pi.format = PNG_FORMAT_BGRA;
    pixels->resize(PNG_IMAGE_SIZE(pi));
    if (!png_image_finish_read(&pi, nullptr, pixels->data(), 0, nullptr))
        std::abort();
}

void BM_PngDecodeVsLibpng(benchmark::State &state)
{
    std::vector<png_byte> encoded;
    const size_t size = peerEncode(testImage(), &encoded);
    const ZByteArray file(reinterpret_cast<const char *>(encoded.data()), int(size));
    ZoBench::PeerRatio ratio;
    std::vector<png_byte> pixels;
    for (auto _ : state) {
        ratio.ours([&] {
            ZByteArray copy = file;
            ZBuffer buffer(&copy);
            buffer.open(ZIODevice::ReadOnly);
            ZPngHandler handler;
            handler.setDevice(&buffer);
            ZImage image;
            if (!handler.read(&image) || image.width() != kWidth)
                std::abort();
            benchmark::DoNotOptimize(image.constBits());
        });
        ratio.peer([&] {
            peerDecode(file, &pixels);
            benchmark::DoNotOptimize(pixels.data());
        });
    }
    ratio.report(state);
}
BENCHMARK(BM_PngDecodeVsLibpng)->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_PngEncodeVsLibpng(benchmark::State &state)
{
    const ZImage image = testImage();
    ZoBench::PeerRatio ratio;
    std::vector<png_byte> peerOut;
    for (auto _ : state) {
        ratio.ours([&] {
            ZByteArray out;
            ZBuffer buffer(&out);
            buffer.open(ZIODevice::WriteOnly);
            ZPngHandler handler;
            handler.setDevice(&buffer);
            handler.setOption(ZImageIOHandler::Quality, -1);
            if (!handler.write(image))
                std::abort();
            benchmark::DoNotOptimize(out.constData());
        });
        ratio.peer([&] {
            benchmark::DoNotOptimize(peerEncode(image, &peerOut));
        });
    }
    ratio.report(state);
}
BENCHMARK(BM_PngEncodeVsLibpng)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
