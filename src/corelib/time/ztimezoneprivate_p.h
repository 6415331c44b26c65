#ifndef ZTIMEZONEPRIVATE_P_H
#define ZTIMEZONEPRIVATE_P_H

#include "corelib/text/zbytearray.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zstring.h"
#include "corelib/time/ztimezone.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zset.h"
#include "corelib/tools/zvector.h"

#include <atomic>
#include <limits>

class ZDataStream;

// The back end of a zone: every query has a default here, so a back end overrides only
// what it can answer. Back ends are immutable once built and shared between zones.
class Z_CORE_EXPORT ZTimeZonePrivate
{
public:
    // The zone at one instant; a record made without values is the invalid record.
    struct Data {
        ZString abbreviation;
        zint64 atMSecs = (std::numeric_limits<zint64>::min)();
        int offsetFromUtc = (std::numeric_limits<int>::min)();
        int standardTimeOffset = (std::numeric_limits<int>::min)();
        int daylightTimeOffset = (std::numeric_limits<int>::min)();
    };
    typedef ZVector<Data> DataList;

    ZTimeZonePrivate();
    ZTimeZonePrivate(const ZTimeZonePrivate &other);
    ZTimeZonePrivate &operator=(const ZTimeZonePrivate &) = delete;
    virtual ~ZTimeZonePrivate();

    virtual ZTimeZonePrivate *clone() const;

    bool operator==(const ZTimeZonePrivate &other) const { return m_id == other.m_id; }
    bool operator!=(const ZTimeZonePrivate &other) const { return m_id != other.m_id; }

    bool isValid() const { return !m_id.isEmpty(); }
    ZByteArray id() const { return m_id; }

    virtual ZLocale::Country country() const;
    virtual ZString comment() const;

    virtual ZString displayName(ZTimeZone::TimeType timeType, ZTimeZone::NameType nameType,
                                const ZLocale &locale) const;
    virtual ZString displayName(zint64 atMSecsSinceEpoch, ZTimeZone::NameType nameType,
                                const ZLocale &locale) const;
    virtual ZString abbreviation(zint64 atMSecsSinceEpoch) const;

    virtual int offsetFromUtc(zint64 atMSecsSinceEpoch) const;
    virtual int standardTimeOffset(zint64 atMSecsSinceEpoch) const;
    virtual int daylightTimeOffset(zint64 atMSecsSinceEpoch) const;

    virtual bool hasDaylightTime() const;
    virtual bool isDaylightTime(zint64 atMSecsSinceEpoch) const;

    virtual Data data(zint64 forMSecsSinceEpoch) const;
    virtual Data dataForLocalTime(zint64 forLocalMSecs) const;

    virtual bool hasTransitions() const;
    virtual Data nextTransition(zint64 afterMSecsSinceEpoch) const;
    virtual Data previousTransition(zint64 beforeMSecsSinceEpoch) const;
    DataList transitions(zint64 fromMSecsSinceEpoch, zint64 toMSecsSinceEpoch) const;

    virtual ZByteArray systemTimeZoneId() const;

    virtual ZSet<ZByteArray> availableTimeZoneIds(int offsetSeconds) const;
    virtual ZSet<ZByteArray> availableTimeZoneIds(ZLocale::Country country) const;
    virtual ZSet<ZByteArray> availableTimeZoneIds() const;

    virtual void serialize(ZDataStream &ds) const;

    static constexpr zint64 maxMSecs() { return (std::numeric_limits<zint64>::max)(); }
    static constexpr zint64 minMSecs() { return (std::numeric_limits<zint64>::min)() + 1; }
    static constexpr zint64 invalidMSecs() { return (std::numeric_limits<zint64>::min)(); }
    static constexpr zint64 invalidSeconds() { return (std::numeric_limits<int>::min)(); }
    static Data invalidData();
    static ZTimeZone::OffsetData invalidOffsetData();
    static ZTimeZone::OffsetData toOffsetData(const Data &data);
    static bool isValidId(const ZByteArray &ianaId);
    static ZString isoOffsetFormat(int offsetFromUtc);

    static ZByteArray ianaIdToWindowsId(const ZByteArray &ianaId);
    static ZByteArray windowsIdToDefaultIanaId(const ZByteArray &windowsId);
    static ZByteArray windowsIdToDefaultIanaId(const ZByteArray &windowsId,
                                               ZLocale::Country country);
    static ZList<ZByteArray> windowsIdToIanaIds(const ZByteArray &windowsId);
    static ZList<ZByteArray> windowsIdToIanaIds(const ZByteArray &windowsId,
                                                ZLocale::Country country);

    // Owner count of the zones sharing this back end; starts at 0, the first zone takes it.
    std::atomic<int> ref;

protected:
    ZByteArray m_id;
};

// A fixed offset from UTC: the only back end on this platform.
class Z_CORE_EXPORT ZUtcTimeZonePrivate final : public ZTimeZonePrivate
{
public:
    ZUtcTimeZonePrivate();
    explicit ZUtcTimeZonePrivate(const ZByteArray &utcId);
    explicit ZUtcTimeZonePrivate(int offsetSeconds);
    ZUtcTimeZonePrivate(const ZByteArray &zoneId, int offsetSeconds, const ZString &name,
                        const ZString &abbreviation, ZLocale::Country country,
                        const ZString &comment);
    ZUtcTimeZonePrivate(const ZUtcTimeZonePrivate &other);
    ~ZUtcTimeZonePrivate() override;

    ZUtcTimeZonePrivate *clone() const override;

    ZLocale::Country country() const override;
    ZString comment() const override;

    using ZTimeZonePrivate::displayName;
    ZString displayName(ZTimeZone::TimeType timeType, ZTimeZone::NameType nameType,
                        const ZLocale &locale) const override;
    ZString abbreviation(zint64 atMSecsSinceEpoch) const override;

    int standardTimeOffset(zint64 atMSecsSinceEpoch) const override;
    int daylightTimeOffset(zint64 atMSecsSinceEpoch) const override;

    Data data(zint64 forMSecsSinceEpoch) const override;

    ZByteArray systemTimeZoneId() const override;

    ZSet<ZByteArray> availableTimeZoneIds(int offsetSeconds) const override;
    ZSet<ZByteArray> availableTimeZoneIds(ZLocale::Country country) const override;
    ZSet<ZByteArray> availableTimeZoneIds() const override;

    void serialize(ZDataStream &ds) const override;

private:
    void init(const ZByteArray &zoneId, int offsetSeconds, const ZString &name,
              const ZString &abbreviation, ZLocale::Country country, const ZString &comment);

    ZString m_name;
    ZString m_abbreviation;
    ZString m_comment;
    ZLocale::Country m_country;
    int m_offsetFromUtc;
};

// The platform's back-end factory; on this platform both forms make fixed-offset back ends.
ZTimeZonePrivate *zo_makeTimeZoneBackend();
ZTimeZonePrivate *zo_makeTimeZoneBackend(const ZByteArray &ianaId);

#endif // ZTIMEZONEPRIVATE_P_H
