#ifndef ZREADWRITELOCK_P_H
#define ZREADWRITELOCK_P_H

// State of a ZReadWriteLock. Not part of the public interface.

#include "corelib/thread/zmutex.h"
#include "corelib/thread/zreadwritelock.h"
#include "corelib/thread/zwaitcondition.h"
#include "corelib/tools/zhash.h"

// Every field is guarded by mutex; threads sleep on the conditions with mutex released.
class ZReadWriteLockPrivate
{
public:
    explicit ZReadWriteLockPrivate(bool isRecursive) : recursive(isRecursive) {}

    static ZReadWriteLockPrivate *get(ZReadWriteLock *lock) { return lock->d; }

    // The access count read under the mutex: > 0 read-held, < 0 write-held, 0 free.
    int lockedAccessCount()
    {
        ZMutexLocker locker(&mutex);
        return accessCount;
    }

    // With mutex held. time is a wait-condition time (ULONG_MAX: no limit); false
    // only when a limited sleep ran out, with the counts as they were.
    bool lockForRead(unsigned long time);
    bool lockForWrite(unsigned long time);
    bool tryLockForReadNow();
    bool tryLockForWriteNow();

    ZMutex mutex;
    ZWaitCondition readerCond;
    ZWaitCondition writerCond;
    // n > 0: n read locks held (nested ones count); -n: the write lock held n times.
    int accessCount = 0;
    int waitingReaders = 0;
    int waitingWriters = 0;
    const bool recursive;
    // Kept in recursive mode only: the write-lock holder, and read locks per thread.
    void *currentWriter = nullptr;
    ZHash<void *, int> currentReaders;

private:
    bool takeNestedRead(void *self);
    bool takeNestedWrite(void *self);
    void grantRead(void *self);
    void grantWrite(void *self);
};

#endif // ZREADWRITELOCK_P_H
