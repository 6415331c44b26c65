#include "corelib/thread/zthread.h"

#include <pthread.h>

static_assert(sizeof(pthread_t) <= sizeof(void *), "a thread id must fit in a pointer");

void *ZThread::currentThreadId() noexcept
{
    return reinterpret_cast<void *>(pthread_self());
}
