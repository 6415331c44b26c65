#include "network/access/znetworkaccesscache_p.h"

#include "accesstestclasses.h"
#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Counts its disposals; the cache never deletes it.
class FakeConnection : public ZNetworkAccessCache::CacheableObject
{
public:
    FakeConnection(int *disposedCount, bool expires, bool shareable) : disposed(disposedCount)
    {
        setExpires(expires);
        setShareable(shareable);
    }
    void dispose() override
    {
        ++*disposed;
        delete this;
    }
    int *disposed;
};

ZDateTime fakeNow;
ZDateTime fakeClock() { return fakeNow; }

class ZNetworkAccessCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.reset(new ZCoreApplication(argc, argv));
        fakeNow = ZDateTime(ZDate(2020, 5, 1), ZTime(12, 0, 0), Zo::UTC);
        ZNetworkAccessCache::clock = fakeClock;
        cache.reset(new ZNetworkAccessCache);
    }
    void TearDown() override
    {
        cache.reset();
        ZNetworkAccessCache::clock = realClock;
        app.reset();
    }

    FakeConnection *add(const char *key, bool expires, bool shareable)
    {
        auto *c = new FakeConnection(&disposed, expires, shareable);
        cache->addEntry(key, c);
        return c;
    }
    // The expiry timer's interval in ms, or -1 when it is not armed.
    int timerInterval() const
    {
        if (!cache->timer.isActive())
            return -1;
        const auto timers = ZAbstractEventDispatcher::instance()->registeredTimers(cache.get());
        for (const auto &t : timers) {
            if (t.timerId == cache->timer.timerId())
                return t.interval;
        }
        return -2;
    }
    void fireTimer()
    {
        ZTimerEvent event(cache->timer.timerId());
        ZCoreApplication::sendEvent(cache.get(), &event);
    }

    const ZNetworkAccessCache::Clock realClock = ZNetworkAccessCache::clock;
    char arg0[8] = "tst";
    char *argv[2] = {arg0, nullptr};
    int argc = 1;
    std::unique_ptr<ZCoreApplication> app;
    std::unique_ptr<ZNetworkAccessCache> cache;
    int disposed = 0;
};

} // namespace

TEST_F(ZNetworkAccessCacheTest, IdleEntryExpiresAfterItsTime)
{
    FakeConnection *c = add("k", true, false);
    EXPECT_EQ(c->cacheKey(), ZByteArray("k"));
    EXPECT_EQ(timerInterval(), -1); // in use: not on the expiry list
    cache->releaseEntry("k");
    EXPECT_EQ(cache->oldest, cache->newest);
    ASSERT_NE(cache->oldest, nullptr);
    // 120 s left becomes 135 s, so the entry is surely due when the timer fires.
    EXPECT_EQ(timerInterval(), 135000);

    fakeNow = fakeNow.addSecs(119);
    fireTimer();
    EXPECT_EQ(disposed, 0);
    EXPECT_EQ(timerInterval(), 0); // one second left rounds down to "now"

    fakeNow = fakeNow.addSecs(2);
    fireTimer();
    EXPECT_EQ(disposed, 1);
    EXPECT_FALSE(cache->hasEntry("k"));
    EXPECT_EQ(cache->oldest, nullptr);
    EXPECT_EQ(cache->newest, nullptr);
    EXPECT_EQ(timerInterval(), -1);
}

TEST_F(ZNetworkAccessCacheTest, ExpiryKeepsReleaseOrderAndSparesRequestedEntries)
{
    add("a", true, false);
    add("b", true, false);
    add("c", true, false);
    cache->releaseEntry("a");
    fakeNow = fakeNow.addSecs(10);
    cache->releaseEntry("b");
    fakeNow = fakeNow.addSecs(10);
    cache->releaseEntry("c");

    // Taking "a" back re-arms the timer for "b", 110 s away: 110 + 15 = 125, bit 16 cleared.
    EXPECT_NE(cache->requestEntryNow("a"), nullptr);
    EXPECT_EQ(timerInterval(), 109000);

    fakeNow = fakeNow.addSecs(111);
    fireTimer();
    EXPECT_EQ(disposed, 1); // "b" only
    EXPECT_TRUE(cache->hasEntry("a"));
    EXPECT_FALSE(cache->hasEntry("b"));
    EXPECT_TRUE(cache->hasEntry("c"));
    fakeNow = fakeNow.addSecs(20);
    fireTimer();
    EXPECT_EQ(disposed, 2);
    EXPECT_TRUE(cache->hasEntry("a"));
}

TEST_F(ZNetworkAccessCacheTest, PermanentEntryStaysAfterRelease)
{
    add("p", false, true);
    cache->releaseEntry("p");
    EXPECT_EQ(cache->oldest, nullptr);
    EXPECT_EQ(timerInterval(), -1);
    EXPECT_TRUE(cache->hasEntry("p"));
    EXPECT_EQ(disposed, 0);
}

TEST_F(ZNetworkAccessCacheTest, RequestNowOnEntriesInUse)
{
    FakeConnection *shared = add("s", true, true);
    add("x", true, false);
    EXPECT_EQ(cache->requestEntryNow("s"), shared);
    EXPECT_EQ(cache->requestEntryNow("x"), nullptr);
    EXPECT_EQ(cache->requestEntryNow("none"), nullptr);

    // Two users hold "s": it goes idle only after both release it.
    cache->releaseEntry("s");
    EXPECT_EQ(cache->oldest, nullptr);
    cache->releaseEntry("s");
    EXPECT_NE(cache->oldest, nullptr);
}

// Requesters of a busy entry get it one after the other, from the event loop.
TEST_F(ZNetworkAccessCacheTest, WaitersAreServedInOrder)
{
    FakeConnection *c = add("k", true, false);
    CacheReceiver first, second;
    EXPECT_TRUE(cache->requestEntry("k", &first, SLOT(entryReady(ZNetworkAccessCache::CacheableObject*))));
    EXPECT_TRUE(cache->requestEntry("k", &second, SLOT(entryReady(ZNetworkAccessCache::CacheableObject*))));
    ZCoreApplication::processEvents();
    EXPECT_TRUE(first.received.empty());

    cache->releaseEntry("k");
    EXPECT_TRUE(first.received.empty()); // delivered through the event queue only
    ZCoreApplication::processEvents();
    ASSERT_EQ(first.received.size(), 1u);
    EXPECT_EQ(first.received[0], c);
    EXPECT_TRUE(second.received.empty());
    EXPECT_EQ(cache->oldest, nullptr);

    cache->releaseEntry("k");
    ZCoreApplication::processEvents();
    ASSERT_EQ(second.received.size(), 1u);
    EXPECT_EQ(first.received.size(), 1u);

    // The last release makes it idle: the use count stayed 1 throughout.
    cache->releaseEntry("k");
    EXPECT_NE(cache->oldest, nullptr);
    ZCoreApplication::processEvents();
    EXPECT_EQ(first.received.size() + second.received.size(), 2u);
}

TEST_F(ZNetworkAccessCacheTest, IdleOrShareableEntryIsDeliveredToRequester)
{
    FakeConnection *c = add("k", true, false);
    cache->releaseEntry("k");
    CacheReceiver r;
    EXPECT_FALSE(cache->requestEntry("missing", &r, SLOT(entryReady(ZNetworkAccessCache::CacheableObject*))));
    EXPECT_TRUE(cache->requestEntry("k", &r, SLOT(entryReady(ZNetworkAccessCache::CacheableObject*))));
    EXPECT_EQ(cache->oldest, nullptr); // in use again
    EXPECT_EQ(timerInterval(), -1);
    ZCoreApplication::processEvents();
    ASSERT_EQ(r.received.size(), 1u);
    EXPECT_EQ(r.received[0], c);

    // A slot that does not exist fails and nobody waits for it.
    ZoTest::WarningCapture capture;
    FakeConnection *s = add("s", true, true);
    EXPECT_FALSE(cache->requestEntry("s", &r, SLOT(noSuchSlot(ZNetworkAccessCache::CacheableObject*))));
    ZCoreApplication::processEvents();
    EXPECT_EQ(r.received.size(), 1u);
    EXPECT_NE(s, nullptr);
}

TEST_F(ZNetworkAccessCacheTest, DestroyedWaiterIsSkipped)
{
    FakeConnection *c = add("k", true, false);
    auto gone = std::make_unique<CacheReceiver>();
    CacheReceiver alive;
    EXPECT_TRUE(cache->requestEntry("k", gone.get(), SLOT(entryReady(ZNetworkAccessCache::CacheableObject*))));
    EXPECT_TRUE(cache->requestEntry("k", &alive, SLOT(entryReady(ZNetworkAccessCache::CacheableObject*))));
    gone.reset();
    cache->releaseEntry("k");
    ZCoreApplication::processEvents();
    ASSERT_EQ(alive.received.size(), 1u);
    EXPECT_EQ(alive.received[0], c);
}

TEST_F(ZNetworkAccessCacheTest, UnknownKeysOnlyWarn)
{
    ZoTest::WarningCapture capture;
    cache->releaseEntry("nope");
    cache->removeEntry("nope");
    ASSERT_EQ(capture.seen.size(), 2u);
    EXPECT_EQ(capture.seen[0], "ZNetworkAccessCache::releaseEntry: trying to release key 'nope' that is not in cache");
    EXPECT_EQ(capture.seen[1], "ZNetworkAccessCache::removeEntry: trying to remove key 'nope' that is not in cache");
}

TEST_F(ZNetworkAccessCacheTest, RemoveHandsTheObjectBack)
{
    FakeConnection *c = add("k", true, true);
    cache->requestEntryNow("k");
    ZoTest::WarningCapture capture;
    cache->removeEntry("k");
    EXPECT_EQ(capture.last(), "ZNetworkAccessCache::removeEntry: removing active cache entry 'k'");
    EXPECT_FALSE(cache->hasEntry("k"));
    EXPECT_EQ(disposed, 0);
    EXPECT_TRUE(c->cacheKey().isEmpty());
    c->dispose();

    // An idle expiring entry leaves the expiry list too.
    add("i", true, false);
    cache->releaseEntry("i");
    ASSERT_NE(cache->oldest, nullptr);
    FakeConnection *i = static_cast<FakeConnection *>(cache->requestEntryNow("i"));
    cache->releaseEntry("i");
    cache->removeEntry("i");
    EXPECT_EQ(cache->oldest, nullptr);
    EXPECT_EQ(timerInterval(), -1);
    i->dispose();
}

TEST_F(ZNetworkAccessCacheTest, AddingOverAnActiveEntryDisposesTheOld)
{
    add("k", true, false);
    ZoTest::WarningCapture capture;
    FakeConnection *fresh = add("k", true, false);
    EXPECT_EQ(capture.last(), "ZNetworkAccessCache::addEntry: overriding active cache entry 'k'");
    EXPECT_EQ(disposed, 1);
    EXPECT_EQ(cache->requestEntryNow("k"), nullptr); // the new one is in use
    cache->releaseEntry("k");
    EXPECT_EQ(cache->requestEntryNow("k"), fresh);
}

TEST_F(ZNetworkAccessCacheTest, ClearDisposesEverything)
{
    FakeConnection *inUse = add("a", true, false);
    add("b", false, true);
    cache->releaseEntry("b");
    add("c", true, false);
    cache->releaseEntry("c");
    CacheReceiver waiter;
    cache->requestEntry("a", &waiter, SLOT(entryReady(ZNetworkAccessCache::CacheableObject*)));
    Z_UNUSED(inUse);
    cache->clear();
    EXPECT_EQ(disposed, 3);
    EXPECT_FALSE(cache->hasEntry("a"));
    EXPECT_EQ(cache->oldest, nullptr);
    EXPECT_EQ(timerInterval(), -1);
    ZCoreApplication::processEvents();
    EXPECT_TRUE(waiter.received.empty());

    // The destructor clears too.
    add("d", true, false);
    cache.reset();
    EXPECT_EQ(disposed, 4);
}

TEST_F(ZNetworkAccessCacheTest, EntryReadySignalInMetaObject)
{
    const ZMetaObject &mo = ZNetworkAccessCache::staticMetaObject;
    EXPECT_STREQ(mo.className(), "ZNetworkAccessCache");
    ASSERT_EQ(mo.methodCount() - mo.methodOffset(), 1);
    EXPECT_EQ(mo.method(mo.methodOffset()).methodSignature(),
              ZByteArray("entryReady(ZNetworkAccessCache::CacheableObject*)"));
}
