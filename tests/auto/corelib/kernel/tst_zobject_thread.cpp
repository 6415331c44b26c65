#include "corelib/kernel/zabstracteventdispatcher_p.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zobject_p.h"
#include "corelib/kernel/ztimer.h"
#include "corelib/thread/zthread.h"
#include "corelib/thread/zthread_p.h"

#include "dispatcherfixture.h"
#include "recordingdispatcher.h"
#include "warningcapture.h"
#include "zobject_testclasses.h"
#include "ztimer_testclasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

ZString s(const char *text)
{
    return ZString::fromLatin1(text);
}

// Collects debug-level lines while alive.
class DebugLines
{
public:
    DebugLines() : previous(zInstallMessageHandler(&handler)) { lines().clear(); }
    ~DebugLines() { zInstallMessageHandler(previous); }
    static std::vector<std::string> &lines()
    {
        static std::vector<std::string> l;
        return l;
    }

private:
    static void handler(ZoMsgType type, const ZMessageLogContext &, const ZString &text)
    {
        if (type == ZtDebugMsg)
            lines().push_back(text.toStdString());
    }
    ZtMessageHandler previous;
};

struct CountedData : public ZObjectUserData
{
    explicit CountedData(int *d) : deaths(d) {}
    ~CountedData() override { ++*deaths; }
    int *deaths;
};

} // namespace

TEST(ZObjectTimer, StartRegistersWithTheThreadsDispatcherAndKillReleasesTheId)
{
    withRecordingDispatcher([](RecordingDispatcher &dispatcher) {
        TimerReceiver o;
        const int a = o.startTimer(25);
        const int b = o.startTimer(0, Zo::PreciseTimer);
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        EXPECT_NE(a, b);
        ASSERT_EQ(dispatcher.registered.size(), 2u);
        EXPECT_EQ(dispatcher.registered[0].id, a);
        EXPECT_EQ(dispatcher.registered[0].interval, 25);
        EXPECT_EQ(dispatcher.registered[0].type, Zo::CoarseTimer);
        EXPECT_EQ(dispatcher.registered[0].object, &o);
        EXPECT_EQ(dispatcher.registered[1].type, Zo::PreciseTimer);

        o.killTimer(a);
        EXPECT_EQ(dispatcher.unregistered, std::vector<int>{ a });
        EXPECT_FALSE(dispatcher.has(a));
        EXPECT_TRUE(dispatcher.has(b));
        // The id went back to the pool: the next timer gets it again.
        EXPECT_EQ(o.startTimer(5), a);

        // Timer events reach timerEvent with their id.
        ZTimerEvent e(b);
        ZCoreApplication::sendEvent(&o, &e);
        EXPECT_EQ(o.timerIds, std::vector<int>{ b });
    });
}

TEST(ZObjectTimer, RefusedStartsWarnAndReturnZero)
{
    withRecordingDispatcher([](RecordingDispatcher &dispatcher) {
        ZObject o;
        WarningCapture warnings;
        EXPECT_EQ(o.startTimer(-1), 0);
        EXPECT_TRUE(dispatcher.registered.empty());
        ASSERT_EQ(warnings.all().size(), 1u);
        EXPECT_EQ(warnings.all()[0], "ZObject::startTimer: Timers cannot have negative intervals");
    });
    // A thread without a dispatcher.
    std::thread t([] {
        ZObject o;
        WarningCapture warnings;
        EXPECT_EQ(o.startTimer(10), 0);
        ASSERT_EQ(warnings.all().size(), 1u);
        EXPECT_EQ(warnings.all()[0], "ZObject::startTimer: Timers can only be used with threads started with ZThread");
    });
    t.join();
}

TEST(ZObjectTimer, KillTimerIgnoresZeroAndRefusesForeignIds)
{
    withRecordingDispatcher([](RecordingDispatcher &dispatcher) {
        Leaf owner(nullptr, "owner");
        Leaf other(nullptr, "bystander");
        const int id = owner.startTimer(10);
        WarningCapture warnings;
        other.killTimer(0);
        EXPECT_TRUE(warnings.all().empty());

        // Not this object's timer, and an object without any timer at all.
        other.startTimer(10);
        other.killTimer(id);
        ZObject plain;
        plain.killTimer(id);
        ASSERT_EQ(warnings.all().size(), 2u);
        char expected[256];
        std::snprintf(expected, sizeof expected,
                      "ZObject::killTimer(): Error: timer id %d is not valid for object %p (Leaf, bystander), "
                      "timer has not been killed",
                      id, static_cast<void *>(&other));
        EXPECT_EQ(warnings.all()[0], expected);
        EXPECT_TRUE(dispatcher.has(id));
        EXPECT_TRUE(dispatcher.unregistered.empty());
    });
}

TEST(ZObjectTimer, DestructionUnregistersAllTimersAndReleasesTheirIds)
{
    withRecordingDispatcher([](RecordingDispatcher &dispatcher) {
        int first = 0;
        int second = 0;
        ZObject *keeper = new ZObject;
        {
            ZObject doomed;
            first = doomed.startTimer(10);
            second = doomed.startTimer(20);
            keeper->startTimer(30);
        }
        ASSERT_EQ(dispatcher.unregisteredObjects.size(), 1u);
        EXPECT_FALSE(dispatcher.has(first));
        EXPECT_FALSE(dispatcher.has(second));
        EXPECT_EQ(dispatcher.timers.size(), 1u);
        // Both ids are free again (released last-in first-out).
        ZObject next;
        const int a = next.startTimer(1);
        const int b = next.startTimer(1);
        EXPECT_EQ((std::vector<int>{ a, b }), (std::vector<int>{ second, first }));
        delete keeper;
    });
}

TEST(ZObjectProperty, DynamicPropertiesStoreRemoveAndNotifyOnlyOnChange)
{
    TimerReceiver o;
    struct Step
    {
        const char *name;
        ZVariant value;
        bool sendsEvent;
    };
    const Step steps[] = {
        { "alpha", ZVariant(1), true },           // new name
        { "beta", ZVariant(s("two")), true },     // another one
        { "alpha", ZVariant(1), false },          // equal value
        { "alpha", ZVariant(3), true },           // changed value
        { "gamma", ZVariant(), false },           // removing an absent name
        { "beta", ZVariant(), true },             // removing a present one
    };
    size_t events = 0;
    for (const Step &step : steps) {
        EXPECT_FALSE(o.setProperty(step.name, step.value)) << step.name;
        if (step.sendsEvent) {
            ++events;
            ASSERT_EQ(o.propertyEvents.size(), events) << step.name;
            EXPECT_EQ(o.propertyEvents.back(), ZByteArray(step.name));
        }
        EXPECT_EQ(o.propertyEvents.size(), events) << step.name;
    }
    EXPECT_EQ(o.dynamicPropertyNames(), ZList<ZByteArray>{ ZByteArray("alpha") });
    EXPECT_EQ(o.property("alpha"), ZVariant(3));
    EXPECT_FALSE(o.property("beta").isValid());
    EXPECT_FALSE(o.property(nullptr).isValid());
    EXPECT_FALSE(o.setProperty(nullptr, ZVariant(1)));

    ZObject bare;
    EXPECT_TRUE(bare.dynamicPropertyNames().isEmpty());
    EXPECT_FALSE(bare.property("anything").isValid());
}

TEST(ZObjectProperty, NamesKeepInsertionOrder)
{
    ZObject o;
    o.setProperty("z", ZVariant(1));
    o.setProperty("a", ZVariant(2));
    o.setProperty("m", ZVariant(3));
    o.setProperty("a", ZVariant());
    o.setProperty("a", ZVariant(4));
    EXPECT_EQ(o.dynamicPropertyNames(), (ZList<ZByteArray>{ "z", "m", "a" }));
    EXPECT_EQ(o.property("m"), ZVariant(3));
}

TEST(ZObjectUserData, SlotsGrowOnDemandAndDieWithTheObject)
{
    const uint first = ZObject::registerUserData();
    const uint second = ZObject::registerUserData();
    EXPECT_EQ(second, first + 1);

    int deaths = 0;
    CountedData *replaced = new CountedData(&deaths);
    {
        ZObject o;
        EXPECT_EQ(o.userData(first), nullptr);
        o.setUserData(second + 3, new CountedData(&deaths));
        EXPECT_EQ(o.userData(first), nullptr);
        EXPECT_NE(o.userData(second + 3), nullptr);
        EXPECT_EQ(o.userData(second + 4), nullptr);

        o.setUserData(first, replaced);
        o.setUserData(first, new CountedData(&deaths));
        EXPECT_EQ(deaths, 0); // overwriting does not delete the old one
    }
    EXPECT_EQ(deaths, 2);
    delete replaced;
    EXPECT_EQ(deaths, 3);
}

TEST(ZObjectDump, TreeIndentsFourBlanksPerLevel)
{
    Leaf root(nullptr, "root");
    Leaf *child = new Leaf(&root, "child");
    SpecialLeaf *grandChild = new SpecialLeaf(child);
    Leaf *sibling = new Leaf(&root, "sibling");
    Z_UNUSED(grandChild);
    Z_UNUSED(sibling);
    DebugLines debug;
    root.dumpObjectTree();
    const std::vector<std::string> expected = { "Leaf::root ", "    Leaf::child ", "        SpecialLeaf:: ",
                                                "    Leaf::sibling " };
    EXPECT_EQ(DebugLines::lines(), expected);
}

TEST(ZObjectDump, InfoListsOutgoingAndIncomingConnections)
{
    Sender sender;
    sender.setObjectName(s("src"));
    Receiver receiver;
    ZObject::connect(&sender, SIGNAL(valueChanged(int)), &receiver, SLOT(onValue(int)));
    Receiver *dying = new Receiver;
    dying->setObjectName(s("gone"));
    ZObject::connect(&sender, SIGNAL(fired()), dying, SLOT(onFired()));

    {
        DebugLines debug;
        receiver.dumpObjectInfo();
        const std::vector<std::string> expected = { "OBJECT Receiver::unnamed", "  SIGNALS OUT", "        <None>",
                                                    "  SIGNALS IN", "          <-- Sender::src  onValue(int)" };
        EXPECT_EQ(DebugLines::lines(), expected);
    }
    delete dying;
    DebugLines debug;
    sender.dumpObjectInfo();
    // The dead receiver's record stays in the list until the lists are cleaned.
    const std::vector<std::string> expected = {
        "OBJECT Sender::src", "  SIGNALS OUT",
        "        signal: destroyed(ZObject*)", "        signal: destroyed()",
        "        signal: objectNameChanged(ZString)",
        "        signal: fired()", "          <Disconnected receiver>",
        "        signal: valueChanged(int)", "          --> Receiver::unnamed onValue(int)",
        "  SIGNALS IN", "        <None>" };
    EXPECT_EQ(DebugLines::lines(), expected);
}

namespace {

// A second thread that hands out its record and delivers its posted events on request.
class PeerThread
{
public:
    PeerThread()
        : worker([this] {
              ZThreadData *own = ZThreadData::current();
              {
                  std::lock_guard<std::mutex> g(lock);
                  data = own;
                  own->ref(); // outlives the thread for the test's checks
              }
              changed.notify_all();
              std::unique_lock<std::mutex> g(lock);
              for (;;) {
                  changed.wait(g, [this] { return deliverRequests > delivered || stop; });
                  if (deliverRequests > delivered) {
                      g.unlock();
                      ZCoreApplication::sendPostedEvents();
                      g.lock();
                      ++delivered;
                      changed.notify_all();
                  } else {
                      return;
                  }
              }
          })
    {
        std::unique_lock<std::mutex> g(lock);
        changed.wait(g, [this] { return data != nullptr; });
    }
    ~PeerThread()
    {
        {
            std::lock_guard<std::mutex> g(lock);
            stop = true;
        }
        changed.notify_all();
        worker.join();
        data->deref();
    }
    // Delivers the peer's posted events in the peer and waits until it has.
    void deliver()
    {
        std::unique_lock<std::mutex> g(lock);
        const int target = ++deliverRequests;
        changed.notify_all();
        changed.wait(g, [this, target] { return delivered >= target; });
    }

    ZThreadData *data = nullptr;

private:
    std::mutex lock;
    std::condition_variable changed;
    int deliverRequests = 0;
    int delivered = 0;
    bool stop = false;
    std::thread worker;
};

int countOf(const std::vector<int> &v, int x)
{
    return int(std::count(v.begin(), v.end(), x));
}

const int UserEvent = int(ZEvent::User);

} // namespace

TEST(ZObjectThreadAffinity, PostedEventsOfTheTreeMoveAndAreDeliveredInTheNewThread)
{
    PeerThread peer;
    ZThreadData *here = ZThreadData::current();
    TimerReceiver *root = new TimerReceiver;
    TimerReceiver *child = new TimerReceiver(root);
    TimerReceiver stays;
    ZCoreApplication::postEvent(root, new ZEvent(ZEvent::User));
    ZCoreApplication::postEvent(child, new ZEvent(ZEvent::User));
    ZCoreApplication::postEvent(&stays, new ZEvent(ZEvent::User));

    ZObjectPrivate::get(root)->moveToThreadData(nullptr, peer.data);
    EXPECT_EQ(ZObjectPrivate::get(root)->threadData, peer.data);
    EXPECT_EQ(ZObjectPrivate::get(child)->threadData, peer.data);
    EXPECT_EQ(ZObjectPrivate::get(&stays)->threadData, here);
    // Each object saw the thread change before it moved, the root first.
    EXPECT_EQ(countOf(root->eventTypes, int(ZEvent::ThreadChange)), 1);
    EXPECT_EQ(countOf(child->eventTypes, int(ZEvent::ThreadChange)), 1);

    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(countOf(stays.eventTypes, UserEvent), 1);
    EXPECT_EQ(countOf(root->eventTypes, UserEvent), 0);
    EXPECT_EQ(countOf(child->eventTypes, UserEvent), 0);

    peer.deliver();
    EXPECT_EQ(countOf(root->eventTypes, UserEvent), 1);
    EXPECT_EQ(countOf(child->eventTypes, UserEvent), 1);
    EXPECT_EQ(ZObjectPrivate::get(root)->postedEvents, 0);
    delete root;
}

TEST(ZObjectThreadAffinity, ThreadlessObjectsMayBeTakenByTheCallingThread)
{
    TimerReceiver o;
    ZThreadData *here = ZThreadData::current();
    ZThreadData *none = new ZThreadData(0);
    ZObjectPrivate::get(&o)->moveToThreadData(nullptr, none);
    ASSERT_EQ(ZObjectPrivate::get(&o)->threadData, none);
    EXPECT_EQ(o.thread(), nullptr);

    // Posted while thread-less: the event waits in that record, and comes along.
    ZCoreApplication::postEvent(&o, new ZEvent(ZEvent::User));
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(countOf(o.eventTypes, UserEvent), 0);

    WarningCapture warnings;
    ZObjectPrivate::get(&o)->moveToThreadData(nullptr, here);
    EXPECT_TRUE(warnings.all().empty());
    EXPECT_EQ(ZObjectPrivate::get(&o)->threadData, here);
    ZCoreApplication::sendPostedEvents();
    EXPECT_EQ(countOf(o.eventTypes, UserEvent), 1);
}

TEST(ZObjectThreadAffinity, RefusedMovesWarnAndChangeNothing)
{
    PeerThread peer;
    ZThreadData *here = ZThreadData::current();
    TimerReceiver parent;
    TimerReceiver *child = new TimerReceiver(&parent);
    WarningCapture warnings;

    ZObjectPrivate::get(child)->moveToThreadData(nullptr, peer.data);
    EXPECT_EQ(ZObjectPrivate::get(child)->threadData, here);
    ASSERT_EQ(warnings.all().size(), 1u);
    EXPECT_EQ(warnings.all()[0], "ZObject::moveToThread: Cannot move objects with a parent");

    // Moving to the thread it already has says nothing.
    warnings.clear();
    parent.moveToThread(parent.thread());
    ZObjectPrivate::get(&parent)->moveToThreadData(nullptr, here);
    EXPECT_TRUE(warnings.all().empty());
    EXPECT_EQ(countOf(parent.eventTypes, int(ZEvent::ThreadChange)), 0);

    // Only the object's own thread may move it.
    std::thread foreign([&] {
        ZObjectPrivate::get(&parent)->moveToThreadData(nullptr, peer.data);
    });
    foreign.join();
    ASSERT_EQ(warnings.all().size(), 1u);
    EXPECT_EQ(warnings.all()[0].rfind("ZObject::moveToThread: Current thread (", 0), 0u) << warnings.all()[0];
    EXPECT_NE(warnings.all()[0].find("is not the object's thread"), std::string::npos);
    EXPECT_EQ(ZObjectPrivate::get(&parent)->threadData, here);
    EXPECT_EQ(countOf(parent.eventTypes, int(ZEvent::ThreadChange)), 0);
}

namespace {

// A thread with its own store-platform dispatcher that runs jobs handed to it, one at a
// time; run() waits for the job to finish.
class DispatcherThread
{
public:
    DispatcherThread()
        : worker([this] {
              ZoTest::InstalledDispatcher fixture;
              std::unique_lock<std::mutex> g(lock);
              installed = &fixture;
              changed.notify_all();
              for (;;) {
                  changed.wait(g, [this] { return job || stop; });
                  if (!job)
                      break;
                  g.unlock();
                  job(fixture);
                  g.lock();
                  job = nullptr;
                  changed.notify_all();
              }
              installed = nullptr;
          })
    {
        std::unique_lock<std::mutex> g(lock);
        changed.wait(g, [this] { return installed != nullptr; });
        data = installed->data;
    }
    ~DispatcherThread()
    {
        {
            std::lock_guard<std::mutex> g(lock);
            stop = true;
        }
        changed.notify_all();
        worker.join();
    }
    void run(std::function<void(ZoTest::InstalledDispatcher &)> f)
    {
        std::unique_lock<std::mutex> g(lock);
        job = std::move(f);
        changed.notify_all();
        changed.wait(g, [this] { return !job; });
    }

    ZThreadData *data = nullptr;

private:
    std::mutex lock;
    std::condition_variable changed;
    std::function<void(ZoTest::InstalledDispatcher &)> job;
    ZoTest::InstalledDispatcher *installed = nullptr;
    bool stop = false;
    std::thread worker;
};

} // namespace

TEST(ZObjectThreadAffinity, TimersFireInTheNewThreadWithTheirIds)
{
    DispatcherThread peer;
    ZoTest::InstalledDispatcher here;
    TimerReceiver *root = new TimerReceiver;
    TimerReceiver *child = new TimerReceiver(root);
    const int rootTimer = root->startTimer(5);
    const int childTimer = child->startTimer(7, Zo::PreciseTimer);

    ZObjectPrivate::get(root)->moveToThreadData(nullptr, peer.data);
    // Gone from this thread's dispatcher at once; the re-registration travels queued.
    EXPECT_TRUE(here.dispatcher->registeredTimers(root).isEmpty());
    EXPECT_TRUE(here.dispatcher->registeredTimers(child).isEmpty());
    EXPECT_FALSE(here.runUntil([&] { return !root->timerIds.empty(); }, 30));

    peer.run([&](ZoTest::InstalledDispatcher &fixture) {
        ASSERT_TRUE(fixture.runUntil([&] { return root->timerIds.size() >= 2 && child->timerIds.size() >= 2; }));
        EXPECT_EQ(countOf(root->timerIds, rootTimer), int(root->timerIds.size()));
        EXPECT_EQ(countOf(child->timerIds, childTimer), int(child->timerIds.size()));
        const ZList<ZAbstractEventDispatcher::TimerInfo> timers = fixture.dispatcher->registeredTimers(child);
        ASSERT_EQ(timers.size(), 1);
        EXPECT_EQ(timers.at(0).timerId, childTimer);
        EXPECT_EQ(timers.at(0).interval, 7);
        EXPECT_EQ(timers.at(0).timerType, Zo::PreciseTimer);

        // The old id is valid for killTimer in the new thread.
        WarningCapture warnings;
        root->killTimer(rootTimer);
        EXPECT_TRUE(warnings.all().empty());
        EXPECT_TRUE(fixture.dispatcher->registeredTimers(root).isEmpty());
        delete root;
        EXPECT_TRUE(fixture.dispatcher->registeredTimers(child).isEmpty());
    });
}

TEST(ZObjectMetaData, ReregistrationSlotIsPrivate)
{
    const ZMetaObject &mo = ZObject::staticMetaObject;
    ASSERT_EQ(mo.methodCount(), 5);
    const ZMetaMethod m = mo.method(4);
    EXPECT_EQ(m.methodSignature(), ZByteArray("_z_reregisterTimers(void*)"));
    EXPECT_EQ(m.methodType(), ZMetaMethod::Slot);
    EXPECT_EQ(m.access(), ZMetaMethod::Private);
}

TEST(ZObjectProperty, DeclaredPropertiesGoThroughTheMetaObject)
{
    TimerReceiver o;
    EXPECT_TRUE(o.setProperty("objectName", ZVariant(s("named"))));
    EXPECT_EQ(o.objectName(), s("named"));
    EXPECT_EQ(o.property("objectName"), ZVariant(s("named")));
    // Neither a dynamic property nor a change event.
    EXPECT_TRUE(o.dynamicPropertyNames().isEmpty());
    EXPECT_TRUE(o.propertyEvents.empty());
}

TEST(ZObjectThreadAffinity, MovedTreeRunsItsTimerAndEventsInAStartedThread)
{
    ZoTest::InstalledDispatcher here;
    ZThread worker;
    worker.start();

    std::mutex lock;
    std::condition_variable changed;
    int fired = 0;
    bool delivered = false;
    ZThread *firedIn = nullptr;
    ZThread *deliveredIn = nullptr;

    TimerReceiver *root = new TimerReceiver;
    ZTimer *timer = new ZTimer(root);
    EXPECT_EQ(root->thread(), ZThread::currentThread());
    ZObject::connect(timer, &ZTimer::timeout, timer, [&] {
        std::lock_guard<std::mutex> g(lock);
        ++fired;
        firedIn = ZThread::currentThread();
        changed.notify_all();
    });
    root->onHit = [&] {
        std::lock_guard<std::mutex> g(lock);
        delivered = true;
        deliveredIn = ZThread::currentThread();
        changed.notify_all();
    };
    timer->start(5);
    const int id = timer->timerId();
    ZMetaObject::invokeMethod(root, "hit", Zo::QueuedConnection);

    root->moveToThread(&worker);
    EXPECT_EQ(root->thread(), &worker);
    EXPECT_EQ(timer->thread(), &worker);
    {
        std::unique_lock<std::mutex> g(lock);
        ASSERT_TRUE(changed.wait_for(g, std::chrono::seconds(5), [&] { return fired >= 2 && delivered; }));
        EXPECT_EQ(firedIn, &worker);
        EXPECT_EQ(deliveredIn, &worker);
    }
    worker.quit();
    ASSERT_TRUE(worker.wait(5000));
    EXPECT_EQ(timer->timerId(), id);
    delete root;
}

TEST(ZObjectThreadAffinity, PublicMoveChecksParentTargetAndThread)
{
    ZThread worker;
    ZObject parent;
    ZObject *child = new ZObject(&parent);
    WarningCapture warnings;

    child->moveToThread(&worker);
    EXPECT_EQ(child->thread(), ZThread::currentThread());
    ASSERT_EQ(warnings.all().size(), 1u);
    EXPECT_EQ(warnings.all()[0], "ZObject::moveToThread: Cannot move objects with a parent");

    warnings.clear();
    parent.moveToThread(ZThread::currentThread());
    EXPECT_TRUE(warnings.all().empty());

    // To no thread, and taken back by the calling thread.
    parent.moveToThread(nullptr);
    EXPECT_EQ(parent.thread(), nullptr);
    EXPECT_EQ(child->thread(), nullptr);
    parent.moveToThread(ZThread::currentThread());
    EXPECT_EQ(parent.thread(), ZThread::currentThread());
    EXPECT_EQ(child->thread(), ZThread::currentThread());
    EXPECT_TRUE(warnings.all().empty());
}

TEST(ZObjectThreadAffinity, ObjectDestroyedBeforeItsTimersReachTheNewThread)
{
    ZoTest::InstalledDispatcher here;
    PeerThread peer;
    TimerReceiver *o = new TimerReceiver;
    o->startTimer(5);
    ZObjectPrivate::get(o)->moveToThreadData(nullptr, peer.data);
    EXPECT_EQ(ZObjectPrivate::get(o)->postedEvents, 1); // the queued re-registration
    delete o; // its queued call goes with it, unrun
    peer.deliver();
}

// A timer killed in the new thread before the move's queued re-registration has run must
// stay dead; a timer started again in its place (it gets the released id back) must keep
// its own interval.
TEST(ZObjectThreadAffinity, TimerKilledBeforeItsReregistrationStaysDead)
{
    const struct
    {
        const char *name;
        bool restart;
    } cases[] = { { "killed", false }, { "killed and restarted", true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DispatcherThread peer;
        ZoTest::InstalledDispatcher here;
        TimerReceiver *o = new TimerReceiver;
        const int id = o->startTimer(1);
        ASSERT_GT(id, 0);
        ZObjectPrivate::get(o)->moveToThreadData(nullptr, peer.data);

        peer.run([&](ZoTest::InstalledDispatcher &fixture) {
            WarningCapture warnings;
            o->killTimer(id);
            const int again = c.restart ? o->startTimer(60000) : 0;
            EXPECT_TRUE(warnings.all().empty());
            // Let the queued re-registration run.
            ASSERT_TRUE(fixture.runUntil([&] { return ZObjectPrivate::get(o)->postedEvents == 0; }));
            const ZList<ZAbstractEventDispatcher::TimerInfo> timers = fixture.dispatcher->registeredTimers(o);
            if (c.restart) {
                ASSERT_EQ(timers.size(), 1);
                EXPECT_EQ(timers.at(0).timerId, again);
                EXPECT_EQ(timers.at(0).interval, 60000);
            } else {
                ASSERT_TRUE(timers.isEmpty());
            }
            // The killed timer would fire here at once.
            EXPECT_FALSE(fixture.runUntil([&] { return !o->timerIds.empty(); }, 30));
            delete o;
            EXPECT_TRUE(fixture.dispatcher->registeredTimers(o).isEmpty());
        });
    }
}

// Right after a move the timers belong to the new thread: killing one from the old thread
// is refused, so it still fires there and is stopped with its object.
TEST(ZObjectThreadAffinity, KillTimerFromTheOldThreadAfterAMoveIsRefused)
{
    DispatcherThread peer;
    ZoTest::InstalledDispatcher here;
    TimerReceiver *o = new TimerReceiver;
    const int id = o->startTimer(1);
    ZObjectPrivate::get(o)->moveToThreadData(nullptr, peer.data);
    {
        WarningCapture warnings;
        o->killTimer(id);
        ASSERT_EQ(warnings.all().size(), 1u);
        EXPECT_EQ(warnings.all()[0], "ZObject::killTimer: timers cannot be stopped from another thread");
    }
    peer.run([&](ZoTest::InstalledDispatcher &fixture) {
        EXPECT_TRUE(fixture.runUntil([&] { return !o->timerIds.empty(); }));
        EXPECT_EQ(countOf(o->timerIds, id), int(o->timerIds.size()));
        delete o;
        EXPECT_TRUE(fixture.dispatcher->registeredTimers(o).isEmpty());
    });
}
