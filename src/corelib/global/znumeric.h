#ifndef ZNUMERIC_H
#define ZNUMERIC_H

#include "corelib/global/zglobal.h"

// IEEE 754 classification and special values, and the distance in representable
// steps between two finite numbers.
Z_CORE_EXPORT bool zIsInf(double d);
Z_CORE_EXPORT bool zIsNaN(double d);
Z_CORE_EXPORT bool zIsFinite(double d);
Z_CORE_EXPORT bool zIsInf(float f);
Z_CORE_EXPORT bool zIsNaN(float f);
Z_CORE_EXPORT bool zIsFinite(float f);
Z_CORE_EXPORT double zSNaN();
Z_CORE_EXPORT double zQNaN();
Z_CORE_EXPORT double zInf();

Z_CORE_EXPORT zuint32 zFloatDistance(float a, float b);
Z_CORE_EXPORT zuint64 zFloatDistance(double a, double b);

#endif // ZNUMERIC_H
