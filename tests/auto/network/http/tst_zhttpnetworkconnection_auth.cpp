// 401 and 407 answers handled by the HTTP connection: Basic and Digest rounds with
// credentials from the user or the URL, refusals, proxies, unknown or unanswerable
// challenges. The peer checks Digest answers with OpenSSL's MD5.

#include "httpconnectionfixture.h"

#include "network/access/zhttpnetworkconnection_p.h"
#include "network/access/zhttpnetworkconnectionchannel_p.h"
#include "network/kernel/zauthenticator.h"
#include "network/kernel/zauthenticator_p.h"

#include <openssl/evp.h>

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
    // Supplies user and password on every authenticationRequired; counts the calls and
    // whether the authenticator came back marked as refused.
    void supply(ZHttpNetworkReply *reply, const char *user, const char *password)
    {
        ZObject::connect(reply, &ZHttpNetworkReply::authenticationRequired,
                         [this, user, password](const ZHttpNetworkRequest &, ZAuthenticator *auth) {
                             ++asked;
                             rejectedSeen.push_back(ZAuthenticatorPrivate::privateOf(*auth)->credentialsRejected);
                             if (user) {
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
    // Asked first unmarked, then with the refusal marked; the same answer then gives up.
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
    EXPECT_EQ(1, cached);
    for (const Seen &s : peer.seen()) {
        EXPECT_EQ("/private", s.target());
        EXPECT_EQ(std::string::npos, s.head.find("secret"));
    }
}
