#ifndef ZANIMATIONGROUP_P_H
#define ZANIMATIONGROUP_P_H

#include "corelib/animation/zanimationgroup.h"
#include "corelib/animation/zabstractanimation_p.h"

#include "corelib/tools/zlist.h"

class Z_CORE_EXPORT ZAnimationGroupPrivate : public ZAbstractAnimationPrivate
{
    Z_DECLARE_PUBLIC(ZAnimationGroup)

public:
    ZAnimationGroupPrivate();
    ~ZAnimationGroupPrivate() override;

    virtual void animationInsertedAt(int index);
    // The base stops the group once it is empty.
    virtual void animationRemoved(int index, ZAbstractAnimation *animation);

    // Joins the child's finished() to the group's _z_uncontrolledAnimationFinished().
    void watchUncontrolledAnimation(ZAbstractAnimation *animation);
    // Drops every connection from the child to that slot, whatever the signal.
    void unwatchUncontrolledAnimation(ZAbstractAnimation *animation);

    // Play order; every entry has this group as its group and object parent.
    ZList<ZAbstractAnimation *> childAnimations;
};

#endif // ZANIMATIONGROUP_P_H
