// Smooth down-scaling of a 4K premultiplied image against pixman's separable convolution with
// a box sample (the same area average).

#include "gui/painting/zimagescale_p.h"
#include "peerratio.h"

#include <pixman.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int W = 3840, H = 2160;

void run(benchmark::State &state, int dw, int dh)
{
    std::vector<zuint32> src(std::size_t(W) * H), ours(std::size_t(dw) * dh), peer(ours.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        const zuint32 v = zuint32(i * 2654435761u);
        const zuint32 a = 0x80 | (v >> 25);
        src[i] = (a << 24) | ((v & 0xff) * a / 255) | ((((v >> 8) & 0xff) * a / 255) << 8) |
                 ((((v >> 16) & 0xff) * a / 255) << 16);
    }
    pixman_image_t *s = pixman_image_create_bits(PIXMAN_a8r8g8b8, W, H, src.data(), W * 4);
    pixman_image_t *d = pixman_image_create_bits(PIXMAN_a8r8g8b8, dw, dh, peer.data(), dw * 4);
    const pixman_fixed_t sx = pixman_double_to_fixed(double(W) / dw), sy = pixman_double_to_fixed(double(H) / dh);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, sx, sy);
    pixman_image_set_transform(s, &t);
    int n = 0;
    pixman_fixed_t *params = pixman_filter_create_separable_convolution(
        &n, sx, sy, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 4, 4);
    pixman_image_set_filter(s, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
    std::free(params);
    pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);

    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { ZImageScale::zSmoothScaleBuffer(src.data(), W, H, W, ours.data(), dw, dh, dw, true); });
        ratio.peer([&] { pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, dw, dh); });
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(peer.data());
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    ratio.report(state);
}

void BM_DownScaleBy2(benchmark::State &state) { run(state, W / 2, H / 2); }
void BM_DownScaleBy4(benchmark::State &state) { run(state, W / 4, H / 4); }
void BM_DownScaleBy8(benchmark::State &state) { run(state, W / 8, H / 8); }
void BM_DownScaleToThumbnail(benchmark::State &state) { run(state, 301, 171); }

} // namespace

BENCHMARK(BM_DownScaleBy2)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownScaleBy4)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownScaleBy8)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownScaleToThumbnail)->Iterations(7)->Unit(benchmark::kMillisecond);
