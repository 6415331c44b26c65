#ifndef ZTHREADPOOL_H
#define ZTHREADPOOL_H

#include "corelib/kernel/zobject.h"
#include "corelib/thread/zrunnable.h"

class ZThreadPoolPrivate;

// Runs ZRunnable tasks on reusable worker threads: a new worker while fewer threads are
// active than maxThreadCount, otherwise the task waits in a queue ordered by priority.
// Idle workers retire after expiryTimeout milliseconds without work.
class Z_CORE_EXPORT ZThreadPool : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZThreadPool)
    Z_PROPERTY(int expiryTimeout READ expiryTimeout WRITE setExpiryTimeout)
    Z_PROPERTY(int maxThreadCount READ maxThreadCount WRITE setMaxThreadCount)
    Z_PROPERTY(int activeThreadCount READ activeThreadCount)

public:
    explicit ZThreadPool(ZObject *parent = nullptr);
    // Waits for every task, queued ones included.
    ~ZThreadPool() override;

    // Null once it has been destroyed at exit.
    static ZThreadPool *globalInstance();

    void start(ZRunnable *runnable, int priority = 0);
    // Never queues: false when no thread is free for the runnable now.
    bool tryStart(ZRunnable *runnable);

    int expiryTimeout() const;
    // Negative: idle workers never retire.
    void setExpiryTimeout(int expiryTimeout);

    int maxThreadCount() const;
    void setMaxThreadCount(int maxThreadCount);

    int activeThreadCount() const;

    // A thread outside the pool counts as one of its active threads while reserved.
    void reserveThread();
    void releaseThread();

    // msecs negative: no limit. True once nothing is queued or running; the workers
    // are then gone.
    bool waitForDone(int msecs = -1);

    // Drops the queued tasks without running them.
    void clear();
};

#endif // ZTHREADPOOL_H
