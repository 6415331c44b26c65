#ifndef ZDATETIME_P_H
#define ZDATETIME_P_H

#include "corelib/time/zdatetime.h"
#include "corelib/time/ztimezone.h"
#include "corelib/tools/zrefcount.h"

#include <atomic>

// Calendar arithmetic and the local-time layer shared by the date, time and date-time code.
// The local-time layer trusts the C run-time only within the signed 32-bit second span from
// 1970: before 1970 no daylight saving applies, after early 2038 the rules of 2037 do.
namespace ZoDateTime {

constexpr zint64 JulianDayOfEpoch = 2440588;
constexpr zint64 MSecsPerDay = 86400000;
constexpr zint64 SpanMaxMSecs = zint64(2147483647) * 1000;

enum DaylightState { StateUnknown = -1, StateStandard = 0, StateDaylight = 1 };

// Unchecked: callers validate the date first.
zint64 dateToJulianDay(int year, int month, int day);
void julianDayToDate(zint64 jd, int *year, int *month, int *day);

inline int msecsFromParts(int hour, int minute, int sec, int msec)
{ return hour * 3600000 + minute * 60000 + sec * 1000 + msec; }

void splitMSecs(zint64 msecs, ZDate *date, ZTime *time);
// False when the date is not valid or the count does not fit 64 bits.
bool joinMSecs(const ZDate &date, const ZTime &time, zint64 *msecs);

int platformZoneOffset();
ZString platformZoneName(DaylightState state);
zint64 platformMakeTime(ZDate &date, ZTime &time, DaylightState *state, ZString *abbreviation,
                        bool *ok);
bool platformLocalTime(zint64 msecs, ZDate &date, ZTime &time, DaylightState *state);

bool epochToLocal(zint64 msecs, ZDate &date, ZTime &time, DaylightState *state);
zint64 localToEpoch(zint64 localMsecs, ZDate *date, ZTime *time, DaylightState *state,
                    ZString *abbreviation);

} // namespace ZoDateTime

// The shared record of ZDateTime. status and offsetFromUtc are caches that const queries
// refresh without detaching, so they are atomic.
class ZDateTimePrivate
{
public:
    enum StatusFlag {
        DateNull = 0x01,
        TimeNull = 0x02,
        DateValid = 0x04,
        TimeValid = 0x08,
        DateTimeValid = 0x10,
        ZoneCached = 0x20,
        StandardSet = 0x40,
        DaylightSet = 0x80
    };

    ZDateTimePrivate() noexcept;
    ZDateTimePrivate(const ZDate &date, const ZTime &time, Zo::TimeSpec toSpec, int offsetSeconds);
    ZDateTimePrivate(const ZDate &date, const ZTime &time, const ZTimeZone &zone);
    ZDateTimePrivate(const ZDateTimePrivate &other) noexcept;
    ZDateTimePrivate &operator=(const ZDateTimePrivate &) = delete;

    void setTimeSpec(Zo::TimeSpec toSpec, int offsetSeconds);
    void setDateTime(const ZDate &date, const ZTime &time);
    void getDateTime(ZDate *date, ZTime *time) const;
    void setDaylightStatus(ZoDateTime::DaylightState state);
    ZoDateTime::DaylightState daylightStatus() const;
    void checkValidDateTime();
    void refreshDateTime() const;

    // The zone clock. The zone is set only by modifying calls (after a detach); const
    // queries update only the atomic caches.
    void refreshZoneDateTime() const;
    void setZoneMSecsSinceEpoch(zint64 epochMSecs);
    ZString zoneAbbreviation() const;
    bool zoneIsDaylightTime() const;
    // Wall-clock milliseconds of the zone to an instant; date and time get the wall clock
    // that the instant really has (moved out of a daylight-saving gap).
    static zint64 zoneMSecsToEpoch(zint64 zoneMSecs, const ZTimeZone &zone, ZDate *date,
                                   ZTime *time);

    uint statusFlags() const { return status.load(std::memory_order_relaxed); }
    void setStatusFlags(uint s) const { status.store(s, std::memory_order_relaxed); }
    int offset() const { return offsetFromUtc.load(std::memory_order_relaxed); }
    void setOffset(int s) const { offsetFromUtc.store(s, std::memory_order_relaxed); }

    ZoPrivate::RefCount ref;
    zint64 msecs;
    Zo::TimeSpec spec;
    mutable std::atomic<int> offsetFromUtc;
    mutable std::atomic<uint> status;
    ZTimeZone timeZone;
};

#endif // ZDATETIME_P_H
