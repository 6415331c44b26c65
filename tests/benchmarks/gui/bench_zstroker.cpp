// Stroking a 10k-segment path: ZStroker::strokePath into a plain element list against cairo
// stroking the same path into its edge polygon. cairo has no public stroke-to-path call, so
// the peer is cairo_stroke_extents, which builds the whole stroke polygon and only then takes
// its bounds (no rasterising). cairo's path is built once, outside the timing.
#include "peerratio.h"
#include "gui/strokerbench.h"

#include "gui/painting/zdatabuffer_p.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zstroker_p.h"
#include "gui/painting/ztransform.h"

#include <cairo.h>

#include <random>

namespace {

void BM_StrokeVsCairo(benchmark::State &state)
{
    const ZoBenchShape shape = ZoBenchShape(state.range(0));
    const bool round = state.range(1) != 0;
    const double width = 4;
    const ZPainterPath path = zo_benchCentreLine(shape, 10000);

    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 16, 16);
    cairo_t *cr = cairo_create(surface);
    zo_cairoAppendPath(cr, path);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap(cr, round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_miter_limit(cr, 2);

    ZStroker stroker;
    stroker.setMoveToHook(zo_benchSinkMove);
    stroker.setLineToHook(zo_benchSinkMove);
    stroker.setCubicToHook(zo_benchSinkCubic);
    stroker.setStrokeWidth(width);
    stroker.setJoinStyle(round ? Zo::RoundJoin : Zo::MiterJoin);
    stroker.setCapStyle(round ? Zo::RoundCap : Zo::FlatCap);
    stroker.setMiterLimit(2);

    ZoBenchSink sink;
    double extents[4] = { 0, 0, 0, 0 };
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            sink.points.reset();
            sink.elements = 0;
            stroker.strokePath(path, &sink, ZTransform());
            benchmark::DoNotOptimize(sink.points.data());
        });
        ratio.peer([&] {
            cairo_stroke_extents(cr, &extents[0], &extents[1], &extents[2], &extents[3]);
            benchmark::DoNotOptimize(extents);
        });
    }
    ratio.report(state);
    state.counters["ours_elements"] = sink.elements;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace

// (shape, round): lines or cubics; miter joins with flat caps, or round joins and caps.
BENCHMARK(BM_StrokeVsCairo)
    ->Args({ ZoBenchLines, 0 })->Args({ ZoBenchLines, 1 })
    ->Args({ ZoBenchCurves, 0 })->Args({ ZoBenchCurves, 1 })
    ->Iterations(7)->Unit(benchmark::kMillisecond);
