#include "network/kernel/zhostinfo.h"
#include "network/kernel/zhostinfo_p.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zmetatype.h"
#include "platform/hostname.h"
#include "platform/testhooks_p.h"
#include "shared/coreapplicationfixture.h"
#include "shared/messagecapture.h"
#include "shared/waituntil.h"
#include "zhostinfo_testclasses.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <resolv.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<zint64> fakeNow{0};
zint64 fakeClock() { return fakeNow.load(); }

// "1.2.3.4", "::1" or "fe80::1%lo" as the resolver would report it.
zp::ResolvedAddress resolved(const std::string &text)
{
    zp::ResolvedAddress a;
    std::string bare = text;
    const size_t percent = text.find('%');
    if (percent != std::string::npos) {
        a.scopeId = text.substr(percent + 1);
        bare = text.substr(0, percent);
    }
    if (inet_pton(AF_INET, bare.c_str(), a.address) == 1)
        a.family = 4;
    else if (inet_pton(AF_INET6, bare.c_str(), a.address) == 1)
        a.family = 6;
    return a;
}

void fixAnswer(const char *name, std::initializer_list<const char *> texts)
{
    std::vector<zp::ResolvedAddress> list;
    for (const char *t : texts)
        list.push_back(resolved(t));
    zp::setFixedHostAddresses(name, list.data(), int(list.size()));
}

std::vector<std::string> texts(const ZHostInfo &info)
{
    std::vector<std::string> out;
    for (const ZHostAddress &a : info.addresses()) {
        std::string t = a.toString().toStdString();
        out.push_back(t);
    }
    return out;
}

const char *const Slot = SLOT(resultsReady(ZHostInfo));

class ZHostInfoTest : public CoreApplicationFixture
{
protected:
    void SetUp() override
    {
        CoreApplicationFixture::SetUp();
        manager = hostInfoLookupManager();
        ASSERT_NE(manager, nullptr);
        manager->clearAll();
        fakeNow = 1000000;
        ZHostInfoCache::setClock(fakeClock);
    }

    void TearDown() override
    {
        zp::releaseHostNameResolutions(-1);
        if (manager)
            manager->clearAll(); // waits for the running look-ups
        zp::setHostNameResolutionFails(0);
        zp::setFixedHostAddresses(nullptr, nullptr, 0);
        ZHostInfoCache::setClock(nullptr);
        CoreApplicationFixture::TearDown();
    }

    // Delivers posted answers to r until it holds n of them.
    bool deliver(HostInfoReceiver &r, size_t n)
    {
        return ZoTest::waitUntil([&] {
            ZCoreApplication::sendPostedEvents(&r, 0);
            return r.results.size() >= n;
        });
    }

    // Waits until no look-up runs or waits, then delivers whatever was posted.
    bool settle(HostInfoReceiver &r)
    {
        const bool idle = ZoTest::waitUntil([&] {
            return manager->runningCount() == 0 && manager->queuedCount() == 0 && manager->deferredCount() == 0;
        });
        ZCoreApplication::sendPostedEvents(&r, 0);
        return idle;
    }

    bool heldReach(int n)
    {
        return ZoTest::waitUntil([n] { return zp::heldHostNameResolutionCount() == n; });
    }

    ZHostInfoLookupManager *manager = nullptr;
};

} // namespace

TEST(ZHostInfoValue, DefaultValuesAndDeepCopies)
{
    const ZHostInfo info;
    EXPECT_EQ(info.error(), ZHostInfo::NoError);
    EXPECT_EQ(info.errorString().toStdString(), "Unknown error");
    EXPECT_TRUE(info.hostName().isEmpty());
    EXPECT_TRUE(info.addresses().isEmpty());
    EXPECT_EQ(info.lookupId(), -1);
    EXPECT_EQ(ZHostInfo(7).lookupId(), 7);

    ZHostInfo a(3);
    a.setHostName(ZString::fromLatin1("a.test"));
    a.setAddresses(ZList<ZHostAddress>() << ZHostAddress(ZHostAddress::LoopbackIPv4));
    a.setError(ZHostInfo::HostNotFoundError);
    a.setErrorString(ZString::fromLatin1("gone"));
    ZHostInfo b(a);
    b.setHostName(ZString::fromLatin1("b.test"));
    b.setAddresses(ZList<ZHostAddress>());
    EXPECT_EQ(a.hostName().toStdString(), "a.test");
    EXPECT_EQ(a.addresses().size(), 1);
    ZHostInfo c;
    c = a;
    EXPECT_EQ(c.lookupId(), 3);
    EXPECT_EQ(c.error(), ZHostInfo::HostNotFoundError);
    EXPECT_EQ(c.errorString().toStdString(), "gone");
    c.setErrorString(ZString::fromLatin1("changed"));
    EXPECT_EQ(a.errorString().toStdString(), "gone");
}

TEST_F(ZHostInfoTest, LocalhostMatchesTheResolver)
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo *list = nullptr;
    ASSERT_EQ(getaddrinfo("localhost", nullptr, &hints, &list), 0);
    std::vector<std::string> expected;
    for (addrinfo *ai = list; ai; ai = ai->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void *bytes = ai->ai_family == AF_INET
            ? static_cast<const void *>(&reinterpret_cast<sockaddr_in *>(ai->ai_addr)->sin_addr)
            : static_cast<const void *>(&reinterpret_cast<sockaddr_in6 *>(ai->ai_addr)->sin6_addr);
        ASSERT_NE(inet_ntop(ai->ai_family, bytes, text, sizeof(text)), nullptr);
        bool seen = false;
        for (const std::string &e : expected)
            seen = seen || e == text;
        if (!seen)
            expected.push_back(text);
    }
    freeaddrinfo(list);
    ASSERT_FALSE(expected.empty());

    const ZHostInfo blocking = ZHostInfo::fromName(ZString::fromLatin1("localhost"));
    EXPECT_EQ(blocking.error(), ZHostInfo::NoError);
    EXPECT_EQ(blocking.hostName().toStdString(), "localhost");
    EXPECT_EQ(texts(blocking), expected);
    EXPECT_EQ(blocking.lookupId(), -1);

    manager->clearAll();
    HostInfoReceiver r;
    const int id = ZHostInfo::lookupHost(ZString::fromLatin1("localhost"), &r, Slot);
    ASSERT_GT(id, 0);
    ASSERT_TRUE(deliver(r, 1));
    EXPECT_FALSE(r.calledOnOtherThread);
    EXPECT_EQ(r.results[0].lookupId(), id);
    EXPECT_EQ(texts(r.results[0]), expected);
}

TEST_F(ZHostInfoTest, AddressLiteralsResolveToThemselves)
{
    struct Case { const char *name; const char *text; const char *scope; };
    const Case cases[] = {
        { "127.0.0.1", "127.0.0.1", "" },
        { "192.0.2.33", "192.0.2.33", "" },
        { "::1", "::1", "" },
        { "2001:DB8:0:0:8:800:200C:417A", "2001:db8::8:800:200c:417a", "" },
        { "::ffff:192.0.2.1", "::ffff:192.0.2.1", "" },
        { "fe80::1%lo", "fe80::1", "lo" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = zp::hostNameResolutionCount();
        const ZHostInfo info = ZHostInfo::fromName(ZString::fromLatin1(c.name));
        EXPECT_EQ(zp::hostNameResolutionCount(), before) << "a literal reached the resolver";
        EXPECT_EQ(info.error(), ZHostInfo::NoError);
        EXPECT_EQ(info.hostName().toStdString(), c.name);
        ASSERT_EQ(info.addresses().size(), 1);
        const ZHostAddress a = info.addresses().at(0);
        unsigned char expected[16] = {};
        if (std::strchr(c.text, ':')) {
            ASSERT_EQ(inet_pton(AF_INET6, c.text, expected), 1);
            EXPECT_EQ(std::memcmp(a.toIPv6Address().c, expected, 16), 0);
        } else {
            ASSERT_EQ(inet_pton(AF_INET, c.text, expected), 1);
            EXPECT_EQ(a.toIPv4Address(), ntohl(*reinterpret_cast<uint32_t *>(expected)));
        }
        EXPECT_EQ(a.scopeId().toStdString(), c.scope);
    }
}

TEST_F(ZHostInfoTest, NamesWithoutAnAceFormFailBeforeTheResolver)
{
    struct Case { const char *name; const char *text; const char *hostName; };
    const Case cases[] = {
        { "", "No host name given", "" },
        { ".leading.test", "Invalid hostname", ".leading.test" },
        { "a..b.test", "Invalid hostname", "a..b.test" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = zp::hostNameResolutionCount();
        const ZHostInfo info = ZHostInfoAgent::fromName(ZString::fromUtf8(c.name));
        EXPECT_EQ(zp::hostNameResolutionCount(), before);
        EXPECT_EQ(info.error(), ZHostInfo::HostNotFoundError);
        EXPECT_EQ(info.errorString().toStdString(), c.text);
        EXPECT_EQ(info.hostName().toStdString(), c.hostName);
        EXPECT_TRUE(info.addresses().isEmpty());
    }
}

// Failures used to come back as success with no address and were then cached.
TEST_F(ZHostInfoTest, ResolverFailuresAreErrorsAndNeverCached)
{
    struct Case { int code; ZHostInfo::HostInfoError error; std::string text; };
    const Case cases[] = {
        { EAI_NONAME, ZHostInfo::HostNotFoundError, "Host not found" },
        { EAI_NODATA, ZHostInfo::HostNotFoundError, "Host not found" },
        { EAI_AGAIN, ZHostInfo::UnknownError, gai_strerror(EAI_AGAIN) },
        { EAI_FAIL, ZHostInfo::UnknownError, gai_strerror(EAI_FAIL) },
        { EAI_MEMORY, ZHostInfo::UnknownError, gai_strerror(EAI_MEMORY) },
    };
    const ZString name = ZString::fromLatin1("failing.test");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        zp::setHostNameResolutionFails(c.code);
        const ZHostInfo blocking = ZHostInfo::fromName(name);
        EXPECT_EQ(blocking.error(), c.error);
        EXPECT_EQ(blocking.errorString().toStdString(), c.text);
        EXPECT_EQ(blocking.hostName(), name);
        EXPECT_TRUE(blocking.addresses().isEmpty());

        HostInfoReceiver r;
        const int before = zp::hostNameResolutionCount();
        for (size_t i = 1; i <= 2; ++i) {
            const int id = ZHostInfo::lookupHost(name, &r, Slot);
            ASSERT_TRUE(deliver(r, i));
            EXPECT_EQ(r.results.back().lookupId(), id);
            EXPECT_EQ(r.results.back().error(), c.error);
            EXPECT_EQ(r.results.back().errorString().toStdString(), c.text);
        }
        EXPECT_EQ(zp::hostNameResolutionCount(), before + 2) << "a failure was answered from the cache";
        bool valid = true;
        manager->cache.find(name, &valid);
        EXPECT_FALSE(valid);
    }
}

TEST_F(ZHostInfoTest, RepeatedAddressesKeepTheirFirstPosition)
{
    fixAnswer("dup.test", { "192.0.2.1", "::1", "192.0.2.1", "fe80::1%lo", "::1", "192.0.2.2" });
    const ZHostInfo info = ZHostInfo::fromName(ZString::fromLatin1("dup.test"));
    EXPECT_EQ(info.error(), ZHostInfo::NoError);
    EXPECT_EQ(texts(info), (std::vector<std::string>{ "192.0.2.1", "::1", "fe80::1%lo", "192.0.2.2" }));
}

TEST_F(ZHostInfoTest, EmptyNameIsAnsweredThroughTheEventLoop)
{
    HostInfoReceiver r;
    const int id = ZHostInfo::lookupHost(ZString(), &r, Slot);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(r.results.empty()) << "answered inside the call";
    ASSERT_TRUE(deliver(r, 1));
    EXPECT_EQ(r.results[0].lookupId(), id);
    EXPECT_EQ(r.results[0].error(), ZHostInfo::HostNotFoundError);
    EXPECT_EQ(r.results[0].errorString().toStdString(), "No host name given");
    EXPECT_TRUE(r.results[0].addresses().isEmpty());

    // A call without receiver answers -1 but still draws an id.
    EXPECT_EQ(ZHostInfo::lookupHost(ZString(), nullptr, nullptr), -1);
    EXPECT_EQ(ZHostInfo::lookupHost(ZString(), &r, Slot), id + 2);
    EXPECT_GT(ZMetaType::type("ZHostInfo"), 0);
    EXPECT_EQ(ZMetaType::type("ZHostInfo"), zTypeIdOf<ZHostInfo>());
}

TEST_F(ZHostInfoTest, ThreadWithoutDispatcherGetsAWarningAndNoId)
{
    HostInfoReceiver r;
    const int first = ZHostInfo::lookupHost(ZString(), &r, Slot);
    int answer = 0;
    std::string warning;
    {
        ZoTest::WarningCapture capture;
        std::thread t([&] { answer = ZHostInfo::lookupHost(ZString::fromLatin1("x.test"), &r, Slot); });
        t.join();
        warning = capture.last();
    }
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(warning, "ZHostInfo::lookupHost() called with no event dispatcher");
    EXPECT_EQ(ZHostInfo::lookupHost(ZString(), &r, Slot), first + 1);
    ASSERT_TRUE(deliver(r, 2));
}

TEST_F(ZHostInfoTest, SameNameTwiceResolvesOnce)
{
    fixAnswer("twin.test", { "192.0.2.7", "2001:db8::7" });
    zp::holdHostNameResolutions();
    const int before = zp::hostNameResolutionCount();
    HostInfoReceiver r;
    const int first = ZHostInfo::lookupHost(ZString::fromLatin1("twin.test"), &r, Slot);
    ASSERT_TRUE(heldReach(1));
    const int second = ZHostInfo::lookupHost(ZString::fromLatin1("twin.test"), &r, Slot);
    EXPECT_EQ(manager->deferredCount(), 1);
    EXPECT_NE(first, second);
    zp::releaseHostNameResolutions(-1);
    ASSERT_TRUE(deliver(r, 2));
    EXPECT_EQ(zp::hostNameResolutionCount(), before + 1);
    for (int id : { first, second }) {
        const ZHostInfo *info = r.answerFor(id);
        ASSERT_NE(info, nullptr) << id;
        EXPECT_EQ(texts(*info), (std::vector<std::string>{ "192.0.2.7", "2001:db8::7" }));
        EXPECT_EQ(info->hostName().toStdString(), "twin.test");
    }
}

TEST_F(ZHostInfoTest, CacheAnswersForSixtySeconds)
{
    fixAnswer("cache.test", { "192.0.2.9" });
    fixAnswer("empty.test", {});
    const ZString name = ZString::fromLatin1("cache.test");
    HostInfoReceiver r;
    const int before = zp::hostNameResolutionCount();
    ZHostInfo::lookupHost(name, &r, Slot);
    ASSERT_TRUE(deliver(r, 1));
    EXPECT_EQ(zp::hostNameResolutionCount(), before + 1);

    fakeNow += 59999;
    const int cachedId = ZHostInfo::lookupHost(name, &r, Slot);
    EXPECT_EQ(r.results.size(), 1u) << "answered inside the call";
    ASSERT_TRUE(deliver(r, 2));
    EXPECT_EQ(r.results[1].lookupId(), cachedId);
    EXPECT_EQ(texts(r.results[1]), std::vector<std::string>{ "192.0.2.9" });
    bool valid = false;
    int id = 0;
    const ZHostInfo now = zo_zhostinfo_lookup(name, &r, Slot, &valid, &id);
    EXPECT_TRUE(valid);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(now.lookupId(), -1);
    EXPECT_EQ(texts(now), std::vector<std::string>{ "192.0.2.9" });
    EXPECT_EQ(zp::hostNameResolutionCount(), before + 1);

    // At 60000 ms the name is resolved again and the entry replaced.
    fakeNow += 1;
    fixAnswer("cache.test", { "192.0.2.10" });
    const ZHostInfo later = zo_zhostinfo_lookup(name, &r, Slot, &valid, &id);
    EXPECT_FALSE(valid);
    EXPECT_GT(id, 0);
    EXPECT_TRUE(later.addresses().isEmpty());
    ASSERT_TRUE(deliver(r, 3));
    EXPECT_EQ(r.results[2].lookupId(), id);
    EXPECT_EQ(texts(r.results[2]), std::vector<std::string>{ "192.0.2.10" });
    EXPECT_EQ(zp::hostNameResolutionCount(), before + 2);
    EXPECT_EQ(texts(zo_zhostinfo_lookup(name, &r, Slot, &valid, &id)), std::vector<std::string>{ "192.0.2.10" });
    EXPECT_TRUE(valid);

    // An answer without addresses but without error is kept too.
    ZHostInfo::lookupHost(ZString::fromLatin1("empty.test"), &r, Slot);
    ASSERT_TRUE(deliver(r, 4));
    zo_zhostinfo_lookup(ZString::fromLatin1("empty.test"), &r, Slot, &valid, &id);
    EXPECT_TRUE(valid);
    EXPECT_EQ(zp::hostNameResolutionCount(), before + 3);
}

TEST_F(ZHostInfoTest, BlockingLookUpFillsButNeverReadsTheCache)
{
    fixAnswer("blocking.test", { "192.0.2.20" });
    const ZString name = ZString::fromLatin1("blocking.test");
    const int before = zp::hostNameResolutionCount();
    EXPECT_EQ(texts(ZHostInfo::fromName(name)), std::vector<std::string>{ "192.0.2.20" });
    EXPECT_EQ(texts(ZHostInfo::fromName(name)), std::vector<std::string>{ "192.0.2.20" });
    EXPECT_EQ(zp::hostNameResolutionCount(), before + 2);

    HostInfoReceiver r;
    const int id = ZHostInfo::lookupHost(name, &r, Slot);
    ASSERT_TRUE(deliver(r, 1));
    EXPECT_EQ(r.results[0].lookupId(), id);
    EXPECT_EQ(zp::hostNameResolutionCount(), before + 2);

    // The session form behaves alike.
    EXPECT_EQ(texts(ZHostInfoPrivate::fromName(name, ZSharedPointer<ZNetworkSession>())),
              std::vector<std::string>{ "192.0.2.20" });
    EXPECT_EQ(zp::hostNameResolutionCount(), before + 3);
}

TEST_F(ZHostInfoTest, TwentyLookUpsRunAtOnceAndTheTwentyFirstWaits)
{
    std::vector<std::string> names;
    for (int i = 0; i < 21; ++i) {
        names.push_back("pool" + std::to_string(i) + ".test");
        fixAnswer(names.back().c_str(), { "192.0.2.50" });
    }
    zp::holdHostNameResolutions();
    const int before = zp::hostNameResolutionCount();
    HostInfoReceiver r;
    std::vector<int> ids;
    for (const std::string &n : names)
        ids.push_back(ZHostInfo::lookupHost(ZString::fromLatin1(n.c_str()), &r, Slot));
    ASSERT_TRUE(heldReach(20));
    EXPECT_EQ(manager->runningCount(), 20);
    EXPECT_EQ(manager->queuedCount(), 1);
    EXPECT_EQ(zp::hostNameResolutionCount(), before + 20);

    // One finishing look-up makes room for the waiting one.
    zp::releaseHostNameResolutions(1);
    ASSERT_TRUE(ZoTest::waitUntil([&] {
        return zp::hostNameResolutionCount() == before + 21 && zp::heldHostNameResolutionCount() == 20;
    }));
    EXPECT_EQ(manager->queuedCount(), 0);
    EXPECT_EQ(manager->runningCount(), 20);

    zp::releaseHostNameResolutions(-1);
    ASSERT_TRUE(deliver(r, 21));
    for (int id : ids)
        EXPECT_NE(r.answerFor(id), nullptr) << id;
}

TEST_F(ZHostInfoTest, AbortedLookUpsAreNeverAnswered)
{
    std::vector<std::string> names;
    for (int i = 0; i < 21; ++i) {
        names.push_back("abort" + std::to_string(i) + ".test");
        fixAnswer(names.back().c_str(), { "192.0.2.60" });
    }
    zp::holdHostNameResolutions();
    HostInfoReceiver r;
    std::vector<int> ids;
    for (const std::string &n : names)
        ids.push_back(ZHostInfo::lookupHost(ZString::fromLatin1(n.c_str()), &r, Slot));
    ASSERT_TRUE(heldReach(20));
    const int twin = ZHostInfo::lookupHost(ZString::fromLatin1(names[1].c_str()), &r, Slot);
    ASSERT_EQ(manager->queuedCount(), 1);
    ASSERT_EQ(manager->deferredCount(), 1);

    ZHostInfo::abortHostLookup(ids[20]); // queued
    ZHostInfo::abortHostLookup(twin);    // deferred
    EXPECT_EQ(manager->queuedCount(), 0);
    EXPECT_EQ(manager->deferredCount(), 0);
    ZHostInfo::abortHostLookup(ids[0]);  // running
    EXPECT_EQ(manager->runningCount(), 20);

    zp::releaseHostNameResolutions(-1);
    ASSERT_TRUE(settle(r));
    EXPECT_EQ(r.results.size(), 19u);
    for (int id : { ids[0], ids[20], twin })
        EXPECT_EQ(r.answerFor(id), nullptr) << id;
    for (int i = 1; i < 20; ++i)
        EXPECT_NE(r.answerFor(ids[i]), nullptr) << i;

    // The running one's answer was still cached.
    bool valid = false;
    int id = 0;
    zo_zhostinfo_lookup(ZString::fromLatin1(names[0].c_str()), &r, Slot, &valid, &id);
    EXPECT_TRUE(valid);

    // Aborting an answered id changes nothing.
    ZHostInfo::abortHostLookup(ids[1]);
    const int again = ZHostInfo::lookupHost(ZString::fromLatin1(names[2].c_str()), &r, Slot);
    ASSERT_TRUE(deliver(r, 20));
    EXPECT_NE(r.answerFor(again), nullptr);
}

TEST_F(ZHostInfoTest, DeferredTwinOfACancelledLookUpIsAnsweredFromTheCache)
{
    fixAnswer("restart.test", { "192.0.2.70" });
    zp::holdHostNameResolutions();
    const int before = zp::hostNameResolutionCount();
    HostInfoReceiver r;
    const int first = ZHostInfo::lookupHost(ZString::fromLatin1("restart.test"), &r, Slot);
    ASSERT_TRUE(heldReach(1));
    const int second = ZHostInfo::lookupHost(ZString::fromLatin1("restart.test"), &r, Slot);
    ZHostInfo::abortHostLookup(first);
    zp::releaseHostNameResolutions(-1);
    ASSERT_TRUE(deliver(r, 1));
    ASSERT_TRUE(settle(r));
    ASSERT_EQ(r.results.size(), 1u);
    EXPECT_EQ(r.results[0].lookupId(), second);
    EXPECT_EQ(texts(r.results[0]), std::vector<std::string>{ "192.0.2.70" });
    EXPECT_EQ(zp::hostNameResolutionCount(), before + 1);
}

TEST_F(ZHostInfoTest, ReceiverDestroyedBeforeTheAnswer)
{
    fixAnswer("gone.test", { "192.0.2.80" });
    zp::holdHostNameResolutions();
    HostInfoReceiver *doomed = new HostInfoReceiver;
    ZHostInfo::lookupHost(ZString::fromLatin1("gone.test"), doomed, Slot);
    ZHostInfo::lookupHost(ZString(), doomed, Slot);
    ASSERT_TRUE(heldReach(1));
    delete doomed;
    zp::releaseHostNameResolutions(-1);
    HostInfoReceiver r;
    ASSERT_TRUE(settle(r));
    ZCoreApplication::sendPostedEvents(nullptr, 0);
    // The name was still resolved and cached.
    bool valid = false;
    int id = 0;
    EXPECT_EQ(texts(zo_zhostinfo_lookup(ZString::fromLatin1("gone.test"), &r, Slot, &valid, &id)),
              std::vector<std::string>{ "192.0.2.80" });
    EXPECT_TRUE(valid);
}

TEST(ZHostInfoCacheTest, KeepsTheMostRecent128Names)
{
    fakeNow = 5000;
    ZHostInfoCache::setClock(fakeClock);
    ZHostInfoCache cache;
    EXPECT_EQ(cache.maxAge, 60);
    const auto name = [](int i) { return ZString::fromLatin1(("n" + std::to_string(i)).c_str()); };
    for (int i = 0; i < 128; ++i) {
        ZHostInfo info;
        info.setHostName(name(i));
        cache.store(name(i), info);
    }
    bool valid = false;
    EXPECT_EQ(cache.find(name(0), &valid).hostName(), name(0)); // now the most recent
    EXPECT_TRUE(valid);
    ZHostInfo extra;
    extra.setHostName(name(128));
    cache.store(name(128), extra);
    EXPECT_EQ(cache.count(), 128);
    const ZHostInfo evicted = cache.find(name(1), &valid);
    EXPECT_FALSE(valid);
    EXPECT_TRUE(evicted.hostName().isEmpty());
    EXPECT_EQ(cache.find(name(0), &valid).hostName(), name(0));
    EXPECT_TRUE(valid);

    // Replacing keeps one entry; errors are never stored; old entries come back marked.
    cache.store(name(0), extra);
    EXPECT_EQ(cache.count(), 128);
    ZHostInfo failed;
    failed.setError(ZHostInfo::HostNotFoundError);
    cache.store(ZString::fromLatin1("failed"), failed);
    cache.find(ZString::fromLatin1("failed"), &valid);
    EXPECT_FALSE(valid);
    fakeNow += 60000;
    EXPECT_EQ(cache.find(name(0), &valid).hostName(), name(128));
    EXPECT_FALSE(valid);
    cache.clear();
    EXPECT_EQ(cache.count(), 0);
    ZHostInfoCache::setClock(nullptr);
}

TEST(ZHostInfoLocal, NamesComeFromTheSystem)
{
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
    EXPECT_EQ(ZHostInfo::localHostName().toStdString(), host);

    struct __res_state state;
    std::memset(&state, 0, sizeof(state));
    ASSERT_EQ(res_ninit(&state), 0);
    const std::string domain = state.defdname;
    res_nclose(&state);
    EXPECT_EQ(ZHostInfo::localDomainName().toStdString(), domain);
}
