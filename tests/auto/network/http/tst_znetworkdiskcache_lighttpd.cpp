// The disk cache behind the HTTP reply, against lighttpd: each cache-load mode, a 304 that
// rewrites the stored entry, must-revalidate, the stale entry on a server error, and entries
// that a new manager finds in the same folder.

#include "httpreplytest.h"
#include "httpfixtures.h"

#include "corelib/io/ztemporarydir.h"
#include "network/access/znetworkdiskcache.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace HttpReplyTest;
using ZoTest::LighttpdServer;

namespace {

class DiskCacheLighttpdTest : public ReplyFixture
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
        ASSERT_TRUE(folder.isValid());
        ReplyFixture::SetUp();
        cache = newCache();
        manager->setCache(cache);
    }

    ZNetworkDiskCache *newCache()
    {
        auto *c = new ZNetworkDiskCache;
        c->setCacheDirectory(folder.path());
        return c;
    }
    // A CGI answer with the given headers; the query makes the URL (and so the entry) unique.
    std::string statusUrl(const std::string &tag, int code, const std::string &body, const std::string &header)
    {
        return server->url("/cgi/status.py?t=" + tag + "&code=" + std::to_string(code) + "&body=" + body
                           + "&header=" + header);
    }
    ZNetworkReply *getWith(const std::string &url, int loadMode)
    {
        ZNetworkRequest request = requestFor(url);
        request.setAttribute(ZNetworkRequest::CacheLoadAttribute, loadMode);
        return manager->get(request);
    }
    // How many requests for targets starting with prefix lighttpd served. A last request to a
    // marker is waited for; the log is written in order, so everything before it is in too.
    size_t servedCount(const std::string &prefix)
    {
        const std::string marker = "/cgi/status.py?marker=" + std::to_string(++markers) + "&code=200";
        get(server->url(marker));
        std::vector<ZoTest::AccessLogEntry> log;
        ZoTest::waitUntil([&] {
            log = server->accessLog();
            return std::any_of(log.begin(), log.end(), [&](const ZoTest::AccessLogEntry &e) { return e.target == marker; });
        }, 15000);
        return size_t(std::count_if(log.begin(), log.end(), [&](const ZoTest::AccessLogEntry &e) {
            return e.target.compare(0, prefix.size(), prefix) == 0;
        }));
    }
    // Stores an entry the way the HTTP reply does: through prepare and insert.
    void store(const std::string &url, const std::string &body, ZNetworkCacheMetaData::RawHeaderList headers,
               const ZDateTime &expires)
    {
        ZNetworkCacheMetaData m;
        m.setUrl(ZUrl(ZString::fromStdString(url)));
        m.setRawHeaders(headers);
        m.setExpirationDate(expires);
        m.setSaveToDisk(true);
        ZNetworkCacheMetaData::AttributesMap attributes;
        attributes.insert(ZNetworkRequest::StatusCodeAttribute, 200);
        attributes.insert(ZNetworkRequest::ReasonPhraseAttribute, ZString::fromLatin1("OK"));
        m.setAttributes(attributes);
        ZIODevice *device = cache->prepare(m);
        ASSERT_TRUE(device);
        device->write(body.data(), zint64(body.size()));
        cache->insert(device);
        ASSERT_TRUE(cache->metaData(m.url()).isValid());
    }
    static std::string rawHeader(const ZNetworkCacheMetaData &m, const char *name)
    {
        for (const auto &h : m.rawHeaders()) {
            if (h.first.toLower() == ZByteArray(name).toLower())
                return str(h.second);
        }
        return {};
    }

    static LighttpdServer *server;
    static std::string startError;
    ZTemporaryDir folder;
    ZNetworkDiskCache *cache = nullptr;   // owned by the manager
    static int markers;   // unique over the suite: the server's log outlives each test
};
int DiskCacheLighttpdTest::markers = 0;
LighttpdServer *DiskCacheLighttpdTest::server = nullptr;
std::string DiskCacheLighttpdTest::startError;

// A fresh entry: only always-network goes to the server; always-cache never does, and
// fails when there is no entry or the entry must be revalidated.
TEST_F(DiskCacheLighttpdTest, EachLoadModeAgainstAFreshEntry)
{
    const std::string url = statusUrl("modes", 200, "stored", "Cache-Control:%20max-age%3D3600");
    const Outcome first = get(url);
    ASSERT_TRUE(first.errors.empty());
    ASSERT_EQ(first.body, "stored");
    ASSERT_TRUE(cache->metaData(ZUrl(ZString::fromStdString(url))).isValid());

    struct Case
    {
        const char *name;
        int mode;
        bool fromCache;
    };
    const Case cases[] = {
        { "always network", ZNetworkRequest::AlwaysNetwork, false },
        { "prefer network", ZNetworkRequest::PreferNetwork, true },
        { "prefer cache", ZNetworkRequest::PreferCache, true },
        { "always cache", ZNetworkRequest::AlwaysCache, true },
    };
    size_t expectedServed = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZNetworkReply *reply = getWith(url, c.mode);
        const Outcome o = run(reply);
        EXPECT_TRUE(o.errors.empty());
        EXPECT_EQ(o.body, "stored");
        EXPECT_EQ(reply->attribute(ZNetworkRequest::FromCacheAttribute).toBool(), c.fromCache);
        EXPECT_EQ(reply->attribute(ZNetworkRequest::StatusCodeAttribute).toInt(), 200);
        EXPECT_EQ(str(reply->rawHeader("Content-Type")), "text/plain");
        expectedServed += c.fromCache ? 0 : 1;
        EXPECT_EQ(servedCount("/cgi/status.py?t=modes&"), expectedServed);
    }

    // Always-cache without an entry, and with one that must be revalidated.
    const std::string missing = statusUrl("missing", 200, "x", "Cache-Control:%20max-age%3D3600");
    const std::string strict = statusUrl("strict", 200, "x", "Cache-Control:%20max-age%3D3600,%20must-revalidate");
    ASSERT_TRUE(get(strict).errors.empty());
    ASSERT_TRUE(cache->metaData(ZUrl(ZString::fromStdString(strict))).isValid());
    for (const std::string &u : { missing, strict }) {
        SCOPED_TRACE(u);
        ZNetworkReply *reply = getWith(u, ZNetworkRequest::AlwaysCache);
        const Outcome o = run(reply);
        ASSERT_EQ(o.errors.size(), 1u);
        EXPECT_EQ(o.errors[0], ZNetworkReply::ContentNotFoundError);
        EXPECT_TRUE(o.body.empty());
    }
    EXPECT_EQ(servedCount("/cgi/status.py?t=missing&"), 0u);
    EXPECT_EQ(servedCount("/cgi/status.py?t=strict&"), 1u);
}

TEST_F(DiskCacheLighttpdTest, NotModifiedRewritesTheStoredEntry)
{
    const std::string url = server->url("/cgi/revalidate.py?t=304");
    const ZUrl key(ZString::fromStdString(url));
    const Outcome first = get(url);
    ASSERT_TRUE(first.errors.empty());
    EXPECT_EQ(first.body, "revalidated body\n");
    const ZNetworkCacheMetaData before = cache->metaData(key);
    ASSERT_TRUE(before.isValid());
    EXPECT_EQ(rawHeader(before, "x-revision"), "1");
    EXPECT_EQ(rawHeader(before, "etag"), "\"r1\"");

    // Expired at once: the second request validates, and the server's 304 serves the stored body.
    const ZDateTime now = ZDateTime::currentDateTimeUtc();
    ZNetworkReply *second = manager->get(requestFor(url));
    const Outcome o = run(second);
    EXPECT_TRUE(o.errors.empty());
    EXPECT_EQ(o.body, "revalidated body\n");
    EXPECT_TRUE(second->attribute(ZNetworkRequest::FromCacheAttribute).toBool());
    EXPECT_EQ(second->attribute(ZNetworkRequest::StatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(servedCount("/cgi/revalidate.py?t=304"), 2u);

    // The item file on disk carries the 304's headers and lifetime: a second cache over the
    // same folder reads them, and the body is still whole.
    std::unique_ptr<ZNetworkDiskCache> reader(newCache());
    const ZNetworkCacheMetaData after = reader->metaData(key);
    ASSERT_TRUE(after.isValid());
    EXPECT_EQ(rawHeader(after, "x-revision"), "2");
    EXPECT_EQ(rawHeader(after, "content-type"), "text/plain");
    EXPECT_GT(after.expirationDate(), now.addSecs(500));
    std::unique_ptr<ZIODevice> body(reader->data(key));
    ASSERT_TRUE(body);
    EXPECT_EQ(str(body->readAll()), "revalidated body\n");

    // Fresh now: the third request stays local.
    ZNetworkReply *third = manager->get(requestFor(url));
    EXPECT_EQ(run(third).body, "revalidated body\n");
    EXPECT_TRUE(third->attribute(ZNetworkRequest::FromCacheAttribute).toBool());
    EXPECT_EQ(servedCount("/cgi/revalidate.py?t=304"), 2u);
}

TEST_F(DiskCacheLighttpdTest, MustRevalidateAlwaysGoesToTheServer)
{
    const std::string url = statusUrl("revalidate", 200, "checked", "Cache-Control:%20max-age%3D3600,%20must-revalidate");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ZNetworkReply *reply = manager->get(requestFor(url));
        const Outcome o = run(reply);
        EXPECT_TRUE(o.errors.empty());
        EXPECT_EQ(o.body, "checked");
        EXPECT_FALSE(reply->attribute(ZNetworkRequest::FromCacheAttribute).toBool());
    }
    EXPECT_EQ(servedCount("/cgi/status.py?t=revalidate&"), 3u);
}

// A stale entry answers in place of a server error, unless it must be revalidated.
TEST_F(DiskCacheLighttpdTest, ServerErrorAnswersWithTheStaleEntry)
{
    const ZDateTime past = ZDateTime::currentDateTimeUtc().addSecs(-60);
    struct Case
    {
        const char *name;
        int code;
        ZNetworkCacheMetaData::RawHeaderList headers;
        bool stale;
        ZNetworkReply::NetworkError error;
    };
    const Case cases[] = {
        { "500", 500, { { "Content-Type", "text/plain" } }, true, ZNetworkReply::NoError },
        { "503", 503, { { "Content-Type", "text/plain" } }, true, ZNetworkReply::NoError },
        { "503 must-revalidate", 503, { { "Cache-Control", "must-revalidate" } }, false,
          ZNetworkReply::ServiceUnavailableError },
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url = statusUrl("stale" + std::to_string(++n), c.code, "server%20error", "X-Error:%20yes");
        store(url, "stale but whole", c.headers, past);
        ZNetworkReply *reply = manager->get(requestFor(url));
        const Outcome o = run(reply);
        EXPECT_EQ(o.finished, 1);
        if (c.stale) {
            EXPECT_TRUE(o.errors.empty());
            EXPECT_EQ(o.body, "stale but whole");
            EXPECT_TRUE(reply->attribute(ZNetworkRequest::FromCacheAttribute).toBool());
        } else {
            ASSERT_EQ(o.errors.size(), 1u);
            EXPECT_EQ(o.errors[0], c.error);
            EXPECT_EQ(o.body, "server error");
        }
        EXPECT_EQ(servedCount("/cgi/status.py?t=stale" + std::to_string(n) + "&"), 1u);
    }
}

TEST_F(DiskCacheLighttpdTest, EntriesOutliveTheManager)
{
    const std::string url = statusUrl("outlive", 200, "kept%20on%20disk", "Cache-Control:%20max-age%3D3600");
    const std::string file = server->url(LighttpdServer::File8m);
    ASSERT_EQ(get(url).body, "kept on disk");
    ASSERT_EQ(get(file).body.size(), server->contentOf(LighttpdServer::File8m).size());

    manager.reset();   // deletes the cache too
    manager.reset(new ZNetworkAccessManager);
    cache = newCache();
    manager->setCache(cache);
    EXPECT_GT(cache->cacheSize(), 0);

    ZNetworkReply *reply = getWith(url, ZNetworkRequest::PreferNetwork);
    EXPECT_EQ(run(reply).body, "kept on disk");
    EXPECT_TRUE(reply->attribute(ZNetworkRequest::FromCacheAttribute).toBool());
    EXPECT_EQ(reply->attribute(ZNetworkRequest::StatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(str(reply->rawHeader("Content-Type")), "text/plain");
    EXPECT_EQ(servedCount("/cgi/status.py?t=outlive&"), 1u);

    // A large body read back byte for byte, without the server.
    ZNetworkReply *big = getWith(file, ZNetworkRequest::AlwaysCache);
    const Outcome o = run(big);
    EXPECT_TRUE(o.errors.empty());
    EXPECT_TRUE(o.body == server->contentOf(LighttpdServer::File8m));
}

} // namespace
