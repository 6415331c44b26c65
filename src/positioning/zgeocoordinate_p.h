#ifndef ZGEOCOORDINATE_P_H
#define ZGEOCOORDINATE_P_H

#include "corelib/global/znumeric.h"
#include "corelib/tools/zshareddata.h"

class ZGeoCoordinatePrivate : public ZSharedData
{
public:
    double lat = zQNaN();
    double lng = zQNaN();
    double alt = zQNaN();
};

namespace ZLocationUtils {
// Mean Earth radius in kilometres; every use works in metres.
constexpr double earthMeanRadius = 6371.0072;
constexpr double pi = 3.141592653589793;

inline double radians(double degrees) { return degrees * pi / 180; }
inline double degrees(double radians) { return radians * 180 / pi; }

// Equal when both are NaN, or within one part in 10^12 of the smaller magnitude.
bool fuzzyCompare(double a, double b);
} // namespace ZLocationUtils

#endif // ZGEOCOORDINATE_P_H
