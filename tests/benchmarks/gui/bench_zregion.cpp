// Region set operations on 1k-rectangle regions against pixman's regions, and a region from
// a 1k-point polygon (no peer with the same sampling rule: absolute times only).

#include "gui/painting/zpolygon.h"
#include "gui/painting/zregion.h"
#include "peerratio.h"

#include <pixman.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int Repeats = 50;

// A 32 x 32 checkerboard of 10-pixel cells: 1024 rectangles in 32 bands.
std::vector<ZRect> board(int offset)
{
    std::vector<ZRect> rects;
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i)
            rects.push_back(ZRect(offset + i * 20 + (j % 2) * 7, offset + j * 13, 10, 10));
    return rects;
}

struct Operands
{
    ZRegion a, b;
    pixman_region32_t pa, pb;

    Operands()
    {
        const std::vector<ZRect> ra = board(0), rb = board(5);
        a.setRects(ra.data(), int(ra.size()));
        b.setRects(rb.data(), int(rb.size()));
        std::vector<pixman_box32_t> boxes;
        for (const ZRect &r : ra)
            boxes.push_back({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
        pixman_region32_init_rects(&pa, boxes.data(), int(boxes.size()));
        boxes.clear();
        for (const ZRect &r : rb)
            boxes.push_back({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
        pixman_region32_init_rects(&pb, boxes.data(), int(boxes.size()));
    }
    ~Operands()
    {
        pixman_region32_fini(&pa);
        pixman_region32_fini(&pb);
    }
};

template <typename Ours, typename Peer>
void run(benchmark::State &state, Ours ours, Peer peer)
{
    Operands ops;
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (int i = 0; i < Repeats; ++i) {
                const ZRegion r = ours(ops.a, ops.b);
                benchmark::DoNotOptimize(r.rectCount());
            }
        });
        ratio.peer([&] {
            for (int i = 0; i < Repeats; ++i) {
                pixman_region32_t r;
                pixman_region32_init(&r);
                peer(&r, &ops.pa, &ops.pb);
                benchmark::DoNotOptimize(pixman_region32_n_rects(&r));
                pixman_region32_fini(&r);
            }
        });
    }
    ratio.report(state);
}

void BM_UnionVsPixman(benchmark::State &state)
{
    run(state, [](const ZRegion &a, const ZRegion &b) { return a.united(b); },
        [](pixman_region32_t *r, pixman_region32_t *a, pixman_region32_t *b) {
            pixman_region32_union(r, a, b);
        });
}

void BM_IntersectionVsPixman(benchmark::State &state)
{
    run(state, [](const ZRegion &a, const ZRegion &b) { return a.intersected(b); },
        [](pixman_region32_t *r, pixman_region32_t *a, pixman_region32_t *b) {
            pixman_region32_intersect(r, a, b);
        });
}

void BM_SubtractionVsPixman(benchmark::State &state)
{
    run(state, [](const ZRegion &a, const ZRegion &b) { return a.subtracted(b); },
        [](pixman_region32_t *r, pixman_region32_t *a, pixman_region32_t *b) {
            pixman_region32_subtract(r, a, b);
        });
}

void BM_RegionFromPolygon1k(benchmark::State &state)
{
    // A wobbly star of 1000 points, 800 rows tall.
    ZPolygon poly;
    for (int i = 0; i < 1000; ++i) {
        const double t = 2 * M_PI * i / 1000;
        const double radius = 300 + 100 * std::sin(37 * t);
        poly << ZPoint(int(400 + radius * std::cos(t)), int(400 + radius * std::sin(t)));
    }
    for (auto _ : state) {
        for (Zo::FillRule rule : {Zo::OddEvenFill, Zo::WindingFill}) {
            const ZRegion r(poly, rule);
            benchmark::DoNotOptimize(r.rectCount());
        }
    }
}

} // namespace

BENCHMARK(BM_UnionVsPixman)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntersectionVsPixman)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubtractionVsPixman)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionFromPolygon1k)->Unit(benchmark::kMicrosecond);
