#include "corelib/time/zdatetime.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

ZTime hms(int h, int m, int s, int ms = 0)
{
    return ZTime(h, m, s, ms);
}

} // namespace

TEST(ZTime, ValidNullAndParts)
{
    const ZTime null;
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.isValid());
    EXPECT_EQ(null.hour(), -1);
    EXPECT_EQ(null.msec(), -1);
    EXPECT_EQ(null.msecsSinceStartOfDay(), 0);
    EXPECT_TRUE(null < hms(0, 0, 0));

    struct Case { int h, m, s, ms; bool valid; } cases[] = {
        {24, 0, 0, 0, false}, {-1, 0, 0, 0, false}, {23, 60, 0, 0, false},
        {23, 59, 60, 0, false}, {23, 59, 59, 1000, false}, {0, 0, 0, -1, false},
        {23, 59, 59, 999, true}, {0, 0, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << ':' << c.m << ':' << c.s << '.' << c.ms);
        EXPECT_EQ(ZTime::isValid(c.h, c.m, c.s, c.ms), c.valid);
        const ZTime t(c.h, c.m, c.s, c.ms);
        EXPECT_EQ(t.isValid(), c.valid);
        EXPECT_EQ(t.isNull(), !c.valid);
    }

    const ZTime t = hms(13, 14, 15, 16);
    EXPECT_EQ(t.hour(), 13);
    EXPECT_EQ(t.minute(), 14);
    EXPECT_EQ(t.second(), 15);
    EXPECT_EQ(t.msec(), 16);
    EXPECT_EQ(t.msecsSinceStartOfDay(), 47655016);

    const ZTime outOfDay = ZTime::fromMSecsSinceStartOfDay(86400000);
    EXPECT_FALSE(outOfDay.isValid());
    EXPECT_FALSE(outOfDay.isNull());
    EXPECT_EQ(outOfDay.msecsSinceStartOfDay(), 86400000);
    EXPECT_TRUE(outOfDay.addMSecs(1).isNull());
}

// Sums wrap at midnight; arguments that would overflow 32 bits are reduced modulo one day.
TEST(ZTime, AddWrapsAtMidnight)
{
    struct Case { ZTime from; int secs; int msecs; ZTime want; } cases[] = {
        {hms(23, 59, 59, 999), 0, 1, hms(0, 0, 0)},
        {hms(0, 0, 0), 0, -1, hms(23, 59, 59, 999)},
        {hms(0, 0, 0), -86400, 0, hms(0, 0, 0)},
        {hms(12, 0, 0), 86400 * 3 + 60, 0, hms(12, 1, 0)},
        {hms(0, 0, 0), INT_MAX, 0, hms(3, 14, 7)},
        {hms(0, 0, 0), INT_MIN, 0, hms(20, 45, 52)},
        {hms(23, 59, 59, 999), 0, INT_MAX, hms(20, 31, 23, 646)},
        {hms(0, 0, 0), 0, INT_MIN, hms(3, 28, 36, 352)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.msecsSinceStartOfDay() << " + " << c.secs
                                        << "s + " << c.msecs << "ms");
        const ZTime got = c.secs ? c.from.addSecs(c.secs) : c.from.addMSecs(c.msecs);
        EXPECT_EQ(got, c.want);
    }
    EXPECT_TRUE(ZTime().addSecs(1).isNull());
}

TEST(ZTime, DifferencesCutToSecondsBeforeSubtracting)
{
    EXPECT_EQ(hms(0, 0, 0, 999).secsTo(hms(0, 0, 1)), 1);
    EXPECT_EQ(hms(0, 0, 0, 999).msecsTo(hms(0, 0, 1)), 1);
    EXPECT_EQ(hms(0, 0, 1).secsTo(hms(0, 0, 1, 999)), 0);
    EXPECT_EQ(hms(0, 0, 1).msecsTo(hms(0, 0, 1, 999)), 999);
    EXPECT_EQ(hms(12, 0, 0).secsTo(hms(11, 0, 0)), -3600);
    EXPECT_EQ(ZTime().msecsTo(hms(1, 0, 0)), 0);
    EXPECT_EQ(hms(1, 0, 0).secsTo(ZTime()), 0);
}

TEST(ZTime, Stopwatch)
{
    ZTime watch;
    EXPECT_EQ(watch.elapsed(), 0);
    EXPECT_EQ(watch.restart(), 0);
    ASSERT_TRUE(watch.isValid());
    const int n = watch.elapsed();
    EXPECT_GE(n, 0);
    EXPECT_LT(n, 60000);
    watch.start();
    EXPECT_TRUE(watch.isValid());
    const ZTime now = ZTime::currentTime();
    // Readings around midnight wrap, which msecsTo reports as a large negative difference.
    const int d = watch.msecsTo(now);
    EXPECT_TRUE((d >= 0 && d < 60000) || d < -86000000) << d;
}
