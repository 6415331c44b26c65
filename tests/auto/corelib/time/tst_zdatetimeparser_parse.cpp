#include "corelib/time/zdatetimeparser_p.h"

#include "../../../shared/messagecapture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

// Reading whole texts and single sections, in the string and the editor context.

namespace {

using P = ZDateTimeParser;

std::string str(const ZString &s)
{
    return s.toStdString();
}

ZString u(const char *utf8)
{
    return ZString::fromUtf8(utf8);
}

ZDateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return ZDateTime(ZDate(y, mo, d), ZTime(h, mi, s, ms));
}

// Digits are read with the default locale; pin it so the machine's locale cannot change
// what a text means.
class DateTimeParse : public testing::Test
{
protected:
    void SetUp() override { ZLocale::setDefault(ZLocale::c()); }
    void TearDown() override { ZLocale::setDefault(saved); }

    static P parser(const char *format, P::Context ctx = P::StringContext,
                    ZVariant::Type type = ZVariant::DateTime)
    {
        P p(type, ctx);
        p.parserLocale = ZLocale::c();
        EXPECT_TRUE(p.parseFormat(u(format))) << format;
        return p;
    }

    ZLocale saved;
};

// An editor with its own range and cursor.
struct Editor : P
{
    explicit Editor(ZVariant::Type type = ZVariant::DateTime) : P(type, P::EditorContext)
    {
        parserLocale = ZLocale::c();
    }
    ZDateTime minimum = P::getMinimum();
    ZDateTime maximum = P::getMaximum();
    int cursor = -1;
    ZDateTime getMinimum() const override { return minimum; }
    ZDateTime getMaximum() const override { return maximum; }
    int cursorPosition() const override { return cursor; }
    // Every section reading and completion step asks for the locale: counting the reads
    // measures the parser's work without a clock, and past stepLimit (when set) a runaway
    // search stops at once instead of running for minutes.
    ZLocale locale() const override
    {
        if (++localeReads > stepLimit && stepLimit > 0)
            throw TooManySteps();
        return parserLocale;
    }
    struct TooManySteps
    {
    };
    mutable long long localeReads = 0;
    long long stepLimit = 0;
};

} // namespace

TEST_F(DateTimeParse, StringContextTexts)
{
    struct Case
    {
        const char *format;
        const char *text;
        bool ok;
        ZDate date; // 1900-01-01 where the format has no date field
        ZTime time;
    } cases[] = {
        // A 5 cannot grow into another hour, so it is padded; a 1 could still be 10 to 19.
        {"hh:mm", "5:30", true, ZDate(1900, 1, 1), ZTime(5, 30)},
        {"hh:mm", "1:30", false, {}, {}},
        {"hh:mm", "05:30", true, ZDate(1900, 1, 1), ZTime(5, 30)},
        {"hh:mm", "24:00", false, {}, {}},
        {"hh:mm", "23:60", false, {}, {}},
        {"hh:mm", ":30", false, {}, {}},
        {"hh:mm", "05:30x", false, {}, {}},
        {"hh:mm", "x05:30", false, {}, {}},
        {"hh:mm", "05-30", false, {}, {}},
        {"H:m:s", "1:2:3", true, ZDate(1900, 1, 1), ZTime(1, 2, 3)},
        {"HH:mm:ss", "23:59:59", true, ZDate(1900, 1, 1), ZTime(23, 59, 59)},
        // Two-digit years land in 1900 to 1999; there is no minimum in the string context.
        {"yy", "05", true, ZDate(1905, 1, 1), ZTime(0, 0)},
        {"yy", "99", true, ZDate(1999, 1, 1), ZTime(0, 0)},
        {"yyyy", "0050", true, ZDate(50, 1, 1), ZTime(0, 0)},
        {"yyyy-MM-dd", "7999-12-31", true, ZDate(7999, 12, 31), ZTime(0, 0)},
        {"yyyy-MM-dd", "8000-01-01", false, {}, {}},
        {"yyyy-MM-dd", "2024-02-29", true, ZDate(2024, 2, 29), ZTime(0, 0)},
        {"yyyy-MM-dd", "2023-02-29", false, {}, {}},
        {"dd.MM.yyyy", "31.02.2024", false, {}, {}},
        {"dd.MM.yyyy", "00.02.2024", false, {}, {}},
        {"d.M.yyyy", "1.2.2024", true, ZDate(2024, 2, 1), ZTime(0, 0)},
        // Milliseconds are a fraction: a short z field counts missing digits as zeros,
        // a zzz field waits for more.
        {"zzz", "5", false, {}, {}},
        {"z", "5", true, ZDate(1900, 1, 1), ZTime(0, 0, 0, 500)},
        {"z", "05", true, ZDate(1900, 1, 1), ZTime(0, 0, 0, 50)},
        {"ss.zzz", "01.050", true, ZDate(1900, 1, 1), ZTime(0, 0, 1, 50)},
        {"hh:mm ap", "12:00 am", true, ZDate(1900, 1, 1), ZTime(0, 0)},
        {"hh:mm ap", "12:00 pm", true, ZDate(1900, 1, 1), ZTime(12, 0)},
        {"hh:mm ap", "11:30 PM", true, ZDate(1900, 1, 1), ZTime(23, 30)},
        {"hh:mm ap", "13:00 pm", false, {}, {}},
        {"hh:mm ap", "09:00 xm", false, {}, {}},
        {"hh:mm ap", "09:00 p", false, {}, {}},
        {"ap", "pm", true, ZDate(1900, 1, 1), ZTime(12, 0)},
        // Duplicate fields must agree.
        {"yyyy yy", "2024 24", true, ZDate(2024, 1, 1), ZTime(0, 0)},
        {"yyyy yy", "2024 23", false, {}, {}},
        {"hh hh", "10 11", false, {}, {}},
        {"h ap H", "3 pm 15", true, ZDate(1900, 1, 1), ZTime(15, 0)},
        {"h ap H", "3 pm 14", false, {}, {}},
        {"HH ap", "14 am", false, {}, {}},
        {"HH ap", "14 pm", true, ZDate(1900, 1, 1), ZTime(14, 0)},
        // Weekdays: a mismatch with a day of month is a conflict; without one the
        // weekday moves the day.
        {"dddd dd.MM.yyyy", "Monday 01.01.2024", true, ZDate(2024, 1, 1), ZTime(0, 0)},
        {"dddd dd.MM.yyyy", "Sunday 01.01.2024", false, {}, {}},
        {"dddd MM.yyyy", "Sunday 01.2024", true, ZDate(2024, 1, 7), ZTime(0, 0)},
        {"dddd MM.yyyy", "Tuesday 05.2024", true, ZDate(2024, 5, 7), ZTime(0, 0)},
        {"ddd MM.yyyy", "Fri 05.2024", true, ZDate(2024, 5, 3), ZTime(0, 0)},
        // Two disagreeing years stay a conflict when a weekday also moves the day.
        {"yyyy yy dddd MM", "2024 23 Tuesday 01", false, {}, {}},
        // Names: any case is read, no partial names in the string context.
        {"MMM d yyyy", "JAN 5 2024", true, ZDate(2024, 1, 5), ZTime(0, 0)},
        {"MMMM d yyyy", "september 5 2024", true, ZDate(2024, 9, 5), ZTime(0, 0)},
        {"MMMM d yyyy", "Ju 5 2024", false, {}, {}},
        {"MMM d yyyy", "Foo 5 2024", false, {}, {}},
        {"'T'HH'h'", "T07h", true, ZDate(1900, 1, 1), ZTime(7, 0)},
        {"'T'HH'h'", "t07h", false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " / " << c.text);
        const P p = parser(c.format);
        ZDate date;
        ZTime time;
        EXPECT_EQ(p.fromString(u(c.text), &date, &time), c.ok);
        if (c.ok) {
            EXPECT_EQ(date, c.date);
            EXPECT_EQ(time, c.time);
        }
    }
}

TEST_F(DateTimeParse, StringContextOutParameters)
{
    const P p = parser("dd.MM.yyyy HH:mm");
    ZDate date;
    ZTime time;
    EXPECT_TRUE(p.fromString(u("02.03.2024 04:05"), &date, nullptr));
    EXPECT_EQ(date, ZDate(2024, 3, 2));
    EXPECT_TRUE(p.fromString(u("02.03.2024 04:05"), nullptr, &time));
    EXPECT_EQ(time, ZTime(4, 5));
    EXPECT_TRUE(p.fromString(u("02.03.2024 04:05"), nullptr, nullptr));

    // A failure leaves the outputs alone.
    date = ZDate(1, 1, 1);
    time = ZTime(1, 1);
    EXPECT_FALSE(p.fromString(u("02.03.2024 4:5"), &date, &time));
    EXPECT_EQ(date, ZDate(1, 1, 1));
    EXPECT_EQ(time, ZTime(1, 1));

    // The parse result is a StateNode with the value on the parser's clock.
    P utc = parser("dd.MM.yyyy HH:mm");
    utc.timeSpec = Zo::UTC;
    ZString text = u("02.03.2024 04:05");
    int cursor = -1;
    const P::StateNode r = utc.parse(text, cursor, dt(1900, 1, 1), false);
    EXPECT_EQ(r.state, P::Acceptable);
    EXPECT_FALSE(r.conflicts);
    EXPECT_EQ(r.value.timeSpec(), Zo::UTC);
    EXPECT_EQ(r.value, ZDateTime(ZDate(2024, 3, 2), ZTime(4, 5), Zo::UTC));
    EXPECT_EQ(str(utc.lastText), "02.03.2024 04:05");
}

TEST_F(DateTimeParse, FieldsMissingFromTheFormatKeepTheCurrentValue)
{
    const P p = parser("MM-dd", P::StringContext, ZVariant::Date);
    ZString text = u("07-04");
    int cursor = -1;
    const P::StateNode r = p.parse(text, cursor, dt(1987, 1, 2, 3, 4, 5, 6), false);
    EXPECT_EQ(r.state, P::Acceptable);
    EXPECT_EQ(r.value, dt(1987, 7, 4, 3, 4, 5, 6));

    // A two-digit year lands in the current value's century.
    const P y = parser("yy");
    text = u("07");
    const P::StateNode r2 = y.parse(text, cursor, dt(2031, 5, 6), false);
    EXPECT_EQ(r2.value.date(), ZDate(2007, 5, 6));
}

TEST_F(DateTimeParse, EditorPartialInput)
{
    struct Case
    {
        const char *format;
        const char *text;
        int cursor;
        bool fixup;
        P::State state;
        const char *after;
        int cursorAfter;
    } cases[] = {
        {"hh:mm", "1:30", 1, false, P::Intermediate, "1:30", 1},
        {"hh:mm", "1:30", 1, true, P::Intermediate, "01:30", 1},
        {"hh:mm", "5:30", 1, false, P::Acceptable, "05:30", 2},
        {"hh:mm", ":30", 0, false, P::Intermediate, ":30", 0},
        {"hh:mm", "x:30", 0, false, P::Invalid, "x:30", 0},
        {"hh:mm", "12:3", 4, false, P::Intermediate, "12:3", 4},
        {"hh:mm", "12:7", 4, false, P::Acceptable, "12:07", 5},
        {"hh:mm", "12:", 3, false, P::Intermediate, "12:", 3},
        {"hh:mm", "12:30:", 6, false, P::Invalid, "12:30:", 6},
        {"MMM yyyy", "ju 2024", 2, false, P::Intermediate, "Ju 2024", 2},
        {"MMM yyyy", "JAN 2024", 3, false, P::Acceptable, "Jan 2024", 3},
        {"MMMM yyyy", "sept 2024", 4, false, P::Intermediate, "Sept 2024", 4},
        {"MMMM yyyy", "x 2024", 1, false, P::Invalid, "x 2024", 1},
        {"dddd", "wed", 3, false, P::Intermediate, "Wed", 3},
        {"h:mm AP", "3:00 p", 6, false, P::Intermediate, "3:00 P", 6},
        {"h:mm AP", "3:00 pm", 7, false, P::Acceptable, "3:00 PM", 7},
        {"h:mm AP", "3:00 q", 6, false, P::Invalid, "3:00 q", 6},
        {"h:mm ap", "3:00 ", 5, false, P::Intermediate, "3:00 ", 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " / " << c.text);
        P p = parser(c.format, P::EditorContext);
        ZString text = u(c.text);
        int cursor = c.cursor;
        const P::StateNode r = p.parse(text, cursor, dt(2000, 1, 1), c.fixup);
        EXPECT_EQ(r.state, c.state) << str(P::stateName(r.state));
        EXPECT_EQ(str(r.text), c.after);
        EXPECT_EQ(str(text), c.after);
        EXPECT_EQ(cursor, c.cursorAfter);
        EXPECT_EQ(str(p.lastText), c.after);
    }
}

TEST_F(DateTimeParse, EditorPaddingIsCounted)
{
    P p = parser("hh:mm", P::EditorContext);
    ZString text = u("5:7");
    int cursor = 3;
    const P::StateNode r = p.parse(text, cursor, dt(2000, 1, 1), false);
    EXPECT_EQ(r.state, P::Acceptable);
    EXPECT_EQ(str(text), "05:07");
    EXPECT_EQ(cursor, 5);
    EXPECT_EQ(p.sections.at(0).addedZeroes, 1);
    EXPECT_EQ(p.sections.at(1).addedZeroes, 1);
    EXPECT_EQ(p.sections.at(1).position, 3);
    EXPECT_EQ(r.value.time(), ZTime(5, 7));
}

TEST_F(DateTimeParse, EditorClampsTheDayAndRemembersIt)
{
    for (bool clamp : {true, false}) {
        SCOPED_TRACE(clamp);
        P p = parser("dd.MM.yyyy", P::EditorContext, ZVariant::Date);
        p.clampDay = clamp;
        p.currentSection = 1; // the month is being edited
        ZString text = u("31.02.2024");
        int cursor = 5;
        const P::StateNode r = p.parse(text, cursor, dt(2024, 1, 31), false);
        EXPECT_EQ(p.rememberedDay, 31);
        if (!clamp) {
            EXPECT_EQ(r.state, P::Intermediate);
            EXPECT_EQ(str(text), "31.02.2024");
            continue;
        }
        EXPECT_EQ(r.state, P::Acceptable);
        EXPECT_FALSE(r.conflicts);
        EXPECT_EQ(str(text), "29.02.2024");
        EXPECT_EQ(r.value.date(), ZDate(2024, 2, 29));

        // On to March: the remembered 31 comes back.
        ZString next = u("29.03.2024");
        const P::StateNode r2 = p.parse(next, cursor, r.value, false);
        EXPECT_EQ(r2.state, P::Acceptable);
        EXPECT_EQ(str(next), "31.03.2024");
        EXPECT_EQ(r2.value.date(), ZDate(2024, 3, 31));

        // Editing the day itself sets what is remembered.
        p.currentSection = 0;
        ZString day = u("15.03.2024");
        const P::StateNode r3 = p.parse(day, cursor, r2.value, false);
        EXPECT_EQ(r3.value.date(), ZDate(2024, 3, 15));
        EXPECT_EQ(p.rememberedDay, 15);
    }
}

TEST_F(DateTimeParse, EditorClampRewritesWeekdayNames)
{
    P p = parser("dddd dd.MM.yyyy", P::EditorContext, ZVariant::Date);
    p.clampDay = true;
    p.currentSection = 2;
    ZString text = u("Wednesday 31.01.2024");
    int cursor = -1;
    const P::StateNode first = p.parse(text, cursor, dt(2024, 1, 31), false);
    ASSERT_EQ(first.state, P::Acceptable);
    EXPECT_EQ(p.rememberedDay, -1);

    ZString feb = u("Wednesday 31.02.2024");
    const P::StateNode r = p.parse(feb, cursor, first.value, false);
    EXPECT_EQ(r.state, P::Acceptable);
    EXPECT_EQ(r.value.date(), ZDate(2024, 2, 29));
    EXPECT_EQ(str(feb), "Thursday 29.02.2024");
}

TEST_F(DateTimeParse, EditorConflictsPreferTheCurrentSection)
{
    P p = parser("yyyy yy", P::EditorContext, ZVariant::Date);
    ZString text = u("2024 23");
    int cursor = -1;
    P::StateNode r = p.parse(text, cursor, dt(2024, 1, 1), false);
    EXPECT_TRUE(r.conflicts);
    EXPECT_EQ(r.value.date().year(), 2024);
    p.currentSection = 1;
    r = p.parse(text, cursor, dt(2024, 1, 1), false);
    EXPECT_TRUE(r.conflicts);
    EXPECT_EQ(r.value.date().year(), 2023);

    P h = parser("HH HH", P::EditorContext, ZVariant::Time);
    ZString hours = u("10 11");
    r = h.parse(hours, cursor, dt(2024, 1, 1), false);
    EXPECT_TRUE(r.conflicts);
    EXPECT_EQ(r.value.time().hour(), 10);
    h.currentSection = 1;
    r = h.parse(hours, cursor, dt(2024, 1, 1), false);
    EXPECT_EQ(r.value.time().hour(), 11);
}

TEST_F(DateTimeParse, EditorRange)
{
    Editor e(ZVariant::Date);
    ASSERT_TRUE(e.parseFormat(u("dd.MM.yyyy")));
    e.minimum = dt(2024, 1, 10);
    e.maximum = dt(2024, 12, 31);
    struct Case
    {
        const char *text;
        P::State state;
    } cases[] = {
        {"10.01.2024", P::Acceptable},
        {"31.12.2024", P::Acceptable},
        {"01.01.2025", P::Invalid},  // after the maximum
        {"09.01.2023", P::Invalid},  // a year off: no single field brings it back
        {"01.01.2024", P::Invalid},  // the day is complete and below the minimum
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ZString text = u(c.text);
        int cursor = -1;
        EXPECT_EQ(e.parse(text, cursor, dt(2024, 6, 1), false).state, c.state);
    }

    // A time before the minimum on its day: a single hour digit can still grow.
    Editor t(ZVariant::Time);
    ASSERT_TRUE(t.parseFormat(u("HH:mm")));
    t.minimum = ZDateTime(ZDate(2000, 1, 1), ZTime(12, 0));
    t.maximum = ZDateTime(ZDate(2000, 1, 1), ZTime(18, 0));
    ZString text = u("1:30");
    int cursor = 1;
    EXPECT_EQ(t.parse(text, cursor, dt(2000, 1, 1, 13, 0), false).state, P::Intermediate);
    text = u("9:30");
    EXPECT_EQ(t.parse(text, cursor, dt(2000, 1, 1, 13, 0), false).state, P::Invalid);

    // AM/PM text shorter than its width, on the minimum's day, decides by itself.
    Editor a(ZVariant::Time);
    ASSERT_TRUE(a.parseFormat(u("hh ap")));
    a.minimum = ZDateTime(ZDate(2000, 1, 1), ZTime(13, 0));
    a.maximum = ZDateTime(ZDate(2000, 1, 1), ZTime(23, 0));
    text = u("02 a");
    cursor = 4;
    const P::StateNode r = a.parse(text, cursor, dt(2000, 1, 1, 14, 0), false);
    EXPECT_EQ(r.value.time(), ZTime(2, 0));
    EXPECT_EQ(r.state, P::Intermediate); // 14:00 is in range
}

TEST_F(DateTimeParse, AmPmMatching)
{
    struct Case
    {
        const char *format;
        P::Context ctx;
        const char *text;
        int result;
        const char *after;
    } cases[] = {
        {"AP", P::EditorContext, "m", P::PrefixOfBoth, "M"},
        {"AP", P::EditorContext, "x", P::MatchNone, "x"},
        {"AP", P::EditorContext, "p", P::PrefixOfPm, "P"},
        {"AP", P::EditorContext, "a ", P::PrefixOfAm, "A "},
        {"AP", P::EditorContext, "am", P::MatchAm, "AM"},
        {"AP", P::EditorContext, "Pm", P::MatchPm, "PM"},
        {"AP", P::EditorContext, "", P::PrefixOfBoth, ""},
        {"AP", P::EditorContext, "  ", P::PrefixOfBoth, "  "},
        {"AP", P::EditorContext, "mp", P::MatchNone, "mp"},
        {"AP", P::EditorContext, "mm", P::MatchNone, "mm"},
        {"ap", P::EditorContext, "M", P::PrefixOfBoth, "m"},
        {"ap", P::EditorContext, "PM", P::MatchPm, "pm"},
        {"AP", P::StringContext, "p", P::MatchNone, "p"},
        {"AP", P::StringContext, "pm", P::MatchPm, "PM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " '" << c.text << "' " << c.ctx);
        const P p = parser(c.format, c.ctx, ZVariant::Time);
        ZString text = u(c.text);
        int used = -1;
        EXPECT_EQ(p.findAmPm(text, 0, &used), c.result);
        EXPECT_EQ(str(text), c.after);
        EXPECT_EQ(used, int(std::string(c.text).size()));
    }

    const P p = parser("dd", P::EditorContext);
    ZoTest::WarningCapture warnings;
    ZString text = u("am");
    EXPECT_EQ(p.findAmPm(text, 0), P::MatchNone);
    EXPECT_EQ(warnings.last(), "ZDateTimeParser::findAmPm Internal error");
}

TEST_F(DateTimeParse, NameMatching)
{
    struct Case
    {
        const char *format;
        P::Context ctx;
        bool month;
        const char *text;
        int first;
        int result;
        int used;
        const char *name;
    } cases[] = {
        {"MMMM", P::EditorContext, true, "ju", 1, 6, 2, "June"},
        {"MMMM", P::EditorContext, true, "jux", 1, 6, 2, "June"},
        {"MMMM", P::EditorContext, true, "ju", 7, 7, 2, "July"},
        {"MMMM", P::EditorContext, true, "xyz", 1, -1, 0, ""},
        {"MMMM", P::EditorContext, true, "", 1, -1, 0, ""},
        {"MMMM", P::StringContext, true, "ju", 1, -1, 0, ""},
        {"MMMM", P::StringContext, true, "septembers", 1, 9, 9, "September"},
        {"MMM", P::StringContext, true, "sep", 1, 9, 3, "Sep"},
        {"MMM", P::StringContext, true, "sep", 10, -1, 0, ""},
        // White space typed into a weekday never counts as a difference.
        {"ddd", P::EditorContext, false, "w d", 1, 3, 3, "Wed"},
        {"dddd", P::EditorContext, false, "tu", 1, 2, 2, "Tuesday"},
        {"dddd", P::EditorContext, false, "thx", 1, 4, 2, "Thursday"},
        {"dddd", P::StringContext, false, "sunday", 1, 7, 6, "Sunday"},
        {"d", P::StringContext, false, "mon", 1, 1, 3, "Mon"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " '" << c.text << "' " << c.ctx);
        const P p = parser(c.format, c.ctx);
        ZString name;
        int used = -1;
        const int r = c.month ? p.findMonth(u(c.text), c.first, 0, &name, &used)
                              : p.findDay(u(c.text), c.first, 0, &name, &used);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(used, c.used);
        EXPECT_EQ(str(name), c.name);
    }

    const P p = parser("dd MMMM");
    ZoTest::WarningCapture warnings;
    EXPECT_EQ(p.findMonth(u("may"), 1, 0), -1);
    EXPECT_EQ(warnings.last(), "ZDateTimeParser::findMonth Internal error");
    EXPECT_EQ(p.findDay(u("mon"), 1, 1), -1);
    EXPECT_EQ(warnings.last(), "ZDateTimeParser::findDay Internal error");
}

TEST_F(DateTimeParse, ReadingOneSection)
{
    const P p = parser("hh:mm zzz", P::EditorContext);
    struct Case
    {
        int section;
        const char *text;
        int offset;
        int value;
        P::State state;
        int used;
    } cases[] = {
        {0, ":30 000", 0, 0, P::Intermediate, 0}, // the separator typed early
        {0, "x:30 000", 0, -1, P::Invalid, 0},
        {0, "", 0, 0, P::Intermediate, 0},
        {0, "7:30 000", 0, 7, P::Acceptable, 2},
        {0, "1 :30 000", 0, 1, P::Intermediate, 1}, // stops at white space
        {1, "10:75 000", 3, 7, P::Acceptable, 2},
        {2, "10:30 5", 6, 500, P::Intermediate, 1},
        {2, "10:30 050", 6, 50, P::Acceptable, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << " '" << c.text << "'");
        ZString text = u(c.text);
        int cursor = -1;
        P::State state = P::Acceptable;
        int used = -9;
        EXPECT_EQ(p.parseSection(dt(2000, 1, 1), c.section, text, cursor, c.offset, state, &used),
                  c.value);
        EXPECT_EQ(state, c.state);
        if (state != P::Invalid) {
            EXPECT_EQ(used, c.used);
        }
    }

    // A complete year with leading zeros is complete.
    const P y = parser("yyyy");
    ZString year = u("0050");
    int cursor = -1;
    P::State state = P::Invalid;
    int used = 0;
    EXPECT_EQ(y.parseSection(dt(2000, 1, 1), 0, year, cursor, 0, state, &used), 50);
    EXPECT_EQ(state, P::Acceptable);
    EXPECT_EQ(used, 4);

    // Twelve o'clock reads as 0 on a 12-hour field; 13 is refused there.
    const P h = parser("hh ap");
    ZString twelve = u("12 am");
    EXPECT_EQ(h.parseSection(dt(2000, 1, 1), 0, twelve, cursor, 0, state, &used), 0);
    EXPECT_EQ(state, P::Acceptable);
    ZString thirteen = u("13 am");
    EXPECT_EQ(h.parseSection(dt(2000, 1, 1), 0, thirteen, cursor, 0, state, &used), 1);
    EXPECT_EQ(used, 1);

    ZoTest::WarningCapture warnings;
    EXPECT_EQ(p.parseSection(dt(2000, 1, 1), P::FirstIndex, year, cursor, 0, state), -1);
    EXPECT_EQ(warnings.last(), "ZDateTimeParser::parseSection Internal error (FirstSection -2)");
}

TEST_F(DateTimeParse, CompletionSearch)
{
    const P p = parser("hh dd yy dddd");
    const ZDateTime now = dt(2024, 1, 1);
    struct Case
    {
        int section;
        const char *text;
        int low, high;
        int insert;
        bool result;
    } cases[] = {
        {0, "1", 0, 23, -1, true},  // 10 to 19
        {0, "5", 0, 23, -1, false},
        {0, "5", 0, 23, 0, true},   // 05 with a digit typed before it
        {0, "", 0, 23, -1, true},
        {0, "23", 0, 23, -1, true},
        {0, "24", 0, 23, -1, false},
        {0, "123", 0, 23, -1, false},
        {1, "3", 1, 31, -1, true},  // 30, 31
        {1, "4", 1, 31, -1, false},
        {1, "0", 1, 31, -1, true},
        // Two-digit years are judged in the value's century.
        {2, "2", 2020, 2029, -1, true},
        {2, "3", 2020, 2029, -1, false},
        // Text that no digit makes readable reads as 0 however it is completed.
        {3, "mo", 1, 31, -1, false},
        {3, "mo", 0, 31, 0, true},
        {3, "m o", 0, 31, -1, true},
        {3, "::", 1, 31, 1, false},
        {3, "abcdefghij", 0, 31, -1, false}, // longer than the section
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << " '" << c.text << "' " << c.insert);
        EXPECT_EQ(p.potentialValue(u(c.text), c.low, c.high, c.section, now, c.insert), c.result);
    }
}

// A weekday section is nine characters wide: completing two typed letters digit by digit
// would take ten to the seventh power steps and more with an insert position.
TEST_F(DateTimeParse, CompletionSearchIsBounded)
{
    Editor e(ZVariant::Date);
    ASSERT_TRUE(e.parseFormat(u("dddd,dd.MM.yyyy")));
    e.cursor = 1;

    // Two days after the value: only the weekday's letters could still reach it.
    e.minimum = dt(2024, 1, 5);
    ZString text = u("mo,08.01.2024");
    int cursor = 1;
    EXPECT_EQ(e.parse(text, cursor, dt(2024, 1, 10), false).state, P::Intermediate);
    EXPECT_EQ(str(text), "Mo,08.01.2024");

    e.minimum = dt(2024, 1, 10);
    e.localeReads = 0;
    // About 200 steps a round here; enumerating the weekday's completions takes millions.
    e.stepLimit = 50 * 1000;
    try {
        for (int i = 0; i < 50; ++i) {
            text = u("mo,08.01.2024");
            cursor = 1;
            const P::StateNode r = e.parse(text, cursor, dt(2024, 1, 10), false);
            ASSERT_EQ(r.state, P::Invalid);
            for (const char *t : {"x", "::", "1:", "a b"})
                EXPECT_FALSE(e.potentialValue(u(t), 40, 50, 0, dt(2024, 1, 10), 0)) << t;
            // A sign may become readable; its completions then end once they pass 50.
            e.potentialValue(u("+"), 40, 50, 0, dt(2024, 1, 10), 0);
        }
    } catch (const Editor::TooManySteps &) {
        ADD_FAILURE() << "the completion search took more than " << e.stepLimit << " steps";
    }
}

// Random texts against random formats: the parser never crashes, and every parse takes a
// few steps per section (an unbounded completion search takes millions).
TEST_F(DateTimeParse, RandomTextsParseInFewSteps)
{
    const char *formats[] = {"dddd dd.MM.yyyy", "MMMM d yy", "hh:mm:ss.zzz ap", "H:m AP",
                             "ddd MMM d yyyy HH:mm", "d M y z", "'x'yyyy'y'MM"};
    const char alphabet[] = "0123456789 .:-apmAPMjunedsoTWFxy'";
    std::mt19937 rng(12);
    int acceptable = 0;
    for (int round = 0; round < 3000; ++round) {
        Editor e(ZVariant::DateTime);
        e.timeSpec = Zo::UTC;
        e.minimum = e.P::getMinimum();
        e.maximum = e.P::getMaximum();
        e.parseFormat(u(formats[round % 7]));
        e.clampDay = round % 2;
        e.currentSection = int(rng() % 5) - 1;
        if (e.currentSection >= e.sections.size())
            e.currentSection = -1;
        if (round % 3 == 0)
            e.minimum = ZDateTime(ZDate(2024, 1, 10), ZTime(12, 0), Zo::UTC);
        const int len = int(rng() % 20);
        std::string s;
        for (int i = 0; i < len; ++i)
            s += alphabet[rng() % (sizeof alphabet - 1)];
        ZString text = u(s.c_str());
        int cursor = int(rng() % 21) - 1;
        const ZDateTime current(ZDate(2024, 1, 10), ZTime(12, 0), Zo::UTC);
        e.stepLimit = 2000;
        P::StateNode r;
        try {
            r = e.parse(text, cursor, current, round % 5 == 0);
        } catch (const Editor::TooManySteps &) {
            ADD_FAILURE() << "'" << s << "' took more than " << e.stepLimit << " steps";
            continue;
        }
        EXPECT_EQ(str(r.text), str(text)) << s;
        if (r.state == P::Acceptable)
            ++acceptable;
    }
    RecordProperty("acceptable", acceptable);
}

// Every pattern section read back in four locales: names and AM/PM are the locale's or
// the parser's, digits are plain.
TEST_F(DateTimeParse, SectionsInFourLocales)
{
    const ZLocale locales[] = {ZLocale::c(), ZLocale(ZLocale::German, ZLocale::Germany),
                               ZLocale(ZLocale::Arabic, ZLocale::Egypt),
                               ZLocale(ZLocale::Japanese, ZLocale::Japan)};
    const ZDate date(2024, 3, 5); // a Tuesday
    for (const ZLocale &loc : locales) {
        SCOPED_TRACE(str(loc.name()));
        const ZString monthLong = loc.monthName(3, ZLocale::LongFormat);
        const ZString monthShort = loc.monthName(3, ZLocale::ShortFormat);
        const ZString dayLong = loc.dayName(2, ZLocale::LongFormat);
        const ZString dayShort = loc.dayName(2, ZLocale::ShortFormat);
        ASSERT_FALSE(monthLong.isEmpty());
        ASSERT_FALSE(dayShort.isEmpty());
        struct Case
        {
            const char *format;
            ZString text;
            ZDate date;
            ZTime time;
        } cases[] = {
            {"yyyy-MM-dd HH:mm:ss.zzz", u("2024-03-05 14:07:09.123"), date, ZTime(14, 7, 9, 123)},
            {"d.M.yy H:m:s z", u("5.3.24 14:7:9 123"), ZDate(1924, 3, 5), ZTime(14, 7, 9, 123)},
            {"dd MMM yyyy", u("05 ") + monthShort + u(" 2024"), date, ZTime(0, 0)},
            {"dd MMMM yyyy", u("05 ") + monthLong + u(" 2024"), date, ZTime(0, 0)},
            {"ddd dd.MM.yyyy", dayShort + u(" 05.03.2024"), date, ZTime(0, 0)},
            {"dddd d MMMM yyyy", dayLong + u(" 5 ") + monthLong + u(" 2024"), date, ZTime(0, 0)},
            {"dddd MM yyyy", dayLong + u(" 03 2024"), date, ZTime(0, 0)},
            {"hh:mm AP", u("02:07 PM"), ZDate(1900, 1, 1), ZTime(14, 7)},
            {"h:mm ap", u("2:07 am"), ZDate(1900, 1, 1), ZTime(2, 7)},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.format << " / " << str(c.text));
            P p(ZVariant::DateTime, P::StringContext);
            p.parserLocale = loc;
            ASSERT_TRUE(p.parseFormat(u(c.format)));
            ZDate d;
            ZTime t;
            EXPECT_TRUE(p.fromString(c.text, &d, &t));
            EXPECT_EQ(d, c.date);
            EXPECT_EQ(t, c.time);
        }

        // The editor takes a partly typed long month and keeps the locale's spelling.
        P e(ZVariant::Date, P::EditorContext);
        e.parserLocale = loc;
        ASSERT_TRUE(e.parseFormat(u("dd MMMM yyyy")));
        const ZString typed = monthLong.left(monthLong.size() - 1);
        ZString text = u("05 ") + typed.toLower() + u(" 2024");
        int cursor = -1;
        const P::StateNode r = e.parse(text, cursor, dt(2024, 1, 1), false);
        EXPECT_EQ(r.state, P::Intermediate);
        EXPECT_EQ(str(text), str(u("05 ") + typed + u(" 2024")));
        EXPECT_EQ(e.sectionMaxSize(1), [&] {
            int longest = 0;
            for (int m = 1; m <= 12; ++m)
                longest = std::max(longest, loc.monthName(m).size());
            return longest;
        }());
    }
}
