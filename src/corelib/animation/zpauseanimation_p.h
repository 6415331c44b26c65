#ifndef ZPAUSEANIMATION_P_H
#define ZPAUSEANIMATION_P_H

#include "corelib/animation/zpauseanimation.h"
#include "corelib/animation/zabstractanimation_p.h"

class ZPauseAnimationPrivate : public ZAbstractAnimationPrivate
{
    Z_DECLARE_PUBLIC(ZPauseAnimation)

public:
    ZPauseAnimationPrivate() { isPauseAnimation = true; }
    ~ZPauseAnimationPrivate() override;

    int duration = 250;
};

#endif // ZPAUSEANIMATION_P_H
