#include "corelib/animation/zanimationgroup.h"
#include "corelib/animation/zanimationgroup_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreevent.h"

ZAnimationGroupPrivate::ZAnimationGroupPrivate()
{
    isGroupAnimation = true;
}

ZAnimationGroupPrivate::~ZAnimationGroupPrivate() = default;

void ZAnimationGroupPrivate::animationInsertedAt(int)
{
}

void ZAnimationGroupPrivate::animationRemoved(int, ZAbstractAnimation *)
{
    Z_Z(ZAnimationGroup);
    if (childAnimations.isEmpty()) {
        loopTime = 0;
        z->stop();
    }
}

void ZAnimationGroupPrivate::watchUncontrolledAnimation(ZAbstractAnimation *animation)
{
    Z_Z(ZAnimationGroup);
    ZObject::connect(animation, SIGNAL(finished()), z, SLOT(_z_uncontrolledAnimationFinished()));
}

void ZAnimationGroupPrivate::unwatchUncontrolledAnimation(ZAbstractAnimation *animation)
{
    Z_Z(ZAnimationGroup);
    ZObject::disconnect(animation, nullptr, z, SLOT(_z_uncontrolledAnimationFinished()));
}

ZAnimationGroup::ZAnimationGroup(ZObject *parent)
    : ZAbstractAnimation(*new ZAnimationGroupPrivate, parent)
{
}

ZAnimationGroup::ZAnimationGroup(ZAnimationGroupPrivate &dd, ZObject *parent)
    : ZAbstractAnimation(dd, parent)
{
}

ZAnimationGroup::~ZAnimationGroup() = default;

ZAbstractAnimation *ZAnimationGroup::animationAt(int index) const
{
    Z_D(const ZAnimationGroup);
    if (index < 0 || index >= d->childAnimations.size()) {
        zWarning("ZAnimationGroup::animationAt: index is out of bounds");
        return nullptr;
    }
    return d->childAnimations.at(index);
}

int ZAnimationGroup::animationCount() const
{
    return int(d_func()->childAnimations.size());
}

int ZAnimationGroup::indexOfAnimation(ZAbstractAnimation *animation) const
{
    return int(d_func()->childAnimations.indexOf(animation));
}

void ZAnimationGroup::addAnimation(ZAbstractAnimation *animation)
{
    insertAnimation(animationCount(), animation);
}

void ZAnimationGroup::insertAnimation(int index, ZAbstractAnimation *animation)
{
    Z_D(ZAnimationGroup);
    if (index < 0 || index > d->childAnimations.size()) {
        zWarning("ZAnimationGroup::insertAnimation: index is out of bounds");
        return;
    }
    // A null child would crash the first time the group's time reaches it.
    if (!animation) {
        zWarning("ZAnimationGroup::insertAnimation: cannot insert a null animation");
        return;
    }
    if (ZAnimationGroup *oldGroup = animation->group())
        oldGroup->removeAnimation(animation);

    // The removal above may have shortened this very list.
    if (index > d->childAnimations.size())
        index = int(d->childAnimations.size());
    d->childAnimations.insert(index, animation);
    ZAbstractAnimationPrivate::get(animation)->group = this;
    // The child-added event this sends finds the child already in the group.
    animation->setParent(this);
    d->animationInsertedAt(index);
}

void ZAnimationGroup::removeAnimation(ZAbstractAnimation *animation)
{
    Z_D(ZAnimationGroup);
    if (!animation) {
        zWarning("ZAnimationGroup::remove: cannot remove null animation");
        return;
    }
    const int index = int(d->childAnimations.indexOf(animation));
    if (index == -1) {
        zWarning("ZAnimationGroup::remove: animation is not part of this group");
        return;
    }
    takeAnimation(index);
}

ZAbstractAnimation *ZAnimationGroup::takeAnimation(int index)
{
    Z_D(ZAnimationGroup);
    if (index < 0 || index >= d->childAnimations.size()) {
        zWarning("ZAnimationGroup::takeAnimation: no animation at index %d", index);
        return nullptr;
    }
    ZAbstractAnimation *animation = d->childAnimations.at(index);
    ZAbstractAnimationPrivate::get(animation)->group = nullptr;
    d->childAnimations.removeAt(index);
    // Called from a child-removed event the object model has already taken the child out
    // of this group's children; re-parenting it again from inside that event would not.
    if (ZObjectPrivate::get(this)->children.contains(animation))
        animation->setParent(nullptr);
    d->animationRemoved(index, animation);
    return animation;
}

void ZAnimationGroup::clear()
{
    Z_D(ZAnimationGroup);
    // Each deleted child leaves the list through its own removal.
    while (!d->childAnimations.isEmpty())
        delete d->childAnimations.first();
}

bool ZAnimationGroup::event(ZEvent *event)
{
    Z_D(ZAnimationGroup);
    if (event->type() == ZEvent::ChildAdded) {
        ZChildEvent *childEvent = static_cast<ZChildEvent *>(event);
        ZObject *child = childEvent->child();
        if (ZAbstractAnimation *animation = zobject_cast<ZAbstractAnimation *>(child)) {
            if (animation->group() != this)
                addAnimation(animation);
        }
    } else if (event->type() == ZEvent::ChildRemoved) {
        ZChildEvent *childEvent = static_cast<ZChildEvent *>(event);
        // Compare addresses only: the child may be half destroyed, no longer an animation.
        const void *child = childEvent->child();
        for (int i = 0; i < d->childAnimations.size(); ++i) {
            if (static_cast<const void *>(d->childAnimations.at(i)) == child) {
                takeAnimation(i);
                break;
            }
        }
    }
    return ZAbstractAnimation::event(event);
}
