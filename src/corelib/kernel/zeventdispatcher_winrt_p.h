#ifndef ZEVENTDISPATCHER_WINRT_P_H
#define ZEVENTDISPATCHER_WINRT_P_H

#include "corelib/kernel/zabstracteventdispatcher_p.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zeventdispatcher_winrt.h"
#include "corelib/tools/zhash.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace zp {
struct CoreDispatcher;
struct ThreadPoolTimer;
struct TimerFactory;
} // namespace zp

// Posted to the dispatcher itself; a zero-interval timer is a chain of these.
class Z_CORE_EXPORT ZZeroTimerEvent : public ZTimerEvent
{
public:
    explicit ZZeroTimerEvent(int timerId);
    ~ZZeroTimerEvent() override;
};

struct ZWinRTTimerRecord : public ZAbstractEventDispatcher::TimerInfo
{
    ZWinRTTimerRecord(int id, int interval, Zo::TimerType type, ZObject *obj)
        : TimerInfo(id, interval, type), object(obj)
    {
    }

    zuint64 targetTime = 0; // clock ms of the next expiry
    ZObject *object;        // not owned
    bool inEvent = false;   // a timer event of this record is being sent
    zp::ThreadPoolTimer *timer = nullptr; // null for zero intervals and failed arming
    zuint64 serial = 0;     // tells this record from a later one that reuses its id
};

class Z_CORE_EXPORT ZEventDispatcherWinRTPrivate : public ZAbstractEventDispatcherPrivate
{
    Z_DECLARE_PUBLIC(ZEventDispatcherWinRT)

public:
    ZEventDispatcherWinRTPrivate();
    ~ZEventDispatcherWinRTPrivate() override;

    // The timer table owns the records; it is touched only on the dispatcher's thread.
    ZHash<int, ZWinRTTimerRecord *> timerTable;
    zuint64 nextSerial = 0;
    // Read by the timer callbacks on the worker thread, hence handleMutex.
    ZHash<zp::ThreadPoolTimer *, ZWinRTTimerRecord *> handleTable;
    mutable std::mutex handleMutex;
    zp::TimerFactory *timerFactory = nullptr;
    zp::CoreDispatcher *coreDispatcher = nullptr;
    std::atomic<bool> interrupt{false};

    // The thread's wake-up: set by wakeUp() from any thread, consumed by a waiting pass.
    std::atomic<bool> wakeUpPending{false};
    std::mutex waitMutex;
    std::condition_variable waitCondition;

    void waitForWakeUp();
    void releaseRecord(ZWinRTTimerRecord *record);
    void releaseAllRecords();
    void timerElapsed(zp::ThreadPoolTimer *timer);
    // serial, when given, must be the record's: an expiry of a killed timer whose id was reused
    // is dropped.
    void deliverTimer(int timerId, const zuint64 *serial = nullptr);

    // The clock of target times and remainingTime, in ms.
    static zuint64 clockMsecs();
};

#endif // ZEVENTDISPATCHER_WINRT_P_H
