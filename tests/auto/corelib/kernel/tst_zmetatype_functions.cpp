// Converter, comparator and debug-stream registries.

#include "corelib/kernel/zmetatype_p.h"

#include "shared/debugcapture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>

namespace {

// A converter with its own state after the fields the registry knows.
struct ScalingConverter : ZoPrivate::AbstractConverterFunction
{
    explicit ScalingConverter(int f, bool succeed = true)
        : AbstractConverterFunction(&ScalingConverter::run), factor(f), ok(succeed) {}
    static bool run(const AbstractConverterFunction *self, const void *from, void *to)
    {
        const ScalingConverter *s = static_cast<const ScalingConverter *>(self);
        ++s->calls;
        if (!s->ok)
            return false;
        *static_cast<int *>(to) = *static_cast<const int *>(from) * s->factor;
        return true;
    }
    int factor;
    bool ok;
    mutable int calls = 0;
};

// Orders ints by their absolute value; a comparator whose "equal" and "less" can both be
// false exercises the answer 1.
struct CountingComparator : ZoPrivate::AbstractComparatorFunction
{
    CountingComparator() : AbstractComparatorFunction(&lessThanImpl, &equalsImpl) {}
    static bool lessThanImpl(const AbstractComparatorFunction *self, const void *l, const void *r)
    {
        ++static_cast<const CountingComparator *>(self)->lessCalls;
        return std::abs(*static_cast<const int *>(l)) < std::abs(*static_cast<const int *>(r));
    }
    static bool equalsImpl(const AbstractComparatorFunction *, const void *l, const void *r)
    {
        return std::abs(*static_cast<const int *>(l)) == std::abs(*static_cast<const int *>(r));
    }
    mutable int lessCalls = 0;
};

struct RecordingStream : ZoPrivate::AbstractDebugStreamFunction
{
    RecordingStream() : AbstractDebugStreamFunction(&write) {}
    static void write(const AbstractDebugStreamFunction *self, ZDebug &dbg, const void *value)
    {
        const RecordingStream *s = static_cast<const RecordingStream *>(self);
        s->stream = &dbg;
        s->value = value;
    }
    mutable ZDebug *stream = nullptr;
    mutable const void *value = nullptr;
};

// Ids no one else in this program uses as keys.
constexpr int TypeA = 5001;
constexpr int TypeB = 5002;

} // namespace

TEST(ZMetaTypeConverters, RegisteredPerOrderedPair)
{
    ScalingConverter times2(2), times3(3), times5(5);
    EXPECT_FALSE(ZMetaType::hasRegisteredConverterFunction(TypeA, TypeB));
    ASSERT_TRUE(ZMetaType::registerConverterFunction(&times2, TypeA, TypeB));
    {
        ZoTest::DebugCapture capture;
        EXPECT_FALSE(ZMetaType::registerConverterFunction(&times3, TypeA, TypeB));
        EXPECT_EQ(capture.count("Type conversion already registered from type  to type "), 1);
        // The warning names both types.
        ASSERT_TRUE(ZMetaType::registerConverterFunction(&times3, ZMetaType::Int, ZMetaType::Int));
        EXPECT_FALSE(ZMetaType::registerConverterFunction(&times5, ZMetaType::Int, ZMetaType::Int));
        EXPECT_EQ(capture.count("Type conversion already registered from type int to type int"), 1);
        ZMetaType::unregisterConverterFunction(ZMetaType::Int, ZMetaType::Int);
    }
    EXPECT_TRUE(ZMetaType::registerConverterFunction(&times5, TypeB, TypeA));
    EXPECT_EQ(zMetaTypeConverter(TypeA, TypeB), &times2);
    EXPECT_EQ(zMetaTypeConverter(TypeB, TypeA), &times5);

    const int in = 7;
    int out = 0;
    EXPECT_TRUE(ZMetaType::convert(&in, TypeA, &out, TypeB));
    EXPECT_EQ(out, 14); // the first registration stays in force
    EXPECT_EQ(times3.calls, 0);
    EXPECT_TRUE(ZMetaType::convert(&in, TypeB, &out, TypeA));
    EXPECT_EQ(out, 35);

    ZMetaType::unregisterConverterFunction(TypeA, TypeB);
    EXPECT_FALSE(ZMetaType::hasRegisteredConverterFunction(TypeA, TypeB));
    out = -1;
    EXPECT_FALSE(ZMetaType::convert(&in, TypeA, &out, TypeB));
    EXPECT_EQ(out, -1);
    EXPECT_TRUE(ZMetaType::hasRegisteredConverterFunction(TypeB, TypeA));
    ZMetaType::unregisterConverterFunction(TypeB, TypeA);
    ZMetaType::unregisterConverterFunction(TypeB, TypeA); // absent: nothing happens
}

TEST(ZMetaTypeConverters, FailingConverterReportsFailure)
{
    ScalingConverter refuses(2, false);
    ASSERT_TRUE(ZMetaType::registerConverterFunction(&refuses, TypeA, ZMetaType::Int));
    const int in = 4;
    int out = 0;
    EXPECT_FALSE(ZMetaType::convert(&in, TypeA, &out, ZMetaType::Int));
    EXPECT_EQ(refuses.calls, 1);
    ZMetaType::unregisterConverterFunction(TypeA, ZMetaType::Int);
}

TEST(ZMetaTypeComparators, EqualFirstThenLessThan)
{
    CountingComparator cmp;
    EXPECT_FALSE(ZMetaType::hasRegisteredComparators(TypeA));
    int result = 42;
    const int one = 1, minusOne = -1, two = 2;
    EXPECT_FALSE(ZMetaType::compare(&one, &two, TypeA, &result));
    EXPECT_EQ(result, 42);

    ASSERT_TRUE(ZMetaTypeFunctionAccess::registerComparator(&cmp, TypeA));
    EXPECT_TRUE(ZMetaType::hasRegisteredComparators(TypeA));
    EXPECT_EQ(zMetaTypeComparator(TypeA), &cmp);

    const struct { const int *l; const int *r; int expected; int lessCalls; } cases[] = {
        {&one, &minusOne, 0, 0}, // equal: less-than never asked
        {&one, &two, -1, 1},
        {&two, &minusOne, 1, 1},
    };
    for (const auto &c : cases) {
        cmp.lessCalls = 0;
        result = 42;
        EXPECT_TRUE(ZMetaType::compare(c.l, c.r, TypeA, &result));
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(cmp.lessCalls, c.lessCalls);
    }

    CountingComparator second;
    ZoTest::DebugCapture capture;
    EXPECT_FALSE(ZMetaTypeFunctionAccess::registerComparator(&second, TypeA));
    EXPECT_EQ(capture.count("Comparators already registered for type "), 1);
    ASSERT_TRUE(ZMetaTypeFunctionAccess::registerComparator(&cmp, ZMetaType::UShort));
    EXPECT_FALSE(ZMetaTypeFunctionAccess::registerComparator(&second, ZMetaType::UShort));
    EXPECT_EQ(capture.count("Comparators already registered for type ushort"), 1);
    EXPECT_EQ(zMetaTypeComparator(TypeA), &cmp);
}

TEST(ZMetaTypeDebugStream, RegisteredOperatorReceivesStreamAndValue)
{
    RecordingStream op, other;
    alignas(std::max_align_t) unsigned char streamStandIn[64] = {};
    ZDebug &dbg = *reinterpret_cast<ZDebug *>(streamStandIn); // never read by the registry
    const double value = 1.5;
    EXPECT_FALSE(ZMetaType::hasRegisteredDebugStreamOperator(TypeB));
    EXPECT_FALSE(ZMetaType::debugStream(dbg, &value, TypeB));
    EXPECT_EQ(op.stream, nullptr);

    ASSERT_TRUE(ZMetaTypeFunctionAccess::registerDebugStreamOperator(&op, TypeB));
    EXPECT_TRUE(ZMetaType::hasRegisteredDebugStreamOperator(TypeB));
    EXPECT_TRUE(ZMetaType::debugStream(dbg, &value, TypeB));
    EXPECT_EQ(op.stream, &dbg);
    EXPECT_EQ(op.value, &value);

    ZoTest::DebugCapture capture;
    EXPECT_FALSE(ZMetaTypeFunctionAccess::registerDebugStreamOperator(&other, TypeB));
    EXPECT_EQ(capture.count("Debug stream operator already registered for type"), 1);
    EXPECT_TRUE(ZMetaType::debugStream(dbg, &value, TypeB));
    EXPECT_EQ(other.stream, nullptr);
}
