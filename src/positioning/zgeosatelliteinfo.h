#ifndef ZGEOSATELLITEINFO_H
#define ZGEOSATELLITEINFO_H
// One satellite as a receiver sees it. Copies are deep.
#include "corelib/kernel/zmetatype.h"
#include "positioning/zpositioningglobal.h"

class ZDataStream;
class ZDebug;
class ZGeoSatelliteInfoPrivate;

class Z_POSITIONING_EXPORT ZGeoSatelliteInfo
{
public:
    enum Attribute { Elevation, Azimuth };
    // 0 is "no system"; other values are stored as they come.
    enum SatelliteSystem : int { Undefined = 0x00, GPS = 0x01, GLONASS = 0x02 };

    ZGeoSatelliteInfo();
    ZGeoSatelliteInfo(const ZGeoSatelliteInfo &other);
    ~ZGeoSatelliteInfo();
    ZGeoSatelliteInfo &operator=(const ZGeoSatelliteInfo &other);

    bool operator==(const ZGeoSatelliteInfo &other) const;
    bool operator!=(const ZGeoSatelliteInfo &other) const { return !operator==(other); }

    void setSatelliteSystem(SatelliteSystem system);
    SatelliteSystem satelliteSystem() const;
    void setSatelliteIdentifier(int satId);
    int satelliteIdentifier() const;
    void setSignalStrength(int signalStrength);
    int signalStrength() const;

    // -1.0 for an attribute that is not set.
    double attribute(Attribute attribute) const;
    void setAttribute(Attribute attribute, double value);
    void removeAttribute(Attribute attribute);
    bool hasAttribute(Attribute attribute) const;

private:
    friend Z_POSITIONING_EXPORT ZDebug operator<<(ZDebug dbg, const ZGeoSatelliteInfo &info);
    friend Z_POSITIONING_EXPORT ZDataStream &operator<<(ZDataStream &stream, const ZGeoSatelliteInfo &info);
    friend Z_POSITIONING_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZGeoSatelliteInfo &info);
    ZGeoSatelliteInfoPrivate *d;
};

Z_POSITIONING_EXPORT ZDebug operator<<(ZDebug dbg, const ZGeoSatelliteInfo &info);
Z_POSITIONING_EXPORT ZDataStream &operator<<(ZDataStream &stream, const ZGeoSatelliteInfo &info);
Z_POSITIONING_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZGeoSatelliteInfo &info);

#endif // ZGEOSATELLITEINFO_H
