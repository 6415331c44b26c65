#ifndef ZGEOCOORDINATE_H
#define ZGEOCOORDINATE_H
// One place on the globe: latitude and longitude in degrees, altitude in metres; NaN marks
// an unset value.
#include "corelib/tools/zshareddata.h"
#include "positioning/zpositioningglobal.h"

class ZDataStream;
class ZDebug;
class ZString;
class ZGeoCoordinatePrivate;

class Z_POSITIONING_EXPORT ZGeoCoordinate
{
public:
    enum CoordinateType { Invalid, TwoDimensional, ThreeDimensional };
    enum CoordinateFormat {
        DecimalDegrees,
        DecimalDegreesHemisphere,
        DegreesDecimalMinutes,
        DegreesDecimalMinutesHemisphere,
        DegreesMinutesDecimalSeconds,
        DegreesMinutesDecimalSecondsHemisphere
    };

    ZGeoCoordinate();
    // Out-of-range latitude or longitude leaves all three values unset.
    ZGeoCoordinate(double latitude, double longitude);
    ZGeoCoordinate(double latitude, double longitude, double altitude);
    ZGeoCoordinate(const ZGeoCoordinate &other);
    ZGeoCoordinate &operator=(const ZGeoCoordinate &other);
    ~ZGeoCoordinate();

    bool operator==(const ZGeoCoordinate &other) const;
    bool operator!=(const ZGeoCoordinate &other) const { return !operator==(other); }

    bool isValid() const;
    CoordinateType type() const;

    // The setters take any value; one out of range makes the coordinate Invalid.
    void setLatitude(double latitude);
    double latitude() const;
    void setLongitude(double longitude);
    double longitude() const;
    void setAltitude(double altitude);
    double altitude() const;

    // Spherical Earth; 0 when either side is invalid.
    double distanceTo(const ZGeoCoordinate &other) const;
    double azimuthTo(const ZGeoCoordinate &other) const;
    ZGeoCoordinate atDistanceAndAzimuth(double distance, double azimuth, double distanceUp = 0.0) const;

    ZString toString(CoordinateFormat format = DegreesMinutesDecimalSecondsHemisphere) const;

private:
    ZExplicitlySharedDataPointer<ZGeoCoordinatePrivate> d;
};

Z_POSITIONING_EXPORT ZDataStream &operator<<(ZDataStream &stream, const ZGeoCoordinate &coordinate);
Z_POSITIONING_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZGeoCoordinate &coordinate);
Z_POSITIONING_EXPORT ZDebug operator<<(ZDebug dbg, const ZGeoCoordinate &coordinate);

#endif // ZGEOCOORDINATE_H
