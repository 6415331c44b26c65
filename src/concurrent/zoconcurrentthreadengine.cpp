#include "concurrent/zoconcurrentthreadengine.h"

#include "corelib/thread/zfutureinterface.h"
#include "corelib/thread/zthreadpool.h"

namespace ZoConcurrent {

WorkerBarrier::WorkerBarrier()
    : m_count(0), semaphore(0)
{
}

WorkerBarrier::~WorkerBarrier() = default;

void WorkerBarrier::acquire()
{
    for (;;) {
        const int localCount = m_count.load();
        const int next = localCount >= 0 ? localCount + 1 : localCount - 1;
        if (m_count.testAndSetOrdered(localCount, next))
            return;
    }
}

int WorkerBarrier::release()
{
    for (;;) {
        const int localCount = m_count.load();
        if (localCount == -1) {
            if (m_count.testAndSetOrdered(-1, 0)) {
                semaphore.release();
                return 0;
            }
        } else if (localCount < 0) {
            if (m_count.testAndSetOrdered(localCount, localCount + 1))
                return -(localCount + 1);
        } else {
            if (m_count.testAndSetOrdered(localCount, localCount - 1))
                return localCount - 1;
        }
    }
}

void WorkerBarrier::wait()
{
    for (;;) {
        // Acquire: returning at 0 must see everything the last participant did.
        const int localCount = m_count.loadAcquire();
        if (localCount == 0)
            return;
        // A second waiter would find the count already negative.
        Z_ASSERT_X(localCount > 0, "zoconcurrentthreadengine", "localCount > 0");
        if (m_count.testAndSetOrdered(localCount, -localCount)) {
            semaphore.acquire();
            return;
        }
    }
}

int WorkerBarrier::count()
{
    return m_count.load();
}

bool WorkerBarrier::releaseIfNotLast()
{
    for (;;) {
        const int localCount = m_count.load();
        if (localCount == 1 || localCount == -1)
            return false;
        const int next = localCount < 0 ? localCount + 1 : localCount - 1;
        if (m_count.testAndSetOrdered(localCount, next))
            return true;
    }
}

ThreadEngineBase::ThreadEngineBase()
    : future(nullptr), pool(ZThreadPool::globalInstance())
{
    // The engine outlives each worker's run; its owner deletes it.
    setAutoDelete(false);
}

ThreadEngineBase::~ThreadEngineBase() = default;

void ThreadEngineBase::startSingleThreaded()
{
    start();
    while (threadFunction() != Finished)
        ;
    finish();
}

void ThreadEngineBase::startBlocking()
{
    start();
    workerBarrier.acquire();
    startThreads();

    bool throttled = false;
    try {
        while (threadFunction() == Throttle) {
            if (threadThrottleExit()) {
                throttled = true;
                break;
            }
        }
    } catch (const ZException &exception) {
        handleException(exception);
    } catch (...) {
        handleException(ZUnhandledException());
    }

    if (!throttled)
        workerBarrier.release();

    workerBarrier.wait();
    finish();
    exceptions.throwPossibleException();
}

void ThreadEngineBase::startThread()
{
    startThreadInternal();
}

void ThreadEngineBase::acquireBarrierSemaphore()
{
    workerBarrier.acquire();
}

bool ThreadEngineBase::isCanceled()
{
    return future ? future->isCanceled() : false;
}

void ThreadEngineBase::waitForResume()
{
    if (future)
        future->waitForResume();
}

bool ThreadEngineBase::isProgressReportingEnabled()
{
    return future != nullptr;
}

void ThreadEngineBase::setProgressValue(int progress)
{
    if (future)
        future->setProgressValue(progress);
}

void ThreadEngineBase::setProgressRange(int minimum, int maximum)
{
    if (future)
        future->setProgressRange(minimum, maximum);
}

bool ThreadEngineBase::shouldStartThread()
{
    return future ? !future->isPaused() : true;
}

bool ThreadEngineBase::shouldThrottleThread()
{
    return future ? future->isPaused() : false;
}

bool ThreadEngineBase::startThreadInternal()
{
    if (isCanceled())
        return false;

    workerBarrier.acquire();
    if (!pool->tryStart(this)) {
        workerBarrier.release();
        return false;
    }
    return true;
}

void ThreadEngineBase::startThreads()
{
    while (shouldStartThread() && startThreadInternal())
        ;
}

void ThreadEngineBase::threadExit()
{
    const bool asynchronous = future != nullptr;
    const bool lastThread = (workerBarrier.release() == 0);
    // The engine may be gone once a blocking waiter has been released: touch nothing after.
    if (lastThread && asynchronous)
        asyncFinish();
}

bool ThreadEngineBase::threadThrottleExit()
{
    return workerBarrier.releaseIfNotLast();
}

void ThreadEngineBase::run()
{
    if (isCanceled()) {
        threadExit();
        return;
    }

    startThreads();

    try {
        while (threadFunction() == Throttle) {
            // Not the last participant: leave, the others carry on.
            if (threadThrottleExit())
                return;
        }
    } catch (const ZException &exception) {
        handleException(exception);
    } catch (...) {
        handleException(ZUnhandledException());
    }

    threadExit();
}

void ThreadEngineBase::handleException(const ZException &exception)
{
    if (future) {
        future->reportException(exception);
    } else {
        ZMutexLocker locker(&exceptionsMutex);
        exceptions.setException(exception);
    }
}

} // namespace ZoConcurrent
