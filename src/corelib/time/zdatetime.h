#ifndef ZDATETIME_H
#define ZDATETIME_H

#include "corelib/global/zglobal.h"
#include "corelib/global/zonamespace.h"
#include "corelib/global/ztypeinfo.h"
#include "corelib/text/zstring.h"

#include <limits>
#include <utility>

namespace Zo {
// The named text forms of dates and times.
enum DateFormat {
    TextDate = 0,
    ISODate = 1,
    SystemLocaleDate = 2,
    LocalDate = SystemLocaleDate,
    LocaleDate = 3,
    SystemLocaleShortDate = 4,
    SystemLocaleLongDate = 5,
    DefaultLocaleShortDate = 6,
    DefaultLocaleLongDate = 7,
    RFC2822Date = 8
};
} // namespace Zo

// A calendar date: a Julian day number in the proleptic Gregorian calendar without a
// year 0. Every day number outside [minJd, maxJd] is the null date.
class Z_CORE_EXPORT ZDate
{
public:
    enum MonthNameType { NameInDate = 0, StandaloneName = 1 };

    constexpr ZDate() noexcept : jd(nullJd()) {}
    ZDate(int y, int m, int d);

    constexpr bool isNull() const noexcept { return !isValid(); }
    constexpr bool isValid() const noexcept { return jd >= minJd() && jd <= maxJd(); }

    int year() const;
    int month() const;
    int day() const;
    int dayOfWeek() const;
    int dayOfYear() const;
    int daysInMonth() const;
    int daysInYear() const;
    int weekNumber(int *yearNum = nullptr) const;

    bool setDate(int year, int month, int day);
    bool setYMD(int y, int m, int d);
    void getDate(int *year, int *month, int *day) const;

    // Leaving the date range, or overflowing on the way there, gives the null date.
    ZDate addDays(zint64 days) const;
    ZDate addMonths(int months) const;
    ZDate addYears(int years) const;
    zint64 daysTo(const ZDate &other) const;

    constexpr bool operator==(const ZDate &other) const noexcept { return jd == other.jd; }
    constexpr bool operator!=(const ZDate &other) const noexcept { return jd != other.jd; }
    constexpr bool operator<(const ZDate &other) const noexcept { return jd < other.jd; }
    constexpr bool operator<=(const ZDate &other) const noexcept { return jd <= other.jd; }
    constexpr bool operator>(const ZDate &other) const noexcept { return jd > other.jd; }
    constexpr bool operator>=(const ZDate &other) const noexcept { return jd >= other.jd; }

    static ZDate currentDate();
    static bool isValid(int y, int m, int d);
    static bool isLeapYear(int year);

    // Names of the system locale; empty outside 1..12 (months) and 1..7 (weekdays).
    static ZString shortMonthName(int month, MonthNameType type = NameInDate);
    static ZString longMonthName(int month, MonthNameType type = NameInDate);
    static ZString shortDayName(int weekday, MonthNameType type = NameInDate);
    static ZString longDayName(int weekday, MonthNameType type = NameInDate);

    // An invalid date prints as an empty text; rejected texts give the null date.
    ZString toString(Zo::DateFormat format = Zo::TextDate) const;
    ZString toString(const ZString &format) const;
    static ZDate fromString(const ZString &string, Zo::DateFormat format = Zo::TextDate);
    static ZDate fromString(const ZString &string, const ZString &format);

    static constexpr ZDate fromJulianDay(zint64 jd_) noexcept
    { return jd_ >= minJd() && jd_ <= maxJd() ? ZDate(jd_) : ZDate(); }
    constexpr zint64 toJulianDay() const noexcept { return jd; }

private:
    explicit constexpr ZDate(zint64 julianDay) noexcept : jd(julianDay) {}

    static constexpr zint64 nullJd() noexcept { return (std::numeric_limits<zint64>::min)(); }
    static constexpr zint64 minJd() noexcept { return zint64(-784350574879LL); }
    static constexpr zint64 maxJd() noexcept { return zint64(784354017364LL); }

    zint64 jd;

    friend class ZDateTime;
    friend class ZDateTimePrivate;
};
Z_DECLARE_TYPEINFO(ZDate, Z_RELOCATABLE_TYPE);

// A clock time within one day, in milliseconds since midnight; -1 is the null time.
class Z_CORE_EXPORT ZTime
{
public:
    constexpr ZTime() noexcept : mds(NullTime) {}
    ZTime(int h, int m, int s = 0, int ms = 0);

    constexpr bool isNull() const noexcept { return mds == NullTime; }
    bool isValid() const;

    int hour() const;
    int minute() const;
    int second() const;
    int msec() const;

    bool setHMS(int h, int m, int s, int ms = 0);

    // Sums wrap around midnight; the argument is reduced modulo one day first.
    ZTime addSecs(int secs) const;
    int secsTo(const ZTime &other) const;
    ZTime addMSecs(int ms) const;
    int msecsTo(const ZTime &other) const;

    constexpr bool operator==(const ZTime &other) const noexcept { return mds == other.mds; }
    constexpr bool operator!=(const ZTime &other) const noexcept { return mds != other.mds; }
    constexpr bool operator<(const ZTime &other) const noexcept { return mds < other.mds; }
    constexpr bool operator<=(const ZTime &other) const noexcept { return mds <= other.mds; }
    constexpr bool operator>(const ZTime &other) const noexcept { return mds > other.mds; }
    constexpr bool operator>=(const ZTime &other) const noexcept { return mds >= other.mds; }

    static constexpr ZTime fromMSecsSinceStartOfDay(int msecs) noexcept { return ZTime(msecs); }
    constexpr int msecsSinceStartOfDay() const noexcept { return mds == NullTime ? 0 : mds; }

    static ZTime currentTime();
    static bool isValid(int h, int m, int s, int ms = 0);

    ZString toString(Zo::DateFormat format = Zo::TextDate) const;
    ZString toString(const ZString &format) const;
    static ZTime fromString(const ZString &string, Zo::DateFormat format = Zo::TextDate);
    static ZTime fromString(const ZString &string, const ZString &format);

    // A stopwatch against the local wall clock; intervals are taken modulo one day.
    void start();
    int restart();
    int elapsed() const;

private:
    enum TimeFlag { NullTime = -1 };
    explicit constexpr ZTime(int ms) noexcept : mds(ms) {}
    constexpr int ds() const noexcept { return mds == -1 ? 0 : mds; }

    int mds;

    friend class ZDateTime;
    friend class ZDateTimePrivate;
};
Z_DECLARE_TYPEINFO(ZTime, Z_RELOCATABLE_TYPE);

class ZDateTimePrivate;
class ZTimeZone;

// A date and a time on a stated clock: local time, UTC, a fixed offset from UTC or a zone.
// Implicitly shared; validity of local values is decided when first asked.
class Z_CORE_EXPORT ZDateTime
{
public:
    ZDateTime();
    explicit ZDateTime(const ZDate &date);
    ZDateTime(const ZDate &date, const ZTime &time, Zo::TimeSpec spec = Zo::LocalTime);
    ZDateTime(const ZDate &date, const ZTime &time, Zo::TimeSpec spec, int offsetSeconds);
    ZDateTime(const ZDate &date, const ZTime &time, const ZTimeZone &timeZone);
    ZDateTime(const ZDateTime &other) noexcept;
    ZDateTime(ZDateTime &&other) noexcept : d(other.d) { other.d = nullptr; }
    ~ZDateTime();

    ZDateTime &operator=(const ZDateTime &other) noexcept;
    ZDateTime &operator=(ZDateTime &&other) noexcept { swap(other); return *this; }
    void swap(ZDateTime &other) noexcept { std::swap(d, other.d); }

    bool isNull() const;
    bool isValid() const;

    ZDate date() const;
    ZTime time() const;
    Zo::TimeSpec timeSpec() const;
    int offsetFromUtc() const;
    int utcOffset() const { return offsetFromUtc(); }
    ZTimeZone timeZone() const;
    ZString timeZoneAbbreviation() const;
    bool isDaylightTime() const;

    zint64 toMSecsSinceEpoch() const;
    uint toTime_t() const;

    void setDate(const ZDate &date);
    void setTime(const ZTime &time);
    void setTimeSpec(Zo::TimeSpec spec);
    void setOffsetFromUtc(int offsetSeconds);
    void setUtcOffset(int seconds) { setOffsetFromUtc(seconds); }
    void setTimeZone(const ZTimeZone &toZone);
    void setMSecsSinceEpoch(zint64 msecs);
    void setTime_t(uint secsSince1Jan1970UTC);

    ZDateTime addDays(zint64 days) const;
    ZDateTime addMonths(int months) const;
    ZDateTime addYears(int years) const;
    ZDateTime addSecs(zint64 secs) const;
    ZDateTime addMSecs(zint64 msecs) const;

    ZDateTime toTimeSpec(Zo::TimeSpec spec) const;
    ZDateTime toLocalTime() const { return toTimeSpec(Zo::LocalTime); }
    ZDateTime toUTC() const { return toTimeSpec(Zo::UTC); }
    ZDateTime toOffsetFromUtc(int offsetSeconds) const;
    ZDateTime toTimeZone(const ZTimeZone &toZone) const;

    zint64 daysTo(const ZDateTime &other) const;
    zint64 secsTo(const ZDateTime &other) const;
    zint64 msecsTo(const ZDateTime &other) const;

    bool operator==(const ZDateTime &other) const;
    bool operator!=(const ZDateTime &other) const { return !(*this == other); }
    bool operator<(const ZDateTime &other) const;
    bool operator<=(const ZDateTime &other) const { return !(other < *this); }
    bool operator>(const ZDateTime &other) const { return other < *this; }
    bool operator>=(const ZDateTime &other) const { return !(*this < other); }

    ZString toString(Zo::DateFormat format = Zo::TextDate) const;
    ZString toString(const ZString &format) const;
    static ZDateTime fromString(const ZString &string, Zo::DateFormat format = Zo::TextDate);
    static ZDateTime fromString(const ZString &string, const ZString &format);

    static ZDateTime currentDateTime();
    static ZDateTime currentDateTimeUtc();
    static zint64 currentMSecsSinceEpoch() noexcept;

    static ZDateTime fromTime_t(uint secsSince1Jan1970UTC);
    static ZDateTime fromTime_t(uint secsSince1Jan1970UTC, Zo::TimeSpec spec, int offsetFromUtc = 0);
    static ZDateTime fromMSecsSinceEpoch(zint64 msecs, Zo::TimeSpec spec = Zo::LocalTime,
                                         int offsetFromUtc = 0);
    static ZDateTime fromTime_t(uint secsSince1Jan1970UTC, const ZTimeZone &timeZone);
    static ZDateTime fromMSecsSinceEpoch(zint64 msecs, const ZTimeZone &timeZone);

private:
    void detach();

    ZDateTimePrivate *d;

    friend class ZDateTimePrivate;
};
Z_DECLARE_TYPEINFO(ZDateTime, Z_RELOCATABLE_TYPE);

// The data-stream form depends on the stream's version; see zdatetime_stream.cpp.
class ZDataStream;
class ZDebug;
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &out, const ZDate &date);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &in, ZDate &date);
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &out, const ZTime &time);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &in, ZTime &time);
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &out, const ZDateTime &dateTime);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &in, ZDateTime &dateTime);
Z_CORE_EXPORT ZDebug operator<<(ZDebug dbg, const ZDate &date);
Z_CORE_EXPORT ZDebug operator<<(ZDebug dbg, const ZTime &time);
Z_CORE_EXPORT ZDebug operator<<(ZDebug dbg, const ZDateTime &dateTime);

Z_CORE_EXPORT uint zHash(const ZDate &key, uint seed = 0) noexcept;
Z_CORE_EXPORT uint zHash(const ZTime &key, uint seed = 0) noexcept;
Z_CORE_EXPORT uint zHash(const ZDateTime &key, uint seed = 0);

#endif // ZDATETIME_H
