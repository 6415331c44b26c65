#include "corelib/global/zlogging.h"
#include "corelib/text/zlocale_data_p.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstring_format_p.h"

#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

// Not marked as printf-like: several cases pass what the C conversions would reject.
ZString fmt(const char *format, ...)
{
    va_list ap;
    va_start(ap, format);
    const ZString s = ZString::vasprintf(format, ap);
    va_end(ap);
    return s;
}

std::string cfmt(const char *format, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return buf;
}

std::string u8(const ZString &s) { return s.toStdString(); }

// The warnings the placeholder functions log, all from the string code.
struct WarningCapture : ZoTest::WarningCapture
{
    WarningCapture() : ZoTest::WarningCapture("tools/zstring") {}
};

} // namespace

TEST(ZStringFormat, IntegersAgreeWithTheCLibrary)
{
    const char *formats[] = { "%d", "%i", "%5d", "%-5d|", "%05d", "%-05d|", "%+d", "% d", "% 05d", "%+06d",
                              "%.3d", "%8.3d", "%.0d", "%x", "%#x", "%#08x", "%X", "%o", "%#o", "%#.0o",
                              "%u", "%3u" };
    const int values[] = { 0, 7, -42, 255, 123456, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() };
    for (const char *f : formats) {
        for (int v : values) {
            if (v == 0 && std::strchr(f, '#') && std::strchr(f, 'x'))
                continue; // the prefix is kept on zero, below
            if (std::strpbrk(f, "di"))
                EXPECT_EQ(u8(fmt(f, v)), cfmt(f, v)) << f << " " << v;
            else
                EXPECT_EQ(u8(fmt(f, unsigned(v))), cfmt(f, unsigned(v))) << f << " " << v;
        }
    }
    const long long big = -9223372036854775807LL - 1;
    EXPECT_EQ(u8(fmt("%lld|%llx|%lu|%ld", big, 0xFEDCBA9876543210ULL, 18446744073709551615UL, -5L)),
              cfmt("%lld|%llx|%lu|%ld", big, 0xFEDCBA9876543210ULL, 18446744073709551615UL, -5L));
    // Sizes are read at their real width, so later arguments stay in step.
    EXPECT_EQ(u8(fmt("%zu %jd %td %d", size_t(1) << 40, intmax_t(-3), ptrdiff_t(-4), 9)), "1099511627776 -3 -4 9");
}

TEST(ZStringFormat, DoublesAgreeWithTheCLibrary)
{
    const char *formats[] = { "%f", "%.2f", "%10.3f", "%-10.2f|", "%+.1f", "% f", "%08.2f", "%.0f", "%#.0f",
                              "%e", "%.3e", "%E", "%12.4e", "%g", "%G", "%.10g", "%#g", "%.3g", "%g|%g" };
    const double values[] = { 0.0, 1.0, 2.5, -3.75, 3.14159265358979, 1e-5, 0.0001, 100000.0, 1e6,
                              123456789.0, 1e100, -2.5e-300, 0.1, std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity() };
    for (const char *f : formats) {
        for (double v : values)
            EXPECT_EQ(u8(fmt(f, v, v)), cfmt(f, v, v)) << f << " " << v;
    }
    EXPECT_EQ(u8(fmt("%f", std::nan(""))), "nan");
    EXPECT_EQ(u8(fmt("%F|%E", std::numeric_limits<double>::infinity(), 1.5)), "INF|1.500000E+00");
    // A long double argument is read as one.
    EXPECT_EQ(u8(fmt("%.2Lf %d", 1.25L, 7)), "1.25 7");
}

TEST(ZStringFormat, DocumentedDifferencesFromTheCLibrary)
{
    struct Case { const char *expected; ZString actual; };
    const Case cases[] = {
        { " 3.14|7   |ff|FF", fmt("%5.2f|%-4d|%x|%X", 3.14159, 7, 255, 255) },
        { "300", fmt("%hhd", 300) },                       // not narrowed
        { "1", fmt("%*d", -5, 1) },                        // a negative width from the list means none
        { "x  |", fmt("%-*s|", 3, "x") },
        { "2.500000", fmt("%.f", 2.5) },                   // "." alone leaves the default precision
        { "%y3", fmt("%y%d", 3) },                         // unknown conversion stays
        { "abc%", fmt("abc%") },
        { "abc%-", fmt("abc%-") },
        { "a%5.2", fmt("a%5.2") },
        { "%ll", fmt("%ll") },
        { "100%", fmt("100%%") },
        { "", fmt("%s", static_cast<const char *>(nullptr)) },
        { "   |", fmt("%3s|", static_cast<const char *>(nullptr)) },
        { "5", fmt("%99999999999d", 5) },                  // an overflowing width is 0
        { "0xFF", fmt("%#X", 255) },                       // the base prefix stays lower case
        { "0x0", fmt("%#x", 0) },
        { "0x0000", fmt("%#06x", 0) },
        { "1,234,567", fmt("%'d", 1234567) },
        { "-0.0", fmt("%.1f", -0.04) },
        { "0.0", fmt("%.1f", -0.0) },                      // no sign on a zero
        { "18446744073709551615", fmt("%zd", size_t(-1)) }, // size_t is never negative
    };
    for (const Case &c : cases)
        EXPECT_EQ(u8(c.actual), c.expected);
}

TEST(ZStringFormat, TextCharactersAndPointers)
{
    EXPECT_EQ(u8(fmt("%s|%-8s|%8s|%.3s", "héllo", "ab", "ab", "€uro")), "héllo|ab      |      ab|€ur");
    const ushort utf16[] = { 0x48, 0xD83D, 0xDE00, 0x21, 0 };
    const ZString wide = fmt("[%ls][%.2ls]", utf16, utf16);
    ASSERT_EQ(wide.size(), 10);
    EXPECT_EQ(wide.at(2).unicode(), 0xD83D);
    EXPECT_EQ(wide.at(3).unicode(), 0xDE00);
    EXPECT_EQ(wide.at(6).unicode(), '[');
    EXPECT_EQ(wide.at(8).unicode(), 0xD83D);   // the precision counts units
    EXPECT_EQ(wide.at(9).unicode(), ']');
    const ZString chars = fmt("%c%c%lc%3c", 'A', 0xE9, 0x20AC, 'z');
    ASSERT_EQ(chars.size(), 6);
    EXPECT_EQ(chars.at(1).unicode(), 0xE9);   // a byte is Latin-1
    EXPECT_EQ(chars.at(2).unicode(), 0x20AC);
    EXPECT_EQ(chars.at(3).unicode(), ' ');
    EXPECT_EQ(chars.at(5).unicode(), 'z');

    int object = 0;
    EXPECT_EQ(u8(fmt("%p", &object)), cfmt("%p", &object));
    EXPECT_EQ(u8(fmt("%p", nullptr)), "0x0");
}

TEST(ZStringFormat, PercentNStoresTheLengthSoFar)
{
    int n = -1;
    signed char hh = -1;
    short h = -1;
    long long ll = -1;
    EXPECT_EQ(u8(fmt("ab%nc", &n)), "abc");
    EXPECT_EQ(n, 2);
    EXPECT_EQ(u8(fmt("é%hhn%hn€%lln!", &hh, &h, &ll)), "é€!");
    EXPECT_EQ(hh, 1);   // counted in UTF-16 units
    EXPECT_EQ(h, 1);
    EXPECT_EQ(ll, 2);
}

// Results far longer than any short text, with padding put in before and after the
// conversion and %n counting across the whole of them.
TEST(ZStringFormat, LongResultsAgreeWithTheCLibrary)
{
    const std::string word(300, 'w');
    for (size_t prefix : { size_t(0), size_t(100), size_t(254), size_t(300) }) {
        for (int width : { 1, 200, 255, 256, 257, 700 }) {
            const std::string format = std::string(prefix, 'a') + "%*d|%-*s|%.*s%n!";
            int n = -1, cn = -1;
            const ZString ours = fmt(format.c_str(), width, -12345, width, "left", width / 2,
                                     word.c_str(), &n);
            std::vector<char> buffer(4096);
            std::snprintf(buffer.data(), buffer.size(), format.c_str(), width, -12345, width,
                          "left", width / 2, word.c_str(), &cn);
            EXPECT_EQ(u8(ours), std::string(buffer.data())) << prefix << " " << width;
            EXPECT_EQ(n, cn) << prefix << " " << width;
        }
    }
}

TEST(ZStringFormat, EmptyFormatGivesAnEmptyNotANullString)
{
    ZString s = ZString::fromLatin1("old");
    s.sprintf(static_cast<const char *>(nullptr));
    EXPECT_TRUE(s.isEmpty());
    EXPECT_FALSE(s.isNull());
    s = ZString::fromLatin1("old");
    EXPECT_EQ(&s.sprintf("%s", ""), &s);
    EXPECT_TRUE(s.isEmpty());
    EXPECT_FALSE(s.isNull());
    EXPECT_FALSE(fmt("").isNull());
}

TEST(ZStringArg, StringPlaceholders)
{
    WarningCapture capture;
    struct Case { const char *pattern; const char *arg; int width; char fill; const char *expected; };
    const Case cases[] = {
        { "%1 %2", "a", 0, ' ', "a %2" },
        { "%2 %1", "a", 0, ' ', "%2 a" },
        { "%1%1", "x", 0, ' ', "xx" },
        { "%10", "x", 0, ' ', "x" },
        { "%100", "x", 0, ' ', "x0" },
        { "%1", "x", 3, '_', "__x" },
        { "%1", "x", -3, '_', "x__" },
        { "%1", "long", 2, '_', "long" },   // never truncated
        { "%L1|%1", "x", 2, ' ', " x| x" }, // text is the same for %L
        { "100% %0 %", "z", 0, ' ', "100% z %" },
        { "%L", "z", 0, ' ', "%L" },
        { "%%1", "z", 0, ' ', "%z" },
        { "%01 %1", "z", 0, ' ', "z z" },    // "%01" is escape 1 too
        { "%1 %0", "z", 0, ' ', "%1 z" },
    };
    for (const Case &c : cases) {
        const ZString s = ZString::fromUtf8(c.pattern).arg(ZString::fromUtf8(c.arg), c.width, ZLatin1Char(c.fill));
        EXPECT_EQ(u8(s), c.expected) << c.pattern;
    }
    EXPECT_EQ(capture.seen, std::vector<std::string>{ "ZString::arg: Argument missing: %L, z" });
    // An Arabic-Indic digit one counts as escape 1.
    const ushort arabic[] = { '%', 0x0661, ' ', '%', '2', 0 };
    EXPECT_EQ(u8(ZString::fromUtf16(arabic).arg(ZString::fromLatin1("a"))), "a %2");
    EXPECT_EQ(u8(ZString::fromLatin1("%1-%2").arg(ZChar(0x20AC)).arg('b')), "€-b");
    EXPECT_EQ(u8(ZString::fromLatin1("%1").arg(char(0xE9))), "é");
    // Literals pick the string forms.
    EXPECT_EQ(u8(ZString("%2%1").arg("x").arg("y", 3)), "  yx");
    EXPECT_EQ(u8(ZString("%2%1").arg("x", "y")), "yx");
}

TEST(ZStringArg, MissingEscapesWarnAndReturnTheString)
{
    WarningCapture capture;
    EXPECT_EQ(u8(ZString::fromLatin1("no escapes").arg(ZString::fromLatin1("x"))), "no escapes");
    EXPECT_EQ(u8(ZString::fromLatin1("none").arg(5)), "none");
    EXPECT_EQ(u8(ZString::fromLatin1("none").arg(2.5)), "none");
    ASSERT_EQ(capture.seen.size(), 3u);
    EXPECT_EQ(capture.seen[0], "ZString::arg: Argument missing: no escapes, x");
    EXPECT_EQ(capture.seen[1], "ZString::arg: Argument missing: \"none\" , 5");
    EXPECT_EQ(capture.seen[2], "ZString::arg: Argument missing: none, 2.5");
}

TEST(ZStringArg, Numbers)
{
    const ZString one = ZString::fromLatin1("%1");
    EXPECT_EQ(u8(one.arg(-5, 4, 10, ZLatin1Char('0'))), "-005");  // zero padding after the sign
    EXPECT_EQ(u8(one.arg(-5, -4, 10, ZLatin1Char('*'))), "-5**");
    EXPECT_EQ(u8(one.arg(255, 0, 16)), "ff");
    EXPECT_EQ(u8(one.arg(-1, 0, 16)), "ffffffffffffffff");
    EXPECT_EQ(u8(one.arg(uint(4000000000u))), "4000000000");
    EXPECT_EQ(u8(one.arg(short(-2))), "-2");
    EXPECT_EQ(u8(one.arg(ushort(65535))), "65535");
    EXPECT_EQ(u8(one.arg(zulonglong(18446744073709551615ULL))), "18446744073709551615");
    EXPECT_EQ(u8(one.arg(3.14159, 0, 'f', 2)), "3.14");
    EXPECT_EQ(u8(one.arg(1234.5, 0, 'E', 2)), "1.23E+03");
    EXPECT_EQ(u8(one.arg(0.5)), "0.5");
    EXPECT_EQ(u8(one.arg(-1.5, 7, 'f', 1, ZLatin1Char('0'))), "-0001.5");
    EXPECT_EQ(u8(one.arg(1e20, 0, 'x', 0)), "100000000000000000000"); // other letters use decimal form
}

TEST(ZStringArg, LocalePlaceholdersUseTheDefaultLocale)
{
    const ZLocaleData *german = ZLocaleData::findLocaleData(ZLocale::German, ZLocale::AnyScript, ZLocale::Germany);
    ASSERT_NE(german, nullptr);
    ASSERT_EQ(german->m_group, u'.');
    ZoStringFormat::setDefaultLocaleData(german, 0);
    const ZString pattern = ZString::fromLatin1("%L1 %1");
    EXPECT_EQ(u8(pattern.arg(1234567)), "1.234.567 1234567");
    EXPECT_EQ(u8(pattern.arg(zulonglong(1000))), "1.000 1000");
    EXPECT_EQ(u8(pattern.arg(1234.5, 0, 'f', 1)), "1.234,5 1234.5");
    EXPECT_EQ(u8(ZString::fromLatin1("[%L1]").arg(1234, 8)), "[   1.234]");
    // The option that omits group separators.
    ZoStringFormat::setDefaultLocaleData(german, 1);
    EXPECT_EQ(u8(pattern.arg(1234567)), "1234567 1234567");
    EXPECT_EQ(u8(pattern.arg(1234.5, 0, 'f', 1)), "1234,5 1234.5");
    ZoStringFormat::setDefaultLocaleData(nullptr, 0);
    EXPECT_EQ(u8(pattern.arg(1234567)), "1,234,567 1234567");
}

TEST(ZStringArg, SeveralArguments)
{
    struct Case { const char *pattern; int count; const char *expected; int missing; };
    const Case cases[] = {
        { "%3 %1", 2, "b a", 0 },
        { "%1 %1 %5", 2, "a a b", 0 },
        { "%1 %2", 3, "a b", 1 },
        { "%123", 2, "a", 1 },          // all digits form one number
        { "%L2:%1", 2, "b:a", 0 },       // "L" is skipped
        { "%1 %3 %2 %4", 3, "a c b %4", 0 },
        { "%1%", 2, "a%", 1 },           // a final "%" is text
        { "%0%1000", 2, "a%1000", 1 },   // numbers above 999 are text
        { "%1%2%3%4%5%6%7%8%9", 9, "abcdefghi", 0 },
    };
    const ZString a[] = { ZString::fromLatin1("a"), ZString::fromLatin1("b"), ZString::fromLatin1("c"),
                          ZString::fromLatin1("d"), ZString::fromLatin1("e"), ZString::fromLatin1("f"),
                          ZString::fromLatin1("g"), ZString::fromLatin1("h"), ZString::fromLatin1("i") };
    for (const Case &c : cases) {
        WarningCapture capture;
        const ZString p = ZString::fromLatin1(c.pattern);
        ZString r;
        switch (c.count) {
        case 2: r = p.arg(a[0], a[1]); break;
        case 3: r = p.arg(a[0], a[1], a[2]); break;
        default: r = p.arg(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]); break;
        }
        EXPECT_EQ(u8(r), c.expected) << c.pattern;
        if (c.missing) {
            ASSERT_EQ(capture.seen.size(), 1u) << c.pattern;
            EXPECT_EQ(capture.seen[0], "ZString::arg: " + std::to_string(c.missing) + " argument(s) missing in "
                                           + c.pattern);
        } else {
            EXPECT_TRUE(capture.seen.empty()) << c.pattern;
        }
    }
}

// The scans test eight units at a time: an escape may start or end anywhere in a block.
TEST(ZStringArg, EscapesAtEveryPositionOfLongPatterns)
{
    WarningCapture capture;
    for (int at = 0; at <= 20; ++at) {
        const std::string before(size_t(at), 'x');
        const std::string after(size_t(20 - at), 'y');
        const std::string where = "at " + std::to_string(at);
        EXPECT_EQ(u8(ZString::fromLatin1((before + "%1" + after).c_str()).arg(ZString::fromLatin1("AB"))),
                  before + "AB" + after) << where;
        EXPECT_EQ(u8(ZString::fromLatin1((before + "%L12" + after).c_str()).arg(ZString::fromLatin1("-"))),
                  before + "-" + after) << where;
        EXPECT_EQ(u8(ZString::fromLatin1((before + "%2%1" + after).c_str()).arg(7)), before + "%27" + after)
            << where;
        EXPECT_EQ(u8(ZString::fromLatin1((before + "%3" + after + "%1").c_str()).arg("p", "q")),
                  before + "q" + after + "p") << where;
        // A '%' or "%L" in the last unit is text.
        EXPECT_EQ(u8(ZString::fromLatin1((before + "%1" + after + "%").c_str()).arg(ZString::fromLatin1("z"))),
                  before + "z" + after + "%") << where;
        EXPECT_EQ(u8(ZString::fromLatin1((before + "%1" + after + "%L").c_str()).arg(ZString::fromLatin1("z"))),
                  before + "z" + after + "%L") << where;
    }
    // Digits outside ASCII count for the single-argument forms, not for several arguments.
    std::u16string text = u"0123456789abcdef%\u0662 and %\u0661\u0661 and %1";
    const ZString pattern = ZString::fromUtf16(reinterpret_cast<const ushort *>(text.c_str()));
    EXPECT_EQ(u8(pattern.arg(ZString::fromLatin1("a"))), "0123456789abcdef%٢ and %١١ and a");
    EXPECT_EQ(u8(pattern.arg(ZString::fromLatin1("a")).arg(ZString::fromLatin1("b"))),
              "0123456789abcdefb and %١١ and a");
    EXPECT_EQ(u8(pattern.arg(ZString::fromLatin1("a"), ZString::fromLatin1("b"))),
              "0123456789abcdef%٢ and %١١ and a");
    EXPECT_EQ(capture.seen.size(), 1u);
}

TEST(ZStringArg, DecimalIntegersWithoutZeroPadding)
{
    struct Case { zint64 value; int width; char fill; };
    const Case cases[] = {
        { 0, 0, ' ' }, { 9, 0, ' ' }, { 10, 0, ' ' }, { 99, 0, ' ' }, { 100, 0, ' ' }, { -1, 0, ' ' },
        { -10, 0, ' ' }, { 123456789, 0, ' ' }, { 1000000000000000000LL, 0, ' ' },
        { std::numeric_limits<zint64>::max(), 0, ' ' }, { std::numeric_limits<zint64>::min(), 0, ' ' },
        { 42, 5, '*' }, { -42, 5, '*' }, { -42, -5, '*' }, { 12345, 3, '*' }, { 7, 2, ' ' },
    };
    for (const Case &c : cases) {
        std::string digits = std::to_string(c.value);
        const size_t width = size_t(c.width < 0 ? -c.width : c.width);
        const std::string pad(width > digits.size() ? width - digits.size() : 0, c.fill);
        const std::string expected = "[" + (c.width > 0 ? pad + digits : digits + pad) + "|"
                                     + (c.width > 0 ? pad + digits : digits + pad) + "]";
        EXPECT_EQ(u8(ZString::fromLatin1("[%1|%1]").arg(zlonglong(c.value), c.width, 10, ZLatin1Char(c.fill))),
                  expected) << c.value;
    }
    const zuint64 unsignedValues[] = { 0u, 5u, 18446744073709551615ULL, 10000000000000000000ULL };
    for (zuint64 v : unsignedValues)
        EXPECT_EQ(u8(ZString::fromLatin1("%1").arg(zulonglong(v))), std::to_string(v));
    // Digits and padding still come right beside other bases and zero padding.
    EXPECT_EQ(u8(ZString::fromLatin1("%1").arg(-42, 6, 10, ZLatin1Char('0'))), "-00042");
    EXPECT_EQ(u8(ZString::fromLatin1("%1").arg(255, 4, 16, ZLatin1Char('_'))), "__ff");
}

TEST(ZStringArg, SeveralArgumentsTakeTheLowestNumbers)
{
    WarningCapture capture;
    const ZString a = ZString::fromLatin1("a"), b = ZString::fromLatin1("b"), c = ZString::fromLatin1("c");
    struct Case { const char *pattern; const char *expected; };
    const Case cases[] = {
        { "%9 %8 %7 %6 %5 %4 %3 %2 %1", "%9 %8 %7 %6 %5 %4 c b a" },
        { "%50 %40 %30 %40 %20 %50", "%50 c b c a %50" },
        { "%5%5%3%3%4%4", "ccaabb" },
        { "%12 %11 %10 %11 %12 %13", "c b a b c %13" },
    };
    for (const Case &k : cases)
        EXPECT_EQ(u8(ZString::fromLatin1(k.pattern).arg(a, b, c)), k.expected) << k.pattern;
    EXPECT_TRUE(capture.seen.empty());
    // Arguments of differing lengths, an empty one among them.
    EXPECT_EQ(u8(ZString::fromLatin1("<%1|%2|%3|%2>").arg(ZString::fromLatin1("long text"), ZString(), c)),
              "<long text||c|>");
    const ZString nothing = ZString::fromLatin1("").arg(a, b);
    EXPECT_TRUE(nothing.isEmpty());
    ASSERT_EQ(capture.seen.size(), 1u);
    EXPECT_EQ(capture.seen[0], "ZString::arg: 2 argument(s) missing in ");
}

// The positions of the first few escapes are remembered; more of them, or a lower number
// showing up late, must not lose or misplace a replacement.
TEST(ZStringArg, ManyOccurrencesOfTheLowestEscape)
{
    for (int count : { 15, 16, 17, 40 }) {
        std::string pattern, expected, expectedNumbers;
        for (int k = 0; k < count; ++k) {
            const std::string dots(size_t(k % 4), '.');
            pattern += (k % 3 == 0 ? "%L1" : "%1") + dots;
            expected += "<x>" + dots;
            expectedNumbers += "7_" + dots;
        }
        EXPECT_EQ(u8(ZString::fromLatin1(pattern.c_str()).arg(ZString::fromLatin1("<x>"))), expected) << count;
        // A lower escape after many higher ones starts the count afresh.
        const std::string higher = "%5" + pattern + "%0 %0";
        EXPECT_EQ(u8(ZString::fromLatin1(higher.c_str()).arg(ZString::fromLatin1("y"))), "%5" + pattern + "y y")
            << count;
        EXPECT_EQ(u8(ZString::fromLatin1(pattern.c_str()).arg(7, -2, 10, ZLatin1Char('_'))), expectedNumbers)
            << count;
    }
}

// Borrowed units are read up to the string's size, never into what follows them.
TEST(ZStringArg, BorrowedUnitsEndAtTheSize)
{
    WarningCapture capture;
    static const char16_t units[] = u"%1%2 abcdefgh%1%3";
    const ZChar *raw = reinterpret_cast<const ZChar *>(units);
    EXPECT_EQ(u8(ZString::fromRawData(raw, 2).arg(ZString::fromLatin1("x"))), "x");
    EXPECT_EQ(u8(ZString::fromRawData(raw, 3).arg(ZString::fromLatin1("x"))), "x%");
    EXPECT_EQ(u8(ZString::fromRawData(raw, 14).arg(ZString::fromLatin1("x"))), "x%2 abcdefgh%");
    EXPECT_EQ(u8(ZString::fromRawData(raw, 16).arg(ZString::fromLatin1("x"))), "x%2 abcdefghx%");
    EXPECT_EQ(u8(ZString::fromRawData(raw, 1).arg(ZString::fromLatin1("x"), ZString::fromLatin1("y"))), "%");
    EXPECT_EQ(u8(ZString::fromRawData(raw, 14).arg(ZString::fromLatin1("x"), ZString::fromLatin1("y"))),
              "xy abcdefgh%");
    EXPECT_EQ(u8(ZString::fromRawData(raw, 1).arg(ZString::fromLatin1("x"))), "%");
    ASSERT_EQ(capture.seen.size(), 2u);
    EXPECT_EQ(capture.seen[0], "ZString::arg: 2 argument(s) missing in %");
    EXPECT_EQ(capture.seen[1], "ZString::arg: Argument missing: %, x");
}
