#ifndef ZTESTANIMATIONDRIVER_H
#define ZTESTANIMATIONDRIVER_H

// A hand-driven animation driver: its clock moves only when a test moves it, and each
// move is one tick of the calling thread's unified timer. Install it before starting
// animations (the constructor does so by default); destroying it uninstalls it.
//
//     ZTestAnimationDriver driver;
//     anim.start();
//     ZTestAnimationDriver::processQueued(); // queued start requests join the timers
//     driver.step(100);                       // every running animation moves 100 ms
//
// step() ticks also while the driver is stopped: the unified timer stops its driver
// while every animation only waits in a pause, and a tick then stands in for its pause
// timer.

#include "corelib/animation/zanimationdriver.h"
#include "corelib/animation/zunifiedtimer_p.h"
#include "corelib/kernel/zcoreapplication.h"

#include <algorithm>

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
        m_time += ms;
        advanceAnimation(-1);
    }
    // Sets the clock to ms (never backwards of the last tick) and ticks.
    void setTime(zint64 ms)
    {
        m_time = ms;
        advanceAnimation(-1);
    }
    zint64 time() const { return m_time; }
    // Moves the clock without ticking: the next tick, or the unified timer's pause timer,
    // sees the time that passed.
    void moveClock(zint64 ms) { m_time += ms; }

    zint64 elapsed() const override { return m_time; }

    int startCount = 0;
    int stopCount = 0;

    // Delivers the queued start and stop requests of the calling thread's timers.
    static void processQueued() { ZCoreApplication::sendPostedEvents(); }

protected:
    void start() override
    {
        // A fresh animation clock starts at 0; otherwise the hand clock stays where the
        // test put it, never behind the last tick.
        ZUnifiedTimer *u = ZUnifiedTimer::instance(false);
        if (u && !u->clock.isValid())
            m_time = 0;
        else if (u)
            m_time = std::max(m_time, u->lastTickTime);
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
    zint64 m_time = 0;
};

#endif // ZTESTANIMATIONDRIVER_H
