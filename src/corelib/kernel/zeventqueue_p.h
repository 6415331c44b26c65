#ifndef ZEVENTQUEUE_P_H
#define ZEVENTQUEUE_P_H

// Synchronous delivery and the per-thread posted-event queues, behind the application
// object's static sendEvent/postEvent family. The application object installs itself as
// the holder of the application-wide filters and as the queue's ZEventDelivery. Without
// an application object nothing is delivered: sendEvent returns false, and a sweep drops
// the events it takes off the queue.

#include "corelib/global/zglobal.h"

#include <atomic>

class ZAbstractEventDispatcher;
class ZEvent;
class ZObject;
class ZPostEventList;
class ZThreadData;

// What the queue asks of the application object: the application's virtual notify and
// compressEvent, which a GUI application overrides.
class Z_CORE_EXPORT ZEventDelivery
{
public:
    virtual bool notify(ZObject *receiver, ZEvent *event) = 0;
    // Called under the list's mutex; true means the event was merged (and deleted).
    virtual bool compressEvent(ZEvent *event, ZObject *receiver, ZPostEventList *list) = 0;

protected:
    ~ZEventDelivery() = default;
};

class Z_CORE_EXPORT ZEventQueue
{
public:
    // What the application object plugs in while it exists; all null without one.
    // Atomic: posting threads read these while the application object comes and goes.
    struct Application
    {
        std::atomic<ZObject *> object{nullptr}; // holds the application-wide filters
        std::atomic<ZEventDelivery *> delivery{nullptr}; // null: the core notify, and no merging
        std::atomic<bool> closing{false};
    };
    static Application &application();

    // Delivery in the calling thread, which must be the receiver's.
    static bool sendEvent(ZObject *receiver, ZEvent *event);
    static bool sendSpontaneousEvent(ZObject *receiver, ZEvent *event);
    static bool notifyInternal(ZObject *receiver, ZEvent *event);
    // The core application's notify: the fallback of every application object.
    static bool notify(ZObject *receiver, ZEvent *event);
    static bool notify_helper(ZObject *receiver, ZEvent *event);
    static bool sendThroughApplicationEventFilters(ZObject *receiver, ZEvent *event);
    static bool sendThroughObjectEventFilters(ZObject *receiver, ZEvent *event);
    static void checkReceiverThread(ZObject *receiver);

    // Posting takes ownership of the event in every case; callable from any thread.
    static void postEvent(ZObject *receiver, ZEvent *event, int priority = 0);
    // Merges Timer (same id), DeferredDelete and Quit events for one receiver; true means
    // the event was deleted. Called under the list's mutex.
    static bool compressEvent(ZEvent *event, ZObject *receiver, ZPostEventList *list);
    // type 0 (or -1) means all types.
    static void sendPostedEvents(ZObject *receiver = nullptr, int eventType = 0);
    static void sendPostedEvents(ZObject *receiver, int eventType, ZThreadData *data);
    // Deletes queued events undelivered; works on the receiver's thread's list, or the
    // calling thread's without a receiver. Callable from any thread.
    static void removePostedEvents(ZObject *receiver, int eventType = 0);
    // For the destructor of a still-posted event, from whichever thread deletes it.
    static void removePostedEvent(ZEvent *event);
    static bool hasPendingEvents();
    // For a dispatcher that sleeps only after this: false when events wait in the calling
    // thread's queue; true when it is empty, and then the next post wakes the thread.
    static bool readyToSleep(ZAbstractEventDispatcher *dispatcher);
};

// Entries from startOffset to the end of the calling thread's list.
Z_CORE_EXPORT uint zGlobalPostedEventsCount();

#endif // ZEVENTQUEUE_P_H
