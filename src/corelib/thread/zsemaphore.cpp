#include "corelib/thread/zsemaphore.h"

#include "corelib/thread/zmutex.h"
#include "corelib/thread/zwaitcondition.h"
#include "corelib/time/zelapsedtimer.h"

class ZSemaphorePrivate
{
public:
    explicit ZSemaphorePrivate(int n) : available(n) {}

    ZMutex mutex;
    ZWaitCondition cond;
    int available;
};

ZSemaphore::ZSemaphore(int n)
{
    Z_ASSERT_X(n >= 0, "ZSemaphore", "parameter 'n' must be non-negative");
    d = new ZSemaphorePrivate(n);
}

ZSemaphore::~ZSemaphore()
{
    delete d;
}

void ZSemaphore::acquire(int n)
{
    Z_ASSERT_X(n >= 0, "ZSemaphore::acquire", "parameter 'n' must be non-negative");
    ZMutexLocker locker(&d->mutex);
    while (n > d->available)
        d->cond.wait(locker.mutex());
    d->available -= n;
}

void ZSemaphore::release(int n)
{
    Z_ASSERT_X(n >= 0, "ZSemaphore::release", "parameter 'n' must be non-negative");
    ZMutexLocker locker(&d->mutex);
    d->available += n;
    d->cond.wakeAll();
}

int ZSemaphore::available() const
{
    ZMutexLocker locker(&d->mutex);
    return d->available;
}

bool ZSemaphore::tryAcquire(int n)
{
    Z_ASSERT_X(n >= 0, "ZSemaphore::tryAcquire", "parameter 'n' must be non-negative");
    ZMutexLocker locker(&d->mutex);
    if (n > d->available)
        return false;
    d->available -= n;
    return true;
}

bool ZSemaphore::tryAcquire(int n, int timeout)
{
    Z_ASSERT_X(n >= 0, "ZSemaphore::tryAcquire", "parameter 'n' must be non-negative");
    if (timeout < 0) {
        acquire(n);
        return true;
    }
    ZMutexLocker locker(&d->mutex);
    // The time-out covers the whole call, however often a release wakes us
    // without leaving enough.
    ZElapsedTimer timer;
    timer.start();
    while (n > d->available) {
        const zint64 remaining = zint64(timeout) - timer.elapsed();
        if (remaining <= 0)
            return false;
        if (!d->cond.wait(locker.mutex(), static_cast<unsigned long>(remaining)))
            return false;
    }
    d->available -= n;
    return true;
}
