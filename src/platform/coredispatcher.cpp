#include "platform/coredispatcher.h"
#include "platform/testhooks_p.h"

#include <atomic>
#include <cerrno>
#include <deque>
#include <mutex>
#include <utility>

#include <pthread.h>
#include <unistd.h>

namespace zp {

struct CoreDispatcher
{
    std::mutex lock;
    std::deque<std::function<void()>> queue;
    // Separate from lock so that a notifier may look at the queue.
    std::mutex notifierLock;
    QueueNotifier notifier = nullptr;
    void *notifierData = nullptr;
};

namespace {

std::atomic<int> g_unavailable{0};

// Never destroyed: callbacks may still be queued, or queued from other threads, at exit.
CoreDispatcher *mainView()
{
    static CoreDispatcher *const view = new CoreDispatcher;
    return view;
}

} // namespace

int captureCoreDispatcher(CoreDispatcher **dispatcher)
{
    if (!dispatcher)
        return EINVAL;
    *dispatcher = nullptr;
    if (const int error = g_unavailable.load(std::memory_order_relaxed))
        return error;
    *dispatcher = mainView();
    return 0;
}

namespace {

// Whether this thread is the process's first: -1 until asked. Both ids cost a system call,
// and every application object and dispatcher asks; a thread never changes its answer except
// in a child process, where the thread that forked becomes the first one.
thread_local int t_isMainThread = -1;

void forgetMainThreadInChild()
{
    t_isMainThread = -1;
}

} // namespace

bool isMainViewThread()
{
    if (t_isMainThread < 0) {
        static const bool atForkSet = [] {
            ::pthread_atfork(nullptr, nullptr, &forgetMainThreadInChild);
            return true;
        }();
        (void)atForkSet;
        // The main view belongs to the process's first thread.
        t_isMainThread = ::gettid() == ::getpid() ? 1 : 0;
    }
    return t_isMainThread == 1;
}

bool hasThreadAccess(const CoreDispatcher *dispatcher)
{
    return dispatcher && isMainViewThread();
}

int runAsync(CoreDispatcher *dispatcher, std::function<void()> callback)
{
    if (!dispatcher || !callback)
        return EINVAL;
    {
        std::lock_guard<std::mutex> g(dispatcher->lock);
        dispatcher->queue.push_back(std::move(callback));
    }
    std::lock_guard<std::mutex> g(dispatcher->notifierLock);
    if (dispatcher->notifier)
        dispatcher->notifier(dispatcher->notifierData);
    return 0;
}

int processEvents(CoreDispatcher *dispatcher, ProcessOption option)
{
    if (!dispatcher)
        return EINVAL;
    if (!hasThreadAccess(dispatcher))
        return EPERM;
    std::size_t n = 1;
    if (option == ProcessOption::AllIfPresent) {
        std::lock_guard<std::mutex> g(dispatcher->lock);
        n = dispatcher->queue.size();
    }
    // A callback that processes recursively may empty the queue under us.
    for (std::size_t i = 0; i < n; ++i) {
        std::function<void()> callback;
        {
            std::lock_guard<std::mutex> g(dispatcher->lock);
            if (dispatcher->queue.empty())
                break;
            callback = std::move(dispatcher->queue.front());
            dispatcher->queue.pop_front();
        }
        callback();
    }
    return 0;
}

void setQueueNotifier(CoreDispatcher *dispatcher, QueueNotifier notifier, void *userData)
{
    if (!dispatcher)
        return;
    std::lock_guard<std::mutex> g(dispatcher->notifierLock);
    dispatcher->notifier = notifier;
    dispatcher->notifierData = userData;
}

void setCoreDispatcherUnavailable(int error)
{
    g_unavailable.store(error, std::memory_order_relaxed);
}

} // namespace zp
