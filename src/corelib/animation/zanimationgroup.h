#ifndef ZANIMATIONGROUP_H
#define ZANIMATIONGROUP_H

#include "corelib/animation/zabstractanimation.h"

class ZAnimationGroupPrivate;

// An animation that holds and owns an ordered list of child animations; the subclasses
// decide how the group's time reaches them.
class Z_CORE_EXPORT ZAnimationGroup : public ZAbstractAnimation
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZAnimationGroup)

public:
    explicit ZAnimationGroup(ZObject *parent = nullptr);
    ~ZAnimationGroup() override;

    ZAbstractAnimation *animationAt(int index) const;
    int animationCount() const;
    int indexOfAnimation(ZAbstractAnimation *animation) const;
    // Takes the animation out of any group it is in first; the group becomes its parent.
    void addAnimation(ZAbstractAnimation *animation);
    void insertAnimation(int index, ZAbstractAnimation *animation);
    // The animation is handed back without a parent, not deleted.
    void removeAnimation(ZAbstractAnimation *animation);
    ZAbstractAnimation *takeAnimation(int index);
    // Deletes every child.
    void clear();

protected:
    ZAnimationGroup(ZAnimationGroupPrivate &dd, ZObject *parent);
    bool event(ZEvent *event) override;

private:
    Z_DISABLE_COPY(ZAnimationGroup)
};

#endif // ZANIMATIONGROUP_H
