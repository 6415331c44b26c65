// ZString split and replace against plain loops over std::u16string.
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::u16string makeText(size_t size)
{
    // Words over a small alphabet separated by ", ", so separators are frequent.
    std::mt19937 rng(42);
    std::u16string s;
    s.reserve(size);
    while (s.size() < size) {
        const int word = 2 + int(rng() % 8);
        for (int i = 0; i < word && s.size() < size; ++i)
            s += char16_t(u'a' + rng() % 16);
        s += u", ";
    }
    s.resize(size);
    return s;
}

const std::u16string &text()
{
    static const std::u16string t = makeText(64 * 1024);
    return t;
}

ZString ztext()
{
    const std::u16string &t = text();
    return ZString(reinterpret_cast<const ZChar *>(t.data()), int(t.size()));
}

std::vector<std::u16string> splitStd(const std::u16string &s, const std::u16string &sep)
{
    std::vector<std::u16string> parts;
    size_t start = 0;
    for (size_t pos; (pos = s.find(sep, start)) != std::u16string::npos; start = pos + sep.size())
        parts.emplace_back(s, start, pos - start);
    parts.emplace_back(s, start, std::u16string::npos);
    return parts;
}

std::vector<std::u16string> splitStd(const std::u16string &s, char16_t sep)
{
    std::vector<std::u16string> parts;
    size_t start = 0;
    for (size_t pos; (pos = s.find(sep, start)) != std::u16string::npos; start = pos + 1)
        parts.emplace_back(s, start, pos - start);
    parts.emplace_back(s, start, std::u16string::npos);
    return parts;
}

void replaceAll(std::u16string &s, const std::u16string &before, const std::u16string &after)
{
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    for (size_t pos; (pos = s.find(before, i)) != std::u16string::npos; i = pos + before.size()) {
        out.append(s, i, pos - i);
        out += after;
    }
    out.append(s, i, std::u16string::npos);
    s.swap(out);
}

void BM_SplitString_ZString(benchmark::State &state)
{
    const ZString s = ztext();
    const ZString sep = ZString::fromLatin1(", ");
    for (auto _ : state) {
        const ZStringList parts = s.split(sep);
        benchmark::DoNotOptimize(parts.size());
    }
    state.SetBytesProcessed(state.iterations() * s.size() * 2);
}

void BM_SplitString_StdU16String(benchmark::State &state)
{
    const std::u16string &s = text();
    for (auto _ : state) {
        const std::vector<std::u16string> parts = splitStd(s, u", ");
        benchmark::DoNotOptimize(parts.size());
    }
    state.SetBytesProcessed(state.iterations() * s.size() * 2);
}

void BM_SplitChar_ZString(benchmark::State &state)
{
    const ZString s = ztext();
    for (auto _ : state) {
        const ZStringList parts = s.split(ZChar(ushort(',')));
        benchmark::DoNotOptimize(parts.size());
    }
    state.SetBytesProcessed(state.iterations() * s.size() * 2);
}

void BM_SplitChar_StdU16String(benchmark::State &state)
{
    const std::u16string &s = text();
    for (auto _ : state) {
        const std::vector<std::u16string> parts = splitStd(s, u',');
        benchmark::DoNotOptimize(parts.size());
    }
    state.SetBytesProcessed(state.iterations() * s.size() * 2);
}

// range(0): 0 shorter, 1 same length, 2 longer replacement.
const char16_t *const replacements[] = {u"-", u"++", u" ; "};

void BM_Replace_ZString(benchmark::State &state)
{
    const ZString s = ztext();
    const ZString before = ZString::fromLatin1(", ");
    const std::u16string a = replacements[state.range(0)];
    const ZString after(reinterpret_cast<const ZChar *>(a.data()), int(a.size()));
    for (auto _ : state) {
        ZString t = s;
        t.replace(before, after);
        benchmark::DoNotOptimize(t.constData());
    }
    state.SetBytesProcessed(state.iterations() * s.size() * 2);
}

// A deep copy first, as the standard string does: the edit then works in place.
void BM_ReplaceOwned_ZString(benchmark::State &state)
{
    const ZString s = ztext();
    const ZString before = ZString::fromLatin1(", ");
    const std::u16string a = replacements[state.range(0)];
    const ZString after(reinterpret_cast<const ZChar *>(a.data()), int(a.size()));
    for (auto _ : state) {
        ZString t(s.constData(), s.size());
        t.replace(before, after);
        benchmark::DoNotOptimize(t.constData());
    }
    state.SetBytesProcessed(state.iterations() * s.size() * 2);
}

void BM_Replace_StdU16String(benchmark::State &state)
{
    const std::u16string after = replacements[state.range(0)];
    for (auto _ : state) {
        std::u16string t = text();
        replaceAll(t, u", ", after);
        benchmark::DoNotOptimize(t.data());
    }
    state.SetBytesProcessed(state.iterations() * text().size() * 2);
}

void BM_ReplaceChar_ZString(benchmark::State &state)
{
    const ZString s = ztext();
    for (auto _ : state) {
        ZString t = s;
        t.replace(ZChar(ushort('a')), ZChar(ushort('A')));
        benchmark::DoNotOptimize(t.constData());
    }
    state.SetBytesProcessed(state.iterations() * s.size() * 2);
}

void BM_ReplaceChar_StdU16String(benchmark::State &state)
{
    for (auto _ : state) {
        std::u16string t = text();
        for (char16_t &c : t) {
            if (c == u'a')
                c = u'A';
        }
        benchmark::DoNotOptimize(t.data());
    }
    state.SetBytesProcessed(state.iterations() * text().size() * 2);
}

} // namespace

BENCHMARK(BM_SplitString_ZString);
BENCHMARK(BM_SplitString_StdU16String);
BENCHMARK(BM_SplitChar_ZString);
BENCHMARK(BM_SplitChar_StdU16String);
BENCHMARK(BM_Replace_ZString)->DenseRange(0, 2);
BENCHMARK(BM_ReplaceOwned_ZString)->DenseRange(0, 2);
BENCHMARK(BM_Replace_StdU16String)->DenseRange(0, 2);
BENCHMARK(BM_ReplaceChar_ZString);
BENCHMARK(BM_ReplaceChar_StdU16String);

BENCHMARK_MAIN();
