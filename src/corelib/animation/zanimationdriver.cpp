#include "corelib/animation/zanimationdriver.h"
#include "corelib/animation/zanimationdriver_p.h"
#include "corelib/animation/zunifiedtimer_p.h"

#include "corelib/kernel/zcoreevent.h"

ZAnimationDriverPrivate::~ZAnimationDriverPrivate() = default;

ZAnimationDriver::ZAnimationDriver(ZObject *parent)
    : ZObject(*new ZAnimationDriverPrivate, parent)
{
}

ZAnimationDriver::ZAnimationDriver(ZAnimationDriverPrivate &dd, ZObject *parent)
    : ZObject(dd, parent)
{
}

ZAnimationDriver::~ZAnimationDriver()
{
    ZUnifiedTimer *timer = ZUnifiedTimer::instance(false);
    if (timer && timer->canUninstallAnimationDriver(this))
        uninstall();
}

void ZAnimationDriver::advanceAnimation(zint64 timeStep)
{
    ZUnifiedTimer *timer = ZUnifiedTimer::instance();
    if (!timer)
        return;
    timer->updateAnimationTimers(timeStep);
    // Lets every animation timer decide whether it still needs frames.
    timer->restart();
}

void ZAnimationDriver::advance()
{
    advanceAnimation(-1);
}

void ZAnimationDriver::install()
{
    if (ZUnifiedTimer *timer = ZUnifiedTimer::instance(true))
        timer->installAnimationDriver(this);
}

void ZAnimationDriver::uninstall()
{
    if (ZUnifiedTimer *timer = ZUnifiedTimer::instance(true))
        timer->uninstallAnimationDriver(this);
}

bool ZAnimationDriver::isRunning() const
{
    return d_func()->running;
}

void ZAnimationDriver::setStartTime(zint64 startTime)
{
    d_func()->startTime = startTime;
}

zint64 ZAnimationDriver::startTime() const
{
    return d_func()->startTime;
}

zint64 ZAnimationDriver::elapsed() const
{
    // Reads 0 while the thread's animation clock is stopped.
    ZUnifiedTimer *timer = ZUnifiedTimer::instance();
    if (!timer || !timer->clock.isValid())
        return 0;
    return timer->clock.elapsed();
}

void ZAnimationDriver::start()
{
    Z_D(ZAnimationDriver);
    if (!d->running) {
        d->running = true;
        started();
    }
}

void ZAnimationDriver::stop()
{
    Z_D(ZAnimationDriver);
    if (d->running) {
        d->running = false;
        stopped();
    }
}

ZDefaultAnimationDriver::ZDefaultAnimationDriver(ZUnifiedTimer *timer)
    : ZAnimationDriver(nullptr), unifiedTimer(timer)
{
    connect(this, "2started()", this, "1startTimer()");
    connect(this, "2stopped()", this, "1stopTimer()");
}

ZDefaultAnimationDriver::~ZDefaultAnimationDriver() = default;

void ZDefaultAnimationDriver::timerEvent(ZTimerEvent *e)
{
    Z_ASSERT(e->timerId() == m_timer.timerId());
    Z_UNUSED(e);
    advance();
}

void ZDefaultAnimationDriver::startTimer()
{
    // The interval is read at each start; setTimingInterval restarts a running driver.
    m_timer.start(unifiedTimer->timingInterval, Zo::PreciseTimer, this);
}

void ZDefaultAnimationDriver::stopTimer()
{
    m_timer.stop();
}
