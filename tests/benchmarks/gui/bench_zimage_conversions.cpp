// Format conversions of a 4K image against pixman's SRC composite between matching formats.
// Like-for-like rows (same bytes out on both sides): RGB32 -> RGB888, RGB32 -> RGB16,
// premultiplied -> RGBA8888 premultiplied (a swizzle), and opaque premultiplied sources.
// pixman has no unpremultiplied formats, so rows that premultiply or unpremultiply cannot have
// an equal peer: there its peer is the 32-bit red/blue swizzle (the closest per-pixel rewrite it
// offers) or its SRC from premultiplied, which drops alpha without unpremultiplying.

#include "gui/image/zimage_conversions_p.h"
#include "peerratio.h"

#include <pixman.h>

#include <memory>

namespace {

constexpr int Width = 3840;
constexpr int Height = 2160;

struct RecordDeleter
{
    void operator()(ZImageData *d) const { delete d; }
};
typedef std::unique_ptr<ZImageData, RecordDeleter> Record;

Record gradient(ZImage::Format f, bool opaque = false)
{
    Record r(ZImageData::create(ZSize(Width, Height), f, 0));
    for (int y = 0; y < Height; ++y) {
        unsigned int *p = reinterpret_cast<unsigned int *>(r->data + std::ptrdiff_t(y) * r->bytes_per_line);
        for (int x = 0; x < Width; ++x) {
            const ZRgb c = zRgba(x & 0xff, y & 0xff, (x + y) & 0xff, opaque ? 255 : (x * 7 + y) & 0xff);
            p[x] = f == ZImage::Format_ARGB32_Premultiplied ? zPremultiply(c)
                   : f == ZImage::Format_RGB32              ? (c | 0xff000000u)
                                                            : c;
        }
    }
    return r;
}

void run(benchmark::State &state, ZImage::Format from, ZImage::Format to,
         pixman_format_code_t peerFrom, pixman_format_code_t peerTo, bool opaque = false)
{
    Record src = gradient(from, opaque);
    Record dst(ZImageData::create(ZSize(Width, Height), to, 0));
    pixman_image_t *ps = pixman_image_create_bits(peerFrom, Width, Height,
                                                  reinterpret_cast<uint32_t *>(src->data), src->bytes_per_line);
    pixman_image_t *pd = pixman_image_create_bits(peerTo, Width, Height, nullptr, 0);
    ZImageConverter c = zo_imageConverters[from][to];
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            if (c)
                c(dst.get(), src.get(), Zo::ImageConversionFlags());
            else
                zo_convertThroughLayouts(dst.get(), src.get(), Zo::ImageConversionFlags());
            benchmark::DoNotOptimize(dst->data);
        });
        ratio.peer([&] {
            pixman_image_composite32(PIXMAN_OP_SRC, ps, nullptr, pd, 0, 0, 0, 0, 0, 0, Width, Height);
            benchmark::DoNotOptimize(pixman_image_get_data(pd));
        });
    }
    ratio.report(state);
    pixman_image_unref(ps);
    pixman_image_unref(pd);
}

void BM_Argb32ToPremultiplied(benchmark::State &state)
{
    run(state, ZImage::Format_ARGB32, ZImage::Format_ARGB32_Premultiplied, PIXMAN_a8b8g8r8,
        PIXMAN_a8r8g8b8);
}
void BM_PremultipliedToArgb32(benchmark::State &state)
{
    run(state, ZImage::Format_ARGB32_Premultiplied, ZImage::Format_ARGB32, PIXMAN_a8b8g8r8,
        PIXMAN_a8r8g8b8);
}
void BM_PremultipliedToRgb888(benchmark::State &state)
{
    run(state, ZImage::Format_ARGB32_Premultiplied, ZImage::Format_RGB888, PIXMAN_a8r8g8b8,
        PIXMAN_b8g8r8);
}
void BM_PremultipliedToRgb16(benchmark::State &state)
{
    run(state, ZImage::Format_ARGB32_Premultiplied, ZImage::Format_RGB565, PIXMAN_a8r8g8b8,
        PIXMAN_r5g6b5);
}

// Like for like: both sides write the same bytes.
void BM_Rgb32ToRgb888(benchmark::State &state)
{
    run(state, ZImage::Format_RGB32, ZImage::Format_RGB888, PIXMAN_x8r8g8b8, PIXMAN_b8g8r8);
}
void BM_Rgb32ToRgb16(benchmark::State &state)
{
    run(state, ZImage::Format_RGB32, ZImage::Format_RGB565, PIXMAN_x8r8g8b8, PIXMAN_r5g6b5);
}
void BM_PremultipliedToRgbaPremultiplied(benchmark::State &state)
{
    run(state, ZImage::Format_ARGB32_Premultiplied, ZImage::Format_RGBA8888_Premultiplied,
        PIXMAN_a8r8g8b8, PIXMAN_a8b8g8r8);
}

// Opaque sources: unpremultiplying leaves them unchanged, so both sides write the same bytes.
void BM_OpaqueToRgb888(benchmark::State &state)
{
    run(state, ZImage::Format_ARGB32_Premultiplied, ZImage::Format_RGB888, PIXMAN_a8r8g8b8,
        PIXMAN_b8g8r8, true);
}
void BM_OpaqueToRgb16(benchmark::State &state)
{
    run(state, ZImage::Format_ARGB32_Premultiplied, ZImage::Format_RGB565, PIXMAN_a8r8g8b8,
        PIXMAN_r5g6b5, true);
}

} // namespace

BENCHMARK(BM_Argb32ToPremultiplied)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PremultipliedToArgb32)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PremultipliedToRgb888)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PremultipliedToRgb16)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rgb32ToRgb888)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rgb32ToRgb16)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PremultipliedToRgbaPremultiplied)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpaqueToRgb888)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpaqueToRgb16)->Iterations(7)->Unit(benchmark::kMillisecond);
