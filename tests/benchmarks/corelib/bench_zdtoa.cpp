// Decimal conversion against libdouble-conversion: shortest digits and reading them back.
#include "corelib/text/zlocale_tools_p.h"
#include "peerratio.h"

#include <benchmark/benchmark.h>
#include <double-conversion/double-conversion.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using double_conversion::DoubleToStringConverter;
using double_conversion::StringToDoubleConverter;

// Two populations: random bit patterns (every exponent) and everyday numbers
// (short decimals up to 10^6).
std::vector<double> makeValues(bool everyday)
{
    std::mt19937_64 rng(42);
    std::vector<double> values;
    while (values.size() < 4096) {
        double d;
        if (everyday) {
            d = double(rng() % 100000000) / 100.0;
        } else {
            const zuint64 bits = rng();
            std::memcpy(&d, &bits, sizeof d);
            if (!std::isfinite(d) || d == 0)
                continue;
        }
        values.push_back(d);
    }
    return values;
}

std::vector<std::string> makeTexts(bool everyday)
{
    std::vector<std::string> texts;
    for (double d : makeValues(everyday)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", d);
        texts.emplace_back(buf);
    }
    return texts;
}

std::vector<std::string> makeShortestTexts(bool everyday)
{
    std::vector<std::string> texts;
    char buf[64];
    double_conversion::StringBuilder builder(buf, sizeof buf);
    for (double d : makeValues(everyday)) {
        builder.Reset();
        DoubleToStringConverter::EcmaScriptConverter().ToShortest(d, &builder);
        texts.emplace_back(builder.Finalize());
    }
    return texts;
}

void BM_zdtoaShortest(benchmark::State &state)
{
    const auto values = makeValues(state.range(0));
    size_t i = 0;
    for (auto _ : state) {
        int point, sign;
        char *buffer = nullptr;
        char *end;
        benchmark::DoNotOptimize(zdtoa(values[i++ & 4095], 0, 0, &point, &sign, &end, &buffer));
        std::free(buffer);
    }
}

void BM_doubleConversionShortest(benchmark::State &state)
{
    const auto values = makeValues(state.range(0));
    size_t i = 0;
    for (auto _ : state) {
        char buf[DoubleToStringConverter::kBase10MaximalLength + 1];
        bool sign;
        int length, point;
        DoubleToStringConverter::DoubleToAscii(values[i++ & 4095], DoubleToStringConverter::SHORTEST, 0,
                                               buf, sizeof buf, &sign, &length, &point);
        benchmark::DoNotOptimize(buf);
    }
}

void BM_zdtoaPrecision6(benchmark::State &state)
{
    const auto values = makeValues(state.range(0));
    size_t i = 0;
    for (auto _ : state) {
        int point, sign;
        char *buffer = nullptr;
        char *end;
        benchmark::DoNotOptimize(zdtoa(values[i++ & 4095], 2, 6, &point, &sign, &end, &buffer));
        std::free(buffer);
    }
}

void BM_doubleConversionPrecision6(benchmark::State &state)
{
    const auto values = makeValues(state.range(0));
    size_t i = 0;
    for (auto _ : state) {
        char buf[32];
        bool sign;
        int length, point;
        DoubleToStringConverter::DoubleToAscii(values[i++ & 4095], DoubleToStringConverter::PRECISION, 6,
                                               buf, sizeof buf, &sign, &length, &point);
        benchmark::DoNotOptimize(buf);
    }
}

void runZstrtod(benchmark::State &state, const std::vector<std::string> &texts)
{
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(zstrtod(texts[i++ & 4095].c_str(), nullptr, nullptr));
}

void runDoubleConversionStrtod(benchmark::State &state, const std::vector<std::string> &texts)
{
    const StringToDoubleConverter conv(StringToDoubleConverter::NO_FLAGS, 0.0, NAN, nullptr, nullptr);
    size_t i = 0;
    for (auto _ : state) {
        const std::string &t = texts[i++ & 4095];
        int processed;
        benchmark::DoNotOptimize(conv.StringToDouble(t.c_str(), int(t.size()), &processed));
    }
}

void BM_zstrtodShortest(benchmark::State &state) { runZstrtod(state, makeShortestTexts(state.range(0))); }
void BM_doubleConversionStrtodShortest(benchmark::State &state)
{
    runDoubleConversionStrtod(state, makeShortestTexts(state.range(0)));
}
void BM_zstrtod17Digits(benchmark::State &state) { runZstrtod(state, makeTexts(state.range(0))); }
void BM_doubleConversionStrtod17Digits(benchmark::State &state)
{
    runDoubleConversionStrtod(state, makeTexts(state.range(0)));
}

// Shortest digits of 10M random finite bit patterns, ours and the peer's alternately.
const std::vector<double> &tenMillionDoubles()
{
    static const std::vector<double> values = [] {
        std::mt19937_64 rng(2024);
        std::vector<double> v;
        v.reserve(10000000);
        while (v.size() < 10000000) {
            const zuint64 bits = rng();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            if (std::isfinite(d) && d != 0)
                v.push_back(d);
        }
        return v;
    }();
    return values;
}

void BM_ShortestVsDoubleConversion(benchmark::State &state)
{
    const std::vector<double> &values = tenMillionDoubles();
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        size_t sum = 0;
        ratio.ours([&] {
            for (double d : values) {
                int point, sign;
                char *buffer = nullptr;
                char *end;
                zdtoa(d, 0, 0, &point, &sign, &end, &buffer);
                sum += size_t(end - buffer) + size_t(point);
                std::free(buffer);
            }
        });
        ratio.peer([&] {
            char buf[DoubleToStringConverter::kBase10MaximalLength + 1];
            for (double d : values) {
                bool sign;
                int length, point;
                DoubleToStringConverter::DoubleToAscii(d, DoubleToStringConverter::SHORTEST, 0, buf,
                                                       sizeof buf, &sign, &length, &point);
                sum += size_t(length) + size_t(point);
            }
        });
        benchmark::DoNotOptimize(sum);
    }
    ratio.report(state);
}

} // namespace

// Argument 0: random bit patterns; 1: everyday numbers.
BENCHMARK(BM_zdtoaShortest)->Arg(0)->Arg(1);
BENCHMARK(BM_doubleConversionShortest)->Arg(0)->Arg(1);
BENCHMARK(BM_zdtoaPrecision6)->Arg(0)->Arg(1);
BENCHMARK(BM_doubleConversionPrecision6)->Arg(0)->Arg(1);
BENCHMARK(BM_zstrtodShortest)->Arg(0)->Arg(1);
BENCHMARK(BM_doubleConversionStrtodShortest)->Arg(0)->Arg(1);
BENCHMARK(BM_zstrtod17Digits)->Arg(0)->Arg(1);
BENCHMARK(BM_doubleConversionStrtod17Digits)->Arg(0)->Arg(1);
BENCHMARK(BM_ShortestVsDoubleConversion)->Iterations(7)->Unit(benchmark::kMillisecond);
