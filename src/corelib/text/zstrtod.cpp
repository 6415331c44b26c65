// Decimal text to double, correctly rounded (ties to even).
//
// 1. The text is scanned once: the significant digits D (leading and trailing zeros
//    dropped) and a decimal exponent e with value = D x 10^e.
// 2. Up to 15 digits with a small e convert with one exact double operation.
// 3. Otherwise the first 19 digits are scaled in extended precision to a close approximation,
//    which exact integer comparisons with its half-unit bounds then move to the correctly
//    rounded double.
// 4. Only the first MaxDigits digits enter the exact step, with a final "1" standing in
//    for any non-zero digit after them: no midpoint of two doubles has that many
//    significant digits, so every comparison comes out the same.

#include "corelib/text/zlocale_tools_p.h"
#include "corelib/text/zbignum_p.h"

#include <cctype>
#include <cmath>
#include <cstring>

using ZoPrivate::BigInt;

namespace {

const double exactPowersOfTen[] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22
};

const int MaxDigits = 800;
const int MaxExponent = 19999;
const int MaxLeadDigits = 19; // below 2^64

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline double fromBits(zuint64 bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

inline zuint64 toBits(double d)
{
    zuint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

enum class Outcome { Value, Overflow, Underflow };

// The significant digits as scanned: count digits starting at first, skipping the one
// decimal point, with at most MaxDigits of them kept plus a sticky digit.
struct Digits
{
    const char *first;
    int count;
    bool sticky;
};

BigInt digitsToBigInt(const Digits &digits)
{
    BigInt big;
    const char *p = digits.first;
    int left = digits.count;
    while (left > 0) {
        zuint32 chunk = 0, factor = 1;
        for (int i = 0; i < 9 && left > 0; ++p) {
            if (*p == '.')
                continue;
            chunk = chunk * 10 + zuint32(*p - '0');
            factor *= 10;
            ++i;
            --left;
        }
        big.multiplyAdd(factor, chunk);
    }
    if (digits.sticky)
        big.multiplyAdd(10, 1);
    return big;
}

// Moves the approximation to the double nearest to digits x 10^e.
Outcome correct(double &rv, const Digits &digits, int e)
{
    BigInt exact = digitsToBigInt(digits);
    BigInt pow5(1);
    if (e >= 0)
        exact.multiplyByPow5(e);
    else
        pow5.multiplyByPow5(-e);

    for (;;) {
        const zuint64 bits = toBits(rv);
        const int exponentField = int(bits >> 52);
        const zuint64 fraction = bits & ((zuint64(1) << 52) - 1);
        zuint64 m;
        int q;
        if (exponentField) {
            m = fraction | (zuint64(1) << 52);
            q = exponentField - 1075;
        } else {
            m = fraction;
            q = -1074;
        }
        // exact / 2^e versus m x 2^q, both times 5^-e when e < 0; halfUnit = 2^(q - 1).
        BigInt a(exact);
        BigInt b(pow5);
        b.multiply(BigInt(m));
        BigInt halfUnit(pow5);
        const int minE = zMin(e, q - 1);
        a.shiftLeft(e - minE);
        b.shiftLeft(q - minE);
        halfUnit.shiftLeft(q - 1 - minE);

        const int c = BigInt::compare(a, b);
        if (c == 0)
            return Outcome::Value;
        const bool up = c > 0;
        BigInt diff(up ? a : b);
        diff.subtract(up ? b : a);
        // Below a power of two the gap to the lower neighbour is half as wide.
        if (!up && fraction == 0 && exponentField > 1)
            diff.shiftLeft(1);
        const int d = BigInt::compare(diff, halfUnit);
        zuint64 steps = 1;
        if (d < 0)
            return Outcome::Value;
        if (d == 0) {
            if (!(m & 1))
                return Outcome::Value;
        } else {
            const double units = BigInt::approximateRatio(diff, halfUnit) / 2;
            if (units >= 1.5)
                steps = units > 4e15 ? zuint64(4e15) : zuint64(units + 0.5);
        }
        zuint64 next;
        if (up) {
            // Stop at the next power of two, where the unit doubles.
            const zuint64 room = (zuint64(1) << 52) - fraction;
            next = bits + zMin(steps, room);
            if ((next >> 52) == 0x7ff)
                return Outcome::Overflow;
        } else {
            next = bits - zMin(steps, bits);
            if (next == 0)
                return Outcome::Underflow;
        }
        rv = fromBits(next);
        if (d == 0)
            return Outcome::Value;
    }
}

// First approximation of lead x 10^e1 in extended precision: within a few units of 2^-64
// relative, so that the correction usually confirms it in one round. Out of the double
// range it becomes the largest double or the smallest subnormal, and the correction
// decides between them and overflow or underflow.
double approximate(zuint64 lead, int e1)
{
    static const long double powers[] = { 1e1L, 1e2L, 1e4L, 1e8L, 1e16L, 1e32L, 1e64L, 1e128L, 1e256L };
    long double scale = 1;
    const unsigned n = unsigned(e1 < 0 ? -e1 : e1);
    Z_ASSERT(n < 1024);
    for (unsigned bits = n, i = 0; bits; bits >>= 1, ++i) {
        if (bits & 1)
            scale *= powers[i];
    }
    const long double value = e1 < 0 ? (long double)lead / scale : (long double)lead * scale;
    double rv = double(value);
    if (std::isinf(rv))
        rv = fromBits(0x7fefffffffffffffULL);
    else if (rv == 0)
        rv = fromBits(1);
    return rv;
}

} // namespace

double zstrtod(const char *text, const char **endPosition, bool *ok)
{
    if (ok)
        *ok = true;
    const char *s = text;
    const bool negative = zo_skipSpaceAndSign(s);

    const char *end = text;
    double result = 0;
    Outcome outcome = Outcome::Value;
    bool sawZero = false;
    while (*s == '0') {
        sawZero = true;
        ++s;
    }

    // Significant digits: count, the first 16 as an integer, and the decimal exponent
    // contributed by digits after the point. Trailing zeros are counted separately.
    Digits digits = { nullptr, 0, false };
    zint64 totalDigits = 0;   // significant digits including trailing zeros
    zint64 trailingZeros = 0; // zeros at the end of the digits so far
    zint64 fractionDigits = 0;
    zuint64 lead = 0;
    int leadDigits = 0;
    zint64 nonZeroCount = 0; // digits up to and including the last non-zero one

    auto takeDigit = [&](const char *p) {
        if (!digits.first)
            digits.first = p;
        ++totalDigits;
        if (leadDigits < MaxLeadDigits) {
            lead = lead * 10 + zuint64(*p - '0');
            ++leadDigits;
        }
        if (*p != '0') {
            trailingZeros = 0;
            nonZeroCount = totalDigits;
        } else {
            ++trailingZeros;
        }
    };
    for (; isDigit(*s); ++s)
        takeDigit(s);
    if (*s == '.') {
        ++s;
        if (totalDigits == 0) {
            for (; *s == '0'; ++s) {
                sawZero = true;
                ++fractionDigits;
            }
        }
        for (; isDigit(*s); ++s) {
            takeDigit(s);
            ++fractionDigits;
        }
    }

    zint64 exponent = 0;
    if (*s == 'e' || *s == 'E') {
        if (totalDigits == 0 && !sawZero) {
            s = nullptr; // no number at all
        } else {
            const char *letter = s++;
            bool exponentNegative = false;
            if (*s == '-') {
                exponentNegative = true;
                ++s;
            } else if (*s == '+') {
                ++s;
            }
            if (isDigit(*s)) {
                while (*s == '0')
                    ++s;
                int significant = 0;
                for (; isDigit(*s); ++s) {
                    if (++significant <= 8)
                        exponent = exponent * 10 + (*s - '0');
                }
                if (significant > 8 || exponent > MaxExponent)
                    exponent = MaxExponent;
                if (exponentNegative)
                    exponent = -exponent;
            } else {
                s = letter;
            }
        }
    }

    if (!s) {
        end = text;
    } else if (totalDigits == 0) {
        end = sawZero ? s : text;
    } else {
        end = s;
        // value = D x 10^e with D the digits without trailing zeros
        const zint64 nd = nonZeroCount;
        const zint64 e = exponent - fractionDigits + (totalDigits - nonZeroCount);
        if (leadDigits > nd) {
            for (zint64 i = nd; i < leadDigits; ++i)
                lead /= 10;
            leadDigits = int(nd);
        }
        if (nd + e > 400) {
            outcome = Outcome::Overflow;
        } else if (nd + e < -400) {
            outcome = Outcome::Underflow;
        } else {
            const int ei = int(e);
            bool exact = false;
            if (nd <= 15) {
                result = double(lead);
                const int room = 15 - int(nd);
                if (ei == 0) {
                    exact = true;
                } else if (ei > 0 && ei <= 22) {
                    result *= exactPowersOfTen[ei];
                    exact = true;
                } else if (ei > 0 && ei <= 22 + room) {
                    result *= exactPowersOfTen[room];
                    result *= exactPowersOfTen[ei - room];
                    exact = true;
                } else if (ei < 0 && ei >= -22) {
                    result /= exactPowersOfTen[-ei];
                    exact = true;
                }
            }
            if (!exact) {
                result = approximate(lead, ei + int(nd) - leadDigits);
                digits.count = int(zMin<zint64>(nd, MaxDigits));
                digits.sticky = nd > MaxDigits;
                // With a sticky digit the integer has one more digit.
                const int scale = ei + int(nd) - digits.count - (digits.sticky ? 1 : 0);
                outcome = correct(result, digits, scale);
            }
        }
    }

    switch (outcome) {
    case Outcome::Overflow:
        result = HUGE_VAL;
        if (ok)
            *ok = false;
        break;
    case Outcome::Underflow:
        result = 0;
        if (ok)
            *ok = false;
        break;
    case Outcome::Value:
        break;
    }
    if (endPosition)
        *endPosition = end;
    return negative ? -result : result;
}
