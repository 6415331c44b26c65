#include "corelib/io/ztextstream.h"
#include "corelib/io/ztextstream_p.h"

#include "corelib/text/zlocale.h"
#include "corelib/text/zlocale_data_p.h"
#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

std::string s(const ZString &text)
{
    return text.toStdString();
}

const ZLocaleData *german()
{
    return ZLocaleData::findLocaleData(ZLocale::German, ZLocale::AnyScript, ZLocale::Germany);
}

struct IntCase
{
    const char *input;
    int base;
    int expected;
    ZTextStream::Status status;
    const char *rest;
};

} // namespace

TEST(ZTextStreamNumbers, IntegerOutput)
{
    struct Case
    {
        zlonglong value;
        int base;
        ZTextStream::NumberFlags flags;
        const char *expected;
    };
    const Case cases[] = {
        {255, 16, ZTextStream::ShowPrefix, "0xff"},
        {255, 16, ZTextStream::ShowPrefix | ZTextStream::UpperPrefix, "0Xff"},
        {255, 16, ZTextStream::ShowPrefix | ZTextStream::UpperDigits, "0xFF"},
        {0, 8, ZTextStream::ShowPrefix, "00"},
        {8, 8, ZTextStream::ShowPrefix, "010"},
        {-1, 16, ZTextStream::ShowPrefix, "-0x1"},
        {5, 2, ZTextStream::ShowPrefix, "0b101"},
        {5, 0, ZTextStream::AlwaysSign, "+5"},
        {-42, 10, {}, "-42"},
        {LLONG_MIN, 10, {}, "-9223372036854775808"},
        {LLONG_MIN, 16, {}, "-8000000000000000"},
        {1234567, 0, {}, "1234567"},
    };
    for (const Case &c : cases) {
        ZString out;
        ZTextStream stream(&out);
        stream.setIntegerBase(c.base);
        stream.setNumberFlags(c.flags);
        stream << c.value;
        EXPECT_EQ(s(out), c.expected) << c.value;
    }

    ZString out;
    ZTextStream stream(&out);
    stream << ULLONG_MAX << ' ' << short(-7) << ' ' << (unsigned short)65535;
    EXPECT_EQ(s(out), "18446744073709551615 -7 65535");
}

TEST(ZTextStreamNumbers, LocaleGroupsIntegersButNeverReals)
{
    ASSERT_NE(german(), nullptr);
    ZString out;
    ZTextStream stream(&out);
    ZTextStreamPrivate::get(&stream)->setLocaleData(german());
    stream << 1234567 << ' ' << 1234.5;
    // German: '.' groups, ',' is the decimal point; the real stays ungrouped.
    EXPECT_EQ(s(out), "1.234.567 1234,5");

    ZString c;
    ZTextStream plain(&c);
    plain << 1234567;
    EXPECT_EQ(s(c), "1234567");
}

TEST(ZTextStreamNumbers, RealOutput)
{
    struct Case
    {
        double value;
        ZTextStream::RealNumberNotation notation;
        int precision;
        ZTextStream::NumberFlags flags;
        const char *expected;
    };
    const Case cases[] = {
        {3.25, ZTextStream::AutoNotation, 6, {}, "3.25"},
        {1234567.0, ZTextStream::AutoNotation, 6, {}, "1.23457e+06"},
        {3.25, ZTextStream::FixedPoint, 3, {}, "3.250"},
        {3.25, ZTextStream::Exponential, 2, {}, "3.25e+00"},
        {3.25, ZTextStream::Exponential, 2, ZTextStream::UpperDigits, "3.25E+00"},
        {2.0, ZTextStream::AutoNotation, 6, ZTextStream::AlwaysPoint, "2.00000"},
        {2.0, ZTextStream::AutoNotation, 6, ZTextStream::AlwaysSign, "+2"},
    };
    for (const Case &c : cases) {
        ZString out;
        ZTextStream stream(&out);
        stream.setRealNumberNotation(c.notation);
        stream.setRealNumberPrecision(c.precision);
        stream.setNumberFlags(c.flags);
        stream << c.value;
        EXPECT_EQ(s(out), c.expected) << c.value;
    }
}

TEST(ZTextStreamNumbers, PointerIsHexWithPrefixAndRestoresTheStream)
{
    ZString out;
    ZTextStream stream(&out);
    stream << oct << forcepoint;
    int object = 0;
    const void *p = &object;
    stream << p;
    char expected[64];
    std::snprintf(expected, sizeof expected, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
    EXPECT_EQ(s(out), expected);
    EXPECT_EQ(stream.integerBase(), 8);
    EXPECT_EQ(stream.numberFlags(), ZTextStream::AlwaysPoint);
}

TEST(ZTextStreamNumbers, SignLeftPadding)
{
    ZString out;
    ZTextStream stream(&out);
    stream.setFieldWidth(6);
    stream.setPadChar(ZLatin1Char('_'));
    stream.setFieldAlignment(ZTextStream::FieldSignLeft);
    stream << -42 << 42;
    stream.setNumberFlags(ZTextStream::AlwaysSign);
    stream << 7;
    EXPECT_EQ(s(out), "-___42____42+____7");
}

TEST(ZTextStreamNumbers, IntegerInput)
{
    const IntCase cases[] = {
        {"0x1f", 0, 31, ZTextStream::Good, ""},
        {"017", 0, 15, ZTextStream::Good, ""},
        {"0b101", 0, 5, ZTextStream::Good, ""},
        {"09", 0, 9, ZTextStream::Good, ""},
        {"0", 0, 0, ZTextStream::Good, ""},
        {"  -12", 0, -12, ZTextStream::Good, ""},
        {"+12", 0, 12, ZTextStream::Good, ""},
        {"12abc", 0, 12, ZTextStream::Good, "abc"},
        {"abc", 0, 0, ZTextStream::BadData, "abc"},
        {"", 0, 0, ZTextStream::PastEnd, ""},
        {"-", 0, 0, ZTextStream::PastEnd, ""},
        {"ff", 16, 0, ZTextStream::BadData, "f"}, // the failed prefix character stays consumed
        {"0xff", 16, 255, ZTextStream::Good, ""},
        {"0xg", 16, 0, ZTextStream::BadData, "g"},
        {"0b2", 2, 0, ZTextStream::BadData, "0b2"},
        {"08", 8, 0, ZTextStream::BadData, "08"},
        {"1,234", 10, 1, ZTextStream::Good, ",234"},
    };
    for (const IntCase &c : cases) {
        ZString text = ZString::fromLatin1(c.input);
        ZTextStream stream(&text);
        stream.setIntegerBase(c.base);
        int value = -99;
        stream >> value;
        EXPECT_EQ(value, c.expected) << c.input;
        EXPECT_EQ(stream.status(), c.status) << c.input;
        EXPECT_EQ(s(stream.readAll()), c.rest) << c.input;
    }
}

TEST(ZTextStreamNumbers, GroupSeparatorsOnlyInOtherLocales)
{
    ASSERT_NE(german(), nullptr);
    ZString text = ZString::fromLatin1("1.234 2,5");
    ZTextStream stream(&text);
    ZTextStreamPrivate::get(&stream)->setLocaleData(german());
    int i = 0;
    double d = 0;
    stream >> i >> d;
    EXPECT_EQ(i, 1234);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(stream.status(), ZTextStream::Good);
}

// Values that do not fit the target are corrupt data, not silently truncated.
TEST(ZTextStreamNumbers, OutOfRangeIntegersAreBadData)
{
    {
        ZString text = ZString::fromLatin1("2147483648 2147483647 -2147483648 -2147483649");
        ZTextStream stream(&text);
        int a = -1, b = 0, c = 0;
        stream >> a;
        EXPECT_EQ(a, 0);
        EXPECT_EQ(stream.status(), ZTextStream::BadData);
        stream.resetStatus();
        stream >> b >> c;
        EXPECT_EQ(b, INT_MAX);
        EXPECT_EQ(c, INT_MIN);
        EXPECT_EQ(stream.status(), ZTextStream::Good);
        int d = 5;
        stream >> d;
        EXPECT_EQ(d, 0);
        EXPECT_EQ(stream.status(), ZTextStream::BadData);
    }
    {
        // Wider than 64 bits: the digits no longer wrap into a plausible value.
        ZString text = ZString::fromLatin1("18446744073709551616 18446744073709551615 -1");
        ZTextStream stream(&text);
        zulonglong big = 1;
        stream >> big;
        EXPECT_EQ(big, 0u);
        EXPECT_EQ(stream.status(), ZTextStream::BadData);
        stream.resetStatus();
        stream >> big;
        EXPECT_EQ(big, ULLONG_MAX);
        EXPECT_EQ(stream.status(), ZTextStream::Good);
        unsigned int u = 3;
        stream >> u;
        EXPECT_EQ(u, 0u);
        EXPECT_EQ(stream.status(), ZTextStream::BadData);
    }
    {
        ZString text = ZString::fromLatin1("70000 -32768 0x10000 -9223372036854775808");
        ZTextStream stream(&text);
        short sh = 1;
        stream >> sh;
        EXPECT_EQ(stream.status(), ZTextStream::BadData);
        stream.resetStatus();
        stream >> sh;
        EXPECT_EQ(sh, SHRT_MIN);
        unsigned short us = 1;
        stream >> us;
        EXPECT_EQ(us, 0);
        EXPECT_EQ(stream.status(), ZTextStream::BadData);
        stream.resetStatus();
        zlonglong ll = 0;
        stream >> ll;
        EXPECT_EQ(ll, LLONG_MIN);
        EXPECT_EQ(stream.status(), ZTextStream::Good);
    }
    {
        ZString text = ZString::fromLatin1("1e39 3e38");
        ZTextStream stream(&text);
        float f = 1;
        stream >> f;
        EXPECT_EQ(f, 0.0f);
        EXPECT_EQ(stream.status(), ZTextStream::BadData);
        stream.resetStatus();
        stream >> f;
        EXPECT_FLOAT_EQ(f, 3e38f);
        EXPECT_EQ(stream.status(), ZTextStream::Good);
    }
}

TEST(ZTextStreamNumbers, RealInput)
{
    struct Case
    {
        const char *input;
        double expected; // NAN marks a not-a-number result
        ZTextStream::Status status;
        const char *rest;
    };
    const Case cases[] = {
        {"3.5e2x", 350.0, ZTextStream::Good, "x"},
        {"-1.25", -1.25, ZTextStream::Good, ""},
        {".5", 0.5, ZTextStream::Good, ""},
        {"nan", NAN, ZTextStream::Good, ""},
        {"-INF", -INFINITY, ZTextStream::Good, ""},
        {"inf;", INFINITY, ZTextStream::Good, ";"},
        {"+", 0.0, ZTextStream::PastEnd, ""},
        {"x1", 0.0, ZTextStream::BadData, "x1"},
        {"1e", 0.0, ZTextStream::PastEnd, ""},
    };
    for (const Case &c : cases) {
        ZString text = ZString::fromLatin1(c.input);
        ZTextStream stream(&text);
        double value = -99;
        stream >> value;
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(value)) << c.input;
        else
            EXPECT_EQ(value, c.expected) << c.input;
        EXPECT_EQ(stream.status(), c.status) << c.input;
        EXPECT_EQ(s(stream.readAll()), c.rest) << c.input;
    }
}

TEST(ZTextStreamNumbers, VeryLongRealDropsTheExtraDigits)
{
    std::string digits(300, '1');
    ZString text = ZString::fromLatin1((digits + " 7").c_str());
    ZTextStream stream(&text);
    double d = 0;
    int next = 0;
    stream >> d >> next;
    EXPECT_GT(d, 1e120);
    EXPECT_EQ(next, 7);
    EXPECT_EQ(stream.status(), ZTextStream::Good);
}

TEST(ZTextStreamNumbers, RoundTripThroughWriteAndRead)
{
    ZString buffer;
    ZTextStream out(&buffer);
    out << -123456789 << ' ' << 4294967295u << ' ' << 0.1 << ' ' << hex << showbase << 48879;
    ZTextStream in(&buffer);
    int a = 0;
    unsigned int b = 0;
    double c = 0;
    int d = 0;
    in >> a >> b >> c >> d;
    EXPECT_EQ(a, -123456789);
    EXPECT_EQ(b, 4294967295u);
    EXPECT_EQ(c, 0.1);
    EXPECT_EQ(d, 48879);
    EXPECT_EQ(in.status(), ZTextStream::Good);
}
