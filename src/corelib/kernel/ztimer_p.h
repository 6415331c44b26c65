#ifndef ZTIMER_P_H
#define ZTIMER_P_H

#include "corelib/kernel/zobject.h"

// The hidden object behind a delayed ZTimer::singleShot: a child of the calling thread's
// dispatcher that emits timeout() once and then deletes itself.
class ZSingleShotTimer : public ZObject
{
    Z_OBJECT

public:
    ZSingleShotTimer(int msec, Zo::TimerType timerType, const ZObject *receiver, const char *member);
    ~ZSingleShotTimer() override;

Z_SIGNALS:
    void timeout();

protected:
    void timerEvent(ZTimerEvent *) override;

private:
    int timerId;
};

#endif // ZTIMER_P_H
