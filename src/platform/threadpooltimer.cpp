#include "platform/threadpooltimer.h"
#include "platform/testhooks_p.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace zp {

namespace {
using Clock = std::chrono::steady_clock;
}

struct TimerFactory
{
};

struct ThreadPoolTimer
{
    TimerElapsedHandler handler;
    std::chrono::nanoseconds period;
    Clock::time_point due;
    bool cancelled = false;
    bool released = false; // freed by the worker when its running handler returns
};

namespace {

std::atomic<int> g_factoryUnavailable{0};
std::atomic<int> g_creationError{0};
std::atomic<int> g_liveTimers{0};

void destroy(ThreadPoolTimer *timer)
{
    delete timer;
    g_liveTimers.fetch_sub(1, std::memory_order_relaxed);
}

// The one worker thread. Everything below is guarded by lock; handlers run unlocked.
class TimerThread
{
public:
    void schedule(ThreadPoolTimer *timer)
    {
        std::lock_guard<std::mutex> g(lock);
        if (!started) {
            std::thread worker(&TimerThread::run, this);
            workerId = worker.get_id();
            worker.detach();
            started = true;
        }
        scheduled.push_back(timer);
        changed.notify_one();
    }

    // Returns true when the caller may free the timer now.
    bool cancel(ThreadPoolTimer *timer, bool release)
    {
        std::unique_lock<std::mutex> g(lock);
        timer->cancelled = true;
        scheduled.erase(std::remove(scheduled.begin(), scheduled.end(), timer), scheduled.end());
        changed.notify_one();
        if (running == timer) {
            if (std::this_thread::get_id() == workerId) {
                // Called from the timer's own handler: it finishes, nothing follows.
                timer->released = timer->released || release;
                return false;
            }
            finished.wait(g, [&] { return running != timer; });
        }
        return release;
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> g(lock);
        for (;;) {
            if (scheduled.empty()) {
                changed.wait(g);
                continue;
            }
            auto next = std::min_element(scheduled.begin(), scheduled.end(),
                                         [](ThreadPoolTimer *a, ThreadPoolTimer *b) { return a->due < b->due; });
            ThreadPoolTimer *timer = *next;
            if (Clock::now() < timer->due) {
                // A copy: the timer may be freed while the worker waits.
                const Clock::time_point due = timer->due;
                changed.wait_until(g, due);
                continue;
            }
            scheduled.erase(next);
            running = timer;
            g.unlock();
            timer->handler(timer);
            g.lock();
            running = nullptr;
            if (timer->released) {
                g.unlock();
                destroy(timer);
                g.lock();
            } else if (!timer->cancelled) {
                // Fixed rate, but a late timer does not fire in a burst to catch up.
                timer->due += timer->period;
                const Clock::time_point now = Clock::now();
                if (timer->due <= now)
                    timer->due = now + timer->period;
                scheduled.push_back(timer);
            }
            finished.notify_all();
        }
    }

    std::mutex lock;
    std::condition_variable changed;  // wakes the worker: a timer came or went
    std::condition_variable finished; // wakes cancellers: a handler returned
    std::vector<ThreadPoolTimer *> scheduled;
    ThreadPoolTimer *running = nullptr;
    std::thread::id workerId;
    bool started = false;
};

// Never destroyed: the detached worker keeps using it until the process ends.
TimerThread *timerThread()
{
    static TimerThread *const thread = new TimerThread;
    return thread;
}

TimerFactory g_factory;

} // namespace

int getTimerFactory(TimerFactory **factory)
{
    if (!factory)
        return EINVAL;
    *factory = nullptr;
    if (const int error = g_factoryUnavailable.load(std::memory_order_relaxed))
        return error;
    *factory = &g_factory;
    return 0;
}

int createPeriodicTimer(TimerFactory *factory, TimerElapsedHandler handler, long long period100ns,
                        ThreadPoolTimer **timer)
{
    int error = 0;
    if (timer)
        *timer = nullptr;
    if (!factory || !handler || !timer || period100ns <= 0 || period100ns > LLONG_MAX / 100)
        error = EINVAL;
    else
        error = g_creationError.load(std::memory_order_relaxed);
    if (error) {
        errno = error;
        return error;
    }
    ThreadPoolTimer *t = new ThreadPoolTimer;
    t->handler = std::move(handler);
    t->period = std::chrono::nanoseconds(period100ns * 100);
    t->due = Clock::now() + t->period;
    g_liveTimers.fetch_add(1, std::memory_order_relaxed);
    *timer = t;
    timerThread()->schedule(t);
    return 0;
}

void cancelTimer(ThreadPoolTimer *timer)
{
    if (timer)
        timerThread()->cancel(timer, false);
}

void releaseTimer(ThreadPoolTimer *timer)
{
    if (timer && timerThread()->cancel(timer, true))
        destroy(timer);
}

void setTimerFactoryUnavailable(int error)
{
    g_factoryUnavailable.store(error, std::memory_order_relaxed);
}

void setTimerCreationFails(int error)
{
    g_creationError.store(error, std::memory_order_relaxed);
}

int liveTimerCount()
{
    return g_liveTimers.load(std::memory_order_relaxed);
}

} // namespace zp
