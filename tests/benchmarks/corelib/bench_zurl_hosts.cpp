// Host-name work of URLs against the C library and libpsl: IPv6 text parsing and printing
// (inet_pton/inet_ntop) and the public-suffix test (psl_is_public_suffix).

#include "corelib/io/zipaddress_p.h"
#include "corelib/io/ztldalgorithm_p.h"
#include "corelib/text/zstring.h"

#include <benchmark/benchmark.h>
#include <libpsl.h>

#include <arpa/inet.h>

#include <array>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

struct Addresses
{
    std::vector<std::array<unsigned char, 16>> bytes;
    std::vector<std::string> texts;
    std::vector<ZString> ztexts;
};

// 1000 addresses of mixed shapes: full, with zero runs, and IPv4-mapped.
const Addresses &addresses()
{
    static const Addresses a = [] {
        Addresses out;
        std::mt19937 rng(6121);
        for (int n = 0; n < 1000; ++n) {
            std::array<unsigned char, 16> b{};
            const unsigned shape = n % 3;
            for (int i = 0; i < 16; ++i)
                b[size_t(i)] = uchar(rng());
            if (shape == 1) {
                const int start = int(rng() % 6) * 2;
                std::memset(b.data() + start, 0, size_t(2 + 2 * (rng() % 3)));
            } else if (shape == 2) {
                std::memset(b.data(), 0, 10);
                b[10] = b[11] = 0xff;
            }
            char text[INET6_ADDRSTRLEN];
            inet_ntop(AF_INET6, b.data(), text, sizeof text);
            out.bytes.push_back(b);
            out.texts.push_back(text);
            out.ztexts.push_back(ZString::fromLatin1(text));
        }
        return out;
    }();
    return a;
}

void BM_ZParseIp6(benchmark::State &state)
{
    const Addresses &a = addresses();
    for (auto _ : state) {
        for (const ZString &t : a.ztexts) {
            ZIPAddressUtils::IPv6Address out;
            benchmark::DoNotOptimize(
                ZIPAddressUtils::parseIp6(out, t.constData(), t.constData() + t.size()));
            benchmark::DoNotOptimize(out[0]);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(a.ztexts.size()));
}

void BM_InetPton6(benchmark::State &state)
{
    const Addresses &a = addresses();
    for (auto _ : state) {
        for (const std::string &t : a.texts) {
            unsigned char out[16];
            benchmark::DoNotOptimize(inet_pton(AF_INET6, t.c_str(), out));
            benchmark::DoNotOptimize(out[0]);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(a.texts.size()));
}

void BM_ZPrintIp6(benchmark::State &state)
{
    const Addresses &a = addresses();
    ZString s;
    for (auto _ : state) {
        for (const auto &b : a.bytes) {
            s.truncate(0);
            ZIPAddressUtils::toString(s, b.data());
            benchmark::DoNotOptimize(s.constData());
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(a.bytes.size()));
}

void BM_InetNtop6(benchmark::State &state)
{
    const Addresses &a = addresses();
    char text[INET6_ADDRSTRLEN];
    for (auto _ : state) {
        for (const auto &b : a.bytes) {
            benchmark::DoNotOptimize(inet_ntop(AF_INET6, b.data(), text, sizeof text));
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(a.bytes.size()));
}

struct Domains
{
    std::vector<std::string> utf8;
    std::vector<ZString> z;
};

// Every 5th rule of the list, as written, with a label in front and with the first one
// removed: a mix of hits, misses, wildcards and exceptions.
const Domains &domains()
{
    static const Domains d = [] {
        Domains out;
        std::ifstream in(ZO_PSL_LIST);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            if (line.empty() || line.compare(0, 2, "//") == 0 || n++ % 5)
                continue;
            std::string name = line.substr(0, line.find_first_of(" \t\r"));
            if (name[0] == '!')
                name.erase(0, 1);
            if (name.compare(0, 2, "*.") == 0)
                name[0] = 'w';
            for (const std::string &s : { name, "www." + name, name.substr(name.find('.') + 1) }) {
                out.utf8.push_back(s);
                out.z.push_back(ZString::fromStdString(s));
            }
        }
        return out;
    }();
    return d;
}

void BM_ZIsEffectiveTLD(benchmark::State &state)
{
    const Domains &d = domains();
    for (auto _ : state) {
        int count = 0;
        for (const ZString &s : d.z)
            count += zIsEffectiveTLD(s);
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(d.z.size()));
}

void BM_PslIsPublicSuffix(benchmark::State &state)
{
    const Domains &d = domains();
    psl_ctx_t *psl = psl_load_file(ZO_PSL_LIST);
    if (!psl) {
        state.SkipWithError("psl_load_file failed");
        return;
    }
    for (auto _ : state) {
        int count = 0;
        for (const std::string &s : d.utf8)
            count += psl_is_public_suffix(psl, s.c_str());
        benchmark::DoNotOptimize(count);
    }
    psl_free(psl);
    state.SetItemsProcessed(state.iterations() * int64_t(d.utf8.size()));
}

} // namespace

BENCHMARK(BM_ZParseIp6);
BENCHMARK(BM_InetPton6);
BENCHMARK(BM_ZPrintIp6);
BENCHMARK(BM_InetNtop6);
BENCHMARK(BM_ZIsEffectiveTLD);
BENCHMARK(BM_PslIsPublicSuffix);
