#include "platform/perfcounter.h"
#include "platform/testhooks_p.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <time.h>

namespace zp {

namespace {

// The counter runs at 10 MHz, a common performance-counter rate.
const long long CounterFrequency = 10000000;

std::atomic<bool> frequencyFails(false);
std::atomic<bool> counterFails(false);

// Fed tick values; the count lets reads skip the lock when nothing is fed.
std::mutex fedMutex;
std::deque<long long> fedTicks;
std::atomic<int> fedCount(0);

bool takeFedTick(long long *count)
{
    if (fedCount.load(std::memory_order_acquire) == 0)
        return false;
    std::lock_guard<std::mutex> lock(fedMutex);
    if (fedTicks.empty())
        return false;
    *count = fedTicks.front();
    fedTicks.pop_front();
    fedCount.store(int(fedTicks.size()), std::memory_order_release);
    return true;
}

bool monotonicNow(timespec *ts)
{
    return clock_gettime(CLOCK_MONOTONIC, ts) == 0;
}

} // namespace

bool queryPerformanceFrequency(long long *frequency)
{
    if (frequencyFails.load(std::memory_order_relaxed)) {
        *frequency = 0;
        return false;
    }
    *frequency = CounterFrequency;
    return true;
}

bool queryPerformanceCounter(long long *count)
{
    timespec ts;
    if (counterFails.load(std::memory_order_relaxed) || !monotonicNow(&ts))
        return false;
    if (takeFedTick(count))
        return true;
    *count = (long long)ts.tv_sec * CounterFrequency + ts.tv_nsec / (1000000000 / CounterFrequency);
    return true;
}

unsigned long long getTickCount64()
{
    timespec ts;
    if (!monotonicNow(&ts))
        return 0;
    return (unsigned long long)ts.tv_sec * 1000u + (unsigned long long)ts.tv_nsec / 1000000u;
}

void setPerformanceFrequencyFails(bool fails)
{
    frequencyFails.store(fails, std::memory_order_relaxed);
}

void setPerformanceCounterFails(bool fails)
{
    counterFails.store(fails, std::memory_order_relaxed);
}

} // namespace zp

namespace zp {

void setPerformanceCounterTicks(const long long *ticks, int n)
{
    std::lock_guard<std::mutex> lock(fedMutex);
    fedTicks.clear();
    for (int i = 0; i < n; ++i)
        fedTicks.push_back(ticks[i]);
    fedCount.store(int(fedTicks.size()), std::memory_order_release);
}

int pendingPerformanceCounterTicks()
{
    return fedCount.load(std::memory_order_acquire);
}

} // namespace zp
