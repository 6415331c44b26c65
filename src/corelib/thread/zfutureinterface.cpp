#include "corelib/thread/zfutureinterface.h"
#include "corelib/thread/zfutureinterface_p.h"
#include "corelib/thread/zthreadpool.h"
#include "corelib/thread/zthreadpool_p.h"

#include <climits>

namespace {

// Progress call-outs go out at most once per this many milliseconds.
constexpr zint64 MaxProgressEmitsPerSecondInterval = 40;

} // namespace

// What a waiting thread tells the global thread pool, so that a blocked pool thread does
// not count against the pool's limit and a task still queued runs in the waiter instead.
// The pool is gone during exit; then there is nothing to tell.
namespace ZFuturePool {

static void releaseThread()
{
    if (ZThreadPool *pool = ZThreadPool::globalInstance())
        pool->releaseThread();
}

static void reserveThread()
{
    if (ZThreadPool *pool = ZThreadPool::globalInstance())
        pool->reserveThread();
}

static void stealRunnable(ZRunnable *runnable)
{
    if (!runnable)
        return;
    if (ZThreadPool *pool = ZThreadPool::globalInstance())
        ZThreadPoolPrivate::get(pool)->stealRunnable(runnable);
}

} // namespace ZFuturePool

// ---- call-out events and receivers

ZFutureCallOutEvent::ZFutureCallOutEvent(CallOutType callOutType, int index1)
    : ZFutureCallOutEvent(callOutType, index1, -1, ZString())
{
}

ZFutureCallOutEvent::ZFutureCallOutEvent(CallOutType callOutType, int index1, int index2)
    : ZFutureCallOutEvent(callOutType, index1, index2, ZString())
{
}

ZFutureCallOutEvent::ZFutureCallOutEvent(CallOutType callOutType, int index1, const ZString &text)
    : ZFutureCallOutEvent(callOutType, index1, -1, text)
{
}

ZFutureCallOutEvent::ZFutureCallOutEvent(CallOutType type, int i1, int i2, const ZString &t)
    : ZEvent(FutureCallOut), callOutType(type), index1(i1), index2(i2), text(t)
{
}

ZFutureCallOutEvent::~ZFutureCallOutEvent() = default;

ZFutureCallOutEvent *ZFutureCallOutEvent::clone() const
{
    // Not the copy constructor: that would carry over the posted mark of a queued original.
    return new ZFutureCallOutEvent(callOutType, index1, index2, text);
}

ZFutureCallOutInterface::~ZFutureCallOutInterface() = default;

// ---- the shared record

ZFutureInterfaceRecord::ZFutureInterfaceRecord(ZFutureInterfaceBase::State initialState)
    : refCount(1), refCountT(0), m_mutex(ZMutex::NonRecursive), m_progressValue(0),
      m_progressMinimum(0), m_progressMaximum(0), state(initialState), manualProgress(false),
      m_expectedResultCount(0), runnable(nullptr)
{
}

ZFutureInterfaceRecord::~ZFutureInterfaceRecord() = default;

bool ZFutureInterfaceRecord::internal_updateProgress(int progress, const ZString &progressText)
{
    if (m_progressValue.load() >= progress)
        return false;

    m_progressValue.store(progress);
    m_progressText = progressText;

    if (progressTime.isValid() && m_progressValue.load() != m_progressMaximum.load())
        if (progressTime.elapsed() < MaxProgressEmitsPerSecondInterval)
            return false;

    progressTime.start();
    return true;
}

void ZFutureInterfaceRecord::internal_setThrottled(bool enable)
{
    if (hasState(ZFutureInterfaceBase::Throttled) == enable)
        return;
    if (enable) {
        setStateFlags(ZFutureInterfaceBase::Throttled);
    } else {
        clearStateFlags(ZFutureInterfaceBase::Throttled);
        if (!hasState(ZFutureInterfaceBase::Paused))
            pausedWaitCondition.wakeAll();
    }
}

void ZFutureInterfaceRecord::sendCallOut(const ZFutureCallOutEvent &callOut)
{
    for (int i = 0; i < outputConnections.count(); ++i)
        outputConnections.at(i)->deliverCallOut(callOut);
}

void ZFutureInterfaceRecord::sendCallOuts(const ZFutureCallOutEvent &callOut1,
                                          const ZFutureCallOutEvent &callOut2)
{
    for (int i = 0; i < outputConnections.count(); ++i) {
        ZFutureCallOutInterface *iface = outputConnections.at(i);
        iface->deliverCallOut(callOut1);
        iface->deliverCallOut(callOut2);
    }
}

void ZFutureInterfaceRecord::connectOutputInterface(ZFutureCallOutInterface *iface)
{
    ZMutexLocker locker(&m_mutex);

    if (hasState(ZFutureInterfaceBase::Started)) {
        iface->deliverCallOut(ZFutureCallOutEvent(ZFutureCallOutEvent::Started));
        iface->deliverCallOut(ZFutureCallOutEvent(ZFutureCallOutEvent::ProgressRange,
                                                  m_progressMinimum.load(),
                                                  m_progressMaximum.load()));
        iface->deliverCallOut(ZFutureCallOutEvent(ZFutureCallOutEvent::Progress,
                                                  m_progressValue.load(), m_progressText));
    }

    for (ZoPrivate::ResultIteratorBase it = m_results.begin(); it != m_results.end();
         it.batchedAdvance()) {
        const int begin = it.resultIndex();
        iface->deliverCallOut(ZFutureCallOutEvent(ZFutureCallOutEvent::ResultsReady, begin,
                                                  begin + it.batchSize()));
    }

    if (hasState(ZFutureInterfaceBase::Paused))
        iface->deliverCallOut(ZFutureCallOutEvent(ZFutureCallOutEvent::Paused));
    if (hasState(ZFutureInterfaceBase::Canceled))
        iface->deliverCallOut(ZFutureCallOutEvent(ZFutureCallOutEvent::Canceled));
    if (hasState(ZFutureInterfaceBase::Finished))
        iface->deliverCallOut(ZFutureCallOutEvent(ZFutureCallOutEvent::Finished));

    outputConnections.append(iface);
}

void ZFutureInterfaceRecord::disconnectOutputInterface(ZFutureCallOutInterface *iface)
{
    ZMutexLocker locker(&m_mutex);
    const int index = outputConnections.indexOf(iface);
    if (index == -1)
        return;
    outputConnections.removeAt(index);
    iface->callOutsDetached();
}

// ---- handles

ZFutureInterfaceBase::ZFutureInterfaceBase(State initialState)
    : d(new ZFutureInterfaceRecord(initialState))
{
}

ZFutureInterfaceBase::ZFutureInterfaceBase(const ZFutureInterfaceBase &other) : d(other.d)
{
    d->refCount.ref();
}

ZFutureInterfaceBase::~ZFutureInterfaceBase()
{
    if (!d->refCount.deref())
        delete d;
}

ZFutureInterfaceBase &ZFutureInterfaceBase::operator=(const ZFutureInterfaceBase &other)
{
    // Reference the other record first: it may be our own.
    other.d->refCount.ref();
    if (!d->refCount.deref())
        delete d;
    d = other.d;
    return *this;
}

bool ZFutureInterfaceBase::refT() const
{
    return d->refCountT.ref();
}

bool ZFutureInterfaceBase::derefT() const
{
    return d->refCountT.deref();
}

// ---- producer side

void ZFutureInterfaceBase::reportStarted()
{
    ZMutexLocker locker(&d->m_mutex);
    if (d->hasState(Started | Canceled | Finished))
        return;
    d->state.storeRelease(Running | Started);
    d->sendCallOut(ZFutureCallOutEvent(ZFutureCallOutEvent::Started));
}

void ZFutureInterfaceBase::reportFinished()
{
    ZMutexLocker locker(&d->m_mutex);
    if (d->hasState(Finished))
        return;
    d->switchStateFlags(Running, Finished);
    d->waitCondition.wakeAll();
    d->sendCallOut(ZFutureCallOutEvent(ZFutureCallOutEvent::Finished));
}

void ZFutureInterfaceBase::reportCanceled()
{
    cancel();
}

void ZFutureInterfaceBase::cancel()
{
    ZMutexLocker locker(&d->m_mutex);
    if (d->hasState(Canceled))
        return;
    d->switchStateFlags(Paused, Canceled);
    d->waitCondition.wakeAll();
    d->pausedWaitCondition.wakeAll();
    d->sendCallOut(ZFutureCallOutEvent(ZFutureCallOutEvent::Canceled));
}

void ZFutureInterfaceBase::reportException(const ZException &exception)
{
    ZMutexLocker locker(&d->m_mutex);
    if (d->hasState(Canceled | Finished))
        return;
    d->m_exceptionStore.setException(exception);
    d->setStateFlags(Canceled);
    d->waitCondition.wakeAll();
    d->pausedWaitCondition.wakeAll();
    d->sendCallOut(ZFutureCallOutEvent(ZFutureCallOutEvent::Canceled));
}

void ZFutureInterfaceBase::reportResultsReady(int beginIndex, int endIndex)
{
    if (beginIndex == endIndex || d->hasState(Canceled | Finished))
        return;

    d->waitCondition.wakeAll();

    if (d->manualProgress) {
        d->sendCallOut(ZFutureCallOutEvent(ZFutureCallOutEvent::ResultsReady, beginIndex, endIndex));
        return;
    }

    if (d->internal_updateProgress(d->m_progressValue.load() + endIndex - beginIndex)) {
        d->sendCallOuts(ZFutureCallOutEvent(ZFutureCallOutEvent::Progress, d->m_progressValue.load(),
                                            d->m_progressText),
                        ZFutureCallOutEvent(ZFutureCallOutEvent::ResultsReady, beginIndex, endIndex));
    } else {
        d->sendCallOut(ZFutureCallOutEvent(ZFutureCallOutEvent::ResultsReady, beginIndex, endIndex));
    }
}

void ZFutureInterfaceBase::setRunnable(ZRunnable *runnable)
{
    d->runnable = runnable;
}

void ZFutureInterfaceBase::setFilterMode(bool enable)
{
    ZMutexLocker locker(&d->m_mutex);
    d->m_results.setFilterMode(enable);
}

void ZFutureInterfaceBase::setProgressRange(int minimum, int maximum)
{
    ZMutexLocker locker(&d->m_mutex);
    d->m_progressMinimum.store(minimum);
    d->m_progressMaximum.store(maximum);
    d->sendCallOut(ZFutureCallOutEvent(ZFutureCallOutEvent::ProgressRange, minimum, maximum));
}

void ZFutureInterfaceBase::setProgressValue(int progressValue)
{
    setProgressValueAndText(progressValue, ZString());
}

void ZFutureInterfaceBase::setProgressValueAndText(int progressValue, const ZString &progressText)
{
    ZMutexLocker locker(&d->m_mutex);
    // Even a value that is refused stops results from moving the progress on their own.
    d->manualProgress = true;
    if (d->m_progressValue.load() >= progressValue)
        return;
    if (d->hasState(Canceled | Finished))
        return;
    if (d->internal_updateProgress(progressValue, progressText)) {
        d->sendCallOut(ZFutureCallOutEvent(ZFutureCallOutEvent::Progress, d->m_progressValue.load(),
                                           d->m_progressText));
    }
}

void ZFutureInterfaceBase::setExpectedResultCount(int resultCount)
{
    bool manual;
    {
        ZMutexLocker locker(&d->m_mutex);
        manual = d->manualProgress;
    }
    if (!manual)
        setProgressRange(0, resultCount);
    ZMutexLocker locker(&d->m_mutex);
    d->m_expectedResultCount = resultCount;
}

int ZFutureInterfaceBase::expectedResultCount()
{
    ZMutexLocker locker(&d->m_mutex);
    return d->m_expectedResultCount;
}

bool ZFutureInterfaceBase::isProgressUpdateNeeded() const
{
    ZMutexLocker locker(&d->m_mutex);
    return !d->progressTime.isValid()
        || d->progressTime.elapsed() > MaxProgressEmitsPerSecondInterval;
}

void ZFutureInterfaceBase::waitForResume()
{
    // Tested once without the lock to keep the common, unpaused path cheap.
    if (!d->hasState(Paused) || d->hasState(Canceled))
        return;

    ZMutexLocker locker(&d->m_mutex);
    if (!d->hasState(Paused) || d->hasState(Canceled))
        return;

    ZFuturePool::releaseThread();
    d->pausedWaitCondition.wait(&d->m_mutex);
    ZFuturePool::reserveThread();
}

void ZFutureInterfaceBase::setThrottled(bool enable)
{
    if (d->hasState(Throttled) == enable)
        return;
    ZMutexLocker locker(&d->m_mutex);
    d->internal_setThrottled(enable);
}

// ---- consumer side

int ZFutureInterfaceBase::progressValue() const
{
    return d->m_progressValue.load();
}

int ZFutureInterfaceBase::progressMinimum() const
{
    return d->m_progressMinimum.load();
}

int ZFutureInterfaceBase::progressMaximum() const
{
    return d->m_progressMaximum.load();
}

ZString ZFutureInterfaceBase::progressText() const
{
    ZMutexLocker locker(&d->m_mutex);
    return d->m_progressText;
}

int ZFutureInterfaceBase::resultCount() const
{
    ZMutexLocker locker(&d->m_mutex);
    return d->m_results.count();
}

bool ZFutureInterfaceBase::isResultReadyAt(int index) const
{
    ZMutexLocker locker(&d->m_mutex);
    return d->m_results.contains(index);
}

bool ZFutureInterfaceBase::isRunning() const { return queryState(Running); }
bool ZFutureInterfaceBase::isStarted() const { return queryState(Started); }
bool ZFutureInterfaceBase::isCanceled() const { return queryState(Canceled); }
bool ZFutureInterfaceBase::isFinished() const { return queryState(Finished); }
bool ZFutureInterfaceBase::isPaused() const { return queryState(Paused); }
bool ZFutureInterfaceBase::isThrottled() const { return queryState(Throttled); }

bool ZFutureInterfaceBase::queryState(State state) const
{
    return d->hasState(state);
}

void ZFutureInterfaceBase::setPaused(bool paused)
{
    ZMutexLocker locker(&d->m_mutex);
    if (paused) {
        d->setStateFlags(Paused);
        d->sendCallOut(ZFutureCallOutEvent(ZFutureCallOutEvent::Paused));
    } else {
        d->clearStateFlags(Paused);
        d->pausedWaitCondition.wakeAll();
        d->sendCallOut(ZFutureCallOutEvent(ZFutureCallOutEvent::Resumed));
    }
}

void ZFutureInterfaceBase::togglePaused()
{
    setPaused(!d->hasState(Paused));
}

void ZFutureInterfaceBase::waitForFinished()
{
    ZMutexLocker locker(&d->m_mutex);
    if (d->hasState(Running)) {
        locker.unlock();
        ZFuturePool::stealRunnable(d->runnable);
        locker.relock();
        while (d->hasState(Running))
            d->waitCondition.wait(&d->m_mutex);
    }
    d->m_exceptionStore.throwPossibleException();
}

void ZFutureInterfaceBase::waitForResult(int resultIndex)
{
    ZMutexLocker locker(&d->m_mutex);
    d->m_exceptionStore.throwPossibleException();
    if (!d->hasState(Running))
        return;

    // Run the task here when the pool has not started it yet, rather than block a thread.
    locker.unlock();
    ZFuturePool::stealRunnable(d->runnable);
    locker.relock();

    if (!d->hasState(Running))
        return;

    const int waitIndex = (resultIndex == -1) ? INT_MAX : resultIndex;
    while (d->hasState(Running) && !d->m_results.contains(waitIndex))
        d->waitCondition.wait(&d->m_mutex);

    d->m_exceptionStore.throwPossibleException();
}

bool ZFutureInterfaceBase::waitForNextResult()
{
    ZMutexLocker locker(&d->m_mutex);
    if (d->m_results.hasNextResult())
        return true;
    while (d->hasState(Running) && !d->m_results.hasNextResult())
        d->waitCondition.wait(&d->m_mutex);
    return !d->hasState(Canceled) && d->m_results.hasNextResult();
}

ZMutex *ZFutureInterfaceBase::mutex() const
{
    return &d->m_mutex;
}

ZoPrivate::ExceptionStore &ZFutureInterfaceBase::exceptionStore()
{
    return d->m_exceptionStore;
}

ZoPrivate::ResultStoreBase &ZFutureInterfaceBase::resultStoreBase()
{
    return d->m_results;
}

const ZoPrivate::ResultStoreBase &ZFutureInterfaceBase::resultStoreBase() const
{
    return d->m_results;
}
