#ifndef ZO_TESTS_ANIMATIONFIXTURE_H
#define ZO_TESTS_ANIMATIONFIXTURE_H

// An application object (queued timer requests travel through it) and the hand-driven
// driver; step() delivers the queued requests, then moves the clock.

#include "corelib/animation/zabstractanimation.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"

#include "shared/coreapplicationfixture.h"
#include "shared/ztestanimationdriver.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A leaf animation of a settable duration that records every loop time it is given.
class TestAnimation : public ZAbstractAnimation
{
public:
    explicit TestAnimation(int duration = 1000, ZObject *parent = nullptr)
        : ZAbstractAnimation(parent), dura(duration)
    {
    }

    int duration() const override { return dura; }

    int dura;
    std::vector<int> updates;
    std::function<void(int)> onUpdate;

protected:
    void updateCurrentTime(int t) override
    {
        updates.push_back(t);
        if (onUpdate)
            onUpdate(t);
    }
};

class AnimationFixture : public CoreApplicationFixture
{
protected:
    void SetUp() override
    {
        CoreApplicationFixture::SetUp();
        driver.reset(new ZTestAnimationDriver);
    }
    void TearDown() override
    {
        driver.reset();
        CoreApplicationFixture::TearDown();
    }

    // Lets queued start requests join the timer, then advances every running animation.
    void step(int ms)
    {
        ZTestAnimationDriver::processQueued();
        ZTestAnimationDriver::processQueued();
        driver->step(ms);
    }
    static void runDeferredDeletes() { ZCoreApplication::sendPostedEvents(nullptr, ZEvent::DeferredDelete); }

    std::unique_ptr<ZTestAnimationDriver> driver;
};

// Records the signals of an animation as text, in order; the connections end with the log.
class SignalLog
{
public:
    explicit SignalLog(ZAbstractAnimation *animation)
    {
        ZObject::connect(animation, &ZAbstractAnimation::stateChanged, &context,
                         [this](ZAbstractAnimation::State n, ZAbstractAnimation::State o) {
                             events.push_back("state " + std::to_string(int(o)) + "->" + std::to_string(int(n)));
                         });
        ZObject::connect(animation, &ZAbstractAnimation::finished, &context, [this]() { events.push_back("finished"); });
        ZObject::connect(animation, &ZAbstractAnimation::currentLoopChanged, &context,
                         [this](int loop) { events.push_back("loop " + std::to_string(loop)); });
        ZObject::connect(animation, &ZAbstractAnimation::directionChanged, &context,
                         [this](ZAbstractAnimation::Direction d) { events.push_back("dir " + std::to_string(int(d))); });
    }
    int count(const std::string &e) const
    {
        int n = 0;
        for (const std::string &s : events)
            n += s == e;
        return n;
    }
    ZObject context;
    std::vector<std::string> events;
};

#endif // ZO_TESTS_ANIMATIONFIXTURE_H
