// value() of a key that is already loaded: a small file, and one key among 10,000 in a
// file read from disk. The baseline is a look-up in a std::map of the same keys.
#include "corelib/io/zsettings.h"
#include "corelib/io/ztemporarydir.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

ZString zs(const char *utf8)
{
    return ZString::fromUtf8(utf8);
}

ZString writeFile(const ZTemporaryDir &dir, int keys)
{
    const ZString file = dir.path() + zs("/bench.ini");
    ZSettings s(file, ZSettings::IniFormat);
    for (int i = 0; i < keys; ++i)
        s.setValue(zs("group%1/key%2").arg(i % 100).arg(i), i);
    return file;
}

// A key of group 7 from the middle of the file.
int keyIndex(int keys)
{
    return keys >= 100 ? keys / 2 + 7 : 7;
}

void BM_ZSettingsValueCached(benchmark::State &state)
{
    ZTemporaryDir dir;
    const ZString file = writeFile(dir, int(state.range(0)));
    ZSettings s(file, ZSettings::IniFormat);
    const ZString key = zs("group7/key%1").arg(keyIndex(int(state.range(0))));
    benchmark::DoNotOptimize(s.value(key)); // parses the section once
    for (auto _ : state)
        benchmark::DoNotOptimize(s.value(key));
}
BENCHMARK(BM_ZSettingsValueCached)->Arg(10)->Arg(10000);

void BM_StdMapValue(benchmark::State &state)
{
    std::map<std::string, int> map;
    for (int i = 0; i < int(state.range(0)); ++i)
        map["group" + std::to_string(i % 100) + "/key" + std::to_string(i)] = i;
    const std::string key = "group7/key" + std::to_string(keyIndex(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(map.find(key)->second);
}
BENCHMARK(BM_StdMapValue)->Arg(10)->Arg(10000);

} // namespace

BENCHMARK_MAIN();
