// Thread affinity, object timers, dynamic properties, user data and the debug dumps.
//
// 1. An object's threadData changes only in setThreadData_helper, under the posted-event
//    mutexes of both threads; posters read it with an acquire load and re-check it once
//    they hold a list's mutex.
// 2. Timer ids in runningTimers stay reserved while the object moves: the old dispatcher
//    forgets them, and a queued call re-registers them in the new thread. Killing a timer
//    takes it out of such a call too, so a registered timer always has its id in
//    runningTimers and destruction finds it.

#include "corelib/kernel/zobject_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zabstracteventdispatcher_p.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zeventqueue_p.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/thread/zthread_p.h"

#include <algorithm>

ZObjectUserData::~ZObjectUserData() {}

ZThread *ZObject::thread() const
{
    Z_D(const ZObject);
    return d->threadData ? d->threadData->thread.loadAcquire() : nullptr;
}

// A record made for the null target, or one that no thread runs any more.
static bool isThreadless(const ZThreadData *data)
{
    return !data->thread.loadAcquire() && !data->threadId.loadAcquire();
}

void ZObject::moveToThread(ZThread *targetThread)
{
    Z_D(ZObject);
    if (d->threadData->thread.loadAcquire() == targetThread)
        return;
    ZThreadData *targetData = targetThread ? ZThreadData::ofThread(targetThread) : new ZThreadData(0);
    d->moveToThreadData(targetThread, targetData);
}

// Frees a record made for the null target when the move does not happen.
static void dropUnused(ZThreadData *data)
{
    if (!data->_ref.load())
        delete data;
}

void ZObjectPrivate::moveToThreadData(ZThread *targetThread, ZThreadData *targetData)
{
    if (threadData == targetData) {
        dropUnused(targetData);
        return;
    }
    if (parent) {
        zWarning("ZObject::moveToThread: Cannot move objects with a parent");
        dropUnused(targetData);
        return;
    }
    if (isWidget) {
        zWarning("ZObject::moveToThread: Widgets cannot be moved to a new thread");
        dropUnused(targetData);
        return;
    }
    ZThreadData *currentData = ZThreadData::current();
    if (isThreadless(threadData) && targetData == currentData) {
        currentData = threadData;
    } else if (threadData != currentData) {
        zWarning("ZObject::moveToThread: Current thread (%p) is not the object's thread (%p).\n"
                 "Cannot move to target thread (%p)\n",
                 static_cast<void *>(currentData->thread.loadAcquire()),
                 static_cast<void *>(threadData->thread.loadAcquire()), static_cast<void *>(targetThread));
        dropUnused(targetData);
        return;
    }

    // Timers leave the old dispatcher while the object is still in its thread.
    moveToThread_helper();

    ZMutex *first = &currentData->postEventList.mutex;
    ZMutex *second = &targetData->postEventList.mutex;
    if (second < first)
        std::swap(first, second);
    currentData->ref(); // the move may drop the object's last reference on it
    first->lock();
    if (second != first)
        second->lock();
    setThreadData_helper(currentData, targetData);
    if (second != first)
        second->unlock();
    first->unlock();
    currentData->deref();
}

void ZObjectPrivate::moveToThread_helper()
{
    Z_Z(ZObject);
    ZEvent e(ZEvent::ThreadChange);
    // A thread-less object is taken by the calling thread; no owner to check against.
    if (isThreadless(threadData))
        ZEventQueue::notify_helper(z, &e);
    else
        ZCoreApplication::sendEvent(z, &e);
    // A handler may change the children; read the count on each pass.
    for (int i = 0; i < children.count(); ++i) {
        if (ZObject *child = children.at(i))
            child->d_func()->moveToThread_helper();
    }
}

void ZObjectPrivate::setThreadData_helper(ZThreadData *currentData, ZThreadData *targetData)
{
    Z_Z(ZObject);
    int eventsMoved = 0;
    std::vector<ZPostEvent> &entries = currentData->postEventList.entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        ZPostEvent &pe = entries[i];
        if (!pe.event || pe.receiver != z)
            continue;
        targetData->postEventList.addEvent(pe);
        pe.event = nullptr; // spent here; the receiver's count is unchanged
        ++eventsMoved;
    }
    if (eventsMoved > 0) {
        if (ZAbstractEventDispatcher *dispatcher = targetData->eventDispatcher.loadAcquire()) {
            targetData->mayBlock = false;
            dispatcher->wakeUp();
        }
    }

    // A delivery running in the old thread must not restore its sender on us.
    if (currentSender) {
        currentSender->ref = 0;
        currentSender = nullptr;
    }

    targetData->ref();
    ZThreadData *old = threadData;
    zo_threadAffinityChanges.fetch_add(1, std::memory_order_acq_rel);
    __atomic_store_n(&threadData, targetData, __ATOMIC_RELEASE);
    old->deref();

    for (int i = 0; i < children.count(); ++i) {
        if (ZObject *child = children.at(i))
            child->d_func()->setThreadData_helper(currentData, targetData);
    }
}

void ZObjectPrivate::_z_reregisterTimers(void *pointer)
{
    Z_Z(ZObject);
    auto *timers = static_cast<ZList<ZAbstractEventDispatcher::TimerInfo> *>(pointer);
    if (extraData) {
        std::vector<void *> &pending = extraData->pendingTimerLists;
        pending.erase(std::remove(pending.begin(), pending.end(), pointer), pending.end());
    }
    if (ZAbstractEventDispatcher *dispatcher = threadData->eventDispatcher.loadAcquire()) {
        for (const ZAbstractEventDispatcher::TimerInfo &ti : *timers)
            dispatcher->registerTimer(ti.timerId, ti.interval, ti.timerType, z);
    }
    delete timers;
}

void ZObject::_z_reregisterTimers(void *timers)
{
    d_func()->_z_reregisterTimers(timers);
}

int ZObject::startTimer(int interval, Zo::TimerType timerType)
{
    Z_D(ZObject);
    if (interval < 0) {
        zWarning("ZObject::startTimer: Timers cannot have negative intervals");
        return 0;
    }
    ZAbstractEventDispatcher *dispatcher = d->threadData->eventDispatcher.loadAcquire();
    if (!dispatcher) {
        zWarning("ZObject::startTimer: Timers can only be used with threads started with ZThread");
        return 0;
    }
    const int timerId = dispatcher->registerTimer(interval, timerType, this);
    d->ensureExtraData()->runningTimers.push_back(timerId);
    return timerId;
}

void ZObject::killTimer(int id)
{
    Z_D(ZObject);
    if (!id)
        return;
    // Only the object's thread may touch its timers: from elsewhere the timer could be
    // registered behind our back (a move's queued re-registration) and outlive the object.
    ZThreadData *data = __atomic_load_n(&d->threadData, __ATOMIC_ACQUIRE);
    ZAbstractEventDispatcher *dispatcher = data->eventDispatcher.loadAcquire();
    if (dispatcher && data != ZThreadData::current()) {
        zWarning("ZObject::killTimer: timers cannot be stopped from another thread");
        return;
    }
    std::vector<int> *timers = d->extraData ? &d->extraData->runningTimers : nullptr;
    auto at = timers ? std::find(timers->begin(), timers->end(), id) : std::vector<int>::iterator();
    if (!timers || at == timers->end()) {
        zWarning("ZObject::killTimer(): Error: timer id %d is not valid for object %p (%s, %s), "
                 "timer has not been killed",
                 id, static_cast<void *>(this), metaObject()->className(),
                 objectName().toLocal8Bit().constData());
        return;
    }
    if (dispatcher)
        dispatcher->unregisterTimer(id);
    timers->erase(at);
    // A move may still carry the timer towards its new dispatcher: it must not arrive.
    for (void *pending : d->extraData->pendingTimerLists) {
        auto *list = static_cast<ZList<ZAbstractEventDispatcher::TimerInfo> *>(pending);
        for (int i = list->size() - 1; i >= 0; --i) {
            if (list->at(i).timerId == id)
                list->removeAt(i);
        }
    }
    ZAbstractEventDispatcherPrivate::releaseTimerId(id);
}

bool ZObject::setProperty(const char *name, const ZVariant &value)
{
    Z_D(ZObject);
    const ZMetaObject *meta = metaObject();
    if (!name || !meta)
        return false;

    const int id = meta->indexOfProperty(name);
    if (id >= 0) {
        ZMetaProperty p = meta->property(id);
        if (!p.isWritable())
            zWarning("%s::setProperty: Property \"%s\" invalid, read-only or does not exist",
                     meta->className(), name);
        return p.write(this, value);
    }

    ZObjectPrivate::ExtraData *extra = d->ensureExtraData();
    const ZByteArray key(name);
    const int idx = extra->propertyNames.indexOf(key);
    if (!value.isValid()) {
        if (idx == -1)
            return false;
        extra->propertyNames.removeAt(idx);
        extra->propertyValues.removeAt(idx);
    } else if (idx == -1) {
        extra->propertyNames.append(key);
        extra->propertyValues.append(value);
    } else {
        if (extra->propertyValues.at(idx) == value)
            return false;
        extra->propertyValues[idx] = value;
    }
    ZDynamicPropertyChangeEvent ev(key);
    ZCoreApplication::sendEvent(this, &ev);
    return false;
}

ZVariant ZObject::property(const char *name) const
{
    Z_D(const ZObject);
    const ZMetaObject *meta = metaObject();
    if (!name || !meta)
        return ZVariant();

    const int id = meta->indexOfProperty(name);
    if (id >= 0) {
        ZMetaProperty p = meta->property(id);
        if (!p.isReadable())
            zWarning("%s::property: Property \"%s\" invalid or does not exist", meta->className(), name);
        return p.read(this);
    }

    if (!d->extraData)
        return ZVariant();
    const int idx = d->extraData->propertyNames.indexOf(ZByteArray(name));
    return idx == -1 ? ZVariant() : d->extraData->propertyValues.at(idx);
}

ZList<ZByteArray> ZObject::dynamicPropertyNames() const
{
    Z_D(const ZObject);
    return d->extraData ? d->extraData->propertyNames : ZList<ZByteArray>();
}

// Plain counter: user-data ids are registered at start-up, before threads exist.
static uint userDataCounter = 0;

uint ZObject::registerUserData()
{
    return userDataCounter++;
}

void ZObject::setUserData(uint id, ZObjectUserData *data)
{
    Z_D(ZObject);
    std::vector<ZObjectUserData *> &slots = d->ensureExtraData()->userData;
    if (slots.size() <= id)
        slots.resize(size_t(id) + 1, nullptr);
    slots[id] = data;
}

ZObjectUserData *ZObject::userData(uint id) const
{
    Z_D(const ZObject);
    if (!d->extraData || id >= d->extraData->userData.size())
        return nullptr;
    return d->extraData->userData[id];
}

static void dumpRecursive(int level, const ZObject *object)
{
    const ZByteArray indent(level / 2 * 8 + (level % 2 ? 4 : 0), ' ');
    const ZByteArray name = object->objectName().toLocal8Bit();
    const ZByteArray flags; // nothing to report for a plain object
    zDebug("%s%s::%s %s", indent.constData(), object->metaObject()->className(), name.constData(),
           flags.constData());
    for (ZObject *child : object->children()) {
        if (child)
            dumpRecursive(level + 1, child);
    }
}

void ZObject::dumpObjectTree()
{
    dumpRecursive(0, this);
}

static ZByteArray nameOrUnnamed(const ZObject *o)
{
    const ZString name = o->objectName();
    return name.isEmpty() ? ZByteArray("unnamed") : name.toLocal8Bit();
}

// A functor connection has no method in the receiver's tables.
static ZByteArray connectedMethod(const ZObjectPrivate::Connection *c, const ZObject *methodOwner)
{
    if (c->isSlotObject)
        return ZByteArray("<functor or function pointer>");
    return methodOwner->metaObject()->method(c->method()).methodSignature();
}

void ZObject::dumpObjectInfo()
{
    Z_D(ZObject);
    zDebug("OBJECT %s::%s", metaObject()->className(), nameOrUnnamed(this).constData());

    ZMutexLocker locker(signalSlotLock(this));
    zDebug("  SIGNALS OUT");
    if (!d->connectionLists) {
        zDebug("        <None>");
    } else {
        ZObjectConnectionListVector &lists = *d->connectionLists;
        for (int signal = 0; signal < lists.count(); ++signal) {
            const ZMetaMethod m = ZMetaObjectPrivate::signal(metaObject(), signal);
            zDebug("        signal: %s", m.methodSignature().constData());
            for (const ZObjectPrivate::Connection *c = lists[signal].first; c; c = c->nextConnectionList) {
                if (!c->receiver) {
                    zDebug("          <Disconnected receiver>");
                    continue;
                }
                zDebug("          --> %s::%s %s", c->receiver->metaObject()->className(),
                       nameOrUnnamed(c->receiver).constData(), connectedMethod(c, c->receiver).constData());
            }
        }
    }

    zDebug("  SIGNALS IN");
    if (!d->senders) {
        zDebug("        <None>");
    } else {
        for (const ZObjectPrivate::Connection *c = d->senders; c; c = c->next) {
            zDebug("          <-- %s::%s  %s", c->sender->metaObject()->className(),
                   nameOrUnnamed(c->sender).constData(), connectedMethod(c, this).constData());
        }
    }
}
