#include "testlib/ztesteventloop.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zeventloop.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/tools/zpointer.h"

class ZTestEventLoopPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZTestEventLoop)

public:
    bool inLoop = false;
    bool timedOut = false;
    int timerId = -1;
    ZEventLoop *loop = nullptr; // the running loop, on enterLoopMSecs's stack
};

ZTestEventLoop::ZTestEventLoop(ZObject *parent) : ZObject(*new ZTestEventLoopPrivate, parent) {}

ZTestEventLoop::~ZTestEventLoop() = default;

void ZTestEventLoop::enterLoopMSecs(int ms)
{
    Z_D(ZTestEventLoop);
    Z_ASSERT(!d->loop);
    ZEventLoop l;
    d->inLoop = true;
    d->timedOut = false;
    d->timerId = startTimer(ms, Zo::CoarseTimer);
    d->loop = &l;
    l.exec();
    d->loop = nullptr;
}

void ZTestEventLoop::changeInterval(int secs)
{
    Z_D(ZTestEventLoop);
    if (d->timerId != -1)
        killTimer(d->timerId);
    d->timerId = startTimer(secs * 1000, Zo::CoarseTimer);
}

bool ZTestEventLoop::timeout() const
{
    Z_D(const ZTestEventLoop);
    return d->timedOut;
}

void ZTestEventLoop::exitLoop()
{
    Z_D(ZTestEventLoop);
    if (d->timerId != -1)
        killTimer(d->timerId);
    d->timerId = -1;
    if (d->loop)
        d->loop->exit(0);
    d->inLoop = false;
}

void ZTestEventLoop::timerEvent(ZTimerEvent *e)
{
    Z_D(ZTestEventLoop);
    if (e->timerId() != d->timerId)
        return;
    d->timedOut = true;
    exitLoop();
}

ZTestEventLoop &ZTestEventLoop::instance()
{
    static ZPointer<ZTestEventLoop> shared;
    if (shared.isNull())
        shared = new ZTestEventLoop(ZCoreApplication::instance());
    return *shared;
}
