#ifndef ZPROPERTYANIMATION_H
#define ZPROPERTYANIMATION_H

#include "corelib/animation/zvariantanimation.h"
#include "corelib/text/zbytearray.h"

class ZPropertyAnimationPrivate;

// A variant animation that writes each new value into one property of a target object.
// At most one property animation runs on a (target, property) pair: starting one stops the other.
class Z_CORE_EXPORT ZPropertyAnimation : public ZVariantAnimation
{
    Z_OBJECT
    Z_PROPERTY(ZByteArray propertyName READ propertyName WRITE setPropertyName)
    Z_PROPERTY(ZObject *targetObject READ targetObject WRITE setTargetObject)
    Z_DECLARE_PRIVATE(ZPropertyAnimation)

public:
    explicit ZPropertyAnimation(ZObject *parent = nullptr);
    ZPropertyAnimation(ZObject *target, const ZByteArray &propertyName, ZObject *parent = nullptr);
    ~ZPropertyAnimation() override;

    // Null once the target has been destroyed.
    ZObject *targetObject() const;
    // Refused with a warning unless the animation is stopped.
    void setTargetObject(ZObject *target);

    ZByteArray propertyName() const;
    // Refused with a warning unless the animation is stopped.
    void setPropertyName(const ZByteArray &propertyName);

protected:
    bool event(ZEvent *event) override;
    void updateCurrentValue(const ZVariant &value) override;
    void updateState(ZAbstractAnimation::State newState, ZAbstractAnimation::State oldState) override;

private:
    Z_DISABLE_COPY(ZPropertyAnimation)
};

#endif // ZPROPERTYANIMATION_H
