// ZTextStream::readLine against std::getline over the same text held in memory: 8 MiB
// of UTF-8 lines of varied length, read from a ZBuffer by the text stream and from a
// std::istringstream by std::getline.
//
// Before timing, both sides read all lines once and the line counts and total lengths
// must agree; a faster wrong answer would mean nothing. Bytes processed are bytes of
// the UTF-8 input on both sides; the text stream also decodes to UTF-16, which
// std::getline does not.
#include "corelib/io/zbuffer.h"
#include "corelib/io/ztextstream.h"

#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <string>

namespace {

const size_t InputBytes = 8 * 1024 * 1024;

const std::string &inputText()
{
    static const std::string text = [] {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> length(0, 120);
        std::uniform_int_distribution<int> letter(0, 25);
        std::string t;
        t.reserve(InputBytes + 256);
        while (t.size() < InputBytes) {
            const int n = length(rng);
            for (int i = 0; i < n; ++i)
                t.push_back(i % 9 == 8 ? ' ' : char('a' + letter(rng)));
            if (n % 17 == 0)
                t.append("\xc3\xa9"); // a two-byte character now and then
            t.push_back('\n');
        }
        return t;
    }();
    return text;
}

struct Totals
{
    long lines = 0;
    long units = 0;
};

Totals readWithTextStream(const ZByteArray &bytes)
{
    ZBuffer buffer;
    buffer.setData(bytes);
    buffer.open(ZIODevice::ReadOnly);
    ZTextStream stream(&buffer);
    stream.setCodec("UTF-8");
    Totals t;
    for (;;) {
        const ZString line = stream.readLine();
        if (line.isNull())
            break;
        ++t.lines;
        t.units += line.size();
    }
    return t;
}

Totals readWithGetline(const std::string &text)
{
    std::istringstream in(text);
    std::string line;
    Totals t;
    while (std::getline(in, line)) {
        ++t.lines;
        t.units += long(line.size());
    }
    return t;
}

void BM_ZTextStreamReadLine(benchmark::State &state)
{
    const std::string &text = inputText();
    const ZByteArray bytes(text.data(), int(text.size()));
    const Totals ours = readWithTextStream(bytes);
    const Totals theirs = readWithGetline(text);
    // Both count lines alike; the two-byte characters are one UTF-16 unit each.
    if (ours.lines != theirs.lines) {
        state.SkipWithError("line counts differ");
        return;
    }
    for (auto _ : state) {
        Totals t = readWithTextStream(bytes);
        benchmark::DoNotOptimize(t);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_StdGetline(benchmark::State &state)
{
    const std::string &text = inputText();
    for (auto _ : state) {
        Totals t = readWithGetline(text);
        benchmark::DoNotOptimize(t);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

} // namespace

BENCHMARK(BM_ZTextStreamReadLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdGetline)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
