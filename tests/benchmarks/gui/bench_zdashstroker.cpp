// Dashing and stroking a 10k-segment path: ZDashStroker in front of a ZStroker into a plain
// point list, and ZPainterPathStroker::createStroke into a path, against cairo stroking the
// same path with the same dashes. cairo has no public stroke-to-path call, so the peer is
// cairo_stroke_extents, which dashes and builds the whole stroke polygon and only then takes
// its bounds (no rasterising). cairo's path is built once, outside the timing.
#include "peerratio.h"
#include "gui/strokerbench.h"

#include "corelib/tools/zvector.h"
#include "gui/painting/zdatabuffer_p.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpainterpathstroker.h"
#include "gui/painting/zstroker_p.h"
#include "gui/painting/ztransform.h"

#include <cairo.h>

#include <random>

namespace {

enum Ours { DashStroker, PathStroker };

void BM_DashVsCairo(benchmark::State &state)
{
    const ZoBenchShape shape = ZoBenchShape(state.range(0));
    const Ours ours = Ours(state.range(1));
    const double width = 4;
    // Dash 5, gap 3 widths: 20 and 12 units on segments about 500 long.
    const double pattern[] = { 5, 3 };
    const ZPainterPath path = zo_benchCentreLine(shape, 10000);

    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 16, 16);
    cairo_t *cr = cairo_create(surface);
    zo_cairoAppendPath(cr, path);
    const double cairoDashes[] = { pattern[0] * width, pattern[1] * width };
    cairo_set_dash(cr, cairoDashes, 2, 0);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_miter_limit(cr, 2);

    ZVector<double> dashes;
    dashes << pattern[0] << pattern[1];

    ZStroker stroker;
    stroker.setMoveToHook(zo_benchSinkMove);
    stroker.setLineToHook(zo_benchSinkMove);
    stroker.setCubicToHook(zo_benchSinkCubic);
    stroker.setStrokeWidth(width);
    stroker.setJoinStyle(Zo::MiterJoin);
    stroker.setCapStyle(Zo::FlatCap);
    stroker.setMiterLimit(2);
    ZDashStroker dasher(&stroker);
    dasher.setDashPattern(dashes);

    ZPainterPathStroker pathStroker;
    pathStroker.setWidth(width);
    pathStroker.setJoinStyle(Zo::MiterJoin);
    pathStroker.setCapStyle(Zo::FlatCap);
    pathStroker.setMiterLimit(2);
    pathStroker.setDashPattern(dashes);

    ZoBenchSink sink;
    int outlineElements = 0;
    double extents[4] = { 0, 0, 0, 0 };
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            if (ours == DashStroker) {
                sink.points.reset();
                sink.elements = 0;
                dasher.strokePath(path, &sink, ZTransform());
                benchmark::DoNotOptimize(sink.points.data());
                outlineElements = sink.elements;
            } else {
                const ZPainterPath outline = pathStroker.createStroke(path);
                outlineElements = outline.elementCount();
                benchmark::DoNotOptimize(outlineElements);
            }
        });
        ratio.peer([&] {
            cairo_stroke_extents(cr, &extents[0], &extents[1], &extents[2], &extents[3]);
            benchmark::DoNotOptimize(extents);
        });
    }
    ratio.report(state);
    state.counters["ours_elements"] = outlineElements;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace

// (shape, ours): lines or cubics; the dash stroker into callbacks, or the path stroker into a path.
BENCHMARK(BM_DashVsCairo)
    ->Args({ ZoBenchLines, DashStroker })->Args({ ZoBenchLines, PathStroker })
    ->Args({ ZoBenchCurves, DashStroker })
    ->Args({ ZoBenchCurves, PathStroker })
    ->Iterations(7)->Unit(benchmark::kMillisecond);
