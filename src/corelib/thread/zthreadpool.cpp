#include "corelib/thread/zthreadpool.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/global/zlogging.h"
#include "corelib/text/zstring.h"
#include "corelib/thread/zthreadpool_p.h"
#include "corelib/time/zelapsedtimer.h"

#include <algorithm>
#include <vector>

// ----- ZThreadPoolThread -----

ZThreadPoolThread::ZThreadPoolThread(ZThreadPoolPrivate *manager)
    : pool(manager)
{
}

void ZThreadPoolThread::markInactive()
{
    if (--pool->activeCount == 0)
        pool->allIdle.wakeAll();
}

void ZThreadPoolThread::run()
{
    ZMutexLocker locker(&pool->mutex);
    for (;;) {
        ZRunnable *task = runnable;
        runnable = nullptr;

        do {
            if (task) {
                const bool autoDelete = task->autoDelete();
                locker.unlock();
                try {
                    task->run();
                } catch (...) {
                    zWarning("Zo Concurrent has caught an exception thrown from a worker thread.\n"
                             "This is not supported, exceptions thrown in worker threads must be\n"
                             "caught before control returns to Zo Concurrent.");
                    locker.relock();
                    markInactive();
                    throw;
                }
                locker.relock();
                if (autoDelete && --task->useCount == 0) {
                    // Its destructor may use the pool.
                    locker.unlock();
                    delete task;
                    locker.relock();
                }
            }
            if (pool->tooManyThreadsActive())
                break;
            if (pool->taskQueue.empty()) {
                task = nullptr;
            } else {
                task = pool->taskQueue.front().first; // the entry's hold passes to us
                pool->taskQueue.pop_front();
            }
        } while (task);

        if (pool->exiting) {
            markInactive();
            return;
        }

        bool expired = pool->tooManyThreadsActive();
        if (!expired) {
            pool->idleWorkers.push_back(this);
            markInactive();
            // A negative expiry reaches the wait as "no limit".
            taskReady.wait(&pool->mutex, (unsigned long)pool->expiryTimeout);
            ++pool->activeCount;
            auto it = std::find(pool->idleWorkers.begin(), pool->idleWorkers.end(), this);
            if (it != pool->idleWorkers.end()) {
                // Nobody handed us a task.
                pool->idleWorkers.erase(it);
                expired = true;
            }
        }
        if (expired) {
            pool->retiredWorkers.push_back(this);
            markInactive();
            return;
        }
        // Whoever woke us has queued a task; the loop above takes it.
    }
}

// ----- ZThreadPoolPrivate -----

ZThreadPoolPrivate::ZThreadPoolPrivate()
    : maxThreadCount(zAbs(ZThread::idealThreadCount()))
{
}

ZThreadPoolPrivate::~ZThreadPoolPrivate() {}

int ZThreadPoolPrivate::activeThreadCount() const
{
    return int(workers.size() - idleWorkers.size() - retiredWorkers.size()) + reservedCount;
}

bool ZThreadPoolPrivate::tooManyThreadsActive() const
{
    const int active = activeThreadCount();
    // The last unreserved worker never counts as too many.
    return active > maxThreadCount && active - reservedCount > 1;
}

bool ZThreadPoolPrivate::tryStart(ZRunnable *task)
{
    // A pool always gets its first worker, whatever the limit.
    if (workers.empty()) {
        startThread(task);
        return true;
    }
    if (activeThreadCount() >= maxThreadCount)
        return false;

    if (!idleWorkers.empty()) {
        enqueueTask(task, 0);
        ZThreadPoolThread *worker = idleWorkers.front();
        idleWorkers.pop_front();
        worker->taskReady.wakeOne();
        return true;
    }

    if (!retiredWorkers.empty()) {
        ZThreadPoolThread *worker = retiredWorkers.front();
        retiredWorkers.pop_front();
        Z_ASSERT(!worker->runnable);
        handOver(worker, task);
        // Its run() has returned but its thread may still be finishing, and a start
        // before the finish would be ignored and lose the task. The finish sequence
        // never takes the pool's lock.
        worker->wait();
        worker->start(ZThread::InheritedPriority);
        return true;
    }

    startThread(task);
    return true;
}

void ZThreadPoolPrivate::startThread(ZRunnable *runnable)
{
    ZThreadPoolThread *worker = new ZThreadPoolThread(this);
    worker->setObjectName(ZString::fromLatin1("Thread (pooled)"));
    workers.insert(worker);
    handOver(worker, runnable);
    worker->start(ZThread::InheritedPriority);
}

// The worker counts as active from here; an auto-deleting task is held until its run() returns.
void ZThreadPoolPrivate::handOver(ZThreadPoolThread *worker, ZRunnable *task)
{
    ++activeCount;
    if (task->autoDelete())
        ++task->useCount;
    worker->runnable = task;
}

void ZThreadPoolPrivate::enqueueTask(ZRunnable *task, int priority)
{
    if (task->autoDelete())
        ++task->useCount;
    if (taskQueue.empty() || taskQueue.back().second >= priority) {
        taskQueue.emplace_back(task, priority);
        return;
    }
    // Before the first entry of lower priority: arrival order within a priority.
    auto at = std::upper_bound(taskQueue.begin(), taskQueue.end() - 1, priority,
                               [](int p, const std::pair<ZRunnable *, int> &e) { return p > e.second; });
    taskQueue.emplace(at, task, priority);
}

void ZThreadPoolPrivate::tryToStartMoreThreads()
{
    while (!taskQueue.empty()) {
        ZRunnable *task = taskQueue.front().first;
        if (!tryStart(task))
            break;
        // tryStart counted its own hold for the worker (or for the entry it queued
        // again); the removed entry's hold must go, or the runnable is never deleted.
        // It cannot be the last: tryStart has just added one.
        taskQueue.pop_front();
        if (task->autoDelete())
            --task->useCount;
    }
}

void ZThreadPoolPrivate::reset()
{
    ZMutexLocker locker(&mutex);
    ++exiting;
    while (!workers.empty()) {
        std::set<ZThreadPoolThread *> all;
        all.swap(workers);
        // Out of every list before the lock goes: a start or setMaxThreadCount running
        // meanwhile must not wake or restart a worker that is about to be deleted. An
        // idle worker woken below finds itself out of idleWorkers, runs what is queued
        // and leaves.
        auto doomed = [&all](ZThreadPoolThread *w) { return all.count(w) != 0; };
        idleWorkers.erase(std::remove_if(idleWorkers.begin(), idleWorkers.end(), doomed),
                          idleWorkers.end());
        retiredWorkers.erase(std::remove_if(retiredWorkers.begin(), retiredWorkers.end(), doomed),
                             retiredWorkers.end());
        locker.unlock();
        for (ZThreadPoolThread *worker : all) {
            worker->taskReady.wakeAll();
            worker->wait();
            delete worker;
        }
        locker.relock();
    }
    if (--exiting == 0) {
        // A task queued while the workers were leaving found no thread to take it.
        tryToStartMoreThreads();
    }
}

bool ZThreadPoolPrivate::waitForDone(int msecs)
{
    ZMutexLocker locker(&mutex);
    auto done = [this] { return taskQueue.empty() && activeCount == 0; };
    if (msecs < 0) {
        while (!done())
            allIdle.wait(&mutex);
    } else {
        ZElapsedTimer timer;
        timer.start();
        zint64 left;
        while (!done() && (left = msecs - timer.elapsed()) >= 1)
            allIdle.wait(&mutex, (unsigned long)left);
    }
    return done();
}

void ZThreadPoolPrivate::clear()
{
    std::vector<ZRunnable *> dead;
    {
        ZMutexLocker locker(&mutex);
        for (auto &entry : taskQueue) {
            if (releaseHold(entry.first))
                dead.push_back(entry.first);
        }
        taskQueue.clear();
    }
    // Destructors run without the lock: they may use the pool.
    for (ZRunnable *r : dead)
        delete r;
}

void ZThreadPoolPrivate::stealRunnable(ZRunnable *runnable)
{
    if (!runnable)
        return;
    bool last = false;
    {
        ZMutexLocker locker(&mutex);
        auto it = std::find_if(taskQueue.begin(), taskQueue.end(),
                               [runnable](const std::pair<ZRunnable *, int> &e) { return e.first == runnable; });
        if (it == taskQueue.end())
            return;
        taskQueue.erase(it);
        // Under the lock: a worker may hold the same runnable through another entry.
        last = releaseHold(runnable);
    }
    runnable->run();
    if (last)
        delete runnable;
}

// ----- ZThreadPool -----

Z_GLOBAL_STATIC(ZThreadPool, theInstance)

ZThreadPool::ZThreadPool(ZObject *parent)
    : ZObject(*new ZThreadPoolPrivate, parent)
{
}

ZThreadPool::~ZThreadPool()
{
    waitForDone();
}

ZThreadPool *ZThreadPool::globalInstance()
{
    return theInstance();
}

void ZThreadPool::start(ZRunnable *runnable, int priority)
{
    if (!runnable)
        return;
    Z_D(ZThreadPool);
    ZMutexLocker locker(&d->mutex);
    if (d->tryStart(runnable))
        return;
    d->enqueueTask(runnable, priority);
    if (!d->idleWorkers.empty()) {
        ZThreadPoolThread *worker = d->idleWorkers.front();
        d->idleWorkers.pop_front();
        worker->taskReady.wakeOne();
    }
}

bool ZThreadPool::tryStart(ZRunnable *runnable)
{
    if (!runnable)
        return false;
    Z_D(ZThreadPool);
    ZMutexLocker locker(&d->mutex);
    if (!d->workers.empty() && d->activeThreadCount() >= d->maxThreadCount)
        return false;
    return d->tryStart(runnable);
}

// The getters and setters lock too: workers read these fields under the lock.
int ZThreadPool::expiryTimeout() const
{
    Z_D(const ZThreadPool);
    ZMutexLocker locker(&d->mutex);
    return d->expiryTimeout;
}

void ZThreadPool::setExpiryTimeout(int expiryTimeout)
{
    Z_D(ZThreadPool);
    ZMutexLocker locker(&d->mutex);
    d->expiryTimeout = expiryTimeout;
}

int ZThreadPool::maxThreadCount() const
{
    Z_D(const ZThreadPool);
    ZMutexLocker locker(&d->mutex);
    return d->maxThreadCount;
}

void ZThreadPool::setMaxThreadCount(int maxThreadCount)
{
    Z_D(ZThreadPool);
    ZMutexLocker locker(&d->mutex);
    if (maxThreadCount == d->maxThreadCount)
        return;
    d->maxThreadCount = maxThreadCount;
    d->tryToStartMoreThreads();
}

int ZThreadPool::activeThreadCount() const
{
    Z_D(const ZThreadPool);
    ZMutexLocker locker(&d->mutex);
    return d->activeThreadCount();
}

void ZThreadPool::reserveThread()
{
    Z_D(ZThreadPool);
    ZMutexLocker locker(&d->mutex);
    ++d->reservedCount;
}

void ZThreadPool::releaseThread()
{
    Z_D(ZThreadPool);
    ZMutexLocker locker(&d->mutex);
    --d->reservedCount;
    d->tryToStartMoreThreads();
}

bool ZThreadPool::waitForDone(int msecs)
{
    Z_D(ZThreadPool);
    const bool done = d->waitForDone(msecs);
    if (done)
        d->reset();
    return done;
}

void ZThreadPool::clear()
{
    Z_D(ZThreadPool);
    d->clear();
}
