#include "corelib/animation/zpropertyanimation.h"
#include "corelib/animation/zparallelanimationgroup.h"
#include "corelib/animation/zpropertyanimation_p.h"

#include "animationfixture.h"
#include "zpropertyanimation_testclasses.h"

#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class ZPropertyAnimationTest : public AnimationFixture
{
protected:
    static bool contains(const ZoTest::WarningCapture &w, const std::string &text)
    {
        for (const std::string &s : w.seen) {
            if (s == text)
                return true;
        }
        return false;
    }

    AnimationTarget target;
};

struct PropertyCase
{
    const char *property;
    ZVariant start;
    ZVariant end;
    ZVariant half; // at 500 of 1000 ms
};

} // namespace

TEST_F(ZPropertyAnimationTest, WritesEachValueIntoTheProperty)
{
    const PropertyCase cases[] = {
        {"number", 0, 100, 50},
        {"real", 1.0, 2.0, 1.5},
        {"point", ZPoint(0, 0), ZPoint(3, -3), ZPoint(2, -1)},
        {"size", ZVariant::fromValue(ZSize(2, 2)), ZVariant::fromValue(ZSize(4, 8)), ZVariant::fromValue(ZSize(3, 5))},
        {"rect", ZRectF(0, 0, 10, 10), ZRectF(10, 20, 30, 40), ZRectF(5, 10, 20, 25)},
    };
    for (const PropertyCase &c : cases) {
        ZPropertyAnimation anim(&target, c.property);
        anim.setDuration(1000);
        anim.setStartValue(c.start);
        anim.setEndValue(c.end);
        anim.start();
        EXPECT_EQ(anim.state(), ZAbstractAnimation::Running) << c.property;
        EXPECT_TRUE(target.property(c.property) == c.start) << c.property;
        anim.setCurrentTime(500);
        EXPECT_TRUE(target.property(c.property) == c.half) << c.property;
        anim.setCurrentTime(1000);
        EXPECT_TRUE(target.property(c.property) == c.end) << c.property;
        EXPECT_EQ(anim.state(), ZAbstractAnimation::Stopped) << c.property;
    }
}

TEST_F(ZPropertyAnimationTest, VariantPropertyReceivesWholeVariants)
{
    // The setter of a ZVariant property takes a ZVariant, never the payload of the value in it
    // (a rectangle's payload lives outside the variant).
    target.setAnything(ZRectF(0, 0, 10, 10));
    ZPropertyAnimation anim(&target, "anything");
    anim.setDuration(1000);
    anim.setEndValue(ZRectF(10, 20, 30, 40));
    anim.start();
    anim.setCurrentTime(500);
    EXPECT_EQ(target.anything().userType(), int(ZMetaType::ZRectF));
    EXPECT_TRUE(target.anything() == ZVariant(ZRectF(5, 10, 20, 25)));
}

TEST_F(ZPropertyAnimationTest, TimerTicksWriteTheProperty)
{
    ZPropertyAnimation anim(&target, "real");
    anim.setDuration(1000);
    anim.setStartValue(0.0);
    anim.setEndValue(10.0);
    int finished = 0;
    ZObject::connect(&anim, &ZAbstractAnimation::finished, [&] { ++finished; });
    anim.start();
    step(250);
    EXPECT_DOUBLE_EQ(target.real(), 2.5);
    step(500);
    EXPECT_DOUBLE_EQ(target.real(), 7.5);
    step(500);
    EXPECT_DOUBLE_EQ(target.real(), 10.0);
    EXPECT_EQ(anim.state(), ZAbstractAnimation::Stopped);
    EXPECT_EQ(finished, 1);
}

TEST_F(ZPropertyAnimationTest, MissingStartIsReadFromTheTargetAtStart)
{
    target.setNumber(10);
    ZPropertyAnimation anim(&target, "number");
    anim.setDuration(1000);
    anim.setEndValue(110);
    {
        ZoTest::WarningCapture warnings;
        anim.start();
        EXPECT_TRUE(warnings.seen.empty()) << warnings.last();
    }
    anim.setCurrentTime(500);
    EXPECT_EQ(target.number(), 60);
}

TEST_F(ZPropertyAnimationTest, MissingEndIsReportedAndTheAnimationRuns)
{
    target.setObjectName("box");
    target.setNumber(40);
    ZPropertyAnimation anim(&target, "number");
    anim.setDuration(1000);
    anim.setStartValue(0);
    ZoTest::WarningCapture warnings;
    anim.start();
    EXPECT_TRUE(contains(warnings, "ZPropertyAnimation::updateState (number, AnimationTarget, box): starting an "
                                   "animation without end value"))
        << warnings.last();
    EXPECT_EQ(anim.state(), ZAbstractAnimation::Running);
    anim.setCurrentTime(500);
    EXPECT_EQ(target.number(), 20) << "runs towards the value read at start";
}

TEST_F(ZPropertyAnimationTest, StartingASecondAnimationStopsTheFirst)
{
    std::vector<int> firstStates; // outlives the animations, which report Stopped when destroyed
    ZPropertyAnimation first(&target, "number");
    ZPropertyAnimation second(&target, "number");
    ZPropertyAnimation other(&target, "real");
    for (ZPropertyAnimation *a : {&first, &second, &other}) {
        a->setDuration(1000);
        a->setEndValue(100);
    }
    first.start();
    other.start();
    ASSERT_EQ(first.state(), ZAbstractAnimation::Running);

    ZObject::connect(&first, &ZAbstractAnimation::stateChanged,
                     [&](ZAbstractAnimation::State s, ZAbstractAnimation::State) { firstStates.push_back(int(s)); });
    second.start();
    EXPECT_EQ(first.state(), ZAbstractAnimation::Stopped);
    EXPECT_EQ(firstStates, std::vector<int>{int(ZAbstractAnimation::Stopped)});
    EXPECT_EQ(second.state(), ZAbstractAnimation::Running);
    EXPECT_EQ(other.state(), ZAbstractAnimation::Running) << "another property runs side by side";

    // Restarting the first takes the pair back.
    first.start();
    EXPECT_EQ(second.state(), ZAbstractAnimation::Stopped);
    EXPECT_EQ(first.state(), ZAbstractAnimation::Running);
}

TEST_F(ZPropertyAnimationTest, DisplacedGroupedAnimationStopsItsOutermostRunningGroup)
{
    ZParallelAnimationGroup outer;
    auto *inner = new ZParallelAnimationGroup;
    outer.addAnimation(inner);
    auto *first = new ZPropertyAnimation(&target, "number");
    first->setDuration(1000);
    first->setEndValue(100);
    inner->addAnimation(first);
    auto *sibling = new ZPropertyAnimation(&target, "real");
    sibling->setDuration(1000);
    sibling->setEndValue(1.0);
    outer.addAnimation(sibling);
    outer.start();
    ASSERT_EQ(first->state(), ZAbstractAnimation::Running);

    ZPropertyAnimation second(&target, "number");
    second.setEndValue(5);
    second.start();
    EXPECT_EQ(outer.state(), ZAbstractAnimation::Stopped);
    EXPECT_EQ(inner->state(), ZAbstractAnimation::Stopped);
    EXPECT_EQ(first->state(), ZAbstractAnimation::Stopped);
    EXPECT_EQ(sibling->state(), ZAbstractAnimation::Stopped) << "the whole outer group stops";
    EXPECT_EQ(second.state(), ZAbstractAnimation::Running);
}

TEST_F(ZPropertyAnimationTest, ResumingTakesThePairBackWithoutRereading)
{
    target.setNumber(10);
    ZPropertyAnimation first(&target, "number");
    first.setDuration(1000);
    first.setEndValue(110);
    first.start();
    first.setCurrentTime(500);
    EXPECT_EQ(target.number(), 60);
    first.pause();

    ZPropertyAnimation second(&target, "number");
    second.setDuration(1000);
    second.setEndValue(0);
    second.start();
    EXPECT_EQ(first.state(), ZAbstractAnimation::Paused) << "a paused animation holds no entry";
    target.setNumber(1000);

    first.resume();
    EXPECT_EQ(second.state(), ZAbstractAnimation::Stopped);
    first.setCurrentTime(750);
    EXPECT_EQ(target.number(), 85) << "the start value read at the first start still holds";
}

TEST_F(ZPropertyAnimationTest, TargetAndNameAreFixedWhileRunning)
{
    AnimationTarget other;
    ZPropertyAnimation anim(&target, "number");
    anim.setDuration(1000);
    anim.setEndValue(5);
    anim.start();
    {
        ZoTest::WarningCapture warnings;
        anim.setTargetObject(&other);
        EXPECT_EQ(warnings.last(), "ZPropertyAnimation::setTargetObject: you can't change the target of a running animation");
        anim.setPropertyName("real");
        EXPECT_EQ(warnings.last(),
                  "ZPropertyAnimation::setPropertyName: you can't change the property name of a running animation");
    }
    EXPECT_EQ(anim.targetObject(), &target);
    EXPECT_EQ(anim.propertyName(), ZByteArray("number"));
    anim.pause();
    {
        ZoTest::WarningCapture warnings;
        anim.setTargetObject(&other);
        EXPECT_EQ(warnings.seen.size(), 1u) << "paused counts as not stopped";
    }
    anim.stop();
    anim.setTargetObject(&other);
    EXPECT_EQ(anim.targetObject(), &other);
}

TEST_F(ZPropertyAnimationTest, DestroyedTargetStopsTheAnimation)
{
    std::vector<int> states;
    auto doomed = std::make_unique<AnimationTarget>();
    ZPropertyAnimation anim(doomed.get(), "number");
    anim.setDuration(1000);
    anim.setEndValue(100);
    anim.start();
    ZObject::connect(&anim, &ZAbstractAnimation::stateChanged,
                     [&](ZAbstractAnimation::State s, ZAbstractAnimation::State) { states.push_back(int(s)); });
    doomed.reset();
    EXPECT_EQ(anim.targetObject(), nullptr);
    EXPECT_EQ(anim.state(), ZAbstractAnimation::Running);
    anim.setCurrentTime(300);
    EXPECT_EQ(anim.state(), ZAbstractAnimation::Stopped);
    EXPECT_EQ(states, std::vector<int>{int(ZAbstractAnimation::Stopped)});

    // The entry went with it: a new animation on the same name starts without touching the old.
    ZPropertyAnimation next(&target, "number");
    next.setEndValue(3);
    next.start();
    EXPECT_EQ(next.state(), ZAbstractAnimation::Running);
}

TEST_F(ZPropertyAnimationTest, DestroyedAnimationLeavesTheTable)
{
    auto first = std::make_unique<ZPropertyAnimation>(&target, "number");
    first->setEndValue(100);
    first->start();
    first.reset();
    // Under the address sanitizer a stale entry would be touched here.
    ZPropertyAnimation second(&target, "number");
    second.setEndValue(50);
    second.start();
    EXPECT_EQ(second.state(), ZAbstractAnimation::Running);
}

TEST_F(ZPropertyAnimationTest, DigitStringsAreConvertedToThePropertyType)
{
    ZPropertyAnimation anim;
    anim.setDuration(1000);
    anim.setStartValue(ZString("10"));
    anim.setEndValue(ZString("20"));
    anim.setTargetObject(&target);
    anim.setPropertyName("number");
    EXPECT_EQ(anim.startValue().userType(), int(ZMetaType::Int));
    EXPECT_EQ(anim.endValue().userType(), int(ZMetaType::Int));

    // Set again after the target: converted again at start.
    anim.setEndValue(ZString("30"));
    anim.start();
    EXPECT_EQ(anim.endValue().userType(), int(ZMetaType::Int));
    anim.setCurrentTime(500);
    EXPECT_EQ(target.number(), 20);
}

TEST_F(ZPropertyAnimationTest, UnknownPropertyBecomesDynamic)
{
    ZPropertyAnimation anim;
    anim.setDuration(1000);
    anim.setStartValue(0);
    anim.setEndValue(10);
    const std::string text = "ZPropertyAnimation: you're trying to animate a non-existing property glow of your ZObject";
    {
        ZoTest::WarningCapture warnings;
        anim.setTargetObject(&target);
        anim.setPropertyName("glow");
        EXPECT_TRUE(contains(warnings, text));
        warnings.seen.clear();
        anim.start();
        EXPECT_TRUE(contains(warnings, text)) << "warned again at the first start";
    }
    anim.setCurrentTime(500);
    EXPECT_EQ(target.property("glow").toInt(), 5);
    EXPECT_TRUE(target.dynamicPropertyNames().contains("glow"));
    anim.stop();

    ZoTest::WarningCapture warnings;
    anim.start();
    EXPECT_FALSE(contains(warnings, text)) << "a dynamic property is known";
}

TEST_F(ZPropertyAnimationTest, ReadOnlyPropertyIsReported)
{
    ZoTest::WarningCapture warnings;
    ZPropertyAnimation anim(&target, "fixed");
    EXPECT_EQ(warnings.last(), "ZPropertyAnimation: you're trying to animate the non-writable property fixed of your ZObject");
    // The same name again still looks it up.
    warnings.seen.clear();
    anim.setPropertyName("fixed");
    EXPECT_EQ(warnings.seen.size(), 1u);
}

TEST_F(ZPropertyAnimationTest, StartingWithoutTargetWarnsAndRuns)
{
    ZPropertyAnimation anim;
    anim.setPropertyName("number");
    anim.setEndValue(1);
    ZoTest::WarningCapture warnings;
    anim.start();
    EXPECT_TRUE(contains(warnings, "ZPropertyAnimation::updateState (number): Changing state of an animation without target"))
        << warnings.last();
    EXPECT_EQ(anim.state(), ZAbstractAnimation::Running);
}

TEST_F(ZPropertyAnimationTest, MetaObjectHasTargetAndName)
{
    ZPropertyAnimation anim;
    const ZMetaObject *mo = anim.metaObject();
    EXPECT_STREQ(mo->className(), "ZPropertyAnimation");
    EXPECT_EQ(mo->propertyCount() - mo->propertyOffset(), 2);
    EXPECT_TRUE(anim.setProperty("propertyName", ZByteArray("real")));
    EXPECT_EQ(anim.propertyName(), ZByteArray("real"));
    EXPECT_TRUE(anim.setProperty("targetObject", ZVariant::fromValue<ZObject *>(&target)));
    EXPECT_EQ(anim.targetObject(), &target);
    EXPECT_EQ(anim.property("targetObject").value<ZObject *>(), &target);
}
