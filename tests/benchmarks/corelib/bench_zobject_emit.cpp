// Direct emission of an int signal to 1 and 10 slots: ZObject (member function slot, functor
// slot and string connection) against boost::signals2, libsigc++ and a plain list of
// std::function.
// Every slot adds the value to a counter that is checked after the loop, so a delivery that
// is lost or doubled fails the run instead of producing a fast figure.

#include "bench_zobject_emit_classes.h"
#include "peerratio.h"

#include <boost/signals2/signal.hpp>
#include <sigc++/sigc++.h>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The sum every slot must hold after `iterations` emissions of 1.
bool checkSums(benchmark::State &state, const std::vector<long long> &sums)
{
    for (long long s : sums) {
        if (s != static_cast<long long>(state.iterations())) {
            state.SkipWithError("a slot missed or repeated a delivery");
            return false;
        }
    }
    return true;
}

void BM_ZObject_MemberSlot(benchmark::State &state)
{
    const int slots = int(state.range(0));
    EmitSender sender;
    std::vector<std::unique_ptr<EmitReceiver>> receivers;
    for (int i = 0; i < slots; ++i) {
        receivers.push_back(std::make_unique<EmitReceiver>());
        ZObject::connect(&sender, &EmitSender::valueChanged, receivers.back().get(), &EmitReceiver::onValue);
    }
    for (auto _ : state)
        sender.send(1);
    std::vector<long long> sums;
    for (const auto &r : receivers)
        sums.push_back(r->sum);
    checkSums(state, sums);
    state.SetItemsProcessed(state.iterations() * slots);
}
BENCHMARK(BM_ZObject_MemberSlot)->Arg(1)->Arg(10);

void BM_ZObject_FunctorSlot(benchmark::State &state)
{
    const int slots = int(state.range(0));
    EmitSender sender;
    std::vector<long long> sums(size_t(slots), 0);
    for (int i = 0; i < slots; ++i) {
        long long *sum = &sums[size_t(i)];
        ZObject::connect(&sender, &EmitSender::valueChanged, &sender, [sum](int v) { *sum += v; });
    }
    for (auto _ : state)
        sender.send(1);
    checkSums(state, sums);
    state.SetItemsProcessed(state.iterations() * slots);
}
BENCHMARK(BM_ZObject_FunctorSlot)->Arg(1)->Arg(10);

// Connected by signature strings: delivery goes through the receiver's meta-call.
void BM_ZObject_StringSlot(benchmark::State &state)
{
    const int slots = int(state.range(0));
    EmitSender sender;
    std::vector<std::unique_ptr<EmitReceiver>> receivers;
    for (int i = 0; i < slots; ++i) {
        receivers.push_back(std::make_unique<EmitReceiver>());
        if (!ZObject::connect(&sender, SIGNAL(valueChanged(int)), receivers.back().get(),
                              SLOT(onValue(int)))) {
            state.SkipWithError("string connection failed");
            return;
        }
    }
    for (auto _ : state)
        sender.send(1);
    std::vector<long long> sums;
    for (const auto &r : receivers)
        sums.push_back(r->sum);
    checkSums(state, sums);
    state.SetItemsProcessed(state.iterations() * slots);
}
BENCHMARK(BM_ZObject_StringSlot)->Arg(1)->Arg(10);

void BM_BoostSignals2(benchmark::State &state)
{
    const int slots = int(state.range(0));
    boost::signals2::signal<void(int)> signal;
    std::vector<long long> sums(size_t(slots), 0);
    for (int i = 0; i < slots; ++i) {
        long long *sum = &sums[size_t(i)];
        signal.connect([sum](int v) { *sum += v; });
    }
    for (auto _ : state)
        signal(1);
    checkSums(state, sums);
    state.SetItemsProcessed(state.iterations() * slots);
}
BENCHMARK(BM_BoostSignals2)->Arg(1)->Arg(10);

void BM_StdFunctionList(benchmark::State &state)
{
    const int slots = int(state.range(0));
    std::vector<std::function<void(int)>> list;
    std::vector<long long> sums(size_t(slots), 0);
    for (int i = 0; i < slots; ++i) {
        long long *sum = &sums[size_t(i)];
        list.emplace_back([sum](int v) { *sum += v; });
    }
    for (auto _ : state) {
        for (const auto &f : list)
            f(1);
        benchmark::ClobberMemory();
    }
    checkSums(state, sums);
    state.SetItemsProcessed(state.iterations() * slots);
}
BENCHMARK(BM_StdFunctionList)->Arg(1)->Arg(10);

} // namespace

// ---- ours against libsigc++, alternating in one run ----
// One round is kEmissions emissions of an int to `slots` receivers, ours then the peer's.
namespace {

constexpr int kEmissions = 2000000;

// A receiver for the peer with the same slot body as EmitReceiver.
struct SigcReceiver : sigc::trackable
{
    long long sum = 0;
    void onValue(int v) { sum += v; }
};

bool checkRound(benchmark::State &state, const std::vector<long long> &sums, long long expected)
{
    for (long long s : sums) {
        if (s != expected) {
            state.SkipWithError("a slot missed or repeated a delivery");
            return false;
        }
    }
    return true;
}

// Member-function slots on both sides.
void BM_EmitMemberVsSigc(benchmark::State &state)
{
    const int slots = int(state.range(0));
    EmitSender sender;
    std::vector<std::unique_ptr<EmitReceiver>> ours;
    sigc::signal<void(int)> peerSignal;
    std::vector<std::unique_ptr<SigcReceiver>> peers;
    for (int i = 0; i < slots; ++i) {
        ours.push_back(std::make_unique<EmitReceiver>());
        ZObject::connect(&sender, &EmitSender::valueChanged, ours.back().get(), &EmitReceiver::onValue);
        peers.push_back(std::make_unique<SigcReceiver>());
        peerSignal.connect(sigc::mem_fun(*peers.back(), &SigcReceiver::onValue));
    }
    ZoBench::PeerRatio ratio;
    long long rounds = 0;
    for (auto _ : state) {
        ratio.ours([&] {
            for (int i = 0; i < kEmissions; ++i)
                sender.send(1);
        });
        ratio.peer([&] {
            for (int i = 0; i < kEmissions; ++i)
                peerSignal.emit(1);
        });
        ++rounds;
    }
    std::vector<long long> sums;
    for (const auto &r : ours)
        sums.push_back(r->sum);
    for (const auto &r : peers)
        sums.push_back(r->sum);
    if (checkRound(state, sums, rounds * kEmissions))
        ratio.report(state);
}
BENCHMARK(BM_EmitMemberVsSigc)->Arg(1)->Arg(10)->Iterations(7)->Unit(benchmark::kMillisecond);

// Functor slots on both sides.
void BM_EmitFunctorVsSigc(benchmark::State &state)
{
    const int slots = int(state.range(0));
    EmitSender sender;
    sigc::signal<void(int)> peerSignal;
    std::vector<long long> sums(size_t(2 * slots), 0);
    for (int i = 0; i < slots; ++i) {
        long long *ourSum = &sums[size_t(i)];
        ZObject::connect(&sender, &EmitSender::valueChanged, &sender, [ourSum](int v) { *ourSum += v; });
        long long *peerSum = &sums[size_t(slots + i)];
        peerSignal.connect([peerSum](int v) { *peerSum += v; });
    }
    ZoBench::PeerRatio ratio;
    long long rounds = 0;
    for (auto _ : state) {
        ratio.ours([&] {
            for (int i = 0; i < kEmissions; ++i)
                sender.send(1);
        });
        ratio.peer([&] {
            for (int i = 0; i < kEmissions; ++i)
                peerSignal.emit(1);
        });
        ++rounds;
    }
    if (checkRound(state, sums, rounds * kEmissions))
        ratio.report(state);
}
BENCHMARK(BM_EmitFunctorVsSigc)->Arg(1)->Arg(10)->Iterations(7)->Unit(benchmark::kMillisecond);

// Member-function slots against boost::signals2, the other peer of the row.
void BM_EmitMemberVsSignals2(benchmark::State &state)
{
    const int slots = int(state.range(0));
    EmitSender sender;
    std::vector<std::unique_ptr<EmitReceiver>> ours;
    boost::signals2::signal<void(int)> peerSignal;
    std::vector<std::unique_ptr<SigcReceiver>> peers;
    for (int i = 0; i < slots; ++i) {
        ours.push_back(std::make_unique<EmitReceiver>());
        ZObject::connect(&sender, &EmitSender::valueChanged, ours.back().get(), &EmitReceiver::onValue);
        peers.push_back(std::make_unique<SigcReceiver>());
        SigcReceiver *r = peers.back().get();
        peerSignal.connect([r](int v) { r->onValue(v); });
    }
    ZoBench::PeerRatio ratio;
    long long rounds = 0;
    for (auto _ : state) {
        ratio.ours([&] {
            for (int i = 0; i < kEmissions; ++i)
                sender.send(1);
        });
        ratio.peer([&] {
            for (int i = 0; i < kEmissions; ++i)
                peerSignal(1);
        });
        ++rounds;
    }
    std::vector<long long> sums;
    for (const auto &r : ours)
        sums.push_back(r->sum);
    for (const auto &r : peers)
        sums.push_back(r->sum);
    if (checkRound(state, sums, rounds * kEmissions))
        ratio.report(state);
}
BENCHMARK(BM_EmitMemberVsSignals2)->Arg(1)->Arg(10)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

// Two threads emitting on one sender, 10 functor slots each: what the sender's lock costs
// when it is shared. Each thread counts its own deliveries.
namespace {

thread_local long long deliveredHere = 0;
EmitSender *sharedSender = nullptr;

void BM_ZObject_SharedSenderTwoThreads(benchmark::State &state)
{
    if (state.thread_index() == 0) {
        sharedSender = new EmitSender;
        for (int i = 0; i < 10; ++i)
            ZObject::connect(sharedSender, &EmitSender::valueChanged, sharedSender,
                             [](int v) { deliveredHere += v; }, Zo::DirectConnection);
    }
    deliveredHere = 0;
    for (auto _ : state)
        sharedSender->send(1);
    if (deliveredHere != 10 * static_cast<long long>(state.iterations()))
        state.SkipWithError("a slot missed or repeated a delivery");
    if (state.thread_index() == 0) {
        delete sharedSender;
        sharedSender = nullptr;
    }
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_ZObject_SharedSenderTwoThreads)->Threads(2)->UseRealTime();

} // namespace
