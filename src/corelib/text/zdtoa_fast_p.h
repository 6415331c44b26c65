#ifndef ZDTOA_FAST_P_H
#define ZDTOA_FAST_P_H

// Double to decimal digits with one 64 x 128-bit multiply instead of exact big integers.
// Each function either gives the same digits as the exact path or returns false (when the
// truncated product lies too close to a boundary to decide); the caller then falls back.

#include "corelib/global/zglobal.h"

namespace ZoPrivate {

// The shortest digits of m x 2^be (m > 0, be the unbiased exponent of the last mantissa bit):
// *digits x 10^*exponent, the candidate nearest the value inside the rounding interval.
// Any value whose rounding decision is exactly on a boundary is left to the exact path, so
// the boundary rule (mode 0 accepts it for even m, mode 1 never) never has to be applied.
Z_CORE_EXPORT bool fastShortestDigits(zuint64 m, int be, bool lowerGapHalved, zuint64 *digits,
                                      int *exponent);

// limit (1..17) significant digits of m x 2^be rounded to nearest, ties to even: *digits
// has exactly limit digits and *k is the exponent of the first. k is an estimate of
// floor(log10(value)) that is either exact or one too high.
Z_CORE_EXPORT bool fastFixedDigits(zuint64 m, int be, int limit, int *k, zuint64 *digits);

} // namespace ZoPrivate

#endif
