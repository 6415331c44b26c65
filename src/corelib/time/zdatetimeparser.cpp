#include "corelib/time/zdatetimeparser_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/text/zbytearray.h"

#include <algorithm>
#include <cstdio>

// The format model: splitting a format into sections and separators, and the facts about
// one section (widths, ranges, reading and writing its field) that parsing and the
// date-time editors rely on.

namespace {

// The warnings print values in a fixed form so they do not depend on the text forms.
ZByteArray valueText(const ZDateTime &value)
{
    if (!value.isValid())
        return ZByteArray("Invalid");
    const ZDate date = value.date();
    const ZTime time = value.time();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d:%02d.%03d", date.year(), date.month(),
                  date.day(), time.hour(), time.minute(), time.second(), time.msec());
    return ZByteArray(buf);
}

int daysInMonth(int year, int month)
{
    const ZDate first(year, month, 1);
    return first.isValid() ? first.daysInMonth() : 0;
}

// Inside quotes \' is a literal quote; every other character is copied as it stands.
ZString unquote(const ZString &str)
{
    const ZChar quote(ushort('\''));
    const ZChar slash(ushort('\\'));
    ZString ret;
    ret.reserve(str.size());
    bool quoting = false;
    for (int i = 0; i < str.size(); ++i) {
        const ZChar c = str.at(i);
        if (c == quote) {
            if (!quoting) {
                quoting = true;
            } else if (str.at(i - 1) == slash && !ret.isEmpty()) {
                ret[ret.size() - 1] = quote;
            } else {
                quoting = false;
            }
            continue;
        }
        ret.append(c);
    }
    return ret;
}

int repeatCount(const ZString &str, int index, int maxCount)
{
    const ZChar c = str.at(index);
    int count = 1;
    while (count < maxCount && index + count < str.size() && str.at(index + count) == c)
        ++count;
    return count;
}

} // namespace

bool operator==(const ZDateTimeParser::SectionNode &s1, const ZDateTimeParser::SectionNode &s2)
{
    return s1.type == s2.type && s1.position == s2.position && s1.count == s2.count;
}

ZDateTimeParser::ZDateTimeParser(ZVariant::Type t, Context ctx)
    : currentSection(-1),
      displayedSections(),
      rememberedDay(-1),
      lastText(),
      sections(),
      firstNode{FirstSection, -1, -1, 0},
      lastNode{LastSection, -1, -1, 0},
      noneNode{NoSection, -1, -1, 0},
      popupNode{PopupSection, -1, -1, 0},
      separators(),
      formatText(),
      parserLocale(ZLocale::system()),
      valueType(t),
      clampDay(false),
      timeSpec(Zo::LocalTime),
      context(ctx)
{
}

ZDateTimeParser::ZDateTimeParser(const ZDateTimeParser &other) = default;
ZDateTimeParser &ZDateTimeParser::operator=(const ZDateTimeParser &other) = default;
ZDateTimeParser::~ZDateTimeParser() = default;

ZDateTime ZDateTimeParser::getMinimum() const
{
    return ZDateTime(ZDate(100, 1, 1), ZTime(0, 0, 0, 0), timeSpec);
}

ZDateTime ZDateTimeParser::getMaximum() const
{
    return ZDateTime(ZDate(7999, 12, 31), ZTime(23, 59, 59, 999), timeSpec);
}

ZString ZDateTimeParser::getAmPmText(AmPm ap, Case cs) const
{
    if (ap == Am)
        return ZString::fromLatin1(cs == Upper ? "AM" : "am");
    return ZString::fromLatin1(cs == Upper ? "PM" : "pm");
}

bool ZDateTimeParser::parseFormat(const ZString &newFormat)
{
    const ZChar quote(ushort('\''));
    const ZChar slash(ushort('\\'));

    if (newFormat == formatText && !newFormat.isEmpty())
        return true;

    ZVector<SectionNode> newSections;
    ZStringList newSeparators;
    Sections newDisplay;
    int runStart = 0;
    int quotes = 0;
    int lastQuote = -1;
    bool quoting = false;
    const bool timeLetters = valueType != ZVariant::Date;
    const bool dateLetters = valueType != ZVariant::Time;

    for (int i = 0; i < newFormat.size(); ++i) {
        const ZChar c = newFormat.at(i);
        if (c == quote) {
            lastQuote = i;
            ++quotes;
            if (!quoting)
                quoting = true;
            else if (newFormat.at(i - 1) != slash)
                quoting = false;
            continue;
        }
        if (quoting)
            continue;

        SectionNode sn{NoSection, i - quotes, 0, 0};
        int consumed = 0;
        switch (c.unicode()) {
        case 'h':
        case 'H':
        case 'm':
        case 's':
            if (timeLetters) {
                const ushort u = c.unicode();
                sn.type = u == 'h' ? Hour12Section
                        : u == 'H' ? Hour24Section
                        : u == 'm' ? MinuteSection : SecondSection;
                sn.count = consumed = repeatCount(newFormat, i, 2);
            }
            break;
        case 'z':
            if (timeLetters) {
                sn.type = MSecSection;
                sn.count = consumed = repeatCount(newFormat, i, 3) < 3 ? 1 : 3;
            }
            break;
        case 'a':
        case 'A':
            if (timeLetters) {
                const bool upper = c.unicode() == 'A';
                sn.type = AmPmSection;
                sn.count = upper ? 1 : 0;
                consumed = 1;
                if (i + 1 < newFormat.size()
                    && newFormat.at(i + 1).unicode() == (upper ? 'P' : 'p')) {
                    consumed = 2;
                }
            }
            break;
        case 'M':
            if (dateLetters) {
                sn.type = MonthSection;
                sn.count = consumed = repeatCount(newFormat, i, 4);
            }
            break;
        case 'd':
            if (dateLetters) {
                const int run = repeatCount(newFormat, i, 4);
                sn.type = run <= 2 ? DaySection
                        : run == 3 ? DayOfWeekSectionShort : DayOfWeekSectionLong;
                sn.count = consumed = run;
            }
            break;
        case 'y':
            if (dateLetters) {
                const int run = repeatCount(newFormat, i, 4);
                if (run == 4) {
                    sn.type = YearSection;
                    sn.count = consumed = 4;
                } else if (run >= 2) {
                    sn.type = YearSection2Digits;
                    sn.count = consumed = 2;
                }
            }
            break;
        default:
            break;
        }
        if (consumed == 0)
            continue;

        newSections.append(sn);
        const ZString run = newFormat.mid(runStart, i - runStart);
        newSeparators.append(lastQuote >= runStart ? unquote(run) : run);
        newDisplay |= sn.type;
        i += consumed - 1;
        runStart = i + 1;
    }

    if (newSections.isEmpty() && context == EditorContext)
        return false;

    if ((newDisplay & (Hour12Section | AmPmSection)) == Hour12Section) {
        for (int i = 0; i < newSections.size(); ++i) {
            if (newSections.at(i).type == Hour12Section)
                newSections[i].type = Hour24Section;
        }
    }

    if (runStart < newFormat.size()) {
        const ZString rest = newFormat.mid(runStart);
        newSeparators.append(lastQuote >= runStart ? unquote(rest) : rest);
    } else {
        newSeparators.append(ZString());
    }

    formatText = newFormat;
    separators = newSeparators;
    sections = newSections;
    displayedSections = newDisplay;
    lastNode.position = -1;
    return true;
}

const ZDateTimeParser::SectionNode &ZDateTimeParser::sectionNode(int index) const
{
    if (index == NoneIndex)
        return noneNode;
    if (index == FirstIndex)
        return firstNode;
    if (index == LastIndex)
        return lastNode;
    if (index >= 0 && index < sections.size())
        return sections.at(index);
    zWarning("ZDateTimeParser::sectionNode() Internal error (%d)", index);
    return noneNode;
}

ZDateTimeParser::Section ZDateTimeParser::sectionType(int index) const
{
    return sectionNode(index).type;
}

int ZDateTimeParser::sectionPos(int index) const
{
    return sectionPos(sectionNode(index));
}

int ZDateTimeParser::sectionPos(const SectionNode &sn) const
{
    switch (sn.type) {
    case FirstSection:
        return 0;
    case LastSection:
        return displayText().size() - 1;
    default:
        break;
    }
    if (sn.position == -1) {
        zWarning("ZDateTimeParser::sectionPos Internal error (%s)",
                 sectionName(sn.type).toLocal8Bit().constData());
        return -1;
    }
    return sn.position;
}

int ZDateTimeParser::sectionSize(int sectionIndex) const
{
    if (sectionIndex < 0)
        return 0;
    if (sectionIndex >= sections.size()) {
        zWarning("ZDateTimeParser::sectionSize Internal error (%d)", sectionIndex);
        return -1;
    }
    if (sectionIndex < sections.size() - 1) {
        return sectionPos(sectionIndex + 1) - sectionPos(sectionIndex)
               - separators.at(sectionIndex + 1).size();
    }

    // Zeros padded into earlier sections shift this one when the editor shows a text
    // other than the one last parsed.
    const int displayTextSize = displayText().size();
    int adjustment = 0;
    if (displayTextSize != lastText.size() && context == EditorContext && sections.size() > 1) {
        for (int i = 0; i < sectionIndex; ++i)
            adjustment += sections.at(i).addedZeroes;
    }
    return displayTextSize + adjustment - sectionPos(sectionIndex) - separators.last().size();
}

int ZDateTimeParser::sectionMaxSize(Section s, int count) const
{
    int months = 12;
    switch (s) {
    case NoSection:
    case FirstSection:
    case LastSection:
        return 0;
    case AmPmSection: {
        int size = 4;
        for (AmPm ap : {Am, Pm}) {
            for (Case cs : {Upper, Lower})
                size = std::min(size, getAmPmText(ap, cs).size());
        }
        return size;
    }
    case MSecSection:
        return 3;
    case SecondSection:
    case MinuteSection:
    case Hour12Section:
    case Hour24Section:
    case DaySection:
        return 2;
    case DayOfWeekSectionShort:
    case DayOfWeekSectionLong:
        months = 7;
        [[fallthrough]];
    case MonthSection: {
        if (count <= 2)
            return 2;
        const ZLocale l = locale();
        const ZLocale::FormatType format = count == 4 ? ZLocale::LongFormat : ZLocale::ShortFormat;
        int longest = 0;
        for (int i = 1; i <= months; ++i) {
            const int len = months == 12 ? l.monthName(i, format).size() : l.dayName(i, format).size();
            longest = std::max(longest, len);
        }
        return longest;
    }
    case YearSection:
        return 4;
    case YearSection2Digits:
        return 2;
    case InternalSection:
    case PopupSection:
    case TimeSections:
    case DateSections:
        zWarning("ZDateTimeParser::sectionMaxSize: Invalid section %s",
                 sectionName(s).toLatin1().constData());
        return -1;
    }
    return -1;
}

int ZDateTimeParser::sectionMaxSize(int index) const
{
    const SectionNode &sn = sectionNode(index);
    return sectionMaxSize(sn.type, sn.count);
}

ZString ZDateTimeParser::sectionText(const ZString &text, int sectionIndex, int offset) const
{
    const int size = sectionSize(sectionIndex);
    if (size <= 0 || offset < 0)
        return ZString();
    return text.mid(offset, size);
}

ZString ZDateTimeParser::sectionText(int sectionIndex) const
{
    const SectionNode &sn = sectionNode(sectionIndex);
    return sectionText(displayText(), sectionIndex, sn.position);
}

ZString ZDateTimeParser::sectionFormat(int index) const
{
    const SectionNode &sn = sectionNode(index);
    return sectionFormat(sn.type, sn.count);
}

ZString ZDateTimeParser::sectionFormat(Section s, int count) const
{
    char letter;
    switch (s) {
    case AmPmSection:
        return ZString::fromLatin1(count == 1 ? "AP" : "ap");
    case MSecSection: letter = 'z'; break;
    case SecondSection: letter = 's'; break;
    case MinuteSection: letter = 'm'; break;
    case Hour12Section: letter = 'h'; break;
    case Hour24Section: letter = 'H'; break;
    case DayOfWeekSectionLong:
    case DayOfWeekSectionShort:
    case DaySection: letter = 'd'; break;
    case MonthSection: letter = 'M'; break;
    case YearSection2Digits:
    case YearSection: letter = 'y'; break;
    default:
        zWarning("ZDateTimeParser::sectionFormat Internal error (%s)",
                 sectionName(s).toLocal8Bit().constData());
        return ZString();
    }
    return ZString(std::max(count, 0), ZChar(ushort(letter)));
}

ZDateTimeParser::FieldInfo ZDateTimeParser::fieldInfo(int index) const
{
    FieldInfo ret;
    const SectionNode &sn = sectionNode(index);
    switch (sn.type) {
    case MSecSection:
        ret |= FractionField;
        [[fallthrough]];
    case SecondSection:
    case MinuteSection:
    case Hour24Section:
    case Hour12Section:
    case YearSection2Digits:
        ret |= PartialField;
        [[fallthrough]];
    case YearSection:
        ret |= NumericField;
        if (sn.count != 1)
            ret |= FixedWidthField;
        break;
    case MonthSection:
    case DaySection:
        switch (sn.count) {
        case 2:
            ret |= FixedWidthField;
            [[fallthrough]];
        case 1:
            ret |= (NumericField | PartialField);
            break;
        default:
            break;
        }
        break;
    case DayOfWeekSectionShort:
    case DayOfWeekSectionLong:
        if (sn.count == 3)
            ret |= FixedWidthField;
        break;
    case AmPmSection:
        ret |= FixedWidthField;
        break;
    default:
        zWarning("ZDateTimeParser::fieldInfo Internal error 2 (%d %s %d)", index,
                 sectionName(sn.type).toLocal8Bit().constData(), sn.count);
        break;
    }
    return ret;
}

int ZDateTimeParser::absoluteMin(int index) const
{
    const SectionNode &sn = sectionNode(index);
    switch (sn.type) {
    case Hour24Section:
    case Hour12Section:
    case MinuteSection:
    case SecondSection:
    case MSecSection:
    case YearSection2Digits:
    case YearSection:
    case AmPmSection:
        return 0;
    case MonthSection:
    case DaySection:
    case DayOfWeekSectionShort:
    case DayOfWeekSectionLong:
        return 1;
    default:
        break;
    }
    zWarning("ZDateTimeParser::absoluteMin() Internal error (%s, %0x)",
             sectionName(sn.type).toLocal8Bit().constData(), unsigned(sn.type));
    return -1;
}

int ZDateTimeParser::absoluteMax(int index, const ZDateTime &value) const
{
    const SectionNode &sn = sectionNode(index);
    switch (sn.type) {
    case Hour24Section:
    case Hour12Section:
        return 23;
    case MinuteSection:
    case SecondSection:
        return 59;
    case MSecSection:
        return 999;
    case YearSection2Digits:
    case YearSection:
        return 9999;
    case MonthSection:
        return 12;
    case DaySection:
    case DayOfWeekSectionShort:
    case DayOfWeekSectionLong:
        return value.isValid() ? value.date().daysInMonth() : 31;
    case AmPmSection:
        return 1;
    default:
        break;
    }
    zWarning("ZDateTimeParser::absoluteMax() Internal error (%s)",
             sectionName(sn.type).toLocal8Bit().constData());
    return -1;
}

int ZDateTimeParser::maxChange(int index) const
{
    const SectionNode &sn = sectionNode(index);
    switch (sn.type) {
    case MSecSection: return 999;
    case SecondSection: return 59 * 1000;
    case MinuteSection: return 59 * 60 * 1000;
    // 59 hours, not 23: kept as the editors have always seen it.
    case Hour24Section:
    case Hour12Section: return 59 * 60 * 60 * 1000;
    case DayOfWeekSectionShort:
    case DayOfWeekSectionLong: return 7;
    case DaySection: return 30;
    case MonthSection: return 365 - 31;
    case YearSection: return 9999 * 365;
    case YearSection2Digits: return 100 * 365;
    default:
        break;
    }
    zWarning("ZDateTimeParser::maxChange() Internal error (%s)",
             sectionName(sn.type).toLocal8Bit().constData());
    return -1;
}

int ZDateTimeParser::getDigit(const ZDateTime &t, int index) const
{
    if (index < 0 || index >= sections.size()) {
        zWarning("ZDateTimeParser::getDigit() Internal error (%s %d)", valueText(t).constData(), index);
        return -1;
    }
    const SectionNode &node = sections.at(index);
    switch (node.type) {
    case Hour24Section:
    case Hour12Section:
        return t.time().hour();
    case MinuteSection:
        return t.time().minute();
    case SecondSection:
        return t.time().second();
    case MSecSection:
        return t.time().msec();
    case YearSection2Digits:
    case YearSection:
        return t.date().year();
    case MonthSection:
        return t.date().month();
    case DaySection:
    case DayOfWeekSectionShort:
    case DayOfWeekSectionLong:
        return t.date().day();
    case AmPmSection:
        return t.time().hour() > 11 ? 1 : 0;
    default:
        break;
    }
    zWarning("ZDateTimeParser::getDigit() Internal error 2 (%s %d)", valueText(t).constData(), index);
    return -1;
}

bool ZDateTimeParser::setDigit(ZDateTime &v, int index, int newVal) const
{
    if (index < 0 || index >= sections.size()) {
        zWarning("ZDateTimeParser::setDigit() Internal error (%s %d %d)", valueText(v).constData(),
                 index, newVal);
        return false;
    }
    const SectionNode &node = sections.at(index);

    int year = 0, month = 0, day = 0;
    v.date().getDate(&year, &month, &day);
    const ZTime time = v.time();
    int hour = time.hour();
    int minute = time.minute();
    int second = time.second();
    int msec = time.msec();

    switch (node.type) {
    case Hour24Section:
    case Hour12Section:
        hour = newVal;
        break;
    case MinuteSection:
        minute = newVal;
        break;
    case SecondSection:
        second = newVal;
        break;
    case MSecSection:
        msec = newVal;
        break;
    case YearSection2Digits:
    case YearSection:
        year = newVal;
        break;
    case MonthSection:
        month = newVal;
        break;
    case DaySection:
    case DayOfWeekSectionShort:
    case DayOfWeekSectionLong:
        if (newVal > 31)
            return false;
        day = newVal;
        break;
    case AmPmSection:
        hour = newVal == 0 ? hour % 12 : hour % 12 + 12;
        break;
    default:
        zWarning("ZDateTimeParser::setDigit() Internal error (%s)",
                 sectionName(node.type).toLocal8Bit().constData());
        break;
    }

    if (!(node.type & (DaySection | DayOfWeekSectionShort | DayOfWeekSectionLong))) {
        if (day < rememberedDay)
            day = rememberedDay;
        const int days = daysInMonth(year, month);
        if (days > 0 && day > days)
            day = days;
    }

    if (!ZDate::isValid(year, month, day) || !ZTime::isValid(hour, minute, second, msec))
        return false;
    v = ZDateTime(ZDate(year, month, day), ZTime(hour, minute, second, msec), timeSpec);
    return true;
}

ZString ZDateTimeParser::sectionName(int s)
{
    switch (s) {
    case AmPmSection: return ZString::fromLatin1("AmPmSection");
    case DaySection: return ZString::fromLatin1("DaySection");
    case DayOfWeekSectionShort: return ZString::fromLatin1("DayOfWeekSectionShort");
    case DayOfWeekSectionLong: return ZString::fromLatin1("DayOfWeekSectionLong");
    case Hour24Section: return ZString::fromLatin1("Hour24Section");
    case Hour12Section: return ZString::fromLatin1("Hour12Section");
    case MSecSection: return ZString::fromLatin1("MSecSection");
    case MinuteSection: return ZString::fromLatin1("MinuteSection");
    case MonthSection: return ZString::fromLatin1("MonthSection");
    case SecondSection: return ZString::fromLatin1("SecondSection");
    case YearSection: return ZString::fromLatin1("YearSection");
    case YearSection2Digits: return ZString::fromLatin1("YearSection2Digits");
    case NoSection: return ZString::fromLatin1("NoSection");
    case FirstSection: return ZString::fromLatin1("FirstSection");
    case LastSection: return ZString::fromLatin1("LastSection");
    default: return ZString::fromLatin1("Unknown section ") + ZString::number(s);
    }
}

ZString ZDateTimeParser::stateName(int s)
{
    switch (s) {
    case Invalid: return ZString::fromLatin1("Invalid");
    case Intermediate: return ZString::fromLatin1("Intermediate");
    case Acceptable: return ZString::fromLatin1("Acceptable");
    default: return ZString::fromLatin1("Unknown state ") + ZString::number(s);
    }
}
