// ZDataStream over an in-memory buffer against a plain byte-vector encoder doing the same
// big-endian work: one million 32-bit integers, and one million short strings. Then ten
// million 32-bit integers read from a file, against fread of 64 KiB blocks and a byte swap.
#include "corelib/io/zdatastream.h"
#include "corelib/io/zfile.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include "peerratio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const int Count = 1000000;

const std::vector<ZString> &strings()
{
    static const std::vector<ZString> list = [] {
        std::vector<ZString> v;
        v.reserve(Count);
        for (int i = 0; i < Count; ++i)
            v.push_back(ZString::fromLatin1("item-") + ZString::number(i));
        return v;
    }();
    return list;
}

const std::vector<std::u16string> &stdStrings()
{
    static const std::vector<std::u16string> list = [] {
        std::vector<std::u16string> v;
        v.reserve(Count);
        for (const ZString &s : strings())
            v.emplace_back(reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size()));
        return v;
    }();
    return list;
}

// The baseline: append big-endian values to a byte vector, read them back by index.
struct PlainWriter
{
    std::vector<char> out;
    void u32(uint32_t v)
    {
        v = __builtin_bswap32(v);
        const char *p = reinterpret_cast<const char *>(&v);
        out.insert(out.end(), p, p + 4);
    }
    void str(const std::u16string &s)
    {
        u32(uint32_t(s.size() * 2));
        const size_t at = out.size();
        out.resize(at + s.size() * 2);
        char16_t *dst = reinterpret_cast<char16_t *>(out.data() + at);
        for (size_t i = 0; i < s.size(); ++i)
            dst[i] = char16_t(__builtin_bswap16(uint16_t(s[i])));
    }
};

struct PlainReader
{
    const std::vector<char> &in;
    size_t pos = 0;
    uint32_t u32()
    {
        uint32_t v;
        std::memcpy(&v, in.data() + pos, 4);
        pos += 4;
        return __builtin_bswap32(v);
    }
    std::u16string str()
    {
        const uint32_t bytes = u32();
        std::u16string s(bytes / 2, u'\0');
        std::memcpy(&s[0], in.data() + pos, bytes);
        pos += bytes;
        for (char16_t &c : s)
            c = char16_t(__builtin_bswap16(uint16_t(c)));
        return s;
    }
};

void BM_WriteInts_ZDataStream(benchmark::State &state)
{
    for (auto _ : state) {
        ZByteArray data;
        ZDataStream s(&data, ZIODevice::WriteOnly);
        for (int i = 0; i < Count; ++i)
            s << zint32(i);
        benchmark::DoNotOptimize(data.constData());
    }
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_WriteInts_ZDataStream)->Unit(benchmark::kMillisecond);

void BM_WriteInts_Plain(benchmark::State &state)
{
    for (auto _ : state) {
        PlainWriter w;
        for (int i = 0; i < Count; ++i)
            w.u32(uint32_t(i));
        benchmark::DoNotOptimize(w.out.data());
    }
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_WriteInts_Plain)->Unit(benchmark::kMillisecond);

void BM_ReadInts_ZDataStream(benchmark::State &state)
{
    ZByteArray data;
    {
        ZDataStream s(&data, ZIODevice::WriteOnly);
        for (int i = 0; i < Count; ++i)
            s << zint32(i);
    }
    for (auto _ : state) {
        ZDataStream s(data);
        zint64 sum = 0;
        zint32 v;
        for (int i = 0; i < Count; ++i) {
            s >> v;
            sum += v;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_ReadInts_ZDataStream)->Unit(benchmark::kMillisecond);

void BM_ReadInts_Plain(benchmark::State &state)
{
    PlainWriter w;
    for (int i = 0; i < Count; ++i)
        w.u32(uint32_t(i));
    for (auto _ : state) {
        PlainReader r{w.out};
        int64_t sum = 0;
        for (int i = 0; i < Count; ++i)
            sum += int32_t(r.u32());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_ReadInts_Plain)->Unit(benchmark::kMillisecond);

void BM_WriteStrings_ZDataStream(benchmark::State &state)
{
    const std::vector<ZString> &list = strings();
    for (auto _ : state) {
        ZByteArray data;
        ZDataStream s(&data, ZIODevice::WriteOnly);
        for (const ZString &str : list)
            s << str;
        benchmark::DoNotOptimize(data.constData());
    }
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_WriteStrings_ZDataStream)->Unit(benchmark::kMillisecond);

void BM_WriteStrings_Plain(benchmark::State &state)
{
    const std::vector<std::u16string> &list = stdStrings();
    for (auto _ : state) {
        PlainWriter w;
        for (const std::u16string &str : list)
            w.str(str);
        benchmark::DoNotOptimize(w.out.data());
    }
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_WriteStrings_Plain)->Unit(benchmark::kMillisecond);

void BM_ReadStrings_ZDataStream(benchmark::State &state)
{
    ZByteArray data;
    {
        ZDataStream s(&data, ZIODevice::WriteOnly);
        for (const ZString &str : strings())
            s << str;
    }
    for (auto _ : state) {
        ZDataStream s(data);
        ZString str;
        int total = 0;
        for (int i = 0; i < Count; ++i) {
            s >> str;
            total += str.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_ReadStrings_ZDataStream)->Unit(benchmark::kMillisecond);

void BM_ReadStrings_Plain(benchmark::State &state)
{
    PlainWriter w;
    for (const std::u16string &str : stdStrings())
        w.str(str);
    for (auto _ : state) {
        PlainReader r{w.out};
        size_t total = 0;
        for (int i = 0; i < Count; ++i)
            total += r.str().size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_ReadStrings_Plain)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

const int FileCount = 10000000;

// Ten million big-endian values i * 2654435761 in a temporary file, removed at exit.
const std::string &intFile()
{
    static const std::string name = [] {
        const char *tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_zdatastream.XXXXXX";
        const int fd = mkstemp(&pattern[0]);
        std::vector<uint32_t> block(1 << 16);
        for (int i = 0; i < FileCount;) {
            size_t n = 0;
            for (; n < block.size() && i < FileCount; ++n, ++i)
                block[n] = __builtin_bswap32(uint32_t(i) * 2654435761u);
            (void)!::write(fd, block.data(), n * 4);
        }
        ::close(fd);
        atexit([] { ::unlink(intFile().c_str()); });
        return pattern;
    }();
    return name;
}

int64_t sumWithDataStream(const ZString &name)
{
    ZFile file(name);
    file.open(ZIODevice::ReadOnly);
    ZDataStream s(&file);
    int64_t sum = 0;
    zint32 v;
    for (int i = 0; i < FileCount; ++i) {
        s >> v;
        sum += v;
    }
    return s.status() == ZDataStream::Ok ? sum : -1;
}

int64_t sumWithFread(const char *name)
{
    FILE *f = fopen(name, "rb");
    std::vector<uint32_t> block(65536 / 4);
    int64_t sum = 0;
    size_t n;
    while ((n = fread(block.data(), 4, block.size(), f)) > 0) {
        for (size_t i = 0; i < n; ++i)
            sum += int32_t(__builtin_bswap32(block[i]));
    }
    fclose(f);
    return sum;
}

void BM_ReadInt32File_VsFread(benchmark::State &state)
{
    const ZString name = ZString::fromStdString(intFile());
    if (sumWithDataStream(name) != sumWithFread(intFile().c_str())) {
        state.SkipWithError("sums differ");
        return;
    }
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { benchmark::DoNotOptimize(sumWithDataStream(name)); });
        ratio.peer([&] { benchmark::DoNotOptimize(sumWithFread(intFile().c_str())); });
    }
    ratio.report(state);
}
BENCHMARK(BM_ReadInt32File_VsFread)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
