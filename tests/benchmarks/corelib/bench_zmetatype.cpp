// Name look-up of the type registry: a built-in name (constant table scan), a custom name
// (scan under the shared lock) and an unknown name (both scans, then again under the
// normalised name).

#include "corelib/kernel/zmetatype.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void *createInt(const void *copy) { return copy ? new int(*static_cast<const int *>(copy)) : new int(); }
void deleteInt(void *p) { delete static_cast<int *>(p); }

// Registers count custom types once; the looked-up name is the last one, the worst case
// of the linear scan.
const char *customName(int count)
{
    static std::string last;
    static int registered = 0;
    for (; registered < count; ++registered) {
        last = "BenchCustomType" + std::to_string(registered);
        ZMetaType::registerType(last.c_str(), deleteInt, createInt);
    }
    return last.c_str();
}

void BM_TypeBuiltinName(benchmark::State &state)
{
    const char *names[] = {"int", "ZString", "ZVariantMap", "zreal"};
    const char *name = names[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(ZMetaType::type(name));
}
BENCHMARK(BM_TypeBuiltinName)->DenseRange(0, 3);

void BM_TypeCustomName(benchmark::State &state)
{
    const char *name = customName(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ZMetaType::type(name));
}
BENCHMARK(BM_TypeCustomName)->Arg(1)->Arg(16)->Arg(128);

void BM_TypeUnknownName(benchmark::State &state)
{
    customName(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ZMetaType::type("NoSuchType<int>"));
}
BENCHMARK(BM_TypeUnknownName)->Arg(16)->Arg(128);

void BM_TypeNameOfBuiltinId(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ZMetaType::typeName(ZMetaType::ZString));
}
BENCHMARK(BM_TypeNameOfBuiltinId);

} // namespace

BENCHMARK_MAIN();
