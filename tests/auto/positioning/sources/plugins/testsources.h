#ifndef TESTSOURCES_H
#define TESTSOURCES_H
// Sources made by the test plug-ins: they record the calls the tests check and deliver
// nothing on their own.
#include "positioning/zgeoareamonitorsource.h"
#include "positioning/zgeopositioninfosource.h"
#include "positioning/zgeosatelliteinfosource.h"

class TestPositionSource : public ZGeoPositionInfoSource
{
public:
    TestPositionSource(const char *maker, ZObject *parent) : ZGeoPositionInfoSource(parent)
    {
        setObjectName(ZString::fromLatin1(maker));
    }

    ZGeoPositionInfo lastKnownPosition(bool) const override { return ZGeoPositionInfo(); }
    PositioningMethods supportedPositioningMethods() const override
    {
        return PositioningMethods(0x0000010f);
    }
    int minimumUpdateInterval() const override { return 100; }
    Error error() const override { return NoError; }

    void startUpdates() override { ++starts; }
    void stopUpdates() override { ++stops; }
    void requestUpdate(int timeout) override { lastTimeout = timeout; ++requests; }

    int starts = 0;
    int stops = 0;
    int requests = 0;
    int lastTimeout = -1;
};

class TestSatelliteSource : public ZGeoSatelliteInfoSource
{
public:
    explicit TestSatelliteSource(ZObject *parent) : ZGeoSatelliteInfoSource(parent) {}
    int minimumUpdateInterval() const override { return 1000; }
    Error error() const override { return NoError; }
    void startUpdates() override {}
    void stopUpdates() override {}
    void requestUpdate(int timeout) override { lastTimeout = timeout; }
    int lastTimeout = -1;
};

class TestAreaMonitor : public ZGeoAreaMonitorSource
{
public:
    explicit TestAreaMonitor(ZObject *parent) : ZGeoAreaMonitorSource(parent) {}
    Error error() const override { return NoError; }
    AreaMonitorFeature supportedAreaMonitorFeatures() const override { return PersistentAreaMonitorFeature; }
    bool startMonitoring(const ZGeoAreaMonitorInfo &) override { return false; }
    bool stopMonitoring(const ZGeoAreaMonitorInfo &) override { return false; }
    bool requestUpdate(const ZGeoAreaMonitorInfo &, const char *) override { return false; }
    ZList<ZGeoAreaMonitorInfo> activeMonitors() const override { return ZList<ZGeoAreaMonitorInfo>(); }
    ZList<ZGeoAreaMonitorInfo> activeMonitors(const ZGeoShape &) const override { return ZList<ZGeoAreaMonitorInfo>(); }
};

#endif // TESTSOURCES_H
