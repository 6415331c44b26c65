// Host look-ups against the C library's getaddrinfo, 200 of them per round: the blocking
// ZHostInfo::fromName("localhost"), and a cached answer of lookupHost (delivered through the
// event loop) and of the sockets' immediate entry point.

#include "bench_zhostinfo_receiver.h"
#include "network/kernel/zhostinfo_p.h"

#include "corelib/kernel/zcoreapplication.h"
#include "peerratio.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

namespace {

const int PerRound = 200;

int resolveWithGetaddrinfo(const char *name)
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo *list = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &list) != 0)
        return 0;
    int n = 0;
    for (addrinfo *ai = list; ai; ai = ai->ai_next)
        ++n;
    freeaddrinfo(list);
    return n;
}

void peerRound(ZoBench::PeerRatio &ratio, int &sink)
{
    ratio.peer([&] {
        for (int i = 0; i < PerRound; ++i)
            sink += resolveWithGetaddrinfo("localhost");
    });
}

} // namespace

static void BM_FromNameVsGetaddrinfo(benchmark::State &state)
{
    const ZString name = ZString::fromLatin1("localhost");
    ZoBench::PeerRatio ratio;
    int sink = 0;
    for (auto _ : state) {
        ratio.ours([&] {
            for (int i = 0; i < PerRound; ++i)
                sink += ZHostInfo::fromName(name).addresses().size();
        });
        peerRound(ratio, sink);
    }
    benchmark::DoNotOptimize(sink);
    ratio.report(state);
}
BENCHMARK(BM_FromNameVsGetaddrinfo)->Iterations(7)->Unit(benchmark::kMillisecond);

static void BM_CachedLookupHostVsGetaddrinfo(benchmark::State &state)
{
    int argc = 1;
    char arg0[] = "bench_zhostinfo";
    char *argv[] = { arg0, nullptr };
    ZCoreApplication app(argc, argv);
    const ZString name = ZString::fromLatin1("localhost");
    ZHostInfo::fromName(name); // fills the cache
    BenchHostInfoReceiver receiver;
    ZoBench::PeerRatio ratio;
    int sink = 0;
    for (auto _ : state) {
        ratio.ours([&] {
            const int before = receiver.answers;
            for (int i = 0; i < PerRound; ++i)
                ZHostInfo::lookupHost(name, &receiver, SLOT(resultsReady(ZHostInfo)));
            while (receiver.answers < before + PerRound)
                ZCoreApplication::sendPostedEvents(&receiver, 0);
        });
        peerRound(ratio, sink);
    }
    benchmark::DoNotOptimize(sink);
    benchmark::DoNotOptimize(receiver.addresses);
    ratio.report(state);
}
BENCHMARK(BM_CachedLookupHostVsGetaddrinfo)->Iterations(7)->Unit(benchmark::kMillisecond);

static void BM_CachedImmediateLookupVsGetaddrinfo(benchmark::State &state)
{
    const ZString name = ZString::fromLatin1("localhost");
    ZHostInfo::fromName(name);
    ZoBench::PeerRatio ratio;
    int sink = 0;
    for (auto _ : state) {
        ratio.ours([&] {
            for (int i = 0; i < PerRound; ++i) {
                bool valid = false;
                int id = 0;
                sink += zo_zhostinfo_lookup(name, nullptr, nullptr, &valid, &id).addresses().size();
            }
        });
        peerRound(ratio, sink);
    }
    benchmark::DoNotOptimize(sink);
    ratio.report(state);
}
BENCHMARK(BM_CachedImmediateLookupVsGetaddrinfo)->Iterations(7)->Unit(benchmark::kMillisecond);
