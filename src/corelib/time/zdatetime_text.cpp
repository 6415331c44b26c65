// Text forms of ZDate, ZTime and ZDateTime: the framework's own form, ISO 8601, RFC 2822, the
// locale forms and patterns.

#include "corelib/time/zdatetime.h"

#include "corelib/kernel/zvariant.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zregexp.h"
#include "corelib/text/zstringlist.h"
#include "corelib/time/zdatetime_p.h"
#include "corelib/time/zdatetimeparser_p.h"

#include <cmath>

namespace {

const char *const englishMonths[12] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

ZString pad2(int n)
{
    return ZString::number(n).rightJustified(2, ZLatin1Char('0'));
}

ZString formatOffsetText(Zo::DateFormat form, int offset)
{
    const ZString sign = offset < 0 ? ZString::fromLatin1("-") : ZString::fromLatin1("+");
    const int magnitude = offset < 0 ? -offset : offset;
    const ZString pattern = form == Zo::ISODate ? ZString::fromLatin1("%1%2:%3") : ZString::fromLatin1("%1%2%3");
    return pattern.arg(sign, pad2(magnitude / 3600), pad2((magnitude / 60) % 60));
}

// Seconds east of UTC; ok is false (and the result 0) for anything but ±hh[:]mm.
int parseOffsetText(const ZString &text, bool *ok)
{
    *ok = false;
    const int size = text.size();
    if (size < 2 || size > 6)
        return 0;
    const ZChar signChar = text.at(0);
    if (signChar != ZLatin1Char('+') && signChar != ZLatin1Char('-'))
        return 0;
    ZStringList parts = text.mid(1).split(ZLatin1Char(':'));
    if (parts.size() == 1) {
        const ZString whole = parts.at(0);
        parts.clear();
        parts.append(whole.left(2));
        parts.append(whole.mid(2));
    }
    bool okHours = false;
    bool okMinutes = false;
    const int hours = parts.at(0).toInt(&okHours);
    const int minutes = parts.at(1).toInt(&okMinutes);
    if (!okHours || !okMinutes || minutes < 0 || minutes > 59)
        return 0;
    *ok = true;
    const int seconds = (hours * 60 + minutes) * 60;
    return signChar == ZLatin1Char('-') ? -seconds : seconds;
}

// Rounds halves upward and caps at 999 so a long fraction never spills into the next second.
int roundedMSecs(double value)
{
    const int ms = int(std::floor(value + 0.5));
    return ms > 999 ? 999 : ms;
}

ZTime parseIsoTime(const ZString &text, Zo::DateFormat form, bool *isMidnight24)
{
    if (isMidnight24)
        *isMidnight24 = false;
    const int size = text.size();
    if (size < 5)
        return ZTime();
    bool ok = false;
    const int hour = text.mid(0, 2).toInt(&ok);
    if (!ok)
        return ZTime();
    const int minute = text.mid(3, 2).toInt(&ok);
    if (!ok)
        return ZTime();
    int second = 0;
    int msec = 0;
    if (size > 5) {
        const ZChar sep = text.at(5);
        if (sep == ZLatin1Char(',') || sep == ZLatin1Char('.')) {
            // A decimal fraction of the minute.
            if (form == Zo::TextDate)
                return ZTime();
            const ZString digits = text.mid(6, 5);
            const long value = digits.toLong(&ok);
            if (!ok)
                return ZTime();
            const float fraction = float(double(value) / std::pow(10.0, digits.size()));
            const float secondsWithFraction = fraction * 60.0f;
            second = int(std::floor(secondsWithFraction));
            msec = roundedMSecs(double(secondsWithFraction - float(second)) * 1000.0);
        } else {
            second = text.mid(6, 2).toInt(&ok);
            if (!ok)
                return ZTime();
            if (size > 8 && (text.at(8) == ZLatin1Char(',') || text.at(8) == ZLatin1Char('.'))) {
                const ZString digits = text.mid(9, 4);
                if (!digits.isEmpty()) {
                    const int value = digits.toInt(&ok);
                    if (!ok)
                        return ZTime();
                    msec = roundedMSecs(double(value) / std::pow(10.0, digits.size()) * 1000.0);
                }
            }
        }
    }
    if (form == Zo::ISODate && hour == 24 && minute == 0 && second == 0 && msec == 0) {
        if (isMidnight24) {
            *isMidnight24 = true;
            return ZTime(0, 0);
        }
        return ZTime(0, 0);
    }
    return ZTime(hour, minute, second, msec);
}

int englishMonthNumber(const ZString &text)
{
    for (int i = 0; i < 12; ++i) {
        if (text == ZLatin1String(englishMonths[i]))
            return i + 1;
    }
    return -1;
}

int shortMonthNumber(const ZString &text)
{
    const int english = englishMonthNumber(text);
    if (english != -1)
        return english;
    for (int i = 1; i <= 12; ++i) {
        if (text == ZDate::shortMonthName(i))
            return i;
    }
    return -1;
}

int capInt(const ZString &s)
{
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v : -1;
}

void parseRfc2822(const ZString &text, ZDate *date, ZTime *time, int *offset)
{
    int day = -1, month = -1, year = -1;
    int hour = -1, minute = -1, second = -1;
    int offsetHours = 0, offsetMinutes = 0;
    bool positive = false;

    ZRegExp rfc(ZString::fromLatin1("^(?:[A-Z][a-z]+,)?[ \\t]*(\\d{1,2})[ \\t]+([A-Z][a-z]+)[ \\t]+(\\d\\d\\d\\d)"
                               "(?:[ \\t]+(\\d\\d):(\\d\\d)(?::(\\d\\d))?)?[ \\t]*"
                               "(?:([+-])(\\d\\d)(\\d\\d))?"));
    ZRegExp older(ZString::fromLatin1("^[A-Z][a-z]+[ \\t]+([A-Z][a-z]+)[ \\t]+(\\d\\d)"
                                 "(?:[ \\t]+(\\d\\d):(\\d\\d):(\\d\\d))?[ \\t]+(\\d\\d\\d\\d)[ \\t]*"
                                 "(?:([+-])(\\d\\d)(\\d\\d))?"));
    // Capture numbers of day, month, year, hour, minute, second, sign, offset hours and minutes.
    static const int rfcCaps[9] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    static const int olderCaps[9] = { 2, 1, 6, 3, 4, 5, 7, 8, 9 };
    const ZRegExp *rx = nullptr;
    const int *caps = nullptr;
    if (rfc.indexIn(text) == 0) {
        rx = &rfc;
        caps = rfcCaps;
    } else if (older.indexIn(text) == 0) {
        rx = &older;
        caps = olderCaps;
    }
    if (rx) {
        if (date) {
            day = capInt(rx->cap(caps[0]));
            month = englishMonthNumber(rx->cap(caps[1]));
            year = capInt(rx->cap(caps[2]));
        }
        if (time) {
            if (!rx->cap(caps[3]).isEmpty()) {
                hour = capInt(rx->cap(caps[3]));
                minute = capInt(rx->cap(caps[4]));
                const ZString secondText = rx->cap(caps[5]);
                second = secondText.isEmpty() ? 0 : capInt(secondText);
            }
            positive = rx->cap(caps[6]) == ZLatin1String("+");
            offsetHours = rx->cap(caps[7]).toInt();
            offsetMinutes = rx->cap(caps[8]).toInt();
        }
        if (offset)
            *offset = (offsetHours * 60 + offsetMinutes) * (positive ? 60 : -60);
    }
    if (date)
        *date = ZDate(year, month, day);
    if (time)
        *time = (hour < 0 || minute < 0 || second < 0) ? ZTime() : ZTime(hour, minute, second);
}

ZString timeText(const ZTime &time)
{
    return ZString::fromLatin1("%1:%2:%3").arg(pad2(time.hour()), pad2(time.minute()), pad2(time.second()));
}

ZString isoDateText(const ZDate &date)
{
    const int year = date.year();
    if (year < 0 || year > 9999)
        return ZString();
    return ZString::fromLatin1("%1-%2-%3").arg(ZString::number(year).rightJustified(4, ZLatin1Char('0')),
                                          pad2(date.month()), pad2(date.day()));
}

ZString textDateText(const ZDate &date)
{
    return ZString::fromLatin1("%1 %2 %3 %4").arg(ZDate::shortDayName(date.dayOfWeek()),
                                             ZDate::shortMonthName(date.month()),
                                             ZString::number(date.day()), ZString::number(date.year()));
}

ZLocale localeFor(Zo::DateFormat format)
{
    switch (format) {
    case Zo::SystemLocaleDate:
    case Zo::SystemLocaleShortDate:
    case Zo::SystemLocaleLongDate:
        return ZLocale::system();
    default:
        return ZLocale();
    }
}

ZLocale::FormatType formatTypeFor(Zo::DateFormat format)
{
    return (format == Zo::SystemLocaleLongDate || format == Zo::DefaultLocaleLongDate)
               ? ZLocale::LongFormat : ZLocale::ShortFormat;
}

bool isLocaleForm(Zo::DateFormat format)
{
    return format >= Zo::SystemLocaleDate && format <= Zo::DefaultLocaleLongDate;
}

// Runs the pattern parser; false when the pattern or the text is rejected.
bool parseByPattern(const ZString &string, const ZString &format, ZVariant::Type type, ZDate *date,
                    ZTime *time)
{
    ZDateTimeParser parser(type, ZDateTimeParser::StringContext);
    return parser.parseFormat(format) && parser.fromString(string, date, time);
}

} // namespace

// --- names ---

ZString ZDate::shortMonthName(int month, MonthNameType type)
{
    if (month < 1 || month > 12)
        return ZString();
    switch (type) {
    case NameInDate:
        return ZLocale::system().monthName(month, ZLocale::ShortFormat);
    case StandaloneName:
        return ZLocale::system().standaloneMonthName(month, ZLocale::ShortFormat);
    }
    return ZString();
}

ZString ZDate::longMonthName(int month, MonthNameType type)
{
    if (month < 1 || month > 12)
        return ZString();
    switch (type) {
    case NameInDate:
        return ZLocale::system().monthName(month, ZLocale::LongFormat);
    case StandaloneName:
        return ZLocale::system().standaloneMonthName(month, ZLocale::LongFormat);
    }
    return ZString();
}

ZString ZDate::shortDayName(int weekday, MonthNameType type)
{
    if (weekday < 1 || weekday > 7)
        return ZString();
    switch (type) {
    case NameInDate:
        return ZLocale::system().dayName(weekday, ZLocale::ShortFormat);
    case StandaloneName:
        return ZLocale::system().standaloneDayName(weekday, ZLocale::ShortFormat);
    }
    return ZString();
}

ZString ZDate::longDayName(int weekday, MonthNameType type)
{
    if (weekday < 1 || weekday > 7)
        return ZString();
    if (type == StandaloneName)
        return ZLocale::system().standaloneDayName(weekday, ZLocale::LongFormat);
    return ZLocale::system().dayName(weekday, ZLocale::LongFormat);
}

// --- ZDate ---

ZString ZDate::toString(Zo::DateFormat format) const
{
    if (!isValid())
        return ZString();
    if (isLocaleForm(format))
        return localeFor(format).toString(*this, formatTypeFor(format));
    switch (format) {
    case Zo::ISODate:
        return isoDateText(*this);
    case Zo::RFC2822Date:
        return ZLocale::c().toString(*this, ZString::fromLatin1("dd MMM yyyy"));
    default:
        return textDateText(*this);
    }
}

ZString ZDate::toString(const ZString &format) const
{
    return ZLocale::system().toString(*this, format);
}

ZDate ZDate::fromString(const ZString &string, Zo::DateFormat format)
{
    if (string.isEmpty())
        return ZDate();
    if (isLocaleForm(format))
        return localeFor(format).toDate(string, formatTypeFor(format));
    switch (format) {
    case Zo::RFC2822Date: {
        ZDate date;
        parseRfc2822(string, &date, nullptr, nullptr);
        return date;
    }
    case Zo::ISODate: {
        const int size = string.size();
        if (size < 10 || string.at(4).isDigit() || string.at(7).isDigit()
            || (size > 10 && string.at(10).isDigit())) {
            return ZDate();
        }
        bool ok = false;
        const int year = string.mid(0, 4).toInt(&ok);
        if (!ok || year < 1 || year > 9999)
            return ZDate();
        const int month = string.mid(5, 2).toInt(&ok);
        if (!ok)
            return ZDate();
        const int day = string.mid(8, 2).toInt(&ok);
        if (!ok)
            return ZDate();
        return ZDate(year, month, day);
    }
    default: {
        const ZStringList parts = string.split(ZLatin1Char(' '), ZString::DropEmptySegments);
        if (parts.size() != 4)
            return ZDate();
        int month = englishMonthNumber(parts.at(1));
        if (month == -1) {
            for (int i = 1; i <= 12; ++i) {
                if (parts.at(1) == shortMonthName(i)) {
                    month = i;
                    break;
                }
            }
        }
        if (month == -1)
            return ZDate();
        bool ok = false;
        const int year = parts.at(3).toInt(&ok);
        if (!ok)
            return ZDate();
        return ZDate(year, month, parts.at(2).toInt());
    }
    }
}

ZDate ZDate::fromString(const ZString &string, const ZString &format)
{
    ZDate date;
    if (!parseByPattern(string, format, ZVariant::Date, &date, nullptr))
        return ZDate();
    return date;
}

// --- ZTime ---

ZString ZTime::toString(Zo::DateFormat format) const
{
    if (!isValid())
        return ZString();
    if (isLocaleForm(format))
        return localeFor(format).toString(*this, formatTypeFor(format));
    return timeText(*this);
}

ZString ZTime::toString(const ZString &format) const
{
    return ZLocale::system().toString(*this, format);
}

ZTime ZTime::fromString(const ZString &string, Zo::DateFormat format)
{
    if (string.isEmpty())
        return ZTime();
    if (isLocaleForm(format))
        return localeFor(format).toTime(string, formatTypeFor(format));
    switch (format) {
    case Zo::RFC2822Date: {
        ZTime time;
        parseRfc2822(string, nullptr, &time, nullptr);
        return time;
    }
    case Zo::TextDate:
        return parseIsoTime(string, Zo::TextDate, nullptr);
    case Zo::ISODate:
        return parseIsoTime(string, Zo::ISODate, nullptr);
    default: {
        // Unknown forms read like ISO, but without the 24:00 reading.
        bool midnight24 = false;
        const ZTime time = parseIsoTime(string, Zo::ISODate, &midnight24);
        return midnight24 ? ZTime() : time;
    }
    }
}

ZTime ZTime::fromString(const ZString &string, const ZString &format)
{
    ZTime time;
    if (!parseByPattern(string, format, ZVariant::Time, nullptr, &time))
        return ZTime();
    return time;
}

// --- ZDateTime ---

ZString ZDateTime::toString(Zo::DateFormat format) const
{
    if (!isValid())
        return ZString();
    if (isLocaleForm(format))
        return localeFor(format).toString(*this, formatTypeFor(format));
    const ZDate dt = date();
    const ZTime tm = time();
    const Zo::TimeSpec spec = timeSpec();
    switch (format) {
    case Zo::ISODate: {
        ZString text = isoDateText(dt);
        if (text.isEmpty())
            return ZString();
        text += ZLatin1Char('T');
        text += timeText(tm);
        if (spec == Zo::UTC)
            text += ZLatin1Char('Z');
        else if (spec == Zo::OffsetFromUTC)
            text += formatOffsetText(Zo::ISODate, offsetFromUtc());
        return text;
    }
    case Zo::RFC2822Date: {
        ZString text = ZLocale::c().toString(*this, ZString::fromLatin1("dd MMM yyyy hh:mm:ss "));
        text += formatOffsetText(Zo::TextDate, spec == Zo::UTC ? 0 : offsetFromUtc());
        return text;
    }
    default: {
        ZString text = ZString::fromLatin1("%1 %2 %3 %4 %5")
                           .arg(ZDate::shortDayName(dt.dayOfWeek()), ZDate::shortMonthName(dt.month()),
                                ZString::number(dt.day()), timeText(tm), ZString::number(dt.year()));
        if (spec != Zo::LocalTime) {
            text += ZLatin1String(" GMT");
            if (spec == Zo::OffsetFromUTC)
                text += formatOffsetText(Zo::TextDate, offsetFromUtc());
        }
        return text;
    }
    }
}

ZString ZDateTime::toString(const ZString &format) const
{
    return ZLocale::system().toString(*this, format);
}

namespace {

ZDateTime dateTimeFromIso(const ZString &string)
{
    const int size = string.size();
    if (size < 10)
        return ZDateTime();
    ZDate date = ZDate::fromString(string.left(10), Zo::ISODate);
    if (!date.isValid())
        return ZDateTime();
    if (size == 10)
        return ZDateTime(date, ZTime(0, 0));

    ZString isoTime = string.mid(11);
    Zo::TimeSpec spec = Zo::LocalTime;
    int offset = 0;
    if (isoTime.endsWith(ZLatin1Char('Z'))) {
        spec = Zo::UTC;
        isoTime.chop(1);
    } else {
        // The sign must leave room for at least hh:mm before it.
        int signIndex = -1;
        for (int i = isoTime.size() - 5; i >= 0; --i) {
            const ZChar c = isoTime.at(i);
            if (c == ZLatin1Char('+') || c == ZLatin1Char('-')) {
                signIndex = i;
                break;
            }
        }
        if (signIndex >= 0) {
            bool ok = false;
            offset = parseOffsetText(isoTime.mid(signIndex), &ok);
            if (!ok)
                return ZDateTime();
            isoTime.truncate(signIndex);
            spec = Zo::OffsetFromUTC;
        }
    }
    bool midnight24 = false;
    const ZTime time = parseIsoTime(isoTime, Zo::ISODate, &midnight24);
    if (!time.isValid())
        return ZDateTime();
    if (midnight24)
        date = date.addDays(1);
    return ZDateTime(date, time, spec, offset);
}

ZDateTime dateTimeFromText(const ZString &string)
{
    const ZStringList parts = string.split(ZLatin1Char(' '), ZString::DropEmptySegments);
    if (parts.size() < 5 || parts.size() > 6)
        return ZDateTime();

    int month = shortMonthNumber(parts.at(1));
    int day = parts.at(2).toInt();
    if (day == 0) {
        // Day-first order: "Sun 1. Dec 13:02:00 1974".
        month = shortMonthNumber(parts.at(2));
        if (parts.at(1).endsWith(ZLatin1Char('.'))) {
            ZString dayText = parts.at(1);
            dayText.chop(1);
            day = dayText.toInt();
        }
    }
    if (day == 0)
        return ZDateTime();

    ZString timeText;
    ZString yearText;
    if (parts.at(3).contains(ZLatin1Char(':'))) {
        timeText = parts.at(3);
        yearText = parts.at(4);
    } else if (parts.at(4).contains(ZLatin1Char(':'))) {
        timeText = parts.at(4);
        yearText = parts.at(3);
    } else {
        return ZDateTime();
    }

    bool ok = false;
    const int year = yearText.toInt(&ok);
    if (!ok)
        return ZDateTime();
    const ZDate date(year, month, day);
    if (!date.isValid())
        return ZDateTime();

    const ZStringList timeParts = timeText.split(ZLatin1Char(':'));
    if (timeParts.size() < 2 || timeParts.size() > 3)
        return ZDateTime();
    const int hour = timeParts.at(0).toInt(&ok);
    if (!ok)
        return ZDateTime();
    const int minute = timeParts.at(1).toInt(&ok);
    if (!ok)
        return ZDateTime();
    int second = 0;
    int msec = 0;
    if (timeParts.size() > 2) {
        const ZStringList secondParts = timeParts.at(2).split(ZLatin1Char('.'));
        if (secondParts.size() > 2)
            return ZDateTime();
        second = secondParts.at(0).toInt(&ok);
        if (!ok)
            return ZDateTime();
        if (secondParts.size() > 1) {
            msec = secondParts.at(1).toInt(&ok);
            if (!ok)
                return ZDateTime();
        }
    }
    const ZTime time(hour, minute, second, msec);
    if (!time.isValid())
        return ZDateTime();

    if (parts.size() == 5)
        return ZDateTime(date, time, Zo::LocalTime);

    ZString tz = parts.at(5);
    if (!tz.startsWith(ZLatin1String("GMT"), Zo::CaseInsensitive))
        return ZDateTime();
    tz = tz.mid(3);
    if (tz.isEmpty())
        return ZDateTime(date, time, Zo::UTC);
    const int offset = parseOffsetText(tz, &ok);
    if (!ok)
        return ZDateTime();
    return ZDateTime(date, time, Zo::OffsetFromUTC, offset);
}

} // namespace

ZDateTime ZDateTime::fromString(const ZString &string, Zo::DateFormat format)
{
    if (string.isEmpty())
        return ZDateTime();
    if (isLocaleForm(format))
        return localeFor(format).toDateTime(string, formatTypeFor(format));
    switch (format) {
    case Zo::RFC2822Date: {
        ZDate date;
        ZTime time;
        int offset = 0;
        parseRfc2822(string, &date, &time, &offset);
        if (!date.isValid() || !time.isValid())
            return ZDateTime();
        ZDateTime dateTime(date, time, Zo::UTC);
        dateTime.setOffsetFromUtc(offset);
        return dateTime;
    }
    case Zo::ISODate:
        return dateTimeFromIso(string);
    case Zo::TextDate:
        return dateTimeFromText(string);
    default:
        return ZDateTime();
    }
}

ZDateTime ZDateTime::fromString(const ZString &string, const ZString &format)
{
    ZDate date;
    ZTime time;
    if (!parseByPattern(string, format, ZVariant::DateTime, &date, &time))
        return ZDateTime(ZDate(), ZTime());
    return ZDateTime(date, time, Zo::LocalTime);
}
