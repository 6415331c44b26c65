// libcurl against lighttpd on loopback: the peer figures of the HTTP benchmarks, so that the
// access manager's side has numbers to be compared with. Medians over the rounds.
#include "bench_http_curl.h"
#include "httpfixtures.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

ZoTest::LighttpdServer *server()
{
    static std::unique_ptr<ZoTest::LighttpdServer> instance = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        auto s = std::make_unique<ZoTest::LighttpdServer>(ZoTest::LighttpdServer::Options{false, true});
        if (!s->start()) {
            std::fprintf(stderr, "lighttpd: %s\n", s->errorString().c_str());
            std::exit(1);
        }
        return s;
    }();
    return instance.get();
}

double median(std::vector<double> v)
{
    return ZoBench::CurlPeer::percentile(std::move(v), 50);
}

void BM_CurlKeepAliveGets1k(benchmark::State &state)
{
    const std::string url = server()->url(ZoTest::LighttpdServer::File1k);
    const int count = 10000;
    std::vector<double> all, rates;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ZoBench::CurlPeer::Latencies l = ZoBench::CurlPeer::keepAliveGets(url, count);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (l.failures) {
            state.SkipWithError("a request failed");
            return;
        }
        rates.push_back(count / s);
        all.insert(all.end(), l.us.begin(), l.us.end());
    }
    state.counters["requests_per_s"] = median(rates);
    state.counters["p50_us"] = ZoBench::CurlPeer::percentile(all, 50);
    state.counters["p99_us"] = ZoBench::CurlPeer::percentile(all, 99);
}
BENCHMARK(BM_CurlKeepAliveGets1k)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlGet256m(benchmark::State &state)
{
    const std::string url = server()->url(ZoTest::LighttpdServer::File256m);
    std::vector<double> rates;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const uint64_t bytes = ZoBench::CurlPeer::get(url);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (bytes != 256ull << 20) {
            state.SkipWithError("short body");
            return;
        }
        rates.push_back(double(bytes) / 1e6 / s);
    }
    state.counters["MB_per_s"] = median(rates);
}
BENCHMARK(BM_CurlGet256m)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlParallel6x64m(benchmark::State &state)
{
    const std::vector<std::string> urls(6, server()->url(ZoTest::LighttpdServer::File64m));
    std::vector<double> rates;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const uint64_t bytes = ZoBench::CurlPeer::parallelGets(urls);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (bytes != 6 * (64ull << 20)) {
            state.SkipWithError("short body");
            return;
        }
        rates.push_back(double(bytes) / 1e6 / s);
    }
    state.counters["MB_per_s"] = median(rates);
}
BENCHMARK(BM_CurlParallel6x64m)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
