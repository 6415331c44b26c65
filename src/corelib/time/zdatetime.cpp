#include "corelib/time/zdatetime.h"
#include "corelib/time/zdatetime_p.h"
#include "corelib/tools/zhash.h"

#include "platform/localtime.h"

// Calendar notes:
// 1. Dates are Julian day numbers of the proleptic Gregorian calendar; year -1 is followed by
//    year 1. Conversions use floor division so negative day numbers round consistently.
// 2. Arithmetic that would leave the date range, or overflow on the way, gives the null date.
// 3. Times are milliseconds since midnight; sums are reduced modulo one day.

namespace {

constexpr signed char monthDays[] = { 0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

constexpr zint64 floorDivide(zint64 a, zint64 b)
{ return (a >= 0 ? a : a - (b - 1)) / b; }

constexpr int floorDivide(int a, int b)
{ return (a >= 0 ? a : a - (b - 1)) / b; }

// The date y-m-1 moved to day min(d, month length); null when y leaves the 32-bit range.
ZDate clampedDate(zint64 y, int m, int d)
{
    if (y < (std::numeric_limits<int>::min)() || y > (std::numeric_limits<int>::max)() || y == 0)
        return ZDate();
    ZDate first(int(y), m, 1);
    if (!first.isValid())
        return ZDate();
    const int len = first.daysInMonth();
    return first.addDays((d < len ? d : len) - 1);
}

// Moves a year that crossed zero past the missing year 0.
zint64 skipYearZero(zint64 oldYear, zint64 y, bool forward)
{
    if ((oldYear > 0 && y <= 0) || (oldYear < 0 && y >= 0))
        y += forward ? 1 : -1;
    return y;
}

constexpr int MSecsPerDay32 = 86400000;

} // namespace

namespace ZoDateTime {

zint64 dateToJulianDay(int year, int month, int day)
{
    if (year < 0)
        ++year;
    const int a = (14 - month) / 12;
    const zint64 y = zint64(year) + 4800 - a;
    const int m = month + 12 * a - 3;
    return day + floorDivide(153 * m + 2, 5) + 365 * y + floorDivide(y, zint64(4))
           - floorDivide(y, zint64(100)) + floorDivide(y, zint64(400)) - 32045;
}

void julianDayToDate(zint64 jd, int *yearp, int *monthp, int *dayp)
{
    const zint64 a = jd + 32044;
    const zint64 b = floorDivide(4 * a + 3, zint64(146097));
    const int c = int(a - floorDivide(146097 * b, zint64(4)));

    const int d = floorDivide(4 * c + 3, 1461);
    const int e = c - floorDivide(1461 * d, 4);
    const int m = floorDivide(5 * e + 2, 153);

    const int day = e - floorDivide(153 * m + 2, 5) + 1;
    const int month = m + 3 - 12 * floorDivide(m, 10);
    int year = int(100 * b + d - 4800 + floorDivide(m, 10));
    if (year <= 0)
        --year;
    if (yearp)
        *yearp = year;
    if (monthp)
        *monthp = month;
    if (dayp)
        *dayp = day;
}

} // namespace ZoDateTime

using namespace ZoDateTime;

ZDate::ZDate(int y, int m, int d) : jd(nullJd())
{
    setDate(y, m, d);
}

bool ZDate::setDate(int year, int month, int day)
{
    jd = isValid(year, month, day) ? dateToJulianDay(year, month, day) : nullJd();
    return isValid();
}

bool ZDate::setYMD(int y, int m, int d)
{
    if (uint(y) <= 99)
        y += 1900;
    return setDate(y, m, d);
}

void ZDate::getDate(int *year, int *month, int *day) const
{
    if (isValid()) {
        julianDayToDate(jd, year, month, day);
        return;
    }
    if (year)
        *year = 0;
    if (month)
        *month = 0;
    if (day)
        *day = 0;
}

int ZDate::year() const
{
    int y = 0;
    if (isValid())
        julianDayToDate(jd, &y, nullptr, nullptr);
    return y;
}

int ZDate::month() const
{
    int m = 0;
    if (isValid())
        julianDayToDate(jd, nullptr, &m, nullptr);
    return m;
}

int ZDate::day() const
{
    int d = 0;
    if (isValid())
        julianDayToDate(jd, nullptr, nullptr, &d);
    return d;
}

int ZDate::dayOfWeek() const
{
    if (isNull())
        return 0;
    return jd >= 0 ? int(jd % 7) + 1 : int((jd + 1) % 7) + 7;
}

int ZDate::dayOfYear() const
{
    if (isNull())
        return 0;
    return int(jd - dateToJulianDay(year(), 1, 1)) + 1;
}

int ZDate::daysInMonth() const
{
    if (isNull())
        return 0;
    int y, m;
    julianDayToDate(jd, &y, &m, nullptr);
    return (m == 2 && isLeapYear(y)) ? 29 : monthDays[m];
}

int ZDate::daysInYear() const
{
    if (isNull())
        return 0;
    return isLeapYear(year()) ? 366 : 365;
}

int ZDate::weekNumber(int *yearNumber) const
{
    if (!isValid())
        return 0;

    // Week days counted from Sunday = 0 here.
    int year = this->year();
    int yday = dayOfYear() - 1;
    int wday = dayOfWeek();
    if (wday == 7)
        wday = 0;

    for (;;) {
        const int len = isLeapYear(year) ? 366 : 365;
        // The yday (-3..3) on which this ISO year begins.
        const int bot = ((yday + 11 - wday) % 7) - 3;
        // The yday on which the next ISO year begins.
        int top = bot - (len % 7);
        if (top < -3)
            top += 7;
        top += len;
        if (yday >= top) {
            if (yearNumber)
                *yearNumber = year == -1 ? 1 : year + 1;
            return 1;
        }
        if (yday >= bot) {
            if (yearNumber)
                *yearNumber = year;
            return 1 + (yday - bot) / 7;
        }
        // The previous ISO year: its weeks run on into this calendar year.
        year = year == 1 ? -1 : year - 1;
        yday += isLeapYear(year) ? 366 : 365;
    }
}

ZDate ZDate::addDays(zint64 ndays) const
{
    if (isNull())
        return ZDate();
    zint64 result;
    if (__builtin_add_overflow(jd, ndays, &result))
        return ZDate();
    return fromJulianDay(result);
}

ZDate ZDate::addMonths(int nmonths) const
{
    if (!isValid())
        return ZDate();
    if (nmonths == 0)
        return *this;

    int y, m, d;
    julianDayToDate(jd, &y, &m, &d);
    // Plain month arithmetic on a calendar that has a year 0, then stepped over it.
    const zint64 months = zint64(m - 1) + nmonths;
    const zint64 newYear = skipYearZero(y, y + floorDivide(months, zint64(12)), nmonths > 0);
    const int newMonth = int(months - floorDivide(months, zint64(12)) * 12) + 1;
    return clampedDate(newYear, newMonth, d);
}

ZDate ZDate::addYears(int nyears) const
{
    if (!isValid())
        return ZDate();
    int y, m, d;
    julianDayToDate(jd, &y, &m, &d);
    return clampedDate(skipYearZero(y, zint64(y) + nyears, nyears > 0), m, d);
}

zint64 ZDate::daysTo(const ZDate &other) const
{
    if (isNull() || other.isNull())
        return 0;
    return other.jd - jd;
}

ZDate ZDate::currentDate()
{
    zp::SystemTime st;
    zp::getLocalTime(&st);
    return ZDate(dateToJulianDay(st.year, st.month, st.day));
}

bool ZDate::isValid(int year, int month, int day)
{
    if (year == 0)
        return false;
    return (day > 0 && month > 0 && month <= 12
            && (day <= monthDays[month] || (day == 29 && month == 2 && isLeapYear(year))));
}

bool ZDate::isLeapYear(int y)
{
    // Year -1 is the year before 1: leap where the astronomical year 0 is.
    if (y < 1)
        ++y;
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

uint zHash(const ZDate &key, uint seed) noexcept
{
    return zHash(key.toJulianDay(), seed);
}

// ---- ZTime ----

ZTime::ZTime(int h, int m, int s, int ms) : mds(NullTime)
{
    setHMS(h, m, s, ms);
}

bool ZTime::isValid() const
{
    return mds > NullTime && mds < MSecsPerDay32;
}

int ZTime::hour() const
{
    return isValid() ? ds() / 3600000 : -1;
}

int ZTime::minute() const
{
    return isValid() ? (ds() % 3600000) / 60000 : -1;
}

int ZTime::second() const
{
    return isValid() ? (ds() / 1000) % 60 : -1;
}

int ZTime::msec() const
{
    return isValid() ? ds() % 1000 : -1;
}

bool ZTime::setHMS(int h, int m, int s, int ms)
{
    if (!isValid(h, m, s, ms)) {
        mds = NullTime;
        return false;
    }
    mds = msecsFromParts(h, m, s, ms);
    return true;
}

ZTime ZTime::addSecs(int s) const
{
    // Reduced first so that the product stays within 32 bits.
    return addMSecs((s % 86400) * 1000);
}

int ZTime::secsTo(const ZTime &other) const
{
    if (!isValid() || !other.isValid())
        return 0;
    return other.ds() / 1000 - ds() / 1000;
}

ZTime ZTime::addMSecs(int ms) const
{
    if (!isValid())
        return ZTime();
    int t = ds() + ms % MSecsPerDay32;
    if (t < 0)
        t += MSecsPerDay32;
    else if (t >= MSecsPerDay32)
        t -= MSecsPerDay32;
    return ZTime(t);
}

int ZTime::msecsTo(const ZTime &other) const
{
    if (!isValid() || !other.isValid())
        return 0;
    return other.ds() - ds();
}

ZTime ZTime::currentTime()
{
    zp::SystemTime st;
    zp::getLocalTime(&st);
    ZTime t;
    t.setHMS(st.hour, st.minute, st.second, st.milliseconds);
    return t;
}

bool ZTime::isValid(int h, int m, int s, int ms)
{
    return uint(h) < 24 && uint(m) < 60 && uint(s) < 60 && uint(ms) < 1000;
}

void ZTime::start()
{
    *this = currentTime();
}

int ZTime::restart()
{
    const ZTime t = currentTime();
    int n = msecsTo(t);
    if (n < 0)
        n += MSecsPerDay32;
    *this = t;
    return n;
}

int ZTime::elapsed() const
{
    int n = msecsTo(currentTime());
    if (n < 0)
        n += MSecsPerDay32;
    return n;
}

uint zHash(const ZTime &key, uint seed) noexcept
{
    return zHash(key.msecsSinceStartOfDay(), seed);
}
