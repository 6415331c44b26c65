#ifndef ZMUTEXPOOL_H
#define ZMUTEXPOOL_H

#include "corelib/thread/zatomic.h"
#include "corelib/thread/zmutex.h"
#include "corelib/tools/zvarlengtharray.h"

// Maps any address to one of a fixed number of lazily created mutexes, so an
// object can be locked without carrying a mutex. Addresses that differ by a
// multiple of the size share a mutex. The pool owns its mutexes; it cannot be
// copied, so no two pools ever delete the same one.
class Z_CORE_EXPORT ZMutexPool
{
public:
    explicit ZMutexPool(ZMutex::RecursionMode recursionMode = ZMutex::NonRecursive, int size = 131);
    ~ZMutexPool();

    // Never null.
    inline ZMutex *get(const void *address)
    {
        const int index = int(zuint32(reinterpret_cast<zuintptr>(address)) % zuint32(mutexes.size()));
        ZMutex *m = mutexes[index].loadAcquire();
        if (m)
            return m;
        return createMutex(index);
    }

    // The process-wide pool of recursive mutexes; null once it is destroyed at exit.
    static ZMutexPool *instance();
    static ZMutex *globalInstanceGet(const void *address);

private:
    Z_DISABLE_COPY(ZMutexPool)
    ZMutex *createMutex(int index);

    ZVarLengthArray<ZAtomicPointer<ZMutex>, 131> mutexes;
    ZMutex::RecursionMode recursionMode;
};

#endif // ZMUTEXPOOL_H
