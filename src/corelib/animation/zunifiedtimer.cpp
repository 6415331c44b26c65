#include "corelib/animation/zunifiedtimer_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/thread/zthreadstorage.h"

#include <cmath>

namespace {
// Below this a pause is slept on a precise timer, above it on a coarse one.
const int PreciseTimerLimit = 2000;
// maybeUpdateAnimationsToCurrentTime ticks only after a longer gap than this.
const zint64 CatchUpThreshold = 50;

// The start time handed to a driver: the clock's reading, 0 while it is stopped.
zint64 clockReading(const ZElapsedTimer &clock)
{
    return clock.isValid() ? clock.elapsed() : 0;
}
} // namespace

namespace {
// The per-thread slot. At unload the unloading thread's timer goes with it, since the
// slot's destructor function is forgotten once the slot is gone.
struct UnifiedTimerStorage
{
    ZThreadStorage<ZUnifiedTimer *> slot;
    ~UnifiedTimerStorage()
    {
        if (slot.hasLocalData())
            slot.setLocalData(nullptr);
    }
};
} // namespace

Z_GLOBAL_STATIC(UnifiedTimerStorage, unifiedTimer)

ZAbstractAnimationTimer::ZAbstractAnimationTimer()
    : ZObject(nullptr), registered(false), paused(false), pauseDuration(0)
{
}

ZAbstractAnimationTimer::~ZAbstractAnimationTimer()
{
    // A timer destroyed while registered must never be ticked again.
    if (registered || paused) {
        if (ZUnifiedTimer *inst = ZUnifiedTimer::instance(false))
            inst->forgetAnimationTimer(this);
    }
}

ZUnifiedTimer::ZUnifiedTimer()
    : ZObject(nullptr),
      driver(nullptr),
      defaultDriver(this),
      lastTickTime(0),
      timingInterval(16),
      tickIndex(0),
      inTick(false),
      inRestart(false),
      consistentTiming(false),
      slowModeEnabled(false),
      startQueued(false),
      stopQueued(false),
      slowdownFactor(5.0),
      profilerCallback(nullptr)
{
    clock.invalidate();
    driver = &defaultDriver;
}

ZUnifiedTimer::~ZUnifiedTimer()
{
    pauseTimer.stop();
}

ZUnifiedTimer *ZUnifiedTimer::instance(bool create)
{
    UnifiedTimerStorage *holder = unifiedTimer();
    if (!holder)
        return nullptr;
    ZThreadStorage<ZUnifiedTimer *> *storage = &holder->slot;
    if (storage->hasLocalData())
        return storage->localData();
    if (!create)
        return nullptr;
    ZUnifiedTimer *inst = new ZUnifiedTimer;
    storage->setLocalData(inst);
    if (!storage->hasLocalData()) {
        // A thread the framework does not know keeps nothing: do not leak the timer.
        delete inst;
        return nullptr;
    }
    return inst;
}

ZUnifiedTimer *ZUnifiedTimer::instance()
{
    return instance(true);
}

void ZUnifiedTimer::startAnimationTimer(ZAbstractAnimationTimer *timer)
{
    if (timer->registered)
        return;
    ZUnifiedTimer *inst = instance(true);
    if (!inst)
        return;
    timer->registered = true;
    inst->timersToStart.append(timer);
    if (!inst->startQueued) {
        inst->startQueued = true;
        ZMetaObject::invokeMethod(inst, "startTimers", Zo::QueuedConnection);
    }
}

void ZUnifiedTimer::stopAnimationTimer(ZAbstractAnimationTimer *timer)
{
    ZUnifiedTimer *inst = instance(false);
    if (!inst || !timer->registered)
        return;
    timer->registered = false;
    const int idx = inst->activeTimers.indexOf(timer);
    if (idx >= 0) {
        inst->activeTimers.removeAt(idx);
        // Keeps a tick in progress from skipping the timer after the removed one.
        if (idx <= inst->tickIndex)
            --inst->tickIndex;
        if (inst->activeTimers.isEmpty() && !inst->stopQueued) {
            inst->stopQueued = true;
            ZMetaObject::invokeMethod(inst, "stopTimer", Zo::QueuedConnection);
        }
    } else {
        inst->timersToStart.removeOne(timer);
    }
}

void ZUnifiedTimer::pauseAnimationTimer(ZAbstractAnimationTimer *timer, int duration)
{
    ZUnifiedTimer *inst = instance(true);
    if (!inst)
        return;
    if (!timer->registered)
        startAnimationTimer(timer);
    const bool wasPaused = timer->paused;
    timer->paused = true;
    timer->pauseDuration = duration;
    if (!wasPaused)
        inst->pausedTimers.append(timer);
    inst->localRestart();
}

void ZUnifiedTimer::resumeAnimationTimer(ZAbstractAnimationTimer *timer)
{
    if (!timer->paused)
        return;
    timer->paused = false;
    ZUnifiedTimer *inst = instance(true);
    if (!inst)
        return;
    inst->pausedTimers.removeOne(timer);
    inst->localRestart();
}

void ZUnifiedTimer::forgetAnimationTimer(ZAbstractAnimationTimer *timer)
{
    if (timer->paused) {
        timer->paused = false;
        pausedTimers.removeAll(timer);
    }
    // Same bookkeeping as a regular stop, then make sure no stale copy remains.
    stopAnimationTimer(timer);
    timer->registered = false;
    timersToStart.removeAll(timer);
    int idx;
    while ((idx = activeTimers.indexOf(timer)) >= 0) {
        activeTimers.removeAt(idx);
        if (idx <= tickIndex)
            --tickIndex;
    }
}

void ZUnifiedTimer::startTimers()
{
    startQueued = false;
    // Running timers catch up first, so newcomers never get a delta from before they started.
    if (!activeTimers.isEmpty())
        updateAnimationTimers(-1);
    activeTimers.append(timersToStart);
    timersToStart.clear();
    if (!activeTimers.isEmpty()) {
        localRestart();
        if (!clock.isValid()) {
            lastTickTime = 0;
            clock.start();
        }
    }
}

void ZUnifiedTimer::stopTimer()
{
    stopQueued = false;
    // Timers started again before this call arrived keep everything running.
    if (activeTimers.isEmpty()) {
        driver->stop();
        pauseTimer.stop();
        clock.invalidate();
    }
}

void ZUnifiedTimer::localRestart()
{
    if (inRestart)
        return;
    if (!pausedTimers.isEmpty()
        && activeTimers.count() + timersToStart.count() == pausedTimers.count()) {
        // Every registered timer only waits: sleep until the shortest pause is over.
        driver->stop();
        const int closest = closestPausedAnimationTimerTimeToFinish();
        pauseTimer.start(closest, closest < PreciseTimerLimit ? Zo::PreciseTimer : Zo::CoarseTimer, this);
    } else if (!driver->isRunning()) {
        if (pauseTimer.isActive())
            pauseTimer.stop();
        driver->setStartTime(clockReading(clock));
        driver->start();
    }
}

int ZUnifiedTimer::closestPausedAnimationTimerTimeToFinish()
{
    int closest = 2147483647;
    for (int i = 0; i < pausedTimers.count(); ++i) {
        const int t = pausedTimers.at(i)->pauseDuration;
        if (t < closest)
            closest = t;
    }
    return closest;
}

void ZUnifiedTimer::restart()
{
    inRestart = true;
    // The count is re-read: a timer may leave while it restarts.
    for (int i = 0; i < activeTimers.count(); ++i)
        activeTimers.at(i)->restartAnimationTimer();
    inRestart = false;
    localRestart();
}

void ZUnifiedTimer::updateAnimationTimers(zint64 currentTick)
{
    if (inTick)
        return;
    const zint64 total = currentTick >= 0 ? currentTick : driver->elapsed();
    // The tick that ends a pause carries the real elapsed time.
    zint64 delta = (consistentTiming && !pauseTimer.isActive()) ? zint64(timingInterval)
                                                                : total - lastTickTime;
    if (slowModeEnabled) {
        if (slowdownFactor > 0)
            delta = zint64(std::floor(double(delta) / slowdownFactor + 0.5));
        else
            delta = 0;
    }
    lastTickTime = total;
    if (delta <= 0)
        return;
    inTick = true;
    if (profilerCallback)
        profilerCallback(delta);
    for (tickIndex = 0; tickIndex < activeTimers.count(); ++tickIndex)
        activeTimers.at(tickIndex)->updateAnimationsTime(delta);
    inTick = false;
    tickIndex = 0;
}

void ZUnifiedTimer::maybeUpdateAnimationsToCurrentTime()
{
    const zint64 e = driver->elapsed();
    if (e - lastTickTime > CatchUpThreshold)
        updateAnimationTimers(e);
}

int ZUnifiedTimer::runningAnimationCount()
{
    int count = 0;
    for (int i = 0; i < activeTimers.count(); ++i)
        count += activeTimers.at(i)->runningAnimationCount();
    return count;
}

void ZUnifiedTimer::timerEvent(ZTimerEvent *event)
{
    // With consistent timing, pending requests run before the pause timer's tick.
    if (consistentTiming) {
        if (stopQueued)
            stopTimer();
        if (startQueued)
            startTimers();
    }
    if (event->timerId() == pauseTimer.timerId()) {
        updateAnimationTimers(-1);
        restart();
    }
}

void ZUnifiedTimer::setTimingInterval(int interval)
{
    // A zero or negative interval would make the default driver's timer spin.
    timingInterval = interval > 0 ? interval : 1;
    if (driver->isRunning() && !pauseTimer.isActive()) {
        driver->stop();
        driver->setStartTime(clockReading(clock));
        driver->start();
    }
}

void ZUnifiedTimer::setConsistentTiming(bool consistent)
{
    consistentTiming = consistent;
}

void ZUnifiedTimer::setSlowModeEnabled(bool enabled)
{
    slowModeEnabled = enabled;
}

void ZUnifiedTimer::setSlowdownFactor(double factor)
{
    slowdownFactor = factor;
}

void ZUnifiedTimer::registerProfilerCallback(void (*cb)(zint64))
{
    profilerCallback = cb;
}

void ZUnifiedTimer::installAnimationDriver(ZAnimationDriver *d)
{
    if (driver != &defaultDriver) {
        zWarning("ZUnifiedTimer: animation driver already installed...");
        return;
    }
    if (driver->isRunning()) {
        driver->stop();
        d->setStartTime(clockReading(clock));
        d->start();
    }
    driver = d;
}

void ZUnifiedTimer::uninstallAnimationDriver(ZAnimationDriver *d)
{
    if (driver != d) {
        zWarning("ZUnifiedTimer: trying to uninstall a driver that is not installed...");
        return;
    }
    driver = &defaultDriver;
    if (d->isRunning()) {
        d->stop();
        driver->setStartTime(clockReading(clock));
        driver->start();
    }
}

bool ZUnifiedTimer::canUninstallAnimationDriver(ZAnimationDriver *d)
{
    return d == driver && driver != &defaultDriver;
}
