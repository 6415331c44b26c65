#ifndef ZEVENTDISPATCHER_WINRT_H
#define ZEVENTDISPATCHER_WINRT_H

// The event dispatcher of every thread on this platform. Timers run on the platform's
// thread-pool timers and come back as posted timer events; the main thread's dispatcher
// also runs the main view's queued platform callbacks. Socket and waitable-event
// notifiers are not supported here.

#include "corelib/kernel/zabstracteventdispatcher.h"

class ZEventDispatcherWinRTPrivate;

class Z_CORE_EXPORT ZEventDispatcherWinRT : public ZAbstractEventDispatcher
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZEventDispatcherWinRT)

public:
    explicit ZEventDispatcherWinRT(ZObject *parent = nullptr);
    ~ZEventDispatcherWinRT() override;

    // Without WaitForEvents one pass; with it, passes until one delivers posted events
    // or interrupt() is called. Other flags are ignored.
    bool processEvents(ZEventLoop::ProcessEventsFlags flags) override;
    bool hasPendingEvents() override;

    void registerSocketNotifier(ZSocketNotifier *notifier) override;
    void unregisterSocketNotifier(ZSocketNotifier *notifier) override;

    using ZAbstractEventDispatcher::registerTimer;
    void registerTimer(int timerId, int interval, Zo::TimerType timerType, ZObject *object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(ZObject *object) override;
    ZList<TimerInfo> registeredTimers(ZObject *object) const override;
    int remainingTime(int timerId) override;

    bool registerEventNotifier(ZWinEventNotifier *notifier) override;
    void unregisterEventNotifier(ZWinEventNotifier *notifier) override;

    // Both thread-safe.
    void wakeUp() override;
    void interrupt() override;
    void flush() override;

    void startingUp() override;
    void closingDown() override;

protected:
    ZEventDispatcherWinRT(ZEventDispatcherWinRTPrivate &dd, ZObject *parent);

    // Delivers the thread's posted events; true when there were any.
    virtual bool sendPostedEvents(ZEventLoop::ProcessEventsFlags flags);

    bool event(ZEvent *event) override;
};

#endif // ZEVENTDISPATCHER_WINRT_H
