#include "corelib/kernel/ztimer.h"
#include "corelib/kernel/ztimer_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/zcoreevent.h"

#include <cstring>

static const int InactiveTimer = -1;

ZTimer::ZTimer(ZObject *parent)
    : ZObject(parent), id(InactiveTimer), inter(0), single(0), type(Zo::CoarseTimer)
{
}

ZTimer::~ZTimer()
{
    if (id != InactiveTimer)
        stop();
}

void ZTimer::start()
{
    if (id != InactiveTimer)
        stop();
    id = ZObject::startTimer(inter, Zo::TimerType(type));
}

void ZTimer::start(int msec)
{
    inter = msec;
    start();
}

void ZTimer::stop()
{
    if (id != InactiveTimer) {
        ZObject::killTimer(id);
        id = InactiveTimer;
    }
}

void ZTimer::setInterval(int msec)
{
    inter = msec;
    if (id != InactiveTimer) {
        ZObject::killTimer(id);
        id = ZObject::startTimer(msec, Zo::TimerType(type));
    }
}

int ZTimer::remainingTime() const
{
    if (id == InactiveTimer)
        return -1;
    ZAbstractEventDispatcher *dispatcher = ZAbstractEventDispatcher::instance();
    return dispatcher ? dispatcher->remainingTime(id) : -1;
}

void ZTimer::timerEvent(ZTimerEvent *e)
{
    if (e->timerId() != id)
        return;
    // Stopped first, so that a slot may start it again.
    if (single)
        stop();
    timeout(ZPrivateSignal());
}

void ZTimer::singleShot(int msec, const ZObject *receiver, const char *member)
{
    singleShot(msec, msec >= 2000 ? Zo::CoarseTimer : Zo::PreciseTimer, receiver, member);
}

void ZTimer::singleShot(int msec, Zo::TimerType timerType, const ZObject *receiver, const char *member)
{
    if (!receiver || !member)
        return;
    if (msec == 0) {
        const char *bracket = std::strchr(member, '(');
        if (!bracket || !(member[0] >= '0' && member[0] <= '2')) {
            zWarning("ZTimer::singleShot: Invalid slot signature");
            return;
        }
        // The parameter list is not used: the method is always called without arguments.
        const ZByteArray methodName(member + 1, int(bracket - member) - 1);
        ZMetaObject::invokeMethod(const_cast<ZObject *>(receiver), methodName.constData(),
                                  Zo::QueuedConnection);
        return;
    }
    ZSingleShotTimer *timer = new ZSingleShotTimer(msec, timerType, receiver, member);
    // Without a dispatcher nothing would ever delete it.
    if (!timer->parent())
        delete timer;
}

ZSingleShotTimer::ZSingleShotTimer(int msec, Zo::TimerType timerType, const ZObject *receiver,
                                   const char *member)
    : ZObject(ZAbstractEventDispatcher::instance())
{
    connect(this, SIGNAL(timeout()), receiver, member, Zo::AutoConnection);
    timerId = startTimer(msec, timerType);
}

ZSingleShotTimer::~ZSingleShotTimer()
{
    if (timerId > 0)
        killTimer(timerId);
}

void ZSingleShotTimer::timerEvent(ZTimerEvent *)
{
    if (timerId > 0)
        killTimer(timerId);
    timerId = -1;
    timeout();
    // The queue does not touch the receiver after its handler returns.
    zDeleteInEventHandler(this);
}
