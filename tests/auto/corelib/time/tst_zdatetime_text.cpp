#include "corelib/text/zbytearray.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zsystemlocale_p.h"
#include "corelib/time/zdatetime.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// Text forms of dates and times: ISO 8601, RFC 2822, the framework's own form and the locale's
// pattern rendering. The names expected here are those of the C locale's English record (the
// test environment's system locale is C).

namespace {

std::string u8(const ZString &s)
{
    const ZByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

ZString z(const char *utf8)
{
    return ZString::fromUtf8(utf8);
}

// The same text with ASCII digits replaced by U+0660..U+0669.
ZString arabicDigits(const char *utf8)
{
    ZString s = z(utf8);
    for (int i = 0; i < s.size(); ++i) {
        const ushort c = s.at(i).unicode();
        if (c >= '0' && c <= '9')
            s[i] = ZChar(ushort(0x0660 + (c - '0')));
    }
    return s;
}

const ZDate wednesday(2014, 3, 5);

} // namespace

// --- pattern rendering ---

TEST(ZDateTimeText, PatternSectionsInFourLocales)
{
    const ZDateTime value(wednesday, ZTime(13, 5, 9, 7), Zo::UTC);
    struct Case { const char *format; const char *c; const char *de; const char *ar; const char *ja; };
    const Case cases[] = {
        {"yyyy", "2014", "2014", "2014", "2014"},
        {"yy", "14", "14", "14", "14"},
        {"M", "3", "3", "3", "3"},
        {"MM", "03", "03", "03", "03"},
        {"MMM", "Mar", "März", "مارس", "3月"},
        {"MMMM", "March", "März", "مارس", "3月"},
        {"d", "5", "5", "5", "5"},
        {"dd", "05", "05", "05", "05"},
        {"ddd", "Wed", "Mi.", "الأربعاء", "水"},
        {"dddd", "Wednesday", "Mittwoch", "الأربعاء", "水曜日"},
        {"H:HH", "13:13", "13:13", "13:13", "13:13"},
        {"h:hh", "13:13", "13:13", "13:13", "13:13"},
        {"h:hh AP", "1:01 PM", "1:01 PM", "1:01 م", "1:01 午後"},
        {"h ap", "1 pm", "1 pm", "1 م", "1 午後"},
        {"h a", "1 pm", "1 pm", "1 م", "1 午後"},
        {"m:mm", "5:05", "5:05", "5:05", "5:05"},
        {"s:ss", "9:09", "9:09", "9:09", "9:09"},
        {"z|zz|zzz|zzzz", "7|77|007|0077", "7|77|007|0077", "7|77|007|0077", "7|77|007|0077"},
        {"t", "UTC", "UTC", "UTC", "UTC"},
    };
    const ZLocale locales[] = {ZLocale::c(), ZLocale(ZLocale::German, ZLocale::Germany),
                               ZLocale(ZLocale::Arabic, ZLocale::Egypt),
                               ZLocale(ZLocale::Japanese, ZLocale::Japan)};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(u8(locales[0].toString(value, z(c.format))), c.c);
        EXPECT_EQ(u8(locales[1].toString(value, z(c.format))), c.de);
        // Every number the Arabic locale writes uses its own digits.
        EXPECT_EQ(u8(locales[2].toString(value, z(c.format))), u8(arabicDigits(c.ar)));
        EXPECT_EQ(u8(locales[3].toString(value, z(c.format))), c.ja);
    }
}

TEST(ZDateTimeText, PatternRules)
{
    const ZLocale c = ZLocale::c();
    struct Case { ZDate date; ZTime time; const char *format; const char *expected; };
    const Case cases[] = {
        {wednesday, ZTime(), "dddd, d MMMM yyyy", "Wednesday, 5 March 2014"},
        {wednesday, ZTime(), "yy-MM-dd", "14-03-05"},
        {wednesday, ZTime(), "yyy", "14y"},
        {wednesday, ZTime(), "yyyyy", "2014y"},
        {wednesday, ZTime(), "y", "y"},
        {wednesday, ZTime(), "ddddd MMMMM", "Wednesday5 March3"},
        {ZDate(), ZTime(0, 30), "hh:mm AP", "12:30 AM"},
        {ZDate(), ZTime(13, 5), "hh:mm AP", "01:05 PM"},
        {ZDate(), ZTime(12, 0), "h AP", "12 PM"},
        {ZDate(), ZTime(0, 30), "HH:mm", "00:30"},
        {ZDate(), ZTime(9, 0), "h 'o''clock'", "9 o'clock"},
        {ZDate(), ZTime(9, 0), "''", "'"},
        {ZDate(), ZTime(9, 0), "'abc", "abc"},
        {ZDate(), ZTime(9, 0), "'", ""},
        {ZDate(), ZTime(13, 0), "hh 'a'", "13 a"},
        {ZDate(), ZTime(13, 0), "HHH", "1313"},
        // A letter of the other kind is copied as it stands.
        {wednesday, ZTime(), "HH:mm", "HH:mm"},
        {ZDate(), ZTime(9, 0), "dd", "dd"},
        {ZDate(-44, 3, 15), ZTime(), "yyyy", "-0044"},
        {ZDate(-44, 3, 15), ZTime(), "yy", "-44"},
        {ZDate(-4, 3, 15), ZTime(), "yy", "-04"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.format);
        if (k.date.isValid()) {
            EXPECT_EQ(u8(c.toString(k.date, z(k.format))), k.expected);
        } else {
            EXPECT_EQ(u8(c.toString(k.time, z(k.format))), k.expected);
        }
    }
    EXPECT_TRUE(c.toString(ZDate(), z("yyyy")).isEmpty());
    EXPECT_TRUE(c.toString(ZTime(), z("HH")).isEmpty());
    EXPECT_TRUE(c.toString(ZDateTime(), z("yyyy HH")).isEmpty());
    // A date-time switches on both kinds of letters.
    EXPECT_EQ(u8(c.toString(ZDateTime(wednesday, ZTime(7, 8), Zo::UTC), z("yyyy-MM-dd HH:mm"))),
              "2014-03-05 07:08");
}

TEST(ZDateTimeText, LocaleFormatTypes)
{
    const ZLocale de(ZLocale::German, ZLocale::Germany);
    // Invalid values are empty before any format is looked at, on every locale.
    for (const ZLocale &l : {de, ZLocale::c(), ZLocale::system()}) {
        EXPECT_TRUE(l.toString(ZDate(), ZLocale::LongFormat).isEmpty());
        EXPECT_TRUE(l.toString(ZTime(), ZLocale::ShortFormat).isEmpty());
        EXPECT_TRUE(l.toString(ZDateTime(), ZLocale::LongFormat).isEmpty());
    }
    EXPECT_EQ(de.toString(wednesday, ZLocale::LongFormat),
              de.toString(wednesday, de.dateFormat(ZLocale::LongFormat)));
    EXPECT_EQ(de.toString(ZTime(8, 9), ZLocale::ShortFormat),
              de.toString(ZTime(8, 9), de.timeFormat(ZLocale::ShortFormat)));
    EXPECT_EQ(u8(de.toString(wednesday, z("EEEE d. MMMM yyyy"))), "EEEE 5. März 2014");
}

// --- fixed forms: printing ---

TEST(ZDateTimeText, PrintFixedForms)
{
    const ZDate may20(1998, 5, 20);
    const ZTime t(3, 40, 13, 999);
    EXPECT_EQ(u8(may20.toString()), "Wed May 20 1998");
    EXPECT_EQ(u8(may20.toString(Zo::ISODate)), "1998-05-20");
    EXPECT_EQ(u8(may20.toString(Zo::RFC2822Date)), "20 May 1998");
    EXPECT_EQ(u8(ZDate(-44, 3, 15).toString()), "Fri Mar 15 -44");
    EXPECT_EQ(u8(ZDate(-44, 3, 15).toString(Zo::ISODate)), "");
    EXPECT_EQ(u8(ZDate(10000, 1, 1).toString(Zo::ISODate)), "");
    EXPECT_EQ(u8(ZDate(5, 1, 1).toString(Zo::ISODate)), "0005-01-01");
    EXPECT_EQ(u8(may20.toString(Zo::DateFormat(9))), "Wed May 20 1998");
    EXPECT_TRUE(ZDate().toString(Zo::ISODate).isEmpty());

    EXPECT_EQ(u8(t.toString()), "03:40:13");
    EXPECT_EQ(u8(t.toString(Zo::ISODate)), "03:40:13");
    EXPECT_EQ(u8(t.toString(Zo::RFC2822Date)), "03:40:13");
    EXPECT_TRUE(ZTime().toString().isEmpty());

    struct Case { ZDateTime value; Zo::DateFormat form; const char *expected; };
    const Case cases[] = {
        {ZDateTime(may20, t, Zo::LocalTime), Zo::TextDate, "Wed May 20 03:40:13 1998"},
        {ZDateTime(may20, t, Zo::UTC), Zo::TextDate, "Wed May 20 03:40:13 1998 GMT"},
        {ZDateTime(may20, t, Zo::OffsetFromUTC, 7200), Zo::TextDate, "Wed May 20 03:40:13 1998 GMT+0200"},
        {ZDateTime(may20, t, Zo::OffsetFromUTC, -19830), Zo::TextDate, "Wed May 20 03:40:13 1998 GMT-0530"},
        {ZDateTime(may20, t, Zo::LocalTime), Zo::ISODate, "1998-05-20T03:40:13"},
        {ZDateTime(may20, t, Zo::UTC), Zo::ISODate, "1998-05-20T03:40:13Z"},
        {ZDateTime(may20, t, Zo::OffsetFromUTC, 7200), Zo::ISODate, "1998-05-20T03:40:13+02:00"},
        {ZDateTime(may20, t, Zo::OffsetFromUTC, -3600), Zo::ISODate, "1998-05-20T03:40:13-01:00"},
        {ZDateTime(ZDate(10000, 1, 1), t, Zo::UTC), Zo::ISODate, ""},
        {ZDateTime(may20, t, Zo::OffsetFromUTC, 7200), Zo::RFC2822Date, "20 May 1998 03:40:13 +0200"},
        {ZDateTime(may20, ZTime(15, 0), Zo::UTC), Zo::RFC2822Date, "20 May 1998 15:00:00 +0000"},
        {ZDateTime(), Zo::ISODate, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(u8(c.value.toString(c.form)), c.expected);
    }
    // Local values carry the offset the validity check found.
    const ZDateTime local(may20, t, Zo::LocalTime);
    const int off = local.offsetFromUtc();
    const ZString sign = off < 0 ? z("-") : z("+");
    const int a = off < 0 ? -off : off;
    const ZString expected = z("20 May 1998 03:40:13 ") + sign
        + ZString::number(a / 3600).rightJustified(2, ZLatin1Char('0'))
        + ZString::number((a / 60) % 60).rightJustified(2, ZLatin1Char('0'));
    EXPECT_EQ(u8(local.toString(Zo::RFC2822Date)), u8(expected));
}

// --- fixed forms: parsing ---

TEST(ZDateTimeText, ParseIsoDates)
{
    struct Case { const char *text; ZDate expected; };
    const Case cases[] = {
        {"1998-05-20", ZDate(1998, 5, 20)},
        {"1998-05-20T10:00", ZDate(1998, 5, 20)},
        {"0001-01-01", ZDate(1, 1, 1)},
        {"9999-12-31", ZDate(9999, 12, 31)},
        {"1998/05/20", ZDate(1998, 5, 20)}, // the separators are not checked
        {"2012-1-01", ZDate()},
        {"0000-01-01", ZDate()},
        {"1998-05-2", ZDate()},
        {"19980-5-20", ZDate()},
        {"1998-05-201", ZDate()},
        {"1998-02-30", ZDate()},
        {"abcd-05-20", ZDate()},
        {"", ZDate()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZDate::fromString(z(c.text), Zo::ISODate), c.expected);
    }
}

TEST(ZDateTimeText, ParseIsoTimes)
{
    struct Case { const char *text; Zo::DateFormat form; ZTime expected; };
    const Case cases[] = {
        {"12:00", Zo::ISODate, ZTime(12, 0)},
        {"12:34:56", Zo::ISODate, ZTime(12, 34, 56)},
        {"12:00:00.5", Zo::ISODate, ZTime(12, 0, 0, 500)},
        {"12:00:00,5", Zo::ISODate, ZTime(12, 0, 0, 500)},
        {"12:00:00.0005", Zo::ISODate, ZTime(12, 0, 0, 1)},
        {"12:00:00.9996", Zo::ISODate, ZTime(12, 0, 0, 999)},
        {"12:00:00.", Zo::ISODate, ZTime(12, 0, 0)},
        {"12:00,5", Zo::ISODate, ZTime(12, 0, 30)},
        {"12:00.25", Zo::ISODate, ZTime(12, 0, 15)},
        {"12:00,5", Zo::TextDate, ZTime()},
        {"24:00", Zo::ISODate, ZTime(0, 0)},
        {"24:00", Zo::TextDate, ZTime()},
        {"24:00", Zo::DateFormat(9), ZTime()},
        {"12:00", Zo::DateFormat(9), ZTime(12, 0)},
        {"23:59:60", Zo::ISODate, ZTime()},
        {"23:59:60", Zo::TextDate, ZTime()},
        {"1:00", Zo::ISODate, ZTime()},
        {"ab:00", Zo::ISODate, ZTime()},
        {"12:00:0x", Zo::ISODate, ZTime()},
        {"12:00:00x", Zo::ISODate, ZTime(12, 0, 0)},
        {"12:00:00.x", Zo::ISODate, ZTime()},
        {"12:60", Zo::ISODate, ZTime()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " form " << int(c.form));
        EXPECT_EQ(ZTime::fromString(z(c.text), c.form), c.expected);
    }
}

TEST(ZDateTimeText, ParseIsoDateTimes)
{
    const ZDate d(2012, 1, 1);
    struct Case { const char *text; bool valid; ZDateTime expected; };
    const Case cases[] = {
        {"2012-01-01", true, ZDateTime(d, ZTime(0, 0))},
        {"2012-01-01T12:00:00.5", true, ZDateTime(d, ZTime(12, 0, 0, 500))},
        {"2012-01-01T12:00:00Z", true, ZDateTime(d, ZTime(12, 0), Zo::UTC)},
        {"2012-01-01T12:00:00+01:00", true, ZDateTime(d, ZTime(12, 0), Zo::OffsetFromUTC, 3600)},
        {"2012-01-01T12:00:00+0100", true, ZDateTime(d, ZTime(12, 0), Zo::OffsetFromUTC, 3600)},
        {"2012-01-01T12:00:00-05:30", true, ZDateTime(d, ZTime(12, 0), Zo::OffsetFromUTC, -19800)},
        {"2012-01-01T12:00-05:30", true, ZDateTime(d, ZTime(12, 0), Zo::OffsetFromUTC, -19800)},
        {"2012-01-01T12:00:00+00:00", true, ZDateTime(d, ZTime(12, 0), Zo::UTC)},
        // "+01" is too short to be an offset; the time parser ignores what follows the seconds.
        {"2012-01-01T12:00:00+01", true, ZDateTime(d, ZTime(12, 0), Zo::LocalTime)},
        {"2012-01-01T12:00:00z", true, ZDateTime(d, ZTime(12, 0), Zo::LocalTime)},
        {"2012-02-29T24:00", true, ZDateTime(ZDate(2012, 3, 1), ZTime(0, 0))},
        {"2012-02-29T24:00:01", false, ZDateTime()},
        {"2012-01-01T12:00:00+01:60", false, ZDateTime()},
        {"2012-01-01T12:00:00+0x:00", false, ZDateTime()},
        {"2012-01-01T23:59:60Z", false, ZDateTime()},
        {"2012-01-01T", false, ZDateTime()},
        {"2012-13-01T12:00", false, ZDateTime()},
        {"2012-01", false, ZDateTime()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ZDateTime got = ZDateTime::fromString(z(c.text), Zo::ISODate);
        EXPECT_EQ(got.isValid(), c.valid);
        if (c.valid) {
            EXPECT_EQ(got, c.expected);
            EXPECT_EQ(got.timeSpec(), c.expected.timeSpec());
            EXPECT_EQ(got.date(), c.expected.date());
            EXPECT_EQ(got.time(), c.expected.time());
        }
    }
}

TEST(ZDateTimeText, ParseTextForm)
{
    const ZDate dec1(1974, 12, 1);
    const ZTime t(13, 2);
    EXPECT_EQ(ZDate::fromString(z("Sun Dec 1 1974")), dec1);
    EXPECT_EQ(ZDate::fromString(z("  Sun   Dec  1   1974 ")), dec1);
    EXPECT_EQ(ZDate::fromString(z("Fri Mar 15 -44")), ZDate(-44, 3, 15));
    EXPECT_EQ(ZDate::fromString(z("Fri Mar 15 74")), ZDate(74, 3, 15));
    EXPECT_EQ(ZDate::fromString(z("Sun dec 1 1974")), ZDate()); // month names are case-sensitive
    EXPECT_EQ(ZDate::fromString(z("Sun Dez 1 1974")), ZDate());
    EXPECT_EQ(ZDate::fromString(z("Sun Dec 1 1974 x")), ZDate());
    EXPECT_EQ(ZDate::fromString(z("Sun Dec 1 19x4")), ZDate());
    EXPECT_EQ(ZDate::fromString(z("Sun Dec x 1974")), ZDate());
    // The day name is not checked.
    EXPECT_EQ(ZDate::fromString(z("Xyz Dec 1 1974")), dec1);
    EXPECT_EQ(ZDate::fromString(z("Sun Dec 1 1974"), Zo::DateFormat(9)), dec1);
    EXPECT_EQ(ZDate::fromString(ZDate(-44, 3, 15).toString()), ZDate(-44, 3, 15));

    struct Case { const char *text; bool valid; ZDateTime expected; };
    const Case cases[] = {
        {"Sun Dec 1 13:02:00 1974", true, ZDateTime(dec1, t)},
        {"Sun 1. Dec 13:02:00 1974", true, ZDateTime(dec1, t)},
        {"Sun Dec 1 1974 13:02:00", true, ZDateTime(dec1, t)},
        {"Sun Dec 1 13:02 1974", true, ZDateTime(dec1, t)},
        {"Sun Dec 1 13:02:00 1974 GMT", true, ZDateTime(dec1, t, Zo::UTC)},
        {"Sun Dec 1 13:02:00 1974 gmt", true, ZDateTime(dec1, t, Zo::UTC)},
        {"Sun Dec 1 13:02:00 1974 GMT+0100", true, ZDateTime(dec1, t, Zo::OffsetFromUTC, 3600)},
        {"Sun Dec 1 13:02:00 1974 gmt-05:30", true, ZDateTime(dec1, t, Zo::OffsetFromUTC, -19800)},
        {"Sun Dec 1 13:02:00.5 1974", true, ZDateTime(dec1, ZTime(13, 2, 0, 5))},
        {"Sun Dec 1 13:02:00 1974 UTC", false, ZDateTime()},
        {"Sun Dec 1 13:02:00 1974 GMT+02", false, ZDateTime()},
        {"Sun Dec 1 13:02:60 1974", false, ZDateTime()},
        {"Sun Dec 1 13:02:00:00 1974", false, ZDateTime()},
        {"Sun Dec 1 13:02:00.5.1 1974", false, ZDateTime()},
        {"Sun Dec 1 1302 1974", false, ZDateTime()},
        {"Sun Dec 0 13:02:00 1974", false, ZDateTime()},
        {"Sun Dez 1 13:02:00 1974", false, ZDateTime()},
        {"Sun 1 Dec 13:02:00 1974", false, ZDateTime()},
        {"Sun Dec 1 13:02:00", false, ZDateTime()},
        {"Sun Dec 1 13:02:00 1974 GMT x", false, ZDateTime()},
        {"Sun Dec 1 1x:02:00 1974", false, ZDateTime()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ZDateTime got = ZDateTime::fromString(z(c.text));
        EXPECT_EQ(got.isValid(), c.valid);
        if (c.valid) {
            EXPECT_EQ(got.date(), c.expected.date());
            EXPECT_EQ(got.time(), c.expected.time());
            EXPECT_EQ(got.timeSpec(), c.expected.timeSpec());
            EXPECT_EQ(got.offsetFromUtc(), c.expected.offsetFromUtc());
        }
    }
    // Forms above the last one are rejected by date-times.
    EXPECT_FALSE(ZDateTime::fromString(z("Sun Dec 1 13:02:00 1974"), Zo::DateFormat(9)).isValid());
    // Printing and parsing agree for local time, UTC and an offset.
    for (const ZDateTime &v : {ZDateTime(dec1, t), ZDateTime(dec1, t, Zo::UTC),
                               ZDateTime(dec1, t, Zo::OffsetFromUTC, -3600)}) {
        const ZDateTime back = ZDateTime::fromString(v.toString());
        EXPECT_EQ(back, v);
        EXPECT_EQ(back.timeSpec(), v.timeSpec());
    }
}

TEST(ZDateTimeText, ParseRfc2822)
{
    const ZDateTime epoch = ZDateTime::fromMSecsSinceEpoch(0, Zo::UTC);
    const ZDateTime v = ZDateTime::fromString(z("Thu, 01 Jan 1970 01:00:00 +0100"), Zo::RFC2822Date);
    ASSERT_TRUE(v.isValid());
    EXPECT_EQ(v, epoch);
    EXPECT_EQ(v.timeSpec(), Zo::OffsetFromUTC);
    EXPECT_EQ(v.offsetFromUtc(), 3600);
    EXPECT_EQ(v.time(), ZTime(1, 0));

    struct Case { const char *text; ZDate date; ZTime time; bool dateTimeValid; int offset; };
    const Case cases[] = {
        {"01 Jan 1970 01:00 +0100", ZDate(1970, 1, 1), ZTime(1, 0), true, 3600},
        {"Thu,1 Jan 1970 00:00:00", ZDate(1970, 1, 1), ZTime(0, 0), true, 0},
        {"Thu, 01 Jan 1970 00:00:00 -0230", ZDate(1970, 1, 1), ZTime(0, 0), true, -9000},
        {"Thu, 01 Jan 1970", ZDate(1970, 1, 1), ZTime(), false, 0},
        {"Thu Jan 01 00:00:00 1970 +0000", ZDate(1970, 1, 1), ZTime(0, 0), true, 0},
        {"Thu Jan 01 1970", ZDate(1970, 1, 1), ZTime(), false, 0},
        {"Thu, 01 Dez 1970 00:00:00", ZDate(), ZTime(0, 0), false, 0},
        // A month name outside [A-Z][a-z]+ matches neither form, so nothing is read.
        {"Thu, 01 Jän 1970 00:00:00", ZDate(), ZTime(), false, 0},
        {"Thu, 01 January 1970 00:00:00", ZDate(), ZTime(0, 0), false, 0},
        {"Thu, 01 Jan 70 00:00:00", ZDate(), ZTime(), false, 0},
        {"Thu, 01 Jan 1970 23:59:60", ZDate(1970, 1, 1), ZTime(), false, 0},
        {"Thu, 31 Feb 1970 00:00:00", ZDate(), ZTime(0, 0), false, 0},
        {"  01 Jan 1970", ZDate(1970, 1, 1), ZTime(), false, 0},
        {"x 01 Jan 1970", ZDate(), ZTime(), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZDate::fromString(z(c.text), Zo::RFC2822Date), c.date);
        EXPECT_EQ(ZTime::fromString(z(c.text), Zo::RFC2822Date), c.time);
        const ZDateTime dt = ZDateTime::fromString(z(c.text), Zo::RFC2822Date);
        EXPECT_EQ(dt.isValid(), c.dateTimeValid);
        if (c.dateTimeValid) {
            EXPECT_EQ(dt.offsetFromUtc(), c.offset);
            EXPECT_EQ(dt.date(), c.date);
            EXPECT_EQ(dt.time(), c.time);
            EXPECT_EQ(dt.timeSpec(), c.offset == 0 ? Zo::UTC : Zo::OffsetFromUTC);
        }
    }
    // Printing and parsing agree.
    const ZDateTime w(ZDate(1998, 5, 20), ZTime(3, 40, 13), Zo::OffsetFromUTC, -7200);
    const ZDateTime back = ZDateTime::fromString(w.toString(Zo::RFC2822Date), Zo::RFC2822Date);
    EXPECT_EQ(back, w);
    EXPECT_EQ(back.offsetFromUtc(), -7200);
}

TEST(ZDateTimeText, EmptyTextGivesNullValues)
{
    for (int f = 0; f <= 9; ++f) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(ZDate::fromString(ZString(), Zo::DateFormat(f)).isNull());
        EXPECT_TRUE(ZTime::fromString(ZString(), Zo::DateFormat(f)).isNull());
        EXPECT_TRUE(ZDateTime::fromString(ZString(), Zo::DateFormat(f)).isNull());
    }
}

// --- parsing by pattern ---

TEST(ZDateTimeText, ParseByPattern)
{
    EXPECT_EQ(ZDate::fromString(z("05.03.2014"), z("dd.MM.yyyy")), wednesday);
    EXPECT_EQ(ZTime::fromString(z("13:05:09.007"), z("HH:mm:ss.zzz")), ZTime(13, 5, 9, 7));
    const ZDateTime dt = ZDateTime::fromString(z("2014-03-05 13:05"), z("yyyy-MM-dd HH:mm"));
    EXPECT_EQ(dt.date(), wednesday);
    EXPECT_EQ(dt.time(), ZTime(13, 5));
    EXPECT_EQ(dt.timeSpec(), Zo::LocalTime);

    // Text that does not match, and impossible dates, give null values.
    EXPECT_TRUE(ZDate::fromString(z("2014/03/05"), z("dd.MM.yyyy")).isNull());
    EXPECT_TRUE(ZDate::fromString(z("31.02.2014"), z("dd.MM.yyyy")).isNull());
    EXPECT_TRUE(ZTime::fromString(z("25:00"), z("HH:mm")).isNull());
    const ZDateTime bad = ZDateTime::fromString(z("2014-03-05 25:05"), z("yyyy-MM-dd HH:mm"));
    EXPECT_FALSE(bad.isValid());
    EXPECT_TRUE(bad.date().isNull());
    EXPECT_TRUE(bad.time().isNull());
}

TEST(ZDateTimeText, LocaleParsing)
{
    const ZLocale de(ZLocale::German, ZLocale::Germany);
    EXPECT_EQ(de.toDate(z("Mittwoch, 5. März 2014"), z("dddd, d. MMMM yyyy")), wednesday);
    EXPECT_EQ(ZLocale::c().toDate(z("Wednesday, 5 March 2014"), z("dddd, d MMMM yyyy")), wednesday);
    EXPECT_EQ(de.toTime(z("13:05"), z("HH:mm")), ZTime(13, 5));
    const ZDateTime dt = de.toDateTime(z("05.03.2014 13:05"), z("dd.MM.yyyy HH:mm"));
    EXPECT_EQ(dt, ZDateTime(wednesday, ZTime(13, 5), Zo::LocalTime));

    // A German month name does not read in the C locale.
    EXPECT_FALSE(ZLocale::c().toDate(z("5. März 2014"), z("d. MMMM yyyy")).isValid());
    EXPECT_FALSE(de.toDate(z("2014-03-05"), z("dd.MM.yyyy")).isValid());
    EXPECT_FALSE(de.toDateTime(z("05.03.2014"), z("dd.MM.yyyy HH:mm")).isValid());

    // The format types read what they print (two-digit years read in the 1900s).
    for (ZLocale::FormatType type : {ZLocale::LongFormat, ZLocale::ShortFormat}) {
        SCOPED_TRACE(int(type));
        const ZDate d(1974, 11, 23);
        EXPECT_EQ(de.toDate(de.toString(d, type), type), d);
    }
    EXPECT_EQ(de.toTime(de.toString(ZTime(13, 5), ZLocale::ShortFormat), ZLocale::ShortFormat),
              ZTime(13, 5));
}

// --- the system locale's answers ---

namespace {

// Answers date and time texts as told and counts the questions; installs itself while alive.
class DateAnsweringLocale : public ZSystemLocale
{
public:
    ZVariant query(QueryType type, ZVariant in) const override
    {
        ++asked[type];
        const auto it = answers.find(type);
        if (it != answers.end())
            return it->second;
        return ZSystemLocale::query(type, in);
    }

    std::map<QueryType, ZVariant> answers;
    mutable std::map<QueryType, int> asked;
};

} // namespace

TEST(ZDateTimeText, SystemLocaleAnswersFirst)
{
    DateAnsweringLocale answering;
    answering.answers[ZSystemLocale::QueryLongDateText] = ZVariant(z("long date answer"));
    answering.answers[ZSystemLocale::QueryShortTimeText] = ZVariant(z("short time answer"));
    answering.answers[ZSystemLocale::QueryLongDateTimeText] = ZVariant(z("long stamp answer"));
    const ZLocale sys = ZLocale::system();
    const ZDateTime stamp(wednesday, ZTime(13, 5), Zo::UTC);

    EXPECT_EQ(u8(sys.toString(wednesday, ZLocale::LongFormat)), "long date answer");
    EXPECT_EQ(u8(sys.toString(ZTime(13, 5), ZLocale::ShortFormat)), "short time answer");
    EXPECT_EQ(u8(sys.toString(stamp, ZLocale::LongFormat)), "long stamp answer");
    EXPECT_EQ(u8(wednesday.toString(Zo::SystemLocaleLongDate)), "long date answer");
    EXPECT_EQ(answering.asked[ZSystemLocale::QueryLongDateText], 2);

    // A declined query falls back to the locale's format.
    EXPECT_EQ(sys.toString(wednesday, ZLocale::ShortFormat),
              sys.toString(wednesday, sys.dateFormat(ZLocale::ShortFormat)));
    EXPECT_FALSE(sys.toString(wednesday, ZLocale::ShortFormat).isEmpty());

    // Invalid values are empty before the system is asked.
    const int before = answering.asked[ZSystemLocale::QueryLongDateText];
    EXPECT_TRUE(sys.toString(ZDate(), ZLocale::LongFormat).isEmpty());
    EXPECT_EQ(answering.asked[ZSystemLocale::QueryLongDateText], before);

    // A locale on a table record never asks.
    const ZLocale de(ZLocale::German, ZLocale::Germany);
    EXPECT_NE(u8(de.toString(wednesday, ZLocale::LongFormat)), "long date answer");
    EXPECT_EQ(answering.asked[ZSystemLocale::QueryLongDateText], before);
}
