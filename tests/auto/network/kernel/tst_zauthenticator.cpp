#include "corelib/kernel/zvariant.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/tools/zhash.h"
#include "network/kernel/zauthenticator.h"
#include "network/kernel/zauthenticator_ntlm_p.h"
#include "network/kernel/zauthenticator_p.h"
#include "corelib/tools/zcryptographichash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

typedef ZAuthenticatorPrivate P;
typedef ZList<ZPair<ZByteArray, ZByteArray>> Headers;

ZString s(const char *text) { return ZString::fromUtf8(text); }
std::string str(const ZByteArray &bytes) { return std::string(bytes.constData(), size_t(bytes.size())); }
std::string str(const ZString &text) { return text.toStdString(); }
ZByteArray hex(const char *digits) { return ZByteArray::fromHex(digits); }

Headers headers(std::initializer_list<std::pair<const char *, const char *>> list)
{
    Headers out;
    for (const auto &h : list)
        out.append(ZPair<ZByteArray, ZByteArray>(h.first, h.second));
    return out;
}

// Random bytes come from a counter, so every draw is known and no two draws are equal.
unsigned char g_nextByte = 0;
int g_draws = 0;
void countingRandom(unsigned char *buffer, size_t size)
{
    ++g_draws;
    for (size_t i = 0; i < size; ++i)
        buffer[i] = g_nextByte++;
}
void fixedAaRandom(unsigned char *buffer, size_t size) { std::memset(buffer, 0xaa, size); }
// Seconds since 1970 that make the NTLM timestamp zero (1601-01-01).
zint64 clockAtFileTimeZero() { return -11644473600LL; }
zint64 clockAt2020() { return 1577836800LL; }

class AuthenticatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_nextByte = 0;
        g_draws = 0;
        zo_setAuthenticatorTestHooks(countingRandom, clockAt2020);
    }
    void TearDown() override { zo_setAuthenticatorTestHooks(nullptr, nullptr); }

    // An authenticator with credentials that has seen one challenge header.
    P *challenged(const char *user, const char *password, const char *header, bool isProxy = false)
    {
        if (user)
            auth.setUser(s(user));
        if (password)
            auth.setPassword(s(password));
        auth.detach();
        P *d = P::privateOf(auth);
        d->parseChallengeHeaders(headers({ { isProxy ? "Proxy-Authenticate" : "WWW-Authenticate", header } }),
                                 isProxy);
        return d;
    }

    ZAuthenticator auth;
};

// ---------------------------------------------------------------- public class

TEST_F(AuthenticatorTest, NullAuthenticatorReadsEmptyAndCompares)
{
    ZAuthenticator a;
    ZAuthenticator b;
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(P::privateOf(a), nullptr);
    EXPECT_TRUE(a.user().isEmpty());
    EXPECT_TRUE(a.password().isEmpty());
    EXPECT_TRUE(a.realm().isEmpty());
    EXPECT_FALSE(a.option(s("realm")).isValid());
    EXPECT_TRUE(a.options().isEmpty());
    EXPECT_TRUE(a == b);

    b.setUser(s("u"));
    EXPECT_FALSE(b.isNull());
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(b == a);
    EXPECT_TRUE(a != b);
}

TEST_F(AuthenticatorTest, EqualityFollowsCredentialsRealmMethodAndOptions)
{
    ZAuthenticator a;
    a.setUser(s("alice"));
    a.setPassword(s("secret"));
    a.setOption(s("k"), ZVariant(7));
    ZAuthenticator b(a);
    EXPECT_NE(P::privateOf(a), P::privateOf(b));
    EXPECT_TRUE(a == b);

    ZAuthenticator c(a);
    c.setPassword(s("other"));
    EXPECT_FALSE(a == c);
    ZAuthenticator e(a);
    e.setOption(s("k"), ZVariant(8));
    EXPECT_FALSE(a == e);
    ZAuthenticator f(a);
    P::privateOf(f)->method = P::BasicMethod;
    EXPECT_FALSE(a == f);
}

TEST_F(AuthenticatorTest, CopyTakesCredentialsButNotTheExchange)
{
    P *src = challenged("DOM\\alice", "pw", "Digest realm=\"r\", nonce=\"n\", qop=\"auth\"");
    src->authorizationValue("GET", "/");
    src->credentialsRejected = true;
    src->workstationName = s("WS");
    src->options.insert(s("extra"), ZVariant(s("x")));

    ZAuthenticator copy;
    copy.setUser(s("someone"));
    P *dst = P::privateOf(copy);
    const ZByteArray ownCnonce = dst->cnonce;
    copy = auth;
    EXPECT_EQ(P::privateOf(copy), dst) << "assignment keeps the target's record";
    EXPECT_EQ(str(dst->user), "DOM\\alice");
    EXPECT_EQ(str(dst->password), "pw");
    EXPECT_EQ(str(dst->realm), "r");
    EXPECT_EQ(dst->method, P::DigestMethod);
    EXPECT_EQ(str(dst->workstationName), "WS");
    EXPECT_EQ(dst->options, src->options);
    EXPECT_TRUE(copy == auth);
    // The exchange's own state stays the target's.
    EXPECT_EQ(dst->cnonce, ownCnonce);
    EXPECT_EQ(dst->nonceCounter, 0);
    EXPECT_FALSE(dst->credentialsRejected);
    EXPECT_EQ(dst->phase, P::Initial);
    EXPECT_TRUE(dst->challenge.isEmpty());
}

TEST_F(AuthenticatorTest, AssigningNullDropsOnlyAnIdleRecord)
{
    const struct { P::Phase phase; bool staysNull; } cases[] = {
        { P::Initial, true },
        { P::Finished, true }, // detach turns a finished attempt back to the start first
        { P::AwaitingChallenge, false },
        { P::Unsupported, false },
    };
    for (const auto &c : cases) {
        ZAuthenticator a;
        a.setUser(s("u"));
        P::privateOf(a)->phase = c.phase;
        a = ZAuthenticator();
        EXPECT_EQ(a.isNull(), c.staysNull) << "phase " << c.phase;
        if (!c.staysNull) {
            EXPECT_EQ(str(a.user()), "u");
            EXPECT_EQ(P::privateOf(a)->phase, c.phase);
        }
    }
}

TEST_F(AuthenticatorTest, EveryChangeAfterAFinishedAttemptStartsOver)
{
    const struct { const char *what; void (*change)(ZAuthenticator &); } changes[] = {
        { "setUser", [](ZAuthenticator &a) { a.setUser(s("v")); } },
        { "setPassword", [](ZAuthenticator &a) { a.setPassword(s("p")); } },
        { "setOption", [](ZAuthenticator &a) { a.setOption(s("o"), ZVariant(1)); } },
        { "detach", [](ZAuthenticator &a) { a.detach(); } },
    };
    for (const auto &c : changes) {
        ZAuthenticator a;
        a.setUser(s("u"));
        P::privateOf(a)->phase = P::Finished;
        c.change(a);
        EXPECT_EQ(P::privateOf(a)->phase, P::Initial) << c.what;
        P::privateOf(a)->phase = P::AwaitingChallenge;
        c.change(a);
        EXPECT_EQ(P::privateOf(a)->phase, P::AwaitingChallenge) << c.what;
    }
}

TEST_F(AuthenticatorTest, UserNameSplitsOnlyForNtlm)
{
    auth.setUser(s("DOM\\alice"));
    P *d = P::privateOf(auth);
    EXPECT_TRUE(d->domainName.isEmpty());
    EXPECT_TRUE(d->accountName.isEmpty());

    d->method = P::NtlmMethod;
    d->realm = s("r");
    auth.setUser(s("DOM\\alice"));
    EXPECT_EQ(str(d->domainName), "DOM");
    EXPECT_EQ(str(d->accountName), "alice");
    EXPECT_TRUE(d->realm.isEmpty());

    auth.setUser(s("bob@example.com"));
    EXPECT_TRUE(d->domainName.isEmpty());
    EXPECT_EQ(str(d->accountName), "bob@example.com");

    d->method = P::BasicMethod;
    d->domainName = s("stale");
    auth.setUser(s("X\\y"));
    EXPECT_TRUE(d->domainName.isEmpty());
}

// ---------------------------------------------------------------- choosing the method

TEST_F(AuthenticatorTest, ChoosesTheStrongestSupportedMethod)
{
    const struct {
        const char *name;
        Headers headers;
        bool isProxy;
        P::Method method;
        const char *realm;
        P::Phase phase;
    } cases[] = {
        { "basic then digest", headers({ { "WWW-Authenticate", "Basic realm=\"a\"" },
                                         { "WWW-Authenticate", "Digest realm=\"b\", nonce=\"n\"" } }),
          false, P::DigestMethod, "b", P::Initial },
        { "digest then basic", headers({ { "www-authenticate", "Digest realm=\"b\", nonce=\"n\"" },
                                         { "WWW-AUTHENTICATE", "Basic realm=\"a\"" } }),
          false, P::DigestMethod, "b", P::Initial },
        { "ntlm and basic", headers({ { "WWW-Authenticate", "Basic realm=\"a\"" },
                                      { "WWW-Authenticate", "NTLM" } }),
          false, P::NtlmMethod, "", P::Initial },
        { "first of one method", headers({ { "WWW-Authenticate", "Basic realm=\"one\"" },
                                           { "WWW-Authenticate", "Basic realm=\"two\"" } }),
          false, P::BasicMethod, "one", P::Initial },
        { "negotiate only", headers({ { "WWW-Authenticate", "Negotiate" } }),
          false, P::NoMethod, "", P::Unsupported },
        { "proxy header without proxy", headers({ { "Proxy-Authenticate", "Basic realm=\"p\"" } }),
          false, P::NoMethod, "", P::Unsupported },
        { "proxy header for proxy", headers({ { "pRoXy-AuThEnTiCaTe", "Basic realm=\"p\"" } }),
          true, P::BasicMethod, "p", P::Initial },
        { "server header for proxy", headers({ { "WWW-Authenticate", "Basic realm=\"s\"" } }),
          true, P::NoMethod, "", P::Unsupported },
        { "method word in any case", headers({ { "WWW-Authenticate", "dIgEsT realm=\"c\"" } }),
          false, P::DigestMethod, "c", P::Initial },
        // Only MD5 and MD5-sess can be answered: another algorithm is no offer at all.
        { "sha-256 only", headers({ { "WWW-Authenticate", "Digest realm=\"x\", nonce=\"n\", algorithm=SHA-256" } }),
          false, P::NoMethod, "", P::Unsupported },
        { "sha-256 then md5", headers({ { "WWW-Authenticate", "Digest realm=\"x\", algorithm=SHA-256" },
                                        { "WWW-Authenticate", "Digest realm=\"y\", algorithm=MD5" } }),
          false, P::DigestMethod, "y", P::Initial },
        { "sha-256 beside basic", headers({ { "WWW-Authenticate", "Digest realm=\"x\", algorithm=SHA-256" },
                                            { "WWW-Authenticate", "Basic realm=\"b\"" } }),
          false, P::BasicMethod, "b", P::Initial },
        { "md5-sess any case", headers({ { "WWW-Authenticate", "Digest realm=\"z\", algorithm=Md5-SeSs" } }),
          false, P::DigestMethod, "z", P::Initial },
    };
    for (const auto &c : cases) {
        ZAuthenticator a;
        a.setUser(s("user"));
        a.setPassword(s("pw"));
        P *d = P::privateOf(a);
        d->realm = s("old");
        d->parseChallengeHeaders(c.headers, c.isProxy);
        EXPECT_EQ(d->method, c.method) << c.name;
        EXPECT_EQ(str(a.realm()), c.realm) << c.name;
        EXPECT_EQ(d->phase, c.phase) << c.name;
        if (c.method == P::NoMethod) {
            EXPECT_TRUE(d->challenge.isEmpty()) << c.name;
        }
        if (c.method == P::BasicMethod || c.method == P::DigestMethod) {
            EXPECT_EQ(str(a.option(s("realm")).toString()), c.realm) << c.name;
        }
    }
}

TEST_F(AuthenticatorTest, ChallengeTextKeepsItsCaseAndLosesOuterSpace)
{
    P *d = challenged("u", "p", "Digest   Realm=\"MiXed\", nonce=\"AbC\"  ");
    EXPECT_EQ(str(d->challenge), "Realm=\"MiXed\", nonce=\"AbC\"");
}

TEST_F(AuthenticatorTest, EmptyCredentialsFinishAtOnce)
{
    const struct { const char *header; P::Phase phase; } cases[] = {
        { "Basic realm=\"r\"", P::Finished },
        { "Digest realm=\"r\", nonce=\"n\"", P::Finished },
        { "Digest realm=\"r\", nonce=\"n\", stale=TRUE", P::Finished },
        { "NTLM", P::Initial },
    };
    for (const auto &c : cases) {
        ZAuthenticator a;
        a.detach();
        P::privateOf(a)->parseChallengeHeaders(headers({ { "WWW-Authenticate", c.header } }), false);
        EXPECT_EQ(P::privateOf(a)->phase, c.phase) << c.header;
    }
}

TEST_F(AuthenticatorTest, StaleDigestStartsOver)
{
    auth.setUser(s("u"));
    P *d = P::privateOf(auth);
    d->phase = P::Finished;
    d->parseChallengeHeaders(headers({ { "WWW-Authenticate", "Digest realm=\"r\", nonce=\"n2\", stale=\"True\"" } }),
                             false);
    EXPECT_EQ(d->phase, P::Initial);
    d->phase = P::Finished;
    d->parseChallengeHeaders(headers({ { "WWW-Authenticate", "Digest realm=\"r\", nonce=\"n3\", stale=false" } }),
                             false);
    EXPECT_EQ(d->phase, P::Finished);
}

// ---------------------------------------------------------------- challenge parameters

TEST_F(AuthenticatorTest, ParsesChallengeParameters)
{
    typedef std::vector<std::pair<std::string, std::string>> Expected;
    const struct { const char *text; Expected expected; } cases[] = {
        { "realm=\"r\", nonce=\"n\"", { { "realm", "r" }, { "nonce", "n" } } },
        { "a=1,b=2", { { "a", "1" }, { "b", "2" } } },
        { "\r\n a=\"x, y\" , b=z", { { "a", "x, y" }, { "b", "z" } } },
        { "q=\"say \\\"hi\\\"\"", { { "q", "say \"hi\"" } } },
        { "q=\"a\\\\b\"", { { "q", "a\\b" } } },
        { "q=a\\,b", { { "q", "a,b" } } },
        { "q=ab\\", { { "q", "ab\\" } } },
        { "a=1, a=2", { { "a", "2" } } },
        { "a=\"\", b=c", { { "a", "" }, { "b", "c" } } },
        { "a=", {} },
        { "a=\"", {} },
        { "novalue", {} },
        { "a=\"unterminated", { { "a", "unterminated" } } },
        { "a=\"x\"junk, b=y", { { "a", "x" }, { "b", "y" } } },
        // qop must offer auth; the pieces are read without the blanks around them.
        { "qop=\"auth-int,auth\", n=1", { { "qop", "auth" }, { "n", "1" } } },
        { "qop=\"auth-int, auth\", n=1", { { "qop", "auth" }, { "n", "1" } } },
        { "qop=\" auth \", n=1", { { "qop", "auth" }, { "n", "1" } } },
        { "qop=\"auth-int\", n=1", {} },
        { "qop=\"authx\", n=1", {} },
        { "qop=\"\", n=1", { { "qop", "" }, { "n", "1" } } },
    };
    for (const auto &c : cases) {
        const ZHash<ZByteArray, ZByteArray> parsed = parseChallengeParameters(c.text);
        EXPECT_EQ(size_t(parsed.size()), c.expected.size()) << c.text;
        for (const auto &kv : c.expected) {
            EXPECT_TRUE(parsed.contains(ZByteArray(kv.first.c_str()))) << c.text << " key " << kv.first;
            EXPECT_EQ(str(parsed.value(ZByteArray(kv.first.c_str()))), kv.second) << c.text;
        }
    }
    EXPECT_TRUE(parseChallengeParameters("a=\"\"").value("a").isNull());
}

// ---------------------------------------------------------------- Basic and Digest answers

TEST_F(AuthenticatorTest, BasicAnswerIsLatin1Base64)
{
    P *d = challenged("Aladdin", "open sesame", "Basic realm=\"WallyWorld\"");
    EXPECT_EQ(str(d->authorizationValue("GET", "/")), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(d->phase, P::Finished);

    ZAuthenticator latin;
    latin.setUser(ZString::fromLatin1("j\xf6rg"));
    latin.setPassword(s("x"));
    P *l = P::privateOf(latin);
    l->method = P::BasicMethod;
    EXPECT_EQ(str(l->authorizationValue("GET", "/")), "Basic " + str(ZByteArray("j\xf6rg:x").toBase64()));
}

TEST_F(AuthenticatorTest, NoMethodAnswersNothing)
{
    P *d = challenged("u", "p", "Negotiate abc");
    EXPECT_TRUE(d->authorizationValue("GET", "/").isEmpty());
    EXPECT_EQ(d->phase, P::Finished);
}

TEST_F(AuthenticatorTest, DigestRfc2617Example)
{
    P *d = challenged("Mufasa", "Circle Of Life",
                      "Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
                      "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
                      "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"");
    d->cnonce = "0a4f113b";
    EXPECT_EQ(str(d->authorizationValue("GET", "/dir/index.html")),
              "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
              "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", uri=\"/dir/index.html\", "
              "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\", "
              "response=\"6629fae49393a05397450978507c4ef1\", qop=auth, nc=00000001, cnonce=\"0a4f113b\"");
    EXPECT_EQ(d->phase, P::Finished);
}

TEST_F(AuthenticatorTest, DigestRfc7616Md5ExampleAfterASha256Offer)
{
    // The server lists SHA-256 first; the MD5 offer, whose qop has a blank after the
    // comma, is the one answered.
    auth.setUser(s("Mufasa"));
    auth.setPassword(s("Circle of Life"));
    P *d = P::privateOf(auth);
    const char *opaque = "FQhe/qaU925kfnpjZOvfpazxyLHpEXxpSNs9ivYRePXPRGwiY0zIlTFLUwMFFDuBxjk";
    const std::string md5 = std::string("Digest realm=\"http-auth@example.org\", qop=\"auth, auth-int\", "
                                        "algorithm=MD5, nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", "
                                        "opaque=\"") + opaque + "\"";
    d->parseChallengeHeaders(
        headers({ { "WWW-Authenticate",
                    "Digest realm=\"http-auth@example.org\", qop=\"auth, auth-int\", algorithm=SHA-256, "
                    "nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", opaque=\"x\"" },
                  { "WWW-Authenticate", md5.c_str() } }),
        false);
    ASSERT_EQ(d->method, P::DigestMethod);
    d->cnonce = "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ";
    EXPECT_EQ(str(d->authorizationValue("GET", "/dir/index.html")),
              std::string("Digest username=\"Mufasa\", realm=\"http-auth@example.org\", "
                          "nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", uri=\"/dir/index.html\", "
                          "opaque=\"") + opaque + "\", response=\"8ca523f5e9506fed4657c9700eebdbec\", "
                          "algorithm=MD5, qop=auth, nc=00000001, "
                          "cnonce=\"f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ\"");
}

TEST_F(AuthenticatorTest, DigestResponseHashVariants)
{
    // Without qop: MD5(HA1:nonce:HA2). MD5-sess: HA1 keyed by its own hex, nonce and cnonce.
    const ZByteArray ha1 = ZCryptographicHash::hash("u:r:p", ZCryptographicHash::AlgorithmMd5).toHex();
    const ZByteArray ha2 = ZCryptographicHash::hash("GET:/x", ZCryptographicHash::AlgorithmMd5).toHex();
    ZByteArray plain = ha1;
    plain += ":n:";
    plain += ha2;
    EXPECT_EQ(str(digestResponseHash("", "u", "r", "p", "n", "00000001", "c", "", "GET", "/x")),
              str(ZCryptographicHash::hash(plain, ZCryptographicHash::AlgorithmMd5).toHex()));

    ZByteArray sess = ha1;
    sess += ":n:c";
    const ZByteArray sessHa1 = ZCryptographicHash::hash(sess, ZCryptographicHash::AlgorithmMd5).toHex();
    ZByteArray full = sessHa1;
    full += ":n:00000001:c:auth:";
    full += ha2;
    EXPECT_EQ(str(digestResponseHash("MD5-sess", "u", "r", "p", "n", "00000001", "c", "auth", "GET", "/x")),
              str(ZCryptographicHash::hash(full, ZCryptographicHash::AlgorithmMd5).toHex()));
}

TEST_F(AuthenticatorTest, DigestWithoutQopOmitsCounterAndClientNonce)
{
    P *d = challenged("u", "p", "Digest realm=\"r\", nonce=\"n\"");
    const ZByteArray value = d->authorizationValue("GET", "/x");
    EXPECT_EQ(str(value), "Digest username=\"u\", realm=\"r\", nonce=\"n\", uri=\"/x\", response=\""
                              + str(digestResponseHash("", "u", "r", "p", "n", "00000001", d->cnonce, "", "GET", "/x"))
                              + "\"");
}

TEST_F(AuthenticatorTest, DigestQopWithoutAuthLosesEveryParameter)
{
    P *d = challenged("u", "p", "Digest realm=\"r\", nonce=\"n\", qop=\"auth-int\"");
    EXPECT_EQ(d->method, P::DigestMethod);
    EXPECT_TRUE(d->realm.isEmpty());
    EXPECT_EQ(str(d->authorizationValue("GET", "/")),
              "Digest username=\"u\", realm=\"\", nonce=\"\", uri=\"/\", response=\""
                  + str(digestResponseHash("", "u", "", "p", "", "", "", "", "GET", "/")) + "\"");
}

TEST_F(AuthenticatorTest, DigestCountsResponsesWithOneClientNonce)
{
    P *d = challenged("u", "p", "Digest realm=\"r\", nonce=\"n\", qop=auth");
    const ZByteArray cnonce = d->cnonce;
    const std::string first = str(d->authorizationValue("GET", "/"));
    const std::string second = str(d->authorizationValue("GET", "/"));
    EXPECT_NE(first.find("nc=00000001, cnonce=\"" + str(cnonce) + "\""), std::string::npos) << first;
    EXPECT_NE(second.find("nc=00000002, cnonce=\"" + str(cnonce) + "\""), std::string::npos) << second;
    d->nonceCounter = 0x1a;
    EXPECT_NE(str(d->authorizationValue("GET", "/")).find("nc=0000001b"), std::string::npos);
}

TEST_F(AuthenticatorTest, ClientNonceIsSixteenFreshRandomBytes)
{
    zo_setAuthenticatorTestHooks(nullptr, nullptr);
    ZAuthenticator a;
    ZAuthenticator b;
    a.detach();
    b.detach();
    const ZByteArray na = P::privateOf(a)->cnonce;
    EXPECT_EQ(na.size(), 32);
    EXPECT_EQ(ZByteArray::fromHex(na).toHex(), na) << "lower-case hexadecimal";
    EXPECT_NE(na, P::privateOf(b)->cnonce);

    // The bytes are the generator's, not a digest of a few small numbers.
    zo_setAuthenticatorTestHooks(countingRandom, clockAt2020);
    g_nextByte = 0x10;
    ZAuthenticator c;
    c.detach();
    EXPECT_EQ(str(P::privateOf(c)->cnonce), "101112131415161718191a1b1c1d1e1f");
}

TEST_F(AuthenticatorTest, DigestValuesAreEscapedInsideQuotes)
{
    // A quote in a name or echoed value must not close the value or add a parameter.
    P *d = challenged("evil\", response=\"0", "p",
                      "Digest realm=\"r\\\"x\\\\\", nonce=\"n\\\"1\", opaque=\"o\\\\\", qop=auth");
    EXPECT_EQ(str(d->realm), "r\"x\\");
    const ZByteArray value = d->authorizationValue("GET", "/a\"b");
    ASSERT_TRUE(value.startsWith("Digest "));
    const ZHash<ZByteArray, ZByteArray> echoed = parseChallengeParameters(value.mid(7));
    EXPECT_EQ(echoed.size(), 9);
    EXPECT_EQ(str(echoed.value("username")), "evil\", response=\"0");
    EXPECT_EQ(str(echoed.value("realm")), "r\"x\\");
    EXPECT_EQ(str(echoed.value("nonce")), "n\"1");
    EXPECT_EQ(str(echoed.value("opaque")), "o\\");
    EXPECT_EQ(str(echoed.value("uri")), "/a\"b");
    // The hash covers the values themselves, not their escaped forms.
    EXPECT_EQ(str(echoed.value("response")),
              str(digestResponseHash("", "evil\", response=\"0", "r\"x\\", "p", "n\"1", "00000001", d->cnonce,
                                     "auth", "GET", "/a\"b")));
}

// ---------------------------------------------------------------- NTLM

// Reads security buffers out of a built authenticate message.
struct Type3
{
    explicit Type3(const ZByteArray &m) : message(m) {}
    zuint32 u32(int at) const
    {
        const unsigned char *p = reinterpret_cast<const unsigned char *>(message.constData()) + at;
        return zuint32(p[0]) | zuint32(p[1]) << 8 | zuint32(p[2]) << 16 | zuint32(p[3]) << 24;
    }
    int len(int field) const { return int(u32(field) & 0xFFFF); }
    int maxLen(int field) const { return int(u32(field) >> 16); }
    int offset(int field) const { return int(u32(field + 4)); }
    ZByteArray bytes(int field) const { return message.mid(offset(field), len(field)); }
    ZString utf16(int field) const
    {
        const ZByteArray b = bytes(field);
        ZString out;
        for (int i = 0; i + 1 < b.size(); i += 2)
            out += ZChar(ushort(uchar(b[i]) | uchar(b[i + 1]) << 8));
        return out;
    }
    enum { Lm = 12, Nt = 20, Domain = 28, User = 36, Workstation = 44, SessionKey = 52 };
    ZByteArray message;
};

// A challenge message: server challenge 0123456789abcdef, the given flags, target name
// (UTF-16LE) and target information.
ZByteArray challengeMessage(zuint32 flags, const ZString &targetName, const ZByteArray &targetInfo)
{
    ZByteArray name;
    for (int i = 0; i < targetName.size(); ++i) {
        name += char(targetName.at(i).unicode() & 0xFF);
        name += char(targetName.at(i).unicode() >> 8);
    }
    ZByteArray m("NTLMSSP", 8);
    const auto le = [&m](zuint64 v, int n) {
        for (int i = 0; i < n; ++i)
            m += char((v >> (8 * i)) & 0xFF);
    };
    le(2, 4);
    le(name.size(), 2);
    le(name.size(), 2);
    le(48, 4);
    le(flags, 4);
    m += hex("0123456789abcdef");
    le(0, 8);
    le(targetInfo.size(), 2);
    le(targetInfo.size(), 2);
    le(48 + name.size(), 4);
    m += name;
    m += targetInfo;
    return m;
}

// The challenge of the published NTLMv2 example: target name "Server", target information
// with the NetBIOS domain "Domain" and computer "Server".
ZByteArray exampleChallengeBytes()
{
    return hex("4e544c4d53535000" "02000000" "0c000c0038000000" "33828ae2" "0123456789abcdef"
               "0000000000000000" "2400240044000000" "060070170000000f" "530065007200760065007200"
               "02000c0044006f006d00610069006e00" "01000c00530065007200760065007200" "00000000");
}

TEST_F(AuthenticatorTest, NtlmNegotiateMessage)
{
    EXPECT_EQ(str(zBuildNtlmNegotiate().toHex()),
              "4e544c4d53535000" "01000000" "05820800" "0000000000000000" "0000000000000000");
    P *d = challenged("DOM\\alice", "pw", "NTLM");
    EXPECT_EQ(d->method, P::NtlmMethod);
    EXPECT_EQ(str(d->domainName), "DOM");
    EXPECT_EQ(str(d->authorizationValue("GET", "/")), "NTLM " + str(zBuildNtlmNegotiate().toBase64()));
    EXPECT_EQ(d->phase, P::AwaitingChallenge);

    ZAuthenticator anonymous;
    anonymous.detach();
    P::privateOf(anonymous)->parseChallengeHeaders(headers({ { "WWW-Authenticate", "NTLM" } }), false);
    P::privateOf(anonymous)->authorizationValue("GET", "/");
    EXPECT_EQ(P::privateOf(anonymous)->phase, P::Finished);
}

TEST_F(AuthenticatorTest, NtlmV2PublishedExample)
{
    zo_setAuthenticatorTestHooks(fixedAaRandom, clockAtFileTimeZero);
    const ZByteArray challenge = exampleChallengeBytes();
    ASSERT_EQ(challenge.size(), 104);
    P *d = challenged("Domain\\User", "Password",
                      ("NTLM " + str(challenge.toBase64())).c_str());
    d->workstationName = s("COMPUTER");
    ASSERT_EQ(d->method, P::NtlmMethod);
    EXPECT_EQ(str(zNtlmV2Hash(s("User"), s("Domain"), s("Password")).toHex()), "0c868a403bfd7a93a3001ef22ef02e3f");

    const ZByteArray value = d->authorizationValue("GET", "/");
    EXPECT_EQ(d->phase, P::Finished);
    ASSERT_TRUE(value.startsWith("NTLM "));
    const Type3 m(ZByteArray::fromBase64(value.mid(5)));
    ASSERT_GE(m.message.size(), 64);
    EXPECT_EQ(str(m.message.left(12).toHex()), "4e544c4d5353500003000000");
    EXPECT_EQ(m.u32(60), 0x00888201u) << "base flags with the server's NTLM2 and always-sign";
    EXPECT_EQ(str(m.utf16(Type3::Domain)), "Domain");
    EXPECT_EQ(str(m.utf16(Type3::User)), "User");
    EXPECT_EQ(str(m.utf16(Type3::Workstation)), "COMPUTER");
    EXPECT_EQ(m.offset(Type3::Domain), 64);
    EXPECT_EQ(m.offset(Type3::User), 64 + 12);
    EXPECT_EQ(m.offset(Type3::Workstation), 64 + 12 + 8);
    EXPECT_EQ(m.u32(Type3::SessionKey), 0u);
    EXPECT_EQ(m.u32(Type3::SessionKey + 4), 0u);
    EXPECT_EQ(m.len(Type3::Lm), 0) << "no LM response beside target information";
    for (int field : { int(Type3::Lm), int(Type3::Nt), int(Type3::Domain), int(Type3::User) })
        EXPECT_EQ(m.len(field), m.maxLen(field));

    const ZByteArray nt = m.bytes(Type3::Nt);
    ASSERT_EQ(nt.size(), 16 + 28 + 36 + 4);
    EXPECT_EQ(m.offset(Type3::Nt) + nt.size(), m.message.size());
    EXPECT_EQ(str(nt.left(16).toHex()), "68cd0ab851e51c96aabc927bebef6a1c");
    EXPECT_EQ(str(nt.mid(16).toHex()),
              "0101000000000000" "0000000000000000" "aaaaaaaaaaaaaaaa" "00000000"
              "02000c0044006f006d00610069006e0001000c005300650072007600650072000000000000000000");
}

TEST_F(AuthenticatorTest, NtlmLmV2ResponseWithoutTargetInformation)
{
    zo_setAuthenticatorTestHooks(fixedAaRandom, clockAtFileTimeZero);
    P *d = challenged("Domain\\User", "Password", "NTLM");
    const ZByteArray message = challengeMessage(0x00088201, s("Server"), ZByteArray());
    const Type3 m(zBuildNtlmAuthenticate(d, message));
    EXPECT_EQ(str(m.bytes(Type3::Lm).toHex()), "86c35097ac9cec102554764a57cccc19aaaaaaaaaaaaaaaa");
    EXPECT_EQ(m.len(Type3::Nt), 48);
    EXPECT_EQ(m.offset(Type3::Nt), m.offset(Type3::Lm) + 24);
}

TEST_F(AuthenticatorTest, NtlmDomainFieldFollowsTheUserName)
{
    const struct { const char *user; const char *domain; const char *account; } cases[] = {
        { "DOM\\alice", "DOM", "alice" },
        { "bob@example.com", "", "bob@example.com" },
        { "carol", "Server", "carol" },
    };
    for (const auto &c : cases) {
        ZAuthenticator a;
        a.setUser(s(c.user));
        a.setPassword(s("pw"));
        P *d = P::privateOf(a);
        d->parseChallengeHeaders(headers({ { "WWW-Authenticate", "NTLM" } }), false);
        const Type3 m(zBuildNtlmAuthenticate(d, challengeMessage(1, s("Server"), ZByteArray())));
        EXPECT_EQ(str(m.utf16(Type3::Domain)), c.domain) << c.user;
        EXPECT_EQ(str(m.utf16(Type3::User)), c.account) << c.user;
        EXPECT_EQ(m.offset(Type3::User), 64 + m.len(Type3::Domain)) << c.user;
    }
}

TEST_F(AuthenticatorTest, NtlmClientChallengeIsFreshForEveryExchange)
{
    P *d = challenged("u", "p", "NTLM");
    const ZByteArray message = challengeMessage(1, s("S"), ZByteArray());
    const int before = g_draws;
    const Type3 first(zBuildNtlmAuthenticate(d, message));
    const Type3 second(zBuildNtlmAuthenticate(d, message));
    EXPECT_EQ(g_draws, before + 2);
    // The blob's client challenge (offset 16) and the LMv2 tail carry the same draw.
    const ZByteArray c1 = first.bytes(Type3::Nt).mid(16 + 16, 8);
    const ZByteArray c2 = second.bytes(Type3::Nt).mid(16 + 16, 8);
    EXPECT_EQ(c1.size(), 8);
    EXPECT_NE(c1, c2);
    EXPECT_EQ(first.bytes(Type3::Lm).mid(16), c1);
    EXPECT_EQ(second.bytes(Type3::Lm).mid(16), c2);
    EXPECT_NE(c1, d->cnonce.right(8)) << "not taken from the client nonce";
}

TEST_F(AuthenticatorTest, NtlmTimestampComesFromAWellFormedPairOnly)
{
    // Pairs are a 16-bit identifier and length, then the value; 7 is the timestamp.
    const char *const stamp = "0090d336b734c301";
    const char *const clock = "0000056936c0d501"; // the hook's 2020-01-01 in 100 ns since 1601
    const struct { const char *name; std::string info; const char *expected; } cases[] = {
        { "first", std::string("07000800") + stamp + "00000000", stamp },
        { "after another pair", std::string("010002004100") + "07000800" + stamp + "00000000", stamp },
        { "length four", "0700040001020304" "00000000", clock },
        { "length sixteen", "07001000" "00112233445566778899aabbccddeeff" "00000000", clock },
        { "value past the end", "0700080001020304", clock },
        { "after the end pair", std::string("00000000") + "07000800" + stamp, clock },
        { "skipped length past the end", std::string("0100ff00") + "07000800" + stamp, clock },
        { "half a pair", "0700", clock },
        { "no timestamp", "020002004100" "00000000", clock },
    };
    for (const auto &c : cases) {
        const ZByteArray info = hex(c.info.c_str());
        ASSERT_EQ(size_t(info.size()) * 2, c.info.size()) << c.name;
        P *d = challenged("u", "p", "NTLM");
        const Type3 m(zBuildNtlmAuthenticate(d, challengeMessage(1, s("S"), info)));
        const ZByteArray nt = m.bytes(Type3::Nt);
        ASSERT_EQ(nt.size(), 16 + 28 + info.size() + 4) << c.name;
        EXPECT_EQ(str(nt.mid(16 + 8, 8).toHex()), c.expected) << c.name;
        EXPECT_EQ(nt.mid(16 + 28, info.size()), info) << c.name;
    }
}

TEST_F(AuthenticatorTest, NtlmOemStringsKeepBuffersTrue)
{
    // Without the Unicode flag the strings are Latin-1 and odd lengths leave zero gaps.
    P *d = challenged("DOMAIN\\abc", "pw", "NTLM");
    d->workstationName = s("W");
    const Type3 m(zBuildNtlmAuthenticate(d, challengeMessage(0, s("S"), ZByteArray())));
    EXPECT_EQ(m.u32(60), 0x00800203u);
    EXPECT_EQ(str(m.bytes(Type3::Domain)), "DOMAIN");
    EXPECT_EQ(str(m.bytes(Type3::User)), "abc");
    EXPECT_EQ(str(m.bytes(Type3::Workstation)), "W");
    int end = 64;
    for (int field : { int(Type3::Domain), int(Type3::User), int(Type3::Workstation), int(Type3::Lm),
                       int(Type3::Nt) }) {
        EXPECT_EQ(m.offset(field) % 2, 0);
        EXPECT_GE(m.offset(field), end);
        end = m.offset(field) + m.len(field);
    }
    EXPECT_EQ(end, m.message.size());
    EXPECT_EQ(m.message.at(m.offset(Type3::User) - 1), 'N') << "domain ends right before the user";
    EXPECT_EQ(m.message.at(m.offset(Type3::Workstation) - 1), '\0') << "gap after the odd user";
}

TEST_F(AuthenticatorTest, NtlmRefusesHostileChallenges)
{
    const ZByteArray good = challengeMessage(1, s("Server"), hex("0100020041000000"));
    const auto patched = [&good](int at, const char *bytesHex) {
        ZByteArray m = good;
        m.replace(at, ZByteArray::fromHex(bytesHex).size(), ZByteArray::fromHex(bytesHex));
        return m;
    };
    const struct { const char *name; ZByteArray message; } cases[] = {
        { "empty", ZByteArray() },
        { "47 bytes", good.left(47) },
        { "signature", patched(0, "4e544c4d53535001") },
        { "type 3", patched(8, "03000000") },
        { "target name past the end", patched(12, "ff00ff00") },
        { "target name offset past the end", patched(16, "f0ffffff") },
        { "target information past the end", patched(40, "2000") },
        { "target information offset wraps", patched(44, "fcffffff") },
        { "truncated payload", good.left(good.size() - 1) },
        // The NT response would need a longer length field than the message has.
        { "oversized target information", challengeMessage(1, s("S"), ZByteArray(0xFFF0, '\x01')) },
    };
    ZNtlmPhase2Block parsed;
    ASSERT_TRUE(zParseNtlmChallenge(good, parsed));
    for (const auto &c : cases) {
        P *d = challenged("u", "p", ("NTLM " + str(c.message.toBase64())).c_str());
        EXPECT_TRUE(zBuildNtlmAuthenticate(d, c.message).isEmpty()) << c.name;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(str(d->authorizationValue("GET", "/")), "NTLM ") << c.name;
            EXPECT_EQ(d->phase, P::Finished) << c.name;
        }
    }
    P *d = challenged("u", "p", "NTLM !!not base64!!");
    EXPECT_EQ(str(d->authorizationValue("GET", "/")), "NTLM ");
}

TEST_F(AuthenticatorTest, NtlmChallengeFields)
{
    ZNtlmPhase2Block fresh;
    EXPECT_EQ(fresh.magic[0], 0);
    EXPECT_EQ(fresh.type, 0xFFFFFFFFu);

    ZNtlmPhase2Block block;
    ASSERT_TRUE(zParseNtlmChallenge(exampleChallengeBytes(), block));
    EXPECT_EQ(block.flags, 0xe28a8233u);
    EXPECT_EQ(str(block.targetNameStr), "Server");
    EXPECT_EQ(block.targetInfoBuff.size(), 36);
    EXPECT_EQ(str(ZByteArray(reinterpret_cast<const char *>(block.challenge), 8).toHex()), "0123456789abcdef");

    // An odd target-name length drops the last byte.
    ZByteArray odd = challengeMessage(1, s("AB"), ZByteArray());
    odd[12] = 3;
    ZNtlmPhase2Block oddBlock;
    ASSERT_TRUE(zParseNtlmChallenge(odd, oddBlock));
    EXPECT_EQ(str(oddBlock.targetNameStr), "A");
}

} // namespace
