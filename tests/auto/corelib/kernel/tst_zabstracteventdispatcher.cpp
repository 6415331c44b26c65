#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/zabstracteventdispatcher_p.h"
#include "corelib/thread/zthread_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records timer registrations; everything else is inert.
class RecordingDispatcher : public ZAbstractEventDispatcher
{
public:
    struct Registration
    {
        int id;
        int interval;
        Zo::TimerType type;
        ZObject *object;
    };
    std::vector<Registration> registrations;

    bool processEvents(ZEventLoop::ProcessEventsFlags) override { return false; }
    bool hasPendingEvents() override { return false; }
    void registerSocketNotifier(ZSocketNotifier *) override {}
    void unregisterSocketNotifier(ZSocketNotifier *) override {}
    using ZAbstractEventDispatcher::registerTimer;
    void registerTimer(int id, int interval, Zo::TimerType type, ZObject *object) override
    {
        registrations.push_back({id, interval, type, object});
    }
    bool unregisterTimer(int) override { return false; }
    bool unregisterTimers(ZObject *) override { return false; }
    ZList<TimerInfo> registeredTimers(ZObject *) const override { return {}; }
    int remainingTime(int) override { return -1; }
    bool registerEventNotifier(ZWinEventNotifier *) override { return false; }
    void unregisterEventNotifier(ZWinEventNotifier *) override {}
    void wakeUp() override {}
    void interrupt() override {}
    void flush() override {}
};

// Logs its name and the loop level it ran at; claims the message when told to, and can
// remove another filter while running.
struct NamedFilter : public ZAbstractNativeEventFilter
{
    NamedFilter(const char *n, std::vector<std::string> *l) : name(n), log(l) {}
    bool handleNativeEvent(const ZByteArray &type, void *message, long *result) override
    {
        log->push_back(name);
        seenType = type;
        seenMessage = message;
        seenResult = result;
        seenLevel = ZThreadData::current()->loopLevel;
        if (removeOnRun)
            dispatcher->removeNativeEventFilter(removeOnRun);
        return claim;
    }
    std::string name;
    std::vector<std::string> *log;
    bool claim = false;
    ZAbstractNativeEventFilter *removeOnRun = nullptr;
    ZAbstractEventDispatcher *dispatcher = nullptr;
    ZByteArray seenType = "unset";
    void *seenMessage = nullptr;
    long *seenResult = nullptr;
    int seenLevel = -1;
};

} // namespace

// The only test that takes timer ids, so the process-wide list starts fresh here.
TEST(ZAbstractEventDispatcherTest, TimerIdsAscendFromOneAndReuseLastReleased)
{
    const int a = ZAbstractEventDispatcherPrivate::allocateTimerId();
    const int b = ZAbstractEventDispatcherPrivate::allocateTimerId();
    const int c = ZAbstractEventDispatcherPrivate::allocateTimerId();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    ZAbstractEventDispatcherPrivate::releaseTimerId(b);
    EXPECT_EQ(ZAbstractEventDispatcherPrivate::allocateTimerId(), b);
    ZAbstractEventDispatcherPrivate::releaseTimerId(a);
    ZAbstractEventDispatcherPrivate::releaseTimerId(c);
    EXPECT_EQ(ZAbstractEventDispatcherPrivate::allocateTimerId(), c);
    EXPECT_EQ(ZAbstractEventDispatcherPrivate::allocateTimerId(), a);
    EXPECT_EQ(ZAbstractEventDispatcherPrivate::allocateTimerId(), 4);

    // Past the first block (64 ids) into the next ones.
    std::vector<int> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(ZAbstractEventDispatcherPrivate::allocateTimerId());
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(many[size_t(i)], 5 + i);

    // Threads allocating and releasing at once never get the same id twice.
    std::vector<std::vector<int>> perThread(4);
    std::vector<std::thread> threads;
    for (auto &ids : perThread) {
        threads.emplace_back([&ids] {
            for (int round = 0; round < 200; ++round) {
                ids.push_back(ZAbstractEventDispatcherPrivate::allocateTimerId());
                if (round % 2)
                    ZAbstractEventDispatcherPrivate::releaseTimerId(ids.back()), ids.pop_back();
            }
        });
    }
    for (auto &t : threads)
        t.join();
    std::vector<int> held = many;
    for (auto &ids : perThread)
        held.insert(held.end(), ids.begin(), ids.end());
    std::sort(held.begin(), held.end());
    EXPECT_EQ(std::adjacent_find(held.begin(), held.end()), held.end());
    for (int id : held)
        ZAbstractEventDispatcherPrivate::releaseTimerId(id);
    ZAbstractEventDispatcherPrivate::releaseTimerId(b);
    ZAbstractEventDispatcherPrivate::releaseTimerId(c);
    ZAbstractEventDispatcherPrivate::releaseTimerId(a);
    ZAbstractEventDispatcherPrivate::releaseTimerId(4);
}

TEST(ZAbstractEventDispatcherTest, RegisterTimerOverloads)
{
    RecordingDispatcher dispatcher;
    ZObject target;
    const int precise = dispatcher.registerTimer(10, Zo::PreciseTimer, &target);
    const int coarse = dispatcher.registerTimer(20, &target);
    dispatcher.registerTimer(77, 30, &target);
    ASSERT_EQ(dispatcher.registrations.size(), 3u);
    EXPECT_GT(precise, 0);
    EXPECT_NE(precise, coarse);
    const RecordingDispatcher::Registration expected[] = {
        {precise, 10, Zo::PreciseTimer, &target},
        {coarse, 20, Zo::CoarseTimer, &target},
        {77, 30, Zo::CoarseTimer, &target},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dispatcher.registrations[i].id, expected[i].id);
        EXPECT_EQ(dispatcher.registrations[i].interval, expected[i].interval);
        EXPECT_EQ(dispatcher.registrations[i].type, expected[i].type);
        EXPECT_EQ(dispatcher.registrations[i].object, expected[i].object);
    }
    ZAbstractEventDispatcherPrivate::releaseTimerId(coarse);
    ZAbstractEventDispatcherPrivate::releaseTimerId(precise);
}

TEST(ZAbstractEventDispatcherTest, NativeFiltersRunLastInstalledFirst)
{
    RecordingDispatcher dispatcher;
    std::vector<std::string> log;
    NamedFilter a("A", &log), b("B", &log);
    dispatcher.installNativeEventFilter(&a);
    dispatcher.installNativeEventFilter(&b);
    EXPECT_FALSE(dispatcher.filterNativeEvent("xcb", nullptr, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"B", "A"}));

    log.clear();
    dispatcher.installNativeEventFilter(&a); // moves A to the front
    dispatcher.filterNativeEvent("xcb", nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));

    // A claims: B is not asked.
    log.clear();
    a.claim = true;
    EXPECT_TRUE(dispatcher.filterNativeEvent("xcb", nullptr, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));
    a.claim = false;

    // A removes itself during the pass: B is still called in that pass.
    log.clear();
    a.removeOnRun = &a;
    a.dispatcher = &dispatcher;
    dispatcher.filterNativeEvent("xcb", nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
    log.clear();
    dispatcher.filterNativeEvent("xcb", nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"B"}));
    dispatcher.removeNativeEventFilter(&b);
}

TEST(ZAbstractEventDispatcherTest, FilterPassRaisesLoopLevelAndPassesArguments)
{
    RecordingDispatcher dispatcher;
    std::vector<std::string> log;
    NamedFilter a("A", &log);
    ZThreadData *data = ZThreadData::current();
    const int level = data->loopLevel;

    dispatcher.installNativeEventFilter(&a);
    int message = 0;
    long result = 0;
    dispatcher.filterNativeEvent("generic", &message, &result);
    EXPECT_EQ(a.seenType, ZByteArray("generic"));
    EXPECT_EQ(a.seenMessage, &message);
    EXPECT_EQ(a.seenResult, &result);
    EXPECT_EQ(a.seenLevel, level + 1);
    EXPECT_EQ(data->loopLevel, level);

    EXPECT_FALSE(dispatcher.filterEvent(&message));
    EXPECT_TRUE(a.seenType.isEmpty());
    EXPECT_EQ(a.seenMessage, &message);
    EXPECT_EQ(a.seenResult, nullptr);

    // Every filter removed: the null entries are walked, nothing runs, false comes back.
    dispatcher.removeNativeEventFilter(&a);
    log.clear();
    EXPECT_FALSE(dispatcher.filterNativeEvent("generic", &message, &result));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(data->loopLevel, level);
}

TEST(ZAbstractEventDispatcherTest, InstanceIsTheThreadsDispatcherAndFilterLeavesItOnDestruction)
{
    ZThreadData *data = ZThreadData::current();
    EXPECT_EQ(ZAbstractEventDispatcher::instance(), nullptr);
    RecordingDispatcher dispatcher;
    data->eventDispatcher.storeRelease(&dispatcher);
    EXPECT_EQ(ZAbstractEventDispatcher::instance(), &dispatcher);

    std::vector<std::string> log;
    {
        NamedFilter temporary("T", &log);
        dispatcher.installNativeEventFilter(&temporary);
    }
    dispatcher.filterNativeEvent("x", nullptr, nullptr);
    EXPECT_TRUE(log.empty()); // the destroyed filter was removed, not called
    data->eventDispatcher.storeRelease(nullptr);

    std::thread other([] { EXPECT_EQ(ZAbstractEventDispatcher::instance(), nullptr); });
    other.join();
}
