#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/ztimer.h"

#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/time/zelapsedtimer.h"

#include "dispatcherfixture.h"
#include "recordingdispatcher.h"
#include "warningcapture.h"
#include "ztimer_testclasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The hidden single-shot objects that the dispatcher holds as children.
std::vector<ZObject *> singleShotTimers(ZAbstractEventDispatcher *dispatcher)
{
    std::vector<ZObject *> found;
    for (ZObject *child : dispatcher->children()) {
        if (child && std::string(child->metaObject()->className()) == "ZSingleShotTimer")
            found.push_back(child);
    }
    return found;
}

} // namespace

TEST(ZTimerState, NewTimerIsInactiveCoarseAndRepeating)
{
    ZTimer t;
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(t.timerId(), -1);
    EXPECT_EQ(t.interval(), 0);
    EXPECT_FALSE(t.isSingleShot());
    EXPECT_EQ(t.timerType(), Zo::CoarseTimer);
    EXPECT_EQ(t.remainingTime(), -1);
}

TEST(ZTimerState, StartSetIntervalAndStopDriveOneObjectTimer)
{
    withRecordingDispatcher([](RecordingDispatcher &dispatcher) {
        ZTimer *t = new ZTimer;
        t->setInterval(30); // inactive: only stored
        EXPECT_TRUE(dispatcher.registered.empty());
        EXPECT_EQ(t->interval(), 30);

        t->setTimerType(Zo::VeryCoarseTimer);
        t->start();
        ASSERT_EQ(dispatcher.registered.size(), 1u);
        EXPECT_EQ(dispatcher.registered[0].interval, 30);
        EXPECT_EQ(dispatcher.registered[0].type, Zo::VeryCoarseTimer);
        EXPECT_EQ(dispatcher.registered[0].object, t);
        const int first = t->timerId();
        EXPECT_EQ(first, dispatcher.registered[0].id);
        EXPECT_TRUE(t->isActive());
        EXPECT_EQ(t->remainingTime(), dispatcher.remaining);

        // Active: the old timer goes, a new one counts the new interval.
        t->setInterval(70);
        EXPECT_EQ(dispatcher.unregistered, std::vector<int>{ first });
        ASSERT_EQ(dispatcher.registered.size(), 2u);
        EXPECT_EQ(dispatcher.registered[1].interval, 70);
        EXPECT_TRUE(dispatcher.has(t->timerId()));

        t->start(15); // restarts
        EXPECT_EQ(dispatcher.unregistered.size(), 2u);
        EXPECT_EQ(dispatcher.registered.back().interval, 15);
        EXPECT_EQ(dispatcher.timers.size(), 1u);

        t->stop();
        EXPECT_FALSE(t->isActive());
        EXPECT_EQ(t->timerId(), -1);
        EXPECT_TRUE(dispatcher.timers.empty());
        t->stop(); // a second stop kills nothing
        EXPECT_EQ(dispatcher.unregistered.size(), 3u);

        t->start();
        const int last = t->timerId();
        delete t; // stops the running timer
        EXPECT_EQ(dispatcher.unregistered.back(), last);
        EXPECT_TRUE(dispatcher.timers.empty());
    });
}

TEST(ZTimerState, OnlyItsOwnTimerEventsEmitTimeout)
{
    withRecordingDispatcher([](RecordingDispatcher &) {
        ZTimer t;
        TimerReceiver r;
        ZObject::connect(&t, SIGNAL(timeout()), &r, SLOT(hit()));
        t.start(10);
        ZTimerEvent other(t.timerId() + 1000);
        ZCoreApplication::sendEvent(&t, &other);
        EXPECT_EQ(r.hits, 0);
        ZTimerEvent own(t.timerId());
        ZCoreApplication::sendEvent(&t, &own);
        EXPECT_EQ(r.hits, 1);
        EXPECT_TRUE(t.isActive());
    });
}

TEST(ZTimerState, FailedStartLeavesTheTimerMarkedActiveWithoutEvents)
{
    std::thread noDispatcher([] {
        ZTimer t;
        WarningCapture warnings;
        t.start(10);
        EXPECT_TRUE(t.isActive());
        EXPECT_EQ(t.timerId(), 0);
        EXPECT_EQ(warnings.all().size(), 1u);
        t.stop();
        EXPECT_FALSE(t.isActive());
        EXPECT_EQ(warnings.all().size(), 1u); // killing id 0 is silent
    });
    noDispatcher.join();
}

TEST(ZTimerRunning, RepeatingTimerFiresUntilStoppedFromItsSlot)
{
    ZoTest::InstalledDispatcher fixture;
    ZTimer t;
    TimerReceiver r;
    ZObject::connect(&t, SIGNAL(timeout()), &r, SLOT(hit()));
    r.onHit = [&] {
        if (r.hits == 3)
            t.stop();
    };
    ZElapsedTimer elapsed;
    elapsed.start();
    t.start(5);
    ASSERT_TRUE(fixture.runUntil([&] { return r.hits >= 3; }));
    EXPECT_GE(elapsed.elapsed(), 10); // three periods of 5 ms, with slack
    EXPECT_FALSE(t.isActive());
    // Nothing more comes once it was stopped during a delivery.
    EXPECT_FALSE(fixture.runUntil([&] { return r.hits > 3; }, 60));
    EXPECT_EQ(r.hits, 3);
}

TEST(ZTimerRunning, SingleShotIsInactiveInItsSlotAndMayRearm)
{
    ZoTest::InstalledDispatcher fixture;
    ZTimer t;
    t.setSingleShot(true);
    TimerReceiver r;
    std::vector<bool> activeInSlot;
    ZObject::connect(&t, SIGNAL(timeout()), &r, SLOT(hit()));
    r.onHit = [&] {
        activeInSlot.push_back(t.isActive());
        if (r.hits == 1)
            t.start();
    };
    t.start(5);
    ASSERT_TRUE(fixture.runUntil([&] { return r.hits >= 2; }));
    EXPECT_FALSE(fixture.runUntil([&] { return r.hits > 2; }, 60));
    EXPECT_EQ(activeInSlot, (std::vector<bool>{ false, false }));
    EXPECT_FALSE(t.isActive());
}

TEST(ZTimerRunning, ZeroIntervalFiresOncePerPass)
{
    ZoTest::InstalledDispatcher fixture;
    TimerReceiver r;
    ZTimer repeating;
    ZObject::connect(&repeating, SIGNAL(timeout()), &r, SLOT(hit()));
    repeating.start(0);
    EXPECT_EQ(r.hits, 0); // never synchronously
    for (int i = 0; i < 5; ++i)
        fixture.dispatcher->processEvents(ZEventLoop::ProcessAllEvents);
    EXPECT_EQ(r.hits, 5);
    repeating.stop();

    TimerReceiver once;
    ZTimer single;
    single.setSingleShot(true);
    ZObject::connect(&single, SIGNAL(timeout()), &once, SLOT(hit()));
    single.start(0);
    for (int i = 0; i < 5; ++i)
        fixture.dispatcher->processEvents(ZEventLoop::ProcessAllEvents);
    EXPECT_EQ(once.hits, 1);
    EXPECT_EQ(r.hits, 5);
}

TEST(ZTimerRunning, RemainingTimeCountsDownFromTheInterval)
{
    ZoTest::InstalledDispatcher fixture;
    ZTimer t;
    t.start(10000);
    const int left = t.remainingTime();
    EXPECT_GT(left, 9000);
    EXPECT_LE(left, 10000);
    // The property reads the same function through the meta-object.
    const ZVariant viaProperty = t.property("remainingTime");
    EXPECT_GT(viaProperty.toInt(), 9000);
    EXPECT_LE(viaProperty.toInt(), left);
    t.stop();
    EXPECT_EQ(t.remainingTime(), -1);
}

TEST(ZTimerSingleShot, DelayedCallRunsOnceAndTheHelperDeletesItself)
{
    ZoTest::InstalledDispatcher fixture;
    TimerReceiver r;
    ZTimer::singleShot(5, &r, SLOT(hit()));
    ASSERT_EQ(singleShotTimers(fixture.dispatcher).size(), 1u);
    EXPECT_EQ(r.hits, 0);
    ASSERT_TRUE(fixture.runUntil([&] { return r.hits == 1; }));
    EXPECT_TRUE(singleShotTimers(fixture.dispatcher).empty());
    EXPECT_FALSE(fixture.runUntil([&] { return r.hits > 1; }, 40));
}

TEST(ZTimerSingleShot, DelayChoosesTheTimerType)
{
    ZoTest::InstalledDispatcher fixture;
    TimerReceiver r;
    const struct
    {
        int msec;
        Zo::TimerType type;
    } cases[] = { { 1999, Zo::PreciseTimer }, { 2000, Zo::CoarseTimer }, { 1, Zo::PreciseTimer } };
    for (const auto &c : cases) {
        ZTimer::singleShot(c.msec, &r, SLOT(hit()));
        const std::vector<ZObject *> helpers = singleShotTimers(fixture.dispatcher);
        ASSERT_EQ(helpers.size(), 1u) << c.msec;
        const ZList<ZAbstractEventDispatcher::TimerInfo> timers = fixture.dispatcher->registeredTimers(helpers[0]);
        ASSERT_EQ(timers.size(), 1) << c.msec;
        EXPECT_EQ(timers.at(0).interval, c.msec);
        EXPECT_EQ(timers.at(0).timerType, c.type) << c.msec;
        delete helpers[0];
    }
    EXPECT_TRUE(fixture.dispatcher->registeredTimers(&r).isEmpty());
}

TEST(ZTimerSingleShot, HelperHasOneSignalOfItsOwn)
{
    ZoTest::InstalledDispatcher fixture;
    TimerReceiver r;
    ZTimer::singleShot(100, &r, SLOT(hit()));
    const std::vector<ZObject *> helpers = singleShotTimers(fixture.dispatcher);
    ASSERT_EQ(helpers.size(), 1u);
    const ZMetaObject *mo = helpers[0]->metaObject();
    EXPECT_EQ(mo->superClass(), &ZObject::staticMetaObject);
    ASSERT_EQ(mo->methodCount() - mo->methodOffset(), 1);
    EXPECT_EQ(mo->method(mo->methodOffset()).methodSignature(), ZByteArray("timeout()"));
    EXPECT_EQ(mo->method(mo->methodOffset()).methodType(), ZMetaMethod::Signal);
    EXPECT_EQ(mo->propertyCount(), mo->propertyOffset());
    // Not fired yet: the dispatcher deletes it with its children.
}

TEST(ZTimerSingleShot, ZeroDelayQueuesTheCallWithoutATimer)
{
    ZoTest::InstalledDispatcher fixture;
    TimerReceiver r;
    ZTimer::singleShot(0, &r, SLOT(hit()));
    // The parameter list is not used: the slot is called without arguments.
    ZTimer::singleShot(0, &r, "1hit(int,ZString)");
    EXPECT_EQ(r.hits, 0);
    EXPECT_TRUE(singleShotTimers(fixture.dispatcher).empty());
    fixture.dispatcher->processEvents(ZEventLoop::ProcessAllEvents);
    EXPECT_EQ(r.hits, 2);
    fixture.dispatcher->processEvents(ZEventLoop::ProcessAllEvents);
    EXPECT_EQ(r.hits, 2);
}

TEST(ZTimerSingleShot, BadArgumentsDoNothing)
{
    ZoTest::InstalledDispatcher fixture;
    TimerReceiver r;
    const struct
    {
        const ZObject *receiver;
        const char *member;
        bool warns;
    } cases[] = {
        { &r, "hit()", true },    // no code character
        { &r, "1hit", true },     // no parameter list
        { &r, "3hit()", true },   // not a code character
        { nullptr, "1hit()", false },
        { &r, nullptr, false },
    };
    for (const auto &c : cases) {
        WarningCapture warnings;
        ZTimer::singleShot(0, c.receiver, c.member);
        ZTimer::singleShot(5, nullptr, c.member);
        if (c.warns) {
            ASSERT_EQ(warnings.all().size(), 1u) << (c.member ? c.member : "null");
            EXPECT_EQ(warnings.all()[0], "ZTimer::singleShot: Invalid slot signature");
        } else {
            EXPECT_TRUE(warnings.all().empty());
        }
    }
    EXPECT_TRUE(singleShotTimers(fixture.dispatcher).empty());
    fixture.dispatcher->processEvents(ZEventLoop::ProcessAllEvents);
    EXPECT_EQ(r.hits, 0);
}

TEST(ZTimerSingleShot, ReceiverDeletedBeforeTheDelayFiresIntoNothing)
{
    ZoTest::InstalledDispatcher fixture;
    TimerReceiver *r = new TimerReceiver;
    int calls = 0;
    r->onHit = [&calls] { ++calls; };
    ZTimer::singleShot(5, r, SLOT(hit()));
    delete r;
    ASSERT_EQ(singleShotTimers(fixture.dispatcher).size(), 1u);
    ASSERT_TRUE(fixture.runUntil([&] { return singleShotTimers(fixture.dispatcher).empty(); }));
    EXPECT_EQ(calls, 0);
}

TEST(ZTimerSingleShot, WithoutADispatcherNothingLeaks)
{
    std::thread t([] {
        TimerReceiver r;
        WarningCapture warnings;
        ZTimer::singleShot(5, &r, SLOT(hit()));
        ASSERT_EQ(warnings.all().size(), 1u);
        EXPECT_EQ(warnings.all()[0], "ZObject::startTimer: Timers can only be used with threads started with ZThread");
    });
    t.join();
}

TEST(ZTimerMetaData, TablesOfZTimer)
{
    const ZMetaObject &mo = ZTimer::staticMetaObject;
    EXPECT_STREQ(mo.className(), "ZTimer");
    EXPECT_EQ(mo.superClass(), &ZObject::staticMetaObject);
    const int offset = mo.methodOffset();
    EXPECT_EQ(offset, ZObject::staticMetaObject.methodCount());
    ASSERT_EQ(mo.methodCount() - offset, 4);
    const struct
    {
        const char *signature;
        ZMetaMethod::MethodType type;
    } methods[] = { { "timeout()", ZMetaMethod::Signal },
                    { "start(int)", ZMetaMethod::Slot },
                    { "start()", ZMetaMethod::Slot },
                    { "stop()", ZMetaMethod::Slot } };
    for (int i = 0; i < 4; ++i) {
        const ZMetaMethod m = mo.method(offset + i);
        EXPECT_EQ(m.methodSignature(), ZByteArray(methods[i].signature)) << i;
        EXPECT_EQ(m.methodType(), methods[i].type) << i;
        EXPECT_EQ(m.access(), ZMetaMethod::Public) << i;
    }
    EXPECT_EQ(mo.method(offset + 1).parameterNames(), ZList<ZByteArray>{ ZByteArray("msec") });

    const int poffset = mo.propertyOffset();
    ASSERT_EQ(mo.propertyCount() - poffset, 5);
    const struct
    {
        const char *name;
        const char *type;
        bool writable;
    } properties[] = { { "singleShot", "bool", true },
                       { "interval", "int", true },
                       { "remainingTime", "int", false },
                       { "timerType", "Zo::TimerType", true },
                       { "active", "bool", false } };
    for (int i = 0; i < 5; ++i) {
        const ZMetaProperty p = mo.property(poffset + i);
        EXPECT_STREQ(p.name(), properties[i].name) << i;
        EXPECT_STREQ(p.typeName(), properties[i].type) << i;
        EXPECT_EQ(p.isWritable(), properties[i].writable) << i;
        EXPECT_TRUE(p.isReadable() && p.isDesignable() && p.isScriptable() && p.isStored()) << i;
        EXPECT_FALSE(p.hasNotifySignal()) << i;
    }

    ZTimer t;
    EXPECT_EQ(t.zo_metacast("ZTimer"), &t);
    EXPECT_EQ(t.zo_metacast("ZObject"), &t);
    EXPECT_EQ(t.zo_metacast(nullptr), nullptr);
    EXPECT_EQ(t.zo_metacast("ZTimerX"), nullptr);
}

TEST(ZTimerMetaData, PropertiesGoThroughTheAccessors)
{
    ZTimer t;
    EXPECT_TRUE(t.setProperty("interval", ZVariant(250)));
    EXPECT_EQ(t.interval(), 250);
    EXPECT_TRUE(t.setProperty("singleShot", ZVariant(true)));
    EXPECT_TRUE(t.isSingleShot());
    EXPECT_EQ(t.property("interval"), ZVariant(250));
    EXPECT_EQ(t.property("active"), ZVariant(false));

    // A read-only property warns and is not written.
    WarningCapture warnings;
    EXPECT_FALSE(t.setProperty("active", ZVariant(true)));
    ASSERT_GE(warnings.all().size(), 1u);
    EXPECT_EQ(warnings.all()[0], "ZTimer::setProperty: Property \"active\" invalid, read-only or does not exist");
    EXPECT_FALSE(t.isActive());
    EXPECT_TRUE(t.dynamicPropertyNames().isEmpty());
}
