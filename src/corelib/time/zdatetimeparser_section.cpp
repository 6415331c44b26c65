#include "corelib/time/zdatetimeparser_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/text/zbytearray.h"

#include <algorithm>

// Reading one section, matching names and AM/PM texts, and deciding whether the digits
// typed so far can still grow into a valid value.

int ZDateTimeParser::parseSection(const ZDateTime &currentValue, int sectionIndex, ZString &text,
                                  int &cursorPosition, int offset, State &state,
                                  int *usedptr) const
{
    state = Invalid;
    int num = 0;
    const SectionNode &sn = sectionNode(sectionIndex);
    if ((sn.type & InternalSection) == InternalSection) {
        zWarning("ZDateTimeParser::parseSection Internal error (%s %d)",
                 sectionName(sn.type).toLocal8Bit().constData(), sectionIndex);
        return -1;
    }

    const int maxSize = sectionMaxSize(sectionIndex);
    ZString sectionText = text.mid(offset, std::max(maxSize, 0));
    int used = 0;

    switch (sn.type) {
    case AmPmSection: {
        const int ampm = findAmPm(sectionText, sectionIndex, &used);
        switch (ampm) {
        case MatchAm:
        case MatchPm:
            state = Acceptable;
            num = ampm;
            break;
        case PrefixOfAm:
        case PrefixOfPm:
            state = Intermediate;
            num = ampm - 2;
            break;
        case PrefixOfBoth:
            state = Intermediate;
            num = 0;
            break;
        default:
            state = Invalid;
            break;
        }
        // The typed letters take the case of the AM/PM text.
        if (state != Invalid) {
            const int n = std::min(used, sectionText.size());
            text.replace(offset, n, sectionText.left(n));
        }
        break;
    }
    case MonthSection:
    case DayOfWeekSectionShort:
    case DayOfWeekSectionLong:
        if (sn.count >= 3) {
            const ZString lower = sectionText.toLower();
            if (sn.type == MonthSection) {
                const ZDate minDate = getMinimum().date();
                const int first = currentValue.date().year() == minDate.year() ? minDate.month() : 1;
                num = findMonth(lower, first, sectionIndex, &sectionText, &used);
            } else {
                num = findDay(lower, 1, sectionIndex, &sectionText, &used);
            }

            if (num != -1) {
                state = used == sectionText.size() ? Acceptable : Intermediate;
                const int n = std::min(used, sectionText.size());
                text.replace(offset, n, sectionText.left(n));
            } else {
                state = Intermediate;
            }
            break;
        }
        [[fallthrough]];
    case DaySection:
    case YearSection:
    case YearSection2Digits:
    case Hour12Section:
    case Hour24Section:
    case MinuteSection:
    case SecondSection:
    case MSecSection: {
        if (sectionText.isEmpty()) {
            num = 0;
            used = 0;
            state = Intermediate;
            break;
        }
        // Digits read with the default locale, not the parser's: kept so that editors that
        // override locale() read digits as before.
        const ZLocale loc;
        const int absMax = absoluteMax(sectionIndex);
        int candidate = sectionText.size();
        for (int i = 0; i < sectionText.size(); ++i) {
            if (sectionText.at(i).isSpace()) {
                candidate = i;
                break;
            }
        }
        candidate = std::min(candidate, maxSize);

        int last = -1;
        ZString digits;
        for (int len = candidate; len >= 1; --len) {
            digits = sectionText.left(len);
            bool ok = false;
            int value = int(loc.toUInt(digits, &ok));
            if (ok && sn.type == Hour12Section) {
                if (value > 12)
                    ok = false;
                else if (value == 12)
                    value = 0;
            }
            if (ok && value >= 0 && value <= absMax) {
                last = value;
                used = len;
                break;
            }
        }

        if (last == -1) {
            // The user typed the next separator early.
            const ZString &next = separators.at(sectionIndex + 1);
            if (!next.isEmpty() && next.at(0) == sectionText.at(0)) {
                used = 0;
                state = Intermediate;
            } else {
                state = Invalid;
            }
            break;
        }

        num = last;
        const FieldInfo fi = fieldInfo(sectionIndex);
        const bool complete = used == maxSize;
        if (!complete && (fi & FractionField)) {
            for (int i = used; i < maxSize; ++i)
                num *= 10;
        }
        const int absMin = absoluteMin(sectionIndex);
        if (num < absMin) {
            state = complete ? Invalid : Intermediate;
        } else if (num > absMax) {
            state = Intermediate;
        } else if (!complete
                   && (fi & (NumericField | FixedWidthField)) == (NumericField | FixedWidthField)) {
            if (skipToNextSection(sectionIndex, currentValue, digits)) {
                state = Acceptable;
                const int missingZeroes = maxSize - used;
                text.insert(offset, ZString(missingZeroes, ZChar(ushort('0'))));
                used = maxSize;
                cursorPosition += missingZeroes;
                ++sections[sectionIndex].addedZeroes;
            } else {
                state = Intermediate;
            }
        } else {
            state = Acceptable;
        }
        break;
    }
    default:
        zWarning("ZDateTimeParser::parseSection Internal error (%s %d)",
                 sectionName(sn.type).toLocal8Bit().constData(), sectionIndex);
        return -1;
    }

    if (usedptr)
        *usedptr = used;
    return state != Invalid ? num : -1;
}

// Shared by findMonth and findDay. In the editor a name that agrees with the typed text
// over the shorter length wins at once; otherwise the longest agreeing start is the best
// partial match (ties keep the earlier name).
int ZDateTimeParser::findName(const ZString &str, int first, int last, int sectionIndex, bool month,
                              ZString *name, int *used) const
{
    if (str.isEmpty()) {
        if (used)
            *used = 0;
        return -1;
    }
    const SectionNode &sn = sectionNode(sectionIndex);
    ZLocale::FormatType format;
    if (month)
        format = sn.count == 3 ? ZLocale::ShortFormat : ZLocale::LongFormat;
    else
        format = sn.count == 4 ? ZLocale::LongFormat : ZLocale::ShortFormat;
    const ZLocale l = locale();
    auto nameOf = [&](int i) { return month ? l.monthName(i, format) : l.dayName(i, format); };

    int bestMatch = -1;
    int bestCount = 0;
    for (int i = std::max(first, 1); i <= last; ++i) {
        const ZString spelled = nameOf(i);
        const ZString lower = spelled.toLower();
        if (str.startsWith(lower)) {
            if (used)
                *used = lower.size();
            if (name)
                *name = spelled;
            return i;
        }
        if (context == StringContext)
            continue;

        const int limit = std::min(str.size(), lower.size());
        bool agree = true;
        for (int j = 0; j < limit; ++j) {
            if (str.at(j) != lower.at(j) && (month || !str.at(j).isSpace())) {
                agree = false;
                if (j > bestCount) {
                    bestMatch = i;
                    bestCount = j;
                }
                break;
            }
        }
        if (agree) {
            if (used)
                *used = limit;
            if (name)
                *name = spelled;
            return i;
        }
    }
    if (name && bestMatch != -1)
        *name = nameOf(bestMatch);
    if (used)
        *used = bestCount;
    return bestMatch;
}

int ZDateTimeParser::findMonth(const ZString &str, int monthStart, int sectionIndex,
                               ZString *monthName, int *used) const
{
    if (sectionNode(sectionIndex).type != MonthSection) {
        zWarning("ZDateTimeParser::findMonth Internal error");
        return -1;
    }
    return findName(str, monthStart, 12, sectionIndex, true, monthName, used);
}

int ZDateTimeParser::findDay(const ZString &str, int dayStart, int sectionIndex, ZString *dayName,
                             int *used) const
{
    const Section type = sectionNode(sectionIndex).type;
    if (!(type & (DaySection | DayOfWeekSectionShort | DayOfWeekSectionLong))) {
        zWarning("ZDateTimeParser::findDay Internal error");
        return -1;
    }
    return findName(str, dayStart, 7, sectionIndex, false, dayName, used);
}

int ZDateTimeParser::findAmPm(ZString &str, int sectionIndex, int *used) const
{
    const SectionNode &sn = sectionNode(sectionIndex);
    if (sn.type != AmPmSection) {
        zWarning("ZDateTimeParser::findAmPm Internal error");
        return MatchNone;
    }
    if (used)
        *used = str.size();
    if (str.trimmed().isEmpty())
        return PrefixOfBoth;

    const ZChar space(ushort(' '));
    const int size = sectionMaxSize(sectionIndex);
    const Case cs = sn.count == 1 ? Upper : Lower;
    ZString candidates[2] = {getAmPmText(Am, cs), getAmPmText(Pm, cs)};
    for (ZString &c : candidates)
        c.truncate(std::max(size, 0));

    if (str.startsWith(candidates[Am], Zo::CaseInsensitive)) {
        str = candidates[Am];
        return MatchAm;
    }
    if (str.startsWith(candidates[Pm], Zo::CaseInsensitive)) {
        str = candidates[Pm];
        return MatchPm;
    }
    if (context == StringContext || (!str.contains(space) && str.size() >= size))
        return MatchNone;

    // Each typed letter must be found in a candidate, each candidate letter serving once;
    // the order of the letters does not matter.
    bool broken[2] = {false, false};
    for (int i = 0; i < size && i < str.size(); ++i) {
        if (str.at(i) == space)
            continue;
        for (int j = 0; j < 2; ++j) {
            if (broken[j])
                continue;
            const ZChar c = str.at(i);
            int index = candidates[j].indexOf(c);
            if (index == -1) {
                if (c.isUpper())
                    index = candidates[j].indexOf(c.toLower());
                else if (c.isLower())
                    index = candidates[j].indexOf(c.toUpper());
                if (index != -1)
                    str[i] = candidates[j].at(index);
            }
            if (index == -1) {
                broken[j] = true;
                if (broken[Am] && broken[Pm])
                    return MatchNone;
                continue;
            }
            candidates[j].remove(index, 1);
        }
    }
    if (!broken[Am] && !broken[Pm])
        return PrefixOfBoth;
    return broken[Am] ? PrefixOfPm : PrefixOfAm;
}

bool ZDateTimeParser::potentialValue(const ZString &str, int min, int max, int sectionIndex,
                                     const ZDateTime &currentValue, int insert) const
{
    if (str.isEmpty())
        return true;
    const int size = sectionMaxSize(sectionIndex);
    const ZLocale l = locale();
    bool ok = false;
    zint64 value = l.toUInt(str, &ok);
    if (!ok)
        value = 0;
    int century = 0;
    if (sectionType(sectionIndex) == YearSection2Digits) {
        const int year = currentValue.date().year();
        century = year - year % 100;
        value += century;
    }

    if (value >= min && value <= max && str.size() == size)
        return true;
    if (value > max)
        return false;
    if (str.size() == size && value < min)
        return false;
    if (str.size() > size)
        return false;

    // A text that no appended digit makes readable (a letter, an inner space) reads as 0
    // however it is completed; enumerating its completions would take ten to the power of
    // the missing length.
    if (!ok) {
        bool readable = false;
        l.toUInt(str + ZChar(ushort('1')), &readable);
        if (!readable)
            return century >= min && century <= max;
    }

    const int maxLen = size - str.size();
    if (maxLen <= 0)
        return false;
    for (int d = 0; d < 10; ++d) {
        const ZChar digit(ushort('0' + d));
        if (potentialValue(str + digit, min, max, sectionIndex, currentValue, insert))
            return true;
        if (insert >= 0 && insert <= str.size()) {
            ZString inserted = str;
            inserted.insert(insert, digit);
            if (potentialValue(inserted, min, max, sectionIndex, currentValue, insert))
                return true;
        }
    }
    return false;
}

bool ZDateTimeParser::skipToNextSection(int sectionIndex, const ZDateTime &current,
                                        const ZString &text) const
{
    const SectionNode &node = sectionNode(sectionIndex);
    const ZDateTime minimum = getMinimum();
    const ZDateTime maximum = getMaximum();
    Z_ASSERT(current >= minimum && current <= maximum);
    Z_ASSERT(text.size() < sectionMaxSize(sectionIndex));

    int low = absoluteMin(sectionIndex);
    int high = absoluteMax(sectionIndex, current);
    ZDateTime probe = current;
    setDigit(probe, sectionIndex, low);
    if (probe < minimum)
        low = getDigit(minimum, sectionIndex);
    setDigit(probe, sectionIndex, high);
    if (probe > maximum)
        high = getDigit(maximum, sectionIndex);

    int insert = cursorPosition() - node.position;
    if (insert < 0 || insert >= text.size())
        insert = -1;
    return !potentialValue(text, low, high, sectionIndex, current, insert);
}
