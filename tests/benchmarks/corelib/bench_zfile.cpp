// 64 MiB written and read sequentially in blocks, through ZFile, stdio and POSIX
// read/write. Block sizes below and above the file device's 16 KiB buffer show where
// the buffer helps and where it steps aside.

#include "corelib/io/zfile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

constexpr zint64 TotalBytes = 64 * 1024 * 1024;

const std::string &benchFile()
{
    static const std::string name = [] {
        const char *tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_zfile.XXXXXX";
        const int fd = mkstemp(&pattern[0]);
        if (fd >= 0)
            ::close(fd);
        atexit([] { ::unlink(benchFile().c_str()); });
        return pattern;
    }();
    return name;
}

void prepareFile()
{
    static bool done = false;
    if (done)
        return;
    std::vector<char> block(1 << 20, 'z');
    const int fd = ::open(benchFile().c_str(), O_WRONLY | O_TRUNC);
    for (zint64 n = 0; n < TotalBytes; n += zint64(block.size()))
        (void)!::write(fd, block.data(), block.size());
    ::close(fd);
    done = true;
}

void setCounters(benchmark::State &state)
{
    state.SetBytesProcessed(state.iterations() * TotalBytes);
}

void BM_ZFileWrite(benchmark::State &state)
{
    std::vector<char> block(size_t(state.range(0)), 'w');
    const ZString name = ZString::fromStdString(benchFile());
    for (auto _ : state) {
        ZFile file(name);
        file.open(ZIODevice::WriteOnly);
        for (zint64 n = 0; n < TotalBytes; n += zint64(block.size()))
            file.write(block.data(), zint64(block.size()));
        file.close();
    }
    setCounters(state);
}

void BM_StdioWrite(benchmark::State &state)
{
    std::vector<char> block(size_t(state.range(0)), 'w');
    for (auto _ : state) {
        FILE *f = fopen(benchFile().c_str(), "wb");
        for (zint64 n = 0; n < TotalBytes; n += zint64(block.size()))
            fwrite(block.data(), 1, block.size(), f);
        fclose(f);
    }
    setCounters(state);
}

void BM_PosixWrite(benchmark::State &state)
{
    std::vector<char> block(size_t(state.range(0)), 'w');
    for (auto _ : state) {
        const int fd = ::open(benchFile().c_str(), O_WRONLY | O_TRUNC);
        for (zint64 n = 0; n < TotalBytes; n += zint64(block.size()))
            (void)!::write(fd, block.data(), block.size());
        ::close(fd);
    }
    setCounters(state);
}

void BM_ZFileRead(benchmark::State &state)
{
    prepareFile();
    std::vector<char> block(size_t(state.range(0)));
    const ZString name = ZString::fromStdString(benchFile());
    for (auto _ : state) {
        ZFile file(name);
        file.open(ZIODevice::ReadOnly);
        zint64 total = 0, n;
        while ((n = file.read(block.data(), zint64(block.size()))) > 0)
            total += n;
        benchmark::DoNotOptimize(total);
    }
    setCounters(state);
}

void BM_StdioRead(benchmark::State &state)
{
    prepareFile();
    std::vector<char> block(size_t(state.range(0)));
    for (auto _ : state) {
        FILE *f = fopen(benchFile().c_str(), "rb");
        zint64 total = 0;
        size_t n;
        while ((n = fread(block.data(), 1, block.size(), f)) > 0)
            total += zint64(n);
        fclose(f);
        benchmark::DoNotOptimize(total);
    }
    setCounters(state);
}

void BM_PosixRead(benchmark::State &state)
{
    prepareFile();
    std::vector<char> block(size_t(state.range(0)));
    for (auto _ : state) {
        const int fd = ::open(benchFile().c_str(), O_RDONLY);
        zint64 total = 0;
        ssize_t n;
        while ((n = ::read(fd, block.data(), block.size())) > 0)
            total += n;
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    setCounters(state);
}

} // namespace

// The write benchmarks go first: the read ones rewrite the file once before reading.
BENCHMARK(BM_ZFileWrite)->Arg(512)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdioWrite)->Arg(512)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosixWrite)->Arg(512)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZFileRead)->Arg(512)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdioRead)->Arg(512)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosixRead)->Arg(512)->Arg(65536)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
