// Gradient and texture sources on 2048-pixel runs against pixman filling the same destination:
// ours writes each run straight into the destination line.

#include "gui/image/zimage.h"
#include "gui/painting/zdrawhelper_fetch_p.h"
#include "peerratio.h"
#include "gui/pixmanbench.h"

#include <pixman.h>

#include <cmath>
#include <vector>

namespace {

constexpr int W = buffer_size, H = 256;

void BM_LinearGradient(benchmark::State &state)
{
    std::vector<unsigned int> table(GRADIENT_STOPTABLE_SIZE);
    for (int i = 0; i < GRADIENT_STOPTABLE_SIZE; ++i) {
        const unsigned int c = unsigned(i * 255 / 1023);
        table[i] = 0xff000000u | (c << 16) | ((255 - c) << 8) | (c / 2);
    }
    ZSpanData d;
    d.type = ZSpanData::LinearGradient;
    d.gradient.spread = 1; // reflect
    d.gradient.linear.origin = {10, 20};
    d.gradient.linear.end = {700, 180};
    d.gradient.colorTable = table.data();
    ZBlendOperator op;
    linearGradientSetup(&op.linear, &d);

    const pixman_point_fixed_t p1 = {pixman_double_to_fixed(10), pixman_double_to_fixed(20)};
    const pixman_point_fixed_t p2 = {pixman_double_to_fixed(700), pixman_double_to_fixed(180)};
    pixman_gradient_stop_t stops[2] = {{0, {0, 0xffff, 0, 0xffff}},
                                       {pixman_fixed_1, {0xffff, 0, 0x7fff, 0xffff}}};
    pixman_image_t *g = pixman_image_create_linear_gradient(&p1, &p2, stops, 2);
    pixman_image_set_repeat(g, PIXMAN_REPEAT_REFLECT);
    std::vector<uint32_t> ours(size_t(W) * H), peer(ours.size());
    pixman_image_t *dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, peer.data(), W * 4);

    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (int y = 0; y < H; ++y)
                fetchLinearGradient(&ours[size_t(y) * W], &op, &d, y, 0, W);
        });
        ratio.peer([&] {
            pixman_image_composite32(PIXMAN_OP_SRC, g, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H);
        });
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(peer.data());
    }
    pixman_image_unref(dst);
    pixman_image_unref(g);
    ratio.report(state);
}

// Bilinear sampling of a premultiplied texture through an inverse transform; wide enough that
// every run samples inside it (pixman fills padded pixels outside it far faster).
void runTexture(benchmark::State &state, double m11, double m12, double m21, double m22,
                double dx, double dy)
{
    constexpr int TW = 3400, TH = 1024;
    std::vector<uint32_t> tex = zo_benchTexels(TW, TH);
    ZSpanData d;
    d.type = ZSpanData::Texture;
    d.texture = ZTextureData{reinterpret_cast<const unsigned char *>(tex.data()), TW, TH, 0, 0, TW,
                             TH, TW * 4, ZImage::Format_ARGB32_Premultiplied, nullptr, true,
                             ZTextureData::Plain, 256};
    zo_benchSetBilinearAffine(d, m11, m12, m21, m22, dx, dy);
    const ZSourceFetchFunc fetch = zo_sourceFetchers[textureBlendType(&d)][d.texture.format];

    pixman_image_t *src =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, TW, TH, tex.data(), TW * 4);
    zo_benchSetPixmanBilinearAffine(src, m11, m12, m21, m22, dx, dy);
    std::vector<uint32_t> ours(size_t(W) * H), peer(ours.size());
    pixman_image_t *dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, peer.data(), W * 4);

    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (int y = 0; y < H; ++y)
                fetch(&ours[size_t(y) * W], nullptr, &d, y, 0, W);
        });
        ratio.peer([&] {
            pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, W, H);
        });
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(peer.data());
    }
    pixman_image_unref(dst);
    pixman_image_unref(src);
    ratio.report(state);
}

void BM_BilinearScaledUp(benchmark::State &state) { runTexture(state, 0.45, 0, 0, 0.45, 3, 5); }
void BM_BilinearScaledDown(benchmark::State &state) { runTexture(state, 1.6, 0, 0, 1.6, 3, 5); }
void BM_BilinearRotated(benchmark::State &state)
{
    const double a = 0.5235987755982988; // 30 degrees
    runTexture(state, std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 100, -300);
}

} // namespace

BENCHMARK(BM_LinearGradient)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BilinearScaledUp)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BilinearScaledDown)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BilinearRotated)->Iterations(7)->Unit(benchmark::kMillisecond);
