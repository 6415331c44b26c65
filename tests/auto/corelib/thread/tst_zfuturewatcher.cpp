#include "corelib/kernel/zcoreapplication.h"
#include "corelib/thread/zfuturewatcher.h"
#include "corelib/thread/zfuturewatcher_p.h"

#include "corelib/kernel/zeventloop.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/thread/zsemaphore.h"
#include "corelib/thread/zthread.h"
#include "shared/coreapplicationfixture.h"
#include "shared/messagecapture.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The watcher posts its call-outs to itself, and events travel only through an application object.
class ZFutureWatcherTest : public CoreApplicationFixture {};

// Every signal of a watcher as text, in emission order, with the emitting thread checked.
class SignalLog
{
public:
    explicit SignalLog(ZFutureWatcherBase *w) : watcher(w), thread(std::this_thread::get_id())
    {
        ZObject::connect(w, &ZFutureWatcherBase::started, [this] { add("started"); });
        ZObject::connect(w, &ZFutureWatcherBase::finished, [this] { add("finished"); });
        ZObject::connect(w, &ZFutureWatcherBase::canceled, [this] { add("canceled"); });
        ZObject::connect(w, &ZFutureWatcherBase::paused, [this] { add("paused"); });
        ZObject::connect(w, &ZFutureWatcherBase::resumed, [this] { add("resumed"); });
        ZObject::connect(w, &ZFutureWatcherBase::resultsReadyAt,
                         [this](int b, int e) { add("results " + std::to_string(b) + "-" + std::to_string(e)); });
        ZObject::connect(w, &ZFutureWatcherBase::progressRangeChanged,
                         [this](int a, int b) { add("range " + std::to_string(a) + "-" + std::to_string(b)); });
        ZObject::connect(w, &ZFutureWatcherBase::progressValueChanged,
                         [this](int v) { add("progress " + std::to_string(v)); });
        ZObject::connect(w, &ZFutureWatcherBase::progressTextChanged,
                         [this](const ZString &t) { add("text " + t.toStdString()); });
    }
    void add(const std::string &s)
    {
        EXPECT_EQ(std::this_thread::get_id(), thread) << s << " emitted in another thread";
        seen.push_back(s);
    }
    // Delivers what is queued for the watcher, in this (its) thread.
    std::vector<std::string> deliver()
    {
        ZCoreApplication::sendPostedEvents(watcher, 0);
        std::vector<std::string> out;
        out.swap(seen);
        return out;
    }

    ZFutureWatcherBase *watcher;
    std::thread::id thread;
    std::vector<std::string> seen;
};

typedef std::vector<std::string> Strings;

} // namespace

TEST_F(ZFutureWatcherTest, MetaObjectLists)
{
    const ZMetaObject &mo = ZFutureWatcherBase::staticMetaObject;
    EXPECT_STREQ(mo.className(), "ZFutureWatcherBase");
    EXPECT_EQ(mo.superClass(), &ZObject::staticMetaObject);
    struct Method {
        const char *signature;
        ZMetaMethod::MethodType type;
        const char *names;
    };
    const Method methods[] = {
        {"started()", ZMetaMethod::Signal, ""},
        {"finished()", ZMetaMethod::Signal, ""},
        {"canceled()", ZMetaMethod::Signal, ""},
        {"paused()", ZMetaMethod::Signal, ""},
        {"resumed()", ZMetaMethod::Signal, ""},
        {"resultReadyAt(int)", ZMetaMethod::Signal, "resultIndex"},
        {"resultsReadyAt(int,int)", ZMetaMethod::Signal, "beginIndex,endIndex"},
        {"progressRangeChanged(int,int)", ZMetaMethod::Signal, "minimum,maximum"},
        {"progressValueChanged(int)", ZMetaMethod::Signal, "progressValue"},
        {"progressTextChanged(ZString)", ZMetaMethod::Signal, "progressText"},
        {"cancel()", ZMetaMethod::Slot, ""},
        {"setPaused(bool)", ZMetaMethod::Slot, "paused"},
        {"pause()", ZMetaMethod::Slot, ""},
        {"resume()", ZMetaMethod::Slot, ""},
        {"togglePaused()", ZMetaMethod::Slot, ""},
    };
    const int count = int(sizeof(methods) / sizeof(methods[0]));
    ASSERT_EQ(mo.methodCount() - mo.methodOffset(), count);
    for (int i = 0; i < count; ++i) {
        const ZMetaMethod m = mo.method(mo.methodOffset() + i);
        EXPECT_EQ(std::string(m.methodSignature().constData()), methods[i].signature) << i;
        EXPECT_EQ(m.methodType(), methods[i].type) << i;
        EXPECT_EQ(m.access(), ZMetaMethod::Public) << i;
        std::string names;
        for (const ZByteArray &n : m.parameterNames())
            names += (names.empty() ? "" : ",") + std::string(n.constData());
        EXPECT_EQ(names, methods[i].names) << i;
    }
    EXPECT_EQ(mo.propertyCount(), mo.propertyOffset());
}

TEST_F(ZFutureWatcherTest, SignalsFollowTheProducerInTheWatchersThread)
{
    ZFutureInterface<int> f;
    ZFutureWatcher<int> w;
    SignalLog log(&w);
    w.setFuture(f.future());
    EXPECT_FALSE(w.isStarted());

    std::thread producer([f]() mutable {
        f.reportStarted();
        f.setProgressRange(0, 3);
        f.setProgressValueAndText(1, ZString::fromLatin1("one"));
        f.reportResult(10);
        f.reportResults(ZVector<int>() << 20 << 30);
        f.reportFinished();
    });
    producer.join();
    EXPECT_TRUE(w.isStarted());
    EXPECT_FALSE(w.isFinished()); // not before the finished signal went out
    EXPECT_EQ(log.deliver(), (Strings{"started", "range 0-3", "progress 1", "text one", "results 0-1",
                                      "results 1-3", "finished"}));
    EXPECT_TRUE(w.isFinished());
    EXPECT_EQ(w.result(), 10);
    EXPECT_EQ(w.resultAt(2), 30);
    EXPECT_EQ(w.progressText(), ZString::fromLatin1("one"));
    EXPECT_EQ(w.progressMaximum(), 3);
}

TEST_F(ZFutureWatcherTest, LateWatcherGetsTheReplayAndIsNotFinishedUntilItSaysSo)
{
    ZFutureInterface<int> f;
    f.reportStarted();
    f.reportResult(1);
    f.reportResult(2);
    f.reportResult(3);
    f.reportFinished();

    ZFutureWatcher<int> w;
    SignalLog log(&w);
    w.setFuture(f.future());
    EXPECT_FALSE(w.isFinished());
    const std::string progress = "progress " + std::to_string(f.progressValue());
    EXPECT_EQ(log.deliver(), (Strings{"started", "range 0-0", progress, "results 0-1", "results 1-2",
                                      "results 2-3", "finished"}));
    EXPECT_TRUE(w.isFinished());

    // Another future: the flag is reset, and nothing of the old one is delivered.
    ZFutureInterface<int> g;
    w.setFuture(f.future()); // the same future: nothing happens
    EXPECT_TRUE(w.isFinished());
    f.cancel();
    w.setFuture(g.future());
    EXPECT_FALSE(w.isFinished());
    EXPECT_EQ(log.deliver(), Strings{});
    g.reportStarted();
    EXPECT_EQ(log.deliver(), Strings{"started"});
}

TEST_F(ZFutureWatcherTest, PausedFutureHoldsBackEveryCallOut)
{
    ZFutureInterface<int> f;
    f.reportStarted();
    ZFutureWatcher<int> w;
    SignalLog log(&w);
    w.setFuture(f.future());
    EXPECT_EQ(log.deliver(), (Strings{"started", "range 0-0", "progress 0"}));

    w.pause();
    EXPECT_TRUE(w.isPaused());
    f.reportResult(1);
    f.reportResult(2);
    EXPECT_EQ(log.deliver(), Strings{});
    w.togglePaused();
    // resumed first, then what was held, the paused call-out included
    EXPECT_EQ(log.deliver(), (Strings{"resumed", "paused", "progress 1", "results 0-1", "results 1-2"}));
    f.reportResult(3);
    EXPECT_EQ(log.deliver(), Strings{"results 2-3"});
}

TEST_F(ZFutureWatcherTest, CancelWhilePausedKeepsTheHeldCallOuts)
{
    ZFutureInterface<int> f;
    f.reportStarted();
    f.setProgressValue(0);
    ZFutureWatcher<int> w;
    SignalLog log(&w);
    w.setFuture(f.future());
    log.deliver();

    f.setPaused(true);
    f.reportResult(1);
    EXPECT_EQ(log.deliver(), Strings{});
    w.cancel();
    EXPECT_FALSE(w.isPaused());
    EXPECT_TRUE(w.isCanceled());
    EXPECT_EQ(log.deliver(), Strings{"canceled"});
    f.reportFinished();
    EXPECT_EQ(log.deliver(), Strings{"finished"});

    ZFutureWatcherBasePrivate *d = static_cast<ZFutureWatcherBasePrivate *>(ZObjectPrivate::get(&w));
    EXPECT_EQ(d->pendingCallOutEvents.count(), 2);
    ZFutureInterface<int> next;
    w.setFuture(next.future());
    EXPECT_EQ(d->pendingCallOutEvents.count(), 0);
}

TEST_F(ZFutureWatcherTest, CallOutsOfACanceledFutureAreDropped)
{
    ZFutureInterface<int> f;
    f.reportStarted();
    f.setProgressValue(0);
    ZFutureWatcher<int> w;
    SignalLog log(&w);
    w.setFuture(f.future());
    log.deliver();

    // Queued before the cancel, handled after it.
    f.setPaused(true);
    f.setPaused(false);
    f.setProgressValue(5);
    f.reportResult(1);
    f.setProgressRange(0, 9);
    f.cancel();
    EXPECT_EQ(log.deliver(), (Strings{"range 0-9", "canceled"}));
}

TEST_F(ZFutureWatcherTest, ProducerIsThrottledWhileTooManyResultsWait)
{
    ZFutureInterface<int> f;
    f.reportStarted();
    ZFutureWatcher<int> w;
    w.setPendingResultsLimit(4);
    w.setFuture(f.future());

    std::vector<bool> throttledAtSignal;
    ZObject::connect(&w, &ZFutureWatcherBase::resultsReadyAt,
                     [&](int, int) { throttledAtSignal.push_back(f.isThrottled()); });
    for (int i = 0; i < 4; ++i)
        f.reportResult(i);
    EXPECT_FALSE(f.isThrottled());
    f.reportResult(4); // the fifth finds four waiting
    EXPECT_TRUE(f.isThrottled());
    ZCoreApplication::sendPostedEvents(&w, 0);
    // handling the second of the five leaves fewer than the limit waiting
    EXPECT_EQ(throttledAtSignal, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_FALSE(f.isThrottled());
}

TEST_F(ZFutureWatcherTest, ThrottlingHoldsAFastProducerToTheReceiver)
{
    const int limit = 3;
    const int total = 200;
    ZFutureInterface<int> f;
    f.reportStarted();
    ZFutureWatcher<int> w;
    w.setPendingResultsLimit(limit);
    w.setFuture(f.future());
    std::atomic<int> delivered{0};
    ZObject::connect(&w, &ZFutureWatcherBase::resultsReadyAt, [&](int, int) { ++delivered; });

    std::atomic<int> maxAhead{0};
    std::thread producer([&] {
        for (int i = 0; i < total; ++i) {
            // A producer that honours the flag waits for the receiver to catch up.
            while (f.isThrottled() && !f.isCanceled())
                std::this_thread::yield();
            const int ahead = i - delivered.load();
            if (ahead > maxAhead.load())
                maxAhead = ahead;
            f.reportResult(i);
        }
        f.reportFinished();
    });
    const bool finished = ZoTest::waitUntil([&] {
        ZCoreApplication::sendPostedEvents(&w, 0);
        return w.isFinished();
    });
    if (!finished)
        f.cancel(); // else a throttled producer never stops
    producer.join();
    EXPECT_TRUE(w.isFinished());
    EXPECT_EQ(delivered.load(), total);
    // limit + 1 posted before the flag goes up; the producer tests it before each result
    EXPECT_LE(maxAhead.load(), limit + 2);
}

TEST_F(ZFutureWatcherTest, CancelForgetsTheResultsStillWaiting)
{
    ZFutureInterface<int> f;
    f.reportStarted();
    ZFutureWatcher<int> w;
    ZFutureWatcherBasePrivate *d = static_cast<ZFutureWatcherBasePrivate *>(ZObjectPrivate::get(&w));
    w.setFuture(f.future());
    for (int i = 0; i < 3; ++i)
        f.reportResult(i);
    EXPECT_EQ(d->pendingResultsReady.load(), 3);
    f.cancel();
    SignalLog log(&w);
    // progress and results of a canceled future are dropped
    EXPECT_EQ(log.deliver(), (Strings{"started", "range 0-0", "canceled"}));
    // The results-ready events queued before the cancel no longer count.
    EXPECT_EQ(d->pendingResultsReady.load(), 0);
}

TEST_F(ZFutureWatcherTest, PerIndexSignalOnlyWithAReceiver)
{
    ZFutureInterface<int> f;
    f.reportStarted();
    ZFutureWatcher<int> w;
    ZFutureWatcherBasePrivate *d = static_cast<ZFutureWatcherBasePrivate *>(ZObjectPrivate::get(&w));
    w.setFuture(f.future());
    std::vector<int> indices;
    EXPECT_EQ(d->resultAtConnected.load(), 0);
    ZObject::connect(&w, &ZFutureWatcherBase::resultReadyAt, [&](int i) { indices.push_back(i); });
    EXPECT_EQ(d->resultAtConnected.load(), 1);
    f.reportResults(ZVector<int>() << 1 << 2 << 3);
    ZCoreApplication::sendPostedEvents(&w, 0);
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2}));
    // Disconnecting by handle does not notify; by signal it does.
    ZObject::disconnect(&w, &ZFutureWatcherBase::resultReadyAt);
    EXPECT_EQ(d->resultAtConnected.load(), 0);
    f.reportResult(4);
    ZCoreApplication::sendPostedEvents(&w, 0);
    EXPECT_EQ(indices.size(), 3u);
}

TEST_F(ZFutureWatcherTest, ConnectingToFinishedWhileRunningWarns)
{
    const char *text = "ZFutureWatcher::connect: connecting after calling setFuture() is likely to produce race";
    ZFutureInterface<int> f;
    ZFutureWatcher<int> w;
    w.setFuture(f.future());
    ZoTest::WarningCapture warnings;
    ZObject::connect(&w, &ZFutureWatcherBase::finished, [] {});
    EXPECT_TRUE(warnings.seen.empty()); // not running yet
    f.reportStarted();
    ZObject::connect(&w, &ZFutureWatcherBase::finished, [] {});
    ZObject::connect(&w, &ZFutureWatcherBase::finished, [] {});
    ZObject::connect(&w, &ZFutureWatcherBase::started, [] {});
    EXPECT_EQ(warnings.seen, (std::vector<std::string>{text, text}));
    f.reportFinished();
}

TEST_F(ZFutureWatcherTest, DestroyedWatcherLeavesTheFutureUsable)
{
    ZFutureInterface<int> f;
    f.reportStarted();
    {
        ZFutureWatcher<int> w;
        w.setFuture(f.future());
        f.setPaused(true);
        f.reportResult(1);
        ZCoreApplication::sendPostedEvents(&w, 0); // held while paused, freed with the watcher
        f.reportResult(2); // still queued when the watcher goes
    }
    f.setPaused(false);
    f.reportResult(3);
    f.reportFinished();
    EXPECT_EQ(f.future().results(), (ZList<int>() << 1 << 2 << 3));
}

TEST_F(ZFutureWatcherTest, SlotsForwardToTheFuture)
{
    ZFutureInterface<int> f;
    f.reportStarted();
    ZFutureWatcher<int> w;
    w.setFuture(f.future());
    EXPECT_TRUE(w.isRunning());
    w.setPaused(true);
    EXPECT_TRUE(f.isPaused());
    w.resume();
    EXPECT_FALSE(f.isPaused());
    w.cancel();
    EXPECT_TRUE(f.isCanceled());
    std::thread producer([f]() mutable { f.reportFinished(); });
    w.waitForFinished();
    producer.join();
    EXPECT_TRUE(f.isFinished());
    EXPECT_TRUE(w.future() == f.future());
}

namespace {

// Watches a future from its own thread's event loop until the finished signal.
class WatcherThread : public ZThread
{
public:
    explicit WatcherThread(const ZFuture<int> &f) : future(f) {}
    void run() override
    {
        ZEventLoop loop;
        ZFutureWatcher<int> w;
        w.setPendingResultsLimit(2);
        const std::thread::id self = std::this_thread::get_id();
        ZObject::connect(&w, &ZFutureWatcherBase::resultsReadyAt, [&](int b, int e) {
            sameThread = sameThread && std::this_thread::get_id() == self;
            for (int i = b; i < e; ++i)
                sum += w.resultAt(i);
        });
        ZObject::connect(&w, &ZFutureWatcherBase::finished, [&] {
            sameThread = sameThread && std::this_thread::get_id() == self;
            finishedSeen = true;
            loop.quit();
        });
        w.setFuture(future);
        ready.release();
        loop.exec();
    }

    ZFuture<int> future;
    ZSemaphore ready;
    bool sameThread = true;
    bool finishedSeen = false;
    int sum = 0;
};

} // namespace

TEST_F(ZFutureWatcherTest, EventLoopOfTheWatchersThreadDeliversTheSignals)
{
    ZFutureInterface<int> f;
    WatcherThread thread(f.future());
    thread.start();
    thread.ready.acquire();
    std::thread producer([f]() mutable {
        f.reportStarted();
        for (int i = 1; i <= 100; ++i) {
            while (f.isThrottled())
                std::this_thread::yield();
            f.reportResult(i);
        }
        f.reportFinished();
    });
    producer.join();
    ASSERT_TRUE(thread.wait(20000));
    EXPECT_TRUE(thread.finishedSeen);
    EXPECT_TRUE(thread.sameThread);
    EXPECT_EQ(thread.sum, 5050);
}
