// Delivery in the calling thread.
//
// 1. Every event reaches its receiver through the application object's virtual notify
//    (through ZEventDelivery, which the application object implements), never straight
//    from the queue: a GUI application overrides notify to see, and take, events before
//    the receiver and its filters do, and overrides compressEvent to merge its own kinds.
// 2. ZEventQueue::notify is the core application's notify; ZCoreApplication::notify is
//    it, and it also serves when no delivery is installed (a stand-in application object).
// 3. Without an application object nothing is delivered: sendEvent returns false.

#include "corelib/kernel/zeventqueue_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreevent_p.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/thread/zthread_p.h"

#include <cstdio>

ZEventQueue::Application &ZEventQueue::application()
{
    static Application app;
    return app;
}

bool ZEventQueue::sendEvent(ZObject *receiver, ZEvent *event)
{
    if (event)
        ZEventAccess::setSpontaneous(event, false);
    // Events travel only through an application object.
    return application().object ? notifyInternal(receiver, event) : false;
}

bool ZEventQueue::sendSpontaneousEvent(ZObject *receiver, ZEvent *event)
{
    if (event)
        ZEventAccess::setSpontaneous(event, true);
    return application().object ? notifyInternal(receiver, event) : false;
}

bool ZEventQueue::notifyInternal(ZObject *receiver, ZEvent *event)
{
    // Outside hooks (test tools, accessibility) may take the event first.
    bool result = false;
    void *cbdata[] = { receiver, event, &result };
    if (ZInternal::activateCallbacks(ZInternal::EventDeliveryCallback, cbdata))
        return result;

    // The loop level makes deferred deletions posted by a handler wait until it returns.
    ZThreadData *data = receiver && ZObjectPrivate::get(receiver)->threadData
                            ? ZObjectPrivate::get(receiver)->threadData
                            : ZThreadData::current();
    struct LevelRaiser
    {
        int &level;
        explicit LevelRaiser(int &l) : level(l) { ++level; }
        ~LevelRaiser() { --level; }
    } raise(data->loopLevel);
    ZEventDelivery *delivery = application().delivery;
    return delivery ? delivery->notify(receiver, event) : notify(receiver, event);
}

bool ZEventQueue::notify(ZObject *receiver, ZEvent *event)
{
    if (application().closing)
        return true;
    if (!receiver) {
        zWarning("ZCoreApplication::notify: Unexpected null receiver");
        return true;
    }
    checkReceiverThread(receiver);
    if (receiver->isWidgetType())
        return false;
    return notify_helper(receiver, event);
}

bool ZEventQueue::notify_helper(ZObject *receiver, ZEvent *event)
{
    if (sendThroughApplicationEventFilters(receiver, event))
        return true;
    if (sendThroughObjectEventFilters(receiver, event))
        return true;
    return receiver->event(event);
}

// Walks by index and reads the length each step: a filter may install or remove filters.
static bool sendThroughFilters(ZObject *owner, ZObject *receiver, ZEvent *event, const char *wrongThread)
{
    ZObjectPrivate *od = ZObjectPrivate::get(owner);
    for (int i = 0; od->extraData && i < od->extraData->eventFilters.count(); ++i) {
        ZObject *filter = od->extraData->eventFilters.at(i);
        if (!filter)
            continue;
        if (ZObjectPrivate::get(filter)->threadData != od->threadData) {
            zWarning("%s", wrongThread);
            continue;
        }
        if (filter->eventFilter(receiver, event))
            return true;
    }
    return false;
}

bool ZEventQueue::sendThroughApplicationEventFilters(ZObject *receiver, ZEvent *event)
{
    ZObject *app = application().object;
    if (!app || ZObjectPrivate::get(receiver)->threadData != ZObjectPrivate::get(app)->threadData)
        return false;
    return sendThroughFilters(app, receiver, event,
                              "ZCoreApplication: Application event filter cannot be in a different thread.");
}

bool ZEventQueue::sendThroughObjectEventFilters(ZObject *receiver, ZEvent *event)
{
    if (receiver == application().object)
        return false;
    return sendThroughFilters(receiver, receiver, event,
                              "ZCoreApplication: Object event filter cannot be in a different thread.");
}

void ZEventQueue::checkReceiverThread(ZObject *receiver)
{
#if defined(ZO_DEBUG)
    ZThreadData *current = ZThreadData::current();
    ZThreadData *owner = ZObjectPrivate::get(receiver)->threadData;
    if (owner && owner != current) {
        char text[512];
        std::snprintf(text, sizeof text,
                      "Cannot send events to objects owned by a different thread. Current thread %p. "
                      "Receiver '%s' (of type '%s') was created in thread %p",
                      static_cast<void *>(current->thread.loadAcquire()),
                      receiver->objectName().toLocal8Bit().constData(),
                      receiver->metaObject()->className(),
                      static_cast<void *>(owner->thread.loadAcquire()));
        zo_assert_x("ZCoreApplication::sendEvent", text, __FILE__, __LINE__);
    }
#else
    Z_UNUSED(receiver);
#endif
}
