#include "corelib/animation/ztimeline.h"
#include "corelib/animation/ztimeline_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreevent.h"

#include <atomic>
#include <cmath>

namespace {

std::atomic<ZTimeLineClock> timeLineClock{nullptr};

} // namespace

void zo_setTimeLineClock(ZTimeLineClock clock) noexcept
{
    timeLineClock.store(clock);
}

void ZTimeLinePrivate::restartClock()
{
    timer.start();
    if (ZTimeLineClock clock = timeLineClock.load())
        hookStart = clock();
}

zint64 ZTimeLinePrivate::clockElapsed() const
{
    if (ZTimeLineClock clock = timeLineClock.load())
        return clock() - hookStart;
    return timer.elapsed();
}

void ZTimeLinePrivate::startObjectTimer()
{
    ZTimeLine *q = z_func();
    timerId = q->startTimer(updateInterval, Zo::CoarseTimer);
}

void ZTimeLinePrivate::setState(ZTimeLine::State newState)
{
    ZTimeLine *q = z_func();
    if (newState == state)
        return;
    state = newState;
    q->stateChanged(newState, ZTimeLine::ZPrivateSignal());
}

void ZTimeLinePrivate::setCurrentTime(zint64 msec)
{
    ZTimeLine *q = z_func();
    const double lastValue = q->currentValue();
    const int lastFrame = q->currentFrame();

    const zint64 elapsed = direction == ZTimeLine::Backward ? duration - msec : msec;
    const zint64 loop = elapsed / duration;
    const bool looping = loop != currentLoopCount;
    if (looping)
        currentLoopCount = loop;

    currentTime = int(elapsed % duration);
    if (direction == ZTimeLine::Backward)
        currentTime = duration - currentTime;

    const bool finished = totalLoopCount != 0 && currentLoopCount >= totalLoopCount;
    if (finished) {
        currentTime = direction == ZTimeLine::Backward ? 0 : duration;
        currentLoopCount = totalLoopCount - 1;
    }

    const int newFrame = q->frameForTime(currentTime);
    const double value = q->currentValue();
    if (!zFuzzyCompare(value, lastValue))
        q->valueChanged(value, ZTimeLine::ZPrivateSignal());

    if (lastFrame != newFrame) {
        const int transitionFrame = direction == ZTimeLine::Forward ? endFrame : startFrame;
        if (looping && !finished && transitionFrame != newFrame)
            q->frameChanged(transitionFrame, ZTimeLine::ZPrivateSignal());
        q->frameChanged(newFrame, ZTimeLine::ZPrivateSignal());
    }
    if (finished && state == ZTimeLine::Running) {
        q->stop();
        q->finished(ZTimeLine::ZPrivateSignal());
    }
}

ZTimeLine::ZTimeLine(int duration, ZObject *parent) : ZObject(*new ZTimeLinePrivate, parent)
{
    setDuration(duration);
}

ZTimeLine::~ZTimeLine()
{
    Z_D(ZTimeLine);
    if (d->state == Running)
        stop();
}

ZTimeLine::State ZTimeLine::state() const { return d_func()->state; }
int ZTimeLine::loopCount() const { return d_func()->totalLoopCount; }
void ZTimeLine::setLoopCount(int count) { d_func()->totalLoopCount = count; }
ZTimeLine::Direction ZTimeLine::direction() const { return d_func()->direction; }

void ZTimeLine::setDirection(Direction direction)
{
    Z_D(ZTimeLine);
    d->direction = direction;
    d->startTime = d->currentTime;
    d->restartClock();
}

void ZTimeLine::toggleDirection()
{
    setDirection(direction() == Forward ? Backward : Forward);
}

int ZTimeLine::duration() const { return d_func()->duration; }

void ZTimeLine::setDuration(int duration)
{
    if (duration <= 0) {
        zWarning("ZTimeLine::setDuration: cannot set duration <= 0");
        return;
    }
    d_func()->duration = duration;
}

int ZTimeLine::startFrame() const { return d_func()->startFrame; }
void ZTimeLine::setStartFrame(int frame) { d_func()->startFrame = frame; }
int ZTimeLine::endFrame() const { return d_func()->endFrame; }
void ZTimeLine::setEndFrame(int frame) { d_func()->endFrame = frame; }

void ZTimeLine::setFrameRange(int startFrame, int endFrame)
{
    Z_D(ZTimeLine);
    d->startFrame = startFrame;
    d->endFrame = endFrame;
}

int ZTimeLine::updateInterval() const { return d_func()->updateInterval; }
void ZTimeLine::setUpdateInterval(int interval) { d_func()->updateInterval = interval; }

ZTimeLine::CurveShape ZTimeLine::curveShape() const
{
    switch (d_func()->easingCurve.type()) {
    case ZEasingCurve::InCurve: return EaseInShape;
    case ZEasingCurve::OutCurve: return EaseOutShape;
    case ZEasingCurve::Linear: return LinearShape;
    case ZEasingCurve::SineCurve: return SineShape;
    case ZEasingCurve::CosineCurve: return CosineShape;
    default: return EaseInOutShape;
    }
}

void ZTimeLine::setCurveShape(CurveShape shape)
{
    switch (shape) {
    case EaseInShape: setEasingCurve(ZEasingCurve(ZEasingCurve::InCurve)); break;
    case EaseOutShape: setEasingCurve(ZEasingCurve(ZEasingCurve::OutCurve)); break;
    case LinearShape: setEasingCurve(ZEasingCurve(ZEasingCurve::Linear)); break;
    case SineShape: setEasingCurve(ZEasingCurve(ZEasingCurve::SineCurve)); break;
    case CosineShape: setEasingCurve(ZEasingCurve(ZEasingCurve::CosineCurve)); break;
    case EaseInOutShape:
    default: setEasingCurve(ZEasingCurve(ZEasingCurve::InOutSine)); break;
    }
}

ZEasingCurve ZTimeLine::easingCurve() const { return d_func()->easingCurve; }
void ZTimeLine::setEasingCurve(const ZEasingCurve &curve) { d_func()->easingCurve = curve; }

int ZTimeLine::currentTime() const { return d_func()->currentTime; }
int ZTimeLine::currentFrame() const { return frameForTime(d_func()->currentTime); }
double ZTimeLine::currentValue() const { return valueForTime(d_func()->currentTime); }

int ZTimeLine::frameForTime(int msec) const
{
    Z_D(const ZTimeLine);
    const double span = double(d->endFrame - d->startFrame);
    const double v = span * valueForTime(msec);
    if (d->direction == Forward)
        return d->startFrame + int(v);
    return d->startFrame + int(std::ceil(v));
}

double ZTimeLine::valueForTime(int msec) const
{
    Z_D(const ZTimeLine);
    msec = zMin(zMax(msec, 0), d->duration);
    return d->easingCurve.valueForProgress(double(msec) / double(d->duration));
}

void ZTimeLine::setCurrentTime(int msec)
{
    Z_D(ZTimeLine);
    d->startTime = 0;
    d->currentLoopCount = 0;
    d->restartClock();
    d->setCurrentTime(msec);
}

void ZTimeLine::start()
{
    Z_D(ZTimeLine);
    if (d->timerId) {
        zWarning("ZTimeLine::start: already running");
        return;
    }
    const int startTime = d->direction == Backward ? d->duration : 0;
    d->startObjectTimer();
    d->startTime = startTime;
    d->currentLoopCount = 0;
    d->restartClock();
    d->setState(Running);
    d->setCurrentTime(startTime);
}

void ZTimeLine::resume()
{
    Z_D(ZTimeLine);
    if (d->timerId) {
        zWarning("ZTimeLine::resume: already running");
        return;
    }
    d->startObjectTimer();
    d->startTime = d->currentTime;
    d->restartClock();
    d->setState(Running);
}

void ZTimeLine::stop()
{
    Z_D(ZTimeLine);
    if (d->timerId)
        killTimer(d->timerId);
    d->setState(Stopped);
    d->timerId = 0;
}

void ZTimeLine::setPaused(bool paused)
{
    Z_D(ZTimeLine);
    if (d->state == Stopped) {
        zWarning("ZTimeLine::setPaused: Not running");
        return;
    }
    if (paused && d->state != Paused) {
        d->startTime = d->currentTime;
        killTimer(d->timerId);
        d->timerId = 0;
        d->setState(Paused);
    } else if (!paused && d->state == Paused) {
        d->startObjectTimer();
        d->startTime = d->currentTime;
        d->restartClock();
        d->setState(Running);
    }
}

void ZTimeLine::timerEvent(ZTimerEvent *event)
{
    Z_D(ZTimeLine);
    if (event->timerId() != d->timerId) {
        event->ignore();
        return;
    }
    event->accept();
    // Kept in 64 bits: an int of milliseconds wraps after 24.8 days.
    const zint64 elapsed = d->clockElapsed();
    d->setCurrentTime(d->direction == Forward ? d->startTime + elapsed : d->startTime - elapsed);
}
