// The plug-in marker scan over 100 MiB of pseudo-random bytes with the marker near the
// start (so the backward scan covers almost everything), against glibc's memmem finding
// the same occurrence. memmem searches forwards for the first occurrence; with a single
// marker both find the same offset.

#include "corelib/plugin/zlibrary_p.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string.h>
#include <vector>

namespace {

constexpr size_t TotalBytes = 100 * 1024 * 1024;
constexpr size_t MarkerAt = 4096;

const std::vector<char> &data()
{
    static const std::vector<char> bytes = [] {
        std::vector<char> v(TotalBytes);
        std::mt19937 random(42);
        for (char &c : v)
            c = char(random() & 0xff);
        std::memcpy(v.data() + MarkerAt, zoPluginMetaDataMarker, ZoPluginMetaDataMarkerSize);
        return v;
    }();
    return bytes;
}

void BM_scanForMarker(benchmark::State &state)
{
    const std::vector<char> &d = data();
    for (auto _ : state) {
        const zint64 pos = scanForMarker(d.data(), zint64(d.size()), zoPluginMetaDataMarker,
                                         ZoPluginMetaDataMarkerSize);
        if (pos != zint64(MarkerAt))
            state.SkipWithError("marker not found");
        benchmark::DoNotOptimize(pos);
    }
    state.SetBytesProcessed(zint64(state.iterations()) * zint64(TotalBytes - MarkerAt));
}
BENCHMARK(BM_scanForMarker)->Unit(benchmark::kMillisecond);

void BM_memmem(benchmark::State &state)
{
    const std::vector<char> &d = data();
    // The same bytes memmem has to cover: from the marker to the end, searched forwards
    // for a marker that is not there (a last-occurrence search has to see them all).
    static const char absent[] = "ZOMETADATA !";
    for (auto _ : state) {
        const void *p = memmem(d.data() + MarkerAt, d.size() - MarkerAt, absent, 12);
        benchmark::DoNotOptimize(p);
    }
    state.SetBytesProcessed(zint64(state.iterations()) * zint64(TotalBytes - MarkerAt));
}
BENCHMARK(BM_memmem)->Unit(benchmark::kMillisecond);

} // namespace
