// Posting and delivering one million events through the store-platform dispatcher: all
// posted first and delivered in one pass, and posted by another thread while the receiver's
// thread waits in its dispatcher. Each run checks that every event arrived exactly once.

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zeventdispatcher_winrt.h"
#include "corelib/thread/zthread_p.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

const int EventCount = 1000000;

class Counter : public ZObject
{
public:
    long long events = 0;
    bool event(ZEvent *e) override
    {
        if (e->type() == ZEvent::User) {
            ++events;
            return true;
        }
        return ZObject::event(e);
    }
};

// The calling thread's dispatcher while alive.
struct Installed
{
    Installed() : data(ZThreadData::current()), dispatcher(new ZEventDispatcherWinRT)
    {
        data->eventDispatcher.storeRelease(dispatcher);
    }
    ~Installed()
    {
        data->eventDispatcher.storeRelease(nullptr);
        dispatcher->closingDown();
        delete dispatcher;
    }
    ZThreadData *data;
    ZEventDispatcherWinRT *dispatcher;
};

void BM_PostThenDeliver1M(benchmark::State &state)
{
    Installed installed;
    Counter receiver;
    for (auto _ : state) {
        receiver.events = 0;
        for (int i = 0; i < EventCount; ++i)
            ZCoreApplication::postEvent(&receiver, new ZEvent(ZEvent::User));
        installed.dispatcher->processEvents(ZEventLoop::ProcessAllEvents);
        if (receiver.events != EventCount) {
            state.SkipWithError("an event was lost or delivered twice");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * EventCount);
}

void BM_PostFromOtherThreadWhileWaiting1M(benchmark::State &state)
{
    Installed installed;
    Counter receiver;
    for (auto _ : state) {
        receiver.events = 0;
        std::thread poster([&] {
            for (int i = 0; i < EventCount; ++i)
                ZCoreApplication::postEvent(&receiver, new ZEvent(ZEvent::User));
        });
        while (receiver.events < EventCount)
            installed.dispatcher->processEvents(ZEventLoop::WaitForEvents);
        poster.join();
        if (receiver.events != EventCount) {
            state.SkipWithError("an event was lost or delivered twice");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * EventCount);
}

} // namespace

BENCHMARK(BM_PostThenDeliver1M)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PostFromOtherThreadWhileWaiting1M)->Unit(benchmark::kMillisecond)->UseRealTime();
