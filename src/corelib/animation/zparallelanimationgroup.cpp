#include "corelib/animation/zparallelanimationgroup.h"
#include "corelib/animation/zparallelanimationgroup_p.h"

#include "corelib/tools/zpointer.h"

#include <vector>

ZParallelAnimationGroupPrivate::~ZParallelAnimationGroupPrivate() = default;

bool ZParallelAnimationGroupPrivate::uncontrolledAnimationHasFinished(ZAbstractAnimation *animation) const
{
    return uncontrolledFinishTimes.value(animation, -1) >= 0;
}

void ZParallelAnimationGroupPrivate::watchUncontrolledAnimations()
{
    for (ZAbstractAnimation *animation : childAnimations) {
        if (animation->duration() == -1 || animation->loopCount() < 0) {
            uncontrolledFinishTimes[animation] = -1;
            // A resume watches again; one connection is enough.
            unwatchUncontrolledAnimation(animation);
            watchUncontrolledAnimation(animation);
        }
    }
}

void ZParallelAnimationGroupPrivate::unwatchUncontrolledAnimations()
{
    for (auto it = uncontrolledFinishTimes.constBegin(); it != uncontrolledFinishTimes.constEnd(); ++it)
        unwatchUncontrolledAnimation(it.key());
    uncontrolledFinishTimes.clear();
}

void ZParallelAnimationGroupPrivate::applyGroupState(ZAbstractAnimation *animation)
{
    switch (state) {
    case ZAbstractAnimation::Running:
        animation->start();
        break;
    case ZAbstractAnimation::Paused:
        animation->pause();
        break;
    case ZAbstractAnimation::Stopped:
        break;
    }
}

bool ZParallelAnimationGroupPrivate::shouldAnimationStart(ZAbstractAnimation *animation, bool startIfAtEnd) const
{
    const int dura = animation->totalDuration();
    if (dura == -1)
        return !uncontrolledAnimationHasFinished(animation);
    if (startIfAtEnd)
        return loopTime <= dura;
    if (direction == ZAbstractAnimation::Forward)
        return loopTime < dura;
    // Backwards a child starts only once the group's time has come down to its length.
    return loopTime != 0 && loopTime <= dura;
}

void ZParallelAnimationGroupPrivate::animationRemoved(int index, ZAbstractAnimation *animation)
{
    ZAnimationGroupPrivate::animationRemoved(index, animation);
    unwatchUncontrolledAnimation(animation);
    uncontrolledFinishTimes.remove(animation);
}

void ZParallelAnimationGroupPrivate::uncontrolledAnimationFinished()
{
    Z_Z(ZParallelAnimationGroup);
    ZAbstractAnimation *animation = zobject_cast<ZAbstractAnimation *>(z->sender());
    if (!animation)
        return;

    int uncontrolledRunningCount = 0;
    if (animation->duration() == -1 || animation->loopCount() < 0) {
        for (auto it = uncontrolledFinishTimes.begin(); it != uncontrolledFinishTimes.end(); ++it) {
            if (it.key() == animation)
                *it = animation->currentTime();
            if (it.value() == -1)
                ++uncontrolledRunningCount;
        }
    }
    if (uncontrolledRunningCount > 0)
        return;

    int maxDuration = 0;
    for (ZAbstractAnimation *child : childAnimations) {
        const int total = child->totalDuration();
        if (total > maxDuration)
            maxDuration = total;
    }
    if (loopTime >= maxDuration)
        z->stop();
}

ZParallelAnimationGroup::ZParallelAnimationGroup(ZObject *parent)
    : ZAnimationGroup(*new ZParallelAnimationGroupPrivate, parent)
{
}

ZParallelAnimationGroup::ZParallelAnimationGroup(ZParallelAnimationGroupPrivate &dd, ZObject *parent)
    : ZAnimationGroup(dd, parent)
{
}

ZParallelAnimationGroup::~ZParallelAnimationGroup() = default;

int ZParallelAnimationGroup::duration() const
{
    Z_D(const ZParallelAnimationGroup);
    int result = 0;
    for (ZAbstractAnimation *animation : d->childAnimations) {
        const int total = animation->totalDuration();
        if (total == -1)
            return -1;
        if (total > result)
            result = total;
    }
    return result;
}

void ZParallelAnimationGroup::updateCurrentTime(int currentTime)
{
    Z_D(ZParallelAnimationGroup);
    if (d->childAnimations.isEmpty())
        return;

    // A child's update may delete it or a sibling, or move children out: walk guarded copies
    // and skip those no longer in this group.
    std::vector<ZPointer<ZAbstractAnimation>> children(d->childAnimations.cbegin(), d->childAnimations.cend());
    const auto stillHere = [this](const ZPointer<ZAbstractAnimation> &animation) {
        return !animation.isNull() && animation->group() == this;
    };

    if (d->currentLoop > d->previousLoop) {
        // A loop boundary was passed forwards: every child plays to its end first.
        const int dura = duration();
        if (dura > 0) {
            for (const ZPointer<ZAbstractAnimation> &animation : children) {
                if (stillHere(animation) && animation->state() != Stopped)
                    animation->setCurrentTime(dura);
            }
        }
    } else if (d->currentLoop < d->previousLoop) {
        for (const ZPointer<ZAbstractAnimation> &animation : children) {
            if (stillHere(animation))
                d->applyGroupState(animation);
            if (stillHere(animation))
                animation->setCurrentTime(0);
            if (stillHere(animation))
                animation->stop();
        }
    }

    for (const ZPointer<ZAbstractAnimation> &animation : children) {
        if (!stillHere(animation))
            continue;
        const int dura = animation->totalDuration();
        if (d->currentLoop > d->previousLoop || d->shouldAnimationStart(animation, d->previousCurrentTime > dura))
            d->applyGroupState(animation);
        if (stillHere(animation) && animation->state() == d->state) {
            animation->setCurrentTime(currentTime);
            if (dura > 0 && currentTime > dura && stillHere(animation))
                animation->stop();
        }
    }
    d->previousLoop = d->currentLoop;
    d->previousCurrentTime = currentTime;
}

void ZParallelAnimationGroup::updateState(ZAbstractAnimation::State newState, ZAbstractAnimation::State oldState)
{
    Z_D(ZParallelAnimationGroup);
    ZAnimationGroup::updateState(newState, oldState);

    switch (newState) {
    case Stopped:
        for (ZAbstractAnimation *animation : d->childAnimations)
            animation->stop();
        d->unwatchUncontrolledAnimations();
        break;
    case Paused:
        for (ZAbstractAnimation *animation : d->childAnimations) {
            if (animation->state() == Running)
                animation->pause();
        }
        break;
    case Running:
        d->watchUncontrolledAnimations();
        for (ZAbstractAnimation *animation : d->childAnimations) {
            if (oldState == Stopped)
                animation->stop();
            animation->setDirection(d->direction);
            if (d->shouldAnimationStart(animation, oldState == Stopped))
                animation->start();
        }
        break;
    }
}

void ZParallelAnimationGroup::updateDirection(ZAbstractAnimation::Direction direction)
{
    Z_D(ZParallelAnimationGroup);
    if (state() != Stopped) {
        for (ZAbstractAnimation *animation : d->childAnimations)
            animation->setDirection(direction);
    } else if (direction == Forward) {
        d->previousLoop = 0;
        d->previousCurrentTime = 0;
    } else {
        d->previousLoop = d->loopCount == -1 ? 0 : d->loopCount - 1;
        d->previousCurrentTime = duration();
    }
}

bool ZParallelAnimationGroup::event(ZEvent *event)
{
    return ZAnimationGroup::event(event);
}

void ZParallelAnimationGroup::_z_uncontrolledAnimationFinished()
{
    d_func()->uncontrolledAnimationFinished();
}
