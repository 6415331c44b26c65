#ifndef ZGEOSATELLITEINFOSOURCE_H
#define ZGEOSATELLITEINFOSOURCE_H
// Abstract source of the satellites in view and in use; made by position plug-ins.
#include "corelib/kernel/zobject.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zlist.h"
#include "positioning/zgeosatelliteinfo.h"

class ZJsonObject;
class ZGeoSatelliteInfoSourcePrivate;

class Z_POSITIONING_EXPORT ZGeoSatelliteInfoSource : public ZObject
{
    Z_OBJECT
    Z_PROPERTY(int updateInterval READ updateInterval WRITE setUpdateInterval)
    Z_PROPERTY(int minimumUpdateInterval READ minimumUpdateInterval)

public:
    enum Error { AccessError = 0, ClosedError = 1, NoError = 2, UnknownSourceError = -1 };
    Z_ENUM(Error)

    explicit ZGeoSatelliteInfoSource(ZObject *parent);
    ~ZGeoSatelliteInfoSource() override;

    // Unlike the position source, only the first plug-in declaring satellites is tried.
    static ZGeoSatelliteInfoSource *createDefaultSource(ZObject *parent);
    static ZGeoSatelliteInfoSource *createSource(const ZString &sourceName, ZObject *parent);
    static ZStringList availableSources();

    ZString sourceName() const;

    virtual void setUpdateInterval(int msec);
    int updateInterval() const;
    virtual int minimumUpdateInterval() const = 0;
    virtual Error error() const = 0;

    static ZString tr(const char *s, const char *c = nullptr, int n = -1) { return staticMetaObject.tr(s, c, n); }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

public Z_SLOTS:
    virtual void startUpdates() = 0;
    virtual void stopUpdates() = 0;
    virtual void requestUpdate(int timeout = 0) = 0;

Z_SIGNALS:
    void satellitesInViewUpdated(const ZList<ZGeoSatelliteInfo> &satellites);
    void satellitesInUseUpdated(const ZList<ZGeoSatelliteInfo> &satellites);
    void requestTimeout();
    void error(ZGeoSatelliteInfoSource::Error);

private:
    Z_DISABLE_COPY(ZGeoSatelliteInfoSource)
    static ZGeoSatelliteInfoSource *createFrom(const ZJsonObject &record, ZObject *parent);
    ZGeoSatelliteInfoSourcePrivate *d;
};

Z_DECLARE_METATYPE(ZGeoSatelliteInfo)
Z_DECLARE_METATYPE(ZGeoSatelliteInfoSource::Error)

#endif // ZGEOSATELLITEINFOSOURCE_H
