// The HTTP reply end to end through the access manager, against the scripted server:
// status mapping, one error then finished, redirects reported, refused https, uploads,
// synchronous requests, cookies, credentials and connections per password.

#include "httpreplytest.h"
#include "httpfixtures.h"

#include "corelib/io/zbuffer.h"
#include "network/access/zhttpthreaddelegate_p.h"
#include "network/access/znetworkcookie.h"
#include "network/access/znetworkcookiejar.h"
#include "network/access/znetworkreplyhttpimpl_p.h"
#include "network/kernel/zauthenticator.h"

#include <gtest/gtest.h>

using namespace HttpReplyTest;
using ZoTest::ScriptedServer;

namespace {

// A body that can be read once, front to back, in pieces of at most 1000 bytes; -1 at its end.
class SequentialSource : public ZIODevice
{
public:
    explicit SequentialSource(const ZByteArray &bytes) : data(bytes) {}
    bool isSequential() const override { return true; }
    zint64 bytesAvailable() const override { return data.size() - at + ZIODevice::bytesAvailable(); }

protected:
    zint64 readData(char *out, zint64 max) override
    {
        if (at == data.size())
            return -1;
        const int n = int(std::min<zint64>({ max, zint64(1000), zint64(data.size() - at) }));
        memcpy(out, data.constData() + at, size_t(n));
        at += n;
        return n;
    }
    zint64 writeData(const char *, zint64) override { return -1; }

private:
    ZByteArray data;
    int at = 0;
};

TEST(HttpCacheControl, ParsesDirectives)
{
    struct Case
    {
        const char *header;
        std::map<std::string, std::string> expected;
    };
    const Case cases[] = {
        { "no-cache, max-age=5", { { "no-cache", "" }, { "max-age", "5" } } },
        { "=oops, max-age=5", {} },
        { "Max-Age = 60 , MUST-REVALIDATE", { { "max-age", "60" }, { "must-revalidate", "" } } },
        { "private=\"a\\\"b\", no-store", { { "private", "a\"b" }, { "no-store", "" } } },
        { "max-age=1, max-age=2", { { "max-age", "2" } } },
        { "public, ,max-age=3", { { "public", "" } } },       // an empty directive breaks the header
        { "x=\"abc\\", {} },                                    // backslash at the very end
        { "max-age=", {} },                                     // value missing at the end: key dropped
        { "a=b;c, d", { { "a", "b" }, { "d", "" } } },          // the value stops at a separator
        { "  ", {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        const ZHash<ZByteArray, ZByteArray> parsed = parseCacheControl(ZByteArray(c.header));
        std::map<std::string, std::string> got;
        for (auto it = parsed.constBegin(); it != parsed.constEnd(); ++it)
            got[str(it.key())] = str(it.value());
        EXPECT_EQ(got, c.expected);
    }
}

TEST(HttpStatusMapping, ErrorStatusesMapToReplyErrors)
{
    const std::pair<int, ZNetworkReply::NetworkError> cases[] = {
        { 400, ZNetworkReply::ProtocolInvalidOperationError }, { 401, ZNetworkReply::AuthenticationRequiredError },
        { 402, ZNetworkReply::UnknownContentError },           { 403, ZNetworkReply::ContentOperationNotPermittedError },
        { 404, ZNetworkReply::ContentNotFoundError },          { 407, ZNetworkReply::ProxyAuthenticationRequiredError },
        { 409, ZNetworkReply::ContentConflictError },          { 410, ZNetworkReply::ContentGoneError },
        { 418, ZNetworkReply::ProtocolInvalidOperationError }, { 500, ZNetworkReply::InternalServerError },
        { 501, ZNetworkReply::OperationNotImplementedError },  { 503, ZNetworkReply::ServiceUnavailableError },
        { 505, ZNetworkReply::UnknownServerError },            { 499, ZNetworkReply::UnknownContentError },
    };
    for (const auto &c : cases)
        EXPECT_EQ(statusCodeFromHttp(c.first, ZUrl(ZString::fromLatin1("http://h/"))), c.second) << c.first;
}

TEST(HttpConnectionKey, SharedByPreconnectAndSeparatedByCredentials)
{
    auto key = [](const char *url) { return str(makeConnectionCacheKey(ZUrl(ZString::fromLatin1(url)))); };
    EXPECT_EQ(key("http://Example.org/a?b#c"), "http-connection:http://example.org:80");
    EXPECT_EQ(key("preconnect-https://example.org/x"), key("https://example.org:443/y"));
    EXPECT_EQ(key("preconnect-http://example.org"), key("http://example.org:80/"));
    EXPECT_NE(key("http://example.org:8080/"), key("http://example.org/"));

    // A connection authenticated as one user never serves another.
    EXPECT_NE(key("http://ann:one@example.org/"), key("http://ann:two@example.org/"));
    EXPECT_NE(key("http://ann:one@example.org/"), key("http://bob:one@example.org/"));
    EXPECT_NE(key("http://ann@example.org/"), key("http://example.org/"));
    EXPECT_EQ(key("http://ann:one@example.org/a"), key("http://ann:one@example.org/b"));
    // The password itself never shows.
    EXPECT_EQ(key("http://ann:secretword@example.org/").find("secretword"), std::string::npos);
}

class HttpReplyTest : public ReplyFixture
{
protected:
    void SetUp() override
    {
        ReplyFixture::SetUp();
        ASSERT_TRUE(server.start()) << server.errorString();
    }
    void TearDown() override
    {
        ReplyFixture::TearDown();
        server.stop();
    }
    std::string url(const std::string &path) { return server.url(path); }

    ScriptedServer server;
};

TEST_F(HttpReplyTest, GetDeliversTheBodyAndFinishesOnce)
{
    const std::string body(300000, 'x');
    server.addRoute("/big", ScriptedServer::pieces(ScriptedServer::reply("200 OK", body), 7000));
    server.addRoute("/small", ScriptedServer::Response{ ScriptedServer::send(ScriptedServer::reply("200 OK", "hello")) });

    for (const char *path : { "/big", "/small" }) {
        SCOPED_TRACE(path);
        ZNetworkReply *reply = manager->get(requestFor(url(path)));
        const Outcome o = run(reply);
        EXPECT_TRUE(o.errors.empty());
        EXPECT_EQ(o.finished, 1);
        EXPECT_GE(o.metaDataChanged, 1);
        EXPECT_EQ(o.body, std::string(path) == "/big" ? body : std::string("hello"));
        EXPECT_EQ(reply->attribute(ZNetworkRequest::StatusCodeAttribute).toInt(), 200);
        EXPECT_EQ(reply->attribute(ZNetworkRequest::ReasonPhraseAttribute).toString(), ZString::fromLatin1("OK"));
        EXPECT_FALSE(reply->attribute(ZNetworkRequest::EncryptedAttribute).toBool());
        ASSERT_FALSE(o.downloadProgress.empty());
        EXPECT_EQ(o.downloadProgress.back(), std::make_pair(zint64(o.body.size()), zint64(o.body.size())));
    }
    // Both went over one kept-alive connection.
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(HttpReplyTest, ErrorStatusGivesOneErrorThenFinishedWithThePage)
{
    const std::pair<const char *, ZNetworkReply::NetworkError> cases[] = {
        { "404 Not Found", ZNetworkReply::ContentNotFoundError },
        { "402 Payment Required", ZNetworkReply::UnknownContentError },
        { "505 HTTP Version Not Supported", ZNetworkReply::UnknownServerError },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        server.addRoute("/e", ScriptedServer::Response{ ScriptedServer::send(ScriptedServer::reply(c.first, "page")) });
        ZNetworkReply *reply = manager->get(requestFor(url("/e")));
        const Outcome o = run(reply);
        ASSERT_EQ(o.errors.size(), 1u);
        EXPECT_EQ(o.errors[0], c.second);
        EXPECT_TRUE(o.errorBeforeFinished);
        EXPECT_EQ(o.finished, 1);
        EXPECT_EQ(o.body, "page");
        EXPECT_EQ(reply->error(), c.second);
        EXPECT_NE(reply->errorString().indexOf(ZString::fromLatin1("server replied")), -1);
    }
}

TEST_F(HttpReplyTest, RedirectsAreReportedNotFollowed)
{
    for (int code : { 301, 302, 303, 307, 308 }) {
        SCOPED_TRACE(code);
        const std::string path = "/r" + std::to_string(code);
        server.addRoute(path, ScriptedServer::Response{ ScriptedServer::send(ScriptedServer::reply(
                                  std::to_string(code) + " Moved", "", "Location: http://elsewhere.example/t\r\n")) });
        const size_t before = server.requests().size();
        ZNetworkReply *reply = manager->get(requestFor(url(path)));
        const Outcome o = run(reply);
        EXPECT_TRUE(o.errors.empty());
        EXPECT_EQ(reply->attribute(ZNetworkRequest::StatusCodeAttribute).toInt(), code);
        const ZVariant target = reply->attribute(ZNetworkRequest::RedirectTargetAttribute);
        if (code == 308) {
            EXPECT_FALSE(target.isValid());
        } else {
            EXPECT_EQ(target.toUrl(), ZUrl(ZString::fromLatin1("http://elsewhere.example/t")));
        }
        EXPECT_EQ(server.requests().size(), before + 1);
    }
}

TEST_F(HttpReplyTest, HttpsFailsWithoutConnecting)
{
    const std::string target = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
    ZNetworkReply *reply = manager->get(requestFor(target));
    const Outcome o = run(reply);
    ASSERT_EQ(o.errors.size(), 1u);
    EXPECT_EQ(o.errors[0], ZNetworkReply::ProtocolUnknownError);
    EXPECT_FALSE(reply->attribute(ZNetworkRequest::EncryptedAttribute).toBool());
    EXPECT_EQ(server.connectionCount(), 0);

    // The HTTP reply itself, handed an https request: it goes to the HTTP layer, which
    // refuses it, and the reply never claims an encryption that did not happen.
    ZNetworkReply *direct = new ZNetworkReplyHttpImpl(manager.get(), requestFor(target), ZNetworkAccessManager::OpGet, nullptr);
    const Outcome d = run(direct);
    ASSERT_EQ(d.errors.size(), 1u);
    EXPECT_EQ(d.errors[0], ZNetworkReply::ProtocolUnknownError);
    EXPECT_FALSE(direct->attribute(ZNetworkRequest::EncryptedAttribute).toBool());
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(HttpReplyTest, UploadBodiesArriveWhole)
{
    ZByteArray payload;
    for (int i = 0; i < 70000; ++i)
        payload.append(char('A' + i % 23));
    server.setDefaultHandler([](const ScriptedServer::Request &r) {
        return ScriptedServer::Response{ ScriptedServer::send(ScriptedServer::reply("200 OK", r.method + ":" + std::to_string(r.body.size()))) };
    });

    struct Case
    {
        const char *name;
        bool sequential;
        bool noBuffering;
    };
    for (const Case c : { Case{ "random access", false, false }, Case{ "sequential, buffered", true, false },
                          Case{ "sequential, unbuffered", true, true } }) {
        SCOPED_TRACE(c.name);
        ZIODevice *source;
        if (c.sequential) {
            source = new SequentialSource(payload);
        } else {
            auto *buffer = new ZBuffer;
            buffer->setData(payload);
            source = buffer;
        }
        source->open(ZIODevice::ReadOnly);
        ZNetworkRequest request = requestFor(url("/upload"));
        if (c.noBuffering) {
            request.setAttribute(ZNetworkRequest::NoUploadBufferingAttribute, true);
            request.setHeader(ZNetworkRequest::ContentLengthHeader, zint64(payload.size()));
        }
        const size_t before = server.requests().size();
        ZNetworkReply *reply = manager->post(request, source);
        source->setParent(reply);
        const Outcome o = run(reply);
        EXPECT_TRUE(o.errors.empty());
        EXPECT_EQ(o.body, "POST:" + std::to_string(payload.size()));
        ASSERT_EQ(server.requests().size(), before + 1);
        EXPECT_EQ(server.requests().back().body, str(payload));
        // The last progress report is the reset to nothing at the end; the full count comes before.
        ASSERT_GE(o.uploadProgress.size(), 2u);
        EXPECT_EQ(o.uploadProgress.back(), std::make_pair(zint64(0), zint64(0)));
        EXPECT_EQ(o.uploadProgress[o.uploadProgress.size() - 2],
                  std::make_pair(zint64(payload.size()), zint64(payload.size())));
    }

    // A custom verb with a body, and put.
    ZNetworkReply *custom = manager->sendCustomRequest(requestFor(url("/c")), "PATCH", nullptr);
    EXPECT_EQ(run(custom).body, "PATCH:0");
    ZNetworkReply *put = manager->put(requestFor(url("/p")), ZByteArray("abc"));
    EXPECT_EQ(run(put).body, "PUT:3");
    EXPECT_EQ(server.requests().back().body, "abc");
}

TEST_F(HttpReplyTest, SynchronousRequestsAreDoneWhenReturned)
{
    server.setDefaultHandler([](const ScriptedServer::Request &r) {
        return ScriptedServer::Response{ ScriptedServer::send(
            ScriptedServer::reply(r.target == "/missing" ? "404 Not Found" : "200 OK", r.method + ":" + r.body)) };
    });
    ZNetworkRequest request = requestFor(url("/s"));
    request.setAttribute(ZNetworkRequest::SynchronousAttribute, true);

    ZNetworkReply *reply = manager->post(request, ZByteArray("payload"));
    // Nothing to wait for: the exchange has run to its end inside post().
    EXPECT_TRUE(reply->isFinished());
    EXPECT_EQ(reply->attribute(ZNetworkRequest::StatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(str(reply->readAll()), "POST:payload");

    request.setUrl(ZUrl(ZString::fromStdString(url("/missing"))));
    ZNetworkReply *missing = manager->get(request);
    EXPECT_TRUE(missing->isFinished());
    EXPECT_EQ(missing->error(), ZNetworkReply::ContentNotFoundError);
    EXPECT_EQ(str(missing->readAll()), "GET:");
}

TEST_F(HttpReplyTest, ReceivedCookiesGoToTheJarAndBackToTheServer)
{
    server.addRoute("/set", ScriptedServer::Response{ ScriptedServer::send(ScriptedServer::reply(
                                "200 OK", "", "Set-Cookie: a=1; Path=/\r\nSet-Cookie: b=2; Path=/\r\n")) });
    server.setDefaultHandler([](const ScriptedServer::Request &r) {
        return ScriptedServer::Response{ ScriptedServer::send(ScriptedServer::reply("200 OK", r.header("Cookie"))) };
    });
    ZNetworkReply *set = manager->get(requestFor(url("/set")));
    run(set);
    // Repeated Set-Cookie fields are joined with a line feed, so both cookies survive.
    EXPECT_EQ(str(set->rawHeader("Set-Cookie")), "a=1; Path=/\nb=2; Path=/");
    const Outcome echo = get(url("/echo"));
    EXPECT_EQ(echo.body, "a=1; b=2");
}

TEST_F(HttpReplyTest, CredentialsComeFromTheApplicationThenFromTheCache)
{
    server.setDefaultHandler([](const ScriptedServer::Request &r) {
        // "ann:pw" in Base64.
        if (r.header("Authorization") == "Basic YW5uOnB3")
            return ScriptedServer::Response{ ScriptedServer::send(ScriptedServer::reply("200 OK", "welcome")) };
        return ScriptedServer::Response{ ScriptedServer::send(
            ScriptedServer::reply("401 Unauthorized", "no", "WWW-Authenticate: Basic realm=\"zo\"\r\n")) };
    });
    int asked = 0;
    ZObject::connect(manager.get(), &ZNetworkAccessManager::authenticationRequired,
                     [&](ZNetworkReply *, ZAuthenticator *authenticator) {
                         ++asked;
                         authenticator->setUser(ZString::fromLatin1("ann"));
                         authenticator->setPassword(ZString::fromLatin1("pw"));
                     });
    const Outcome first = get(url("/private/a"));
    EXPECT_TRUE(first.errors.empty());
    EXPECT_EQ(first.body, "welcome");
    EXPECT_EQ(asked, 1);

    const Outcome second = get(url("/private/b"));
    EXPECT_EQ(second.body, "welcome");
    EXPECT_EQ(asked, 1); // answered from the credential cache
}

TEST_F(HttpReplyTest, RefusedCredentialsEndWithAuthenticationError)
{
    server.setDefaultHandler([](const ScriptedServer::Request &) {
        return ScriptedServer::Response{ ScriptedServer::send(
            ScriptedServer::reply("401 Unauthorized", "no", "WWW-Authenticate: Basic realm=\"zo\"\r\n")) };
    });
    int asked = 0;
    ZObject::connect(manager.get(), &ZNetworkAccessManager::authenticationRequired,
                     [&](ZNetworkReply *, ZAuthenticator *) { ++asked; });
    const Outcome o = get(url("/private"));
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(o.errors.size(), 1u);
    EXPECT_EQ(o.errors[0], ZNetworkReply::AuthenticationRequiredError);
    EXPECT_EQ(o.finished, 1);
}

TEST_F(HttpReplyTest, EachPasswordGetsItsOwnConnection)
{
    server.setDefaultHandler([](const ScriptedServer::Request &) {
        return ScriptedServer::Response{ ScriptedServer::send(ScriptedServer::reply("200 OK", "ok")) };
    });
    // Connections a user authenticated stay that user's: no connection serves two of these.
    const char *const users[] = { "ann:one", "ann:two", "bob:one", "ann:one", "ann:two", "bob:one" };
    std::map<int, std::string> userOfConnection;
    for (const char *userInfo : users) {
        SCOPED_TRACE(userInfo);
        get("http://" + std::string(userInfo) + "@127.0.0.1:" + std::to_string(server.port()) + "/");
        const int connection = server.requests().back().connection;
        auto known = userOfConnection.emplace(connection, userInfo);
        EXPECT_EQ(known.first->second, userInfo);
    }
    EXPECT_GE(server.connectionCount(), 3);
}

} // namespace
