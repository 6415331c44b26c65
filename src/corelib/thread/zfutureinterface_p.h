#ifndef ZFUTUREINTERFACE_P_H
#define ZFUTUREINTERFACE_P_H

// The shared record behind every handle of one computation, and the call-outs it
// sends to its watchers.
//
// 1. Every call-out is sent with the record's mutex held, to the connections in the
//    order they connected; a receiver must not call back into the same future.
// 2. The state word and the progress numbers are written under the mutex but read
//    without it, so they are atomic.
// 3. A newly connected receiver first gets the current state replayed, then live
//    call-outs; nothing is lost or sent twice because both happen under the mutex.

#include "corelib/kernel/zcoreevent.h"
#include "corelib/text/zstring.h"
#include "corelib/thread/zatomic.h"
#include "corelib/thread/zexception.h"
#include "corelib/thread/zfutureinterface.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zresultstore.h"
#include "corelib/thread/zwaitcondition.h"
#include "corelib/time/zelapsedtimer.h"
#include "corelib/tools/zlist.h"

class ZRunnable;

class Z_CORE_EXPORT ZFutureCallOutEvent : public ZEvent
{
public:
    enum CallOutType {
        Started,
        Finished,
        Canceled,
        Paused,
        Resumed,
        Progress,
        ProgressRange,
        ResultsReady,
        CallOutTypeCount
    };

    explicit ZFutureCallOutEvent(CallOutType callOutType, int index1 = -1);
    ZFutureCallOutEvent(CallOutType callOutType, int index1, int index2);
    ZFutureCallOutEvent(CallOutType callOutType, int index1, const ZString &text);
    ~ZFutureCallOutEvent() override;

    // A fresh heap copy, never marked as posted.
    ZFutureCallOutEvent *clone() const;

    CallOutType callOutType;
    int index1;
    int index2;
    ZString text;

private:
    ZFutureCallOutEvent(CallOutType callOutType, int index1, int index2, const ZString &text);
};

// Receives the call-outs of the futures it is connected to.
class Z_CORE_EXPORT ZFutureCallOutInterface
{
public:
    virtual ~ZFutureCallOutInterface();
    // Runs in the reporting thread with the future's mutex held.
    virtual void deliverCallOut(const ZFutureCallOutEvent &callOutEvent) = 0;
    // Called once the interface has been removed from a future.
    virtual void callOutsDetached() = 0;
};

class Z_CORE_EXPORT ZFutureInterfaceRecord
{
public:
    explicit ZFutureInterfaceRecord(ZFutureInterfaceBase::State initialState);
    ~ZFutureInterfaceRecord();
    ZFutureInterfaceRecord(const ZFutureInterfaceRecord &) = delete;
    ZFutureInterfaceRecord &operator=(const ZFutureInterfaceRecord &) = delete;

    static ZFutureInterfaceRecord *get(const ZFutureInterfaceBase &future) { return future.d; }

    ZAtomicInt refCount;
    mutable ZAtomicInt refCountT;
    mutable ZMutex m_mutex;
    ZWaitCondition waitCondition;
    ZList<ZFutureCallOutInterface *> outputConnections;
    ZAtomicInt m_progressValue;
    ZAtomicInt m_progressMinimum;
    ZAtomicInt m_progressMaximum;
    ZAtomicInt state;
    ZElapsedTimer progressTime;
    ZWaitCondition pausedWaitCondition;
    ZoPrivate::ResultStoreBase m_results;
    bool manualProgress;
    int m_expectedResultCount;
    ZoPrivate::ExceptionStore m_exceptionStore;
    ZString m_progressText;
    ZRunnable *runnable;

    bool hasState(int flags) const { return (state.loadAcquire() & flags) != 0; }
    void setStateFlags(int flags) { state.fetchAndOrOrdered(flags); }
    void clearStateFlags(int flags) { state.fetchAndAndOrdered(~flags); }
    // One atomic step, so that no reader sees both or neither of the flags.
    void switchStateFlags(int clear, int set)
    {
        int current = state.loadAcquire();
        while (!state.testAndSetOrdered(current, (current & ~clear) | set, current)) {
        }
    }

    // Stores a larger progress value and says whether it is to be announced now: at most
    // once per 40 ms, except the first and the one that reaches the maximum.
    bool internal_updateProgress(int progress, const ZString &progressText = ZString());
    // For callers that already hold the mutex (call-out receivers).
    void internal_setThrottled(bool enable);

    void sendCallOut(const ZFutureCallOutEvent &callOut);
    void sendCallOuts(const ZFutureCallOutEvent &callOut1, const ZFutureCallOutEvent &callOut2);

    // Replays the current state to the interface, then keeps it informed.
    void connectOutputInterface(ZFutureCallOutInterface *iface);
    void disconnectOutputInterface(ZFutureCallOutInterface *iface);
};

#endif // ZFUTUREINTERFACE_P_H
