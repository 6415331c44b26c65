#include "corelib/kernel/zbasictimer.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zabstracteventdispatcher_p.h"

ZBasicTimer::~ZBasicTimer()
{
    if (id)
        stop();
}

void ZBasicTimer::start(int msec, ZObject *object)
{
    start(msec, Zo::CoarseTimer, object);
}

void ZBasicTimer::start(int msec, Zo::TimerType timerType, ZObject *object)
{
    ZAbstractEventDispatcher *dispatcher = ZAbstractEventDispatcher::instance();
    if (!dispatcher) {
        zWarning("ZBasicTimer::start: ZBasicTimer can only be used with threads started with ZThread");
        return;
    }
    stop();
    if (object)
        id = dispatcher->registerTimer(msec, timerType, object);
}

void ZBasicTimer::stop()
{
    if (id) {
        if (ZAbstractEventDispatcher *dispatcher = ZAbstractEventDispatcher::instance())
            dispatcher->unregisterTimer(id);
        ZAbstractEventDispatcherPrivate::releaseTimerId(id);
    }
    id = 0;
}
