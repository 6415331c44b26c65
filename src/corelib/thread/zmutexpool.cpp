#include "corelib/thread/zmutexpool.h"

#include "corelib/global/zglobalstatic.h"

Z_GLOBAL_STATIC_WITH_ARGS(ZMutexPool, globalMutexPool, (ZMutex::Recursive))

ZMutexPool::ZMutexPool(ZMutex::RecursionMode recursionMode, int size)
    : mutexes(size), recursionMode(recursionMode)
{
    Z_ASSERT_X(size > 0, "ZMutexPool", "a pool needs at least one mutex");
}

ZMutexPool::~ZMutexPool()
{
    for (int i = 0; i < mutexes.size(); ++i)
        delete mutexes[i].fetchAndStoreAcquire(nullptr);
}

ZMutex *ZMutexPool::createMutex(int index)
{
    ZMutex *newMutex = new ZMutex(recursionMode);
    ZMutex *current = nullptr;
    if (!mutexes[index]._z_value.compare_exchange_strong(current, newMutex, std::memory_order_release,
                                                         std::memory_order_acquire)) {
        // Another thread filled the slot first; nobody has seen ours.
        delete newMutex;
        return current;
    }
    return newMutex;
}

ZMutexPool *ZMutexPool::instance()
{
    return globalMutexPool();
}

ZMutex *ZMutexPool::globalInstanceGet(const void *address)
{
    ZMutexPool *pool = globalMutexPool();
    return pool ? pool->get(address) : nullptr;
}
