#ifndef ZLOCKFILE_H
#define ZLOCKFILE_H

#include "corelib/global/zglobal.h"

class ZString;
class ZLockFilePrivate;

// An exclusive lock on a name in the file system, shared by processes and threads: the
// lock is the file itself, created only when it does not exist yet. The file records
// the holder so that a lock left behind by a process that died can be taken over.
class Z_CORE_EXPORT ZLockFile
{
public:
    enum LockError {
        NoError = 0,
        LockFailedError = 1,
        AccessError = 2,
        UnknownError = 3
    };

    explicit ZLockFile(const ZString &fileName);
    ~ZLockFile();

    // Waits without end; do not call it on an object that holds its lock already.
    bool lock();
    // A negative time-out waits without end; 0 makes exactly one attempt.
    bool tryLock(int timeout = 0);
    void unlock();

    void setStaleLockTime(int staleLockTime);
    int staleLockTime() const;

    bool isLocked() const;
    bool getLockInfo(zint64 *pid, ZString *hostname, ZString *appname) const;
    bool removeStaleLockFile();
    LockError error() const;

private:
    ZLockFilePrivate *d_ptr;
    Z_DISABLE_COPY(ZLockFile)
};

#endif // ZLOCKFILE_H
