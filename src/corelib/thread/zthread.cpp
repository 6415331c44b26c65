#include "corelib/thread/zthread.h"

#include "corelib/thread/zthread_p.h"
#include "corelib/thread/zthreadstorage.h"

#include <pthread.h>

static_assert(sizeof(pthread_t) <= sizeof(void *), "a thread id must fit in a pointer");

void *ZThread::currentThreadId() noexcept
{
    return reinterpret_cast<void *>(pthread_self());
}

namespace {

void releaseAtThreadEnd(void *value);

// The slot is a pthread key rather than a thread_local so that its destructor
// runs after the thread's C++ thread_local destructors, which may still use
// the record, and runs again if a storage destructor adopts the thread anew.
pthread_key_t currentDataKey()
{
    static const pthread_key_t key = [] {
        pthread_key_t k;
        const int rc = pthread_key_create(&k, releaseAtThreadEnd);
        Z_ASSERT_X(rc == 0, "ZThreadData", "cannot create the per-thread key");
        Z_UNUSED(rc);
        return k;
    }();
    return key;
}

void releaseAtThreadEnd(void *value)
{
    // The system has already emptied the slot; put the record back so storage
    // destructors running now still find their thread's record.
    pthread_setspecific(currentDataKey(), value);
    ZThreadData::finishCurrentThread();
}

} // namespace

ZThreadData::ZThreadData(int initialRefCount)
    : _ref(initialRefCount)
{
}

ZThreadData::~ZThreadData()
{
    Z_ASSERT(_ref.load() == 0);
    // The record owns its thread object at the end; for an adopted thread the
    // releases its destruction makes find the count at 0 and destroy nothing.
    ZThread *t = thread.fetchAndStoreAcquire(nullptr);
    delete t;
}

ZThreadData *ZThreadData::current(bool create)
{
    ZThreadData *data = static_cast<ZThreadData *>(pthread_getspecific(currentDataKey()));
    if (!data && create) {
        data = new ZThreadData;
        // In the slot before anything else asks for this thread's record, so
        // that nothing adopts the thread twice.
        setCurrent(data);
        data->deref(); // the slot's reference is now the only one
        data->adopted = true;
        data->threadId.storeRelease(ZThread::currentThreadId());
    }
    return data;
}

void ZThreadData::setCurrent(ZThreadData *data)
{
    const pthread_key_t key = currentDataKey();
    ZThreadData *old = static_cast<ZThreadData *>(pthread_getspecific(key));
    if (old == data)
        return;
    // Empty the slot before the release, so a record being destroyed is never
    // reachable as current.
    pthread_setspecific(key, nullptr);
    if (old)
        old->deref();
    pthread_setspecific(key, data);
    if (data)
        data->ref();
}

void ZThreadData::finishCurrentThread()
{
    ZThreadData *data = current(false);
    if (!data)
        return;
    ZThreadStorageData::finish(&data->storageValues);
    clearCurrent();
}

void ZThreadData::ref()
{
    _ref.ref();
    Z_ASSERT(_ref.load() != 0);
}

void ZThreadData::deref()
{
    // A count driven below 0 (releases made while the record is being
    // destroyed) destroys nothing.
    if (_ref.fetchAndSubOrdered(1) == 1)
        delete this;
}
