#ifndef ZMUTEX_P_H
#define ZMUTEX_P_H

// Records behind a contended or recursive ZMutex, and the process-wide pool
// of contention records. Not part of the public interface.

#include "corelib/thread/zmutex.h"
#include "corelib/tools/zfreelist_p.h"
#include "platform/event.h"

#include <atomic>

class ZMutexData
{
public:
    bool recursive;
    explicit ZMutexData(bool r = false) : recursive(r) {}
};

// Record of a contended non-recursive mutex, borrowed from the pool.
// refCount counts the locked mutex, each thread that holds the record, and
// the possiblyUnlocked flag while it is set.
class Z_CORE_EXPORT ZMutexPrivate : public ZMutexData
{
public:
    ZMutexPrivate();
    ~ZMutexPrivate();

    // waiters is offset by -BigNumber while an unlock decides whether to hand over.
    enum { BigNumber = 0x100000 };

    // Sleeps on the event; false on time-out or when there is no usable event.
    bool wait(int timeout = -1);
    void wakeUp() noexcept;

    // Creates the event again if an earlier attempt failed; false if it still fails.
    bool ensureEvent();

    // Takes a clean record from the pool with refCount 1; null once the pool is gone.
    static ZMutexPrivate *allocate();
    // Returns a clean record to the pool.
    void release();

    bool ref()
    {
        Z_ASSERT(refCount.load() >= 0);
        int c;
        do {
            c = refCount.load();
            if (c == 0) // already returned to the pool
                return false;
        } while (!refCount.testAndSetRelaxed(c, c + 1));
        Z_ASSERT(refCount.load() >= 0);
        return true;
    }
    void deref()
    {
        Z_ASSERT(refCount.load() >= 0);
        if (!refCount.deref())
            release();
        Z_ASSERT(refCount.load() >= 0);
    }

    ZAtomicInt refCount;
    int id;
    ZAtomicInt waiters;
    ZAtomicInt possiblyUnlocked;
    zp::EventHandle event;
};

// Record that a recursive ZMutex owns for its whole life.
class ZRecursiveMutexRecord : public ZMutexData
{
public:
    ZRecursiveMutexRecord() : ZMutexData(true), owner(nullptr), count(0) {}

    bool lock(int timeout);
    void unlock() noexcept;

    std::atomic<void *> owner; // thread id of the holder, null when free
    uint count;                // extra nested locks held by the owner
    ZMutex mutex;
};

// Pool layout: 16 + 128 + 1024 + 66671 = 67839 records at most.
struct ZMutexFreeListConstants : ZFreeListDefaultConstants
{
    enum { BlockCount = 4 };
    static constexpr int Sizes[BlockCount] = { 16, 128, 1024, 66671 };
};

typedef ZFreeList<ZMutexPrivate, ZMutexFreeListConstants> ZMutexFreeList;

// The process-wide pool; null after it was destroyed at exit.
Z_CORE_EXPORT ZMutexFreeList *zMutexFreeList();

// Identity of the calling thread as stored in a recursive mutex's owner.
Z_CORE_EXPORT void *zMutexCurrentThreadId() noexcept;

#endif
