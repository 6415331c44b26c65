#ifndef ZVARIANTANIMATION_H
#define ZVARIANTANIMATION_H

#include "corelib/animation/zabstractanimation.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zeasingcurve.h"
#include "corelib/tools/zvector.h"

class ZVariantAnimationPrivate;

// Moves a variant between key values along an easing curve as the animation's time advances.
// Values of one type are blended by an interpolator chosen by their meta-type id.
class Z_CORE_EXPORT ZVariantAnimation : public ZAbstractAnimation
{
    Z_OBJECT
    Z_PROPERTY(ZVariant startValue READ startValue WRITE setStartValue)
    Z_PROPERTY(ZVariant endValue READ endValue WRITE setEndValue)
    Z_PROPERTY(ZVariant currentValue READ currentValue NOTIFY valueChanged)
    Z_PROPERTY(int duration READ duration WRITE setDuration)
    Z_PROPERTY(ZEasingCurve easingCurve READ easingCurve WRITE setEasingCurve)
    Z_DECLARE_PRIVATE(ZVariantAnimation)

public:
    // A key: a step on the eased progress (0 start, 1 end) and the value there.
    typedef ZPair<zreal, ZVariant> AnimationKey;
    // Kept in ascending order of step.
    typedef ZVector<AnimationKey> AnimationKeyList;
    // Blends two payloads of one type (as ZVariant::constData gives them) at a progress.
    typedef ZVariant (*InterpolatorFunction)(const void *from, const void *to, zreal progress);

    explicit ZVariantAnimation(ZObject *parent = nullptr);
    ~ZVariantAnimation() override;

    ZVariant startValue() const;
    void setStartValue(const ZVariant &value);

    ZVariant endValue() const;
    void setEndValue(const ZVariant &value);

    ZVariant keyValueAt(zreal step) const;
    void setKeyValueAt(zreal step, const ZVariant &value);

    AnimationKeyList keyValues() const;
    void setKeyValues(const AnimationKeyList &values);

    ZVariant currentValue() const;

    int duration() const override;
    void setDuration(int msecs);

    ZEasingCurve easingCurve() const;
    void setEasingCurve(const ZEasingCurve &easing);

Z_SIGNALS:
    void valueChanged(const ZVariant &value);

protected:
    ZVariantAnimation(ZVariantAnimationPrivate &dd, ZObject *parent = nullptr);
    bool event(ZEvent *event) override;

    void updateCurrentTime(int) override;
    void updateState(ZAbstractAnimation::State newState, ZAbstractAnimation::State oldState) override;

    virtual void updateCurrentValue(const ZVariant &value);
    virtual ZVariant interpolated(const ZVariant &from, const ZVariant &to, zreal progress) const;

private:
    template <typename T>
    friend void registerTypedInterpolator(ZVariant (*func)(const T &, const T &, zreal));
    static void registerInterpolator(InterpolatorFunction func, int interpolationType);

    Z_DISABLE_COPY(ZVariantAnimation)
};

// Registers an interpolator for T, replacing any earlier one and the built-in one; null restores
// the built-in interpolator. Usable from any thread.
template <typename T>
void registerTypedInterpolator(ZVariant (*func)(const T &from, const T &to, zreal progress))
{
    ZVariantAnimation::registerInterpolator(reinterpret_cast<ZVariantAnimation::InterpolatorFunction>(
                                                reinterpret_cast<void (*)()>(func)),
                                            zTypeIdOf<T>());
}

#endif // ZVARIANTANIMATION_H
