#ifndef ZABSTRACTEVENTDISPATCHER_H
#define ZABSTRACTEVENTDISPATCHER_H

// The interface between a thread's event loop and the platform, and the native event
// filters that see platform messages before the framework does.

#include "corelib/kernel/zeventloop.h"
#include "corelib/text/zbytearray.h"

class ZAbstractEventDispatcherPrivate;
class ZSocketNotifier;
class ZThread;
class ZWinEventNotifier;

class Z_CORE_EXPORT ZAbstractNativeEventFilter
{
public:
    ZAbstractNativeEventFilter();
    // Leaves the calling thread's dispatcher, so destroy a filter in the thread whose
    // dispatcher holds it.
    virtual ~ZAbstractNativeEventFilter();

    // True when the message is consumed and must not be handled further.
    virtual bool handleNativeEvent(const ZByteArray &eventType, void *message, long *result) = 0;

private:
    Z_DISABLE_COPY(ZAbstractNativeEventFilter)
    void *d;
};

class Z_CORE_EXPORT ZAbstractEventDispatcher : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZAbstractEventDispatcher)

public:
    struct TimerInfo
    {
        int timerId;
        int interval;
        Zo::TimerType timerType;

        TimerInfo(int id, int i, Zo::TimerType t) : timerId(id), interval(i), timerType(t) {}
    };

    explicit ZAbstractEventDispatcher(ZObject *parent = nullptr);
    ~ZAbstractEventDispatcher() override;

    // The dispatcher of that thread, or of the calling thread for null (adopting it).
    static ZAbstractEventDispatcher *instance(ZThread *thread = nullptr);

    // True when events were processed.
    virtual bool processEvents(ZEventLoop::ProcessEventsFlags flags) = 0;
    virtual bool hasPendingEvents() = 0;

    virtual void registerSocketNotifier(ZSocketNotifier *notifier) = 0;
    virtual void unregisterSocketNotifier(ZSocketNotifier *notifier) = 0;

    int registerTimer(int interval, Zo::TimerType timerType, ZObject *object);
    int registerTimer(int interval, ZObject *object);
    void registerTimer(int timerId, int interval, ZObject *object);
    virtual void registerTimer(int timerId, int interval, Zo::TimerType timerType, ZObject *object) = 0;
    virtual bool unregisterTimer(int timerId) = 0;
    virtual bool unregisterTimers(ZObject *object) = 0;
    virtual ZList<TimerInfo> registeredTimers(ZObject *object) const = 0;
    virtual int remainingTime(int timerId) = 0;

    virtual bool registerEventNotifier(ZWinEventNotifier *notifier) = 0;
    virtual void unregisterEventNotifier(ZWinEventNotifier *notifier) = 0;

    virtual void wakeUp() = 0;
    virtual void interrupt() = 0;
    virtual void flush() = 0;

    virtual void startingUp();
    virtual void closingDown();

    void installNativeEventFilter(ZAbstractNativeEventFilter *filterObj);
    void removeNativeEventFilter(ZAbstractNativeEventFilter *filterObj);
    bool filterNativeEvent(const ZByteArray &eventType, void *message, long *result);
    bool filterEvent(void *message);

Z_SIGNALS:
    void aboutToBlock();
    void awake();

protected:
    ZAbstractEventDispatcher(ZAbstractEventDispatcherPrivate &dd, ZObject *parent);
};

#endif // ZABSTRACTEVENTDISPATCHER_H
