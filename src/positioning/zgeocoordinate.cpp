#include "positioning/zgeocoordinate.h"

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/text/zstring.h"
#include "positioning/zgeocoordinate_p.h"

#include <cmath>

namespace ZLocationUtils {
bool fuzzyCompare(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::fabs(a - b) * 1000000000000. <= std::min(std::fabs(a), std::fabs(b));
}
} // namespace ZLocationUtils

using namespace ZLocationUtils;

static bool isValidLatitude(double lat) { return lat >= -90 && lat <= 90; }
static bool isValidLongitude(double lng) { return lng >= -180 && lng <= 180; }

ZGeoCoordinate::ZGeoCoordinate() : d(new ZGeoCoordinatePrivate) {}

ZGeoCoordinate::ZGeoCoordinate(double latitude, double longitude) : d(new ZGeoCoordinatePrivate)
{
    if (isValidLatitude(latitude) && isValidLongitude(longitude)) {
        d->lat = latitude;
        d->lng = longitude;
    }
}

ZGeoCoordinate::ZGeoCoordinate(double latitude, double longitude, double altitude)
    : d(new ZGeoCoordinatePrivate)
{
    if (isValidLatitude(latitude) && isValidLongitude(longitude)) {
        d->lat = latitude;
        d->lng = longitude;
        d->alt = altitude;
    }
}

ZGeoCoordinate::ZGeoCoordinate(const ZGeoCoordinate &other) = default;
ZGeoCoordinate &ZGeoCoordinate::operator=(const ZGeoCoordinate &other) = default;
ZGeoCoordinate::~ZGeoCoordinate() = default;

bool ZGeoCoordinate::operator==(const ZGeoCoordinate &other) const
{
    // At a pole every longitude names the same point.
    const bool latEqual = fuzzyCompare(d->lat, other.d->lat);
    const bool lngEqual = fuzzyCompare(d->lng, other.d->lng) || d->lat == 90.0 || d->lat == -90.0;
    return latEqual && lngEqual && fuzzyCompare(d->alt, other.d->alt);
}

bool ZGeoCoordinate::isValid() const { return type() != Invalid; }

ZGeoCoordinate::CoordinateType ZGeoCoordinate::type() const
{
    if (!isValidLatitude(d->lat) || !isValidLongitude(d->lng))
        return Invalid;
    return std::isnan(d->alt) ? TwoDimensional : ThreeDimensional;
}

void ZGeoCoordinate::setLatitude(double latitude)
{
    d.detach();
    d->lat = latitude;
}
double ZGeoCoordinate::latitude() const { return d->lat; }

void ZGeoCoordinate::setLongitude(double longitude)
{
    d.detach();
    d->lng = longitude;
}
double ZGeoCoordinate::longitude() const { return d->lng; }

void ZGeoCoordinate::setAltitude(double altitude)
{
    d.detach();
    d->alt = altitude;
}
double ZGeoCoordinate::altitude() const { return d->alt; }

double ZGeoCoordinate::distanceTo(const ZGeoCoordinate &other) const
{
    if (type() == Invalid || other.type() == Invalid)
        return 0;
    const double dlat = radians(other.d->lat - d->lat);
    const double dlon = radians(other.d->lng - d->lng);
    const double haversineDLat = std::sin(dlat / 2.0);
    const double haversineDLon = std::sin(dlon / 2.0);
    const double y = haversineDLat * haversineDLat
            + std::cos(radians(d->lat)) * std::cos(radians(other.d->lat)) * haversineDLon * haversineDLon;
    const double x = 2 * std::asin(std::sqrt(y));
    return x * earthMeanRadius * 1000;
}

double ZGeoCoordinate::azimuthTo(const ZGeoCoordinate &other) const
{
    if (type() == Invalid || other.type() == Invalid)
        return 0;
    const double dlon = radians(other.d->lng - d->lng);
    const double lat1 = radians(d->lat);
    const double lat2 = radians(other.d->lat);
    const double y = std::sin(dlon) * std::cos(lat2);
    const double x = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dlon);
    const double azimuth = degrees(std::atan2(y, x));
    double whole;
    const double fraction = std::modf(azimuth, &whole);
    // Bearings in (-1, 0) keep their sign: the integral part is 0 there.
    return (int(whole + 360) % 360) + fraction;
}

ZGeoCoordinate ZGeoCoordinate::atDistanceAndAzimuth(double distance, double azimuth, double distanceUp) const
{
    if (!isValid())
        return ZGeoCoordinate();
    const double lat1 = radians(d->lat);
    const double lon1 = radians(d->lng);
    const double theta = radians(azimuth);
    const double ratio = distance / (earthMeanRadius * 1000.0);
    const double lat2 = std::asin(std::sin(lat1) * std::cos(ratio)
                                  + std::cos(lat1) * std::sin(ratio) * std::cos(theta));
    const double lon2 = lon1 + std::atan2(std::sin(theta) * std::sin(ratio) * std::cos(lat1),
                                          std::cos(ratio) - std::sin(lat1) * std::sin(lat2));
    const double resultLat = degrees(lat2);
    double resultLon = degrees(lon2);
    if (resultLon > 180.0)
        resultLon -= 360.0;
    else if (resultLon < -180.0)
        resultLon += 360.0;
    return ZGeoCoordinate(resultLat, resultLon, d->alt + distanceUp);
}

static ZString formatValue(double value, ZGeoCoordinate::CoordinateFormat format)
{
    const ZChar degree(0x00B0);
    const double v = std::fabs(value);
    switch (format) {
    case ZGeoCoordinate::DecimalDegrees:
    case ZGeoCoordinate::DecimalDegreesHemisphere:
        return ZString::number(v, 'f', 5) + degree;
    case ZGeoCoordinate::DegreesDecimalMinutes:
    case ZGeoCoordinate::DegreesDecimalMinutesHemisphere: {
        const int deg = int(v);
        const double min = (v - deg) * 60;
        return ZString(ZLatin1String("%1%2 %3'"))
                .arg(deg)
                .arg(degree)
                .arg(ZString::number(min, 'f', 3));
    }
    case ZGeoCoordinate::DegreesMinutesDecimalSeconds:
    case ZGeoCoordinate::DegreesMinutesDecimalSecondsHemisphere: {
        const int deg = int(v);
        const double m = (v - deg) * 60;
        const int min = int(m);
        const double sec = (m - min) * 60;
        return ZString(ZLatin1String("%1%2 %3' %4\""))
                .arg(deg)
                .arg(degree)
                .arg(min)
                .arg(ZString::number(sec, 'f', 1));
    }
    }
    return ZString();
}

ZString ZGeoCoordinate::toString(CoordinateFormat format) const
{
    if (type() == Invalid)
        return ZString();
    ZString latStr = formatValue(d->lat, format);
    ZString lngStr = formatValue(d->lng, format);
    switch (format) {
    case DecimalDegrees:
    case DegreesDecimalMinutes:
    case DegreesMinutesDecimalSeconds:
        if (d->lat < 0)
            latStr.insert(0, ZLatin1Char('-'));
        if (d->lng < 0)
            lngStr.insert(0, ZLatin1Char('-'));
        break;
    case DecimalDegreesHemisphere:
    case DegreesDecimalMinutesHemisphere:
    case DegreesMinutesDecimalSecondsHemisphere:
        if (d->lat < 0)
            latStr.append(ZLatin1String(" S"));
        else if (d->lat > 0)
            latStr.append(ZLatin1String(" N"));
        if (d->lng < 0)
            lngStr.append(ZLatin1String(" W"));
        else if (d->lng > 0)
            lngStr.append(ZLatin1String(" E"));
        break;
    }
    if (std::isnan(d->alt))
        return ZString(ZLatin1String("%1, %2")).arg(latStr, lngStr);
    return ZString(ZLatin1String("%1, %2, %3m")).arg(latStr, lngStr, ZString::number(d->alt));
}

ZDataStream &operator<<(ZDataStream &stream, const ZGeoCoordinate &coordinate)
{
    stream << coordinate.latitude() << coordinate.longitude() << coordinate.altitude();
    return stream;
}

ZDataStream &operator>>(ZDataStream &stream, ZGeoCoordinate &coordinate)
{
    double value;
    stream >> value;
    coordinate.setLatitude(value);
    stream >> value;
    coordinate.setLongitude(value);
    stream >> value;
    coordinate.setAltitude(value);
    return stream;
}

ZDebug operator<<(ZDebug dbg, const ZGeoCoordinate &coordinate)
{
    dbg.nospace() << "ZGeoCoordinate(";
    if (std::isnan(coordinate.latitude()))
        dbg << '?';
    else
        dbg << coordinate.latitude();
    dbg << ", ";
    if (std::isnan(coordinate.longitude()))
        dbg << '?';
    else
        dbg << coordinate.longitude();
    if (coordinate.type() == ZGeoCoordinate::ThreeDimensional)
        dbg << ", " << coordinate.altitude();
    dbg << ')';
    return dbg;
}
