#include "corelib/thread/zthread.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zcoreevent_p.h"
#include "corelib/kernel/zeventdispatcher_winrt.h"
#include "corelib/kernel/zeventloop.h"
#include "corelib/kernel/zeventloop_p.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/thread/zthread_p.h"
#include "corelib/thread/zthreadstorage.h"
#include "corelib/time/zelapsedtimer.h"

#include <pthread.h>
#include <system_error>
#include <unistd.h>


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

ZAtomicPointer<ZThread> ZThreadData::theMainThread;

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
    if (t)
        theMainThread.testAndSetOrdered(t, nullptr);
    delete t;

    // Events nobody will deliver any more: the receivers' counts must stay right,
    // and an event must not look for a queue that is going away.
    for (const ZPostEvent &pe : postEventList.entries) {
        if (!pe.event)
            continue;
        --ZObjectPrivate::get(pe.receiver)->postedEvents;
        ZEventAccess::setPosted(pe.event, false);
        delete pe.event;
    }
}

ZThreadData *ZThreadData::current(bool create)
{
    ZThreadData *data = static_cast<ZThreadData *>(pthread_getspecific(currentDataKey()));
    if (!data && create) {
        data = new ZThreadData; // its reference goes to the adopted thread's private
        // In the slot before the thread object exists, so that the object's own
        // construction finds this record and does not adopt the thread again.
        setCurrent(data);
        data->adopted = true;
        data->threadId.storeRelease(ZThread::currentThreadId());
        ZAdoptedThread *t = new ZAdoptedThread(data);
        // Point 4: the object's two holds are not counted, so the slot's
        // reference is the only one and the record ends with its thread.
        data->deref();
        data->deref();
        theMainThread.testAndSetOrdered(nullptr, t);
    }
    return data;
}

ZThreadData *ZThreadData::ofThread(ZThread *thread)
{
    Z_ASSERT_X(thread, "ZThread", "internal error");
    return ZThreadPrivate::get(thread)->threadData;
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

// ----- ZAdoptedThread -----

ZAdoptedThread::ZAdoptedThread(ZThreadData *data)
    : ZThread(*new ZThreadPrivate(data))
{
    Z_D(ZThread);
    d->running = true;
    d->finished = false;
    init();
}

ZAdoptedThread::~ZAdoptedThread() {}

void ZAdoptedThread::init()
{
    Z_D(ZThread);
    d->runtimeThreadId = std::this_thread::get_id();
}

void ZAdoptedThread::run()
{
    zFatal("ZAdoptedThread::run(): Internal error, this implementation should never be called.");
}

// ----- ZThreadPrivate -----

ZAtomicInt ZThreadPrivate::failThreadCreation;

ZThreadPrivate::ZThreadPrivate(ZThreadData *d)
    : threadData(d ? d : new ZThreadData)
{
}

ZThreadPrivate::~ZThreadPrivate()
{
    // A thread still running here was deleted under it (warned about): let it go.
    if (runtimeThread && running && !finished && runtimeThread->joinable())
        runtimeThread->detach();
    releaseRuntimeThread(std::move(runtimeThread));
    threadData->deref();
}

void ZThreadPrivate::releaseRuntimeThread(std::unique_ptr<std::thread> t)
{
    if (!t || !t->joinable())
        return;
    // Past its finish sequence the thread only leaves its record and ends, so the
    // join is short; without it a process that exits right after wait() could tear
    // down process-wide data under the thread's last steps.
    if (t->get_id() == std::this_thread::get_id())
        t->detach();
    else
        t->join();
}

void ZThreadPrivate::setPriority(ZThread::Priority prio)
{
    if (prio != priority)
        zWarning("ZThread::setPriority: Failed to set thread priority (not implemented)");
}

void ZThreadPrivate::start(ZThread *thr)
{
    ZThreadPrivate *d = thr->d_func();
    ZThreadData *data = ZThreadData::ofThread(thr);
    ZThreadData::setCurrent(data);
    data->threadId.storeRelease(ZThread::currentThreadId());

    ZThread::setTerminationEnabled(false);
    {
        ZMutexLocker locker(&d->mutex);
        // An exit() that came before the thread ran ends its first loop at once.
        data->quitRequested = d->exited;
    }
    if (ZAbstractEventDispatcher *dispatcher = data->eventDispatcher.loadAcquire())
        dispatcher->startingUp();
    else
        createEventDispatcher(data);

    thr->started(ZThread::ZPrivateSignal());
    ZThread::setTerminationEnabled(true);
    thr->run();
    finish(thr);
    // thr may be gone now. The record leaves the slot here rather than at the
    // end of the system thread, so that a restart of the object cannot meet a
    // late clean-up of this run.
    ZThreadData::clearCurrent();
}

void ZThreadPrivate::finish(ZThread *thr)
{
    ZThreadPrivate *d = thr->d_func();
    d->mutex.lock();
    d->finishing = true;
    d->priority = ZThread::InheritedPriority;
    ZThreadData *data = d->threadData;
    d->mutex.unlock();

    thr->finished(ZThread::ZPrivateSignal());
    ZCoreApplication::sendPostedEvents(nullptr, ZEvent::DeferredDelete);
    ZThreadStorageData::finish(&data->storageValues);

    d->mutex.lock();
    if (ZAbstractEventDispatcher *dispatcher = data->eventDispatcher.loadAcquire()) {
        data->eventDispatcher.storeRelease(nullptr);
        d->mutex.unlock();
        dispatcher->closingDown();
        delete dispatcher;
        d->mutex.lock();
    }

    d->running = false;
    d->finished = true;
    d->finishing = false;
    d->interruptionRequested = false;
    // The runtime thread object stays for the last waiter, a restart or the
    // destructor to join.
    d->runtimeThreadId = std::thread::id();
    d->threadDone.wakeAll();
    d->mutex.unlock();
}

// ----- ZThread -----

ZThread::ZThread(ZObject *parent)
    : ZObject(*new ZThreadPrivate, parent)
{
    Z_D(ZThread);
    d->threadData->thread.storeRelease(this);
}

ZThread::ZThread(ZThreadPrivate &dd, ZObject *parent)
    : ZObject(dd, parent)
{
    Z_D(ZThread);
    d->threadData->thread.storeRelease(this);
}

ZThread::~ZThread()
{
    Z_D(ZThread);
    ZMutexLocker locker(&d->mutex);
    if (d->finishing) {
        locker.unlock();
        wait();
        locker.relock();
    }
    if (d->running && !d->finished && !d->threadData->adopted)
        zWarning("ZThread: Destroyed while thread is still running");
    d->threadData->thread.storeRelease(nullptr);
}

ZThread *ZThread::currentThread()
{
    ZThreadData *data = ZThreadData::current();
    Z_ASSERT(data != nullptr);
    return data->thread.loadAcquire();
}

int ZThread::idealThreadCount() noexcept
{
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? int(n) : 1;
}

void ZThread::msleep(unsigned long msecs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(msecs));
}

void ZThread::sleep(unsigned long secs)
{
    msleep(secs * 1000);
}

void ZThread::usleep(unsigned long usecs)
{
    msleep(usecs / 1000 + 1);
}

void ZThread::yieldCurrentThread()
{
    msleep(1);
}

void ZThread::start(Priority priority)
{
    Z_D(ZThread);
    ZMutexLocker locker(&d->mutex);
    if (d->finishing) {
        locker.unlock();
        wait();
        locker.relock();
    }
    if (d->running)
        return;

    d->running = true;
    d->finished = false;
    d->exited = false;
    d->returnCode = 0;
    d->interruptionRequested = false;
    // The previous run's thread is past its finish sequence.
    ZThreadPrivate::releaseRuntimeThread(std::move(d->runtimeThread));

    int error = d->failThreadCreation.load();
    if (!error) {
        try {
            d->runtimeThread.reset(new std::thread(&ZThreadPrivate::start, this));
        } catch (const std::system_error &e) {
            error = e.code().value();
        }
    }
    if (error) {
        zErrnoWarning(error, "ZThread::start: Failed to create thread");
        d->running = false;
        d->finished = true;
        d->threadDone.wakeAll();
        return;
    }
    d->runtimeThreadId = d->runtimeThread->get_id();

    if (priority != NormalPriority && priority != InheritedPriority) {
        zWarning("ZThread::start: Failed to set thread priority (not implemented)");
        d->priority = NormalPriority;
    } else {
        d->priority = priority;
    }
}

void ZThread::terminate()
{
    Z_D(ZThread);
    ZMutexLocker locker(&d->mutex);
    if (!d->running)
        return;
    if (!d->terminationEnabled) {
        d->terminationPending = true;
        return;
    }
    // The thread cannot be stopped; it finishes, storage and dispatcher included,
    // when its own code ends.
    zWarning("ZThread::terminate: Terminate is not supported on WinRT");
}

void ZThread::setTerminationEnabled(bool enabled)
{
    ZThread *thr = currentThread();
    ZThreadPrivate *d = thr->d_func();
    ZMutexLocker locker(&d->mutex);
    d->terminationEnabled = enabled;
    if (enabled && d->terminationPending) {
        d->terminationPending = false;
        zWarning("ZThread::terminate: Terminate is not supported on WinRT");
    }
}

bool ZThread::wait(unsigned long time)
{
    Z_D(ZThread);
    ZMutexLocker locker(&d->mutex);
    if (d->runtimeThreadId == std::this_thread::get_id()) {
        zWarning("ZThread::wait: Thread tried to wait on itself");
        return false;
    }
    if (d->finished || !d->running)
        return true;

    ++d->waiterCount;
    if (time >= 4294967295UL) {
        while (!d->finished)
            d->threadDone.wait(&d->mutex);
    } else {
        ZElapsedTimer timer;
        timer.start();
        while (!d->finished) {
            const zint64 left = zint64(time) - timer.elapsed();
            if (left < 1)
                break;
            d->threadDone.wait(&d->mutex, (unsigned long)left);
        }
    }
    --d->waiterCount;

    const bool ret = d->finished;
    std::unique_ptr<std::thread> ended;
    if (ret && d->waiterCount == 0)
        ended = std::move(d->runtimeThread);
    locker.unlock();
    // Returns once the thread is really gone.
    ZThreadPrivate::releaseRuntimeThread(std::move(ended));
    return ret;
}

void ZThread::run()
{
    (void)exec();
}

int ZThread::exec()
{
    Z_D(ZThread);
    ZMutexLocker locker(&d->mutex);
    d->threadData->quitRequested = false;
    if (d->exited) {
        d->exited = false;
        return d->returnCode;
    }
    locker.unlock();

    ZEventLoop eventLoop;
    const int returnCode = eventLoop.exec();

    locker.relock();
    // An exit() that came between the check above and the loop's start made the
    // loop refuse to run; its code is the one asked for.
    const int result = d->exited ? d->returnCode : returnCode;
    d->exited = false;
    d->returnCode = -1;
    return result;
}

void ZThread::exit(int returnCode)
{
    Z_D(ZThread);
    ZMutexLocker locker(&d->mutex);
    d->exited = true;
    d->returnCode = returnCode;
    d->threadData->quitRequested = true;
    // The stack changes under the loops' own lock.
    ZMutexLocker stackLocker(ZEventLoopPrivate::loopStackMutex(d->threadData));
    for (ZEventLoop *loop : d->threadData->eventLoopStack)
        loop->exit(returnCode);
}

void ZThread::quit()
{
    exit();
}

bool ZThread::event(ZEvent *event)
{
    if (event->type() == ZEvent::Quit) {
        quit();
        return true;
    }
    return ZObject::event(event);
}

bool ZThread::isFinished() const
{
    Z_D(const ZThread);
    ZMutexLocker locker(&d->mutex);
    return d->finished || d->finishing;
}

bool ZThread::isRunning() const
{
    Z_D(const ZThread);
    ZMutexLocker locker(&d->mutex);
    return d->running && !d->finishing;
}

void ZThread::setPriority(Priority priority)
{
    Z_D(ZThread);
    ZMutexLocker locker(&d->mutex);
    if (!d->running) {
        zWarning("ZThread::setPriority: Cannot set priority, thread is not running");
        return;
    }
    d->setPriority(priority);
}

ZThread::Priority ZThread::priority() const
{
    Z_D(const ZThread);
    ZMutexLocker locker(&d->mutex);
    return Priority(d->priority & 0xffff);
}

void ZThread::setStackSize(uint stackSize)
{
    Z_D(ZThread);
    ZMutexLocker locker(&d->mutex);
    Z_ASSERT_X(!d->running, "ZThread::setStackSize",
               "cannot change stack size while the thread is running");
    d->stackSize = stackSize;
}

uint ZThread::stackSize() const
{
    Z_D(const ZThread);
    ZMutexLocker locker(&d->mutex);
    return d->stackSize;
}

void ZThread::requestInterruption()
{
    Z_D(ZThread);
    ZMutexLocker locker(&d->mutex);
    if (!d->running || d->finished || d->finishing)
        return;
    if (this == ZThreadData::theMainThread.loadAcquire()) {
        zWarning("ZThread::requestInterruption has no effect on the main thread");
        return;
    }
    d->interruptionRequested = true;
}

bool ZThread::isInterruptionRequested() const
{
    Z_D(const ZThread);
    ZMutexLocker locker(&d->mutex);
    if (!d->running || d->finished || d->finishing)
        return false;
    return d->interruptionRequested;
}

ZAbstractEventDispatcher *ZThread::eventDispatcher() const
{
    Z_D(const ZThread);
    return d->threadData->eventDispatcher.loadAcquire();
}

void ZThread::setEventDispatcher(ZAbstractEventDispatcher *eventDispatcher)
{
    Z_D(ZThread);
    if (d->threadData->eventDispatcher.loadAcquire()) {
        zWarning("ZThread::setEventDispatcher: An event dispatcher has already been created for this thread");
        return;
    }
    eventDispatcher->moveToThread(this);
    if (eventDispatcher->thread() == this)
        d->threadData->eventDispatcher.storeRelease(eventDispatcher);
    else
        zWarning("ZThread::setEventDispatcher: Could not move event dispatcher to target thread");
}

void ZThreadPrivate::createEventDispatcher(ZThreadData *data)
{
    ZAbstractEventDispatcher *dispatcher = new ZEventDispatcherWinRT;
    data->eventDispatcher.storeRelease(dispatcher);
    dispatcher->startingUp();
}
