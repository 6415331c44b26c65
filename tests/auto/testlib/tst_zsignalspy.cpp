#include "testlib/zsignalspy.h"
#include "testlib/ztestsystem.h"

#include "../../shared/coreapplicationfixture.h"
#include "../../shared/messagecapture.h"

#include "corelib/kernel/ztimer.h"
#include "corelib/tools/zpointer.h"

#include "testlib_testclasses.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

class ZSignalSpyTest : public CoreApplicationFixture
{
protected:
    void SetUp() override { createApplication(false); }
};

TEST_F(ZSignalSpyTest, RecordsEachEmissionsArgumentsInOrder)
{
    Emitter e;
    ZSignalSpy spy(&e, SIGNAL(texts(ZString, double)));
    ASSERT_TRUE(spy.isValid());
    EXPECT_EQ(spy.signal(), ZByteArray("texts(ZString,double)"));
    e.emitTexts(ZString::fromLatin1("a"), 1.5);
    e.emitTexts(ZString::fromLatin1("b"), -2);
    ASSERT_EQ(spy.count(), 2);
    const ZList<ZVariant> first = spy.takeFirst();
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first.at(0).toString(), ZString::fromLatin1("a"));
    EXPECT_EQ(first.at(1).toDouble(), 1.5);
    EXPECT_EQ(spy.at(0).at(0).toString(), ZString::fromLatin1("b"));
    EXPECT_EQ(spy.at(0).at(1).toDouble(), -2.0);
}

TEST_F(ZSignalSpyTest, VariantArgumentIsCopiedNotWrapped)
{
    Emitter e;
    ZSignalSpy spy(&e, SIGNAL(variant(ZVariant)));
    e.emitVariant(ZVariant(7));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).userType(), int(ZMetaType::Int));
    EXPECT_EQ(spy.at(0).at(0).toInt(), 7);
}

TEST_F(ZSignalSpyTest, MisuseWarnsAndRecordsNothing)
{
    Emitter e;
    struct Case
    {
        const ZObject *object;
        const char *signal;
        const char *warning;
    } cases[] = {
        { nullptr, "2fired(int)", "ZSignalSpy: Cannot spy on a null object" },
        { &e, nullptr, "ZSignalSpy: Null signal name is not valid" },
        // Only the marker's low two bits count: '0' (method) and '1' (slot) are refused, while
        // a letter in its place may pass the check and then name no signal.
        { &e, "0fired(int)", "ZSignalSpy: Not a valid signal, use the SIGNAL macro" },
        { &e, "1fired(int)", "ZSignalSpy: Not a valid signal, use the SIGNAL macro" },
        { &e, "afired(int)", "ZSignalSpy: Not a valid signal, use the SIGNAL macro" },
        { &e, "fired(int)", "ZSignalSpy: No such signal: 'ired(int)'" },
        { &e, "2fired( int )x", "ZSignalSpy: No such signal: 'fired(int)x'" },
        { &e, "2nothing()", "ZSignalSpy: No such signal: 'nothing()'" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.warning);
        ZoTest::WarningCapture warnings;
        ZSignalSpy spy(c.object, c.signal);
        ASSERT_EQ(warnings.seen.size(), 1u);
        EXPECT_EQ(warnings.last(), c.warning);
        EXPECT_FALSE(spy.isValid());
        e.emitFired(1);
        EXPECT_EQ(spy.count(), 0);
    }
}

TEST_F(ZSignalSpyTest, UnknownParameterTypeWarnsButEmissionsAreCounted)
{
    Emitter e;
    ZoTest::WarningCapture warnings;
    ZSignalSpy spy(&e, SIGNAL(thing(UnregisteredThing)));
    ASSERT_EQ(warnings.seen.size(), 1u);
    EXPECT_EQ(warnings.last(),
              "Don't know how to handle 'UnregisteredThing', use zRegisterMetaType to register it.");
    EXPECT_TRUE(spy.isValid());
    e.emitThing(UnregisteredThing{ 3 });
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ZSignalSpyTest, EmissionsFromEightThreadsAreAllCounted)
{
    Emitter e;
    ZSignalSpy spy(&e, SIGNAL(fired(int)));
    constexpr int Threads = 8, PerThread = 2000;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < PerThread; ++i)
                e.emitFired(t * PerThread + i);
        });
    }
    go = true;
    for (std::thread &t : threads)
        t.join();
    ASSERT_EQ(spy.count(), Threads * PerThread);
    // Each value exactly once: no emission lost or recorded twice.
    std::vector<int> seen(Threads * PerThread, 0);
    for (int i = 0; i < spy.count(); ++i)
        ++seen.at(spy.at(i).at(0).toInt());
    for (int n : seen)
        ASSERT_EQ(n, 1);
}

TEST_F(ZSignalSpyTest, WaitEndsAtAnEmissionFromAnotherThread)
{
    Emitter e;
    ZSignalSpy spy(&e, SIGNAL(fired(int)));
    std::thread worker;
    Receiver starter;
    // Emits once the wait runs, so the wake-up crosses threads.
    starter.onCall = [&] { worker = std::thread([&] { e.emitFired(42); }); };
    ZTimer::singleShot(0, &starter, SLOT(call()));
    const bool got = spy.wait(60000);
    if (worker.joinable())
        worker.join();
    EXPECT_TRUE(got);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 42);
}

TEST_F(ZSignalSpyTest, WaitWithoutEmissionTimesOut)
{
    Emitter e;
    ZSignalSpy spy(&e, SIGNAL(bare()));
    EXPECT_FALSE(spy.wait(20));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ZSignalSpyTest, DestroyedSpyIsDisconnected)
{
    Emitter e;
    {
        ZSignalSpy spy(&e, SIGNAL(fired(int)));
        e.emitFired(1);
        EXPECT_EQ(spy.count(), 1);
    }
    e.emitFired(2); // must not reach the dead spy (ASan would see it)
    Emitter *dying = new Emitter;
    ZSignalSpy spy(dying, SIGNAL(bare()));
    delete dying; // the spy outlives its sender
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ZSignalSpyTest, AwaitSignalSeesOnlyEmissionsDuringTheCall)
{
    Emitter e;
    e.emitBare();
    EXPECT_FALSE(awaitSignal(&e, SIGNAL(bare()), 0));
    EXPECT_FALSE(awaitSignal(&e, SIGNAL(bare()), 50));

    Receiver r;
    r.onCall = [&] { e.emitBare(); };
    ZTimer::singleShot(0, &r, SLOT(call()));
    EXPECT_TRUE(awaitSignal(&e, SIGNAL(bare()), 60000));
    EXPECT_EQ(r.calls, 1);
}

TEST_F(ZSignalSpyTest, AwaitSignalWithBadSignalIsFalse)
{
    Emitter e;
    ZoTest::WarningCapture warnings;
    Receiver r;
    r.onCall = [&] { e.emitBare(); };
    ZTimer::singleShot(0, &r, SLOT(call()));
    EXPECT_FALSE(awaitSignal(&e, SLOT(bare()), 50));
    EXPECT_EQ(warnings.last(), "ZSignalSpy: Not a valid signal, use the SIGNAL macro");
}

TEST_F(ZSignalSpyTest, ProcessEventsForZeroDeliversEventsAndDeferredDeletions)
{
    ZPointer<ZObject> doomed = new ZObject;
    doomed->deleteLater();
    Receiver r;
    ZTimer::singleShot(0, &r, SLOT(call()));
    ZTest::processEventsFor(0);
    EXPECT_TRUE(doomed.isNull());
    EXPECT_EQ(r.calls, 1);
}

} // namespace
