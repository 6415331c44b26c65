// ZRegularExpression against direct pcre16_exec calls on the same library: one match near
// the end of a short line (the per-call overhead) and a global match over 1 MiB of text
// (the walk, with a result per match). Both sides use a studied pattern; the JIT follows
// ZO_ENABLE_REGEXP_JIT on both sides.
#include "corelib/text/zregularexpression.h"

#include "../peerratio.h"

#include <benchmark/benchmark.h>
#include <pcre.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

ZString makeText(int size)
{
    // Lower-case words with a few numbers and dates, so the patterns hit now and then.
    std::mt19937 rng(42);
    std::string s;
    s.reserve(size_t(size));
    while (int(s.size()) < size) {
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
    s.resize(size_t(size));
    return ZString::fromLatin1(s.c_str(), int(s.size()));
}

const ZString &bigText()
{
    static const ZString t = makeText(1024 * 1024);
    return t;
}

const ZString &line()
{
    static const ZString t("the quick brown fox jumps over the lazy dog on 2026-12-17");
    return t;
}

const char *const patterns[] = {
    "(\\d{4})-(\\d{2})-(\\d{2})", // dates with captures
    "\\b[a-z]{7,}\\b",            // long words
};

bool jitWanted()
{
    const char *v = std::getenv("ZO_ENABLE_REGEXP_JIT");
    if (!v || !*v)
        return false;
    char *end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return *end != '\0' || n != 0;
}

struct Direct
{
    explicit Direct(const char *pattern)
    {
        const ZString p = ZString::fromLatin1(pattern);
        const char *err = nullptr;
        int offset = 0;
        code = pcre16_compile2(reinterpret_cast<PCRE_SPTR16>(p.utf16()), PCRE_UTF16, nullptr, &err, &offset,
                               nullptr);
        extra = pcre16_study(code, jitWanted() ? PCRE_STUDY_JIT_COMPILE : 0, &err);
        pcre16_fullinfo(code, nullptr, PCRE_INFO_CAPTURECOUNT, &captures);
        ovector.resize(size_t(3 * (captures + 1)));
    }
    ~Direct()
    {
        pcre16_free_study(extra);
        pcre16_free(code);
    }
    int exec(const ZString &s, int offset, int options)
    {
        return pcre16_exec(code, extra, reinterpret_cast<PCRE_SPTR16>(s.unicode()), s.size(), offset, options,
                           ovector.data(), int(ovector.size()));
    }
    pcre16 *code = nullptr;
    pcre16_extra *extra = nullptr;
    int captures = 0;
    std::vector<int> ovector;
};

void BM_MatchZo(benchmark::State &state)
{
    const ZRegularExpression re(ZString::fromLatin1(patterns[state.range(0)]));
    for (int i = 0; i < 10; ++i) // past the study
        re.match(line());
    for (auto _ : state) {
        const ZRegularExpressionMatch m = re.match(line());
        benchmark::DoNotOptimize(m.capturedStart());
    }
}

void BM_MatchPcre(benchmark::State &state)
{
    Direct d(patterns[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(d.exec(line(), 0, 0));
}

void BM_GlobalMatchZo(benchmark::State &state)
{
    const ZRegularExpression re(ZString::fromLatin1(patterns[state.range(0)]));
    for (int i = 0; i < 10; ++i)
        re.match(line());
    int count = 0;
    for (auto _ : state) {
        count = 0;
        ZRegularExpressionMatchIterator it = re.globalMatch(bigText());
        while (it.hasNext()) {
            benchmark::DoNotOptimize(it.next().capturedEnd());
            ++count;
        }
    }
    state.counters["matches"] = count;
    state.SetBytesProcessed(int64_t(state.iterations()) * bigText().size() * 2);
}

void BM_GlobalMatchPcre(benchmark::State &state)
{
    Direct d(patterns[state.range(0)]);
    const ZString &text = bigText();
    int count = 0;
    for (auto _ : state) {
        count = 0;
        int offset = 0;
        // The subject is checked once, as the wrapper does. The patterns never match
        // empty, so no empty-match stepping is needed.
        int options = 0;
        while (d.exec(text, offset, options) > 0) {
            offset = d.ovector[1];
            options = PCRE_NO_UTF16_CHECK;
            ++count;
        }
    }
    state.counters["matches"] = count;
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size() * 2);
}

// One match with captures on the short line, 100k calls a round, ours and pcre16_exec
// alternating; ours also reads the three captured texts' positions.
void BM_SingleMatchVsPcre(benchmark::State &state)
{
    const ZRegularExpression re(ZString::fromLatin1(patterns[0]));
    Direct d(patterns[0]);
    for (int i = 0; i < 10; ++i)
        re.match(line());
    const int calls = 100000;
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (int i = 0; i < calls; ++i) {
                const ZRegularExpressionMatch m = re.match(line());
                benchmark::DoNotOptimize(m.capturedStart(3));
            }
        });
        ratio.peer([&] {
            for (int i = 0; i < calls; ++i) {
                benchmark::DoNotOptimize(d.exec(line(), 0, 0));
                benchmark::DoNotOptimize(d.ovector[6]);
            }
        });
    }
    ratio.report(state);
}

} // namespace

BENCHMARK(BM_MatchZo)->DenseRange(0, 1);
BENCHMARK(BM_MatchPcre)->DenseRange(0, 1);
BENCHMARK(BM_GlobalMatchZo)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlobalMatchPcre)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleMatchVsPcre)->Iterations(7)->Unit(benchmark::kMillisecond);
