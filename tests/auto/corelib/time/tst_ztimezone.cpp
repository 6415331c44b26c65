#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/text/zbytearray.h"
#include "corelib/time/zdatetime.h"
#include "corelib/time/ztimezone.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

std::string s(const ZByteArray &b) { return std::string(b.constData(), size_t(b.size())); }
std::string s(const ZString &t) { return s(t.toUtf8()); }

std::string joined(const ZList<ZByteArray> &ids)
{
    std::string out;
    for (const ZByteArray &id : ids)
        out += (out.empty() ? "" : " ") + s(id);
    return out;
}

const ZDateTime someInstant(ZDate(2021, 7, 1), ZTime(12, 0), Zo::UTC);

// Seconds named by a "UTC+hh:mm" id, as an independent reading of the id.
int offsetNamedBy(const std::string &id)
{
    if (id == "UTC")
        return 0;
    const int sign = id[3] == '-' ? -1 : 1;
    return sign * (std::stoi(id.substr(4, 2)) * 3600 + std::stoi(id.substr(7, 2)) * 60);
}

} // namespace

TEST(ZTimeZone, ZoneFromIdIsValidOnlyForTheFixedOffsetIds)
{
    const struct { const char *id; bool valid; int offset; } cases[] = {
        { "UTC", true, 0 },
        { "UTC+05:30", true, 19800 },
        { "UTC-04:30", true, -16200 },
        { "UTC+05:45", true, 20700 },
        { "UTC-00:00", true, 0 },
        { "UTC+14:00", true, 50400 },
        { "UTC-14:00", true, -50400 },
        { "Europe/Berlin", false, 0 },
        { "UTC+1", false, 0 },
        { "utc", false, 0 },
        { "GMT", false, 0 },
        { "UTC+01:30", false, 0 },
        { "", false, 0 },
    };
    for (const auto &c : cases) {
        const ZTimeZone tz{ZByteArray(c.id)};
        EXPECT_EQ(tz.isValid(), c.valid) << c.id;
        EXPECT_EQ(s(tz.id()), c.valid ? std::string(c.id) : std::string()) << c.id;
        EXPECT_EQ(tz.offsetFromUtc(someInstant), c.offset) << c.id;
        EXPECT_EQ(tz.standardTimeOffset(someInstant), c.offset) << c.id;
    }
}

TEST(ZTimeZone, ZoneFromOffsetIsLimitedToFourteenHours)
{
    const struct { int offset; bool valid; const char *id; } cases[] = {
        { 0, true, "UTC" },
        { 3600, true, "UTC+01:00" },
        { 5400, true, "UTC+01:30" },     // valid although no table row has the id
        { -30, true, "UTC+00:00" },      // seconds are dropped before the sign is taken
        { -90, true, "UTC-00:01" },
        { 50400, true, "UTC+14:00" },
        { -50400, true, "UTC-14:00" },
        { 50401, false, "" },
        { -50401, false, "" },
        { INT_MIN, false, "" },
    };
    for (const auto &c : cases) {
        const ZTimeZone tz(c.offset);
        EXPECT_EQ(tz.isValid(), c.valid) << c.offset;
        EXPECT_EQ(s(tz.id()), c.id) << c.offset;
        EXPECT_EQ(tz.offsetFromUtc(someInstant), c.valid ? c.offset : 0) << c.offset;
        EXPECT_EQ(s(tz.displayName(ZTimeZone::StandardTime, ZTimeZone::LongName)), c.id)
            << c.offset;
    }
}

TEST(ZTimeZone, CustomZonesMayNotShadowAvailableIds)
{
    const ZTimeZone mars(ZByteArray("Mars/Olympus"), 3600, ZString::fromLatin1("Olympus Time"),
                         ZString::fromLatin1("OMT"), ZLocale::Germany,
                         ZString::fromLatin1("on the mountain"));
    ASSERT_TRUE(mars.isValid());
    EXPECT_EQ(s(mars.id()), "Mars/Olympus");
    EXPECT_EQ(mars.country(), ZLocale::Germany);
    EXPECT_EQ(s(mars.comment()), "on the mountain");
    EXPECT_EQ(s(mars.displayName(ZTimeZone::StandardTime, ZTimeZone::LongName)), "Olympus Time");
    EXPECT_EQ(s(mars.displayName(ZTimeZone::DaylightTime, ZTimeZone::DefaultName)), "Olympus Time");
    EXPECT_EQ(s(mars.displayName(ZTimeZone::StandardTime, ZTimeZone::ShortName)), "OMT");
    EXPECT_EQ(s(mars.displayName(ZTimeZone::StandardTime, ZTimeZone::OffsetName)), "UTC+01:00");
    EXPECT_EQ(s(mars.abbreviation(someInstant)), "OMT");
    EXPECT_EQ(mars.offsetFromUtc(someInstant), 3600);

    // The offset of a custom zone is not range-checked.
    EXPECT_TRUE(ZTimeZone(ZByteArray("Far/Away"), 90000, ZString(), ZString()).isValid());

    const char *refused[] = { "UTC+01:00", "UTC", "Bad Id", "", "-Lead/Dash", "A//B" };
    for (const char *id : refused) {
        const ZTimeZone tz(ZByteArray(id), 60, ZString(), ZString());
        EXPECT_FALSE(tz.isValid()) << id;
        EXPECT_EQ(tz, ZTimeZone()) << id << ": a refused custom zone has no back end";
    }
}

TEST(ZTimeZone, EqualityComparesIdsAndBackEndPresence)
{
    const ZTimeZone none;
    const ZTimeZone berlin(ZByteArray("Europe/Berlin"));
    const ZTimeZone tokyo(ZByteArray("Asia/Tokyo"));
    EXPECT_NE(none, berlin);
    EXPECT_FALSE(none == berlin);
    EXPECT_EQ(berlin, tokyo);       // both hold a back end with an empty id
    EXPECT_EQ(none, ZTimeZone());
    EXPECT_EQ(ZTimeZone(0), ZTimeZone(ZByteArray("UTC")));
    EXPECT_EQ(ZTimeZone(3600), ZTimeZone(ZByteArray("UTC+01:00")));
    EXPECT_NE(ZTimeZone(ZByteArray("UTC")), ZTimeZone(ZByteArray("UTC+00:00")));
    EXPECT_NE(ZTimeZone(3600), ZTimeZone(7200));
    // Ids only: two custom zones with one id but different offsets are equal.
    EXPECT_EQ(ZTimeZone(ZByteArray("X/Y"), 60, ZString(), ZString()),
              ZTimeZone(ZByteArray("X/Y"), 120, ZString(), ZString()));
}

TEST(ZTimeZone, CopiesShareAndOutliveTheOriginal)
{
    ZTimeZone copy;
    {
        ZTimeZone original(ZByteArray("Mars/Olympus"), -7200, ZString::fromLatin1("M"),
                           ZString::fromLatin1("m"));
        copy = original;
        ZTimeZone moved(std::move(original));
        EXPECT_FALSE(original.isValid());
        EXPECT_EQ(moved, copy);
        ZTimeZone other(3600);
        other.swap(moved);
        EXPECT_EQ(s(other.id()), "Mars/Olympus");
        EXPECT_EQ(s(moved.id()), "UTC+01:00");
        copy = copy; // self-assignment keeps the back end alive
    }
    EXPECT_TRUE(copy.isValid());
    EXPECT_EQ(copy.offsetFromUtc(someInstant), -7200);
}

TEST(ZTimeZone, InvalidZonesAnswerNeutralValues)
{
    const ZTimeZone zones[] = { ZTimeZone(), ZTimeZone(ZByteArray("Europe/Berlin")), ZTimeZone(99999) };
    for (const ZTimeZone &tz : zones) {
        EXPECT_FALSE(tz.isValid());
        EXPECT_EQ(tz.country(), ZLocale::AnyCountry);
        EXPECT_TRUE(tz.comment().isEmpty());
        EXPECT_TRUE(tz.displayName(ZTimeZone::StandardTime, ZTimeZone::OffsetName).isEmpty());
        EXPECT_TRUE(tz.displayName(someInstant, ZTimeZone::OffsetName).isEmpty());
        EXPECT_TRUE(tz.abbreviation(someInstant).isEmpty());
        EXPECT_EQ(tz.offsetFromUtc(someInstant), 0);
        EXPECT_EQ(tz.standardTimeOffset(someInstant), 0);
        EXPECT_EQ(tz.daylightTimeOffset(someInstant), 0);
        EXPECT_FALSE(tz.hasDaylightTime());
        EXPECT_FALSE(tz.isDaylightTime(someInstant));
        EXPECT_FALSE(tz.hasTransitions());
        EXPECT_EQ(tz.offsetData(someInstant).offsetFromUtc, INT_MIN);
        EXPECT_TRUE(tz.transitions(someInstant, someInstant.addDays(400)).isEmpty());
    }
}

TEST(ZTimeZone, FixedOffsetZonesHaveNoDaylightTimeNorTransitions)
{
    const ZTimeZone zones[] = { ZTimeZone(3600), ZTimeZone(ZByteArray("UTC")),
                                ZTimeZone(ZByteArray("UTC-04:30")),
                                ZTimeZone(ZByteArray("Mars/Olympus"), 60, ZString(), ZString()) };
    const ZDateTime before1970(ZDate(1900, 3, 1), ZTime(1, 2), Zo::UTC);
    for (const ZTimeZone &tz : zones) {
        SCOPED_TRACE(s(tz.id()));
        ASSERT_TRUE(tz.isValid());
        EXPECT_FALSE(tz.hasDaylightTime());
        EXPECT_FALSE(tz.hasTransitions());
        EXPECT_FALSE(tz.isDaylightTime(someInstant));
        EXPECT_EQ(tz.daylightTimeOffset(someInstant), 0);
        EXPECT_EQ(tz.offsetFromUtc(before1970), tz.offsetFromUtc(someInstant));
        for (const ZTimeZone::OffsetData &data :
             { tz.offsetData(someInstant), tz.nextTransition(someInstant),
               tz.previousTransition(someInstant) }) {
            EXPECT_FALSE(data.utcDateTime.isValid());
            EXPECT_TRUE(data.abbreviation.isEmpty());
            EXPECT_EQ(data.offsetFromUtc, INT_MIN);
            EXPECT_EQ(data.standardTimeOffset, INT_MIN);
            EXPECT_EQ(data.daylightTimeOffset, INT_MIN);
        }
        EXPECT_TRUE(tz.transitions(before1970, someInstant).isEmpty());
    }
    const ZTimeZone plusOne(3600);
    EXPECT_EQ(plusOne.country(), ZLocale::AnyCountry);
    EXPECT_EQ(ZTimeZone(ZByteArray("UTC+05:30")).country(), ZLocale::AnyCountry);
}

TEST(ZTimeZone, DisplayNamesByNameType)
{
    const struct { ZTimeZone tz; ZTimeZone::NameType type; const char *name; } cases[] = {
        { ZTimeZone(3600), ZTimeZone::OffsetName, "UTC+01:00" },
        { ZTimeZone(3600), ZTimeZone::ShortName, "UTC+01:00" },
        { ZTimeZone(3600), ZTimeZone::DefaultName, "UTC+01:00" },
        { ZTimeZone(0), ZTimeZone::OffsetName, "UTC+00:00" },  // while its name is "UTC"
        { ZTimeZone(0), ZTimeZone::LongName, "UTC" },
        { ZTimeZone(ZByteArray("UTC-00:00")), ZTimeZone::OffsetName, "UTC+00:00" },
        { ZTimeZone(ZByteArray("UTC-00:00")), ZTimeZone::ShortName, "UTC-00:00" },
        { ZTimeZone(-16200), ZTimeZone::OffsetName, "UTC-04:30" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(s(c.tz.displayName(ZTimeZone::StandardTime, c.type)), c.name) << s(c.tz.id());
        EXPECT_EQ(s(c.tz.displayName(someInstant, c.type)), c.name) << s(c.tz.id());
    }
}

TEST(ZTimeZone, AvailableIdsAreTheThirtyNineFixedOffsetsSorted)
{
    const ZList<ZByteArray> all = ZTimeZone::availableTimeZoneIds();
    ASSERT_EQ(all.size(), 39);
    EXPECT_EQ(s(all.first()), "UTC");
    EXPECT_EQ(s(all.at(1)), "UTC+00:00");
    EXPECT_EQ(s(all.at(21)), "UTC+14:00");   // "+" sorts before "-"
    EXPECT_EQ(s(all.at(22)), "UTC-00:00");
    EXPECT_EQ(s(all.last()), "UTC-14:00");
    for (int i = 1; i < all.size(); ++i)
        EXPECT_LT(all.at(i - 1), all.at(i)) << "sorted without duplicates at " << i;
    for (const ZByteArray &id : all) {
        const ZTimeZone tz(id);
        EXPECT_TRUE(tz.isValid()) << s(id);
        EXPECT_EQ(tz.offsetFromUtc(someInstant), offsetNamedBy(s(id))) << s(id);
        EXPECT_TRUE(ZTimeZone::isTimeZoneIdAvailable(id)) << s(id);
    }

    EXPECT_EQ(joined(ZTimeZone::availableTimeZoneIds(ZLocale::AnyCountry)), joined(all));
    EXPECT_TRUE(ZTimeZone::availableTimeZoneIds(ZLocale::Germany).isEmpty());

    const struct { int offset; const char *ids; } byOffset[] = {
        { 0, "UTC UTC+00:00 UTC-00:00" },
        { 3600, "UTC+01:00" },
        { -16200, "UTC-04:30" },
        { 20700, "UTC+05:45" },
        { 5400, "" },
        { 3601, "" },
    };
    for (const auto &c : byOffset)
        EXPECT_EQ(joined(ZTimeZone::availableTimeZoneIds(c.offset)), c.ids) << c.offset;
}

TEST(ZTimeZone, IdAvailabilityNeedsTheExactId)
{
    const struct { const char *id; bool available; } cases[] = {
        { "UTC+01:00", true }, { "UTC", true }, { "UTC-00:00", true },
        { "UTC+01:30", false }, { "Europe/Berlin", false }, { "utc", false }, { "", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZTimeZone::isTimeZoneIdAvailable(ZByteArray(c.id)), c.available) << c.id;
    EXPECT_EQ(s(ZTimeZone::systemTimeZoneId()), "UTC");
}

TEST(ZTimeZone, DataStreamRoundTripsEveryKindOfZone)
{
    const ZTimeZone zones[] = {
        ZTimeZone(ZByteArray("UTC")), ZTimeZone(3600), ZTimeZone(5400), ZTimeZone(-16200),
        ZTimeZone(ZByteArray("Mars/Olympus"), 3600, ZString::fromLatin1("Olympus"),
                  ZString::fromLatin1("OMT"), ZLocale::Germany, ZString::fromLatin1("c")),
    };
    for (const ZTimeZone &tz : zones) {
        for (int version : { 6, 13, 15 }) {
            ZByteArray bytes;
            {
                ZDataStream out(&bytes, ZIODevice::WriteOnly);
                out.setVersion(version);
                out << tz;
            }
            ZDataStream in(bytes);
            in.setVersion(version);
            ZTimeZone back;
            in >> back;
            EXPECT_EQ(in.status(), ZDataStream::Ok);
            EXPECT_TRUE(in.atEnd());
            EXPECT_EQ(back, tz) << s(tz.id());
            EXPECT_EQ(back.offsetFromUtc(someInstant), tz.offsetFromUtc(someInstant)) << s(tz.id());
            EXPECT_EQ(back.country(), tz.country()) << s(tz.id());
            EXPECT_EQ(s(back.displayName(ZTimeZone::StandardTime, ZTimeZone::ShortName)),
                      s(tz.displayName(ZTimeZone::StandardTime, ZTimeZone::ShortName)));
        }
    }
}

TEST(ZTimeZone, DataStreamFormHasTheOffsetFieldsInOrder)
{
    ZByteArray expected;
    {
        ZDataStream out(&expected, ZIODevice::WriteOnly);
        out << ZString::fromLatin1("OffsetFromUtc") << ZString::fromLatin1("UTC+01:30")
            << zint32(5400) << ZString::fromLatin1("UTC+01:30") << ZString::fromLatin1("UTC+01:30")
            << zint32(0) << ZString::fromLatin1("UTC+01:30");
    }
    ZByteArray written;
    {
        ZDataStream out(&written, ZIODevice::WriteOnly);
        out << ZTimeZone(5400);
    }
    EXPECT_EQ(s(written.toHex()), s(expected.toHex()));
    // 13 UTF-16 units of "OffsetFromUtc" behind a 32-bit byte count.
    EXPECT_EQ(s(written.left(6).toHex()), "0000001a004f");
}

TEST(ZTimeZone, DataStreamReaderPrefersTheIdAndRejectsBadInput)
{
    auto read = [](auto write) {
        ZByteArray bytes;
        {
            ZDataStream out(&bytes, ZIODevice::WriteOnly);
            write(out);
        }
        ZDataStream in(bytes);
        ZTimeZone tz(ZByteArray("UTC+09:00")); // must be overwritten
        in >> tz;
        return tz;
    };
    // The id form.
    ZTimeZone tz = read([](ZDataStream &o) { o << ZString::fromLatin1("UTC+02:00"); });
    EXPECT_TRUE(tz.isValid());
    EXPECT_EQ(tz.offsetFromUtc(someInstant), 7200);
    tz = read([](ZDataStream &o) { o << ZString::fromLatin1("Europe/Berlin"); });
    EXPECT_FALSE(tz.isValid());
    // An offset form naming an available id gives that zone, whatever offset it carries.
    tz = read([](ZDataStream &o) {
        o << ZString::fromLatin1("OffsetFromUtc") << ZString::fromLatin1("UTC+01:00") << zint32(7)
          << ZString::fromLatin1("n") << ZString::fromLatin1("a") << zint32(82) << ZString();
    });
    EXPECT_EQ(tz.offsetFromUtc(someInstant), 3600);
    EXPECT_EQ(tz.country(), ZLocale::AnyCountry);
    // A stream that ends inside the offset form gives an invalid zone.
    tz = read([](ZDataStream &o) { o << ZString::fromLatin1("OffsetFromUtc"); });
    EXPECT_FALSE(tz.isValid());
    // A zone without a back end writes an empty id and reads back invalid.
    tz = read([](ZDataStream &o) { o << ZTimeZone(); });
    EXPECT_FALSE(tz.isValid());
}

TEST(ZTimeZone, DebugFormQuotesThePrefix)
{
    const struct { ZTimeZone tz; const char *text; } cases[] = {
        { ZTimeZone(-16200), "\"ZTimeZone(\"UTC-04:30) " },
        { ZTimeZone(), "\"ZTimeZone(\") " },
        { ZTimeZone(ZByteArray("Europe/Berlin")), "\"ZTimeZone(\") " },
    };
    for (const auto &c : cases) {
        ZString out;
        ZDebug(&out) << c.tz;
        EXPECT_EQ(s(out), c.text);
    }
    ZString out;
    ZDebug(&out) << ZTimeZone(3600) << 1;
    EXPECT_EQ(s(out), "\"ZTimeZone(\"UTC+01:00) 1 ") << "spacing is switched on again";
}
