#ifndef ZTESTANIMATIONDRIVER_H
#define ZTESTANIMATIONDRIVER_H

// A hand-driven animation driver: its clock moves only when a test moves it, and each
// step is one tick of the calling thread's unified timer. Install it before starting
// animations (the constructor does so by default); destroying it uninstalls it.
//
//     ZTestAnimationDriver driver;
//     anim.start();
//     ZTestAnimationDriver::processQueued(); // queued start requests join the timers
//     driver.step(100);                       // every running animation moves 100 ms
//
// The clock follows the unified timer's: when that clock restarts (the last animation
// stopped, a new one started), the hand clock continues from the new origin, so a step
// always delivers exactly the time stepped (or the timing interval with consistent
// timing). A step ticks only while something wants frames: while the driver runs, or
// while every animation sleeps in a pause (the step then stands in for the pause timer).

#include "corelib/animation/zanimationdriver.h"
#include "corelib/animation/zunifiedtimer_p.h"
#include "corelib/kernel/zcoreapplication.h"

class ZTestAnimationDriver : public ZAnimationDriver
{
public:
    explicit ZTestAnimationDriver(bool installNow = true)
    {
        if (installNow)
            install();
    }

    // Moves the clock by ms and ticks.
    void step(zint64 ms)
    {
        moveClock(ms);
        ZUnifiedTimer *u = ZUnifiedTimer::instance();
        if (isRunning() || (u && u->driver == this && u->pauseTimer.isActive()))
            advanceAnimation(-1);
    }
    // Moves the clock without ticking: the next tick, or the unified timer's pause timer,
    // sees the time that passed.
    void moveClock(zint64 ms)
    {
        sync();
        m_time += ms;
    }
    zint64 time() const { return m_time; }

    zint64 elapsed() const override { return m_time; }

    int startCount = 0;
    int stopCount = 0;

    // Delivers the queued start and stop requests of the calling thread's timers.
    static void processQueued() { ZCoreApplication::sendPostedEvents(); }

protected:
    void start() override
    {
        sync();
        if (!isRunning())
            ++startCount;
        ZAnimationDriver::start();
    }
    void stop() override
    {
        if (isRunning())
            ++stopCount;
        ZAnimationDriver::stop();
    }

private:
    // Re-bases the hand clock on the unified timer's after that clock restarted.
    void sync()
    {
        ZUnifiedTimer *u = ZUnifiedTimer::instance(false);
        if (!u)
            return;
        if (!(u->clock == m_clockSeen) || m_time < u->lastTickTime) {
            m_time = u->lastTickTime;
            m_clockSeen = u->clock;
        }
    }

    zint64 m_time = 0;
    ZElapsedTimer m_clockSeen;
};

#endif // ZTESTANIMATIONDRIVER_H
