#include "corelib/tools/zmap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

std::vector<int> shuffledKeys(int n)
{
    std::vector<int> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        keys[size_t(i)] = i * 3;
    std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
    return keys;
}

void BM_ZMapInsert(benchmark::State &state)
{
    const std::vector<int> keys = shuffledKeys(int(state.range(0)));
    for (auto _ : state) {
        ZMap<int, int> map;
        for (int k : keys)
            map.insert(k, k);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdMapInsert(benchmark::State &state)
{
    const std::vector<int> keys = shuffledKeys(int(state.range(0)));
    for (auto _ : state) {
        std::map<int, int> map;
        for (int k : keys)
            map.insert_or_assign(k, k);
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Stored keys are multiples of three: k + 1 always misses, k + (k & 1) hits for even k.
void BM_ZMapLookup(benchmark::State &state)
{
    const std::vector<int> keys = shuffledKeys(int(state.range(0)));
    ZMap<int, int> map;
    for (int k : keys)
        map.insert(k, k);
    const ZMap<int, int> &cmap = map;
    for (auto _ : state) {
        long sum = 0;
        for (int k : keys) {
            auto it = cmap.constFind(k + (k & 1));
            if (it != cmap.constEnd())
                sum += it.value();
            sum += cmap.contains(k + 1);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

void BM_StdMapLookup(benchmark::State &state)
{
    const std::vector<int> keys = shuffledKeys(int(state.range(0)));
    std::map<int, int> map;
    for (int k : keys)
        map.insert_or_assign(k, k);
    for (auto _ : state) {
        long sum = 0;
        for (int k : keys) {
            auto it = map.find(k + (k & 1));
            if (it != map.end())
                sum += it->second;
            sum += map.count(k + 1);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

} // namespace

BENCHMARK(BM_ZMapInsert)->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_StdMapInsert)->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_ZMapLookup)->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_StdMapLookup)->Arg(100)->Arg(10000)->Arg(1000000);
