#ifndef ZTHREAD_P_H
#define ZTHREAD_P_H

#include "corelib/kernel/zobject_p.h"
#include "corelib/thread/zatomic.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zthread.h"
#include "corelib/thread/zwaitcondition.h"

#include <memory>
#include <thread>
#include <vector>

class ZAbstractEventDispatcher;
class ZEvent;
class ZEventLoop;
class ZObject;

// One queued event. An entry whose event is null is spent: every walk skips it and the
// next compaction drops it.
struct ZPostEvent
{
    ZObject *receiver;
    ZEvent *event; // owned by the list while not null
    int priority;  // larger first; 0 is normal
};

// A thread's posted events. Among the entries at or after insertionOffset, priorities
// never increase and equal priorities keep posting order. startOffset is 0 whenever no
// full sweep runs.
class Z_CORE_EXPORT ZPostEventList
{
public:
    ZPostEventList();
    ~ZPostEventList();

    // Keeps the order above; never places the entry before insertionOffset.
    void addEvent(const ZPostEvent &ev);

    std::vector<ZPostEvent> entries;
    int recursion = 0;     // sweeps of this thread running now
    int startOffset = 0;   // first entry the running full sweep has not handled
    int insertionOffset = 0;
    // Guards all of the above and the receivers' postedEvents counts.
    ZMutex mutex;

private:
    Z_DISABLE_COPY(ZPostEventList)
};

// The per-thread record. The calling thread reaches its own through current();
// other threads through the thread object or an object's record pointer.
//
// 1. Whenever the calling thread's current-record slot holds a record, it holds
//    one counted reference on it; storing a new value releases the old first.
// 2. A thread that asks for its record without having one is adopted: it gets a
//    record marked adopted, with its platform id.
// 3. When a thread ends (and, for the thread that unloads the library, at
//    unload), its thread-storage values are destroyed and the slot's reference
//    is released, so an adopted thread's record does not outlive it unheld.
// 4. An adopted thread's own object holds no counted reference on its record:
//    the record owns that object and deletes it when the last holder lets go.
class Z_CORE_EXPORT ZThreadData
{
public:
    explicit ZThreadData(int initialRefCount = 1);
    ~ZThreadData();

    // With create false, never adopts: null for a thread that has no record.
    static ZThreadData *current(bool create = true);
    // Stores data (may be null) in the calling thread's slot; see 1 above.
    static void setCurrent(ZThreadData *data);
    static void clearCurrent() { setCurrent(nullptr); }
    // Point 3 for the calling thread: destroys its storage values, then clears
    // its slot. Nothing happens when the thread has no record.
    static void finishCurrentThread();
    // The record of a thread object; thread must not be null.
    static ZThreadData *ofThread(ZThread *thread);

    void ref();
    void deref();

    bool hasDispatcher() const { return eventDispatcher.loadAcquire() != nullptr; }

    // Last two signal/slot signature locations, most recent at index-1 (mod 2).
    struct FlaggedLocations {
        unsigned int index = 0;
        const char *locations[2] = {nullptr, nullptr};
    };

    ZAtomicInt _ref;
    int loopLevel = 0;
    // Innermost loop last; maintained by the event loops of the thread.
    std::vector<ZEventLoop *> eventLoopStack;
    ZPostEventList postEventList;
    // Filled by the thread object; read by other threads, so stores are release.
    ZAtomicPointer<ZThread> thread;
    ZAtomicPointer<void> threadId;
    // Created on demand by the event loop code; owned by the thread's finish sequence.
    ZAtomicPointer<ZAbstractEventDispatcher> eventDispatcher;
    // Entry i is this thread's value of thread-storage slot i.
    std::vector<void *> storageValues;
    FlaggedLocations flaggedLocations;
    // Written by ZThread::exit from other threads.
    std::atomic<bool> quitRequested{false};
    bool mayBlock = true;
    bool adopted = false;

    // The application's main thread: the first thread adopted while there is none.
    static ZAtomicPointer<ZThread> theMainThread;

private:
    Z_DISABLE_COPY(ZThreadData)
};

class Z_CORE_EXPORT ZThreadPrivate : public ZObjectPrivate
{
    Z_DECLARE_PUBLIC(ZThread)

public:
    // Takes over the one reference a given record carries; makes a record without one.
    explicit ZThreadPrivate(ZThreadData *d = nullptr);
    ~ZThreadPrivate() override;

    static ZThreadPrivate *get(ZThread *t) { return t->d_func(); }

    // Body of every started thread.
    static void start(ZThread *thr);
    // Runs on the thread itself once run() has returned.
    static void finish(ZThread *thr);
    static void createEventDispatcher(ZThreadData *data);

    void setPriority(ZThread::Priority prio);
    // The runtime thread object is only dropped once no waiter can still look at it.
    void releaseRuntimeThread();

    // Guards the fields below; released around signal emission, deferred deletion,
    // storage clean-up and dispatcher shut-down.
    mutable ZMutex mutex;
    ZAtomicInt quitLockCount;
    bool running = false;
    bool finished = false;
    bool finishing = false;
    bool interruptionRequested = false;
    bool exited = false;
    int returnCode = -1;
    uint stackSize = 0;
    ZThread::Priority priority = ZThread::InheritedPriority;
    std::unique_ptr<std::thread> runtimeThread;
    std::thread::id runtimeThreadId;
    int waiterCount = 0;
    bool terminationEnabled = true;
    bool terminationPending = false;
    // The started thread's record, not the one the object itself lives in
    // (ZObjectPrivate::threadData); holds one reference.
    ZThreadData *threadData;
    // Woken when the finish sequence has completed.
    ZWaitCondition threadDone;

    // Test hook: a non-zero value makes the next starts fail as if the system had
    // refused the thread with that error number.
    static ZAtomicInt failThreadCreation;
};

// The object of a thread not started by ZThread; made by adoption.
class ZAdoptedThread : public ZThread
{
public:
    explicit ZAdoptedThread(ZThreadData *data);
    ~ZAdoptedThread() override;

protected:
    void run() override;

private:
    void init();
};

#endif // ZTHREAD_P_H
