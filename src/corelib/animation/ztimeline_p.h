#ifndef ZTIMELINE_P_H
#define ZTIMELINE_P_H

#include "corelib/animation/ztimeline.h"

#include "corelib/kernel/zobject_p.h"
#include "corelib/time/zelapsedtimer.h"

class ZTimeLinePrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZTimeLine)

public:
    void setState(ZTimeLine::State newState);
    // Takes 64 bits: a time line may run longer than an int of milliseconds.
    void setCurrentTime(zint64 msec);
    void restartClock();
    zint64 clockElapsed() const;
    void startObjectTimer();

    ZElapsedTimer timer;
    zint64 hookStart = 0;
    ZEasingCurve easingCurve{ZEasingCurve::InOutSine};
    zint64 startTime = 0;
    int duration = 1000;
    int startFrame = 0;
    int endFrame = 0;
    int updateInterval = 1000 / 25;
    int totalLoopCount = 1;
    zint64 currentLoopCount = 0;
    int currentTime = 0;
    int timerId = 0;
    ZTimeLine::Direction direction = ZTimeLine::Forward;
    ZTimeLine::State state = ZTimeLine::Stopped;
};

// Tests replace the clock that time lines read: the function returns milliseconds.
// Null puts the monotonic clock back.
typedef zint64 (*ZTimeLineClock)();
Z_CORE_EXPORT void zo_setTimeLineClock(ZTimeLineClock clock) noexcept;

#endif // ZTIMELINE_P_H
