#include "corelib/animation/zanimationtimer_p.h"

#include "corelib/animation/zabstractanimation.h"
#include "corelib/animation/zabstractanimation_p.h"
#include "corelib/global/zglobalstatic.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/thread/zthreadstorage.h"

namespace {
// The per-thread slot. At unload the unloading thread's timer goes with it, since the
// slot's destructor function is forgotten once the slot is gone.
struct AnimationTimerStorage
{
    ZThreadStorage<ZAnimationTimer *> slot;
    ~AnimationTimerStorage()
    {
        if (slot.hasLocalData())
            slot.setLocalData(nullptr);
    }
};
} // namespace

Z_GLOBAL_STATIC(AnimationTimerStorage, animationTimer)

ZAnimationTimer::ZAnimationTimer()
    : tickIndex(0), inTick(false), startQueued(false), stopQueued(false), runningLeafAnimations(0)
{
}

// The base destructor takes the timer out of the unified timer's lists.
ZAnimationTimer::~ZAnimationTimer() = default;

ZAnimationTimer *ZAnimationTimer::instance(bool create)
{
    AnimationTimerStorage *holder = animationTimer();
    if (!holder)
        return nullptr;
    ZThreadStorage<ZAnimationTimer *> *storage = &holder->slot;
    if (storage->hasLocalData())
        return storage->localData();
    if (!create)
        return nullptr;
    ZAnimationTimer *inst = new ZAnimationTimer;
    storage->setLocalData(inst);
    if (!storage->hasLocalData()) {
        // A thread the framework does not know keeps nothing: do not leak the timer.
        delete inst;
        return nullptr;
    }
    return inst;
}

ZAnimationTimer *ZAnimationTimer::instance()
{
    return instance(true);
}

void ZAnimationTimer::ensureTimerUpdate()
{
    ZAnimationTimer *inst = instance(false);
    ZUnifiedTimer *u = ZUnifiedTimer::instance(false);
    if (inst && u && inst->isPaused())
        u->updateAnimationTimers(-1);
}

void ZAnimationTimer::updateAnimationTimer()
{
    if (ZAnimationTimer *inst = instance(false))
        inst->restartAnimationTimer();
}

void ZAnimationTimer::registerAnimation(ZAbstractAnimation *animation, bool isTopLevel)
{
    ZAnimationTimer *inst = instance(true);
    if (!inst)
        return;
    inst->registerRunningAnimation(animation);
    if (!isTopLevel)
        return; // its group advances it
    ZAbstractAnimationPrivate *d = ZAbstractAnimationPrivate::get(animation);
    Z_ASSERT(!d->hasRegisteredTimer);
    d->hasRegisteredTimer = true;
    inst->animationsToStart.append(animation);
    if (!inst->startQueued) {
        inst->startQueued = true;
        ZMetaObject::invokeMethod(inst, "startAnimations", Zo::QueuedConnection);
    }
}

void ZAnimationTimer::unregisterAnimation(ZAbstractAnimation *animation)
{
    ZAbstractAnimationPrivate *d = ZAbstractAnimationPrivate::get(animation);
    if (ZAnimationTimer *inst = instance(false)) {
        inst->unregisterRunningAnimation(animation);
        if (!d->hasRegisteredTimer)
            return;
        const int idx = inst->animations.indexOf(animation);
        if (idx >= 0) {
            inst->animations.removeAt(idx);
            // The tick in progress neither skips nor repeats an animation.
            if (idx <= inst->tickIndex)
                --inst->tickIndex;
            if (inst->animations.isEmpty() && !inst->stopQueued) {
                inst->stopQueued = true;
                ZMetaObject::invokeMethod(inst, "stopTimer", Zo::QueuedConnection);
            }
        } else {
            inst->animationsToStart.removeOne(animation);
        }
    }
    d->hasRegisteredTimer = false;
}

void ZAnimationTimer::registerRunningAnimation(ZAbstractAnimation *animation)
{
    ZAbstractAnimationPrivate *d = ZAbstractAnimationPrivate::get(animation);
    if (d->isGroupAnimation)
        return;
    if (d->isPauseAnimation)
        runningPauses.append(animation);
    else
        ++runningLeafAnimations;
}

void ZAnimationTimer::unregisterRunningAnimation(ZAbstractAnimation *animation)
{
    ZAbstractAnimationPrivate *d = ZAbstractAnimationPrivate::get(animation);
    if (d->isGroupAnimation)
        return;
    if (d->isPauseAnimation)
        runningPauses.removeOne(animation);
    else if (runningLeafAnimations > 0)
        --runningLeafAnimations;
}

int ZAnimationTimer::closestPauseAnimationTimeToFinish()
{
    int closest = 2147483647;
    for (int i = 0; i < runningPauses.count(); ++i) {
        ZAbstractAnimation *animation = runningPauses.at(i);
        const int timeToFinish = animation->direction() == ZAbstractAnimation::Forward
                                     ? animation->duration() - animation->currentLoopTime()
                                     : animation->currentLoopTime();
        if (timeToFinish < closest)
            closest = timeToFinish;
    }
    return closest;
}

void ZAnimationTimer::startAnimations()
{
    startQueued = false;
    // Running animations take up a long gap first, so newcomers count from the next tick.
    if (!animations.isEmpty()) {
        if (ZUnifiedTimer *u = ZUnifiedTimer::instance())
            u->maybeUpdateAnimationsToCurrentTime();
    }
    animations.append(animationsToStart);
    animationsToStart.clear();
    if (!animations.isEmpty())
        restartAnimationTimer();
}

void ZAnimationTimer::stopTimer()
{
    stopQueued = false;
    // Animations started again before this call arrived keep the timer registered.
    if (animations.isEmpty()) {
        ZUnifiedTimer::resumeAnimationTimer(this);
        ZUnifiedTimer::stopAnimationTimer(this);
    }
}

void ZAnimationTimer::restartAnimationTimer()
{
    if (runningLeafAnimations == 0 && !runningPauses.isEmpty())
        ZUnifiedTimer::pauseAnimationTimer(this, closestPauseAnimationTimeToFinish());
    else if (isPaused())
        ZUnifiedTimer::resumeAnimationTimer(this);
    else if (!isRegistered())
        ZUnifiedTimer::startAnimationTimer(this);
}

void ZAnimationTimer::updateAnimationsTime(zint64 delta)
{
    if (inTick || delta == 0)
        return;
    // Times are 32-bit: the step wraps rather than overflowing.
    const zuint32 step = zuint32(delta);
    inTick = true;
    for (tickIndex = 0; tickIndex < animations.count(); ++tickIndex) {
        ZAbstractAnimation *animation = animations.at(tickIndex);
        const zuint32 current = zuint32(animation->currentTime());
        const zuint32 next = animation->direction() == ZAbstractAnimation::Forward ? current + step
                                                                                   : current - step;
        // Stopping at the end unregisters the animation, which corrects tickIndex.
        animation->setCurrentTime(int(next));
    }
    inTick = false;
    tickIndex = 0;
}

int ZAnimationTimer::runningAnimationCount()
{
    return animations.count();
}
