#include "corelib/animation/zvariantanimation.h"
#include "corelib/animation/zvariantanimation_p.h"

#include "corelib/global/zlogging.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

ZVariant fallbackInterpolator(const void *, const void *, zreal)
{
    return ZVariant();
}

bool stepLess(const ZVariantAnimation::AnimationKey &key, zreal step)
{
    return key.first < step;
}

} // namespace

ZVariantAnimationPrivate::ZVariantAnimationPrivate()
    : activeInterval{AnimationKey(0.0, ZVariant()), AnimationKey(0.0, ZVariant())},
      activeInterpolator(fallbackInterpolator)
{
}

ZVariantAnimationPrivate::~ZVariantAnimationPrivate() = default;

void ZVariantAnimationPrivate::updateInterpolator()
{
    const int type = activeInterval.start.second.userType();
    InterpolatorFunction f = nullptr;
    if (type == activeInterval.end.second.userType())
        f = getInterpolator(type);
    activeInterpolator = f ? f : fallbackInterpolator;
}

void ZVariantAnimationPrivate::refreshCurrentValue(bool force)
{
    const int available = keyValues.size() + (defaultEndpointValue.isValid() ? 1 : 0);
    if (available < 2)
        return;

    ZVariantAnimation *q = z_func();
    zreal linear;
    if (duration == 0)
        linear = q->direction() == ZAbstractAnimation::Forward ? 1.0 : 0.0;
    else
        linear = zreal(q->currentLoopTime()) / zreal(duration);
    const zreal p = easingCurve.valueForProgress(linear);

    // Past the outer edges the interval is kept, so an overshooting curve extrapolates.
    if (force || (activeInterval.start.first > 0 && p < activeInterval.start.first)
        || (activeInterval.end.first < 1 && p > activeInterval.end.first)) {
        const AnimationKeyList &keys = keyValues;
        const auto begin = keys.constBegin();
        const auto end = keys.constEnd();
        const auto it = std::lower_bound(begin, end, p, stepLess);
        if (it == begin) {
            if (it->first == 0.0 && keys.size() >= 2) {
                activeInterval.start = *it;
                activeInterval.end = *(it + 1);
            } else {
                activeInterval.start = AnimationKey(0.0, defaultEndpointValue);
                activeInterval.end = *it;
            }
        } else if (it == end) {
            const auto last = end - 1;
            if (last->first == 1.0 && keys.size() >= 2) {
                activeInterval.start = *(last - 1);
                activeInterval.end = *last;
            } else {
                activeInterval.start = *last;
                activeInterval.end = AnimationKey(1.0, defaultEndpointValue);
            }
        } else {
            activeInterval.start = *(it - 1);
            activeInterval.end = *it;
        }
        updateInterpolator();
    }

    const zreal startStep = activeInterval.start.first;
    const zreal span = activeInterval.end.first - startStep;
    zreal local = span > 0 ? (p - startStep) / span : 0.0;
    // Keys of equal step (or steps out of range given through setKeyValues) would hand the
    // interpolator 0/0; it sees the start value up to the step and the end value past it.
    if (!(span > 0) || !std::isfinite(local))
        local = p > startStep ? 1.0 : 0.0;

    const ZVariant previous = currentValue;
    currentValue = q->interpolated(activeInterval.start.second, activeInterval.end.second, local);
    q->updateCurrentValue(currentValue);

    // The signal index is the same for every animation; a race only looks it up twice.
    static std::atomic<int> changedSignalIndex{-1};
    int index = changedSignalIndex.load(std::memory_order_relaxed);
    if (index < 0) {
        index = signalIndex("valueChanged(ZVariant)");
        changedSignalIndex.store(index, std::memory_order_relaxed);
    }
    if (index >= 0 && isSignalConnected(uint(index)) && previous != currentValue)
        q->valueChanged(currentValue);
}

void ZVariantAnimationPrivate::setDefaultEndpointValue(const ZVariant &value)
{
    defaultEndpointValue = value;
    refreshCurrentValue(true);
}

void ZVariantAnimationPrivate::convertKeyValues(int typeId)
{
    for (AnimationKey &key : keyValues)
        key.second.convert(typeId);
    activeInterval.start.second.convert(typeId);
    activeInterval.end.second.convert(typeId);
    updateInterpolator();
}

ZVariant ZVariantAnimationPrivate::valueAt(zreal step) const
{
    const auto it = std::lower_bound(keyValues.constBegin(), keyValues.constEnd(), step, stepLess);
    if (it != keyValues.constEnd() && it->first == step)
        return it->second;
    return ZVariant();
}

void ZVariantAnimationPrivate::setValueAt(zreal step, const ZVariant &value)
{
    // A NaN step has no place in the ordered list: refuse it as out of range.
    if (std::isnan(step) || step < 0.0 || step > 1.0) {
        zWarning("ZVariantAnimation::setValueAt: invalid step = %f", step);
        return;
    }
    const auto it = std::lower_bound(keyValues.begin(), keyValues.end(), step, stepLess);
    if (it == keyValues.end() || it->first != step)
        keyValues.insert(it, AnimationKey(step, value));
    else if (value.isValid())
        it->second = value;
    else
        keyValues.erase(it);
    refreshCurrentValue(true);
}

ZVariantAnimation::ZVariantAnimation(ZObject *parent)
    : ZAbstractAnimation(*new ZVariantAnimationPrivate, parent)
{
}

ZVariantAnimation::ZVariantAnimation(ZVariantAnimationPrivate &dd, ZObject *parent)
    : ZAbstractAnimation(dd, parent)
{
}

ZVariantAnimation::~ZVariantAnimation() = default;

ZVariant ZVariantAnimation::startValue() const
{
    return keyValueAt(0.0);
}

void ZVariantAnimation::setStartValue(const ZVariant &value)
{
    setKeyValueAt(0.0, value);
}

ZVariant ZVariantAnimation::endValue() const
{
    return keyValueAt(1.0);
}

void ZVariantAnimation::setEndValue(const ZVariant &value)
{
    setKeyValueAt(1.0, value);
}

ZVariant ZVariantAnimation::keyValueAt(zreal step) const
{
    return d_func()->valueAt(step);
}

void ZVariantAnimation::setKeyValueAt(zreal step, const ZVariant &value)
{
    d_func()->setValueAt(step, value);
}

ZVariantAnimation::AnimationKeyList ZVariantAnimation::keyValues() const
{
    return d_func()->keyValues;
}

void ZVariantAnimation::setKeyValues(const AnimationKeyList &keyValues)
{
    Z_D(ZVariantAnimation);
    AnimationKeyList keys;
    keys.reserve(keyValues.size());
    for (const AnimationKey &key : keyValues) {
        // A NaN step would break the ordering every search relies on.
        if (std::isnan(key.first)) {
            zWarning("ZVariantAnimation::setValueAt: invalid step = %f", key.first);
            continue;
        }
        keys.append(key);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const AnimationKey &a, const AnimationKey &b) { return a.first < b.first; });
    d->keyValues = keys;
    d->refreshCurrentValue(true);
}

ZVariant ZVariantAnimation::currentValue() const
{
    ZVariantAnimationPrivate *d = const_cast<ZVariantAnimationPrivate *>(d_func());
    if (!d->currentValue.isValid())
        d->refreshCurrentValue(false);
    return d->currentValue;
}

int ZVariantAnimation::duration() const
{
    return d_func()->duration;
}

void ZVariantAnimation::setDuration(int msecs)
{
    Z_D(ZVariantAnimation);
    if (msecs < 0) {
        zWarning("ZVariantAnimation::setDuration: cannot set a negative duration");
        return;
    }
    if (d->duration == msecs)
        return;
    d->duration = msecs;
    d->refreshCurrentValue(false);
}

ZEasingCurve ZVariantAnimation::easingCurve() const
{
    return d_func()->easingCurve;
}

void ZVariantAnimation::setEasingCurve(const ZEasingCurve &easing)
{
    Z_D(ZVariantAnimation);
    d->easingCurve = easing;
    d->refreshCurrentValue(false);
}

bool ZVariantAnimation::event(ZEvent *event)
{
    return ZAbstractAnimation::event(event);
}

void ZVariantAnimation::updateCurrentTime(int)
{
    d_func()->refreshCurrentValue(false);
}

void ZVariantAnimation::updateState(ZAbstractAnimation::State, ZAbstractAnimation::State)
{
}

void ZVariantAnimation::updateCurrentValue(const ZVariant &)
{
}

ZVariant ZVariantAnimation::interpolated(const ZVariant &from, const ZVariant &to, zreal progress) const
{
    return d_func()->activeInterpolator(from.constData(), to.constData(), progress);
}
