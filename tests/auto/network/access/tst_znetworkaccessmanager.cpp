#include "accessfixture.h"
#include "scriptedbackend.h"

#include "corelib/io/zurl.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/tools/zpointer.h"
#include "network/access/zabstractnetworkcache.h"
#include "network/access/zhttpnetworkreply_p.h"
#include "network/access/znetworkaccesscache_p.h"
#include "network/access/znetworkcookie.h"
#include "network/access/znetworkcookiejar.h"
#include "network/access/znetworkreplydataimpl_p.h"
#include "network/access/znetworkreplyfileimpl_p.h"
#include "network/access/znetworkreplyimpl_p.h"

using namespace accesstest;

namespace {

// A cache that stores nothing and notes whether any reply of its manager outlived it.
class NullCache : public ZAbstractNetworkCache
{
public:
    ~NullCache() override
    {
        if (watched)
            *replyAliveAtDestruction = !watched->isNull();
    }
    ZNetworkCacheMetaData metaData(const ZUrl &) override { return ZNetworkCacheMetaData(); }
    void updateMetaData(const ZNetworkCacheMetaData &) override {}
    ZIODevice *data(const ZUrl &) override { return nullptr; }
    bool remove(const ZUrl &) override { return false; }
    zint64 cacheSize() const override { return 0; }
    ZIODevice *prepare(const ZNetworkCacheMetaData &) override { return nullptr; }
    void insert(ZIODevice *) override {}
    void clear() override {}

    ZPointer<ZNetworkReply> *watched = nullptr;
    bool *replyAliveAtDestruction = nullptr;
};

class AccessManager : public AccessFixture
{
protected:
    // Back-ends for "tst-mgr" URLs; the script outlives the manager's replies.
    void serve() { factory.reset(new ScriptedFactory("tst-mgr", &script)); }

    BackendScript script;
    std::unique_ptr<ScriptedFactory> factory;
};

} // namespace

TEST_F(AccessManager, SupportedSchemesListEachServedSchemeOnce)
{
    const ZStringList expected = ZStringList() << zs("ftp") << zs("file") << zs("zrc") << zs("http") << zs("data");
    EXPECT_EQ(expected, manager->supportedSchemes());

    BackendScript other;
    ScriptedFactory a("file", &other);
    ScriptedFactory b("tst-extra", &other);
    // Factories answer in the order they were made; a scheme already listed is not repeated.
    const ZStringList withFactories = ZStringList() << zs("ftp") << zs("file") << zs("zrc") << zs("tst-extra") << zs("http")
                                                    << zs("data");
    EXPECT_EQ(withFactories, manager->supportedSchemes());
}

TEST_F(AccessManager, DisabledAccessAnswersWithTheDisabledReply)
{
    manager->setNetworkAccessible(ZNetworkAccessManager::AccessDisabled);
    const char *urls[] = {"http://127.0.0.1:1/", "tst-any://example.com/"};
    for (const char *u : urls) {
        SCOPED_TRACE(u);
        ZNetworkReply *reply = manager->get(ZNetworkRequest(ZUrl(zs(u))));
        SignalLog log(reply);
        EXPECT_TRUE(log.events.empty());
        ASSERT_TRUE(log.waitFinished());
        drainEvents();
        const std::vector<std::string> expected = {"error 99", "finished"};
        EXPECT_EQ(expected, log.events);
        EXPECT_EQ(ZNetworkReply::UnknownNetworkError, reply->error());
        EXPECT_EQ("Network access is disabled.", str(reply->errorString()));
        char c;
        EXPECT_EQ(-1, reply->read(&c, 1));
        // It never counts as finished.
        EXPECT_FALSE(reply->isFinished());
        EXPECT_TRUE(reply->isRunning());
    }
    // A data URL needs no network.
    ZNetworkReply *data = manager->get(ZNetworkRequest(ZUrl(zs("data:,ok"))));
    SignalLog log(data);
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ("ok", str(data->readAll()));
}

// Equal stored values, or a change the effective value hides, emit nothing.
TEST_F(AccessManager, AccessibilitySignalOnlyForEffectiveChanges)
{
    std::vector<int> seen;
    ZObject::connect(manager.get(), &ZNetworkAccessManager::networkAccessibleChanged,
                     [&](ZNetworkAccessManager::NetworkAccessibility a) { seen.push_back(int(a)); });
    const ZNetworkAccessManager::NetworkAccessibility before = manager->networkAccessible();
    manager->setNetworkAccessible(ZNetworkAccessManager::AccessEnabled);
    EXPECT_TRUE(seen.empty());
    manager->setNetworkAccessible(ZNetworkAccessManager::AccessDisabled);
    EXPECT_EQ(ZNetworkAccessManager::AccessDisabled, manager->networkAccessible());
    if (before == ZNetworkAccessManager::AccessDisabled)
        EXPECT_TRUE(seen.empty());
    else
        EXPECT_EQ(std::vector<int>{int(ZNetworkAccessManager::AccessDisabled)}, seen);
    EXPECT_EQ(int(ZNetworkAccessManager::AccessDisabled),
              manager->property("networkAccessible").toInt());
}

TEST_F(AccessManager, FinishedNamesTheReply)
{
    std::vector<ZNetworkReply *> finished;
    ZObject::connect(manager.get(), &ZNetworkAccessManager::finished,
                     [&](ZNetworkReply *r) { finished.push_back(r); });
    ZNetworkReply *a = manager->get(ZNetworkRequest(ZUrl(zs("data:,a"))));
    ZNetworkReply *b = manager->get(ZNetworkRequest(ZUrl(zs("nosuch://x/"))));
    EXPECT_EQ(manager.get(), a->manager());
    EXPECT_EQ(manager.get(), a->parent());
    ASSERT_TRUE(pumpUntil([&] { return finished.size() == 2; }));
    EXPECT_EQ(a, finished[0]);
    EXPECT_EQ(b, finished[1]);
}

TEST_F(AccessManager, CookieJarIsCreatedOnceAndOwned)
{
    ZNetworkCookieJar *jar = manager->cookieJar();
    ASSERT_NE(nullptr, jar);
    EXPECT_EQ(jar, manager->cookieJar());
    EXPECT_EQ(manager.get(), jar->parent());

    ZPointer<ZNetworkCookieJar> first(jar);
    ZNetworkCookieJar *mine = new ZNetworkCookieJar;
    manager->setCookieJar(mine);
    EXPECT_TRUE(first.isNull()); // the manager's own jar is deleted
    EXPECT_EQ(mine, manager->cookieJar());
    EXPECT_EQ(manager.get(), mine->parent());

    // A jar owned elsewhere is taken as a child too, and not deleted by the next swap twice.
    ZPointer<ZNetworkCookieJar> second(mine);
    ZNetworkCookieJar *another = new ZNetworkCookieJar;
    manager->setCookieJar(another);
    EXPECT_TRUE(second.isNull());
    manager->setCookieJar(another);
    EXPECT_EQ(another, manager->cookieJar());
}

TEST_F(AccessManager, CacheIsReplacedAndOwned)
{
    EXPECT_EQ(nullptr, manager->cache());
    NullCache *one = new NullCache;
    manager->setCache(one);
    EXPECT_EQ(one, manager->cache());
    EXPECT_EQ(manager.get(), one->parent());
    manager->setCache(one); // the same cache again is kept
    EXPECT_EQ(one, manager->cache());

    ZPointer<ZAbstractNetworkCache> guard(one);
    manager->setCache(nullptr);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(nullptr, manager->cache());
}

TEST_F(AccessManager, DestructionDeletesRepliesBeforeTheCache)
{
    serve();
    NullCache *cache = new NullCache;
    manager->setCache(cache);
    ZNetworkReply *reply = manager->get(ZNetworkRequest(ZUrl(zs("tst-mgr://h/"))));
    ZPointer<ZNetworkReply> watched(reply);
    bool replyAlive = true;
    cache->watched = &watched;
    cache->replyAliveAtDestruction = &replyAlive;
    manager.reset();
    EXPECT_FALSE(replyAlive);
    EXPECT_TRUE(watched.isNull());
}

// The jar's cookies replace the caller's with automatic loading; manual loading keeps the caller's.
TEST_F(AccessManager, CookiesFromTheJarFollowCookieLoadAttribute)
{
    serve();
    ZByteArray seen;
    script.onOpen = [&](ScriptedBackend *b) {
        seen = b->request().rawHeader("Cookie");
        b->done();
    };
    const ZUrl url(zs("tst-mgr://example.com/path"));
    ZNetworkCookie cookie("jar", "1");
    cookie.setDomain(zs("example.com"));
    cookie.setPath(zs("/"));
    manager->cookieJar()->insertCookie(cookie);

    struct Case {
        int loadMode;
        std::string expected;
    };
    const Case cases[] = {{0, "jar=1"}, {1, "mine=2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.loadMode);
        ZNetworkRequest request(url);
        request.setRawHeader("Cookie", "mine=2");
        request.setAttribute(ZNetworkRequest::CookieLoadAttribute, c.loadMode);
        seen.clear();
        ZNetworkReply *reply = manager->get(request);
        SignalLog log(reply);
        ASSERT_TRUE(log.waitFinished());
        EXPECT_EQ(c.expected, str(seen));
    }
}

// Set-Cookie headers applied by a back-end land in the jar unless saving is manual.
TEST_F(AccessManager, ReceivedCookiesAreStoredInTheJar)
{
    serve();
    script.onOpen = [](ScriptedBackend *b) {
        b->setRawHeader("Set-Cookie", "got=yes; path=/");
        b->headersReady();
        b->done();
    };
    const ZUrl url(zs("tst-mgr://example.com/"));
    ZNetworkCookieJar *jar = manager->cookieJar();
    ZNetworkRequest manual(url);
    manual.setAttribute(ZNetworkRequest::CookieSaveAttribute, 1);
    SignalLog first(manager->get(manual));
    ASSERT_TRUE(first.waitFinished());
    EXPECT_TRUE(jar->cookiesForUrl(url).isEmpty());

    SignalLog second(manager->get(ZNetworkRequest(url)));
    ASSERT_TRUE(second.waitFinished());
    const ZList<ZNetworkCookie> stored = jar->cookiesForUrl(url);
    ASSERT_EQ(1, stored.size());
    EXPECT_EQ("got", str(stored.first().name()));
}

// Custom verbs travel in the request's CustomMethodAttribute.
TEST_F(AccessManager, CustomRequestCarriesItsVerb)
{
    serve();
    ZByteArray verb;
    ZNetworkAccessManager::Operation op = ZNetworkAccessManager::OpUnknown;
    script.onOpen = [&](ScriptedBackend *b) {
        verb = b->request().attribute(ZNetworkRequest::CustomMethodAttribute).toByteArray();
        op = b->operation();
        b->done();
    };
    SignalLog log(manager->sendCustomRequest(ZNetworkRequest(ZUrl(zs("tst-mgr://h/"))), "PROPFIND"));
    ASSERT_TRUE(log.waitFinished());
    EXPECT_EQ("PROPFIND", str(verb));
    EXPECT_EQ(ZNetworkAccessManager::OpCustom, op);
}

// Generated method tables: local index, kind and signature of every declared method.
TEST(AccessMetaObjects, MethodTablesMatchTheDeclarations)
{
    struct Table {
        const ZMetaObject *meta;
        const char *className;
        const ZMetaObject *super;
        std::vector<std::pair<ZMetaMethod::MethodType, std::string>> methods;
    };
    using M = ZMetaMethod;
    const Table tables[] = {
        {&ZNetworkAccessManager::staticMetaObject, "ZNetworkAccessManager", &ZObject::staticMetaObject,
         {{M::Signal, "authenticationRequired(ZNetworkReply*,ZAuthenticator*)"},
          {M::Signal, "finished(ZNetworkReply*)"},
          {M::Signal, "networkSessionConnected()"},
          {M::Signal, "networkAccessibleChanged(ZNetworkAccessManager::NetworkAccessibility)"},
          {M::Slot, "supportedSchemesImplementation()"},
          {M::Slot, "_z_replyFinished()"},
          {M::Slot, "_z_replyEncrypted()"},
          {M::Slot, "_z_replySslErrors(ZList<ZSslError>)"},
          {M::Slot, "_z_networkSessionClosed()"},
          {M::Slot, "_z_networkSessionStateChanged(ZNetworkSession::State)"},
          {M::Slot, "_z_onlineStateChanged(bool)"}}},
        {&ZNetworkAccessBackend::staticMetaObject, "ZNetworkAccessBackend", &ZObject::staticMetaObject,
         {{M::Slot, "writeDownstreamData(ZIODevice*)"},
          {M::Slot, "finished()"},
          {M::Slot, "error(ZNetworkReply::NetworkError,ZString)"},
          {M::Slot, "authenticationRequired(ZAuthenticator*)"},
          {M::Slot, "metaDataChanged()"},
          {M::Slot, "redirectionRequested(ZUrl)"},
          {M::Slot, "encrypted()"},
          {M::Slot, "sslErrors(ZList<ZSslError>)"},
          {M::Slot, "emitReplyUploadProgress(zlonglong,zlonglong)"}}},
        {&ZNetworkReplyImpl::staticMetaObject, "ZNetworkReplyImpl", &ZNetworkReply::staticMetaObject,
         {{M::Slot, "_z_startOperation()"},
          {M::Slot, "_z_copyReadyRead()"},
          {M::Slot, "_z_copyReadChannelFinished()"},
          {M::Slot, "_z_bufferOutgoingData()"},
          {M::Slot, "_z_bufferOutgoingDataFinished()"},
          {M::Slot, "_z_networkSessionConnected()"},
          {M::Slot, "_z_networkSessionFailed()"},
          {M::Slot, "_z_networkSessionUsagePoliciesChanged(ZNetworkSession::UsagePolicies)"}}},
        {&ZNetworkReplyDataImpl::staticMetaObject, "ZNetworkReplyDataImpl", &ZNetworkReply::staticMetaObject, {}},
        {&ZDisabledNetworkReply::staticMetaObject, "ZDisabledNetworkReply", &ZNetworkReply::staticMetaObject, {}},
        {&ZNetworkReplyFileImpl::staticMetaObject, "ZNetworkReplyFileImpl", &ZNetworkReply::staticMetaObject, {}},
        {&ZNetworkReply::staticMetaObject, "ZNetworkReply", &ZIODevice::staticMetaObject,
         {{M::Signal, "metaDataChanged()"},
          {M::Signal, "finished()"},
          {M::Signal, "error(ZNetworkReply::NetworkError)"},
          {M::Signal, "uploadProgress(zlonglong,zlonglong)"},
          {M::Signal, "downloadProgress(zlonglong,zlonglong)"},
          {M::Slot, "abort()"},
          {M::Slot, "ignoreSslErrors()"}}},
        {&ZNetworkAccessCache::staticMetaObject, "ZNetworkAccessCache", &ZObject::staticMetaObject,
         {{M::Signal, "entryReady(ZNetworkAccessCache::CacheableObject*)"}}},
        {&ZNetworkCookieJar::staticMetaObject, "ZNetworkCookieJar", &ZObject::staticMetaObject, {}},
    };
    for (const Table &t : tables) {
        SCOPED_TRACE(t.className);
        EXPECT_STREQ(t.className, t.meta->className());
        EXPECT_EQ(t.super, t.meta->superClass());
        const int offset = t.meta->methodOffset();
        EXPECT_EQ(t.super->methodCount(), offset);
        ASSERT_EQ(int(t.methods.size()), t.meta->methodCount() - offset);
        for (size_t i = 0; i < t.methods.size(); ++i) {
            const ZMetaMethod m = t.meta->method(offset + int(i));
            EXPECT_EQ(t.methods[i].first, m.methodType()) << i;
            EXPECT_EQ(t.methods[i].second, str(m.methodSignature())) << i;
        }
    }
    // The manager's one property, notified by its accessibility signal.
    const ZMetaObject &mo = ZNetworkAccessManager::staticMetaObject;
    const int p = mo.indexOfProperty("networkAccessible");
    ASSERT_GE(p, mo.propertyOffset());
    EXPECT_EQ(mo.indexOfSignal("networkAccessibleChanged(ZNetworkAccessManager::NetworkAccessibility)"),
              mo.property(p).notifySignalIndex());
}

// The HTTP layer's reply: nine signals, one of them the short form of finishedWithError,
// and a second, non-object base that the cast by name reaches.
TEST(AccessMetaObjects, HttpReplyTableAndHeaderCast)
{
    using M = ZMetaMethod;
    const ZMetaObject &mo = ZHttpNetworkReply::staticMetaObject;
    EXPECT_STREQ("ZHttpNetworkReply", mo.className());
    EXPECT_EQ(&ZObject::staticMetaObject, mo.superClass());
    const std::string expected[] = {
        "readyRead()",
        "finished()",
        "finishedWithError(ZNetworkReply::NetworkError,ZString)",
        "finishedWithError(ZNetworkReply::NetworkError)",
        "headerChanged()",
        "dataReadProgress(zlonglong,zlonglong)",
        "dataSendProgress(zlonglong,zlonglong)",
        "cacheCredentials(ZHttpNetworkRequest,ZAuthenticator*)",
        "authenticationRequired(ZHttpNetworkRequest,ZAuthenticator*)",
    };
    const int offset = mo.methodOffset();
    ASSERT_EQ(9, mo.methodCount() - offset);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(M::Signal, mo.method(offset + i).methodType()) << i;
        EXPECT_EQ(expected[i], str(mo.method(offset + i).methodSignature())) << i;
    }

    ZHttpNetworkReply reply(ZUrl(zs("http://example.com/")));
    void *header = reply.zo_metacast("ZHttpNetworkHeader");
    EXPECT_EQ(static_cast<void *>(static_cast<ZHttpNetworkHeader *>(&reply)), header);
    EXPECT_NE(static_cast<void *>(&reply), header);
    EXPECT_EQ(static_cast<void *>(&reply), reply.zo_metacast("ZObject"));
}
