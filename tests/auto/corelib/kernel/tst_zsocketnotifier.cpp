#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zsocketnotifier.h"

#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zmetaobject.h"

#include "recordingdispatcher.h"
#include "warningcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Calls = std::vector<std::string>;

TEST(ZSocketNotifier, RegistersWhileEnabledAndLeavesWhenDestroyed)
{
    withRecordingDispatcher([](RecordingDispatcher &dispatcher) {
        ZSocketNotifier *n = new ZSocketNotifier(7, ZSocketNotifier::Write);
        EXPECT_EQ(n->socket(), 7);
        EXPECT_EQ(n->type(), ZSocketNotifier::Write);
        EXPECT_TRUE(n->isEnabled());
        EXPECT_EQ(dispatcher.notifierCalls, Calls{ "register socket" });

        n->setEnabled(true); // unchanged: nothing
        n->setEnabled(false);
        n->setEnabled(false);
        EXPECT_FALSE(n->isEnabled());
        n->setEnabled(true);
        EXPECT_EQ(dispatcher.notifierCalls,
                  (Calls{ "register socket", "unregister socket", "register socket" }));
        delete n;
        EXPECT_EQ(dispatcher.notifierCalls.back(), "unregister socket");
        EXPECT_EQ(dispatcher.notifierCalls.size(), 4u);
    });
}

TEST(ZSocketNotifier, InvalidSocketIsNeverRegistered)
{
    withRecordingDispatcher([](RecordingDispatcher &dispatcher) {
        WarningCapture warnings;
        {
            ZSocketNotifier n(-1, ZSocketNotifier::Read);
            ASSERT_EQ(warnings.all().size(), 1u);
            EXPECT_EQ(warnings.all()[0], "ZSocketNotifier: Invalid socket specified");
            EXPECT_TRUE(n.isEnabled());
            n.setEnabled(false);
            n.setEnabled(true);
            EXPECT_TRUE(n.isEnabled());
        }
        EXPECT_TRUE(dispatcher.notifierCalls.empty());
        EXPECT_EQ(warnings.all().size(), 1u);
    });
}

TEST(ZSocketNotifier, ThreadWithoutDispatcherWarnsAndRegistersNothing)
{
    std::thread t([] {
        WarningCapture warnings;
        ZSocketNotifier n(3, ZSocketNotifier::Read);
        ASSERT_EQ(warnings.all().size(), 1u);
        EXPECT_EQ(warnings.all()[0], "ZSocketNotifier: Can only be used with threads started with ZThread");
        n.setEnabled(false); // stores the flag; there is nothing to tell
        EXPECT_FALSE(n.isEnabled());
        RecordingDispatcher dispatcher;
        ZThreadData::current()->eventDispatcher.storeRelease(&dispatcher);
        n.setEnabled(true); // a dispatcher exists now
        EXPECT_EQ(dispatcher.notifierCalls, Calls{ "register socket" });
        n.setEnabled(false);
        ZThreadData::current()->eventDispatcher.storeRelease(nullptr);
        EXPECT_EQ(warnings.all().size(), 1u);
    });
    t.join();
}

TEST(ZSocketNotifier, ActivationEventsEmitEvenWhenDisabled)
{
    withRecordingDispatcher([](RecordingDispatcher &) {
        ZSocketNotifier n(11, ZSocketNotifier::Exception);
        std::vector<int> seen;
        ZObject::connect(&n, &ZSocketNotifier::activated, [&seen](int socket) { seen.push_back(socket); });
        n.setEnabled(false);
        const struct
        {
            ZEvent::Type type;
            bool handled;
        } cases[] = { { ZEvent::SockAct, true }, { ZEvent::SockClose, true },
                      { ZEvent::User, false }, { ZEvent::Timer, false } };
        for (const auto &c : cases) {
            ZEvent e(c.type);
            if (c.type == ZEvent::Timer) {
                ZTimerEvent te(99);
                EXPECT_EQ(ZCoreApplication::sendEvent(&n, &te), c.handled);
            } else {
                EXPECT_EQ(ZCoreApplication::sendEvent(&n, &e), c.handled) << int(c.type);
            }
        }
        EXPECT_EQ(seen, (std::vector<int>{ 11, 11 }));
    });
}

TEST(ZSocketNotifier, ThreadChangeDisablesNowAndReenablesThroughAQueuedCall)
{
    withRecordingDispatcher([](RecordingDispatcher &dispatcher) {
        ZSocketNotifier n(5, ZSocketNotifier::Read);
        ZEvent change(ZEvent::ThreadChange);
        ZCoreApplication::sendEvent(&n, &change);
        EXPECT_FALSE(n.isEnabled());
        EXPECT_EQ(dispatcher.notifierCalls, (Calls{ "register socket", "unregister socket" }));
        ZCoreApplication::sendPostedEvents();
        EXPECT_TRUE(n.isEnabled());
        EXPECT_EQ(dispatcher.notifierCalls.back(), "register socket");

        // A disabled notifier stays disabled.
        n.setEnabled(false);
        ZCoreApplication::sendEvent(&n, &change);
        ZCoreApplication::sendPostedEvents();
        EXPECT_FALSE(n.isEnabled());
    });
}

TEST(ZSocketNotifierMetaData, Tables)
{
    const ZMetaObject &mo = ZSocketNotifier::staticMetaObject;
    EXPECT_STREQ(mo.className(), "ZSocketNotifier");
    EXPECT_EQ(mo.superClass(), &ZObject::staticMetaObject);
    const int offset = mo.methodOffset();
    ASSERT_EQ(mo.methodCount() - offset, 2);
    EXPECT_EQ(mo.method(offset).methodSignature(), ZByteArray("activated(int)"));
    EXPECT_EQ(mo.method(offset).methodType(), ZMetaMethod::Signal);
    EXPECT_EQ(mo.method(offset).parameterNames(), ZList<ZByteArray>{ ZByteArray("socket") });
    EXPECT_EQ(mo.method(offset + 1).methodSignature(), ZByteArray("setEnabled(bool)"));
    EXPECT_EQ(mo.method(offset + 1).methodType(), ZMetaMethod::Slot);
    EXPECT_EQ(mo.method(offset + 1).parameterNames(), ZList<ZByteArray>{ ZByteArray() });
    EXPECT_EQ(mo.propertyCount(), mo.propertyOffset());
    EXPECT_EQ(mo.enumeratorCount(), mo.enumeratorOffset());
}
