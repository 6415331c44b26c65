// Flattening 10k chained cubic segments: ZBezier::addToPolygon against cairo_copy_path_flat on
// the same curves at the same tolerance (cairo's path is built once, outside the timing).
#include "peerratio.h"

#include "gui/painting/zbezier_p.h"
#include "gui/painting/zdatabuffer_p.h"

#include <cairo.h>

#include <random>
#include <vector>

namespace {

std::vector<ZBezier> chainedCurves(int n)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(0, 1000);
    std::vector<ZBezier> curves;
    ZPointF at(coord(rng), coord(rng));
    for (int i = 0; i < n; ++i) {
        const ZPointF c1(coord(rng), coord(rng)), c2(coord(rng), coord(rng)), end(coord(rng), coord(rng));
        curves.push_back(ZBezier::fromPoints(at, c1, c2, end));
        at = end;
    }
    return curves;
}

void BM_FlattenVsCairo(benchmark::State &state)
{
    const double tolerance = double(state.range(0)) / 10;
    const std::vector<ZBezier> curves = chainedCurves(10000);

    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 16, 16);
    cairo_t *cr = cairo_create(surface);
    cairo_set_tolerance(cr, tolerance);
    cairo_move_to(cr, curves.front().x1, curves.front().y1);
    for (const ZBezier &b : curves)
        cairo_curve_to(cr, b.x2, b.y2, b.x3, b.y3, b.x4, b.y4);

    ZDataBuffer<ZPointF> points(1024);
    int peerPoints = 0;
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            points.reset();
            points.add(curves.front().pt1());
            for (const ZBezier &b : curves)
                b.addToPolygon(points, tolerance);
            benchmark::DoNotOptimize(points.data());
        });
        ratio.peer([&] {
            cairo_path_t *flat = cairo_copy_path_flat(cr);
            peerPoints = flat->num_data / 2; // each element is a header and one point
            benchmark::DoNotOptimize(flat->data);
            cairo_path_destroy(flat);
        });
    }
    ratio.report(state);
    state.counters["ours_points"] = points.size();
    state.counters["peer_points"] = peerPoints;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace

// Tolerance in tenths of a pixel: 0.5 is what painter paths pass, 0.1 cairo's default.
BENCHMARK(BM_FlattenVsCairo)->Arg(5)->Arg(1)->Iterations(7)->Unit(benchmark::kMillisecond);
