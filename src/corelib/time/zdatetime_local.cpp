#include "corelib/time/zdatetime_p.h"

#include "platform/localtime.h"

// Local time through the C run-time. The run-time is asked only within the signed 32-bit
// second span from 1970; before it the standard offset applies without daylight saving, and
// after it each date is converted through the same calendar day of 2037.

namespace ZoDateTime {

void splitMSecs(zint64 msecs, ZDate *date, ZTime *time)
{
    zint64 jd = JulianDayOfEpoch;
    zint64 ds = msecs;
    if (ds >= MSecsPerDay || ds <= -MSecsPerDay) {
        jd += ds / MSecsPerDay;
        ds %= MSecsPerDay;
    }
    if (ds < 0) {
        ds = MSecsPerDay - ds - 1;
        jd -= ds / MSecsPerDay;
        ds = MSecsPerDay - 1 - ds % MSecsPerDay;
    }
    if (date)
        *date = ZDate::fromJulianDay(jd);
    if (time)
        *time = ZTime::fromMSecsSinceStartOfDay(int(ds));
}

bool joinMSecs(const ZDate &date, const ZTime &time, zint64 *msecs)
{
    if (!date.isValid())
        return false;
    zint64 days;
    if (__builtin_mul_overflow(date.toJulianDay() - JulianDayOfEpoch, MSecsPerDay, &days))
        return false;
    return !__builtin_add_overflow(days, zint64(time.msecsSinceStartOfDay()), msecs);
}

int platformZoneOffset()
{
    long seconds = 0;
    if (!zp::zoneOffset(&seconds))
        return 0;
    return int(seconds);
}

ZString platformZoneName(DaylightState state)
{
    char buf[512];
    if (!zp::zoneName(state == StateDaylight ? 1 : 0, buf, sizeof buf))
        return ZString();
    return ZString::fromLocal8Bit(buf);
}

zint64 platformMakeTime(ZDate &date, ZTime &time, DaylightState *state, ZString *abbreviation,
                        bool *ok)
{
    const int msec = time.msec();
    const int hourGiven = time.hour();
    int yy, mm, dd;
    date.getDate(&yy, &mm, &dd);

    zp::BrokenDownTime tm;
    tm.sec = time.second();
    tm.min = time.minute();
    tm.hour = hourGiven;
    tm.mday = dd;
    tm.mon = mm - 1;
    tm.year = yy - 1900;
    tm.wday = 0;
    tm.yday = 0;
    tm.isdst = state ? int(*state) : -1;

    zint64 secs = zp::makeTime(&tm);
    if (secs == -1) {
        date = ZDate();
        time = ZTime();
        if (state)
            *state = StateUnknown;
        if (abbreviation)
            *abbreviation = ZString();
        if (ok)
            *ok = false;
        return zint64(-1000) + msec;
    }

    date = ZDate(tm.year + 1900, tm.mon + 1, tm.mday);
    time = ZTime(tm.hour, tm.min, tm.sec, msec);

    // A run-time that answers a time in the spring-forward gap with the hour before it on
    // standard time: move it to the same distance after the gap, as daylight time.
    if (tm.isdst == 0 && tm.hour != hourGiven) {
        if (tm.hour >= 22)
            date = date.addDays(1);
        time = time.addSecs(7200);
        secs += 3600;
        tm.isdst = 1;
    }

    if (tm.isdst >= 1) {
        if (state)
            *state = StateDaylight;
        if (abbreviation)
            *abbreviation = platformZoneName(StateDaylight);
    } else {
        if (state)
            *state = tm.isdst == 0 ? StateStandard : StateUnknown;
        if (abbreviation)
            *abbreviation = platformZoneName(StateStandard);
    }
    if (ok)
        *ok = true;
    return secs * 1000 + msec;
}

bool platformLocalTime(zint64 msecs, ZDate &date, ZTime &time, DaylightState *state)
{
    const zint64 secs = msecs / 1000;
    const int msec = int(msecs % 1000);
    zp::BrokenDownTime tm;
    if (!zp::localTime(secs, &tm)) {
        date = ZDate();
        time = ZTime();
        if (state)
            *state = StateUnknown;
        return false;
    }
    date = ZDate(tm.year + 1900, tm.mon + 1, tm.mday);
    time = ZTime(tm.hour, tm.min, tm.sec, msec);
    if (state)
        *state = tm.isdst > 0 ? StateDaylight : (tm.isdst < 0 ? StateUnknown : StateStandard);
    return true;
}

namespace {

// The same calendar day in 2037 (29 February becomes 28 February).
ZDate fakeDate(const ZDate &date)
{
    int m = date.month();
    int d = date.day();
    if (m == 2 && d == 29)
        d = 28;
    return ZDate(2037, m, d);
}

} // namespace

bool epochToLocal(zint64 msecs, ZDate &date, ZTime &time, DaylightState *state)
{
    if (msecs < 0) {
        zint64 local;
        if (__builtin_sub_overflow(msecs, zint64(platformZoneOffset()) * 1000, &local)) {
            date = ZDate();
            time = ZTime();
            if (state)
                *state = StateUnknown;
            return false;
        }
        splitMSecs(local, &date, &time);
        if (state)
            *state = StateStandard;
        return true;
    }
    if (msecs <= SpanMaxMSecs)
        return platformLocalTime(msecs, date, time, state);

    ZDate utcDate;
    ZTime utcTime;
    splitMSecs(msecs, &utcDate, &utcTime);
    const ZDate fake = fakeDate(utcDate);
    zint64 fakeMsecs = 0;
    joinMSecs(fake, utcTime, &fakeMsecs);
    const bool res = platformLocalTime(fakeMsecs, date, time, state);
    date = date.addDays(fake.daysTo(utcDate));
    return res;
}

zint64 localToEpoch(zint64 localMsecs, ZDate *date, ZTime *time, DaylightState *state,
                    ZString *abbreviation)
{
    ZDate dt;
    ZTime tm;
    splitMSecs(localMsecs, &dt, &tm);

    if (localMsecs <= MSecsPerDay) {
        if (localMsecs >= -MSecsPerDay) {
            bool ok = false;
            const zint64 utcMsecs = platformMakeTime(dt, tm, state, abbreviation, &ok);
            if (ok && utcMsecs >= 0) {
                if (date)
                    *date = dt;
                if (time)
                    *time = tm;
                return utcMsecs;
            }
        }
        // Before 1970: the standard offset, no daylight saving.
        zint64 utcMsecs;
        if (__builtin_add_overflow(localMsecs, zint64(platformZoneOffset()) * 1000, &utcMsecs))
            utcMsecs = localMsecs;
        splitMSecs(localMsecs, date, time);
        if (state)
            *state = StateStandard;
        if (abbreviation)
            *abbreviation = platformZoneName(StateStandard);
        return utcMsecs;
    }

    if (localMsecs >= SpanMaxMSecs - MSecsPerDay) {
        if (localMsecs <= SpanMaxMSecs + MSecsPerDay) {
            bool ok = false;
            const zint64 utcMsecs = platformMakeTime(dt, tm, state, abbreviation, &ok);
            if (ok && utcMsecs <= SpanMaxMSecs) {
                if (date)
                    *date = dt;
                if (time)
                    *time = tm;
                return utcMsecs;
            }
            // A failed attempt left nothing to take the calendar day from.
            if (!ok)
                splitMSecs(localMsecs, &dt, &tm);
        }
        // Beyond the span: convert the same calendar day of 2037 and move the result back.
        ZDate fake = fakeDate(dt);
        const zint64 diff = fake.daysTo(dt);
        const zint64 fakeUtc = platformMakeTime(fake, tm, state, abbreviation, nullptr);
        if (date)
            *date = fake.addDays(diff);
        if (time)
            *time = tm;
        ZDate utcDate;
        ZTime utcTime;
        splitMSecs(fakeUtc, &utcDate, &utcTime);
        zint64 utcMsecs = fakeUtc;
        joinMSecs(utcDate.addDays(diff), utcTime, &utcMsecs);
        return utcMsecs;
    }

    const zint64 utcMsecs = platformMakeTime(dt, tm, state, abbreviation, nullptr);
    if (date)
        *date = dt;
    if (time)
        *time = tm;
    return utcMsecs;
}

} // namespace ZoDateTime
