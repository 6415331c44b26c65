#ifndef ZPARALLELANIMATIONGROUP_H
#define ZPARALLELANIMATIONGROUP_H

#include "corelib/animation/zanimationgroup.h"

class ZParallelAnimationGroupPrivate;

// Runs every child at once; lasts as long as its longest child. A child without a fixed end
// makes the group end only when that child finishes.
class Z_CORE_EXPORT ZParallelAnimationGroup : public ZAnimationGroup
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZParallelAnimationGroup)

public:
    explicit ZParallelAnimationGroup(ZObject *parent = nullptr);
    ~ZParallelAnimationGroup() override;

    int duration() const override;

protected:
    ZParallelAnimationGroup(ZParallelAnimationGroupPrivate &dd, ZObject *parent);
    bool event(ZEvent *event) override;

    void updateCurrentTime(int currentTime) override;
    void updateState(ZAbstractAnimation::State newState, ZAbstractAnimation::State oldState) override;
    void updateDirection(ZAbstractAnimation::Direction direction) override;

private Z_SLOTS:
    void _z_uncontrolledAnimationFinished();

private:
    Z_DISABLE_COPY(ZParallelAnimationGroup)
};

#endif // ZPARALLELANIMATIONGROUP_H
