#include "corelib/kernel/zobject_p.h"

#include "corelib/kernel/zabstracteventdispatcher_p.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetacallevent_p.h"
#include "corelib/thread/zthread_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/text/zregexp.h"

#include <exception>

extern "C" void zo_addObject(ZObject *) {}
extern "C" void zo_removeObject(ZObject *) {}

void (*ZAbstractDeclarativeData::destroyed)(ZAbstractDeclarativeData *, ZObject *) = nullptr;
void (*ZAbstractDeclarativeData::destroyed_zml1)(ZAbstractDeclarativeData *, ZObject *) = nullptr;
void (*ZAbstractDeclarativeData::parentChanged)(ZAbstractDeclarativeData *, ZObject *, ZObject *) = nullptr;
void (*ZAbstractDeclarativeData::signalEmitted)(ZAbstractDeclarativeData *, ZObject *, int, void **) = nullptr;
int (*ZAbstractDeclarativeData::receivers)(ZAbstractDeclarativeData *, const ZObject *, int) = nullptr;
bool (*ZAbstractDeclarativeData::isSignalConnected)(ZAbstractDeclarativeData *, const ZObject *, int) = nullptr;

ZDynamicMetaObjectData::~ZDynamicMetaObjectData() {}

ZObjectData::~ZObjectData() {}

ZMetaObject *ZObjectData::dynamicMetaObject() const
{
    return dynamicMeta->toDynamicMetaObject(z_ptr);
}

ZObjectPrivate::ZObjectPrivate(int version)
    : extraData(nullptr), threadData(nullptr), connectionLists(nullptr), senders(nullptr),
      currentSender(nullptr), declarativeData(nullptr), sharedRefcount(nullptr)
{
    if (version != ZO_VERSION)
        zFatal("Cannot mix incompatible Zo library (version 0x%x) with this library (version 0x%x)",
               version, ZO_VERSION);
    z_ptr = nullptr;
    parent = nullptr;
    isWidget = false;
    signalsBlockedFlag = false;
    beingDestroyed = false;
    isDeletingChildren = false;
    sendsChildEvents = true;
    receivesChildEvents = true;
    isWindowObject = false;
    unused = 0;
    postedEvents = 0;
    dynamicMeta = nullptr;
    connectedSignals[0].store(0, std::memory_order_relaxed);
    connectedSignals[1].store(0, std::memory_order_relaxed);
}

ZObjectPrivate::~ZObjectPrivate()
{
    if (extraData && !extraData->runningTimers.empty()) {
        if (ZAbstractEventDispatcher *dispatcher = threadData ? threadData->eventDispatcher.loadAcquire() : nullptr)
            dispatcher->unregisterTimers(z_ptr);
        for (int id : extraData->runningTimers)
            ZAbstractEventDispatcherPrivate::releaseTimerId(id);
    }
    if (postedEvents)
        ZCoreApplication::removePostedEvents(z_ptr, 0);
    if (threadData)
        threadData->deref();
    if (dynamicMeta)
        dynamicMeta->objectDestroyed(z_ptr);
    if (extraData) {
        for (ZObjectUserData *data : extraData->userData)
            delete data;
        for (void *list : extraData->pendingTimerLists)
            delete static_cast<ZList<ZAbstractEventDispatcher::TimerInfo> *>(list);
    }
    delete extraData;
}

ZObject::ZObject(ZObject *parent) : d_ptr(new ZObjectPrivate)
{
    d_ptr->z_ptr = this;
    init(parent);
}

ZObject::ZObject(ZObjectPrivate &dd, ZObject *parent) : d_ptr(&dd)
{
    d_ptr->z_ptr = this;
    if (parent && dd.isWidget) {
        // The widget layer sends its own child events.
        d_ptr->parent = parent;
        dd.threadData = ZThreadData::current();
        dd.threadData->ref();
        parent->d_func()->children.append(this);
        zo_addObject(this);
        return;
    }
    init(parent);
}

void ZObject::init(ZObject *parent)
{
    Z_D(ZObject);
    d->threadData = ZThreadData::current();
    d->threadData->ref();
    if (parent) {
        ZObjectPrivate *pd = parent->d_func();
        if (pd->threadData != d->threadData) {
            zWarning("ZObject: Cannot create children for a parent that is in a different thread.\n"
                     "(Parent is %s(%p), parent's thread is %s(%p), current thread is %s(%p)",
                     parent->metaObject()->className(), static_cast<void *>(parent), "ZThread",
                     static_cast<void *>(pd->threadData), "ZThread",
                     static_cast<void *>(d->threadData));
            parent = nullptr;
        }
        if (parent) {
            try {
                setParent(parent);
            } catch (...) {
                // A child-added handler threw: no destructor will run, so the parent must
                // not keep this half-made object, nor the object its data.
                if (d->parent)
                    d->parent->d_func()->children.removeAll(this);
                d->threadData->deref();
                d->threadData = nullptr;
                delete d_ptr;
                throw;
            }
        }
    }
    zo_addObject(this);
}

ZObject::~ZObject()
{
    Z_D(ZObject);
    d->destroying.store(true, std::memory_order_release);
    d->beingDestroyed = true;
    d->signalsBlockedFlag = false;

    if (ZoSharedPointer::ExternalRefCountData *shared = d->sharedRefcount.loadAcquire()) {
        if (shared->strongref.load() > 0)
            zWarning("ZObject: shared ZObject was deleted directly. The program is malformed and may crash.");
        ZoSharedPointer::ExternalRefCountData::trackedObjectDestroyed(d->sharedRefcount);
    }

    if (!d->isWidget && d->isSignalConnected(0)) {
        try {
            destroyed(this);
        } catch (...) {
            // The connections are still in place, so going on with the destruction is unsafe.
            zWarning("Detected an unexpected exception in ~ZObject while emitting destroyed().");
            std::terminate();
        }
    }

    if (d->declarativeData) {
        if (d->declarativeData->ownedByZml1) {
            if (ZAbstractDeclarativeData::destroyed_zml1)
                ZAbstractDeclarativeData::destroyed_zml1(d->declarativeData, this);
        } else if (ZAbstractDeclarativeData::destroyed) {
            ZAbstractDeclarativeData::destroyed(d->declarativeData, this);
        }
    }

    if (d->currentSender) {
        d->currentSender->ref = 0;
        d->currentSender = nullptr;
    }

    // Always, under the lock: another thread may be cutting an incoming record right now.
    extern void zo_disconnectDyingObject(ZObjectPrivate *);
    zo_disconnectDyingObject(d);

    if (!d->children.isEmpty())
        d->deleteChildren();

    zo_removeObject(this);

    if (d->parent)
        d->setParent_helper(nullptr);

    delete d_ptr;
}

void ZObjectPrivate::deleteChildren()
{
    Z_ASSERT_X(!isDeletingChildren, "ZObjectPrivate::deleteChildren()",
               "isDeletingChildren already set, did this function recurse?");
    isDeletingChildren = true;
    // A child's destructor may delete siblings or add children: read the count each pass.
    for (int i = 0; i < children.count(); ++i) {
        currentChildBeingDeleted = children.at(i);
        children[i] = nullptr;
        delete currentChildBeingDeleted;
    }
    children.clear();
    currentChildBeingDeleted = nullptr;
    isDeletingChildren = false;
}

void ZObjectPrivate::setParent_helper(ZObject *o)
{
    Z_Z(ZObject);
    if (o == parent)
        return;
    if (parent) {
        ZObjectPrivate *parentD = parent->d_func();
        if (parentD->isDeletingChildren && beingDestroyed
            && parentD->currentChildBeingDeleted == z) {
            // The parent already cleared our slot.
        } else {
            const int index = parentD->children.indexOf(z);
            if (parentD->isDeletingChildren) {
                parentD->children[index] = nullptr;
            } else {
                parentD->children.removeAt(index);
                if (sendsChildEvents && parentD->receivesChildEvents) {
                    ZChildEvent e(ZEvent::ChildRemoved, z);
                    ZCoreApplication::sendEvent(parent, &e);
                }
            }
        }
    }
    parent = o;
    if (parent) {
        if (threadData != parent->d_func()->threadData) {
            zWarning("ZObject::setParent: Cannot set parent, new parent is in a different thread");
            parent = nullptr;
            return;
        }
        parent->d_func()->children.append(z);
        // Widgets send their own child events.
        if (sendsChildEvents && parent->d_func()->receivesChildEvents && !isWidget) {
            ZChildEvent e(ZEvent::ChildAdded, z);
            ZCoreApplication::sendEvent(parent, &e);
        }
    }
    if (!beingDestroyed && !isDeletingChildren && declarativeData
        && ZAbstractDeclarativeData::parentChanged)
        ZAbstractDeclarativeData::parentChanged(declarativeData, z, o);
}

void ZObject::setParent(ZObject *parent)
{
    Z_D(ZObject);
    Z_ASSERT(!d->isWidget);
    d->setParent_helper(parent);
}

ZString ZObject::objectName() const
{
    Z_D(const ZObject);
    return d->extraData ? d->extraData->objectName : ZString();
}

void ZObject::setObjectName(const ZString &name)
{
    Z_D(ZObject);
    ZObjectPrivate::ExtraData *extra = d->ensureExtraData();
    if (extra->objectName != name) {
        extra->objectName = name;
        objectNameChanged(extra->objectName, ZPrivateSignal());
    }
}

bool ZObject::blockSignals(bool block) noexcept
{
    Z_D(ZObject);
    const bool previous = d->signalsBlockedFlag;
    d->signalsBlockedFlag = block;
    return previous;
}

ZObject *zo_zFindChild_helper(const ZObject *parent, const ZString &name, const ZMetaObject &mo,
                              Zo::FindChildOptions options)
{
    if (!parent)
        return nullptr;
    const ZObjectList &children = parent->children();
    for (ZObject *obj : children) {
        if (mo.cast(obj) && (name.isNull() || obj->objectName() == name))
            return obj;
    }
    if (options & Zo::FindChildrenRecursively) {
        for (ZObject *child : children) {
            if (ZObject *obj = zo_zFindChild_helper(child, name, mo, options))
                return obj;
        }
    }
    return nullptr;
}

// Depth first, pre-order: a match, then its own matches, then the next sibling.
template <typename Matches>
static void findChildren(const ZObject *parent, const ZMetaObject &mo, ZList<void *> *list,
                         Zo::FindChildOptions options, const Matches &matches)
{
    for (ZObject *obj : parent->children()) {
        if (mo.cast(obj) && matches(obj))
            list->append(obj);
        if (options & Zo::FindChildrenRecursively)
            findChildren(obj, mo, list, options, matches);
    }
}

void zo_zFindChildren_helper(const ZObject *parent, const ZString &name, const ZMetaObject &mo,
                             ZList<void *> *list, Zo::FindChildOptions options)
{
    if (!parent || !list)
        return;
    findChildren(parent, mo, list, options,
                 [&name](ZObject *obj) { return name.isNull() || obj->objectName() == name; });
}

void zo_zFindChildren_helper(const ZObject *parent, const ZRegExp &re, const ZMetaObject &mo,
                             ZList<void *> *list, Zo::FindChildOptions options)
{
    if (!parent || !list)
        return;
    ZRegExp reCopy = re;
    findChildren(parent, mo, list, options,
                 [&reCopy](ZObject *obj) { return reCopy.indexIn(obj->objectName()) != -1; });
}

void ZObject::installEventFilter(ZObject *obj)
{
    Z_D(ZObject);
    if (!obj)
        return;
    if (d->threadData != obj->d_func()->threadData) {
        zWarning("ZObject::installEventFilter(): Cannot filter events for objects in a different thread.");
        return;
    }
    ZObjectPrivate::ExtraData *extra = d->ensureExtraData();
    extra->eventFilters.removeAll(nullptr);
    extra->eventFilters.removeAll(obj);
    extra->eventFilters.prepend(obj);
}

void ZObject::removeEventFilter(ZObject *obj)
{
    Z_D(ZObject);
    if (!d->extraData)
        return;
    ZList<ZPointer<ZObject>> &filters = d->extraData->eventFilters;
    for (int i = 0; i < filters.count(); ++i) {
        if (filters.at(i) == obj)
            filters[i] = nullptr;
    }
}

bool ZObject::event(ZEvent *e)
{
    switch (e->type()) {
    case ZEvent::Timer:
        timerEvent(static_cast<ZTimerEvent *>(e));
        return true;
    case ZEvent::ThreadChange: {
        // Timers leave the old dispatcher keeping their ids; the queued call re-registers
        // them once the object runs in its new thread.
        ZAbstractEventDispatcher *dispatcher = d_func()->threadData->eventDispatcher.loadAcquire();
        if (dispatcher) {
            ZList<ZAbstractEventDispatcher::TimerInfo> timers = dispatcher->registeredTimers(this);
            if (!timers.isEmpty()) {
                dispatcher->unregisterTimers(this);
                auto *copy = new ZList<ZAbstractEventDispatcher::TimerInfo>(timers);
                if (ZMetaObject::invokeMethod(this, "_z_reregisterTimers", Zo::QueuedConnection,
                                              Z_ARG(void*, copy)))
                    d_func()->ensureExtraData()->pendingTimerLists.push_back(copy);
                else
                    delete copy;
            }
        }
        return true;
    }
    case ZEvent::DeferredDelete:
        zDeleteInEventHandler(this);
        return true;
    case ZEvent::MetaCall: {
        ZMetaCallEvent *mce = static_cast<ZMetaCallEvent *>(e);
        ZConnectionSenderSwitcher sw(this, const_cast<ZObject *>(mce->sender()), mce->signalId());
        mce->placeMetaCall(this);
        return true;
    }
    case ZEvent::ChildAdded:
    case ZEvent::ChildPolished:
    case ZEvent::ChildRemoved:
        childEvent(static_cast<ZChildEvent *>(e));
        return true;
    default:
        if (e->type() >= ZEvent::User) {
            customEvent(e);
            return true;
        }
        return false;
    }
}

bool ZObject::eventFilter(ZObject *, ZEvent *)
{
    return false;
}

void ZObject::timerEvent(ZTimerEvent *) {}
void ZObject::childEvent(ZChildEvent *) {}
void ZObject::customEvent(ZEvent *) {}
void ZObject::connectNotify(const ZMetaMethod &) {}
void ZObject::disconnectNotify(const ZMetaMethod &) {}

void ZObject::deleteLater()
{
    ZCoreApplication::postEvent(this, new ZDeferredDeleteEvent());
}

void zDeleteInEventHandler(ZObject *o)
{
    delete o;
}

ZObject *ZMetaObject::cast(ZObject *obj) const
{
    return const_cast<ZObject *>(cast(const_cast<const ZObject *>(obj)));
}

const ZObject *ZMetaObject::cast(const ZObject *obj) const
{
    if (obj) {
        for (const ZMetaObject *m = obj->metaObject(); m; m = m->d.superdata) {
            if (m == this)
                return obj;
        }
    }
    return nullptr;
}

int ZMetaObject::metacall(ZObject *object, Call cl, int idx, void **argv)
{
    return object->zo_metacall(cl, idx, argv);
}

ZoSharedPointer::ExternalRefCountData *ZoSharedPointer::ExternalRefCountData::getAndRef(const ZObject *obj)
{
    Z_ASSERT(obj);
    ZObjectPrivate *d = ZObjectPrivate::get(const_cast<ZObject *>(obj));
    return getAndRef(d->sharedRefcount, d->beingDestroyed);
}
