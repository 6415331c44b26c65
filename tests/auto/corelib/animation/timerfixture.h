#ifndef ZO_TESTS_TIMERFIXTURE_H
#define ZO_TESTS_TIMERFIXTURE_H

// Fixture of the timer tests: an application whose dispatcher records the timers it is
// asked for (so a test sees the interval and type of the driver and pause timers without
// waiting for them), and probe animation timers that record what the unified timer
// tells them. Every test leaves the thread's unified timer idle for the next one.

#include "corelib/animation/zunifiedtimer_p.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"

#include "shared/coreapplicationfixture.h"
#include "shared/ztestanimationdriver.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class RecordingDispatcher : public CountingDispatcher
{
public:
    struct Timer
    {
        int id;
        int interval;
        Zo::TimerType type;
        ZObject *object;
    };

    void registerTimer(int id, int interval, Zo::TimerType type, ZObject *object) override
    {
        timers.push_back({id, interval, type, object});
        ++registrations;
    }
    bool unregisterTimer(int id) override
    {
        auto it = std::find_if(timers.begin(), timers.end(), [id](const Timer &t) { return t.id == id; });
        if (it == timers.end())
            return false;
        timers.erase(it);
        return true;
    }
    // The live timer delivering to object, or null.
    const Timer *timerOf(const ZObject *object) const
    {
        for (const Timer &t : timers) {
            if (t.object == object)
                return &t;
        }
        return nullptr;
    }

    std::vector<Timer> timers;
    int registrations = 0;
};

// Records the deltas it receives; on restart it pauses for pauseFor ms when that is set,
// and resumes otherwise.
class ProbeTimer : public ZAbstractAnimationTimer
{
public:
    void updateAnimationsTime(zint64 delta) override
    {
        deltas.push_back(delta);
        if (onUpdate)
            onUpdate(delta);
    }
    void restartAnimationTimer() override
    {
        ++restarts;
        if (pauseFor >= 0)
            ZUnifiedTimer::pauseAnimationTimer(this, pauseFor);
        else if (isPaused())
            ZUnifiedTimer::resumeAnimationTimer(this);
    }
    int runningAnimationCount() override { return running; }

    std::vector<zint64> deltas;
    std::function<void(zint64)> onUpdate;
    int pauseFor = -1;
    int restarts = 0;
    int running = 1;
};

class TimerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dispatcher = new RecordingDispatcher;
        ZCoreApplication::setEventDispatcher(dispatcher);
        app.reset(new ZCoreApplication(argc, argv));
        unified = ZUnifiedTimer::instance();
        ASSERT_TRUE(unified);
    }

    void TearDown() override
    {
        for (auto &t : probes) {
            ZUnifiedTimer::resumeAnimationTimer(t.get());
            ZUnifiedTimer::stopAnimationTimer(t.get());
        }
        probes.clear();
        processQueued();
        driver.reset();
        unified->setTimingInterval(16);
        unified->setConsistentTiming(false);
        unified->setSlowModeEnabled(false);
        unified->setSlowdownFactor(5.0);
        unified->registerProfilerCallback(nullptr);
        EXPECT_TRUE(unified->activeTimers.isEmpty());
        EXPECT_TRUE(unified->timersToStart.isEmpty());
        EXPECT_TRUE(unified->pausedTimers.isEmpty());
        EXPECT_FALSE(unified->driver->isRunning());
        EXPECT_FALSE(unified->pauseTimer.isActive());
        EXPECT_FALSE(unified->startQueued || unified->stopQueued);
        app.reset();
    }

    ProbeTimer *probe()
    {
        probes.emplace_back(new ProbeTimer);
        return probes.back().get();
    }
    void installTestDriver() { driver.reset(new ZTestAnimationDriver); }
    static void processQueued() { ZCoreApplication::sendPostedEvents(); }
    // Registers the probes and lets the queued start reach the unified timer.
    void startAll(std::initializer_list<ProbeTimer *> timers)
    {
        for (ProbeTimer *t : timers)
            ZUnifiedTimer::startAnimationTimer(t);
        processQueued();
    }
    void firePauseTimer()
    {
        ASSERT_TRUE(unified->pauseTimer.isActive());
        ZTimerEvent e(unified->pauseTimer.timerId());
        ZCoreApplication::sendEvent(unified, &e);
    }

    char arg0[16] = "tst_timers";
    char *argv[2] = {arg0, nullptr};
    int argc = 1;
    RecordingDispatcher *dispatcher = nullptr; // owned by the application
    std::unique_ptr<ZCoreApplication> app;
    ZUnifiedTimer *unified = nullptr;
    std::unique_ptr<ZTestAnimationDriver> driver;
    std::vector<std::unique_ptr<ProbeTimer>> probes;
};

#endif // ZO_TESTS_TIMERFIXTURE_H
