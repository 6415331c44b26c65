#ifndef ZELAPSEDTIMER_H
#define ZELAPSEDTIMER_H

#include "corelib/global/zglobal.h"

// A monotonic stopwatch: start() records a reference reading of the clock, later calls
// measure from it. A plain value of two 64-bit fields; copy it freely.
class Z_CORE_EXPORT ZElapsedTimer
{
public:
    enum ClockType {
        TickCounterClock = 2,        // milliseconds of the system tick count
        PerformanceCounterClock = 4  // the high-resolution performance counter
    };

    // Starts out invalid.
    constexpr ZElapsedTimer() noexcept
        : startValue(InvalidValue), auxValue(InvalidValue) {}

    static ClockType clockType() noexcept;
    static bool isMonotonic() noexcept;

    void start() noexcept;
    zint64 restart() noexcept;
    void invalidate() noexcept;
    bool isValid() const noexcept;

    zint64 nsecsElapsed() const noexcept;
    zint64 elapsed() const noexcept;
    // A negative timeout never expires.
    bool hasExpired(zint64 timeout) const noexcept;

    zint64 msecsSinceReference() const noexcept;
    zint64 msecsTo(const ZElapsedTimer &other) const noexcept;
    zint64 secsTo(const ZElapsedTimer &other) const noexcept;

    bool operator==(const ZElapsedTimer &other) const noexcept
    { return startValue == other.startValue && auxValue == other.auxValue; }
    bool operator!=(const ZElapsedTimer &other) const noexcept
    { return !(*this == other); }

    friend Z_CORE_EXPORT bool operator<(const ZElapsedTimer &v1, const ZElapsedTimer &v2) noexcept;

private:
    static constexpr zint64 InvalidValue = zint64(0x8000000000000000ULL);

    zint64 startValue;
    zint64 auxValue;
};

Z_CORE_EXPORT bool operator<(const ZElapsedTimer &v1, const ZElapsedTimer &v2) noexcept;

// The current reading of the timer's clock in milliseconds, truncated to 32 bits; the
// event dispatcher's timers use only these bits.
Z_CORE_EXPORT int zo_tickCountMSecs() noexcept;

#endif
