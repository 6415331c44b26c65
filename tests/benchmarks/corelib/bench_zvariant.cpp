// ZVariant against std::variant and std::any: construction, copy and conversion of an int,
// a double and a string. The standard types hold std::string; conversions use the
// standard library's own text and number functions.

#include "corelib/kernel/zvariant.h"

#include <benchmark/benchmark.h>

#include <any>
#include <string>
#include <variant>

namespace {

typedef std::variant<int, double, std::string> StdVariant;

// A text long enough to leave the standard string's small buffer.
const char longText[] = "a string of forty characters or so......";

// ---- construction ----

void BM_ZVariantConstructInt(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        ZVariant v(++i);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ZVariantConstructInt);

void BM_StdVariantConstructInt(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        StdVariant v(++i);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_StdVariantConstructInt);

void BM_StdAnyConstructInt(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        std::any v(++i);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_StdAnyConstructInt);

void BM_ZVariantConstructDouble(benchmark::State &state)
{
    double d = 0;
    for (auto _ : state) {
        ZVariant v(d += 0.5);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ZVariantConstructDouble);

void BM_StdVariantConstructDouble(benchmark::State &state)
{
    double d = 0;
    for (auto _ : state) {
        StdVariant v(d += 0.5);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_StdVariantConstructDouble);

void BM_StdAnyConstructDouble(benchmark::State &state)
{
    double d = 0;
    for (auto _ : state) {
        std::any v(d += 0.5);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_StdAnyConstructDouble);

// From an existing string: the framework's string is shared, the standard one copied.
void BM_ZVariantConstructString(benchmark::State &state)
{
    const ZString s = ZString::fromLatin1(longText);
    for (auto _ : state) {
        ZVariant v(s);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ZVariantConstructString);

void BM_StdVariantConstructString(benchmark::State &state)
{
    const std::string s(longText);
    for (auto _ : state) {
        StdVariant v(s);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_StdVariantConstructString);

void BM_StdAnyConstructString(benchmark::State &state)
{
    const std::string s(longText);
    for (auto _ : state) {
        std::any v(s);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_StdAnyConstructString);

// ---- copy ----

template <typename V>
void copyLoop(benchmark::State &state, const V &source)
{
    for (auto _ : state) {
        V copy(source);
        benchmark::DoNotOptimize(copy);
    }
}

void BM_ZVariantCopyInt(benchmark::State &state) { copyLoop(state, ZVariant(42)); }
BENCHMARK(BM_ZVariantCopyInt);
void BM_StdVariantCopyInt(benchmark::State &state) { copyLoop(state, StdVariant(42)); }
BENCHMARK(BM_StdVariantCopyInt);
void BM_StdAnyCopyInt(benchmark::State &state) { copyLoop(state, std::any(42)); }
BENCHMARK(BM_StdAnyCopyInt);

void BM_ZVariantCopyDouble(benchmark::State &state) { copyLoop(state, ZVariant(4.5)); }
BENCHMARK(BM_ZVariantCopyDouble);
void BM_StdVariantCopyDouble(benchmark::State &state) { copyLoop(state, StdVariant(4.5)); }
BENCHMARK(BM_StdVariantCopyDouble);
void BM_StdAnyCopyDouble(benchmark::State &state) { copyLoop(state, std::any(4.5)); }
BENCHMARK(BM_StdAnyCopyDouble);

void BM_ZVariantCopyString(benchmark::State &state)
{
    copyLoop(state, ZVariant(ZString::fromLatin1(longText)));
}
BENCHMARK(BM_ZVariantCopyString);
void BM_StdVariantCopyString(benchmark::State &state)
{
    copyLoop(state, StdVariant(std::string(longText)));
}
BENCHMARK(BM_StdVariantCopyString);
void BM_StdAnyCopyString(benchmark::State &state)
{
    copyLoop(state, std::any(std::string(longText)));
}
BENCHMARK(BM_StdAnyCopyString);

// ---- conversion ----

int stdVariantToInt(const StdVariant &v)
{
    return std::visit([](const auto &x) -> int {
        typedef std::decay_t<decltype(x)> T;
        if constexpr (std::is_same_v<T, std::string>)
            return std::stoi(x);
        else
            return int(x);
    }, v);
}

std::string stdVariantToString(const StdVariant &v)
{
    return std::visit([](const auto &x) -> std::string {
        typedef std::decay_t<decltype(x)> T;
        if constexpr (std::is_same_v<T, std::string>)
            return x;
        else
            return std::to_string(x);
    }, v);
}

int stdAnyToInt(const std::any &v)
{
    if (const int *i = std::any_cast<int>(&v))
        return *i;
    if (const double *d = std::any_cast<double>(&v))
        return int(*d);
    if (const std::string *s = std::any_cast<std::string>(&v))
        return std::stoi(*s);
    return 0;
}

std::string stdAnyToString(const std::any &v)
{
    if (const int *i = std::any_cast<int>(&v))
        return std::to_string(*i);
    if (const double *d = std::any_cast<double>(&v))
        return std::to_string(*d);
    if (const std::string *s = std::any_cast<std::string>(&v))
        return *s;
    return std::string();
}

void BM_ZVariantIntToString(benchmark::State &state)
{
    const ZVariant v(123456);
    for (auto _ : state)
        benchmark::DoNotOptimize(v.toString());
}
BENCHMARK(BM_ZVariantIntToString);
void BM_StdVariantIntToString(benchmark::State &state)
{
    const StdVariant v(123456);
    for (auto _ : state)
        benchmark::DoNotOptimize(stdVariantToString(v));
}
BENCHMARK(BM_StdVariantIntToString);
void BM_StdAnyIntToString(benchmark::State &state)
{
    const std::any v(123456);
    for (auto _ : state)
        benchmark::DoNotOptimize(stdAnyToString(v));
}
BENCHMARK(BM_StdAnyIntToString);

void BM_ZVariantDoubleToInt(benchmark::State &state)
{
    const ZVariant v(1234.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(v.toInt());
}
BENCHMARK(BM_ZVariantDoubleToInt);
void BM_StdVariantDoubleToInt(benchmark::State &state)
{
    const StdVariant v(1234.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(stdVariantToInt(v));
}
BENCHMARK(BM_StdVariantDoubleToInt);
void BM_StdAnyDoubleToInt(benchmark::State &state)
{
    const std::any v(1234.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(stdAnyToInt(v));
}
BENCHMARK(BM_StdAnyDoubleToInt);

void BM_ZVariantStringToInt(benchmark::State &state)
{
    const ZVariant v(ZString::fromLatin1("123456"));
    for (auto _ : state)
        benchmark::DoNotOptimize(v.toInt());
}
BENCHMARK(BM_ZVariantStringToInt);
void BM_StdVariantStringToInt(benchmark::State &state)
{
    const StdVariant v(std::string("123456"));
    for (auto _ : state)
        benchmark::DoNotOptimize(stdVariantToInt(v));
}
BENCHMARK(BM_StdVariantStringToInt);
void BM_StdAnyStringToInt(benchmark::State &state)
{
    const std::any v(std::string("123456"));
    for (auto _ : state)
        benchmark::DoNotOptimize(stdAnyToInt(v));
}
BENCHMARK(BM_StdAnyStringToInt);

} // namespace

BENCHMARK_MAIN();
