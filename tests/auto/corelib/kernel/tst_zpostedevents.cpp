#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zcoreevent_p.h"
#include "corelib/kernel/zeventqueue_p.h"
#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/thread/zthread_p.h"

#include "shared/coreapplicationfixture.h"
#include "warningcapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Events carrying a tag, so the delivery order can be read back.
struct TaggedEvent : public ZEvent
{
    explicit TaggedEvent(int t, Type type = Type(ZEvent::User)) : ZEvent(type), tag(t) {}
    int tag;
};

// Logs what reaches event(); onEvent runs inside the handler.
class Recorder : public ZObject
{
public:
    std::vector<int> tags;
    std::vector<int> types;
    std::vector<int> levels;
    std::function<void(ZEvent *)> onEvent;
    bool *destroyedFlag = nullptr;

    ~Recorder() override
    {
        if (destroyedFlag)
            *destroyedFlag = true;
    }

    bool event(ZEvent *e) override
    {
        types.push_back(e->type());
        levels.push_back(ZThreadData::current()->loopLevel);
        if (e->type() >= ZEvent::User)
            tags.push_back(static_cast<TaggedEvent *>(e)->tag);
        if (onEvent)
            onEvent(e);
        return ZObject::event(e);
    }
};

// Logs its name and claims events when told to.
class Filter : public ZObject
{
public:
    Filter(std::string n, std::vector<std::string> *l) : name(std::move(n)), log(l) {}
    bool eventFilter(ZObject *, ZEvent *) override
    {
        log->push_back(name);
        if (onFilter)
            onFilter();
        return claim;
    }
    std::string name;
    std::vector<std::string> *log;
    bool claim = false;
    std::function<void()> onFilter;
};

int postedCount(ZObject *o)
{
    return ZObjectPrivate::get(o)->postedEvents;
}

// Delivery needs an application object.
class ZPostedEventsTest : public CoreApplicationFixture
{
protected:
    void TearDown() override
    {
        ZCoreApplication::sendPostedEvents(nullptr, ZEvent::DeferredDelete);
        ZCoreApplication::sendPostedEvents();
        CoreApplicationFixture::TearDown();
    }
};

} // namespace

TEST_F(ZPostedEventsTest, DeliveredByPriorityThenArrival)
{
    struct Case
    {
        const char *name;
        std::vector<int> priorities; // post i gets tag i
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"higher priority jumps ahead", {0, 1, 0}, {1, 0, 2}},
        {"equal priorities keep arrival", {0, 0, 0, 0}, {0, 1, 2, 3}},
        {"descending is appended", {5, 3, 1}, {0, 1, 2}},
        {"ascending is reversed", {1, 2, 3}, {2, 1, 0}},
        {"negative after normal", {-1, 0, -1, 2, 0}, {3, 1, 4, 0, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        for (size_t i = 0; i < c.priorities.size(); ++i)
            ZCoreApplication::postEvent(&r, new TaggedEvent(int(i)), c.priorities[i]);
        EXPECT_EQ(postedCount(&r), int(c.priorities.size()));
        ZCoreApplication::sendPostedEvents();
        EXPECT_EQ(r.tags, c.expected);
        EXPECT_EQ(postedCount(&r), 0);
        EXPECT_EQ(zGlobalPostedEventsCount(), 0u);
    }
}

TEST_F(ZPostedEventsTest, EventPostedDuringSweepWaitsForTheNextOne)
{
    Recorder r;
    r.onEvent = [&r](ZEvent *e) {
        if (static_cast<TaggedEvent *>(e)->tag == 0)
            ZCoreApplication::postEvent(&r, new TaggedEvent(9), 100);
    };
    ZCoreApplication::postEvent(&r, new TaggedEvent(0));
    ZCoreApplication::postEvent(&r, new TaggedEvent(1));
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(r.tags, (std::vector<int>{0, 1}));
    r.onEvent = nullptr;
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(r.tags, (std::vector<int>{0, 1, 9}));
}

TEST_F(ZPostedEventsTest, MergesTimerQuitAndDeferredDeleteOnly)
{
    Recorder r;
    ZCoreApplication::postEvent(&r, new ZTimerEvent(7));
    ZCoreApplication::postEvent(&r, new ZTimerEvent(7)); // merged
    ZCoreApplication::postEvent(&r, new ZTimerEvent(8));
    ZCoreApplication::postEvent(&r, new ZEvent(ZEvent::Quit));
    ZCoreApplication::postEvent(&r, new ZEvent(ZEvent::Quit)); // merged
    ZCoreApplication::postEvent(&r, new TaggedEvent(1));
    ZCoreApplication::postEvent(&r, new TaggedEvent(2)); // user events never merge
    EXPECT_EQ(postedCount(&r), 5);

    // Merging is per receiver.
    Recorder other;
    ZCoreApplication::postEvent(&other, new ZTimerEvent(7));
    EXPECT_EQ(postedCount(&other), 1);

    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(r.types, (std::vector<int>{ZEvent::Timer, ZEvent::Timer, ZEvent::Quit, ZEvent::User, ZEvent::User}));
    EXPECT_EQ(other.types, (std::vector<int>{ZEvent::Timer}));

    bool destroyed = false;
    Recorder *doomed = new Recorder;
    doomed->destroyedFlag = &destroyed;
    doomed->deleteLater();
    doomed->deleteLater(); // merged: a second delivery would be a double delete
    EXPECT_EQ(postedCount(doomed), 1);
    ZCoreApplication::sendPostedEvents(nullptr, ZEvent::DeferredDelete);
    EXPECT_TRUE(destroyed);
}

TEST_F(ZPostedEventsTest, ObjectFiltersRunLastInstalledFirst)
{
    std::vector<std::string> log;
    Recorder r;
    Filter a("A", &log), b("B", &log);
    r.installEventFilter(&a);
    r.installEventFilter(&b);
    TaggedEvent e(1);
    ZCoreApplication::sendEvent(&r, &e);
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(r.tags, (std::vector<int>{1}));

    // B claims: neither A nor the receiver sees it.
    log.clear();
    b.claim = true;
    EXPECT_TRUE(ZCoreApplication::sendEvent(&r, &e));
    EXPECT_EQ(log, (std::vector<std::string>{"B"}));
    EXPECT_EQ(r.tags, (std::vector<int>{1}));
    b.claim = false;

    // B removes itself and A while filtering: the walk goes on over the nulled entries.
    log.clear();
    b.onFilter = [&] {
        r.removeEventFilter(&b);
        r.removeEventFilter(&a);
    };
    ZCoreApplication::sendEvent(&r, &e);
    EXPECT_EQ(log, (std::vector<std::string>{"B"}));
    EXPECT_EQ(r.tags, (std::vector<int>{1, 1}));

    // A filter object that dies leaves nothing behind to call.
    log.clear();
    {
        Filter gone("gone", &log);
        r.installEventFilter(&gone);
        r.removeEventFilter(&gone);
    }
    ZCoreApplication::sendEvent(&r, &e);
    EXPECT_TRUE(log.empty());
}

TEST_F(ZPostedEventsTest, DeliveryRaisesLoopLevelAndWidgetsGetNothing)
{
    ZThreadData *data = ZThreadData::current();
    const int level = data->loopLevel;
    Recorder r;
    TaggedEvent e(3);
    EXPECT_TRUE(ZCoreApplication::sendEvent(&r, &e)); // a user event is handled by customEvent
    ASSERT_EQ(r.levels.size(), 1u);
    EXPECT_EQ(r.levels[0], level + 1);
    EXPECT_EQ(data->loopLevel, level);

    ZTimerEvent timer(4);
    EXPECT_TRUE(ZCoreApplication::sendEvent(&r, &timer)); // handled by timerEvent
    ZEvent unhandled(ZEvent::Quit);
    EXPECT_FALSE(ZCoreApplication::sendEvent(&r, &unhandled));

    WarningCapture warnings;
    EXPECT_TRUE(ZCoreApplication::sendEvent(nullptr, &e));
    EXPECT_EQ(warnings.all(), (std::vector<std::string>{"ZCoreApplication::notify: Unexpected null receiver"}));

    ZEventAccess::setSpontaneous(&e, true);
    ZCoreApplication::sendEvent(&r, &e);
    EXPECT_FALSE(e.spontaneous());
    ZEventQueue::sendSpontaneousEvent(&r, &e);
    EXPECT_TRUE(e.spontaneous());
}

TEST_F(ZPostedEventsTest, DeferredDeleteWaitsForItsLoopLevel)
{
    // Posted outside any delivery: a plain sweep leaves it, one asking for it deletes it.
    bool destroyed = false;
    Recorder *outside = new Recorder;
    outside->destroyedFlag = &destroyed;
    outside->deleteLater();
    ZCoreApplication::sendPostedEvents();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(postedCount(outside), 1);
    ZCoreApplication::sendPostedEvents(nullptr, ZEvent::DeferredDelete);
    EXPECT_TRUE(destroyed);

    // Posted by a handler that then runs a nested sweep: survives the nested sweep, and
    // goes with the first sweep after the handler returned.
    destroyed = false;
    Recorder *inside = new Recorder;
    inside->destroyedFlag = &destroyed;
    bool survivedNested = false;
    inside->onEvent = [&](ZEvent *e) {
        if (e->type() != ZEvent::User)
            return;
        inside->deleteLater();
        ZCoreApplication::sendPostedEvents();
        survivedNested = !destroyed;
    };
    ZCoreApplication::postEvent(inside, new TaggedEvent(1));
    ZCoreApplication::sendPostedEvents();
    EXPECT_TRUE(survivedNested);
    EXPECT_FALSE(destroyed); // posted behind the running sweep's end
    ZCoreApplication::sendPostedEvents();
    EXPECT_TRUE(destroyed);
}

TEST_F(ZPostedEventsTest, RecursiveSweepDeliversEachEventOnce)
{
    Recorder r;
    r.onEvent = [](ZEvent *e) {
        if (static_cast<TaggedEvent *>(e)->tag == 1)
            ZCoreApplication::sendPostedEvents();
    };
    for (int i = 0; i < 4; ++i)
        ZCoreApplication::postEvent(&r, new TaggedEvent(i));
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(r.tags, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(zGlobalPostedEventsCount(), 0u);
}

TEST_F(ZPostedEventsTest, RemovingInsideASweepKeepsEntriesUntilCompaction)
{
    Recorder a, b;
    unsigned int duringCount = 0;
    a.onEvent = [&](ZEvent *e) {
        if (static_cast<TaggedEvent *>(e)->tag != 0)
            return;
        ZCoreApplication::removePostedEvents(&b);
        duringCount = zGlobalPostedEventsCount();
    };
    ZCoreApplication::postEvent(&a, new TaggedEvent(0));
    ZCoreApplication::postEvent(&b, new TaggedEvent(1));
    ZCoreApplication::postEvent(&b, new TaggedEvent(2));
    ZCoreApplication::postEvent(&a, new TaggedEvent(3));
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(duringCount, 3u); // b's two entries are spent, still in the list
    EXPECT_TRUE(b.tags.empty());
    EXPECT_EQ(postedCount(&b), 0);
    EXPECT_EQ(a.tags, (std::vector<int>{0, 3}));
    EXPECT_EQ(zGlobalPostedEventsCount(), 0u);

    // Outside a sweep the list is compacted at once; a type filter spares other types.
    ZCoreApplication::postEvent(&a, new TaggedEvent(4));
    ZCoreApplication::postEvent(&a, new ZTimerEvent(5));
    ZCoreApplication::removePostedEvents(&a, ZEvent::Timer);
    EXPECT_EQ(zGlobalPostedEventsCount(), 1u);
    EXPECT_EQ(postedCount(&a), 1);

    // Destroying the receiver drops what is still queued for it.
    {
        Recorder dying;
        ZCoreApplication::postEvent(&dying, new TaggedEvent(6));
    }
    EXPECT_EQ(zGlobalPostedEventsCount(), 1u);
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(a.tags, (std::vector<int>{0, 3, 4}));
}

TEST_F(ZPostedEventsTest, QueuedEventDeletedByHandIsNeverDelivered)
{
    Recorder r;
    r.setObjectName(ZString::fromLatin1("target"));
    TaggedEvent *e = new TaggedEvent(1);
    ZCoreApplication::postEvent(&r, e);
    ZCoreApplication::postEvent(&r, new TaggedEvent(2));
    WarningCapture warnings;
    delete e;
    ASSERT_EQ(warnings.all().size(), 1u);
    EXPECT_EQ(warnings.all()[0],
              "ZCoreApplication::removePostedEvent: Event of type 1000 deleted while posted to ZObject target");
    EXPECT_EQ(postedCount(&r), 1);
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(r.tags, (std::vector<int>{2}));
}

// A queued event deleted in another thread than the queue's owner must leave that queue:
// otherwise the owner's next sweep delivers freed memory.
TEST_F(ZPostedEventsTest, EventDeletedFromAnotherThreadLeavesTheReceiversQueue)
{
    std::mutex m;
    std::condition_variable cv;
    int stage = 0;
    Recorder *receiver = nullptr;
    std::vector<int> delivered;
    int countAfterDelete = -1;

    std::thread owner([&] {
        Recorder r;
        {
            std::lock_guard<std::mutex> lock(m);
            receiver = &r;
            stage = 1;
        }
        cv.notify_all();
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return stage == 2; }));
        countAfterDelete = postedCount(&r);
        ZCoreApplication::sendPostedEvents();
        delivered = r.tags;
        lock.unlock();
        ZThreadData::finishCurrentThread();
    });
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return stage == 1; }));
    }
    TaggedEvent *e = new TaggedEvent(1);
    ZCoreApplication::postEvent(receiver, e);
    ZCoreApplication::postEvent(receiver, new TaggedEvent(2));
    {
        WarningCapture warnings;
        delete e; // from this thread, not the receiver's
        EXPECT_EQ(warnings.all().size(), 1u);
    }
    {
        std::lock_guard<std::mutex> lock(m);
        stage = 2;
    }
    cv.notify_all();
    owner.join();
    EXPECT_EQ(countAfterDelete, 1);
    EXPECT_EQ(delivered, (std::vector<int>{2}));
}

TEST_F(ZPostedEventsTest, PostsFromManyThreadsAllArriveInEachPostersOrder)
{
    Recorder r;
    constexpr int Threads = 4, PerThread = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < Threads; ++t) {
        posters.emplace_back([&r, t] {
            for (int i = 0; i < PerThread; ++i)
                ZCoreApplication::postEvent(&r, new TaggedEvent(t * PerThread + i));
            ZThreadData::finishCurrentThread();
        });
    }
    for (auto &p : posters)
        p.join();
    EXPECT_EQ(postedCount(&r), Threads * PerThread);
    ZCoreApplication::sendPostedEvents(&r);
    ASSERT_EQ(r.tags.size(), size_t(Threads * PerThread));
    std::vector<int> last(Threads, -1);
    for (int tag : r.tags) {
        EXPECT_GT(tag, last[size_t(tag / PerThread)]);
        last[size_t(tag / PerThread)] = tag;
    }
}

TEST_F(ZPostedEventsTest, ErrorsAreWarnedAndEventsFreed)
{
    WarningCapture warnings;
    ZCoreApplication::postEvent(nullptr, new TaggedEvent(1)); // deleted; LeakSanitizer would see it
    EXPECT_EQ(warnings.all(), (std::vector<std::string>{"ZCoreApplication::postEvent: Unexpected null receiver"}));

    warnings.clear();
    Recorder *foreign = nullptr;
    std::thread maker([&foreign] { foreign = new Recorder; });
    maker.join();
    ZCoreApplication::postEvent(foreign, new TaggedEvent(1));
    ZCoreApplication::sendPostedEvents(foreign);
    EXPECT_EQ(warnings.all(),
              (std::vector<std::string>{
                  "ZCoreApplication::sendPostedEvents: Cannot send posted events for objects in another thread"}));
    EXPECT_TRUE(foreign->tags.empty());
    delete foreign; // its queued event goes with it
}

TEST_F(ZPostedEventsTest, HandlerExceptionLeavesTheQueueConsistent)
{
    Recorder r;
    r.onEvent = [](ZEvent *e) {
        if (static_cast<TaggedEvent *>(e)->tag == 1)
            throw std::runtime_error("handler failed");
    };
    for (int i = 0; i < 3; ++i)
        ZCoreApplication::postEvent(&r, new TaggedEvent(i));
    EXPECT_THROW(ZCoreApplication::sendPostedEvents(), std::runtime_error);
    EXPECT_EQ(r.tags, (std::vector<int>{0, 1}));
    EXPECT_EQ(postedCount(&r), 1);
    EXPECT_EQ(ZThreadData::current()->postEventList.recursion, 0);
    EXPECT_EQ(ZThreadData::current()->postEventList.startOffset, 0);
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(r.tags, (std::vector<int>{0, 1, 2}));
}

// What an application object plugs in: its filters run before the receiver's, only for
// objects of its own thread; closing stops delivery.
TEST_F(ZPostedEventsTest, ApplicationFiltersRunFirstAndOnlyInTheirThread)
{
    std::vector<std::string> log;
    Filter appFilter("app", &log), own("own", &log);
    app->installEventFilter(&appFilter);

    Recorder r;
    r.installEventFilter(&own);
    TaggedEvent e(1);
    ZCoreApplication::sendEvent(&r, &e);
    EXPECT_EQ(log, (std::vector<std::string>{"app", "own"}));

    // The application object itself: its filters run once, as application filters.
    log.clear();
    ZCoreApplication::sendEvent(app.get(), &e);
    EXPECT_EQ(log, (std::vector<std::string>{"app"}));

    log.clear();
    std::thread other([&log] {
        Recorder foreign;
        TaggedEvent fe(2);
        ZCoreApplication::sendEvent(&foreign, &fe);
        EXPECT_EQ(foreign.tags, (std::vector<int>{2}));
        ZThreadData::finishCurrentThread();
    });
    other.join();
    EXPECT_TRUE(log.empty());

    // notify reached while the application closes claims the event and delivers nothing.
    log.clear();
    ZEventQueue::Application &hooks = ZEventQueue::application();
    hooks.closing = true;
    EXPECT_TRUE(ZEventQueue::notify(&r, &e));
    hooks.closing = false;
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(r.tags, (std::vector<int>{1}));
}
