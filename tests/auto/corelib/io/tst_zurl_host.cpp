#include "corelib/io/zurl.h"

#include "corelib/io/zipaddress_p.h"

#include "tst_zurl_helpers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace UrlTest;

namespace {

struct HostCase {
    const char *input;
    ZUrl::ParsingMode mode;
    const char *host;      // ZUrl::host() on success
    const char *error;     // errorString up to "; source was", or nullptr
    const char *source;    // the error's source text, when there is an error
};

// ZUrl::setHost: the stored forms and the errors of a bad host.
const HostCase hostCases[] = {
    { "10.0.0.1", ZUrl::LenientMode, "10.0.0.1", nullptr, nullptr },
    { "%31%30.0.0.1", ZUrl::LenientMode, "10.0.0.1", nullptr, nullptr },
    { "%31%30.0.0.1", ZUrl::ValidatingMode, nullptr, "Invalid hostname (contains invalid characters)", "%31%30.0.0.1" },
    { "[::1]", ZUrl::LenientMode, "::1", nullptr, nullptr },
    { "[0:0:0:0:0:0:0:1]", ZUrl::ValidatingMode, "::1", nullptr, nullptr },
    { "[1%3A%3A2]", ZUrl::LenientMode, "1::2", nullptr, nullptr },
    { "[1%3A%3Az]", ZUrl::LenientMode, nullptr, "Invalid IPv6 address", "[1%3A%3Az]" },
    { "[1%3A%3A2]", ZUrl::ValidatingMode, nullptr, "Invalid IPv6 address", "[1%3A%3A2]" },
    { "::1", ZUrl::LenientMode, "::1", nullptr, nullptr },
    { "1:2:3:z", ZUrl::LenientMode, nullptr, "Invalid IPv6 address", "1:2:3:z" },
    { "[::1", ZUrl::LenientMode, nullptr, "Expected ']' to match '[' in hostname", "[::1" },
    { "[vA.x]", ZUrl::LenientMode, "vA.x", nullptr, nullptr },
    { "[va.x:y~]", ZUrl::ValidatingMode, "vA.x:y~", nullptr, nullptr },
    { "[vA.%78]", ZUrl::LenientMode, "vA.x", nullptr, nullptr },
    { "[vAx]", ZUrl::LenientMode, nullptr, "Invalid IPvFuture address (character '[' not permitted)", "[vAx]" },
    { "[vz.x]", ZUrl::LenientMode, nullptr, "Invalid IPvFuture address (character 'z' not permitted)", "[vz.x]" },
    { "[vAAx]", ZUrl::LenientMode, nullptr, "Invalid IPvFuture address (character 'A' not permitted)", "[vAAx]" },
    { "[vA.a b]", ZUrl::LenientMode, nullptr, "Invalid IPvFuture address (character ' ' not permitted)", "[vA.a b]" },
    // Decoded text that fails points at the version.
    { "[v7.a%20b]", ZUrl::LenientMode, nullptr, "Invalid IPvFuture address (character '7' not permitted)", "[v7.a%20b]" },
    { "[1::z]", ZUrl::LenientMode, nullptr, "Invalid IPv6 address (character 'z' not permitted)", "[1::z]" },
    { "[]", ZUrl::LenientMode, nullptr, "Invalid IPv6 address", "[]" },
    { "HOST.Example", ZUrl::LenientMode, "host.example", nullptr, nullptr },
    { "a b", ZUrl::LenientMode, nullptr, "Invalid hostname (contains invalid characters)", "a b" },
    { "a@b", ZUrl::LenientMode, nullptr, "Invalid hostname (contains invalid characters)", "a@b" },
    { "a%2fb", ZUrl::LenientMode, nullptr, "Invalid hostname (character '%' not permitted)", "a%2Fb" },
    { "h%2Eexample", ZUrl::LenientMode, "h.example", nullptr, nullptr },
};

class ZUrlHost : public ::testing::TestWithParam<HostCase> {};

TEST_P(ZUrlHost, StoresOrRejects)
{
    const HostCase &c = GetParam();
    ZUrl url(z("s://x/p"));
    url.setHost(z(c.input), c.mode);
    SCOPED_TRACE(c.input);
    if (c.error) {
        EXPECT_FALSE(url.isValid());
        EXPECT_EQ(errorHead(url), c.error);
        const std::string text = s(url.errorString());
        EXPECT_EQ(text.find(std::string("; source was \"") + c.source + "\";"), std::string(c.error).size())
                << text;
    } else {
        EXPECT_TRUE(url.isValid()) << s(url.errorString());
        EXPECT_EQ(s(url.host()), c.host);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, ZUrlHost, ::testing::ValuesIn(hostCases));

TEST(ZUrlHost, LiteralsKeepTheirBracketsInTheAuthority)
{
    const ZUrl url(z("s://[0:0::1]:8/"));
    EXPECT_EQ(s(url.host()), "::1");
    EXPECT_EQ(s(url.authority()), "[::1]:8");
    EXPECT_EQ(url.port(), 8);
    EXPECT_EQ(s(url.toString()), "s://[::1]:8/");
    EXPECT_EQ(s(ZUrl(z("s://[vF.a]:9")).authority()), "[vF.a]:9");

    const ZUrl missing(z("s://[::1/x"));
    EXPECT_EQ(errorHead(missing), "Expected ']' to match '[' in hostname");
}

TEST(ZUrlHost, NullRemovesEmptyKeeps)
{
    ZUrl url(z("s://h/p"));
    url.setHost(z(""));
    EXPECT_EQ(s(url.toString()), "s:///p");
    url.setHost(ZString());
    EXPECT_EQ(s(url.toString()), "s:/p");
    EXPECT_TRUE(url.authority().isEmpty());
    // Decoded mode: the percent sign is taken literally, and no host may hold one.
    url.setHost(z("h%"), ZUrl::DecodedMode);
    EXPECT_EQ(errorHead(url), "Invalid hostname (contains invalid characters)");
    EXPECT_NE(s(url.errorString()).find("source was \"h%25\""), std::string::npos);
}

TEST(ZUrlHost, InternationalNames)
{
    ZUrl url(z("s://B\xc3\x9c" "cher.de/"));
    ASSERT_TRUE(url.isValid()) << s(url.errorString());
    EXPECT_EQ(s(url.host()), "b\xc3\xbc" "cher.de");
    EXPECT_EQ(s(url.host(ZUrl::UnicodeAsPercent)), "xn--bcher-kva.de");
    EXPECT_EQ(s(url.host(ZUrl::FullyDecoded)), "b\xc3\xbc" "cher.de");
    EXPECT_EQ(b(url.toEncoded()), "s://xn--bcher-kva.de/");
    EXPECT_EQ(b(url.encodedHost()), "xn--bcher-kva.de");

    // An ACE host under a whitelisted top-level domain is shown in Unicode.
    EXPECT_EQ(s(ZUrl(z("s://xn--bcher-kva.de/")).host()), "b\xc3\xbc" "cher.de");

    EXPECT_EQ(b(ZUrl::toAce(z("b\xc3\xbc" "cher.example"))), "xn--bcher-kva.example");
    EXPECT_EQ(b(ZUrl::toPunycode(z("b\xc3\xbc" "cher.example"))), "xn--bcher-kva.example");
    EXPECT_EQ(s(ZUrl::fromAce(ZByteArray("xn--bcher-kva.de"))), "b\xc3\xbc" "cher.de");
    EXPECT_EQ(s(ZUrl::fromPunycode(ZByteArray("xn--bcher-kva.de"))), "b\xc3\xbc" "cher.de");
    EXPECT_TRUE(ZUrl::toAce(z(".example")).isEmpty());
    EXPECT_TRUE(ZUrl::fromAce(ZByteArray(".example")).isEmpty());
}

TEST(ZUrlHost, TopLevelDomainKeepsItsDot)
{
    EXPECT_EQ(s(ZUrl(z("s://www.example.co.uk/")).topLevelDomain()), ".co.uk");
    EXPECT_EQ(s(ZUrl(z("s://a.b\xc3\xbc" "cher.de/")).topLevelDomain()), ".de");
    EXPECT_TRUE(ZUrl().topLevelDomain().isEmpty());
}

TEST(ZUrlHost, ValidatingParseClearsTheAuthorityOfABadHost)
{
    const ZUrl url(z("s://u@a b:8/p"), ZUrl::ValidatingMode);
    EXPECT_FALSE(url.isValid());
    EXPECT_EQ(errorHead(url), "Invalid hostname (contains invalid characters)");
    EXPECT_TRUE(url.userName().isNull());
    EXPECT_EQ(url.port(), -1);
    EXPECT_TRUE(url.host().isEmpty());

    const ZUrl lenient(z("s://u@a b:8/p"));
    EXPECT_EQ(s(lenient.userName()), "u");
    EXPECT_EQ(lenient.port(), 8);
}

} // namespace

// Hosts skip the IPv4 reader when they hold a character no number form uses: every text
// the reader accepts, in any base, with sign or blanks, must still become the address.
TEST(ZUrlHost, EveryTextTheIpv4ReaderAcceptsIsStoredAsTheAddress)
{
    std::vector<std::string> hosts = {"127.1", "0x7f.0.0.1", "0X7F.1", "017.0.0.1", "4294967295", "0xffffffff",
                                      "1.2.3.4", "+1.2.3.4", " 1.2.3.4", "1.2.3.0xA", "0xa", "1.2.3.4.",
                                      "1..2", "-1", "1.2.3.4x", "09.1", "1.2.3.256", "example12.com", "face.b00c"};
    std::mt19937 rng(5);
    const char alphabet[] = "0123456789abcdefABCDEFxX.+- \t0x1.";
    for (int i = 0; i < 4000; ++i) {
        std::string h;
        for (int n = 1 + int(rng() % 12); n > 0; --n)
            h += alphabet[rng() % (sizeof alphabet - 1)];
        hosts.push_back(h);
    }
    int addresses = 0;
    for (const std::string &h : hosts) {
        const ZString text = ZString::fromLatin1(h.c_str());
        ZIPAddressUtils::IPv4Address ip = 0;
        if (!ZIPAddressUtils::parseIp4(ip, text.constBegin(), text.constEnd()))
            continue;
        ++addresses;
        ZString expected;
        ZIPAddressUtils::toString(expected, ip);
        ZUrl url;
        url.setHost(text);
        EXPECT_EQ(url.host().toStdString(), expected.toStdString()) << "host \"" << h << '"';
    }
    // The table alone holds a dozen addresses; the random texts add more.
    EXPECT_GT(addresses, 40);
}
