#include "corelib/time/zdatetime.h"
#include "corelib/time/ztimezone.h"
#include "corelib/time/ztimezoneprivate_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

namespace {

std::string s(const ZByteArray &b) { return std::string(b.constData(), size_t(b.size())); }
std::string s(const ZString &t) { return s(t.toUtf8()); }

std::string joined(ZSet<ZByteArray> set)
{
    ZList<ZByteArray> ids = set.values();
    std::sort(ids.begin(), ids.end());
    std::string out;
    for (const ZByteArray &id : ids)
        out += (out.empty() ? "" : " ") + s(id);
    return out;
}

constexpr zint64 Hour = 3600000;

zint64 utcMSecs(int y, int m, int d, int h, int min = 0)
{
    return ZDateTime(ZDate(y, m, d), ZTime(h, min), Zo::UTC).toMSecsSinceEpoch();
}

// A zone one hour east with one hour of daylight time from the last Sunday of March
// 01:00 UTC to the last Sunday of October 01:00 UTC, in the years 2000 to 2030: enough to
// drive the base's local-time search through gaps and overlaps.
class DaylightBackend : public ZTimeZonePrivate
{
public:
    explicit DaylightBackend(const char *id = "Test/Daylight")
    {
        m_id = ZByteArray(id);
        for (int year = 2000; year <= 2030; ++year) {
            changes.append(record(lastSunday(year, 3), true));
            changes.append(record(lastSunday(year, 10), false));
        }
    }

    DaylightBackend *clone() const override { return new DaylightBackend(*this); }
    bool hasDaylightTime() const override { return true; }
    bool hasTransitions() const override { return true; }

    Data data(zint64 at) const override
    {
        Data prev = previousTransition(at + 1);
        if (prev.atMSecs == invalidMSecs()) {
            prev = record(changes.first().atMSecs, false);
            prev.atMSecs = at;
            return prev;
        }
        prev.atMSecs = at;
        return prev;
    }
    int standardTimeOffset(zint64) const override { return 3600; }
    int daylightTimeOffset(zint64 at) const override { return data(at).daylightTimeOffset; }
    bool isDaylightTime(zint64 at) const override { return data(at).daylightTimeOffset != 0; }
    ZString abbreviation(zint64 at) const override { return data(at).abbreviation; }

    Data nextTransition(zint64 after) const override
    {
        for (const Data &c : changes)
            if (c.atMSecs > after)
                return c;
        return invalidData();
    }
    Data previousTransition(zint64 before) const override
    {
        for (int i = changes.size() - 1; i >= 0; --i)
            if (changes.at(i).atMSecs < before)
                return changes.at(i);
        return invalidData();
    }
    ZSet<ZByteArray> availableTimeZoneIds() const override
    {
        return ZSet<ZByteArray>{ ZByteArray("Europe/Berlin"), ZByteArray("Europe/Busingen"),
                                 ZByteArray("Europe/Paris"), ZByteArray("Asia/Tokyo") };
    }
    using ZTimeZonePrivate::availableTimeZoneIds;

    ZVector<Data> changes;

private:
    static zint64 lastSunday(int year, int month)
    {
        ZDate d(year, month, ZDate(year, month, 1).daysInMonth());
        while (d.dayOfWeek() != 7)
            d = d.addDays(-1);
        return ZDateTime(d, ZTime(1, 0), Zo::UTC).toMSecsSinceEpoch();
    }
    static Data record(zint64 at, bool daylight)
    {
        Data r;
        r.abbreviation = ZString::fromLatin1(daylight ? "TDT" : "TST");
        r.atMSecs = at;
        r.standardTimeOffset = 3600;
        r.daylightTimeOffset = daylight ? 3600 : 0;
        r.offsetFromUtc = r.standardTimeOffset + r.daylightTimeOffset;
        return r;
    }
};

} // namespace

TEST(ZTimeZoneBackend, IdSyntax)
{
    const struct { const char *id; bool valid; } cases[] = {
        { "Europe/Berlin", true },
        { "America/Argentina/Buenos_Aires", true },
        { "Etc/GMT+5", true },
        { "EST5EDT", true },
        { "UTC+05:30", true },
        { "Etc/ABCDEFGHIJKLMN", true },    // 14 bytes: the longest part
        { "Etc/ABCDEFGHIJKLMNO", false },  // 15 bytes
        { "-Foo", false },
        { "Foo/-Bar", false },
        { "Foo-", true },
        { "Foo Bar", false },
        { "Foo//Bar", false },
        { "/Foo", false },
        { "Foo/", false },
        { "", false },
        { "Foo\xc3\xa9", false },
        { "Foo*", false },
        { "a.b_c:d+e", true },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZTimeZonePrivate::isValidId(ZByteArray(c.id)), c.valid) << c.id;
}

TEST(ZTimeZoneBackend, IsoOffsetForm)
{
    const struct { int offset; const char *text; } cases[] = {
        { 0, "UTC+00:00" }, { -16200, "UTC-04:30" }, { 19800, "UTC+05:30" },
        { 50400, "UTC+14:00" }, { -59, "UTC+00:00" }, { -60, "UTC-00:01" },
        { 20700, "UTC+05:45" }, { 3599, "UTC+00:59" }, { 360000, "UTC+100:00" },
        { INT_MIN, "UTC-596523:14" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(ZTimeZonePrivate::isoOffsetFormat(c.offset)), c.text) << c.offset;
}

TEST(ZTimeZoneBackend, FixedOffsetBackEnds)
{
    const ZUtcTimeZonePrivate plusOne(ZByteArray("UTC+01:00"));
    EXPECT_TRUE(plusOne.isValid());
    EXPECT_EQ(plusOne.offsetFromUtc(0), 3600);
    EXPECT_EQ(s(plusOne.displayName(ZTimeZone::StandardTime, ZTimeZone::LongName, ZLocale())),
              "UTC+01:00");
    EXPECT_EQ(s(plusOne.abbreviation(0)), "UTC+01:00");
    EXPECT_EQ(s(plusOne.comment()), "UTC+01:00");

    for (const char *id : { "UTC+1", "utc", "GMT", "UTC+01:30", "UTC+01:00 " })
        EXPECT_FALSE(ZUtcTimeZonePrivate(ZByteArray(id)).isValid()) << id;
    EXPECT_EQ(ZUtcTimeZonePrivate(ZByteArray("UTC-00:00")).offsetFromUtc(0), 0);

    const ZUtcTimeZonePrivate utc;
    EXPECT_EQ(s(utc.id()), "UTC");
    EXPECT_EQ(s(utc.displayName(ZTimeZone::StandardTime, ZTimeZone::DefaultName, ZLocale())), "UTC");
    EXPECT_EQ(s(utc.displayName(ZTimeZone::StandardTime, ZTimeZone::OffsetName, ZLocale())),
              "UTC+00:00");
    EXPECT_EQ(s(utc.systemTimeZoneId()), "UTC");

    const struct { int offset; const char *id; } fromOffset[] = {
        { 0, "UTC" }, { 3600, "UTC+01:00" }, { 5400, "UTC+01:30" }, { -30, "UTC+00:00" },
    };
    for (const auto &c : fromOffset) {
        const ZUtcTimeZonePrivate b(c.offset);
        EXPECT_EQ(s(b.id()), c.id);
        EXPECT_EQ(b.offsetFromUtc(123), c.offset) << c.id;
    }

    EXPECT_EQ(joined(utc.availableTimeZoneIds(0)), "UTC UTC+00:00 UTC-00:00");
    EXPECT_EQ(joined(utc.availableTimeZoneIds(3600)), "UTC+01:00");
    EXPECT_EQ(joined(utc.availableTimeZoneIds(5400)), "");
    EXPECT_EQ(utc.availableTimeZoneIds().size(), 39);
    EXPECT_EQ(utc.availableTimeZoneIds(ZLocale::AnyCountry).size(), 39);
    EXPECT_TRUE(utc.availableTimeZoneIds(ZLocale::Germany).isEmpty());

    // A copy made through clone answers like the original.
    ZTimeZonePrivate *copy = plusOne.clone();
    EXPECT_EQ(*copy, plusOne);
    EXPECT_EQ(copy->offsetFromUtc(0), 3600);
    EXPECT_EQ(copy->ref.load(), 0);
    delete copy;
}

TEST(ZTimeZoneBackend, FixedOffsetDataAtAnInstantAndForLocalTime)
{
    const ZUtcTimeZonePrivate minusFive(-18000);
    const ZTimeZonePrivate::Data local = minusFive.dataForLocalTime(0);
    EXPECT_EQ(local.atMSecs, 18000000);
    EXPECT_EQ(local.offsetFromUtc, -18000);
    EXPECT_EQ(local.standardTimeOffset, -18000);
    EXPECT_EQ(local.daylightTimeOffset, 0);
    EXPECT_EQ(s(local.abbreviation), "UTC-05:00");

    const ZTimeZonePrivate::Data at = minusFive.data(-123456789);
    EXPECT_EQ(at.atMSecs, -123456789);
    EXPECT_EQ(at.offsetFromUtc, -18000);

    EXPECT_TRUE(minusFive.transitions(100, 0).isEmpty());
    EXPECT_TRUE(minusFive.transitions(ZTimeZonePrivate::minMSecs(), ZTimeZonePrivate::maxMSecs())
                    .isEmpty());
    EXPECT_EQ(minusFive.nextTransition(0).atMSecs, ZTimeZonePrivate::invalidMSecs());
}

TEST(ZTimeZoneBackend, BaseDefaultsAreTheInvalidValues)
{
    ZTimeZonePrivate base;
    EXPECT_FALSE(base.isValid());
    EXPECT_EQ(base.offsetFromUtc(0), INT_MIN);
    EXPECT_EQ(base.standardTimeOffset(0), INT_MIN);
    EXPECT_EQ(base.data(0).atMSecs, ZTimeZonePrivate::invalidMSecs());
    EXPECT_TRUE(base.systemTimeZoneId().isEmpty());
    EXPECT_TRUE(base.availableTimeZoneIds().isEmpty());
    EXPECT_EQ(ZTimeZonePrivate::invalidSeconds(), zint64(INT_MIN));
    EXPECT_EQ(ZTimeZonePrivate::minMSecs() - 1, ZTimeZonePrivate::invalidMSecs());

    const ZTimeZonePrivate::Data blank;
    EXPECT_EQ(blank.atMSecs, ZTimeZonePrivate::invalidMSecs());
    EXPECT_EQ(blank.offsetFromUtc, INT_MIN);
    EXPECT_EQ(blank.daylightTimeOffset, INT_MIN);
    const ZTimeZone::OffsetData blankPublic;
    EXPECT_FALSE(blankPublic.utcDateTime.isValid());
    EXPECT_EQ(blankPublic.standardTimeOffset, INT_MIN);

    // A record whose instant is invalid gives the invalid public record even with offsets.
    ZTimeZonePrivate::Data data = ZTimeZonePrivate::invalidData();
    data.offsetFromUtc = 3600;
    EXPECT_EQ(ZTimeZonePrivate::toOffsetData(data).offsetFromUtc, INT_MIN);
    data.atMSecs = 0;
    data.abbreviation = ZString::fromLatin1("X");
    const ZTimeZone::OffsetData pub = ZTimeZonePrivate::toOffsetData(data);
    EXPECT_EQ(pub.offsetFromUtc, 3600);
    EXPECT_EQ(pub.utcDateTime, ZDateTime(ZDate(1970, 1, 1), ZTime(0, 0), Zo::UTC));
    EXPECT_EQ(pub.utcDateTime.timeSpec(), Zo::UTC);
    EXPECT_EQ(s(pub.abbreviation), "X");
}

TEST(ZTimeZoneBackend, TableDefaultsForCountryAndIdLists)
{
    const DaylightBackend berlin("Europe/Berlin");
    EXPECT_EQ(berlin.country(), ZLocale::Germany);
    EXPECT_EQ(DaylightBackend("Asia/Tokyo").country(), ZLocale::Japan);
    EXPECT_EQ(DaylightBackend("Etc/GMT").country(), ZLocale::AnyCountry);
    EXPECT_EQ(DaylightBackend("Asia/Kolkata").country(), ZLocale::AnyCountry);  // not an alias

    // Table ids intersected with what the back end knows.
    EXPECT_EQ(joined(berlin.availableTimeZoneIds(ZLocale::Germany)), "Europe/Berlin Europe/Busingen");
    EXPECT_EQ(joined(berlin.availableTimeZoneIds(ZLocale::France)), "Europe/Paris");
    EXPECT_EQ(joined(berlin.availableTimeZoneIds(3600)),
              "Europe/Berlin Europe/Busingen Europe/Paris");
    EXPECT_EQ(joined(berlin.availableTimeZoneIds(32400)), "Asia/Tokyo");
    EXPECT_EQ(joined(berlin.availableTimeZoneIds(3601)), "");
}

TEST(ZTimeZoneBackend, LocalTimeSearchThroughGapsAndOverlaps)
{
    const DaylightBackend tz;
    // 2021: daylight time from 28 March 01:00 UTC (02:00 local becomes 03:00) to
    // 31 October 01:00 UTC (03:00 local becomes 02:00 again).
    const struct {
        const char *what;
        zint64 local;          // wall-clock milliseconds
        zint64 expectedAt;     // instant
        int expectedOffset;
    } cases[] = {
        { "winter", utcMSecs(2021, 1, 10, 12), utcMSecs(2021, 1, 10, 11), 3600 },
        { "summer", utcMSecs(2021, 7, 10, 12), utcMSecs(2021, 7, 10, 10), 7200 },
        { "just before the gap", utcMSecs(2021, 3, 28, 1, 59), utcMSecs(2021, 3, 28, 0, 59), 3600 },
        { "inside the gap moves forward", utcMSecs(2021, 3, 28, 2, 30),
          utcMSecs(2021, 3, 28, 1, 30), 7200 },
        { "end of the gap", utcMSecs(2021, 3, 28, 3), utcMSecs(2021, 3, 28, 1), 7200 },
        { "overlap takes the daylight reading", utcMSecs(2021, 10, 31, 2, 30),
          utcMSecs(2021, 10, 31, 0, 30), 7200 },
        { "after the overlap", utcMSecs(2021, 10, 31, 3, 0), utcMSecs(2021, 10, 31, 2), 3600 },
        { "before the first change", utcMSecs(1999, 6, 1, 12), utcMSecs(1999, 6, 1, 11), 3600 },
    };
    for (const auto &c : cases) {
        const ZTimeZonePrivate::Data data = tz.dataForLocalTime(c.local);
        EXPECT_EQ(data.atMSecs, c.expectedAt) << c.what;
        EXPECT_EQ(data.offsetFromUtc, c.expectedOffset) << c.what;
    }
}

TEST(ZTimeZoneBackend, TransitionsIncludeBothEnds)
{
    const DaylightBackend tz;
    const zint64 spring = utcMSecs(2021, 3, 28, 1);
    const zint64 autumn = utcMSecs(2021, 10, 31, 1);
    ZTimeZonePrivate::DataList list = tz.transitions(spring, autumn);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).atMSecs, spring);
    EXPECT_EQ(list.at(1).atMSecs, autumn);
    EXPECT_EQ(tz.transitions(spring + 1, autumn - 1).size(), 0);
    EXPECT_EQ(tz.transitions(utcMSecs(2021, 1, 1, 0), utcMSecs(2023, 1, 1, 0)).size(), 4);
    EXPECT_TRUE(tz.transitions(autumn, spring).isEmpty());
    // The lowest instant must not wrap when the search starts one below it.
    EXPECT_EQ(tz.transitions(ZTimeZonePrivate::minMSecs(), utcMSecs(2000, 12, 31, 0)).size(), 2);

    EXPECT_EQ(s(tz.displayName(utcMSecs(2021, 7, 1, 0), ZTimeZone::OffsetName, ZLocale())),
              "UTC+02:00");
}
