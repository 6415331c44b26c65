// The HTTP reply against real servers: every file and range byte for byte from lighttpd
// and python3's http.server, compressed bodies, the methods through a CGI echo, cookies
// sent back, and revalidation against lighttpd's own ETag.

#include "httpreplytest.h"
#include "httpfixtures.h"

#include "corelib/tools/zcryptographichash.h"
#include "network/access/zhttpmultipart.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace HttpReplyTest;
using ZoTest::LighttpdServer;
using ZoTest::PythonHttpServer;

namespace {

std::string sha256(const std::string &bytes)
{
    return str(ZCryptographicHash::hash(ZByteArray(bytes.data(), int(bytes.size())),
                                        ZCryptographicHash::AlgorithmSha256).toHex());
}

class LighttpdReplyTest : public ReplyFixture
{
protected:
    static void SetUpTestSuite()
    {
        server = new LighttpdServer;
        if (!server->start()) {
            startError = server->errorString();
            delete server;
            server = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(server) << startError;
        ReplyFixture::SetUp();
    }

    static LighttpdServer *server;
    static std::string startError;
};
LighttpdServer *LighttpdReplyTest::server = nullptr;
std::string LighttpdReplyTest::startError;

const char *const staticFiles[] = {
    LighttpdServer::EmptyFile, LighttpdServer::File1k, LighttpdServer::File128kMinus1,
    LighttpdServer::File128k,  LighttpdServer::File128kPlus1, LighttpdServer::File8m,
};

TEST_F(LighttpdReplyTest, EveryFileAndRangeIsByteExact)
{
    for (const char *path : staticFiles) {
        SCOPED_TRACE(path);
        const std::string expected = server->contentOf(path);
        ZNetworkReply *reply = manager->get(requestFor(server->url(path)));
        const Outcome o = run(reply);
        EXPECT_TRUE(o.errors.empty());
        EXPECT_EQ(o.body.size(), expected.size());
        EXPECT_EQ(sha256(o.body), sha256(expected));
        EXPECT_EQ(reply->header(ZNetworkRequest::ContentLengthHeader).toLongLong(), zint64(expected.size()));

        if (expected.size() < 1024)
            continue;
        struct Range
        {
            const char *header;
            size_t from, length;
        };
        for (const Range r : { Range{ "bytes=100-199", 100, 100 }, Range{ "bytes=1000-", 1000, expected.size() - 1000 },
                               Range{ "bytes=0-0", 0, 1 } }) {
            SCOPED_TRACE(r.header);
            ZNetworkRequest request = requestFor(server->url(path));
            request.setRawHeader("Range", r.header);
            ZNetworkReply *partial = manager->get(request);
            const Outcome p = run(partial);
            EXPECT_EQ(partial->attribute(ZNetworkRequest::StatusCodeAttribute).toInt(), 206);
            EXPECT_EQ(sha256(p.body), sha256(expected.substr(r.from, r.length)));
        }
    }
}

// A reader that sets a read buffer and reads slowly holds back the download: what waits
// in the reply stays near the limit instead of growing to the whole file.
TEST_F(LighttpdReplyTest, ReadBufferLimitHoldsBackTheDownload)
{
    const std::string expected = server->contentOf(LighttpdServer::File8m);
    const zint64 limit = 64 * 1024;
    ZNetworkReply *reply = manager->get(requestFor(server->url(LighttpdServer::File8m)));
    reply->setReadBufferSize(limit);
    std::string body;
    zint64 mostWaiting = 0;
    const bool done = ZoTest::waitUntil([&] {
        ZCoreApplication::processEvents();
        mostWaiting = std::max(mostWaiting, reply->bytesAvailable());
        body += str(reply->read(16 * 1024));
        return reply->isFinished() && reply->bytesAvailable() == 0;
    });
    ASSERT_TRUE(done);
    EXPECT_EQ(reply->error(), ZNetworkReply::NoError);
    EXPECT_EQ(body.size(), expected.size());
    EXPECT_EQ(sha256(body), sha256(expected));
    EXPECT_LE(mostWaiting, 2 * limit);
}

TEST_F(LighttpdReplyTest, PythonServerFilesAreByteExactToo)
{
    PythonHttpServer python(server->documentRoot());
    ASSERT_TRUE(python.start()) << python.errorString();
    for (const char *path : staticFiles) {
        SCOPED_TRACE(path);
        const Outcome o = get(python.url(path));
        EXPECT_TRUE(o.errors.empty());
        EXPECT_EQ(sha256(o.body), sha256(server->contentOf(path)));
    }
}

TEST_F(LighttpdReplyTest, CompressedBodiesArriveDecoded)
{
    const std::string plain = server->contentOf(LighttpdServer::PlainText);
    ASSERT_FALSE(plain.empty());
    ZNetworkReply *reply = manager->get(requestFor(server->url(LighttpdServer::CompressedText)));
    const Outcome o = run(reply);
    EXPECT_TRUE(o.errors.empty());
    EXPECT_EQ(o.body.size(), plain.size());
    EXPECT_TRUE(o.body == plain);
    EXPECT_FALSE(reply->rawHeader("Content-Encoding").isEmpty());

    // An application that asks for an encoding itself decodes it itself.
    ZNetworkRequest request = requestFor(server->url(LighttpdServer::CompressedText));
    request.setRawHeader("Accept-Encoding", "gzip");
    ZNetworkReply *raw = manager->get(request);
    const Outcome r = run(raw);
    EXPECT_EQ(str(raw->rawHeader("Content-Encoding")), "gzip");
    ASSERT_GE(r.body.size(), 2u);
    EXPECT_EQ(r.body.substr(0, 2), std::string("\x1f\x8b"));
    EXPECT_LT(r.body.size(), plain.size());
}

TEST_F(LighttpdReplyTest, MethodsReachTheServerAsSent)
{
    const std::string echo = server->url("/cgi/echo.py?x=1");
    struct Case
    {
        const char *name;
        std::function<ZNetworkReply *()> send;
        std::string firstLine;
        std::string bodyTail;
    };
    const Case cases[] = {
        { "get", [&] { return manager->get(requestFor(echo)); }, "GET /cgi/echo.py?x=1", "" },
        { "post", [&] { return manager->post(requestFor(echo), ZByteArray("posted")); }, "POST /cgi/echo.py?x=1", "posted" },
        { "put", [&] { return manager->put(requestFor(echo), ZByteArray("put body")); }, "PUT /cgi/echo.py?x=1", "put body" },
        { "delete", [&] { return manager->deleteResource(requestFor(echo)); }, "DELETE /cgi/echo.py?x=1", "" },
        { "custom", [&] { return manager->sendCustomRequest(requestFor(echo), "PATCH"); }, "PATCH /cgi/echo.py?x=1", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = run(c.send());
        EXPECT_TRUE(o.errors.empty());
        EXPECT_EQ(o.body.substr(0, o.body.find('\n')), c.firstLine);
        if (!c.bodyTail.empty()) {
            ASSERT_GE(o.body.size(), c.bodyTail.size());
            EXPECT_EQ(o.body.substr(o.body.size() - c.bodyTail.size()), c.bodyTail);
        }
    }
    // Head: the headers without a body.
    ZNetworkReply *head = manager->head(requestFor(server->url(LighttpdServer::File1k)));
    const Outcome h = run(head);
    EXPECT_TRUE(h.body.empty());
    EXPECT_EQ(head->header(ZNetworkRequest::ContentLengthHeader).toLongLong(), 1024);
}

// A multipart body goes out whole with its Content-Type and MIME-Version, by post and by put.
TEST_F(LighttpdReplyTest, MultipartBodiesReachTheServer)
{
    for (const bool usePut : { false, true }) {
        SCOPED_TRACE(usePut ? "put" : "post");
        ZHttpMultiPart multi(ZHttpMultiPart::FormDataContent);
        ZHttpPart text;
        text.setHeader(ZNetworkRequest::ContentDispositionHeader, ZVariant(ZByteArray("form-data; name=\"text\"")));
        text.setBody("first value");
        ZHttpPart data;
        data.setHeader(ZNetworkRequest::ContentTypeHeader, ZVariant(ZByteArray("application/octet-stream")));
        data.setHeader(ZNetworkRequest::ContentDispositionHeader, ZVariant(ZByteArray("form-data; name=\"bin\"")));
        data.setBody(ZByteArray("\0\x01\x02\r\n", 5));
        multi.append(text);
        multi.append(data);
        const std::string boundary = str(multi.boundary());

        const ZNetworkRequest request = requestFor(server->url("/cgi/echo.py"));
        const Outcome o = run(usePut ? manager->put(request, &multi) : manager->post(request, &multi));
        EXPECT_TRUE(o.errors.empty());
        EXPECT_EQ(o.body.substr(0, o.body.find('\n')), usePut ? "PUT /cgi/echo.py" : "POST /cgi/echo.py");
        EXPECT_NE(o.body.find("\nContent-Type: multipart/form-data; boundary=\"" + boundary + "\"\n"), std::string::npos)
            << o.body;
        // The echo writes each header name capitalised part by part.
        EXPECT_NE(o.body.find("\nMime-Version: 1.0\n"), std::string::npos) << o.body;
        const std::string body = o.body.substr(o.body.find("\n\n") + 2);
        const std::string expected = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"text\"\r\n\r\n"
            + "first value\r\n--" + boundary + "\r\nContent-Type: application/octet-stream\r\n"
            + "Content-Disposition: form-data; name=\"bin\"\r\n\r\n" + std::string("\0\x01\x02\r\n", 5) + "\r\n--"
            + boundary + "--\r\n";
        EXPECT_EQ(body, expected);
    }
}

TEST_F(LighttpdReplyTest, CookiesSetByTheServerComeBack)
{
    get(server->url("/cgi/cookies.py?set=flavour%3Dmint%3B%20Path%3D%2F&set=size%3D2%3B%20Path%3D%2F"));
    const Outcome echo = get(server->url("/cgi/cookies.py"));
    EXPECT_EQ(echo.body, "flavour=mint; size=2");
}

TEST_F(LighttpdReplyTest, EntityTagRevalidationUpdatesTheEntry)
{
    MemoryCache *cache = installCache();
    const std::string target = server->url(LighttpdServer::File1k);
    const std::string expected = server->contentOf(LighttpdServer::File1k);

    const Outcome first = get(target);
    EXPECT_EQ(first.body, expected);
    const MemoryCache::Entry *entry = cache->entry(target);
    ASSERT_TRUE(entry);
    ASSERT_TRUE(hasHeader(entry->metaData, "etag"));
    EXPECT_EQ(str(entry->data), expected);

    // Stale now: the second request validates with the entity tag, and lighttpd answers 304.
    cache->expire(target);
    ZNetworkReply *second = manager->get(requestFor(target));
    const Outcome o = run(second);
    EXPECT_TRUE(o.errors.empty());
    EXPECT_EQ(o.body, expected);
    EXPECT_TRUE(second->attribute(ZNetworkRequest::FromCacheAttribute).toBool());
    // lighttpd writes its log about once a second.
    bool answered304 = false;
    ZoTest::waitUntil([&] {
        for (const auto &entry : server->accessLog()) {
            if (entry.target == LighttpdServer::File1k && entry.status == 304)
                answered304 = true;
        }
        return answered304;
    }, 10000);
    EXPECT_TRUE(answered304);
}

} // namespace
