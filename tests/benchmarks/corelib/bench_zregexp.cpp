// ZRegExp against std::regex (ECMAScript) over 1 MiB of text: counting every match of a
// pattern, as a split or a count over a large document does.
#include "corelib/text/zregexp.h"

#include <benchmark/benchmark.h>

#include <random>
#include <regex>
#include <string>

namespace {

std::string makeText(size_t size)
{
    // Lower-case words with a few numbers and dates, so the patterns hit now and then.
    std::mt19937 rng(42);
    std::string s;
    s.reserve(size);
    while (s.size() < size) {
        const unsigned kind = rng() % 50;
        if (kind == 0) {
            s += std::to_string(1990 + rng() % 30) + "-" + std::to_string(10 + rng() % 3) + "-"
                 + std::to_string(10 + rng() % 18);
        } else if (kind < 5) {
            s += std::to_string(rng() % 100000);
        } else {
            const int word = 2 + int(rng() % 8);
            for (int i = 0; i < word; ++i)
                s += char('a' + rng() % 26);
        }
        s += ' ';
    }
    s.resize(size);
    return s;
}

const std::string &text()
{
    static const std::string t = makeText(1024 * 1024);
    return t;
}

const ZString &ztext()
{
    static const ZString t = ZString::fromLatin1(text().c_str(), int(text().size()));
    return t;
}

const char *const patterns[] = {
    "[0-9]{4}-[0-9]{2}-[0-9]{2}", // dates: classes and bounded repetition
    "qu[a-z]*k",                  // literal prefix: the good-string search
    "(ab|cd)+e",                  // alternation under a loop, with a capture
};

void BM_ZRegExp(benchmark::State &state)
{
    const ZRegExp rx(ZString::fromLatin1(patterns[state.range(0)]));
    const ZString &t = ztext();
    for (auto _ : state) {
        ZRegExp r(rx);
        int count = 0;
        int pos = 0;
        while ((pos = r.indexIn(t, pos)) != -1) {
            ++count;
            pos += r.matchedLength() > 0 ? r.matchedLength() : 1;
        }
        benchmark::DoNotOptimize(count);
        state.counters["matches"] = count;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size()));
}

void BM_StdRegex(benchmark::State &state)
{
    const std::regex rx(patterns[state.range(0)]);
    const std::string &t = text();
    for (auto _ : state) {
        int count = 0;
        for (auto it = std::sregex_iterator(t.begin(), t.end(), rx); it != std::sregex_iterator(); ++it)
            ++count;
        benchmark::DoNotOptimize(count);
        state.counters["matches"] = count;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size()));
}

} // namespace

BENCHMARK(BM_ZRegExp)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdRegex)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
