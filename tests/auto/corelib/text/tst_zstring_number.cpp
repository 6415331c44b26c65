#include "corelib/text/zbytearray.h"
#include "corelib/text/zlocale_data_p.h"
#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string latin1(const ZString &s)
{
    const ZByteArray b = s.toLatin1();
    return std::string(b.constData(), size_t(b.size()));
}

ZString z(const char16_t *s)
{
    return ZString(reinterpret_cast<const ZChar *>(s));
}

// Every narrow reader must agree: value and ok flag, with ok initialised to the opposite.
template <typename T, typename Reader>
void expectRead(const ZString &text, Reader read, bool ok, T value)
{
    bool gotOk = !ok;
    EXPECT_EQ(read(text, &gotOk), value) << latin1(text);
    EXPECT_EQ(gotOk, ok) << latin1(text);
}

} // namespace

TEST(ZStringNumberParse, Integers)
{
    auto toInt = [](const ZString &s, bool *ok) { return s.toInt(ok); };
    auto toIntBase0 = [](const ZString &s, bool *ok) { return s.toInt(ok, 0); };
    auto toIntBase16 = [](const ZString &s, bool *ok) { return s.toInt(ok, 16); };

    expectRead(ZString(" 42 "), toInt, true, 42);
    expectRead(ZString("\t-17\n"), toInt, true, -17);
    expectRead(ZString("+5"), toInt, true, 5);
    expectRead(ZString("4 2"), toInt, false, 0);
    expectRead(ZString(""), toInt, false, 0);
    expectRead(ZString(), toInt, false, 0);
    expectRead(ZString("1,234"), toInt, false, 0); // no group separators here
    expectRead(ZString("12.0"), toInt, false, 0);
    expectRead(ZString("0x1F"), toIntBase0, true, 31);
    expectRead(ZString("0x1F"), toIntBase16, true, 31);
    expectRead(ZString("1f"), toIntBase16, true, 31);
    expectRead(ZString("0x1F"), toInt, false, 0);
    expectRead(ZString("010"), toIntBase0, true, 8);
    expectRead(ZString("010"), toInt, true, 10);
    expectRead(ZString("09"), toIntBase0, false, 0);
    expectRead(ZString("2147483647"), toInt, true, 2147483647);
    expectRead(ZString("-2147483648"), toInt, true, int(-2147483647 - 1));
    expectRead(ZString("2147483648"), toInt, false, 0);
    expectRead(ZString("-2147483649"), toInt, false, 0);
    expectRead(z(u"\u0661\u0662"), toInt, false, 0); // C locale reads ASCII digits only

    auto toLongLong = [](const ZString &s, bool *ok) { return s.toLongLong(ok); };
    expectRead(ZString("2147483648"), toLongLong, true, 2147483648ll);
    expectRead(ZString("-9223372036854775808"), toLongLong, true,
               std::numeric_limits<zint64>::min());
    expectRead(ZString("9223372036854775808"), toLongLong, false, zint64(0));

    auto toLong = [](const ZString &s, bool *ok) { return s.toLong(ok); };
    expectRead(ZString("2147483648"), toLong, false, 0l);
    expectRead(ZString("-2147483648"), toLong, true, -2147483648l);

    auto toULongLong = [](const ZString &s, bool *ok) { return s.toULongLong(ok); };
    expectRead(ZString("18446744073709551615"), toULongLong, true, ~zuint64(0));
    expectRead(ZString("18446744073709551616"), toULongLong, false, zuint64(0));
    expectRead(ZString("-1"), toULongLong, false, zuint64(0));

    auto toUInt = [](const ZString &s, bool *ok) { return s.toUInt(ok); };
    auto toULong = [](const ZString &s, bool *ok) { return s.toULong(ok); };
    expectRead(ZString("4294967295"), toUInt, true, 4294967295u);
    expectRead(ZString("4294967296"), toUInt, false, 0u);
    expectRead(ZString("4294967296"), toULong, false, 0ul);
    expectRead(ZString("-1"), toUInt, false, 0u);

    auto toShort = [](const ZString &s, bool *ok) { return s.toShort(ok); };
    auto toUShort = [](const ZString &s, bool *ok) { return s.toUShort(ok); };
    expectRead(ZString("-32768"), toShort, true, short(-32768));
    expectRead(ZString("32768"), toShort, false, short(0));
    expectRead(ZString("65535"), toUShort, true, ushort(65535));
    expectRead(ZString("65536"), toUShort, false, ushort(0));

    // The ok pointer may be null.
    EXPECT_EQ(ZString("77").toInt(), 77);
    EXPECT_EQ(ZString("x").toUShort(), 0);
}

TEST(ZStringNumberParse, FloatingPoint)
{
    auto toDouble = [](const ZString &s, bool *ok) { return s.toDouble(ok); };
    expectRead(ZString(" 1.5 "), toDouble, true, 1.5);
    expectRead(ZString("-2.5e-3"), toDouble, true, -0.0025);
    expectRead(ZString("1E3"), toDouble, true, 1000.0);
    expectRead(ZString("1,5"), toDouble, false, 0.0);
    expectRead(ZString("1e400"), toDouble, false, 0.0);
    expectRead(ZString("-INF"), toDouble, true, -std::numeric_limits<double>::infinity());
    expectRead(ZString(""), toDouble, false, 0.0);
    bool ok = false;
    EXPECT_TRUE(std::isnan(ZString("nan").toDouble(&ok)));
    EXPECT_TRUE(ok);

    auto toFloat = [](const ZString &s, bool *ok) { return s.toFloat(ok); };
    expectRead(ZString("1e39"), toFloat, false, 0.0f);
    expectRead(ZString("-1e39"), toFloat, false, 0.0f);
    expectRead(ZString("1e38"), toFloat, true, 1e38f);
    // The text of the largest float reads back; a little more does not.
    expectRead(ZString::number(double(std::numeric_limits<float>::max()), 'g', 8), toFloat, true,
               std::numeric_limits<float>::max());
    expectRead(ZString("3.4028236e38"), toFloat, false, 0.0f);
    expectRead(ZString("inf"), toFloat, true, std::numeric_limits<float>::infinity());
    expectRead(ZString("junk"), toFloat, false, 0.0f);
    EXPECT_TRUE(std::isnan(ZString("NaN").toFloat(&ok)));
    EXPECT_TRUE(ok);
}

TEST(ZStringNumberFormat, Integers)
{
    EXPECT_EQ(latin1(ZString::number(255, 16)), "ff");
    EXPECT_EQ(latin1(ZString::number(-255, 16)), "ffffffffffffff01");
    EXPECT_EQ(latin1(ZString::number(-255)), "-255");
    EXPECT_EQ(latin1(ZString::number(1234567)), "1234567"); // never grouped
    EXPECT_EQ(latin1(ZString::number(0)), "0");
    EXPECT_EQ(latin1(ZString::number(uint(4294967295u), 2)), std::string(32, '1'));
    EXPECT_EQ(latin1(ZString::number(std::numeric_limits<zint64>::min())), "-9223372036854775808");
    EXPECT_EQ(latin1(ZString::number(~zuint64(0), 36)), "3w5e11264sgsf");
    EXPECT_EQ(latin1(ZString::number(-1l, 8)), "1777777777777777777777");
    EXPECT_EQ(latin1(ZString::number(35ul, 36)), "z");

    ZString s = ZString::fromLatin1("old");
    EXPECT_EQ(&s.setNum(short(-7)), &s);
    EXPECT_EQ(latin1(s), "-7");
    // Narrow negative values are sign-extended in other bases too.
    EXPECT_EQ(latin1(s.setNum(short(-1), 16)), "ffffffffffffffff");
    EXPECT_EQ(latin1(s.setNum(ushort(65535), 16)), "ffff");
}

TEST(ZStringNumberFormat, Doubles)
{
    const struct {
        double value;
        char format;
        int precision;
        const char *expected;
    } cases[] = {
        { -1.5, 'E', 2, "-1.50E+00" },
        { -1.5, 'e', 2, "-1.50e+00" },
        { 1.0, 'x', 2, "1.00" },
        { 1.0, 'f', 2, "1.00" },
        { 1234567.0, 'f', 0, "1234567" },
        { 0.1, 'g', 6, "0.1" },
        { 1e-10, 'g', 6, "1e-10" },
        { 1e-10, 'G', 6, "1E-10" },
        { 123456789.0, 'g', -1, "1.23457e+08" },
        { std::numeric_limits<double>::infinity(), 'F', 2, "INF" },
        { -std::numeric_limits<double>::infinity(), 'g', 2, "-inf" },
        { std::nan(""), 'f', 2, "nan" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(latin1(ZString::number(c.value, c.format, c.precision)), c.expected)
            << c.value << " " << c.format << " " << c.precision;
    }
    ZString s;
    EXPECT_EQ(latin1(s.setNum(0.25f, 'f', 3)), "0.250");
}

// Seventeen significant digits read back to the same double.
TEST(ZStringNumberFormat, DoublesRoundTrip)
{
    std::mt19937_64 rng(3);
    for (int i = 0; i < 2000; ++i) {
        double v;
        const zuint64 bits = rng();
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v))
            continue;
        const ZString text = ZString::number(v, 'g', 17);
        bool ok = false;
        EXPECT_EQ(text.toDouble(&ok), v) << latin1(text);
        EXPECT_TRUE(ok);

        const zint64 n = zint64(rng());
        for (int base : { 2, 8, 10, 16, 36 }) {
            const ZString itext = ZString::number(n, base);
            EXPECT_EQ(base == 10 ? itext.toLongLong(&ok, base)
                                 : zint64(itext.toULongLong(&ok, base)),
                      n)
                << latin1(itext) << " base " << base;
            EXPECT_TRUE(ok);
        }
    }
}

namespace {

// The text the C locale's general formatter gives, which the direct 8-bit number paths
// must reproduce.
std::string localeText(double v, char format, int precision)
{
    const bool upper = format >= 'A' && format <= 'Z';
    const char lower = upper ? char(format + 32) : format;
    const ZLocaleData::DoubleForm form = lower == 'e' ? ZLocaleData::ExponentForm
        : lower == 'g' ? ZLocaleData::SignificantDigitsForm : ZLocaleData::DecimalForm;
    return latin1(ZLocaleData::forCLocale()->formatDouble(v, precision, form, -1,
                                                          upper ? ZLocaleData::UppercaseText : 0u));
}

void expectLocaleText(double v, char format, int precision)
{
    const std::string want = localeText(v, format, precision);
    const ZByteArray bytes = ZByteArray::number(v, format, precision);
    ASSERT_EQ(std::string(bytes.constData(), size_t(bytes.size())), want)
        << std::hexfloat << v << " " << format << " " << precision;
    ASSERT_EQ(latin1(ZString::number(v, format, precision)), want)
        << std::hexfloat << v << " " << format << " " << precision;
}

} // namespace

TEST(ZStringNumberFormat, DoublesMatchLocaleFormatter)
{
    // Signs, zeros, specials, the switch between plain and exponent form in 'g', carries
    // that add a digit, and the ends of the range; precisions beyond 99 or below -1 take the
    // general path and must still agree.
    const double values[] = {
        0.0, -0.0, 1.0, -1.0, 0.5, 0.1, -0.1, 1e-4, 9.99995e-5, 1e-5, 123456.0, 1234567.0,
        999999.5, 9.9999999, 0.00099999999, 1e15, 1e16, 1e17, 1e21, 1e22, 1e23, 5e-324,
        -5e-324, DBL_MIN, DBL_MAX, -DBL_MAX, 2.5, 0.125, 1.0 / 3, -2.0 / 3, 299792458.0,
        -0.0001, 0.001, 1e100, 1e-100, 4.35, 2.675,
        HUGE_VAL, -HUGE_VAL, std::numeric_limits<double>::quiet_NaN(),
    };
    const char formats[] = { 'e', 'f', 'g', 'E', 'F', 'G', 'x' };
    const int precisions[] = { -1, 0, 1, 2, 5, 6, 7, 15, 16, 17, 20, 99, 100, 300, -5 };
    for (double v : values) {
        for (char format : formats) {
            for (int precision : precisions) {
                expectLocaleText(v, format, precision);
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

TEST(ZStringNumberFormat, RandomDoublesMatchLocaleFormatter)
{
    std::mt19937_64 rng(5);
    const char formats[] = { 'e', 'f', 'g', 'G' };
    for (int i = 0; i < 20000; ++i) {
        double v;
        if (i % 2) {
            const zuint64 bits = rng();
            std::memcpy(&v, &bits, sizeof v);
        } else {
            v = double(zint64(rng() % 2000000001) - 1000000000) / double(1 + rng() % 100000);
        }
        const char format = formats[rng() % 4];
        const int precision = i % 3 ? 17 : int(rng() % 30) - 1;
        expectLocaleText(v, format, precision);
        if (HasFatalFailure())
            return;
    }
}

