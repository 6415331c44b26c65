#ifndef ZRUNNABLE_H
#define ZRUNNABLE_H

#include "corelib/global/zglobal.h"

// A task for a thread pool. An auto-deleted runnable (the default) is deleted by the
// pool once the last of its queue entries or worker hand-overs is done with it.
class ZRunnable
{
public:
    ZRunnable() : useCount(0) {}
    virtual ~ZRunnable() {}

    virtual void run() = 0;

    bool autoDelete() const { return useCount != -1; }
    // Change it only while no pool holds the runnable.
    void setAutoDelete(bool autoDelete) { useCount = autoDelete ? 0 : -1; }

private:
    friend class ZThreadPool;
    friend class ZThreadPoolPrivate;
    friend class ZThreadPoolThread;

    // -1: never deleted by a pool; otherwise the pools' holds, changed under the pool's lock.
    int useCount;

    Z_DISABLE_COPY(ZRunnable)
};

#endif // ZRUNNABLE_H
