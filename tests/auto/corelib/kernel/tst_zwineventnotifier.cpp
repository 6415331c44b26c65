#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zwineventnotifier.h"

#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zmetaobject.h"

#include "recordingdispatcher.h"
#include "warningcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Calls = std::vector<std::string>;

TEST(ZWinEventNotifier, HandleConstructionRegistersAndSetHandleDisables)
{
    int a = 0;
    int b = 0;
    withRecordingDispatcher([&](RecordingDispatcher &dispatcher) {
        {
            ZWinEventNotifier idle;
            EXPECT_EQ(idle.handle(), nullptr);
            EXPECT_FALSE(idle.isEnabled());
        }
        EXPECT_TRUE(dispatcher.notifierCalls.empty());

        ZWinEventNotifier n(&a);
        EXPECT_EQ(n.handle(), &a);
        EXPECT_TRUE(n.isEnabled());
        EXPECT_EQ(dispatcher.notifierCalls, Calls{ "register event" });

        n.setHandle(&b);
        EXPECT_EQ(n.handle(), &b);
        EXPECT_FALSE(n.isEnabled());
        EXPECT_EQ(dispatcher.notifierCalls, (Calls{ "register event", "unregister event" }));
        n.setHandle(&a); // stays disabled
        EXPECT_FALSE(n.isEnabled());
        EXPECT_EQ(dispatcher.notifierCalls.size(), 2u);

        std::vector<HANDLE> seen;
        ZObject::connect(&n, &ZWinEventNotifier::activated, [&seen](HANDLE h) { seen.push_back(h); });
        ZEvent act(ZEvent::WinEventAct);
        EXPECT_TRUE(ZCoreApplication::sendEvent(&n, &act));
        ZEvent other(ZEvent::User);
        EXPECT_FALSE(ZCoreApplication::sendEvent(&n, &other));
        EXPECT_EQ(seen, std::vector<HANDLE>{ &a });

        n.setEnabled(true);
        ZEvent change(ZEvent::ThreadChange);
        ZCoreApplication::sendEvent(&n, &change);
        EXPECT_FALSE(n.isEnabled());
        ZCoreApplication::sendPostedEvents();
        EXPECT_TRUE(n.isEnabled());
        EXPECT_EQ(dispatcher.notifierCalls,
                  (Calls{ "register event", "unregister event", "register event", "unregister event",
                          "register event" }));
    });
}

TEST(ZWinEventNotifier, WithoutDispatcherItWarnsButReportsEnabled)
{
    std::thread t([] {
        int h = 0;
        WarningCapture warnings;
        ZWinEventNotifier n(&h);
        EXPECT_TRUE(n.isEnabled());
        ASSERT_EQ(warnings.all().size(), 1u);
        EXPECT_EQ(warnings.all()[0], "ZWinEventNotifier: Can only be used with threads started with ZThread");
    });
    t.join();
}

TEST(ZWinEventNotifierMetaData, Tables)
{
    const ZMetaObject &mo = ZWinEventNotifier::staticMetaObject;
    EXPECT_STREQ(mo.className(), "ZWinEventNotifier");
    EXPECT_EQ(mo.superClass(), &ZObject::staticMetaObject);
    const int offset = mo.methodOffset();
    ASSERT_EQ(mo.methodCount() - offset, 2);
    EXPECT_EQ(mo.method(offset).methodSignature(), ZByteArray("activated(HANDLE)"));
    EXPECT_EQ(mo.method(offset).methodType(), ZMetaMethod::Signal);
    EXPECT_EQ(mo.method(offset).parameterNames(), ZList<ZByteArray>{ ZByteArray("hEvent") });
    EXPECT_EQ(mo.method(offset + 1).methodSignature(), ZByteArray("setEnabled(bool)"));
    EXPECT_EQ(mo.method(offset + 1).methodType(), ZMetaMethod::Slot);
    EXPECT_EQ(mo.method(offset + 1).parameterNames(), ZList<ZByteArray>{ ZByteArray("enable") });
    EXPECT_EQ(mo.propertyCount(), mo.propertyOffset());
    EXPECT_EQ(mo.enumeratorCount(), mo.enumeratorOffset());
}
