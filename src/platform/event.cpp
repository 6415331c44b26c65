#include "platform/event.h"
#include "platform/testhooks_p.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <new>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zp {

// state is 1 while signalled. A waiter counts itself in waiters before it
// sleeps on state == 0, so a signaller that sees no waiter cannot miss one
// that is about to sleep: the kernel rechecks state.
struct Event
{
    explicit Event(EventReset m) : state(0), waiters(0), manual(m == EventReset::Manual) {}
    std::atomic<int> state;
    std::atomic<int> waiters;
    const bool manual;
};

namespace {

std::atomic<int> g_creationFailures{0};
std::atomic<int> g_openEvents{0};

int futexWait(std::atomic<int> *word, int expected, const timespec *relative)
{
    return int(::syscall(SYS_futex, reinterpret_cast<int *>(word), FUTEX_WAIT_PRIVATE, expected,
                         relative, nullptr, 0));
}

void futexWake(std::atomic<int> *word, int count)
{
    ::syscall(SYS_futex, reinterpret_cast<int *>(word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

// Takes the signal (auto-reset) or just sees it (manual-reset).
bool consume(Event *e)
{
    if (e->manual)
        return e->state.load(std::memory_order_acquire) == 1;
    int expected = 1;
    return e->state.compare_exchange_strong(expected, 0, std::memory_order_acquire,
                                            std::memory_order_relaxed);
}

} // namespace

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
    event->state.store(1, std::memory_order_seq_cst);
    if (event->waiters.load(std::memory_order_seq_cst) > 0)
        futexWake(&event->state, event->manual ? INT_MAX : 1);
    return true;
}

bool resetEvent(EventHandle event)
{
    if (!event)
        return false;
    event->state.store(0, std::memory_order_release);
    return true;
}

WaitResult waitForEvent(EventHandle event, long long msecs)
{
    if (!event)
        return WaitResult::Failed;
    if (consume(event))
        return WaitResult::Signalled;
    if (msecs == 0)
        return WaitResult::TimedOut;

    using Clock = std::chrono::steady_clock;
    // Keeps the deadline arithmetic far from overflow; ~30 years is no limit in practice.
    if (msecs > 1000000000000LL)
        msecs = 1000000000000LL;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(msecs < 0 ? 0 : msecs);
    for (;;) {
        timespec relative;
        const timespec *timeout = nullptr;
        if (msecs > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return consume(event) ? WaitResult::Signalled : WaitResult::TimedOut;
            relative.tv_sec = time_t(left / 1000000000);
            relative.tv_nsec = long(left % 1000000000);
            timeout = &relative;
        }
        event->waiters.fetch_add(1, std::memory_order_seq_cst);
        const int rc = futexWait(&event->state, 0, timeout);
        const int error = rc == 0 ? 0 : errno;
        event->waiters.fetch_sub(1, std::memory_order_relaxed);
        if (consume(event))
            return WaitResult::Signalled;
        if (rc != 0 && error != EAGAIN && error != EINTR && error != ETIMEDOUT)
            return WaitResult::Failed;
    }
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
