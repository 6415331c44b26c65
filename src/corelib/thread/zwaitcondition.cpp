// One manual-reset event per waiting thread, queued in arrival order. A wake-up
// signals a queued waiter's event; since the event stays signalled until the
// waiter finishes, a wake-up between announcing and sleeping is not lost.

#include "corelib/thread/zwaitcondition.h"

#include "corelib/global/zlogging.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zreadwritelock.h"
#include "corelib/thread/zreadwritelock_p.h"
#include "corelib/tools/zlist.h"
#include "platform/event.h"

class ZConditionWaiter
{
public:
    ZConditionWaiter() : woken(false), event(zp::createEvent(zp::EventReset::Manual)) {}
    ~ZConditionWaiter() { zp::closeEvent(event); }
    Z_DISABLE_COPY(ZConditionWaiter)

    bool woken;
    zp::EventHandle event; // null if it could not be created: every wait fails
};

class ZWaitConditionPrivate
{
public:
    typedef ZList<ZConditionWaiter *> WaiterList;

    ZMutex mtx;
    WaiterList queue;     // oldest waiter first
    WaiterList freeQueue; // idle records kept for reuse

    ZConditionWaiter *announce()
    {
        ZMutexLocker locker(&mtx);
        ZConditionWaiter *wd;
        if (freeQueue.isEmpty())
            wd = new ZConditionWaiter;
        else
            wd = freeQueue.takeFirst();
        wd->woken = false;
        queue.append(wd);
        return wd;
    }

    static bool sleep(ZConditionWaiter *wd, unsigned long time)
    {
        const long long msecs = time >= 4294967295UL ? -1 : static_cast<long long>(time);
        return zp::waitForEvent(wd->event, msecs) == zp::WaitResult::Signalled;
    }

    void finish(ZConditionWaiter *wd, bool result)
    {
        ZMutexLocker locker(&mtx);
        queue.removeAll(wd);
        zp::resetEvent(wd->event);
        freeQueue.append(wd);
        if (!result && wd->woken) {
            // Woken after our time ran out: pass the wake-up on to a waiter that has none yet.
            wakeFirstUnwoken();
        }
    }

    bool wakeFirstUnwoken()
    {
        for (ZConditionWaiter *w : queue) {
            if (!w->woken) {
                zp::setEvent(w->event);
                w->woken = true;
                return true;
            }
        }
        return false;
    }
};

ZWaitCondition::ZWaitCondition()
    : d(new ZWaitConditionPrivate)
{
}

ZWaitCondition::~ZWaitCondition()
{
    if (!d->queue.isEmpty()) {
        zWarning("ZWaitCondition: Destroyed while threads are still waiting");
        for (ZConditionWaiter *w : d->queue)
            delete w;
    }
    for (ZConditionWaiter *w : d->freeQueue)
        delete w;
    delete d;
}

bool ZWaitCondition::wait(ZMutex *mutex, unsigned long time)
{
    if (!mutex)
        return false;
    if (mutex->isRecursive()) {
        zWarning("ZWaitCondition::wait: Cannot wait on recursive mutexes");
        return false;
    }

    ZConditionWaiter *wd = d->announce();
    mutex->unlock();
    const bool result = ZWaitConditionPrivate::sleep(wd, time);
    mutex->lock();
    d->finish(wd, result);
    return result;
}

bool ZWaitCondition::wait(ZReadWriteLock *readWriteLock, unsigned long time)
{
    if (!readWriteLock)
        return false;
    const int previousAccessCount = ZReadWriteLockPrivate::get(readWriteLock)->lockedAccessCount();
    if (previousAccessCount == 0)
        return false;
    if (previousAccessCount < -1) {
        zWarning("ZWaitCondition: cannot wait on ZReadWriteLocks with recursive lockForWrite()");
        return false;
    }

    ZConditionWaiter *wd = d->announce();
    readWriteLock->unlock();
    const bool result = ZWaitConditionPrivate::sleep(wd, time);
    if (previousAccessCount < 0)
        readWriteLock->lockForWrite();
    else
        readWriteLock->lockForRead();
    d->finish(wd, result);
    return result;
}

void ZWaitCondition::wakeOne()
{
    ZMutexLocker locker(&d->mtx);
    d->wakeFirstUnwoken();
}

void ZWaitCondition::wakeAll()
{
    ZMutexLocker locker(&d->mtx);
    for (ZConditionWaiter *w : d->queue) {
        zp::setEvent(w->event);
        w->woken = true;
    }
}
