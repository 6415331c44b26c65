#ifndef ZWAITCONDITION_H
#define ZWAITCONDITION_H

#include "corelib/global/zglobal.h"

#include <climits>

class ZMutex;
class ZWaitConditionPrivate;

class Z_CORE_EXPORT ZWaitCondition
{
public:
    ZWaitCondition();
    ~ZWaitCondition();

    // time in milliseconds; ULONG_MAX (and anything from 4294967295 up) waits without limit.
    // Releases mutex while asleep and holds it again on return; false on time-out.
    bool wait(ZMutex *mutex, unsigned long time = ULONG_MAX);

    void wakeOne();
    void wakeAll();

private:
    Z_DISABLE_COPY(ZWaitCondition)
    ZWaitConditionPrivate *d;
};

#endif
