#include "corelib/time/zdatetime.h"
#include "corelib/time/zdatetime_p.h"
#include "corelib/time/ztimezone.h"
#include "corelib/time/ztimezoneprivate_p.h"

// Zone-clock notes:
// 1. A zone value's validity and offset are cached (ZoneCached) until the next setter.
// 2. Before 1970 the zone's standard offset applies: daylight saving is not projected
//    back past the epoch, as for local time.
// 3. A value whose zone is invalid is itself invalid, with offset 0.

using namespace ZoDateTime;

ZDateTimePrivate::ZDateTimePrivate(const ZDate &date, const ZTime &time, const ZTimeZone &zone)
    : msecs(0), spec(Zo::TimeZone), offsetFromUtc(0), status(0), timeZone(zone)
{
    ref.initializeOwned();
    setDateTime(date, time);
}

zint64 ZDateTimePrivate::zoneMSecsToEpoch(zint64 zoneMSecs, const ZTimeZone &zone, ZDate *date,
                                          ZTime *time)
{
    Z_ASSERT(zone.isValid());
    const ZTimeZonePrivate::Data data = zone.d->dataForLocalTime(zoneMSecs);
    if (data.atMSecs >= 0) {
        splitMSecs(data.atMSecs + zint64(data.offsetFromUtc) * 1000, date, time);
        return data.atMSecs;
    }
    splitMSecs(zoneMSecs, date, time);
    return zoneMSecs - zint64(data.standardTimeOffset) * 1000;
}

void ZDateTimePrivate::refreshZoneDateTime() const
{
    uint s = statusFlags();
    if (s & ZoneCached)
        return;
    s |= ZoneCached;

    if ((s & (DateValid | TimeValid)) != (DateValid | TimeValid) || !timeZone.isValid()) {
        setStatusFlags(s & ~uint(DateTimeValid));
        setOffset(0);
        return;
    }

    ZDate testDate;
    ZTime testTime;
    const zint64 epochMSecs = zoneMSecsToEpoch(msecs, timeZone, &testDate, &testTime);
    zint64 roundTrip;
    if (testTime.isValid() && joinMSecs(testDate, testTime, &roundTrip) && roundTrip == msecs) {
        setOffset(int((msecs - epochMSecs) / 1000));
        setStatusFlags(s | DateTimeValid);
    } else {
        setOffset(0);
        setStatusFlags(s & ~uint(DateTimeValid));
    }
}

void ZDateTimePrivate::setZoneMSecsSinceEpoch(zint64 epochMSecs)
{
    // The caller cleared every flag; an invalid zone leaves the value invalid.
    if (!timeZone.isValid()) {
        msecs = epochMSecs;
        setOffset(0);
        return;
    }
    const int offset = epochMSecs >= 0 ? timeZone.d->offsetFromUtc(epochMSecs)
                                       : timeZone.d->standardTimeOffset(epochMSecs);
    zint64 local;
    if (offset == int(ZTimeZonePrivate::invalidSeconds())
        || __builtin_add_overflow(epochMSecs, zint64(offset) * 1000, &local)) {
        msecs = epochMSecs;
        setOffset(0);
        setStatusFlags(ZoneCached);
        return;
    }
    msecs = local;
    setOffset(offset);
    setStatusFlags(DateValid | TimeValid | DateTimeValid | ZoneCached);
}

ZString ZDateTimePrivate::zoneAbbreviation() const
{
    if (!timeZone.isValid())
        return ZString();
    // From the stored offset, without a refresh.
    return timeZone.d->abbreviation(msecs - zint64(offset()) * 1000);
}

bool ZDateTimePrivate::zoneIsDaylightTime() const
{
    if (!timeZone.isValid())
        return false;
    refreshDateTime();
    return timeZone.d->isDaylightTime(msecs - zint64(offset()) * 1000);
}

// ---- ZDateTime ----

ZDateTime::ZDateTime(const ZDate &date, const ZTime &time, const ZTimeZone &timeZone)
    : d(new ZDateTimePrivate(date, time, timeZone))
{
}

ZTimeZone ZDateTime::timeZone() const
{
    // UTC and offset zones are made on each call rather than cached in a shared record.
    switch (d->spec) {
    case Zo::UTC:
        return ZTimeZone(ZByteArray("UTC"));
    case Zo::OffsetFromUTC:
        return ZTimeZone(d->offset());
    case Zo::TimeZone:
        return d->timeZone;
    case Zo::LocalTime:
        break;
    }
    return ZTimeZone(ZTimeZone::systemTimeZoneId());
}

void ZDateTime::setTimeZone(const ZTimeZone &toZone)
{
    detach();
    d->spec = Zo::TimeZone;
    d->setOffset(0);
    d->timeZone = toZone;
    d->setStatusFlags(d->statusFlags()
                      & ~uint(ZDateTimePrivate::DateTimeValid | ZDateTimePrivate::ZoneCached));
}

ZDateTime ZDateTime::toTimeZone(const ZTimeZone &toZone) const
{
    if (d->spec == Zo::TimeZone && d->timeZone == toZone)
        return *this;
    if (!isValid()) {
        ZDateTime copy(*this);
        copy.setTimeZone(toZone);
        return copy;
    }
    return fromMSecsSinceEpoch(toMSecsSinceEpoch(), toZone);
}

ZDateTime ZDateTime::fromMSecsSinceEpoch(zint64 msecs, const ZTimeZone &timeZone)
{
    ZDateTime dt;
    dt.setTimeZone(timeZone);
    dt.setMSecsSinceEpoch(msecs);
    return dt;
}

ZDateTime ZDateTime::fromTime_t(uint secs, const ZTimeZone &timeZone)
{
    return fromMSecsSinceEpoch(zint64(secs) * 1000, timeZone);
}
