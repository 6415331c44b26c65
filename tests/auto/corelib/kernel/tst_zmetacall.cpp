// Queued and blocking-queued delivery between threads.

#include "shared/coreapplicationfixture.h"
#include "receiverthread.h"
#include "warningcapture.h"

#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zmetacallevent_p.h"
#include "corelib/thread/zsemaphore.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Posted events travel only through an application object.
class ZMetaCallThreads : public CoreApplicationFixture
{
protected:
    void SetUp() override
    {
        CoreApplicationFixture::SetUp();
        zRegisterMetaType<CopyCounter>("CopyCounter");
        copiesBefore = CopyCounter::copies.load();
        aliveBefore = CopyCounter::alive.load();
    }
    int copiesBefore = 0;
    int aliveBefore = 0;
};

} // namespace

TEST_F(ZMetaCallThreads, QueuedEmissionCopiesEachArgumentOnceAndFreesIt)
{
    ReceiverThread rt;
    Target sender;
    struct Case { const char *name; bool functor; };
    for (const Case c : { Case{ "method", false }, Case{ "functor", true } }) {
        rt.drain([&] { rt.target->values.clear(); });
        const int copies = CopyCounter::copies.load();
        ZMetaObject::Connection conn = c.functor
            ? ZObject::connect(&sender, &Target::sendCounted, rt.target, &Target::onCounted,
                               Zo::QueuedConnection)
            : ZObject::connect(&sender, SIGNAL(sendCounted(CopyCounter)), rt.target,
                               SLOT(onCounted(CopyCounter)), Zo::QueuedConnection);
        ASSERT_TRUE(conn) << c.name;
        for (int i = 1; i <= 3; ++i)
            sender.sendCounted(CopyCounter(i));
        // Nothing runs in the emitting thread.
        EXPECT_EQ(CopyCounter::copies.load() - copies, 3) << c.name;
        EXPECT_EQ(CopyCounter::alive.load() - aliveBefore, 3) << c.name; // the copies wait in the queue
        rt.drain();
        EXPECT_EQ(rt.target->values, (std::vector<int>{ 1, 2, 3 })) << c.name;
        EXPECT_EQ(rt.target->threadSeen, rt.threadId) << c.name;
        EXPECT_EQ(rt.target->senderSeen, &sender) << c.name;
        EXPECT_EQ(CopyCounter::alive.load(), aliveBefore) << c.name;
        ZObject::disconnect(conn);
    }
}

TEST_F(ZMetaCallThreads, AutoConnectionQueuesOnlyToAnotherThread)
{
    ReceiverThread rt;
    Target sender;
    Target local;
    ZObject::connect(&sender, SIGNAL(ping(int)), rt.target, SLOT(onPing(int)));
    ZObject::connect(&sender, SIGNAL(ping(int)), &local, SLOT(onPing(int)));
    sender.ping(8);
    // The local receiver ran during the emission, in this thread.
    EXPECT_EQ(local.values, std::vector<int>{ 8 });
    EXPECT_EQ(local.threadSeen, ZThread::currentThreadId());
    rt.drain();
    EXPECT_EQ(rt.target->values, std::vector<int>{ 8 });
    EXPECT_EQ(rt.target->threadSeen, rt.threadId);
}

TEST_F(ZMetaCallThreads, BlockingQueuedEmissionWaitsAndCopiesNothing)
{
    ReceiverThread rt(true);
    Target sender;
    ZObject::connect(&sender, SIGNAL(sendCounted(CopyCounter)), rt.target, SLOT(onCounted(CopyCounter)),
                     Zo::BlockingQueuedConnection);
    const CopyCounter arg(77);
    for (int i = 0; i < 20; ++i)
        sender.sendCounted(arg);
    // The emission returned only after each call: all 20 values are there, none copied.
    EXPECT_EQ(rt.target->values.size(), 20u);
    EXPECT_EQ(rt.target->values.back(), 77);
    EXPECT_EQ(rt.target->threadSeen, rt.threadId);
    EXPECT_EQ(CopyCounter::copies.load(), copiesBefore);
}

TEST_F(ZMetaCallThreads, BlockingQueuedToTheSameThreadWarnsAndDoesNotWait)
{
    Target sender, receiver;
    ZObject::connect(&sender, SIGNAL(ping(int)), &receiver, SLOT(onPing(int)),
                     Zo::BlockingQueuedConnection);
    WarningCapture warnings;
    sender.ping(1);
    ASSERT_EQ(warnings.all().size(), 1u);
    char expected[256];
    std::snprintf(expected, sizeof expected,
                  "Zo: Dead lock detected while activating a BlockingQueuedConnection: Sender is "
                  "Target(%p), receiver is Target(%p)",
                  static_cast<void *>(&sender), static_cast<void *>(&receiver));
    EXPECT_EQ(warnings.all()[0], expected);
    EXPECT_TRUE(receiver.values.empty());
}

TEST_F(ZMetaCallThreads, SenderOfAQueuedCallIsNullOnceTheSenderIsGone)
{
    ReceiverThread rt;
    Target *sender = new Target;
    ZObject::connect(sender, SIGNAL(sendCounted(CopyCounter)), rt.target, SLOT(onCounted(CopyCounter)),
                     Zo::QueuedConnection);
    sender->sendCounted(CopyCounter(5));
    delete sender;
    rt.drain([&] { rt.target->senderSeen = rt.target; });
    EXPECT_EQ(rt.target->values, std::vector<int>{ 5 });
    EXPECT_EQ(rt.target->senderSeen, nullptr);
    EXPECT_EQ(CopyCounter::alive.load(), aliveBefore);
}

TEST_F(ZMetaCallThreads, EventsOfADeletedReceiverAreDiscardedWithTheirCopies)
{
    Target sender;
    {
        ReceiverThread rt;
        ZObject::connect(&sender, SIGNAL(sendCounted(CopyCounter)), rt.target, SLOT(onCounted(CopyCounter)),
                         Zo::QueuedConnection);
        std::atomic<bool> posted{ false };
        // The receiver dies in its thread with two calls still queued.
        rt.drain([&] {
            sender.sendCounted(CopyCounter(1));
            sender.sendCounted(CopyCounter(2));
            posted = true;
            delete rt.target;
            rt.target = new Target;
        });
        EXPECT_TRUE(posted.load());
        EXPECT_TRUE(rt.target->values.empty());
    }
    EXPECT_EQ(CopyCounter::alive.load(), aliveBefore);
}

TEST_F(ZMetaCallThreads, DiscardedBlockingEventStillWakesTheCaller)
{
    ZSemaphore semaphore;
    void *argv[] = { nullptr };
    delete new ZMetaCallEvent(0, 0, nullptr, nullptr, -1, 0, nullptr, argv, &semaphore);
    EXPECT_TRUE(semaphore.tryAcquire());
}

TEST_F(ZMetaCallThreads, UnqueueableArgumentWarnsAtFirstEmissionAndNeverDelivers)
{
    ReceiverThread rt;
    Target sender;
    ZObject::connect(&sender, SIGNAL(sendOpaque(Unqueueable)), rt.target, SLOT(onOpaque(Unqueueable)));
    WarningCapture warnings;
    sender.sendOpaque(Unqueueable());
    sender.sendOpaque(Unqueueable());
    rt.drain();
    ASSERT_EQ(warnings.all().size(), 1u);
    EXPECT_EQ(warnings.all()[0], "ZObject::connect: Cannot queue arguments of type 'Unqueueable'\n"
                                 "(Make sure 'Unqueueable' is registered using zRegisterMetaType().)");
    EXPECT_TRUE(rt.target->values.empty());
}

TEST_F(ZMetaCallThreads, ConcurrentEmittersAgreeOnOneTypeTable)
{
    ReceiverThread rt(true);
    Target sender;
    ZObject::connect(&sender, SIGNAL(sendCounted(CopyCounter)), rt.target, SLOT(onCounted(CopyCounter)));
    constexpr int Threads = 4, PerThread = 200;
    std::vector<std::thread> emitters;
    for (int t = 0; t < Threads; ++t) {
        emitters.emplace_back([&sender, t] {
            for (int i = 0; i < PerThread; ++i)
                sender.sendCounted(CopyCounter(t * PerThread + i));
            ZThreadData::finishCurrentThread();
        });
    }
    for (std::thread &e : emitters)
        e.join();
    rt.drain();
    EXPECT_EQ(rt.target->values.size(), size_t(Threads * PerThread));
    EXPECT_EQ(CopyCounter::alive.load(), aliveBefore);
}

// A direct slot earlier in the list cuts or ends what follows in the same emission.
TEST_F(ZMetaCallThreads, DirectSlotThatDisconnectsOrDeletesStopsLaterQueuedCalls)
{
    ReceiverThread rt;
    struct Case { const char *what; bool deleteSender; };
    for (const Case c : { Case{ "disconnect", false }, Case{ "delete sender", true } }) {
        Target *sender = new Target;
        ZMetaObject::Connection queued;
        ZObject::connect(sender, &Target::ping, sender, [&, sender](int) {
            if (c.deleteSender)
                delete sender;
            else
                ZObject::disconnect(queued);
        });
        queued = ZObject::connect(sender, &Target::ping, rt.target, &Target::onPing, Zo::QueuedConnection);
        sender->ping(4);
        rt.drain();
        EXPECT_TRUE(rt.target->values.empty()) << c.what;
        if (!c.deleteSender)
            delete sender;
    }
}
