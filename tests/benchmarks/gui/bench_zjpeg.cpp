// JPEG decode and encode of a 4K image through the "jpeg" plug-in (reader and writer on an
// in-memory buffer) against libjpeg-turbo driven directly with the same settings.
#include "../peerratio.h"

#include "corelib/io/zbuffer.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/text/zstringlist.h"
#include "gui/image/zimage.h"
#include "gui/image/zimagereader.h"
#include "gui/image/zimagewriter.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

// Set before the reader's and writer's loaders exist: they scan the paths when first used.
struct PluginPath
{
    PluginPath() { ZCoreApplication::setLibraryPaths(ZStringList() << ZString::fromUtf8(ZO_BENCH_JPEG_PLUGIN_DIR)); }
};
const PluginPath pluginPath;

constexpr int Width = 3840;
constexpr int Height = 2160;

ZImage photoLike()
{
    ZImage image(Width, Height, ZImage::Format_RGB32);
    unsigned seed = 1;
    for (int y = 0; y < Height; ++y) {
        uint *line = reinterpret_cast<uint *>(image.scanLine(y));
        for (int x = 0; x < Width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int n = int((seed >> 16) & 15);
            line[x] = zRgb((x / 15 + n) & 255, (y / 9 + n) & 255, ((x + y) / 24 + n) & 255);
        }
    }
    return image;
}

std::vector<uchar> rgbOf(const ZImage &image)
{
    std::vector<uchar> out;
    out.reserve(size_t(Width) * Height * 3);
    for (int y = 0; y < Height; ++y) {
        const uint *line = reinterpret_cast<const uint *>(image.scanLine(y));
        for (int x = 0; x < Width; ++x)
            out.insert(out.end(), {uchar(zRed(line[x])), uchar(zGreen(line[x])), uchar(zBlue(line[x]))});
    }
    return out;
}

ZByteArray oursEncode(const ZImage &image)
{
    ZByteArray out;
    ZBuffer buffer(&out);
    buffer.open(ZIODevice::WriteOnly);
    ZImageWriter writer(&buffer, "jpeg");
    writer.setQuality(75);
    if (!writer.write(image))
        std::abort();
    return out;
}

ZImage oursDecode(const ZByteArray &bytes)
{
    ZByteArray copy = bytes;
    ZBuffer buffer(&copy);
    buffer.open(ZIODevice::ReadOnly);
    ZImageReader reader(&buffer, "jpeg");
    return reader.read();
}

size_t peerEncode(const std::vector<uchar> &rgb)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    uchar *out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = Width;
    cinfo.image_height = Height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 75, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uchar *>(rgb.data() + size_t(cinfo.next_scanline) * Width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    free(out);
    return size;
}

void peerDecode(const ZByteArray &bytes, std::vector<uchar> *rgb)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const uchar *>(bytes.constData()), (unsigned long)bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    rgb->resize(size_t(cinfo.output_width) * cinfo.output_height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = rgb->data() + size_t(cinfo.output_scanline) * cinfo.output_width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

void BM_JpegDecode4KVsLibjpeg(benchmark::State &state)
{
    const ZByteArray bytes = oursEncode(photoLike());
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            const ZImage image = oursDecode(bytes);
            if (image.width() != Width)
                std::abort();
            benchmark::DoNotOptimize(image.constScanLine(0));
        });
        // A fresh buffer each round, as our reader returns a fresh image.
        ratio.peer([&] {
            std::vector<uchar> rgb;
            peerDecode(bytes, &rgb);
            benchmark::DoNotOptimize(rgb.data());
        });
    }
    ratio.report(state);
}
BENCHMARK(BM_JpegDecode4KVsLibjpeg)->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_JpegEncode4KVsLibjpeg(benchmark::State &state)
{
    const ZImage image = photoLike();
    const std::vector<uchar> rgb = rgbOf(image);
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { benchmark::DoNotOptimize(oursEncode(image).size()); });
        ratio.peer([&] { benchmark::DoNotOptimize(peerEncode(rgb)); });
    }
    ratio.report(state);
}
BENCHMARK(BM_JpegEncode4KVsLibjpeg)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
