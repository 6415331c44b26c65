#ifndef ZLOCALE_TOOLS_P_H
#define ZLOCALE_TOOLS_P_H

// Locale-independent conversions between numbers and 8-bit text: ASCII digits, "." as
// the decimal point, "e" or "E" before an exponent. Every locale-aware conversion of the
// framework rests on these.

#include "corelib/global/zglobal.h"

// Reads a decimal number and returns the nearest double (ties to even). *endPosition
// (when asked for) points just past what was read, at the start of the text when it
// holds no number. *ok is cleared only on overflow (±infinity) and underflow (±0).
Z_CORE_EXPORT double zstrtod(const char *text, const char **endPosition, bool *ok);

// Decimal digits of value: the result means 0.d1d2d3... x 10^*decimalPoint. Mode 0 (and
// any mode outside 0..9) gives the shortest digits that read back exactly, mode 1 the
// same without accepting a candidate on the rounding boundary, modes 2/4/6/8 that many
// significant digits, modes 3/5/7/9 that many places after the point. For finite
// non-zero values the result is a malloc'ed buffer, also stored in *buffer, which the
// caller frees; zero, infinity ("Infinity") and NaN ("NaN") give constant texts and leave
// *buffer alone. The result has no trailing zeros and is never empty.
Z_CORE_EXPORT char *zdtoa(double value, int mode, int digitCount, int *decimalPoint, int *sign,
                          char **end, char **buffer);
// The same digits as zdtoa by exact integer arithmetic only: the reference that its faster
// paths are checked against.
Z_CORE_EXPORT char *zdtoaExact(double value, int mode, int digitCount, int *decimalPoint,
                               int *sign, char **end, char **buffer);

// zdtoa into caller-supplied space when the digits fit there (spaceSize includes the
// terminator); otherwise into a malloc'ed buffer stored in *buffer, which the caller frees.
// *buffer is left alone when space (or a constant text) is used.
Z_CORE_EXPORT char *zdtoaInto(double value, int mode, int digitCount, int *decimalPoint, int *sign,
                              char **end, char *space, int spaceSize, char **buffer);

// The C-locale text of value in form 'e', 'f' or 'g' with the given precision (-1 means
// 6), in lower case or upper case: the same text as the C locale's double formatting with
// no width or other flags. Returns the length written to out (no terminator), or -1 when
// the precision is outside 0..99 and the caller must take the general path.
enum { ZoDoubleTextSize = 640 };
Z_CORE_EXPORT int zo_formatDouble(double value, char form, int precision, bool upper,
                                  char (&out)[ZoDoubleTextSize]);

// Integer readers in the manner of the C library's strtoll/strtoull (base 0 detects
// "0x" and a leading "0"). *ok says whether a number was read without overflow.
Z_CORE_EXPORT zint64 zstrtoll(const char *text, const char **endPosition, int base, bool *ok);
Z_CORE_EXPORT zuint64 zstrtoull(const char *text, const char **endPosition, int base, bool *ok);

// Moves s past C-locale white space and one optional sign; true when the sign was "-".
inline bool zo_skipSpaceAndSign(const char *&s)
{
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        ++s;
    if (*s == '-') {
        ++s;
        return true;
    }
    if (*s == '+')
        ++s;
    return false;
}

// The wide result of a reader when it was read and fits [lowest, highest]; else 0 with
// *ok false. Shared by every narrowing number conversion of the strings and locales.
template <typename T, typename Wide>
inline T zo_narrowed(Wide value, bool valid, bool *ok, Wide lowest, Wide highest)
{
    const bool fits = valid && value >= lowest && value <= highest;
    if (ok)
        *ok = fits;
    return fits ? T(value) : T(0);
}

#endif
