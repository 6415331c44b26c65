#include "platform/filelock.h"
#include "platform/testhooks_p.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zp {

namespace {
std::atomic<int> g_lockFailure{0};
}

void setFileLockFails(int error)
{
    g_lockFailure.store(error);
}

int openLockFile(const char *path, bool create, unsigned int mode)
{
    if (!create)
        return ::open(path, O_RDONLY | O_CLOEXEC);
    int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
    if (fd != -1) {
        // The umask may have narrowed the mode; machine-wide files must stay readable.
        if (::fchmod(fd, mode_t(mode)) != 0) {
            const int saved = errno;
            ::close(fd);
            ::unlink(path);
            errno = saved;
            return -1;
        }
        return fd;
    }
    if (errno != EEXIST)
        return -1;
    return ::open(path, O_RDWR | O_CLOEXEC);
}

bool lockFile(int fd, bool exclusive)
{
    if (const int failure = g_lockFailure.load()) {
        errno = failure;
        return false;
    }
    struct flock fl = {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    int result;
    do {
        result = ::fcntl(fd, F_OFD_SETLKW, &fl);
    } while (result == -1 && errno == EINTR);
    return result == 0;
}

void closeLockFile(int fd)
{
    if (fd != -1)
        ::close(fd);
}

} // namespace zp
