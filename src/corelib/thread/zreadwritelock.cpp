// Read-write lock state machine, all under the private record's mutex:
//  1. accessCount 0 = free, n > 0 = n read locks, -n = the write lock n times.
//  2. A reader waits while a writer holds the lock or any writer waits (writer
//     preference); in recursive mode a thread that already reads never waits.
//  3. A writer waits while the count is not 0.
//  4. The release that frees the lock wakes one writer if any waits, else all
//     readers; woken threads re-test 2 or 3, so a wake-up is only a hint.
//  5. A timed try that runs out leaves the counts as they were.

#include "corelib/thread/zreadwritelock.h"
#include "corelib/thread/zreadwritelock_p.h"

#include "corelib/thread/zthread.h"

#include <climits>

static inline unsigned long waitTime(int timeout)
{
    return timeout < 0 ? ULONG_MAX : static_cast<unsigned long>(timeout);
}

static inline bool unlimited(unsigned long time)
{
    return time == ULONG_MAX;
}

bool ZReadWriteLockPrivate::takeNestedRead(void *self)
{
    if (!recursive)
        return false;
    ZHash<void *, int>::iterator it = currentReaders.find(self);
    if (it == currentReaders.end())
        return false;
    Z_ASSERT_X(accessCount < INT_MAX, "ZReadWriteLock::lockForRead()", "Overflow in lock counter");
    ++it.value();
    ++accessCount;
    return true;
}

bool ZReadWriteLockPrivate::takeNestedWrite(void *self)
{
    if (!recursive || currentWriter != self)
        return false;
    Z_ASSERT_X(accessCount > INT_MIN, "ZReadWriteLock::lockForWrite()", "Overflow in lock counter");
    --accessCount;
    return true;
}

void ZReadWriteLockPrivate::grantRead(void *self)
{
    if (recursive)
        currentReaders.insert(self, 1);
    Z_ASSERT_X(accessCount < INT_MAX, "ZReadWriteLock::lockForRead()", "Overflow in lock counter");
    ++accessCount;
}

void ZReadWriteLockPrivate::grantWrite(void *self)
{
    if (recursive)
        currentWriter = self;
    --accessCount;
}

bool ZReadWriteLockPrivate::lockForRead(unsigned long time)
{
    void *self = recursive ? ZThread::currentThreadId() : nullptr;
    if (takeNestedRead(self))
        return true;
    while (accessCount < 0 || waitingWriters) {
        ++waitingReaders;
        const bool woken = readerCond.wait(&mutex, time);
        --waitingReaders;
        if (!woken && !unlimited(time))
            return false;
    }
    grantRead(self);
    return true;
}

bool ZReadWriteLockPrivate::tryLockForReadNow()
{
    void *self = recursive ? ZThread::currentThreadId() : nullptr;
    if (takeNestedRead(self))
        return true;
    if (accessCount < 0)
        return false;
    grantRead(self);
    return true;
}

bool ZReadWriteLockPrivate::lockForWrite(unsigned long time)
{
    void *self = recursive ? ZThread::currentThreadId() : nullptr;
    if (takeNestedWrite(self))
        return true;
    while (accessCount != 0) {
        ++waitingWriters;
        const bool woken = writerCond.wait(&mutex, time);
        --waitingWriters;
        if (!woken && !unlimited(time)) {
            // The release may have picked this writer just as its time ran out: pass
            // the wake-up on, or the others would sleep on a free lock.
            if (accessCount == 0) {
                if (waitingWriters)
                    writerCond.wakeOne();
                else if (waitingReaders)
                    readerCond.wakeAll();
            }
            return false;
        }
    }
    grantWrite(self);
    return true;
}

bool ZReadWriteLockPrivate::tryLockForWriteNow()
{
    void *self = recursive ? ZThread::currentThreadId() : nullptr;
    if (takeNestedWrite(self))
        return true;
    if (accessCount != 0)
        return false;
    grantWrite(self);
    return true;
}

ZReadWriteLock::ZReadWriteLock(RecursionMode recursionMode)
    : d(new ZReadWriteLockPrivate(recursionMode == Recursive))
{
}

ZReadWriteLock::~ZReadWriteLock()
{
    delete d;
}

void ZReadWriteLock::lockForRead()
{
    ZMutexLocker locker(&d->mutex);
    d->lockForRead(ULONG_MAX);
}

bool ZReadWriteLock::tryLockForRead()
{
    ZMutexLocker locker(&d->mutex);
    return d->tryLockForReadNow();
}

bool ZReadWriteLock::tryLockForRead(int timeout)
{
    ZMutexLocker locker(&d->mutex);
    return d->lockForRead(waitTime(timeout));
}

void ZReadWriteLock::lockForWrite()
{
    ZMutexLocker locker(&d->mutex);
    d->lockForWrite(ULONG_MAX);
}

bool ZReadWriteLock::tryLockForWrite()
{
    ZMutexLocker locker(&d->mutex);
    return d->tryLockForWriteNow();
}

bool ZReadWriteLock::tryLockForWrite(int timeout)
{
    ZMutexLocker locker(&d->mutex);
    return d->lockForWrite(waitTime(timeout));
}

void ZReadWriteLock::unlock()
{
    ZMutexLocker locker(&d->mutex);
    Z_ASSERT_X(d->accessCount != 0, "ZReadWriteLock::unlock()", "Cannot unlock an unlocked lock");
    if (d->accessCount == 0)
        return;

    bool released;
    if (d->accessCount > 0) {
        if (d->recursive) {
            ZHash<void *, int>::iterator it = d->currentReaders.find(ZThread::currentThreadId());
            if (it != d->currentReaders.end() && --it.value() <= 0)
                d->currentReaders.erase(it);
        }
        released = --d->accessCount == 0;
    } else {
        released = ++d->accessCount == 0;
        if (released)
            d->currentWriter = nullptr;
    }

    if (released) {
        if (d->waitingWriters)
            d->writerCond.wakeOne();
        else if (d->waitingReaders)
            d->readerCond.wakeAll();
    }
}
