// Flattening a 10k-segment painter path (cubics with every tenth segment a line) into
// polygons against cairo_copy_path_flat of the same path at the same tolerance, 0.5; cairo's
// path is built once, outside the timing.
#include "peerratio.h"
#include "gui/strokerbench.h"

#include "gui/painting/zpainterpath.h"

#include <cairo.h>

#include <random>

namespace {

ZPainterPath tenThousandSegments()
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(0, 1000);
    ZPainterPath path;
    path.moveTo(coord(rng), coord(rng));
    for (int i = 0; i < 10000; ++i) {
        if (i % 10 == 9) {
            path.lineTo(coord(rng), coord(rng));
        } else {
            const ZPointF c1(coord(rng), coord(rng)), c2(coord(rng), coord(rng));
            path.cubicTo(c1, c2, ZPointF(coord(rng), coord(rng)));
        }
    }
    return path;
}

void BM_PathFlattenVsCairo(benchmark::State &state)
{
    const ZPainterPath path = tenThousandSegments();

    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 16, 16);
    cairo_t *cr = cairo_create(surface);
    cairo_set_tolerance(cr, 0.5);
    zo_cairoAppendPath(cr, path);

    int ourPoints = 0, peerPoints = 0;
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            const ZList<ZPolygonF> polys = path.toSubpathPolygons();
            ourPoints = polys.first().size();
            benchmark::DoNotOptimize(polys.first().constData());
        });
        ratio.peer([&] {
            cairo_path_t *flat = cairo_copy_path_flat(cr);
            peerPoints = flat->num_data / 2; // each element is a header and one point
            benchmark::DoNotOptimize(flat->data);
            cairo_path_destroy(flat);
        });
    }
    ratio.report(state);
    state.counters["ours_points"] = ourPoints;
    state.counters["peer_points"] = peerPoints;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace

BENCHMARK(BM_PathFlattenVsCairo)->Iterations(7)->Unit(benchmark::kMillisecond);
