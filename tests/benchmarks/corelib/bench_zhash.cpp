#include "corelib/text/zbytearray.h"
#include "corelib/tools/zhash.h"

#include "../peerratio.h"

#include <benchmark/benchmark.h>
#ifdef ZO_BENCH_WITH_ABSL
#include <absl/container/flat_hash_map.h>
#endif

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

std::vector<int> shuffledKeys(int n)
{
    std::vector<int> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        keys[size_t(i)] = i * 7 + 1;
    std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
    return keys;
}

void BM_ZHashInsert(benchmark::State &state)
{
    const std::vector<int> keys = shuffledKeys(int(state.range(0)));
    for (auto _ : state) {
        ZHash<int, int> hash;
        for (int k : keys)
            hash.insert(k, k);
        benchmark::DoNotOptimize(hash.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdUnorderedMapInsert(benchmark::State &state)
{
    const std::vector<int> keys = shuffledKeys(int(state.range(0)));
    for (auto _ : state) {
        std::unordered_map<int, int> hash;
        for (int k : keys)
            hash.insert_or_assign(k, k);
        benchmark::DoNotOptimize(hash.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Half the probes miss.
void BM_ZHashLookup(benchmark::State &state)
{
    const std::vector<int> keys = shuffledKeys(int(state.range(0)));
    ZHash<int, int> hash;
    for (int k : keys)
        hash.insert(k, k);
    for (auto _ : state) {
        long sum = 0;
        for (int k : keys)
            sum += hash.value(k) + hash.value(k + 3);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

// Each key found, and each key + 3 looked for, which is never a key.
void lookUpStd(benchmark::State &state, const std::unordered_map<int, int> &hash,
               const std::vector<int> &keys)
{
    for (auto _ : state) {
        long sum = 0;
        for (int k : keys) {
            auto a = hash.find(k);
            auto b = hash.find(k + 3);
            sum += (a == hash.end() ? 0 : a->second) + (b == hash.end() ? 0 : b->second);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

void BM_StdUnorderedMapLookup(benchmark::State &state)
{
    const std::vector<int> keys = shuffledKeys(int(state.range(0)));
    std::unordered_map<int, int> hash;
    for (int k : keys)
        hash.insert_or_assign(k, k);
    lookUpStd(state, hash, keys);
}

// The standard table at the bucket count ZHash holds for the same keys (16411 at 10,000):
// separates the cost of the larger bucket array from everything else.
void BM_StdUnorderedMapLookupZHashBuckets(benchmark::State &state)
{
    const std::vector<int> keys = shuffledKeys(int(state.range(0)));
    ZHash<int, int> reference;
    for (int k : keys)
        reference.insert(k, k);
    std::unordered_map<int, int> hash;
    hash.rehash(size_t(reference.capacity()));
    for (int k : keys)
        hash.insert_or_assign(k, k);
    lookUpStd(state, hash, keys);
    state.counters["buckets"] = double(hash.bucket_count());
    state.counters["zhashBuckets"] = double(reference.capacity());
}

std::vector<std::string> stringKeys(int n)
{
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back("key/" + std::to_string(i * 7919) + "/name");
    return keys;
}

void BM_ZHashByteArrayLookup(benchmark::State &state)
{
    const std::vector<std::string> raw = stringKeys(int(state.range(0)));
    std::vector<ZByteArray> keys;
    ZHash<ZByteArray, int> hash;
    for (const std::string &s : raw) {
        keys.emplace_back(s.c_str());
        hash.insert(keys.back(), 1);
    }
    for (auto _ : state) {
        long sum = 0;
        for (const ZByteArray &k : keys)
            sum += hash.value(k);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdUnorderedMapStringLookup(benchmark::State &state)
{
    const std::vector<std::string> keys = stringKeys(int(state.range(0)));
    std::unordered_map<std::string, int> hash;
    for (const std::string &s : keys)
        hash.insert_or_assign(s, 1);
    for (auto _ : state) {
        long sum = 0;
        for (const std::string &k : keys)
            sum += hash.find(k)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Ours against the peers, rounds alternating: 1M shuffled keys inserted into a fresh
// table (and the table freed), then 2M look-ups in a full table, half of them misses.
template <typename Map>
void fillPeer(Map &map, const std::vector<int> &keys)
{
    for (int k : keys)
        map.insert_or_assign(k, k);
}

template <typename Map>
long lookUpPeer(const Map &map, const std::vector<int> &keys)
{
    long sum = 0;
    for (int k : keys) {
        auto a = map.find(k);
        auto b = map.find(k + 3);
        sum += (a == map.end() ? 0 : a->second) + (b == map.end() ? 0 : b->second);
    }
    return sum;
}

long lookUpOurs(const ZHash<int, int> &hash, const std::vector<int> &keys)
{
    long sum = 0;
    for (int k : keys)
        sum += hash.value(k) + hash.value(k + 3);
    return sum;
}

template <typename Map>
void insertVersus(benchmark::State &state)
{
    const std::vector<int> keys = shuffledKeys(int(state.range(0)));
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            ZHash<int, int> hash;
            for (int k : keys)
                hash.insert(k, k);
            benchmark::DoNotOptimize(hash.size());
        });
        ratio.peer([&] {
            Map map;
            fillPeer(map, keys);
            benchmark::DoNotOptimize(map.size());
        });
    }
    ratio.report(state);
}

template <typename Map>
void lookUpVersus(benchmark::State &state)
{
    const std::vector<int> keys = shuffledKeys(int(state.range(0)));
    ZHash<int, int> hash;
    for (int k : keys)
        hash.insert(k, k);
    Map map;
    fillPeer(map, keys);
    long ours = 0, peer = 0;
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { ours = lookUpOurs(hash, keys); benchmark::DoNotOptimize(ours); });
        ratio.peer([&] { peer = lookUpPeer(map, keys); benchmark::DoNotOptimize(peer); });
    }
    if (ours != peer)
        state.SkipWithError("the tables disagree");
    ratio.report(state);
}

void BM_ZHashInsertVsStd(benchmark::State &state) { insertVersus<std::unordered_map<int, int>>(state); }
void BM_ZHashLookUpVsStd(benchmark::State &state) { lookUpVersus<std::unordered_map<int, int>>(state); }
#ifdef ZO_BENCH_WITH_ABSL
void BM_ZHashInsertVsAbsl(benchmark::State &state) { insertVersus<absl::flat_hash_map<int, int>>(state); }
void BM_ZHashLookUpVsAbsl(benchmark::State &state) { lookUpVersus<absl::flat_hash_map<int, int>>(state); }
#endif

} // namespace

// Each pass builds and frees a whole table. At some sizes the C library hands the freed
// top of its heap back to the system and must fault it in again on the next pass: with
// its default tuning that happens here for ZHash at 10,000 keys and for
// std::unordered_map at 7,500. Read the ratio at both before blaming either container.
BENCHMARK(BM_ZHashInsert)->Arg(100)->Arg(7500)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_StdUnorderedMapInsert)->Arg(100)->Arg(7500)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_ZHashLookup)->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_StdUnorderedMapLookup)->Arg(100)->Arg(10000)->Arg(1000000);
// Both tables at more sizes, all in the 16411-bucket order of ZHash: the cost per probe
// of ZHash climbs faster with the key count than that of the standard table.
BENCHMARK(BM_ZHashLookup)->Arg(8210)->Arg(9200)->Arg(11000)->Arg(13000);
BENCHMARK(BM_StdUnorderedMapLookup)->Arg(8210)->Arg(9200)->Arg(11000)->Arg(13000);
BENCHMARK(BM_StdUnorderedMapLookupZHashBuckets)->Arg(10000);
BENCHMARK(BM_ZHashByteArrayLookup)->Arg(10000);
BENCHMARK(BM_StdUnorderedMapStringLookup)->Arg(10000);

BENCHMARK(BM_ZHashInsertVsStd)->Arg(1000000)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZHashLookUpVsStd)->Arg(1000000)->Iterations(7)->Unit(benchmark::kMillisecond);
#ifdef ZO_BENCH_WITH_ABSL
BENCHMARK(BM_ZHashInsertVsAbsl)->Arg(1000000)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZHashLookUpVsAbsl)->Arg(1000000)->Iterations(7)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK_MAIN();
