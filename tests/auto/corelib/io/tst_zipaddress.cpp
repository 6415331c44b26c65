#include "corelib/io/zipaddress_p.h"
#include "corelib/text/zlocale_tools_p.h"
#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <random>
#include <string>

using namespace ZIPAddressUtils;

namespace {

std::string str(const ZString &s)
{
    return s.toStdString();
}

bool ip4(const ZString &text, IPv4Address &address)
{
    return parseIp4(address, text.constData(), text.constData() + text.size());
}

// -1: parsed; -2: failed at end; else the index of the reported character.
int ip6(const ZString &text, IPv6Address &address)
{
    const ZChar *begin = text.constData();
    const ZChar *end = begin + text.size();
    const ZChar *at = parseIp6(address, begin, end);
    if (!at)
        return -1;
    return at == end ? -2 : int(at - begin);
}

std::string print6(const IPv6Address address)
{
    ZString s;
    toString(s, address);
    return str(s);
}

std::string print4(IPv4Address address)
{
    ZString s;
    toString(s, address);
    return str(s);
}

std::string glibcPrint6(const IPv6Address address)
{
    char buf[INET6_ADDRSTRLEN];
    EXPECT_NE(inet_ntop(AF_INET6, address, buf, sizeof buf), nullptr);
    return buf;
}

constexpr int Parsed = -1;
constexpr int AtEnd = -2;

} // namespace

TEST(ZIPAddress, ParseIp4Forms)
{
    struct Case { const char *text; bool ok; IPv4Address value; } cases[] = {
        { "1.2.3.4", true, 0x01020304 },
        { "1.2.3", true, 0x01020003 },
        { "1.2.772", true, 0x01020304 },
        { "1.2", true, 0x01000002 },
        { "1.131844", true, 0x01020304 },
        { "1", true, 0x00000001 },
        { "16909060", true, 0x01020304 },
        { "4294967295", true, 0xffffffff },
        { "0x7f.1", true, 0x7f000001 },
        { "0177.0.0.1", true, 0x7f000001 },
        { "0XFF.0.0.0", true, 0xff000000 },
        { "1.0xffffff", true, 0x01ffffff },
        { "1.2.0xffff", true, 0x0102ffff },
        { " 1.2.3.4", true, 0x01020304 },   // the number reader skips white space
        { "+1.2.3.4", true, 0x01020304 },   // ... and a '+'
        { "0.0.0.0", true, 0 },
        { "4294967296", false, 0 },
        { "1.16777216", false, 0 },
        { "1.2.65536", false, 0 },
        { "256.1.1.1", false, 0 },
        { "1.2.3.256", false, 0 },
        { "1.2.3.4.5", false, 0 },
        { "1.2.3.4.", false, 0 },
        { "1.2.3.", false, 0 },
        { ".1.2.3", false, 0 },
        { "1..2", false, 0 },
        { "1a2", false, 0 },
        { "1.2.3.4 ", false, 0 },
        { "-1.2.3.4", false, 0 },
        { "08.1.1.1", false, 0 },  // 8 is no octal digit
        { "0x.1", false, 0 },
        { "99999999999999999999999", false, 0 },
        { "", false, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        IPv4Address address = 0xdeadbeef;
        ASSERT_EQ(ip4(ZString::fromLatin1(c.text), address), c.ok);
        if (c.ok) {
            EXPECT_EQ(address, c.value);
        }
    }

    // A non-ASCII unit anywhere stops the parse.
    IPv4Address address;
    EXPECT_FALSE(ip4(ZString::fromUtf8("1.2.3.\xd9\xa4"), address)); // Arabic-Indic four
    EXPECT_FALSE(ip4(ZString::fromUtf8("1.2.3.4\xc2\xa0"), address));

    // A NUL unit is no end of the text: nothing after it may be ignored.
    EXPECT_FALSE(ip4(ZString::fromLatin1("127.0.0.1\0.example.com", 22), address));
    EXPECT_FALSE(ip4(ZString::fromLatin1("1\0", 2), address));
}

TEST(ZIPAddress, ParseIp6Forms)
{
    // Success cases give the address in a form inet_pton reads; failures the index of
    // the reported character, or AtEnd.
    struct Case { const char *text; int result; const char *address; } cases[] = {
        { "::", Parsed, "::" },
        { "::1", Parsed, "::1" },
        { "1::", Parsed, "1::" },
        { "1::2", Parsed, "1::2" },
        { "1:2:3:4:5:6:7:8", Parsed, "1:2:3:4:5:6:7:8" },
        { "1:2:3:4:5:6:7::", Parsed, "1:2:3:4:5:6:7:0" },
        { "::2:3:4:5:6:7:8", Parsed, "0:2:3:4:5:6:7:8" },
        { "1:2:3::6:7:8", Parsed, "1:2:3:0:0:6:7:8" },
        { "::ffff:1.2.3.4", Parsed, "::ffff:102:304" },
        { "::1.2.3.4", Parsed, "::102:304" },
        { "1::1.2.3.4", Parsed, "1::102:304" },
        { "1:2:3:4:5:6:1.2.3.4", Parsed, "1:2:3:4:5:6:102:304" },
        { "::0.0.0.0", Parsed, "::" },
        { "00001::", Parsed, "1::" },        // any number of digits while the value fits
        { "ABCD:EF01::", Parsed, "abcd:ef01::" },
        { "0x1::", Parsed, "1::" },          // the number reader skips "0x"
        { "1:2:3:4:5:6:7:8:9", AtEnd, nullptr },
        { "1:2:3:4:5:6:7", AtEnd, nullptr },
        { "1:2", AtEnd, nullptr },
        { "1", AtEnd, nullptr },
        { "", AtEnd, nullptr },
        { "1.2.3.4", AtEnd, nullptr },
        { "::ffff:1.2.3", AtEnd, nullptr },  // two dots
        { "1:2:3:4:5:6:7:", AtEnd, nullptr },
        { "1::2::3", 5, nullptr },
        { ":1:2:3:4:5:6:7", 0, nullptr },
        { "1:2:3:4:5:6:7:10000", 14, nullptr },
        { "::ffff:01.2.3.4", 7, nullptr },   // no leading zeros inside IPv6
        { "::ffff:1.2.3.04", 7, nullptr },
        { "::ffff:1.2.3.256", 7, nullptr },
        { "::ffff:1.2.3.4:5", 7, nullptr },
        { "1:2:3:4:5:6:7:1.2.3.4", 14, nullptr }, // dotted part not at the last two groups
        { "1:2:3:4:5::1.2.3.4.5", AtEnd, nullptr },
        { "[::1]", 0, nullptr },
        { "1::g", 3, nullptr },
        { "1:2;3::", 3, nullptr },
        { ":::", 2, nullptr },
        { "-1::", 0, nullptr },
        // Eight groups already fill the address: trailing text is no part of it.
        { "1:2:3:4:5:6:7:8::", 15, nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        IPv6Address address;
        std::memset(address, 0xaa, sizeof address);
        ASSERT_EQ(ip6(ZString::fromLatin1(c.text), address), c.result);
        if (c.result == Parsed) {
            unsigned char expected[16];
            ASSERT_EQ(inet_pton(AF_INET6, c.address, expected), 1);
            EXPECT_EQ(std::memcmp(address, expected, 16), 0) << print6(address);
        }
    }

    IPv6Address address;
    const ZString nonAscii = ZString::fromUtf8("1::\xc3\xa9");
    EXPECT_EQ(ip6(nonAscii, address), 3);
    const ZString del = ZString::fromLatin1("1::2\x7f");
    EXPECT_EQ(ip6(del, address), 4);
    EXPECT_EQ(ip6(ZString::fromLatin1("::1\0:2", 6), address), 3);
    EXPECT_EQ(ip6(ZString::fromLatin1("::ffff:1.2.3.4\0", 15), address), 14);
}

TEST(ZIPAddress, LongTextsUseTheHeap)
{
    // 64 characters and more no longer fit the stack buffer; the result must not change.
    const ZString padded = ZString(70, ZChar('0')) + ZString::fromLatin1("1::2");
    IPv6Address address;
    ASSERT_EQ(ip6(padded, address), Parsed);
    EXPECT_EQ(print6(address), "1::2");

    IPv4Address v4;
    ASSERT_TRUE(ip4(ZString(80, ZChar(' ')) + ZString::fromLatin1("1.2.3.4"), v4));
    EXPECT_EQ(v4, 0x01020304u);
}

TEST(ZIPAddress, Print)
{
    EXPECT_EQ(print4(0x7F000001), "127.0.0.1");
    EXPECT_EQ(print4(0), "0.0.0.0");
    EXPECT_EQ(print4(0xffffffff), "255.255.255.255");
    EXPECT_EQ(print4(0x0a00640b), "10.0.100.11");

    struct Case { const char *address; const char *text; } cases[] = {
        { "1:0:0:1:0:0:0:1", "1:0:0:1::1" },
        { "1:0:0:1:0:0:1:1", "1::1:0:0:1:1" },   // equal runs: the first wins
        { "1:2:3:4:5:6:7:0", "1:2:3:4:5:6:7:0" }, // a single zero group stays
        { "0:2:3:4:5:6:7:8", "0:2:3:4:5:6:7:8" },
        { "1:0:0:0:0:0:0:0", "1::" },
        { "0:0:0:0:0:0:0:1", "::1" },
        { "0:0:0:0:0:0:0:0", "::" },
        { "::ffff:102:304", "::ffff:1.2.3.4" },
        { "::ffff:0:0", "::ffff:0.0.0.0" },
        { "::102:304", "::1.2.3.4" },
        { "::1:0", "::0.1.0.0" },
        { "::100", "::100" },
        { "::ffff", "::ffff" },
        { "2001:DB8::FF00:42:8329", "2001:db8::ff00:42:8329" },
        { "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        unsigned char address[16];
        ASSERT_EQ(inet_pton(AF_INET6, c.address, address), 1);
        EXPECT_EQ(print6(address), c.text);
    }

    // Appends; never replaces what is there.
    ZString s = ZString::fromLatin1("[");
    unsigned char loopback[16] = { 0 };
    loopback[15] = 1;
    toString(s, loopback);
    toString(s, IPv4Address(0x01020304));
    EXPECT_EQ(str(s), "[::11.2.3.4");
}

namespace {

// Random addresses with many zero groups, so that runs, ties and the embedded IPv4
// forms are all frequent.
void randomAddress(std::mt19937 &rng, IPv6Address a)
{
    const unsigned shape = rng() % 4;
    for (int g = 0; g < 8; ++g) {
        const unsigned r = rng();
        const bool zero = shape == 0 ? false : (r & 3) != 0 || (shape == 3 && g < 6);
        a[2 * g] = zero ? 0 : uchar(r >> 8);
        a[2 * g + 1] = zero ? 0 : uchar(r >> 16);
        if (!zero && (r & 0x1000000))
            a[2 * g] = 0; // short groups
    }
    if (shape == 3 && (rng() & 1)) {
        a[10] = a[11] = 0xff;
    }
}

} // namespace

TEST(ZIPAddress, RandomAddressesAgainstGlibc)
{
    // The zero run is skipped before the dotted form is considered, so ::0.0.x.y with
    // x != 0 prints its last group in hex, as glibc does.
    std::mt19937 rng(20230209);
    int embedded = 0;
    for (int n = 0; n < 200000; ++n) {
        IPv6Address address;
        randomAddress(rng, address);
        const std::string text = print6(address);
        ASSERT_EQ(text, glibcPrint6(address)) << "case " << n;
        embedded += text.find('.') != std::string::npos;

        // Our form reads back to the same address, with our parser and with glibc's.
        IPv6Address back;
        ASSERT_EQ(ip6(ZString::fromLatin1(text.c_str()), back), Parsed) << text;
        ASSERT_EQ(std::memcmp(back, address, 16), 0) << text;
        unsigned char glibcBack[16];
        ASSERT_EQ(inet_pton(AF_INET6, text.c_str(), glibcBack), 1) << text;
        ASSERT_EQ(std::memcmp(glibcBack, address, 16), 0) << text;
    }
    EXPECT_GT(embedded, 1000); // the generator does reach the dotted forms

    for (int n = 0; n < 100000; ++n) {
        const IPv4Address address = rng();
        const std::string text = print4(address);
        char buf[INET_ADDRSTRLEN];
        const zuint32 network = htonl(address);
        ASSERT_STREQ(inet_ntop(AF_INET, &network, buf, sizeof buf), text.c_str());
        IPv4Address back;
        ASSERT_TRUE(ip4(ZString::fromLatin1(text.c_str()), back));
        ASSERT_EQ(back, address);
    }
}

namespace {

// Spellings of an address that inet_pton reads: every group written out, with leading
// zeros, in upper case, and with the last two groups dotted.
std::string spell(std::mt19937 &rng, const IPv6Address a)
{
    static const char digits[] = "0123456789abcdef0123456789ABCDEF";
    const unsigned style = rng();
    const bool dotted = style & 1;
    const int groups = dotted ? 6 : 8;
    // One optional run of zero groups compressed, wherever it is (length >= 1).
    int runStart = -1, runEnd = -1;
    if (style & 2) {
        for (int g = 0; g < groups; ++g) {
            if (!a[2 * g] && !a[2 * g + 1]) {
                int e = g;
                while (e < groups && !a[2 * e] && !a[2 * e + 1])
                    ++e;
                runStart = g;
                runEnd = e;
                break;
            }
        }
    }
    std::string out;
    for (int g = 0; g < groups; ++g) {
        if (g == runStart) {
            out += g == 0 ? "::" : ":";
            g = runEnd - 1;
            continue;
        }
        const unsigned v = (unsigned(a[2 * g]) << 8) | a[2 * g + 1];
        const int upper = (style & 4) ? 16 : 0;
        std::string field;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned d = (v >> shift) & 0xf;
            if (d || !field.empty() || shift == 0 || (style & 8))
                field += digits[d + upper];
        }
        out += field;
        if (g != groups - 1 || dotted)
            out += ':';
    }
    if (dotted) {
        out += std::to_string(a[12]) + '.' + std::to_string(a[13]) + '.' + std::to_string(a[14])
                + '.' + std::to_string(a[15]);
    }
    return out;
}

} // namespace

TEST(ZIPAddress, ParseAgainstGlibc)
{
    std::mt19937 rng(3492);
    for (int n = 0; n < 100000; ++n) {
        IPv6Address address;
        randomAddress(rng, address);
        const std::string text = spell(rng, address);
        unsigned char expected[16];
        ASSERT_EQ(inet_pton(AF_INET6, text.c_str(), expected), 1) << text;
        IPv6Address parsed;
        ASSERT_EQ(ip6(ZString::fromLatin1(text.c_str()), parsed), Parsed) << text;
        ASSERT_EQ(std::memcmp(parsed, expected, 16), 0) << text;
    }

    // Texts where the two parsers disagree by design.
    struct Difference { const char *text; bool ours; const char *why; } differences[] = {
        { "00001::", true, "a field may have more than four digits while its value fits" },
        { "0x1::", true, "the number reader takes a \"0x\" prefix" },
        { "+1::", true, "the number reader takes a '+'" },
        { " 1::", true, "the number reader skips white space" },
        { "::ffff: 1.2.3.4", true, "white space before the dotted part" },
    };
    for (const Difference &d : differences) {
        SCOPED_TRACE(d.why);
        unsigned char glibc[16];
        IPv6Address ours;
        EXPECT_EQ(inet_pton(AF_INET6, d.text, glibc) == 1, !d.ours) << d.text;
        EXPECT_EQ(ip6(ZString::fromLatin1(d.text), ours) == Parsed, d.ours) << d.text;
    }

    struct Difference4 { const char *text; bool ours; const char *why; } differences4[] = {
        { "1.2.3", true, "short form: the last number fills two bytes" },
        { "1.2", true, "short form: the last number fills three bytes" },
        { "16909060", true, "a single number is the whole address" },
        { "0177.0.0.1", true, "a leading zero selects octal" },
        { "0x7f.0.0.1", true, "\"0x\" selects hexadecimal" },
        { " 1.2.3.4", true, "the number reader skips white space" },
        { "01.2.3.4", true, "glibc refuses leading zeros" },
    };
    for (const Difference4 &d : differences4) {
        SCOPED_TRACE(d.why);
        unsigned char glibc[4];
        IPv4Address ours;
        EXPECT_EQ(inet_pton(AF_INET, d.text, glibc) == 1, !d.ours) << d.text;
        EXPECT_EQ(ip4(ZString::fromLatin1(d.text), ours), d.ours) << d.text;
    }
}

TEST(ZIPAddress, RandomTextsAgainstGlibc)
{
    // Short texts over the characters of IPv6 addresses. Whenever glibc reads one we read
    // the same address. Where only we read one, it has a field of more than four digits
    // (the one difference this alphabet can reach).
    static const char alphabet[] = "0123456789abcdefABCDEF::::....";
    std::mt19937 rng(5952);
    int agreed = 0;
    for (int n = 0; n < 300000; ++n) {
        std::string text;
        const int length = 2 + int(rng() % 20);
        for (int i = 0; i < length; ++i)
            text += alphabet[rng() % (sizeof alphabet - 1)];
        unsigned char glibc[16];
        IPv6Address ours;
        const bool glibcOk = inet_pton(AF_INET6, text.c_str(), glibc) == 1;
        const bool oursOk = ip6(ZString::fromLatin1(text.c_str()), ours) == Parsed;
        if (glibcOk) {
            ASSERT_TRUE(oursOk) << text;
            ASSERT_EQ(std::memcmp(glibc, ours, 16), 0) << text;
            ++agreed;
        } else if (oursOk) {
            bool longField = false;
            int run = 0;
            for (char c : text) {
                run = (c == ':' || c == '.') ? 0 : run + 1;
                longField = longField || run > 4;
            }
            ASSERT_TRUE(longField) << text;
        }
    }
    EXPECT_GT(agreed, 1000); // about 1 in 100 of these texts is an address
}

// The address number reader takes the plain forms itself and must agree with zstrtoull
// on every text: value, end position and success, in both bases.
TEST(ZIPAddress, NumberReaderAgreesWithStrtoull)
{
    static const char alphabet[] = "0123456789abcdefABCDEFxXg+- .:\t";
    std::mt19937 rng(20261217);
    for (int i = 0; i < 200000; ++i) {
        char text[24];
        const int length = int(rng() % 22);
        for (int k = 0; k < length; ++k) {
            // Digits most of the time, so long runs and both paths are common.
            const unsigned pick = rng() % 4 ? rng() % 16 : rng() % (sizeof alphabet - 1);
            text[k] = alphabet[pick];
        }
        text[length] = '\0';
        for (int base : { 0, 16 }) {
            const char *endOurs = nullptr;
            const char *endRef = nullptr;
            bool okOurs = false;
            bool okRef = false;
            const zuint64 ours = ZIPAddressUtils::readNumber(text, base, &endOurs, &okOurs);
            const zuint64 ref = zstrtoull(text, &endRef, base, &okRef);
            ASSERT_EQ(ours, ref) << '"' << text << "\" base " << base;
            ASSERT_EQ(endOurs - text, endRef - text) << '"' << text << "\" base " << base;
            ASSERT_EQ(okOurs, okRef) << '"' << text << "\" base " << base;
        }
    }
}
