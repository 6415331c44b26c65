// Random identifiers and their text form against libuuid.

#include "corelib/plugin/zuuid.h"

#include <benchmark/benchmark.h>
#include <uuid/uuid.h>

static void BM_ZUuid_createUuid(benchmark::State &state)
{
    for (auto _ : state) {
        ZUuid id = ZUuid::createUuid();
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_ZUuid_createUuid);

static void BM_libuuid_generate_random(benchmark::State &state)
{
    uuid_t id;
    for (auto _ : state) {
        uuid_generate_random(id);
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_libuuid_generate_random);

static void BM_ZUuid_toString(benchmark::State &state)
{
    const ZUuid id = ZUuid::createUuid();
    for (auto _ : state) {
        ZString text = id.toString();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_ZUuid_toString);

static void BM_ZUuid_toByteArray(benchmark::State &state)
{
    const ZUuid id = ZUuid::createUuid();
    for (auto _ : state) {
        ZByteArray text = id.toByteArray();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_ZUuid_toByteArray);

static void BM_libuuid_unparse(benchmark::State &state)
{
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    for (auto _ : state) {
        uuid_unparse(id, text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_libuuid_unparse);

static void BM_ZUuid_parse(benchmark::State &state)
{
    const ZByteArray text = ZUuid::createUuid().toByteArray();
    for (auto _ : state) {
        ZUuid id(text);
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_ZUuid_parse);

static void BM_libuuid_parse(benchmark::State &state)
{
    uuid_t id;
    uuid_generate_random(id);
    char text[37];
    uuid_unparse(id, text);
    for (auto _ : state) {
        uuid_parse(text, id);
        benchmark::DoNotOptimize(id);
    }
}
BENCHMARK(BM_libuuid_parse);

BENCHMARK_MAIN();
