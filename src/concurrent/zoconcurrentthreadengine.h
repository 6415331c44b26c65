#ifndef ZOCONCURRENTTHREADENGINE_H
#define ZOCONCURRENTTHREADENGINE_H

#include "concurrent/zoconcurrent_global.h"
#include "corelib/thread/zatomic.h"
#include "corelib/thread/zexception.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zrunnable.h"
#include "corelib/thread/zsemaphore.h"

class ZFutureInterfaceBase;
class ZThreadPool;

namespace ZoConcurrent {

// Counts the participants of one engine run without a lock. The count is positive while
// nobody waits and held negative (-n) once the one waiting thread blocks on the semaphore.
class Z_CONCURRENT_EXPORT WorkerBarrier
{
public:
    WorkerBarrier();
    ~WorkerBarrier();

    void acquire();
    // Returns how many participants remain.
    int release();
    // Blocks until every participant has released; only one thread may wait at a time.
    void wait();
    int count();
    // False (and no change) when the caller is the last participant.
    bool releaseIfNotLast();

private:
    ZAtomicInt m_count;
    ZSemaphore semaphore;

    Z_DISABLE_COPY(WorkerBarrier)
};

enum ThreadFunctionResult { Throttle, Finished };

// Base of the iterating and running engines: fans the work out over a thread pool,
// lets workers leave on Throttle, and carries cancel, pause, progress and the first
// exception between the workers and the thread that waits.
class Z_CONCURRENT_EXPORT ThreadEngineBase : public ZRunnable
{
public:
    ThreadEngineBase();
    ~ThreadEngineBase() override;

    void startSingleThreaded();
    void startBlocking();
    void startThread();
    bool isCanceled();
    void waitForResume();
    bool isProgressReportingEnabled();
    void setProgressValue(int progress);
    void setProgressRange(int minimum, int maximum);
    void acquireBarrierSemaphore();

protected:
    virtual void start() {}
    virtual void finish() {}
    virtual ThreadFunctionResult threadFunction() { return Finished; }
    virtual bool shouldStartThread();
    virtual bool shouldThrottleThread();
    // Called once, by the last participant, when an asynchronous run completes.
    virtual void asyncFinish() = 0;

private:
    bool startThreadInternal();
    void startThreads();
    void threadExit();
    bool threadThrottleExit();
    void run() override;
    void handleException(const ZException &exception);

protected:
    // Null for blocking and single-threaded runs; not owned.
    ZFutureInterfaceBase *future;
    ZThreadPool *pool;
    WorkerBarrier workerBarrier;
    // Used only without a future.
    ZoPrivate::ExceptionStore exceptions;

private:
    // The store keeps only the first exception; workers may report at the same moment.
    ZMutex exceptionsMutex;
};

} // namespace ZoConcurrent

#endif // ZOCONCURRENTTHREADENGINE_H
