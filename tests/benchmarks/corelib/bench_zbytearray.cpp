// ZByteArray against std::string: appending, forward search and replace-all.
#include "corelib/text/zbytearray.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

std::string makeText(size_t size)
{
    // Words over a small alphabet, so that short patterns hit now and then.
    std::mt19937 rng(42);
    std::string s;
    s.reserve(size);
    while (s.size() < size) {
        const int word = 2 + int(rng() % 8);
        for (int i = 0; i < word && s.size() < size; ++i)
            s += char('a' + rng() % 16);
        if (s.size() < size)
            s += ' ';
    }
    return s;
}

const std::string &text()
{
    static const std::string t = makeText(64 * 1024);
    return t;
}

void replaceAll(std::string &s, const std::string &before, const std::string &after)
{
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    for (size_t pos; (pos = s.find(before, i)) != std::string::npos; i = pos + before.size()) {
        out.append(s, i, pos - i);
        out += after;
    }
    out.append(s, i, std::string::npos);
    s.swap(out);
}

void BM_AppendChar_ZByteArray(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        ZByteArray ba;
        for (int i = 0; i < n; ++i)
            ba.append(char('a' + (i & 15)));
        benchmark::DoNotOptimize(ba.constData());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_AppendChar_StdString(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s.push_back(char('a' + (i & 15)));
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_AppendChunk_ZByteArray(benchmark::State &state)
{
    const int n = int(state.range(0));
    const char chunk[] = "some bytes to add ";
    for (auto _ : state) {
        ZByteArray ba;
        for (int i = 0; i < n; ++i)
            ba.append(chunk, int(sizeof(chunk) - 1));
        benchmark::DoNotOptimize(ba.constData());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_AppendChunk_StdString(benchmark::State &state)
{
    const int n = int(state.range(0));
    const char chunk[] = "some bytes to add ";
    for (auto _ : state) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s.append(chunk, sizeof(chunk) - 1);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Every occurrence of a pattern of range(0) bytes taken from the text.
void BM_IndexOf_ZByteArray(benchmark::State &state)
{
    const ZByteArray hay(text().data(), int(text().size()));
    const ZByteArray needle = hay.mid(1000, int(state.range(0)));
    for (auto _ : state) {
        int hits = 0;
        for (int i = hay.indexOf(needle); i != -1; i = hay.indexOf(needle, i + 1))
            ++hits;
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(state.iterations() * hay.size());
}

void BM_IndexOf_StdString(benchmark::State &state)
{
    const std::string &hay = text();
    const std::string needle = hay.substr(1000, size_t(state.range(0)));
    for (auto _ : state) {
        int hits = 0;
        for (size_t i = hay.find(needle); i != std::string::npos; i = hay.find(needle, i + 1))
            ++hits;
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(hay.size()));
}

// range(0): 0 shrinks ("ab" -> "x"), 1 keeps the size ("ab" -> "xy"), 2 grows ("ab" -> "xyz").
const char *const replacements[] = { "x", "xy", "xyz" };

void BM_Replace_ZByteArray(benchmark::State &state)
{
    const ZByteArray source(text().data(), int(text().size()));
    const char *after = replacements[state.range(0)];
    for (auto _ : state) {
        ZByteArray ba = source;
        ba.replace("ab", after);
        benchmark::DoNotOptimize(ba.constData());
    }
    state.SetBytesProcessed(state.iterations() * source.size());
}

void BM_Replace_StdString(benchmark::State &state)
{
    const std::string after = replacements[state.range(0)];
    for (auto _ : state) {
        std::string s = text();
        replaceAll(s, "ab", after);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text().size()));
}

} // namespace

BENCHMARK(BM_AppendChar_ZByteArray)->Arg(16)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_AppendChar_StdString)->Arg(16)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_AppendChunk_ZByteArray)->Arg(16)->Arg(4096);
BENCHMARK(BM_AppendChunk_StdString)->Arg(16)->Arg(4096);
BENCHMARK(BM_IndexOf_ZByteArray)->Arg(3)->Arg(5)->Arg(8)->Arg(32);
BENCHMARK(BM_IndexOf_StdString)->Arg(3)->Arg(5)->Arg(8)->Arg(32);
BENCHMARK(BM_Replace_ZByteArray)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_Replace_StdString)->Arg(0)->Arg(1)->Arg(2);
