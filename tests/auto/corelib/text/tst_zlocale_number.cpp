#include "corelib/text/zlocale_data_p.h"

#include "corelib/global/znumeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

typedef ZLocaleData L;

std::u16string u16(const ZString &s)
{
    return std::u16string(reinterpret_cast<const char16_t *>(s.constData()), size_t(s.size()));
}

const ZLocaleData *locale(const char16_t *name)
{
    return ZLocaleData::findByName(name, zsizetype(std::char_traits<char16_t>::length(name)));
}

const ZLocaleData *cLocale() { return ZLocaleData::forCLocale(); }

// Rewrites ASCII digits, '.' and ',' of an expected C-locale text with a record's symbols.
std::u16string localized(const ZLocaleData *d, const std::u16string &c)
{
    std::u16string out;
    for (char16_t u : c) {
        if (u >= u'0' && u <= u'9')
            out += char16_t(d->m_zero + (u - u'0'));
        else if (u == u'.')
            out += char16_t(d->m_decimal);
        else if (u == u',')
            out += char16_t(d->m_group);
        else if (u == u'-')
            out += char16_t(d->m_minus);
        else
            out += u;
    }
    return out;
}

zint64 parseInt(const ZLocaleData *d, const std::u16string &text, bool *ok, int base = 10,
                L::GroupSeparatorMode mode = L::GroupSeparatorsParse)
{
    return d->parseInteger(reinterpret_cast<const ZChar *>(text.data()), int(text.size()), base,
                           ok, mode);
}

zuint64 parseUInt(const ZLocaleData *d, const std::u16string &text, bool *ok, int base = 10,
                  L::GroupSeparatorMode mode = L::GroupSeparatorsParse)
{
    return d->parseUnsigned(reinterpret_cast<const ZChar *>(text.data()), int(text.size()), base,
                            ok, mode);
}

double parseDbl(const ZLocaleData *d, const std::u16string &text, bool *ok,
                L::GroupSeparatorMode mode = L::GroupSeparatorsParse)
{
    return d->parseDouble(reinterpret_cast<const ZChar *>(text.data()), int(text.size()), ok,
                          mode);
}

} // namespace

TEST(ZLocaleNumberFormat, Integers)
{
    const struct {
        zint64 value;
        int precision, base, width;
        uint flags;
        const char16_t *expected;
    } cases[] = {
        { 0, -1, 10, -1, 0, u"0" },
        { 0, 0, 10, -1, 0, u"" },
        { 1234567, -1, 10, -1, L::GroupThousands, u"1,234,567" },
        { 123, -1, 10, -1, L::GroupThousands, u"123" },
        { -1234, -1, 10, -1, L::GroupThousands, u"-1,234" },
        { -255, -1, 16, -1, L::ShowBase, u"0xffffffffffffff01" },
        { -1, -1, 16, -1, 0, u"ffffffffffffffff" },
        { -1, -1, 16, -1, L::AlwaysSign | L::BlankBeforePositive, u"ffffffffffffffff" },
        { -5, -1, 10, 6, L::ZeroPad, u"-00005" },
        { -5, 3, 10, 6, L::ZeroPad, u"-005" },
        { 5, -1, 10, 6, L::ZeroPad | L::LeftAdjust, u"5" },
        { 5, -1, 10, 4, L::ZeroPad | L::AlwaysSign, u"+005" },
        { 8, -1, 8, -1, L::AlternateForm, u"010" },
        { 0, -1, 8, -1, L::AlternateForm, u"0" },
        { 0, 0, 8, -1, L::AlternateForm, u"0" },
        { 255, -1, 16, 8, L::AlternateForm | L::ZeroPad, u"0x0000ff" },
        { 255, -1, 16, -1, L::UppercaseText | L::ShowBase, u"0xFF" },
        { 255, -1, 16, -1, L::UppercaseText | L::ShowBase | L::UppercaseBase, u"0XFF" },
        { 5, -1, 2, 6, L::ShowBase | L::ZeroPad, u"0b0101" },
        { 35, -1, 36, -1, 0, u"z" },
        { 42, -1, 10, -1, L::AlwaysSign, u"+42" },
        { 42, -1, 10, -1, L::BlankBeforePositive, u" 42" },
        { 42, 5, 10, -1, 0, u"00042" },
        { std::numeric_limits<zint64>::min(), -1, 10, -1, 0, u"-9223372036854775808" },
        { std::numeric_limits<zint64>::min(), -1, 2, -1, 0,
          u"1000000000000000000000000000000000000000000000000000000000000000" },
        { std::numeric_limits<zint64>::max(), -1, 10, -1, L::GroupThousands,
          u"9,223,372,036,854,775,807" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(u16(cLocale()->formatInteger(c.value, c.precision, c.base, c.width, c.flags)),
                  c.expected)
            << c.value << " base " << c.base << " flags " << c.flags;
    }
}

TEST(ZLocaleNumberFormat, Unsigned)
{
    const struct {
        zuint64 value;
        int precision, base, width;
        uint flags;
        const char16_t *expected;
    } cases[] = {
        { 5, -1, 10, 4, L::ZeroPad | L::AlwaysSign, u"+0005" },
        { 255, -1, 16, 8, L::AlternateForm | L::ZeroPad, u"0x0000ff" },
        // Only the alternate form keeps room for the prefix when padding.
        { 255, -1, 16, 8, L::ShowBase | L::ZeroPad, u"0x000000ff" },
        { 255, -1, 16, -1, L::AlwaysSign, u"+ff" },
        { ~zuint64(0), -1, 10, -1, L::GroupThousands, u"18,446,744,073,709,551,615" },
        { ~zuint64(0), -1, 16, -1, L::UppercaseText, u"FFFFFFFFFFFFFFFF" },
        { 0, -1, 10, -1, 0, u"0" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(u16(cLocale()->formatUnsigned(c.value, c.precision, c.base, c.width, c.flags)),
                  c.expected)
            << c.value << " base " << c.base << " flags " << c.flags;
    }
}

TEST(ZLocaleNumberFormat, BaseOutsideRangeFallsBackToDecimal)
{
    EXPECT_EQ(u16(cLocale()->formatInteger(-12, -1, 0, -1, 0)), u"-12");
    EXPECT_EQ(u16(cLocale()->formatUnsigned(12, -1, 37, -1, 0)), u"12");
    EXPECT_EQ(u16(cLocale()->formatUnsigned(12, -1, 1, -1, 0)), u"12");
}

TEST(ZLocaleNumberFormat, Doubles)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int precision;
        L::DoubleForm form;
        int width;
        uint flags;
        const char16_t *expected;
    } cases[] = {
        { 1234.5, 2, L::DecimalForm, -1, L::GroupThousands, u"1,234.50" },
        { 2.0, 0, L::DecimalForm, -1, 0, u"2" },
        { 2.0, 0, L::DecimalForm, -1, L::AlternateForm, u"2." },
        { 123456789.0, 6, L::SignificantDigitsForm, -1, 0, u"1.23457e+08" },
        { 100000.0, 6, L::SignificantDigitsForm, -1, 0, u"100000" },
        { 1000000.0, 6, L::SignificantDigitsForm, -1, 0, u"1e+06" },
        { 0.0001, 6, L::SignificantDigitsForm, -1, 0, u"0.0001" },
        { 0.00001, 6, L::SignificantDigitsForm, -1, 0, u"1e-05" },
        { 1.0, 6, L::SignificantDigitsForm, -1, L::AlternateForm, u"1.00000" },
        // Zeros before the first significant digit do not count towards the precision.
        { 0.000428021, 7, L::SignificantDigitsForm, -1, L::AlternateForm, u"0.0004280210" },
        { 0.5, 3, L::SignificantDigitsForm, -1, L::AlternateForm, u"0.500" },
        { 0.0, 3, L::SignificantDigitsForm, -1, L::AlternateForm, u"0.00" },
        { 1.0, -1, L::SignificantDigitsForm, -1, 0, u"1" },
        { 0.1, 17, L::SignificantDigitsForm, -1, 0, u"0.10000000000000001" },
        { -0.0, 1, L::DecimalForm, -1, 0, u"0.0" },
        { -0.04, 1, L::DecimalForm, -1, 0, u"-0.0" },
        { 0.001, 1, L::DecimalForm, -1, 0, u"0.0" },
        { 0.0, -1, L::DecimalForm, -1, 0, u"0.000000" },
        { 0.0, 2, L::ExponentForm, -1, 0, u"0.00e+00" },
        { 1234.5, 2, L::ExponentForm, -1, L::UppercaseText, u"1.23E+03" },
        { 1e100, 0, L::ExponentForm, -1, 0, u"1e+100" },
        { 1e100, 0, L::ExponentForm, -1, L::AlternateForm, u"1.e+100" },
        { 5e-324, 3, L::ExponentForm, -1, 0, u"4.941e-324" },
        { 1.5, 1, L::DecimalForm, 8, L::ZeroPad, u"000001.5" },
        { -1.5, 1, L::DecimalForm, 8, L::ZeroPad, u"-00001.5" },
        { 1.5, 1, L::DecimalForm, 8, L::ZeroPad | L::AlwaysSign, u"+00001.5" },
        { 1.5, 1, L::DecimalForm, 8, L::ZeroPad | L::LeftAdjust, u"1.5" },
        { 1234567.0, 0, L::DecimalForm, 12, L::ZeroPad | L::GroupThousands, u"0001,234,567" },
        { 0.5, 0, L::DecimalForm, -1, 0, u"0" },   // ties to even
        { 2.5, 0, L::DecimalForm, -1, 0, u"2" },
        { 3.5, 0, L::DecimalForm, -1, 0, u"4" },
        { -inf, -1, L::DecimalForm, -1, 0, u"-inf" },
        { inf, -1, L::DecimalForm, 10, L::ZeroPad, u"inf" },
        { inf, -1, L::ExponentForm, -1, L::AlwaysSign, u"+inf" },
        { inf, -1, L::DecimalForm, -1, L::UppercaseText, u"INF" },
        { std::nan(""), -1, L::DecimalForm, -1, L::AlwaysSign, u"+nan" },
        { -std::nan(""), -1, L::DecimalForm, -1, L::UppercaseText, u"NAN" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(u16(cLocale()->formatDouble(c.value, c.precision, c.form, c.width, c.flags)),
                  c.expected)
            << c.value << " precision " << c.precision << " form " << c.form;
    }
}

// Every form and flag against the C library's printf: the two must agree digit for digit.
TEST(ZLocaleNumberFormat, DoublesAgreeWithPrintf)
{
    std::mt19937_64 rng(42);
    const char forms[] = { 'e', 'f', 'g' };
    for (int i = 0; i < 3000; ++i) {
        double v;
        const zuint64 bits = rng();
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v) || std::fabs(v) > 1e30)
            v = std::ldexp(double(rng() % 1000000) - 500000.0, int(rng() % 60) - 40);
        const int precision = int(rng() % 18);
        const int f = int(rng() % 3);
        const bool alt = rng() % 2;
        const char format[] = { '%', alt ? '#' : '%', '.', '*', forms[f], 0 };
        char expected[512];
        std::snprintf(expected, sizeof expected, alt ? format : format + 1, precision, v);
        const ZString got = cLocale()->formatDouble(v, precision, L::DoubleForm(f), -1,
                                                    alt ? L::AlternateForm : L::NoFlags);
        EXPECT_EQ(got.toLatin1().constData(), std::string(expected))
            << "value " << v << " format " << (alt ? format : format + 1) << " " << precision;
    }
}

TEST(ZLocaleNumberFormat, LocaleSymbols)
{
    const ZLocaleData *de = locale(u"de_DE");
    EXPECT_EQ(u16(de->formatInteger(1234567, -1, 10, -1, L::GroupThousands)), u"1.234.567");
    EXPECT_EQ(u16(de->formatDouble(-1234.5, 2, L::DecimalForm, -1, L::GroupThousands)),
              u"-1.234,50");

    const ZLocaleData *ar = locale(u"ar_EG");
    ASSERT_EQ(ar->m_zero, 0x660);
    EXPECT_EQ(u16(ar->formatInteger(1234567, -1, 10, -1, L::GroupThousands)),
              localized(ar, u"1,234,567"));
    EXPECT_EQ(u16(ar->formatInteger(-5, -1, 10, 4, L::ZeroPad)), localized(ar, u"-005"));
    // Other bases keep ASCII digits and letters.
    EXPECT_EQ(u16(ar->formatInteger(255, -1, 16, -1, 0)), u"ff");
    EXPECT_EQ(u16(ar->formatDouble(0.25, 3, L::DecimalForm, -1, 0)), localized(ar, u"0.250"));
    // The exponent takes the record's exponent character and digits.
    EXPECT_EQ(u16(ar->formatDouble(1500.0, 1, L::ExponentForm, -1, 0)),
              localized(ar, u"1.5") + char16_t(ar->m_exponential) + u"+" + localized(ar, u"03"));

    // Grouping is in threes in every locale.
    EXPECT_EQ(u16(locale(u"hi_IN")->formatInteger(12345678, -1, 10, -1, L::GroupThousands)),
              u"12,345,678");
}

TEST(ZLocaleNumberParse, GroupSeparatorsInCLocale)
{
    const struct {
        const char16_t *text;
        bool ok;
        zint64 value;
    } cases[] = {
        { u"1,234", true, 1234 },
        { u"-1,234", true, -1234 },
        { u"1,234,567", true, 1234567 },
        { u"  42  ", true, 42 },
        { u"\u00a0\t42\n", true, 42 },
        { u"1,23", false, 0 },
        { u",123", false, 0 },
        { u"1234,567", false, 0 },
        { u"1,234,5", false, 0 },
        { u"1,234,", false, 0 },
        { u"1,,234", false, 0 },
        { u"4 2", false, 0 },
        { u"", false, 0 },
        { u"   ", false, 0 },
        { u"+", false, 0 },
        { u"12a", false, 0 },
        { u"1\u00e9", false, 0 },
    };
    for (const auto &c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(parseInt(cLocale(), c.text, &ok), c.value) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        EXPECT_EQ(ok, c.ok) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
    bool ok = true;
    EXPECT_EQ(parseInt(cLocale(), u"1,234", &ok, 10, L::GroupSeparatorsFail), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(parseInt(cLocale(), u"1234", &ok, 10, L::GroupSeparatorsFail), 1234);
    EXPECT_TRUE(ok);

    EXPECT_EQ(parseDbl(cLocale(), u"1,234.5", &ok), 1234.5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(parseDbl(cLocale(), u"1,234e2", &ok), 123400.0);
    EXPECT_TRUE(ok);
    for (const char16_t *bad : { u"1,234.5,6", u"1,23.5", u"1.2.3", u"1,234e5,0" }) {
        ok = true;
        EXPECT_EQ(parseDbl(cLocale(), bad, &ok), 0.0);
        EXPECT_FALSE(ok);
    }
}

TEST(ZLocaleNumberParse, IntegerRangesAndBases)
{
    const struct {
        const char16_t *text;
        int base;
        bool ok;
        zint64 value;
    } cases[] = {
        { u"9223372036854775807", 10, true, std::numeric_limits<zint64>::max() },
        { u"-9223372036854775808", 10, true, std::numeric_limits<zint64>::min() },
        { u"9223372036854775808", 10, false, 0 },
        { u"-9223372036854775809", 10, false, 0 },
        { u"0x10", 10, false, 0 },
        { u"0x10", 16, true, 16 },
        { u"0X1f", 0, true, 31 },
        { u"FF", 16, true, 255 },
        { u"010", 0, true, 8 },
        { u"-zz", 36, true, -1295 },
        { u"102", 2, false, 0 },
    };
    for (const auto &c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(parseInt(cLocale(), c.text, &ok, c.base, L::GroupSeparatorsFail), c.value);
        EXPECT_EQ(ok, c.ok);
    }
    bool ok = true;
    EXPECT_EQ(parseUInt(cLocale(), u"18446744073709551615", &ok), ~zuint64(0));
    EXPECT_TRUE(ok);
    EXPECT_EQ(parseUInt(cLocale(), u"18446744073709551616", &ok), 0u);
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(parseUInt(cLocale(), u"-1", &ok), 0u);
    EXPECT_FALSE(ok);
    // A null ok pointer is allowed.
    EXPECT_EQ(parseInt(cLocale(), u"x", nullptr), 0);
}

TEST(ZLocaleNumberParse, Doubles)
{
    const struct {
        const char16_t *text;
        bool ok;
        double value;
    } cases[] = {
        { u"1.5", true, 1.5 },
        { u"-1.5E3", true, -1500.0 },
        { u"\u22121.5", true, -1.5 },
        { u"1e400", false, 0 },
        { u"1.5x", false, 0 },
        { u"", false, 0 },
        { u".", false, 0 },
    };
    for (const auto &c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(parseDbl(cLocale(), c.text, &ok), c.value);
        EXPECT_EQ(ok, c.ok);
    }
    bool ok = false;
    EXPECT_TRUE(std::isnan(parseDbl(cLocale(), u"NaN", &ok)));
    EXPECT_TRUE(ok);
    EXPECT_EQ(parseDbl(cLocale(), u"inf", &ok), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parseDbl(cLocale(), u"-INF", &ok), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(ok);
}

TEST(ZLocaleNumberParse, LocaleSymbols)
{
    bool ok = false;
    const ZLocaleData *de = locale(u"de_DE");
    EXPECT_EQ(parseDbl(de, u"1.234,5", &ok), 1234.5);
    EXPECT_TRUE(ok);
    EXPECT_EQ(parseDbl(de, u"1,234.5", &ok), 0.0);
    EXPECT_FALSE(ok);

    // A no-break space groups; people type an ordinary blank for it.
    const ZLocaleData *ru = locale(u"ru_RU");
    ASSERT_EQ(ru->m_group, 0xa0);
    EXPECT_EQ(parseInt(ru, u"1\u00a0234", &ok), 1234);
    EXPECT_TRUE(ok);
    EXPECT_EQ(parseInt(ru, u"1 234", &ok), 1234);
    EXPECT_TRUE(ok);
    EXPECT_EQ(parseInt(cLocale(), u"1 234", &ok), 0);
    EXPECT_FALSE(ok);

    // Locale digits and ASCII digits are both read.
    const ZLocaleData *ar = locale(u"ar_EG");
    EXPECT_EQ(parseInt(ar, localized(ar, u"-1,234,567"), &ok), -1234567);
    EXPECT_TRUE(ok);
    EXPECT_EQ(parseInt(ar, u"987", &ok), 987);
    EXPECT_TRUE(ok);
    EXPECT_EQ(parseDbl(ar, localized(ar, u"3.25"), &ok), 3.25);
    EXPECT_TRUE(ok);
    EXPECT_EQ(parseInt(cLocale(), localized(ar, u"12"), &ok), 0);
    EXPECT_FALSE(ok);
}

// Whatever a record writes, it reads back; across locales with their own digits and symbols.
TEST(ZLocaleNumberParse, RoundTripThroughLocales)
{
    std::mt19937_64 rng(7);
    for (const char16_t *name : { u"C", u"de_DE", u"ar_EG", u"fa_IR", u"hi_IN", u"ru_RU", u"fr_FR" }) {
        const ZLocaleData *d = locale(name);
        for (int i = 0; i < 300; ++i) {
            const zint64 n = zint64(rng()) >> (rng() % 64);
            const ZString text = d->formatInteger(n, -1, 10, -1, L::GroupThousands);
            bool ok = false;
            EXPECT_EQ(d->parseInteger(text.constData(), text.size(), 10, &ok, L::GroupSeparatorsParse), n)
                << "locale " << d->m_language_id << " " << text.toUtf8().constData();
            EXPECT_TRUE(ok);

            double v;
            const zuint64 bits = rng();
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v))
                continue;
            const ZString dtext = d->formatDouble(v, 17, L::SignificantDigitsForm, -1, L::GroupThousands);
            EXPECT_EQ(d->parseDouble(dtext.constData(), dtext.size(), &ok, L::GroupSeparatorsParse), v)
                << "locale " << d->m_language_id << " " << dtext.toUtf8().constData();
            EXPECT_TRUE(ok);
        }
    }
}

TEST(ZLocaleNumberParse, ByteTexts)
{
    bool ok = true, overflow = true;
    EXPECT_EQ(L::bytearrayToLongLong("", 10, &ok, &overflow), 0);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(overflow);
    EXPECT_EQ(L::bytearrayToLongLong("99999999999999999999", 10, &ok, &overflow), 0);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(overflow);
    EXPECT_EQ(L::bytearrayToLongLong("12 ", 10, &ok, &overflow), 0);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(overflow);
    EXPECT_EQ(L::bytearrayToLongLong(" -0x7f", 0, &ok, &overflow), -127);
    EXPECT_TRUE(ok);
    EXPECT_EQ(L::bytearrayToLongLong("12\xc3\xa9", 10, &ok, nullptr), 0);
    EXPECT_FALSE(ok);

    EXPECT_EQ(L::bytearrayToUnsLongLong("", 10, &ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(L::bytearrayToUnsLongLong("-1", 10, &ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(L::bytearrayToUnsLongLong("0777", 0, &ok), 511u);
    EXPECT_TRUE(ok);

    EXPECT_EQ(L::bytearrayToDouble("", &ok, &overflow), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(L::bytearrayToDouble("+inf", &ok, &overflow), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(ok);
    const double nan = L::bytearrayToDouble("nan", &ok, nullptr);
    zuint64 nanBits;
    std::memcpy(&nanBits, &nan, sizeof nanBits);
    EXPECT_EQ(nanBits, 0x7ff8000000000000ull);
    // Only the exact lower-case words are special.
    EXPECT_EQ(L::bytearrayToDouble("NaN", &ok, nullptr), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(L::bytearrayToDouble("1e999", &ok, &overflow), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(L::bytearrayToDouble("2.5e1", &ok, &overflow), 25.0);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(overflow);
    EXPECT_EQ(L::bytearrayToDouble("2.5e1z", &ok, &overflow), 0.0);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(overflow);
}

TEST(ZLocaleNumberParse, LongTextsGrowTheCanonicalBuffer)
{
    std::u16string digits(600, u'0');
    digits += u"17";
    bool ok = false;
    EXPECT_EQ(parseInt(cLocale(), digits, &ok), 17);
    EXPECT_TRUE(ok);
    EXPECT_EQ(parseDbl(cLocale(), u"0.5" + std::u16string(600, u'0'), &ok), 0.5);
    EXPECT_TRUE(ok);
}

// Digit runs of every length, in a record's own digits, in ASCII and mixed, with a unit
// just outside the digit range at every place of the run.
TEST(ZLocaleNumberParse, DigitRuns)
{
    const std::u16string digits = u"123456789012345678";
    for (const ZLocaleData *d : { cLocale(), locale(u"ar_EG") }) {
        ASSERT_NE(d, nullptr);
        const char16_t zero = char16_t(d->m_zero);
        for (size_t n = 1; n <= digits.size(); ++n) {
            const std::u16string c = digits.substr(0, n);
            const zint64 value = std::stoll(std::string(c.begin(), c.end()));
            std::u16string mixed = localized(d, c);
            for (size_t i = 0; i < n; i += 2)
                mixed[i] = c[i];
            bool ok = false;
            for (const std::u16string &text : { localized(d, c), mixed, u"  " + localized(d, c) + u" " }) {
                EXPECT_EQ(parseInt(d, text, &ok, 10, L::GroupSeparatorsFail), value) << n;
                EXPECT_TRUE(ok) << n;
            }
            for (size_t at = 0; at < n; ++at) {
                for (char16_t outside : { char16_t(zero - 1), char16_t(zero + 10) }) {
                    std::u16string bad = localized(d, c);
                    bad[at] = outside;
                    parseInt(d, bad, &ok, 10, L::GroupSeparatorsFail);
                    EXPECT_FALSE(ok) << n << " " << at;
                }
            }
        }
        bool ok = false;
        const std::u16string fraction = u"-0.12345678901234567e-3";
        EXPECT_EQ(parseDbl(d, localized(d, fraction), &ok), -0.12345678901234567e-3);
        EXPECT_TRUE(ok);
    }

    // Groups are checked from the first digit, also when a long run comes before them.
    bool ok = false;
    EXPECT_EQ(parseInt(cLocale(), u"123456789012,345", &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(parseInt(cLocale(), u"123,456,789,012,345", &ok), 123456789012345);
    EXPECT_TRUE(ok);
    EXPECT_EQ(parseDbl(cLocale(), u"1,234.5678901234567", &ok), 1234.5678901234567);
    EXPECT_TRUE(ok);
    EXPECT_EQ(parseDbl(cLocale(), u"1,234.56789012,345", &ok), 0.0);
    EXPECT_FALSE(ok);
}

TEST(ZLocaleNumberParse, ValidateChars)
{
    const struct {
        const char16_t *text;
        L::NumberMode mode;
        int decimals;
        bool ok;
        const char *out;
    } cases[] = {
        { u"1,234.56", L::DoubleStandardMode, 2, true, "1234.56" },
        { u"1,234.56", L::DoubleStandardMode, 1, false, nullptr },
        { u"1,234.56", L::DoubleStandardMode, -1, true, "1234.56" },
        { u"1e5", L::DoubleStandardMode, -1, false, nullptr },
        { u"1e5", L::DoubleScientificMode, -1, true, "1e5" },
        { u"1.2.3", L::DoubleStandardMode, -1, false, nullptr },
        { u"-1e-5", L::DoubleScientificMode, -1, true, "-1e-5" },
        { u"1.25e10", L::DoubleScientificMode, 2, true, "1.25e10" },
        { u"1-5", L::DoubleStandardMode, -1, false, nullptr },
        { u"1.5", L::IntegerMode, -1, false, nullptr },
        { u",1", L::IntegerMode, -1, false, nullptr },
        { u"1.5,0", L::DoubleStandardMode, -1, false, nullptr },
        { u"1 2", L::IntegerMode, -1, false, nullptr },
        { u"-12", L::IntegerMode, -1, true, "-12" },
    };
    for (const auto &c : cases) {
        ZByteArray out;
        EXPECT_EQ(cLocale()->validateChars(ZString(reinterpret_cast<const ZChar *>(c.text)), c.mode,
                                           &out, c.decimals),
                  c.ok)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
        if (c.out) {
            EXPECT_STREQ(out.constData(), c.out);
        }
    }
}
