#include "corelib/time/zdatetime.h"
#include "corelib/time/ztimezone.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string s(const ZByteArray &b) { return std::string(b.constData(), size_t(b.size())); }
std::string s(const ZString &t) { return s(t.toUtf8()); }

const ZDate day(2021, 3, 28);
const ZTime noon(12, 0);

zint64 utcMSecs(const ZDate &d, const ZTime &t)
{
    return ZDateTime(d, t, Zo::UTC).toMSecsSinceEpoch();
}

} // namespace

TEST(ZDateTimeZone, ZoneClockReadsTheWallClockAtTheZonesOffset)
{
    const struct { ZTimeZone zone; int offset; const char *abbreviation; } cases[] = {
        { ZTimeZone(3600), 3600, "UTC+01:00" },
        { ZTimeZone(ZByteArray("UTC-04:30")), -16200, "UTC-04:30" },
        { ZTimeZone(ZByteArray("UTC")), 0, "UTC" },
        { ZTimeZone(ZByteArray("Mars/Olympus"), 7 * 3600, ZString::fromLatin1("Olympus"),
                    ZString::fromLatin1("OMT")), 7 * 3600, "OMT" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(s(c.zone.id()));
        const ZDateTime dt(day, noon, c.zone);
        EXPECT_EQ(dt.timeSpec(), Zo::TimeZone);
        EXPECT_TRUE(dt.isValid());
        EXPECT_FALSE(dt.isNull());
        EXPECT_EQ(dt.date(), day);
        EXPECT_EQ(dt.time(), noon);
        EXPECT_EQ(dt.offsetFromUtc(), c.offset);
        EXPECT_EQ(dt.toMSecsSinceEpoch(), utcMSecs(day, noon) - zint64(c.offset) * 1000);
        EXPECT_EQ(dt.timeZone(), c.zone);
        EXPECT_EQ(s(dt.timeZoneAbbreviation()), c.abbreviation);
        EXPECT_FALSE(dt.isDaylightTime());
        EXPECT_EQ(dt, ZDateTime(day, noon, Zo::UTC).addSecs(-c.offset));
        EXPECT_EQ(dt.toUTC().time(), noon.addSecs(-c.offset));
    }
}

TEST(ZDateTimeZone, InvalidZoneMakesAnInvalidValue)
{
    for (const ZTimeZone &zone : { ZTimeZone(), ZTimeZone(ZByteArray("Europe/Berlin")) }) {
        ZDateTime dt(day, noon, zone);
        EXPECT_EQ(dt.timeSpec(), Zo::TimeZone);
        EXPECT_FALSE(dt.isValid());
        EXPECT_EQ(dt.offsetFromUtc(), 0);
        EXPECT_EQ(dt.toMSecsSinceEpoch(), utcMSecs(day, noon));  // the stored wall clock
        EXPECT_TRUE(dt.timeZoneAbbreviation().isEmpty());
        EXPECT_FALSE(dt.isDaylightTime());
        EXPECT_EQ(dt.date(), day);
        EXPECT_FALSE(dt.addMSecs(1000).isValid());
        EXPECT_EQ(dt.toTime_t(), uint(-1));

        dt.setMSecsSinceEpoch(0);
        EXPECT_FALSE(dt.isValid());
        EXPECT_EQ(dt.timeSpec(), Zo::TimeZone);
        EXPECT_FALSE(ZDateTime::fromMSecsSinceEpoch(0, zone).isValid());
    }
    // A null date stays invalid on a valid zone; a null time defaults to midnight.
    EXPECT_FALSE(ZDateTime(ZDate(), noon, ZTimeZone(3600)).isValid());
    const ZDateTime midnight(day, ZTime(), ZTimeZone(3600));
    EXPECT_TRUE(midnight.isValid());
    EXPECT_EQ(midnight.time(), ZTime(0, 0));
}

TEST(ZDateTimeZone, FromMSecsSinceEpochOnAZone)
{
    const ZTimeZone zone(ZByteArray("UTC+05:30"));
    const struct { zint64 msecs; ZDate date; ZTime time; } cases[] = {
        { 0, ZDate(1970, 1, 1), ZTime(5, 30) },
        { -19800000 - 1, ZDate(1969, 12, 31), ZTime(23, 59, 59, 999) },  // before 1970
        { utcMSecs(day, noon), day, ZTime(17, 30) },
    };
    for (const auto &c : cases) {
        const ZDateTime dt = ZDateTime::fromMSecsSinceEpoch(c.msecs, zone);
        EXPECT_EQ(dt.timeSpec(), Zo::TimeZone) << c.msecs;
        EXPECT_TRUE(dt.isValid()) << c.msecs;
        EXPECT_EQ(dt.date(), c.date) << c.msecs;
        EXPECT_EQ(dt.time(), c.time) << c.msecs;
        EXPECT_EQ(dt.toMSecsSinceEpoch(), c.msecs);
        EXPECT_EQ(dt.offsetFromUtc(), 19800);
    }
    const ZDateTime t = ZDateTime::fromTime_t(86400, zone);
    EXPECT_EQ(t.date(), ZDate(1970, 1, 2));
    EXPECT_EQ(t.time(), ZTime(5, 30));
    EXPECT_EQ(t.toTime_t(), 86400u);
}

TEST(ZDateTimeZone, ConversionsBetweenClocksKeepTheInstant)
{
    const ZDateTime utc(day, noon, Zo::UTC);
    const ZTimeZone east(3600 * 9);
    const ZDateTime tokyoClock = utc.toTimeZone(east);
    EXPECT_EQ(tokyoClock.timeSpec(), Zo::TimeZone);
    EXPECT_EQ(tokyoClock.time(), ZTime(21, 0));
    EXPECT_EQ(tokyoClock, utc);
    EXPECT_EQ(tokyoClock.msecsTo(utc), 0);
    EXPECT_EQ(tokyoClock.toTimeZone(ZTimeZone(-3600)).time(), ZTime(11, 0));
    EXPECT_EQ(tokyoClock.toOffsetFromUtc(3600).time(), ZTime(13, 0));
    EXPECT_EQ(tokyoClock.toUTC().timeSpec(), Zo::UTC);
    EXPECT_EQ(tokyoClock.toUTC().time(), noon);
    // Zo::TimeZone cannot be asked for without a zone: the result is local time.
    EXPECT_EQ(utc.toTimeSpec(Zo::TimeZone).timeSpec(), Zo::LocalTime);
    EXPECT_EQ(utc.toTimeSpec(Zo::TimeZone), utc);

    // An invalid value only changes its clock.
    const ZDateTime bad(ZDate(), noon, Zo::UTC);
    const ZDateTime moved = bad.toTimeZone(east);
    EXPECT_EQ(moved.timeSpec(), Zo::TimeZone);
    EXPECT_EQ(moved.timeZone(), east);
    EXPECT_EQ(moved.time(), noon);
}

TEST(ZDateTimeZone, SettersKeepTheWallClockAndDetach)
{
    const ZDateTime utc(day, noon, Zo::UTC);
    ZDateTime dt(utc);
    dt.setTimeZone(ZTimeZone(7200));
    EXPECT_EQ(utc.timeSpec(), Zo::UTC) << "the shared original is untouched";
    EXPECT_EQ(dt.time(), noon);
    EXPECT_EQ(dt.toMSecsSinceEpoch(), utc.toMSecsSinceEpoch() - 7200000);

    ZDateTime copy(dt);
    copy.setTimeZone(ZTimeZone(-7200));
    EXPECT_EQ(dt.offsetFromUtc(), 7200);
    EXPECT_EQ(copy.offsetFromUtc(), -7200);

    dt.setDate(ZDate(2021, 3, 29));
    EXPECT_EQ(dt.timeSpec(), Zo::TimeZone);
    EXPECT_EQ(dt.offsetFromUtc(), 7200);
    dt.setTime(ZTime(1, 0));
    EXPECT_EQ(dt.toMSecsSinceEpoch(), utcMSecs(ZDate(2021, 3, 28), ZTime(23, 0)));

    // Leaving the zone clock drops the zone.
    dt.setTimeSpec(Zo::UTC);
    EXPECT_EQ(dt.timeSpec(), Zo::UTC);
    EXPECT_EQ(s(dt.timeZone().id()), "UTC");
    EXPECT_EQ(dt.toMSecsSinceEpoch(), utcMSecs(ZDate(2021, 3, 29), ZTime(1, 0)));

    ZDateTime local(day, noon);
    local.setTimeSpec(Zo::TimeZone);
    EXPECT_EQ(local.timeSpec(), Zo::LocalTime);

    // setMSecsSinceEpoch on a zone value follows the zone.
    ZDateTime z(day, noon, ZTimeZone(3600));
    z.setMSecsSinceEpoch(0);
    EXPECT_TRUE(z.isValid());
    EXPECT_EQ(z.time(), ZTime(1, 0));
    EXPECT_EQ(z.offsetFromUtc(), 3600);
}

TEST(ZDateTimeZone, TimeZoneOfEachClock)
{
    EXPECT_EQ(s(ZDateTime(day, noon, Zo::UTC).timeZone().id()), "UTC");
    EXPECT_EQ(s(ZDateTime(day, noon, Zo::OffsetFromUTC, 19800).timeZone().id()), "UTC+05:30");
    EXPECT_EQ(ZDateTime(day, noon, Zo::OffsetFromUTC, 19800).timeZone().offsetFromUtc(
                  ZDateTime(day, noon, Zo::UTC)), 19800);
    EXPECT_EQ(s(ZDateTime(day, noon).timeZone().id()), s(ZTimeZone::systemTimeZoneId()));
    // An offset beyond the zone range has no zone.
    EXPECT_FALSE(ZDateTime(day, noon, Zo::OffsetFromUTC, 15 * 3600).timeZone().isValid());
    const ZTimeZone custom(ZByteArray("Mars/Olympus"), 60, ZString(), ZString());
    EXPECT_EQ(ZDateTime(day, noon, custom).timeZone(), custom);
}

TEST(ZDateTimeZone, ArithmeticStaysOnTheZoneClock)
{
    const ZTimeZone zone(-18000);
    const ZDateTime dt(day, noon, zone);
    const struct { const char *what; ZDateTime result; ZDate date; ZTime time; } cases[] = {
        { "addDays", dt.addDays(3), ZDate(2021, 3, 31), noon },
        { "addMonths", dt.addMonths(-2), ZDate(2021, 1, 28), noon },
        { "addYears", dt.addYears(1), ZDate(2022, 3, 28), noon },
        { "addSecs", dt.addSecs(13 * 3600), ZDate(2021, 3, 29), ZTime(1, 0) },
        { "addMSecs", dt.addMSecs(-1), day, ZTime(11, 59, 59, 999) },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.result.timeSpec(), Zo::TimeZone) << c.what;
        EXPECT_EQ(c.result.timeZone(), zone) << c.what;
        EXPECT_EQ(c.result.date(), c.date) << c.what;
        EXPECT_EQ(c.result.time(), c.time) << c.what;
        EXPECT_EQ(c.result.offsetFromUtc(), -18000) << c.what;
    }
    EXPECT_EQ(dt.daysTo(dt.addDays(10)), 10);
    EXPECT_EQ(dt.secsTo(dt.toTimeZone(ZTimeZone(3600))), 0);
    EXPECT_LT(dt, dt.addMSecs(1));
    EXPECT_EQ(zHash(dt), zHash(dt.toUTC()));
}

TEST(ZTimeZoneThreads, SharedZonesAndZoneClocksAreQueriedConcurrently)
{
    const ZTimeZone shared(3600);
    // Not yet queried: the threads race to fill the shared value's cache.
    const ZDateTime onZone(day, noon, shared);
    const ZDateTime utc(day, noon, Zo::UTC);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const ZTimeZone copy = shared;
                if (copy.offsetFromUtc(utc) != 3600 || copy != shared)
                    ++failures;
                if (!onZone.isValid() || onZone.offsetFromUtc() != 3600 || onZone != utc.addSecs(-3600))
                    ++failures;
                if (ZTimeZone::systemTimeZoneId() != ZByteArray("UTC"))
                    ++failures;
                ZDateTime mine = onZone;
                mine.setTimeZone(ZTimeZone(-3600));
                if (mine.offsetFromUtc() != -3600 || onZone.offsetFromUtc() != 3600)
                    ++failures;
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}
