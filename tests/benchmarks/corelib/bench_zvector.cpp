#include "corelib/tools/zvector.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A relocatable element that owns memory, so copies cost what they would in real code.
struct Text
{
    std::string s;
    Text() = default;
    Text(int i) : s(std::to_string(i) + " some longer text for the heap") { }
};

} // namespace

Z_DECLARE_TYPEINFO(Text, Z_RELOCATABLE_TYPE);

namespace {

// Reads through a const reference, so that a ZVector is not detached by the reading.
template <typename V>
const void *peek(const V &v)
{
    return v.data();
}

template <typename V, typename T>
void appendMany(benchmark::State &state)
{
    const int n = int(state.range(0));
    const T value = T(42);
    for (auto _ : state) {
        V v;
        for (int i = 0; i < n; ++i)
            v.push_back(value);
        benchmark::DoNotOptimize(peek(v));
    }
    state.SetItemsProcessed(state.iterations() * n);
}

template <typename V, typename T>
V filled(int n)
{
    V v;
    for (int i = 0; i < n; ++i)
        v.push_back(T(i));
    return v;
}

// ZVector copies share; std::vector copies deeply.
template <typename V, typename T>
void copyOnly(benchmark::State &state)
{
    const V source = filled<V, T>(int(state.range(0)));
    for (auto _ : state) {
        V copy(source);
        benchmark::DoNotOptimize(peek(copy));
    }
}

// Copy followed by a write: the deep copy happens in both.
template <typename V, typename T>
void copyAndWrite(benchmark::State &state)
{
    const V source = filled<V, T>(int(state.range(0)));
    for (auto _ : state) {
        V copy(source);
        copy[0] = T(1);
        benchmark::DoNotOptimize(peek(copy));
    }
}

BENCHMARK_TEMPLATE(appendMany, std::vector<int>, int)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(appendMany, ZVector<int>, int)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(appendMany, std::vector<double>, double)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(appendMany, ZVector<double>, double)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(appendMany, std::vector<Text>, Text)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(appendMany, ZVector<Text>, Text)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(copyOnly, std::vector<int>, int)->Arg(1000);
BENCHMARK_TEMPLATE(copyOnly, ZVector<int>, int)->Arg(1000);
BENCHMARK_TEMPLATE(copyAndWrite, std::vector<int>, int)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(copyAndWrite, ZVector<int>, int)->Arg(16)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(copyAndWrite, std::vector<Text>, Text)->Arg(16)->Arg(1000);
BENCHMARK_TEMPLATE(copyAndWrite, ZVector<Text>, Text)->Arg(16)->Arg(1000);

} // namespace
