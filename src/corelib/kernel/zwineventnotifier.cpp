#include "corelib/kernel/zwineventnotifier.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/thread/zthread_p.h"

class ZWinEventNotifierPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZWinEventNotifier)

public:
    HANDLE handleToEvent = nullptr;
    bool enabled = false;

    ZAbstractEventDispatcher *dispatcher() const { return threadData->eventDispatcher.loadAcquire(); }
};

ZWinEventNotifier::ZWinEventNotifier(ZObject *parent)
    : ZObject(*new ZWinEventNotifierPrivate, parent)
{
}

ZWinEventNotifier::ZWinEventNotifier(HANDLE hEvent, ZObject *parent)
    : ZObject(*new ZWinEventNotifierPrivate, parent)
{
    Z_D(ZWinEventNotifier);
    d->handleToEvent = hEvent;
    if (ZAbstractEventDispatcher *dispatcher = d->dispatcher())
        dispatcher->registerEventNotifier(this);
    else
        zWarning("ZWinEventNotifier: Can only be used with threads started with ZThread");
    d->enabled = true;
}

ZWinEventNotifier::~ZWinEventNotifier()
{
    setEnabled(false);
}

void ZWinEventNotifier::setHandle(HANDLE hEvent)
{
    Z_D(ZWinEventNotifier);
    setEnabled(false);
    d->handleToEvent = hEvent;
}

HANDLE ZWinEventNotifier::handle() const
{
    return d_func()->handleToEvent;
}

bool ZWinEventNotifier::isEnabled() const
{
    return d_func()->enabled;
}

void ZWinEventNotifier::setEnabled(bool enable)
{
    Z_D(ZWinEventNotifier);
    if (d->enabled == enable)
        return;
    d->enabled = enable;
    ZAbstractEventDispatcher *dispatcher = d->dispatcher();
    if (!dispatcher)
        return;
    if (enable)
        dispatcher->registerEventNotifier(this);
    else
        dispatcher->unregisterEventNotifier(this);
}

bool ZWinEventNotifier::event(ZEvent *e)
{
    Z_D(ZWinEventNotifier);
    if (e->type() == ZEvent::ThreadChange && d->enabled) {
        // Leave the old dispatcher now; join the new one from the new thread.
        ZMetaObject::invokeMethod(this, "setEnabled", Zo::QueuedConnection, Z_ARG(bool, true));
        setEnabled(false);
    }
    ZObject::event(e);
    if (e->type() == ZEvent::WinEventAct) {
        activated(d->handleToEvent, ZPrivateSignal());
        return true;
    }
    return false;
}
