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
};

#endif // ZPROPERTYANIMATION_P_H
