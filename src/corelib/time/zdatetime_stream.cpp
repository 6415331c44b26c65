// Data-stream and debug forms of ZDate, ZTime and ZDateTime. The stream layout is read back
// by other versions of the framework, so every width and version threshold here is fixed.

#include "corelib/time/zdatetime.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/time/ztimezone.h"

namespace {

// How versions 7 to 12 and 14 store the kind of clock (local, UTC, offset, zone) in one byte;
// -1 to 1 are the daylight states of local time.
enum StreamSpecCode : zint8 { LocalCode = -1, UtcCode = 2, OffsetCode = 3, ZoneCode = 4 };

zint8 specToCode(Zo::TimeSpec spec)
{
    switch (spec) {
    case Zo::UTC:
        return UtcCode;
    case Zo::OffsetFromUTC:
        return OffsetCode;
    case Zo::TimeZone:
        return ZoneCode;
    case Zo::LocalTime:
        break;
    }
    return LocalCode;
}

Zo::TimeSpec codeToSpec(zint8 code)
{
    switch (code) {
    case UtcCode:
        return Zo::UTC;
    case OffsetCode:
        return Zo::OffsetFromUTC;
    case ZoneCode:
        return Zo::TimeZone;
    default:
        return Zo::LocalTime;
    }
}

} // namespace

ZDataStream &operator<<(ZDataStream &out, const ZDate &date)
{
    if (out.version() < 13)
        return out << zuint32(date.isValid() ? zuint64(date.toJulianDay()) & 0xFFFFFFFFu : 0u);
    return out << zint64(date.toJulianDay());
}

ZDataStream &operator>>(ZDataStream &in, ZDate &date)
{
    if (in.version() < 13) {
        zuint32 jd = 0;
        in >> jd;
        date = jd == 0 ? ZDate() : ZDate::fromJulianDay(zint64(jd));
    } else {
        zint64 jd = 0;
        in >> jd;
        date = ZDate::fromJulianDay(jd);
    }
    return in;
}

ZDataStream &operator<<(ZDataStream &out, const ZTime &time)
{
    return out << zuint32(time.isNull() ? 0xFFFFFFFFu : zuint32(time.msecsSinceStartOfDay()));
}

ZDataStream &operator>>(ZDataStream &in, ZTime &time)
{
    zuint32 ms = 0;
    in >> ms;
    time = ZTime::fromMSecsSinceStartOfDay(int(ms));
    return in;
}

ZDataStream &operator<<(ZDataStream &out, const ZDateTime &dateTime)
{
    const int version = out.version();
    if (version >= 15) {
        out << dateTime.date() << dateTime.time() << zint8(dateTime.timeSpec());
        if (dateTime.timeSpec() == Zo::OffsetFromUTC)
            out << zint32(dateTime.offsetFromUtc());
        else if (dateTime.timeSpec() == Zo::TimeZone)
            out << dateTime.timeZone();
    } else if (version == 13) {
        if (dateTime.isValid()) {
            const ZDateTime utc = dateTime.toUTC();
            out << utc.date() << utc.time();
        } else {
            out << dateTime.date() << dateTime.time();
        }
        out << zint8(dateTime.timeSpec());
    } else if (version >= 7) {
        out << dateTime.date() << dateTime.time() << specToCode(dateTime.timeSpec());
    } else {
        out << dateTime.date() << dateTime.time();
    }
    return out;
}

ZDataStream &operator>>(ZDataStream &in, ZDateTime &dateTime)
{
    const int version = in.version();
    ZDate date;
    ZTime time;
    in >> date >> time;
    if (version >= 15) {
        zint8 spec = 0;
        in >> spec;
        if (spec == Zo::OffsetFromUTC) {
            zint32 offset = 0;
            in >> offset;
            dateTime = ZDateTime(date, time, Zo::OffsetFromUTC, offset);
        } else if (spec == Zo::TimeZone) {
            ZTimeZone zone;
            in >> zone;
            dateTime = ZDateTime(date, time, zone);
        } else {
            dateTime = ZDateTime(date, time, spec == Zo::UTC ? Zo::UTC : Zo::LocalTime);
        }
    } else if (version == 13) {
        zint8 spec = 0;
        in >> spec;
        const Zo::TimeSpec target = spec == Zo::UTC ? Zo::UTC
                                    : spec == Zo::OffsetFromUTC ? Zo::OffsetFromUTC
                                                                : Zo::LocalTime;
        dateTime = ZDateTime(date, time, Zo::UTC).toTimeSpec(target);
    } else if (version >= 7) {
        zint8 code = 0;
        in >> code;
        dateTime = ZDateTime(date, time, codeToSpec(code), 0);
    } else {
        dateTime = ZDateTime(date, time, Zo::LocalTime);
    }
    return in;
}

ZDebug operator<<(ZDebug dbg, const ZDate &date)
{
    dbg.nospace() << "ZDate(" << date.toString(ZString::fromLatin1("yyyy-MM-dd")) << ')';
    return dbg.space();
}

ZDebug operator<<(ZDebug dbg, const ZTime &time)
{
    dbg.nospace() << "ZTime(" << time.toString(ZString::fromLatin1("HH:mm:ss.zzz")) << ')';
    return dbg.space();
}

ZDebug operator<<(ZDebug dbg, const ZDateTime &dateTime)
{
    ZString spec;
    switch (dateTime.timeSpec()) {
    case Zo::UTC:
        spec = ZString::fromLatin1(" Zo::UTC");
        break;
    case Zo::OffsetFromUTC:
        spec = ZString::fromLatin1(" Zo::OffsetFromUTC %1s").arg(dateTime.offsetFromUtc());
        break;
    case Zo::TimeZone:
        spec = ZString::fromLatin1(" Zo::TimeZone ") + ZString::fromLatin1(dateTime.timeZone().id());
        break;
    case Zo::LocalTime:
        spec = ZString::fromLatin1(" Zo::LocalTime");
        break;
    }
    const ZString output =
        dateTime.toString(ZString::fromLatin1("yyyy-MM-dd HH:mm:ss.zzz t")) + spec;
    dbg.nospace() << "ZDateTime(" << output << ')';
    return dbg.space();
}
