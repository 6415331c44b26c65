#ifndef ZFUTUREWATCHER_P_H
#define ZFUTUREWATCHER_P_H

#include "corelib/kernel/zobject_p.h"
#include "corelib/thread/zatomic.h"
#include "corelib/thread/zfutureinterface_p.h"
#include "corelib/thread/zfuturewatcher.h"
#include "corelib/tools/zlist.h"

class Z_CORE_EXPORT ZFutureWatcherBasePrivate : public ZObjectPrivate, public ZFutureCallOutInterface
{
    Z_DECLARE_PUBLIC(ZFutureWatcherBase)

public:
    ZFutureWatcherBasePrivate();
    ~ZFutureWatcherBasePrivate() override;

    // Producer's thread, future's mutex held: count, maybe throttle, and post a copy.
    void deliverCallOut(const ZFutureCallOutEvent &callOutEvent) override;
    void callOutsDetached() override;

    // Watcher's thread.
    void sendCallOutEvent(ZFutureCallOutEvent *event);

    ZList<ZFutureCallOutEvent *> pendingCallOutEvents; // owned; held back while paused
    ZAtomicInt pendingResultsReady;
    int maximumPendingResultsReady;
    ZAtomicInt resultAtConnected;
    bool finished;
};

#endif // ZFUTUREWATCHER_P_H
