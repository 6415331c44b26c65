#include "auto/network/access/accessfixture.h"

#include "corelib/io/zbuffer.h"
#include "corelib/io/zfile.h"
#include "corelib/io/ztemporarydir.h"
#include "corelib/io/zurl.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zmetatype.h"
#include "network/access/znetworkaccesscache_p.h"
#include "network/access/znetworkaccesscachebackend_p.h"
#include "network/access/znetworkaccessfilebackend_p.h"
#include "network/access/znetworkaccessftpbackend_p.h"
#include "network/access/znetworkaccessmanager_p.h"
#include "network/access/znetworkdiskcache.h"
#include "network/access/znetworkreplyimpl_p.h"
#include "shared/childcheck.h"
#include "shared/childprocess.h"

#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace accesstest;

namespace {

class Backends : public AccessFixture
{
protected:
    void SetUp() override
    {
        AccessFixture::SetUp();
        zo_ensureFileBackendFactory();
        ASSERT_TRUE(dir.isValid());
    }
    ZString path(const char *name) const { return dir.path() + ZLatin1Char('/') + zs(name); }
    static ZByteArray contents(const ZString &file)
    {
        ZFile f(file);
        return f.open(ZIODevice::ReadOnly) ? f.readAll() : ZByteArray("<missing>");
    }
    ZTemporaryDir dir;
};

TEST_F(Backends, FileFactoryServesOnlyGetAndPutOfFilesAndResources)
{
    ZNetworkAccessFileBackendFactory factory;
    EXPECT_EQ(factory.supportedSchemes(), ZStringList() << zs("file") << zs("zrc"));
    struct Case
    {
        ZNetworkAccessManager::Operation op;
        const char *url;
        bool created;
    };
    const ZString local = ZUrl::fromLocalFile(path("x")).toString();
    const std::string localUrl = str(local);
    for (const Case &c : {Case{ZNetworkAccessManager::OpPut, localUrl.c_str(), true},
                          Case{ZNetworkAccessManager::OpGet, localUrl.c_str(), true},
                          Case{ZNetworkAccessManager::OpPost, localUrl.c_str(), false},
                          Case{ZNetworkAccessManager::OpHead, localUrl.c_str(), false},
                          Case{ZNetworkAccessManager::OpGet, "ZRC:/a/b", true},
                          Case{ZNetworkAccessManager::OpPut, "http://h/x", false},
                          Case{ZNetworkAccessManager::OpPut, "xy:/no/such/folder/f", false}}) {
        SCOPED_TRACE(c.url);
        ZNetworkAccessBackend *backend = factory.create(c.op, ZNetworkRequest(ZUrl(zs(c.url))));
        EXPECT_EQ(backend != nullptr, c.created);
        delete backend;
    }
}

TEST_F(Backends, SupportedSchemesEndWithFileResourcesHttpAndData)
{
    const ZStringList schemes = manager->supportedSchemes();
    const ZStringList tail = ZStringList() << zs("file") << zs("zrc") << zs("http") << zs("data");
    ASSERT_GE(schemes.size(), tail.size());
    EXPECT_EQ(schemes.mid(schemes.size() - tail.size()), tail);
}

// Puts create, truncate and empty the file; the reply ends once the upload has been read.
TEST_F(Backends, PutWritesTheFile)
{
    struct Case
    {
        const char *name;
        const char *before;
        ZByteArray upload;
        bool device;
    };
    const ZByteArray big = ZByteArray("0123456789").repeated(20000);
    for (const Case &c : {Case{"new.txt", nullptr, "fresh content", false},
                          Case{"long.txt", "a much longer old content", "short", false},
                          Case{"emptied.txt", "old", ZByteArray(), false},
                          Case{"nodata.txt", "old", ZByteArray(), true},
                          Case{"big.bin", nullptr, big, true}}) {
        SCOPED_TRACE(c.name);
        const ZString file = path(c.name);
        if (c.before) {
            ZFile f(file);
            ASSERT_TRUE(f.open(ZIODevice::WriteOnly));
            f.write(c.before);
        }
        ZNetworkRequest request(ZUrl::fromLocalFile(file));
        ZBuffer source;
        source.setData(c.upload);
        source.open(ZIODevice::ReadOnly);
        ZNetworkReply *reply = c.device ? manager->put(request, c.upload.isEmpty() ? nullptr : &source)
                                        : manager->put(request, c.upload);
        SignalLog log(reply);
        ASSERT_TRUE(log.waitFinished());
        EXPECT_EQ(reply->error(), ZNetworkReply::NoError) << str(reply->errorString());
        EXPECT_EQ(log.count("finished"), 1);
        EXPECT_EQ(contents(file), c.upload);
        delete reply;
    }
}

TEST_F(Backends, PutThatCannotOpenReportsAccessDenied)
{
    struct Case
    {
        const char *name;
        ZUrl url;
    };
    for (const Case &c : {Case{"missing folder", ZUrl::fromLocalFile(path("no/such/file.txt"))},
                          Case{"resource", ZUrl(zs("zrc:/readonly.txt"))}}) {
        SCOPED_TRACE(c.name);
        ZNetworkReply *reply = manager->put(ZNetworkRequest(c.url), ZByteArray("data"));
        SignalLog log(reply);
        ASSERT_TRUE(log.waitFinished());
        drainEvents();
        EXPECT_EQ(reply->error(), ZNetworkReply::ContentAccessDenied);
        EXPECT_EQ(log.count("error"), 1); // the queued upload pass adds no second error
        EXPECT_EQ(log.count("finished"), 1);
        EXPECT_EQ(str(reply->errorString()).rfind("Error opening ", 0), 0u) << str(reply->errorString());
        delete reply;
    }
    EXPECT_FALSE(ZFile::exists(path("no/such/file.txt")));
}

// Always-cache requests through the manager: a reply driven by the cache back-end.
class CacheBackend : public Backends
{
protected:
    void SetUp() override
    {
        Backends::SetUp();
        cache = new ZNetworkDiskCache;
        cache->setCacheDirectory(path("cache"));
        manager->setCache(cache);
    }

    void store(const char *url, const ZNetworkCacheMetaData::RawHeaderList &headers, const ZByteArray &body,
               const ZUrl &redirect = ZUrl())
    {
        ZNetworkCacheMetaData m;
        m.setUrl(ZUrl(zs(url)));
        m.setRawHeaders(headers);
        ZNetworkCacheMetaData::AttributesMap attributes;
        attributes.insert(ZNetworkRequest::StatusCodeAttribute, 200);
        attributes.insert(ZNetworkRequest::ReasonPhraseAttribute, zs("Fine"));
        if (redirect.isValid())
            attributes.insert(ZNetworkRequest::RedirectTargetAttribute, redirect);
        m.setAttributes(attributes);
        ZIODevice *device = cache->prepare(m);
        ASSERT_NE(device, nullptr);
        device->write(body);
        cache->insert(device);
    }

    ZNetworkReply *cacheOnly(ZNetworkAccessManager::Operation op, const char *url)
    {
        ZNetworkRequest request(ZUrl(zs(url)));
        request.setAttribute(ZNetworkRequest::CacheLoadAttribute, 3);
        return op == ZNetworkAccessManager::OpHead ? manager->head(request) : manager->get(request);
    }

    ZNetworkDiskCache *cache = nullptr; // owned by the manager
};

TEST_F(CacheBackend, HitCarriesTheCachedStatusHeadersAndBody)
{
    store("http://h/page", {{"Content-Type", "text/plain"}, {"X-Thing", "1"}}, "cached body",
          ZUrl(zs("http://h/elsewhere")));
    ZNetworkReply *reply = cacheOnly(ZNetworkAccessManager::OpGet, "http://h/page");
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ(reply->error(), ZNetworkReply::NoError);
    EXPECT_EQ(reply->attribute(ZNetworkRequest::FromCacheAttribute).toBool(), true);
    EXPECT_EQ(reply->attribute(ZNetworkRequest::StatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(str(reply->attribute(ZNetworkRequest::ReasonPhraseAttribute).toString()), "Fine");
    EXPECT_EQ(reply->attribute(ZNetworkRequest::RedirectTargetAttribute).toUrl(), ZUrl(zs("http://h/elsewhere")));
    EXPECT_EQ(str(reply->rawHeader("X-Thing")), "1");
    EXPECT_EQ(str(reply->readAll()), "cached body");
}

TEST_F(CacheBackend, MissHeadAndMustRevalidateAreNotFound)
{
    store("http://h/strict", {{"X-First", "a"}, {"Cache-Control", "max-age=9, MUST-Revalidate"}, {"X-Late", "b"}},
          "never served");
    store("http://h/plain", {{"X", "y"}}, "body");
    struct Case
    {
        ZNetworkAccessManager::Operation op;
        const char *url;
    };
    for (const Case &c : {Case{ZNetworkAccessManager::OpGet, "http://h/absent"},
                          Case{ZNetworkAccessManager::OpHead, "http://h/plain"},
                          Case{ZNetworkAccessManager::OpGet, "http://h/strict"}}) {
        SCOPED_TRACE(c.url);
        ZNetworkReply *reply = cacheOnly(c.op, c.url);
        SignalLog log(reply);
        ASSERT_TRUE(log.waitFinished());
        EXPECT_EQ(reply->error(), ZNetworkReply::ContentNotFoundError);
        EXPECT_EQ(str(reply->errorString()), std::string("Error opening ") + c.url);
        EXPECT_FALSE(reply->attribute(ZNetworkRequest::FromCacheAttribute).toBool());
        EXPECT_EQ(reply->readAll().size(), 0);
        delete reply;
    }
    // The headers before the refusing one stay on the reply.
    ZNetworkReply *reply = cacheOnly(ZNetworkAccessManager::OpGet, "http://h/strict");
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ(str(reply->rawHeader("X-First")), "a");
    EXPECT_FALSE(reply->hasRawHeader("X-Late"));
}

TEST_F(CacheBackend, WithoutCacheNothingIsFound)
{
    manager->setCache(nullptr);
    ZNetworkReply *reply = cacheOnly(ZNetworkAccessManager::OpGet, "http://h/page");
    SignalLog log(reply);
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ(reply->error(), ZNetworkReply::ContentNotFoundError);
}

} // namespace

namespace {

// Runs in a fresh process, before any back-end or cache exists: every parameter type the
// back-ends' slots and the cache's signal take that is a meta-type resolves to its id.
TEST(BackendArgumentTypesChild, DISABLED_ResolveBeforeAnyBackendExists)
{
    struct Expected { const char *type; bool registered; };
    const Expected table[] = {
        { "ZIODevice*", true },
        { "ZNetworkReply::NetworkError", true },
        { "ZNetworkAccessCache::CacheableObject*", true },
        { "ZString", true },
        { "ZUrl", true },
        { "int", true },
        { "zlonglong", true },
        // Not meta-types of the library: nothing registers them.
        { "ZAuthenticator*", false },
        { "ZList<ZSslError>", false },
    };
    const ZMetaObject *classes[] = { &ZNetworkAccessBackend::staticMetaObject,
                                     &ZNetworkAccessFileBackend::staticMetaObject,
                                     &ZNetworkAccessFtpBackend::staticMetaObject,
                                     &ZNetworkAccessCache::staticMetaObject };
    // Ask all parameter types first: a name look-up afterwards must not be what registers them.
    struct Seen { std::string method; std::string type; int id; };
    std::vector<Seen> seen;
    for (const ZMetaObject *mo : classes) {
        for (int m = mo->methodOffset(); m < mo->methodCount(); ++m) {
            const ZMetaMethod method = mo->method(m);
            const ZList<ZByteArray> types = method.parameterTypes();
            for (int a = 0; a < method.parameterCount(); ++a)
                seen.push_back({ std::string(mo->className()) + "::" + method.methodSignature().constData(),
                                 types.at(a).constData(), method.parameterType(a) });
        }
    }
    std::set<std::string> covered;
    for (const Seen &s : seen) {
        const Expected *e = nullptr;
        for (const Expected &x : table) {
            if (s.type == x.type)
                e = &x;
        }
        ASSERT_NE(e, nullptr) << s.method << " takes an unexpected type " << s.type;
        covered.insert(s.type);
        if (e->registered) {
            EXPECT_NE(s.id, 0) << s.method << ": " << s.type;
            EXPECT_EQ(s.id, ZMetaType::type(e->type)) << s.method << ": " << s.type;
        } else {
            EXPECT_EQ(s.id, 0) << s.method << ": " << s.type;
        }
    }
    EXPECT_EQ(covered.size(), sizeof(table) / sizeof(table[0]));
    CHILD_CHECK(!::testing::Test::HasFailure());
}

TEST(BackendArgumentTypes, ResolveBeforeAnyBackendExists)
{
    int status = -1;
    const std::string out = runChild({ "/proc/self/exe", "--gtest_also_run_disabled_tests",
                                       "--gtest_filter=BackendArgumentTypesChild.*" },
                                     environ, &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
}

} // namespace
