// ZString search and comparison against std::u16string (find, compare) or a plain loop.
#include "corelib/text/zstring.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

std::u16string makeText(size_t size)
{
    // Words over a small alphabet of both cases, so that short patterns hit now and then.
    std::mt19937 rng(42);
    std::u16string s;
    s.reserve(size);
    while (s.size() < size) {
        const int word = 2 + int(rng() % 8);
        for (int i = 0; i < word && s.size() < size; ++i)
            s += char16_t((rng() % 2 ? 'a' : 'A') + rng() % 16);
        if (s.size() < size)
            s += u' ';
    }
    return s;
}

const std::u16string &text()
{
    static const std::u16string t = makeText(64 * 1024);
    return t;
}

ZString zs(const std::u16string &s)
{
    return ZString(reinterpret_cast<const ZChar *>(s.data()), int(s.size()));
}

// A needle absent from the text, so every search scans the whole haystack.
std::u16string needle(int length)
{
    std::u16string n;
    for (int i = 0; i < length - 1; ++i)
        n += char16_t('a' + (i * 7) % 16);
    n += u'z';
    return n;
}

char16_t foldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

void BM_IndexOf_ZString(benchmark::State &state)
{
    const ZString hay = zs(text());
    const ZString n = zs(needle(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(hay.indexOf(n));
    state.SetBytesProcessed(state.iterations() * zint64(text().size()) * 2);
}

void BM_IndexOf_StdU16String(benchmark::State &state)
{
    const std::u16string &hay = text();
    const std::u16string n = needle(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(hay.find(n));
    state.SetBytesProcessed(state.iterations() * zint64(text().size()) * 2);
}

void BM_IndexOfNoCase_ZString(benchmark::State &state)
{
    const ZString hay = zs(text());
    const ZString n = zs(needle(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(hay.indexOf(n, 0, Zo::CaseInsensitive));
    state.SetBytesProcessed(state.iterations() * zint64(text().size()) * 2);
}

// The plain loop folds ASCII only, so it does less work than the Unicode folding.
void BM_IndexOfNoCase_PlainLoop(benchmark::State &state)
{
    const std::u16string &hay = text();
    const std::u16string n = needle(int(state.range(0)));
    for (auto _ : state) {
        size_t found = std::u16string::npos;
        for (size_t p = 0; p + n.size() <= hay.size() && found == std::u16string::npos; ++p) {
            size_t k = 0;
            while (k < n.size() && foldAscii(hay[p + k]) == foldAscii(n[k]))
                ++k;
            if (k == n.size())
                found = p;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * zint64(text().size()) * 2);
}

void BM_IndexOfChar_ZString(benchmark::State &state)
{
    const ZString hay = zs(text());
    for (auto _ : state)
        benchmark::DoNotOptimize(hay.indexOf(ZChar(ushort('z'))));
    state.SetBytesProcessed(state.iterations() * zint64(text().size()) * 2);
}

void BM_IndexOfChar_StdU16String(benchmark::State &state)
{
    const std::u16string &hay = text();
    for (auto _ : state)
        benchmark::DoNotOptimize(hay.find(u'z'));
    state.SetBytesProcessed(state.iterations() * zint64(text().size()) * 2);
}

// Two equal texts in separate buffers but for the last unit.
struct ComparePair
{
    std::u16string a = text();
    std::u16string b;
    ComparePair() : b(a) { b.back() = u'~'; }
};

void BM_Compare_ZString(benchmark::State &state)
{
    const ComparePair p;
    const ZString a = zs(p.a), b = zs(p.b);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.compare(b));
    state.SetBytesProcessed(state.iterations() * zint64(p.a.size()) * 2);
}

void BM_Compare_StdU16String(benchmark::State &state)
{
    const ComparePair p;
    for (auto _ : state)
        benchmark::DoNotOptimize(p.a.compare(p.b));
    state.SetBytesProcessed(state.iterations() * zint64(p.a.size()) * 2);
}

void BM_CompareNoCase_ZString(benchmark::State &state)
{
    ComparePair p;
    // Case differences everywhere: every unit goes through folding.
    for (char16_t &c : p.b)
        c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : (c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    const ZString a = zs(p.a), b = zs(p.b);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.compare(b, Zo::CaseInsensitive));
    state.SetBytesProcessed(state.iterations() * zint64(p.a.size()) * 2);
}

void BM_CompareNoCase_PlainLoop(benchmark::State &state)
{
    ComparePair p;
    for (char16_t &c : p.b)
        c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : (c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    for (auto _ : state) {
        int r = 0;
        const size_t n = std::min(p.a.size(), p.b.size());
        for (size_t i = 0; i < n && !r; ++i)
            r = int(foldAscii(p.a[i])) - int(foldAscii(p.b[i]));
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * zint64(p.a.size()) * 2);
}

} // namespace

BENCHMARK(BM_IndexOf_ZString)->Arg(2)->Arg(4)->Arg(16)->Arg(64);
BENCHMARK(BM_IndexOf_StdU16String)->Arg(2)->Arg(4)->Arg(16)->Arg(64);
BENCHMARK(BM_IndexOfNoCase_ZString)->Arg(2)->Arg(4)->Arg(16)->Arg(64);
BENCHMARK(BM_IndexOfNoCase_PlainLoop)->Arg(2)->Arg(4)->Arg(16)->Arg(64);
BENCHMARK(BM_IndexOfChar_ZString);
BENCHMARK(BM_IndexOfChar_StdU16String);
BENCHMARK(BM_Compare_ZString);
BENCHMARK(BM_Compare_StdU16String);
BENCHMARK(BM_CompareNoCase_ZString);
BENCHMARK(BM_CompareNoCase_PlainLoop);

