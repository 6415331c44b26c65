#include "corelib/time/zdatetime.h"
#include "corelib/tools/zhash.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

ZDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return ZDateTime(ZDate(y, mo, d), ZTime(h, mi, s, ms), Zo::UTC);
}

} // namespace

TEST(ZDateTime, NullAndValidity)
{
    const ZDateTime none;
    EXPECT_TRUE(none.isNull());
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.timeSpec(), Zo::LocalTime);
    EXPECT_TRUE(none.date().isNull());
    EXPECT_TRUE(none.time().isNull());

    const ZDateTime midnight(ZDate(2012, 1, 1), ZTime(), Zo::UTC);
    EXPECT_TRUE(midnight.isValid());
    EXPECT_EQ(midnight.time(), ZTime(0, 0, 0));

    const ZDateTime noDate(ZDate(), ZTime(12, 0), Zo::UTC);
    EXPECT_FALSE(noDate.isNull());
    EXPECT_FALSE(noDate.isValid());
    EXPECT_TRUE(noDate.date().isNull());
    EXPECT_EQ(noDate.time(), ZTime(12, 0));

    // An invalid, non-null time is replaced by midnight as well.
    const ZDateTime badTime(ZDate(2012, 1, 1), ZTime::fromMSecsSinceStartOfDay(-5), Zo::UTC);
    EXPECT_TRUE(badTime.isValid());
    EXPECT_EQ(badTime.time(), ZTime(0, 0, 0));
}

TEST(ZDateTime, TimeSpecRules)
{
    ZDateTime dt = utc(2013, 5, 6, 7, 8, 9);
    dt.setOffsetFromUtc(0);
    EXPECT_EQ(dt.timeSpec(), Zo::UTC);
    dt.setOffsetFromUtc(-5400);
    EXPECT_EQ(dt.timeSpec(), Zo::OffsetFromUTC);
    EXPECT_EQ(dt.offsetFromUtc(), -5400);
    EXPECT_EQ(dt.utcOffset(), -5400);
    // Same wall clock, now read on the new clock.
    EXPECT_EQ(dt.time(), ZTime(7, 8, 9));
    EXPECT_EQ(dt.toMSecsSinceEpoch(), utc(2013, 5, 6, 8, 38, 9).toMSecsSinceEpoch());

    ZDateTime local(ZDate(2013, 5, 6), ZTime(1, 2), Zo::LocalTime);
    local.setTimeSpec(Zo::TimeZone);
    EXPECT_EQ(local.timeSpec(), Zo::LocalTime);
    EXPECT_EQ(ZDateTime(ZDate(2013, 5, 6), ZTime(1, 2), Zo::TimeZone).timeSpec(), Zo::LocalTime);
    EXPECT_EQ(ZDateTime(ZDate(2013, 5, 6), ZTime(1, 2), Zo::OffsetFromUTC, 0).timeSpec(), Zo::UTC);

    EXPECT_EQ(utc(2013, 5, 6).toTimeSpec(Zo::OffsetFromUTC).timeSpec(), Zo::UTC);
    EXPECT_EQ(utc(2013, 5, 6).toTimeSpec(Zo::TimeZone).timeSpec(), Zo::LocalTime);
    EXPECT_EQ(utc(2013, 5, 6).toOffsetFromUtc(3600).time(), ZTime(1, 0));
}

TEST(ZDateTime, EpochConversions)
{
    const ZDateTime epoch = ZDateTime::fromMSecsSinceEpoch(0, Zo::UTC);
    EXPECT_EQ(epoch.date(), ZDate(1970, 1, 1));
    EXPECT_EQ(epoch.time(), ZTime(0, 0, 0));
    EXPECT_EQ(epoch.timeSpec(), Zo::UTC);
    EXPECT_EQ(ZDateTime::fromMSecsSinceEpoch(0, Zo::OffsetFromUTC, 0).timeSpec(), Zo::UTC);

    const ZDateTime before = ZDateTime::fromMSecsSinceEpoch(-1, Zo::UTC);
    EXPECT_EQ(before.date(), ZDate(1969, 12, 31));
    EXPECT_EQ(before.time(), ZTime(23, 59, 59, 999));
    EXPECT_EQ(ZDateTime::fromMSecsSinceEpoch(-86400000, Zo::UTC).date(), ZDate(1969, 12, 31));
    EXPECT_EQ(ZDateTime::fromMSecsSinceEpoch(-86400000, Zo::UTC).time(), ZTime(0, 0));

    struct Case { ZDateTime dt; uint want; } cases[] = {
        {utc(1969, 12, 31, 23, 59, 59, 500), 0u},
        {utc(1969, 12, 31, 23, 59, 59), 0xFFFFFFFFu},
        {utc(1970, 1, 1, 0, 0, 1), 1u},
        {utc(2106, 2, 7, 6, 28, 14), 0xFFFFFFFEu},
        {utc(2106, 2, 7, 6, 28, 15), 0xFFFFFFFFu},
        {ZDateTime(), 0xFFFFFFFFu},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.dt.toTime_t(), c.want) << c.dt.toMSecsSinceEpoch();

    const ZDateTime far = ZDateTime::fromTime_t(0xFFFFFFFEu, Zo::OffsetFromUTC, 7200);
    EXPECT_EQ(far.toMSecsSinceEpoch(), zint64(0xFFFFFFFEu) * 1000);
    EXPECT_EQ(far.time(), ZTime(8, 28, 14));

    ZDateTime set;
    set.setTimeSpec(Zo::UTC);
    set.setTime_t(86400);
    EXPECT_EQ(set, utc(1970, 1, 2));
}

TEST(ZDateTime, ComparesInstantsAcrossClocks)
{
    const ZDateTime a = utc(2013, 5, 6, 12);
    const ZDateTime b(ZDate(2013, 5, 6), ZTime(14, 0), Zo::OffsetFromUTC, 7200);
    const ZDateTime c(ZDate(2013, 5, 6), ZTime(13, 0), Zo::OffsetFromUTC, 7200);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(c < a);
    EXPECT_TRUE(c <= a);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(a > c);
    EXPECT_TRUE(a >= b);
    EXPECT_EQ(zHash(a), zHash(b));
    EXPECT_EQ(c.msecsTo(a), 3600000);
    EXPECT_EQ(a.secsTo(c), -3600);
    EXPECT_EQ(c.daysTo(utc(2013, 5, 8)), 2);
    EXPECT_EQ(a.msecsTo(ZDateTime()), 0);
    EXPECT_EQ(ZDateTime().secsTo(a), 0);
}

TEST(ZDateTime, Abbreviations)
{
    EXPECT_EQ(utc(2013, 1, 1).timeZoneAbbreviation(), ZString::fromLatin1("UTC"));
    const ZDateTime west(ZDate(2013, 1, 1), ZTime(0, 0), Zo::OffsetFromUTC, -(3 * 3600 + 1800));
    EXPECT_EQ(west.timeZoneAbbreviation(), ZString::fromLatin1("UTC-03:30"));
    const ZDateTime east(ZDate(2013, 1, 1), ZTime(0, 0), Zo::OffsetFromUTC, 5 * 3600 + 1800);
    EXPECT_EQ(east.timeZoneAbbreviation(), ZString::fromLatin1("UTC+05:30"));
    EXPECT_FALSE(east.isDaylightTime());
}

TEST(ZDateTime, AddingOnFixedClocks)
{
    const ZDateTime a = utc(2013, 1, 31, 23, 30);
    EXPECT_EQ(a.addSecs(3600), utc(2013, 2, 1, 0, 30));
    EXPECT_EQ(a.addMSecs(-86400000LL * 365), utc(2012, 2, 1, 23, 30));
    EXPECT_EQ(a.addDays(1), utc(2013, 2, 1, 23, 30));
    EXPECT_EQ(a.addMonths(1), utc(2013, 2, 28, 23, 30));
    EXPECT_EQ(a.addYears(-1), utc(2012, 1, 31, 23, 30));

    const ZDateTime offset(ZDate(2013, 1, 1), ZTime(23, 0), Zo::OffsetFromUTC, 3600);
    const ZDateTime moved = offset.addSecs(3600);
    EXPECT_EQ(moved.date(), ZDate(2013, 1, 2));
    EXPECT_EQ(moved.time(), ZTime(0, 0));
    EXPECT_EQ(moved.timeSpec(), Zo::OffsetFromUTC);

    EXPECT_TRUE(ZDateTime().addSecs(5).isNull());
    EXPECT_FALSE(ZDateTime(ZDate(), ZTime(1, 0), Zo::UTC).addMSecs(1).isValid());
}

TEST(ZDateTime, CopiesAreIndependent)
{
    const ZDateTime original = utc(2013, 5, 6, 7);
    ZDateTime copy = original;
    copy.setDate(ZDate(2000, 1, 1));
    copy.setTime(ZTime(1, 2));
    EXPECT_EQ(original.date(), ZDate(2013, 5, 6));
    EXPECT_EQ(original.time(), ZTime(7, 0));
    EXPECT_EQ(copy, utc(2000, 1, 1, 1, 2));

    ZDateTime moved = std::move(copy);
    EXPECT_EQ(moved, utc(2000, 1, 1, 1, 2));
    copy = original;
    EXPECT_EQ(copy, original);
    ZDateTime other = utc(1999, 1, 1);
    other.swap(copy);
    EXPECT_EQ(other, original);
    EXPECT_EQ(copy, utc(1999, 1, 1));
}

// Values whose milliseconds would not fit 64 bits become invalid instead of wrapping.
TEST(ZDateTime, ExtremeValuesDoNotWrap)
{
    const ZDate last = ZDate(INT_MAX, 12, 31);
    EXPECT_FALSE(ZDateTime(last, ZTime(0, 0), Zo::UTC).isValid());

    const ZDateTime maxUtc = ZDateTime::fromMSecsSinceEpoch(LLONG_MAX, Zo::UTC);
    EXPECT_TRUE(maxUtc.isValid());
    EXPECT_EQ(maxUtc.toMSecsSinceEpoch(), LLONG_MAX);
    EXPECT_GT(maxUtc.date().year(), 292000000);
    EXPECT_FALSE(maxUtc.addMSecs(1).isValid());
    EXPECT_FALSE(maxUtc.addSecs(LLONG_MAX).isValid());
    EXPECT_FALSE(ZDateTime::fromMSecsSinceEpoch(LLONG_MAX, Zo::OffsetFromUTC, 3600).isValid());
    EXPECT_FALSE(ZDateTime::fromMSecsSinceEpoch(LLONG_MIN, Zo::OffsetFromUTC, -3600).isValid());
    const ZDateTime minUtc = ZDateTime::fromMSecsSinceEpoch(LLONG_MIN, Zo::UTC);
    EXPECT_EQ(minUtc.msecsTo(maxUtc), LLONG_MAX);
    EXPECT_EQ(maxUtc.msecsTo(minUtc), LLONG_MIN);
}

TEST(ZDateTime, CurrentTimeAgreesAcrossClocks)
{
    const zint64 before = ZDateTime::currentMSecsSinceEpoch();
    const ZDateTime nowUtc = ZDateTime::currentDateTimeUtc();
    const ZDateTime nowLocal = ZDateTime::currentDateTime();
    const zint64 after = ZDateTime::currentMSecsSinceEpoch();
    ASSERT_TRUE(nowUtc.isValid());
    ASSERT_TRUE(nowLocal.isValid());
    EXPECT_EQ(nowUtc.timeSpec(), Zo::UTC);
    EXPECT_EQ(nowLocal.timeSpec(), Zo::LocalTime);
    EXPECT_LE(before, nowUtc.toMSecsSinceEpoch());
    EXPECT_LE(nowUtc.toMSecsSinceEpoch(), after);
    EXPECT_LE(before, nowLocal.toMSecsSinceEpoch());
    EXPECT_LE(nowLocal.toMSecsSinceEpoch(), after + 1000);
    EXPECT_GT(before, zint64(1577836800) * 1000);
}
