// Mutex protocol, on the one word of ZBasicMutex:
//  1. 0 = unlocked, 1 = locked with nobody waiting, above 3 = a record.
//  2. The first thread that must wait installs a pooled ZMutexPrivate in the
//     word; waiters sleep on its auto-reset event.
//  3. Unlock with waiters hands the lock straight to one woken waiter: the word
//     keeps the record and never passes through 0.
//  4. Unlock with no waiters marks waiters with -BigNumber while it clears the
//     word, so no thread can start waiting meanwhile. A locker that meets the mark
//     retries rather than take the word: once another thread can own the mutex, the
//     unlocking thread must not touch it (the new owner may destroy it).
//  5. A waiter whose time ran out may have been chosen by an unlock anyway: it
//     sets possiblyUnlocked so the next locker picks up the pending signal.
//  6. Only records with an event are ever installed, so a hand-over signal is
//     never lost; without a usable record, untimed locks poll.

#include "corelib/thread/zmutex.h"
#include "corelib/thread/zmutex_p.h"

#include "corelib/global/zlogging.h"

#include <chrono>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

ZMutexFreeList *zMutexFreeList()
{
    // Never destroyed: pool workers and other static destructors still lock contended mutexes
    // while the process exits, after the library's own static objects are gone.
    static ZMutexFreeList *const list = new ZMutexFreeList;
    return list;
}

void *zMutexCurrentThreadId() noexcept
{
    static thread_local void *id = reinterpret_cast<void *>(zintptr(::syscall(SYS_gettid)));
    return id;
}

static inline bool isRecord(const ZMutexData *d)
{
    return reinterpret_cast<zuintptr>(d) > 3;
}

// Removes n waiters, first clearing an unlock's pending mark. Release, so that a
// locker that finds the mark gone also finds the word the unlock cleared before it.
static void removeWaiters(ZMutexPrivate *d, int n)
{
    int oldValue, newValue;
    do {
        oldValue = newValue = d->waiters.load();
        if (newValue < 0)
            newValue += ZMutexPrivate::BigNumber;
        newValue -= n;
    } while (!d->waiters.testAndSetRelease(oldValue, newValue));
}

// Pauses spent waiting for an uncontended holder before sleeping.
static const int SpinLimit = 64;

static inline void spinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Used only when no record with an event can be had (pool gone, events failing).
static void backOff()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// ----- ZMutexPrivate -----

ZMutexPrivate::ZMutexPrivate()
    : ZMutexData(false), refCount(0), id(0), waiters(0), possiblyUnlocked(0),
      event(zp::createEvent(zp::EventReset::Auto))
{
    if (!event)
        zWarning("ZMutexData::ZMutexData: Cannot create event");
}

ZMutexPrivate::~ZMutexPrivate()
{
    zp::closeEvent(event);
}

bool ZMutexPrivate::ensureEvent()
{
    if (!event)
        event = zp::createEvent(zp::EventReset::Auto);
    return event != nullptr;
}

bool ZMutexPrivate::wait(int timeout)
{
    return zp::waitForEvent(event, timeout < 0 ? -1 : timeout)
            == zp::WaitResult::Signalled;
}

void ZMutexPrivate::wakeUp() noexcept
{
    zp::setEvent(event);
}

ZMutexPrivate *ZMutexPrivate::allocate()
{
    ZMutexFreeList *list = zMutexFreeList();
    if (!list)
        return nullptr;
    const int i = list->next();
    ZMutexPrivate *d = &list->at(i);
    d->id = i;
    Z_ASSERT(d->refCount.load() == 0);
    Z_ASSERT(!d->recursive);
    Z_ASSERT(!d->possiblyUnlocked.load());
    Z_ASSERT(d->waiters.load() == 0);
    d->refCount.store(1);
    return d;
}

void ZMutexPrivate::release()
{
    Z_ASSERT(!recursive);
    Z_ASSERT(refCount.load() == 0);
    Z_ASSERT(!possiblyUnlocked.load());
    Z_ASSERT(waiters.load() == 0);
    if (ZMutexFreeList *list = zMutexFreeList())
        list->release(id);
}

// ----- ZRecursiveMutexRecord -----

bool ZRecursiveMutexRecord::lock(int timeout)
{
    void *self = zMutexCurrentThreadId();
    if (owner.load(std::memory_order_relaxed) == self) {
        ++count;
        Z_ASSERT_X(count != 0, "ZMutex::lock", "Overflow in recursion counter");
        return true;
    }
    bool success = true;
    if (timeout == -1)
        mutex.ZBasicMutex::lock();
    else
        success = mutex.tryLock(timeout);
    if (success)
        owner.store(self, std::memory_order_relaxed);
    return success;
}

void ZRecursiveMutexRecord::unlock() noexcept
{
    if (count > 0) {
        --count;
    } else {
        owner.store(nullptr, std::memory_order_relaxed);
        mutex.ZBasicMutex::unlock();
    }
}

// ----- ZBasicMutex -----

bool ZBasicMutex::isRecursive() const
{
    ZMutexData *d = d_ptr.loadAcquire();
    return isRecord(d) && d->recursive;
}

void ZBasicMutex::lockInternal()
{
    lockInternal(-1);
}

bool ZBasicMutex::lockInternal(int timeout)
{
    Z_ASSERT(!isRecursive());

    // Most holders let go within a few hundred cycles: waiting that long awake spares both
    // sides a sleep and a wake-up. Only while nobody sleeps on the mutex: once a waiter's
    // record is in the word, unlocks hand the lock to that waiter, never through 0.
    if (timeout != 0) {
        for (int spin = 0; spin < SpinLimit; ++spin) {
            spinPause();
            ZMutexData *current = d_ptr.load();
            if (!current) {
                if (fastTryLock())
                    return true;
            } else if (current != dummyLocked()) {
                break;
            }
        }
    }

    while (!fastTryLock()) {
        ZMutexData *copy = d_ptr.loadAcquire();
        if (!copy) // unlocked meanwhile
            continue;

        if (copy == dummyLocked()) {
            if (timeout == 0)
                return false;
            ZMutexPrivate *newD = ZMutexPrivate::allocate();
            if (!newD || !newD->ensureEvent()) {
                // A record without an event could swallow a hand-over.
                if (newD)
                    newD->deref();
                if (timeout > 0)
                    return false;
                backOff();
                continue;
            }
            if (d_ptr.testAndSetOrdered(dummyLocked(), newD)) {
                copy = newD; // its one reference now belongs to the locked mutex
            } else {
                newD->deref();
                continue;
            }
        }

        ZMutexPrivate *d = static_cast<ZMutexPrivate *>(copy);
        if (timeout == 0 && !d->possiblyUnlocked.load())
            return false;

        if (!d->ref()) // the record went back to the pool
            continue;

        if (d != d_ptr.loadAcquire()) { // unlocked, or the record now serves another mutex
            d->deref();
            continue;
        }

        // Register as a waiter. Meeting the mark of an unlock that found no waiter:
        // that unlock is about to clear the word, and until it has, the mutex is its.
        bool unlocking = false;
        int oldWaiters;
        do {
            oldWaiters = d->waiters.loadAcquire();
            if (oldWaiters == -ZMutexPrivate::BigNumber) {
                unlocking = true;
                break;
            }
        } while (!d->waiters.testAndSetAcquire(oldWaiters, oldWaiters + 1));

        if (unlocking) {
            d->deref();
            if (timeout == 0)
                return false;
            std::this_thread::yield();
            continue;
        }

        if (d != d_ptr.loadAcquire()) {
            Z_ASSERT(d->waiters.load() >= 1);
            d->waiters.deref();
            d->deref();
            continue;
        }

        if (d->wait(timeout)) {
            if (d->possiblyUnlocked.load() && d->possiblyUnlocked.testAndSetRelaxed(1, 0))
                d->deref();
            removeWaiters(d, 1);
            // The lock was handed to us; our reference now belongs to the locked mutex.
            Z_ASSERT(d == d_ptr.load());
            return true;
        }

        // Timed out (or the wait failed): a hand-over may still be on its way.
        removeWaiters(d, 1);
        if (!d->possiblyUnlocked.testAndSetRelaxed(0, 1))
            d->deref();
        if (timeout >= 0)
            return false;
        // An untimed lock never returns without the lock; try again.
    }
    Z_ASSERT(d_ptr.load());
    return true;
}

void ZBasicMutex::unlockInternal()
{
    ZMutexData *copy = d_ptr.loadAcquire();
    Z_ASSERT(copy);
    Z_ASSERT(copy != dummyLocked());
    Z_ASSERT(!isRecursive());

    ZMutexPrivate *d = static_cast<ZMutexPrivate *>(copy);

    if (d->waiters.fetchAndAddRelease(-ZMutexPrivate::BigNumber) == 0) {
        // Nobody waits, and the mark keeps newcomers from waiting. Clearing the word is
        // our last touch of the mutex; the rest is on the record, which we still hold.
        d_ptr.storeRelease(nullptr);
        if (d->possiblyUnlocked.load() && d->possiblyUnlocked.testAndSetRelaxed(1, 0))
            d->deref();
        removeWaiters(d, 0);
    } else {
        // Hand over: the word keeps the record, one waiter wakes owning the lock.
        removeWaiters(d, 0);
        d->wakeUp();
    }
    d->deref(); // the locked mutex's reference
}

// ----- ZMutex -----

ZMutex::ZMutex(RecursionMode mode)
{
    d_ptr.storeRelease(mode == Recursive ? new ZRecursiveMutexRecord : nullptr);
}

ZMutex::~ZMutex()
{
    ZMutexData *d = d_ptr.load();
    if (isRecord(d) && d->recursive) {
        delete static_cast<ZRecursiveMutexRecord *>(d);
    } else if (d) {
        if (d != dummyLocked() && static_cast<ZMutexPrivate *>(d)->possiblyUnlocked.load()
            && tryLock(0)) {
            // A timed-out waiter left the flag: the mutex was in fact free.
            unlock();
            return;
        }
        zWarning("ZMutex: destroying locked mutex");
    }
}

void ZMutex::lock()
{
    ZMutexData *current;
    if (fastTryLock(current))
        return;
    if (isRecord(current) && current->recursive)
        static_cast<ZRecursiveMutexRecord *>(current)->lock(-1);
    else
        lockInternal();
}

bool ZMutex::tryLock(int timeout)
{
    ZMutexData *current;
    if (fastTryLock(current))
        return true;
    if (isRecord(current) && current->recursive)
        return static_cast<ZRecursiveMutexRecord *>(current)->lock(timeout);
    return lockInternal(timeout);
}

void ZMutex::unlock()
{
    Z_ASSERT(d_ptr.load());
    ZMutexData *current;
    if (fastTryUnlock(current))
        return;
    if (isRecord(current) && current->recursive)
        static_cast<ZRecursiveMutexRecord *>(current)->unlock();
    else
        unlockInternal();
}
