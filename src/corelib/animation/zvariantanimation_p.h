#ifndef ZVARIANTANIMATION_P_H
#define ZVARIANTANIMATION_P_H

#include "corelib/animation/zvariantanimation.h"

#include "corelib/animation/zabstractanimation_p.h"
#include "corelib/tools/zeasingcurve.h"

class Z_CORE_EXPORT ZVariantAnimationPrivate : public ZAbstractAnimationPrivate
{
    Z_DECLARE_PUBLIC(ZVariantAnimation)

public:
    typedef ZVariantAnimation::AnimationKey AnimationKey;
    typedef ZVariantAnimation::AnimationKeyList AnimationKeyList;
    typedef ZVariantAnimation::InterpolatorFunction InterpolatorFunction;

    ZVariantAnimationPrivate();
    ~ZVariantAnimationPrivate() override;

    static ZVariantAnimationPrivate *get(ZVariantAnimation *q) { return q->d_func(); }

    // Stands in for a missing key at step 0 or 1; recomputes the value at once.
    void setDefaultEndpointValue(const ZVariant &value);
    // Converts every key value and the current interval's values to the type, then picks the
    // interpolator again.
    void convertKeyValues(int typeId);
    void setValueAt(zreal step, const ZVariant &value);
    ZVariant valueAt(zreal step) const;
    // With force the interval is searched again whatever the progress.
    void refreshCurrentValue(bool force);
    void updateInterpolator();

    // The registered interpolator of the type, else the built-in one, else null.
    static InterpolatorFunction getInterpolator(int typeId);

    ZVariant currentValue;
    ZVariant defaultEndpointValue;
    struct Interval {
        AnimationKey start;
        AnimationKey end;
    } activeInterval;
    ZEasingCurve easingCurve;
    int duration = 250;
    AnimationKeyList keyValues;
    InterpolatorFunction activeInterpolator; // never null
};

#endif // ZVARIANTANIMATION_P_H
