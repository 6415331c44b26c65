#include "corelib/animation/zpauseanimation.h"
#include "corelib/animation/zpauseanimation_p.h"

#include "corelib/global/zlogging.h"

ZPauseAnimationPrivate::~ZPauseAnimationPrivate() = default;

ZPauseAnimation::ZPauseAnimation(ZObject *parent)
    : ZAbstractAnimation(*new ZPauseAnimationPrivate, parent)
{
}

ZPauseAnimation::ZPauseAnimation(int msecs, ZObject *parent)
    : ZAbstractAnimation(*new ZPauseAnimationPrivate, parent)
{
    setDuration(msecs);
}

ZPauseAnimation::~ZPauseAnimation() = default;

int ZPauseAnimation::duration() const
{
    return d_func()->duration;
}

void ZPauseAnimation::setDuration(int msecs)
{
    if (msecs < 0) {
        zWarning("ZPauseAnimation::setDuration: cannot set a negative duration");
        return;
    }
    d_func()->duration = msecs;
}

bool ZPauseAnimation::event(ZEvent *event)
{
    return ZAbstractAnimation::event(event);
}

void ZPauseAnimation::updateCurrentTime(int)
{
}
