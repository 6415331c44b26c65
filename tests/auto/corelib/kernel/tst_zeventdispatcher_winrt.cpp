#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zeventqueue_p.h"
#include "corelib/kernel/zeventdispatcher_winrt.h"
#include "corelib/kernel/zeventdispatcher_winrt_p.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/time/zelapsedtimer.h"
#include "platform/coredispatcher.h"
#include "platform/testhooks_p.h"

#include "shared/coreapplicationfixture.h"
#include "dispatcherfixture.h"
#include "shared/debugcapture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using ZoTest::InstalledDispatcher;
using ZoTest::MessageLog;

namespace {

// Counts its timer events per id and runs an optional action inside each.
class TimerReceiver : public ZObject
{
public:
    std::vector<int> ids;
    std::function<void(int)> onTimer;
    int count(int id) const
    {
        int n = 0;
        for (int i : ids)
            n += i == id;
        return n;
    }

protected:
    void timerEvent(ZTimerEvent *e) override
    {
        ids.push_back(e->timerId());
        if (onTimer)
            onTimer(e->timerId());
    }
};

class Counted : public ZObject
{
public:
    int events = 0;
    bool event(ZEvent *e) override
    {
        if (e->type() == ZEvent::User) {
            ++events;
            return true;
        }
        return ZObject::event(e);
    }
};

bool onMainThread()
{
    return ::gettid() == ::getpid();
}

// Posted and timer events reach their receivers only through an application object.
class ZEventDispatcherWinRTTest : public CoreApplicationFixture
{
protected:
    void TearDown() override
    {
        zp::setTimerFactoryUnavailable(0);
        zp::setTimerCreationFails(0);
        zp::setCoreDispatcherUnavailable(0);
        CoreApplicationFixture::TearDown();
    }
};

} // namespace

TEST_F(ZEventDispatcherWinRTTest, PassWithoutWaitDeliversWhatIsPosted)
{
    InstalledDispatcher fx;
    Counted receiver;
    EXPECT_FALSE(fx.dispatcher->hasPendingEvents());
    EXPECT_FALSE(fx.dispatcher->processEvents(ZEventLoop::ProcessAllEvents));

    ZCoreApplication::postEvent(&receiver, new ZEvent(ZEvent::User));
    ZCoreApplication::postEvent(&receiver, new ZEvent(ZEvent::User));
    EXPECT_TRUE(fx.dispatcher->hasPendingEvents());
    EXPECT_TRUE(fx.dispatcher->processEvents(ZEventLoop::ProcessAllEvents));
    EXPECT_EQ(receiver.events, 2);
    EXPECT_FALSE(fx.dispatcher->hasPendingEvents());
    EXPECT_FALSE(fx.dispatcher->processEvents(ZEventLoop::ProcessAllEvents));
}

// The waiting pass sleeps on its wake-up: a post from another thread ends the wait, and
// each sleep is framed by aboutToBlock and awake.
TEST_F(ZEventDispatcherWinRTTest, WaitEndsWhenAnotherThreadPosts)
{
    InstalledDispatcher fx;
    Counted receiver;
    int blocks = 0, awakes = 0;
    ZObject::connect(fx.dispatcher, &ZAbstractEventDispatcher::aboutToBlock, [&] { ++blocks; });
    ZObject::connect(fx.dispatcher, &ZAbstractEventDispatcher::awake, [&] {
        ++awakes;
        EXPECT_EQ(awakes, blocks);
    });

    ZElapsedTimer timer;
    timer.start();
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ZCoreApplication::postEvent(&receiver, new ZEvent(ZEvent::User));
    });
    const bool result = fx.dispatcher->processEvents(ZEventLoop::WaitForEvents);
    poster.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(receiver.events, 1);
    EXPECT_GE(timer.elapsed(), 40);
    EXPECT_GE(blocks, 1);
    EXPECT_EQ(blocks, awakes);
}

TEST_F(ZEventDispatcherWinRTTest, InterruptEndsWaitAndIsClearedOnReturn)
{
    InstalledDispatcher fx;
    std::thread interrupter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        fx.dispatcher->interrupt();
    });
    EXPECT_FALSE(fx.dispatcher->processEvents(ZEventLoop::WaitForEvents));
    interrupter.join();

    // An interrupt made while no call runs ends the next call after its first pass.
    fx.dispatcher->interrupt();
    EXPECT_FALSE(fx.dispatcher->processEvents(ZEventLoop::WaitForEvents));
    // And only that one: the flag was cleared, so this wait needs a post to end.
    Counted receiver;
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        ZCoreApplication::postEvent(&receiver, new ZEvent(ZEvent::User));
    });
    EXPECT_TRUE(fx.dispatcher->processEvents(ZEventLoop::WaitForEvents));
    poster.join();
    EXPECT_EQ(receiver.events, 1);
}

// wakeUp ends the current sleep but not the waiting call: the pass finds nothing and
// sleeps again.
TEST_F(ZEventDispatcherWinRTTest, WakeUpStartsAnotherPassOfTheWait)
{
    InstalledDispatcher fx;
    std::atomic<int> blocks{0}, awakes{0};
    ZObject::connect(fx.dispatcher, &ZAbstractEventDispatcher::aboutToBlock, [&] { ++blocks; });
    ZObject::connect(fx.dispatcher, &ZAbstractEventDispatcher::awake, [&] { ++awakes; });
    bool secondSleep = false;
    std::thread waker([&] {
        ZoTest::waitUntil([&] { return blocks.load() >= 1; }, 5000);
        fx.dispatcher->wakeUp();
        secondSleep = ZoTest::waitUntil([&] { return blocks.load() >= 2; }, 5000);
        fx.dispatcher->interrupt();
    });
    EXPECT_FALSE(fx.dispatcher->processEvents(ZEventLoop::WaitForEvents));
    waker.join();
    EXPECT_TRUE(secondSleep);
    EXPECT_GE(awakes.load(), 2);
}

// Main view callbacks run inside the main thread's passes; queuing one wakes a waiting pass.
TEST_F(ZEventDispatcherWinRTTest, MainThreadRunsQueuedPlatformCallbacks)
{
    ASSERT_TRUE(onMainThread());
    InstalledDispatcher fx;
    zp::CoreDispatcher *core = nullptr;
    ASSERT_EQ(zp::captureCoreDispatcher(&core), 0);

    Counted receiver;
    std::thread::id ranOn;
    std::thread queuer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        zp::runAsync(core, [&] {
            ranOn = std::this_thread::get_id();
            // Platform callbacks alone never end a wait; a posted event does.
            ZCoreApplication::postEvent(&receiver, new ZEvent(ZEvent::User));
        });
    });
    // No interrupter: only the queue notifier can wake this wait.
    EXPECT_TRUE(fx.dispatcher->processEvents(ZEventLoop::WaitForEvents));
    queuer.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // The callback ran before the pass delivered the event it posted.
    EXPECT_EQ(receiver.events, 1);
}

TEST_F(ZEventDispatcherWinRTTest, MissingCoreDispatcherIsCriticalOnMainThreadOnly)
{
    ASSERT_TRUE(onMainThread());
    zp::setCoreDispatcherUnavailable(EACCES);
    {
        MessageLog log;
        InstalledDispatcher fx;
        const std::string expected =
            "C ZEventDispatcherWinRT: Unable to capture the core dispatcher. " + zo_error_string(EACCES).toStdString();
        EXPECT_EQ(log.all(), std::vector<std::string>{expected});

        // Without it the passes still deliver posted events.
        Counted receiver;
        ZCoreApplication::postEvent(&receiver, new ZEvent(ZEvent::User));
        EXPECT_TRUE(fx.dispatcher->processEvents(ZEventLoop::ProcessAllEvents));
        EXPECT_EQ(receiver.events, 1);
    }

    // A secondary thread's dispatcher never asks for it, and still runs timers.
    std::vector<std::string> messages;
    int fired = 0;
    std::thread secondary([&] {
        MessageLog log;
        {
            InstalledDispatcher fx;
            TimerReceiver receiver;
            fx.dispatcher->registerTimer(5, Zo::CoarseTimer, &receiver);
            fx.runUntil([&] { return receiver.ids.size() >= 2; });
            fired = int(receiver.ids.size());
        }
        messages = log.all();
    });
    secondary.join();
    EXPECT_TRUE(messages.empty());
    EXPECT_GE(fired, 2);
}

// Without the timer factory every non-zero timer fails to arm but stays registered;
// zero-interval timers need no factory.
TEST_F(ZEventDispatcherWinRTTest, TimersWithoutFactoryStayRegisteredButNeverFire)
{
    struct Case
    {
        const char *name;
        int factoryError;
        int creationError;
    };
    const Case cases[] = {
        {"factory unavailable", ENOMEM, 0},
        {"creation fails", 0, EAGAIN},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        zp::setTimerFactoryUnavailable(c.factoryError);
        zp::setTimerCreationFails(c.creationError);
        MessageLog log;
        InstalledDispatcher fx;
        const int liveBefore = zp::liveTimerCount();
        if (c.factoryError) {
            char expected[160];
            std::snprintf(expected, sizeof expected,
                          "W ZEventDispatcherWinRTPrivate::ZEventDispatcherWinRTPrivate: Could not obtain timer "
                          "factory: %lx",
                          long(c.factoryError));
            ASSERT_FALSE(log.all().empty());
            EXPECT_EQ(log.all().front(), expected);
        }
        log.clear();

        TimerReceiver receiver;
        const int id = fx.dispatcher->registerTimer(5, Zo::PreciseTimer, &receiver);
        const std::vector<std::string> messages = log.all();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("C ZEventDispatcherWinRT::registerTimer: Failed to create a timer", 0), 0u)
            << messages[0];
        if (c.creationError) {
            EXPECT_NE(messages[0].find(std::strerror(c.creationError)), std::string::npos) << messages[0];
        }
        EXPECT_EQ(zp::liveTimerCount(), liveBefore);

        const ZList<ZAbstractEventDispatcher::TimerInfo> infos = fx.dispatcher->registeredTimers(&receiver);
        ASSERT_EQ(infos.count(), 1);
        EXPECT_EQ(infos.at(0).timerId, id);
        EXPECT_EQ(infos.at(0).interval, 5);
        EXPECT_EQ(infos.at(0).timerType, Zo::PreciseTimer);

        const int zeroId = fx.dispatcher->registerTimer(0, &receiver);
        EXPECT_TRUE(fx.runUntil([&] { return receiver.count(zeroId) >= 3; }));
        EXPECT_EQ(receiver.count(id), 0);
        EXPECT_TRUE(fx.dispatcher->unregisterTimer(id));
        EXPECT_TRUE(fx.dispatcher->unregisterTimer(zeroId));
        EXPECT_TRUE(fx.dispatcher->registeredTimers(&receiver).isEmpty());
    }
}

TEST_F(ZEventDispatcherWinRTTest, BadArgumentsAreRefusedWithTheirWarnings)
{
    InstalledDispatcher fx;
    TimerReceiver receiver;
    struct Case
    {
        const char *name;
        std::function<void()> call;
        const char *warning; // null: must log nothing
    };
    const Case cases[] = {
        {"register id 0", [&] { fx.dispatcher->registerTimer(0, 10, Zo::CoarseTimer, &receiver); },
         "ZEventDispatcherWinRT::registerTimer: invalid arguments"},
        {"register interval -1", [&] { fx.dispatcher->registerTimer(7, -1, Zo::CoarseTimer, &receiver); },
         "ZEventDispatcherWinRT::registerTimer: invalid arguments"},
        {"register null object", [&] { fx.dispatcher->registerTimer(7, 10, Zo::CoarseTimer, nullptr); },
         "ZEventDispatcherWinRT::registerTimer: invalid arguments"},
        {"unregister id 0", [&] { EXPECT_FALSE(fx.dispatcher->unregisterTimer(0)); },
         "ZEventDispatcherWinRT::unregisterTimer: invalid argument"},
        {"unregister unknown id", [&] { EXPECT_FALSE(fx.dispatcher->unregisterTimer(4242)); }, nullptr},
        {"unregisterTimers null", [&] { EXPECT_FALSE(fx.dispatcher->unregisterTimers(nullptr)); },
         "ZEventDispatcherWinRT::unregisterTimers: invalid argument"},
        {"registeredTimers null", [&] { EXPECT_TRUE(fx.dispatcher->registeredTimers(nullptr).isEmpty()); },
         "ZEventDispatcherWinRT:registeredTimers: invalid argument"},
        {"remainingTime id 0", [&] { EXPECT_EQ(fx.dispatcher->remainingTime(0), -1); },
         "ZEventDispatcherWinRT::remainingTime: invalid argument"},
        {"remainingTime unknown", [&] { EXPECT_EQ(fx.dispatcher->remainingTime(4242), -1); },
         "ZEventDispatcherWinRT::remainingTime: timer id 4242 not found"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageLog log;
        c.call();
        std::vector<std::string> expected;
        if (c.warning)
            expected.push_back(std::string("W ") + c.warning);
        EXPECT_EQ(log.all(), expected);
        EXPECT_TRUE(fx.dispatcher->registeredTimers(&receiver).isEmpty());
    }
}

TEST_F(ZEventDispatcherWinRTTest, TimersAreManagedOnlyFromTheDispatchersThread)
{
    InstalledDispatcher fx;
    TimerReceiver receiver;
    const int id = fx.dispatcher->registerTimer(1000, &receiver);
    std::vector<std::string> messages;
    bool unregistered = true, allUnregistered = true;
    std::thread other([&] {
        MessageLog log;
        fx.dispatcher->registerTimer(77, 10, Zo::CoarseTimer, &receiver);
        unregistered = fx.dispatcher->unregisterTimer(id);
        allUnregistered = fx.dispatcher->unregisterTimers(&receiver);
        messages = log.all();
    });
    other.join();
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "W ZObject::startTimer: timers cannot be started from another thread",
                            "W ZObject::killTimer: timers cannot be stopped from another thread",
                            "W ZObject::killTimers: timers cannot be stopped from another thread"}));
    EXPECT_FALSE(unregistered);
    EXPECT_FALSE(allUnregistered);
    const ZList<ZAbstractEventDispatcher::TimerInfo> infos = fx.dispatcher->registeredTimers(&receiver);
    ASSERT_EQ(infos.count(), 1);
    EXPECT_EQ(infos.at(0).timerId, id);

    // An object of another thread cannot get a timer here either.
    std::unique_ptr<TimerReceiver> foreign;
    std::thread maker([&] { foreign.reset(new TimerReceiver); });
    maker.join();
    MessageLog log;
    fx.dispatcher->registerTimer(78, 10, Zo::CoarseTimer, foreign.get());
    EXPECT_EQ(log.all(), std::vector<std::string>{"W ZObject::startTimer: timers cannot be started from another thread"});
    EXPECT_TRUE(fx.dispatcher->registeredTimers(foreign.get()).isEmpty());
}

TEST_F(ZEventDispatcherWinRTTest, PeriodicTimerFiresRepeatedlyAtItsInterval)
{
    InstalledDispatcher fx;
    TimerReceiver receiver;
    ZElapsedTimer clock;
    std::vector<zint64> times;
    receiver.onTimer = [&](int) { times.push_back(clock.elapsed()); };
    clock.start();
    const int id = fx.dispatcher->registerTimer(20, &receiver);
    ASSERT_TRUE(fx.runUntil([&] { return receiver.ids.size() >= 4; }));
    EXPECT_EQ(receiver.count(id), int(receiver.ids.size()));
    // Never early; generous on lateness for loaded machines.
    EXPECT_GE(times[0], 18);
    EXPECT_GE(times[3], 4 * 20 - 5);
    EXPECT_TRUE(fx.dispatcher->unregisterTimer(id));
}

// A timer killed in its own event fires once: nothing queued or armed for it gets through.
TEST_F(ZEventDispatcherWinRTTest, TimerKilledDuringDeliveryFiresNoMore)
{
    for (int interval : {0, 5}) {
        SCOPED_TRACE(interval);
        InstalledDispatcher fx;
        const int liveBefore = zp::liveTimerCount();
        TimerReceiver receiver, witness;
        int id = 0;
        receiver.onTimer = [&](int timerId) { EXPECT_TRUE(fx.dispatcher->unregisterTimer(timerId)); };
        id = fx.dispatcher->registerTimer(interval, &receiver);
        // The witness keeps ticking so that we see several more passes.
        const int witnessId = fx.dispatcher->registerTimer(interval, &witness);
        ASSERT_TRUE(fx.runUntil([&] { return witness.ids.size() >= 5; }));
        EXPECT_EQ(receiver.count(id), 1);
        EXPECT_TRUE(fx.dispatcher->registeredTimers(&receiver).isEmpty());
        EXPECT_TRUE(fx.dispatcher->unregisterTimer(witnessId));
        EXPECT_EQ(zp::liveTimerCount(), liveBefore);
    }
}

TEST_F(ZEventDispatcherWinRTTest, ZeroTimerFiresOncePerPass)
{
    InstalledDispatcher fx;
    TimerReceiver receiver;
    const int id = fx.dispatcher->registerTimer(0, &receiver);
    for (int pass = 1; pass <= 3; ++pass) {
        EXPECT_TRUE(fx.dispatcher->processEvents(ZEventLoop::ProcessAllEvents));
        EXPECT_EQ(receiver.count(id), pass);
    }
    EXPECT_EQ(fx.dispatcher->remainingTime(id), 0);
    EXPECT_TRUE(fx.dispatcher->unregisterTimer(id));
    // The event already queued finds no record.
    fx.dispatcher->processEvents(ZEventLoop::ProcessAllEvents);
    EXPECT_EQ(receiver.count(id), 3);
    EXPECT_FALSE(fx.dispatcher->processEvents(ZEventLoop::ProcessAllEvents));
}

// Killing a zero timer in its event and registering a new one that gets the same id
// leaves one chain, not two.
TEST_F(ZEventDispatcherWinRTTest, ZeroTimerReplacedUnderTheSameIdKeepsOneChain)
{
    InstalledDispatcher fx;
    TimerReceiver receiver;
    const int id = fx.dispatcher->registerTimer(0, &receiver);
    bool replaced = false;
    receiver.onTimer = [&](int timerId) {
        if (replaced)
            return;
        replaced = true;
        EXPECT_TRUE(fx.dispatcher->unregisterTimer(timerId));
        fx.dispatcher->registerTimer(timerId, 0, Zo::CoarseTimer, &receiver);
    };
    for (int pass = 1; pass <= 4; ++pass) {
        fx.dispatcher->processEvents(ZEventLoop::ProcessAllEvents);
        EXPECT_EQ(receiver.count(id), pass) << "pass " << pass;
    }
    EXPECT_TRUE(fx.dispatcher->unregisterTimer(id));
}

// remainingTime counts down to the next expiry, also after the first one.
TEST_F(ZEventDispatcherWinRTTest, RemainingTimeFollowsEachExpiry)
{
    InstalledDispatcher fx;
    TimerReceiver receiver;
    const int interval = 150;
    std::vector<int> remainingInEvent;
    receiver.onTimer = [&](int timerId) { remainingInEvent.push_back(fx.dispatcher->remainingTime(timerId)); };
    const int id = fx.dispatcher->registerTimer(interval, &receiver);
    const int before = fx.dispatcher->remainingTime(id);
    EXPECT_GT(before, interval - 50);
    EXPECT_LE(before, interval);
    ASSERT_TRUE(fx.runUntil([&] { return receiver.ids.size() >= 3; }));
    // Right after an expiry the next one is at most an interval away; a delivery delayed by a
    // loaded machine may find it already due.
    for (int remaining : remainingInEvent) {
        EXPECT_GE(remaining, 0);
        EXPECT_LE(remaining, interval);
    }
    EXPECT_TRUE(fx.dispatcher->unregisterTimer(id));
}

// A receiver that runs a nested loop inside its timer event is not entered again for
// that timer; other timers keep running in the nested loop.
TEST_F(ZEventDispatcherWinRTTest, TimerIsNotReenteredFromANestedLoop)
{
    InstalledDispatcher fx;
    TimerReceiver receiver, other;
    int depth = 0, maxDepth = 0;
    const int otherId = fx.dispatcher->registerTimer(5, &other);
    receiver.onTimer = [&](int) {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (receiver.ids.size() == 1) {
            const size_t seen = other.ids.size();
            // Long enough for several expiries of our own timer.
            EXPECT_TRUE(fx.runUntil([&] { return other.ids.size() >= seen + 8; }));
        }
        --depth;
    };
    const int id = fx.dispatcher->registerTimer(5, &receiver);
    ASSERT_TRUE(fx.runUntil([&] { return receiver.ids.size() >= 3; }));
    EXPECT_EQ(maxDepth, 1);
    fx.dispatcher->unregisterTimer(id);
    fx.dispatcher->unregisterTimer(otherId);
}

TEST_F(ZEventDispatcherWinRTTest, ClosingDownReleasesTimersAndIgnoresQueuedEvents)
{
    InstalledDispatcher fx;
    const int liveBefore = zp::liveTimerCount();
    TimerReceiver receiver;
    fx.dispatcher->registerTimer(0, &receiver);
    const int periodic = fx.dispatcher->registerTimer(2, &receiver);
    EXPECT_EQ(zp::liveTimerCount(), liveBefore + 1);
    // Let a timer event of the periodic timer get queued.
    ASSERT_TRUE(ZoTest::waitUntil(
        [&] { return fx.dispatcher->hasPendingEvents() && zGlobalPostedEventsCount() >= 2; }));
    fx.dispatcher->closingDown();
    EXPECT_EQ(zp::liveTimerCount(), liveBefore);
    EXPECT_TRUE(fx.dispatcher->registeredTimers(&receiver).isEmpty());
    EXPECT_TRUE(fx.dispatcher->processEvents(ZEventLoop::ProcessAllEvents));
    EXPECT_TRUE(receiver.ids.empty());
    MessageLog log;
    EXPECT_EQ(fx.dispatcher->remainingTime(periodic), -1);
}

TEST_F(ZEventDispatcherWinRTTest, DestroyedWithLiveTimersLeavesNoPlatformTimer)
{
    const int liveBefore = zp::liveTimerCount();
    TimerReceiver receiver;
    ZThreadData *data = ZThreadData::current();
    ZEventDispatcherWinRT *dispatcher = new ZEventDispatcherWinRT;
    data->eventDispatcher.storeRelease(dispatcher);
    dispatcher->registerTimer(1, &receiver);
    dispatcher->registerTimer(3, &receiver);
    EXPECT_EQ(zp::liveTimerCount(), liveBefore + 2);
    data->eventDispatcher.storeRelease(nullptr);
    delete dispatcher;
    EXPECT_EQ(zp::liveTimerCount(), liveBefore);
    EXPECT_EQ(zGlobalPostedEventsCount(), 0u);
}

TEST_F(ZEventDispatcherWinRTTest, NotifiersAreUnimplementedHere)
{
    InstalledDispatcher fx;
    const std::function<void()> calls[] = {
        [&] { fx.dispatcher->registerSocketNotifier(nullptr); },
        [&] { fx.dispatcher->unregisterSocketNotifier(nullptr); },
        [&] { EXPECT_FALSE(fx.dispatcher->registerEventNotifier(nullptr)); },
        [&] { fx.dispatcher->unregisterEventNotifier(nullptr); },
    };
    const char *names[] = {"registerSocketNotifier", "unregisterSocketNotifier", "registerEventNotifier",
                           "unregisterEventNotifier"};
    for (int i = 0; i < 4; ++i) {
        MessageLog log;
        calls[i]();
        const std::vector<std::string> messages = log.all();
        ASSERT_EQ(messages.size(), 1u) << names[i];
        const std::string &m = messages[0];
        EXPECT_EQ(m.rfind("W ", 0), 0u) << m;
        EXPECT_NE(m.find("zeventdispatcher_winrt.cpp:"), std::string::npos) << m;
        EXPECT_NE(m.find(std::string("ZEventDispatcherWinRT::") + names[i] + "("), std::string::npos) << m;
        EXPECT_EQ(m.substr(m.size() - std::strlen(": Unimplemented code.")), ": Unimplemented code.") << m;
    }
}

TEST_F(ZEventDispatcherWinRTTest, MetaObjectHasOnlyTheClassName)
{
    const ZMetaObject &mo = ZEventDispatcherWinRT::staticMetaObject;
    EXPECT_STREQ(mo.className(), "ZEventDispatcherWinRT");
    ASSERT_EQ(mo.superClass(), &ZAbstractEventDispatcher::staticMetaObject);
    EXPECT_EQ(mo.methodCount(), mo.superClass()->methodCount());
    EXPECT_EQ(mo.propertyCount(), mo.superClass()->propertyCount());
    EXPECT_EQ(mo.enumeratorCount(), 0);
    InstalledDispatcher fx;
    EXPECT_TRUE(fx.dispatcher->inherits("ZAbstractEventDispatcher"));
    EXPECT_NE(fx.dispatcher->zo_metacast("ZEventDispatcherWinRT"), nullptr);
}

TEST_F(ZEventDispatcherWinRTTest, ExpiryOfAKilledTimerNeverReachesANewTimerWithItsId)
{
    // The platform timer's expiry waits in the queue while its timer is killed and the id
    // is registered again with a long interval: that new timer must not fire.
    InstalledDispatcher fx;
    TimerReceiver first;
    TimerReceiver second;
    const int id = 4711;
    fx.dispatcher->registerTimer(id, 1, Zo::PreciseTimer, &first);
    ASSERT_TRUE(ZoTest::waitUntil([&] { return fx.dispatcher->hasPendingEvents(); }));
    EXPECT_TRUE(fx.dispatcher->unregisterTimer(id));
    fx.dispatcher->registerTimer(id, 60000, Zo::PreciseTimer, &second);
    fx.dispatcher->processEvents(ZEventLoop::ProcessAllEvents);
    EXPECT_TRUE(first.ids.empty());
    EXPECT_TRUE(second.ids.empty());
    EXPECT_TRUE(fx.dispatcher->unregisterTimer(id));
}
