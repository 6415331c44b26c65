#include "corelib/animation/zanimationdriver.h"

#include "timerfixture.h"

namespace {

// Exposes the protected controls so their signal contract can be checked directly.
class OpenDriver : public ZAnimationDriver
{
public:
    using ZAnimationDriver::advanceAnimation;
    using ZAnimationDriver::start;
    using ZAnimationDriver::stop;
};

struct SignalCount
{
    explicit SignalCount(ZAnimationDriver *d)
    {
        ZObject::connect(d, &ZAnimationDriver::started, [this] {
            ++started;
            runningAtSignal = driver->isRunning();
        });
        ZObject::connect(d, &ZAnimationDriver::stopped, [this] {
            ++stopped;
            runningAtSignal = driver->isRunning();
        });
        driver = d;
    }
    ZAnimationDriver *driver;
    int started = 0;
    int stopped = 0;
    bool runningAtSignal = false;
};

using AnimationDriverTest = TimerFixture;

} // namespace

TEST_F(AnimationDriverTest, StartAndStopEmitOnlyOnChanges)
{
    OpenDriver d;
    EXPECT_FALSE(d.isRunning());
    EXPECT_EQ(d.startTime(), 0);
    d.setStartTime(1234);
    EXPECT_EQ(d.startTime(), 1234);

    SignalCount count(&d);
    d.start();
    EXPECT_TRUE(count.runningAtSignal); // the flag changes before the signal
    d.start();
    EXPECT_EQ(count.started, 1);
    d.stop();
    EXPECT_FALSE(count.runningAtSignal);
    d.stop();
    EXPECT_EQ(count.stopped, 1);
    EXPECT_EQ(count.started, 1);
}

TEST_F(AnimationDriverTest, InstalledDriverRunsExactlyWhileTimersWantFrames)
{
    installTestDriver();
    SignalCount count(driver.get());
    EXPECT_FALSE(driver->isRunning()); // installed, but nothing runs

    ProbeTimer *a = probe();
    ZUnifiedTimer::startAnimationTimer(a);
    EXPECT_EQ(count.started, 0); // waits for the event loop
    processQueued();
    EXPECT_EQ(count.started, 1);
    EXPECT_TRUE(driver->isRunning());

    // Only pausing timers: the driver stops, and starts again when the pause is over.
    a->pauseFor = 300;
    driver->step(10);
    EXPECT_EQ(count.stopped, 1);
    EXPECT_FALSE(driver->isRunning());
    a->pauseFor = -1;
    driver->step(300);
    EXPECT_EQ(count.started, 2);
    EXPECT_TRUE(driver->isRunning());

    ZUnifiedTimer::stopAnimationTimer(a);
    EXPECT_EQ(count.stopped, 1);
    processQueued();
    EXPECT_EQ(count.stopped, 2);
    EXPECT_FALSE(driver->isRunning());
}

TEST_F(AnimationDriverTest, ElapsedReadsTheThreadAnimationClock)
{
    OpenDriver d;
    EXPECT_EQ(d.elapsed(), 0); // the clock is stopped while nothing runs
    ProbeTimer *a = probe();
    startAll({a});
    ASSERT_TRUE(unified->clock.isValid());
    const zint64 before = unified->clock.elapsed();
    const zint64 e = d.elapsed();
    EXPECT_GE(e, before);
    EXPECT_LE(e, unified->clock.elapsed());
}

TEST_F(AnimationDriverTest, AdvanceWithAnExplicitTimeTicksToThatTime)
{
    auto *d = new OpenDriver;
    d->install();
    ProbeTimer *a = probe();
    startAll({a});
    d->advanceAnimation(40);
    d->advanceAnimation(45);
    d->advanceAnimation(45);
    EXPECT_EQ(a->deltas, std::vector<zint64>({40, 5}));
    EXPECT_EQ(a->restarts, 3); // every advance lets the timers re-decide
    delete d;
    EXPECT_EQ(unified->driver, &unified->defaultDriver);
    EXPECT_TRUE(unified->defaultDriver.isRunning()); // the default driver took over
}

TEST_F(AnimationDriverTest, UninstallingAStoppedDriverLeavesTheDefaultStopped)
{
    auto *d = new ZTestAnimationDriver;
    SignalCount count(d);
    d->uninstall();
    EXPECT_EQ(unified->driver, &unified->defaultDriver);
    EXPECT_FALSE(unified->defaultDriver.isRunning());
    EXPECT_EQ(count.stopped, 0);
    delete d; // no longer installed: nothing to hand over
    EXPECT_EQ(unified->driver, &unified->defaultDriver);
}
