#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zhash.h"
#include "network/kernel/zhostaddress.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

typedef ZAbstractSocketEnums P;

ZString s(const char *text) { return ZString::fromUtf8(text); }
std::string str(const ZString &text) { return text.toStdString(); }

// Text in, protocol and canonical text out (empty for texts that must be refused).
struct TextCase { const char *text; P::NetworkLayerProtocol protocol; const char *canonical; };

const TextCase textCases[] = {
    { "192.168.0.1", P::IPv4Protocol, "192.168.0.1" },
    { "  10.0.0.1\t", P::IPv4Protocol, "10.0.0.1" },
    { "127.1", P::IPv4Protocol, "127.0.0.1" },
    { "10.1.2", P::IPv4Protocol, "10.1.0.2" },
    { "2130706433", P::IPv4Protocol, "127.0.0.1" },
    { "0x7f.0.0.1", P::IPv4Protocol, "127.0.0.1" },
    { "0177.0.0.1", P::IPv4Protocol, "127.0.0.1" },
    { "2001:db8::1", P::IPv6Protocol, "2001:db8::1" },
    { "::", P::IPv6Protocol, "::" },
    { "::1", P::IPv6Protocol, "::1" },
    { "1::", P::IPv6Protocol, "1::" },
    { "FE80:0:0:0:0:0:0:1", P::IPv6Protocol, "fe80::1" },
    { "::ffff:192.168.0.1", P::IPv6Protocol, "::ffff:192.168.0.1" },
    { "::1.2.3.4", P::IPv6Protocol, "::1.2.3.4" },
    { "fe80::1%eth0", P::IPv6Protocol, "fe80::1%eth0" },
    { "fe80::1%", P::IPv6Protocol, "fe80::1" },
    { "1:0:0:2:0:0:0:3", P::IPv6Protocol, "1:0:0:2::3" },
    { "1:0:0:2:0:0:3:4", P::IPv6Protocol, "1::2:0:0:3:4" },
    { "1:2:3:4:5:6:7:0", P::IPv6Protocol, "1:2:3:4:5:6:7:0" },
    { "256.1.1.1", P::UnknownNetworkLayerProtocol, "" },
    { "1.2.3.4.5", P::UnknownNetworkLayerProtocol, "" },
    { "1.2.65536", P::UnknownNetworkLayerProtocol, "" },
    { "1::2::3", P::UnknownNetworkLayerProtocol, "" },
    { "1:2:3:4:5:6:7:8:9", P::UnknownNetworkLayerProtocol, "" },
    { ":1:2:3:4:5:6:7", P::UnknownNetworkLayerProtocol, "" },
    { "12345::", P::UnknownNetworkLayerProtocol, "" },
    { "::ffff:01.2.3.4", P::UnknownNetworkLayerProtocol, "" },
    { "1.2.3.\xc3\xa9", P::UnknownNetworkLayerProtocol, "" },
    { "", P::UnknownNetworkLayerProtocol, "" },
    { " \t ", P::UnknownNetworkLayerProtocol, "" },
};

TEST(ZHostAddressText, ParsesAndFormatsEveryForm)
{
    for (const TextCase &c : textCases) {
        SCOPED_TRACE(c.text);
        ZHostAddress lazy(s(c.text));
        EXPECT_EQ(lazy.protocol(), c.protocol);
        EXPECT_EQ(str(lazy.toString()), c.canonical);
        ZHostAddress eager;
        EXPECT_EQ(eager.setAddress(s(c.text)), c.protocol != P::UnknownNetworkLayerProtocol);
        EXPECT_EQ(eager.isNull(), c.protocol == P::UnknownNetworkLayerProtocol);
        EXPECT_EQ(str(eager.toString()), c.canonical);
    }
}

// --- random texts against the C library ---

// Any IPv4 number text in one of the three bases, sometimes out of range.
std::string ip4Number(std::mt19937 &rng, zuint32 max)
{
    zuint32 value = rng() % 3 == 0 ? rng() : rng() % (max + zuint64(1));
    if (rng() % 16 == 0)
        value = max + 1 > max ? max + 1 : value; // just past the limit
    char buf[32];
    switch (rng() % 3) {
    case 0: std::snprintf(buf, sizeof buf, "%u", value); break;
    case 1: std::snprintf(buf, sizeof buf, "0%o", value); break;
    default: std::snprintf(buf, sizeof buf, rng() % 2 ? "0x%x" : "0X%X", value); break;
    }
    return buf;
}

TEST(ZHostAddressText, RandomIPv4TextsMatchInetAton)
{
    std::mt19937 rng(20240611);
    for (int i = 0; i < 20000; ++i) {
        const int parts = 1 + int(rng() % 4);
        std::string text;
        for (int p = 0; p < parts; ++p) {
            const bool last = p == parts - 1;
            const zuint32 max = !last ? 255u : parts == 1 ? 0xffffffffu : parts == 2 ? 0xffffffu
                                                          : parts == 3 ? 0xffffu : 255u;
            text += ip4Number(rng, max);
            if (!last)
                text += '.';
        }
        SCOPED_TRACE(text);
        in_addr expected;
        const bool ok = inet_aton(text.c_str(), &expected) != 0;
        ZHostAddress address;
        ASSERT_EQ(address.setAddress(s(text.c_str())), ok);
        if (ok) {
            ASSERT_EQ(address.toIPv4Address(), ntohl(expected.s_addr));
            char canonical[INET_ADDRSTRLEN];
            inet_ntop(AF_INET, &expected, canonical, sizeof canonical);
            ASSERT_EQ(str(address.toString()), canonical);
        }
    }
}

// Random 16 bytes with zero runs, written with random group spellings and "::".
struct IPv6Text { zuint8 bytes[16]; std::string text; };

IPv6Text randomIPv6(std::mt19937 &rng)
{
    IPv6Text r;
    for (int g = 0; g < 8; ++g) {
        const unsigned kind = rng() % 4;
        const unsigned v = kind == 0 ? 0 : kind == 1 ? rng() % 16 : rng() % 0x10000;
        r.bytes[2 * g] = zuint8(v >> 8);
        r.bytes[2 * g + 1] = zuint8(v);
    }
    if (rng() % 6 == 0) { // the mapped or compatible prefix
        std::memset(r.bytes, 0, 12);
        if (rng() % 2)
            r.bytes[10] = r.bytes[11] = 0xff;
    }
    const bool ipv4Tail = rng() % 4 == 0;
    const int groups = ipv4Tail ? 6 : 8;
    int words[8];
    for (int g = 0; g < 8; ++g)
        words[g] = r.bytes[2 * g] << 8 | r.bytes[2 * g + 1];
    // Compress one zero run, chosen at random, not always the longest.
    int runStart = -1, runLen = 0;
    if (rng() % 4) {
        std::vector<std::pair<int, int>> runs;
        for (int g = 0; g < groups;) {
            if (words[g]) { ++g; continue; }
            int e = g;
            while (e < groups && !words[e])
                ++e;
            runs.emplace_back(g, e - g);
            g = e;
        }
        if (!runs.empty()) {
            const auto &run = runs[rng() % runs.size()];
            runStart = run.first;
            runLen = 1 + int(rng() % unsigned(run.second));
        }
    }
    for (int g = 0; g < groups; ++g) {
        if (g == runStart) {
            r.text += "::";
            g += runLen - 1;
            continue;
        }
        if (!r.text.empty() && r.text.back() != ':')
            r.text += ':';
        char buf[8];
        const int width = rng() % 3 == 0 ? 4 : 1;
        std::snprintf(buf, sizeof buf, rng() % 2 ? "%0*x" : "%0*X", width, unsigned(words[g]));
        r.text += buf;
    }
    if (ipv4Tail) {
        if (!r.text.empty() && r.text.back() != ':')
            r.text += ':';
        char buf[20];
        std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", r.bytes[12], r.bytes[13], r.bytes[14], r.bytes[15]);
        r.text += buf;
    }
    return r;
}

// The C library writes ::0.0.1.0 as ::100; the text form here keeps the dotted tail
// whenever bytes 0 to 11 are zero and one of bytes 12 to 14 is not.
bool ntopDiffers(const zuint8 *b)
{
    for (int i = 0; i < 12; ++i) {
        if (b[i])
            return false;
    }
    return (b[12] | b[13]) == 0 && b[14] != 0;
}

TEST(ZHostAddressText, RandomIPv6TextsMatchInetPton)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        IPv6Text t = randomIPv6(rng);
        std::string scope;
        if (rng() % 5 == 0)
            scope = rng() % 2 ? "eth0" : "";
        const std::string text = scope.empty() && rng() % 2 ? t.text : t.text + "%" + scope;
        SCOPED_TRACE(text);
        zuint8 expected[16];
        ASSERT_EQ(inet_pton(AF_INET6, t.text.c_str(), expected), 1);
        ASSERT_EQ(std::memcmp(expected, t.bytes, 16), 0);

        const ZHostAddress address(s(text.c_str()));
        ASSERT_EQ(address.protocol(), P::IPv6Protocol);
        const ZIPv6Address bytes = address.toIPv6Address();
        ASSERT_EQ(std::memcmp(bytes.c, expected, 16), 0);
        ASSERT_EQ(str(address.scopeId()), scope);

        char canonical[INET6_ADDRSTRLEN];
        inet_ntop(AF_INET6, expected, canonical, sizeof canonical);
        const std::string written = str(address.toString());
        if (!ntopDiffers(expected)) {
            ASSERT_EQ(written, std::string(canonical) + (scope.empty() ? "" : "%" + scope));
        }
        // Whatever the spelling, the text reads back as the same address.
        ASSERT_EQ(ZHostAddress(address.toString()), address);
    }
}

bool hasLongGroup(const std::string &text)
{
    size_t digits = 0;
    for (const char c : text) {
        digits = std::isxdigit(static_cast<unsigned char>(c)) ? digits + 1 : 0;
        if (digits > 4)
            return true;
    }
    return false;
}

TEST(ZHostAddressText, MutatedTextsAreRefusedAsByInetPton)
{
    std::mt19937 rng(99);
    const char alphabet[] = "0123456789abcdefABCDEF:.x%";
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text = randomIPv6(rng).text;
        for (int m = 1 + int(rng() % 3); m > 0 && !text.empty(); --m) {
            const size_t at = rng() % text.size();
            switch (rng() % 3) {
            case 0: text.erase(at, 1); break;
            case 1: text.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]); break;
            default: text[at] = alphabet[rng() % (sizeof alphabet - 1)]; break;
            }
        }
        if (text.find('%') != std::string::npos || text.find(':') == std::string::npos)
            continue;
        SCOPED_TRACE(text);
        zuint8 expected[16];
        const bool ok = inet_pton(AF_INET6, text.c_str(), expected) == 1;
        ZHostAddress address;
        const bool parsed = address.setAddress(s(text.c_str()));
        // The core's group reader limits groups by value, not digits (060E0), and takes a
        // C hexadecimal prefix (0x00); the C library refuses both.
        if (parsed && !ok && (hasLongGroup(text) || text.find("0x") != std::string::npos))
            continue;
        ASSERT_EQ(parsed, ok);
        if (ok) {
            ++accepted;
            ASSERT_EQ(std::memcmp(address.toIPv6Address().c, expected, 16), 0);
        }
    }
    // Both branches were exercised.
    EXPECT_GT(accepted, 100);
}

// --- mapped forms, scope identifiers, lazy parsing, special addresses ---

TEST(ZHostAddress, MappedBytesBecomeIPv4ButMappedTextStaysIPv6)
{
    const ZHostAddress text(s("::ffff:1.2.3.4"));
    EXPECT_EQ(text.protocol(), P::IPv6Protocol);
    EXPECT_EQ(text.toIPv4Address(), 0x01020304u);
    EXPECT_EQ(str(text.toString()), "::ffff:1.2.3.4");

    const zuint8 mapped[16] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 1, 2, 3, 4 };
    ZHostAddress numeric;
    numeric.setAddress(mapped);
    EXPECT_EQ(numeric.protocol(), P::IPv4Protocol);
    EXPECT_EQ(numeric.toIPv4Address(), 0x01020304u);
    EXPECT_EQ(str(numeric.toString()), "1.2.3.4");
    EXPECT_EQ(numeric, ZHostAddress(0x01020304u));
    EXPECT_NE(numeric, text); // IPv4 against IPv6

    // IPv4 values carry their mapped form; all-zero, ::1 and the compatible form stay IPv6.
    EXPECT_EQ(std::memcmp(ZHostAddress(0x01020304u).toIPv6Address().c, mapped, 16), 0);
    const zuint8 compatible[16] = { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4 };
    EXPECT_EQ(ZHostAddress(compatible).protocol(), P::IPv6Protocol);
    EXPECT_EQ(ZHostAddress(compatible).toIPv4Address(), 0u);
    EXPECT_EQ(str(ZHostAddress(compatible).toString()), "::1.2.3.4");
    EXPECT_EQ(ZHostAddress(ZHostAddress::LoopbackIPv6).protocol(), P::IPv6Protocol);
}

TEST(ZHostAddress, ScopeIdentifiers)
{
    const ZHostAddress scoped(s("fe80::1%eth0"));
    EXPECT_EQ(str(scoped.scopeId()), "eth0");
    EXPECT_EQ(scoped, ZHostAddress(s("fe80::1")));
    EXPECT_EQ(str(scoped.toString()), "fe80::1%eth0");
    // The last "%" splits, and "fe80::1%a" is no address.
    EXPECT_TRUE(ZHostAddress(s("fe80::1%a%b")).isNull());
    // clear() drops a text not parsed yet.
    ZHostAddress pending(s("fe80::2%wlan0"));
    pending.clear();
    EXPECT_TRUE(pending.isNull());

    // The scope survives clear() and numeric setters and shows again on IPv6.
    ZHostAddress a(s("fe80::2%wlan0"));
    ASSERT_EQ(str(a.scopeId()), "wlan0");
    a.clear();
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(str(a.scopeId()), "");
    a.setAddress(0x7f000001u);
    EXPECT_EQ(str(a.scopeId()), "");
    a.setScopeId(s("ignored"));
    const zuint8 bytes[16] = { 0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9 };
    a.setAddress(bytes);
    EXPECT_EQ(str(a.scopeId()), "wlan0");
    EXPECT_EQ(str(a.toString()), "fe80::9%wlan0");
}

TEST(ZHostAddress, FailedParseKeepsNumbersAndCopiesStayLazy)
{
    ZHostAddress a(0x0a000001u);
    EXPECT_FALSE(a.setAddress(s("not an address")));
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(a.toIPv4Address(), 0x0a000001u);
    EXPECT_EQ(str(a.toString()), "");

    // A copy of an unparsed text parses on its own; the two stay independent.
    const ZHostAddress lazy(s(" 10.9.8.7 "));
    ZHostAddress copy(lazy);
    copy.setAddress(1u);
    EXPECT_EQ(lazy.toIPv4Address(), 0x0a090807u);
    EXPECT_EQ(copy.toIPv4Address(), 1u);
    ZHostAddress assigned;
    assigned = lazy;
    EXPECT_EQ(str(assigned.toString()), "10.9.8.7");
    assigned = s("::2");
    EXPECT_EQ(assigned.protocol(), P::IPv6Protocol);
    EXPECT_EQ(lazy.protocol(), P::IPv4Protocol);
}

TEST(ZHostAddress, SpecialAddresses)
{
    struct Case { ZHostAddress::SpecialAddress special; P::NetworkLayerProtocol protocol; const char *text; };
    const Case cases[] = {
        { ZHostAddress::NullAddress, P::UnknownNetworkLayerProtocol, "" },
        { ZHostAddress::BroadcastAddress, P::IPv4Protocol, "255.255.255.255" },
        { ZHostAddress::LoopbackIPv4, P::IPv4Protocol, "127.0.0.1" },
        { ZHostAddress::LoopbackIPv6, P::IPv6Protocol, "::1" },
        { ZHostAddress::AnyAddress, P::AnyIPProtocol, "0.0.0.0" },
        { ZHostAddress::AnyIPv6Address, P::IPv6Protocol, "::" },
        { ZHostAddress::AnyIPv4Address, P::IPv4Protocol, "0.0.0.0" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const ZHostAddress a(c.special);
        EXPECT_EQ(a.protocol(), c.protocol);
        EXPECT_EQ(str(a.toString()), c.text);
        // Each special address equals itself and no other.
        for (const Case &other : cases)
            EXPECT_EQ(a == other.special, c.special == other.special) << other.text;
    }
    EXPECT_TRUE(ZHostAddress(s("0.0.0.0")) == ZHostAddress::AnyIPv4Address);
    EXPECT_FALSE(ZHostAddress(s("0.0.0.0")) == ZHostAddress::AnyAddress);
    EXPECT_TRUE(ZHostAddress(s("::")) == ZHostAddress::AnyIPv6Address);
    EXPECT_TRUE(ZHostAddress() == ZHostAddress(s("garbage")));
    EXPECT_TRUE(ZHostAddress::LoopbackIPv4 == ZHostAddress(s("127.0.0.1")));
    EXPECT_TRUE(ZHostAddress(static_cast<const sockaddr *>(nullptr)).isNull());
}

TEST(ZHostAddress, Loopback)
{
    const struct { const char *text; bool loopback; } cases[] = {
        { "127.0.0.1", true }, { "127.255.1.2", true }, { "::1", true },
        { "::ffff:127.0.0.1", true }, { "128.0.0.1", false }, { "::2", false },
        { "1::1", false }, { "", false }, { "::", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ZHostAddress(s(c.text)).isLoopback(), c.loopback) << c.text;
}

TEST(ZHostAddress, HashIgnoresProtocolAndScope)
{
    const uint seed = 12345;
    EXPECT_EQ(zHash(ZHostAddress(s("1.2.3.4")), seed), zHash(ZHostAddress(s("::ffff:1.2.3.4")), seed));
    EXPECT_EQ(zHash(ZHostAddress(s("fe80::1%eth0")), seed), zHash(ZHostAddress(s("fe80::1")), seed));
    EXPECT_NE(zHash(ZHostAddress(s("1.2.3.4")), seed), zHash(ZHostAddress(s("1.2.3.5")), seed));
    const zuint8 bytes[16] = { 0x20, 0x01, 0x0d, 0xb8 };
    EXPECT_EQ(zHash(ZHostAddress(s("2001:db8::")), seed),
              zHash(ZByteArray::fromRawData(reinterpret_cast<const char *>(bytes), 16), seed));
}

// --- subnets ---

TEST(ZHostAddressSubnet, Membership)
{
    const struct { const char *address; const char *network; int prefix; bool in; } cases[] = {
        { "10.1.2.3", "10.0.0.0", 8, true },
        { "10.1.2.3", "11.0.0.0", 8, false },
        { "10.1.2.3", "10.1.2.0", 24, true },
        { "192.168.1.130", "192.168.1.128", 25, true },
        { "192.168.1.127", "192.168.1.128", 25, false },
        { "10.1.2.3", "99.9.9.9", 0, true },
        { "10.1.2.3", "10.1.2.3", 32, true },
        { "10.1.2.3", "10.1.2.4", 33, false },   // above 32 compares the whole address
        { "10.1.2.3", "10.1.2.3", 1000, true },
        { "10.1.2.3", "10.1.2.3", -1, false },
        { "10.1.2.3", "::ffff:10.1.2.3", 8, false }, // protocols differ
        { "2001:db8::1", "2001:db8::", 32, true },
        { "2001:db9::1", "2001:db8::", 32, false },
        { "fe80::1", "fe80::", 10, true },
        { "febf::1", "fe80::", 10, true },
        { "fec0::1", "fe80::", 10, false },
        { "::1", "::2", 200, false },
        { "::1", "::1", 200, true },
        { "", "", 8, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.address) + " in " + c.network + "/" + std::to_string(c.prefix));
        const ZHostAddress a(s(c.address));
        EXPECT_EQ(a.isInSubnet(ZHostAddress(s(c.network)), c.prefix), c.in);
        EXPECT_EQ(a.isInSubnet(std::make_pair(ZHostAddress(s(c.network)), c.prefix)), c.in);
    }
}

TEST(ZHostAddressSubnet, ParseSubnet)
{
    const struct { const char *text; const char *network; int prefix; } cases[] = {
        { "10.1.2.3/8", "10.0.0.0", 8 },
        { "10.0.0.0/255.0.0.0", "10.0.0.0", 8 },
        { "10.0.0.0/255.255.254.0", "10.0.0.0", 23 },
        { "10.0.0.0/255.255.255.255", "10.0.0.0", 32 },
        { "10.0.0.0/0.0.0.0", "0.0.0.0", 0 },
        { "192.168", "192.168.0.0", 16 },
        { "192.168.", "192.168.0.0", 16 },
        { "10", "10.0.0.0", 8 },
        { "1.2.3.4", "1.2.3.4", 32 },
        { "1.2.3.255/31", "1.2.3.254", 31 },
        { "fe80::1/10", "fe80::", 10 },
        { "2001:db8:ffff::1/33", "2001:db8:8000::", 33 },
        { "::1", "::1", 128 },
        { "/24", "0.0.0.0", 24 },
        { "1.2.3.4/0", "0.0.0.0", 0 },
        // invalid
        { "", "", -1 },
        { "10.0.0.0/255.0.255.0", "", -1 },
        { "10.0.0.0/255.0.0.1", "", -1 },
        { "10.0.0.0/254.255.0.0", "", -1 },
        { "10.0.0.0/0.0.0.x", "", -1 },
        { "::1/129", "", -1 },
        { "1.2.3.4/33", "", -1 },
        { "1.2.3.4/x", "", -1 },
        { "1.2.3.4/", "", -1 },
        { "1.2.3.4.5", "", -1 },
        { "1.2.3.256", "", -1 },
        { "1..2", "", -1 },
        { "0x10", "", -1 },
        { "::g/8", "", -1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::pair<ZHostAddress, int> subnet = ZHostAddress::parseSubnet(s(c.text));
        EXPECT_EQ(subnet.second, c.prefix);
        EXPECT_EQ(str(subnet.first.toString()), c.network);
        if (c.prefix < 0) {
            EXPECT_TRUE(subnet.first.isNull());
        }
    }
}

// --- stream and debug forms ---

ZByteArray written(const ZHostAddress &a, ZDataStream::ByteOrder order = ZDataStream::BigEndian)
{
    ZByteArray bytes;
    ZDataStream out(&bytes, ZIODevice::WriteOnly);
    out.setByteOrder(order);
    out << a;
    return bytes;
}

std::string hex(const ZByteArray &bytes)
{
    const ZByteArray h = bytes.toHex();
    return std::string(h.constData(), size_t(h.size()));
}

TEST(ZHostAddressStream, FormsAreByteExact)
{
    const struct { const char *text; ZDataStream::ByteOrder order; const char *hex; } cases[] = {
        { "", ZDataStream::BigEndian, "ff" },
        { "1.2.3.4", ZDataStream::BigEndian, "0001020304" },
        { "1.2.3.4", ZDataStream::LittleEndian, "0004030201" },
        // protocol, 16 bytes, then the scope string (length in bytes, UTF-16)
        { "fe80::1%e", ZDataStream::BigEndian, "01fe800000000000000000000000000001" "000000020065" },
        { "fe80::1%e", ZDataStream::LittleEndian, "01fe800000000000000000000000000001" "020000006500" },
        // no scope: a null string
        { "::1", ZDataStream::BigEndian, "0100000000000000000000000000000001" "ffffffff" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const ZHostAddress a(s(c.text));
        const ZByteArray bytes = written(a, c.order);
        EXPECT_EQ(hex(bytes), c.hex);
        ZDataStream in(bytes);
        in.setByteOrder(c.order);
        ZHostAddress back(s("9.9.9.9"));
        in >> back;
        EXPECT_EQ(in.status(), ZDataStream::Ok);
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(back, a);
        EXPECT_EQ(str(back.toString()), str(a.toString()));
    }
    EXPECT_EQ(hex(written(ZHostAddress(ZHostAddress::AnyAddress))), "02");
}

TEST(ZHostAddressStream, ReadingSpecialCases)
{
    // A mapped IPv6 address reads back as IPv4 without its scope.
    const ZHostAddress mapped(s("::ffff:10.0.0.1%eth1"));
    ZDataStream in(written(mapped));
    ZHostAddress back;
    in >> back;
    EXPECT_EQ(back.protocol(), P::IPv4Protocol);
    EXPECT_EQ(str(back.toString()), "10.0.0.1");
    EXPECT_EQ(str(back.scopeId()), "");

    ZDataStream any(ZByteArray("\x02", 1));
    any >> back;
    EXPECT_TRUE(back == ZHostAddress::AnyAddress);

    for (const char b : { '\x03', '\x7f', '\xfe' }) {
        ZHostAddress corrupt(s("1.2.3.4"));
        ZDataStream bad(ZByteArray(&b, 1));
        bad >> corrupt;
        EXPECT_TRUE(corrupt.isNull()) << int(b);
        EXPECT_EQ(bad.status(), ZDataStream::ReadCorruptData);
    }
}

TEST(ZHostAddressDebug, Form)
{
    ZString out;
    {
        ZDebug debug(&out);
        debug.nospace() << ZHostAddress(s("127.0.0.1")) << "|";
    }
    // The operator leaves automatic spacing on.
    EXPECT_EQ(str(out), "ZHostAddress(\"127.0.0.1\") | ");
    ZString two;
    ZDebug(&two) << ZHostAddress(s("::1")) << ZHostAddress();
    EXPECT_EQ(str(two), " ZHostAddress(\"::1\")  ZHostAddress(\"\") ");
}

} // namespace
