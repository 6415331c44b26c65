#include "platform/perfcounter.h"
#include "platform/testhooks_p.h"

#include <atomic>
#include <time.h>

namespace zp {

namespace {

// The counter runs at 10 MHz, a common performance-counter rate.
const long long CounterFrequency = 10000000;

std::atomic<bool> frequencyFails(false);
std::atomic<bool> counterFails(false);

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
