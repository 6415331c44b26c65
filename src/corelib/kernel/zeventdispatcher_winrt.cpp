#include "corelib/kernel/zeventdispatcher_winrt_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zeventqueue_p.h"
#include "corelib/thread/zthread_p.h"
#include "corelib/time/zelapsedtimer.h"
#include "platform/coredispatcher.h"
#include "platform/threadpooltimer.h"

#include <algorithm>
#include <cerrno>
#include <vector>

// 1. Timers: a non-zero timer is a periodic platform timer whose callback (worker thread)
//    posts a ZTimerEvent to the dispatcher; the dispatcher sends a fresh one to the
//    timer's object. A zero-interval timer is a chain of ZZeroTimerEvents, each posted by
//    the delivery of the one before while the timer stays registered.
// 2. A record's platform timer is in the handle table exactly while the record may fire.
//    Releasing takes it out under handleMutex, then cancels the platform timer, which
//    waits for a running callback: after that no callback of it posts anything.
// 3. A waiting pass sleeps on the dispatcher's wake-up, which wakeUp() sets: posting an
//    event, interrupt() and a callback queued on the main view all call it.

namespace {

// A platform timer's expiry, tied to the record that armed it: the timer may be killed while
// this waits in the queue and its id taken by a new timer, which must not fire early.
class ZTimerExpiryEvent : public ZTimerEvent
{
public:
    ZTimerExpiryEvent(int timerId, zuint64 serial) : ZTimerEvent(timerId), serial(serial) {}
    const zuint64 serial;
};

// Main-thread dispatchers that the main view's queue notifier wakes. The notifier is
// installed once; entries leave before their dispatcher's data is freed.
struct CoreNotifierTargets
{
    std::mutex mutex;
    std::vector<ZEventDispatcherWinRTPrivate *> targets;
};

CoreNotifierTargets &coreNotifierTargets()
{
    static CoreNotifierTargets *t = new CoreNotifierTargets; // queued callbacks may outlive statics
    return *t;
}

void wakeMainThreadDispatchers(void *)
{
    CoreNotifierTargets &t = coreNotifierTargets();
    std::lock_guard<std::mutex> g(t.mutex);
    for (ZEventDispatcherWinRTPrivate *d : t.targets)
        static_cast<ZEventDispatcherWinRT *>(d->z_ptr)->wakeUp();
}

} // namespace

ZZeroTimerEvent::ZZeroTimerEvent(int timerId) : ZTimerEvent(timerId)
{
    t = ZeroTimerEvent;
}

ZZeroTimerEvent::~ZZeroTimerEvent() = default;

ZEventDispatcherWinRTPrivate::ZEventDispatcherWinRTPrivate()
{
    // The platform's per-thread apartment needs no set-up in this build.
    if (const int error = zp::getTimerFactory(&timerFactory)) {
        zWarning("ZEventDispatcherWinRTPrivate::ZEventDispatcherWinRTPrivate: Could not obtain timer factory: %lx",
                 long(error));
        timerFactory = nullptr;
    }
}

ZEventDispatcherWinRTPrivate::~ZEventDispatcherWinRTPrivate()
{
    if (coreDispatcher) {
        CoreNotifierTargets &t = coreNotifierTargets();
        std::lock_guard<std::mutex> g(t.mutex);
        t.targets.erase(std::remove(t.targets.begin(), t.targets.end(), this), t.targets.end());
    }
    // Owners call closingDown first; a dispatcher deleted without it must still leave no
    // platform timer behind that calls into freed memory.
    releaseAllRecords();
}

zuint64 ZEventDispatcherWinRTPrivate::clockMsecs()
{
    ZElapsedTimer now;
    now.start();
    return zuint64(now.msecsSinceReference());
}

void ZEventDispatcherWinRTPrivate::waitForWakeUp()
{
    std::unique_lock<std::mutex> lock(waitMutex);
    waitCondition.wait(lock, [this] { return wakeUpPending.exchange(false); });
}

void ZEventDispatcherWinRTPrivate::releaseRecord(ZWinRTTimerRecord *record)
{
    if (zp::ThreadPoolTimer *timer = record->timer) {
        {
            std::lock_guard<std::mutex> g(handleMutex);
            handleTable.remove(timer);
        }
        // Not under handleMutex: this waits for a running callback, which takes it.
        zp::releaseTimer(timer);
        record->timer = nullptr;
    }
    timerTable.remove(record->timerId);
    delete record;
}

void ZEventDispatcherWinRTPrivate::releaseAllRecords()
{
    const ZList<ZWinRTTimerRecord *> records = timerTable.values();
    for (ZWinRTTimerRecord *record : records)
        releaseRecord(record);
}

void ZEventDispatcherWinRTPrivate::timerElapsed(zp::ThreadPoolTimer *timer)
{
    // Posting under the lock: once a record is released, no event of its timer follows.
    std::lock_guard<std::mutex> g(handleMutex);
    auto it = handleTable.constFind(timer);
    if (it == handleTable.constEnd())
        return;
    // The record stays alive while it is in the handle table, and its id and serial never change.
    ZCoreApplication::postEvent(z_ptr, new ZTimerExpiryEvent(it.value()->timerId, it.value()->serial), 0);
}

void ZEventDispatcherWinRTPrivate::deliverTimer(int timerId, const zuint64 *serial)
{
    ZWinRTTimerRecord *record = timerTable.value(timerId);
    if (!record || (serial && record->serial != *serial))
        return;
    // An expiry happened even when its event is not delivered below.
    if (record->interval > 0) {
        const zuint64 now = clockMsecs();
        while (record->targetTime <= now)
            record->targetTime += zuint64(record->interval);
    }
    // Its own handler is still running, for instance in a nested event loop.
    if (record->inEvent)
        return;
    record->inEvent = true;
    ZTimerEvent e(record->timerId);
    ZCoreApplication::sendEvent(record->object, &e);
    // The handler may have killed the timer, and a new one may have taken the id.
    if (ZWinRTTimerRecord *again = timerTable.value(timerId))
        again->inEvent = false;
}

ZEventDispatcherWinRT::ZEventDispatcherWinRT(ZObject *parent)
    : ZAbstractEventDispatcher(*new ZEventDispatcherWinRTPrivate, parent)
{
    Z_D(ZEventDispatcherWinRT);
    d->wakesOncePerSleep = true;
    if (!zp::isMainViewThread())
        return;
    zp::CoreDispatcher *core = nullptr;
    if (const int error = zp::captureCoreDispatcher(&core)) {
        zCritical("ZEventDispatcherWinRT: Unable to capture the core dispatcher. %s",
                  zo_error_string(error).toLocal8Bit().constData());
        return;
    }
    d->coreDispatcher = core;
    static const bool notifierInstalled = [core] {
        zp::setQueueNotifier(core, &wakeMainThreadDispatchers, nullptr);
        return true;
    }();
    Z_UNUSED(notifierInstalled);
    CoreNotifierTargets &t = coreNotifierTargets();
    std::lock_guard<std::mutex> g(t.mutex);
    t.targets.push_back(d);
}

ZEventDispatcherWinRT::ZEventDispatcherWinRT(ZEventDispatcherWinRTPrivate &dd, ZObject *parent)
    : ZAbstractEventDispatcher(dd, parent)
{
}

ZEventDispatcherWinRT::~ZEventDispatcherWinRT() {}

bool ZEventDispatcherWinRT::processEvents(ZEventLoop::ProcessEventsFlags flags)
{
    Z_D(ZEventDispatcherWinRT);
    bool result = false;
    for (;;) {
        if (d->coreDispatcher)
            zp::processEvents(d->coreDispatcher, zp::ProcessOption::AllIfPresent);
        result = sendPostedEvents(flags);
        if (result || d->interrupt.load(std::memory_order_acquire))
            break;
        if (!(flags & ZEventLoop::WaitForEvents))
            break;
        // Posts from here on wake us; one that came since the sweep is delivered first.
        if (!ZEventQueue::readyToSleep(this))
            continue;
        aboutToBlock();
        d->waitForWakeUp();
        awake();
    }
    d->interrupt.store(false, std::memory_order_release);
    return result;
}

bool ZEventDispatcherWinRT::hasPendingEvents()
{
    return zGlobalPostedEventsCount() != 0;
}

bool ZEventDispatcherWinRT::sendPostedEvents(ZEventLoop::ProcessEventsFlags flags)
{
    Z_UNUSED(flags);
    if (!hasPendingEvents())
        return false;
    ZCoreApplication::sendPostedEvents(nullptr, 0);
    return true;
}

void ZEventDispatcherWinRT::registerSocketNotifier(ZSocketNotifier *notifier)
{
    Z_UNUSED(notifier);
    zWarning("%s:%d: %s: Unimplemented code.", __FILE__, __LINE__, Z_FUNC_INFO);
}

void ZEventDispatcherWinRT::unregisterSocketNotifier(ZSocketNotifier *notifier)
{
    Z_UNUSED(notifier);
    zWarning("%s:%d: %s: Unimplemented code.", __FILE__, __LINE__, Z_FUNC_INFO);
}

bool ZEventDispatcherWinRT::registerEventNotifier(ZWinEventNotifier *notifier)
{
    Z_UNUSED(notifier);
    zWarning("%s:%d: %s: Unimplemented code.", __FILE__, __LINE__, Z_FUNC_INFO);
    return false;
}

void ZEventDispatcherWinRT::unregisterEventNotifier(ZWinEventNotifier *notifier)
{
    Z_UNUSED(notifier);
    zWarning("%s:%d: %s: Unimplemented code.", __FILE__, __LINE__, Z_FUNC_INFO);
}

void ZEventDispatcherWinRT::registerTimer(int timerId, int interval, Zo::TimerType timerType, ZObject *object)
{
    Z_D(ZEventDispatcherWinRT);
    if (timerId < 1 || interval < 0 || !object) {
        zWarning("ZEventDispatcherWinRT::registerTimer: invalid arguments");
        return;
    }
    if (ZObjectPrivate::get(object)->threadData != d->threadData || d->threadData != ZThreadData::current()) {
        zWarning("ZObject::startTimer: timers cannot be started from another thread");
        return;
    }

    ZWinRTTimerRecord *record = new ZWinRTTimerRecord(timerId, interval, timerType, object);
    record->serial = ++d->nextSerial;
    bool armed = false;
    int error = 0;
    if (interval == 0) {
        ZCoreApplication::postEvent(this, new ZZeroTimerEvent(timerId), 0);
        armed = true;
    } else if (!d->timerFactory) {
        error = ENOSYS;
    } else {
        // The platform counts in 100-ns units.
        const long long period = (long long)interval * 10000;
        zp::ThreadPoolTimer *timer = nullptr;
        // Holding handleMutex keeps a first expiry from missing the handle table.
        std::lock_guard<std::mutex> g(d->handleMutex);
        error = zp::createPeriodicTimer(
            d->timerFactory, [d](zp::ThreadPoolTimer *t) { d->timerElapsed(t); }, period, &timer);
        if (!error) {
            record->timer = timer;
            d->handleTable.insert(timer, record);
            armed = true;
        }
    }
    record->targetTime = ZEventDispatcherWinRTPrivate::clockMsecs() + zuint64(interval);
    if (!armed)
        zErrnoWarning(error, "ZEventDispatcherWinRT::registerTimer: Failed to create a timer");
    // A timer that could not be armed stays registered: it can be listed and killed.
    d->timerTable.insert(timerId, record);
}

bool ZEventDispatcherWinRT::unregisterTimer(int timerId)
{
    Z_D(ZEventDispatcherWinRT);
    if (timerId < 1) {
        zWarning("ZEventDispatcherWinRT::unregisterTimer: invalid argument");
        return false;
    }
    if (d->threadData != ZThreadData::current()) {
        zWarning("ZObject::killTimer: timers cannot be stopped from another thread");
        return false;
    }
    ZWinRTTimerRecord *record = d->timerTable.value(timerId);
    if (!record)
        return false;
    d->releaseRecord(record);
    return true;
}

bool ZEventDispatcherWinRT::unregisterTimers(ZObject *object)
{
    Z_D(ZEventDispatcherWinRT);
    if (!object) {
        zWarning("ZEventDispatcherWinRT::unregisterTimers: invalid argument");
        return false;
    }
    if (ZObjectPrivate::get(object)->threadData != d->threadData || d->threadData != ZThreadData::current()) {
        zWarning("ZObject::killTimers: timers cannot be stopped from another thread");
        return false;
    }
    const ZList<ZWinRTTimerRecord *> records = d->timerTable.values();
    for (ZWinRTTimerRecord *record : records) {
        if (record->object == object)
            d->releaseRecord(record);
    }
    return true;
}

ZList<ZAbstractEventDispatcher::TimerInfo> ZEventDispatcherWinRT::registeredTimers(ZObject *object) const
{
    Z_D(const ZEventDispatcherWinRT);
    ZList<TimerInfo> list;
    if (!object) {
        zWarning("ZEventDispatcherWinRT:registeredTimers: invalid argument");
        return list;
    }
    for (auto it = d->timerTable.constBegin(); it != d->timerTable.constEnd(); ++it) {
        const ZWinRTTimerRecord *record = it.value();
        if (record->object == object)
            list.append(TimerInfo(record->timerId, record->interval, record->timerType));
    }
    return list;
}

int ZEventDispatcherWinRT::remainingTime(int timerId)
{
    Z_D(ZEventDispatcherWinRT);
    if (timerId < 1) {
        zWarning("ZEventDispatcherWinRT::remainingTime: invalid argument");
        return -1;
    }
    const ZWinRTTimerRecord *record = d->timerTable.value(timerId);
    if (!record) {
        zWarning("ZEventDispatcherWinRT::remainingTime: timer id %d not found", timerId);
        return -1;
    }
    const zuint64 now = ZEventDispatcherWinRTPrivate::clockMsecs();
    return now >= record->targetTime ? 0 : int(record->targetTime - now);
}

void ZEventDispatcherWinRT::wakeUp()
{
    Z_D(ZEventDispatcherWinRT);
    // Only the first wake-up after a wait pays for the lock.
    if (!d->wakeUpPending.exchange(true)) {
        std::lock_guard<std::mutex> g(d->waitMutex);
        d->waitCondition.notify_one();
    }
}

void ZEventDispatcherWinRT::interrupt()
{
    Z_D(ZEventDispatcherWinRT);
    d->interrupt.store(true, std::memory_order_release);
    wakeUp();
}

void ZEventDispatcherWinRT::flush() {}

void ZEventDispatcherWinRT::startingUp() {}

void ZEventDispatcherWinRT::closingDown()
{
    Z_D(ZEventDispatcherWinRT);
    d->releaseAllRecords();
    d->timerTable.clear();
    std::lock_guard<std::mutex> g(d->handleMutex);
    d->handleTable.clear();
}

bool ZEventDispatcherWinRT::event(ZEvent *e)
{
    Z_D(ZEventDispatcherWinRT);
    switch (e->type()) {
    case ZEvent::ZeroTimerEvent: {
        const int id = static_cast<ZZeroTimerEvent *>(e)->timerId();
        ZWinRTTimerRecord *record = d->timerTable.value(id);
        if (!record)
            return true;
        record->inEvent = true;
        ZTimerEvent timerEvent(id);
        ZCoreApplication::sendEvent(record->object, &timerEvent);
        // Killed in the handler, or the id taken by a new timer whose chain already runs.
        record = d->timerTable.value(id);
        if (record) {
            if (record->interval == 0 && record->inEvent)
                ZCoreApplication::postEvent(this, new ZZeroTimerEvent(id), 0);
            record->inEvent = false;
        }
        return true;
    }
    case ZEvent::Timer: {
        const auto *expiry = dynamic_cast<ZTimerExpiryEvent *>(e);
        d->deliverTimer(static_cast<ZTimerEvent *>(e)->timerId(), expiry ? &expiry->serial : nullptr);
        return ZAbstractEventDispatcher::event(e);
    }
    default:
        return ZAbstractEventDispatcher::event(e);
    }
}
