#ifndef ZGEOAREAMONITORSOURCE_H
#define ZGEOAREAMONITORSOURCE_H
// Abstract watcher of monitored areas; made by position plug-ins. Back-ends report entering,
// leaving and expiry through the signals.
#include "corelib/kernel/zobject.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zlist.h"
#include "positioning/zgeoareamonitorinfo.h"
#include "positioning/zgeopositioninfo.h"

class ZGeoPositionInfoSource;
class ZGeoShape;
class ZJsonObject;
class ZGeoAreaMonitorSourcePrivate;

class Z_POSITIONING_EXPORT ZGeoAreaMonitorSource : public ZObject
{
    Z_OBJECT

public:
    enum Error { AccessError = 0, InsufficientPositionInfo = 1, UnknownSourceError = 2, NoError = 3 };
    Z_ENUM(Error)

    enum AreaMonitorFeature {
        PersistentAreaMonitorFeature = 0x00000001,
        AnyAreaMonitorFeature = 0xffffffff
    };

    explicit ZGeoAreaMonitorSource(ZObject *parent);
    ~ZGeoAreaMonitorSource() override;

    // Only the first plug-in declaring monitors is tried.
    static ZGeoAreaMonitorSource *createDefaultSource(ZObject *parent);
    static ZGeoAreaMonitorSource *createSource(const ZString &sourceName, ZObject *parent);
    static ZStringList availableSources();

    // Not owned and not connected here; unlink it before deleting it.
    virtual void setPositionInfoSource(ZGeoPositionInfoSource *source);
    virtual ZGeoPositionInfoSource *positionInfoSource() const;

    ZString sourceName() const;

    virtual Error error() const = 0;
    virtual AreaMonitorFeature supportedAreaMonitorFeatures() const = 0;
    virtual bool startMonitoring(const ZGeoAreaMonitorInfo &monitor) = 0;
    virtual bool stopMonitoring(const ZGeoAreaMonitorInfo &monitor) = 0;
    virtual bool requestUpdate(const ZGeoAreaMonitorInfo &monitor, const char *signal) = 0;
    virtual ZList<ZGeoAreaMonitorInfo> activeMonitors() const = 0;
    virtual ZList<ZGeoAreaMonitorInfo> activeMonitors(const ZGeoShape &lookupArea) const = 0;

    static ZString tr(const char *s, const char *c = nullptr, int n = -1) { return staticMetaObject.tr(s, c, n); }
    static ZString trUtf8(const char *s, const char *c = nullptr, int n = -1) { return tr(s, c, n); }

Z_SIGNALS:
    void areaEntered(const ZGeoAreaMonitorInfo &monitor, const ZGeoPositionInfo &update);
    void areaExited(const ZGeoAreaMonitorInfo &monitor, const ZGeoPositionInfo &update);
    void monitorExpired(const ZGeoAreaMonitorInfo &monitor);
    void error(ZGeoAreaMonitorSource::Error error);

private:
    Z_DISABLE_COPY(ZGeoAreaMonitorSource)
    static ZGeoAreaMonitorSource *createFrom(const ZJsonObject &record, ZObject *parent);
    ZGeoAreaMonitorSourcePrivate *d;
};

Z_DECLARE_METATYPE(ZGeoAreaMonitorInfo)
Z_DECLARE_METATYPE(ZGeoAreaMonitorSource::Error)

#endif // ZGEOAREAMONITORSOURCE_H
