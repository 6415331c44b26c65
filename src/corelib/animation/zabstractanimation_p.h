#ifndef ZABSTRACTANIMATION_P_H
#define ZABSTRACTANIMATION_P_H

#include "corelib/animation/zabstractanimation.h"

#include "corelib/kernel/zobject_p.h"

class ZAnimationGroup;

class Z_CORE_EXPORT ZAbstractAnimationPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZAbstractAnimation)

public:
    ZAbstractAnimationPrivate();
    ~ZAbstractAnimationPrivate() override;

    static ZAbstractAnimationPrivate *get(ZAbstractAnimation *animation)
    {
        return animation->d_func();
    }
    static const ZAbstractAnimationPrivate *get(const ZAbstractAnimation *animation)
    {
        return animation->d_func();
    }

    // The one place where the state changes; reached through start, stop, pause and resume.
    void setState(ZAbstractAnimation::State newState);

    ZAbstractAnimation::State state = ZAbstractAnimation::Stopped;
    ZAbstractAnimation::Direction direction = ZAbstractAnimation::Forward;
    int totalTime = 0;
    int loopTime = 0;
    int loopCount = 1;
    int currentLoop = 0;
    bool deleteOnStop = false;
    bool hasRegisteredTimer = false;
    bool isPauseAnimation = false;
    bool isGroupAnimation = false;
    ZAnimationGroup *group = nullptr;
};

#endif // ZABSTRACTANIMATION_P_H
