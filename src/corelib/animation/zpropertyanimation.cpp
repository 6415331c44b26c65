#include "corelib/animation/zpropertyanimation.h"
#include "corelib/animation/zpropertyanimation_p.h"

#include "corelib/animation/zanimationgroup.h"
#include "corelib/global/zglobalstatic.h"
#include "corelib/global/zlogging.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/thread/zmutex.h"
#include "corelib/tools/zhash.h"

// The table of running property animations: at most one per (target address, property name).
// Its mutex is taken before the interpolator registry's when both are held.

namespace {

typedef ZPair<ZObject *, ZByteArray> TargetKey;

struct RunningAnimations
{
    ZMutex mutex;
    ZHash<TargetKey, ZPropertyAnimation *> table;
};

Z_GLOBAL_STATIC(RunningAnimations, runningPropertyAnimations)

} // namespace

ZPropertyAnimationPrivate::ZPropertyAnimationPrivate() = default;

ZPropertyAnimationPrivate::~ZPropertyAnimationPrivate() = default;

void ZPropertyAnimationPrivate::updateMetaProperty()
{
    ZObject *target = targetObject.data();
    writeByMetaCall = false;
    if (!target || propertyName.isEmpty()) {
        propertyTypeId = 0;
        metaPropertyIndex = -1;
        return;
    }

    propertyTypeId = target->property(propertyName.constData()).userType();
    metaPropertyIndex = target->metaObject()->indexOfProperty(propertyName.constData());

    if (propertyTypeId != 0)
        convertKeyValues(propertyTypeId);

    if (metaPropertyIndex == -1) {
        propertyTypeId = 0;
        if (!target->dynamicPropertyNames().contains(propertyName))
            zWarning("ZPropertyAnimation: you're trying to animate a non-existing property %s of your ZObject",
                     propertyName.constData());
    } else {
        const ZMetaProperty property = target->metaObject()->property(metaPropertyIndex);
        if (!property.isWritable())
            zWarning("ZPropertyAnimation: you're trying to animate the non-writable property %s of your ZObject",
                     propertyName.constData());
        writeByMetaCall = propertyTypeId != 0 && property.userType() == propertyTypeId;
    }
}

void ZPropertyAnimationPrivate::writeProperty(const ZVariant &value)
{
    ZPropertyAnimation *q = z_func();
    if (state == ZAbstractAnimation::Stopped)
        return;
    ZObject *target = targetObject.data();
    if (!target) {
        q->stop();
        return;
    }
    if (writeByMetaCall && value.userType() == propertyTypeId) {
        int status = -1;
        int flags = 0;
        void *argv[] = {const_cast<void *>(value.constData()), const_cast<ZVariant *>(&value), &status, &flags};
        ZMetaObject::metacall(target, ZMetaObject::CallWriteProperty, metaPropertyIndex, argv);
    } else {
        target->setProperty(propertyName.constData(), value);
    }
}

ZPropertyAnimation::ZPropertyAnimation(ZObject *parent)
    : ZVariantAnimation(*new ZPropertyAnimationPrivate, parent)
{
}

ZPropertyAnimation::ZPropertyAnimation(ZObject *target, const ZByteArray &propertyName, ZObject *parent)
    : ZVariantAnimation(*new ZPropertyAnimationPrivate, parent)
{
    setTargetObject(target);
    setPropertyName(propertyName);
}

ZPropertyAnimation::~ZPropertyAnimation()
{
    // Runs updateState while this is still a property animation, so the table forgets it.
    stop();
}

ZObject *ZPropertyAnimation::targetObject() const
{
    return d_func()->targetObject.data();
}

void ZPropertyAnimation::setTargetObject(ZObject *target)
{
    Z_D(ZPropertyAnimation);
    if (d->targetObject.data() == target && d->targetAddress == target)
        return;
    if (d->state != ZAbstractAnimation::Stopped) {
        zWarning("ZPropertyAnimation::setTargetObject: you can't change the target of a running animation");
        return;
    }
    d->targetObject = target;
    d->targetAddress = target;
    d->updateMetaProperty();
}

ZByteArray ZPropertyAnimation::propertyName() const
{
    return d_func()->propertyName;
}

void ZPropertyAnimation::setPropertyName(const ZByteArray &propertyName)
{
    Z_D(ZPropertyAnimation);
    if (d->state != ZAbstractAnimation::Stopped) {
        zWarning("ZPropertyAnimation::setPropertyName: you can't change the property name of a running animation");
        return;
    }
    d->propertyName = propertyName;
    d->updateMetaProperty();
}

bool ZPropertyAnimation::event(ZEvent *event)
{
    return ZVariantAnimation::event(event);
}

void ZPropertyAnimation::updateCurrentValue(const ZVariant &value)
{
    d_func()->writeProperty(value);
}

void ZPropertyAnimation::updateState(ZAbstractAnimation::State newState, ZAbstractAnimation::State oldState)
{
    Z_D(ZPropertyAnimation);
    if (!d->targetObject && oldState == Stopped) {
        zWarning("ZPropertyAnimation::updateState (%s): Changing state of an animation without target",
                 d->propertyName.constData());
        return;
    }

    ZVariantAnimation::updateState(newState, oldState);

    ZPropertyAnimation *animToStop = nullptr;
    {
        RunningAnimations *running = runningPropertyAnimations();
        if (!running)
            return; // process exit: nothing is left to coordinate with
        ZMutexLocker locker(&running->mutex);
        const TargetKey key(d->targetAddress, d->propertyName);
        if (newState == Running) {
            d->updateMetaProperty();
            animToStop = running->table.value(key, nullptr);
            running->table.insert(key, this);
        } else {
            const auto it = running->table.find(key);
            if (it != running->table.end() && it.value() == this)
                running->table.erase(it);
        }
    }

    if (newState == Running && oldState == Stopped) {
        // Outside the lock: writing the property may run user code that starts animations.
        ZObject *target = d->targetObject.data();
        d->setDefaultEndpointValue(target ? target->property(d->propertyName.constData()) : ZVariant());
        const bool noDefault = !d->defaultEndpointValue.isValid();
        if (!startValue().isValid() && (d->direction == Backward || noDefault)) {
            zWarning("ZPropertyAnimation::updateState (%s, %s, %s): starting an animation without start value",
                     d->propertyName.constData(), target ? target->metaObject()->className() : "",
                     target ? target->objectName().toLocal8Bit().constData() : "");
        }
        if (!endValue().isValid() && (d->direction == Forward || noDefault)) {
            zWarning("ZPropertyAnimation::updateState (%s, %s, %s): starting an animation without end value",
                     d->propertyName.constData(), target ? target->metaObject()->className() : "",
                     target ? target->objectName().toLocal8Bit().constData() : "");
        }
    }

    if (animToStop && animToStop != this) {
        // Stop the earlier animation with the outermost running group that holds it.
        ZAbstractAnimation *current = animToStop;
        while (current->group() && current->state() != Stopped)
            current = current->group();
        current->stop();
    }
}
