#ifndef ZO_TESTS_MUTEXPROBE_H
#define ZO_TESTS_MUTEXPROBE_H

// Reads a mutex's word and contention record from a test. Every load is an
// acquire, so the record's plain fields written by the thread that installed it
// are visible here.

#include "corelib/thread/zmutex.h"
#include "corelib/thread/zmutex_p.h"

namespace ZoTest {

struct MutexProbe : ZBasicMutex
{
    static ZMutexData *word(const ZBasicMutex &m) { return (m.*(&MutexProbe::d_ptr)).loadAcquire(); }
    static void setWord(ZBasicMutex &m, ZMutexData *d) { (m.*(&MutexProbe::d_ptr)).storeRelease(d); }
};

inline ZMutexData *mutexWord(const ZBasicMutex &m)
{
    return MutexProbe::word(m);
}

// The borrowed contention record, or null when none is attached.
inline ZMutexPrivate *mutexRecord(const ZBasicMutex &m)
{
    ZMutexData *d = mutexWord(m);
    return reinterpret_cast<zuintptr>(d) > 3 && !d->recursive ? static_cast<ZMutexPrivate *>(d) : nullptr;
}

// Threads registered as waiting in m's lock (for a recursive mutex, in its inner
// mutex). Records stay in the pool, so reading one just released is harmless.
inline int mutexWaiters(const ZBasicMutex &m)
{
    ZMutexData *w = mutexWord(m);
    if (reinterpret_cast<zuintptr>(w) > 3 && w->recursive)
        return mutexWaiters(static_cast<ZRecursiveMutexRecord *>(w)->mutex);
    ZMutexPrivate *d = mutexRecord(m);
    return d ? d->waiters.loadAcquire() : 0;
}

} // namespace ZoTest

#endif
