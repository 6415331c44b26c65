#include "corelib/time/ztimezone.h"
#include "corelib/time/ztimezoneprivate_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"

#include <algorithm>

// Zone notes:
// 1. d is null for the default zone, a refused offset and a refused custom zone; an
//    unknown id keeps a back end with an empty id, so two unknown ids compare equal.
// 2. Back ends never change once shared, so copies only count references.

namespace {

struct DefaultBackend {
    DefaultBackend() : backend(zo_makeTimeZoneBackend()) {}
    ~DefaultBackend() { delete backend; }
    ZTimeZonePrivate *backend;
};

} // namespace

Z_GLOBAL_STATIC(DefaultBackend, globalDefaultBackend)

namespace {

const ZTimeZonePrivate &defaultBackend()
{
    return *globalDefaultBackend->backend;
}

ZTimeZonePrivate *acquire(ZTimeZonePrivate *p)
{
    if (p)
        p->ref.fetch_add(1, std::memory_order_relaxed);
    return p;
}

void release(ZTimeZonePrivate *p)
{
    if (p && p->ref.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete p;
}

constexpr int MaxUtcOffsetSecs = 14 * 3600;

ZList<ZByteArray> sortedList(const ZSet<ZByteArray> &ids)
{
    ZList<ZByteArray> list = ids.values();
    std::sort(list.begin(), list.end());
    return list;
}

// The union of what a fresh fixed-offset back end and the process-wide back end know.
template <typename Query>
ZList<ZByteArray> unitedIds(Query query)
{
    ZUtcTimeZonePrivate utc;
    ZSet<ZByteArray> ids = query(static_cast<const ZTimeZonePrivate &>(utc));
    ids.unite(query(defaultBackend()));
    return sortedList(ids);
}

zint64 epochOf(const ZDateTime &dt)
{
    return dt.toMSecsSinceEpoch();
}

} // namespace

ZTimeZone::ZTimeZone() noexcept : d(nullptr) {}

ZTimeZone::ZTimeZone(const ZByteArray &ianaId) : d(nullptr)
{
    ZTimeZonePrivate *backend = new ZUtcTimeZonePrivate(ianaId);
    if (!backend->isValid()) {
        delete backend;
        backend = zo_makeTimeZoneBackend(ianaId);
    }
    d = acquire(backend);
}

ZTimeZone::ZTimeZone(int offsetSeconds) : d(nullptr)
{
    if (offsetSeconds >= -MaxUtcOffsetSecs && offsetSeconds <= MaxUtcOffsetSecs)
        d = acquire(new ZUtcTimeZonePrivate(offsetSeconds));
}

ZTimeZone::ZTimeZone(const ZByteArray &zoneId, int offsetSeconds, const ZString &name,
                     const ZString &abbreviation, ZLocale::Country country,
                     const ZString &comment)
    : d(nullptr)
{
    // A custom zone never shadows a zone that the id alone would give.
    if (ZTimeZonePrivate::isValidId(zoneId) && !availableTimeZoneIds().contains(zoneId))
        d = acquire(new ZUtcTimeZonePrivate(zoneId, offsetSeconds, name, abbreviation, country,
                                            comment));
}

ZTimeZone::ZTimeZone(ZTimeZonePrivate &dd) : d(acquire(&dd)) {}

ZTimeZone::ZTimeZone(const ZTimeZone &other) noexcept : d(acquire(other.d)) {}

ZTimeZone::~ZTimeZone()
{
    release(d);
}

ZTimeZone &ZTimeZone::operator=(const ZTimeZone &other) noexcept
{
    ZTimeZonePrivate *old = d;
    d = acquire(other.d);
    release(old);
    return *this;
}

bool ZTimeZone::operator==(const ZTimeZone &other) const
{
    if (d && other.d)
        return *d == *other.d;
    return d == other.d;
}

bool ZTimeZone::operator!=(const ZTimeZone &other) const
{
    return !(*this == other);
}

bool ZTimeZone::isValid() const
{
    return d && d->isValid();
}

ZByteArray ZTimeZone::id() const
{
    return d ? d->id() : ZByteArray();
}

ZLocale::Country ZTimeZone::country() const
{
    return isValid() ? d->country() : ZLocale::AnyCountry;
}

ZString ZTimeZone::comment() const
{
    return isValid() ? d->comment() : ZString();
}

ZString ZTimeZone::displayName(const ZDateTime &atDateTime, NameType nameType,
                               const ZLocale &locale) const
{
    return isValid() ? d->displayName(epochOf(atDateTime), nameType, locale) : ZString();
}

ZString ZTimeZone::displayName(TimeType timeType, NameType nameType, const ZLocale &locale) const
{
    return isValid() ? d->displayName(timeType, nameType, locale) : ZString();
}

ZString ZTimeZone::abbreviation(const ZDateTime &atDateTime) const
{
    return isValid() ? d->abbreviation(epochOf(atDateTime)) : ZString();
}

int ZTimeZone::offsetFromUtc(const ZDateTime &atDateTime) const
{
    return isValid() ? d->offsetFromUtc(epochOf(atDateTime)) : 0;
}

int ZTimeZone::standardTimeOffset(const ZDateTime &atDateTime) const
{
    return isValid() ? d->standardTimeOffset(epochOf(atDateTime)) : 0;
}

int ZTimeZone::daylightTimeOffset(const ZDateTime &atDateTime) const
{
    return hasDaylightTime() ? d->daylightTimeOffset(epochOf(atDateTime)) : 0;
}

bool ZTimeZone::hasDaylightTime() const
{
    return isValid() && d->hasDaylightTime();
}

bool ZTimeZone::isDaylightTime(const ZDateTime &atDateTime) const
{
    return hasDaylightTime() && d->isDaylightTime(epochOf(atDateTime));
}

ZTimeZone::OffsetData ZTimeZone::offsetData(const ZDateTime &forDateTime) const
{
    if (hasTransitions())
        return ZTimeZonePrivate::toOffsetData(d->data(epochOf(forDateTime)));
    return ZTimeZonePrivate::invalidOffsetData();
}

bool ZTimeZone::hasTransitions() const
{
    return isValid() && d->hasTransitions();
}

ZTimeZone::OffsetData ZTimeZone::nextTransition(const ZDateTime &afterDateTime) const
{
    if (hasTransitions())
        return ZTimeZonePrivate::toOffsetData(d->nextTransition(epochOf(afterDateTime)));
    return ZTimeZonePrivate::invalidOffsetData();
}

ZTimeZone::OffsetData ZTimeZone::previousTransition(const ZDateTime &beforeDateTime) const
{
    if (hasTransitions())
        return ZTimeZonePrivate::toOffsetData(d->previousTransition(epochOf(beforeDateTime)));
    return ZTimeZonePrivate::invalidOffsetData();
}

ZTimeZone::OffsetDataList ZTimeZone::transitions(const ZDateTime &fromDateTime,
                                                 const ZDateTime &toDateTime) const
{
    OffsetDataList list;
    if (hasTransitions()) {
        const ZTimeZonePrivate::DataList plist =
            d->transitions(epochOf(fromDateTime), epochOf(toDateTime));
        list.reserve(plist.size());
        for (const ZTimeZonePrivate::Data &data : plist)
            list.append(ZTimeZonePrivate::toOffsetData(data));
    }
    return list;
}

ZByteArray ZTimeZone::systemTimeZoneId()
{
    return defaultBackend().systemTimeZoneId();
}

bool ZTimeZone::isTimeZoneIdAvailable(const ZByteArray &ianaId)
{
    return ZTimeZonePrivate::isValidId(ianaId) && availableTimeZoneIds().contains(ianaId);
}

ZList<ZByteArray> ZTimeZone::availableTimeZoneIds()
{
    return unitedIds([](const ZTimeZonePrivate &b) { return b.availableTimeZoneIds(); });
}

ZList<ZByteArray> ZTimeZone::availableTimeZoneIds(ZLocale::Country country)
{
    return unitedIds([country](const ZTimeZonePrivate &b) { return b.availableTimeZoneIds(country); });
}

ZList<ZByteArray> ZTimeZone::availableTimeZoneIds(int offsetSeconds)
{
    return unitedIds([offsetSeconds](const ZTimeZonePrivate &b) {
        return b.availableTimeZoneIds(offsetSeconds);
    });
}

ZByteArray ZTimeZone::ianaIdToWindowsId(const ZByteArray &ianaId)
{
    return ZTimeZonePrivate::ianaIdToWindowsId(ianaId);
}

ZByteArray ZTimeZone::windowsIdToDefaultIanaId(const ZByteArray &windowsId)
{
    return ZTimeZonePrivate::windowsIdToDefaultIanaId(windowsId);
}

ZByteArray ZTimeZone::windowsIdToDefaultIanaId(const ZByteArray &windowsId,
                                               ZLocale::Country country)
{
    return ZTimeZonePrivate::windowsIdToDefaultIanaId(windowsId, country);
}

ZList<ZByteArray> ZTimeZone::windowsIdToIanaIds(const ZByteArray &windowsId)
{
    return ZTimeZonePrivate::windowsIdToIanaIds(windowsId);
}

ZList<ZByteArray> ZTimeZone::windowsIdToIanaIds(const ZByteArray &windowsId,
                                                ZLocale::Country country)
{
    return ZTimeZonePrivate::windowsIdToIanaIds(windowsId, country);
}

// ---- stream and debug forms ----

ZDataStream &operator<<(ZDataStream &ds, const ZTimeZone &tz)
{
    // A zone without a back end goes out as the id form with an empty id, which reads back
    // as an invalid zone.
    if (tz.d)
        tz.d->serialize(ds);
    else
        ds << ZString();
    return ds;
}

ZDataStream &operator>>(ZDataStream &ds, ZTimeZone &tz)
{
    ZString ianaId;
    ds >> ianaId;
    if (ianaId == ZLatin1String("OffsetFromUtc")) {
        zint32 utcOffset = 0;
        zint32 country = 0;
        ZString name;
        ZString abbreviation;
        ZString comment;
        ds >> ianaId >> utcOffset >> name >> abbreviation >> country >> comment;
        ZTimeZone byId(ianaId.toUtf8());
        if (byId.isValid())
            tz = byId;
        else
            tz = ZTimeZone(ianaId.toUtf8(), utcOffset, name, abbreviation,
                           ZLocale::Country(country), comment);
    } else {
        tz = ZTimeZone(ianaId.toUtf8());
    }
    return ds;
}

ZDebug operator<<(ZDebug dbg, const ZTimeZone &tz)
{
    dbg.nospace() << ZString::fromLatin1("ZTimeZone(")
                  << ZString::fromUtf8(tz.id()).toLocal8Bit().constData() << ')';
    return dbg.space();
}
