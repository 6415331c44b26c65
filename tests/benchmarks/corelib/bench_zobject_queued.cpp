// Queued signal delivery between two threads: one thread emits, a second thread owns the
// receiver and delivers its posted events. Each iteration emits a batch and waits until the
// receiver has run all of it, so the figure is emitted-and-delivered calls per second; the
// receiver's sum is checked so that a lost or doubled delivery fails the run.

#include "bench_zobject_queued_classes.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/thread/zthread.h"
#include "corelib/thread/zthread_p.h"

#include "../peerratio.h"

#include <benchmark/benchmark.h>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The receiver's thread: delivers posted events until told to stop.
class DeliveringThread
{
public:
    DeliveringThread()
    {
        worker = std::thread([this] {
            QueuedReceiver r;
            receiver.store(&r, std::memory_order_release);
            while (!stop.load(std::memory_order_acquire)) {
                ZCoreApplication::sendPostedEvents();
                std::this_thread::yield();
            }
            ZCoreApplication::sendPostedEvents();
            finalSum = r.sum;
            receiver.store(nullptr);
            ZThreadData::finishCurrentThread();
        });
        while (!receiver.load(std::memory_order_acquire))
            std::this_thread::yield();
    }
    ~DeliveringThread()
    {
        stop.store(true, std::memory_order_release);
        worker.join();
    }
    QueuedReceiver *target() const { return receiver.load(std::memory_order_acquire); }
    void waitFor(long long count) const
    {
        while (target()->delivered.load(std::memory_order_acquire) < count)
            std::this_thread::yield();
    }

    long long finalSum = 0;

private:
    std::thread worker;
    std::atomic<QueuedReceiver *> receiver{ nullptr };
    std::atomic<bool> stop{ false };
};

struct App
{
    int argc = 1;
    char arg0[8] = "bench";
    char *argv[2] = { arg0, nullptr };
    ZCoreApplication app{ argc, argv };
};

void BM_Queued_Int(benchmark::State &state)
{
    App app;
    const int batch = int(state.range(0));
    QueuedSender sender;
    long long expected = 0;
    DeliveringThread rt;
    ZObject::connect(&sender, &QueuedSender::valueChanged, rt.target(), &QueuedReceiver::onValue,
                     Zo::QueuedConnection);
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            sender.send(1);
        expected += batch;
        rt.waitFor(expected);
    }
    if (rt.target()->sum != expected)
        state.SkipWithError("a delivery was lost or repeated");
    state.SetItemsProcessed(expected);
}

void BM_Queued_String(benchmark::State &state)
{
    App app;
    const int batch = int(state.range(0));
    QueuedSender sender;
    const ZString text = ZString::fromLatin1("queued text");
    long long expected = 0;
    DeliveringThread rt;
    ZObject::connect(&sender, SIGNAL(textChanged(ZString)), rt.target(), SLOT(onText(ZString)),
                     Zo::QueuedConnection);
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            sender.sendText(text);
        expected += batch;
        rt.waitFor(expected);
    }
    if (rt.target()->sum != expected * text.size())
        state.SkipWithError("a delivery was lost or repeated");
    state.SetItemsProcessed(expected);
}

void BM_BlockingQueued_Int(benchmark::State &state)
{
    App app;
    QueuedSender sender;
    DeliveringThread rt;
    ZObject::connect(&sender, &QueuedSender::valueChanged, rt.target(), &QueuedReceiver::onValue,
                     Zo::BlockingQueuedConnection);
    long long expected = 0;
    for (auto _ : state) {
        sender.send(1);
        ++expected;
    }
    // Blocking: every call has run when send returns.
    if (rt.target()->delivered.load() != expected)
        state.SkipWithError("a blocking delivery did not run before the emission returned");
    state.SetItemsProcessed(expected);
}

// One million queued calls with an int into a thread that waits in its event loop, against
// boost::asio posts of a lambda with an int to a thread in io_context::run. The poster
// waits until the last call has run; the receiver's sum catches a lost or doubled call.
void BM_QueuedIntToLoopVsAsio(benchmark::State &state)
{
    const int calls = 1000000;
    App app;
    ZThread loop;
    loop.start();
    QueuedSender sender;
    QueuedReceiver receiver;
    receiver.moveToThread(&loop);
    ZObject::connect(&sender, &QueuedSender::valueChanged, &receiver, &QueuedReceiver::onValue,
                     Zo::QueuedConnection);

    boost::asio::io_context io;
    auto guard = boost::asio::make_work_guard(io);
    std::thread asioThread([&io] { io.run(); });
    std::atomic<long long> asioDelivered{ 0 };
    long long asioSum = 0;

    ZoBench::PeerRatio ratio;
    // The fastest round of each side as well: on a shared machine the medians swing with
    // other load, the minimum much less.
    double oursMin = 0, peerMin = 0;
    auto keepMin = [](double &min, std::chrono::steady_clock::time_point start) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (min == 0 || ms < min)
            min = ms;
    };
    long long expected = 0;
    bool ok = true;
    for (auto _ : state) {
        expected += calls;
        ratio.ours([&] {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < calls; ++i)
                sender.send(1);
            while (receiver.delivered.load(std::memory_order_acquire) < expected)
                std::this_thread::yield();
            keepMin(oursMin, start);
        });
        ratio.peer([&] {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < calls; ++i) {
                boost::asio::post(io, [&asioSum, &asioDelivered, v = 1] {
                    asioSum += v;
                    asioDelivered.fetch_add(1, std::memory_order_release);
                });
            }
            while (asioDelivered.load(std::memory_order_acquire) < expected)
                std::this_thread::yield();
            keepMin(peerMin, start);
        });
    }
    guard.reset();
    asioThread.join();
    loop.quit();
    loop.wait();
    ok = receiver.sum == expected && asioSum == expected;
    if (!ok)
        state.SkipWithError("a call was lost or repeated");
    ratio.report(state);
    state.counters["ours_min_ms"] = oursMin;
    state.counters["peer_min_ms"] = peerMin;
    state.counters["min_ratio"] = peerMin > 0 ? oursMin / peerMin : 0;
}

} // namespace

BENCHMARK(BM_QueuedIntToLoopVsAsio)->Iterations(7)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Queued_Int)->Arg(1)->Arg(100)->Arg(1000)->UseRealTime();
BENCHMARK(BM_Queued_String)->Arg(1000)->UseRealTime();
BENCHMARK(BM_BlockingQueued_Int)->UseRealTime();
