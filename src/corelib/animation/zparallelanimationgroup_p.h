#ifndef ZPARALLELANIMATIONGROUP_P_H
#define ZPARALLELANIMATIONGROUP_P_H

#include "corelib/animation/zparallelanimationgroup.h"
#include "corelib/animation/zanimationgroup_p.h"

#include "corelib/tools/zhash.h"

class ZParallelAnimationGroupPrivate : public ZAnimationGroupPrivate
{
    Z_DECLARE_PUBLIC(ZParallelAnimationGroup)

public:
    ZParallelAnimationGroupPrivate() = default;
    ~ZParallelAnimationGroupPrivate() override;

    void animationRemoved(int index, ZAbstractAnimation *animation) override;

    void applyGroupState(ZAbstractAnimation *animation);
    bool shouldAnimationStart(ZAbstractAnimation *animation, bool startIfAtEnd) const;
    bool uncontrolledAnimationHasFinished(ZAbstractAnimation *animation) const;
    void watchUncontrolledAnimations();
    void unwatchUncontrolledAnimations();
    void uncontrolledAnimationFinished();

    // Open-length children while the group runs: -1 until finished, then their time.
    ZHash<ZAbstractAnimation *, int> uncontrolledFinishTimes;
    int previousLoop = 0;
    int previousCurrentTime = 0;
};

#endif // ZPARALLELANIMATIONGROUP_P_H
