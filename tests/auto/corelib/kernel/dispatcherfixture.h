#ifndef DISPATCHERFIXTURE_H
#define DISPATCHERFIXTURE_H

// Installs a fresh store-platform dispatcher as the calling thread's dispatcher while alive,
// and runs it with bounded waits. Also collects warnings and critical messages.

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zeventdispatcher_winrt.h"
#include "corelib/text/zstring.h"
#include "corelib/thread/zthread_p.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ZoTest {

// Warnings ('W') and critical messages ('C') in order, with their type in front.
class MessageLog
{
public:
    MessageLog() : previous(zInstallMessageHandler(&handler))
    {
        std::lock_guard<std::mutex> g(lock());
        current() = this;
    }
    ~MessageLog()
    {
        zInstallMessageHandler(previous);
        std::lock_guard<std::mutex> g(lock());
        current() = nullptr;
    }
    std::vector<std::string> all()
    {
        std::lock_guard<std::mutex> g(lock());
        return lines;
    }
    void clear()
    {
        std::lock_guard<std::mutex> g(lock());
        lines.clear();
    }

private:
    static std::mutex &lock()
    {
        static std::mutex m;
        return m;
    }
    static MessageLog *&current()
    {
        static MessageLog *c = nullptr;
        return c;
    }
    static void handler(ZoMsgType type, const ZMessageLogContext &, const ZString &text)
    {
        std::lock_guard<std::mutex> g(lock());
        if (!current())
            return;
        if (type == ZtWarningMsg)
            current()->lines.push_back("W " + text.toStdString());
        else if (type == ZtCriticalMsg)
            current()->lines.push_back("C " + text.toStdString());
    }
    ZtMessageHandler previous;
    std::vector<std::string> lines;
};

// Interrupts a dispatcher every few ms from another thread while alive, so that a waiting
// processEvents call comes back even when nothing is posted.
class Interrupter
{
public:
    explicit Interrupter(ZAbstractEventDispatcher *d) : dispatcher(d), worker([this] { run(); }) {}
    ~Interrupter()
    {
        {
            std::lock_guard<std::mutex> g(mutex);
            stop = true;
        }
        changed.notify_all();
        worker.join();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> g(mutex);
        while (!changed.wait_for(g, std::chrono::milliseconds(20), [this] { return stop; }))
            dispatcher->interrupt();
    }
    ZAbstractEventDispatcher *dispatcher;
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    std::thread worker;
};

// The calling thread's dispatcher for the fixture's lifetime.
class InstalledDispatcher
{
public:
    InstalledDispatcher() : data(ZThreadData::current()), dispatcher(new ZEventDispatcherWinRT)
    {
        previous = data->eventDispatcher.loadAcquire();
        data->eventDispatcher.storeRelease(dispatcher);
        dispatcher->startingUp();
    }
    ~InstalledDispatcher()
    {
        dispatcher->closingDown();
        data->eventDispatcher.storeRelease(previous);
        delete dispatcher;
    }

    // Runs waiting passes until pred holds or ms pass; false on time-out.
    bool runUntil(const std::function<bool()> &pred, int ms = 5000)
    {
        Interrupter interrupter(dispatcher);
        const auto start = std::chrono::steady_clock::now();
        while (!pred()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(ms))
                return false;
            dispatcher->processEvents(ZEventLoop::WaitForEvents);
        }
        return true;
    }

    ZThreadData *data;
    ZEventDispatcherWinRT *dispatcher;
    ZAbstractEventDispatcher *previous;
};

} // namespace ZoTest

#endif // DISPATCHERFIXTURE_H
