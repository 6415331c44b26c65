// ZMutex against std::mutex, uncontended and with several threads on one lock.
#include "corelib/thread/zmutex.h"

#include <benchmark/benchmark.h>

#include <mutex>

namespace {

ZMutex g_zmutex;
ZMutex g_zrecursive(ZMutex::Recursive);
std::mutex g_stdmutex;
std::recursive_mutex g_stdrecursive;
long g_counter = 0;

void BM_ZMutexLockUnlock(benchmark::State &state)
{
    for (auto _ : state) {
        g_zmutex.lock();
        benchmark::DoNotOptimize(++g_counter);
        g_zmutex.unlock();
    }
}

void BM_StdMutexLockUnlock(benchmark::State &state)
{
    for (auto _ : state) {
        g_stdmutex.lock();
        benchmark::DoNotOptimize(++g_counter);
        g_stdmutex.unlock();
    }
}

void BM_ZMutexRecursiveLockUnlock(benchmark::State &state)
{
    for (auto _ : state) {
        g_zrecursive.lock();
        benchmark::DoNotOptimize(++g_counter);
        g_zrecursive.unlock();
    }
}

void BM_StdRecursiveMutexLockUnlock(benchmark::State &state)
{
    for (auto _ : state) {
        g_stdrecursive.lock();
        benchmark::DoNotOptimize(++g_counter);
        g_stdrecursive.unlock();
    }
}

BENCHMARK(BM_ZMutexLockUnlock)->ThreadRange(1, 4)->UseRealTime();
BENCHMARK(BM_StdMutexLockUnlock)->ThreadRange(1, 4)->UseRealTime();
BENCHMARK(BM_ZMutexRecursiveLockUnlock)->ThreadRange(1, 4)->UseRealTime();
BENCHMARK(BM_StdRecursiveMutexLockUnlock)->ThreadRange(1, 4)->UseRealTime();

} // namespace
