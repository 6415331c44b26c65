// The access manager against libcurl on the same lighttpd: 10,000 kept-alive GETs of 1 KiB
// (rate, p50, p99), one 256 MiB GET and six parallel 64 MiB GETs (MB/s). Each round runs our
// side, then curl's (easy interface, or multi for the parallel GETs); the reported ratio is
// ours / curl in time, so below 1 means we are faster.
#include "bench_http_curl.h"
#include "httpfixtures.h"
#include "peerratio.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zeventloop.h"
#include "network/access/znetworkaccessmanager.h"
#include "network/access/znetworkreply.h"
#include "network/access/znetworkrequest.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Setup
{
    Setup()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        app.reset(new ZCoreApplication(argc, argv));
        server.reset(new ZoTest::LighttpdServer(ZoTest::LighttpdServer::Options{ false, true }));
        if (!server->start()) {
            std::fprintf(stderr, "lighttpd: %s\n", server->errorString().c_str());
            std::exit(1);
        }
        manager.reset(new ZNetworkAccessManager);
    }
    char arg0[16] = "bench_http";
    char *argv[2] = { arg0, nullptr };
    int argc = 1;
    std::unique_ptr<ZCoreApplication> app;
    std::unique_ptr<ZoTest::LighttpdServer> server;
    std::unique_ptr<ZNetworkAccessManager> manager;
};

std::unique_ptr<Setup> g_setup;

Setup &setup()
{
    if (!g_setup)
        g_setup.reset(new Setup);
    return *g_setup;
}

ZNetworkRequest requestFor(const std::string &url)
{
    return ZNetworkRequest(ZUrl(ZString::fromStdString(url)));
}

// Runs the replies to their end, counting and dropping their bodies as they arrive; the
// body bytes of the replies that succeeded.
uint64_t runReplies(const std::vector<ZNetworkReply *> &replies)
{
    ZEventLoop loop;
    size_t open = replies.size();
    uint64_t bytes = 0;
    std::vector<uint64_t> each(replies.size(), 0);
    for (size_t i = 0; i < replies.size(); ++i) {
        ZNetworkReply *reply = replies[i];
        ZObject::connect(reply, &ZIODevice::readyRead, [reply, &each, i] { each[i] += uint64_t(reply->readAll().size()); });
        ZObject::connect(reply, &ZNetworkReply::finished, [&, reply, i] {
            each[i] += uint64_t(reply->readAll().size());
            if (reply->error() == ZNetworkReply::NoError)
                bytes += each[i];
            if (--open == 0)
                loop.quit();
        });
    }
    if (open)
        loop.exec();
    for (ZNetworkReply *reply : replies)
        delete reply;
    return bytes;
}

void BM_KeepAliveGets1k(benchmark::State &state)
{
    Setup &s = setup();
    const std::string url = s.server->url(ZoTest::LighttpdServer::File1k);
    const int count = 10000;
    ZoBench::PeerRatio ratio;
    std::vector<double> ours, curl;
    bool failed = false;
    for (auto _ : state) {
        ratio.ours([&] {
            for (int i = 0; i < count; ++i) {
                const auto start = std::chrono::steady_clock::now();
                if (runReplies({ s.manager->get(requestFor(url)) }) != 1024)
                    failed = true;
                ours.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            }
        });
        ratio.peer([&] {
            const ZoBench::CurlPeer::Latencies l = ZoBench::CurlPeer::keepAliveGets(url, count);
            failed = failed || l.failures;
            curl.insert(curl.end(), l.us.begin(), l.us.end());
        });
    }
    if (failed)
        state.SkipWithError("a request failed");
    ratio.report(state);
    state.counters["ours_req_per_s"] = count / (ratio.oursMedianNs() / 1e9);
    state.counters["curl_req_per_s"] = count / (ratio.peerMedianNs() / 1e9);
    state.counters["ours_p50_us"] = ZoBench::CurlPeer::percentile(ours, 50);
    state.counters["ours_p99_us"] = ZoBench::CurlPeer::percentile(ours, 99);
    state.counters["curl_p50_us"] = ZoBench::CurlPeer::percentile(curl, 50);
    state.counters["curl_p99_us"] = ZoBench::CurlPeer::percentile(curl, 99);
}
BENCHMARK(BM_KeepAliveGets1k)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Get256m(benchmark::State &state)
{
    Setup &s = setup();
    const std::string url = s.server->url(ZoTest::LighttpdServer::File256m);
    const uint64_t size = 256ull << 20;
    ZoBench::PeerRatio ratio;
    bool failed = false;
    for (auto _ : state) {
        ratio.ours([&] { failed = failed || runReplies({ s.manager->get(requestFor(url)) }) != size; });
        ratio.peer([&] { failed = failed || ZoBench::CurlPeer::get(url) != size; });
    }
    if (failed)
        state.SkipWithError("short body");
    ratio.report(state);
    state.counters["ours_MB_per_s"] = double(size) / 1e6 / (ratio.oursMedianNs() / 1e9);
    state.counters["curl_MB_per_s"] = double(size) / 1e6 / (ratio.peerMedianNs() / 1e9);
}
BENCHMARK(BM_Get256m)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Parallel6x64m(benchmark::State &state)
{
    Setup &s = setup();
    const std::string url = s.server->url(ZoTest::LighttpdServer::File64m);
    const uint64_t size = 6 * (64ull << 20);
    ZoBench::PeerRatio ratio;
    bool failed = false;
    for (auto _ : state) {
        ratio.ours([&] {
            std::vector<ZNetworkReply *> replies;
            for (int i = 0; i < 6; ++i)
                replies.push_back(s.manager->get(requestFor(url)));
            failed = failed || runReplies(replies) != size;
        });
        ratio.peer([&] { failed = failed || ZoBench::CurlPeer::parallelGets(std::vector<std::string>(6, url)) != size; });
    }
    if (failed)
        state.SkipWithError("short body");
    ratio.report(state);
    state.counters["ours_MB_per_s"] = double(size) / 1e6 / (ratio.oursMedianNs() / 1e9);
    state.counters["curl_MB_per_s"] = double(size) / 1e6 / (ratio.peerMedianNs() / 1e9);
}
BENCHMARK(BM_Parallel6x64m)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The manager (and its HTTP thread) goes before the application object and the server,
// not in the static destructors.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (g_setup) {
        g_setup->manager.reset();
        g_setup->app.reset();
        g_setup->server.reset();
    }
    benchmark::Shutdown();
    return 0;
}
