#ifndef ZTHREAD_H
#define ZTHREAD_H

#include "corelib/global/zglobal.h"

// Only the thread identity so far; the thread object itself (start, wait, the
// current thread's object and its per-thread data) is added on top of this.
class Z_CORE_EXPORT ZThread
{
public:
    // The calling thread's platform id as an opaque pointer-sized value, never null
    // and unique among running threads. Touches no per-thread record.
    static void *currentThreadId() noexcept;

private:
    ZThread() = delete;
};

#endif // ZTHREAD_H
