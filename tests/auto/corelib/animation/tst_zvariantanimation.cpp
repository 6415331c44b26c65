#include "corelib/animation/zvariantanimation.h"
#include "corelib/animation/zvariantanimation_p.h"

#include "corelib/tools/zline.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

#include "shared/coreapplicationfixture.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <initializer_list>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records what the base class hands to its two hooks.
class RecordingAnimation : public ZVariantAnimation
{
public:
    explicit RecordingAnimation(ZObject *parent = nullptr) : ZVariantAnimation(parent) {}

    ZVariantAnimationPrivate *priv() { return ZVariantAnimationPrivate::get(this); }

    std::vector<ZVariant> updates;
    mutable std::vector<zreal> progresses;

protected:
    void updateCurrentValue(const ZVariant &value) override { updates.push_back(value); }
    ZVariant interpolated(const ZVariant &from, const ZVariant &to, zreal progress) const override
    {
        progresses.push_back(progress);
        return ZVariantAnimation::interpolated(from, to, progress);
    }
};

class ZVariantAnimationTest : public CoreApplicationFixture
{
protected:
    // Keys 0 -> from, 1 -> to over one second, linear.
    void span(const ZVariant &from, const ZVariant &to)
    {
        anim.setDuration(1000);
        anim.setStartValue(from);
        anim.setEndValue(to);
    }

    RecordingAnimation anim;
};

ZVariantAnimation::AnimationKeyList keys(std::initializer_list<ZVariantAnimation::AnimationKey> list)
{
    ZVariantAnimation::AnimationKeyList out;
    for (const auto &key : list)
        out.append(key);
    return out;
}

std::vector<double> steps(const ZVariantAnimation::AnimationKeyList &keys)
{
    std::vector<double> out;
    for (const auto &key : keys)
        out.push_back(key.first);
    return out;
}

} // namespace

TEST_F(ZVariantAnimationTest, NewAnimationHasNoValue)
{
    EXPECT_EQ(anim.duration(), 250);
    EXPECT_EQ(anim.easingCurve().type(), ZEasingCurve::Linear);
    EXPECT_TRUE(anim.keyValues().isEmpty());
    EXPECT_FALSE(anim.currentValue().isValid());
    EXPECT_FALSE(anim.startValue().isValid());
}

TEST_F(ZVariantAnimationTest, IntKeysFollowTimeWithTruncation)
{
    span(0, 100);
    const struct { int time; int value; } cases[] = {
        {0, 0}, {250, 25}, {333, 33}, {999, 99}, {1000, 100}, {500, 50},
    };
    for (const auto &c : cases) {
        anim.setCurrentTime(c.time);
        EXPECT_EQ(anim.currentValue().userType(), int(ZMetaType::Int)) << c.time;
        EXPECT_EQ(anim.currentValue().toInt(), c.value) << c.time;
    }
}

TEST_F(ZVariantAnimationTest, InnerKeysSplitTheRange)
{
    anim.setDuration(1000);
    anim.setKeyValues(keys({{0.0, 0.0}, {0.25, 100.0}, {1.0, 400.0}}));
    const struct { int time; double value; } cases[] = {
        {100, 40.0}, {250, 100.0}, {625, 250.0}, {1000, 400.0}, {0, 0.0},
    };
    for (const auto &c : cases) {
        anim.setCurrentTime(c.time);
        EXPECT_DOUBLE_EQ(anim.currentValue().toDouble(), c.value) << c.time;
    }
}

TEST_F(ZVariantAnimationTest, EasingCurveShapesProgress)
{
    span(0.0, 100.0);
    anim.setCurrentTime(500);
    EXPECT_DOUBLE_EQ(anim.currentValue().toDouble(), 50.0);
    // Changing the curve recomputes at once.
    anim.setEasingCurve(ZEasingCurve(ZEasingCurve::InQuad));
    EXPECT_DOUBLE_EQ(anim.currentValue().toDouble(), 25.0);
}

TEST_F(ZVariantAnimationTest, OvershootingCurveExtrapolatesAlongOuterInterval)
{
    span(0.0, 100.0);
    ZEasingCurve overshoot;
    overshoot.setCustomType([](zreal p) { return p * 1.1; });
    anim.setEasingCurve(overshoot);
    anim.setCurrentTime(1000);
    EXPECT_NEAR(anim.currentValue().toDouble(), 110.0, 1e-9);
}

TEST_F(ZVariantAnimationTest, DefaultValueStandsInForMissingOuterKeys)
{
    anim.setDuration(1000);
    anim.setKeyValueAt(0.5, 100);
    // One key alone gives no value.
    anim.setCurrentTime(250);
    EXPECT_FALSE(anim.currentValue().isValid());

    anim.priv()->setDefaultEndpointValue(0);
    EXPECT_EQ(anim.currentValue().toInt(), 50);
    EXPECT_EQ(anim.priv()->activeInterval.start.first, 0.0);
    EXPECT_EQ(anim.priv()->activeInterval.end.first, 0.5);

    anim.setCurrentTime(750);
    EXPECT_EQ(anim.currentValue().toInt(), 50);
    EXPECT_EQ(anim.priv()->activeInterval.start.first, 0.5);
    EXPECT_EQ(anim.priv()->activeInterval.end.first, 1.0);
    EXPECT_EQ(anim.priv()->activeInterval.end.second.toInt(), 0);
}

TEST_F(ZVariantAnimationTest, OnlyStartValueWithoutDefaultStaysInvalid)
{
    int emitted = 0;
    ZObject::connect(&anim, &ZVariantAnimation::valueChanged, [&](const ZVariant &) { ++emitted; });
    anim.setStartValue(5);
    anim.setCurrentTime(100);
    EXPECT_FALSE(anim.currentValue().isValid());
    EXPECT_TRUE(anim.updates.empty());
    EXPECT_EQ(emitted, 0);
}

TEST_F(ZVariantAnimationTest, SetKeyValueAtInsertsReplacesAndRemoves)
{
    anim.setKeyValueAt(0.5, 1);
    anim.setKeyValueAt(0.5, 2);
    ASSERT_EQ(anim.keyValues().size(), 1);
    EXPECT_EQ(anim.keyValueAt(0.5).toInt(), 2);

    // An invalid value removes an existing key...
    anim.setKeyValueAt(0.5, ZVariant());
    EXPECT_TRUE(anim.keyValues().isEmpty());
    // ...and is inserted when there is none.
    anim.setKeyValueAt(0.5, ZVariant());
    ASSERT_EQ(anim.keyValues().size(), 1);
    EXPECT_FALSE(anim.keyValues().at(0).second.isValid());

    anim.setKeyValueAt(1.0, 3);
    anim.setKeyValueAt(0.0, 4);
    EXPECT_EQ(steps(anim.keyValues()), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(anim.startValue().toInt(), 4);
    EXPECT_EQ(anim.endValue().toInt(), 3);
    EXPECT_FALSE(anim.keyValueAt(0.25).isValid());
}

TEST_F(ZVariantAnimationTest, InvalidStepsAreRefused)
{
    anim.setKeyValueAt(0.5, 1);
    const double bad[] = {-0.001, 1.5, std::nan(""), -std::nan(""), INFINITY};
    for (double step : bad) {
        ZoTest::WarningCapture warnings;
        anim.setKeyValueAt(step, 2);
        ASSERT_EQ(warnings.seen.size(), 1u) << step;
        EXPECT_EQ(warnings.last().rfind("ZVariantAnimation::setValueAt: invalid step = ", 0), 0u) << warnings.last();
        EXPECT_EQ(steps(anim.keyValues()), std::vector<double>{0.5}) << step;
    }
}

TEST_F(ZVariantAnimationTest, SetKeyValuesSortsAndKeepsOutOfRangeSteps)
{
    anim.setKeyValues(keys({{1.5, 3}, {0.0, 1}, {0.5, 2}}));
    EXPECT_EQ(steps(anim.keyValues()), (std::vector<double>{0.0, 0.5, 1.5}));
    EXPECT_EQ(anim.keyValueAt(1.5).toInt(), 3);

    // A NaN step has no place in an ordered list: it is dropped with the step warning.
    ZoTest::WarningCapture warnings;
    anim.setKeyValues(keys({{0.0, 1}, {std::nan(""), 5}, {1.0, 2}}));
    EXPECT_EQ(warnings.seen.size(), 1u);
    EXPECT_EQ(steps(anim.keyValues()), (std::vector<double>{0.0, 1.0}));
}

TEST_F(ZVariantAnimationTest, EqualStepsNeverHandNaNProgress)
{
    anim.setDuration(1000);
    // Two keys at step 0: at time 0 the interval is empty.
    anim.setKeyValues(keys({{0.0, 10.0}, {0.0, 20.0}, {1.0, 30.0}}));
    anim.progresses.clear();
    anim.setCurrentTime(0);
    ASSERT_FALSE(anim.progresses.empty());
    for (zreal p : anim.progresses)
        EXPECT_TRUE(std::isfinite(p)) << p;
    EXPECT_DOUBLE_EQ(anim.currentValue().toDouble(), 10.0);

    // A single key at 0 with a default: the interval is [(0, default), (0, key)].
    RecordingAnimation single;
    single.setDuration(1000);
    single.setKeyValueAt(0.0, 4.0);
    single.priv()->setDefaultEndpointValue(8.0);
    single.setCurrentTime(0);
    for (zreal p : single.progresses)
        EXPECT_TRUE(std::isfinite(p)) << p;
    EXPECT_DOUBLE_EQ(single.currentValue().toDouble(), 8.0);

    // Steps beyond the range given through setKeyValues: a value, not NaN.
    RecordingAnimation wide;
    wide.setDuration(1000);
    wide.setKeyValues(keys({{-INFINITY, 1.0}, {INFINITY, 2.0}}));
    wide.setCurrentTime(500);
    for (zreal p : wide.progresses)
        EXPECT_TRUE(std::isfinite(p)) << p;
    EXPECT_TRUE(wide.currentValue().isValid());
}

TEST_F(ZVariantAnimationTest, MixedTypesGiveInvalidValue)
{
    span(0, 10.0);
    anim.setCurrentTime(500);
    EXPECT_FALSE(anim.currentValue().isValid());
    EXPECT_FALSE(anim.updates.empty());
}

TEST_F(ZVariantAnimationTest, ZeroDurationShowsTheEndOfItsDirection)
{
    span(0, 100);
    anim.setDuration(0);
    anim.setCurrentTime(0);
    EXPECT_EQ(anim.currentValue().toInt(), 100);
    anim.setDirection(ZAbstractAnimation::Backward);
    anim.setCurrentTime(0);
    EXPECT_EQ(anim.currentValue().toInt(), 0);
}

TEST_F(ZVariantAnimationTest, DurationChanges)
{
    span(0, 100);
    anim.setCurrentTime(500);
    const size_t computed = anim.updates.size();

    anim.setDuration(1000);
    EXPECT_EQ(anim.updates.size(), computed) << "the same duration computes nothing";

    {
        ZoTest::WarningCapture warnings;
        anim.setDuration(-1);
        EXPECT_EQ(warnings.last(), "ZVariantAnimation::setDuration: cannot set a negative duration");
    }
    EXPECT_EQ(anim.duration(), 1000);
    EXPECT_EQ(anim.updates.size(), computed);

    anim.setDuration(2000);
    EXPECT_EQ(anim.updates.size(), computed + 1);
    EXPECT_EQ(anim.currentValue().toInt(), 25);
}

TEST_F(ZVariantAnimationTest, ValueChangedOnlyForNewValues)
{
    span(0, 100);
    std::vector<int> seen;
    ZObject::connect(&anim, &ZVariantAnimation::valueChanged, [&](const ZVariant &v) { seen.push_back(v.toInt()); });
    anim.updates.clear();
    anim.setCurrentTime(500);
    anim.setCurrentTime(501); // still 50
    anim.setCurrentTime(600);
    EXPECT_EQ(seen, (std::vector<int>{50, 60}));
    EXPECT_EQ(anim.updates.size(), 3u) << "updateCurrentValue runs for every computation";
}

TEST_F(ZVariantAnimationTest, MetaObjectDescribesTheValueProperties)
{
    const ZMetaObject *mo = anim.metaObject();
    EXPECT_STREQ(mo->className(), "ZVariantAnimation");
    const char *const names[] = {"startValue", "endValue", "currentValue", "duration", "easingCurve"};
    for (const char *name : names)
        EXPECT_GE(mo->indexOfProperty(name), mo->propertyOffset()) << name;
    const ZMetaProperty current = mo->property(mo->indexOfProperty("currentValue"));
    EXPECT_FALSE(current.isWritable());
    EXPECT_TRUE(current.hasNotifySignal());

    anim.setProperty("duration", 400);
    EXPECT_EQ(anim.duration(), 400);
    anim.setProperty("endValue", 9);
    EXPECT_EQ(anim.property("endValue").toInt(), 9);
}

// ---- interpolators ----

namespace {

struct InterpolationCase
{
    const char *name;
    ZVariant from;
    ZVariant to;
    double progress;
    ZVariant expected;
};

} // namespace

TEST(ZVariantAnimationInterpolators, BuiltInTypes)
{
    const InterpolationCase cases[] = {
        {"int", 0, 100, 0.5, 50},
        {"int truncates toward zero", 0, -5, 0.5, -2},
        {"int full range", INT_MIN, INT_MAX, 1.0, INT_MAX},
        {"int overshoot clamps", 0, INT_MAX, 1.5, INT_MAX},
        {"uint falling", 10u, 5u, 0.5, 7u},
        {"uint end", 10u, 5u, 1.0, 5u},
        {"double", 1.0, 2.0, 0.25, 1.25},
        {"float", 1.0f, 2.0f, 0.5f, 1.5f},
        {"point halves up", ZPoint(0, 0), ZPoint(3, 3), 0.5, ZPoint(2, 2)},
        {"point negative halves up", ZPoint(0, 0), ZPoint(-3, -3), 0.5, ZPoint(-1, -1)},
        {"pointf", ZPointF(0, 1), ZPointF(1, 3), 0.5, ZPointF(0.5, 2)},
        {"size", ZVariant::fromValue(ZSize(0, 0)), ZVariant::fromValue(ZSize(3, 5)), 0.5,
         ZVariant::fromValue(ZSize(2, 3))},
        {"sizef", ZVariant::fromValue(ZSizeF(0, 0)), ZVariant::fromValue(ZSizeF(3, 5)), 0.5,
         ZVariant::fromValue(ZSizeF(1.5, 2.5))},
        {"line", ZLine(0, 0, 2, 2), ZLine(3, 3, 4, 6), 0.5, ZLine(2, 2, 3, 4)},
        {"linef", ZLineF(0, 0, 2, 2), ZLineF(3, 3, 4, 6), 0.5, ZLineF(1.5, 1.5, 3, 4)},
        // Inclusive edges: right = left + width - 1.
        {"rect", ZRect(0, 0, 10, 10), ZRect(10, 10, 20, 20), 0.5, ZRect(5, 5, 15, 15)},
        {"rectf", ZRectF(0, 0, 10, 10), ZRectF(10, 20, 30, 40), 0.5, ZRectF(5, 10, 20, 25)},
    };
    for (const InterpolationCase &c : cases) {
        ASSERT_EQ(c.from.userType(), c.to.userType()) << c.name;
        const auto f = ZVariantAnimationPrivate::getInterpolator(c.from.userType());
        ASSERT_NE(f, nullptr) << c.name;
        const ZVariant result = f(c.from.constData(), c.to.constData(), c.progress);
        EXPECT_EQ(result.userType(), c.expected.userType()) << c.name;
        EXPECT_TRUE(result == c.expected) << c.name << ": got " << result.toString().toStdString();
    }
}

TEST(ZVariantAnimationInterpolators, OtherTypesHaveNone)
{
    EXPECT_EQ(ZVariantAnimationPrivate::getInterpolator(int(ZMetaType::ZString)), nullptr);
    EXPECT_EQ(ZVariantAnimationPrivate::getInterpolator(int(ZMetaType::Bool)), nullptr);
    EXPECT_EQ(ZVariantAnimationPrivate::getInterpolator(0), nullptr);
    EXPECT_EQ(ZVariantAnimationPrivate::getInterpolator(-1), nullptr);
    EXPECT_EQ(ZVariantAnimationPrivate::getInterpolator(1 << 20), nullptr);
}

namespace {

ZVariant pickLonger(const ZString &from, const ZString &to, zreal progress)
{
    return ZVariant(progress < 0.5 ? from : to);
}

ZVariant intTimesTen(const int &from, const int &to, zreal progress)
{
    return ZVariant(int((from + (to - from) * progress) * 10));
}

// Reaches the registry with an id no type has; only the registering template may.
struct NegativeIdTag {};

} // namespace

template <>
void registerTypedInterpolator<NegativeIdTag>(ZVariant (*func)(const NegativeIdTag &, const NegativeIdTag &, zreal))
{
    ZVariantAnimation::registerInterpolator(reinterpret_cast<ZVariantAnimation::InterpolatorFunction>(
                                                reinterpret_cast<void (*)()>(func)),
                                            -3);
}

TEST_F(ZVariantAnimationTest, RegisteredInterpolatorServesNewTypes)
{
    registerTypedInterpolator<ZString>(pickLonger);
    span(ZString("ab"), ZString("xyz"));
    anim.setCurrentTime(200);
    EXPECT_EQ(anim.currentValue().toString(), ZString("ab"));
    anim.setCurrentTime(800);
    EXPECT_EQ(anim.currentValue().toString(), ZString("xyz"));
    registerTypedInterpolator<ZString>(nullptr);
    EXPECT_EQ(ZVariantAnimationPrivate::getInterpolator(int(ZMetaType::ZString)), nullptr);
}

TEST_F(ZVariantAnimationTest, RegistrationOverridesBuiltInUntilCleared)
{
    span(0, 10);
    anim.setCurrentTime(500);
    EXPECT_EQ(anim.currentValue().toInt(), 5);

    registerTypedInterpolator<int>(intTimesTen);
    // The registration counts at the next interval choice.
    anim.setKeyValueAt(1.0, 10);
    EXPECT_EQ(anim.currentValue().toInt(), 50);

    registerTypedInterpolator<int>(nullptr);
    anim.setKeyValueAt(1.0, 10);
    EXPECT_EQ(anim.currentValue().toInt(), 5);
}

TEST(ZVariantAnimationInterpolators, NegativeTypeIdIsRefused)
{
    registerTypedInterpolator<int>(intTimesTen);
    {
        ZoTest::WarningCapture warnings;
        registerTypedInterpolator<NegativeIdTag>(nullptr);
        EXPECT_EQ(warnings.seen.size(), 1u);
    }
    // The registry is intact: the earlier registration still answers.
    const auto f = ZVariantAnimationPrivate::getInterpolator(int(ZMetaType::Int));
    EXPECT_EQ(f(ZVariant(1).constData(), ZVariant(3).constData(), 0.5).toInt(), 20);
    EXPECT_EQ(ZVariantAnimationPrivate::getInterpolator(-3), nullptr);
    registerTypedInterpolator<int>(nullptr);
    EXPECT_EQ(ZVariantAnimationPrivate::getInterpolator(int(ZMetaType::Int))(ZVariant(1).constData(),
                                                                             ZVariant(3).constData(), 0.5)
                  .toInt(),
              2);
}

namespace {

ZVariant sevenInterpolator(const void *, const void *, zreal)
{
    return ZVariant(7);
}

// Registers through the class interface for the id the calling thread chose.
struct ThreadIdTag {};
thread_local int threadTagId = 0;

} // namespace

template <>
void registerTypedInterpolator<ThreadIdTag>(ZVariant (*func)(const ThreadIdTag &, const ThreadIdTag &, zreal))
{
    ZVariantAnimation::registerInterpolator(reinterpret_cast<ZVariantAnimation::InterpolatorFunction>(
                                                reinterpret_cast<void (*)()>(func)),
                                            threadTagId);
}

TEST(ZVariantAnimationInterpolators, RegistryGrowsWhileOtherThreadsLookUp)
{
    // Far beyond the type ids in use, so that every registration grows the registry.
    const int firstId = 40000;
    const int count = 300;
    typedef ZVariant (*TagFunction)(const ThreadIdTag &, const ThreadIdTag &, zreal);
    const TagFunction seven = reinterpret_cast<TagFunction>(reinterpret_cast<void (*)()>(sevenInterpolator));
    const auto builtinInt = ZVariantAnimationPrivate::getInterpolator(int(ZMetaType::Int));
    ASSERT_NE(builtinInt, nullptr);

    std::atomic<bool> done{false};
    std::atomic<int> wrongAnswers{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            while (!done.load()) {
                if (ZVariantAnimationPrivate::getInterpolator(int(ZMetaType::Int)) != builtinInt)
                    ++wrongAnswers;
                const auto f = ZVariantAnimationPrivate::getInterpolator(firstId + count - 1);
                if (f && f != sevenInterpolator)
                    ++wrongAnswers;
            }
        });
    }
    std::thread writer([&] {
        for (int i = 0; i < count; ++i) {
            threadTagId = firstId + i;
            registerTypedInterpolator<ThreadIdTag>(seven);
        }
        done.store(true);
    });
    writer.join();
    for (std::thread &t : readers)
        t.join();

    EXPECT_EQ(wrongAnswers.load(), 0);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(ZVariantAnimationPrivate::getInterpolator(firstId + i), sevenInterpolator) << i;
    for (int i = 0; i < count; ++i) {
        threadTagId = firstId + i;
        registerTypedInterpolator<ThreadIdTag>(nullptr);
    }
    EXPECT_EQ(ZVariantAnimationPrivate::getInterpolator(firstId), nullptr);
}
