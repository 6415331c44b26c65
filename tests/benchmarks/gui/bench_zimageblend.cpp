// The fast image paths against pixman on the same buffers: an unscaled source-over blend, a
// 1.5x nearest scale and a 30-degree nearest rotation of a 512 x 512 premultiplied image.

#include "gui/painting/zimageblend_p.h"
#include "gui/painting/ztransform.h"
#include "peerratio.h"

#include <pixman.h>

#include <cmath>
#include <vector>

namespace {

constexpr int S = 512;

// Premultiplied pixels with every kind of alpha: a quarter empty, a quarter opaque.
std::vector<zuint32> makeSource()
{
    std::vector<zuint32> src(std::size_t(S) * S);
    for (std::size_t i = 0; i < src.size(); ++i) {
        const zuint32 v = zuint32(i * 2654435761u);
        const zuint32 kind = (v >> 30) & 3;
        const zuint32 a = kind == 0 ? 0 : kind == 1 ? 255 : (v >> 22) & 0xff;
        src[i] = (a << 24) | ((v & 0xff) * a / 255) | ((((v >> 8) & 0xff) * a / 255) << 8)
                 | ((((v >> 16) & 0xff) * a / 255) << 16);
    }
    return src;
}

struct Images
{
    Images(int dw, int dh)
        : src(makeSource()), ours(std::size_t(dw) * dh, 0xff336699u), peer(ours), dw(dw), dh(dh)
    {
        ps = pixman_image_create_bits(PIXMAN_a8r8g8b8, S, S, src.data(), S * 4);
        pd = pixman_image_create_bits(PIXMAN_a8r8g8b8, dw, dh, peer.data(), dw * 4);
        pixman_image_set_filter(ps, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    ~Images()
    {
        pixman_image_unref(ps);
        pixman_image_unref(pd);
    }
    uchar *oursBits() { return reinterpret_cast<uchar *>(ours.data()); }
    const uchar *srcBits() const { return reinterpret_cast<const uchar *>(src.data()); }

    std::vector<zuint32> src, ours, peer;
    int dw, dh;
    pixman_image_t *ps = nullptr;
    pixman_image_t *pd = nullptr;
};

void BM_BlendArgb32PmOver(benchmark::State &state)
{
    Images im(S, S);
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            zo_blend_argb32pm_onto_argb32pm(im.oursBits(), S * 4, im.srcBits(), S * 4, S, S, 256);
        });
        ratio.peer([&] {
            pixman_image_composite32(PIXMAN_OP_OVER, im.ps, nullptr, im.pd, 0, 0, 0, 0, 0, 0, S, S);
        });
        benchmark::DoNotOptimize(im.ours.data());
        benchmark::DoNotOptimize(im.peer.data());
    }
    ratio.report(state);
}

void BM_ScaleOneAndAHalfOver(benchmark::State &state)
{
    const int D = S * 3 / 2;
    Images im(D, D);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(1 / 1.5), pixman_double_to_fixed(1 / 1.5));
    pixman_image_set_transform(im.ps, &t);
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            zo_scale_argb32pm_onto_argb32pm(im.oursBits(), D * 4, im.srcBits(), S * 4, S,
                                            ZRectF(0, 0, D, D), ZRectF(0, 0, S, S),
                                            ZRect(0, 0, D, D), 256);
        });
        ratio.peer([&] {
            pixman_image_composite32(PIXMAN_OP_OVER, im.ps, nullptr, im.pd, 0, 0, 0, 0, 0, 0, D, D);
        });
        benchmark::DoNotOptimize(im.ours.data());
        benchmark::DoNotOptimize(im.peer.data());
    }
    ratio.report(state);
}

// pixman walks the whole bounding box (pixels outside the image are transparent); ours only
// the rotated quadrilateral. That is how each is used to draw a rotated image.
void BM_Rotate30Over(benchmark::State &state)
{
    const int D = 712; // holds the rotated square
    Images im(D, D);
    ZTransform m;
    m.translate(D / 2.0, D / 2.0);
    m.rotate(30);
    m.translate(-S / 2.0, -S / 2.0);
    const ZTransform inv = m.inverted();
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(inv.m11());
    t.matrix[0][1] = pixman_double_to_fixed(inv.m21());
    t.matrix[0][2] = pixman_double_to_fixed(inv.dx());
    t.matrix[1][0] = pixman_double_to_fixed(inv.m12());
    t.matrix[1][1] = pixman_double_to_fixed(inv.m22());
    t.matrix[1][2] = pixman_double_to_fixed(inv.dy());
    pixman_image_set_transform(im.ps, &t);
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            zo_transform_argb32pm_onto_argb32pm(im.oursBits(), D * 4, im.srcBits(), S * 4,
                                                ZRectF(0, 0, S, S), ZRectF(0, 0, S, S),
                                                ZRect(0, 0, D, D), m, 256);
        });
        ratio.peer([&] {
            pixman_image_composite32(PIXMAN_OP_OVER, im.ps, nullptr, im.pd, 0, 0, 0, 0, 0, 0, D, D);
        });
        benchmark::DoNotOptimize(im.ours.data());
        benchmark::DoNotOptimize(im.peer.data());
    }
    ratio.report(state);
}

} // namespace

BENCHMARK(BM_BlendArgb32PmOver)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleOneAndAHalfOver)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotate30Over)->Iterations(7)->Unit(benchmark::kMillisecond);
