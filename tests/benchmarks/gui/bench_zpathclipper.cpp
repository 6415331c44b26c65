// Set operations on random 100-point polygons. No library on the system combines paths with the
// same semantics, so these are absolute numbers.

#include "gui/painting/zpainterpath.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

ZPainterPath randomPolygon(std::mt19937 &rng, int points, Zo::FillRule rule)
{
    std::uniform_real_distribution<double> coord(0, 1000);
    ZPainterPath p;
    p.moveTo(coord(rng), coord(rng));
    for (int i = 1; i < points; ++i)
        p.lineTo(coord(rng), coord(rng));
    p.closeSubpath();
    p.setFillRule(rule);
    return p;
}

void BM_ClipRandomPolygons(benchmark::State &state)
{
    std::mt19937 rng(4242);
    const ZPainterPath a = randomPolygon(rng, 100, Zo::OddEvenFill);
    const ZPainterPath b = randomPolygon(rng, 100, Zo::WindingFill);
    const int op = int(state.range(0));
    for (auto _ : state) {
        ZPainterPath r;
        switch (op) {
        case 0:
            r = a.united(b);
            break;
        case 1:
            r = a.intersected(b);
            break;
        case 2:
            r = a.subtracted(b);
            break;
        default:
            r = a.simplified();
            break;
        }
        benchmark::DoNotOptimize(r);
    }
    static const char *names[] = {"unite", "intersect", "subtract", "simplify"};
    state.SetLabel(names[op]);
}

void BM_IntersectsRandomPolygons(benchmark::State &state)
{
    std::mt19937 rng(99);
    const ZPainterPath a = randomPolygon(rng, 100, Zo::OddEvenFill);
    const ZPainterPath b = randomPolygon(rng, 100, Zo::OddEvenFill);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.intersects(b));
}

} // namespace

BENCHMARK(BM_ClipRandomPolygons)->DenseRange(0, 3)->Iterations(7);
BENCHMARK(BM_IntersectsRandomPolygons)->Iterations(7);
