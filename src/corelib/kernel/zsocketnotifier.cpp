#include "corelib/kernel/zsocketnotifier.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/thread/zthread_p.h"

class ZSocketNotifierPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZSocketNotifier)

public:
    int sockfd = -1;
    ZSocketNotifier::Type sntype = ZSocketNotifier::Read;
    bool snenabled = false;

    ZAbstractEventDispatcher *dispatcher() const { return threadData->eventDispatcher.loadAcquire(); }
};

ZSocketNotifier::ZSocketNotifier(int socket, Type type, ZObject *parent)
    : ZObject(*new ZSocketNotifierPrivate, parent)
{
    Z_D(ZSocketNotifier);
    d->sockfd = socket;
    d->sntype = type;
    d->snenabled = true;
    if (socket < 0)
        zWarning("ZSocketNotifier: Invalid socket specified");
    else if (ZAbstractEventDispatcher *dispatcher = d->dispatcher())
        dispatcher->registerSocketNotifier(this);
    else
        zWarning("ZSocketNotifier: Can only be used with threads started with ZThread");
}

ZSocketNotifier::~ZSocketNotifier()
{
    setEnabled(false);
}

int ZSocketNotifier::socket() const
{
    return d_func()->sockfd;
}

ZSocketNotifier::Type ZSocketNotifier::type() const
{
    return d_func()->sntype;
}

bool ZSocketNotifier::isEnabled() const
{
    return d_func()->snenabled;
}

void ZSocketNotifier::setEnabled(bool enable)
{
    Z_D(ZSocketNotifier);
    if (d->sockfd < 0 || d->snenabled == enable)
        return;
    d->snenabled = enable;
    ZAbstractEventDispatcher *dispatcher = d->dispatcher();
    if (!dispatcher)
        return; // registered once the thread has a dispatcher and the flag changes
    if (enable)
        dispatcher->registerSocketNotifier(this);
    else
        dispatcher->unregisterSocketNotifier(this);
}

bool ZSocketNotifier::event(ZEvent *e)
{
    Z_D(ZSocketNotifier);
    if (e->type() == ZEvent::ThreadChange && d->snenabled) {
        // Leave the old dispatcher now; join the new one from the new thread.
        ZMetaObject::invokeMethod(this, "setEnabled", Zo::QueuedConnection, Z_ARG(bool, true));
        setEnabled(false);
    }
    ZObject::event(e);
    if (e->type() == ZEvent::SockAct || e->type() == ZEvent::SockClose) {
        activated(d->sockfd, ZPrivateSignal());
        return true;
    }
    return false;
}
