#ifndef ZTIMEZONE_H
#define ZTIMEZONE_H

#include "corelib/global/zglobal.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zstring.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zvector.h"

#include <limits>
#include <utility>

class ZTimeZone;
class ZTimeZonePrivate;
class ZDataStream;
class ZDebug;

Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &ds, const ZTimeZone &tz);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &ds, ZTimeZone &tz);
Z_CORE_EXPORT ZDebug operator<<(ZDebug debug, const ZTimeZone &tz);

// A time zone named by its id, over a shared, immutable back end. Zones here are fixed
// offsets from UTC; an unknown id gives an invalid zone whose id is empty.
class Z_CORE_EXPORT ZTimeZone
{
public:
    enum TimeType { StandardTime = 0, DaylightTime = 1 };
    enum NameType { DefaultName = 0, LongName = 1, ShortName = 2, OffsetName = 3 };

    // The zone at one instant; a record made without values is the invalid one: an invalid
    // date-time and every offset at the minimum int.
    struct OffsetData {
        ZString abbreviation;
        ZDateTime utcDateTime;
        int offsetFromUtc = (std::numeric_limits<int>::min)();
        int standardTimeOffset = (std::numeric_limits<int>::min)();
        int daylightTimeOffset = (std::numeric_limits<int>::min)();
    };
    typedef ZVector<OffsetData> OffsetDataList;

    ZTimeZone() noexcept;
    explicit ZTimeZone(const ZByteArray &ianaId);
    explicit ZTimeZone(int offsetSeconds);
    ZTimeZone(const ZByteArray &zoneId, int offsetSeconds, const ZString &name,
              const ZString &abbreviation, ZLocale::Country country = ZLocale::AnyCountry,
              const ZString &comment = ZString());
    ZTimeZone(const ZTimeZone &other) noexcept;
    ZTimeZone(ZTimeZone &&other) noexcept : d(other.d) { other.d = nullptr; }
    ~ZTimeZone();

    ZTimeZone &operator=(const ZTimeZone &other) noexcept;
    ZTimeZone &operator=(ZTimeZone &&other) noexcept { swap(other); return *this; }
    void swap(ZTimeZone &other) noexcept { std::swap(d, other.d); }

    bool operator==(const ZTimeZone &other) const;
    bool operator!=(const ZTimeZone &other) const;

    bool isValid() const;

    ZByteArray id() const;
    ZLocale::Country country() const;
    ZString comment() const;

    ZString displayName(const ZDateTime &atDateTime, NameType nameType = DefaultName,
                        const ZLocale &locale = ZLocale()) const;
    ZString displayName(TimeType timeType, NameType nameType = DefaultName,
                        const ZLocale &locale = ZLocale()) const;
    ZString abbreviation(const ZDateTime &atDateTime) const;

    int offsetFromUtc(const ZDateTime &atDateTime) const;
    int standardTimeOffset(const ZDateTime &atDateTime) const;
    int daylightTimeOffset(const ZDateTime &atDateTime) const;

    bool hasDaylightTime() const;
    bool isDaylightTime(const ZDateTime &atDateTime) const;

    OffsetData offsetData(const ZDateTime &forDateTime) const;

    bool hasTransitions() const;
    OffsetData nextTransition(const ZDateTime &afterDateTime) const;
    OffsetData previousTransition(const ZDateTime &beforeDateTime) const;
    OffsetDataList transitions(const ZDateTime &fromDateTime, const ZDateTime &toDateTime) const;

    static ZByteArray systemTimeZoneId();

    static bool isTimeZoneIdAvailable(const ZByteArray &ianaId);

    // Built and sorted on every call: keep a copy when the list is needed repeatedly.
    static ZList<ZByteArray> availableTimeZoneIds();
    static ZList<ZByteArray> availableTimeZoneIds(ZLocale::Country country);
    static ZList<ZByteArray> availableTimeZoneIds(int offsetSeconds);

    static ZByteArray ianaIdToWindowsId(const ZByteArray &ianaId);
    static ZByteArray windowsIdToDefaultIanaId(const ZByteArray &windowsId);
    static ZByteArray windowsIdToDefaultIanaId(const ZByteArray &windowsId,
                                               ZLocale::Country country);
    static ZList<ZByteArray> windowsIdToIanaIds(const ZByteArray &windowsId);
    static ZList<ZByteArray> windowsIdToIanaIds(const ZByteArray &windowsId,
                                                ZLocale::Country country);

private:
    explicit ZTimeZone(ZTimeZonePrivate &dd);

    ZTimeZonePrivate *d;

    friend class ZTimeZonePrivate;
    friend class ZDateTime;
    friend class ZDateTimePrivate;
    friend ZDataStream &operator<<(ZDataStream &ds, const ZTimeZone &tz);
};
Z_DECLARE_TYPEINFO(ZTimeZone, Z_RELOCATABLE_TYPE);

#endif // ZTIMEZONE_H
