#include "corelib/time/ztimezoneprivate_p.h"
#include "corelib/time/ztimezoneprivate_data_p.h"

#include "corelib/io/zdatastream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Back-end notes:
// 1. The base answers from the id tables alone; a back end that knows more overrides.
// 2. Ids are compared byte for byte: no case folding and no alias resolution.
// 3. dataForLocalTime walks transitions so that an ambiguous local time takes its first
//    (daylight) reading and one inside a spring-forward gap moves forward by the gap.

using namespace ZoTimeZoneData;

namespace {

const ZoneData &zoneDataAt(int index)
{
    Z_ASSERT(index < zoneDataTableSize);
    return zoneDataTable[index];
}

const WindowsData &windowsDataAt(int index)
{
    Z_ASSERT(index < windowsDataTableSize);
    return windowsDataTable[index];
}

const UtcData &utcDataAt(int index)
{
    Z_ASSERT(index < utcDataTableSize);
    return utcDataTable[index];
}

ZByteArray ianaText(zuint16 offset)
{
    return ZByteArray(ianaIdText + offset);
}

ZList<ZByteArray> ianaList(zuint16 offset)
{
    return ianaText(offset).split(' ');
}

// Exact membership in a space-separated list, without building the list.
bool listContains(const char *list, const ZByteArray &id)
{
    const size_t n = size_t(id.size());
    if (n == 0)
        return false;
    for (const char *p = list; *p;) {
        const char *end = std::strchr(p, ' ');
        const size_t len = end ? size_t(end - p) : std::strlen(p);
        if (len == n && std::memcmp(p, id.constData(), n) == 0)
            return true;
        if (!end)
            break;
        p = end + 1;
    }
    return false;
}

int toWindowsKey(const ZByteArray &windowsId)
{
    for (int i = 0; i < windowsDataTableSize; ++i) {
        const WindowsData &row = windowsDataAt(i);
        if (windowsId == ZByteArray(windowsIdText + row.windowsId))
            return row.windowsKey;
    }
    return 0;
}

ZByteArray windowsIdForKey(int key)
{
    for (int i = 0; i < windowsDataTableSize; ++i) {
        const WindowsData &row = windowsDataAt(i);
        if (row.windowsKey == key)
            return ZByteArray(windowsIdText + row.windowsId);
    }
    return ZByteArray();
}

void sortIds(ZList<ZByteArray> &ids)
{
    std::sort(ids.begin(), ids.end());
}

} // namespace

// ---- ZTimeZonePrivate ----

ZTimeZonePrivate::ZTimeZonePrivate() : ref(0) {}

ZTimeZonePrivate::ZTimeZonePrivate(const ZTimeZonePrivate &other) : ref(0), m_id(other.m_id) {}

ZTimeZonePrivate::~ZTimeZonePrivate() = default;

ZTimeZonePrivate *ZTimeZonePrivate::clone() const
{
    return new ZTimeZonePrivate(*this);
}

ZLocale::Country ZTimeZonePrivate::country() const
{
    for (int i = 0; i < zoneDataTableSize; ++i) {
        const ZoneData &row = zoneDataAt(i);
        if (listContains(ianaIdText + row.ianaIds, m_id))
            return ZLocale::Country(row.country);
    }
    return ZLocale::AnyCountry;
}

ZString ZTimeZonePrivate::comment() const
{
    return ZString();
}

ZString ZTimeZonePrivate::displayName(ZTimeZone::TimeType, ZTimeZone::NameType,
                                      const ZLocale &) const
{
    return ZString();
}

ZString ZTimeZonePrivate::displayName(zint64 atMSecsSinceEpoch, ZTimeZone::NameType nameType,
                                      const ZLocale &locale) const
{
    if (nameType == ZTimeZone::OffsetName)
        return isoOffsetFormat(offsetFromUtc(atMSecsSinceEpoch));
    const ZTimeZone::TimeType type = isDaylightTime(atMSecsSinceEpoch)
                                         ? ZTimeZone::DaylightTime : ZTimeZone::StandardTime;
    return displayName(type, nameType, locale);
}

ZString ZTimeZonePrivate::abbreviation(zint64) const
{
    return ZString();
}

int ZTimeZonePrivate::offsetFromUtc(zint64 atMSecsSinceEpoch) const
{
    const int standard = standardTimeOffset(atMSecsSinceEpoch);
    const int daylight = daylightTimeOffset(atMSecsSinceEpoch);
    // The invalid values must not wrap into a plausible offset.
    if (standard == invalidSeconds() || daylight == invalidSeconds())
        return int(invalidSeconds());
    return standard + daylight;
}

int ZTimeZonePrivate::standardTimeOffset(zint64) const
{
    return int(invalidSeconds());
}

int ZTimeZonePrivate::daylightTimeOffset(zint64) const
{
    return int(invalidSeconds());
}

bool ZTimeZonePrivate::hasDaylightTime() const
{
    return false;
}

bool ZTimeZonePrivate::isDaylightTime(zint64) const
{
    return false;
}

ZTimeZonePrivate::Data ZTimeZonePrivate::data(zint64) const
{
    return invalidData();
}

ZTimeZonePrivate::Data ZTimeZonePrivate::dataForLocalTime(zint64 forLocalMSecs) const
{
    if (!hasDaylightTime() || !hasTransitions())
        return data(forLocalMSecs - zint64(standardTimeOffset(forLocalMSecs)) * 1000);

    // start() is only taken of real records: the invalid one would overflow.
    auto valid = [](const Data &x) { return x.atMSecs != invalidMSecs(); };
    auto start = [](const Data &x) { return x.atMSecs + zint64(x.offsetFromUtc) * 1000; };
    Data tran = previousTransition(forLocalMSecs);
    Data next = invalidData();
    if (valid(tran) && forLocalMSecs < start(tran)) {
        while (valid(tran) && forLocalMSecs < start(tran)) {
            next = tran;
            tran = previousTransition(tran.atMSecs);
        }
    } else {
        next = valid(tran) ? nextTransition(tran.atMSecs) : nextTransition(minMSecs());
        while (valid(next) && forLocalMSecs >= start(next)) {
            tran = next;
            next = nextTransition(tran.atMSecs);
        }
    }
    // Before the first transition the zone keeps its standard time.
    if (!valid(tran))
        return data(forLocalMSecs - zint64(standardTimeOffset(forLocalMSecs)) * 1000);

    if (tran.daylightTimeOffset == 0) {
        const zint64 before = forLocalMSecs - start(tran);
        if (before >= 0 && before < 21600000) {
            const Data dst = previousTransition(tran.atMSecs);
            if (valid(dst) && dst.daylightTimeOffset > 0
                && before < zint64(dst.daylightTimeOffset) * 1000)
                tran = dst;
        } else if (valid(next)) {
            const zint64 after = start(next) - forLocalMSecs;
            if (after >= 0 && after <= zint64(next.daylightTimeOffset) * 1000) {
                tran = next;
                forLocalMSecs += zint64(next.daylightTimeOffset) * 1000;
            }
        }
    }
    tran.atMSecs = forLocalMSecs - zint64(tran.offsetFromUtc) * 1000;
    return tran;
}

bool ZTimeZonePrivate::hasTransitions() const
{
    return false;
}

ZTimeZonePrivate::Data ZTimeZonePrivate::nextTransition(zint64) const
{
    return invalidData();
}

ZTimeZonePrivate::Data ZTimeZonePrivate::previousTransition(zint64) const
{
    return invalidData();
}

ZTimeZonePrivate::DataList ZTimeZonePrivate::transitions(zint64 fromMSecsSinceEpoch,
                                                         zint64 toMSecsSinceEpoch) const
{
    DataList list;
    if (toMSecsSinceEpoch < fromMSecsSinceEpoch)
        return list;
    // from - 1 so that a transition exactly at from is included, without wrapping.
    const zint64 first = fromMSecsSinceEpoch != invalidMSecs() ? fromMSecsSinceEpoch - 1
                                                               : fromMSecsSinceEpoch;
    for (Data tran = nextTransition(first);
         tran.atMSecs != invalidMSecs() && tran.atMSecs <= toMSecsSinceEpoch;
         tran = nextTransition(tran.atMSecs))
        list.append(tran);
    return list;
}

ZByteArray ZTimeZonePrivate::systemTimeZoneId() const
{
    return ZByteArray();
}

ZSet<ZByteArray> ZTimeZonePrivate::availableTimeZoneIds(int offsetSeconds) const
{
    ZSet<ZByteArray> ids;
    for (int i = 0; i < windowsDataTableSize; ++i) {
        const WindowsData &win = windowsDataAt(i);
        if (win.offsetSeconds != offsetSeconds)
            continue;
        for (int j = 0; j < zoneDataTableSize; ++j) {
            const ZoneData &zone = zoneDataAt(j);
            if (zone.windowsKey == win.windowsKey) {
                for (const ZByteArray &id : ianaList(zone.ianaIds))
                    ids.insert(id);
            }
        }
    }
    return ids.intersect(availableTimeZoneIds());
}

ZSet<ZByteArray> ZTimeZonePrivate::availableTimeZoneIds(ZLocale::Country country) const
{
    ZSet<ZByteArray> ids;
    for (int i = 0; i < zoneDataTableSize; ++i) {
        const ZoneData &zone = zoneDataAt(i);
        if (zone.country == country) {
            for (const ZByteArray &id : ianaList(zone.ianaIds))
                ids.insert(id);
        }
    }
    return ids.intersect(availableTimeZoneIds());
}

ZSet<ZByteArray> ZTimeZonePrivate::availableTimeZoneIds() const
{
    return ZSet<ZByteArray>();
}

void ZTimeZonePrivate::serialize(ZDataStream &ds) const
{
    ds << ZString::fromUtf8(m_id);
}

ZTimeZonePrivate::Data ZTimeZonePrivate::invalidData()
{
    return Data();
}

ZTimeZone::OffsetData ZTimeZonePrivate::invalidOffsetData()
{
    return ZTimeZone::OffsetData();
}

ZTimeZone::OffsetData ZTimeZonePrivate::toOffsetData(const Data &data)
{
    ZTimeZone::OffsetData offsetData = invalidOffsetData();
    if (data.atMSecs != invalidMSecs()) {
        offsetData.utcDateTime = ZDateTime::fromMSecsSinceEpoch(data.atMSecs, Zo::UTC, 0);
        offsetData.offsetFromUtc = data.offsetFromUtc;
        offsetData.standardTimeOffset = data.standardTimeOffset;
        offsetData.daylightTimeOffset = data.daylightTimeOffset;
        offsetData.abbreviation = data.abbreviation;
    }
    return offsetData;
}

bool ZTimeZonePrivate::isValidId(const ZByteArray &ianaId)
{
    // Parts of 1 to 14 bytes between single slashes; letters, digits and _-+:. only,
    // and no part starts with '-'. Spaces are refused by the same byte check.
    const int minSectionLength = 1;
    const int maxSectionLength = 14;
    int sectionLength = 0;
    const char *end = ianaId.constData() + ianaId.size();
    for (const char *p = ianaId.constData(); p != end; ++p) {
        const char ch = *p;
        if (ch == '/') {
            if (sectionLength < minSectionLength || sectionLength > maxSectionLength)
                return false;
            sectionLength = 0;
            continue;
        }
        if (ch == '-' && sectionLength == 0)
            return false;
        const bool allowed = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')
                             || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-'
                             || ch == '+' || ch == ':' || ch == '.';
        if (!allowed)
            return false;
        ++sectionLength;
    }
    return sectionLength >= minSectionLength && sectionLength <= maxSectionLength;
}

ZString ZTimeZonePrivate::isoOffsetFormat(int offsetFromUtc)
{
    const int mins = offsetFromUtc / 60;
    const int absMins = mins < 0 ? -mins : mins;
    char buf[24];
    std::snprintf(buf, sizeof buf, "UTC%c%02d:%02d", mins >= 0 ? '+' : '-', absMins / 60,
                  absMins % 60);
    return ZString::fromLatin1(buf);
}

ZByteArray ZTimeZonePrivate::ianaIdToWindowsId(const ZByteArray &ianaId)
{
    for (int i = 0; i < zoneDataTableSize; ++i) {
        const ZoneData &row = zoneDataAt(i);
        if (listContains(ianaIdText + row.ianaIds, ianaId))
            return windowsIdForKey(row.windowsKey);
    }
    return ZByteArray();
}

ZByteArray ZTimeZonePrivate::windowsIdToDefaultIanaId(const ZByteArray &windowsId)
{
    const int key = toWindowsKey(windowsId);
    if (key == 0)
        return ZByteArray();
    for (int i = 0; i < windowsDataTableSize; ++i) {
        const WindowsData &row = windowsDataAt(i);
        if (row.windowsKey == key)
            return ianaText(row.defaultIanaId);
    }
    return ZByteArray();
}

ZByteArray ZTimeZonePrivate::windowsIdToDefaultIanaId(const ZByteArray &windowsId,
                                                      ZLocale::Country country)
{
    const ZList<ZByteArray> list = windowsIdToIanaIds(windowsId, country);
    return list.isEmpty() ? ZByteArray() : list.first();
}

ZList<ZByteArray> ZTimeZonePrivate::windowsIdToIanaIds(const ZByteArray &windowsId)
{
    ZList<ZByteArray> list;
    const int key = toWindowsKey(windowsId);
    if (key == 0)
        return list;
    for (int i = 0; i < zoneDataTableSize; ++i) {
        const ZoneData &row = zoneDataAt(i);
        if (row.windowsKey == key)
            list.append(ianaList(row.ianaIds));
    }
    sortIds(list);
    return list;
}

ZList<ZByteArray> ZTimeZonePrivate::windowsIdToIanaIds(const ZByteArray &windowsId,
                                                       ZLocale::Country country)
{
    const int key = toWindowsKey(windowsId);
    if (key == 0)
        return ZList<ZByteArray>();
    for (int i = 0; i < zoneDataTableSize; ++i) {
        const ZoneData &row = zoneDataAt(i);
        if (row.windowsKey == key && row.country == country)
            return ianaList(row.ianaIds);
    }
    return ZList<ZByteArray>();
}

// ---- ZUtcTimeZonePrivate ----

ZUtcTimeZonePrivate::ZUtcTimeZonePrivate()
{
    const ZString utc = ZString::fromLatin1("UTC");
    init(ZByteArray("UTC"), 0, utc, utc, ZLocale::AnyCountry, utc);
}

ZUtcTimeZonePrivate::ZUtcTimeZonePrivate(const ZByteArray &utcId)
    : m_country(ZLocale::AnyCountry), m_offsetFromUtc(0)
{
    for (int i = 0; i < utcDataTableSize; ++i) {
        const UtcData &row = utcDataAt(i);
        const ZByteArray rowId = ianaText(row.ianaId);
        if (rowId == utcId) {
            const ZString text = ZString::fromUtf8(rowId);
            init(rowId, row.offsetSeconds, text, text, ZLocale::AnyCountry, text);
            return;
        }
    }
}

ZUtcTimeZonePrivate::ZUtcTimeZonePrivate(int offsetSeconds)
{
    const ZString text = offsetSeconds == 0 ? ZString::fromLatin1("UTC")
                                            : isoOffsetFormat(offsetSeconds);
    init(text.toUtf8(), offsetSeconds, text, text, ZLocale::AnyCountry, text);
}

ZUtcTimeZonePrivate::ZUtcTimeZonePrivate(const ZByteArray &zoneId, int offsetSeconds,
                                         const ZString &name, const ZString &abbreviation,
                                         ZLocale::Country country, const ZString &comment)
{
    init(zoneId, offsetSeconds, name, abbreviation, country, comment);
}

ZUtcTimeZonePrivate::ZUtcTimeZonePrivate(const ZUtcTimeZonePrivate &other)
    : ZTimeZonePrivate(other), m_name(other.m_name), m_abbreviation(other.m_abbreviation),
      m_comment(other.m_comment), m_country(other.m_country),
      m_offsetFromUtc(other.m_offsetFromUtc)
{
}

ZUtcTimeZonePrivate::~ZUtcTimeZonePrivate() = default;

void ZUtcTimeZonePrivate::init(const ZByteArray &zoneId, int offsetSeconds, const ZString &name,
                               const ZString &abbreviation, ZLocale::Country country,
                               const ZString &comment)
{
    m_id = zoneId;
    m_offsetFromUtc = offsetSeconds;
    m_name = name;
    m_abbreviation = abbreviation;
    m_country = country;
    m_comment = comment;
}

ZUtcTimeZonePrivate *ZUtcTimeZonePrivate::clone() const
{
    return new ZUtcTimeZonePrivate(*this);
}

ZLocale::Country ZUtcTimeZonePrivate::country() const
{
    return m_country;
}

ZString ZUtcTimeZonePrivate::comment() const
{
    return m_comment;
}

ZString ZUtcTimeZonePrivate::displayName(ZTimeZone::TimeType, ZTimeZone::NameType nameType,
                                         const ZLocale &) const
{
    if (nameType == ZTimeZone::ShortName)
        return m_abbreviation;
    if (nameType == ZTimeZone::OffsetName)
        return isoOffsetFormat(m_offsetFromUtc);
    return m_name;
}

ZString ZUtcTimeZonePrivate::abbreviation(zint64) const
{
    return m_abbreviation;
}

int ZUtcTimeZonePrivate::standardTimeOffset(zint64) const
{
    return m_offsetFromUtc;
}

int ZUtcTimeZonePrivate::daylightTimeOffset(zint64) const
{
    return 0;
}

ZTimeZonePrivate::Data ZUtcTimeZonePrivate::data(zint64 forMSecsSinceEpoch) const
{
    Data d;
    d.abbreviation = m_abbreviation;
    d.atMSecs = forMSecsSinceEpoch;
    d.offsetFromUtc = m_offsetFromUtc;
    d.standardTimeOffset = m_offsetFromUtc;
    d.daylightTimeOffset = 0;
    return d;
}

ZByteArray ZUtcTimeZonePrivate::systemTimeZoneId() const
{
    return ZByteArray("UTC");
}

ZSet<ZByteArray> ZUtcTimeZonePrivate::availableTimeZoneIds(int offsetSeconds) const
{
    ZSet<ZByteArray> ids;
    for (int i = 0; i < utcDataTableSize; ++i) {
        const UtcData &row = utcDataAt(i);
        if (row.offsetSeconds == offsetSeconds)
            ids.insert(ianaText(row.ianaId));
    }
    return ids;
}

ZSet<ZByteArray> ZUtcTimeZonePrivate::availableTimeZoneIds(ZLocale::Country country) const
{
    if (country == ZLocale::AnyCountry)
        return availableTimeZoneIds();
    return ZSet<ZByteArray>();
}

ZSet<ZByteArray> ZUtcTimeZonePrivate::availableTimeZoneIds() const
{
    ZSet<ZByteArray> ids;
    for (int i = 0; i < utcDataTableSize; ++i)
        ids.insert(ianaText(utcDataAt(i).ianaId));
    return ids;
}

void ZUtcTimeZonePrivate::serialize(ZDataStream &ds) const
{
    ds << ZString::fromLatin1("OffsetFromUtc") << ZString::fromUtf8(m_id) << zint32(m_offsetFromUtc)
       << m_name << m_abbreviation << zint32(m_country) << m_comment;
}

// ---- platform factory ----

ZTimeZonePrivate *zo_makeTimeZoneBackend()
{
    return new ZUtcTimeZonePrivate;
}

ZTimeZonePrivate *zo_makeTimeZoneBackend(const ZByteArray &ianaId)
{
    return new ZUtcTimeZonePrivate(ianaId);
}
