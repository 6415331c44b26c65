#include "corelib/text/zlocale_tools_p.h"
#include "corelib/text/zdtoa_fast_p.h"

#include <double-conversion/double-conversion.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using double_conversion::DoubleToStringConverter;
using double_conversion::StringToDoubleConverter;

zuint64 bitsOf(double d)
{
    zuint64 b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}

double fromBits(zuint64 b)
{
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

struct Digits
{
    std::string digits;
    int decimalPoint = 0;
    int sign = 0;
};

Digits dtoa(double v, int mode, int count)
{
    Digits r;
    char *buffer = nullptr;
    char *end = nullptr;
    const char *s = zdtoa(v, mode, count, &r.decimalPoint, &r.sign, &end, &buffer);
    r.digits.assign(s, size_t(end - s));
    EXPECT_EQ(std::strlen(s), r.digits.size());
    std::free(buffer);
    return r;
}

// The oracle's digits in our convention: no trailing zeros, "0" at point 1 when empty.
Digits oracle(double v, DoubleToStringConverter::DtoaMode mode, int count)
{
    char buf[1200];
    bool sign = false;
    int length = 0, point = 0;
    DoubleToStringConverter::DoubleToAscii(v, mode, count, buf, sizeof buf, &sign, &length, &point);
    Digits r;
    r.digits.assign(buf, size_t(length));
    while (!r.digits.empty() && r.digits.back() == '0')
        r.digits.pop_back();
    r.decimalPoint = point;
    if (r.digits.empty()) {
        r.digits = "0";
        r.decimalPoint = 1;
    }
    r.sign = sign;
    return r;
}

// glibc's printf rounds exact ties to even, which the oracle's fixed modes do not.
Digits printfDigits(double v, int mode, int count)
{
    char buf[2000];
    if (mode == 2)
        std::snprintf(buf, sizeof buf, "%.*e", count - 1, std::fabs(v));
    else
        std::snprintf(buf, sizeof buf, "%.*f", count, std::fabs(v));
    Digits r;
    std::string text(buf);
    int exponent = 0;
    const size_t e = text.find('e');
    if (e != std::string::npos) {
        exponent = std::atoi(text.c_str() + e + 1);
        text.resize(e);
    }
    const size_t dot = text.find('.');
    int intDigits = int(dot == std::string::npos ? text.size() : dot);
    std::string all = text;
    if (dot != std::string::npos)
        all.erase(dot, 1);
    size_t lead = 0;
    while (lead < all.size() && all[lead] == '0')
        ++lead;
    r.digits = all.substr(lead);
    r.decimalPoint = intDigits - int(lead) + exponent;
    while (!r.digits.empty() && r.digits.back() == '0')
        r.digits.pop_back();
    if (r.digits.empty()) {
        r.digits = "0";
        r.decimalPoint = 1;
    }
    return r;
}

std::string toText(const Digits &d)
{
    return std::string(d.sign ? "-" : "") + "0." + d.digits + "e" + std::to_string(d.decimalPoint);
}

double oracleStrtod(const std::string &text)
{
    StringToDoubleConverter conv(StringToDoubleConverter::NO_FLAGS, 0.0, NAN, nullptr, nullptr);
    int processed = 0;
    return conv.StringToDouble(text.c_str(), int(text.size()), &processed);
}

double randomFinite(std::mt19937_64 &rng)
{
    for (;;) {
        const double d = fromBits(rng());
        if (std::isfinite(d))
            return d;
    }
}

// Random bit patterns, plus subnormals, integers, short decimals and the extremes.
std::vector<double> sampleDoubles(int count, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::vector<double> values = {
        DBL_MAX, DBL_MIN, fromBits(1), fromBits(0x000fffffffffffffULL), 1e23, 5e-324, 1.0,
        0.1, 0.5, 2.5, 9007199254740993.0, 1e15, 1e16, 123456789012345.0, 1e-5, 1e22, 4.35,
    };
    for (int e = -1074; e <= 1023; e += 7)
        values.push_back(std::ldexp(1.0, e));
    while (int(values.size()) < count) {
        switch (rng() % 5) {
        case 0:
            values.push_back(fromBits(rng() & 0x000fffffffffffffULL)); // subnormal
            break;
        case 1:
            values.push_back(double(rng() % 1000000000000000ULL)); // integer
            break;
        case 2:
            values.push_back(double(rng() % 100000) / 1000.0); // short decimal
            break;
        default:
            values.push_back(randomFinite(rng));
        }
        if (rng() & 1)
            values.back() = -values.back();
    }
    return values;
}

} // namespace

// ---- zstrtod --------------------------------------------------------------------------

TEST(ZStrtod, SyntaxAndEndPositions)
{
    struct Case { const char *text; double value; int endOffset; bool ok; };
    const Case cases[] = {
        { "  -1.5e3x", -1500, 8, true },
        { "-", -0.0, 0, true },
        { "", 0, 0, true },
        { "   ", 0, 0, true },
        { "abc", 0, 0, true },
        { ".", 0, 0, true },
        { "e5", 0, 0, true },
        { "-e5", -0.0, 0, true },
        { "0.", 0, 2, true },
        { "0e5", 0, 3, true },
        { "000", 0, 3, true },
        { "1e", 1, 1, true },
        { "1e+", 1, 1, true },
        { "1e-x", 1, 1, true },
        { "0x10", 0, 1, true },
        { "00012", 12, 5, true },
        { ".5", 0.5, 2, true },
        { "+.5e1", 5, 5, true },
        { "1.", 1, 2, true },
        { "1.5E-0003", 1.5e-3, 9, true },
        { "1e0000000000000000000000002", 100, 27, true },
        { "inf", 0, 0, true },
        { "nan", 0, 0, true },
        { "-0", -0.0, 2, true },
        { "0.000", 0, 5, true },
        { "1e400", HUGE_VAL, 5, false },
        { "1e99999999999", HUGE_VAL, 13, false },
        { "-1e400", -HUGE_VAL, 6, false },
        { "1e-400", 0, 6, false },
        { "-1e-400", -0.0, 7, false },
        { "4.9e-324", 5e-324, 8, true },
        { "2.4703282292062327e-324", 0, 23, false }, // just below half the smallest subnormal
        { "2.4703282292062328e-324", 5e-324, 23, true },
        { "1.7976931348623157e308", DBL_MAX, 22, true },
        { "1.7976931348623158e308", DBL_MAX, 22, true },
        { "1.7976931348623159e308", HUGE_VAL, 22, false }, // rounds past the largest double
        { "9007199254740993", 9007199254740992.0, 16, true }, // tie, to even
        { "9007199254740995", 9007199254740996.0, 16, true },
        { "123456789012345678901234567890", 1.2345678901234568e29, 30, true },
        { "0.1", 0.1, 3, true },
        { "1e23", 1e23, 4, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const char *end = nullptr;
        bool ok = !c.ok;
        const double v = zstrtod(c.text, &end, &ok);
        EXPECT_EQ(bitsOf(v), bitsOf(c.value)) << v;
        EXPECT_EQ(end - c.text, c.endOffset);
        EXPECT_EQ(ok, c.ok);
    }
    // Both out parameters are optional.
    EXPECT_EQ(zstrtod("2.5", nullptr, nullptr), 2.5);
}

TEST(ZStrtod, LongMantissas)
{
    // One more digit far behind decides a tie; thousands of zeros in between.
    std::string half = "9007199254740993";
    EXPECT_EQ(zstrtod(half.c_str(), nullptr, nullptr), 9007199254740992.0);
    std::string above = half + "." + std::string(3000, '0') + "1";
    EXPECT_EQ(zstrtod(above.c_str(), nullptr, nullptr), 9007199254740994.0);
    std::string zeros = "0." + std::string(5000, '0') + "1e5010";
    EXPECT_EQ(zstrtod(zeros.c_str(), nullptr, nullptr), 1e9);
    std::string longInt = "1" + std::string(400, '0') + "e-400";
    const char *end = nullptr;
    bool ok = false;
    EXPECT_EQ(zstrtod(longInt.c_str(), &end, &ok), 1.0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(size_t(end - longInt.c_str()), longInt.size());
}

TEST(ZStrtod, RandomTextsAgainstOracle)
{
    std::mt19937_64 rng(12345);
    int mismatches = 0;
    for (int i = 0; i < 60000 && mismatches < 10; ++i) {
        std::string text;
        if (rng() & 1)
            text += '-';
        int length;
        switch (rng() % 8) {
        case 0: length = 1 + int(rng() % 900); break;
        case 1: length = 17 + int(rng() % 10); break;
        default: length = 1 + int(rng() % 20);
        }
        std::string mantissa;
        for (int j = 0; j < length; ++j)
            mantissa += char('0' + rng() % 10);
        const int point = int(rng() % (length + 1));
        text += mantissa.substr(0, point) + "." + mantissa.substr(point);
        const int exponent = int(rng() % 700) - 360 - (length - point);
        text += "e" + std::to_string(exponent);
        const double expected = oracleStrtod(text);
        const char *end = nullptr;
        bool ok = true;
        const double got = zstrtod(text.c_str(), &end, &ok);
        const bool zeroMantissa = mantissa.find_first_not_of('0') == std::string::npos;
        const bool expectOk = !std::isinf(expected) && (expected != 0 || zeroMantissa);
        if (bitsOf(got) != bitsOf(expected) || ok != expectOk || size_t(end - text.c_str()) != text.size()) {
            ++mismatches;
            ADD_FAILURE() << text << ": got " << got << " expected " << expected << " ok " << ok;
        }
    }
}

TEST(ZStrtod, HalfwayCasesAgainstOracle)
{
    // The exact midpoint between two neighbouring doubles, and a hair on either side.
    std::mt19937_64 rng(777);
    for (int i = 0; i < 3000; ++i) {
        double v = std::fabs(randomFinite(rng));
        if (i % 3 == 0)
            v = fromBits(rng() & 0x000fffffffffffffULL);
        const double next = std::nextafter(v, HUGE_VAL);
        if (std::isinf(next))
            continue;
        const long double mid = ((long double)v + (long double)next) / 2;
        char buf[1300];
        std::snprintf(buf, sizeof buf, "%.1100Le", mid);
        std::string text(buf);
        const size_t e = text.find('e');
        std::string mantissa = text.substr(0, e);
        const std::string exponent = text.substr(e);
        while (mantissa.back() == '0')
            mantissa.pop_back();
        std::string below = mantissa;
        // Just below: the last digit is not 0 (zeros are stripped), so no borrow.
        --below.back();
        below += "9999";
        const std::string texts[] = { mantissa + exponent, mantissa + "0001" + exponent, below + exponent };
        for (const std::string &t : texts) {
            const double expected = oracleStrtod(t);
            const double got = zstrtod(t.c_str(), nullptr, nullptr);
            ASSERT_EQ(bitsOf(got), bitsOf(expected)) << t;
        }
        // Ties go to the even significand.
        EXPECT_EQ(bitsOf(zstrtod((mantissa + exponent).c_str(), nullptr, nullptr)) & 1, 0u);
    }
}

// ---- zdtoa ----------------------------------------------------------------------------

TEST(ZDtoa, DocumentedCases)
{
    struct Case { double value; int mode; int count; const char *digits; int point; int sign; };
    const Case cases[] = {
        { 0.1, 0, 0, "1", 0, 0 },
        { 1e23, 0, 0, "1", 24, 0 },
        { 1e23, 1, 0, "9999999999999999", 23, 0 },
        { 123.456, 0, 0, "123456", 3, 0 },
        { 5e-324, 0, 0, "5", -323, 0 },
        { -0.0, 0, 0, "0", 1, 1 },
        { 0.0, 3, 5, "0", 1, 0 },
        { 2.5, 3, 0, "2", 1, 0 },
        { 1.5, 3, 0, "2", 1, 0 },
        { 0.5, 3, 0, "0", 1, 0 },
        { 0.6, 3, 0, "1", 1, 0 },
        { 1234567, 2, 3, "123", 7, 0 },
        { 0.0001234, 2, 3, "123", -3, 0 },
        { 999.9, 2, 3, "1", 4, 0 },
        { 999.9, 6, 3, "1", 4, 0 },
        { 1234567, 2, 0, "1", 7, 0 },
        { 1234567, 3, -2, "12346", 7, 0 },
        { 1234567, 3, -7, "0", 1, 0 },   // below half of the last place
        { 6234567, 3, -7, "1", 8, 0 },   // above it: one digit, point raised
        { 5000000, 3, -7, "0", 1, 0 },   // exactly half: no digit
        { 0.125, 2, 2, "12", 0, 0 },     // exact tie to even
        { 0.375, 2, 2, "38", 0, 0 },
        { -1.5, 0, 0, "15", 1, 1 },
        { 1e23, 12, 0, "1", 24, 0 },     // out-of-range mode: shortest
        { 1e23, -3, 0, "1", 24, 0 },
        { 0.1, 2, 20, "10000000000000000555", 0, 0 },
        { 0.1, 4, 20, "10000000000000000555", 0, 0 },
        { 0.1, 3, 25, "1000000000000000055511151", 0, 0 },
        { DBL_MAX, 0, 0, "17976931348623157", 309, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " mode " << c.mode << " count " << c.count);
        const Digits d = dtoa(c.value, c.mode, c.count);
        EXPECT_EQ(d.digits, c.digits);
        EXPECT_EQ(d.decimalPoint, c.point);
        EXPECT_EQ(d.sign, c.sign);
    }
}

TEST(ZDtoa, SpecialValuesLeaveBufferAlone)
{
    struct Case { double value; const char *text; int sign; };
    const Case cases[] = {
        { HUGE_VAL, "Infinity", 0 },
        { -HUGE_VAL, "Infinity", 1 },
        { std::numeric_limits<double>::quiet_NaN(), "NaN", 0 },
        { -std::numeric_limits<double>::quiet_NaN(), "NaN", 1 },
        { 0.0, "0", 0 },
    };
    for (const Case &c : cases) {
        char marker = 0;
        char *buffer = &marker;
        char *end = nullptr;
        int point = 0, sign = -1;
        const char *s = zdtoa(c.value, 2, 5, &point, &sign, &end, &buffer);
        EXPECT_STREQ(s, c.text);
        EXPECT_EQ(end, s + std::strlen(c.text));
        EXPECT_EQ(point, c.value == 0 ? 1 : 9999);
        EXPECT_EQ(sign, c.sign);
        EXPECT_EQ(buffer, &marker);
    }
    // The end pointer is optional.
    char *buffer = nullptr;
    int point = 0, sign = 0;
    EXPECT_STREQ(zdtoa(0.25, 0, 0, &point, &sign, nullptr, &buffer), "25");
    EXPECT_NE(buffer, nullptr);
    std::free(buffer);
}

TEST(ZDtoa, ShortestAgainstOracle)
{
    for (double v : sampleDoubles(100000, 1)) {
        const Digits got = dtoa(v, 0, 0);
        const Digits expected = oracle(v, DoubleToStringConverter::SHORTEST, 0);
        ASSERT_EQ(toText(got), toText(expected)) << std::hexfloat << v;
        // Reads back exactly through our own reader.
        ASSERT_EQ(bitsOf(zstrtod(toText(got).c_str(), nullptr, nullptr)), bitsOf(v)) << toText(got);
        if (v == 0)
            continue;
        // Mode 1 never accepts a boundary: it still reads back and is never shorter.
        const Digits strict = dtoa(v, 1, 0);
        ASSERT_EQ(bitsOf(oracleStrtod(toText(strict))), bitsOf(v)) << toText(strict);
        ASSERT_GE(strict.digits.size(), got.digits.size());
    }
}

TEST(ZDtoa, FixedModesAgainstOracle)
{
    std::mt19937 rng(99);
    for (double v : sampleDoubles(30000, 2)) {
        if (v == 0)
            continue;
        const int count = 1 + int(rng() % 17);
        const Digits expected = oracle(v, DoubleToStringConverter::PRECISION, count);
        for (int mode : { 2, 4, 6, 8 }) {
            const Digits got = dtoa(v, mode, count);
            if (toText(got) != toText(expected)) {
                // The oracle rounds exact ties up; ties go to even here.
                Digits even = printfDigits(v, 2, count);
                even.sign = got.sign;
                ASSERT_EQ(toText(got), toText(even)) << std::hexfloat << v << " mode " << mode << " count " << count;
            }
        }
        const double a = std::fabs(v);
        if (a < 1e-20 || a > 1e20)
            continue;
        const int places = int(rng() % 26) - 5;
        if (places < 0)
            continue;
        const Digits fixed = oracle(v, DoubleToStringConverter::FIXED, places);
        for (int mode : { 3, 5, 7, 9 }) {
            const Digits got = dtoa(v, mode, places);
            Digits gotUnsigned = got;
            gotUnsigned.sign = fixed.sign;
            if (toText(gotUnsigned) != toText(fixed)) {
                Digits even = printfDigits(v, 3, places);
                ASSERT_EQ(got.digits + "e" + std::to_string(got.decimalPoint),
                          even.digits + "e" + std::to_string(even.decimalPoint))
                    << std::hexfloat << v << " mode " << mode << " places " << places;
            }
        }
    }
}

// ---- zdtoa fast paths against the exact path ----------------------------------------

namespace {

Digits exactDtoa(double v, int mode, int count)
{
    Digits r;
    char *buffer = nullptr;
    char *end = nullptr;
    const char *s = zdtoaExact(v, mode, count, &r.decimalPoint, &r.sign, &end, &buffer);
    r.digits.assign(s, size_t(end - s));
    std::free(buffer);
    return r;
}

std::string describe(const Digits &d)
{
    return (d.sign ? "-" : "") + d.digits + "e" + std::to_string(d.decimalPoint);
}

// zdtoa (fast paths first) and the exact path agree in the shortest modes and for the given
// significant-digit counts.
void expectSameAsExact(double v, std::initializer_list<int> counts)
{
    for (int mode : { 0, 1 })
        ASSERT_EQ(describe(dtoa(v, mode, 0)), describe(exactDtoa(v, mode, 0)))
            << std::hexfloat << v << " mode " << mode;
    for (int count : counts)
        ASSERT_EQ(describe(dtoa(v, 2, count)), describe(exactDtoa(v, 2, count)))
            << std::hexfloat << v << " count " << count;
}

// Values where a decision sits on or next to a boundary: subnormals and the ends of the
// range, powers of two (narrower gap below) and ten, exact decimals whose digits stop at a
// half, and integers with long runs of zeros.
std::vector<double> boundaryDoubles()
{
    std::vector<double> values = {
        5e-324, 1e-323, fromBits(0x000fffffffffffffULL), DBL_MIN, fromBits(0x0010000000000001ULL),
        DBL_MAX, std::nextafter(DBL_MAX, 0), 1.0, std::nextafter(1.0, 0), std::nextafter(1.0, 2),
        0.5, 0.25, 0.125, 0.375, 1.5, 2.5, 1234.5, 0.1, 0.3, 1e23, 9007199254740993.0,
        9007199254740992.0, 1e15, 1e16, 1e17, 1e21, 1e22, 123e20, 5e-5, 4.35, 2.675, 1.005,
        8.41e21, 5.0e-324 * 3, 1.7976931348623157e308 / 3, 9.5367431640625e-07,
        0.30000000000000004, 123456789012345678.0, 0.000244140625, 1152921504606846976.0,
    };
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        values.push_back(p);
        values.push_back(std::nextafter(p, 0));
        values.push_back(std::nextafter(p, HUGE_VAL));
    }
    for (int e = -323; e <= 308; ++e) {
        const double p = std::pow(10.0, e);
        values.push_back(p);
        values.push_back(std::nextafter(p, HUGE_VAL));
        values.push_back(std::nextafter(p, 0));
    }
    // Exact halves at the 17th and 18th digit: odd multiples of small powers of two.
    for (int e = 1; e <= 60; ++e)
        for (zuint64 odd : { 1ULL, 3ULL, 12345ULL, 0x1fffffffffffffULL })
            values.push_back(std::ldexp(double(odd), -e));
    return values;
}

} // namespace

TEST(ZDtoaFastPaths, BoundaryValuesMatchExactPath)
{
    for (double v : boundaryDoubles()) {
        expectSameAsExact(v, { 1, 2, 5, 6, 9, 15, 16, 17 });
        if (HasFatalFailure())
            return;
    }
}

TEST(ZDtoaFastPaths, RandomValuesMatchExactPath)
{
    // ZO_DTOA_SAMPLES asks for a longer run (for example 100000000 in a Release build).
    long count = 100000;
    if (const char *env = std::getenv("ZO_DTOA_SAMPLES"))
        count = std::max(1L, std::atol(env));
    std::mt19937_64 rng(7);
    for (long i = 0; i < count; ++i) {
        double v;
        switch (rng() % 4) {
        case 0:
            v = fromBits(rng() & 0x000fffffffffffffULL);
            break;
        case 1:
            v = double(rng() % 100000000) / double(1 + rng() % 10000);
            break;
        default:
            v = randomFinite(rng);
        }
        if (v == 0)
            continue;
        expectSameAsExact(v, { 17, 1 + int(rng() % 17) });
        if (HasFatalFailure())
            return;
    }
}

// The fast functions themselves decide nearly every random value (a fast path that always
// gave up would leave the comparisons above with nothing to check), and what they decide is
// the exact digits.
TEST(ZDtoaFastPaths, DecideAlmostEveryValue)
{
    std::mt19937_64 rng(11);
    int shortestDecided = 0, fixedDecided = 0;
    const int samples = 20000;
    for (int i = 0; i < samples; ++i) {
        const double v = std::fabs(randomFinite(rng));
        if (v == 0)
            continue;
        const zuint64 bits = bitsOf(v);
        const int field = int(bits >> 52);
        const zuint64 fraction = bits & 0x000fffffffffffffULL;
        const zuint64 m = field ? fraction | (1ULL << 52) : fraction;
        const int be = field ? field - 1075 : -1074;

        zuint64 digits = 0;
        int exponent = 0;
        if (ZoPrivate::fastShortestDigits(m, be, fraction == 0 && field > 1, &digits, &exponent)) {
            ++shortestDecided;
            const Digits exact = exactDtoa(v, 0, 0);
            std::string text = std::to_string(digits);
            const int point = int(text.size()) + exponent;
            while (text.size() > 1 && text.back() == '0')
                text.pop_back();
            ASSERT_EQ(text + "e" + std::to_string(point), exact.digits + "e" + std::to_string(exact.decimalPoint))
                << std::hexfloat << v;
        }
        // k from the exact digits, plus one: the estimate may be one too high.
        const Digits exact17 = exactDtoa(v, 2, 17);
        int k = exact17.decimalPoint - 1 + int(rng() % 2);
        const int kTrue = exact17.decimalPoint - 1;
        if (ZoPrivate::fastFixedDigits(m, be, 17, &k, &digits)) {
            ++fixedDecided;
            std::string text = std::to_string(digits);
            ASSERT_EQ(text.size(), 17u);
            while (text.size() > 1 && text.back() == '0')
                text.pop_back();
            ASSERT_EQ(text, exact17.digits) << std::hexfloat << v;
            ASSERT_EQ(k, kTrue) << std::hexfloat << v;
        }
    }
    EXPECT_GT(shortestDecided, samples * 99 / 100);
    EXPECT_GT(fixedDecided, samples * 99 / 100);
}

TEST(ZDtoa, NegativePlacesAgainstPrintf)
{
    // printf cannot round to tens, so scale: the digits of v with -p places are those
    // of v / 10^p with none, whenever that division is exact.
    const struct { double value; int places; } cases[] = {
        { 150, -2, }, { 250, -2 }, { 249.999, -2 }, { 1e22, -22 }, { 4.9e21, -22 }, { 5e21, -22 },
        { 5.1e21, -22 }, { 123456789, -4 }, { 99999, -5 }, { 99999, -4 },
    };
    for (const auto &c : cases) {
        const Digits got = dtoa(c.value, 3, c.places);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", std::nearbyint(c.value / std::pow(10.0, -c.places)));
        std::string want = buf;
        SCOPED_TRACE(testing::Message() << c.value << " places " << c.places);
        if (want == "0") {
            EXPECT_EQ(got.digits, "0");
            EXPECT_EQ(got.decimalPoint, 1);
        } else {
            const int point = int(want.size()) - c.places;
            while (want.back() == '0')
                want.pop_back();
            EXPECT_EQ(got.digits, want);
            EXPECT_EQ(got.decimalPoint, point);
        }
    }
}

TEST(ZDtoa, HugeDigitCountsGiveTheExactExpansion)
{
    // 2^-1074 has 751 significant digits, all of which a large request gives.
    char expected[1200];
    std::snprintf(expected, sizeof expected, "%.1100e", 5e-324);
    std::string exact(expected, std::strchr(expected, 'e'));
    exact.erase(1, 1);
    while (exact.back() == '0')
        exact.pop_back();
    for (int mode : { 2, 3 }) {
        const Digits d = dtoa(5e-324, mode, 100000000);
        EXPECT_EQ(d.digits, exact);
        EXPECT_EQ(d.decimalPoint, -323);
    }
}

TEST(ZDtoa, FloatingPointEnvironmentIsRestored)
{
    const int rounding = std::fegetround();
    const int enabled = fegetexcept();
    // An inexact trap that the conversion must not set off; nothing may be pending when
    // it is switched on.
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INEXACT);
    int point = 0, sign = 0;
    char *buffer = nullptr;
    const char *s = zdtoa(0.3, 2, 5, &point, &sign, nullptr, &buffer);
    const int nowEnabled = fegetexcept();
    const int flags = std::fetestexcept(FE_ALL_EXCEPT);
    fedisableexcept(FE_ALL_EXCEPT);
    feenableexcept(enabled);
    EXPECT_STREQ(s, "3");
    std::free(buffer);
    EXPECT_TRUE(nowEnabled & FE_INEXACT);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(std::fegetround(), rounding);
}

// ---- integer readers ------------------------------------------------------------------

TEST(ZStrtoll, Cases)
{
    struct Case { const char *text; int base; zint64 value; int endOffset; bool ok; };
    const Case cases[] = {
        { "0x1A", 0, 26, 4, true },
        { " 017", 0, 15, 4, true },
        { "12abc", 10, 12, 2, true },
        { "12abc", 16, 0x12abc, 5, true },
        { "-0X7f", 16, -127, 5, true },
        { "0x1A", 10, 0, 1, true },
        { "+42", 10, 42, 3, true },
        { "\t\n -9", 10, -9, 5, true },
        { "zz", 36, 35 * 36 + 35, 2, true },
        { "9223372036854775807", 10, INT64_MAX, 19, true },
        { "-9223372036854775808", 10, INT64_MIN, 20, true },
        { "9223372036854775808", 10, INT64_MAX, 0, false },
        { "-9223372036854775809", 10, INT64_MIN, 0, false },
        { "  99999999999999999999x", 10, INT64_MAX, 0, false },
        { "", 10, 0, 0, false },
        { "-", 10, 0, 1, false },
        { "0x", 0, 0, 2, false },
        { "08", 0, 0, 1, true },
        { "1\xc3\xa9", 10, 1, 1, true },
        { "12", 1, 0, 0, false },
        { "12", 37, 0, 0, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" base " << c.base);
        const char *end = nullptr;
        bool ok = !c.ok;
        EXPECT_EQ(zstrtoll(c.text, &end, c.base, &ok), c.value);
        EXPECT_EQ(end - c.text, c.endOffset);
        EXPECT_EQ(ok, c.ok);
    }
    EXPECT_EQ(zstrtoll("77", nullptr, 8, nullptr), 63);
}

TEST(ZStrtoull, Cases)
{
    struct Case { const char *text; int base; zuint64 value; int endOffset; bool ok; };
    const Case cases[] = {
        { "-5", 10, 0, 0, false },
        { "  -5", 10, 0, 2, false },
        { "18446744073709551615", 10, UINT64_MAX, 20, true },
        { "18446744073709551616", 10, UINT64_MAX, 20, false },
        { "0xFFFFFFFFFFFFFFFFF", 0, UINT64_MAX, 19, false },
        { "+0x10g", 0, 16, 5, true },
        { "0755", 0, 493, 4, true },
        { "abc", 10, 0, 0, false },
        { "", 10, 0, 0, false },
        { "101", 2, 5, 3, true },
        { "12", 99, 0, 0, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" base " << c.base);
        const char *end = nullptr;
        bool ok = !c.ok;
        EXPECT_EQ(zstrtoull(c.text, &end, c.base, &ok), c.value);
        EXPECT_EQ(end - c.text, c.endOffset);
        EXPECT_EQ(ok, c.ok);
    }
}
