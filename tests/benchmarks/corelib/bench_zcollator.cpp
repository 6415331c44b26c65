// Collation compare and sort keys against the same ICU collator called directly.
#include "corelib/text/zcollator.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zstring.h"

#include <unicode/ucol.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

std::vector<ZString> words()
{
    const char *const syllables[] = {"an", "be", "zu", "ör", "äl", "stra", "ße", "ig", "Mü", "ller",
                                     "Ka", "ter", "on", "Ü", "ber"};
    std::mt19937 random(7);
    std::vector<ZString> out;
    for (int i = 0; i < 512; ++i) {
        ZString w;
        const int n = 2 + int(random() % 4);
        for (int j = 0; j < n; ++j)
            w += ZString::fromUtf8(syllables[random() % (sizeof syllables / sizeof *syllables)]);
        out.push_back(w);
    }
    return out;
}

const UChar *u(const ZString &s)
{
    return reinterpret_cast<const UChar *>(s.constData());
}

void BM_compare_ZCollator(benchmark::State &state)
{
    const std::vector<ZString> list = words();
    const ZCollator collator{ZLocale(ZLocale::German, ZLocale::Germany)};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(collator.compare(list[i % 512], list[(i + 1) % 512]));
        ++i;
    }
}
BENCHMARK(BM_compare_ZCollator);

void BM_compare_icu(benchmark::State &state)
{
    const std::vector<ZString> list = words();
    UErrorCode status = U_ZERO_ERROR;
    UCollator *c = ucol_open("de_DE", &status);
    size_t i = 0;
    for (auto _ : state) {
        const ZString &a = list[i % 512];
        const ZString &b = list[(i + 1) % 512];
        benchmark::DoNotOptimize(ucol_strcoll(c, u(a), a.size(), u(b), b.size()));
        ++i;
    }
    ucol_close(c);
}
BENCHMARK(BM_compare_icu);

void BM_sortKey_ZCollator(benchmark::State &state)
{
    const std::vector<ZString> list = words();
    const ZCollator collator{ZLocale(ZLocale::German, ZLocale::Germany)};
    size_t i = 0;
    for (auto _ : state) {
        ZCollatorSortKey key = collator.sortKey(list[i % 512]);
        benchmark::DoNotOptimize(&key);
        ++i;
    }
}
BENCHMARK(BM_sortKey_ZCollator);

void BM_sortKey_icu(benchmark::State &state)
{
    const std::vector<ZString> list = words();
    UErrorCode status = U_ZERO_ERROR;
    UCollator *c = ucol_open("de_DE", &status);
    size_t i = 0;
    for (auto _ : state) {
        const ZString &a = list[i % 512];
        // The key kept as its own copy, as a caller storing keys would.
        uint8_t buffer[256];
        const int32_t n = ucol_getSortKey(c, u(a), a.size(), buffer, int32_t(sizeof buffer));
        std::vector<uint8_t> key(buffer, buffer + n);
        benchmark::DoNotOptimize(key.data());
        ++i;
    }
    ucol_close(c);
}
BENCHMARK(BM_sortKey_icu);

// Sorting 512 words by comparing, and by keys made once.
void BM_sort_ZCollator(benchmark::State &state)
{
    const std::vector<ZString> list = words();
    const ZCollator collator{ZLocale(ZLocale::German, ZLocale::Germany)};
    for (auto _ : state) {
        std::vector<ZString> copy = list;
        std::sort(copy.begin(), copy.end(), collator);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_sort_ZCollator);

void BM_sort_icu(benchmark::State &state)
{
    const std::vector<ZString> list = words();
    UErrorCode status = U_ZERO_ERROR;
    UCollator *c = ucol_open("de_DE", &status);
    for (auto _ : state) {
        std::vector<ZString> copy = list;
        std::sort(copy.begin(), copy.end(), [c](const ZString &a, const ZString &b) {
            return ucol_strcoll(c, u(a), a.size(), u(b), b.size()) == UCOL_LESS;
        });
        benchmark::DoNotOptimize(copy.data());
    }
    ucol_close(c);
}
BENCHMARK(BM_sort_icu);

} // namespace
