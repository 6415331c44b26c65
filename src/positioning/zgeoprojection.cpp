#include "positioning/zgeoprojection_p.h"

#include "positioning/zgeocoordinate.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double pi = 3.141592653589793;
bool fuzzyIsNull(double d) { return std::fabs(d) <= 0.000000000001; }
} // namespace

double ZGeoProjection::realmod(double a, double b)
{
    const zint64 div = static_cast<zint64>(a / b);
    return a - static_cast<double>(div) * b;
}

ZDoubleVector2D ZGeoProjection::coordToMercator(const ZGeoCoordinate &coord)
{
    const double x = coord.longitude() / 360.0 + 0.5;
    double lat = coord.latitude();
    lat = 0.5 - (std::log(std::tan((pi / 4.0) + (pi / 2.0) * lat / 180.0)) / pi) / 2.0;
    lat = std::min(1.0, std::max(0.0, lat));
    return ZDoubleVector2D(x, lat);
}

ZGeoCoordinate ZGeoProjection::mercatorToCoord(const ZDoubleVector2D &mercator)
{
    double fx = mercator.x();
    double fy = mercator.y();
    if (fy < 0.0)
        fy = 0.0;
    else if (fy > 1.0)
        fy = 1.0;
    double lat;
    if (fy == 0.0)
        lat = 90.0;
    else if (fy == 1.0)
        lat = -90.0;
    else
        lat = (180.0 / pi) * (2.0 * std::atan(std::exp(pi * (1.0 - 2.0 * fy))) - (pi / 2.0));
    double lng;
    if (fx >= 0)
        lng = realmod(fx, 1.0);
    else
        lng = realmod(1.0 - realmod(-1.0 * fx, 1.0), 1.0);
    lng = lng * 360.0 - 180.0;
    return ZGeoCoordinate(lat, lng, 0.0);
}

ZGeoCoordinate ZGeoProjection::coordinateInterpolation(const ZGeoCoordinate &from, const ZGeoCoordinate &to,
                                                       double progress)
{
    const ZDoubleVector2D s = coordToMercator(from);
    const ZDoubleVector2D e = coordToMercator(to);
    double x;
    if (0.5 < std::fabs(e.x() - s.x())) {
        // The straight way is longer than half the world: go across the date line.
        double sx = s.x();
        double ex = e.x();
        if (ex < sx)
            sx -= 1.0;
        else if (sx < ex)
            ex -= 1.0;
        x = (1.0 - progress) * sx + progress * ex;
        if (!fuzzyIsNull(x) && (x < 0.0))
            x += 1.0;
    } else {
        x = (1.0 - progress) * s.x() + progress * e.x();
    }
    const double y = (1.0 - progress) * s.y() + progress * e.y();
    ZGeoCoordinate result = mercatorToCoord(ZDoubleVector2D(x, y));
    result.setAltitude((1.0 - progress) * from.altitude() + progress * to.altitude());
    return result;
}
