#include "corelib/time/zdatetime.h"
#include "corelib/kernel/zvariant.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const zint64 MinJd = -784350574879LL;
const zint64 MaxJd = 784354017364LL;

struct Ymd
{
    int y, m, d;
};

::testing::AssertionResult isDate(const ZDate &date, Ymd want)
{
    if (date.year() == want.y && date.month() == want.m && date.day() == want.d)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << date.year() << '-' << date.month() << '-'
                                         << date.day() << ", want " << want.y << '-' << want.m
                                         << '-' << want.d;
}

} // namespace

// Julian days, weekdays, ISO weeks and days of the year against Python's calendar.
TEST(ZDate, AgreesWithPythonOverYears1To9999)
{
    std::ifstream in(ZO_JULIAN_DAY_TABLE);
    ASSERT_TRUE(in.good()) << ZO_JULIAN_DAY_TABLE;
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int y, m, d, isoYear, isoWeek, isoDay, yday;
        long long jd;
        fields >> y >> m >> d >> jd >> isoYear >> isoWeek >> isoDay >> yday;
        const ZDate date(y, m, d);
        SCOPED_TRACE(line);
        ASSERT_EQ(date.toJulianDay(), jd);
        ASSERT_TRUE(isDate(ZDate::fromJulianDay(jd), {y, m, d}));
        ASSERT_EQ(date.dayOfWeek(), isoDay);
        int weekYear = 0;
        ASSERT_EQ(date.weekNumber(&weekYear), isoWeek);
        ASSERT_EQ(weekYear, isoYear);
        ASSERT_EQ(date.dayOfYear(), yday);
        ++rows;
    }
    EXPECT_GT(rows, 60000);
}

TEST(ZDate, RangeLimitsAndNull)
{
    const ZDate first = ZDate::fromJulianDay(MinJd);
    const ZDate last = ZDate::fromJulianDay(MaxJd);
    EXPECT_TRUE(isDate(first, {INT_MIN, 1, 1}));
    EXPECT_TRUE(isDate(last, {INT_MAX, 12, 31}));
    EXPECT_EQ(ZDate(INT_MIN, 1, 1).toJulianDay(), MinJd);
    EXPECT_EQ(ZDate(INT_MAX, 12, 31).toJulianDay(), MaxJd);
    EXPECT_TRUE(ZDate::fromJulianDay(MaxJd + 1).isNull());
    EXPECT_TRUE(ZDate::fromJulianDay(MinJd - 1).isNull());
    EXPECT_TRUE(last.addDays(1).isNull());
    EXPECT_TRUE(first.addDays(-1).isNull());

    const ZDate epochOfDays = ZDate::fromJulianDay(0);
    EXPECT_TRUE(isDate(epochOfDays, {-4714, 11, 24}));
    EXPECT_EQ(epochOfDays.dayOfWeek(), Zo::Monday);
    EXPECT_EQ(ZDate::fromJulianDay(-1).dayOfWeek(), Zo::Sunday);
    EXPECT_EQ(ZDate::fromJulianDay(-7).dayOfWeek(), Zo::Monday);
    EXPECT_EQ(ZDate(1970, 1, 1).toJulianDay(), 2440588);

    const ZDate null;
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.isValid());
    EXPECT_EQ(null.toJulianDay(), LLONG_MIN);
    EXPECT_EQ(null.year(), 0);
    EXPECT_EQ(null.dayOfWeek(), 0);
    EXPECT_EQ(null.dayOfYear(), 0);
    EXPECT_EQ(null.daysInMonth(), 0);
    EXPECT_EQ(null.daysInYear(), 0);
    int weekYear = 77;
    EXPECT_EQ(null.weekNumber(&weekYear), 0);
    EXPECT_EQ(weekYear, 77);
    int y = 1, m = 1, d = 1;
    null.getDate(&y, &m, &d);
    EXPECT_EQ(y + m + d, 0);
    EXPECT_TRUE(null < ZDate::fromJulianDay(MinJd));
    EXPECT_TRUE(null.addDays(1).isNull());
    EXPECT_TRUE(null.addMonths(1).isNull());
    EXPECT_TRUE(null.addYears(1).isNull());
    EXPECT_EQ(null.daysTo(ZDate(2000, 1, 1)), 0);
}

TEST(ZDate, ValidityAndLeapYears)
{
    struct Case { int y, m, d; bool valid; } cases[] = {
        {0, 1, 1, false},       {1900, 2, 29, false}, {2000, 2, 29, true},  {-1, 2, 29, true},
        {-5, 2, 29, true},      {-2, 2, 29, false},   {-401, 2, 29, true},  {2013, 4, 31, false},
        {2013, 13, 1, false},   {2013, 0, 1, false},  {2013, 1, 0, false},  {2013, 12, 31, true},
        {INT_MIN, 1, 1, true},  {INT_MAX, 12, 31, true}, {2012, -2, 29, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << '-' << c.m << '-' << c.d);
        EXPECT_EQ(ZDate::isValid(c.y, c.m, c.d), c.valid);
        ZDate date;
        EXPECT_EQ(date.setDate(c.y, c.m, c.d), c.valid);
        EXPECT_EQ(date.isValid(), c.valid);
    }
    EXPECT_TRUE(ZDate::isLeapYear(-1));
    EXPECT_TRUE(ZDate::isLeapYear(2000));
    EXPECT_FALSE(ZDate::isLeapYear(1900));
    EXPECT_EQ(ZDate(2012, 2, 1).daysInMonth(), 29);
    EXPECT_EQ(ZDate(-1, 6, 1).daysInYear(), 366);
}

TEST(ZDate, YearZeroIsSkipped)
{
    const ZDate lastBc(-1, 12, 31);
    EXPECT_TRUE(isDate(lastBc.addDays(1), {1, 1, 1}));
    EXPECT_EQ(lastBc.daysTo(ZDate(1, 1, 1)), 1);
    EXPECT_TRUE(isDate(ZDate(1582, 10, 4).addDays(1), {1582, 10, 5}));
}

TEST(ZDate, AddMonthsAndYears)
{
    struct Case { Ymd from; int months, years; Ymd want; } cases[] = {
        {{2013, 1, 31}, 1, 0, {2013, 2, 28}},
        {{2012, 1, 31}, 1, 0, {2012, 2, 29}},
        {{2013, 3, 31}, -1, 0, {2013, 2, 28}},
        {{2013, 12, 15}, 1, 0, {2014, 1, 15}},
        {{2013, 1, 15}, -13, 0, {2011, 12, 15}},
        {{2013, 1, 15}, 24, 0, {2015, 1, 15}},
        {{-1, 3, 15}, 12, 0, {1, 3, 15}},
        {{1, 1, 15}, -13, 0, {-2, 12, 15}},
        {{2000, 1, 15}, INT_MAX, 0, {178958970, 8, 15}},
        {{1, 3, 15}, 0, -1, {-1, 3, 15}},
        {{2012, 2, 29}, 0, 1, {2013, 2, 28}},
        {{-1, 6, 1}, 0, 1, {1, 6, 1}},
        {{-1, 6, 1}, 0, 2, {2, 6, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.y << '-' << c.from.m << '-' << c.from.d << " +"
                                        << c.months << "m +" << c.years << 'y');
        const ZDate from(c.from.y, c.from.m, c.from.d);
        const ZDate got = c.years ? from.addYears(c.years) : from.addMonths(c.months);
        EXPECT_TRUE(isDate(got, c.want));
    }
    const ZDate date(2013, 5, 6);
    EXPECT_EQ(date.addMonths(0), date);
}

// Results beyond the range, and sums that overflow on the way, are null instead of wrapping.
TEST(ZDate, ArithmeticOverflowGivesNull)
{
    const ZDate last = ZDate::fromJulianDay(MaxJd);
    const ZDate first = ZDate::fromJulianDay(MinJd);
    EXPECT_TRUE(ZDate(2000, 1, 1).addDays(LLONG_MAX).isNull());
    EXPECT_TRUE(ZDate(2000, 1, 1).addDays(LLONG_MIN).isNull());
    EXPECT_TRUE(last.addDays(LLONG_MAX).isNull());
    EXPECT_TRUE(first.addDays(LLONG_MIN).isNull());
    EXPECT_TRUE(last.addYears(1).isNull());
    EXPECT_TRUE(last.addYears(INT_MAX).isNull());
    EXPECT_TRUE(first.addYears(-1).isNull());
    EXPECT_TRUE(first.addYears(INT_MIN).isNull());
    EXPECT_TRUE(last.addMonths(1).isNull());
    EXPECT_TRUE(first.addMonths(-1).isNull());
    EXPECT_TRUE(first.addMonths(INT_MIN).isNull());
    EXPECT_TRUE(isDate(last.addMonths(-1), {INT_MAX, 11, 30}));
    EXPECT_EQ(first.daysTo(last), MaxJd - MinJd);
}

TEST(ZDate, SetYmdAddsCenturyToTwoDigitYears)
{
    struct Case { int y; int want; } cases[] = { {99, 1999}, {0, 1900}, {100, 100}, {-5, -5} };
    for (const Case &c : cases) {
        ZDate date;
        EXPECT_TRUE(date.setYMD(c.y, 1, 1));
        EXPECT_EQ(date.year(), c.want) << c.y;
    }
}

TEST(ZDate, CurrentDateIsTodayOfTheWallClock)
{
    const ZDate today = ZDate::currentDate();
    ASSERT_TRUE(today.isValid());
    const ZDate fromClock = ZDateTime::currentDateTime().date();
    // The two readings may straddle midnight.
    EXPECT_LE(std::abs(today.daysTo(fromClock)), 1);
    EXPECT_GE(today.year(), 2020);
}

TEST(ZDate, VariantsHoldDatesAndTimes)
{
    const ZVariant date = ZVariant::fromValue(ZDate(2013, 5, 6));
    const ZVariant same = ZVariant::fromValue(ZDate(2013, 5, 6));
    const ZVariant later = ZVariant::fromValue(ZDate(2013, 5, 7));
    EXPECT_EQ(date.userType(), int(ZMetaType::ZDate));
    EXPECT_TRUE(date == same);
    EXPECT_FALSE(date == later);
    EXPECT_EQ(date.value<ZDate>(), ZDate(2013, 5, 6));

    const ZVariant time = ZVariant::fromValue(ZTime(12, 30, 1, 5));
    EXPECT_EQ(time.userType(), int(ZMetaType::ZTime));
    EXPECT_TRUE(time == ZVariant::fromValue(ZTime(12, 30, 1, 5)));
    EXPECT_FALSE(time == ZVariant::fromValue(ZTime(12, 30, 1, 6)));

    const ZDateTime utc(ZDate(2013, 5, 6), ZTime(10, 0), Zo::UTC);
    const ZVariant dt = ZVariant::fromValue(utc);
    ZVariant copy = dt;
    EXPECT_EQ(dt.userType(), int(ZMetaType::ZDateTime));
    EXPECT_TRUE(copy == ZVariant::fromValue(utc.toOffsetFromUtc(3600)));
    EXPECT_FALSE(copy == ZVariant::fromValue(utc.addSecs(1)));
    EXPECT_EQ(copy.value<ZDateTime>(), utc);
    EXPECT_STREQ(ZMetaType::typeName(ZMetaType::ZDateTime), "ZDateTime");
}
