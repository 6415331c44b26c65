#include "corelib/animation/ztimeline.h"
#include "corelib/animation/ztimeline_p.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zvariant.h"

#include "shared/coreapplicationfixture.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Records every signal of one time line in emission order.
struct Recorder
{
    explicit Recorder(ZTimeLine &line)
    {
        ZObject::connect(&line, &ZTimeLine::valueChanged, [this](double v) { values.push_back(v); });
        ZObject::connect(&line, &ZTimeLine::frameChanged, [this](int f) { frames.push_back(f); });
        ZObject::connect(&line, &ZTimeLine::stateChanged,
                         [this](ZTimeLine::State s) { states.push_back(s); });
        ZObject::connect(&line, &ZTimeLine::finished, [this] { ++finished; });
    }
    std::vector<double> values;
    std::vector<int> frames;
    std::vector<ZTimeLine::State> states;
    int finished = 0;
};

TEST(ZTimeLine, SeeksWrapLoopsAndFinish)
{
    ZTimeLine line(1000);
    line.setEasingCurve(ZEasingCurve(ZEasingCurve::Linear));
    line.setLoopCount(3);
    Recorder rec(line);

    const struct { int seek; int time; } cases[] = {
        {2500, 500}, {999, 999}, {3100, 1000}, {-200, -200},
    };
    for (const auto &c : cases) {
        line.setCurrentTime(c.seek);
        EXPECT_EQ(line.currentTime(), c.time) << c.seek;
    }
    // Finishing while stopped emits no finished signal.
    EXPECT_EQ(rec.finished, 0);
    EXPECT_EQ(line.state(), ZTimeLine::Stopped);
    // The value is clamped for times outside the duration.
    EXPECT_EQ(line.currentValue(), 0.0);

    line.setLoopCount(0);
    line.setCurrentTime(123456);
    EXPECT_EQ(line.currentTime(), 456);

    line.setDirection(ZTimeLine::Backward);
    line.setCurrentTime(1500);
    EXPECT_EQ(line.currentTime(), 1500);
    EXPECT_EQ(line.currentValue(), 1.0);
    line.setCurrentTime(300);
    EXPECT_EQ(line.currentTime(), 300);
}

TEST(ZTimeLine, FramesFollowTheDirection)
{
    ZTimeLine line(1000);
    line.setEasingCurve(ZEasingCurve(ZEasingCurve::Linear));
    line.setFrameRange(0, 100);
    EXPECT_EQ(line.frameForTime(333), 33);
    line.setDirection(ZTimeLine::Backward);
    EXPECT_EQ(line.frameForTime(333), 34);
    EXPECT_EQ(line.frameForTime(5000), 100);
    EXPECT_EQ(line.frameForTime(-5), 0);
}

TEST(ZTimeLine, CrossingALoopEmitsTheEndFrameFirst)
{
    ZTimeLine line(1000);
    line.setEasingCurve(ZEasingCurve(ZEasingCurve::Linear));
    line.setFrameRange(0, 10);
    line.setLoopCount(0);
    line.setCurrentTime(500);
    Recorder rec(line);

    line.setCurrentTime(1300); // loop 1, frame 3
    EXPECT_EQ(rec.frames, (std::vector<int>{10, 3}));
    EXPECT_EQ(rec.values.size(), 1u);
    EXPECT_NEAR(rec.values.back(), 0.3, 1e-12);

    rec.frames.clear();
    line.setCurrentTime(1999); // same loop as a fresh seek: loop 1 again
    EXPECT_EQ(rec.frames, (std::vector<int>{10, 9}));
}

TEST(ZTimeLine, SettersAndRefusals)
{
    ZoTest::WarningCapture warnings;
    ZTimeLine line;
    EXPECT_EQ(line.duration(), 1000);
    EXPECT_EQ(line.updateInterval(), 40);
    EXPECT_EQ(line.loopCount(), 1);
    EXPECT_EQ(line.curveShape(), ZTimeLine::EaseInOutShape);
    EXPECT_EQ(line.easingCurve().type(), ZEasingCurve::InOutSine);

    line.setDuration(0);
    EXPECT_EQ(line.duration(), 1000);
    EXPECT_EQ(warnings.last(), "ZTimeLine::setDuration: cannot set duration <= 0");
    line.setPaused(true);
    EXPECT_EQ(warnings.last(), "ZTimeLine::setPaused: Not running");
    EXPECT_EQ(line.state(), ZTimeLine::Stopped);

    const struct { ZTimeLine::CurveShape shape; ZEasingCurve::Type type; } shapes[] = {
        {ZTimeLine::EaseInShape, ZEasingCurve::InCurve},
        {ZTimeLine::EaseOutShape, ZEasingCurve::OutCurve},
        {ZTimeLine::EaseInOutShape, ZEasingCurve::InOutSine},
        {ZTimeLine::LinearShape, ZEasingCurve::Linear},
        {ZTimeLine::SineShape, ZEasingCurve::SineCurve},
        {ZTimeLine::CosineShape, ZEasingCurve::CosineCurve},
    };
    for (const auto &s : shapes) {
        line.setCurveShape(s.shape);
        EXPECT_EQ(line.easingCurve().type(), s.type);
        EXPECT_EQ(line.curveShape(), s.shape);
    }
    line.setEasingCurve(ZEasingCurve(ZEasingCurve::OutBounce));
    EXPECT_EQ(line.curveShape(), ZTimeLine::EaseInOutShape);

    // The easing curve is a property like the others.
    EXPECT_TRUE(line.setProperty("easingCurve", ZVariant::fromValue(ZEasingCurve(ZEasingCurve::InQuad))));
    EXPECT_EQ(line.easingCurve().type(), ZEasingCurve::InQuad);
    EXPECT_TRUE(line.setProperty("duration", 250));
    EXPECT_EQ(line.property("duration").toInt(), 250);
}

zint64 fakeNow = 0;
zint64 fakeClock() { return fakeNow; }

class ZTimeLineRun : public CoreApplicationFixture
{
protected:
    void SetUp() override
    {
        createApplication(false);
        fakeNow = 0;
        zo_setTimeLineClock(&fakeClock);
    }
    void TearDown() override
    {
        zo_setTimeLineClock(nullptr);
        CoreApplicationFixture::TearDown();
    }

    // Delivers timer events until done() holds, or fails after a generous bound.
    template <typename Done>
    bool runUntil(Done done)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10))
                return false;
            ZCoreApplication::processEvents(ZEventLoop::ProcessAllEvents, 20);
        }
        return true;
    }
};

TEST_F(ZTimeLineRun, RunsToTheEndOnItsTimer)
{
    ZTimeLine line;
    line.setUpdateInterval(1);
    line.setFrameRange(0, 100);
    Recorder rec(line);

    line.start();
    EXPECT_EQ(line.state(), ZTimeLine::Running);
    EXPECT_EQ(rec.states, std::vector<ZTimeLine::State>{ZTimeLine::Running});
    ZoTest::WarningCapture warnings;
    line.start();
    EXPECT_EQ(warnings.last(), "ZTimeLine::start: already running");
    line.resume();
    EXPECT_EQ(warnings.last(), "ZTimeLine::resume: already running");

    fakeNow = 400;
    ASSERT_TRUE(runUntil([&] { return line.currentTime() == 400; }));
    EXPECT_FALSE(rec.values.empty());

    line.setPaused(true);
    line.setPaused(true); // already paused: nothing
    EXPECT_EQ(line.state(), ZTimeLine::Paused);
    fakeNow = 900; // time passing while paused does not count
    line.setPaused(false);
    line.setPaused(false); // running: nothing
    fakeNow = 1000;
    ASSERT_TRUE(runUntil([&] { return line.currentTime() == 500; }));

    fakeNow = 1700;
    ASSERT_TRUE(runUntil([&] { return rec.finished == 1; }));
    EXPECT_EQ(line.currentTime(), 1000);
    EXPECT_EQ(line.state(), ZTimeLine::Stopped);
    EXPECT_EQ(rec.frames.back(), 100);
    EXPECT_EQ(rec.states, (std::vector<ZTimeLine::State>{ZTimeLine::Running, ZTimeLine::Paused,
                                                          ZTimeLine::Running, ZTimeLine::Stopped}));
}

TEST_F(ZTimeLineRun, RunsBackwardFromTheEnd)
{
    ZTimeLine line(200);
    line.setUpdateInterval(1);
    line.setDirection(ZTimeLine::Backward);
    Recorder rec(line);
    line.start();
    EXPECT_EQ(line.currentTime(), 200);
    fakeNow = 250;
    ASSERT_TRUE(runUntil([&] { return rec.finished == 1; }));
    EXPECT_EQ(line.currentTime(), 0);
}

TEST_F(ZTimeLineRun, LongRunsDoNotWrapAfterAnIntOfMilliseconds)
{
    ZTimeLine line(1000);
    line.setUpdateInterval(1);
    line.setLoopCount(0);
    line.start();
    // 30 days and 250 ms: narrowed to int this would be a negative time.
    fakeNow = zint64(30) * 24 * 3600 * 1000 + 250;
    ASSERT_TRUE(runUntil([&] { return line.currentTime() == 250; }));
    EXPECT_EQ(line.state(), ZTimeLine::Running);
    line.stop();
}

} // namespace
