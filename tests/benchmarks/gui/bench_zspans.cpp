// Span functions over a 512 x 512 premultiplied image, source-over, against pixman compositing the
// same source into the same buffer: a linear gradient, a bilinear 1.5x scale-up and a bilinear
// 30-degree rotation of a translucent texture.
#include "gui/image/zimage.h"
#include "gui/painting/zdrawhelper_fetch_p.h"
#include "gui/painting/zpainter.h"
#include "peerratio.h"

#include <pixman.h>

#include <cmath>
#include <vector>

namespace {

constexpr int W = 512, H = 512;
constexpr int Batch = 64; // spans per call, as a rasteriser hands them over

struct Target
{
    std::vector<unsigned int> ours = std::vector<unsigned int>(std::size_t(W) * H, 0xff336699u);
    std::vector<unsigned int> peer = ours;
    ZImage image{reinterpret_cast<uchar *>(ours.data()), W, H, W * 4,
                 ZImage::Format_ARGB32_Premultiplied};
    ZRasterBuffer rb;
    std::vector<ZO_FT_Span> spans;
    pixman_image_t *pd;

    Target()
    {
        rb.prepare(&image);
        rb.compositionMode = ZPainter::CompositionMode_SourceOver;
        for (int y = 0; y < H; ++y)
            spans.push_back({0, (unsigned short)W, short(y), 255});
        pd = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, peer.data(), W * 4);
    }
    ~Target() { pixman_image_unref(pd); }
    void draw(ZSpanFunc f, ZSpanData *data)
    {
        for (int i = 0; i < H; i += Batch)
            f(Batch, spans.data() + i, data);
    }
    void run(benchmark::State &state, ZSpanFunc f, ZSpanData *data, pixman_image_t *src)
    {
        ZoBench::PeerRatio ratio;
        for (auto _ : state) {
            ratio.ours([&] { draw(f, data); });
            ratio.peer([&] {
                pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, pd, 0, 0, 0, 0, 0, 0, W, H);
            });
            benchmark::DoNotOptimize(ours.data());
            benchmark::DoNotOptimize(peer.data());
        }
        ratio.report(state);
    }
};

void BM_LinearGradientOver(benchmark::State &state)
{
    // Translucent stops, so that both sides really compose over the destination.
    std::vector<unsigned int> table(GRADIENT_STOPTABLE_SIZE);
    for (int i = 0; i < GRADIENT_STOPTABLE_SIZE; ++i) {
        const unsigned int t = unsigned(i * 255 / 1023);
        const unsigned int a = 0xc0;
        table[i] = (a << 24) | ((t * a / 255) << 16) | (((255 - t) * a / 255) << 8) | (t / 2 * a / 255);
    }
    Target target;
    ZSpanData d;
    d.rasterBuffer = &target.rb;
    d.type = ZSpanData::LinearGradient;
    d.gradient.spread = 0; // pad
    d.gradient.linear.origin = {10, 20};
    d.gradient.linear.end = {480, 300};
    d.gradient.colorTable = table.data();
    d.gradient.alphaColor = true;

    const pixman_point_fixed_t p1 = {pixman_double_to_fixed(10), pixman_double_to_fixed(20)};
    const pixman_point_fixed_t p2 = {pixman_double_to_fixed(480), pixman_double_to_fixed(300)};
    pixman_gradient_stop_t stops[2] = {{0, {0, 0xffff, 0, 0xc0c0}},
                                       {pixman_fixed_1, {0xffff, 0, 0x7fff, 0xc0c0}}};
    pixman_image_t *g = pixman_image_create_linear_gradient(&p1, &p2, stops, 2);
    pixman_image_set_repeat(g, PIXMAN_REPEAT_PAD);
    target.run(state, target.rb.drawHelper->blendGradient, &d, g);
    pixman_image_unref(g);
}

// A translucent 512 x 512 texture drawn through the inverse transform (device to texture) with
// bilinear filtering; edges clamp on our side and pad on pixman's.
void runTexture(benchmark::State &state, double m11, double m12, double m21, double m22,
                double dx, double dy)
{
    std::vector<uint32_t> tex(std::size_t(W) * H);
    for (std::size_t i = 0; i < tex.size(); ++i) {
        const uint32_t v = uint32_t(i * 2654435761u);
        const uint32_t a = 0x80 | (v >> 25);
        tex[i] = (a << 24) | ((v & 0xff) * a / 255) | ((((v >> 8) & 0xff) * a / 255) << 8)
                 | ((((v >> 16) & 0xff) * a / 255) << 16);
    }
    Target target;
    ZSpanData d;
    d.rasterBuffer = &target.rb;
    d.type = ZSpanData::Texture;
    d.texture = ZTextureData{reinterpret_cast<const unsigned char *>(tex.data()), W, H, 0, 0, W, H,
                             W * 4, ZImage::Format_ARGB32_Premultiplied, nullptr, true,
                             ZTextureData::Plain, 256};
    d.m11 = m11;
    d.m12 = m12;
    d.m21 = m21;
    d.m22 = m22;
    d.dx = dx;
    d.dy = dy;
    d.txop = m12 != 0 ? 4 : 2;
    d.fastMatrix = true;
    d.bilinear = true;

    pixman_image_t *src = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, tex.data(), W * 4);
    pixman_transform_t t;
    const double rows[3][3] = {{m11, m21, dx}, {m12, m22, dy}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t.matrix[r][c] = pixman_double_to_fixed(rows[r][c]);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    target.run(state, blendTexture, &d, src);
    pixman_image_unref(src);
}

void BM_BilinearScaled(benchmark::State &state)
{
    runTexture(state, 1 / 1.5, 0, 0, 1 / 1.5, 20, 30);
}

void BM_BilinearRotated(benchmark::State &state)
{
    // 30 degrees about the centre.
    const double a = 0.5235987755982988, c = std::cos(a), s = std::sin(a);
    const double cx = W / 2.0, cy = H / 2.0;
    runTexture(state, c, s, -s, c, cx - c * cx + s * cy, cy - s * cx - c * cy);
}

} // namespace

BENCHMARK(BM_LinearGradientOver)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BilinearScaled)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BilinearRotated)->Iterations(7)->Unit(benchmark::kMillisecond);
