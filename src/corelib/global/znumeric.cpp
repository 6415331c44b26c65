#include "corelib/global/znumeric.h"

#include <cstring>

namespace {

template <typename F, typename U> U bitsOf(F f)
{
    static_assert(sizeof(F) == sizeof(U), "same width");
    U u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

template <typename F> F fromBits(zuint64 bits)
{
    F f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Exponent all ones marks infinities and NaNs; the fraction tells them apart.
constexpr zuint64 DoubleExp = 0x7FF0000000000000ull;
constexpr zuint64 DoubleFrac = 0x000FFFFFFFFFFFFFull;
constexpr zuint32 FloatExp = 0x7F800000u;
constexpr zuint32 FloatFrac = 0x007FFFFFu;

template <typename F, typename U>
U distance(F a, F b)
{
    if (!zIsFinite(a) || !zIsFinite(b))
        zo_assert("zIsFinite(a) && zIsFinite(b)", "global/znumeric", __LINE__);
    if (a == b)
        return 0;
    if ((a < 0) != (b < 0)) {
        const F za = a < 0 ? -a : a;
        const F zb = b < 0 ? -b : b;
        return distance<F, U>(F(0), za) + distance<F, U>(F(0), zb);
    }
    if (a < 0) {
        a = -a;
        b = -b;
    }
    if (a == 0)
        return bitsOf<F, U>(b);
    if (b == 0)
        return bitsOf<F, U>(a);
    const U ua = bitsOf<F, U>(a);
    const U ub = bitsOf<F, U>(b);
    return a > b ? ua - ub : ub - ua;
}

} // namespace

bool zIsInf(double d) { const zuint64 u = bitsOf<double, zuint64>(d); return (u & DoubleExp) == DoubleExp && !(u & DoubleFrac); }
bool zIsNaN(double d) { const zuint64 u = bitsOf<double, zuint64>(d); return (u & DoubleExp) == DoubleExp && (u & DoubleFrac); }
bool zIsFinite(double d) { return (bitsOf<double, zuint64>(d) & DoubleExp) != DoubleExp; }
bool zIsInf(float f) { const zuint32 u = bitsOf<float, zuint32>(f); return (u & FloatExp) == FloatExp && !(u & FloatFrac); }
bool zIsNaN(float f) { const zuint32 u = bitsOf<float, zuint32>(f); return (u & FloatExp) == FloatExp && (u & FloatFrac); }
bool zIsFinite(float f) { return (bitsOf<float, zuint32>(f) & FloatExp) != FloatExp; }

double zInf() { return fromBits<double>(0x7FF0000000000000ull); }
double zSNaN() { return fromBits<double>(0x7FF8000000000000ull); }
double zQNaN() { return fromBits<double>(0xFFF8000000000000ull); }

zuint32 zFloatDistance(float a, float b) { return distance<float, zuint32>(a, b); }
zuint64 zFloatDistance(double a, double b) { return distance<double, zuint64>(a, b); }
