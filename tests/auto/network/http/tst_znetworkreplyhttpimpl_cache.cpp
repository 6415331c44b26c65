// The HTTP reply with a network cache: fresh entries answered without the network,
// validation headers and 304, must-revalidate, the stale entry on a server error, the
// load modes, what is stored, and the heuristic lifetime of entries without an expiry.

#include "httpreplytest.h"
#include "httpfixtures.h"

#include "corelib/time/zdatetime.h"
#include "network/access/znetworkcookiejar.h"
#include "network/access/znetworkrequest_p.h"

#include <gtest/gtest.h>

using namespace HttpReplyTest;
using ZoTest::ScriptedServer;

namespace {

ZByteArray httpDate(const ZDateTime &t)
{
    return ZNetworkHeadersPrivate::formatHttpDate(t.toUTC());
}

class HttpCacheTest : public ReplyFixture
{
protected:
    void SetUp() override
    {
        ReplyFixture::SetUp();
        cache = installCache();
        server.setDefaultHandler([this](const ScriptedServer::Request &r) { return answer(r); });
        ASSERT_TRUE(server.start()) << server.errorString();
        target = server.url("/doc");
    }
    void TearDown() override
    {
        ReplyFixture::TearDown();
        server.stop();
    }
    // The server's answer; tests change it.
    std::function<ScriptedServer::Response(const ScriptedServer::Request &)> answer =
        [](const ScriptedServer::Request &) {
            return ScriptedServer::Response{ ScriptedServer::send(ScriptedServer::reply("200 OK", "network")) };
        };
    static ScriptedServer::Response send(const std::string &bytes)
    {
        return ScriptedServer::Response{ ScriptedServer::send(bytes) };
    }

    MemoryCache *cache = nullptr;
    ScriptedServer server;
    std::string target;
};

TEST_F(HttpCacheTest, FreshEntryAnswersWithoutTheNetwork)
{
    const ZDateTime now = ZDateTime::currentDateTimeUtc();
    cache->put(target, "cached body", { { "Content-Type", "text/plain" }, { "Content-Length", "11" } }, now.addSecs(3600));
    for (int mode : { int(ZNetworkRequest::PreferNetwork), int(ZNetworkRequest::PreferCache) }) {
        SCOPED_TRACE(mode);
        ZNetworkRequest request = requestFor(target);
        request.setAttribute(ZNetworkRequest::CacheLoadAttribute, mode);
        ZNetworkReply *reply = manager->get(request);
        const Outcome o = run(reply);
        EXPECT_TRUE(o.errors.empty());
        EXPECT_EQ(o.body, "cached body");
        EXPECT_TRUE(reply->attribute(ZNetworkRequest::FromCacheAttribute).toBool());
        EXPECT_EQ(reply->attribute(ZNetworkRequest::StatusCodeAttribute).toInt(), 200);
        EXPECT_EQ(str(reply->rawHeader("content-type")), "text/plain");
    }
    EXPECT_EQ(server.connectionCount(), 0);

    // Always-network goes out even so, and says so to caches on the way.
    ZNetworkRequest request = requestFor(target);
    request.setAttribute(ZNetworkRequest::CacheLoadAttribute, int(ZNetworkRequest::AlwaysNetwork));
    const Outcome o = run(manager->get(request));
    EXPECT_EQ(o.body, "network");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("Cache-Control"), "no-cache");
    EXPECT_EQ(server.requests()[0].header("Pragma"), "no-cache");

    // The caller's own Cache-Control stays, and no Pragma is added.
    request.setRawHeader("Cache-Control", "max-age=0");
    run(manager->get(request));
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].header("Cache-Control"), "max-age=0");
    EXPECT_FALSE(server.requests()[1].hasHeader("Pragma"));
}

TEST_F(HttpCacheTest, ExpiredEntryIsValidatedAnd304ServesIt)
{
    const ZDateTime now = ZDateTime::currentDateTimeUtc();
    const ZDateTime modified = now.addSecs(-86400);
    cache->put(target, "old body",
               { { "ETag", "\"v1\"" }, { "Content-Type", "text/plain" }, { "Content-Length", "8" } },
               now.addSecs(-60), modified);
    answer = [](const ScriptedServer::Request &) {
        return send("HTTP/1.1 304 Not Modified\r\nETag: \"v1\"\r\nContent-Type: text/html\r\n"
                    "Cache-Control: max-age=600\r\nConnection: keep-alive\r\n\r\n");
    };
    ZNetworkReply *reply = manager->get(requestFor(target));
    const Outcome o = run(reply);

    ASSERT_EQ(server.requests().size(), 1u);
    const ScriptedServer::Request sent = server.requests()[0];
    EXPECT_EQ(sent.header("If-None-Match"), "\"v1\"");
    EXPECT_EQ(sent.header("If-Modified-Since"), str(httpDate(modified)));

    EXPECT_TRUE(o.errors.empty());
    EXPECT_EQ(o.body, "old body");
    EXPECT_TRUE(reply->attribute(ZNetworkRequest::FromCacheAttribute).toBool());
    EXPECT_EQ(reply->attribute(ZNetworkRequest::StatusCodeAttribute).toInt(), 200);

    // The entry learned the new lifetime; its content type is kept, hop-by-hop fields are not stored.
    EXPECT_EQ(cache->updates, 1);
    const MemoryCache::Entry *entry = cache->entry(target);
    ASSERT_TRUE(entry);
    EXPECT_GT(entry->metaData.expirationDate(), now.addSecs(500));
    EXPECT_FALSE(hasHeader(entry->metaData, "connection"));
    for (const auto &h : entry->metaData.rawHeaders()) {
        if (h.first.toLower() == "content-type") {
            EXPECT_EQ(str(h.second), "text/plain");
        }
    }
}

TEST_F(HttpCacheTest, MustRevalidateAlwaysAsksTheServer)
{
    const ZDateTime now = ZDateTime::currentDateTimeUtc();
    cache->put(target, "cached", { { "Cache-Control", "max-age=3600, must-revalidate" } }, now.addSecs(3600));
    const Outcome o = get(target);
    EXPECT_EQ(o.body, "network");
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpCacheTest, ServerErrorFallsBackToTheStaleEntry)
{
    const ZDateTime now = ZDateTime::currentDateTimeUtc();
    cache->put(target, "stale but good", { { "Content-Length", "14" } }, now.addSecs(-60));
    answer = [](const ScriptedServer::Request &) {
        return send(ScriptedServer::reply("503 Service Unavailable", "error page"));
    };
    ZNetworkReply *reply = manager->get(requestFor(target));
    const Outcome o = run(reply);
    EXPECT_EQ(server.requests().size(), 1u);
    // The cached copy is the answer, whole and alone.
    EXPECT_EQ(o.body, "stale but good");
    EXPECT_TRUE(o.errors.empty());
    EXPECT_EQ(o.finished, 1);
    EXPECT_TRUE(reply->attribute(ZNetworkRequest::FromCacheAttribute).toBool());

    // Unless the entry must be revalidated: then the error stands.
    cache->put(target, "stale", { { "Cache-Control", "must-revalidate" } }, now.addSecs(-60));
    const Outcome strict = get(target);
    ASSERT_EQ(strict.errors.size(), 1u);
    EXPECT_EQ(strict.errors[0], ZNetworkReply::ServiceUnavailableError);
    EXPECT_EQ(strict.body, "error page");
}

TEST_F(HttpCacheTest, StoresResponsesWithoutCookiesOrConnectionFields)
{
    answer = [](const ScriptedServer::Request &) {
        return send(ScriptedServer::reply("200 OK", "to keep",
                                          "Set-Cookie: session=secret\r\nCache-Control: max-age=60\r\n"
                                          "Keep-Alive: timeout=5\r\nX-Kept: yes\r\n"));
    };
    ZNetworkReply *reply = manager->get(requestFor(target));
    const Outcome o = run(reply);
    EXPECT_EQ(o.body, "to keep");
    EXPECT_EQ(cache->inserts, 1);
    const MemoryCache::Entry *entry = cache->entry(target);
    ASSERT_TRUE(entry);
    EXPECT_EQ(str(entry->data), "to keep");
    EXPECT_TRUE(entry->metaData.saveToDisk());
    EXPECT_TRUE(hasHeader(entry->metaData, "x-kept"));
    EXPECT_FALSE(hasHeader(entry->metaData, "set-cookie"));
    EXPECT_FALSE(hasHeader(entry->metaData, "keep-alive"));
    EXPECT_EQ(entry->metaData.attributes().value(ZNetworkRequest::StatusCodeAttribute).toInt(), 200);
    // The cookie still reached the jar.
    EXPECT_EQ(manager->cookieJar()->cookiesForUrl(ZUrl(ZString::fromStdString(target))).size(), 1);
}

TEST_F(HttpCacheTest, WhatIsNeverStored)
{
    struct Case
    {
        const char *name;
        std::string response;
        bool post;
    };
    const Case cases[] = {
        { "no-store", ScriptedServer::reply("200 OK", "x", "Cache-Control: no-store\r\n"), false },
        { "partial content", ScriptedServer::reply("206 Partial Content", "x", "Content-Range: bytes 0-0/9\r\n"), false },
        { "post without max-age", ScriptedServer::reply("200 OK", "x"), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        answer = [&c](const ScriptedServer::Request &) { return send(c.response); };
        if (c.post)
            run(manager->post(requestFor(target), ZByteArray("b")));
        else
            get(target);
        const MemoryCache::Entry *entry = cache->entry(target);
        EXPECT_TRUE(!entry || !entry->metaData.saveToDisk());
        cache->clear();
    }
}

TEST_F(HttpCacheTest, UnsafeMethodsDropTheEntry)
{
    const ZDateTime now = ZDateTime::currentDateTimeUtc();
    for (int op : { 0, 1, 2, 3 }) {
        SCOPED_TRACE(op);
        cache->put(target, "cached", {}, now.addSecs(3600));
        ZNetworkRequest request = requestFor(target);
        if (op == 0)
            run(manager->post(request, ZByteArray("b")));
        else if (op == 1)
            run(manager->put(request, ZByteArray("b")));
        else if (op == 2)
            run(manager->deleteResource(request));
        else
            run(manager->sendCustomRequest(request, "PURGE"));
        const MemoryCache::Entry *entry = cache->entry(target);
        EXPECT_TRUE(!entry || str(entry->data) != "cached");
    }
}

// Without an expiry, an entry lives a tenth of the time between its last change and its
// Date; while younger than that it answers alone.
TEST_F(HttpCacheTest, HeuristicLifetimeFromLastModified)
{
    const ZDateTime now = ZDateTime::currentDateTimeUtc();
    struct Case
    {
        const char *name;
        zint64 modifiedAgo, dateAgo;
        bool fresh;
    };
    const Case cases[] = {
        { "ten days old, fetched an hour ago", 10 * 86400, 3600, true },
        { "ten days old, fetched two days ago", 10 * 86400, 2 * 86400, false },
        { "changed a minute before it was fetched", 3600 + 60, 3600, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = server.requests().size();
        cache->put(target, "cached", { { "Date", httpDate(now.addSecs(-c.dateAgo)) } }, ZDateTime(),
                   now.addSecs(-c.modifiedAgo));
        const Outcome o = get(target);
        EXPECT_EQ(o.body, c.fresh ? "cached" : "network");
        EXPECT_EQ(server.requests().size(), before + (c.fresh ? 0 : 1));
    }
}

} // namespace
