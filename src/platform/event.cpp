#include "platform/event.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

namespace zp {

struct Event
{
    explicit Event(EventReset m) : manual(m == EventReset::Manual) {}
    std::mutex lock;
    std::condition_variable cond;
    bool signalled = false;
    const bool manual;
};

namespace {
std::atomic<int> g_creationFailures{0};
std::atomic<int> g_openEvents{0};
}

EventHandle createEvent(EventReset mode)
{
    int n = g_creationFailures.load(std::memory_order_relaxed);
    while (n > 0) {
        if (g_creationFailures.compare_exchange_weak(n, n - 1))
            return nullptr;
    }
    Event *e = new (std::nothrow) Event(mode);
    if (e)
        g_openEvents.fetch_add(1, std::memory_order_relaxed);
    return e;
}

void closeEvent(EventHandle event)
{
    if (!event)
        return;
    delete event;
    g_openEvents.fetch_sub(1, std::memory_order_relaxed);
}

bool setEvent(EventHandle event)
{
    if (!event)
        return false;
    {
        std::lock_guard<std::mutex> g(event->lock);
        event->signalled = true;
    }
    if (event->manual)
        event->cond.notify_all();
    else
        event->cond.notify_one();
    return true;
}

bool resetEvent(EventHandle event)
{
    if (!event)
        return false;
    std::lock_guard<std::mutex> g(event->lock);
    event->signalled = false;
    return true;
}

WaitResult waitForEvent(EventHandle event, long long msecs)
{
    if (!event)
        return WaitResult::Failed;
    std::unique_lock<std::mutex> g(event->lock);
    if (msecs < 0) {
        event->cond.wait(g, [event] { return event->signalled; });
    } else if (!event->signalled) {
        // Keeps the deadline arithmetic far from overflow; ~30 years is no limit in practice.
        if (msecs > 1000000000000LL)
            msecs = 1000000000000LL;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(msecs);
        if (!event->cond.wait_until(g, deadline, [event] { return event->signalled; }))
            return WaitResult::TimedOut;
    }
    if (!event->manual)
        event->signalled = false;
    return WaitResult::Signalled;
}

void setEventCreationFailures(int n)
{
    g_creationFailures.store(n > 0 ? n : 0, std::memory_order_relaxed);
}

int openEventCount()
{
    return g_openEvents.load(std::memory_order_relaxed);
}

} // namespace zp
