// One animation tick over 10k running property animations (each computes its eased value and
// writes it through the meta-call interface) against 10k direct setProperty calls by name.
// Every target's value is checked after the run so that a skipped write fails it.

#include "bench_zpropertyanimation_classes.h"

#include "corelib/animation/zpropertyanimation.h"
#include "corelib/kernel/zcoreapplication.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int Count = 10000;

struct Application
{
    Application() : app(argc, argv) {}
    char arg0[8] = "bench";
    char *argv[2] = {arg0, nullptr};
    int argc = 1;
    ZCoreApplication app;
};

void checkTargets(benchmark::State &state, const std::vector<std::unique_ptr<BenchTarget>> &targets, int expected)
{
    for (const auto &t : targets) {
        // The eased value may fall one short of the time through rounding of time / duration.
        if (t->value() != expected && t->value() != expected - 1) {
            state.SkipWithError("a target missed its value");
            return;
        }
    }
}

void BM_PropertyAnimationTick(benchmark::State &state)
{
    Application application;
    std::vector<std::unique_ptr<BenchTarget>> targets;
    std::vector<std::unique_ptr<ZPropertyAnimation>> animations;
    for (int i = 0; i < Count; ++i) {
        targets.push_back(std::make_unique<BenchTarget>());
        auto anim = std::make_unique<ZPropertyAnimation>(targets.back().get(), "value");
        anim->setDuration(1000);
        anim->setStartValue(0);
        anim->setEndValue(1000);
        anim->start();
        animations.push_back(std::move(anim));
    }
    int time = 0;
    for (auto _ : state) {
        time = time % 998 + 1; // never reaches the end, so every animation keeps running
        for (auto &anim : animations)
            anim->setCurrentTime(time);
    }
    checkTargets(state, targets, time);
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_PropertyAnimationTick)->Unit(benchmark::kMicrosecond);

void BM_DirectSetProperty(benchmark::State &state)
{
    Application application;
    std::vector<std::unique_ptr<BenchTarget>> targets;
    for (int i = 0; i < Count; ++i)
        targets.push_back(std::make_unique<BenchTarget>());
    int value = 0;
    for (auto _ : state) {
        value = value % 998 + 1;
        const ZVariant v(value);
        for (auto &t : targets)
            t->setProperty("value", v);
    }
    checkTargets(state, targets, value);
    state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK(BM_DirectSetProperty)->Unit(benchmark::kMicrosecond);

} // namespace
