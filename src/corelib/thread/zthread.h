#ifndef ZTHREAD_H
#define ZTHREAD_H

#include "corelib/kernel/zobject.h"

#include <climits>

class ZAbstractEventDispatcher;
class ZThreadPrivate;

// The object that stands for one thread. start() runs the virtual run() (by default an
// event loop) on a new thread between the started() and finished() signals. The object
// itself lives in the thread that created it, not in the thread it starts.
class Z_CORE_EXPORT ZThread : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZThread)

public:
    // The calling thread's platform id as an opaque pointer-sized value, never null
    // and unique among running threads. Touches no per-thread record.
    static void *currentThreadId() noexcept;
    // The calling thread's object; a thread not started here is adopted.
    static ZThread *currentThread();
    static int idealThreadCount() noexcept;
    static void yieldCurrentThread();

    explicit ZThread(ZObject *parent = nullptr);
    ~ZThread() override;

    // Recorded only: nothing applies a priority to the running thread.
    enum Priority {
        IdlePriority,
        LowestPriority,
        LowPriority,
        NormalPriority,
        HighPriority,
        HighestPriority,
        TimeCriticalPriority,
        InheritedPriority
    };

    void setPriority(Priority priority);
    Priority priority() const;

    bool isFinished() const;
    bool isRunning() const;

    void requestInterruption();
    bool isInterruptionRequested() const;

    // Recorded only; the thread starts with the default stack.
    void setStackSize(uint stackSize);
    uint stackSize() const;

    void exit(int retcode = 0);

    ZAbstractEventDispatcher *eventDispatcher() const;
    // Takes the dispatcher over when the thread has none; refused ones stay the caller's.
    void setEventDispatcher(ZAbstractEventDispatcher *eventDispatcher);

    bool event(ZEvent *event) override;

public Z_SLOTS:
    void start(Priority = InheritedPriority);
    // Cannot stop a thread on this system: warns and lets the thread run to its end.
    void terminate();
    void quit();

public:
    // time in milliseconds; 4294967295 and above wait without limit. True once the thread
    // has finished or when it never ran.
    bool wait(unsigned long time = ULONG_MAX);

    static void sleep(unsigned long secs);
    static void msleep(unsigned long msecs);
    static void usleep(unsigned long usecs);

Z_SIGNALS:
    void started(ZPrivateSignal);
    void finished(ZPrivateSignal);

protected:
    virtual void run();
    int exec();

    static void setTerminationEnabled(bool enabled = true);

    ZThread(ZThreadPrivate &dd, ZObject *parent = nullptr);

private:
    friend class ZAdoptedThread;
    friend class ZThreadData;
};

#endif // ZTHREAD_H
