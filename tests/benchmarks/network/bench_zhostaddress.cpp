// Host address text: parsing into addresses and writing them back, against inet_pton and
// inet_ntop on the same addresses. Our side starts from and ends in UTF-16 strings.

#include "peerratio.h"

#include "corelib/text/zstring.h"
#include "network/kernel/zhostaddress.h"

#include <arpa/inet.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

const int Count = 20000;

struct Texts
{
    std::vector<std::string> v4, v6;
    std::vector<ZString> zv4, zv6;
};

const Texts &texts()
{
    static const Texts t = [] {
        Texts r;
        std::mt19937 rng(1);
        for (int i = 0; i < Count; ++i) {
            char buf[64];
            const unsigned a = rng();
            std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", a >> 24, (a >> 16) & 255, (a >> 8) & 255, a & 255);
            r.v4.push_back(buf);
            unsigned char b[16];
            for (unsigned char &c : b)
                c = (rng() % 3) ? 0 : (unsigned char)rng();
            b[0] = 0x20;
            inet_ntop(AF_INET6, b, buf, sizeof buf);
            r.v6.push_back(buf);
        }
        for (const std::string &s : r.v4)
            r.zv4.push_back(ZString::fromLatin1(s.c_str()));
        for (const std::string &s : r.v6)
            r.zv6.push_back(ZString::fromLatin1(s.c_str()));
        return r;
    }();
    return t;
}

void parse(benchmark::State &state, bool v6)
{
    const Texts &t = texts();
    const std::vector<ZString> &ours = v6 ? t.zv6 : t.zv4;
    const std::vector<std::string> &peer = v6 ? t.v6 : t.v4;
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            ZHostAddress a;
            for (const ZString &s : ours) {
                a.setAddress(s);
                benchmark::DoNotOptimize(a.toIPv4Address());
            }
        });
        ratio.peer([&] {
            unsigned char out[16];
            for (const std::string &s : peer) {
                inet_pton(v6 ? AF_INET6 : AF_INET, s.c_str(), out);
                benchmark::DoNotOptimize(out);
            }
        });
    }
    ratio.report(state);
}

void format(benchmark::State &state, bool v6)
{
    const Texts &t = texts();
    std::vector<ZHostAddress> addresses;
    std::vector<std::vector<unsigned char>> raw;
    for (const ZString &s : v6 ? t.zv6 : t.zv4) {
        addresses.emplace_back(s);
        addresses.back().protocol();
        if (v6) {
            const ZIPv6Address b = addresses.back().toIPv6Address();
            raw.emplace_back(b.c, b.c + 16);
        } else {
            const zuint32 n = htonl(addresses.back().toIPv4Address());
            raw.emplace_back(reinterpret_cast<const unsigned char *>(&n), reinterpret_cast<const unsigned char *>(&n) + 4);
        }
    }
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (const ZHostAddress &a : addresses) {
                const ZString s = a.toString();
                benchmark::DoNotOptimize(s.constData());
            }
        });
        ratio.peer([&] {
            char buf[INET6_ADDRSTRLEN];
            for (const std::vector<unsigned char> &r : raw) {
                inet_ntop(v6 ? AF_INET6 : AF_INET, r.data(), buf, sizeof buf);
                benchmark::DoNotOptimize(buf);
            }
        });
    }
    ratio.report(state);
}

void BM_ParseIPv4VsInetPton(benchmark::State &state) { parse(state, false); }
void BM_ParseIPv6VsInetPton(benchmark::State &state) { parse(state, true); }
void BM_FormatIPv4VsInetNtop(benchmark::State &state) { format(state, false); }
void BM_FormatIPv6VsInetNtop(benchmark::State &state) { format(state, true); }

} // namespace

BENCHMARK(BM_ParseIPv4VsInetPton)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseIPv6VsInetPton)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatIPv4VsInetNtop)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatIPv6VsInetNtop)->Iterations(7)->Unit(benchmark::kMillisecond);
