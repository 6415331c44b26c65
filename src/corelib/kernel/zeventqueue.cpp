#include "corelib/kernel/zeventqueue_p.h"

#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/zabstracteventdispatcher_p.h"
#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreevent_p.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/thread/zthread_p.h"

#include <algorithm>
#include <exception>
#include <set>

namespace {

// Every live list, so that an event deleted in a foreign thread can be taken out of the
// queue that holds it. Lock order: this mutex, then a list's.
struct ListRegistry
{
    ZMutex mutex;
    std::set<ZPostEventList *> lists;
};

ListRegistry &registry()
{
    static ListRegistry *r = new ListRegistry; // outlives every thread's list
    return *r;
}

// Takes the entry's event out: the receiver's count and the posted flag drop together.
// Call under the list's mutex.
ZEvent *takeEvent(ZPostEvent &pe)
{
    ZEvent *e = pe.event;
    pe.event = nullptr;
    ZEventAccess::setPosted(e, false);
    --ZObjectPrivate::get(pe.receiver)->postedEvents;
    Z_ASSERT(ZObjectPrivate::get(pe.receiver)->postedEvents >= 0);
    return e;
}

} // namespace

ZPostEventList::ZPostEventList()
{
    ListRegistry &r = registry();
    ZMutexLocker locker(&r.mutex);
    r.lists.insert(this);
}

ZPostEventList::~ZPostEventList()
{
    ListRegistry &r = registry();
    ZMutexLocker locker(&r.mutex);
    r.lists.erase(this);
}

void ZPostEventList::addEvent(const ZPostEvent &ev)
{
    const int size = int(entries.size());
    if (entries.empty() || entries.back().priority >= ev.priority || insertionOffset >= size) {
        entries.push_back(ev);
        return;
    }
    // After every entry of equal or higher priority, never before insertionOffset.
    auto at = std::upper_bound(entries.begin() + insertionOffset, entries.end(), ev,
                               [](const ZPostEvent &a, const ZPostEvent &b) { return a.priority > b.priority; });
    entries.insert(at, ev);
}

void ZEventQueue::postEvent(ZObject *receiver, ZEvent *event, int priority)
{
    if (!receiver) {
        zWarning("ZCoreApplication::postEvent: Unexpected null receiver");
        delete event;
        return;
    }
    // Even without an application object: a queue must never keep a freed event.
    zSetPostedEventRemover(&ZEventQueue::removePostedEvent);

    ZObjectPrivate *rd = ZObjectPrivate::get(receiver);
    // Written by moveToThread under the list mutexes; read here before taking one.
    auto currentThreadData = [rd] { return rd->loadThreadData(); };
    ZThreadData *data = currentThreadData();
    if (!data) {
        delete event;
        return;
    }
    // The receiver may move to another thread while we wait for the mutex.
    data->postEventList.mutex.lock();
    for (ZThreadData *now; (now = currentThreadData()) != data;) {
        data->postEventList.mutex.unlock();
        data = now;
        if (!data) {
            delete event;
            return;
        }
        data->postEventList.mutex.lock();
    }
    ZPostEventList &list = data->postEventList;

    // Merging is the application object's: without one every event is queued.
    ZEventDelivery *delivery = application().delivery;
    if (rd->postedEvents > 0 && delivery) {
        if (delivery->compressEvent(event, receiver, &list)) {
            list.mutex.unlock();
            return;
        }
    }

    if (event->type() == ZEvent::DeferredDelete && data == ZThreadData::current(false))
        ZEventAccess::setLoopLevel(static_cast<ZDeferredDeleteEvent *>(event), data->loopLevel);

    list.addEvent({receiver, event, priority});
    ZEventAccess::setPosted(event, true);
    ++rd->postedEvents;
    data->mayBlock = false;
    ZAbstractEventDispatcher *dispatcher = data->eventDispatcher.loadAcquire();
    bool wake = dispatcher != nullptr;
    if (wake) {
        // A thread that is awake with events queued looks at the queue again before it
        // sleeps: only the first post since it found the queue empty wakes it.
        auto *dd = static_cast<ZAbstractEventDispatcherPrivate *>(ZObjectPrivate::get(dispatcher));
        if (dd->wakesOncePerSleep) {
            wake = !dd->postWakeUpSent;
            dd->postWakeUpSent = true;
        }
    }
    list.mutex.unlock();

    if (wake)
        dispatcher->wakeUp();
}

bool ZEventQueue::compressEvent(ZEvent *event, ZObject *receiver, ZPostEventList *list)
{
    Z_ASSERT(event && receiver && list);
    const int type = event->type();
    if (type != ZEvent::Timer && type != ZEvent::DeferredDelete && type != ZEvent::Quit)
        return false;
    if (ZObjectPrivate::get(receiver)->postedEvents == 0)
        return false;
    for (const ZPostEvent &pe : list->entries) {
        if (!pe.event || pe.receiver != receiver || pe.event->type() != type)
            continue;
        if (type == ZEvent::Timer
            && static_cast<ZTimerEvent *>(pe.event)->timerId() != static_cast<ZTimerEvent *>(event)->timerId())
            continue;
        delete event;
        return true;
    }
    return false;
}

void ZEventQueue::sendPostedEvents(ZObject *receiver, int eventType)
{
    sendPostedEvents(receiver, eventType, ZThreadData::current());
}

void ZEventQueue::sendPostedEvents(ZObject *receiver, int eventType, ZThreadData *data)
{
    if (eventType == -1)
        eventType = 0;
    if (receiver && ZObjectPrivate::get(receiver)->threadData != data) {
        zWarning("ZCoreApplication::sendPostedEvents: Cannot send posted events for objects in another thread");
        return;
    }
    ZPostEventList &list = data->postEventList;
    ++list.recursion;
    ZMutexLocker locker(&list.mutex);
    data->mayBlock = list.entries.empty();
    if (list.entries.empty() || (receiver && !ZObjectPrivate::get(receiver)->postedEvents)) {
        --list.recursion;
        return;
    }
    data->mayBlock = true;

    const bool fullSweep = !receiver && !eventType;
    int localOffset = list.startOffset;
    int &i = fullSweep ? list.startOffset : localOffset;
    list.insertionOffset = int(list.entries.size());

    // Runs when the sweep ends, by return or by an exception from a handler.
    struct CleanUp
    {
        ZPostEventList &list;
        ZThreadData *data;
        bool fullSweep;
        int uncaught = std::uncaught_exceptions();
        ~CleanUp()
        {
            if (std::uncaught_exceptions() > uncaught)
                data->mayBlock = false;
            if (--list.recursion == 0 && !data->mayBlock) {
                if (ZAbstractEventDispatcher *dispatcher = data->eventDispatcher.loadAcquire())
                    dispatcher->wakeUp();
            }
            if (fullSweep && list.startOffset >= 0) {
                list.entries.erase(list.entries.begin(), list.entries.begin() + list.startOffset);
                list.insertionOffset -= list.startOffset;
                Z_ASSERT(list.insertionOffset >= 0);
                list.startOffset = 0;
            }
        }
    } cleanup{list, data, fullSweep};

    while (i < int(list.entries.size()) && i < list.insertionOffset) {
        const ZPostEvent pe = list.entries[size_t(i)];
        ++i;
        if (!pe.event)
            continue;
        if ((receiver && receiver != pe.receiver) || (eventType && eventType != pe.event->type())) {
            data->mayBlock = false;
            continue;
        }
        if (pe.event->type() == ZEvent::DeferredDelete) {
            const int level = static_cast<ZDeferredDeleteEvent *>(pe.event)->loopLevel();
            const bool allowed = level > data->loopLevel || (!level && data->loopLevel > 0)
                                 || (eventType == ZEvent::DeferredDelete && level == data->loopLevel);
            if (!allowed) {
                if (fullSweep) {
                    // Re-filed so that it survives this sweep's compaction.
                    list.entries[size_t(i - 1)].event = nullptr;
                    list.addEvent(pe);
                }
                continue;
            }
        }
        ZEvent *e = takeEvent(list.entries[size_t(i - 1)]);
        locker.unlock();
        struct Relock
        {
            ZMutexLocker &locker;
            ZEvent *e;
            ~Relock()
            {
                delete e;
                locker.relock();
            }
        } relock{locker, e};
        sendEvent(pe.receiver, e);
    }
}

void ZEventQueue::removePostedEvents(ZObject *receiver, int eventType)
{
    ZThreadData *data = receiver ? ZObjectPrivate::get(receiver)->threadData : ZThreadData::current();
    if (!data)
        return;
    ZPostEventList &list = data->postEventList;
    // Deleted after unlocking; the common case needs no heap.
    ZEvent *inlineEvents[256];
    size_t inlineCount = 0;
    std::vector<ZEvent *> moreEvents;
    {
        ZMutexLocker locker(&list.mutex);
        if (receiver && !ZObjectPrivate::get(receiver)->postedEvents)
            return;
        size_t kept = 0;
        for (size_t i = 0; i < list.entries.size(); ++i) {
            ZPostEvent &pe = list.entries[i];
            if (pe.event && (!receiver || pe.receiver == receiver)
                && (!eventType || pe.event->type() == eventType)) {
                ZEvent *e = takeEvent(pe);
                if (inlineCount < 256)
                    inlineEvents[inlineCount++] = e;
                else
                    moreEvents.push_back(e);
            } else if (!list.recursion) {
                // No sweep holds an index into the list: compact it in order.
                if (kept != i)
                    list.entries[kept] = pe;
                ++kept;
            }
        }
        if (receiver && !eventType)
            Z_ASSERT(!ZObjectPrivate::get(receiver)->postedEvents);
        if (!list.recursion)
            list.entries.resize(kept);
    }
    for (size_t i = 0; i < inlineCount; ++i)
        delete inlineEvents[i];
    for (ZEvent *e : moreEvents)
        delete e;
}

// Finds the entry holding event in list; false when none does. Call under its mutex.
static bool unqueueDeletedEvent(ZPostEventList &list, ZEvent *event)
{
    for (ZPostEvent &pe : list.entries) {
        if (pe.event != event)
            continue;
        zWarning("ZCoreApplication::removePostedEvent: Event of type %d deleted while posted to %s %s",
                 int(event->type()), pe.receiver->metaObject()->className(),
                 pe.receiver->objectName().toLocal8Bit().constData());
        takeEvent(pe);
        return true;
    }
    return false;
}

void ZEventQueue::removePostedEvent(ZEvent *event)
{
    if (!event || !ZEventAccess::isPosted(event))
        return;
    // Usually the calling thread's own queue holds it.
    ZThreadData *own = ZThreadData::current(false);
    if (own) {
        ZMutexLocker locker(&own->postEventList.mutex);
        if (unqueueDeletedEvent(own->postEventList, event))
            return;
    }
    // Deleted in another thread than the receiver's: that queue must not keep a pointer
    // to freed memory.
    ListRegistry &r = registry();
    ZMutexLocker registryLocker(&r.mutex);
    for (ZPostEventList *list : r.lists) {
        if (own && list == &own->postEventList)
            continue;
        ZMutexLocker locker(&list->mutex);
        if (unqueueDeletedEvent(*list, event))
            return;
    }
    zDebug("ZCoreApplication::removePostedEvent: Internal error: %p %d is posted",
           static_cast<void *>(event), int(event->type()));
}

bool ZEventQueue::hasPendingEvents()
{
    ZThreadData *data = ZThreadData::current();
    ZAbstractEventDispatcher *dispatcher = data->eventDispatcher.loadAcquire();
    return dispatcher && dispatcher->hasPendingEvents();
}

bool ZEventQueue::readyToSleep(ZAbstractEventDispatcher *dispatcher)
{
    ZThreadData *data = ZThreadData::current();
    auto *dd = static_cast<ZAbstractEventDispatcherPrivate *>(ZObjectPrivate::get(dispatcher));
    ZMutexLocker locker(&data->postEventList.mutex);
    if (int(data->postEventList.entries.size()) > data->postEventList.startOffset)
        return false;
    dd->postWakeUpSent = false;
    return true;
}

uint zGlobalPostedEventsCount()
{
    ZThreadData *data = ZThreadData::current();
    ZMutexLocker locker(&data->postEventList.mutex);
    return uint(int(data->postEventList.entries.size()) - data->postEventList.startOffset);
}
