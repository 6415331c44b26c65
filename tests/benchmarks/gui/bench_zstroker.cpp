// Stroking a 10k-segment path: ZStroker::strokePath into a plain element list against cairo
// stroking the same path into its edge polygon. cairo has no public stroke-to-path call, so
// the peer is cairo_stroke_extents, which builds the whole stroke polygon and only then takes
// its bounds (no rasterising). cairo's path is built once, outside the timing.
#include "peerratio.h"

#include "gui/painting/zdatabuffer_p.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zstroker_p.h"
#include "gui/painting/ztransform.h"

#include <cairo.h>

#include <random>

namespace {

enum Shape { Lines, Curves };

ZPainterPath centreLine(Shape shape, int n)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(0, 1000);
    ZPainterPath path;
    path.moveTo(coord(rng), coord(rng));
    for (int i = 0; i < n; ++i) {
        if (shape == Lines) {
            path.lineTo(coord(rng), coord(rng));
        } else {
            const ZPointF c1(coord(rng), coord(rng)), c2(coord(rng), coord(rng)), e(coord(rng), coord(rng));
            path.cubicTo(c1, c2, e);
        }
    }
    return path;
}

struct Sink {
    ZDataBuffer<ZPointF> points{1 << 16};
    int elements = 0;
};

void sinkMove(double x, double y, void *d)
{
    Sink *s = static_cast<Sink *>(d);
    s->points.add(ZPointF(x, y));
    ++s->elements;
}

void sinkCubic(double, double, double, double, double ex, double ey, void *d)
{
    Sink *s = static_cast<Sink *>(d);
    s->points.add(ZPointF(ex, ey));
    ++s->elements;
}

void BM_StrokeVsCairo(benchmark::State &state)
{
    const Shape shape = Shape(state.range(0));
    const bool round = state.range(1) != 0;
    const double width = 4;
    const ZPainterPath path = centreLine(shape, 10000);

    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 16, 16);
    cairo_t *cr = cairo_create(surface);
    for (int i = 0; i < path.elementCount(); ++i) {
        const ZPainterPath::Element e = path.elementAt(i);
        if (e.type == ZPainterPath::MoveToElement) {
            cairo_move_to(cr, e.x, e.y);
        } else if (e.type == ZPainterPath::LineToElement) {
            cairo_line_to(cr, e.x, e.y);
        } else if (e.type == ZPainterPath::CurveToElement) {
            const ZPainterPath::Element c2 = path.elementAt(i + 1);
            const ZPainterPath::Element end = path.elementAt(i + 2);
            cairo_curve_to(cr, e.x, e.y, c2.x, c2.y, end.x, end.y);
            i += 2;
        }
    }
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap(cr, round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_miter_limit(cr, 2);

    ZStroker stroker;
    stroker.setMoveToHook(sinkMove);
    stroker.setLineToHook(sinkMove);
    stroker.setCubicToHook(sinkCubic);
    stroker.setStrokeWidth(width);
    stroker.setJoinStyle(round ? Zo::RoundJoin : Zo::MiterJoin);
    stroker.setCapStyle(round ? Zo::RoundCap : Zo::FlatCap);
    stroker.setMiterLimit(2);

    Sink sink;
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
    ->Args({ Lines, 0 })->Args({ Lines, 1 })->Args({ Curves, 0 })->Args({ Curves, 1 })
    ->Iterations(7)->Unit(benchmark::kMillisecond);
