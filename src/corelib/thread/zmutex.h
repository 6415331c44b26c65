#ifndef ZMUTEX_H
#define ZMUTEX_H

#include "corelib/global/zglobal.h"
#include "corelib/thread/zatomic.h"

class ZMutexData;

// A mutex is one word: 0 unlocked, 1 locked, or the address of a record
// (a borrowed contention record, or a recursive mutex's own record).
// No constructor: a zero-filled ZBasicMutex is unlocked, so it may live in
// static storage.
class Z_CORE_EXPORT ZBasicMutex
{
public:
    inline void lock()
    {
        if (!fastTryLock())
            lockInternal();
    }

    inline void unlock()
    {
        Z_ASSERT(d_ptr.load()); // unlocking an unlocked mutex
        if (!fastTryUnlock())
            unlockInternal();
    }

    // Never waits.
    bool tryLock() { return fastTryLock(); }

    bool isRecursive() const;

protected:
    inline bool fastTryLock()
    {
        return d_ptr.testAndSetAcquire(nullptr, dummyLocked());
    }
    inline bool fastTryLock(ZMutexData *&current)
    {
        return d_ptr.testAndSetAcquire(nullptr, dummyLocked(), current);
    }
    inline bool fastTryUnlock()
    {
        return d_ptr.testAndSetRelease(dummyLocked(), nullptr);
    }
    // On failure the word is read with acquire: the caller goes on to read the
    // record it holds, which another thread may have just installed.
    inline bool fastTryUnlock(ZMutexData *&current)
    {
        current = dummyLocked();
        return d_ptr._z_value.compare_exchange_strong(current, nullptr, std::memory_order_release,
                                                      std::memory_order_acquire);
    }

    void lockInternal();
    bool lockInternal(int timeout);
    void unlockInternal();

    static inline ZMutexData *dummyLocked()
    {
        return reinterpret_cast<ZMutexData *>(zuintptr(1));
    }

    ZAtomicPointer<ZMutexData> d_ptr;

    friend class ZMutexData;
    friend class ZRecursiveMutexRecord;
};

class Z_CORE_EXPORT ZMutex : public ZBasicMutex
{
public:
    enum RecursionMode { NonRecursive, Recursive };

    explicit ZMutex(RecursionMode mode = NonRecursive);
    ~ZMutex();

    void lock();
    // timeout in milliseconds: 0 never sleeps, negative waits without limit.
    bool tryLock(int timeout = 0);
    void unlock();

private:
    Z_DISABLE_COPY(ZMutex)
};

// Scoped guard. The word holds the mutex address with bit 0 set while locked.
class ZMutexLocker
{
public:
    inline explicit ZMutexLocker(ZBasicMutex *m)
    {
        Z_ASSERT_X((reinterpret_cast<zuintptr>(m) & zuintptr(1u)) == zuintptr(0),
                   "ZMutexLocker", "ZMutex pointer is misaligned");
        val = reinterpret_cast<zuintptr>(m);
        if (Z_LIKELY(m)) {
            static_cast<ZMutex *>(m)->lock();
            val |= 1;
        }
    }
    inline ~ZMutexLocker() { unlock(); }

    inline void unlock()
    {
        if ((val & zuintptr(1u)) == zuintptr(1u)) {
            val &= ~zuintptr(1u);
            mutex()->unlock();
        }
    }

    inline void relock()
    {
        if (val && (val & zuintptr(1u)) == zuintptr(0u)) {
            mutex()->lock();
            val |= zuintptr(1u);
        }
    }

    inline ZMutex *mutex() const
    {
        return reinterpret_cast<ZMutex *>(val & ~zuintptr(1u));
    }

private:
    Z_DISABLE_COPY(ZMutexLocker)
    zuintptr val;
};

#endif
