#ifndef ZSEQUENTIALANIMATIONGROUP_P_H
#define ZSEQUENTIALANIMATIONGROUP_P_H

#include "corelib/animation/zsequentialanimationgroup.h"
#include "corelib/animation/zanimationgroup_p.h"

class ZSequentialAnimationGroupPrivate : public ZAnimationGroupPrivate
{
    Z_DECLARE_PUBLIC(ZSequentialAnimationGroup)

public:
    // A time position inside the group: a child and the loop time at which it starts.
    struct AnimationIndex
    {
        int index = 0;
        int timeOffset = 0;
    };

    ZSequentialAnimationGroupPrivate() = default;
    ~ZSequentialAnimationGroupPrivate() override;

    void animationInsertedAt(int index) override;
    void animationRemoved(int index, ZAbstractAnimation *animation) override;

    int animationActualTotalDuration(int index) const;
    AnimationIndex indexForCurrentTime() const;
    void setCurrentAnimation(int index, bool intermediate = false);
    void activateCurrentAnimation(bool intermediate = false);
    void restart();
    void advanceForwards(const AnimationIndex &newAnimationIndex);
    void rewindForwards(const AnimationIndex &newAnimationIndex);
    bool atEnd() const;
    void uncontrolledAnimationFinished();

    ZAbstractAnimation *currentAnimation = nullptr;
    int currentChildIndex = -1;
    // Per child: the length measured when an open-length child finished, else -1.
    ZList<int> measuredDurations;
    int previousLoop = 0;
};

#endif // ZSEQUENTIALANIMATIONGROUP_P_H
