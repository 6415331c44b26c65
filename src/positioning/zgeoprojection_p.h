#ifndef ZGEOPROJECTION_P_H
#define ZGEOPROJECTION_P_H
// Spherical Mercator on the unit square: x 0..1 from -180 to 180 degrees, y 0 at the north
// edge and 1 at the south edge (clamped).
#include "positioning/zdoublevector2d_p.h"

class ZGeoCoordinate;

class Z_POSITIONING_EXPORT ZGeoProjection
{
public:
    static ZDoubleVector2D coordToMercator(const ZGeoCoordinate &coord);
    // Always gives altitude 0.
    static ZGeoCoordinate mercatorToCoord(const ZDoubleVector2D &mercator);
    // Along the straight line in the square, the short way across the date line.
    static ZGeoCoordinate coordinateInterpolation(const ZGeoCoordinate &from, const ZGeoCoordinate &to, double progress);

private:
    friend class ZGeoProjectionTest;
    // The remainder takes the sign of a.
    static double realmod(double a, double b);
};

#endif // ZGEOPROJECTION_P_H
