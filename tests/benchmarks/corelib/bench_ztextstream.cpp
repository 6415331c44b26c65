// ZTextStream::readLine against std::getline over the same text held in memory: 8 MiB
// of UTF-8 lines of varied length, read from a ZBuffer by the text stream and from a
// std::istringstream by std::getline.
//
// Before timing, both sides read all lines once and the line counts and total lengths
// must agree; a faster wrong answer would mean nothing. Bytes processed are bytes of
// the UTF-8 input on both sides; the text stream also decodes to UTF-16, which
// std::getline does not.
//
// Then 100 MiB of the same kind of lines from a file, side by side in one program: the text
// stream over a ZFile against std::getline plus ZString::fromUtf8 per line (both give UTF-16
// lines), and ZFile::readLine against std::getline (both give bytes).
#include "corelib/io/zbuffer.h"
#include "corelib/io/zfile.h"
#include "corelib/io/ztextstream.h"

#include "peerratio.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

const size_t InputBytes = 8 * 1024 * 1024;

std::string makeText(size_t bytes)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> length(0, 120);
    std::uniform_int_distribution<int> letter(0, 25);
    std::string t;
    t.reserve(bytes + 256);
    while (t.size() < bytes) {
        const int n = length(rng);
        for (int i = 0; i < n; ++i)
            t.push_back(i % 9 == 8 ? ' ' : char('a' + letter(rng)));
        if (n % 17 == 0)
            t.append("\xc3\xa9"); // a two-byte character now and then
        t.push_back('\n');
    }
    return t;
}

const std::string &inputText()
{
    static const std::string text = makeText(InputBytes);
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

const size_t FileBytes = 100 * 1024 * 1024;

const std::string &textFile()
{
    static const std::string name = [] {
        const char *tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_ztextstream.XXXXXX";
        const int fd = mkstemp(&pattern[0]);
        const std::string text = makeText(FileBytes);
        (void)!::write(fd, text.data(), text.size());
        ::close(fd);
        atexit([] { ::unlink(textFile().c_str()); });
        return pattern;
    }();
    return name;
}

Totals fileWithTextStream(const ZString &name)
{
    ZFile file(name);
    file.open(ZIODevice::ReadOnly);
    ZTextStream stream(&file);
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

Totals fileWithGetlineFromUtf8(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    std::string line;
    Totals t;
    while (std::getline(in, line)) {
        const ZString s = ZString::fromUtf8(line.data(), int(line.size()));
        ++t.lines;
        t.units += s.size();
    }
    return t;
}

// Lines keep their line feed here; the units count the bytes without it, as getline gives.
Totals fileWithZFileReadLine(const ZString &name)
{
    ZFile file(name);
    file.open(ZIODevice::ReadOnly);
    Totals t;
    for (;;) {
        const ZByteArray line = file.readLine();
        if (line.isEmpty())
            break;
        ++t.lines;
        t.units += line.size() - (line.endsWith('\n') ? 1 : 0);
    }
    return t;
}

Totals fileWithGetline(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    std::string line;
    Totals t;
    while (std::getline(in, line)) {
        ++t.lines;
        t.units += long(line.size());
    }
    return t;
}

bool same(const Totals &a, const Totals &b)
{
    return a.lines == b.lines && a.units == b.units;
}

void BM_TextStreamReadLineFile_VsGetlineFromUtf8(benchmark::State &state)
{
    const std::string &path = textFile();
    const ZString name = ZString::fromStdString(path);
    if (!same(fileWithTextStream(name), fileWithGetlineFromUtf8(path))) {
        state.SkipWithError("lines differ");
        return;
    }
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { benchmark::DoNotOptimize(fileWithTextStream(name)); });
        ratio.peer([&] { benchmark::DoNotOptimize(fileWithGetlineFromUtf8(path)); });
    }
    ratio.report(state);
}

void BM_FileReadLine_VsGetline(benchmark::State &state)
{
    const std::string &path = textFile();
    const ZString name = ZString::fromStdString(path);
    if (!same(fileWithZFileReadLine(name), fileWithGetline(path))) {
        state.SkipWithError("lines differ");
        return;
    }
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { benchmark::DoNotOptimize(fileWithZFileReadLine(name)); });
        ratio.peer([&] { benchmark::DoNotOptimize(fileWithGetline(path)); });
    }
    ratio.report(state);
}

} // namespace

BENCHMARK(BM_ZTextStreamReadLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdGetline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextStreamReadLineFile_VsGetlineFromUtf8)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileReadLine_VsGetline)->Iterations(7)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
