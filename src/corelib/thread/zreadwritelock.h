#ifndef ZREADWRITELOCK_H
#define ZREADWRITELOCK_H

#include "corelib/global/zglobal.h"

class ZReadWriteLockPrivate;

// Many readers or one writer. Writers are preferred: once a writer waits, new
// readers queue behind it. In recursive mode a thread may take again the lock it
// holds (read after read, write after write), and must unlock as often.
class Z_CORE_EXPORT ZReadWriteLock
{
public:
    enum RecursionMode { NonRecursive, Recursive };

    explicit ZReadWriteLock(RecursionMode recursionMode = NonRecursive);
    ~ZReadWriteLock();

    void lockForRead();
    // Does not give way to waiting writers: succeeds unless a writer holds the lock.
    bool tryLockForRead();
    // timeout in milliseconds: 0 never sleeps, negative waits without limit.
    bool tryLockForRead(int timeout);

    void lockForWrite();
    bool tryLockForWrite();
    bool tryLockForWrite(int timeout);

    // Releases one read or write lock of the caller.
    void unlock();

private:
    Z_DISABLE_COPY(ZReadWriteLock)
    ZReadWriteLockPrivate *d;

    friend class ZReadWriteLockPrivate;
};

// Scoped guards. The word holds the lock's address with bit 0 set while held;
// a null lock makes a guard that does nothing. The two guards differ only in how
// they take the lock.
template <void (ZReadWriteLock::*Lock)()>
class ZReadWriteLockerBase
{
public:
    inline ~ZReadWriteLockerBase() { unlock(); }

    inline void unlock()
    {
        if (val && (val & zuintptr(1u)) == zuintptr(1u)) {
            val &= ~zuintptr(1u);
            readWriteLock()->unlock();
        }
    }

    inline void relock()
    {
        if (val && (val & zuintptr(1u)) == zuintptr(0u)) {
            (readWriteLock()->*Lock)();
            val |= zuintptr(1u);
        }
    }

    inline ZReadWriteLock *readWriteLock() const
    {
        return reinterpret_cast<ZReadWriteLock *>(val & ~zuintptr(1u));
    }

protected:
    inline ZReadWriteLockerBase(ZReadWriteLock *readWriteLock, const char *who)
        : val(reinterpret_cast<zuintptr>(readWriteLock))
    {
        Z_ASSERT_X((val & zuintptr(1u)) == zuintptr(0), who, "ZReadWriteLock pointer is misaligned");
        Z_UNUSED(who);
        relock();
    }

private:
    Z_DISABLE_COPY(ZReadWriteLockerBase)
    zuintptr val;
};

class ZReadLocker : public ZReadWriteLockerBase<&ZReadWriteLock::lockForRead>
{
public:
    inline explicit ZReadLocker(ZReadWriteLock *readWriteLock)
        : ZReadWriteLockerBase(readWriteLock, "ZReadLocker") {}
};

class ZWriteLocker : public ZReadWriteLockerBase<&ZReadWriteLock::lockForWrite>
{
public:
    inline explicit ZWriteLocker(ZReadWriteLock *readWriteLock)
        : ZReadWriteLockerBase(readWriteLock, "ZWriteLocker") {}
};

#endif // ZREADWRITELOCK_H
