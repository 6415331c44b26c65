#ifndef ZABSTRACTEVENTDISPATCHER_P_H
#define ZABSTRACTEVENTDISPATCHER_P_H

#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/zobject_p.h"

class Z_CORE_EXPORT ZAbstractEventDispatcherPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZAbstractEventDispatcher)

public:
    ZAbstractEventDispatcherPrivate();
    ~ZAbstractEventDispatcherPrivate() override;

    // Most recently installed first. A removed filter leaves a null entry until the next
    // installation, so a running pass neither skips nor repeats filters.
    ZList<ZAbstractNativeEventFilter *> nativeFilters;

    // Set by a dispatcher that looks at its thread's posted events, under their list's mutex,
    // before every sleep: it needs one wake-up per sleep, not one per post.
    bool wakesOncePerSleep = false;
    // A post has woken the thread since it last found its queue empty. Guarded by the
    // mutex of the thread's posted-event list.
    bool postWakeUpSent = false;

    // Process-wide timer ids: fresh ones ascend from 1, released ones come back last-in
    // first-out. Lock-free from any thread.
    static int allocateTimerId();
    // Does nothing once the id list is gone (destructors running at library unload).
    static void releaseTimerId(int id);
};

#endif // ZABSTRACTEVENTDISPATCHER_P_H
