#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zcoreevent_p.h"

#include "corelib/kernel/zmetaobject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records what the (stand-in) application's queue was asked to remove.
std::vector<ZEvent *> removedEvents;
void recordRemoval(ZEvent *e)
{
    removedEvents.push_back(e);
}

class ZCoreEventTest : public ::testing::Test
{
protected:
    void SetUp() override { removedEvents.clear(); }
    void TearDown() override { zSetPostedEventRemover(nullptr); }
};

ZObject *fakeChild()
{
    static int anchor;
    return reinterpret_cast<ZObject *>(&anchor); // never dereferenced: the event does not own it
}

} // namespace

TEST_F(ZCoreEventTest, NewEventKeepsTypeAndStartsAccepted)
{
    const int types[] = {ZEvent::None, ZEvent::Timer, ZEvent::DeferredDelete, ZEvent::User, 4242,
                         ZEvent::MaxUser};
    for (int type : types) {
        SCOPED_TRACE(type);
        ZEvent e(static_cast<ZEvent::Type>(type));
        EXPECT_EQ(int(e.type()), type);
        EXPECT_TRUE(e.isAccepted());
        EXPECT_FALSE(e.spontaneous());
        EXPECT_FALSE(ZEventAccess::isPosted(&e));
    }
}

TEST_F(ZCoreEventTest, AcceptIgnoreAndSetAcceptedWriteOneFlag)
{
    ZEvent e(ZEvent::User);
    ZEventAccess::setSpontaneous(&e, true);
    e.ignore();
    EXPECT_FALSE(e.isAccepted());
    e.accept();
    EXPECT_TRUE(e.isAccepted());
    e.setAccepted(false);
    EXPECT_FALSE(e.isAccepted());
    e.setAccepted(true);
    EXPECT_TRUE(e.isAccepted());
    // The other flags and the type are untouched.
    EXPECT_TRUE(e.spontaneous());
    EXPECT_FALSE(ZEventAccess::isPosted(&e));
    EXPECT_EQ(e.type(), ZEvent::User);
}

TEST_F(ZCoreEventTest, CopyCarriesTypeAndAllFlags)
{
    struct Flags { bool posted, spontaneous, accepted; };
    const Flags cases[] = {{false, false, true}, {true, false, false}, {false, true, false},
                           {true, true, true}};
    for (const Flags &f : cases) {
        SCOPED_TRACE(::testing::Message() << f.posted << f.spontaneous << f.accepted);
        ZEvent source(ZEvent::Quit);
        ZEventAccess::setPosted(&source, f.posted);
        ZEventAccess::setSpontaneous(&source, f.spontaneous);
        source.setAccepted(f.accepted);

        ZEvent copied(source);
        ZEvent assigned(ZEvent::User);
        assigned = source;
        for (const ZEvent *e : {&copied, &assigned}) {
            EXPECT_EQ(e->type(), ZEvent::Quit);
            EXPECT_EQ(ZEventAccess::isPosted(e), f.posted);
            EXPECT_EQ(e->spontaneous(), f.spontaneous);
            EXPECT_EQ(e->isAccepted(), f.accepted);
        }
        // No application queue here: none of them may reach for one.
        ZEventAccess::setPosted(&source, false);
        ZEventAccess::setPosted(&copied, false);
        ZEventAccess::setPosted(&assigned, false);
    }
}

TEST_F(ZCoreEventTest, DeletingAPostedEventTakesItOutOfTheQueue)
{
    // Without an application object nothing is called, posted or not.
    {
        auto *e = new ZTimerEvent(3);
        ZEventAccess::setPosted(e, true);
        delete e;
    }
    EXPECT_TRUE(removedEvents.empty());

    zSetPostedEventRemover(recordRemoval);
    auto *posted = new ZDeferredDeleteEvent;
    ZEventAccess::setPosted(posted, true);
    ZEvent *asBase = posted;
    delete asBase;
    ASSERT_EQ(removedEvents.size(), 1u);
    EXPECT_EQ(removedEvents[0], asBase);

    // An event that was never posted (or was taken out for delivery) touches no queue.
    removedEvents.clear();
    delete new ZEvent(ZEvent::User);
    auto *delivered = new ZChildEvent(ZEvent::ChildAdded, fakeChild());
    ZEventAccess::setPosted(delivered, true);
    ZEventAccess::setPosted(delivered, false);
    delete delivered;
    EXPECT_TRUE(removedEvents.empty());
}

TEST_F(ZCoreEventTest, TimerEventCarriesItsId)
{
    ZTimerEvent e(17);
    EXPECT_EQ(e.type(), ZEvent::Timer);
    EXPECT_EQ(e.timerId(), 17);
    e.ignore();
    ZTimerEvent copied(e);
    EXPECT_EQ(copied.timerId(), 17);
    EXPECT_FALSE(copied.isAccepted());
    ZTimerEvent assigned(1);
    assigned = e;
    EXPECT_EQ(assigned.timerId(), 17);
    EXPECT_FALSE(assigned.isAccepted());
}

TEST_F(ZCoreEventTest, ChildEventAnswersByItsType)
{
    struct Case { ZEvent::Type type; bool added, polished, removed; };
    const Case cases[] = {
        {ZEvent::ChildAdded, true, false, false},
        {ZEvent::ChildPolished, false, true, false},
        {ZEvent::ChildRemoved, false, false, true},
        {ZEvent::Type(70), false, false, false}, // the gap between polished and removed
        {ZEvent::User, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        ZChildEvent e(c.type, fakeChild());
        EXPECT_EQ(e.type(), c.type);
        EXPECT_EQ(e.child(), fakeChild());
        EXPECT_EQ(e.added(), c.added);
        EXPECT_EQ(e.polished(), c.polished);
        EXPECT_EQ(e.removed(), c.removed);

        ZChildEvent assigned(ZEvent::ChildAdded, nullptr);
        assigned = e;
        EXPECT_EQ(assigned.type(), c.type);
        EXPECT_EQ(assigned.child(), fakeChild());
        EXPECT_EQ(ZChildEvent(e).removed(), c.removed);
    }
}

TEST_F(ZCoreEventTest, DynamicPropertyChangeOwnsACopyOfTheName)
{
    ZByteArray name("colour");
    ZDynamicPropertyChangeEvent e(name);
    EXPECT_EQ(e.type(), ZEvent::DynamicPropertyChange);
    name.append("ful");
    EXPECT_EQ(e.propertyName(), ZByteArray("colour"));

    ZByteArray got = e.propertyName();
    got.append("!");
    EXPECT_EQ(e.propertyName(), ZByteArray("colour"));

    ZDynamicPropertyChangeEvent copied(e);
    ZDynamicPropertyChangeEvent assigned(ZByteArray("other"));
    assigned = e;
    EXPECT_EQ(copied.propertyName(), ZByteArray("colour"));
    EXPECT_EQ(assigned.propertyName(), ZByteArray("colour"));
    EXPECT_EQ(assigned.type(), ZEvent::DynamicPropertyChange);
}

TEST_F(ZCoreEventTest, DeferredDeleteStartsAtLevelZero)
{
    ZDeferredDeleteEvent e;
    EXPECT_EQ(e.type(), ZEvent::DeferredDelete);
    EXPECT_EQ(e.loopLevel(), 0);
    ZEventAccess::setLoopLevel(&e, 3);
    EXPECT_EQ(e.loopLevel(), 3);
    ZDeferredDeleteEvent copied(e);
    ZDeferredDeleteEvent assigned;
    assigned = e;
    EXPECT_EQ(copied.loopLevel(), 3);
    EXPECT_EQ(assigned.loopLevel(), 3);
}

// The meta-object turns type numbers into names and back; the types the core relies on
// must carry exactly these values.
TEST_F(ZCoreEventTest, TypeEnumerationInTheMetaObject)
{
    const ZMetaObject &mo = ZEvent::staticMetaObject;
    EXPECT_STREQ(mo.className(), "ZEvent");
    ASSERT_EQ(mo.enumeratorCount(), 1);
    const ZMetaEnum types = mo.enumerator(0);
    EXPECT_STREQ(types.name(), "Type");
    EXPECT_FALSE(types.isFlag());
    EXPECT_EQ(types.keyCount(), 167);
    EXPECT_STREQ(types.key(0), "None");
    EXPECT_STREQ(types.key(types.keyCount() - 1), "MaxUser");

    struct Case { const char *key; int enumValue; int value; };
    const Case cases[] = {
        {"None", ZEvent::None, 0},
        {"Timer", ZEvent::Timer, 1},
        {"Quit", ZEvent::Quit, 20},
        {"ThreadChange", ZEvent::ThreadChange, 22},
        {"MetaCall", ZEvent::MetaCall, 43},
        {"ShortcutOverride", ZEvent::ShortcutOverride, 51},
        {"DeferredDelete", ZEvent::DeferredDelete, 52},
        {"ChildAdded", ZEvent::ChildAdded, 68},
        {"ChildPolished", ZEvent::ChildPolished, 69},
        {"ChildRemoved", ZEvent::ChildRemoved, 71},
        {"LanguageChange", ZEvent::LanguageChange, 89},
        {"ApplicationActivate", ZEvent::ApplicationActivate, 121},
        {"ApplicationActivated", ZEvent::ApplicationActivated, 121},
        {"ApplicationDeactivated", ZEvent::ApplicationDeactivated, 122},
        {"ZeroTimerEvent", ZEvent::ZeroTimerEvent, 154},
        {"DynamicPropertyChange", ZEvent::DynamicPropertyChange, 170},
        {"WindowChangeInternal", ZEvent::WindowChangeInternal, 215},
        {"User", ZEvent::User, 1000},
        {"MaxUser", ZEvent::MaxUser, 65535},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.enumValue, c.value);
        bool ok = false;
        EXPECT_EQ(types.keyToValue(c.key, &ok), c.value);
        EXPECT_TRUE(ok);
    }
    EXPECT_STREQ(types.valueToKey(170), "DynamicPropertyChange");
    EXPECT_EQ(types.valueToKey(999), nullptr);

    // Every key is distinct; only the two application (de)activation pairs share a value.
    std::set<std::string> keys;
    std::set<int> values;
    for (int i = 0; i < types.keyCount(); ++i) {
        keys.insert(types.key(i));
        values.insert(types.value(i));
    }
    EXPECT_EQ(keys.size(), 167u);
    EXPECT_EQ(values.size(), 165u);
}

// The allocator on its own, so each case starts from an empty set.
TEST(ZEventTypeRegistryTest, HintsAndTheDownwardSearch)
{
    auto r = std::make_unique<ZEventTypeRegistry>();
    struct Step { int hint; int expected; };
    const Step steps[] = {
        {-1, 65535},    {-1, 65534},
        {1000, 1000},   {1000, 65533},   // a taken hint falls back to the highest free value
        {999, 65532},   {65536, 65531},  {-5, 65530}, // out of range: ignored
        {65529, 65529}, {-1, 65528},     // a hint right below the top is skipped by the search
        {40000, 40000}, {65535, 65527},  {65530, 65526},
        {1001, 1001},   {65527, 65525},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.hint);
        EXPECT_EQ(r->registerEventType(s.hint), s.expected);
    }
}

TEST(ZEventTypeRegistryTest, ExhaustionGivesMinusOne)
{
    auto r = std::make_unique<ZEventTypeRegistry>();
    // A few values taken by hint first; the search must step over each of them.
    const int hinted[] = {1000, 30000, 65534};
    for (int h : hinted)
        ASSERT_EQ(r->registerEventType(h), h);

    std::vector<int> got;
    for (int v; (v = r->registerEventType(-1)) != -1;)
        got.push_back(v);
    ASSERT_EQ(got.size(), size_t(64536 - 3));
    EXPECT_EQ(got.front(), 65535);
    EXPECT_EQ(got[1], 65533);
    EXPECT_EQ(got.back(), 1001);
    EXPECT_TRUE(std::is_sorted(got.rbegin(), got.rend()));
    EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end());
    EXPECT_EQ(std::find(got.begin(), got.end(), 30000), got.end());

    for (int hint : {-1, 1000, 1234, 65535, 70000})
        EXPECT_EQ(r->registerEventType(hint), -1) << hint;
}

TEST(ZEventTypeRegistryTest, ConcurrentRegistrationGivesDistinctValues)
{
    constexpr int Threads = 8;
    constexpr int PerThread = 2000;
    auto r = std::make_unique<ZEventTypeRegistry>();
    std::vector<std::vector<int>> results(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i)
                results[t].push_back(r->registerEventType(i % 3 == 0 ? 1000 + i : -1));
        });
    }
    for (std::thread &th : threads)
        th.join();

    std::set<int> all;
    for (const auto &list : results) {
        for (int v : list) {
            EXPECT_GE(v, 1000);
            EXPECT_LE(v, 65535);
            all.insert(v);
        }
    }
    EXPECT_EQ(all.size(), size_t(Threads * PerThread));
    // Each hinted value went to exactly one thread; the rest came from the top down.
    for (int i = 0; i < PerThread; i += 3)
        EXPECT_EQ(all.count(1000 + i), 1u) << i;
}

TEST(ZEventTypeRegistryTest, ProcessWideRegistry)
{
    const int first = ZEvent::registerEventType();
    EXPECT_GE(first, int(ZEvent::User));
    EXPECT_LE(first, int(ZEvent::MaxUser));
    EXPECT_NE(ZEvent::registerEventType(first), first);
    const int hinted = ZEvent::registerEventType(4321);
    EXPECT_EQ(hinted, 4321);
    EXPECT_NE(ZEvent::registerEventType(4321), 4321);

    constexpr int Threads = 4;
    constexpr int PerThread = 250;
    std::vector<std::vector<int>> results(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i)
                results[t].push_back(ZEvent::registerEventType());
        });
    for (std::thread &th : threads)
        th.join();
    std::set<int> all{first, hinted};
    for (const auto &list : results)
        for (int v : list) {
            EXPECT_GE(v, 1000);
            all.insert(v);
        }
    EXPECT_EQ(all.size(), size_t(Threads * PerThread + 2));
}
