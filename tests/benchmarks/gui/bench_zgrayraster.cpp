// Anti-aliased fills: the outline mapper and the gray rasteriser writing coverage into an
// 8-bit buffer, against cairo filling the same path into an A8 surface.
#include "gui/painting/zgrayraster_p.h"
#include "gui/painting/zoutlinemapper_p.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/ztransform.h"
#include "peerratio.h"
#include "gui/strokerbench.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int Size = 512;

ZPainterPath star()
{
    ZPainterPath p;
    p.setFillRule(Zo::WindingFill);
    for (int i = 0; i < 200; ++i) {
        const double a = i * 2 * M_PI / 200;
        const double r = (i % 2) ? 250 : 90;
        const ZPointF pt(256 + r * std::cos(a), 256 + r * std::sin(a));
        if (i == 0)
            p.moveTo(pt);
        else
            p.lineTo(pt);
    }
    p.closeSubpath();
    return p;
}

ZPainterPath circle()
{
    ZPainterPath p;
    p.addEllipse(ZPointF(256, 256), 240, 240);
    return p;
}

// Many small closed contours with curves, like a page of glyphs.
ZPainterPath textLike()
{
    ZPainterPath p;
    for (int row = 0; row < 30; ++row) {
        for (int col = 0; col < 50; ++col) {
            const double x = 4 + col * 10, y = 6 + row * 16;
            p.moveTo(x, y);
            p.cubicTo(x + 6, y - 2, x + 8, y + 6, x + 4, y + 10);
            p.lineTo(x + 1, y + 10);
            p.cubicTo(x + 3, y + 6, x + 2, y + 2, x, y + 2);
            p.closeSubpath();
            p.addEllipse(ZRectF(x + 5, y + 1, 3, 3));
        }
    }
    return p;
}

struct Target
{
    std::vector<unsigned char> pixels = std::vector<unsigned char>(size_t(Size) * Size);
};

void writeSpans(int count, const ZO_FT_Span *spans, void *user)
{
    unsigned char *pixels = static_cast<Target *>(user)->pixels.data();
    for (int i = 0; i < count; ++i)
        std::memset(pixels + size_t(spans[i].y) * Size + spans[i].x, spans[i].coverage, spans[i].len);
}

void cairoPath(cairo_t *cr, const ZPainterPath &path)
{
    cairo_new_path(cr);
    zo_cairoAppendPath(cr, path);
}

// range(0): the pool size the first attempt gets (8 KiB as the engine starts, or 1 MiB to
// leave out the retries).
void run(benchmark::State &state, const ZPainterPath &path)
{
    const long firstPool = long(state.range(0));
    ZOutlineMapper mapper;
    mapper.setMatrix(ZTransform());
    mapper.setClipRect(ZRect(0, 0, Size, Size));
    Target target;
    ZO_FT_Raster_Params params = {};
    params.flags = ZO_FT_RASTER_FLAG_AA | ZO_FT_RASTER_FLAG_DIRECT | ZO_FT_RASTER_FLAG_CLIP;
    params.gray_spans = writeSpans;
    params.user = &target;
    params.clip_box = {0, 0, Size, Size};

    // The engine's way: an 8 KiB pool, doubled (up to 1 MiB) while a render runs out,
    // skipping the spans already delivered.
    static std::vector<unsigned char> pool(1 << 20);
    ZO_FT_Raster raster = nullptr;
    zo_ft_gray_raster_new(&raster);
    auto fill = [&]() {
        params.skip_spans = 0;
        for (long size = firstPool; size <= (1 << 20); size *= 2) {
            zo_ft_gray_raster_reset(raster, pool.data(), size);
            const int rc = zo_ft_gray_raster_render(raster, &params);
            if (rc != -6)
                return rc;
            params.skip_spans += zo_ft_gray_rendered_spans(raster);
        }
        return -6;
    };
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, Size, Size);
    cairo_t *cr = cairo_create(surface);
    cairo_set_fill_rule(cr, path.fillRule() == Zo::WindingFill ? CAIRO_FILL_RULE_WINDING
                                                               : CAIRO_FILL_RULE_EVEN_ODD);

    ZoBench::PeerRatio ratio;
    int failures = 0;
    for (auto _ : state) {
        ratio.ours([&] {
            for (int k = 0; k < 20; ++k) {
                params.source = mapper.convertPath(path);
                if (!params.source || fill() != 0)
                    ++failures;
            }
            benchmark::DoNotOptimize(target.pixels.data());
        });
        ratio.peer([&] {
            for (int k = 0; k < 20; ++k) {
                cairoPath(cr, path);
                cairo_fill(cr);
            }
            cairo_surface_flush(surface);
            benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        });
    }
    ratio.report(state);
    if (failures)
        state.SkipWithError("render failed");
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    zo_ft_gray_raster_done(raster);
}

void BM_Star200VsCairo(benchmark::State &state) { run(state, star()); }
void BM_CircleOfCurvesVsCairo(benchmark::State &state) { run(state, circle()); }
void BM_TextLikeContoursVsCairo(benchmark::State &state) { run(state, textLike()); }

} // namespace

BENCHMARK(BM_Star200VsCairo)->Arg(8192)->Arg(1 << 20)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CircleOfCurvesVsCairo)->Arg(8192)->Arg(1 << 20)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLikeContoursVsCairo)->Arg(8192)->Arg(1 << 20)->Iterations(7)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
