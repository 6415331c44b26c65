#ifndef ZUNIFIEDTIMER_P_H
#define ZUNIFIEDTIMER_P_H

// Per-thread animation timing. Each thread that runs animations has one ZUnifiedTimer: it
// owns the thread's animation clock and its one source of ticks (the installed driver or
// the embedded default one), and fans every tick out to the animation timers registered
// with it. All times are in ms.
//
// 1. Start and stop requests reach the unified timer as queued calls (startTimers,
//    stopTimer) that coalesce: any number of registrations before the event loop runs
//    give one startTimers.
// 2. A tick walks activeTimers by index (tickIndex); removing a timer during a tick
//    adjusts the index so no other timer is skipped or ticked twice. Ticks do not nest.
// 3. When every registered timer is paused the driver stops and a single pause timer
//    sleeps until the shortest pause ends.
// 4. A destroyed animation timer leaves every list in its destructor.

#include "corelib/animation/zanimationdriver_p.h"
#include "corelib/kernel/zbasictimer.h"
#include "corelib/kernel/zobject.h"
#include "corelib/time/zelapsedtimer.h"
#include "corelib/tools/zlist.h"

class ZUnifiedTimer;

class Z_CORE_EXPORT ZAbstractAnimationTimer : public ZObject
{
    Z_OBJECT

public:
    ZAbstractAnimationTimer();
    // Unregisters the timer from its thread's unified timer if it is still in its lists.
    ~ZAbstractAnimationTimer() override;

    // Advances every animation of this timer by delta ms.
    virtual void updateAnimationsTime(zint64 delta) = 0;
    // Re-decides whether this timer must run, pause or register; called after every tick
    // and after a pause ended.
    virtual void restartAnimationTimer() = 0;
    virtual int runningAnimationCount() = 0;

    bool isRegistered() const { return registered; }
    bool isPaused() const { return paused; }
    int pauseTime() const { return pauseDuration; }

private:
    friend class ZUnifiedTimer;
    Z_DISABLE_COPY(ZAbstractAnimationTimer)

    // Written only by the unified timer's registration protocol.
    bool registered;
    bool paused;
    int pauseDuration;
};

class Z_CORE_EXPORT ZUnifiedTimer : public ZObject
{
    Z_OBJECT

private:
    ZUnifiedTimer();

public:
    ~ZUnifiedTimer() override;

    // The calling thread's unified timer, created on demand when create is true; null when
    // there is none or after the library's statics were destroyed.
    static ZUnifiedTimer *instance(bool create);
    static ZUnifiedTimer *instance();

    static void startAnimationTimer(ZAbstractAnimationTimer *timer);
    static void stopAnimationTimer(ZAbstractAnimationTimer *timer);
    static void pauseAnimationTimer(ZAbstractAnimationTimer *timer, int duration);
    static void resumeAnimationTimer(ZAbstractAnimationTimer *timer);

    // An interval of 0 or below is taken as 1 ms, so the default driver never spins.
    void setTimingInterval(int interval);
    void setConsistentTiming(bool consistent);
    void setSlowModeEnabled(bool enabled);
    void setSlowdownFactor(double factor);
    void registerProfilerCallback(void (*cb)(zint64));

    void installAnimationDriver(ZAnimationDriver *driver);
    void uninstallAnimationDriver(ZAnimationDriver *driver);
    bool canUninstallAnimationDriver(ZAnimationDriver *driver);

    void restart();
    // One tick: currentTick is the current time, or -1 to ask the driver.
    void updateAnimationTimers(zint64 currentTick);
    void maybeUpdateAnimationsToCurrentTime();
    int runningAnimationCount();

    // The current state, read by drivers and tests; the members above change it.
    ZAnimationDriver *driver;
    ZDefaultAnimationDriver defaultDriver;
    ZBasicTimer pauseTimer;
    ZElapsedTimer clock;
    zint64 lastTickTime;
    int timingInterval;
    int tickIndex;
    bool inTick;
    bool inRestart;
    bool consistentTiming;
    bool slowModeEnabled;
    bool startQueued;
    bool stopQueued;
    double slowdownFactor;
    ZList<ZAbstractAnimationTimer *> activeTimers;
    ZList<ZAbstractAnimationTimer *> timersToStart;
    ZList<ZAbstractAnimationTimer *> pausedTimers;
    void (*profilerCallback)(zint64);

protected:
    void timerEvent(ZTimerEvent *event) override;

private:
    void localRestart();
    int closestPausedAnimationTimerTimeToFinish();
    // Takes a destroyed animation timer out of every list.
    void forgetAnimationTimer(ZAbstractAnimationTimer *timer);

private Z_SLOTS:
    void startTimers();
    void stopTimer();

private:
    friend class ZAbstractAnimationTimer;
    Z_DISABLE_COPY(ZUnifiedTimer)
};

#endif // ZUNIFIEDTIMER_P_H
