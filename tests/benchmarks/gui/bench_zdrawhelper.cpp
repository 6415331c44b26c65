// Span functions on 2048-pixel runs of a premultiplied image against pixman compositing the same
// rectangle into the same buffer: an opaque solid fill, a translucent solid source-over and a
// source-over blend of an image.

#include "gui/image/zimage.h"
#include "gui/painting/zdrawhelper_p.h"
#include "gui/painting/zpainter.h"
#include "peerratio.h"

#include <pixman.h>

#include <vector>

namespace {

constexpr int W = 2048, H = 512;
constexpr int Batch = 64; // spans per call, as a rasteriser hands them over

struct Buffers
{
    std::vector<unsigned int> dest = std::vector<unsigned int>(std::size_t(W) * H, 0xff336699u);
    std::vector<unsigned int> src = std::vector<unsigned int>(std::size_t(W) * H);
    ZImage image{reinterpret_cast<uchar *>(dest.data()), W, H, W * 4,
                 ZImage::Format_ARGB32_Premultiplied};
    ZImage texture{reinterpret_cast<const uchar *>(src.data()), W, H, W * 4,
                   ZImage::Format_ARGB32_Premultiplied};
    ZRasterBuffer rb;
    std::vector<ZO_FT_Span> spans;
    pixman_image_t *pd;
    pixman_image_t *ps;

    Buffers()
    {
        for (std::size_t i = 0; i < src.size(); ++i) {
            const unsigned int v = unsigned(i) * 2654435761u;
            const unsigned int a = v >> 24;
            src[i] = (a << 24) | (((v & 0xff) * a / 255) << 16) | ((((v >> 8) & 0xff) * a / 255) << 8)
                     | (((v >> 16) & 0xff) * a / 255);
        }
        rb.prepare(&image);
        for (int y = 0; y < H; ++y)
            spans.push_back({0, (unsigned short)W, short(y), 255});
        pd = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, dest.data(), W * 4);
        ps = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, src.data(), W * 4);
    }
    ~Buffers()
    {
        pixman_image_unref(pd);
        pixman_image_unref(ps);
    }
    void spanBatches(ZSpanFunc f, ZSpanData *data)
    {
        for (int i = 0; i < H; i += Batch)
            f(Batch, spans.data() + i, data);
    }
};

void solid(benchmark::State &state, unsigned int colour)
{
    Buffers b;
    b.rb.compositionMode = ZPainter::CompositionMode_SourceOver;
    ZSpanData data;
    data.rasterBuffer = &b.rb;
    data.type = ZSpanData::Solid;
    data.solidColor = colour;
    pixman_color_t pc = {uint16_t(((colour >> 16) & 0xff) * 257), uint16_t(((colour >> 8) & 0xff) * 257),
                         uint16_t((colour & 0xff) * 257), uint16_t((colour >> 24) * 257)};
    pixman_image_t *fill = pixman_image_create_solid_fill(&pc);
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { b.spanBatches(b.rb.drawHelper->blendSolid, &data); });
        ratio.peer([&] { pixman_image_composite32(PIXMAN_OP_OVER, fill, nullptr, b.pd, 0, 0, 0, 0, 0, 0, W, H); });
        benchmark::DoNotOptimize(b.dest.data());
    }
    pixman_image_unref(fill);
    ratio.report(state);
}

void BM_SolidFill(benchmark::State &state) { solid(state, 0xff2060a0u); }
void BM_SolidSourceOver(benchmark::State &state) { solid(state, 0x80102030u); }

void BM_SourceOverBlend(benchmark::State &state)
{
    Buffers b;
    b.rb.compositionMode = ZPainter::CompositionMode_SourceOver;
    ZSpanData data;
    data.rasterBuffer = &b.rb;
    data.type = ZSpanData::Texture;
    data.texture = ZTextureData{b.texture.constBits(), W, H, 0, 0, W, H, W * 4,
                                ZImage::Format_ARGB32_Premultiplied, nullptr, true,
                                ZTextureData::Plain, 256};
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { b.spanBatches(blendSourceGeneric, &data); });
        ratio.peer([&] { pixman_image_composite32(PIXMAN_OP_OVER, b.ps, nullptr, b.pd, 0, 0, 0, 0, 0, 0, W, H); });
        benchmark::DoNotOptimize(b.dest.data());
    }
    ratio.report(state);
}

} // namespace

BENCHMARK(BM_SolidFill)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolidSourceOver)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SourceOverBlend)->Iterations(7)->Unit(benchmark::kMillisecond);
