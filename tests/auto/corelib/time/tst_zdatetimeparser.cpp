#include "corelib/time/zdatetimeparser_p.h"

#include "../../../shared/messagecapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The format model: splitting formats, section geometry and the per-field facts.

namespace {

using P = ZDateTimeParser;

std::string str(const ZString &s)
{
    return s.toStdString();
}

struct Node
{
    P::Section type;
    int position;
    int count;
};

// A C-locale parser, so that name widths do not depend on the machine's locale.
P makeParser(ZVariant::Type type = ZVariant::DateTime, P::Context ctx = P::StringContext)
{
    P p(type, ctx);
    p.parserLocale = ZLocale::c();
    return p;
}

ZDateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return ZDateTime(ZDate(y, mo, d), ZTime(h, mi, s, ms));
}

} // namespace

TEST(ZDateTimeParserFormat, SplitsIntoSectionsAndSeparators)
{
    struct Case
    {
        const char *format;
        std::vector<Node> nodes;
        std::vector<std::string> separators;
    } cases[] = {
        // h without an AM/PM section counts as a 24-hour field.
        {"hh:mm", {{P::Hour24Section, 0, 2}, {P::MinuteSection, 3, 2}}, {"", ":", ""}},
        {"hh:mm ap",
         {{P::Hour12Section, 0, 2}, {P::MinuteSection, 3, 2}, {P::AmPmSection, 6, 0}},
         {"", ":", " ", ""}},
        {"h:mm AP",
         {{P::Hour12Section, 0, 1}, {P::MinuteSection, 2, 2}, {P::AmPmSection, 5, 1}},
         {"", ":", " ", ""}},
        // A lone a or A is a section too; the p is only eaten right after it.
        {"h a", {{P::Hour12Section, 0, 1}, {P::AmPmSection, 2, 0}}, {"", " ", ""}},
        {"h Ap", {{P::Hour12Section, 0, 1}, {P::AmPmSection, 2, 1}}, {"", " ", "p"}},
        {"yyy", {{P::YearSection2Digits, 0, 2}}, {"", "y"}},
        {"y-yyyyy", {{P::YearSection, 2, 4}}, {"y-", "y"}},
        {"zz", {{P::MSecSection, 0, 1}, {P::MSecSection, 1, 1}}, {"", "", ""}},
        {"zzzz", {{P::MSecSection, 0, 3}, {P::MSecSection, 3, 1}}, {"", "", ""}},
        {"'at' hh", {{P::Hour24Section, 3, 2}}, {"at ", ""}},
        {"dddd dd.MM.yyyy",
         {{P::DayOfWeekSectionLong, 0, 4}, {P::DaySection, 5, 2}, {P::MonthSection, 8, 2},
          {P::YearSection, 11, 4}},
         {"", " ", ".", ".", ""}},
        {"ddd d MMM MMMM M",
         {{P::DayOfWeekSectionShort, 0, 3}, {P::DaySection, 4, 1}, {P::MonthSection, 6, 3},
          {P::MonthSection, 10, 4}, {P::MonthSection, 15, 1}},
         {"", " ", " ", " ", " ", ""}},
        {"HH:mm:ss.zzz",
         {{P::Hour24Section, 0, 2}, {P::MinuteSection, 3, 2}, {P::SecondSection, 6, 2},
          {P::MSecSection, 9, 3}},
         {"", ":", ":", ".", ""}},
        // Quote removal: '' yields nothing, \' inside quotes is a quote, and positions
        // count the text without the quote characters.
        {"'it''s' hh", {{P::Hour24Section, 4, 2}}, {"its ", ""}},
        {"'\\'' d", {{P::DaySection, 2, 1}}, {"' ", ""}},
        {"d 'o\\'clock'", {{P::DaySection, 0, 1}}, {"", " o'clock"}},
        {"'hh' h\\m", {{P::Hour24Section, 3, 1}, {P::MinuteSection, 5, 1}}, {"hh ", "\\", ""}},
        {"d\u00e9M", {{P::DaySection, 0, 1}, {P::MonthSection, 2, 1}}, {"", "\u00e9", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        P p = makeParser();
        ASSERT_TRUE(p.parseFormat(ZString::fromUtf8(c.format)));
        ASSERT_EQ(p.sections.size(), int(c.nodes.size()));
        for (int i = 0; i < p.sections.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(p.sections.at(i).type, c.nodes[i].type);
            EXPECT_EQ(p.sections.at(i).position, c.nodes[i].position);
            EXPECT_EQ(p.sections.at(i).count, c.nodes[i].count);
            EXPECT_EQ(p.sections.at(i).addedZeroes, 0);
        }
        std::vector<std::string> seps;
        for (const ZString &s : p.separators)
            seps.push_back(str(s));
        EXPECT_EQ(seps, c.separators);
        EXPECT_EQ(str(p.formatText), c.format);
    }
}

TEST(ZDateTimeParserFormat, DisplayedSectionsKeepTwelveHourBit)
{
    P p = makeParser();
    ASSERT_TRUE(p.parseFormat(ZString::fromLatin1("hh:mm dd")));
    EXPECT_EQ(int(p.displayedSections),
              int(P::Hour12Section | P::MinuteSection | P::DaySection));
    EXPECT_EQ(p.sections.at(0).type, P::Hour24Section);
}

TEST(ZDateTimeParserFormat, LettersOfTheOtherValueTypeAreLiteral)
{
    struct Case
    {
        ZVariant::Type type;
        const char *format;
        int sections;
        const char *firstSeparator;
    } cases[] = {
        {ZVariant::Date, "hh:mm ap zzz", 0, "hh:mm ap zzz"},
        {ZVariant::Date, "dd hh", 1, ""},
        {ZVariant::Time, "yyyy-MM-dd", 0, "yyyy-MM-dd"},
        {ZVariant::Time, "dd hh", 1, "dd "},
        {ZVariant::DateTime, "dd hh", 2, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        P p = makeParser(c.type);
        ASSERT_TRUE(p.parseFormat(ZString::fromLatin1(c.format)));
        EXPECT_EQ(p.sections.size(), c.sections);
        EXPECT_EQ(str(p.separators.at(0)), c.firstSeparator);
    }
}

TEST(ZDateTimeParserFormat, FormatWithoutSectionsDependsOnContext)
{
    // The string context takes it: the whole text must then be the literal.
    P s = makeParser(ZVariant::Date, P::StringContext);
    ASSERT_TRUE(s.parseFormat(ZString::fromLatin1("hh:mm")));
    EXPECT_EQ(s.sections.size(), 0);
    ZDate date;
    EXPECT_TRUE(s.fromString(ZString::fromLatin1("hh:mm"), &date, nullptr));
    EXPECT_EQ(date, ZDate(1900, 1, 1));
    EXPECT_FALSE(s.fromString(ZString::fromLatin1("hh:m"), &date, nullptr));
    EXPECT_FALSE(s.fromString(ZString::fromLatin1("hh:mmx"), &date, nullptr));

    // The editor refuses it and keeps the format it had.
    P e = makeParser(ZVariant::Date, P::EditorContext);
    ASSERT_TRUE(e.parseFormat(ZString::fromLatin1("dd.MM")));
    EXPECT_FALSE(e.parseFormat(ZString::fromLatin1("hh:mm")));
    EXPECT_EQ(str(e.formatText), "dd.MM");
    EXPECT_EQ(e.sections.size(), 2);
    EXPECT_EQ(e.separators.size(), 3);
    EXPECT_FALSE(e.parseFormat(ZString()));
    EXPECT_EQ(e.sections.size(), 2);
}

TEST(ZDateTimeParserFormat, SameFormatChangesNothingAndCommitResetsLastNode)
{
    P p = makeParser();
    ASSERT_TRUE(p.parseFormat(ZString::fromLatin1("dd.MM")));
    p.sections[0].position = 7; // as a parse would leave it
    p.lastNode.position = 4;
    EXPECT_TRUE(p.parseFormat(ZString::fromLatin1("dd.MM")));
    EXPECT_EQ(p.sections.at(0).position, 7);
    EXPECT_EQ(p.lastNode.position, 4);

    p.currentSection = 1;
    p.rememberedDay = 30;
    EXPECT_TRUE(p.parseFormat(ZString::fromLatin1("MM/dd")));
    EXPECT_EQ(p.sections.at(0).type, P::MonthSection);
    EXPECT_EQ(p.lastNode.position, -1);
    EXPECT_EQ(p.currentSection, 1);
    EXPECT_EQ(p.rememberedDay, 30);

    // An empty format is split again every time (the string context accepts it).
    EXPECT_TRUE(p.parseFormat(ZString()));
    EXPECT_EQ(p.sections.size(), 0);
    EXPECT_EQ(p.separators.size(), 1);
}

TEST(ZDateTimeParserFormat, ConstructionAndCopy)
{
    P p(ZVariant::Time, P::EditorContext);
    EXPECT_EQ(p.currentSection, -1);
    EXPECT_EQ(p.rememberedDay, -1);
    EXPECT_FALSE(p.clampDay);
    EXPECT_EQ(p.timeSpec, Zo::LocalTime);
    EXPECT_EQ(p.valueType, ZVariant::Time);
    EXPECT_EQ(p.context, P::EditorContext);
    EXPECT_EQ(p.firstNode.type, P::FirstSection);
    EXPECT_EQ(p.lastNode.type, P::LastSection);
    EXPECT_EQ(p.noneNode.type, P::NoSection);
    EXPECT_EQ(p.parserLocale, ZLocale::system());
    EXPECT_EQ(p.cursorPosition(), -1);

    EXPECT_EQ(p.getMinimum(), ZDateTime(ZDate(100, 1, 1), ZTime(0, 0)));
    EXPECT_EQ(p.getMaximum(), ZDateTime(ZDate(7999, 12, 31), ZTime(23, 59, 59, 999)));
    EXPECT_EQ(p.getMaximum().date().toJulianDay(), 4642999);
    p.timeSpec = Zo::UTC;
    EXPECT_EQ(p.getMinimum().timeSpec(), Zo::UTC);
    EXPECT_EQ(p.getMaximum().timeSpec(), Zo::UTC);

    EXPECT_EQ(str(p.getAmPmText(P::Am, P::Upper)), "AM");
    EXPECT_EQ(str(p.getAmPmText(P::Am, P::Lower)), "am");
    EXPECT_EQ(str(p.getAmPmText(P::Pm, P::Upper)), "PM");
    EXPECT_EQ(str(p.getAmPmText(P::Pm, P::Lower)), "pm");

    ASSERT_TRUE(p.parseFormat(ZString::fromLatin1("hh:mm")));
    p.clampDay = true;
    P copy(p);
    EXPECT_EQ(str(copy.formatText), "hh:mm");
    EXPECT_EQ(copy.sections.size(), 2);
    EXPECT_TRUE(copy.clampDay);
    EXPECT_EQ(copy.timeSpec, Zo::UTC);
    // The copy owns its cache.
    copy.sections[0].position = 9;
    EXPECT_EQ(p.sections.at(0).position, 0);

    P assigned = makeParser();
    assigned = p;
    EXPECT_EQ(assigned.valueType, ZVariant::Time);
    EXPECT_EQ(assigned.context, P::EditorContext);
    EXPECT_EQ(assigned.sections.size(), 2);
}

TEST(ZDateTimeParserFormat, NodeEqualityIgnoresPadding)
{
    const P::SectionNode a{P::DaySection, 3, 2, 0};
    EXPECT_TRUE(a == (P::SectionNode{P::DaySection, 3, 2, 5}));
    EXPECT_TRUE(a != (P::SectionNode{P::DaySection, 4, 2, 0}));
    EXPECT_TRUE(a != (P::SectionNode{P::DaySection, 3, 1, 0}));
    EXPECT_TRUE(a != (P::SectionNode{P::MonthSection, 3, 2, 0}));
}

TEST(ZDateTimeParserGeometry, SpecialAndBadIndices)
{
    P p = makeParser();
    ASSERT_TRUE(p.parseFormat(ZString::fromLatin1("dd.MM.yyyy")));
    {
        ZoTest::WarningCapture warnings;
        EXPECT_EQ(&p.sectionNode(P::FirstIndex), &p.firstNode);
        EXPECT_EQ(&p.sectionNode(P::LastIndex), &p.lastNode);
        EXPECT_EQ(&p.sectionNode(P::NoneIndex), &p.noneNode);
        EXPECT_EQ(p.sectionType(1), P::MonthSection);
        EXPECT_EQ(p.sectionSize(-1), 0);
        EXPECT_EQ(p.sectionSize(P::FirstIndex), 0);
        EXPECT_TRUE(p.sectionText(P::FirstIndex).isEmpty());
        EXPECT_TRUE(p.sectionText(P::LastIndex).isEmpty());
        EXPECT_TRUE(p.sectionText(P::NoneIndex).isEmpty());
        EXPECT_EQ(p.sectionPos(P::FirstIndex), 0);
        EXPECT_TRUE(warnings.seen.empty());
    }
    struct Case
    {
        int index;
        const char *warning;
    } cases[] = {
        {-4, "ZDateTimeParser::sectionNode() Internal error (-4)"},
        {3, "ZDateTimeParser::sectionNode() Internal error (3)"},
    };
    for (const Case &c : cases) {
        ZoTest::WarningCapture warnings;
        EXPECT_EQ(&p.sectionNode(c.index), &p.noneNode);
        ASSERT_EQ(warnings.seen.size(), 1u);
        EXPECT_EQ(warnings.last(), c.warning);
    }
    {
        ZoTest::WarningCapture warnings;
        EXPECT_EQ(p.sectionSize(3), -1);
        EXPECT_EQ(warnings.last(), "ZDateTimeParser::sectionSize Internal error (3)");
    }
    {
        // A node never placed has no position.
        ZoTest::WarningCapture warnings;
        EXPECT_EQ(p.sectionPos(P::NoneIndex), -1);
        EXPECT_EQ(warnings.last(), "ZDateTimeParser::sectionPos Internal error (NoSection)");
    }
}

TEST(ZDateTimeParserGeometry, SizesAndTextsFollowTheLastParse)
{
    P p = makeParser();
    ASSERT_TRUE(p.parseFormat(ZString::fromLatin1("'<'d.MMMM yyyy'>'")));
    ZString text = ZString::fromLatin1("<5.March 2024>");
    int cursor = -1;
    const P::StateNode r = p.parse(text, cursor, dt(1900, 1, 1), false);
    EXPECT_EQ(r.state, P::Acceptable);
    EXPECT_EQ(str(p.displayText()), "<5.March 2024>");
    const int positions[] = {1, 3, 9};
    const int sizes[] = {1, 5, 4};
    const char *texts[] = {"5", "March", "2024"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.sectionPos(i), positions[i]);
        EXPECT_EQ(p.sectionSize(i), sizes[i]);
        EXPECT_EQ(str(p.sectionText(i)), texts[i]);
    }
    EXPECT_EQ(p.sectionPos(P::LastIndex), text.size() - 1);
}

// Fixed facts per section kind, with English (C locale) names.
TEST(ZDateTimeParserGeometry, FieldFacts)
{
    using FI = P::FieldInfo;
    const FI numFixedPartial = FI(P::NumericField) | P::FixedWidthField | P::PartialField;
    const FI numPartial = FI(P::NumericField) | P::PartialField;
    struct Case
    {
        const char *format;
        P::Section type;
        int maxSize;
        FI info;
        int min, max, change;
        const char *pattern;
    } cases[] = {
        {"z", P::MSecSection, 3, numPartial | P::FractionField, 0, 999, 999, "z"},
        {"zzz", P::MSecSection, 3, numFixedPartial | P::FractionField, 0, 999, 999, "zzz"},
        {"s", P::SecondSection, 2, numPartial, 0, 59, 59000, "s"},
        {"ss", P::SecondSection, 2, numFixedPartial, 0, 59, 59000, "ss"},
        {"mm", P::MinuteSection, 2, numFixedPartial, 0, 59, 3540000, "mm"},
        {"hh", P::Hour24Section, 2, numFixedPartial, 0, 23, 212400000, "HH"},
        {"H", P::Hour24Section, 2, numPartial, 0, 23, 212400000, "H"},
        {"d", P::DaySection, 2, numPartial, 1, 31, 30, "d"},
        {"dd", P::DaySection, 2, numFixedPartial, 1, 31, 30, "dd"},
        {"ddd", P::DayOfWeekSectionShort, 3, FI(P::FixedWidthField), 1, 31, 7, "ddd"},
        {"dddd", P::DayOfWeekSectionLong, 9, FI(), 1, 31, 7, "dddd"},
        {"M", P::MonthSection, 2, numPartial, 1, 12, 334, "M"},
        {"MM", P::MonthSection, 2, numFixedPartial, 1, 12, 334, "MM"},
        {"MMM", P::MonthSection, 3, FI(), 1, 12, 334, "MMM"},
        {"MMMM", P::MonthSection, 9, FI(), 1, 12, 334, "MMMM"},
        {"yy", P::YearSection2Digits, 2, numFixedPartial, 0, 9999, 36500, "yy"},
        {"yyyy", P::YearSection, 4, FI(P::NumericField) | P::FixedWidthField, 0, 9999, 3649635,
         "yyyy"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        P p = makeParser();
        ASSERT_TRUE(p.parseFormat(ZString::fromLatin1(c.format)));
        ASSERT_EQ(p.sections.size(), 1);
        ZoTest::WarningCapture warnings;
        EXPECT_EQ(p.sectionType(0), c.type);
        EXPECT_EQ(p.sectionMaxSize(0), c.maxSize);
        EXPECT_EQ(int(p.fieldInfo(0)), int(c.info));
        EXPECT_EQ(p.absoluteMin(0), c.min);
        EXPECT_EQ(p.absoluteMax(0), c.max);
        EXPECT_EQ(p.maxChange(0), c.change);
        EXPECT_EQ(str(p.sectionFormat(0)), c.pattern);
        EXPECT_TRUE(warnings.seen.empty());
    }

    // The day's range follows the month of a valid value.
    P p = makeParser();
    ASSERT_TRUE(p.parseFormat(ZString::fromLatin1("dddd")));
    EXPECT_EQ(p.absoluteMax(0, dt(2024, 2, 10)), 29);
    EXPECT_EQ(p.absoluteMax(0, dt(2023, 2, 10)), 28);
    EXPECT_EQ(p.absoluteMax(0, dt(2023, 4, 10)), 30);
}

TEST(ZDateTimeParserGeometry, AmPmFacts)
{
    P p = makeParser();
    ASSERT_TRUE(p.parseFormat(ZString::fromLatin1("h AP h ap")));
    ZoTest::WarningCapture warnings;
    EXPECT_EQ(p.sectionMaxSize(1), 2);
    EXPECT_EQ(int(p.fieldInfo(1)), int(P::FixedWidthField));
    EXPECT_EQ(p.absoluteMin(1), 0);
    EXPECT_EQ(p.absoluteMax(1), 1);
    EXPECT_EQ(str(p.sectionFormat(1)), "AP");
    EXPECT_EQ(str(p.sectionFormat(3)), "ap");
    EXPECT_EQ(str(p.sectionFormat(0)), "h");
    EXPECT_TRUE(warnings.seen.empty());
    EXPECT_EQ(p.maxChange(1), -1);
    EXPECT_EQ(warnings.last(), "ZDateTimeParser::maxChange() Internal error (AmPmSection)");

    // A derived editor's texts set the width: the shortest of the four, at most 4.
    struct Texts : P
    {
        Texts() : P(ZVariant::Time, P::EditorContext) {}
        ZString getAmPmText(AmPm ap, Case cs) const override
        {
            if (ap == Am)
                return ZString::fromLatin1(cs == Upper ? "VORMITTAG" : "vormittags");
            return ZString::fromLatin1(cs == Upper ? "NACHMITTAG" : "nachm.");
        }
    } texts;
    EXPECT_EQ(texts.sectionMaxSize(P::AmPmSection, 1), 4);
    struct Short : P
    {
        Short() : P(ZVariant::Time, P::EditorContext) {}
        ZString getAmPmText(AmPm ap, Case) const override
        {
            return ZString::fromLatin1(ap == Am ? "a" : "pm");
        }
    } shortTexts;
    EXPECT_EQ(shortTexts.sectionMaxSize(P::AmPmSection, 0), 1);
}

TEST(ZDateTimeParserGeometry, MisuseWarnsAndGivesNeutralValues)
{
    P p = makeParser();
    struct Case
    {
        P::Section section;
        const char *warning;
    } maxSizes[] = {
        {P::InternalSection, "ZDateTimeParser::sectionMaxSize: Invalid section Unknown section 65536"},
        {P::PopupSection, "ZDateTimeParser::sectionMaxSize: Invalid section Unknown section 98304"},
        {P::TimeSections, "ZDateTimeParser::sectionMaxSize: Invalid section Unknown section 63"},
        {P::DateSections, "ZDateTimeParser::sectionMaxSize: Invalid section Unknown section 139008"},
    };
    for (const Case &c : maxSizes) {
        ZoTest::WarningCapture warnings;
        EXPECT_EQ(p.sectionMaxSize(c.section, 1), -1);
        EXPECT_EQ(warnings.last(), c.warning);
    }
    {
        ZoTest::WarningCapture warnings;
        EXPECT_EQ(p.sectionMaxSize(P::FirstSection, 1), 0);
        EXPECT_EQ(p.sectionMaxSize(P::NoSection, 1), 0);
        EXPECT_EQ(p.sectionMaxSize(P::Section(0x40), 1), -1);
        EXPECT_TRUE(warnings.seen.empty());
    }
    {
        ZoTest::WarningCapture warnings;
        EXPECT_TRUE(p.sectionFormat(P::LastSection, 2).isEmpty());
        EXPECT_EQ(warnings.last(), "ZDateTimeParser::sectionFormat Internal error (LastSection)");
    }
    ASSERT_TRUE(p.parseFormat(ZString::fromLatin1("dd")));
    {
        ZoTest::WarningCapture warnings;
        EXPECT_EQ(int(p.fieldInfo(P::FirstIndex)), 0);
        EXPECT_EQ(warnings.last(), "ZDateTimeParser::fieldInfo Internal error 2 (-2 FirstSection -1)");
        EXPECT_EQ(p.absoluteMin(P::LastIndex), -1);
        EXPECT_EQ(warnings.last(), "ZDateTimeParser::absoluteMin() Internal error (LastSection, 14000)");
        EXPECT_EQ(p.absoluteMax(P::NoneIndex), -1);
        EXPECT_EQ(warnings.last(), "ZDateTimeParser::absoluteMax() Internal error (NoSection)");
        EXPECT_EQ(p.maxChange(P::FirstIndex), -1);
        EXPECT_EQ(warnings.last(), "ZDateTimeParser::maxChange() Internal error (FirstSection)");
        EXPECT_EQ(p.getDigit(dt(2024, 1, 2, 3, 4, 5, 6), 1), -1);
        EXPECT_EQ(warnings.last(),
                  "ZDateTimeParser::getDigit() Internal error (2024-01-02 03:04:05.006 1)");
        ZDateTime v = dt(2024, 1, 2);
        EXPECT_FALSE(p.setDigit(v, -1, 5));
        EXPECT_EQ(warnings.last(),
                  "ZDateTimeParser::setDigit() Internal error (2024-01-02 00:00:00.000 -1 5)");
        EXPECT_EQ(v, dt(2024, 1, 2));
    }
}

TEST(ZDateTimeParserGeometry, LastSectionSizeCountsZerosPaddedBefore)
{
    // An editor whose shown text is longer than the text last parsed by the zeros
    // padded into earlier sections.
    struct Editor : P
    {
        Editor() : P(ZVariant::Time, P::EditorContext) {}
        ZString shown;
        ZString displayText() const override { return shown; }
    } e;
    e.parserLocale = ZLocale::c();
    ASSERT_TRUE(e.parseFormat(ZString::fromLatin1("hh:mm")));
    e.lastText = ZString::fromLatin1("5:30");
    e.shown = ZString::fromLatin1("5:30");
    e.sections[1].position = 2;
    EXPECT_EQ(e.sectionSize(1), 2);
    e.shown = ZString::fromLatin1("05:30");
    e.sections[0].addedZeroes = 1;
    e.sections[1].position = 3;
    EXPECT_EQ(e.sectionSize(1), 3); // 5 + 1 - 3 - 0
    e.sections[0].addedZeroes = 0;
    EXPECT_EQ(e.sectionSize(1), 2);
}

TEST(ZDateTimeParserFields, GetAndSetDigit)
{
    P p = makeParser();
    ASSERT_TRUE(p.parseFormat(ZString::fromLatin1("yyyy yy MM dd ddd hh mm ss zzz ap")));
    const ZDateTime v = dt(2024, 3, 5, 21, 15, 30, 250);
    const int expected[] = {2024, 2024, 3, 5, 5, 21, 15, 30, 250, 1};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(p.getDigit(v, i), expected[i]) << i;
    EXPECT_EQ(p.getDigit(dt(2024, 3, 5, 11, 59), 9), 0);

    struct Case
    {
        int index;
        int value;
        bool ok;
        ZDateTime result;
    } cases[] = {
        {0, 1999, true, dt(1999, 3, 5, 21, 15, 30, 250)},
        {1, 1999, true, dt(1999, 3, 5, 21, 15, 30, 250)},
        {2, 12, true, dt(2024, 12, 5, 21, 15, 30, 250)},
        {2, 13, false, v},
        {3, 31, true, dt(2024, 3, 31, 21, 15, 30, 250)},
        {3, 32, false, v},
        {4, 32, false, v},
        {4, 7, true, dt(2024, 3, 7, 21, 15, 30, 250)},
        {5, 0, true, dt(2024, 3, 5, 0, 15, 30, 250)},
        {5, 24, false, v},
        {6, 59, true, dt(2024, 3, 5, 21, 59, 30, 250)},
        {7, 60, false, v},
        {8, 999, true, dt(2024, 3, 5, 21, 15, 30, 999)},
        {9, 0, true, dt(2024, 3, 5, 9, 15, 30, 250)},
        {9, 1, true, v},
        {0, 0, false, v}, // no year 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " <- " << c.value);
        ZDateTime value = v;
        EXPECT_EQ(p.setDigit(value, c.index, c.value), c.ok);
        EXPECT_EQ(value, c.result);
    }

    // AM/PM flips the half of the day and keeps the hour within it.
    ZDateTime morning = dt(2024, 3, 5, 9, 15);
    EXPECT_TRUE(p.setDigit(morning, 9, 1));
    EXPECT_EQ(morning.time(), ZTime(21, 15));
    EXPECT_TRUE(p.setDigit(morning, 9, 0));
    EXPECT_EQ(morning.time(), ZTime(9, 15));

    // The value is on the parser's clock (UTC here).
    p.timeSpec = Zo::UTC;
    ZDateTime local = dt(2024, 3, 5);
    EXPECT_TRUE(p.setDigit(local, 3, 6));
    EXPECT_EQ(local.timeSpec(), Zo::UTC);
}

TEST(ZDateTimeParserFields, SetDigitClampsAndRemembersTheDay)
{
    P p = makeParser(ZVariant::Date, P::EditorContext);
    ASSERT_TRUE(p.parseFormat(ZString::fromLatin1("dd.MM.yyyy")));
    ZDateTime v = dt(2024, 1, 31);
    EXPECT_TRUE(p.setDigit(v, 1, 2));
    EXPECT_EQ(v.date(), ZDate(2024, 2, 29));
    EXPECT_TRUE(p.setDigit(v, 1, 3));
    EXPECT_EQ(v.date(), ZDate(2024, 3, 29)); // nothing remembered

    p.rememberedDay = 31;
    v = dt(2023, 1, 31);
    EXPECT_TRUE(p.setDigit(v, 1, 2));
    EXPECT_EQ(v.date(), ZDate(2023, 2, 28));
    EXPECT_TRUE(p.setDigit(v, 1, 3));
    EXPECT_EQ(v.date(), ZDate(2023, 3, 31));
    EXPECT_TRUE(p.setDigit(v, 1, 4));
    EXPECT_EQ(v.date(), ZDate(2023, 4, 30));
    // Setting the day itself is not clamped: 31 April does not exist.
    EXPECT_FALSE(p.setDigit(v, 0, 31));
    EXPECT_EQ(v.date(), ZDate(2023, 4, 30));
}

TEST(ZDateTimeParserNames, SectionAndStateNames)
{
    struct Case
    {
        int value;
        const char *name;
    } sections[] = {
        {P::NoSection, "NoSection"},
        {P::AmPmSection, "AmPmSection"},
        {P::MSecSection, "MSecSection"},
        {P::SecondSection, "SecondSection"},
        {P::MinuteSection, "MinuteSection"},
        {P::Hour12Section, "Hour12Section"},
        {P::Hour24Section, "Hour24Section"},
        {P::DaySection, "DaySection"},
        {P::MonthSection, "MonthSection"},
        {P::YearSection, "YearSection"},
        {P::YearSection2Digits, "YearSection2Digits"},
        {P::DayOfWeekSectionShort, "DayOfWeekSectionShort"},
        {P::DayOfWeekSectionLong, "DayOfWeekSectionLong"},
        {P::FirstSection, "FirstSection"},
        {P::LastSection, "LastSection"},
        {P::InternalSection, "Unknown section 65536"},
        {P::TimeSections, "Unknown section 63"},
        {-7, "Unknown section -7"},
    };
    for (const Case &c : sections)
        EXPECT_EQ(str(P::sectionName(c.value)), c.name);
    EXPECT_EQ(str(P::stateName(P::Invalid)), "Invalid");
    EXPECT_EQ(str(P::stateName(P::Intermediate)), "Intermediate");
    EXPECT_EQ(str(P::stateName(P::Acceptable)), "Acceptable");
    EXPECT_EQ(str(P::stateName(3)), "Unknown state 3");
}
