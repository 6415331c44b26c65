#include "testlib/ztestcase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <climits>
#include <memory>
#include <string>

namespace {

// Takes over an array made by the library, as compare_helper does.
std::string take(char *text)
{
    std::unique_ptr<char[]> owner(text);
    return text ? std::string(text) : std::string("<null>");
}

TEST(ZTestToString, BasicTypes)
{
    EXPECT_EQ(take(ZTest::toString(short(-7))), "-7");
    EXPECT_EQ(take(ZTest::toString<unsigned short>(65535)), "65535");
    EXPECT_EQ(take(ZTest::toString(INT_MIN)), "-2147483648");
    EXPECT_EQ(take(ZTest::toString(4294967295u)), "4294967295");
    EXPECT_EQ(take(ZTest::toString(-5L)), "-5");
    EXPECT_EQ(take(ZTest::toString(5UL)), "5");
    EXPECT_EQ(take(ZTest::toString<zint64>(-9223372036854775807LL - 1)), "-9223372036854775808");
    EXPECT_EQ(take(ZTest::toString<zuint64>(18446744073709551615ULL)), "18446744073709551615");
    EXPECT_EQ(take(ZTest::toString(1.5f)), "1.5");
    EXPECT_EQ(take(ZTest::toString(1e300)), "1e+300");
    EXPECT_EQ(take(ZTest::toString('x')), "x");
    EXPECT_EQ(take(ZTest::toString(true)), "1");
    EXPECT_EQ(take(ZTest::toString(false)), "0");
}

TEST(ZTestToString, StringsAndPointers)
{
    EXPECT_EQ(ZTest::toString(static_cast<const char *>(nullptr)), nullptr);
    EXPECT_EQ(take(ZTest::toString("abc")), "abc");
    // A long string is copied whole: only the fixed-size formats are cut.
    const std::string longText(1000, 'q');
    EXPECT_EQ(take(ZTest::toString(longText.c_str())), longText);
    int x = 0;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%p", static_cast<void *>(&x));
    EXPECT_EQ(take(ZTest::toString(static_cast<const void *>(&x))), expected);
}

TEST(ZTestToString, HexRepresentation)
{
    EXPECT_EQ(take(ZTest::toHexRepresentation("\x00\xAB\x7F", 3)), "00 AB 7F");
    EXPECT_EQ(take(ZTest::toHexRepresentation("", 0)), "");
    std::string fifty(50, '\x11');
    std::string expect50;
    for (int i = 0; i < 50; ++i)
        expect50 += i ? " 11" : "11";
    EXPECT_EQ(take(ZTest::toHexRepresentation(fifty.data(), 50)), expect50);
    std::string fiftyOne(51, '\x11');
    EXPECT_EQ(take(ZTest::toHexRepresentation(fiftyOne.data(), 51)), expect50 + " ...");
}

std::string pretty(const std::u16string &s)
{
    return take(ZTest::toPrettyUnicode(s.data(), int(s.size())));
}

TEST(ZTestToString, PrettyUnicode)
{
    EXPECT_EQ(pretty(u"a\tb\u00e9"), "\"a\\tb\\u00E9\"");
    EXPECT_EQ(pretty(u"say \"hi\"\\"), "\"say \\\"hi\\\"\\\\\"");
    EXPECT_EQ(pretty(u"\b\n\f\r\x01\x7f"), "\"\\b\\n\\f\\r\\u0001\\u007F\"");
    // Each half of a surrogate pair is escaped on its own.
    EXPECT_EQ(pretty(u"\U0001F600"), "\"\\uD83D\\uDE00\"");
    EXPECT_EQ(pretty(u""), "\"\"");
    EXPECT_EQ(pretty(std::u16string(300, u'x')), "\"" + std::string(245, 'x') + "\"...");
    // A cut that falls behind an escape still fits the 256-byte array.
    const std::string cutEscapes = pretty(std::u16string(300, u'\u1234'));
    EXPECT_LE(cutEscapes.size(), 255u);
    EXPECT_EQ(cutEscapes.substr(cutEscapes.size() - 4), "\"...");
}

} // namespace
