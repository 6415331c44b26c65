// Queued and blocking-queued delivery between threads.

#include "shared/coreapplicationfixture.h"
#include "receiverthread.h"
#include "warningcapture.h"

#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zmetacallevent_p.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"
#include "corelib/thread/zsemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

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

// Whether an emission runs the slot at once depends on the connection type and on where
// the receiver lives; a queued connection posts even to a receiver of the emitting thread.
TEST_F(ZMetaCallThreads, ConnectionTypeAndReceiverThreadDecideWhenTheSlotRuns)
{
    struct Case
    {
        Zo::ConnectionType type;
        bool receiverHere;
        bool runsDuringEmission;
    };
    const Case cases[] = {
        { Zo::AutoConnection, true, true },    { Zo::AutoConnection, false, false },
        { Zo::DirectConnection, true, true },  { Zo::DirectConnection, false, true },
        { Zo::QueuedConnection, true, false }, { Zo::QueuedConnection, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << (c.receiverHere ? " here" : " there"));
        ReceiverThread rt;
        Target sender;
        Target local;
        Target *receiver = c.receiverHere ? &local : rt.target;
        ZObject::connect(&sender, SIGNAL(ping(int)), receiver, SLOT(onPing(int)), c.type);
        sender.ping(5);
        // A call queued to the other thread may already run there: only a local receiver's
        // queued call is known not to have run yet.
        if (c.runsDuringEmission || c.receiverHere) {
            EXPECT_EQ(receiver->values.size(), c.runsDuringEmission ? 1u : 0u);
        }
        if (c.receiverHere)
            ZCoreApplication::sendPostedEvents();
        else
            rt.drain();
        EXPECT_EQ(receiver->values, std::vector<int>{ 5 });
        const bool ranHere = c.receiverHere || (c.type == Zo::DirectConnection);
        EXPECT_EQ(receiver->threadSeen, ranHere ? ZThread::currentThreadId() : rt.threadId);
    }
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

namespace {

// One argument of a queued call, and whether a copy of it equals the original.
struct ArgCase
{
    int type;
    const void *value;
};

bool sameValue(int type, const void *a, const void *b)
{
    if (type == ZMetaType::type("CopyCounter"))
        return static_cast<const CopyCounter *>(a)->value == static_cast<const CopyCounter *>(b)->value;
    return ZVariant(type, a) == ZVariant(type, b);
}

} // namespace

TEST_F(ZMetaCallThreads, QueuedEventHoldsCopiesEqualToThoseItsTypesCreate)
{
    const int i = -7;
    const double d = -0.0;
    const bool b = true;
    const zlonglong big = -9007199254740993LL;
    const ZString text = ZString::fromUtf8("queued \xc3\xa9t\xc3\xa9");
    const ZByteArray bytes("\0bytes", 6);
    const ZStringList list{ ZString::fromLatin1("a"), ZString() };
    const ZVariant variant(ZString::fromLatin1("inner"));
    const CopyCounter counted(42);
    const int aliveAtStart = CopyCounter::alive.load();
    const std::vector<ArgCase> table = {
        { ZMetaType::Int, &i },           { ZMetaType::Double, &d },
        { ZMetaType::Bool, &b },          { ZMetaType::LongLong, &big },
        { ZMetaType::ZString, &text },    { ZMetaType::ZByteArray, &bytes },
        { ZMetaType::ZStringList, &list }, { ZMetaType::ZVariant, &variant },
        { ZMetaType::type("CopyCounter"), &counted },
    };
    // Every case alone, then random mixes of up to eight arguments.
    std::vector<std::vector<int>> picks;
    for (int k = 0; k < int(table.size()); ++k)
        picks.push_back({ k });
    picks.push_back({});
    std::mt19937 rng(2024);
    for (int round = 0; round < 300; ++round) {
        std::vector<int> p(rng() % 9);
        for (int &k : p)
            k = int(rng() % table.size());
        picks.push_back(p);
    }
    for (const std::vector<int> &p : picks) {
        const int argc = int(p.size());
        std::vector<int> types;
        std::vector<void *> argv{ nullptr };
        for (int k : p) {
            types.push_back(table[size_t(k)].type);
            argv.push_back(const_cast<void *>(table[size_t(k)].value));
        }
        ZMetaCallEvent *e = ZMetaCallEvent::create(ZMetaCall(0, 0, nullptr), nullptr, -1,
                                                   types.data(), argc, argv.data());
        for (int n = 1; n <= argc; ++n) {
            const int type = types[size_t(n - 1)];
            void *copy = e->args()[n];
            ASSERT_NE(copy, nullptr) << ZMetaType::typeName(type);
            EXPECT_NE(copy, argv[size_t(n)]) << ZMetaType::typeName(type);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(copy) % alignof(std::max_align_t), 0u)
                << ZMetaType::typeName(type);
            void *created = ZMetaType::create(type, argv[size_t(n)]);
            EXPECT_TRUE(sameValue(type, copy, created)) << ZMetaType::typeName(type) << " of " << argc;
            ZMetaType::destroy(type, created);
        }
        delete e;
        // The event freed every copy it made (built-in copies are checked by the leak checker).
        EXPECT_EQ(CopyCounter::alive.load(), aliveAtStart);
    }
}

namespace {

// Releases one unit per user event, in whatever thread it lives in.
class EventCounter : public ZObject
{
public:
    ZSemaphore arrived;
    bool event(ZEvent *e) override
    {
        if (e->type() != ZEvent::User)
            return ZObject::event(e);
        arrived.release();
        return true;
    }
};

} // namespace

TEST_F(ZMetaCallThreads, PostsWakeALoopThatSleptAfterEmptyingItsQueue)
{
    ZThread loop;
    loop.start();
    EventCounter counter;
    counter.moveToThread(&loop);
    // Each round waits until the loop has emptied its queue, so it goes back to sleep and the
    // next round's first post must wake it; the later posts of a round find it awake.
    std::mt19937 rng(99);
    int lost = 0;
    for (int round = 0; round < 300 && !lost; ++round) {
        const int burst = 1 + int(rng() % 40);
        for (int k = 0; k < burst; ++k)
            ZCoreApplication::postEvent(&counter, new ZEvent(ZEvent::User));
        if (!counter.arrived.tryAcquire(burst, 20000))
            lost = round + 1;
    }
    loop.quit();
    loop.wait();
    EXPECT_EQ(lost, 0) << "events stayed queued behind a sleeping loop in round " << lost;
    EXPECT_EQ(counter.arrived.available(), 0);
}

// Calls are made in bursts by one thread and die in others, possibly after the maker has
// ended: every event keeps its own values until it is deleted, whichever thread deletes it
// and in whatever order (the sanitizers catch memory given back while an event still
// lives in it, or never given back).
TEST_F(ZMetaCallThreads, QueuedEventsKeepTheirValuesUntilDeletedAnywhere)
{
    struct Made
    {
        ZMetaCallEvent *event;
        int number;
        int argc; // 1: a small event; many: one too large to share memory with others
    };
    constexpr int Events = 3000;
    constexpr int WideArgc = 48;
    std::vector<Made> made;
    std::thread maker([&] {
        const ZString text = ZString::fromLatin1("queued text");
        std::vector<int> types(WideArgc, ZMetaType::Int);
        types[1] = ZMetaType::ZString;
        std::mt19937 rng(7);
        for (int k = 0; k < Events; ++k) {
            const int argc = k % 10 == 9 ? WideArgc : 1;
            std::vector<void *> argv(size_t(argc) + 1, nullptr);
            for (int n = 1; n <= argc; ++n)
                argv[size_t(n)] = n == 2 ? const_cast<ZString *>(&text) : static_cast<void *>(&k);
            made.push_back({ ZMetaCallEvent::create(ZMetaCall(0, 0, nullptr), nullptr, -1,
                                                    types.data(), argc, argv.data()),
                             k, argc });
            // Some die in the making thread, out of order.
            if (rng() % 4 == 0) {
                const size_t victim = rng() % made.size();
                delete made[victim].event;
                made.erase(made.begin() + std::ptrdiff_t(victim));
            }
        }
    });
    maker.join(); // the maker is gone before the rest are read and deleted
    ASSERT_GT(made.size(), size_t(Events / 2));

    auto check = [](const Made &m) {
        int wrong = 0;
        for (int n = 1; n <= m.argc; ++n) {
            if (n == 2)
                wrong += *static_cast<const ZString *>(m.event->args()[n]) != ZString::fromLatin1("queued text");
            else
                wrong += *static_cast<const int *>(m.event->args()[n]) != m.number;
        }
        return wrong;
    };
    int wrong = 0;
    for (const Made &m : made)
        wrong += check(m);
    EXPECT_EQ(wrong, 0);

    // Two threads delete alternate events, each re-reading the values of the ones it has not
    // deleted yet, so a block freed under a live event shows up as a wrong value or a
    // sanitizer report.
    std::atomic<int> wrongLater{ 0 };
    auto deleter = [&](size_t first) {
        for (size_t i = first; i < made.size(); i += 2) {
            if (i + 2 < made.size())
                wrongLater += check(made[i + 2]);
            delete made[i].event;
        }
    };
    std::thread other(deleter, size_t(1));
    deleter(0);
    other.join();
    EXPECT_EQ(wrongLater.load(), 0);
}
