#ifndef ZTHREADPOOL_P_H
#define ZTHREADPOOL_P_H

// Worker states: active from its start or hand-over until it goes idle (in idleWorkers,
// asleep on its taskReady) or retires (in retiredWorkers, its thread ended). Retired
// workers are started again before new ones are made; reset deletes them all, taking
// each out of idleWorkers and retiredWorkers before it lets the lock go.
// A runnable's useCount counts one hold per queue entry and one per hand-over to a
// worker; the holder that brings it to 0 deletes it.

#include "corelib/kernel/zobject_p.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zthread.h"
#include "corelib/thread/zthreadpool.h"
#include "corelib/thread/zwaitcondition.h"

#include <deque>
#include <set>
#include <utility>

class ZThreadPoolPrivate;

class ZThreadPoolThread : public ZThread
{
public:
    explicit ZThreadPoolThread(ZThreadPoolPrivate *pool);

    // Wakes allIdle when the last active worker goes.
    void markInactive();

    ZWaitCondition taskReady;
    ZThreadPoolPrivate *pool;
    ZRunnable *runnable = nullptr; // handed over for the next start

protected:
    void run() override;
};

class Z_CORE_EXPORT ZThreadPoolPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZThreadPool)

public:
    ZThreadPoolPrivate();
    ~ZThreadPoolPrivate() override;

    static ZThreadPoolPrivate *get(ZThreadPool *pool) { return pool->d_func(); }
    // Drops one hold of an auto-deleted runnable; true when it was the last.
    static bool releaseHold(ZRunnable *r) { return r->useCount != -1 && --r->useCount == 0; }

    // With mutex held:
    bool tryStart(ZRunnable *task);
    void enqueueTask(ZRunnable *task, int priority);
    int activeThreadCount() const;
    void tryToStartMoreThreads();
    bool tooManyThreadsActive() const;
    void startThread(ZRunnable *runnable);
    void handOver(ZThreadPoolThread *worker, ZRunnable *task);

    // These take mutex themselves:
    void reset();
    bool waitForDone(int msecs);
    void clear();
    // Runs a still-queued runnable in the calling thread instead of a worker.
    void stealRunnable(ZRunnable *runnable);

    mutable ZMutex mutex;
    std::set<ZThreadPoolThread *> workers;
    std::deque<ZThreadPoolThread *> idleWorkers;
    std::deque<ZThreadPoolThread *> retiredWorkers;
    std::deque<std::pair<ZRunnable *, int>> taskQueue; // highest priority first
    ZWaitCondition allIdle;
    int exiting = 0; // resets under way: workers leave instead of going idle
    int expiryTimeout = 30000;
    int maxThreadCount;
    int reservedCount = 0;
    int activeCount = 0;
};

#endif // ZTHREADPOOL_P_H
