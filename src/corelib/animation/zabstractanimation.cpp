#include "corelib/animation/zabstractanimation.h"
#include "corelib/animation/zabstractanimation_p.h"

#include "corelib/animation/zanimationgroup.h"
#include "corelib/animation/zanimationtimer_p.h"
#include "corelib/global/zlogging.h"
#include "corelib/tools/zpointer.h"

#include <climits>

// Times are ints of milliseconds, but duration x loop count is taken in 64 bits and
// saturated at INT_MAX so that long, many-looped animations do not wrap to negative totals.
static int totalFor(int duration, int loopCount)
{
    if (duration <= 0)
        return duration;
    if (loopCount < 0)
        return -1;
    const zint64 total = zint64(duration) * loopCount;
    return total > INT_MAX ? INT_MAX : int(total);
}

ZAbstractAnimationPrivate::ZAbstractAnimationPrivate() = default;
ZAbstractAnimationPrivate::~ZAbstractAnimationPrivate() = default;

void ZAbstractAnimationPrivate::setState(ZAbstractAnimation::State newState)
{
    Z_Z(ZAbstractAnimation);
    if (state == newState || loopCount == 0)
        return;

    const ZAbstractAnimation::State oldState = state;
    const int oldLoopTime = loopTime;
    const int oldCurrentLoop = currentLoop;
    const int oldTotalTime = totalTime;
    const ZAbstractAnimation::Direction oldDirection = direction;

    // Rewind; the time update comes after the signal.
    if (oldState == ZAbstractAnimation::Stopped) {
        if (direction == ZAbstractAnimation::Forward)
            totalTime = 0;
        else
            totalTime = loopCount == -1 ? z->duration() : z->totalDuration();
        loopTime = totalTime;
    }

    state = newState;
    ZPointer<ZAbstractAnimation> guard(z);

    const bool isTopLevel = !group || group->state() == ZAbstractAnimation::Stopped;

    // The timer's bookkeeping is up to date before subclasses and receivers hear of the change.
    if (oldState == ZAbstractAnimation::Running) {
        if (newState == ZAbstractAnimation::Paused && hasRegisteredTimer)
            ZAnimationTimer::ensureTimerUpdate();
        ZAnimationTimer::unregisterAnimation(z);
    } else if (newState == ZAbstractAnimation::Running) {
        ZAnimationTimer::registerAnimation(z, isTopLevel);
    }

    z->updateState(newState, oldState);
    if (guard.isNull() || state != newState)
        return;

    z->stateChanged(newState, oldState);
    if (guard.isNull() || state != newState)
        return;

    switch (newState) {
    case ZAbstractAnimation::Paused:
        break;
    case ZAbstractAnimation::Running:
        if (oldState == ZAbstractAnimation::Stopped && isTopLevel) {
            // Show the start value at once rather than at the first tick.
            ZAnimationTimer::ensureTimerUpdate();
            z->setCurrentTime(totalTime);
        }
        break;
    case ZAbstractAnimation::Stopped: {
        const int dura = z->duration();
        if (deleteOnStop)
            z->deleteLater();
        // 64 bits: the products may pass INT_MAX. A total saturated at INT_MAX counts as
        // reached when the time got there.
        const zint64 fullTotal = zint64(dura) * loopCount;
        const bool reachedEnd =
            oldDirection == ZAbstractAnimation::Forward
            && (zint64(oldLoopTime) * (zint64(oldCurrentLoop) + 1) == fullTotal
                || (dura > 0 && fullTotal > INT_MAX && oldTotalTime == INT_MAX));
        if (dura == -1 || loopCount < 0 || reachedEnd
            || (oldDirection == ZAbstractAnimation::Backward && oldLoopTime == 0)) {
            z->finished();
        }
        break;
    }
    }
}

ZAbstractAnimation::ZAbstractAnimation(ZObject *parent)
    : ZObject(*new ZAbstractAnimationPrivate, nullptr)
{
    // Set last, so a parent group sees an animation in its child-added event.
    setParent(parent);
}

ZAbstractAnimation::ZAbstractAnimation(ZAbstractAnimationPrivate &dd, ZObject *parent)
    : ZObject(dd, nullptr)
{
    setParent(parent);
}

ZAbstractAnimation::~ZAbstractAnimation()
{
    Z_D(ZAbstractAnimation);
    if (d->state != Stopped) {
        const State oldState = d->state;
        d->state = Stopped;
        stateChanged(Stopped, oldState);
        if (oldState == Running)
            ZAnimationTimer::unregisterAnimation(this);
    }
    // Leave the group while this is still an animation: the group's reaction (a new current
    // child, forgetting an open-length child) may look at it. A group that is itself being
    // destroyed is deleting its children and needs no notice.
    if (d->group && !ZObjectPrivate::get(d->group)->beingDestroyed)
        d->group->removeAnimation(this);
}

ZAbstractAnimation::State ZAbstractAnimation::state() const
{
    return d_func()->state;
}

ZAnimationGroup *ZAbstractAnimation::group() const
{
    return d_func()->group;
}

ZAbstractAnimation::Direction ZAbstractAnimation::direction() const
{
    return d_func()->direction;
}

void ZAbstractAnimation::setDirection(Direction direction)
{
    Z_D(ZAbstractAnimation);
    if (d->direction == direction)
        return;

    if (d->state == Stopped) {
        if (direction == Backward) {
            d->loopTime = duration();
            d->currentLoop = d->loopCount - 1;
        } else {
            d->loopTime = 0;
            d->currentLoop = 0;
        }
    }

    // Bring the time up to date with the old direction first.
    if (d->hasRegisteredTimer)
        ZAnimationTimer::ensureTimerUpdate();

    d->direction = direction;
    updateDirection(direction);

    // A pause animation's time to finish depends on the direction.
    if (d->hasRegisteredTimer)
        ZAnimationTimer::updateAnimationTimer();

    directionChanged(direction);
}

int ZAbstractAnimation::currentTime() const
{
    return d_func()->totalTime;
}

int ZAbstractAnimation::currentLoopTime() const
{
    return d_func()->loopTime;
}

int ZAbstractAnimation::loopCount() const
{
    return d_func()->loopCount;
}

void ZAbstractAnimation::setLoopCount(int loopCount)
{
    d_func()->loopCount = loopCount;
}

int ZAbstractAnimation::currentLoop() const
{
    return d_func()->currentLoop;
}

int ZAbstractAnimation::totalDuration() const
{
    return totalFor(duration(), d_func()->loopCount);
}

void ZAbstractAnimation::setCurrentTime(int msecs)
{
    Z_D(ZAbstractAnimation);
    msecs = msecs < 0 ? 0 : msecs;

    const int dura = duration();
    const int totalDura = totalFor(dura, d->loopCount);
    if (totalDura != -1 && msecs > totalDura)
        msecs = totalDura;
    d->totalTime = msecs;

    const int oldLoop = d->currentLoop;
    d->currentLoop = dura <= 0 ? 0 : msecs / dura;
    if (d->currentLoop == d->loopCount) {
        d->loopTime = dura > 0 ? dura : 0;
        d->currentLoop = d->loopCount > 1 ? d->loopCount - 1 : 0;
    } else if (d->direction == Forward) {
        d->loopTime = dura <= 0 ? msecs : msecs % dura;
    } else {
        // Backward play shows the end of a loop, not the start of the next one.
        d->loopTime = dura <= 0 ? msecs : ((msecs - 1) % dura) + 1;
        if (d->loopTime == dura)
            --d->currentLoop;
    }

    // The update or a receiver may delete the animation.
    ZPointer<ZAbstractAnimation> guard(this);
    updateCurrentTime(d->loopTime);
    if (guard.isNull())
        return;
    if (d->currentLoop != oldLoop) {
        currentLoopChanged(d->currentLoop);
        if (guard.isNull())
            return;
    }

    if ((d->direction == Forward && d->totalTime == totalDura)
        || (d->direction == Backward && d->totalTime == 0)) {
        stop();
    }
}

void ZAbstractAnimation::start(DeletionPolicy policy)
{
    Z_D(ZAbstractAnimation);
    if (d->state == Running)
        return;
    d->deleteOnStop = policy == DeleteAfterStop;
    d->setState(Running);
}

void ZAbstractAnimation::pause()
{
    Z_D(ZAbstractAnimation);
    if (d->state == Stopped) {
        zWarning("ZAbstractAnimation::pause: Cannot pause a stopped animation");
        return;
    }
    d->setState(Paused);
}

void ZAbstractAnimation::resume()
{
    Z_D(ZAbstractAnimation);
    if (d->state != Paused) {
        zWarning("ZAbstractAnimation::resume: Cannot resume an animation that is not paused");
        return;
    }
    d->setState(Running);
}

void ZAbstractAnimation::setPaused(bool paused)
{
    if (paused)
        pause();
    else
        resume();
}

void ZAbstractAnimation::stop()
{
    Z_D(ZAbstractAnimation);
    if (d->state != Stopped)
        d->setState(Stopped);
}

bool ZAbstractAnimation::event(ZEvent *event)
{
    return ZObject::event(event);
}

void ZAbstractAnimation::updateState(ZAbstractAnimation::State, ZAbstractAnimation::State)
{
}

void ZAbstractAnimation::updateDirection(ZAbstractAnimation::Direction)
{
}
