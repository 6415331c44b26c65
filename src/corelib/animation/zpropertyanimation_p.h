#ifndef ZPROPERTYANIMATION_P_H
#define ZPROPERTYANIMATION_P_H

#include "corelib/animation/zpropertyanimation.h"

#include "corelib/animation/zvariantanimation_p.h"
#include "corelib/tools/zpointer.h"

class Z_CORE_EXPORT ZPropertyAnimationPrivate : public ZVariantAnimationPrivate
{
    Z_DECLARE_PUBLIC(ZPropertyAnimation)

public:
    ZPropertyAnimationPrivate();
    ~ZPropertyAnimationPrivate() override;

    // Looks the property up on the target again and converts the keys to its type.
    void updateMetaProperty();
    void writeProperty(const ZVariant &value);

    ZPointer<ZObject> targetObject;
    // Kept after the target dies: it is half of the key of the running-animations table.
    ZObject *targetAddress = nullptr;
    int propertyTypeId = 0;
    int metaPropertyIndex = -1;
    ZByteArray propertyName;
    // The property is declared with the very type of its value, so a value of that type may be
    // handed to the meta-call as its payload. Not so for a ZVariant-typed property: its setter
    // reads a ZVariant from the payload pointer.
    bool writeByMetaCall = false;
};

#endif // ZPROPERTYANIMATION_P_H
