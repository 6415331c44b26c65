#include "corelib/animation/zsequentialanimationgroup.h"
#include "corelib/animation/zsequentialanimationgroup_p.h"

#include "corelib/animation/zpauseanimation.h"
#include "corelib/global/zlogging.h"

#include <algorithm>
#include <climits>

ZSequentialAnimationGroupPrivate::~ZSequentialAnimationGroupPrivate() = default;

int ZSequentialAnimationGroupPrivate::animationActualTotalDuration(int index) const
{
    const int total = childAnimations.at(index)->totalDuration();
    if (total == -1 && index < measuredDurations.size())
        return measuredDurations.at(index);
    return total;
}

ZSequentialAnimationGroupPrivate::AnimationIndex ZSequentialAnimationGroupPrivate::indexForCurrentTime() const
{
    Z_ASSERT(!childAnimations.isEmpty());
    // Offsets in 64 bits: the children's totals may add up past INT_MAX.
    zint64 offset = 0;
    int dura = 0;
    for (int i = 0; i < childAnimations.size(); ++i) {
        dura = animationActualTotalDuration(i);
        // Forwards a time on a boundary belongs to the next child, backwards to the earlier.
        if (dura == -1 || loopTime < offset + dura
            || (loopTime == offset + dura && direction == ZAbstractAnimation::Backward)) {
            return AnimationIndex{i, int(offset)};
        }
        offset += dura;
    }
    // Past the end (so the sum fits in an int): the last child, at its start.
    return AnimationIndex{int(childAnimations.size()) - 1, int(offset - dura)};
}

void ZSequentialAnimationGroupPrivate::restart()
{
    if (direction == ZAbstractAnimation::Forward) {
        previousLoop = 0;
        if (currentChildIndex == 0)
            activateCurrentAnimation();
        else
            setCurrentAnimation(0);
    } else {
        previousLoop = loopCount - 1;
        const int last = int(childAnimations.size()) - 1;
        if (currentChildIndex == last)
            activateCurrentAnimation();
        else
            setCurrentAnimation(last);
    }
}

void ZSequentialAnimationGroupPrivate::advanceForwards(const AnimationIndex &newAnimationIndex)
{
    if (previousLoop < currentLoop) {
        // Every child from the current one to the last plays to its end.
        for (int i = currentChildIndex; i < childAnimations.size(); ++i) {
            setCurrentAnimation(i, true);
            if (currentAnimation)
                currentAnimation->setCurrentTime(animationActualTotalDuration(i));
        }
        if (childAnimations.size() == 1)
            activateCurrentAnimation();
        else
            setCurrentAnimation(0, true);
    }
    for (int i = currentChildIndex; i >= 0 && i < newAnimationIndex.index && i < childAnimations.size(); ++i) {
        setCurrentAnimation(i, true);
        if (currentAnimation)
            currentAnimation->setCurrentTime(animationActualTotalDuration(i));
    }
}

void ZSequentialAnimationGroupPrivate::rewindForwards(const AnimationIndex &newAnimationIndex)
{
    if (previousLoop > currentLoop) {
        for (int i = currentChildIndex; i >= 0; --i) {
            setCurrentAnimation(i, true);
            if (currentAnimation)
                currentAnimation->setCurrentTime(0);
        }
        if (childAnimations.size() == 1)
            activateCurrentAnimation();
        else
            setCurrentAnimation(int(childAnimations.size()) - 1, true);
    }
    for (int i = currentChildIndex; i > newAnimationIndex.index; --i) {
        setCurrentAnimation(i, true);
        if (currentAnimation)
            currentAnimation->setCurrentTime(0);
    }
}

void ZSequentialAnimationGroupPrivate::setCurrentAnimation(int index, bool intermediate)
{
    Z_Z(ZSequentialAnimationGroup);
    if (index > childAnimations.size() - 1)
        index = int(childAnimations.size()) - 1;
    if (index < 0) {
        currentChildIndex = -1;
        currentAnimation = nullptr;
        return;
    }
    if (index == currentChildIndex && childAnimations.at(index) == currentAnimation)
        return;

    if (currentAnimation)
        currentAnimation->stop();
    currentAnimation = childAnimations.at(index);
    currentChildIndex = index;
    z->currentAnimationChanged(currentAnimation);
    activateCurrentAnimation(intermediate);
}

void ZSequentialAnimationGroupPrivate::activateCurrentAnimation(bool intermediate)
{
    if (!currentAnimation || state == ZAbstractAnimation::Stopped)
        return;
    currentAnimation->stop();
    currentAnimation->setDirection(direction);
    if (currentAnimation->totalDuration() == -1)
        watchUncontrolledAnimation(currentAnimation);
    currentAnimation->start();
    if (!intermediate && state == ZAbstractAnimation::Paused && currentAnimation)
        currentAnimation->pause();
}

bool ZSequentialAnimationGroupPrivate::atEnd() const
{
    return currentLoop == loopCount - 1 && direction == ZAbstractAnimation::Forward
        && currentAnimation == childAnimations.last()
        && ZAbstractAnimationPrivate::get(currentAnimation)->totalTime
               == animationActualTotalDuration(currentChildIndex);
}

void ZSequentialAnimationGroupPrivate::uncontrolledAnimationFinished()
{
    Z_Z(ZSequentialAnimationGroup);
    // Only the current child is watched; a stale sender is ignored.
    if (!currentAnimation || z->sender() != currentAnimation)
        return;

    while (measuredDurations.size() <= currentChildIndex)
        measuredDurations.append(-1);
    measuredDurations[currentChildIndex] = currentAnimation->currentTime();
    unwatchUncontrolledAnimation(currentAnimation);

    // A group of open length does not loop.
    if ((direction == ZAbstractAnimation::Forward && currentAnimation == childAnimations.last())
        || (direction == ZAbstractAnimation::Backward && currentChildIndex == 0)) {
        z->stop();
    } else if (direction == ZAbstractAnimation::Forward) {
        setCurrentAnimation(currentChildIndex + 1);
    } else {
        setCurrentAnimation(currentChildIndex - 1);
    }
}

void ZSequentialAnimationGroupPrivate::animationInsertedAt(int index)
{
    if (!currentAnimation)
        setCurrentAnimation(0);

    // A child inserted at the current index before it started takes its place.
    if (currentChildIndex == index && currentAnimation->currentTime() == 0
        && currentAnimation->currentLoop() == 0) {
        setCurrentAnimation(index);
    }

    currentChildIndex = int(childAnimations.indexOf(currentAnimation));
    if (index < currentChildIndex || currentLoop != 0)
        zWarning("ZSequentialGroup::insertAnimation only supports to add animations after the current one.");
}

void ZSequentialAnimationGroupPrivate::animationRemoved(int index, ZAbstractAnimation *animation)
{
    Z_Z(ZSequentialAnimationGroup);
    ZAnimationGroupPrivate::animationRemoved(index, animation);

    if (index < measuredDurations.size())
        measuredDurations.removeAt(index);

    const bool removedCurrent = !childAnimations.contains(currentAnimation);
    if (removedCurrent) {
        unwatchUncontrolledAnimation(currentAnimation);
        if (index < childAnimations.size())
            setCurrentAnimation(index);
        else if (index > 0)
            setCurrentAnimation(index - 1);
        else
            setCurrentAnimation(-1);
    } else if (currentChildIndex > index) {
        --currentChildIndex;
    }

    // The new current child starts at its beginning. Saturated like the group's duration.
    zint64 newLoopTime = 0;
    for (int i = 0; i < currentChildIndex; ++i)
        newLoopTime += animationActualTotalDuration(i);
    if (!removedCurrent && currentAnimation)
        newLoopTime += currentAnimation->currentTime();
    loopTime = int(std::min<zint64>(newLoopTime, INT_MAX));
    totalTime = int(std::min<zint64>(loopTime + zint64(currentLoop) * z->duration(), INT_MAX));
}

// The current animation travels as "ZAbstractAnimation*" in the signal and the property,
// which find their type by that name.
static void registerAnimationPointerType()
{
    zTypeIdOf<ZAbstractAnimation *>();
}

ZSequentialAnimationGroup::ZSequentialAnimationGroup(ZObject *parent)
    : ZAnimationGroup(*new ZSequentialAnimationGroupPrivate, parent)
{
    registerAnimationPointerType();
}

ZSequentialAnimationGroup::ZSequentialAnimationGroup(ZSequentialAnimationGroupPrivate &dd, ZObject *parent)
    : ZAnimationGroup(dd, parent)
{
    registerAnimationPointerType();
}

ZSequentialAnimationGroup::~ZSequentialAnimationGroup() = default;

ZPauseAnimation *ZSequentialAnimationGroup::addPause(int msecs)
{
    ZPauseAnimation *pause = new ZPauseAnimation(msecs);
    addAnimation(pause);
    return pause;
}

ZPauseAnimation *ZSequentialAnimationGroup::insertPause(int index, int msecs)
{
    Z_D(const ZSequentialAnimationGroup);
    if (index < 0 || index > d->childAnimations.size()) {
        zWarning("ZSequentialAnimationGroup::insertPause: index is out of bounds");
        return nullptr;
    }
    ZPauseAnimation *pause = new ZPauseAnimation(msecs);
    insertAnimation(index, pause);
    return pause;
}

ZAbstractAnimation *ZSequentialAnimationGroup::currentAnimation() const
{
    return d_func()->currentAnimation;
}

int ZSequentialAnimationGroup::duration() const
{
    Z_D(const ZSequentialAnimationGroup);
    // Summed in 64 bits and saturated, like a single animation's total.
    zint64 result = 0;
    for (ZAbstractAnimation *animation : d->childAnimations) {
        const int total = animation->totalDuration();
        if (total == -1)
            return -1;
        result += total;
    }
    return result > INT_MAX ? INT_MAX : int(result);
}

void ZSequentialAnimationGroup::updateCurrentTime(int currentTime)
{
    Z_D(ZSequentialAnimationGroup);
    if (!d->currentAnimation)
        return;

    const ZSequentialAnimationGroupPrivate::AnimationIndex newAnimationIndex = d->indexForCurrentTime();
    // Measurements of the child the time now falls in, and of those after it, are stale.
    while (d->measuredDurations.size() > newAnimationIndex.index)
        d->measuredDurations.removeLast();

    if (d->previousLoop < d->currentLoop
        || (d->previousLoop == d->currentLoop && d->currentChildIndex < newAnimationIndex.index)) {
        d->advanceForwards(newAnimationIndex);
    } else if (d->previousLoop > d->currentLoop
               || (d->previousLoop == d->currentLoop && d->currentChildIndex > newAnimationIndex.index)) {
        d->rewindForwards(newAnimationIndex);
    }

    d->setCurrentAnimation(newAnimationIndex.index);

    const int newCurrentTime = currentTime - newAnimationIndex.timeOffset;
    if (d->currentAnimation) {
        d->currentAnimation->setCurrentTime(newCurrentTime);
        if (d->currentAnimation && d->atEnd()) {
            // The child may have ended short of the group's time: the group ends with it.
            d->loopTime += d->currentAnimation->currentTime() - newCurrentTime;
            stop();
        }
    } else {
        // Every child was removed while the time moved.
        d->loopTime = 0;
        stop();
    }
    d->previousLoop = d->currentLoop;
}

void ZSequentialAnimationGroup::updateState(ZAbstractAnimation::State newState, ZAbstractAnimation::State oldState)
{
    Z_D(ZSequentialAnimationGroup);
    ZAnimationGroup::updateState(newState, oldState);
    if (!d->currentAnimation)
        return;

    switch (newState) {
    case Stopped:
        d->currentAnimation->stop();
        break;
    case Paused:
        if (oldState == Running && d->currentAnimation->state() == Running)
            d->currentAnimation->pause();
        else
            d->restart();
        break;
    case Running:
        if (oldState == Paused && d->currentAnimation->state() == Paused)
            d->currentAnimation->start();
        else
            d->restart();
        break;
    }
}

void ZSequentialAnimationGroup::updateDirection(ZAbstractAnimation::Direction direction)
{
    Z_D(ZSequentialAnimationGroup);
    if (state() != Stopped && d->currentAnimation)
        d->currentAnimation->setDirection(direction);
}

bool ZSequentialAnimationGroup::event(ZEvent *event)
{
    return ZAnimationGroup::event(event);
}

void ZSequentialAnimationGroup::_z_uncontrolledAnimationFinished()
{
    d_func()->uncontrolledAnimationFinished();
}
