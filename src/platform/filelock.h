#ifndef ZP_FILELOCK_H
#define ZP_FILELOCK_H

// Cross-process file locks that the kernel releases when their holder dies: open-file
// description locks on a side lock file. Each open of the lock file is its own lock
// owner, so threads of one process exclude each other as processes do.
#include "platform/zplatformglobal.h"

namespace zp {

// Opens the lock file; with create it is made when missing, with exactly the given
// permission bits (not narrowed by the umask). -1 with errno set on failure.
ZP_EXPORT int openLockFile(const char *path, bool create, unsigned int mode);
// Waits until the whole file is locked, shared or exclusive; false with errno set.
// An exclusive lock needs a descriptor opened for writing (create = true).
ZP_EXPORT bool lockFile(int fd, bool exclusive);
// Closing the descriptor releases its lock.
ZP_EXPORT void closeLockFile(int fd);

} // namespace zp

#endif
