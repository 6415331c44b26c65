// A blocking engine over 1M trivial iterations, against TBB's parallel_for and one thread.
#include "concurrent/zoconcurrentthreadengine.h"

#include <benchmark/benchmark.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <atomic>
#include <vector>

namespace {

const int Iterations = 1000000;
// Each call claims a block, as an iterating engine does once its block size has grown.
const int Block = 1024;

class FillEngine : public ZoConcurrent::ThreadEngineBase
{
public:
    explicit FillEngine(std::vector<int> &out) : out(out) {}

protected:
    void asyncFinish() override {}
    ZoConcurrent::ThreadFunctionResult threadFunction() override
    {
        for (;;) {
            const int begin = next.fetch_add(Block, std::memory_order_relaxed);
            if (begin >= Iterations)
                return ZoConcurrent::Finished;
            const int end = std::min(begin + Block, Iterations);
            for (int i = begin; i < end; ++i)
                out[size_t(i)] = i * 2;
        }
    }

private:
    std::vector<int> &out;
    std::atomic<int> next { 0 };
};

void BM_ThreadEngineBlocking(benchmark::State &state)
{
    std::vector<int> out(Iterations);
    for (auto _ : state) {
        FillEngine engine(out);
        engine.startBlocking();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * Iterations);
}
BENCHMARK(BM_ThreadEngineBlocking)->UseRealTime();

void BM_TbbParallelFor(benchmark::State &state)
{
    std::vector<int> out(Iterations);
    for (auto _ : state) {
        tbb::parallel_for(tbb::blocked_range<int>(0, Iterations, Block), [&](const tbb::blocked_range<int> &r) {
            for (int i = r.begin(); i < r.end(); ++i)
                out[size_t(i)] = i * 2;
        });
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * Iterations);
}
BENCHMARK(BM_TbbParallelFor)->UseRealTime();

void BM_OneThread(benchmark::State &state)
{
    std::vector<int> out(Iterations);
    for (auto _ : state) {
        for (int i = 0; i < Iterations; ++i)
            out[size_t(i)] = i * 2;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Iterations);
}
BENCHMARK(BM_OneThread)->UseRealTime();

} // namespace
