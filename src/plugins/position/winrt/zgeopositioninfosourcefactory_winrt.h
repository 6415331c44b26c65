#ifndef ZGEOPOSITIONINFOSOURCEFACTORY_WINRT_H
#define ZGEOPOSITIONINFOSOURCEFACTORY_WINRT_H
// Root object of the platform position plug-in: position sources only.
#include "corelib/plugin/zplugin.h"
#include "positioning/zgeopositioninfosourcefactory.h"

class ZGeoPositionInfoSourceFactoryWinrt : public ZObject, public ZGeoPositionInfoSourceFactory
{
    Z_OBJECT
    Z_PLUGIN_METADATA(IID "org.zoproject.zo.position.sourcefactory/5.0" FILE "winrt.json")

public:
    // Always a source, also when the platform failed it: its error() tells.
    ZGeoPositionInfoSource *createPositionSource(ZObject *parent) override;
    ZGeoSatelliteInfoSource *createSatelliteSource(ZObject *parent) override;
    ZGeoAreaMonitorSource *createAreaMonitorSource(ZObject *parent) override;
};

#endif // ZGEOPOSITIONINFOSOURCEFACTORY_WINRT_H
