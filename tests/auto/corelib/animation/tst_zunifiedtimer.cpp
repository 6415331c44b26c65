#include "corelib/animation/zunifiedtimer_p.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zeventloop.h"
#include "corelib/kernel/ztimer.h"
#include "corelib/thread/zthread.h"

#include "shared/messagecapture.h"
#include "timerfixture.h"

#include <atomic>
#include <string>

namespace {

// Counts the queued calls that reach an object.
class MetaCallCounter : public ZObject
{
public:
    int count = 0;
    bool eventFilter(ZObject *, ZEvent *e) override
    {
        if (e->type() == ZEvent::MetaCall)
            ++count;
        return false;
    }
};

class RunInThread : public ZThread
{
public:
    explicit RunInThread(std::function<void()> f) : body(std::move(f)) {}
    void run() override { body(); }
    std::function<void()> body;
};

using UnifiedTimerTest = TimerFixture;

} // namespace

TEST(UnifiedTimerInstances, OnePerThreadCreatedOnDemandAndDeletedWithItsThread)
{
    ZUnifiedTimer *mainTimer = ZUnifiedTimer::instance();
    ASSERT_TRUE(mainTimer);
    EXPECT_EQ(ZUnifiedTimer::instance(false), mainTimer);
    EXPECT_EQ(ZUnifiedTimer::instance(), mainTimer);

    ZUnifiedTimer *before = reinterpret_cast<ZUnifiedTimer *>(1);
    ZUnifiedTimer *created = nullptr;
    ZUnifiedTimer *again = nullptr;
    std::atomic<bool> destroyed{false};
    RunInThread thread([&] {
        before = ZUnifiedTimer::instance(false);
        created = ZUnifiedTimer::instance();
        again = ZUnifiedTimer::instance(false);
        ZObject::connect(created, &ZObject::destroyed, [&destroyed] { destroyed = true; });
    });
    thread.start();
    ASSERT_TRUE(thread.wait(10000));
    EXPECT_EQ(before, nullptr);
    ASSERT_TRUE(created);
    EXPECT_EQ(again, created);
    EXPECT_NE(created, mainTimer);
    EXPECT_TRUE(destroyed.load());
}

TEST_F(UnifiedTimerTest, RegistrationsBeforeTheEventLoopCoalesceIntoOneStart)
{
    installTestDriver();
    MetaCallCounter counter;
    unified->installEventFilter(&counter);
    ProbeTimer *a = probe(), *b = probe(), *c = probe();
    ZUnifiedTimer::startAnimationTimer(a);
    ZUnifiedTimer::startAnimationTimer(b);
    ZUnifiedTimer::startAnimationTimer(c);
    ZUnifiedTimer::startAnimationTimer(a); // already registered: no second entry
    EXPECT_TRUE(a->isRegistered());
    EXPECT_EQ(unified->timersToStart.count(), 3);
    EXPECT_TRUE(unified->activeTimers.isEmpty());
    EXPECT_FALSE(driver->isRunning());

    processQueued();
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(unified->activeTimers.count(), 3);
    EXPECT_TRUE(unified->timersToStart.isEmpty());
    EXPECT_TRUE(driver->isRunning());
    EXPECT_EQ(driver->startCount, 1);
    EXPECT_TRUE(unified->clock.isValid());
    EXPECT_EQ(unified->runningAnimationCount(), 3);

    driver->step(16);
    for (ProbeTimer *t : {a, b, c})
        EXPECT_EQ(t->deltas, std::vector<zint64>({16}));
    unified->removeEventFilter(&counter);
}

TEST_F(UnifiedTimerTest, TimerRemovedBeforeTheEventLoopNeverStartsTheDriver)
{
    installTestDriver();
    ProbeTimer *a = probe();
    ZUnifiedTimer::startAnimationTimer(a);
    ZUnifiedTimer::stopAnimationTimer(a);
    EXPECT_FALSE(a->isRegistered());
    processQueued();
    EXPECT_TRUE(unified->activeTimers.isEmpty());
    EXPECT_EQ(driver->startCount, 0);
    EXPECT_FALSE(unified->clock.isValid());
}

TEST_F(UnifiedTimerTest, LastTimerLeavingStopsTheDriverThroughAQueuedCall)
{
    installTestDriver();
    ProbeTimer *a = probe(), *b = probe();
    startAll({a});
    ZUnifiedTimer::stopAnimationTimer(a);
    EXPECT_TRUE(unified->stopQueued);
    EXPECT_TRUE(driver->isRunning()); // only when the queued call runs
    processQueued();
    EXPECT_FALSE(driver->isRunning());
    EXPECT_FALSE(unified->clock.isValid());

    // A timer that comes back before the queued stop arrives keeps everything running.
    startAll({a});
    ZUnifiedTimer::stopAnimationTimer(a);
    ZUnifiedTimer::startAnimationTimer(b);
    processQueued();
    EXPECT_TRUE(driver->isRunning());
    EXPECT_TRUE(unified->clock.isValid());
    EXPECT_EQ(unified->activeTimers.count(), 1);
    EXPECT_EQ(unified->activeTimers.at(0), b);
}

TEST_F(UnifiedTimerTest, EachTickDeliversTheTimeSinceTheLastOne)
{
    installTestDriver();
    ProbeTimer *a = probe();
    startAll({a});
    driver->step(10);
    driver->step(0); // nothing to deliver
    driver->step(25);
    EXPECT_EQ(a->deltas, std::vector<zint64>({10, 25}));
    EXPECT_EQ(unified->lastTickTime, 35);

    // Newcomers join after the running timers caught up, and count from then on.
    ProbeTimer *b = probe();
    driver->moveClock(30);
    startAll({b});
    EXPECT_EQ(a->deltas, std::vector<zint64>({10, 25, 30}));
    EXPECT_TRUE(b->deltas.empty());
    driver->step(4);
    EXPECT_EQ(a->deltas.back(), 4);
    EXPECT_EQ(b->deltas, std::vector<zint64>({4}));
    EXPECT_EQ(unified->runningAnimationCount(), 2);
}

TEST_F(UnifiedTimerTest, CatchUpTicksOnlyAfterMoreThanFiftyMilliseconds)
{
    installTestDriver();
    ProbeTimer *a = probe();
    startAll({a});
    driver->moveClock(50);
    unified->maybeUpdateAnimationsToCurrentTime();
    EXPECT_TRUE(a->deltas.empty());
    driver->moveClock(1);
    unified->maybeUpdateAnimationsToCurrentTime();
    EXPECT_EQ(a->deltas, std::vector<zint64>({51}));
}

TEST_F(UnifiedTimerTest, ConsistentTimingStepsByTheIntervalExceptWhenAPauseEnds)
{
    installTestDriver();
    unified->setConsistentTiming(true);
    ProbeTimer *a = probe();
    startAll({a});
    driver->step(5);
    driver->step(40);
    EXPECT_EQ(a->deltas, std::vector<zint64>({16, 16}));

    a->pauseFor = 500;
    driver->step(1); // the restart after this tick pauses
    EXPECT_EQ(a->deltas.back(), 16);
    EXPECT_TRUE(a->isPaused());
    EXPECT_FALSE(driver->isRunning());
    EXPECT_TRUE(unified->pauseTimer.isActive());

    a->pauseFor = -1;
    driver->moveClock(480);
    firePauseTimer();
    EXPECT_EQ(a->deltas.back(), 480);
    EXPECT_FALSE(a->isPaused());
    EXPECT_TRUE(driver->isRunning());
    EXPECT_FALSE(unified->pauseTimer.isActive());
    driver->step(3);
    EXPECT_EQ(a->deltas.back(), 16);
}

TEST_F(UnifiedTimerTest, SlowModeDividesTheStepRoundingHalvesUp)
{
    installTestDriver();
    struct Row
    {
        double factor;
        std::vector<zint64> steps;
        std::vector<zint64> delivered;
    };
    const Row rows[] = {
        {5.0, {16}, {3}},
        {5.0, {13}, {3}},     // 2.6
        {2.0, {5}, {3}},      // 2.5 goes up
        {5.0, {2, 16}, {3}},  // 0.4 delivers nothing, yet the tick time moves on
        {0.0, {16, 16}, {}},  // frozen
        {-1.0, {16}, {}},
        {1.0, {7}, {7}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "factor " << row.factor << ", first step " << row.steps[0]);
        unified->setSlowModeEnabled(true);
        unified->setSlowdownFactor(row.factor);
        ProbeTimer *t = probe();
        startAll({t});
        for (zint64 s : row.steps)
            driver->step(s);
        EXPECT_EQ(t->deltas, row.delivered);
        ZUnifiedTimer::stopAnimationTimer(t);
        processQueued();
    }
}

namespace {
std::vector<std::string> tickLog;
void profiler(zint64 delta)
{
    tickLog.push_back("profiler " + std::to_string(delta));
}
} // namespace

TEST_F(UnifiedTimerTest, ProfilerCallbackSeesEachDeltaBeforeTheTimers)
{
    installTestDriver();
    tickLog.clear();
    ProbeTimer *a = probe();
    a->onUpdate = [](zint64 d) { tickLog.push_back("timer " + std::to_string(d)); };
    startAll({a});
    unified->registerProfilerCallback(&profiler);
    driver->step(12);
    driver->step(0);
    unified->registerProfilerCallback(nullptr);
    driver->step(3);
    EXPECT_EQ(tickLog, std::vector<std::string>({"profiler 12", "timer 12", "timer 3"}));
}

TEST_F(UnifiedTimerTest, AllTimersPausedSleepOnOnePauseTimer)
{
    installTestDriver();
    struct Row
    {
        std::vector<int> pauses;
        int interval;
        Zo::TimerType type;
    };
    const Row rows[] = {
        {{500, 3000}, 500, Zo::PreciseTimer},
        {{2500}, 2500, Zo::CoarseTimer},
        {{1999}, 1999, Zo::PreciseTimer},
        {{2000}, 2000, Zo::CoarseTimer},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "first pause " << row.pauses[0]);
        std::vector<ProbeTimer *> timers;
        for (int p : row.pauses) {
            timers.push_back(probe());
            timers.back()->pauseFor = p;
            ZUnifiedTimer::startAnimationTimer(timers.back());
        }
        processQueued();
        ASSERT_TRUE(driver->isRunning());
        const int stopsBefore = driver->stopCount;
        driver->step(1);
        EXPECT_FALSE(driver->isRunning());
        EXPECT_EQ(driver->stopCount, stopsBefore + 1);
        const RecordingDispatcher::Timer *pt = dispatcher->timerOf(unified);
        ASSERT_TRUE(pt);
        EXPECT_EQ(pt->id, unified->pauseTimer.timerId());
        EXPECT_EQ(pt->interval, row.interval);
        EXPECT_EQ(pt->type, row.type);
        EXPECT_EQ(unified->pausedTimers.count(), int(row.pauses.size()));
        for (ProbeTimer *t : timers) {
            ZUnifiedTimer::resumeAnimationTimer(t);
            ZUnifiedTimer::stopAnimationTimer(t);
        }
        processQueued();
        EXPECT_FALSE(unified->pauseTimer.isActive());
        EXPECT_EQ(dispatcher->timerOf(unified), nullptr);
    }

    // One timer that still runs keeps the driver going.
    ProbeTimer *paused = probe(), *running = probe();
    paused->pauseFor = 100;
    startAll({paused, running});
    driver->step(1);
    EXPECT_TRUE(paused->isPaused());
    EXPECT_TRUE(driver->isRunning());
    EXPECT_FALSE(unified->pauseTimer.isActive());
}

TEST_F(UnifiedTimerTest, TimersRemovedDuringATickAreNeitherSkippedNorRepeated)
{
    installTestDriver();
    // Timer 1 removes the timer given by `victim` while it is being ticked.
    struct Row
    {
        int victim;
        std::vector<int> ticks; // per timer 0..3, in the first tick
    };
    const Row rows[] = {
        {0, {1, 1, 1, 1}}, // an earlier one
        {1, {1, 1, 1, 1}}, // itself
        {2, {1, 1, 0, 1}}, // a later one is not reached
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "victim " << row.victim);
        std::vector<ProbeTimer *> t;
        for (int i = 0; i < 4; ++i)
            t.push_back(probe());
        t[1]->onUpdate = [&](zint64) { ZUnifiedTimer::stopAnimationTimer(t[size_t(row.victim)]); };
        startAll({t[0], t[1], t[2], t[3]});
        driver->step(8);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(int(t[size_t(i)]->deltas.size()), row.ticks[size_t(i)]) << "timer " << i;
        EXPECT_EQ(unified->activeTimers.count(), 3);
        t[1]->onUpdate = nullptr;
        driver->step(8);
        for (int i = 0; i < 4; ++i) {
            if (i != row.victim) {
                EXPECT_EQ(t[size_t(i)]->deltas.back(), 8);
            }
        }
        for (ProbeTimer *p : t)
            ZUnifiedTimer::stopAnimationTimer(p);
        processQueued();
    }
}

TEST_F(UnifiedTimerTest, DestroyedTimersLeaveEveryList)
{
    installTestDriver();
    // A running, a paused and a not yet started timer are destroyed while registered.
    auto *running = new ProbeTimer;
    auto *paused = new ProbeTimer;
    auto *waiting = new ProbeTimer;
    ProbeTimer *survivor = probe();
    paused->pauseFor = 200;
    startAll({running, paused, survivor});
    driver->step(5);
    ASSERT_TRUE(paused->isPaused());
    ZUnifiedTimer::startAnimationTimer(waiting);
    delete running;
    delete paused;
    delete waiting;
    EXPECT_EQ(unified->activeTimers.count(), 1);
    EXPECT_TRUE(unified->pausedTimers.isEmpty());
    EXPECT_TRUE(unified->timersToStart.isEmpty());
    processQueued();
    driver->step(5);
    EXPECT_EQ(survivor->deltas, std::vector<zint64>({5, 5}));

    // One destroyed by another during a tick is not reached.
    auto *later = new ProbeTimer;
    ProbeTimer *last = probe();
    survivor->onUpdate = [&later](zint64) {
        delete later;
        later = nullptr;
    };
    startAll({later, last});
    driver->step(6);
    EXPECT_EQ(later, nullptr);
    EXPECT_EQ(last->deltas, std::vector<zint64>({6}));
    EXPECT_EQ(unified->activeTimers.count(), 2);
    survivor->onUpdate = nullptr;

    // The last active timer destroyed stops the unified timer as a stop would.
    for (auto &p : probes)
        ZUnifiedTimer::stopAnimationTimer(p.get());
    auto *lone = new ProbeTimer;
    startAll({lone});
    delete lone;
    processQueued();
    EXPECT_FALSE(driver->isRunning());
    EXPECT_FALSE(unified->clock.isValid());
}

TEST_F(UnifiedTimerTest, DefaultDriverTicksAtTheTimingInterval)
{
    ProbeTimer *a = probe();
    startAll({a});
    ZAnimationDriver *def = &unified->defaultDriver;
    ASSERT_EQ(unified->driver, def);
    EXPECT_TRUE(def->isRunning());
    const RecordingDispatcher::Timer *t = dispatcher->timerOf(def);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->interval, 16);
    EXPECT_EQ(t->type, Zo::PreciseTimer);

    // The interval applies at once to a running driver; 0 or below would spin, so 1 ms.
    const struct
    {
        int set;
        int used;
    } rows[] = {{33, 33}, {0, 1}, {-5, 1}, {16, 16}};
    for (const auto &row : rows) {
        unified->setTimingInterval(row.set);
        EXPECT_EQ(unified->timingInterval, row.used);
        t = dispatcher->timerOf(def);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->interval, row.used) << "set " << row.set;
    }

    // A tick of the driver's own timer advances the animation timers.
    const int restartsBefore = a->restarts;
    ZTimerEvent tick(t->id);
    ZCoreApplication::sendEvent(def, &tick);
    EXPECT_EQ(a->restarts, restartsBefore + 1);
}

TEST_F(UnifiedTimerTest, DriverInstallationRules)
{
    ZTestAnimationDriver first(false), second(false);
    EXPECT_FALSE(unified->canUninstallAnimationDriver(&unified->defaultDriver));
    EXPECT_FALSE(unified->canUninstallAnimationDriver(&first));
    first.install();
    EXPECT_EQ(unified->driver, &first);
    EXPECT_TRUE(unified->canUninstallAnimationDriver(&first));
    {
        ZoTest::WarningCapture warnings;
        second.install();
        EXPECT_EQ(warnings.seen, std::vector<std::string>({"ZUnifiedTimer: animation driver already installed..."}));
        EXPECT_EQ(unified->driver, &first);
        EXPECT_FALSE(unified->canUninstallAnimationDriver(&second));
    }
    {
        ZoTest::WarningCapture warnings;
        second.uninstall();
        EXPECT_EQ(warnings.seen,
                  std::vector<std::string>({"ZUnifiedTimer: trying to uninstall a driver that is not installed..."}));
        EXPECT_EQ(unified->driver, &first);
    }
    first.uninstall();
    EXPECT_EQ(unified->driver, &unified->defaultDriver);
    EXPECT_EQ(first.startCount + second.startCount, 0);
}

TEST_F(UnifiedTimerTest, DriversHandOverWhileRunning)
{
    ProbeTimer *a = probe();
    startAll({a});
    ZAnimationDriver *def = &unified->defaultDriver;
    ASSERT_TRUE(def->isRunning());
    ASSERT_TRUE(dispatcher->timerOf(def));

    auto *custom = new ZTestAnimationDriver(false);
    const zint64 clockBefore = unified->clock.elapsed();
    custom->install();
    const zint64 clockAfter = unified->clock.elapsed();
    EXPECT_FALSE(def->isRunning());
    EXPECT_EQ(dispatcher->timerOf(def), nullptr);
    EXPECT_TRUE(custom->isRunning());
    EXPECT_GE(custom->startTime(), clockBefore);
    EXPECT_LE(custom->startTime(), clockAfter);

    // Destroying the running custom driver stops it and restarts the default one.
    int stopped = 0;
    ZObject::connect(custom, &ZAnimationDriver::stopped, [&stopped] { ++stopped; });
    delete custom;
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(unified->driver, def);
    EXPECT_TRUE(def->isRunning());
    EXPECT_TRUE(dispatcher->timerOf(def));
}

// The real default driver and pause timer on a thread's own event loop: generous
// time-outs, and only lower bounds on the time that passed.
TEST(UnifiedTimerEventLoop, DefaultDriverTicksAndThePauseTimerWakesTheTimers)
{
    char arg0[] = "tst_timers";
    char *argv[] = {arg0, nullptr};
    int argc = 1;
    ZCoreApplication app(argc, argv); // events travel only through an application
    std::vector<zint64> deltas;
    std::vector<bool> pausedAtTick;
    bool timedOut = false;
    bool driverRanAfterPause = false;
    RunInThread thread([&] {
        ZEventLoop loop;
        ZTimer timeout;
        timeout.setSingleShot(true);
        ZObject::connect(&timeout, &ZTimer::timeout, [&] {
            timedOut = true;
            loop.exit();
        });
        timeout.start(10000);

        ZUnifiedTimer *u = ZUnifiedTimer::instance();
        ProbeTimer probe;
        zint64 total = 0;
        probe.onUpdate = [&](zint64 d) {
            deltas.push_back(d);
            pausedAtTick.push_back(probe.isPaused());
            total += d;
            if (deltas.size() == 3)
                probe.pauseFor = 40; // all timers asleep: the driver stops
            if (probe.isPaused()) {
                probe.pauseFor = -1; // the pause timer's tick wakes it up
            } else if (total >= 100 && deltas.size() > 4) {
                driverRanAfterPause = u->driver->isRunning();
                loop.exit();
            }
        };
        ZUnifiedTimer::startAnimationTimer(&probe);
        loop.exec();
        ZUnifiedTimer::stopAnimationTimer(&probe);
        ZCoreApplication::sendPostedEvents();
    });
    thread.start();
    ASSERT_TRUE(thread.wait(20000));
    ASSERT_FALSE(timedOut);
    ASSERT_GE(deltas.size(), 5u);
    // One tick of the pause timer, delivering at least the pause's length at once.
    const auto woke = std::find(pausedAtTick.begin(), pausedAtTick.end(), true);
    ASSERT_NE(woke, pausedAtTick.end());
    EXPECT_EQ(std::count(pausedAtTick.begin(), pausedAtTick.end(), true), 1);
    EXPECT_GE(deltas[size_t(woke - pausedAtTick.begin())], 40);
    EXPECT_TRUE(driverRanAfterPause);
}
