// Dashing and stroking a 10k-segment path: ZDashStroker in front of a ZStroker into a plain
// point list, and ZPainterPathStroker::createStroke into a path, against cairo stroking the
// same path with the same dashes. cairo has no public stroke-to-path call, so the peer is
// cairo_stroke_extents, which dashes and builds the whole stroke polygon and only then takes
// its bounds (no rasterising). cairo's path is built once, outside the timing.
#include "peerratio.h"

#include "corelib/tools/zvector.h"
#include "gui/painting/zdatabuffer_p.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpainterpathstroker.h"
#include "gui/painting/zstroker_p.h"
#include "gui/painting/ztransform.h"

#include <cairo.h>

#include <random>

namespace {

enum Shape { Lines, Curves };
enum Ours { DashStroker, PathStroker };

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

void BM_DashVsCairo(benchmark::State &state)
{
    const Shape shape = Shape(state.range(0));
    const Ours ours = Ours(state.range(1));
    const double width = 4;
    // Dash 5, gap 3 widths: 20 and 12 units on segments about 500 long.
    const double pattern[] = { 5, 3 };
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
    const double cairoDashes[] = { pattern[0] * width, pattern[1] * width };
    cairo_set_dash(cr, cairoDashes, 2, 0);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_miter_limit(cr, 2);

    ZVector<double> dashes;
    dashes << pattern[0] << pattern[1];

    ZStroker stroker;
    stroker.setMoveToHook(sinkMove);
    stroker.setLineToHook(sinkMove);
    stroker.setCubicToHook(sinkCubic);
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

    Sink sink;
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
    ->Args({ Lines, DashStroker })->Args({ Lines, PathStroker })->Args({ Curves, DashStroker })
    ->Args({ Curves, PathStroker })
    ->Iterations(7)->Unit(benchmark::kMillisecond);
