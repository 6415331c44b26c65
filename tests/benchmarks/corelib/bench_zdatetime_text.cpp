// Date and time text forms against the C library and ICU: ISO 8601 printing and parsing
// against strftime/strptime, and a locale's pattern rendering against SimpleDateFormat.
#include "corelib/text/zlocale.h"
#include "corelib/time/zdatetime.h"

#include <benchmark/benchmark.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Count = 1024;

// Instants spread over 1970..2037, in seconds.
std::vector<zint64> makeInstants()
{
    std::mt19937_64 rng(7);
    std::vector<zint64> v;
    for (int i = 0; i < Count; ++i)
        v.push_back(zint64(rng() % 2145916800ULL));
    return v;
}

std::vector<ZDateTime> makeDateTimes()
{
    std::vector<ZDateTime> v;
    for (zint64 s : makeInstants())
        v.push_back(ZDateTime::fromMSecsSinceEpoch(s * 1000, Zo::UTC));
    return v;
}

void BM_IsoToString_Zo(benchmark::State &state)
{
    const std::vector<ZDateTime> values = makeDateTimes();
    size_t i = 0;
    for (auto _ : state) {
        ZString s = values[i++ % values.size()].toString(Zo::ISODate);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_IsoToString_Zo);

void BM_IsoToString_strftime(benchmark::State &state)
{
    const std::vector<zint64> values = makeInstants();
    size_t i = 0;
    char buf[64];
    for (auto _ : state) {
        const time_t t = time_t(values[i++ % values.size()]);
        struct tm tm;
        gmtime_r(&t, &tm);
        size_t n = strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buf);
    }
}
BENCHMARK(BM_IsoToString_strftime);

void BM_IsoFromString_Zo(benchmark::State &state)
{
    std::vector<ZString> texts;
    for (const ZDateTime &dt : makeDateTimes())
        texts.push_back(dt.toString(Zo::ISODate));
    size_t i = 0;
    for (auto _ : state) {
        ZDateTime dt = ZDateTime::fromString(texts[i++ % texts.size()], Zo::ISODate);
        benchmark::DoNotOptimize(dt);
    }
}
BENCHMARK(BM_IsoFromString_Zo);

void BM_IsoFromString_strptime(benchmark::State &state)
{
    std::vector<std::string> texts;
    char buf[64];
    for (zint64 s : makeInstants()) {
        const time_t t = time_t(s);
        struct tm tm;
        gmtime_r(&t, &tm);
        strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
        texts.emplace_back(buf);
    }
    size_t i = 0;
    for (auto _ : state) {
        struct tm tm = {};
        const char *end = strptime(texts[i++ % texts.size()].c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm);
        benchmark::DoNotOptimize(end);
        time_t t = timegm(&tm);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_IsoFromString_strptime);

void BM_LocaleToString_Zo(benchmark::State &state)
{
    const ZLocale locale(ZLocale::German, ZLocale::Germany);
    std::vector<ZDate> dates;
    for (const ZDateTime &dt : makeDateTimes())
        dates.push_back(dt.date());
    const ZString format = ZString::fromLatin1("dddd, d. MMMM yyyy");
    size_t i = 0;
    for (auto _ : state) {
        ZString s = locale.toString(dates[i++ % dates.size()], format);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_LocaleToString_Zo);

void BM_LocaleToString_ICU(benchmark::State &state)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat fmt(icu::UnicodeString("EEEE, d. MMMM yyyy"), icu::Locale("de_DE"), status);
    if (U_FAILURE(status)) {
        state.SkipWithError("ICU formatter unavailable");
        return;
    }
    const std::vector<zint64> values = makeInstants();
    size_t i = 0;
    for (auto _ : state) {
        icu::UnicodeString out;
        fmt.format(UDate(double(values[i++ % values.size()]) * 1000.0), out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_LocaleToString_ICU);

} // namespace

BENCHMARK_MAIN();
