#include "corelib/time/zdatetimeparser_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/text/zbytearray.h"

#include <algorithm>

// Reading a whole text: the walk over sections and separators, reconciling the fields,
// and the range analysis that decides whether input before the minimum can still grow
// into an acceptable value.

namespace {

constexpr zint64 MaximumJulianDay = 4642999; // 7999-12-31

bool textAt(const ZString &text, int pos, const ZString &expected)
{
    if (pos < 0 || pos + expected.size() > text.size())
        return false;
    for (int i = 0; i < expected.size(); ++i) {
        if (text.at(pos + i) != expected.at(i))
            return false;
    }
    return true;
}

// Replaces only a span that lies within the text: a derived editor's displayText may not
// match the text being parsed.
void replaceSpan(ZString &text, int pos, int len, const ZString &with)
{
    if (pos < 0 || len < 0 || pos > text.size() || len > text.size() - pos)
        return;
    text.replace(pos, len, with);
}

} // namespace

ZDateTimeParser::StateNode ZDateTimeParser::parse(ZString &input, int &cursorPosition,
                                                  const ZDateTime &currentValue, bool fixup) const
{
    const ZDateTime minimum = getMinimum();
    const ZDateTime maximum = getMaximum();

    State state = Acceptable;
    ZDateTime newValue;
    int pos = 0;
    bool conflicts = false;
    const int sectionCount = sections.size();

    const ZDate currentDate = currentValue.date();
    const ZTime currentTime = currentValue.time();
    int year = 0, month = 0, day = 0;
    currentDate.getDate(&year, &month, &day);
    int year2digits = year % 100;
    int hour = currentTime.hour();
    int hour12 = -1;
    int minute = currentTime.minute();
    int second = currentTime.second();
    int msec = currentTime.msec();
    int dayOfWeek = currentDate.dayOfWeek();
    int ampm = -1;
    Sections isSet;

    for (int index = 0; state != Invalid && index < sectionCount; ++index) {
        const ZString &separator = separators.at(index);
        if (!textAt(input, pos, separator)) {
            state = Invalid;
            break;
        }
        pos += separator.size();
        sections[index].position = pos;
        const SectionNode sn = sections.at(index);

        State sectionState = Invalid;
        int used = 0;
        int num = parseSection(currentValue, index, input, cursorPosition, pos, sectionState, &used);

        if (fixup && sectionState == Intermediate && used < sn.count) {
            const FieldInfo fi = fieldInfo(index);
            if ((fi & (NumericField | FixedWidthField)) == (NumericField | FixedWidthField)) {
                const ZString padded = ZString::number(num).rightJustified(sn.count, ZChar(ushort('0')));
                replaceSpan(input, pos, used, padded);
                used = sn.count;
            }
        }
        pos += std::max(0, used);
        state = std::min(state, sectionState);
        if (state == Intermediate && context == StringContext) {
            state = Invalid;
            break;
        }
        if (state == Invalid)
            break;

        int *field = nullptr;
        switch (sn.type) {
        case Hour24Section: field = &hour; break;
        case Hour12Section: field = &hour12; break;
        case MinuteSection: field = &minute; break;
        case SecondSection: field = &second; break;
        case MSecSection: field = &msec; break;
        case YearSection: field = &year; break;
        case YearSection2Digits: field = &year2digits; break;
        case MonthSection: field = &month; break;
        case DayOfWeekSectionShort:
        case DayOfWeekSectionLong: field = &dayOfWeek; break;
        case DaySection:
            field = &day;
            num = std::max(1, num);
            break;
        case AmPmSection: field = &ampm; break;
        default:
            zWarning("ZDateTimeParser::parse Internal error (%s)",
                     sectionName(sn.type).toLocal8Bit().constData());
            zWarning("ZDateTimeParser::parse Internal error 2");
            return StateNode();
        }

        if ((isSet & sn.type) && *field != num) {
            conflicts = true;
            if (index != currentSection || num == -1)
                continue;
        }
        if (num != -1)
            *field = num;
        isSet |= sn.type;
    }

    if (state != Invalid
        && (pos + separators.last().size() != input.size() || !textAt(input, pos, separators.last()))) {
        state = Invalid;
    }

    if (state != Invalid && valueType != ZVariant::Time) {
        if (year % 100 != year2digits) {
            const int years = isSet & (YearSection2Digits | YearSection);
            if (years == YearSection2Digits) {
                year = (year / 100) * 100 + year2digits;
            } else if (years == (YearSection2Digits | YearSection)) {
                conflicts = true;
                if (sectionType(currentSection) == YearSection2Digits)
                    year = (year / 100) * 100 + year2digits;
            }
        }

        const ZDate date(year, month, day);
        const int diff = dayOfWeek - date.dayOfWeek();
        if (diff != 0 && state == Acceptable
            && (isSet & (DayOfWeekSectionShort | DayOfWeekSectionLong))) {
            // Keep any conflict found before: a weekday that moves the day does not settle
            // two disagreeing years.
            if (isSet & DaySection)
                conflicts = true;
            const Section current = sectionType(currentSection);
            if ((current & (DayOfWeekSectionShort | DayOfWeekSectionLong)) || currentSection == -1) {
                day += diff;
                if (day <= 0)
                    day += 7;
                else if (day > date.daysInMonth())
                    day -= 7;
            }
        }

        bool needFixDay = false;
        if (sectionType(currentSection) & (DaySection | DayOfWeekSectionShort | DayOfWeekSectionLong)) {
            rememberedDay = day;
        } else if (rememberedDay > day) {
            day = rememberedDay;
            needFixDay = true;
        }

        if (!ZDate::isValid(year, month, day)) {
            if (day < 32)
                rememberedDay = day;
            if (day > 28 && ZDate::isValid(year, month, 1))
                needFixDay = true;
        }

        if (needFixDay) {
            if (context == StringContext) {
                state = Invalid;
            } else if (state == Acceptable && clampDay) {
                const ZDate first(year, month, 1);
                day = std::min(day, first.isValid() ? first.daysInMonth() : day);
                // Right to left, so that a weekday name of another length does not move
                // the sections still to be rewritten.
                const ZLocale loc = locale();
                for (int i = sectionCount - 1; i >= 0; --i) {
                    const SectionNode &sn = sections.at(i);
                    if (sn.type & DaySection) {
                        replaceSpan(input, sectionPos(sn), sectionSize(i), loc.toString(day));
                    } else if (sn.type & (DayOfWeekSectionShort | DayOfWeekSectionLong)) {
                        const ZLocale::FormatType format = sn.type == DayOfWeekSectionShort
                                                               ? ZLocale::ShortFormat
                                                               : ZLocale::LongFormat;
                        replaceSpan(input, sectionPos(sn), sectionSize(i),
                                    loc.dayName(ZDate(year, month, day).dayOfWeek(), format));
                    }
                }
            } else if (state > Intermediate) {
                state = Intermediate;
            }
        }
    }

    if (state != Invalid && valueType != ZVariant::Date) {
        if (isSet & Hour12Section) {
            const bool hasHour = isSet & Hour24Section;
            if (ampm == -1)
                ampm = hasHour && hour > 11 ? 1 : 0;
            hour12 = ampm == 0 ? hour12 % 12 : hour12 % 12 + 12;
            if (!hasHour)
                hour = hour12;
            else if (hour != hour12)
                conflicts = true;
        } else if (ampm != -1) {
            if (!(isSet & Hour24Section))
                hour = 12 * ampm;
            else if ((ampm == 0) != (hour < 12))
                conflicts = true;
        }
    }

    if (state != Invalid)
        newValue = ZDateTime(ZDate(year, month, day), ZTime(hour, minute, second, msec), timeSpec);

    if (newValue.isValid()) {
        if (context != EditorContext) {
            if (newValue.date().toJulianDay() > MaximumJulianDay)
                state = Invalid;
        } else if (state != Invalid && newValue < minimum) {
            state = rangeVerdict(input, cursorPosition, newValue, minimum, maximum);
        } else if (newValue > maximum) {
            state = Invalid;
        }
    }

    StateNode node;
    node.text = input;
    node.state = state;
    node.conflicts = conflicts;
    node.value = newValue.toTimeSpec(timeSpec);
    lastText = input;
    return node;
}

// The value lies before the minimum: can typing more bring it into range? The first
// section that can tell decides; with no verdict the text stays Invalid.
ZDateTimeParser::State ZDateTimeParser::rangeVerdict(const ZString &input, int cursorPosition,
                                                     const ZDateTime &value,
                                                     const ZDateTime &minimum,
                                                     const ZDateTime &maximum) const
{
    const ZChar space(ushort(' '));
    for (int i = 0; i < sections.size(); ++i) {
        const SectionNode &sn = sections.at(i);
        ZString t = sectionText(input, i, sn.position).toLower();
        const bool numericOnly =
            (int(fieldInfo(i)) & (NumericField | FixedWidthField)) == NumericField;
        if (!((t.size() < sectionMaxSize(i) && !numericOnly) || t.contains(space)))
            continue;

        switch (sn.type) {
        case AmPmSection:
            switch (findAmPm(t, i)) {
            case MatchAm:
            case MatchPm:
                return Acceptable;
            case MatchNone:
                return Invalid;
            default: {
                const ZDateTime moved = value.addSecs(12 * 60 * 60);
                if (moved >= minimum && moved <= maximum)
                    return Intermediate;
                break;
            }
            }
            continue;
        case MonthSection:
            if (sn.count >= 3) {
                const int valueMonth = value.date().month();
                int m = valueMonth;
                while ((m = findMonth(t, m + 1, i)) != -1) {
                    const ZDateTime moved = value.addMonths(m - valueMonth);
                    if (moved >= minimum && moved <= maximum)
                        return Intermediate;
                }
                continue;
            }
            break;
        default:
            break;
        }

        zint64 toMin;
        zint64 toMax;
        if (sn.type & TimeSections) {
            if (value.daysTo(minimum) != 0)
                continue;
            const ZTime time = value.time();
            toMin = time.msecsTo(minimum.time());
            toMax = value.daysTo(maximum) > 0 ? -1 : time.msecsTo(maximum.time());
        } else {
            toMin = value.daysTo(minimum);
            toMax = value.daysTo(maximum);
        }
        const int change = maxChange(i);
        if (toMin > change)
            return Invalid;
        if (toMax > change)
            toMax = -1;

        const int low = getDigit(minimum, i);
        if (low == -1) {
            zWarning("ZDateTimeParser::parse Internal error 4 (%s)",
                     sectionName(sn.type).toLocal8Bit().constData());
            return Invalid;
        }
        const int high = toMax != -1 ? getDigit(maximum, i) : absoluteMax(i, value);
        int insert = cursorPosition - sn.position;
        if (insert < 0 || insert >= t.size())
            insert = -1;
        return potentialValue(t.simplified(), low, high, i, value, insert) ? Intermediate : Invalid;
    }
    return Invalid;
}

bool ZDateTimeParser::fromString(const ZString &text, ZDate *date, ZTime *time) const
{
    const ZDateTime defaultValue(ZDate(1900, 1, 1), ZTime(0, 0, 0, 0), Zo::LocalTime);
    ZString copy = text;
    int cursor = -1;
    const StateNode result = parse(copy, cursor, defaultValue, false);
    if (result.state != Acceptable || result.conflicts)
        return false;

    if (time) {
        const ZTime t = result.value.time();
        if (!t.isValid())
            return false;
        *time = t;
    }
    if (date) {
        const ZDate d = result.value.date();
        if (!d.isValid())
            return false;
        *date = d;
    }
    return true;
}
