#include "auto/gui/shared/guiapplicationfixture.h"
#include "gui/image/zbitmap.h"
#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "gui/image/zpixmapcache.h"
#include "gui/image/zpixmapcache_p.h"
#include "gui/image/zplatformpixmap_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

class PixmapCacheTest : public GuiApplicationFixture
{
protected:
    void SetUp() override
    {
        GuiApplicationFixture::SetUp();
        ZPixmapCache::setCacheLimit(10240);
        ZPixmapCache::clear();
    }
    void TearDown() override
    {
        ZPixmapCache::clear();
        ZPixmapCache::setCacheLimit(10240);
        GuiApplicationFixture::TearDown();
    }
};

// Storage that only claims a size, so costs beyond memory can be charged.
class SizedPlatformPixmap : public ZPlatformPixmap
{
public:
    SizedPlatformPixmap(int width, int height, int depth) : ZPlatformPixmap(PixelTypePixmap, 1024)
    {
        w = width;
        h = height;
        d = depth;
        is_null = false;
    }
    void resize(int, int) override {}
    void fromImage(const ZImage &, Zo::ImageConversionFlags) override {}
    int metric(ZPaintDevice::PaintDeviceMetric) const override { return 0; }
    void fill(const ZColor &) override {}
    bool hasAlphaChannel() const override { return false; }
    ZImage toImage() const override { return ZImage(); }
    ZPaintEngine *paintEngine() const override { return nullptr; }
    double devicePixelRatio() const override { return 1.0; }
    void setDevicePixelRatio(double) override {}
};

ZPixmap sized(int w, int h, int depth = 32)
{
    return ZPixmap(new SizedPlatformPixmap(w, h, depth));
}

TEST_F(PixmapCacheTest, costLimitRefusesWhatCannotFit)
{
    struct Case { int w, h, depth; bool accepted; };
    const Case cases[] = {
        {1024, 1024, 32, true},   // 4 MB
        {2048, 2048, 32, false},  // 16 MB over 10 MB
        {65536, 2048, 32, false}, // 2^32 bits: wraps to 0 in 32 bits, 512 MB in 64
        {50000, 50000, 32, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        EXPECT_EQ(ZPixmapCache::insert(ZLatin1String("p"), sized(c.w, c.h, c.depth)), c.accepted);
        EXPECT_EQ(ZPixmapCache::find(ZLatin1String("p")) != nullptr, c.accepted);
        const ZPixmapCache::Key key = ZPixmapCache::insert(sized(c.w, c.h, c.depth));
        EXPECT_EQ(ZPixmapCache::find(key, nullptr), c.accepted);
        ZPixmapCache::clear();
    }
}

TEST_F(PixmapCacheTest, totalUsedRoundsUpToKilobytes)
{
    EXPECT_EQ(ZPixmapCache::totalUsed(), 0);
    ASSERT_TRUE(ZPixmapCache::insert(ZLatin1String("b"), ZBitmap(8, 1))); // one byte
    EXPECT_EQ(ZPixmapCache::totalUsed(), 1);
    ASSERT_TRUE(ZPixmapCache::insert(ZLatin1String("c"), sized(16, 16))); // 1024 bytes
    EXPECT_EQ(ZPixmapCache::totalUsed(), 2);
}

TEST_F(PixmapCacheTest, sameStringReplacesTheEntry)
{
    const ZPixmap first = sized(2, 2);
    const ZPixmap second = sized(3, 3);
    ASSERT_TRUE(ZPixmapCache::insert(ZLatin1String("k"), first));
    ASSERT_TRUE(ZPixmapCache::insert(ZLatin1String("k"), second));
    ZPixmap found;
    ASSERT_TRUE(ZPixmapCache::find(ZLatin1String("k"), found));
    EXPECT_EQ(found.cacheKey(), second.cacheKey());
    EXPECT_EQ(ZPixmapCache::allPixmaps().size(), 1);
    ZPixmapCache::remove(ZLatin1String("k"));
    EXPECT_FALSE(ZPixmapCache::find(ZLatin1String("k"), nullptr));
}

TEST_F(PixmapCacheTest, keysBecomeInvalidWhenTheirEntryGoes)
{
    const ZPixmapCache::Key a = ZPixmapCache::insert(sized(2, 2));
    const ZPixmapCache::Key b = a;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(ZPixmapCache::Key() == ZPixmapCache::Key());
    EXPECT_FALSE(a == ZPixmapCache::Key());
    ZPixmapCache::clear();
    EXPECT_FALSE(ZPixmapCache::find(a, nullptr));

    // A reused key number does not revive an old key.
    const ZPixmapCache::Key c = ZPixmapCache::insert(sized(2, 2));
    EXPECT_TRUE(ZPixmapCache::find(c, nullptr));
    EXPECT_FALSE(ZPixmapCache::find(a, nullptr));
    ZPixmapCache::remove(c);
    EXPECT_FALSE(ZPixmapCache::find(c, nullptr));
}

TEST_F(PixmapCacheTest, replaceMovesTheCallersKey)
{
    ZPixmapCache::Key key = ZPixmapCache::insert(sized(2, 2));
    const ZPixmapCache::Key old = key;
    const ZPixmap next = sized(4, 4);
    ASSERT_TRUE(ZPixmapCache::replace(key, next));
    EXPECT_FALSE(ZPixmapCache::find(old, nullptr));
    ZPixmap found;
    ASSERT_TRUE(ZPixmapCache::find(key, &found));
    EXPECT_EQ(found.cacheKey(), next.cacheKey());
    EXPECT_FALSE(ZPixmapCache::replace(ZPixmapCache::Key(), next));
}

TEST_F(PixmapCacheTest, zeroLimitEmptiesAndRefuses)
{
    ASSERT_TRUE(ZPixmapCache::insert(ZLatin1String("a"), sized(2, 2)));
    ZPixmapCache::setCacheLimit(0);
    EXPECT_EQ(ZPixmapCache::cacheLimit(), 0);
    EXPECT_FALSE(ZPixmapCache::find(ZLatin1String("a"), nullptr));
    EXPECT_FALSE(ZPixmapCache::insert(ZLatin1String("b"), sized(1, 1)));
    EXPECT_EQ(ZPixmapCache::totalUsed(), 0);
}

TEST_F(PixmapCacheTest, evictionTakesTheLeastRecentlyUsed)
{
    // Three entries of 1 KB each; a limit of 3 KB; the fourth evicts the oldest unused.
    ZPixmapCache::setCacheLimit(3);
    ASSERT_TRUE(ZPixmapCache::insert(ZLatin1String("a"), sized(16, 16)));
    ASSERT_TRUE(ZPixmapCache::insert(ZLatin1String("b"), sized(16, 16)));
    ASSERT_TRUE(ZPixmapCache::insert(ZLatin1String("c"), sized(16, 16)));
    ASSERT_NE(ZPixmapCache::find(ZLatin1String("a")), nullptr); // a is now the most recent
    ASSERT_TRUE(ZPixmapCache::insert(ZLatin1String("d"), sized(16, 16)));
    EXPECT_NE(ZPixmapCache::find(ZLatin1String("a")), nullptr);
    EXPECT_EQ(ZPixmapCache::find(ZLatin1String("b")), nullptr);
    EXPECT_NE(ZPixmapCache::find(ZLatin1String("c")), nullptr);
    EXPECT_NE(ZPixmapCache::find(ZLatin1String("d")), nullptr);

    // An idle flush trims to three quarters: the least recent of a, c, d goes (a, used first above).
    ZPixmapCache::flushDetachedPixmaps();
    EXPECT_EQ(ZPixmapCache::find(ZLatin1String("a")), nullptr);
    EXPECT_EQ(ZPixmapCache::totalUsed(), 2);
    EXPECT_EQ(ZPixmapCache::allPixmaps().size(), 2);
}

TEST_F(PixmapCacheTest, cachedPixmapSharesStorageWithTheCaller)
{
    const ZPixmap p = ZPixmap(4, 4);
    ASSERT_TRUE(ZPixmapCache::insert(ZLatin1String("s"), p));
    EXPECT_FALSE(p.isDetached());
    ZPixmap found;
    ASSERT_TRUE(ZPixmapCache::find(ZLatin1String("s"), &found));
    EXPECT_EQ(found.handle(), p.handle());
}

// Keeps the timers it is given, so a test can read them; fires none by itself.
class TimerRecordingDispatcher : public CountingDispatcher
{
public:
    void registerTimer(int id, int interval, Zo::TimerType type, ZObject *object) override
    {
        timers.push_back({TimerInfo(id, interval, type), object});
    }
    bool unregisterTimer(int id) override
    {
        const auto it = std::find_if(timers.begin(), timers.end(),
                                     [id](const Timer &t) { return t.info.timerId == id; });
        if (it == timers.end())
            return false;
        timers.erase(it);
        return true;
    }
    bool unregisterTimers(ZObject *object) override
    {
        const auto end = std::remove_if(timers.begin(), timers.end(),
                                        [object](const Timer &t) { return t.object == object; });
        const bool any = end != timers.end();
        timers.erase(end, timers.end());
        return any;
    }
    ZList<TimerInfo> registeredTimers(ZObject *object) const override
    {
        ZList<TimerInfo> r;
        for (const Timer &t : timers)
            if (t.object == object)
                r.append(t.info);
        return r;
    }

private:
    struct Timer
    {
        TimerInfo info;
        ZObject *object;
    };
    std::vector<Timer> timers;
};

// The flush timer, driven by delivering its ticks directly instead of waiting for them.
class PixmapCacheTimerTest : public GuiApplicationFixture
{
protected:
    void SetUp() override
    {
        ZCoreApplication::setEventDispatcher(new TimerRecordingDispatcher);
        app.reset(new ZGuiApplication(argc, argv));
        ZPixmapCache::setCacheLimit(10240);
        ZPixmapCache::clear();
        // The cache outlives earlier applications and may hold a timer of theirs: a tick on
        // the empty cache drops nothing and stops it.
        ZTimerEvent event(0);
        ZCoreApplication::sendEvent(zo_pixmapCacheObject(), &event);
        ASSERT_TRUE(timers().isEmpty());
    }
    void TearDown() override
    {
        ZPixmapCache::clear();
        GuiApplicationFixture::TearDown();
    }

    static ZList<ZAbstractEventDispatcher::TimerInfo> timers()
    {
        return ZAbstractEventDispatcher::instance()->registeredTimers(zo_pixmapCacheObject());
    }

    // The running timer's interval, or 0 when none runs.
    static int interval()
    {
        const ZList<ZAbstractEventDispatcher::TimerInfo> t = timers();
        EXPECT_LE(t.size(), 1);
        return t.isEmpty() ? 0 : t.first().interval;
    }

    static void tick()
    {
        const ZList<ZAbstractEventDispatcher::TimerInfo> t = timers();
        ASSERT_EQ(t.size(), 1) << "a tick with no timer running";
        ZTimerEvent event(t.first().timerId);
        ZCoreApplication::sendEvent(zo_pixmapCacheObject(), &event);
    }

    static bool has(const char *name) { return ZPixmapCache::find(ZLatin1String(name)) != nullptr; }
};

TEST_F(PixmapCacheTimerTest, insertStartsOneCoarseLongTimer)
{
    ASSERT_TRUE(ZPixmapCache::insert(ZLatin1String("a"), sized(16, 16)));
    const ZList<ZAbstractEventDispatcher::TimerInfo> first = timers();
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.first().interval, 30000);
    EXPECT_EQ(first.first().timerType, Zo::CoarseTimer);

    // Further inserts, by string or by key, keep the running timer.
    ASSERT_TRUE(ZPixmapCache::insert(ZLatin1String("b"), sized(16, 16)));
    ZPixmapCache::insert(sized(16, 16));
    const ZList<ZAbstractEventDispatcher::TimerInfo> later = timers();
    ASSERT_EQ(later.size(), 1);
    EXPECT_EQ(later.first().timerId, first.first().timerId);

    // A refused insert starts nothing.
    tick(); // drops a: the timer keeps running
    ZPixmapCache::clear();
    tick();
    ASSERT_EQ(interval(), 0);
    EXPECT_FALSE(ZPixmapCache::insert(ZLatin1String("huge"), sized(4096, 4096)));
    EXPECT_EQ(interval(), 0);
}

TEST_F(PixmapCacheTimerTest, tickThatDropsNoStringStopsTheTimer)
{
    // The key entry is the least recently used; a busy tick trims just below the total,
    // which evicts it, but no string goes, so the timer stops with "s" still cached.
    const ZPixmapCache::Key key = ZPixmapCache::insert(sized(16, 16));
    ASSERT_TRUE(ZPixmapCache::insert(ZLatin1String("s"), sized(16, 16)));
    ASSERT_EQ(interval(), 30000);
    tick();
    EXPECT_FALSE(ZPixmapCache::find(key, nullptr));
    EXPECT_TRUE(has("s"));
    EXPECT_EQ(interval(), 0);

    // The next successful insert starts it again, long.
    ASSERT_TRUE(ZPixmapCache::insert(ZLatin1String("t"), sized(16, 16)));
    EXPECT_EQ(interval(), 30000);
}

TEST_F(PixmapCacheTimerTest, intervalFollowsWhetherTheCacheWasIdle)
{
    // Entries of 1 KB each; each step: what to insert first, the entries expected after the
    // tick, and the interval after it.
    struct Step { const char *insert; const char *kept; int interval; };
    const Step steps[] = {
        {"abcdefgh", "bcdefgh", 30000}, // busy (total changed since the last flush): trims one, stays long
        {"", "defgh", 10000},           // idle: trims to three quarters, switches to short
        {"i", "efghi", 30000},          // busy again: one goes, back to long
        {"", "ghi", 10000},             // idle
        {"", "hi", 10000},              // idle and still dropping: unchanged
        {"", "i", 10000},
        {"", "", 10000},
        {"", "", 0},                    // nothing left to drop: stops
    };
    int i = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << i++);
        for (const char *c = step.insert; *c; ++c)
            ASSERT_TRUE(ZPixmapCache::insert(ZString(ZLatin1Char(*c)), sized(16, 16)));
        tick();
        for (const char *c = "abcdefghi"; *c; ++c) {
            const char name[2] = {*c, 0};
            EXPECT_EQ(has(name), std::strchr(step.kept, *c) != nullptr) << name;
        }
        EXPECT_EQ(interval(), step.interval);
    }
}

} // namespace

namespace {

ZPixmap *keptForExit = nullptr;

// Runs after the cache is destroyed at exit: every call must fail without touching it.
void callsAfterTheCacheIsGone()
{
    const bool inserted = ZPixmapCache::insert(ZLatin1String("late"), *keptForExit);
    const ZPixmapCache::Key key = ZPixmapCache::insert(*keptForExit);
    const bool found = ZPixmapCache::find(key, nullptr) || ZPixmapCache::find(ZLatin1String("kept")) != nullptr;
    const bool ok = !inserted && !found && ZPixmapCache::totalUsed() == 0
            && ZPixmapCache::allPixmaps().isEmpty();
    ZPixmapCache::remove(ZLatin1String("kept"));
    ZPixmapCache::clear();
    _exit(ok ? 42 : 1);
}

void cacheUseThenExit()
{
    // Registered before the cache exists, so it runs after the cache is destroyed.
    std::atexit(callsAfterTheCacheIsGone);
    char arg0[] = "tst_gui.bin";
    char *argv[] = {arg0, nullptr};
    int argc = 1;
    ZGuiApplication *app = new ZGuiApplication(argc, argv);
    keptForExit = new ZBitmap(8, 1);
    if (!ZPixmapCache::insert(ZLatin1String("kept"), *keptForExit))
        _exit(2);
    delete app;
    std::exit(0);
}

TEST(PixmapCacheAtExit, callsAfterDestructionFail)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(cacheUseThenExit(), ::testing::ExitedWithCode(42), "");
}

} // namespace
