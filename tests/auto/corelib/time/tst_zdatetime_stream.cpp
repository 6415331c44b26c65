#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/text/zbytearray.h"
#include "corelib/time/zdatetime.h"
#include "corelib/time/ztimezone.h"

#include <gtest/gtest.h>

#include <string>

// The data-stream forms are read by other versions of the framework, so they are checked
// byte by byte for every version threshold.

namespace {

template <typename T>
std::string written(const T &value, int version)
{
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out.setVersion(version);
        out << value;
    }
    const ZByteArray hex = bytes.toHex();
    return std::string(hex.constData(), size_t(hex.size()));
}

template <typename T>
T readBack(const char *hex, int version)
{
    const ZByteArray bytes = ZByteArray::fromHex(ZByteArray(hex));
    ZDataStream in(bytes);
    in.setVersion(version);
    T value;
    in >> value;
    EXPECT_TRUE(in.atEnd());
    return value;
}

const ZDate march5(2014, 3, 5); // Julian day 2456722 = 0x257c92
const ZTime noon(12, 0);        // 43200000 ms = 0x02932e00

std::string debugText(const ZDateTime &dt)
{
    ZString out;
    ZDebug(&out) << dt;
    const ZByteArray b = out.trimmed().toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

} // namespace

TEST(ZDateTimeStream, DateAndTimeBytes)
{
    struct Case { ZDate date; int version; const char *hex; };
    const Case dates[] = {
        {march5, 6, "00257c92"},
        {march5, 12, "00257c92"},
        {march5, 13, "0000000000257c92"},
        {march5, 15, "0000000000257c92"},
        {ZDate(), 12, "00000000"},
        {ZDate(), 13, "8000000000000000"},
        // Day numbers below 0 keep their low 32 bits in the old form.
        {ZDate(-4714, 11, 23), 12, "ffffffff"},
    };
    for (const Case &c : dates) {
        SCOPED_TRACE(testing::Message() << c.hex << " v" << c.version);
        EXPECT_EQ(written(c.date, c.version), c.hex);
        if (c.date.toJulianDay() >= 0 || c.version >= 13) {
            EXPECT_EQ(readBack<ZDate>(c.hex, c.version), c.date);
        }
    }
    EXPECT_TRUE(readBack<ZDate>("00000000", 12).isNull());
    EXPECT_TRUE(readBack<ZDate>("8000000000000000", 13).isNull());

    for (int version : {6, 7, 12, 13, 14, 15}) {
        SCOPED_TRACE(version);
        EXPECT_EQ(written(noon, version), "02932e00");
        EXPECT_EQ(written(ZTime(), version), "ffffffff");
        EXPECT_EQ(readBack<ZTime>("02932e00", version), noon);
        EXPECT_TRUE(readBack<ZTime>("ffffffff", version).isNull());
    }
}

TEST(ZDateTimeStream, DateTimeBytesByVersion)
{
    const ZDateTime utc(march5, noon, Zo::UTC);
    const ZDateTime plusOne(march5, noon, Zo::OffsetFromUTC, 3600);
    struct Case { const ZDateTime *value; int version; const char *hex; };
    const Case cases[] = {
        {&utc, 15, "0000000000257c9202932e0001"},
        {&plusOne, 15, "0000000000257c9202932e000200000e10"},
        {&utc, 14, "0000000000257c9202932e0002"},
        {&plusOne, 14, "0000000000257c9202932e0003"},
        // Version 13 writes the UTC fields and the value's own clock code: 11:00 = 0x025c3f80.
        {&utc, 13, "0000000000257c9202932e0001"},
        {&plusOne, 13, "0000000000257c92025c3f8002"},
        {&utc, 12, "00257c9202932e0002"},
        {&plusOne, 12, "00257c9202932e0003"},
        {&utc, 7, "00257c9202932e0002"},
        {&plusOne, 6, "00257c9202932e00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.hex << " v" << c.version);
        EXPECT_EQ(written(*c.value, c.version), c.hex);
    }

    const ZDateTime local(march5, noon, Zo::LocalTime);
    EXPECT_EQ(written(local, 14), "0000000000257c9202932e00ff");
    EXPECT_EQ(written(local, 15), "0000000000257c9202932e0000");
    EXPECT_EQ(written(ZDateTime(), 15), "8000000000000000ffffffff00");
}

TEST(ZDateTimeStream, DateTimeReadsByVersion)
{
    struct Case { const char *hex; int version; Zo::TimeSpec spec; int offset; };
    const Case cases[] = {
        {"0000000000257c9202932e0001", 15, Zo::UTC, 0},
        {"0000000000257c9202932e000200000e10", 15, Zo::OffsetFromUTC, 3600},
        {"0000000000257c9202932e0000", 15, Zo::LocalTime, 0},
        {"0000000000257c9202932e0007", 15, Zo::LocalTime, 0},
        {"0000000000257c9202932e00ff", 14, Zo::LocalTime, 0},
        {"0000000000257c9202932e0000", 14, Zo::LocalTime, 0},
        {"0000000000257c9202932e0001", 14, Zo::LocalTime, 0},
        {"0000000000257c9202932e0002", 14, Zo::UTC, 0},
        {"00257c9202932e0002", 12, Zo::UTC, 0},
        // An offset read without its offset is UTC; a zone without its zone is local time.
        {"00257c9202932e0003", 12, Zo::UTC, 0},
        {"00257c9202932e0004", 12, Zo::LocalTime, 0},
        {"00257c9202932e0009", 7, Zo::LocalTime, 0},
        {"00257c9202932e00", 6, Zo::LocalTime, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.hex << " v" << c.version);
        const ZDateTime dt = readBack<ZDateTime>(c.hex, c.version);
        EXPECT_EQ(dt.date(), march5);
        EXPECT_EQ(dt.time(), noon);
        EXPECT_EQ(dt.timeSpec(), c.spec);
        if (c.spec == Zo::OffsetFromUTC) {
            EXPECT_EQ(dt.offsetFromUtc(), c.offset);
        }
    }

    // Version 13 stores the instant: reading converts back to the stored clock.
    const ZDateTime plusOne(march5, noon, Zo::OffsetFromUTC, 3600);
    const ZDateTime fromUtc = readBack<ZDateTime>("0000000000257c92025c3f8002", 13);
    EXPECT_EQ(fromUtc, plusOne);
    const ZDateTime local(march5, noon, Zo::LocalTime);
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out.setVersion(13);
        out << local;
    }
    EXPECT_EQ(bytes.at(bytes.size() - 1), char(0));
    ZDataStream in(bytes);
    in.setVersion(13);
    ZDateTime back;
    in >> back;
    EXPECT_EQ(back.timeSpec(), Zo::LocalTime);
    EXPECT_EQ(back.toMSecsSinceEpoch(), local.toMSecsSinceEpoch());
}

TEST(ZDateTimeStream, DebugForms)
{
    ZString out;
    ZDebug(&out) << march5 << ZDate() << noon << ZTime(1, 2, 3, 4);
    EXPECT_EQ(out.trimmed().toStdString(),
              "ZDate(\"2014-03-05\") ZDate(\"\") ZTime(\"12:00:00.000\") ZTime(\"01:02:03.004\")");

    const ZDateTime utc(ZDate(2014, 3, 1), ZTime(10, 0), Zo::UTC);
    EXPECT_EQ(debugText(utc), "ZDateTime(\"2014-03-01 10:00:00.000 UTC Zo::UTC\")");
    EXPECT_EQ(debugText(ZDateTime(ZDate(2014, 3, 1), ZTime(10, 0), Zo::OffsetFromUTC, -3600)),
              "ZDateTime(\"2014-03-01 10:00:00.000 UTC-01:00 Zo::OffsetFromUTC -3600s\")");
    const std::string local = debugText(ZDateTime(ZDate(2014, 3, 1), ZTime(10, 0)));
    EXPECT_EQ(local.rfind("ZDateTime(\"2014-03-01 10:00:00.000 ", 0), 0u) << local;
    EXPECT_NE(local.find(" Zo::LocalTime\")"), std::string::npos) << local;
}

TEST(ZDateTimeStream, ZoneValues)
{
    const ZTimeZone zone(ZByteArray("UTC+01:00"));
    ASSERT_TRUE(zone.isValid());
    const ZDateTime zoned(march5, noon, zone);
    ASSERT_EQ(zoned.timeSpec(), Zo::TimeZone);

    // Version 15 writes the zone's own stream form after the clock code.
    EXPECT_EQ(written(zoned, 15), "0000000000257c9202932e0003" + written(zone, 15));
    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out.setVersion(15);
        out << zoned;
    }
    ZDataStream in(bytes);
    in.setVersion(15);
    ZDateTime back;
    in >> back;
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(back.timeSpec(), Zo::TimeZone);
    EXPECT_EQ(back.timeZone(), zone);
    EXPECT_EQ(back, zoned);

    // Older versions carry only the code: the zone comes back as local time.
    EXPECT_EQ(written(zoned, 12), "00257c9202932e0004");
    const ZDateTime old = readBack<ZDateTime>("00257c9202932e0004", 12);
    EXPECT_EQ(old.timeSpec(), Zo::LocalTime);
    EXPECT_EQ(old.time(), noon);

    const std::string text = debugText(zoned);
    EXPECT_EQ(text.rfind("ZDateTime(\"2014-03-05 12:00:00.000 ", 0), 0u) << text;
    EXPECT_NE(text.find(" Zo::TimeZone UTC+01:00\")"), std::string::npos) << text;
    // The text form marks a zone value with GMT alone.
    EXPECT_EQ(zoned.toString().toStdString(), "Wed Mar 5 12:00:00 2014 GMT");
}
