// Ours against a peer in one process: each benchmark iteration is one round that times our
// workload and then the peer's, so both see the same machine load; the medians of the rounds
// and their ratio (ours / peer, below 1 means we are faster) are reported as counters.
//
//   static void BM_Sha256VsOpenSsl(benchmark::State &state) {
//       ZoBench::PeerRatio ratio;
//       for (auto _ : state) {
//           ratio.ours([&] { ... });
//           ratio.peer([&] { ... });
//       }
//       ratio.report(state);
//   }
//   BENCHMARK(BM_Sha256VsOpenSsl)->Iterations(7)->Unit(benchmark::kMillisecond);
#ifndef ZO_BENCHMARKS_PEERRATIO_H
#define ZO_BENCHMARKS_PEERRATIO_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace ZoBench {

class PeerRatio
{
public:
    template <typename Work>
    void ours(Work &&work) { m_ours.push_back(timeOnce(work)); }
    template <typename Work>
    void peer(Work &&work) { m_peer.push_back(timeOnce(work)); }

    double oursMedianNs() const { return median(m_ours); }
    double peerMedianNs() const { return median(m_peer); }
    double ratio() const
    {
        const double p = peerMedianNs();
        return p > 0 ? oursMedianNs() / p : 0;
    }

    // Counters in milliseconds per round; the benchmark's own time covers both sides.
    void report(benchmark::State &state) const
    {
        state.counters["ours_ms"] = oursMedianNs() / 1e6;
        state.counters["peer_ms"] = peerMedianNs() / 1e6;
        state.counters["ratio"] = ratio();
    }

private:
    template <typename Work>
    static double timeOnce(Work &work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto end = std::chrono::steady_clock::now();
        return std::chrono::duration<double, std::nano>(end - start).count();
    }

    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    std::vector<double> m_ours;
    std::vector<double> m_peer;
};

} // namespace ZoBench

#endif
