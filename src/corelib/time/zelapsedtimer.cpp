#include "corelib/time/zelapsedtimer.h"
#include "corelib/time/zelapsedtimer_p.h"

#include "corelib/global/zlogging.h"
#include "platform/perfcounter.h"

#include <atomic>

// 1. The clock is the performance counter when the platform reports its frequency, else
//    the millisecond tick count. The frequency is asked for once per process, before the
//    first reading; -1 means not asked yet.
// 2. Differences of readings and the conversions wrap around on overflow (they are done
//    in unsigned arithmetic), so an invalid timer gives meaningless numbers, never a trap.

namespace {

std::atomic<zint64> performanceFrequency(-1);

typedef unsigned long long (*TickCountFunction)();
const TickCountFunction tickCountFunction = zp::getTickCount64;

zint64 resolvedFrequency() noexcept
{
    zint64 frequency = performanceFrequency.load(std::memory_order_acquire);
    if (Z_UNLIKELY(frequency < 0)) {
        long long answer = 0;
        if (!zp::queryPerformanceFrequency(&answer) || answer < 0)
            answer = 0;
        frequency = answer;
        performanceFrequency.store(frequency, std::memory_order_release);
    }
    return frequency;
}

zint64 getTickCount() noexcept
{
    if (resolvedFrequency() != 0) {
        long long count = 0;
        if (!zp::queryPerformanceCounter(&count)) {
            ZMessageLogger(__FILE__, __LINE__, Z_FUNC_INFO)
                .warning("QueryPerformanceCounter failed, although QueryPerformanceFrequency succeeded.");
            return 0;
        }
        return count;
    }
    return zint64(tickCountFunction());
}

inline zint64 wrapSub(zint64 a, zint64 b) noexcept
{
    return zint64(zuint64(a) - zuint64(b));
}

inline zint64 wrapMul(zint64 a, zint64 b) noexcept
{
    return zint64(zuint64(a) * zuint64(b));
}

zint64 ticksToNanoseconds(zint64 ticks) noexcept
{
    const zint64 frequency = resolvedFrequency();
    if (frequency) {
        // Whole seconds first, so that the product stays within 64 bits.
        const zint64 seconds = ticks / frequency;
        const zint64 rest = ticks - seconds * frequency;
        return zint64(zuint64(wrapMul(seconds, 1000000000)) + zuint64(rest * 1000000000 / frequency));
    }
    return wrapMul(ticks, 1000000);
}

} // namespace

void zo_resetElapsedTimerClock() noexcept
{
    performanceFrequency.store(-1, std::memory_order_release);
}

int zo_tickCountMSecs() noexcept
{
    return int(zuint64(ticksToNanoseconds(getTickCount()) / 1000000));
}

ZElapsedTimer::ClockType ZElapsedTimer::clockType() noexcept
{
    return resolvedFrequency() ? PerformanceCounterClock : TickCounterClock;
}

bool ZElapsedTimer::isMonotonic() noexcept
{
    return true;
}

void ZElapsedTimer::start() noexcept
{
    startValue = getTickCount();
    auxValue = 0;
}

zint64 ZElapsedTimer::restart() noexcept
{
    const zint64 previous = startValue;
    start();
    return ticksToNanoseconds(wrapSub(startValue, previous)) / 1000000;
}

void ZElapsedTimer::invalidate() noexcept
{
    startValue = auxValue = InvalidValue;
}

bool ZElapsedTimer::isValid() const noexcept
{
    return startValue != InvalidValue && auxValue != InvalidValue;
}

zint64 ZElapsedTimer::nsecsElapsed() const noexcept
{
    return ticksToNanoseconds(wrapSub(getTickCount(), startValue));
}

zint64 ZElapsedTimer::elapsed() const noexcept
{
    return nsecsElapsed() / 1000000;
}

bool ZElapsedTimer::hasExpired(zint64 timeout) const noexcept
{
    return zuint64(elapsed()) > zuint64(timeout);
}

zint64 ZElapsedTimer::msecsSinceReference() const noexcept
{
    return ticksToNanoseconds(startValue) / 1000000;
}

zint64 ZElapsedTimer::msecsTo(const ZElapsedTimer &other) const noexcept
{
    return ticksToNanoseconds(wrapSub(other.startValue, startValue)) / 1000000;
}

zint64 ZElapsedTimer::secsTo(const ZElapsedTimer &other) const noexcept
{
    return msecsTo(other) / 1000;
}

bool operator<(const ZElapsedTimer &v1, const ZElapsedTimer &v2) noexcept
{
    return wrapSub(v1.startValue, v2.startValue) < 0;
}
