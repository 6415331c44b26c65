// Delayed events: each pending event is backed by a coarse timer on the machine object.
//  1. postDelayedEvent and cancelDelayedEvent may run on any thread. They touch the table,
//     the timer map and the id pool only under delayedEventsMutex, and start or kill timers
//     only on the machine's thread; other threads hand that work over through the queued
//     slots _z_startDelayedEventTimer and _z_killDelayedEventTimer.
//  2. An id is free in the pool, the key of an entry, or carried by a pending queued call,
//     which returns it. An entry's timer id is 0 only while its queued start is pending.
//  3. delayedEventsMutex is never held with the queue locks: it is released before a due
//     event is queued and processed.
//  4. Events still pending when the machine is destroyed are deleted with it.

#include "corelib/statemachine/zstatemachine.h"
#include "corelib/statemachine/zstatemachine_p.h"

#include "corelib/io/zdebug.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zthread.h"

namespace {

// The pool's index range; one more id would run past its last block.
constexpr int maxDelayedEventIds = ZFreeListDefaultConstants::MaxIndex;

} // namespace

ZStateMachinePrivate::PendingDelayedEventsReaper::~PendingDelayedEventsReaper()
{
    for (const DelayedEvent &e : *table)
        delete e.event;
    table->clear();
}

int ZStateMachinePrivate::takeDelayedEventId()
{
    // An id the pool hands out while an entry still holds it would let one id name two
    // events; such an id stays with its entry (which returns it once) and is skipped.
    for (;;) {
        if (delayedEventIdsInUse >= maxDelayedEventIds)
            return -1;
        const int id = delayedEventIdFreeList.next();
        if (!delayedEvents.contains(id)) {
            ++delayedEventIdsInUse;
            return id;
        }
    }
}

void ZStateMachinePrivate::releaseDelayedEventId(int id)
{
    delayedEventIdFreeList.release(id);
    --delayedEventIdsInUse;
}

int ZStateMachine::postDelayedEvent(ZEvent *event, int delay)
{
    Z_D(ZStateMachine);
    if (d->state.load() != ZStateMachinePrivate::Running) {
        zWarning("ZStateMachine::postDelayedEvent: cannot post event when the state machine is not running");
        return -1;
    }
    if (!event) {
        zWarning("ZStateMachine::postDelayedEvent: cannot post null event");
        return -1;
    }
    if (delay < 0) {
        zWarning("ZStateMachine::postDelayedEvent: delay cannot be negative");
        return -1;
    }

    ZMutexLocker locker(&d->delayedEventsMutex);
    const int id = d->takeDelayedEventId();
    if (id == -1) {
        zWarning("ZStateMachine::postDelayedEvent: too many delayed events pending");
        return -1;
    }
    int timerId = 0;
    if (ZThread::currentThread() == thread()) {
        timerId = startTimer(delay, Zo::CoarseTimer);
        if (!timerId) {
            zWarning("ZStateMachine::postDelayedEvent: failed to start timer with interval %d", delay);
            d->releaseDelayedEventId(id);
            return -1;
        }
    }
    d->delayedEvents.insert(id, ZStateMachinePrivate::DelayedEvent(event, timerId));
    if (timerId) {
        d->timerIdToDelayedEventId.insert(timerId, id);
    } else {
        ZMetaObject::invokeMethod(this, "_z_startDelayedEventTimer", Zo::QueuedConnection,
                                  Z_ARG(int, id), Z_ARG(int, delay));
    }
    return id;
}

bool ZStateMachine::cancelDelayedEvent(int id)
{
    Z_D(ZStateMachine);
    if (d->state.load() != ZStateMachinePrivate::Running) {
        zWarning("ZStateMachine::cancelDelayedEvent: the machine is not running");
        return false;
    }
    ZMutexLocker locker(&d->delayedEventsMutex);
    auto it = d->delayedEvents.find(id);
    if (it == d->delayedEvents.end())
        return false;
    const ZStateMachinePrivate::DelayedEvent entry = it.value();
    d->delayedEvents.erase(it);
    if (entry.timerId) {
        d->timerIdToDelayedEventId.remove(entry.timerId);
        if (ZThread::currentThread() == thread()) {
            killTimer(entry.timerId);
            d->releaseDelayedEventId(id);
        } else {
            ZMetaObject::invokeMethod(this, "_z_killDelayedEventTimer", Zo::QueuedConnection,
                                      Z_ARG(int, id), Z_ARG(int, entry.timerId));
        }
    }
    // Without a timer the pending queued start finds no entry and returns the id.
    delete entry.event;
    return true;
}

void ZStateMachinePrivate::_z_startDelayedEventTimer(int id, int delay)
{
    Z_Z(ZStateMachine);
    ZMutexLocker locker(&delayedEventsMutex);
    auto it = delayedEvents.find(id);
    if (it == delayedEvents.end()) {
        // Cancelled, or the machine halted, before the timer could start.
        releaseDelayedEventId(id);
        return;
    }
    Z_ASSERT(it.value().timerId == 0);
    const int timerId = z->startTimer(delay, Zo::CoarseTimer);
    if (!timerId) {
        zWarning("ZStateMachine::postDelayedEvent: failed to start timer (id=%d, delay=%d)", id, delay);
        ZEvent *event = it.value().event;
        delayedEvents.erase(it);
        delete event;
        releaseDelayedEventId(id);
        return;
    }
    it.value().timerId = timerId;
    timerIdToDelayedEventId.insert(timerId, id);
}

void ZStateMachinePrivate::_z_killDelayedEventTimer(int id, int timerId)
{
    Z_Z(ZStateMachine);
    z->killTimer(timerId);
    ZMutexLocker locker(&delayedEventsMutex);
    releaseDelayedEventId(id);
}

void ZStateMachinePrivate::cancelAllDelayedEvents()
{
    Z_Z(ZStateMachine);
    ZMutexLocker locker(&delayedEventsMutex);
    for (auto it = delayedEvents.begin(); it != delayedEvents.end(); ++it) {
        const DelayedEvent &e = it.value();
        if (e.timerId) {
            timerIdToDelayedEventId.remove(e.timerId);
            z->killTimer(e.timerId);
            releaseDelayedEventId(it.key());
        }
        // An entry without a timer keeps its id: the pending queued start returns it.
        delete e.event;
    }
    delayedEvents.clear();
}

bool ZStateMachinePrivate::deliverDelayedEvent(int timerId)
{
    Z_Z(ZStateMachine);
    ZEvent *event = nullptr;
    {
        ZMutexLocker locker(&delayedEventsMutex);
        auto t = timerIdToDelayedEventId.find(timerId);
        if (t == timerIdToDelayedEventId.end())
            return false;
        const int id = t.value();
        timerIdToDelayedEventId.erase(t);
        auto it = delayedEvents.find(id);
        Z_ASSERT(it != delayedEvents.end() && it.value().timerId == timerId);
        if (it != delayedEvents.end()) {
            event = it.value().event;
            delayedEvents.erase(it);
        }
        z->killTimer(timerId);
        releaseDelayedEventId(id);
    }
    if (event) {
        postExternalEvent(event);
        processEvents(DirectProcessing);
    }
    return true;
}
