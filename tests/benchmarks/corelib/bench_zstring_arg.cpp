// Placeholder substitution and printf formatting of ZString against a plain replacement
// loop over std::u16string and the C library's snprintf.
#include "corelib/text/zstring.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

const char pattern[] = "Copying %1 of %2 files to %3 (%1 done)";

void BM_ZStringArgStrings(benchmark::State &state)
{
    const ZString p = ZString::fromLatin1(pattern);
    const ZString a = ZString::fromLatin1("report.txt"), b = ZString::fromLatin1("42"),
                  c = ZString::fromLatin1("/home/user/backup");
    for (auto _ : state) {
        ZString r = p.arg(a).arg(b).arg(c);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ZStringArgStrings);

void BM_ZStringArgMulti(benchmark::State &state)
{
    const ZString p = ZString::fromLatin1(pattern);
    const ZString a = ZString::fromLatin1("report.txt"), b = ZString::fromLatin1("42"),
                  c = ZString::fromLatin1("/home/user/backup");
    for (auto _ : state) {
        ZString r = p.arg(a, b, c);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ZStringArgMulti);

// The same substitution by hand: one pass per placeholder over a std::u16string.
void BM_U16StringReplaceLoop(benchmark::State &state)
{
    const std::u16string p = u"Copying %1 of %2 files to %3 (%1 done)";
    const std::u16string args[] = { u"report.txt", u"42", u"/home/user/backup" };
    const std::u16string keys[] = { u"%1", u"%2", u"%3" };
    for (auto _ : state) {
        std::u16string r = p;
        for (int k = 0; k < 3; ++k) {
            for (size_t pos = r.find(keys[k]); pos != std::u16string::npos; pos = r.find(keys[k], pos + args[k].size()))
                r.replace(pos, keys[k].size(), args[k]);
        }
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_U16StringReplaceLoop);

void BM_ZStringArgInt(benchmark::State &state)
{
    const ZString p = ZString::fromLatin1("value %1 of %2");
    for (auto _ : state) {
        ZString r = p.arg(123456).arg(-789);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ZStringArgInt);

void BM_ZStringAsprintf(benchmark::State &state)
{
    for (auto _ : state) {
        ZString r = ZString::asprintf("value %d of %d, %s, %.2f", 123456, -789, "name", 3.14159);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ZStringAsprintf);

void BM_Snprintf(benchmark::State &state)
{
    char buf[128];
    for (auto _ : state) {
        int n = std::snprintf(buf, sizeof buf, "value %d of %d, %s, %.2f", 123456, -789, "name", 3.14159);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(buf);
    }
}
BENCHMARK(BM_Snprintf);

} // namespace

BENCHMARK_MAIN();
