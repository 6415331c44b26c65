// Word boundaries over 1 MiB of UTF-16 text: English prose with punctuation, numbers,
// contractions and some Cyrillic, Greek, Hebrew and CJK. Construction computes the
// attributes of the whole text, so it is timed with the walk and the walk alone.
#include "corelib/text/ztextboundaryfinder.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Token
{
    int weight;
    const char16_t *text;
};

const Token Words[] = {
    { 40, u"the" }, { 20, u"of" }, { 18, u"and" }, { 14, u"to" }, { 10, u"a" }, { 8, u"in" },
    { 6, u"boundary" }, { 6, u"between" }, { 6, u"sentence" }, { 5, u"reader" },
    { 5, u"Characters" }, { 4, u"don't" }, { 4, u"it's" }, { 3, u"O'Neill" },
    { 3, u"e-mail" }, { 3, u"3.14" }, { 3, u"1,000" }, { 2, u"v2" }, { 2, u"U.S.A." },
    { 2, u"naïve" }, { 2, u"café" }, { 2, u"snake_case" },
    { 3, u"Москва" }, { 2, u"программа" }, { 2, u"λόγος" }, { 1, u"שלום" },
    { 2, u"日本語" }, { 1, u"東京都" }, { 1, u"ひらがな" }, { 1, u"カタカナ" }, { 1, u"中文" },
};

const Token Separators[] = {
    { 70, u" " }, { 8, u", " }, { 6, u". " }, { 2, u"; " }, { 2, u": " }, { 2, u"! " },
    { 2, u"? " }, { 2, u".\n" }, { 2, u" \"" }, { 2, u"\" " }, { 1, u" (" }, { 1, u") " },
    { 1, u" — " },
};

template <size_t N>
const char16_t *pick(const Token (&tokens)[N], std::mt19937 &rng)
{
    int total = 0;
    for (const Token &t : tokens)
        total += t.weight;
    int r = int(rng() % uint(total));
    for (const Token &t : tokens) {
        if (r < t.weight)
            return t.text;
        r -= t.weight;
    }
    return tokens[N - 1].text;
}

const ZString &text()
{
    static const ZString t = [] {
        const size_t units = 512 * 1024;    // 1 MiB of UTF-16
        std::mt19937 rng(1988);
        std::u16string s;
        while (s.size() < units) {
            s += pick(Words, rng);
            s += pick(Separators, rng);
        }
        s.resize(units);
        return ZString(reinterpret_cast<const ZChar *>(s.data()), int(s.size()));
    }();
    return t;
}

int walkToEnd(ZTextBoundaryFinder &finder)
{
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// A walk must reach the end and find far more boundaries than one per hundred
// characters, or the timing measures a broken finder.
bool checkFinder(benchmark::State &state, ZTextBoundaryFinder &finder, int boundaries)
{
    const int length = text().size();
    if (!finder.isValid() || boundaries < length / 100) {
        state.SkipWithError("word finder found too few boundaries");
        return false;
    }
    finder.toStart();
    int last = 0;
    for (int p; (p = finder.toNextBoundary()) != -1;)
        last = p;
    if (last != length) {
        state.SkipWithError("word walk did not end at the end of the text");
        return false;
    }
    return true;
}

void setCounters(benchmark::State &state, int boundaries)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * text().size());
    state.SetItemsProcessed(int64_t(state.iterations()) * text().size());
    state.counters["boundaries"] = boundaries;
}

void BM_WordBoundaries_ConstructAndWalk(benchmark::State &state)
{
    const ZString &s = text();
    int boundaries = 0;
    {
        ZTextBoundaryFinder finder(ZTextBoundaryFinder::Word, s);
        boundaries = walkToEnd(finder);
        if (!checkFinder(state, finder, boundaries))
            return;
    }
    for (auto _ : state) {
        ZTextBoundaryFinder finder(ZTextBoundaryFinder::Word, s);
        benchmark::DoNotOptimize(walkToEnd(finder));
    }
    setCounters(state, boundaries);
}
BENCHMARK(BM_WordBoundaries_ConstructAndWalk)->Unit(benchmark::kMillisecond);

void BM_WordBoundaries_Construct(benchmark::State &state)
{
    const ZString &s = text();
    ZTextBoundaryFinder probe(ZTextBoundaryFinder::Word, s);
    const int boundaries = walkToEnd(probe);
    if (!checkFinder(state, probe, boundaries))
        return;
    for (auto _ : state) {
        ZTextBoundaryFinder finder(ZTextBoundaryFinder::Word, s);
        benchmark::DoNotOptimize(finder.isValid());
    }
    setCounters(state, boundaries);
}
BENCHMARK(BM_WordBoundaries_Construct)->Unit(benchmark::kMillisecond);

void BM_WordBoundaries_WalkOnly(benchmark::State &state)
{
    ZTextBoundaryFinder finder(ZTextBoundaryFinder::Word, text());
    const int boundaries = walkToEnd(finder);
    if (!checkFinder(state, finder, boundaries))
        return;
    for (auto _ : state) {
        finder.toStart();
        benchmark::DoNotOptimize(walkToEnd(finder));
    }
    setCounters(state, boundaries);
}
BENCHMARK(BM_WordBoundaries_WalkOnly)->Unit(benchmark::kMillisecond);

} // namespace
