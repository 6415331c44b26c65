#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zeventdispatcher_winrt.h"
#include "corelib/kernel/zeventqueue_p.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zsemaphore.h"
#include "corelib/thread/zthread.h"
#include "corelib/thread/zthread_p.h"
#include "corelib/thread/zthreadstorage.h"
#include "corelib/time/zelapsedtimer.h"

#include "../../../shared/messagecapture.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A thread whose body is a function; the log is shared between threads.
class FunctionThread : public ZThread
{
public:
    explicit FunctionThread(std::function<void(FunctionThread *)> body = nullptr) : body(std::move(body)) {}
    ~FunctionThread() override { wait(); }

    void log(const std::string &entry)
    {
        ZMutexLocker locker(&logMutex);
        entries.push_back(entry);
    }
    std::vector<std::string> logged()
    {
        ZMutexLocker locker(&logMutex);
        return entries;
    }

    using ZThread::exec;
    using ZThread::setTerminationEnabled;

    std::function<void(FunctionThread *)> body;

protected:
    void run() override
    {
        if (body)
            body(this);
        else
            ZThread::run();
    }

private:
    ZMutex logMutex;
    std::vector<std::string> entries;
};

// Event loops want an application object; a plain object stands in for it.
class ApplicationStandIn
{
public:
    ApplicationStandIn() { ZEventQueue::application().object = &object; }
    ~ApplicationStandIn() { ZEventQueue::application().object = nullptr; }

private:
    ZObject object;
};

// As in an application, the process's first thread is the first one adopted,
// whatever order the tests run in.
const ZThread *const mainThreadAtStart = ZThread::currentThread();

struct Counted
{
    static std::atomic<int> destroyed;
    static std::atomic<void *> destroyedOn;
    ~Counted()
    {
        ++destroyed;
        destroyedOn = ZThread::currentThreadId();
    }
};
std::atomic<int> Counted::destroyed{0};
std::atomic<void *> Counted::destroyedOn{nullptr};

} // namespace

TEST(ZThread, RunsBetweenStartedAndFinishedOnItsOwnThread)
{
    FunctionThread thr;
    ZThread *currentInRun = nullptr;
    void *idInRun = nullptr;
    bool runningInRun = false;
    bool finishedInFinished = false, runningInFinished = true;
    thr.body = [&](FunctionThread *t) {
        currentInRun = ZThread::currentThread();
        idInRun = ZThread::currentThreadId();
        runningInRun = t->isRunning();
        t->log("run");
    };
    ZObject::connect(&thr, &ZThread::started, [&] { thr.log("started"); });
    ZObject::connect(&thr, &ZThread::finished, [&] {
        thr.log("finished");
        finishedInFinished = thr.isFinished();
        runningInFinished = thr.isRunning();
    });

    EXPECT_FALSE(thr.isRunning());
    EXPECT_FALSE(thr.isFinished());
    thr.start();
    ASSERT_TRUE(thr.wait(10000));

    EXPECT_EQ(thr.logged(), (std::vector<std::string>{"started", "run", "finished"}));
    EXPECT_EQ(currentInRun, &thr);
    EXPECT_NE(idInRun, ZThread::currentThreadId());
    EXPECT_TRUE(runningInRun);
    EXPECT_TRUE(finishedInFinished);
    EXPECT_FALSE(runningInFinished);
    EXPECT_TRUE(thr.isFinished());
    EXPECT_FALSE(thr.isRunning());
    // The object itself stays in the thread that made it.
    EXPECT_EQ(ZObjectPrivate::get(&thr)->threadData, ZThreadData::current());
}

TEST(ZThread, StartIsIgnoredWhileRunningAndRunsAgainWhenFinished)
{
    ZSemaphore go;
    std::atomic<int> runs{0};
    FunctionThread thr([&](FunctionThread *) {
        ++runs;
        go.acquire();
    });
    thr.start();
    thr.start(); // already running
    go.release();
    ASSERT_TRUE(thr.wait(10000));
    EXPECT_EQ(runs.load(), 1);

    go.release();
    thr.start();
    ASSERT_TRUE(thr.wait(10000));
    EXPECT_EQ(runs.load(), 2);
}

TEST(ZThread, WaitHonoursItsTimeAndTheThreadsState)
{
    ZSemaphore go;
    FunctionThread thr([&](FunctionThread *) { go.acquire(); });

    EXPECT_TRUE(thr.wait()); // never started: returns at once, or the test hangs

    thr.start();
    ZElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(thr.wait(100));
    const zint64 waited = timer.elapsed();
    EXPECT_GE(waited, 95);
    EXPECT_FALSE(thr.wait(0));

    go.release();
    EXPECT_TRUE(thr.wait());
    EXPECT_TRUE(thr.wait(0)); // finished stays finished
}

TEST(ZThread, WaitOnItselfWarnsAndFails)
{
    ZoTest::WarningCapture warnings;
    bool result = true;
    FunctionThread thr([&](FunctionThread *t) { result = t->wait(10); });
    thr.start();
    ASSERT_TRUE(thr.wait(10000));
    EXPECT_FALSE(result);
    EXPECT_EQ(warnings.seen, (std::vector<std::string>{"ZThread::wait: Thread tried to wait on itself"}));
}

TEST(ZThread, ExitCodes)
{
    ApplicationStandIn app;
    ZSemaphore secondLoop;
    int first = 0, second = 0;
    FunctionThread thr([&](FunctionThread *t) {
        t->exit(5); // before any loop: the first exec returns at once
        first = t->exec();
        secondLoop.release();
        second = t->exec();
    });
    thr.start();
    secondLoop.acquire();
    thr.exit(7); // before or inside the second loop, it ends with 7
    ASSERT_TRUE(thr.wait(10000));
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 7);
}

TEST(ZThread, DefaultRunIsAnEventLoopThatQuitEnds)
{
    ApplicationStandIn app;
    struct Case
    {
        const char *how;
        std::function<void(ZThread *)> stop;
    };
    const Case cases[] = {
        {"quit", [](ZThread *t) { t->quit(); }},
        {"quit event", [](ZThread *t) {
             ZEvent e(ZEvent::Quit);
             EXPECT_TRUE(t->event(&e));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        FunctionThread thr;
        ZSemaphore started;
        ZObject::connect(&thr, &ZThread::started, [&] { started.release(); });
        thr.start();
        started.acquire();
        EXPECT_FALSE(thr.wait(50)); // the loop keeps it alive
        c.stop(&thr);
        EXPECT_TRUE(thr.wait(10000));
    }
}

// A dispatcher set before start is the thread's: started up there, deleted by its finish.
TEST(ZThread, DispatcherSetBeforeStartIsUsedAndOnlyOneIsTaken)
{
    ZAbstractEventDispatcher *inRun = nullptr;
    FunctionThread thr([&](FunctionThread *) { inRun = ZAbstractEventDispatcher::instance(); });
    auto *given = new ZEventDispatcherWinRT;
    thr.setEventDispatcher(given);
    EXPECT_EQ(thr.eventDispatcher(), given);
    EXPECT_EQ(given->thread(), &thr);

    ZoTest::WarningCapture warnings;
    ZEventDispatcherWinRT refused;
    thr.setEventDispatcher(&refused);
    EXPECT_EQ(warnings.seen, (std::vector<std::string>{
        "ZThread::setEventDispatcher: An event dispatcher has already been created for this thread"}));
    EXPECT_EQ(refused.thread(), ZThread::currentThread());

    bool givenDestroyed = false;
    ZObject::connect(given, &ZObject::destroyed, [&] { givenDestroyed = true; });
    thr.start();
    ASSERT_TRUE(thr.wait(10000));
    EXPECT_EQ(inRun, given);
    EXPECT_TRUE(givenDestroyed);
}

TEST(ZThread, EveryStartedThreadHasItsOwnDispatcherUntilItFinishes)
{
    ZAbstractEventDispatcher *inRun = nullptr;
    ZAbstractEventDispatcher *seenFromOutside = nullptr;
    ZSemaphore inside, go;
    FunctionThread thr([&](FunctionThread *) {
        inRun = ZAbstractEventDispatcher::instance();
        inside.release();
        go.acquire();
    });
    thr.start();
    inside.acquire();
    seenFromOutside = thr.eventDispatcher();
    ASSERT_NE(inRun, nullptr);
    EXPECT_EQ(seenFromOutside, inRun);
    EXPECT_EQ(ZAbstractEventDispatcher::instance(&thr), inRun);
    EXPECT_NE(ZAbstractEventDispatcher::instance(&thr), ZAbstractEventDispatcher::instance());
    bool dispatcherDestroyed = false;
    ZObject::connect(inRun, &ZObject::destroyed, [&] { dispatcherDestroyed = true; });
    go.release();
    ASSERT_TRUE(thr.wait(10000));
    EXPECT_TRUE(dispatcherDestroyed);
    EXPECT_EQ(thr.eventDispatcher(), nullptr);
}

TEST(ZThread, FinishDeletesDeferredObjectsAndThreadStorageBeforeWaitReturns)
{
    ApplicationStandIn app; // deferred deletions are events: delivered only with an application
    ZThreadStorage<Counted *> storage;
    Counted::destroyed = 0;
    void *threadId = nullptr;
    std::atomic<bool> objectDeleted{false};
    FunctionThread thr([&](FunctionThread *) {
        threadId = ZThread::currentThreadId();
        storage.setLocalData(new Counted);
        ZObject *o = new ZObject;
        ZObject::connect(o, &ZObject::destroyed, [&] { objectDeleted = true; });
        o->deleteLater();
    });
    thr.start();
    ASSERT_TRUE(thr.wait(10000));
    // Done by the finish sequence itself, not later by the system thread's end.
    EXPECT_TRUE(objectDeleted);
    EXPECT_EQ(Counted::destroyed.load(), 1);
    EXPECT_EQ(Counted::destroyedOn.load(), threadId);
}

TEST(ZThread, TerminateWarnsAndLeavesARunningThreadAlone)
{
    ZoTest::WarningCapture warnings;
    ZThreadStorage<Counted *> storage;
    Counted::destroyed = 0;
    ZSemaphore inside, go;
    std::atomic<bool> ranToTheEnd{false};
    std::atomic<int> finishedSignals{0};
    FunctionThread thr([&](FunctionThread *) {
        storage.setLocalData(new Counted);
        inside.release();
        go.acquire();
        ranToTheEnd = storage.localData() != nullptr;
    });
    ZObject::connect(&thr, &ZThread::finished, [&] { ++finishedSignals; });

    thr.terminate(); // not running: nothing
    EXPECT_TRUE(warnings.seen.empty());

    thr.start();
    inside.acquire();
    thr.terminate();
    EXPECT_EQ(warnings.seen, (std::vector<std::string>{"ZThread::terminate: Terminate is not supported on WinRT"}));
    // Nothing of the running thread is torn down.
    EXPECT_TRUE(thr.isRunning());
    EXPECT_FALSE(thr.isFinished());
    EXPECT_NE(thr.eventDispatcher(), nullptr);
    EXPECT_FALSE(thr.wait(20));
    EXPECT_EQ(Counted::destroyed.load(), 0);
    EXPECT_EQ(finishedSignals.load(), 0);

    go.release();
    ASSERT_TRUE(thr.wait(10000));
    EXPECT_TRUE(ranToTheEnd);
    EXPECT_EQ(finishedSignals.load(), 1);
    EXPECT_EQ(Counted::destroyed.load(), 1);
}

TEST(ZThread, TerminationWhileDisabledIsReportedWhenEnabledAgain)
{
    ZoTest::WarningCapture warnings;
    std::vector<std::string> seenWhileDisabled;
    std::atomic<bool> ranToTheEnd{false};
    FunctionThread thr([&](FunctionThread *t) {
        t->setTerminationEnabled(false);
        t->terminate();
        seenWhileDisabled = warnings.seen;
        t->setTerminationEnabled(true);
        ranToTheEnd = true;
    });
    thr.start();
    ASSERT_TRUE(thr.wait(10000));
    EXPECT_TRUE(seenWhileDisabled.empty());
    EXPECT_TRUE(ranToTheEnd);
    EXPECT_EQ(warnings.seen, (std::vector<std::string>{"ZThread::terminate: Terminate is not supported on WinRT"}));
}

TEST(ZThread, PrioritiesAreRecordedNotApplied)
{
    struct Case
    {
        ZThread::Priority requested;
        ZThread::Priority recorded;
        bool warns;
    };
    const Case cases[] = {
        {ZThread::InheritedPriority, ZThread::InheritedPriority, false},
        {ZThread::NormalPriority, ZThread::NormalPriority, false},
        {ZThread::HighPriority, ZThread::NormalPriority, true},
        {ZThread::IdlePriority, ZThread::NormalPriority, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.requested));
        ZoTest::WarningCapture warnings;
        ZSemaphore go;
        FunctionThread thr([&](FunctionThread *) { go.acquire(); });
        thr.start(c.requested);
        EXPECT_EQ(thr.priority(), c.recorded);
        if (c.warns)
            EXPECT_EQ(warnings.last(), "ZThread::start: Failed to set thread priority (not implemented)");
        else
            EXPECT_TRUE(warnings.seen.empty());
        go.release();
        ASSERT_TRUE(thr.wait(10000));
        EXPECT_EQ(thr.priority(), ZThread::InheritedPriority); // reset by the finish
    }
}

TEST(ZThread, SetPriorityWarns)
{
    ZoTest::WarningCapture warnings;
    FunctionThread thr;
    thr.setPriority(ZThread::HighPriority);
    EXPECT_EQ(warnings.last(), "ZThread::setPriority: Cannot set priority, thread is not running");

    ZSemaphore go;
    thr.body = [&](FunctionThread *) { go.acquire(); };
    thr.start(ZThread::NormalPriority);
    warnings.seen.clear();
    thr.setPriority(ZThread::NormalPriority); // the recorded one: fine
    EXPECT_TRUE(warnings.seen.empty());
    thr.setPriority(ZThread::HighestPriority);
    EXPECT_EQ(warnings.last(), "ZThread::setPriority: Failed to set thread priority (not implemented)");
    EXPECT_EQ(thr.priority(), ZThread::NormalPriority);
    go.release();
    ASSERT_TRUE(thr.wait(10000));
}

TEST(ZThread, StackSizeIsRecorded)
{
    bool ran = false;
    FunctionThread thr([&](FunctionThread *) { ran = true; });
    EXPECT_EQ(thr.stackSize(), 0u);
    thr.setStackSize(65536);
    EXPECT_EQ(thr.stackSize(), 65536u);
    thr.start();
    ASSERT_TRUE(thr.wait(10000));
    EXPECT_TRUE(ran);
    EXPECT_EQ(thr.stackSize(), 65536u);
}

TEST(ZThread, InterruptionRequestLivesForOneRun)
{
    ZSemaphore inside, go;
    std::atomic<bool> seenInside{false};
    FunctionThread thr([&](FunctionThread *t) {
        inside.release();
        go.acquire();
        seenInside = t->isInterruptionRequested();
    });
    thr.requestInterruption(); // not running: ignored
    EXPECT_FALSE(thr.isInterruptionRequested());

    thr.start();
    inside.acquire();
    EXPECT_FALSE(thr.isInterruptionRequested());
    thr.requestInterruption();
    EXPECT_TRUE(thr.isInterruptionRequested());
    go.release();
    ASSERT_TRUE(thr.wait(10000));
    EXPECT_TRUE(seenInside);
    EXPECT_FALSE(thr.isInterruptionRequested());

    thr.start(); // cleared by the finish, not set again by a restart
    inside.acquire();
    EXPECT_FALSE(thr.isInterruptionRequested());
    go.release();
    ASSERT_TRUE(thr.wait(10000));
    EXPECT_FALSE(seenInside);
}

namespace {
std::vector<std::string> criticals;
void captureCritical(ZoMsgType type, const ZMessageLogContext &, const ZString &text)
{
    if (type == ZtCriticalMsg)
        criticals.push_back(text.toStdString());
}
} // namespace

TEST(ZThread, FailedThreadCreationLeavesItFinished)
{
    bool ran = false;
    FunctionThread thr([&](FunctionThread *) { ran = true; });
    criticals.clear();
    ZtMessageHandler previous = zInstallMessageHandler(captureCritical);
    ZThreadPrivate::failThreadCreation.store(EAGAIN);
    thr.start();
    ZThreadPrivate::failThreadCreation.store(0);
    zInstallMessageHandler(previous);
    ASSERT_EQ(criticals.size(), 1u);
    EXPECT_EQ(criticals[0], "ZThread::start: Failed to create thread (" + ZString::fromLocal8Bit(strerror(EAGAIN)).toStdString() + ")");
    EXPECT_FALSE(thr.isRunning());
    EXPECT_TRUE(thr.isFinished());
    EXPECT_TRUE(thr.wait(0));

    thr.start(); // works again
    ASSERT_TRUE(thr.wait(10000));
    EXPECT_TRUE(ran);
}

TEST(ZThread, SleepsLastAtLeastTheirTime)
{
    struct Case
    {
        const char *name;
        std::function<void()> sleep;
        zint64 atLeastMs;
    };
    const Case cases[] = {
        {"usleep 500", [] { ZThread::usleep(500); }, 1},
        {"usleep 2500", [] { ZThread::usleep(2500); }, 3},
        {"msleep 20", [] { ZThread::msleep(20); }, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZElapsedTimer timer;
        timer.start();
        c.sleep();
        EXPECT_GE(timer.nsecsElapsed(), c.atLeastMs * 1000000);
    }
    EXPECT_GE(ZThread::idealThreadCount(), 1);
}

TEST(ZThread, ForeignThreadsAreAdoptedAsRunningThreads)
{
    ZThread *mainThread = ZThread::currentThread();
    ASSERT_NE(mainThread, nullptr);
    EXPECT_EQ(ZThread::currentThread(), mainThread);

    ZSemaphore adopted, go;
    ZThread *foreign = nullptr;
    bool selfWait = true;
    std::vector<std::string> selfWarnings;
    std::thread t([&] {
        foreign = ZThread::currentThread();
        ZoTest::WarningCapture warnings;
        selfWait = foreign->wait(10);
        selfWarnings = warnings.seen;
        adopted.release();
        go.acquire();
    });
    adopted.acquire();
    ASSERT_NE(foreign, nullptr);
    EXPECT_NE(foreign, mainThread);
    EXPECT_TRUE(ZThreadData::ofThread(foreign)->adopted);
    EXPECT_TRUE(foreign->isRunning());
    EXPECT_FALSE(foreign->isFinished());
    EXPECT_FALSE(selfWait);
    EXPECT_EQ(selfWarnings, (std::vector<std::string>{"ZThread::wait: Thread tried to wait on itself"}));
    foreign->start(); // does nothing
    EXPECT_TRUE(foreign->isRunning());
    ZElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(foreign->wait(30));
    EXPECT_GE(timer.elapsed(), 25);
    // A later adoption never replaces the main thread.
    EXPECT_NE(ZThreadData::theMainThread.loadAcquire(), foreign);
    go.release();
    t.join();
}

TEST(ZThread, InterruptingTheMainThreadWarns)
{
    ZThread *mainThread = ZThread::currentThread();
    ASSERT_EQ(mainThread, mainThreadAtStart);
    ASSERT_EQ(ZThreadData::theMainThread.loadAcquire(), mainThread);
    ZoTest::WarningCapture warnings;
    mainThread->requestInterruption();
    EXPECT_EQ(warnings.last(), "ZThread::requestInterruption has no effect on the main thread");
    EXPECT_FALSE(mainThread->isInterruptionRequested());
}

TEST(ZThread, MetaObjectListsSignalsThenSlots)
{
    const ZMetaObject *mo = &ZThread::staticMetaObject;
    EXPECT_STREQ(mo->className(), "ZThread");
    EXPECT_EQ(mo->superClass(), &ZObject::staticMetaObject);
    struct Expected
    {
        const char *signature;
        ZMetaMethod::MethodType type;
        bool cloned;
    };
    const Expected expected[] = {
        {"started()", ZMetaMethod::Signal, false},
        {"finished()", ZMetaMethod::Signal, false},
        {"start(Priority)", ZMetaMethod::Slot, false},
        {"start()", ZMetaMethod::Slot, true},
        {"terminate()", ZMetaMethod::Slot, false},
        {"quit()", ZMetaMethod::Slot, false},
    };
    ASSERT_EQ(mo->methodCount() - mo->methodOffset(), int(std::size(expected)));
    for (int i = 0; i < int(std::size(expected)); ++i) {
        const ZMetaMethod m = mo->method(mo->methodOffset() + i);
        SCOPED_TRACE(expected[i].signature);
        EXPECT_STREQ(m.methodSignature().constData(), expected[i].signature);
        EXPECT_EQ(m.methodType(), expected[i].type);
        EXPECT_EQ((m.attributes() & ZMetaMethod::Cloned) != 0, expected[i].cloned);
        EXPECT_EQ(m.access(), ZMetaMethod::Public);
    }
    EXPECT_EQ(mo->propertyCount(), mo->propertyOffset());

    FunctionThread thr;
    EXPECT_EQ(thr.zo_metacast("ZThread"), static_cast<void *>(&thr));
    EXPECT_EQ(thr.zo_metacast("ZObject"), static_cast<void *>(&thr));
    EXPECT_EQ(thr.zo_metacast(nullptr), nullptr);
    EXPECT_EQ(thr.zo_metacast("ZThreadPool"), nullptr);

    // The slots by index: start with a priority, and its clone with the default one.
    ZoTest::WarningCapture warnings;
    ZSemaphore go;
    thr.body = [&](FunctionThread *) { go.acquire(); };
    ZThread::Priority high = ZThread::HighPriority;
    void *withPriority[] = {nullptr, &high};
    thr.zo_metacall(ZMetaObject::CallInvoke, mo->methodOffset() + 2, withPriority);
    EXPECT_TRUE(thr.isRunning());
    EXPECT_EQ(thr.priority(), ZThread::NormalPriority);
    EXPECT_EQ(warnings.last(), "ZThread::start: Failed to set thread priority (not implemented)");
    go.release();
    ASSERT_TRUE(thr.wait(10000));

    warnings.seen.clear();
    void *noArguments[] = {nullptr};
    thr.zo_metacall(ZMetaObject::CallInvoke, mo->methodOffset() + 3, noArguments);
    EXPECT_TRUE(thr.isRunning());
    EXPECT_EQ(thr.priority(), ZThread::InheritedPriority);
    EXPECT_TRUE(warnings.seen.empty());
    go.release();
    ASSERT_TRUE(thr.wait(10000));
}
