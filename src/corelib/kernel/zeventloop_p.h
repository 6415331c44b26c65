#ifndef ZEVENTLOOP_P_H
#define ZEVENTLOOP_P_H

#include "corelib/kernel/zeventloop.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/thread/zatomic.h"

class ZAbstractEventDispatcher;
class ZMutex;
class ZThreadData;

class Z_CORE_EXPORT ZEventLoopPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZEventLoop)

public:
    ZEventLoopPrivate() : ZObjectPrivate(ZO_VERSION) {}
    ~ZEventLoopPrivate() override;

    ZAtomicInt quitLockCount{0};
    // 1 until exec() starts, so a loop that never ran reports not running.
    ZAtomicInt exitRequested{1};
    ZAtomicInt returnCode{-1};
    bool inExec = false;

    // Guards the thread's loop stack and loop level against ZThread::exit from other
    // threads.
    static ZMutex *loopStackMutex(ZThreadData *data);

    // Processes without waiting until nothing is left or maxTime ms have passed.
    static void processEventsFor(ZAbstractEventDispatcher *dispatcher,
                                 ZEventLoop::ProcessEventsFlags flags, int maxTime);
};

// What a ZEventLoopLocker holds.
class ZEventLoopLockRecord
{
public:
    enum Kind { EventLoop = 0, Thread = 1, Application = 2 };
    void *target;
    Kind kind;
};

#endif // ZEVENTLOOP_P_H
