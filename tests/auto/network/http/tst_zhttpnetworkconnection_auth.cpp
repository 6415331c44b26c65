// 401 and 407 answers handled by the HTTP connection: Basic and Digest rounds with
// credentials from the user or the URL, refusals, proxies, unknown or unanswerable
// challenges, NTLM. The peers check Digest and NTLM answers with OpenSSL, and lighttpd its
// own realms.

#include "httpconnectionfixture.h"

#include "fixtures/httpfixtures.h"

#include "network/access/zhttpnetworkconnection_p.h"
#include "network/access/zhttpnetworkconnectionchannel_p.h"
#include "network/kernel/zauthenticator.h"
#include "network/kernel/zauthenticator_p.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/provider.h>

#include <map>
#include <vector>

using namespace HttpPeer;

namespace {

std::string base64(const std::string &in)
{
    std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(&out[0]),
                                  reinterpret_cast<const unsigned char *>(in.data()), int(in.size()));
    out.resize(size_t(n));
    return out;
}

std::string md5Hex(const std::string &in)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(in.data(), in.size(), digest, &len, EVP_md5(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// The parameters of a "Digest a=b, c="d"" value.
std::map<std::string, std::string> digestParameters(std::string v)
{
    std::map<std::string, std::string> out;
    if (v.compare(0, 7, "Digest ") != 0)
        return out;
    size_t i = 7;
    while (i < v.size()) {
        while (i < v.size() && (v[i] == ' ' || v[i] == ','))
            ++i;
        const size_t eq = v.find('=', i);
        if (eq == std::string::npos)
            break;
        const std::string key = v.substr(i, eq - i);
        std::string value;
        i = eq + 1;
        if (i < v.size() && v[i] == '"') {
            const size_t close = v.find('"', i + 1);
            value = v.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const size_t comma = v.find(',', i);
            value = v.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
            i = comma == std::string::npos ? v.size() : comma;
        }
        out[key] = value;
    }
    return out;
}

const char kRealm[] = "zo test";
const char kNonce[] = "dcd98b7102dd2f0e8b11d0f600bfb0c093";

// True when the Authorization value answers the Digest challenge for user "user",
// password "secret" with qop auth, as RFC 2617 computes it.
bool validDigest(const Seen &s)
{
    std::map<std::string, std::string> p = digestParameters(s.field("Authorization"));
    if (p["username"] != "user" || p["realm"] != kRealm || p["nonce"] != kNonce || p["qop"] != "auth")
        return false;
    const std::string ha1 = md5Hex(std::string("user:") + kRealm + ":secret");
    const std::string ha2 = md5Hex(s.method() + ":" + p["uri"]);
    const std::string expected = md5Hex(ha1 + ":" + kNonce + ":" + p["nc"] + ":" + p["cnonce"] + ":auth:" + ha2);
    return p["uri"] == s.target() && p["response"] == expected;
}

std::string unauthorized(const std::vector<std::string> &challenges, int status = 401)
{
    std::string head = status == 401 ? "HTTP/1.1 401 Unauthorized\r\n" : "HTTP/1.1 407 Proxy Authentication Required\r\n";
    const char *field = status == 401 ? "WWW-Authenticate: " : "Proxy-Authenticate: ";
    for (const std::string &c : challenges)
        head += field + c + "\r\n";
    return head + "Content-Length: 6\r\n\r\ndenied";
}

// Answers 200 with the request's Authorization field once check() accepts it.
Script guarded(std::vector<std::string> challenges, std::function<bool(const Seen &)> check, int status = 401)
{
    return [challenges, check, status](const Seen &s) {
        Answer a;
        a.bytes = check(s) ? ok("welcome") : unauthorized(challenges, status);
        return a;
    };
}

bool basicUserSecret(const Seen &s)
{
    return s.field("Authorization") == "Basic " + base64("user:secret");
}

class HttpAuthTest : public HttpConnectionTest
{
protected:
    // Supplies user and password on authenticationRequired until told they were refused;
    // counts the calls and whether the authenticator came back marked as refused.
    void supply(ZHttpNetworkReply *reply, const char *user, const char *password)
    {
        ZObject::connect(reply, &ZHttpNetworkReply::authenticationRequired,
                         [this, user, password](const ZHttpNetworkRequest &, ZAuthenticator *auth) {
                             ++asked;
                             const bool rejected = ZAuthenticatorPrivate::privateOf(*auth)->credentialsRejected;
                             rejectedSeen.push_back(rejected);
                             // A user told that the credentials were refused gives up.
                             if (user && !rejected) {
                                 auth->setUser(ZLatin1String(user));
                                 auth->setPassword(ZLatin1String(password));
                             }
                         });
    }
    int asked = 0;
    std::vector<bool> rejectedSeen;
};

} // namespace

TEST_F(HttpAuthTest, BasicCredentialsFromTheUserGoAgainOnTheSameConnectionAndSpread)
{
    ScriptedPeer peer(guarded({ "Basic realm=\"zo test\"" }, basicUserSecret));
    ZHttpNetworkConnection connection(ZLatin1String("127.0.0.1"), zuint16(peer.port));
    std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(get(peer.port, "/private")));
    ReplyWatch w(reply.get());
    bool headerOf401 = false;
    ZObject::connect(reply.get(), &ZHttpNetworkReply::headerChanged,
                     [&] { headerOf401 = headerOf401 || reply->statusCode() == 401; });
    supply(reply.get(), "user", "secret");
    ASSERT_TRUE(spinUntil([&] { return w.done(); }));
    ASSERT_TRUE(w.finished) << w.text;
    EXPECT_EQ("welcome", w.body);
    EXPECT_EQ(1, asked);
    EXPECT_FALSE(headerOf401);
    EXPECT_EQ(2, peer.requestCount());
    EXPECT_EQ(1, peer.connections.load());
    // The other channels know the credentials for their next request.
    const ZHttpNetworkConnectionChannel *channels = connection.channels();
    for (int i = 0; i < connection.channelCount(); ++i) {
        EXPECT_EQ(ZString(ZLatin1String("user")), channels[i].serverAuth.user()) << i;
        EXPECT_EQ(ZString(ZLatin1String("secret")), channels[i].serverAuth.password()) << i;
    }
}

TEST_F(HttpAuthTest, RefusedCredentialsAskAgainMarkedThenFail)
{
    ScriptedPeer peer(guarded({ "Basic realm=\"zo test\"" }, basicUserSecret));
    ZHttpNetworkConnection connection(ZLatin1String("127.0.0.1"), zuint16(peer.port));
    std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(get(peer.port, "/private")));
    ReplyWatch w(reply.get());
    supply(reply.get(), "user", "wrong");
    ASSERT_TRUE(spinUntil([&] { return w.done(); }));
    EXPECT_FALSE(w.finished);
    EXPECT_EQ(ZNetworkReply::AuthenticationRequiredError, w.code);
    EXPECT_EQ("Host requires authentication", w.text);
    // Asked first unmarked, then with the refusal marked; leaving it unchanged gives up.
    ASSERT_EQ(2, asked);
    EXPECT_FALSE(rejectedSeen[0]);
    EXPECT_TRUE(rejectedSeen[1]);
    EXPECT_EQ(2, peer.requestCount());
    EXPECT_EQ(401, reply->statusCode());
}

// Challenges that end the round without a resend.
struct GiveUpCase
{
    const char *name;
    std::vector<std::string> challenges;
    int status;
    bool supplyCredentials;
    bool sendCredentials;
    ZNetworkReply::NetworkError code;
    const char *text;
    int expectAsked;
};

class HttpAuthGiveUpTest : public HttpAuthTest, public ::testing::WithParamInterface<GiveUpCase>
{
};

TEST_P(HttpAuthGiveUpTest, FailsAfterOneRequest)
{
    const GiveUpCase c = GetParam();
    ScriptedPeer peer(guarded(c.challenges, basicUserSecret, c.status));
    ZHttpNetworkConnection connection(ZLatin1String("127.0.0.1"), zuint16(peer.port));
    ZHttpNetworkRequest request = get(peer.port, "/private");
    request.setSendCredentials(c.sendCredentials);
    std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(request));
    ReplyWatch w(reply.get());
    bool headerSeen = false;
    ZObject::connect(reply.get(), &ZHttpNetworkReply::headerChanged, [&] { headerSeen = true; });
    supply(reply.get(), c.supplyCredentials ? "user" : nullptr, "secret");
    ASSERT_TRUE(spinUntil([&] { return w.done(); }));
    EXPECT_EQ(1, w.errors);
    EXPECT_FALSE(w.finished);
    EXPECT_EQ(c.code, w.code);
    EXPECT_EQ(c.text, w.text);
    EXPECT_EQ(c.expectAsked, asked);
    // The 401 or 407 answer is made visible to the reader.
    EXPECT_TRUE(headerSeen);
    EXPECT_EQ(c.status, reply->statusCode());
    for (int i = 0; i < 10; ++i)
        ZCoreApplication::processEvents();
    EXPECT_EQ(1, peer.requestCount());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpAuthGiveUpTest,
    ::testing::Values(
        GiveUpCase{ "NoCredentials", { "Basic realm=\"zo test\"" }, 401, false, true,
                    ZNetworkReply::AuthenticationRequiredError, "Host requires authentication", 1 },
        GiveUpCase{ "CredentialsNotToBeSent", { "Basic realm=\"zo test\"" }, 401, true, false,
                    ZNetworkReply::AuthenticationRequiredError, "Host requires authentication", 1 },
        GiveUpCase{ "UnknownMethod", { "Negotiate" }, 401, true, true, ZNetworkReply::AuthenticationRequiredError,
                    "Host requires authentication", 0 },
        GiveUpCase{ "DigestSha256Only", { "Digest realm=\"zo test\", nonce=\"abc\", qop=\"auth\", algorithm=SHA-256" },
                    401, true, true, ZNetworkReply::AuthenticationRequiredError, "Host requires authentication", 0 },
        GiveUpCase{ "ProxyBasic", { "Basic realm=\"proxy\"" }, 407, true, true,
                    ZNetworkReply::ProxyAuthenticationRequiredError, "Proxy requires authentication", 0 }),
    [](const ::testing::TestParamInfo<GiveUpCase> &info) { return std::string(info.param.name); });

TEST_F(HttpAuthTest, DigestWithQopAuthIsAnsweredAndMd5IsPickedWhenOffered)
{
    const std::string digestMd5 =
        std::string("Digest realm=\"") + kRealm + "\", nonce=\"" + kNonce + "\", qop=\"auth\", algorithm=MD5";
    const std::string digestSha =
        std::string("Digest realm=\"") + kRealm + "\", nonce=\"" + kNonce + "\", qop=\"auth\", algorithm=SHA-256";
    for (const std::vector<std::string> &offer :
         { std::vector<std::string>{ digestMd5 }, std::vector<std::string>{ digestSha, digestMd5 } }) {
        SCOPED_TRACE(offer.size());
        asked = 0;
        ScriptedPeer peer(guarded(offer, validDigest));
        ZHttpNetworkConnection connection(ZLatin1String("127.0.0.1"), zuint16(peer.port));
        std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(get(peer.port, "/dir/page?x=1")));
        ReplyWatch w(reply.get());
        supply(reply.get(), "user", "secret");
        ASSERT_TRUE(spinUntil([&] { return w.done(); }));
        EXPECT_TRUE(w.finished) << w.text;
        EXPECT_EQ("welcome", w.body);
        EXPECT_EQ(1, asked);
        EXPECT_EQ(2, peer.requestCount());
    }
}

TEST_F(HttpAuthTest, CredentialsFromTheUrlAreUsedWithoutAskingAndLeaveTheRequestLine)
{
    ScriptedPeer peer(guarded({ "Basic realm=\"zo test\"" }, basicUserSecret));
    ZHttpNetworkConnection connection(ZLatin1String("127.0.0.1"), zuint16(peer.port));
    ZHttpNetworkRequest request(
        ZUrl(ZString::fromLatin1("http://user:secret@127.0.0.1:%1/private").arg(peer.port)), ZHttpNetworkRequest::Get);
    std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(request));
    ReplyWatch w(reply.get());
    int cached = 0;
    ZObject::connect(reply.get(), &ZHttpNetworkReply::cacheCredentials,
                     [&](const ZHttpNetworkRequest &, ZAuthenticator *) { ++cached; });
    supply(reply.get(), nullptr, nullptr);
    ASSERT_TRUE(spinUntil([&] { return w.done(); }));
    EXPECT_TRUE(w.finished) << w.text;
    EXPECT_EQ(0, asked);
    EXPECT_EQ(1, cached) << peer.seen().size() << peer.seen()[0].head << "\n\n" << peer.seen().back().head;
    for (const Seen &s : peer.seen()) {
        EXPECT_EQ("/private", s.target()) << s.head;
        EXPECT_EQ(std::string::npos, s.head.find("secret"));
    }
}

// Basic and Digest against a real server; credentials come from authenticationRequired.
struct RealmCase
{
    const char *name;
    const char *path;
    bool supply;
    bool expectOk;
};

class HttpAuthRealmTest : public HttpAuthTest, public ::testing::WithParamInterface<RealmCase>
{
};

TEST_P(HttpAuthRealmTest, LighttpdRealms)
{
    const RealmCase c = GetParam();
    ZoTest::LighttpdServer server(ZoTest::LighttpdServer::Options{ false, false });
    ASSERT_TRUE(server.start()) << server.errorString();
    ZHttpNetworkConnection connection(ZLatin1String("127.0.0.1"), server.port());
    std::unique_ptr<ZHttpNetworkReply> reply(
        connection.sendRequest(get(server.port(), std::string(c.path) + "index.txt")));
    ReplyWatch w(reply.get());
    supply(reply.get(), c.supply ? ZoTest::LighttpdServer::UserName : nullptr, ZoTest::LighttpdServer::Password);
    ASSERT_TRUE(spinUntil([&] { return w.done(); }));
    if (c.expectOk) {
        EXPECT_TRUE(w.finished) << w.text;
        EXPECT_EQ(200, reply->statusCode());
        EXPECT_EQ(server.contentOf(std::string(c.path) + "index.txt"), w.body);
        EXPECT_EQ(1, asked);
    } else {
        // Refused, or a challenge no answer can be computed for: the 401 is the result.
        EXPECT_EQ(ZNetworkReply::AuthenticationRequiredError, w.code);
        EXPECT_EQ("Host requires authentication", w.text);
        EXPECT_EQ(401, reply->statusCode());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpAuthRealmTest,
    ::testing::Values(RealmCase{ "Basic", "/auth/basic/", true, true },
                      RealmCase{ "DigestMd5", "/auth/digest-md5/", true, true },
                      RealmCase{ "DigestBothPicksMd5", "/auth/digest-both/", true, true },
                      RealmCase{ "DigestSha256Only", "/auth/digest-sha256/", true, false },
                      RealmCase{ "Refused", "/auth/basic/", false, false }),
    [](const ::testing::TestParamInfo<RealmCase> &info) { return std::string(info.param.name); });

namespace {

std::string unbase64(const std::string &in)
{
    std::string out(in.size(), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(&out[0]),
                                  reinterpret_cast<const unsigned char *>(in.data()), int(in.size()));
    if (n < 0)
        return std::string();
    size_t pad = 0;
    while (pad < in.size() && in[in.size() - 1 - pad] == '=')
        ++pad;
    out.resize(size_t(n) - pad);
    return out;
}

std::string utf16le(const std::string &ascii)
{
    std::string out;
    for (char ch : ascii) {
        out += ch;
        out += '\0';
    }
    return out;
}

std::string hmacMd5(const std::string &key, const std::string &data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_md5(), key.data(), int(key.size()), reinterpret_cast<const unsigned char *>(data.data()), data.size(),
         out, &len);
    return std::string(reinterpret_cast<char *>(out), len);
}

// MD4 lives in OpenSSL's legacy provider.
std::string md4(const std::string &data)
{
    static OSSL_PROVIDER *legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER *standard = OSSL_PROVIDER_load(nullptr, "default");
    (void)legacy;
    (void)standard;
    EVP_MD *md = EVP_MD_fetch(nullptr, "MD4", nullptr);
    if (!md)
        return std::string();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), out, &len, md, nullptr);
    EVP_MD_free(md);
    return std::string(reinterpret_cast<char *>(out), len);
}

const std::string kServerChallenge("\x01\x23\x45\x67\x89\xab\xcd\xef", 8);

// A type-2 message: Unicode, NTLM, target name "ZODOM", no target information.
std::string ntlmType2()
{
    const std::string target = utf16le("ZODOM");
    std::string m("NTLMSSP\0", 8);
    auto put16 = [&m](unsigned v) { m += char(v & 0xff); m += char(v >> 8); };
    auto put32 = [&](unsigned v) { put16(v & 0xffff); put16(v >> 16); };
    put32(2);
    put16(unsigned(target.size()));
    put16(unsigned(target.size()));
    put32(48);
    put32(0x00000201);
    m += kServerChallenge;
    m += std::string(8, '\0');
    put16(0);
    put16(0);
    put32(unsigned(48 + target.size()));
    return m + target;
}

// Checks an NTLMv2 type-3 message for user "user" with password "secret".
bool validNtlmType3(const std::string &base64Message, std::string *why)
{
    const std::string m = unbase64(base64Message);
    auto get16 = [&m](size_t at) { return unsigned(uint8_t(m[at])) | unsigned(uint8_t(m[at + 1])) << 8; };
    auto field = [&](size_t at) {
        const size_t len = get16(at);
        const size_t offset = get16(at + 4) | size_t(get16(at + 6)) << 16;
        return offset + len <= m.size() ? m.substr(offset, len) : std::string();
    };
    if (m.size() < 64 || m.compare(0, 8, std::string("NTLMSSP\0", 8)) != 0 || m[8] != 3) {
        *why = "not a type-3 message";
        return false;
    }
    const std::string nt = field(20);
    const std::string domain = field(28);
    const std::string user = field(36);
    if (user != utf16le("user") || domain != utf16le("ZODOM") || nt.size() <= 16) {
        *why = "user, domain or response length";
        return false;
    }
    const std::string v2Hash = hmacMd5(md4(utf16le("secret")), utf16le("USER") + domain);
    const std::string blob = nt.substr(16);
    if (hmacMd5(v2Hash, kServerChallenge + blob) != nt.substr(0, 16)) {
        *why = "NT proof";
        return false;
    }
    return true;
}

} // namespace

TEST_F(HttpAuthTest, NtlmTakesThreeStepsOnOneConnectionAndThenSendsNoMore)
{
    ASSERT_EQ(16u, md4("x").size()) << "OpenSSL's legacy provider is needed for MD4";
    ZoTest::ScriptedServer server;
    std::string why;
    int checked = 0;
    server.addNtlmRoute("/ntlm", base64(ntlmType2()),
                        [&](const std::string &type3) {
                            ++checked;
                            return validNtlmType3(type3, &why);
                        },
                        { ZoTest::ScriptedServer::send(ZoTest::ScriptedServer::reply("200 OK", "inside")) });
    ASSERT_TRUE(server.start()) << server.errorString();

    ZHttpNetworkConnection connection(1, ZLatin1String("127.0.0.1"), server.port());
    ZHttpNetworkRequest request(
        ZUrl(ZString::fromLatin1("http://user:secret@127.0.0.1:%1/ntlm").arg(server.port())), ZHttpNetworkRequest::Get);
    std::unique_ptr<ZHttpNetworkReply> reply(connection.sendRequest(request));
    ReplyWatch w(reply.get());
    ASSERT_TRUE(spinUntil([&] { return w.done(); }));
    EXPECT_TRUE(w.finished) << w.text << " " << why;
    EXPECT_EQ("inside", w.body);
    EXPECT_EQ(1, checked);

    const std::vector<ZoTest::ScriptedServer::Request> seen = server.requests();
    ASSERT_EQ(3u, seen.size());
    EXPECT_FALSE(seen[0].hasHeader("Authorization"));
    EXPECT_EQ(0u, seen[1].header("Authorization").find("NTLM "));
    EXPECT_EQ(0u, seen[2].header("Authorization").find("NTLM "));
    // NTLM authenticates the TCP connection: the three steps share it.
    EXPECT_EQ(seen[0].connection, seen[2].connection);
}
