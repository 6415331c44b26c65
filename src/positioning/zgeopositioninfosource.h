#ifndef ZGEOPOSITIONINFOSOURCE_H
#define ZGEOPOSITIONINFOSOURCE_H
// Abstract source of position updates. Concrete sources come from position plug-ins
// (createDefaultSource, createSource) or are constructed directly (the NMEA source).
#include "corelib/global/zflags.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zobject.h"
#include "corelib/text/zstringlist.h"
#include "positioning/zgeopositioninfo.h"

class ZGeoPositionInfoSourcePrivate;

class Z_POSITIONING_EXPORT ZGeoPositionInfoSource : public ZObject
{
    Z_OBJECT
    Z_PROPERTY(int updateInterval READ updateInterval WRITE setUpdateInterval)
    Z_PROPERTY(int minimumUpdateInterval READ minimumUpdateInterval)
    Z_PROPERTY(ZString sourceName READ sourceName)

public:
    enum Error { AccessError = 0, ClosedError = 1, UnknownSourceError = 2, NoError = 3 };
    Z_ENUM(Error)

    enum PositioningMethod {
        NoPositioningMethods = 0x00000000,
        SatellitePositioningMethods = 0x000000ff,
        NonSatellitePositioningMethods = 0xffffff00,
        AllPositioningMethods = 0xffffffff
    };
    Z_DECLARE_FLAGS(PositioningMethods, PositioningMethod)

    explicit ZGeoPositionInfoSource(ZObject *parent);
    ~ZGeoPositionInfoSource() override;

    // Stored as given; concrete sources raise it to their minimum first.
    virtual void setUpdateInterval(int msec);
    int updateInterval() const;

    // Keeps only supported methods; a request the source cannot meet at all stores them all.
    virtual void setPreferredPositioningMethods(PositioningMethods methods);
    PositioningMethods preferredPositioningMethods() const;

    virtual ZGeoPositionInfo lastKnownPosition(bool fromSatellitePositioningMethodsOnly = false) const = 0;
    virtual PositioningMethods supportedPositioningMethods() const = 0;
    virtual int minimumUpdateInterval() const = 0;
    virtual Error error() const = 0;

    // The "Provider" of the plug-in that made this source; empty for one built directly.
    ZString sourceName() const;

    static ZGeoPositionInfoSource *createDefaultSource(ZObject *parent);
    static ZGeoPositionInfoSource *createSource(const ZString &sourceName, ZObject *parent);
    static ZStringList availableSources();

    static ZString tr(const char *s, const char *c = nullptr, int n = -1) { return staticMetaObject.tr(s, c, n); }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

public Z_SLOTS:
    virtual void startUpdates() = 0;
    virtual void stopUpdates() = 0;
    virtual void requestUpdate(int timeout = 0) = 0;

Z_SIGNALS:
    void positionUpdated(const ZGeoPositionInfo &update);
    void updateTimeout();
    void error(ZGeoPositionInfoSource::Error);

private:
    Z_DISABLE_COPY(ZGeoPositionInfoSource)
    ZGeoPositionInfoSourcePrivate *d;
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZGeoPositionInfoSource::PositioningMethods)
Z_DECLARE_METATYPE(ZGeoPositionInfo)
Z_DECLARE_METATYPE(ZGeoPositionInfoSource::Error)

#endif // ZGEOPOSITIONINFOSOURCE_H
