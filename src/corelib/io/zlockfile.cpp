// Lock files on POSIX.
//
// 1. The lock is taken by creating the file with O_CREAT|O_EXCL; the descriptor stays
//    open while the lock is held.
// 2. The file holds three lines: the holder's process id, its application name and its
//    host name.
// 3. POSIX lets anyone delete an open file, so age alone must not make a lock stale: on
//    the same host a lock is stale only when the recorded process is gone. A lock from
//    another host (a shared file system) is stale when older than the stale lock time.
// 4. Removal of a stale lock is serialised by a second lock file beside it (".rmlock").

#include "corelib/io/zlockfile.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/thread/zthread.h"
#include "corelib/time/zelapsedtimer.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class ZLockFilePrivate
{
public:
    explicit ZLockFilePrivate(const ZString &name) : fileName(name) {}

    ZLockFile::LockError tryLock_sys();
    bool removeLockFile() const;
    bool isApparentlyStale() const;

    ZString fileName;
    int fileHandle = -1;
    int staleLockTime = 30000;
    ZLockFile::LockError lockError = ZLockFile::NoError;
    bool isLocked = false;
};

namespace {

ZByteArray localHostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0)
        return ZByteArray();
    return ZByteArray(name);
}

bool writeAll(int fd, const ZByteArray &data)
{
    const char *p = data.constData();
    zint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

// The three lines of the file, without their line feeds; false when it cannot be read.
// Only the start of the file is read: a lock file is a few dozen bytes.
bool readLockLines(const ZString &fileName, ZByteArray lines[3])
{
    const int fd = ::open(fileName.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[4096];
    ssize_t total = 0;
    while (total < ssize_t(sizeof(buffer))) {
        const ssize_t n = ::read(fd, buffer + total, sizeof(buffer) - size_t(total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        total += n;
    }
    ::close(fd);
    ssize_t start = 0;
    for (int i = 0; i < 3; ++i) {
        ssize_t end = start;
        while (end < total && buffer[end] != '\n')
            ++end;
        lines[i] = ZByteArray(buffer + start, int(end - start));
        start = end < total ? end + 1 : end;
    }
    return true;
}

bool processIsGone(zint64 pid)
{
    if (pid <= 0 || pid > INT_MAX)
        return true;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

ZLockFile::LockError ZLockFilePrivate::tryLock_sys()
{
    const ZByteArray path = fileName.toLocal8Bit();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        switch (errno) {
        case EEXIST:
            return ZLockFile::LockFailedError;
        case EACCES:
        case EPERM:
        case EROFS:
            // Waiting cannot help: the folder does not let us create the file.
            return ZLockFile::AccessError;
        default:
            zWarning("Got unexpected locking error %d", errno);
            return ZLockFile::UnknownError;
        }
    }

    ZString appName;
    if (ZCoreApplication::instance())
        appName = zAppName();
    ZByteArray content = ZByteArray::number(zlonglong(ZCoreApplication::applicationPid()));
    content += '\n';
    content += appName.toUtf8();
    content += '\n';
    content += localHostName();
    content += '\n';
    if (!writeAll(fd, content) || ::fsync(fd) != 0) {
        // A file with partial content might never be recognised as stale: drop it.
        ::close(fd);
        ::unlink(path.constData());
        return ZLockFile::UnknownError;
    }
    fileHandle = fd;
    return ZLockFile::NoError;
}

bool ZLockFilePrivate::removeLockFile() const
{
    return ::unlink(fileName.toLocal8Bit().constData()) == 0;
}

bool ZLockFilePrivate::isApparentlyStale() const
{
    zint64 pid = 0;
    ZString hostName;
    ZString appName;
    ZByteArray lines[3];
    if (!readLockLines(fileName, lines) || lines[0].isEmpty() || lines[1].isEmpty())
        return false;
    pid = lines[0].toLongLong();
    if (pid <= 0 || staleLockTime <= 0)
        return false;

    const ZByteArray host = lines[2];
    if (host.isEmpty() || host == localHostName())
        return processIsGone(pid);

    struct stat st;
    if (::stat(fileName.toLocal8Bit().constData(), &st) != 0)
        return false;
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const zint64 ageMs = (zint64(now.tv_sec) - zint64(st.st_mtim.tv_sec)) * 1000
            + (zint64(now.tv_nsec) - zint64(st.st_mtim.tv_nsec)) / 1000000;
    return ageMs > staleLockTime;
}

ZLockFile::ZLockFile(const ZString &fileName) : d_ptr(new ZLockFilePrivate(fileName)) {}

ZLockFile::~ZLockFile()
{
    unlock();
    delete d_ptr;
}

bool ZLockFile::lock()
{
    return tryLock(-1);
}

bool ZLockFile::tryLock(int timeout)
{
    ZLockFilePrivate *d = d_ptr;
    ZElapsedTimer timer;
    if (timeout > 0)
        timer.start();
    int sleepTime = 100;
    for (;;) {
        d->lockError = d->tryLock_sys();
        switch (d->lockError) {
        case NoError:
            d->isLocked = true;
            return true;
        case AccessError:
        case UnknownError:
            return false;
        case LockFailedError:
            if (!d->isLocked && d->isApparentlyStale()) {
                ZLockFile rmlock(d->fileName + ZLatin1String(".rmlock"));
                if (rmlock.tryLock(0) && d->isApparentlyStale() && d->removeLockFile()) {
                    rmlock.unlock();
                    continue;
                }
            }
            break;
        }
        if (timeout == 0 || (timeout > 0 && timer.hasExpired(timeout)))
            return false;
        ZThread::msleep(static_cast<unsigned long>(sleepTime));
        if (sleepTime < 5000)
            sleepTime *= 2;
    }
}

void ZLockFile::unlock()
{
    ZLockFilePrivate *d = d_ptr;
    if (!d->isLocked)
        return;
    ::close(d->fileHandle);
    d->fileHandle = -1;
    d->removeLockFile();
    d->lockError = NoError;
    d->isLocked = false;
}

void ZLockFile::setStaleLockTime(int staleLockTime)
{
    d_ptr->staleLockTime = staleLockTime;
}

int ZLockFile::staleLockTime() const
{
    return d_ptr->staleLockTime;
}

bool ZLockFile::isLocked() const
{
    return d_ptr->isLocked;
}

ZLockFile::LockError ZLockFile::error() const
{
    return d_ptr->lockError;
}

bool ZLockFile::getLockInfo(zint64 *pid, ZString *hostname, ZString *appname) const
{
    ZByteArray lines[3];
    if (!readLockLines(d_ptr->fileName, lines) || lines[0].isEmpty() || lines[1].isEmpty())
        return false;
    const zint64 id = lines[0].toLongLong();
    if (pid)
        *pid = id;
    if (appname)
        *appname = ZString::fromUtf8(lines[1]);
    if (hostname)
        *hostname = ZString::fromUtf8(lines[2]);
    return id > 0;
}

bool ZLockFile::removeStaleLockFile()
{
    if (d_ptr->isLocked) {
        zWarning("removeStaleLockFile can only be called when not holding the lock");
        return false;
    }
    return d_ptr->removeLockFile();
}
