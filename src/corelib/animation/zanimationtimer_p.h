#ifndef ZANIMATIONTIMER_P_H
#define ZANIMATIONTIMER_P_H

// The animation timer of the core animations, one per thread. It ticks the thread's
// running top-level animations and counts every running animation, grouped or not, so
// that it can let the unified timer sleep while only pause animations run.
//
// An animation's hasRegisteredTimer flag is true exactly while it is in `animations` or
// `animationsToStart`. Starting and stopping go through queued calls that coalesce.

#include "corelib/animation/zunifiedtimer_p.h"

class ZAbstractAnimation;

class Z_CORE_EXPORT ZAnimationTimer : public ZAbstractAnimationTimer
{
    Z_OBJECT

private:
    ZAnimationTimer();

public:
    ~ZAnimationTimer() override;

    static ZAnimationTimer *instance(bool create);
    static ZAnimationTimer *instance();

    // Called when an animation enters Running; only a top-level one receives ticks.
    static void registerAnimation(ZAbstractAnimation *animation, bool isTopLevel);
    // Called when an animation leaves Running or is destroyed while Running.
    static void unregisterAnimation(ZAbstractAnimation *animation);
    // Brings the thread's animations to the current time now if this timer is paused.
    static void ensureTimerUpdate();
    // Re-decides between running, pausing and registering.
    static void updateAnimationTimer();

    void registerRunningAnimation(ZAbstractAnimation *animation);
    void unregisterRunningAnimation(ZAbstractAnimation *animation);
    int closestPauseAnimationTimeToFinish();

    void updateAnimationsTime(zint64 delta) override;
    void restartAnimationTimer() override;
    int runningAnimationCount() override;

    // The current state, read by tests; the members above change it.
    int tickIndex;
    bool inTick;
    bool startQueued;
    bool stopQueued;
    ZList<ZAbstractAnimation *> animations;
    ZList<ZAbstractAnimation *> animationsToStart;
    // Running animations that are neither groups nor pauses, grouped or not.
    int runningLeafAnimations;
    ZList<ZAbstractAnimation *> runningPauses;

private Z_SLOTS:
    void startAnimations();
    void stopTimer();

private:
    Z_DISABLE_COPY(ZAnimationTimer)
};

#endif // ZANIMATIONTIMER_P_H
