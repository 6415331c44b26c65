#include "testlib/ztesteventloop.h"

#include "../../shared/coreapplicationfixture.h"

#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/ztimer.h"

#include "testlib_testclasses.h"

#include <gtest/gtest.h>

namespace {

class ZTestEventLoopTest : public CoreApplicationFixture
{
protected:
    void SetUp() override { createApplication(false); } // real timers
};

TEST_F(ZTestEventLoopTest, TimeOutEndsTheLoop)
{
    ZTestEventLoop loop;
    loop.enterLoopMSecs(100);
    EXPECT_TRUE(loop.timeout());
}

TEST_F(ZTestEventLoopTest, ExitFromSlotIsNoTimeOutAndClearsAPreviousOne)
{
    ZTestEventLoop loop;
    loop.enterLoopMSecs(1);
    ASSERT_TRUE(loop.timeout());
    // Delivered by the running loop: an hour-long limit would hang the test if exitLoop failed.
    ASSERT_TRUE(ZMetaObject::invokeMethod(&loop, "exitLoop", Zo::QueuedConnection));
    loop.enterLoop(3600);
    EXPECT_FALSE(loop.timeout());
}

TEST_F(ZTestEventLoopTest, ChangeIntervalRestartsTheTimerOfTheRunningLoop)
{
    ZTestEventLoop loop;
    Receiver receiver;
    receiver.onCall = [&] { loop.changeInterval(0); };
    ZTimer::singleShot(0, &receiver, SLOT(call()));
    loop.enterLoop(3600);
    ASSERT_EQ(receiver.calls, 1);
    EXPECT_TRUE(loop.timeout());
}

TEST_F(ZTestEventLoopTest, ExitWithoutLoopKillsTheTimer)
{
    ZTestEventLoop loop;
    loop.changeInterval(0); // would fire at the next pass
    loop.exitLoop();
    for (int i = 0; i < 5; ++i)
        ZCoreApplication::processEvents();
    EXPECT_FALSE(loop.timeout());
}

TEST_F(ZTestEventLoopTest, SharedInstanceIsMadeAgainAfterDeletion)
{
    ZTestEventLoop *first = &ZTestEventLoop::instance();
    EXPECT_EQ(first, &ZTestEventLoop::instance());
    EXPECT_EQ(first->parent(), app.get());
    delete first;
    ZTestEventLoop *second = &ZTestEventLoop::instance();
    EXPECT_EQ(second->parent(), app.get());
    EXPECT_EQ(second, &ZTestEventLoop::instance());
}

} // namespace
