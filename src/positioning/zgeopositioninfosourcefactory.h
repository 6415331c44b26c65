#ifndef ZGEOPOSITIONINFOSOURCEFACTORY_H
#define ZGEOPOSITIONINFOSOURCEFACTORY_H
// What a position plug-in's root object implements (besides ZObject). Each call returns a
// new source owned by parent, or null when the plug-in offers no source of that kind.
#include "positioning/zpositioningglobal.h"

class ZObject;
class ZGeoPositionInfoSource;
class ZGeoSatelliteInfoSource;
class ZGeoAreaMonitorSource;

#define ZGeoPositionInfoSourceFactory_iid "org.zoproject.zo.position.sourcefactory/5.0"

class Z_POSITIONING_EXPORT ZGeoPositionInfoSourceFactory
{
public:
    ZGeoPositionInfoSourceFactory() = default;
    ZGeoPositionInfoSourceFactory(const ZGeoPositionInfoSourceFactory &) = default;
    ZGeoPositionInfoSourceFactory &operator=(const ZGeoPositionInfoSourceFactory &) = default;
    virtual ~ZGeoPositionInfoSourceFactory();

    virtual ZGeoPositionInfoSource *createPositionSource(ZObject *parent) = 0;
    virtual ZGeoSatelliteInfoSource *createSatelliteSource(ZObject *parent) = 0;
    virtual ZGeoAreaMonitorSource *createAreaMonitorSource(ZObject *parent) = 0;
};

#endif // ZGEOPOSITIONINFOSOURCEFACTORY_H
