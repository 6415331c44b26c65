#include "zgeopositioninfosourcefactory_winrt.h"

#include "zgeopositioninfosource_winrt_p.h"

ZGeoPositionInfoSource *ZGeoPositionInfoSourceFactoryWinrt::createPositionSource(ZObject *parent)
{
    return new ZGeoPositionInfoSourceWinrt(parent);
}

ZGeoSatelliteInfoSource *ZGeoPositionInfoSourceFactoryWinrt::createSatelliteSource(ZObject *)
{
    return nullptr;
}

ZGeoAreaMonitorSource *ZGeoPositionInfoSourceFactoryWinrt::createAreaMonitorSource(ZObject *)
{
    return nullptr;
}
