// The locale's date and time conversions: rendering by format, the format types, and parsing
// through the date-time parser.

#include "corelib/text/zlocale.h"

#include "corelib/kernel/zvariant.h"
#include "corelib/text/zlocale_data_p.h"
#include "corelib/text/zlocale_datetime_p.h"
#include "corelib/text/zsystemlocale_p.h"
#include "corelib/time/zdatetime.h"
#include "corelib/time/zdatetimeparser_p.h"

ZString zo_readQuotedText(const ZString &format, int *idx)
{
    int i = *idx;
    Z_ASSERT(format.at(i) == ZLatin1Char('\''));
    ++i;
    const int size = format.size();
    ZString result;
    if (i == size) {
        *idx = i;
        return result;
    }
    if (format.at(i) == ZLatin1Char('\'')) {
        *idx = i + 1;
        return ZString(ZLatin1Char('\''));
    }
    while (i < size) {
        if (format.at(i) == ZLatin1Char('\'')) {
            if (i + 1 < size && format.at(i + 1) == ZLatin1Char('\'')) {
                result += ZLatin1Char('\'');
                i += 2;
                continue;
            }
            ++i; // the closing quote
            break;
        }
        result += format.at(i);
        ++i;
    }
    *idx = i;
    return result;
}

int zo_countRepeats(const ZString &format, int pos)
{
    const ZChar c = format.at(pos);
    int j = pos + 1;
    while (j < format.size() && format.at(j) == c)
        ++j;
    return j - pos;
}

bool timeFormatHasAmPm(const ZString &format)
{
    int i = 0;
    while (i < format.size()) {
        if (format.at(i) == ZLatin1Char('\'')) {
            zo_readQuotedText(format, &i);
            continue;
        }
        if (format.at(i).toLower() == ZLatin1Char('a'))
            return true;
        ++i;
    }
    return false;
}

namespace {

ZString formatNumber(const ZLocaleData *data, zint64 value, int width = -1)
{
    return width < 0 ? data->formatInteger(value, -1, 10, -1, ZLocaleData::NoFlags)
                     : data->formatInteger(value, -1, 10, width, ZLocaleData::ZeroPad);
}

} // namespace

ZString ZLocalePrivate::dateTimeToString(const ZString &format, const ZDateTime &datetime,
                                         const ZDate &dateOnly, const ZTime &timeOnly,
                                         const ZLocale *q) const
{
    ZDate date;
    ZTime time;
    bool formatDate = false;
    bool formatTime = false;
    if (datetime.isValid()) {
        date = datetime.date();
        time = datetime.time();
        formatDate = true;
        formatTime = true;
    } else if (dateOnly.isValid()) {
        date = dateOnly;
        formatDate = true;
    } else if (timeOnly.isValid()) {
        time = timeOnly;
        formatTime = true;
    } else {
        return ZString();
    }

    const ZLocaleData *data = m_data;
    ZString result;
    int year = 0, month = 0, day = 0;
    if (formatDate)
        date.getDate(&year, &month, &day);
    const bool twelveHour = formatTime && timeFormatHasAmPm(format);

    int i = 0;
    while (i < format.size()) {
        if (format.at(i) == ZLatin1Char('\'')) {
            result += zo_readQuotedText(format, &i);
            continue;
        }
        const ZChar c = format.at(i);
        int repeat = zo_countRepeats(format, i);
        bool used = false;
        if (formatDate) {
            switch (c.unicode()) {
            case 'y':
                used = true;
                if (repeat >= 4) {
                    repeat = 4;
                    result += formatNumber(data, year, year < 0 ? 5 : 4);
                } else if (repeat >= 2) {
                    repeat = 2;
                    result += formatNumber(data, year % 100, year < 0 ? 3 : 2);
                } else {
                    result += c;
                }
                break;
            case 'M':
                used = true;
                repeat = repeat > 4 ? 4 : repeat;
                if (repeat == 1)
                    result += formatNumber(data, month);
                else if (repeat == 2)
                    result += formatNumber(data, month, 2);
                else
                    result += q->monthName(month, repeat == 3 ? ZLocale::ShortFormat
                                                              : ZLocale::LongFormat);
                break;
            case 'd':
                used = true;
                repeat = repeat > 4 ? 4 : repeat;
                if (repeat == 1)
                    result += formatNumber(data, day);
                else if (repeat == 2)
                    result += formatNumber(data, day, 2);
                else
                    result += q->dayName(date.dayOfWeek(), repeat == 3 ? ZLocale::ShortFormat
                                                                       : ZLocale::LongFormat);
                break;
            default:
                break;
            }
        }
        if (!used && formatTime) {
            switch (c.unicode()) {
            case 'h': {
                used = true;
                repeat = repeat > 2 ? 2 : repeat;
                int hour = time.hour();
                if (twelveHour) {
                    if (hour > 12)
                        hour -= 12;
                    else if (hour == 0)
                        hour = 12;
                }
                result += formatNumber(data, hour, repeat == 2 ? 2 : -1);
                break;
            }
            case 'H':
                used = true;
                repeat = repeat > 2 ? 2 : repeat;
                result += formatNumber(data, time.hour(), repeat == 2 ? 2 : -1);
                break;
            case 'm':
                used = true;
                repeat = repeat > 2 ? 2 : repeat;
                result += formatNumber(data, time.minute(), repeat == 2 ? 2 : -1);
                break;
            case 's':
                used = true;
                repeat = repeat > 2 ? 2 : repeat;
                result += formatNumber(data, time.second(), repeat == 2 ? 2 : -1);
                break;
            case 'a':
            case 'A': {
                used = true;
                const bool upper = c == ZLatin1Char('A');
                const ZChar p = ZLatin1Char(upper ? 'P' : 'p');
                repeat = (i + 1 < format.size() && format.at(i + 1) == p) ? 2 : 1;
                const ZString text = time.hour() < 12 ? q->amText() : q->pmText();
                result += upper ? text.toUpper() : text.toLower();
                break;
            }
            case 'z':
                used = true;
                if (repeat >= 3) {
                    repeat = 3;
                    result += formatNumber(data, time.msec(), 3);
                } else {
                    // A run of two writes the milliseconds twice, one at a time.
                    repeat = 1;
                    result += formatNumber(data, time.msec());
                }
                break;
            case 't':
                used = true;
                repeat = 1;
                result += formatDate ? datetime.timeZoneAbbreviation()
                                     : ZDateTime::currentDateTime().timeZoneAbbreviation();
                break;
            default:
                break;
            }
        }
        if (!used)
            result += ZString(repeat, c);
        i += repeat;
    }
    return result;
}

// --- ZLocale's date and time members ---

namespace {

bool isSystemRecord(const ZLocalePrivate *d)
{
    return d->m_data == zo_systemLocaleData();
}

// The system locale's answer, or a null text when it declines.
ZString systemAnswer(const ZLocalePrivate *d, ZSystemLocale::QueryType type, const ZVariant &in)
{
    if (!isSystemRecord(d))
        return ZString();
    const ZVariant answer = zo_systemLocale()->query(type, in);
    if (answer.isNull())
        return ZString();
    ZString text = answer.toString();
    if (text.isNull())
        text = ZString(ZLatin1String(""));
    return text;
}

} // namespace

ZString ZLocale::toString(const ZDate &date, const ZString &format) const
{
    return d->dateTimeToString(format, ZDateTime(), date, ZTime(), this);
}

ZString ZLocale::toString(const ZTime &time, const ZString &format) const
{
    return d->dateTimeToString(format, ZDateTime(), ZDate(), time, this);
}

ZString ZLocale::toString(const ZDateTime &dateTime, const ZString &format) const
{
    return d->dateTimeToString(format, dateTime, ZDate(), ZTime(), this);
}

ZString ZLocale::toString(const ZDate &date, FormatType format) const
{
    if (!date.isValid())
        return ZString();
    const ZString answer = systemAnswer(d, format == LongFormat ? ZSystemLocale::QueryLongDateText
                                                                 : ZSystemLocale::QueryShortDateText,
                                        ZVariant::fromValue(date));
    if (!answer.isNull())
        return answer;
    return toString(date, dateFormat(format));
}

ZString ZLocale::toString(const ZTime &time, FormatType format) const
{
    if (!time.isValid())
        return ZString();
    const ZString answer = systemAnswer(d, format == LongFormat ? ZSystemLocale::QueryLongTimeText
                                                                 : ZSystemLocale::QueryShortTimeText,
                                        ZVariant::fromValue(time));
    if (!answer.isNull())
        return answer;
    return toString(time, timeFormat(format));
}

ZString ZLocale::toString(const ZDateTime &dateTime, FormatType format) const
{
    if (!dateTime.isValid())
        return ZString();
    const ZString answer =
        systemAnswer(d, format == LongFormat ? ZSystemLocale::QueryLongDateTimeText
                                             : ZSystemLocale::QueryShortDateTimeText,
                     ZVariant::fromValue(dateTime));
    if (!answer.isNull())
        return answer;
    return toString(dateTime, dateTimeFormat(format));
}

namespace {

bool parseWithLocale(const ZLocale &locale, const ZString &string, const ZString &format,
                     ZVariant::Type type, ZDate *date, ZTime *time)
{
    ZDateTimeParser parser(type, ZDateTimeParser::StringContext);
    parser.parserLocale = locale;
    return parser.parseFormat(format) && parser.fromString(string, date, time);
}

} // namespace

ZDate ZLocale::toDate(const ZString &string, const ZString &format) const
{
    ZDate date;
    if (!parseWithLocale(*this, string, format, ZVariant::Date, &date, nullptr))
        return ZDate();
    return date;
}

ZTime ZLocale::toTime(const ZString &string, const ZString &format) const
{
    ZTime time;
    if (!parseWithLocale(*this, string, format, ZVariant::Time, nullptr, &time))
        return ZTime();
    return time;
}

ZDateTime ZLocale::toDateTime(const ZString &string, const ZString &format) const
{
    ZDate date;
    ZTime time;
    if (!parseWithLocale(*this, string, format, ZVariant::DateTime, &date, &time))
        return ZDateTime();
    return ZDateTime(date, time, Zo::LocalTime);
}

ZDate ZLocale::toDate(const ZString &string, FormatType format) const
{
    return toDate(string, dateFormat(format));
}

ZTime ZLocale::toTime(const ZString &string, FormatType format) const
{
    return toTime(string, timeFormat(format));
}

ZDateTime ZLocale::toDateTime(const ZString &string, FormatType format) const
{
    return toDateTime(string, dateTimeFormat(format));
}
