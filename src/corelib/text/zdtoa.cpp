// Double to decimal digits, correctly rounded.
//
// 1. The value is m x 2^be exactly. k estimates floor(log10(value)) from the binary
//    exponent; the estimate is never low and at most one too high, and each path
//    corrects it before the first digit is kept.
// 2. Paths, cheapest first: an integer below 10^15 is divided exactly in doubles; the
//    shortest modes and up to 17 significant digits come from one 128-bit multiply
//    (zdtoa_fast.cpp); fixed modes with few digits are tried in doubles with a running
//    error bound; each of these gives up when its error could change a digit, and
//    everything else uses exact integers.
// 3. On the exact path the digits are quotients of R / S with R / S = value / 10^k; the
//    shortest modes also carry the half-gaps to the neighbouring doubles (M-, M+) and
//    stop as soon as the digits so far name a number inside that interval.

#include "corelib/text/zlocale_tools_p.h"
#include "corelib/text/zbignum_p.h"
#include "corelib/text/zdtoa_fast_p.h"

#include <cfenv>
#include <cmath>
#if defined(__SSE2__)
#  include <xmmintrin.h>
#endif
#include <cstdlib>
#include <cstring>

using ZoPrivate::BigInt;

namespace {

const double exactPowersOfTen[] = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22
};
const double bigPowersOfTen[] = { 1e16, 1e32, 1e64, 1e128, 1e256 };

// Beyond these counts every further digit is a trailing zero of the exact expansion,
// so larger requests give the same digits; the cap keeps the buffer size sane.
const int MaxSignificantDigits = 800;
const int MaxFractionPlaces = 1100;
const int ShortestBufferDigits = 18;
const int MaxIntegerPathExponent = 14;
const int MaxQuickDigits = 14;

// Clears and masks the floating-point exceptions for the conversion; the caller's
// control settings come back afterwards, with the flags cleared.
#if defined(__SSE2__)
// Doubles are computed in SSE registers here, so the SSE control and status register is
// the whole environment; the full fenv calls cost more than a short conversion.
class FloatEnvironmentScope
{
public:
    FloatEnvironmentScope() noexcept : saved(_mm_getcsr())
    {
        _mm_setcsr((saved | AllMasks) & ~AllFlags);
    }
    ~FloatEnvironmentScope() { _mm_setcsr(saved & ~AllFlags); }

private:
    static const unsigned AllFlags = 0x3f;
    static const unsigned AllMasks = 0x3f << 7;
    unsigned saved;
};
#else
class FloatEnvironmentScope
{
public:
    FloatEnvironmentScope() noexcept { feholdexcept(&saved); }
    ~FloatEnvironmentScope()
    {
        fesetenv(&saved);
        feclearexcept(FE_ALL_EXCEPT);
    }

private:
    fenv_t saved;
};
#endif

class DigitWriter
{
public:
    DigitWriter(char *buffer, int capacity) : begin(buffer), pos(buffer), capacity(capacity) {}
    void put(int digit)
    {
        Z_ASSERT(pos - begin < capacity);
        *pos++ = char('0' + digit);
    }
    int count() const { return int(pos - begin); }
    // Adds one in the last place; a carry through all digits leaves "1" and raises k.
    void roundUp(int &k)
    {
        while (pos > begin && pos[-1] == '9')
            --pos;
        if (pos == begin) {
            *pos++ = '1';
            ++k;
        } else {
            ++pos[-1];
        }
    }
    void clear() { pos = begin; }
    char *finish(int &k)
    {
        while (pos > begin && pos[-1] == '0')
            --pos;
        if (pos == begin) {
            *pos++ = '0';
            k = 0;
        }
        *pos = '\0';
        return pos;
    }

    char *begin;
    char *pos;
    int capacity;
};

struct Request
{
    int mode;      // 0, 1 (shortest), 2 (significant digits) or 3 (places after the point)
    bool tryQuick; // the floating-point estimate may be tried first
    int limit;     // digits to produce; -1 for the shortest modes
    int limitIfLower; // the limit when k turns out one lower
};

Request makeRequest(int mode, int digitCount, int k)
{
    if (mode < 0 || mode > 9)
        mode = 0;
    Request r;
    r.tryQuick = mode < 6;
    if (mode >= 6)
        mode -= 4;
    // Modes 4 and 5 give the same digits as 2 and 3.
    if (mode >= 4)
        mode -= 2;
    r.mode = mode;
    switch (mode) {
    case 0:
    case 1:
        r.limit = r.limitIfLower = -1;
        break;
    case 2:
        r.limit = r.limitIfLower = zBound(1, digitCount, MaxSignificantDigits);
        break;
    default:
        digitCount = zMin(digitCount, MaxFractionPlaces);
        digitCount = zMax(digitCount, -MaxFractionPlaces);
        r.limit = digitCount + k + 1;
        r.limitIfLower = r.limit - 1;
        break;
    }
    return r;
}

int bufferDigits(const Request &r)
{
    return r.mode <= 1 ? ShortestBufferDigits : zMax(1, r.limit);
}

// Exact division of an integer below 10^15 by 10^k.
void integerDigits(double value, int &k, const Request &req, DigitWriter &out)
{
    const double scale = exactPowersOfTen[k];
    if (req.mode == 3 && req.limit <= 0) {
        if (req.limit == 0 && value > 5 * scale)
            out.roundUp(k); // "1" in the place above
        return;
    }
    double u = value;
    for (int i = 1;; ++i, u *= 10) {
        const int digit = int(u / scale);
        u -= digit * scale;
        out.put(digit);
        if (u == 0)
            break;
        if (i == req.limit) {
            u += u;
            if (u > scale || (u == scale && (digit & 1)))
                out.roundUp(k);
            break;
        }
    }
}

// Fixed-count digits in doubles; false when the error bound leaves the result open.
bool quickDigits(double value, int &k, bool kChecked, Request &req, DigitWriter &out)
{
    int limit = req.limit;
    int errorTerms = 2;
    double u = value;
    if (k > 0) {
        int j = k >> 4;
        if (j & 16) {
            u /= bigPowersOfTen[4];
            j &= 15;
            ++errorTerms;
        }
        double scale = exactPowersOfTen[k & 15];
        for (int i = 0; j; j >>= 1, ++i) {
            if (j & 1) {
                scale *= bigPowersOfTen[i];
                ++errorTerms;
            }
        }
        u /= scale;
    } else if (k < 0) {
        u *= exactPowersOfTen[(-k) & 15];
        for (int j = (-k) >> 4, i = 0; j; j >>= 1, ++i) {
            if (j & 1) {
                u *= bigPowersOfTen[i];
                ++errorTerms;
            }
        }
    }
    int kk = k;
    if (!kChecked && u < 1 && limit > 0) {
        limit = req.limitIfLower;
        if (limit <= 0)
            return false;
        --kk;
        u *= 10;
        ++errorTerms;
    }
    if (u >= 10 || (u < 1 && limit > 0))
        return false;
    double eps = std::ldexp(errorTerms * u + 7, -52);
    if (limit == 0) {
        u -= 5;
        if (u > eps) {
            out.roundUp(kk);
        } else if (u >= -eps) {
            return false;
        }
        k = kk;
        return true;
    }
    eps *= exactPowersOfTen[limit - 1];
    for (int i = 1;; ++i, u *= 10) {
        const int digit = int(u);
        if (digit > 9)
            return false;
        u -= digit;
        if (u == 0)
            limit = i;
        out.put(digit);
        if (i == limit) {
            if (u > 0.5 + eps)
                out.roundUp(kk);
            else if (!(u < 0.5 - eps))
                return false;
            break;
        }
    }
    k = kk;
    return true;
}

typedef unsigned __int128 UInt128;

inline int bitLength128(UInt128 v)
{
    const zuint64 hi = zuint64(v >> 64);
    return hi ? 128 - __builtin_clzll(hi) : (zuint64(v) ? 64 - __builtin_clzll(zuint64(v)) : 0);
}


// One decimal digit r / s (below 10) with r becoming the remainder. The estimate from
// the top 60 bits is off by at most one, which the two cheap tests repair.
template <typename U>
class DigitDivider
{
public:
    explicit DigitDivider(U s) : s(s)
    {
        shift = zMax(0, bitLength128(s) - 60);
        inverse = 1.0 / double(zuint64(s >> shift));
    }
    int take(U &r) const
    {
        int q = int(double(zuint64(r >> shift)) * inverse);
        U qs = s * unsigned(q);
        if (qs > r) {
            --q;
            qs -= s;
        }
        r -= qs;
        if (r >= s) {
            r -= s;
            ++q;
        }
        return q;
    }

private:
    U s;
    int shift;
    double inverse;
};

// The exact path's digit loops on native 128-bit integers, for when S (and so R and the
// half-gaps, which stay below 10 S) fit: most everyday values.
template <typename U>
void nativeShortestDigits(U r, U s, U mMinus, U mPlus, bool acceptBoundary, int &k, DigitWriter &out)
{
    const DigitDivider<U> divider(s);
    for (;;) {
        const int digit = divider.take(r);
        const bool lowOk = acceptBoundary ? r <= mMinus : r < mMinus;
        const bool highOk = acceptBoundary ? r + mPlus >= s : r + mPlus > s;
        if (!lowOk && !highOk) {
            out.put(digit);
            r *= 10;
            mMinus *= 10;
            mPlus *= 10;
            continue;
        }
        bool raise = highOk;
        if (lowOk && highOk)
            raise = 2 * r > s || (2 * r == s && (digit & 1));
        out.put(digit);
        if (raise)
            out.roundUp(k);
        return;
    }
}

template <typename U>
void nativeFixedDigits(U r, U s, int limit, int &k, DigitWriter &out)
{
    const DigitDivider<U> divider(s);
    for (int i = 1;; ++i) {
        const int digit = divider.take(r);
        out.put(digit);
        if (r == 0)
            return;
        if (i == limit) {
            if (2 * r > s || (2 * r == s && (digit & 1)))
                out.roundUp(k);
            return;
        }
        r *= 10;
    }
}

const zuint64 powersOfFive[] = {
    1ULL, 5ULL, 25ULL, 125ULL, 625ULL, 3125ULL, 15625ULL, 78125ULL, 390625ULL, 1953125ULL,
    9765625ULL, 48828125ULL, 244140625ULL, 1220703125ULL, 6103515625ULL, 30517578125ULL,
    152587890625ULL, 762939453125ULL, 3814697265625ULL, 19073486328125ULL, 95367431640625ULL,
    476837158203125ULL, 2384185791015625ULL, 11920928955078125ULL, 59604644775390625ULL,
    298023223876953125ULL, 1490116119384765625ULL, 7450580596923828125ULL
};

// The exact path set up and run on native integers when everything fits; false otherwise.
bool nativeDigits(zuint64 m, int be, bool lowerGapHalved, int &k, Request &req, DigitWriter &out)
{
    if (k > 27 || k < -27 || (req.mode == 3 && req.limit <= 1))
        return false;
    const bool shortest = req.mode <= 1;
    // Same quantities as in bigDigits, see there.
    int rE, sE, mE;
    if (shortest) {
        const int c = lowerGapHalved ? 2 : 1;
        rE = be + c;
        sE = c;
        mE = be + c - 1 - (lowerGapHalved ? 1 : 0);
    } else {
        rE = be;
        sE = 0;
        mE = be;
    }
    UInt128 r = m, s = 1, mMinus = 1;
    if (k >= 0) {
        s = powersOfFive[k];
        sE += k;
    } else {
        r *= powersOfFive[-k];
        mMinus = powersOfFive[-k];
        rE -= k;
        mE -= k;
    }
    const int minE = zMin(zMin(rE, sE), mE);
    // R < 10 S after the shifts, so S below 2^120 keeps every product in range.
    if (bitLength128(s) + (sE - minE) > 120 || bitLength128(r) + (rE - minE) > 124)
        return false;
    r <<= (rE - minE);
    s <<= (sE - minE);
    mMinus <<= (mE - minE);
    UInt128 mPlus = lowerGapHalved ? mMinus << 1 : mMinus;
    if (r < s) {
        --k;
        req.limit = req.limitIfLower;
        r *= 10;
        mMinus *= 10;
        mPlus *= 10;
    }
    const bool acceptBoundary = req.mode == 0 && !(m & 1);
    if (bitLength128(s) <= 59) {
        // Everything below 2^63: plain 64-bit arithmetic.
        if (shortest)
            nativeShortestDigits<zuint64>(zuint64(r), zuint64(s), zuint64(mMinus), zuint64(mPlus),
                                          acceptBoundary, k, out);
        else
            nativeFixedDigits<zuint64>(zuint64(r), zuint64(s), req.limit, k, out);
    } else if (shortest) {
        nativeShortestDigits(r, s, mMinus, mPlus, acceptBoundary, k, out);
    } else {
        nativeFixedDigits(r, s, req.limit, k, out);
    }
    return true;
}

const zuint64 exactPowers[] = {
    1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
    100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL,
    10000000000000ULL, 100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
    100000000000000000ULL, 1000000000000000000ULL, 10000000000000000000ULL
};

void putDigits(zuint64 digits, DigitWriter &out)
{
    char text[20];
    int n = 0;
    do {
        text[n++] = char('0' + digits % 10);
        digits /= 10;
    } while (digits);
    while (n)
        out.put(text[--n] - '0');
}

// The exact path.
void bigDigits(zuint64 m, int be, bool lowerGapHalved, int &k, Request &req, DigitWriter &out)
{
    if (nativeDigits(m, be, lowerGapHalved, k, req, out))
        return;
    const bool shortest = req.mode <= 1;
    BigInt r(m), s(1), mMinus, mPlusStorage;
    // Both half-gaps are equal except below a power of two.
    BigInt &mPlus = lowerGapHalved ? mPlusStorage : mMinus;
    // Exponents of two of each quantity; see the notes at the top of the file.
    int rE, sE, mE = 0;
    if (shortest) {
        const int c = lowerGapHalved ? 2 : 1;
        rE = be + c;
        sE = c;
        mE = be + c - 1 - (lowerGapHalved ? 1 : 0);
        mMinus.setUInt64(1);
    } else {
        rE = be;
        sE = 0;
    }
    if (k >= 0) {
        s.multiplyByPow5(k);
        sE += k;
    } else {
        r.multiplyByPow5(-k);
        rE -= k;
        if (shortest) {
            mMinus.multiplyByPow5(-k);
            mE -= k;
        }
    }
    int minE = zMin(rE, sE);
    if (shortest)
        minE = zMin(minE, mE);
    r.shiftLeft(rE - minE);
    s.shiftLeft(sE - minE);
    if (shortest) {
        mMinus.shiftLeft(mE - minE);
        if (lowerGapHalved) {
            mPlus = mMinus;
            mPlus.shiftLeft(1);
        }
    }

    if (BigInt::compare(r, s) < 0) {
        --k;
        req.limit = req.limitIfLower;
        r.multiplyAdd(10, 0);
        mMinus.multiplyAdd(10, 0);
        if (lowerGapHalved)
            mPlus.multiplyAdd(10, 0);
    }

    const bool fixedPlacesWithoutDigits = req.mode == 3 && req.limit <= 0;
    if (s.bitLength() <= 120 && !fixedPlacesWithoutDigits) {
        if (shortest)
            nativeShortestDigits<UInt128>(r.toUInt128(), s.toUInt128(), mMinus.toUInt128(),
                                          mPlus.toUInt128(), req.mode == 0 && !(m & 1), k, out);
        else
            nativeFixedDigits<UInt128>(r.toUInt128(), s.toUInt128(), req.limit, k, out);
        return;
    }

    const int shift = s.normalizingShift();
    s.shiftLeft(shift);
    r.shiftLeft(shift);
    if (shortest) {
        mMinus.shiftLeft(shift);
        if (lowerGapHalved)
            mPlus.shiftLeft(shift);
        const bool acceptBoundary = req.mode == 0 && !(m & 1);
        for (;;) {
            int digit = r.takeQuotientDigit(s);
            const int low = BigInt::compare(r, mMinus);
            const int high = BigInt::comparePlus(r, mPlus, s);
            const bool lowOk = acceptBoundary ? low <= 0 : low < 0;
            const bool highOk = acceptBoundary ? high >= 0 : high > 0;
            if (!lowOk && !highOk) {
                out.put(digit);
                r.multiplyAdd(10, 0);
                mMinus.multiplyAdd(10, 0);
                if (lowerGapHalved)
                    mPlus.multiplyAdd(10, 0);
                continue;
            }
            bool raise = highOk;
            if (lowOk && highOk) {
                const int half = BigInt::comparePlus(r, r, s);
                raise = half > 0 || (half == 0 && (digit & 1));
            }
            out.put(digit);
            if (raise)
                out.roundUp(k);
            return;
        }
    }

    if (req.mode == 3 && req.limit <= 0) {
        if (req.limit == 0) {
            BigInt half(s);
            half.multiplyAdd(5, 0);
            if (BigInt::compare(r, half) > 0)
                out.roundUp(k);
        }
        return;
    }
    Z_ASSERT(req.limit <= out.capacity);
    for (int i = 1;; ++i) {
        const int digit = r.takeQuotientDigit(s);
        out.put(digit);
        if (r.isZero())
            return;
        if (i == req.limit) {
            const int half = BigInt::comparePlus(r, r, s);
            if (half > 0 || (half == 0 && (digit & 1)))
                out.roundUp(k);
            return;
        }
        r.multiplyAdd(10, 0);
    }
}

// Where the digits go: the caller's space when they fit, else a block the caller frees
// (returned in *buffer).
char *digitSpace(char *space, int spaceSize, int capacity, char **buffer)
{
    if (capacity < spaceSize)
        return space;
    char *result = static_cast<char *>(std::malloc(size_t(capacity) + 1));
    if (!result)
        zBadAlloc();
    *buffer = result;
    return result;
}

} // namespace

namespace {

// The multiply-based paths, run before the floating-point environment is touched: they use
// integers only, and k comes from the binary exponent. Null when they do not apply or cannot
// decide.
char *fastDigits(zuint64 m, int be, bool lowerGapHalved, int mode, int digitCount, int *decimalPoint,
                 char **end, char *space, int spaceSize, char **buffer)
{
    if (mode < 0 || mode > 9)
        mode = 0;
    zuint64 digits = 0;
    int k = 0;
    int capacity = ShortestBufferDigits;
    if (mode <= 1) {
        int exponent;
        if (!ZoPrivate::fastShortestDigits(m, be, lowerGapHalved, &digits, &exponent))
            return nullptr;
        int count = 1;
        while (count < 20 && digits >= exactPowers[count])
            ++count;
        k = exponent + count - 1;
    } else if (mode == 2 || mode == 4) {
        capacity = zBound(1, digitCount, MaxSignificantDigits);
        if (capacity > 17)
            return nullptr;
        // The value lies in [2^e2, 2^(e2 + 1)), so floor(log10(value)) is this or one less.
        const int e2 = be + 63 - __builtin_clzll(m);
        k = ((e2 + 1) * 78913) >> 18;
        if (!ZoPrivate::fastFixedDigits(m, be, capacity, &k, &digits))
            return nullptr;
    } else {
        return nullptr;
    }
    char *result = digitSpace(space, spaceSize, capacity, buffer);
    DigitWriter out(result, capacity);
    putDigits(digits, out);
    char *last = out.finish(k);
    *decimalPoint = k + 1;
    if (end)
        *end = last;
    return result;
}

char *convert(double value, int mode, int digitCount, int *decimalPoint, int *sign, char **end,
              char **buffer, bool fastPaths, char *space = nullptr, int spaceSize = 0)
{
    Z_ASSERT(decimalPoint && sign && buffer);
    zuint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    *sign = int(bits >> 63);
    const int exponentField = int((bits >> 52) & 0x7ff);
    const zuint64 fraction = bits & ((zuint64(1) << 52) - 1);

    if (exponentField == 0x7ff) {
        *decimalPoint = 9999;
        char *text = const_cast<char *>(fraction ? "NaN" : "Infinity");
        if (end)
            *end = text + (fraction ? 3 : 8);
        return text;
    }
    if (exponentField == 0 && fraction == 0) {
        *decimalPoint = 1;
        char *text = const_cast<char *>("0");
        if (end)
            *end = text + 1;
        return text;
    }

    zuint64 m;
    int be;
    if (exponentField) {
        m = fraction | (zuint64(1) << 52);
        be = exponentField - 1075;
    } else {
        m = fraction;
        be = -1074;
    }
    const bool lowerGapHalved = fraction == 0 && exponentField > 1;
    if (fastPaths) {
        char *digits = fastDigits(m, be, lowerGapHalved, mode, digitCount, decimalPoint, end, space,
                                  spaceSize, buffer);
        if (digits)
            return digits;
    }

    FloatEnvironmentScope fenvScope;
    value = std::fabs(value);
    const int bitLength = 64 - __builtin_clzll(m);
    const double scaled = std::ldexp(double(m), 1 - bitLength); // in [1, 2)
    const int e2 = be + bitLength - 1;
    const double estimate = (scaled - 1.5) * 0.289529654602168 + 0.1760912590558
                            + e2 * 0.301029995663981;
    int k = int(estimate);
    if (estimate < 0 && estimate != k)
        --k;
    bool kChecked = false;
    if (k >= 0 && k <= 22) {
        if (value < exactPowersOfTen[k])
            --k;
        kChecked = true;
    }

    Request req = makeRequest(mode, digitCount, k);
    const int capacity = bufferDigits(req);
    char *result = digitSpace(space, spaceSize, capacity, buffer);
    DigitWriter out(result, capacity);

    const bool isInteger = be >= 0 || (be > -64 && (m & ((zuint64(1) << -be) - 1)) == 0);
    bool done = false;
    if (isInteger && k >= 0 && k <= MaxIntegerPathExponent) {
        integerDigits(value, k, req, out);
        done = true;
    }
    if (!done && fastPaths && req.tryQuick && req.limit >= 0 && req.limit <= MaxQuickDigits
        && exponentField > 64) {
        int kk = k;
        if (quickDigits(value, kk, kChecked, req, out)) {
            k = kk;
            done = true;
        } else {
            out.clear();
        }
    }
    if (!done)
        bigDigits(m, be, lowerGapHalved, k, req, out);

    char *last = out.finish(k);
    *decimalPoint = k + 1;
    if (end)
        *end = last;
    return result;
}

} // namespace

char *zdtoa(double value, int mode, int digitCount, int *decimalPoint, int *sign, char **end,
            char **buffer)
{
    return convert(value, mode, digitCount, decimalPoint, sign, end, buffer, true);
}

char *zdtoaExact(double value, int mode, int digitCount, int *decimalPoint, int *sign, char **end,
                 char **buffer)
{
    return convert(value, mode, digitCount, decimalPoint, sign, end, buffer, false);
}

char *zdtoaInto(double value, int mode, int digitCount, int *decimalPoint, int *sign, char **end,
                char *space, int spaceSize, char **buffer)
{
    return convert(value, mode, digitCount, decimalPoint, sign, end, buffer, true, space, spaceSize);
}
