// Passing comparisons against GoogleTest's EXPECT_EQ, and the per-iteration time a benchmark block
// reports against Google Benchmark's own measurement of the same body.
#include "testlib/zbenchmark_p.h"
#include "testlib/ztestcase.h"

#include "peerratio.h"

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

const int comparisons = 10000000;

void BM_PassingCompareVsExpectEq(benchmark::State &state)
{
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([] {
            for (int i = 0; i < comparisons; ++i) {
                int v = i;
                benchmark::DoNotOptimize(v);
                if (!ZTest::zCompare(v, i, "v", "i", __FILE__, __LINE__))
                    return;
            }
        });
        ratio.peer([] {
            for (int i = 0; i < comparisons; ++i) {
                int v = i;
                benchmark::DoNotOptimize(v);
                EXPECT_EQ(v, i);
            }
        });
    }
    ratio.report(state);
}
BENCHMARK(BM_PassingCompareVsExpectEq)->Iterations(7)->Unit(benchmark::kMillisecond);

// The measured body: a short dependent loop, long enough that timer reads do not dominate.
inline void body()
{
    unsigned int x = 1;
    for (int i = 0; i < 200; ++i) {
        x = x * 1664525u + 1013904223u;
        benchmark::DoNotOptimize(x);
    }
}

// Drives a block as the runner does: double the count until the wall-time measurer accepts it.
double blockNanosecondsPerIteration()
{
    ZBenchmarkGlobalData global;
    ZBenchmarkGlobalData::current = &global;
    ZBenchmarkTestMethodData method;
    ZBenchmarkTestMethodData::current = &method;
    method.beginDataRun();
    do {
        method.result = ZBenchmarkResult();
        method.accepted = false;
        ZBENCHMARK {
            body();
        }
    } while (!method.resultsAccepted());
    const double ns = method.result.value * 1e6 / method.result.iterations;
    ZBenchmarkTestMethodData::current = nullptr;
    return ns;
}

// Our block's per-iteration time, as a counter beside Google Benchmark's time for BM_Body.
void BM_BenchmarkBlockPerIteration(benchmark::State &state)
{
    std::vector<double> samples;
    for (auto _ : state)
        samples.push_back(blockNanosecondsPerIteration());
    std::sort(samples.begin(), samples.end());
    state.counters["block_ns_per_iteration"] = samples[samples.size() / 2];
}
BENCHMARK(BM_BenchmarkBlockPerIteration)->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_Body(benchmark::State &state)
{
    for (auto _ : state)
        body();
}
BENCHMARK(BM_Body)->Unit(benchmark::kNanosecond);

} // namespace
