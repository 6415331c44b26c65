// ZString case mapping and number text against the C and C++ libraries: toUpper against a
// towupper loop over std::u16string, number(double) against snprintf("%g") and
// std::to_chars, toDouble against strtod. The 8-bit reader under toDouble is timed on its
// own, which splits the gap into the UTF-16 and locale step and the reader itself.
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zlocale_tools_p.h"
#include "peerratio.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <random>
#include <string>
#include <vector>

namespace {

// Mostly lower-case Latin text with some accented and Greek letters.
std::u16string makeText(size_t size)
{
    std::mt19937 rng(42);
    std::u16string s;
    s.reserve(size);
    while (s.size() < size) {
        const unsigned r = rng() % 100;
        if (r < 80)
            s += char16_t(u'a' + rng() % 26);
        else if (r < 88)
            s += u' ';
        else if (r < 95)
            s += char16_t(0xe0 + rng() % 0x1f);
        else
            s += char16_t(0x3b1 + rng() % 24);
    }
    return s;
}

const std::u16string &text()
{
    static const std::u16string t = makeText(64 * 1024);
    return t;
}

const std::vector<double> &doubles()
{
    static const std::vector<double> v = [] {
        std::mt19937_64 rng(7);
        std::vector<double> out;
        for (int i = 0; i < 1024; ++i)
            out.push_back(std::ldexp(double(rng() % 100000000) / 1e4, int(rng() % 40) - 20));
        return out;
    }();
    return v;
}

void BM_ZStringToUpper(benchmark::State &state)
{
    const ZString s(reinterpret_cast<const ZChar *>(text().data()), int(text().size()));
    for (auto _ : state) {
        ZString u = s.toUpper();
        benchmark::DoNotOptimize(u.constData());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size() * 2));
}
BENCHMARK(BM_ZStringToUpper);

void BM_U16StringTowupper(benchmark::State &state)
{
    std::setlocale(LC_ALL, "C.UTF-8");
    for (auto _ : state) {
        std::u16string u = text();
        for (char16_t &c : u)
            c = char16_t(std::towupper(wint_t(c)));
        benchmark::DoNotOptimize(u.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size() * 2));
}
BENCHMARK(BM_U16StringTowupper);

void BM_ZStringNumberDouble(benchmark::State &state)
{
    for (auto _ : state) {
        for (double d : doubles()) {
            ZString s = ZString::number(d, 'g', 6);
            benchmark::DoNotOptimize(s.constData());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(doubles().size()));
}
BENCHMARK(BM_ZStringNumberDouble);

void BM_SnprintfDouble(benchmark::State &state)
{
    char buffer[64];
    for (auto _ : state) {
        for (double d : doubles()) {
            std::snprintf(buffer, sizeof buffer, "%g", d);
            benchmark::DoNotOptimize(buffer);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(doubles().size()));
}
BENCHMARK(BM_SnprintfDouble);

void BM_ToCharsDouble(benchmark::State &state)
{
    char buffer[64];
    for (auto _ : state) {
        for (double d : doubles()) {
            auto r = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 6);
            benchmark::DoNotOptimize(r.ptr);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(doubles().size()));
}
BENCHMARK(BM_ToCharsDouble);

void BM_ZStringToDouble(benchmark::State &state)
{
    std::vector<ZString> texts;
    for (double d : doubles())
        texts.push_back(ZString::number(d, 'g', 17));
    for (auto _ : state) {
        for (const ZString &t : texts)
            benchmark::DoNotOptimize(t.toDouble());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
}
BENCHMARK(BM_ZStringToDouble);

// The doubles as the C library writes them with 17 significant digits.
std::vector<std::string> cTexts()
{
    std::vector<std::string> texts;
    for (double d : doubles()) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", d);
        texts.push_back(buffer);
    }
    return texts;
}

void BM_StrtodDouble(benchmark::State &state)
{
    const std::vector<std::string> texts = cTexts();
    for (auto _ : state) {
        for (const std::string &t : texts)
            benchmark::DoNotOptimize(std::strtod(t.c_str(), nullptr));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
}
BENCHMARK(BM_StrtodDouble);

// The same texts as for strtod, read by the framework's own 8-bit reader.
void BM_ZstrtodDouble(benchmark::State &state)
{
    const std::vector<std::string> texts = cTexts();
    for (auto _ : state) {
        for (const std::string &t : texts)
            benchmark::DoNotOptimize(zstrtod(t.c_str(), nullptr, nullptr));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
}
BENCHMARK(BM_ZstrtodDouble);

// 'g' with 17 significant digits over 1M random finite bit patterns, against snprintf("%.17g")
// and std::to_chars.
const std::vector<double> &millionDoubles()
{
    static const std::vector<double> values = [] {
        std::mt19937_64 rng(17);
        std::vector<double> v;
        v.reserve(1000000);
        while (v.size() < 1000000) {
            const zuint64 bits = rng();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            if (std::isfinite(d))
                v.push_back(d);
        }
        return v;
    }();
    return values;
}

size_t snprintf17(const std::vector<double> &values)
{
    size_t sum = 0;
    char buffer[64];
    for (double d : values)
        sum += size_t(std::snprintf(buffer, sizeof buffer, "%.17g", d));
    return sum;
}

size_t toChars17(const std::vector<double> &values)
{
    size_t sum = 0;
    char buffer[64];
    for (double d : values)
        sum += size_t(std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 17).ptr - buffer);
    return sum;
}

// Text is ZByteArray or ZString; peer formats the same million doubles its own way.
template <class Text, size_t (*peer)(const std::vector<double> &)>
void number17VsPeer(benchmark::State &state)
{
    const std::vector<double> &values = millionDoubles();
    ZoBench::PeerRatio ratio;
    size_t sum = 0;
    for (auto _ : state) {
        ratio.ours([&] {
            for (double d : values)
                sum += size_t(Text::number(d, 'g', 17).size());
        });
        ratio.peer([&] { sum += peer(values); });
    }
    benchmark::DoNotOptimize(sum);
    ratio.report(state);
}

void BM_ByteArrayNumber17VsSnprintf(benchmark::State &state)
{
    number17VsPeer<ZByteArray, snprintf17>(state);
}
BENCHMARK(BM_ByteArrayNumber17VsSnprintf)->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_StringNumber17VsSnprintf(benchmark::State &state)
{
    number17VsPeer<ZString, snprintf17>(state);
}
BENCHMARK(BM_StringNumber17VsSnprintf)->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_ByteArrayNumber17VsToChars(benchmark::State &state)
{
    number17VsPeer<ZByteArray, toChars17>(state);
}
BENCHMARK(BM_ByteArrayNumber17VsToChars)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
