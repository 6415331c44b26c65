#ifndef ZANIMATIONDRIVER_P_H
#define ZANIMATIONDRIVER_P_H

#include "corelib/animation/zanimationdriver.h"
#include "corelib/kernel/zbasictimer.h"
#include "corelib/kernel/zobject_p.h"

class ZUnifiedTimer;

class Z_CORE_EXPORT ZAnimationDriverPrivate : public ZObjectPrivate
{
public:
    ZAnimationDriverPrivate() : running(false), startTime(0) {}
    ~ZAnimationDriverPrivate() override;

    bool running;
    // Only stored: the driver itself does not use it.
    zint64 startTime;
};

// The driver every unified timer falls back on: ticks on an ordinary timer at the unified
// timer's timing interval. Exists only embedded in its unified timer.
class Z_CORE_EXPORT ZDefaultAnimationDriver : public ZAnimationDriver
{
    Z_OBJECT

public:
    explicit ZDefaultAnimationDriver(ZUnifiedTimer *timer);
    ~ZDefaultAnimationDriver() override;

protected:
    void timerEvent(ZTimerEvent *e) override;

private Z_SLOTS:
    void startTimer();
    void stopTimer();

private:
    ZBasicTimer m_timer;
    ZUnifiedTimer *unifiedTimer;
};

#endif // ZANIMATIONDRIVER_P_H
