#ifndef ZMATH3D_P_H
#define ZMATH3D_P_H

// Fuzzy tests shared by the vector, quaternion and matrix types. The single-precision null
// test uses a coarser threshold because floats carry about seven digits.

#include "corelib/global/zglobal.h"

#include <climits>
#include <cmath>

namespace ZMath3D {

inline bool fuzzyIsNull(float f) { return std::fabs(f) <= 0.00001f; }
inline bool fuzzyIsNull(double d) { return std::fabs(d) <= 0.000000000001; }
inline bool fuzzyCompare(float a, float b)
{
    return std::fabs(a - b) * 100000.f <= zMin(std::fabs(a), std::fabs(b));
}

// True for +0 and -0 only.
inline bool isExactZero(float f) { return f == 0.0f; }

// zRound for values that may lie past int's range (a projective map near the horizon,
// huge components): clamped, and NaN gives 0, never an undefined conversion.
inline int roundClamped(float v)
{
    if (std::isnan(v))
        return 0;
    if (v >= float(INT_MAX))
        return INT_MAX;
    if (v <= float(INT_MIN))
        return INT_MIN;
    return zRound(v);
}

constexpr double Pi = 3.14159265358979323846;

// The sum of squares with each component widened to double first.
inline double lengthSquaredD(const float *v, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += double(v[i]) * double(v[i]);
    return sum;
}

inline float length(const float *v, int n) { return float(std::sqrt(lengthSquaredD(v, n))); }

// A vector within 1e-12 of unit length keeps its exact components; a vector of
// squared length within 1e-12 of zero normalises to zero.
inline void normalized(const float *in, float *out, int n)
{
    const double len2 = lengthSquaredD(in, n);
    if (fuzzyIsNull(len2 - 1.0)) {
        for (int i = 0; i < n; ++i)
            out[i] = in[i];
    } else if (!fuzzyIsNull(len2)) {
        const double len = std::sqrt(len2);
        for (int i = 0; i < n; ++i)
            out[i] = float(double(in[i]) / len);
    } else {
        for (int i = 0; i < n; ++i)
            out[i] = 0.0f;
    }
}

// In place: leaves nearly-unit and nearly-zero vectors untouched.
inline void normalize(float *v, int n)
{
    const double len2 = lengthSquaredD(v, n);
    if (fuzzyIsNull(len2 - 1.0) || fuzzyIsNull(len2))
        return;
    const double len = std::sqrt(len2);
    for (int i = 0; i < n; ++i)
        v[i] = float(double(v[i]) / len);
}

} // namespace ZMath3D

#endif // ZMATH3D_P_H
