#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreapplication_p.h"
#include "corelib/kernel/zeventloop.h"
#include "corelib/thread/zthread.h"
#include "corelib/thread/zthread_p.h"

#include "shared/coreapplicationfixture.h"
#include "warningcapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the handler it is given for each User event, inside the event loop.
class Actor : public ZObject
{
public:
    std::function<void()> onUser;
    bool *destroyedFlag = nullptr;
    ~Actor() override
    {
        if (destroyedFlag)
            *destroyedFlag = true;
    }
    bool event(ZEvent *e) override
    {
        if (e->type() == ZEvent::User) {
            if (onUser)
                onUser();
            return true;
        }
        return ZObject::event(e);
    }
};

// Ends a hung exec from another thread after a generous bound, so a fault fails the test
// instead of blocking the run.
class Watchdog
{
public:
    explicit Watchdog(ZObject *app, int ms = 5000)
        : worker([this, app, ms] {
              std::unique_lock<std::mutex> g(mutex);
              if (!changed.wait_for(g, std::chrono::milliseconds(ms), [this] { return done; })) {
                  fired = true;
                  ZCoreApplication::postEvent(app, new ZEvent(ZEvent::Quit));
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> g(mutex);
            done = true;
        }
        changed.notify_all();
        worker.join();
    }
    std::atomic<bool> fired{false};

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    std::thread worker;
};

// The application with the store-platform dispatcher it makes itself.
class ZCoreApplicationExecTest : public CoreApplicationFixture
{
protected:
    void SetUp() override { createApplication(false); }
};

} // namespace

TEST_F(ZCoreApplicationExecTest, QuitBeforeExecIsDiscardedAndAboutToQuitComesOnce)
{
    EXPECT_NE(ZCoreApplication::eventDispatcher(), nullptr);
    EXPECT_STREQ(ZCoreApplication::eventDispatcher()->metaObject()->className(), "ZEventDispatcherWinRT");
    int aboutToQuit = 0;
    ZObject::connect(app.get(), &ZCoreApplication::aboutToQuit, [&] { ++aboutToQuit; });

    // Posted before exec: removed when the loop starts.
    ZCoreApplication::postEvent(app.get(), new ZEvent(ZEvent::Quit));
    Actor actor;
    int steps = 0;
    actor.onUser = [&] {
        if (++steps == 2)
            ZCoreApplication::postEvent(app.get(), new ZEvent(ZEvent::Quit));
        else
            ZCoreApplication::postEvent(&actor, new ZEvent(ZEvent::User));
    };
    ZCoreApplication::postEvent(&actor, new ZEvent(ZEvent::User));
    Watchdog dog(app.get());
    EXPECT_EQ(ZCoreApplication::exec(), 0);
    EXPECT_FALSE(dog.fired);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(aboutToQuit, 1);

    // exec may run again.
    ZCoreApplication::postEvent(app.get(), new ZEvent(ZEvent::Quit));
    actor.onUser = [] { ZCoreApplication::exit(3); };
    ZCoreApplication::postEvent(&actor, new ZEvent(ZEvent::User));
    EXPECT_EQ(ZCoreApplication::exec(), 3);
    EXPECT_EQ(aboutToQuit, 2);
}

TEST_F(ZCoreApplicationExecTest, ExitEndsEveryNestedLoopInnerFirst)
{
    std::vector<std::string> log;
    Actor actor;
    int depth = 0;
    actor.onUser = [&] {
        if (depth++ == 0) {
            ZEventLoop inner;
            ZCoreApplication::postEvent(&actor, new ZEvent(ZEvent::User));
            log.push_back("inner " + std::to_string(inner.exec()));
        } else {
            ZCoreApplication::exit(5);
        }
    };
    ZCoreApplication::postEvent(&actor, new ZEvent(ZEvent::User));
    Watchdog dog(app.get());
    const int code = ZCoreApplication::exec();
    log.push_back("outer " + std::to_string(code));
    EXPECT_FALSE(dog.fired);
    EXPECT_EQ(log, (std::vector<std::string>{"inner 5", "outer 5"}));
}

TEST_F(ZCoreApplicationExecTest, DeferredDeletionWaitsForTheLoopLevelItWasAskedAt)
{
    // Asked inside a handler that then runs a nested loop: survives the whole nested loop.
    bool gone = false;
    bool goneInNested = true;
    Actor *victim = new Actor;
    victim->destroyedFlag = &gone;
    Actor driver;
    int step = 0;
    driver.onUser = [&] {
        ++step;
        if (step == 1) {
            victim->deleteLater();
            ZEventLoop nested;
            // Several sweeps of the nested loop run before it ends.
            ZCoreApplication::postEvent(&driver, new ZEvent(ZEvent::User));
            nested.exec();
            goneInNested = gone;
            ZCoreApplication::postEvent(&driver, new ZEvent(ZEvent::User));
        } else if (step < 4) {
            ZCoreApplication::postEvent(&driver, new ZEvent(ZEvent::User));
        } else if (step == 4) {
            // Leaves the nested loop only.
            ZEventLoop *nested = ZThreadData::current()->eventLoopStack.back();
            nested->exit(0);
        } else {
            ZCoreApplication::quit();
        }
    };
    ZCoreApplication::postEvent(&driver, new ZEvent(ZEvent::User));
    Watchdog dog(app.get());
    ZCoreApplication::exec();
    EXPECT_FALSE(dog.fired);
    EXPECT_FALSE(goneInNested);
    EXPECT_TRUE(gone);
}

TEST_F(ZCoreApplicationExecTest, DeferredDeletionInsideANestedLoopHappensThere)
{
    bool gone = false;
    bool goneBeforeNestedEnded = false;
    Actor *victim = new Actor;
    victim->destroyedFlag = &gone;
    Actor driver;
    int step = 0;
    driver.onUser = [&] {
        ++step;
        if (step == 1) {
            ZEventLoop nested;
            ZCoreApplication::postEvent(&driver, new ZEvent(ZEvent::User));
            nested.exec();
            ZCoreApplication::quit();
        } else if (step == 2) {
            victim->deleteLater();
            ZCoreApplication::postEvent(&driver, new ZEvent(ZEvent::User));
        } else if (step < 5) {
            ZCoreApplication::postEvent(&driver, new ZEvent(ZEvent::User));
        } else {
            goneBeforeNestedEnded = gone;
            ZThreadData::current()->eventLoopStack.back()->exit(0);
        }
    };
    ZCoreApplication::postEvent(&driver, new ZEvent(ZEvent::User));
    Watchdog dog(app.get());
    ZCoreApplication::exec();
    EXPECT_FALSE(dog.fired);
    EXPECT_TRUE(goneBeforeNestedEnded);
}

TEST_F(ZCoreApplicationExecTest, DeletionAskedOutsideAnyLoopWaitsForTheNextLoop)
{
    bool gone = false;
    Actor *victim = new Actor;
    victim->destroyedFlag = &gone;
    victim->deleteLater();
    ZCoreApplication::sendPostedEvents();
    EXPECT_FALSE(gone);
    ZCoreApplication::postEvent(app.get(), new ZEvent(ZEvent::Quit));
    Actor driver;
    bool goneWhileRunning = false;
    driver.onUser = [&] {
        goneWhileRunning = gone;
        ZCoreApplication::quit();
    };
    // The quit request before exec is dropped; the loop's sweeps delete the victim.
    ZCoreApplication::postEvent(&driver, new ZEvent(ZEvent::User));
    Watchdog dog(app.get());
    ZCoreApplication::exec();
    EXPECT_TRUE(gone);
    EXPECT_TRUE(goneWhileRunning);

    // Asked in a handler at the outermost level and left by exec's end: deleted by exec.
    bool second = false;
    Actor *late = new Actor;
    late->destroyedFlag = &second;
    driver.onUser = [&] {
        late->deleteLater();
        ZCoreApplication::quit();
    };
    ZCoreApplication::postEvent(&driver, new ZEvent(ZEvent::User));
    ZCoreApplication::exec();
    EXPECT_TRUE(second);
}

TEST_F(ZCoreApplicationExecTest, ExecRefusesNestedCallsAndOtherThreads)
{
    WarningCapture warnings;
    int nested = 0;
    Actor actor;
    actor.onUser = [&] {
        nested = ZCoreApplication::exec();
        ZCoreApplication::quit();
    };
    ZCoreApplication::postEvent(&actor, new ZEvent(ZEvent::User));
    Watchdog dog(app.get());
    EXPECT_EQ(ZCoreApplication::exec(), 0);
    EXPECT_EQ(nested, -1);

    int fromThread = 0;
    std::thread other([&] {
        fromThread = ZCoreApplication::exec();
        ZThreadData::finishCurrentThread();
    });
    other.join();
    EXPECT_EQ(fromThread, -1);
    EXPECT_EQ(warnings.all(), (std::vector<std::string>{"ZCoreApplication::exec: The event loop is already running",
                                                        "ZCoreApplication::exec: Must be called from the main thread"}));
}

TEST_F(ZCoreApplicationExecTest, ReleasingTheLastQuitLockQuitsOnce)
{
    ZCoreApplicationPrivate *d = static_cast<ZCoreApplicationPrivate *>(ZObjectPrivate::get(app.get()));
    int aboutToQuit = 0;
    ZObject::connect(app.get(), &ZCoreApplication::aboutToQuit, [&] { ++aboutToQuit; });
    Actor actor;
    actor.onUser = [&] {
        d->ref();
        d->ref();
        d->ref();
        d->deref();
        d->deref();
        d->deref();
    };
    ZCoreApplication::postEvent(&actor, new ZEvent(ZEvent::User));
    Watchdog dog(app.get());
    EXPECT_EQ(ZCoreApplication::exec(), 0);
    EXPECT_FALSE(dog.fired);
    EXPECT_EQ(aboutToQuit, 1);

    // With quit locking disabled the release ends nothing; a later request does.
    ZCoreApplication::setQuitLockEnabled(false);
    bool stillRunning = false;
    int step = 0;
    actor.onUser = [&] {
        if (++step == 1) {
            d->ref();
            d->deref();
            ZCoreApplication::postEvent(&actor, new ZEvent(ZEvent::User));
        } else {
            stillRunning = true;
            ZCoreApplication::quit();
        }
    };
    ZCoreApplication::postEvent(&actor, new ZEvent(ZEvent::User));
    EXPECT_EQ(ZCoreApplication::exec(), 0);
    ZCoreApplication::setQuitLockEnabled(true);
    EXPECT_TRUE(stillRunning);
}

// The lockers of the application and of a thread take the same quit locks.
TEST_F(ZCoreApplicationExecTest, LockersOfTheApplicationAndOfAThreadQuitThemWhenTheLastGoes)
{
    int aboutToQuit = 0;
    ZObject::connect(app.get(), &ZCoreApplication::aboutToQuit, [&] { ++aboutToQuit; });
    Actor actor;
    actor.onUser = [&] {
        auto *a = new ZEventLoopLocker;
        auto *b = new ZEventLoopLocker;
        delete a;
        delete b;
    };
    ZCoreApplication::postEvent(&actor, new ZEvent(ZEvent::User));
    Watchdog dog(app.get());
    EXPECT_EQ(ZCoreApplication::exec(), 0);
    EXPECT_FALSE(dog.fired);
    EXPECT_EQ(aboutToQuit, 1);

    ZThread thread; // its default run is an event loop
    std::atomic<bool> started{false};
    ZObject::connect(&thread, &ZThread::started, &thread, [&] { started = true; }, Zo::DirectConnection);
    thread.start();
    while (!started)
        std::this_thread::yield();
    {
        ZEventLoopLocker first(&thread);
        ZEventLoopLocker second(&thread);
        EXPECT_EQ(ZThreadPrivate::get(&thread)->quitLockCount.loadAcquire(), 2);
    }
    // The quit goes to the thread object, which lives in this thread.
    EXPECT_FALSE(thread.wait(0));
    ZCoreApplication::sendPostedEvents(&thread, ZEvent::Quit);
    EXPECT_TRUE(thread.wait(5000));
    EXPECT_TRUE(thread.isFinished());
}

TEST_F(ZCoreApplicationExecTest, ProcessEventsDeliversWhatIsQueued)
{
    Actor actor;
    int seen = 0;
    actor.onUser = [&] { ++seen; };
    ZCoreApplication::postEvent(&actor, new ZEvent(ZEvent::User));
    ZCoreApplication::postEvent(&actor, new ZEvent(ZEvent::User));
    ZCoreApplication::processEvents();
    EXPECT_EQ(seen, 2);
    ZCoreApplication::postEvent(&actor, new ZEvent(ZEvent::User));
    ZCoreApplication::processEvents(ZEventLoop::ProcessAllEvents, 0);
    EXPECT_EQ(seen, 3);
}
