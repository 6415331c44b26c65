#ifndef ZSEQUENTIALANIMATIONGROUP_H
#define ZSEQUENTIALANIMATIONGROUP_H

#include "corelib/animation/zanimationgroup.h"

class ZPauseAnimation;
class ZSequentialAnimationGroupPrivate;

// Plays its children one after another; exactly one, the current animation, runs while the
// group runs. Seeking brings every child passed to its end (or start), in order.
class Z_CORE_EXPORT ZSequentialAnimationGroup : public ZAnimationGroup
{
    Z_OBJECT
    Z_PROPERTY(ZAbstractAnimation *currentAnimation READ currentAnimation NOTIFY currentAnimationChanged)
    Z_DECLARE_PRIVATE(ZSequentialAnimationGroup)

public:
    explicit ZSequentialAnimationGroup(ZObject *parent = nullptr);
    ~ZSequentialAnimationGroup() override;

    ZPauseAnimation *addPause(int msecs);
    ZPauseAnimation *insertPause(int index, int msecs);

    ZAbstractAnimation *currentAnimation() const;
    int duration() const override;

Z_SIGNALS:
    void currentAnimationChanged(ZAbstractAnimation *current);

protected:
    ZSequentialAnimationGroup(ZSequentialAnimationGroupPrivate &dd, ZObject *parent);
    bool event(ZEvent *event) override;

    void updateCurrentTime(int currentTime) override;
    void updateState(ZAbstractAnimation::State newState, ZAbstractAnimation::State oldState) override;
    void updateDirection(ZAbstractAnimation::Direction direction) override;

private Z_SLOTS:
    void _z_uncontrolledAnimationFinished();

private:
    Z_DISABLE_COPY(ZSequentialAnimationGroup)
};

#endif // ZSEQUENTIALANIMATIONGROUP_H
