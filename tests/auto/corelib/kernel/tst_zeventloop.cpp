#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zeventloop.h"
#include "corelib/kernel/zabstracteventdispatcher_p.h"
#include "corelib/kernel/zbasictimer.h"
#include "corelib/kernel/zeventqueue_p.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/time/zelapsedtimer.h"

#include "dispatcherfixture.h"
#include "shared/debugcapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using ZoTest::InstalledDispatcher;
using ZoTest::MessageLog;

namespace {

// A User event that carries what its receiver runs.
class ActionEvent : public ZEvent
{
public:
    explicit ActionEvent(std::function<void()> a) : ZEvent(ZEvent::User), action(std::move(a)) {}
    std::function<void()> action;
};

// Runs the action of each User event it receives and counts Quit events.
class Runner : public ZObject
{
public:
    int quitEvents = 0;
    bool event(ZEvent *e) override
    {
        if (e->type() == ZEvent::User) {
            static_cast<ActionEvent *>(e)->action();
            return true;
        }
        if (e->type() == ZEvent::Quit) {
            ++quitEvents;
            return true;
        }
        return ZObject::event(e);
    }
};

class Ticker : public ZObject
{
public:
    std::vector<int> ids;

protected:
    void timerEvent(ZTimerEvent *e) override { ids.push_back(e->timerId()); }
};

void post(Runner *receiver, std::function<void()> action)
{
    ZCoreApplication::postEvent(receiver, new ActionEvent(std::move(action)));
}

// Stands in for the application object while alive: the event loop only asks whether one
// exists and in which thread it lives.
class ApplicationStandIn
{
public:
    ApplicationStandIn() { ZEventQueue::application().object = &object; }
    ~ApplicationStandIn()
    {
        ZEventQueue::application().object = nullptr;
        ZCoreApplication::removePostedEvents(&object);
    }
    Runner object;
};

// The calling thread's dispatcher plus an application stand-in, so loops construct quietly.
class ZEventLoopTest : public ::testing::Test
{
protected:
    InstalledDispatcher fx;
    ApplicationStandIn app;
};

} // namespace

TEST(ZEventLoopWithoutApplication, WarnsAndRunsNothingWithoutADispatcher)
{
    // A thread that never had a dispatcher: nothing is created for it.
    std::vector<std::string> messages;
    bool processed = true, running = true;
    int code = 0;
    bool hasDispatcher = true;
    std::thread t([&] {
        MessageLog log;
        ZEventLoop loop;
        processed = loop.processEvents(ZEventLoop::WaitForEvents);
        loop.processEvents(ZEventLoop::ProcessAllEvents, 10);
        loop.exit(3);
        loop.wakeUp();
        code = loop.exec();
        running = loop.isRunning();
        hasDispatcher = ZThreadData::current()->hasDispatcher();
        messages = log.all();
    });
    t.join();
    EXPECT_EQ(messages, std::vector<std::string>{"W ZEventLoop: Cannot be used without ZApplication"});
    EXPECT_FALSE(processed);
    EXPECT_EQ(code, -1);
    EXPECT_FALSE(running);
    EXPECT_FALSE(hasDispatcher);
}

TEST(ZEventLoopWithApplication, CreatesTheThreadsDispatcherWhenItHasNone)
{
    ApplicationStandIn app;
    ZAbstractEventDispatcher *created = nullptr;
    std::vector<std::string> messages;
    std::thread t([&] {
        MessageLog log;
        {
            ZEventLoop loop;
            created = ZThreadData::current()->eventDispatcher.loadAcquire();
            ZEventLoop second;
            EXPECT_EQ(ZThreadData::current()->eventDispatcher.loadAcquire(), created);
        }
        messages = log.all();
        // The thread's finish sequence owns it; this thread has none, so clean up here.
        ZThreadData::current()->eventDispatcher.storeRelease(nullptr);
        if (created) {
            created->closingDown();
            delete created;
        }
    });
    t.join();
    EXPECT_NE(created, nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ZEventLoopTest, ExitFromAnotherThreadEndsExecWithItsCode)
{
    ZEventLoop loop;
    EXPECT_FALSE(loop.isRunning());
    Runner starter;
    std::thread exiter;
    bool runningInside = false;
    // The exit comes once the loop is about to sleep, so it must wake the wait.
    std::atomic<int> blocks{0};
    const auto counting =
        ZObject::connect(fx.dispatcher, &ZAbstractEventDispatcher::aboutToBlock, [&] { ++blocks; });
    post(&starter, [&] {
        runningInside = loop.isRunning();
        exiter = std::thread([&] {
            ZoTest::waitUntil([&] { return blocks.load() > 0; });
            loop.exit(3);
        });
    });
    EXPECT_EQ(loop.exec(), 3);
    exiter.join();
    ZObject::disconnect(counting);
    EXPECT_TRUE(runningInside);
    EXPECT_FALSE(loop.isRunning());
    EXPECT_TRUE(fx.data->eventLoopStack.empty());
    EXPECT_EQ(fx.data->loopLevel, 0);
}

// exit before exec has no lasting effect; a loop runs again after it returned.
TEST_F(ZEventLoopTest, LoopRunsAgainAndIgnoresAnEarlierExit)
{
    ZEventLoop loop;
    Runner r;
    loop.exit(9);
    for (int code : {1, 2}) {
        post(&r, [&, code] { loop.exit(code); });
        EXPECT_EQ(loop.exec(), code);
    }
}

TEST_F(ZEventLoopTest, NestedLoopsKeepStackAndLevel)
{
    ZEventLoop outer, inner;
    Runner r;
    std::vector<std::string> trace;
    post(&r, [&] {
        EXPECT_EQ(fx.data->eventLoopStack, std::vector<ZEventLoop *>({&outer}));
        post(&r, [&] {
            EXPECT_EQ(fx.data->eventLoopStack, std::vector<ZEventLoop *>({&outer, &inner}));
            // Exit both, innermost first to return.
            outer.exit(5);
            inner.exit(5);
        });
        const int level = fx.data->loopLevel;
        trace.push_back("inner " + std::to_string(inner.exec()));
        EXPECT_EQ(fx.data->loopLevel, level);
        EXPECT_EQ(fx.data->eventLoopStack, std::vector<ZEventLoop *>({&outer}));
        EXPECT_TRUE(outer.isRunning() == false);
    });
    trace.push_back("outer " + std::to_string(outer.exec()));
    EXPECT_EQ(trace, (std::vector<std::string>{"inner 5", "outer 5"}));
    EXPECT_TRUE(fx.data->eventLoopStack.empty());
    EXPECT_EQ(fx.data->loopLevel, 0);
}

TEST_F(ZEventLoopTest, ExecRefusedWhileRunningOrWhenTheThreadMustQuit)
{
    ZEventLoop loop;
    Runner r;
    int again = 0;
    std::vector<std::string> messages;
    post(&r, [&] {
        MessageLog log;
        again = loop.exec();
        messages = log.all();
        loop.exit(4);
    });
    EXPECT_EQ(loop.exec(), 4);
    EXPECT_EQ(again, -1);
    char expected[96];
    std::snprintf(expected, sizeof expected, "W ZEventLoop::exec: instance %p has already called exec()",
                  static_cast<void *>(&loop));
    EXPECT_EQ(messages, std::vector<std::string>{expected});

    fx.data->quitRequested = true;
    EXPECT_EQ(loop.exec(), -1);
    fx.data->quitRequested = false;
    EXPECT_TRUE(fx.data->eventLoopStack.empty());
}

// A quit request for the application queued before exec does not end the loop; a Quit
// event for the loop itself does.
TEST_F(ZEventLoopTest, QuitEventsBeforeAndDuringExec)
{
    ZEventLoop loop;
    ZCoreApplication::postEvent(&app.object, new ZEvent(ZEvent::Quit));
    Runner r;
    post(&r, [&] { ZCoreApplication::postEvent(&loop, new ZEvent(ZEvent::Quit)); });
    loop.exit(7); // forgotten when exec starts
    EXPECT_EQ(loop.exec(), 0);
    EXPECT_EQ(app.object.quitEvents, 0);
}

TEST_F(ZEventLoopTest, ExceptionFromHandlerLeavesEveryLoopWithTheWarning)
{
    ZEventLoop outer, inner;
    Runner r;
    // Messages logged while an exception propagates go straight to the debugger output.
    ZoTest::DebugCapture debug;
    post(&r, [&] {
        post(&r, [] { throw std::runtime_error("handler failed"); });
        inner.exec();
        ADD_FAILURE() << "inner exec returned normally";
    });
    EXPECT_THROW(outer.exec(), std::runtime_error);
    const std::string warning = "Zo has caught an exception thrown from an event handler. Throwing\n"
                                "exceptions from an event handler is not supported in Zo. You must\n"
                                "reimplement ZApplication::notify() and catch all exceptions there.\n";
    const std::vector<std::string> lines = debug.all();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string &line : lines)
        EXPECT_EQ(line.rfind(warning, 0), 0u) << line;
    EXPECT_TRUE(fx.data->eventLoopStack.empty());
    EXPECT_EQ(fx.data->loopLevel, 0);
    // Both loops can run again.
    post(&r, [&] { outer.exit(1); });
    EXPECT_EQ(outer.exec(), 1);
}

TEST_F(ZEventLoopTest, ProcessEventsWithTimeLimit)
{
    ZEventLoop loop;
    Runner r;
    int delivered = 0;
    // A limit of 0 still makes one pass.
    post(&r, [&] { ++delivered; });
    loop.processEvents(ZEventLoop::ProcessAllEvents, 0);
    EXPECT_EQ(delivered, 1);

    // With work always pending it stops once the limit has passed; never waits.
    int blocks = 0;
    const auto counting =
        ZObject::connect(fx.dispatcher, &ZAbstractEventDispatcher::aboutToBlock, [&] { ++blocks; });
    Ticker ticker;
    const int id = fx.dispatcher->registerTimer(0, &ticker);
    ZElapsedTimer clock;
    clock.start();
    loop.processEvents(ZEventLoop::WaitForEvents, 40);
    EXPECT_GE(clock.elapsed(), 40);
    EXPECT_GT(ticker.ids.size(), 1u);
    fx.dispatcher->unregisterTimer(id);
    // Nothing pending: the first empty pass ends it, the wait flag notwithstanding.
    loop.processEvents(ZEventLoop::ProcessAllEvents, 60000);
    loop.processEvents(ZEventLoop::WaitForEvents, 60000);
    ZObject::disconnect(counting);
    EXPECT_EQ(blocks, 0); // no pass ever slept
}

// Lockers released together post one quit, and only to a loop that runs.
TEST_F(ZEventLoopTest, LastLoopLockerQuitsTheLoop)
{
    ZEventLoop loop;
    Runner r;
    {
        ZEventLoopLocker idle(&loop);
    }
    EXPECT_EQ(ZObjectPrivate::get(&loop)->postedEvents, 0);

    auto *lockers = new std::vector<ZEventLoopLocker *>;
    for (int i = 0; i < 3; ++i)
        lockers->push_back(new ZEventLoopLocker(&loop));
    int postedAfterFirstTwo = -1;
    post(&r, [&] {
        delete (*lockers)[0];
        delete (*lockers)[1];
        postedAfterFirstTwo = ZObjectPrivate::get(&loop)->postedEvents;
        // The last one goes away in another thread.
        std::thread([&] { delete (*lockers)[2]; }).join();
        EXPECT_EQ(ZObjectPrivate::get(&loop)->postedEvents, 1);
    });
    EXPECT_EQ(loop.exec(), 0);
    EXPECT_EQ(postedAfterFirstTwo, 0);
    delete lockers;
}

TEST_F(ZEventLoopTest, QuitIsTheMetaObjectsOnlySlot)
{
    const ZMetaObject &mo = ZEventLoop::staticMetaObject;
    EXPECT_STREQ(mo.className(), "ZEventLoop");
    EXPECT_EQ(mo.superClass(), &ZObject::staticMetaObject);
    ASSERT_EQ(mo.methodCount() - mo.methodOffset(), 1);
    EXPECT_EQ(mo.method(mo.methodOffset()).methodSignature(), ZByteArray("quit()"));
    EXPECT_EQ(mo.propertyCount(), mo.propertyOffset());
}

TEST_F(ZEventLoopTest, BasicTimerStartStopAndRestart)
{
    Ticker ticker;
    ZBasicTimer timer;
    EXPECT_FALSE(timer.isActive());
    timer.start(5, &ticker);
    EXPECT_TRUE(timer.isActive());
    timer.start(5, Zo::PreciseTimer, &ticker);
    // Exactly one registration, for the new id, with the new type.
    const ZList<ZAbstractEventDispatcher::TimerInfo> infos = fx.dispatcher->registeredTimers(&ticker);
    ASSERT_EQ(infos.count(), 1);
    EXPECT_EQ(infos.at(0).timerId, timer.timerId());
    EXPECT_EQ(infos.at(0).timerType, Zo::PreciseTimer);
    EXPECT_NE(timer.timerId(), 0);

    ASSERT_TRUE(fx.runUntil([&] { return ticker.ids.size() >= 2; }));
    for (int id : ticker.ids)
        EXPECT_EQ(id, timer.timerId());

    // A null object stops the timer and gives its id back.
    const int last = timer.timerId();
    timer.start(5, nullptr);
    EXPECT_FALSE(timer.isActive());
    EXPECT_TRUE(fx.dispatcher->registeredTimers(&ticker).isEmpty());
    const int reused = ZAbstractEventDispatcherPrivate::allocateTimerId();
    EXPECT_EQ(reused, last);
    ZAbstractEventDispatcherPrivate::releaseTimerId(reused);

    {
        ZBasicTimer scoped;
        scoped.start(1000, &ticker);
        ZBasicTimer copy;
        copy = scoped;
        EXPECT_EQ(copy.timerId(), scoped.timerId());
        copy.stop();
        EXPECT_FALSE(copy.isActive());
        EXPECT_TRUE(fx.dispatcher->registeredTimers(&ticker).isEmpty());
    }
}

TEST(ZBasicTimerWithoutDispatcher, WarnsAndKeepsItsState)
{
    std::vector<std::string> messages;
    bool active = true;
    std::thread t([&] {
        MessageLog log;
        Ticker ticker;
        ZBasicTimer timer;
        timer.start(5, &ticker);
        active = timer.isActive();
        messages = log.all();
    });
    t.join();
    EXPECT_FALSE(active);
    EXPECT_EQ(messages, std::vector<std::string>{
                            "W ZBasicTimer::start: ZBasicTimer can only be used with threads started with ZThread"});
}
