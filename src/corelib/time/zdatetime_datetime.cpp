#include "corelib/time/zdatetime.h"
#include "corelib/time/zdatetime_p.h"
#include "corelib/tools/zhash.h"

#include "platform/localtime.h"

// Date-time notes:
// 1. msecs is the wall clock on the value's own clock; the instant is msecs - offset * 1000.
// 2. UTC and offset values are judged when set; local values on every query that needs the
//    offset (refreshDateTime), since the zone rules belong to the C run-time, not to us.
// 3. The daylight hint set by setMSecsSinceEpoch picks one reading of an ambiguous local time.
// 4. Sums that would overflow 64 bits give an invalid value instead of wrapping.

using namespace ZoDateTime;

ZDateTimePrivate::ZDateTimePrivate() noexcept
    : msecs(0), spec(Zo::LocalTime), offsetFromUtc(0), status(DateNull | TimeNull)
{
    ref.initializeOwned();
}

ZDateTimePrivate::ZDateTimePrivate(const ZDate &date, const ZTime &time, Zo::TimeSpec toSpec,
                                   int offsetSeconds)
    : msecs(0), spec(Zo::LocalTime), offsetFromUtc(0), status(0)
{
    ref.initializeOwned();
    setTimeSpec(toSpec, offsetSeconds);
    setDateTime(date, time);
}

ZDateTimePrivate::ZDateTimePrivate(const ZDateTimePrivate &other) noexcept
    : msecs(other.msecs), spec(other.spec), offsetFromUtc(other.offset()),
      status(other.statusFlags()), timeZone(other.timeZone)
{
    ref.initializeOwned();
}

void ZDateTimePrivate::setTimeSpec(Zo::TimeSpec toSpec, int offsetSeconds)
{
    setStatusFlags(statusFlags() & ~uint(DateTimeValid | ZoneCached | StandardSet | DaylightSet));
    timeZone = ZTimeZone();
    switch (toSpec) {
    case Zo::OffsetFromUTC:
        if (offsetSeconds == 0) {
            spec = Zo::UTC;
            setOffset(0);
        } else {
            spec = Zo::OffsetFromUTC;
            setOffset(offsetSeconds);
        }
        break;
    case Zo::TimeZone:
        // A zone is set only together with the zone itself.
        spec = Zo::LocalTime;
        setOffset(0);
        break;
    case Zo::UTC:
    case Zo::LocalTime:
        spec = toSpec;
        setOffset(0);
        break;
    }
}

void ZDateTimePrivate::setDateTime(const ZDate &date, const ZTime &time)
{
    ZTime useTime = time;
    if (!useTime.isValid() && date.isValid())
        useTime = ZTime(0, 0, 0);

    uint newStatus = 0;
    zint64 days = 0;
    // Days whose milliseconds do not fit 64 bits (hundreds of millions of years away) are
    // treated like a null date rather than wrapped.
    if (date.isValid()
        && !__builtin_mul_overflow(date.toJulianDay() - JulianDayOfEpoch, MSecsPerDay, &days)) {
        newStatus = DateValid;
    } else {
        newStatus = DateNull;
        days = 0;
    }

    int ds = 0;
    if (useTime.isValid()) {
        newStatus |= TimeValid;
        ds = useTime.msecsSinceStartOfDay();
    } else if (time.isNull()) {
        newStatus |= TimeNull;
    }

    msecs = days + ds;
    setStatusFlags(newStatus);
    checkValidDateTime();
}

void ZDateTimePrivate::getDateTime(ZDate *date, ZTime *time) const
{
    splitMSecs(msecs, date, time);
    const uint s = statusFlags();
    if (date && (s & DateNull))
        *date = ZDate();
    if (time && (s & TimeNull))
        *time = ZTime();
}

void ZDateTimePrivate::setDaylightStatus(DaylightState state)
{
    uint s = statusFlags() & ~uint(StandardSet | DaylightSet);
    if (state == StateDaylight)
        s |= DaylightSet;
    else if (state == StateStandard)
        s |= StandardSet;
    setStatusFlags(s);
}

DaylightState ZDateTimePrivate::daylightStatus() const
{
    const uint s = statusFlags();
    if (s & DaylightSet)
        return StateDaylight;
    if (s & StandardSet)
        return StateStandard;
    return StateUnknown;
}

void ZDateTimePrivate::checkValidDateTime()
{
    const uint s = statusFlags();
    switch (spec) {
    case Zo::UTC:
    case Zo::OffsetFromUTC:
        if ((s & (DateValid | TimeValid)) == (DateValid | TimeValid))
            setStatusFlags(s | DateTimeValid);
        else
            setStatusFlags(s & ~uint(DateTimeValid));
        break;
    case Zo::TimeZone:
        setStatusFlags(s & ~uint(DateTimeValid | ZoneCached));
        setOffset(0);
        break;
    case Zo::LocalTime:
        setStatusFlags(s & ~uint(DateTimeValid));
        setOffset(0);
        break;
    }
}

void ZDateTimePrivate::refreshDateTime() const
{
    if (spec == Zo::TimeZone) {
        refreshZoneDateTime();
        return;
    }
    if (spec != Zo::LocalTime)
        return;

    uint s = statusFlags();
    if ((s & (DateValid | TimeValid)) != (DateValid | TimeValid)) {
        setStatusFlags(s & ~uint(DateTimeValid));
        setOffset(0);
        return;
    }

    DaylightState state = daylightStatus();
    ZDate testDate;
    ZTime testTime;
    const zint64 epochMSecs = localToEpoch(msecs, &testDate, &testTime, &state, nullptr);
    zint64 roundTrip;
    // A time skipped by a daylight-saving change, or one the run-time cannot convert,
    // does not come back unchanged.
    if (testTime.isValid() && joinMSecs(testDate, testTime, &roundTrip) && roundTrip == msecs) {
        setStatusFlags(s | DateTimeValid);
        setOffset(int((msecs - epochMSecs) / 1000));
    } else {
        setStatusFlags(s & ~uint(DateTimeValid));
        setOffset(0);
    }
}

// ---- ZDateTime ----

ZDateTime::ZDateTime() : d(new ZDateTimePrivate) {}

ZDateTime::ZDateTime(const ZDate &date)
    : d(new ZDateTimePrivate(date, ZTime(0, 0, 0), Zo::LocalTime, 0))
{
}

ZDateTime::ZDateTime(const ZDate &date, const ZTime &time, Zo::TimeSpec spec)
    : d(new ZDateTimePrivate(date, time, spec, 0))
{
}

ZDateTime::ZDateTime(const ZDate &date, const ZTime &time, Zo::TimeSpec spec, int offsetSeconds)
    : d(new ZDateTimePrivate(date, time, spec, offsetSeconds))
{
}

ZDateTime::ZDateTime(const ZDateTime &other) noexcept : d(other.d)
{
    d->ref.ref();
}

ZDateTime::~ZDateTime()
{
    if (d && !d->ref.deref())
        delete d;
}

ZDateTime &ZDateTime::operator=(const ZDateTime &other) noexcept
{
    ZDateTime copy(other);
    swap(copy);
    return *this;
}

void ZDateTime::detach()
{
    // A moved-from value gets a fresh record.
    if (!d) {
        d = new ZDateTimePrivate;
        return;
    }
    if (d->ref.isShared()) {
        ZDateTimePrivate *x = new ZDateTimePrivate(*d);
        if (!d->ref.deref())
            delete d;
        d = x;
    }
}

bool ZDateTime::isNull() const
{
    const uint s = d->statusFlags();
    return (s & ZDateTimePrivate::DateNull) && (s & ZDateTimePrivate::TimeNull);
}

bool ZDateTime::isValid() const
{
    d->refreshDateTime();
    return d->statusFlags() & ZDateTimePrivate::DateTimeValid;
}

ZDate ZDateTime::date() const
{
    if (d->statusFlags() & ZDateTimePrivate::DateNull)
        return ZDate();
    ZDate dt;
    splitMSecs(d->msecs, &dt, nullptr);
    return dt;
}

ZTime ZDateTime::time() const
{
    if (d->statusFlags() & ZDateTimePrivate::TimeNull)
        return ZTime();
    ZTime tm;
    splitMSecs(d->msecs, nullptr, &tm);
    return tm;
}

Zo::TimeSpec ZDateTime::timeSpec() const
{
    return d->spec;
}

int ZDateTime::offsetFromUtc() const
{
    d->refreshDateTime();
    return d->offset();
}

ZString ZDateTime::timeZoneAbbreviation() const
{
    switch (d->spec) {
    case Zo::UTC:
        return ZString::fromLatin1("UTC");
    case Zo::OffsetFromUTC: {
        // UTC followed by the offset as +hh:mm.
        const int offset = d->offset();
        const int mins = (offset < 0 ? -offset : offset) / 60;
        char buf[16];
        buf[0] = offset < 0 ? '-' : '+';
        buf[1] = char('0' + (mins / 600) % 10);
        buf[2] = char('0' + (mins / 60) % 10);
        buf[3] = ':';
        buf[4] = char('0' + (mins % 60) / 10);
        buf[5] = char('0' + mins % 10);
        buf[6] = 0;
        return ZString::fromLatin1("UTC") + ZString::fromLatin1(buf);
    }
    case Zo::TimeZone:
        return d->zoneAbbreviation();
    case Zo::LocalTime:
        break;
    }
    DaylightState state = d->daylightStatus();
    ZString abbreviation;
    localToEpoch(d->msecs, nullptr, nullptr, &state, &abbreviation);
    return abbreviation;
}

bool ZDateTime::isDaylightTime() const
{
    if (d->spec == Zo::TimeZone)
        return d->zoneIsDaylightTime();
    if (d->spec != Zo::LocalTime)
        return false;
    DaylightState state = d->daylightStatus();
    if (state == StateUnknown)
        localToEpoch(d->msecs, nullptr, nullptr, &state, nullptr);
    return state == StateDaylight;
}

zint64 ZDateTime::toMSecsSinceEpoch() const
{
    d->refreshDateTime();
    // offset * 1000 never exceeds what setDateTime and setMSecsSinceEpoch let into msecs.
    zint64 result;
    if (__builtin_sub_overflow(d->msecs, zint64(d->offset()) * 1000, &result))
        return d->msecs;
    return result;
}

uint ZDateTime::toTime_t() const
{
    if (!isValid())
        return uint(-1);
    const zint64 secs = toMSecsSinceEpoch() / 1000;
    if (secs < 0 || secs >= zint64(0xFFFFFFFFu))
        return uint(-1);
    return uint(secs);
}

void ZDateTime::setDate(const ZDate &date)
{
    const ZTime t = time();
    detach();
    d->setDateTime(date, t);
}

void ZDateTime::setTime(const ZTime &time)
{
    const ZDate dt = date();
    detach();
    d->setDateTime(dt, time);
}

void ZDateTime::setTimeSpec(Zo::TimeSpec spec)
{
    detach();
    d->setTimeSpec(spec, 0);
    d->checkValidDateTime();
}

void ZDateTime::setOffsetFromUtc(int offsetSeconds)
{
    detach();
    d->setTimeSpec(Zo::OffsetFromUTC, offsetSeconds);
    d->checkValidDateTime();
}

void ZDateTime::setMSecsSinceEpoch(zint64 msecs)
{
    detach();
    d->setStatusFlags(0);
    const uint valid = ZDateTimePrivate::DateValid | ZDateTimePrivate::TimeValid
                       | ZDateTimePrivate::DateTimeValid;
    switch (d->spec) {
    case Zo::UTC:
        d->msecs = msecs;
        d->setStatusFlags(valid);
        break;
    case Zo::OffsetFromUTC: {
        zint64 local;
        if (__builtin_add_overflow(msecs, zint64(d->offset()) * 1000, &local)) {
            d->msecs = msecs;
            break;
        }
        d->msecs = local;
        d->setStatusFlags(valid);
        break;
    }
    case Zo::TimeZone:
        d->setZoneMSecsSinceEpoch(msecs);
        break;
    case Zo::LocalTime: {
        ZDate dt;
        ZTime tm;
        DaylightState state = StateUnknown;
        epochToLocal(msecs, dt, tm, &state);
        d->setDateTime(dt, tm);
        d->setDaylightStatus(state);
        break;
    }
    }
}

void ZDateTime::setTime_t(uint secs)
{
    setMSecsSinceEpoch(zint64(secs) * 1000);
}

namespace {

enum class Shift { Days, Months, Years };

ZDateTime shifted(const ZDateTime &from, Shift kind, zint64 n)
{
    ZDateTime copy(from);
    ZDate date = from.date();
    ZTime time = from.time();
    switch (kind) {
    case Shift::Days:
        date = date.addDays(n);
        break;
    case Shift::Months:
        date = date.addMonths(int(n));
        break;
    case Shift::Years:
        date = date.addYears(int(n));
        break;
    }
    // A local result inside a daylight-saving gap moves to an existing wall-clock time.
    zint64 local;
    if (from.timeSpec() == Zo::LocalTime && time.isValid() && joinMSecs(date, time, &local))
        localToEpoch(local, &date, &time, nullptr, nullptr);
    else if (from.timeSpec() == Zo::TimeZone && time.isValid() && joinMSecs(date, time, &local)) {
        const ZTimeZone zone = from.timeZone();
        if (zone.isValid())
            ZDateTimePrivate::zoneMSecsToEpoch(local, zone, &date, &time);
    }
    copy.setDate(date);
    copy.setTime(time);
    return copy;
}

} // namespace

ZDateTime ZDateTime::addDays(zint64 ndays) const
{
    return shifted(*this, Shift::Days, ndays);
}

ZDateTime ZDateTime::addMonths(int nmonths) const
{
    return shifted(*this, Shift::Months, nmonths);
}

ZDateTime ZDateTime::addYears(int nyears) const
{
    return shifted(*this, Shift::Years, nyears);
}

ZDateTime ZDateTime::addSecs(zint64 secs) const
{
    zint64 ms;
    if (__builtin_mul_overflow(secs, zint64(1000), &ms))
        return ZDateTime();
    return addMSecs(ms);
}

ZDateTime ZDateTime::addMSecs(zint64 msecs) const
{
    if (!isValid())
        return ZDateTime();
    ZDateTime dt(*this);
    if (d->spec == Zo::LocalTime || d->spec == Zo::TimeZone) {
        zint64 target;
        if (__builtin_add_overflow(toMSecsSinceEpoch(), msecs, &target))
            return ZDateTime();
        dt.setMSecsSinceEpoch(target);
    } else {
        zint64 target;
        if (__builtin_add_overflow(d->msecs, msecs, &target))
            return ZDateTime();
        dt.detach();
        dt.d->msecs = target;
    }
    return dt;
}

ZDateTime ZDateTime::toTimeSpec(Zo::TimeSpec spec) const
{
    if (d->spec == spec && (spec == Zo::UTC || spec == Zo::LocalTime))
        return *this;
    if (!isValid()) {
        ZDateTime copy(*this);
        copy.setTimeSpec(spec);
        return copy;
    }
    return fromMSecsSinceEpoch(toMSecsSinceEpoch(), spec, 0);
}

ZDateTime ZDateTime::toOffsetFromUtc(int offsetSeconds) const
{
    if (d->spec == Zo::OffsetFromUTC && d->offset() == offsetSeconds)
        return *this;
    if (!isValid()) {
        ZDateTime copy(*this);
        copy.setOffsetFromUtc(offsetSeconds);
        return copy;
    }
    return fromMSecsSinceEpoch(toMSecsSinceEpoch(), Zo::OffsetFromUTC, offsetSeconds);
}

zint64 ZDateTime::daysTo(const ZDateTime &other) const
{
    return date().daysTo(other.date());
}

zint64 ZDateTime::secsTo(const ZDateTime &other) const
{
    return msecsTo(other) / 1000;
}

zint64 ZDateTime::msecsTo(const ZDateTime &other) const
{
    if (!isValid() || !other.isValid())
        return 0;
    zint64 result;
    // Instants a few hundred million years apart on opposite sides saturate.
    if (__builtin_sub_overflow(other.toMSecsSinceEpoch(), toMSecsSinceEpoch(), &result))
        return other.toMSecsSinceEpoch() < toMSecsSinceEpoch() ? (std::numeric_limits<zint64>::min)()
                                                               : (std::numeric_limits<zint64>::max)();
    return result;
}

bool ZDateTime::operator==(const ZDateTime &other) const
{
    if (d->spec == Zo::LocalTime && other.d->spec == Zo::LocalTime
        && d->statusFlags() == other.d->statusFlags())
        return d->msecs == other.d->msecs;
    return toMSecsSinceEpoch() == other.toMSecsSinceEpoch();
}

bool ZDateTime::operator<(const ZDateTime &other) const
{
    if (d->spec == Zo::LocalTime && other.d->spec == Zo::LocalTime
        && d->statusFlags() == other.d->statusFlags())
        return d->msecs < other.d->msecs;
    return toMSecsSinceEpoch() < other.toMSecsSinceEpoch();
}

namespace {

ZDateTime fromSystemTime(const zp::SystemTime &st, Zo::TimeSpec spec)
{
    const ZDate date = ZDate::fromJulianDay(dateToJulianDay(st.year, st.month, st.day));
    const ZTime time = ZTime::fromMSecsSinceStartOfDay(
        msecsFromParts(st.hour, st.minute, st.second, st.milliseconds));
    return ZDateTime(date, time, spec);
}

} // namespace

ZDateTime ZDateTime::currentDateTime()
{
    zp::SystemTime st;
    zp::getLocalTime(&st);
    return fromSystemTime(st, Zo::LocalTime);
}

ZDateTime ZDateTime::currentDateTimeUtc()
{
    zp::SystemTime st;
    zp::getSystemTime(&st);
    return fromSystemTime(st, Zo::UTC);
}

zint64 ZDateTime::currentMSecsSinceEpoch() noexcept
{
    zp::SystemTime st;
    zp::getSystemTime(&st);
    return msecsFromParts(st.hour, st.minute, st.second, st.milliseconds)
           + (dateToJulianDay(st.year, st.month, st.day) - dateToJulianDay(1970, 1, 1)) * MSecsPerDay;
}

ZDateTime ZDateTime::fromTime_t(uint secs)
{
    return fromMSecsSinceEpoch(zint64(secs) * 1000);
}

ZDateTime ZDateTime::fromTime_t(uint secs, Zo::TimeSpec spec, int offsetFromUtc)
{
    return fromMSecsSinceEpoch(zint64(secs) * 1000, spec, offsetFromUtc);
}

ZDateTime ZDateTime::fromMSecsSinceEpoch(zint64 msecs, Zo::TimeSpec spec, int offsetFromUtc)
{
    ZDateTime dt;
    dt.d->setTimeSpec(spec, offsetFromUtc);
    dt.setMSecsSinceEpoch(msecs);
    return dt;
}

uint zHash(const ZDateTime &key, uint seed)
{
    return zHash(key.toMSecsSinceEpoch(), seed);
}
