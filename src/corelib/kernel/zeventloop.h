#ifndef ZEVENTLOOP_H
#define ZEVENTLOOP_H

// A thread's event loop: runs the thread's dispatcher until told to exit. Loops nest; the
// innermost one is the one that processes events.

#include "corelib/global/zflags.h"
#include "corelib/kernel/zobject.h"

class ZEventLoopPrivate;
class ZEventLoopLockRecord;
class ZThread;

class Z_CORE_EXPORT ZEventLoop : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZEventLoop)

public:
    // Other bits are the dispatcher's own business.
    enum ProcessEventsFlag {
        ProcessAllEvents = 0x00,
        WaitForEvents = 0x04,   // the dispatcher may block until something arrives
        InEventLoopExec = 0x20  // the call comes from a running exec()
    };
    Z_DECLARE_FLAGS(ProcessEventsFlags, ProcessEventsFlag)

    explicit ZEventLoop(ZObject *parent = nullptr);
    ~ZEventLoop() override;

    // False when the thread has no dispatcher.
    bool processEvents(ProcessEventsFlags flags = ProcessAllEvents);
    // Passes without waiting until one processes nothing or maxTime ms have gone by;
    // always at least one pass.
    void processEvents(ProcessEventsFlags flags, int maxTime);

    int exec(ProcessEventsFlags flags = ProcessAllEvents);
    // Thread-safe: ends exec() after the dispatcher's current pass.
    void exit(int returnCode = 0);
    bool isRunning() const;

    // Thread-safe.
    void wakeUp();

    bool event(ZEvent *event) override;

public Z_SLOTS:
    void quit();
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZEventLoop::ProcessEventsFlags)

// Keeps a loop, a thread or the application from quitting while it lives; releasing the
// last locker of a target posts it a quit request. Lockers may live in any thread.
class Z_CORE_EXPORT ZEventLoopLocker
{
public:
    // Locks the application; an application object must exist.
    ZEventLoopLocker();
    explicit ZEventLoopLocker(ZEventLoop *loop);
    explicit ZEventLoopLocker(ZThread *thread);
    ~ZEventLoopLocker();

private:
    Z_DISABLE_COPY(ZEventLoopLocker)
    ZEventLoopLockRecord *p;
};

#endif // ZEVENTLOOP_H
