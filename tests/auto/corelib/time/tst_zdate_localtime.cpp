#include "corelib/time/zdatetime.h"

#include "platform/localtime_p.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

namespace {

// Runs a test under one TZ and restores the process's zone and the platform hooks afterwards.
class ZoneFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        zp::setMakeTimeHook(nullptr);
        zp::setMakeTimeFails(false);
        zp::setLocalTimeFails(false);
        zp::setZoneNameFails(false);
        if (saved) {
            if (hadTz)
                setenv("TZ", savedTz.c_str(), 1);
            else
                unsetenv("TZ");
            zp::reloadTimeZone();
        }
    }

    void useZone(const char *zone)
    {
        if (!saved) {
            const char *old = getenv("TZ");
            hadTz = old != nullptr;
            savedTz = old ? old : "";
            saved = true;
        }
        setenv("TZ", zone, 1);
        zp::reloadTimeZone();
    }

    bool saved = false;
    bool hadTz = false;
    std::string savedTz;
};

class LocalTimeZone : public ZoneFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override { useZone(GetParam()); }
};

class BerlinTime : public ZoneFixture
{
protected:
    void SetUp() override { useZone("Europe/Berlin"); }
};

struct Glibc
{
    struct tm tm;
    long long secs;
};

Glibc glibcLocal(long long secs)
{
    Glibc g;
    g.secs = secs;
    const time_t t = time_t(secs);
    localtime_r(&t, &g.tm);
    return g;
}

ZDateTime local(int y, int mo, int d, int h, int mi, int s = 0)
{
    return ZDateTime(ZDate(y, mo, d), ZTime(h, mi, s), Zo::LocalTime);
}

zint64 utcMSecs(int y, int mo, int d, int h, int mi, int s = 0)
{
    return ZDateTime(ZDate(y, mo, d), ZTime(h, mi, s), Zo::UTC).toMSecsSinceEpoch();
}

} // namespace

// Epoch to local time and back, against the C library, inside 1970..2037.
TEST_P(LocalTimeZone, EpochToLocalMatchesGlibc)
{
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<long long> secsIn(0, 2145916800LL); // up to 2038-01-01
    for (int i = 0; i < 4000; ++i) {
        const long long secs = secsIn(rng);
        const Glibc g = glibcLocal(secs);
        const ZDateTime dt = ZDateTime::fromMSecsSinceEpoch(secs * 1000 + 123);
        SCOPED_TRACE(secs);
        ASSERT_TRUE(dt.isValid());
        ASSERT_EQ(dt.date(), ZDate(g.tm.tm_year + 1900, g.tm.tm_mon + 1, g.tm.tm_mday));
        ASSERT_EQ(dt.time(), ZTime(g.tm.tm_hour, g.tm.tm_min, g.tm.tm_sec, 123));
        ASSERT_EQ(dt.offsetFromUtc(), g.tm.tm_gmtoff);
        ASSERT_EQ(dt.isDaylightTime(), g.tm.tm_isdst > 0);
        // The daylight hint keeps even the second reading of a repeated hour.
        ASSERT_EQ(dt.toMSecsSinceEpoch(), secs * 1000 + 123);
        ASSERT_EQ(dt.toUTC().toLocalTime(), dt);
    }
}

// Wall-clock local times to the epoch: times skipped by a change are invalid.
TEST_P(LocalTimeZone, LocalToEpochMatchesGlibc)
{
    // Random times, led by a time inside the spring-forward gap of each zone.
    const int gaps[][5] = {
        {2013, 3, 31, 2, 30}, {2013, 3, 10, 2, 30}, {2013, 10, 6, 2, 15},
    };
    std::mt19937 rng(7);
    int skipped = 0;
    for (int i = 0; i < 4000; ++i) {
        int y = 1971 + int(rng() % 66), mo = 1 + int(rng() % 12), d = 1 + int(rng() % 28);
        // Lean on the small hours, where the changes are.
        int h = (i % 2) ? int(rng() % 24) : int(rng() % 4), mi = int(rng() % 60);
        if (i < 3) {
            y = gaps[i][0];
            mo = gaps[i][1];
            d = gaps[i][2];
            h = gaps[i][3];
            mi = gaps[i][4];
        }
        struct tm tm = {};
        tm.tm_year = y - 1900;
        tm.tm_mon = mo - 1;
        tm.tm_mday = d;
        tm.tm_hour = h;
        tm.tm_min = mi;
        tm.tm_isdst = -1;
        const time_t secs = mktime(&tm);
        const bool exists = tm.tm_hour == h && tm.tm_min == mi && tm.tm_mday == d;
        const ZDateTime dt = local(y, mo, d, h, mi);
        SCOPED_TRACE(testing::Message() << y << '-' << mo << '-' << d << ' ' << h << ':' << mi);
        ASSERT_EQ(dt.isValid(), exists);
        if (exists) {
            ASSERT_EQ(dt.toMSecsSinceEpoch(), zint64(secs) * 1000);
            ASSERT_EQ(dt.offsetFromUtc(), tm.tm_gmtoff);
        } else {
            ++skipped;
            ASSERT_EQ(dt.offsetFromUtc(), 0);
        }
    }
    EXPECT_GT(skipped, 0);
}

// After the 32-bit span each day is converted with the rules of the same day in 2037; for
// days away from the changes that equals what the C library says from its zone rules.
TEST_P(LocalTimeZone, BeyondTheSpanUsesRulesOf2037)
{
    std::mt19937 rng(99);
    for (int i = 0; i < 500; ++i) {
        const int y = 2039 + int(rng() % 400);
        static const int quietMonths[] = { 1, 6, 7, 8, 12 };
        const int mo = quietMonths[rng() % 5], d = 1 + int(rng() % 28);
        const int h = int(rng() % 24), mi = int(rng() % 60);
        const zint64 ms = utcMSecs(y, mo, d, h, mi);
        const Glibc g = glibcLocal(ms / 1000);
        const ZDateTime dt = ZDateTime::fromMSecsSinceEpoch(ms);
        SCOPED_TRACE(ms);
        ASSERT_EQ(dt.date(), ZDate(g.tm.tm_year + 1900, g.tm.tm_mon + 1, g.tm.tm_mday));
        ASSERT_EQ(dt.time(), ZTime(g.tm.tm_hour, g.tm.tm_min, g.tm.tm_sec));
        ASSERT_EQ(dt.offsetFromUtc(), g.tm.tm_gmtoff);
        ASSERT_EQ(local(dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                        dt.time().minute()).toMSecsSinceEpoch(), ms);
    }
}

// Before 1970 only the standard offset applies.
TEST_P(LocalTimeZone, BeforeTheEpochIsStandardTime)
{
    long westOfUtc = 0;
    ASSERT_TRUE(zp::zoneOffset(&westOfUtc));
    char standardName[64];
    ASSERT_TRUE(zp::zoneName(0, standardName, sizeof standardName));

    const zint64 ms = utcMSecs(1969, 7, 15, 12, 0);
    const ZDateTime dt = ZDateTime::fromMSecsSinceEpoch(ms);
    EXPECT_TRUE(dt.isValid());
    EXPECT_EQ(dt.offsetFromUtc(), -westOfUtc);
    EXPECT_FALSE(dt.isDaylightTime());
    EXPECT_EQ(dt.toMSecsSinceEpoch(), ms);
    EXPECT_EQ(dt.timeZoneAbbreviation(), ZString::fromLocal8Bit(standardName));

    const ZDateTime wall = local(1969, 7, 15, 12, 0);
    EXPECT_TRUE(wall.isValid());
    EXPECT_EQ(wall.toMSecsSinceEpoch(), ms + zint64(westOfUtc) * 1000);
    EXPECT_EQ(wall.timeZoneAbbreviation(), ZString::fromLocal8Bit(standardName));
    EXPECT_FALSE(local(1900, 7, 1, 0, 0).isDaylightTime());
}

INSTANTIATE_TEST_SUITE_P(Zones, LocalTimeZone,
                         ::testing::Values("Europe/Berlin", "America/New_York",
                                           "Australia/Lord_Howe"));

TEST_F(BerlinTime, SpringForwardGap)
{
    const ZDateTime gap = local(2013, 3, 31, 2, 30);
    EXPECT_FALSE(gap.isValid());
    EXPECT_EQ(gap.offsetFromUtc(), 0);
    EXPECT_EQ(gap.toMSecsSinceEpoch(), utcMSecs(2013, 3, 31, 2, 30));
    EXPECT_EQ(gap.toTime_t(), 0xFFFFFFFFu);
    EXPECT_TRUE(gap.addSecs(1).isNull());

    // Moved by days into the gap, the value lands on an existing time an hour later.
    const ZDateTime dayAfter = local(2013, 3, 30, 2, 30).addDays(1);
    EXPECT_TRUE(dayAfter.isValid());
    EXPECT_EQ(dayAfter.date(), ZDate(2013, 3, 31));
    EXPECT_EQ(dayAfter.time(), ZTime(3, 30));

    // Adding an instant's hour follows the clock: 01:30 + 1 h is 03:30.
    const ZDateTime before = local(2013, 3, 31, 1, 30);
    const ZDateTime after = before.addMSecs(3600000);
    EXPECT_EQ(after.time(), ZTime(3, 30));
    EXPECT_TRUE(after.isDaylightTime());
    EXPECT_FALSE(before.isDaylightTime());
    EXPECT_EQ(before.msecsTo(after), 3600000);
    EXPECT_EQ(after.timeZoneAbbreviation(), ZString::fromLatin1("CEST"));
    EXPECT_EQ(before.timeZoneAbbreviation(), ZString::fromLatin1("CET"));
}

TEST_F(BerlinTime, FallBackOverlap)
{
    const ZDateTime first = ZDateTime::fromMSecsSinceEpoch(utcMSecs(2013, 10, 27, 0, 30));
    const ZDateTime second = ZDateTime::fromMSecsSinceEpoch(utcMSecs(2013, 10, 27, 1, 30));
    EXPECT_EQ(first.time(), ZTime(2, 30));
    EXPECT_EQ(second.time(), ZTime(2, 30));
    EXPECT_EQ(first.offsetFromUtc(), 7200);
    EXPECT_EQ(second.offsetFromUtc(), 3600);
    EXPECT_TRUE(first.isDaylightTime());
    EXPECT_FALSE(second.isDaylightTime());
    // Same wall clock, different hints: compared by instant.
    EXPECT_NE(first, second);
    EXPECT_LT(first, second);
    EXPECT_EQ(first.msecsTo(second), 3600000);
    // The hour repeats, so adding it leaves the wall clock where it was.
    EXPECT_EQ(first.addMSecs(3600000).time(), ZTime(2, 30));
    EXPECT_EQ(first.addMSecs(3600000), second);

    const ZDateTime asUtc = first.toUTC();
    EXPECT_EQ(asUtc.timeSpec(), Zo::UTC);
    EXPECT_EQ(asUtc.time(), ZTime(0, 30));
    EXPECT_EQ(asUtc, first);
    EXPECT_EQ(first.toOffsetFromUtc(-3600).time(), ZTime(23, 30));
}

TEST_F(BerlinTime, LeapDayBeyondTheSpan)
{
    const ZDateTime leap = ZDateTime::fromMSecsSinceEpoch(utcMSecs(2040, 2, 29, 12, 0));
    EXPECT_EQ(leap.date(), ZDate(2040, 2, 29));
    EXPECT_EQ(leap.time(), ZTime(13, 0));
    EXPECT_EQ(local(2040, 2, 29, 13, 0).toMSecsSinceEpoch(), utcMSecs(2040, 2, 29, 12, 0));
    const ZDateTime summer = ZDateTime::fromMSecsSinceEpoch(utcMSecs(2050, 7, 1, 12, 0));
    EXPECT_EQ(summer.time(), ZTime(14, 0));
    EXPECT_TRUE(summer.isDaylightTime());
}

TEST_F(BerlinTime, PlatformFailures)
{
    zp::setMakeTimeFails(true);
    const ZDateTime wall = local(2013, 5, 5, 12, 0);
    EXPECT_FALSE(wall.isValid());
    EXPECT_EQ(wall.offsetFromUtc(), 0);
    EXPECT_EQ(wall.toMSecsSinceEpoch(), utcMSecs(2013, 5, 5, 12, 0));
    EXPECT_TRUE(wall.timeZoneAbbreviation().isEmpty());
    zp::setMakeTimeFails(false);
    EXPECT_TRUE(wall.isValid());

    zp::setLocalTimeFails(true);
    const ZDateTime fromEpoch = ZDateTime::fromMSecsSinceEpoch(utcMSecs(2013, 5, 5, 12, 0));
    EXPECT_FALSE(fromEpoch.isValid());
    EXPECT_TRUE(fromEpoch.date().isNull());
    EXPECT_TRUE(fromEpoch.time().isNull());
    zp::setLocalTimeFails(false);

    zp::setZoneNameFails(true);
    EXPECT_TRUE(local(2013, 5, 5, 12, 0).timeZoneAbbreviation().isEmpty());
    EXPECT_TRUE(local(2013, 5, 5, 12, 0).isValid());
}

namespace {

// A run-time that answers a gap time with the hour before it on standard time, as some do:
// 02:30 on 31 March 2013 as 01:30 CET, 23:30 that day as 22:30 CET.
long long answerGapWithHourBefore(zp::BrokenDownTime *tm)
{
    const bool gapDay = tm->year == 113 && tm->mon == 2 && tm->mday == 31;
    if (gapDay && (tm->hour == 2 || tm->hour == 23)) {
        struct tm t = {};
        t.tm_year = tm->year;
        t.tm_mon = tm->mon;
        t.tm_mday = tm->mday;
        t.tm_hour = tm->hour - 1;
        t.tm_min = tm->min;
        t.tm_sec = tm->sec;
        tm->hour -= 1;
        tm->isdst = 0;
        // The instant of that standard (UTC+1) reading.
        return (long long)timegm(&t) - 3600;
    }
    struct tm t = {};
    t.tm_year = tm->year;
    t.tm_mon = tm->mon;
    t.tm_mday = tm->mday;
    t.tm_hour = tm->hour;
    t.tm_min = tm->min;
    t.tm_sec = tm->sec;
    t.tm_isdst = tm->isdst;
    const time_t secs = mktime(&t);
    tm->sec = t.tm_sec;
    tm->min = t.tm_min;
    tm->hour = t.tm_hour;
    tm->mday = t.tm_mday;
    tm->mon = t.tm_mon;
    tm->year = t.tm_year;
    tm->isdst = t.tm_isdst;
    return secs;
}

} // namespace

TEST_F(BerlinTime, GapAnsweredWithTheHourBeforeIsMovedPastTheGap)
{
    zp::setMakeTimeHook(answerGapWithHourBefore);
    const ZDateTime gap = local(2013, 3, 31, 2, 30);
    EXPECT_FALSE(gap.isValid());

    const ZDateTime moved = local(2013, 3, 30, 2, 30).addDays(1);
    EXPECT_TRUE(moved.isValid());
    EXPECT_EQ(moved.date(), ZDate(2013, 3, 31));
    EXPECT_EQ(moved.time(), ZTime(3, 30));
    EXPECT_EQ(moved.toMSecsSinceEpoch(), utcMSecs(2013, 3, 31, 1, 30));

    // An answer of 22:30 for 23:30 is moved across midnight.
    const ZDateTime late = local(2013, 3, 30, 23, 30).addDays(1);
    EXPECT_EQ(late.date(), ZDate(2013, 4, 1));
    EXPECT_EQ(late.time(), ZTime(0, 30));
}
