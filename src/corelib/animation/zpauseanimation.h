#ifndef ZPAUSEANIMATION_H
#define ZPAUSEANIMATION_H

#include "corelib/animation/zabstractanimation.h"

class ZPauseAnimationPrivate;

// Does nothing for its duration (250 ms unless set); the timer sleeps while only pauses run.
class Z_CORE_EXPORT ZPauseAnimation : public ZAbstractAnimation
{
    Z_OBJECT
    Z_PROPERTY(int duration READ duration WRITE setDuration)
    Z_DECLARE_PRIVATE(ZPauseAnimation)

public:
    explicit ZPauseAnimation(ZObject *parent = nullptr);
    explicit ZPauseAnimation(int msecs, ZObject *parent = nullptr);
    ~ZPauseAnimation() override;

    int duration() const override;
    // Refuses a negative duration with a warning.
    void setDuration(int msecs);

protected:
    bool event(ZEvent *event) override;
    void updateCurrentTime(int currentTime) override;

private:
    Z_DISABLE_COPY(ZPauseAnimation)
};

#endif // ZPAUSEANIMATION_H
