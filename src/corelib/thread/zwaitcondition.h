#ifndef ZWAITCONDITION_H
#define ZWAITCONDITION_H

#include "corelib/global/zglobal.h"

#include <climits>

class ZMutex;
class ZReadWriteLock;
class ZWaitConditionPrivate;

class Z_CORE_EXPORT ZWaitCondition
{
public:
    ZWaitCondition();
    ~ZWaitCondition();

    // time in milliseconds; ULONG_MAX (and anything from 4294967295 up) waits without limit.
    // Releases mutex while asleep and holds it again on return; false on time-out.
    bool wait(ZMutex *mutex, unsigned long time = ULONG_MAX);
    // The same over a read-write lock: gives up one level of the caller's read or
    // write lock while asleep and takes the same kind again. Refuses an unlocked
    // lock and one write-locked more than once.
    bool wait(ZReadWriteLock *readWriteLock, unsigned long time = ULONG_MAX);

    void wakeOne();
    void wakeAll();

private:
    Z_DISABLE_COPY(ZWaitCondition)
    ZWaitConditionPrivate *d;
};

#endif
