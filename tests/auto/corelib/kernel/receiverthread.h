#ifndef RECEIVERTHREAD_H
#define RECEIVERTHREAD_H

// A std::thread that owns a Target and delivers its posted events when asked (drain) or
// all the time (run freely), so tests decide when queued calls arrive.

#include "zmetacall_testclasses.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/thread/zthread_p.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class ReceiverThread
{
public:
    explicit ReceiverThread(bool freeRunning = false) : freeRunning(freeRunning)
    {
        worker = std::thread([this] { run(); });
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [this] { return target != nullptr; });
        threadId = threadIdOfTarget;
    }
    ~ReceiverThread() { stop(); }

    // Runs fn in the receiver thread, then delivers the posted events, and waits for both.
    void drain(std::function<void()> fn = nullptr)
    {
        std::unique_lock<std::mutex> lock(m);
        job = fn ? fn : [] {};
        ++requested;
        cv.notify_all();
        cv.wait_for(lock, std::chrono::seconds(20), [this] { return done == requested; });
    }
    // Final delivery, then the target dies in its thread.
    void stop()
    {
        if (!worker.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(m);
            quit = true;
        }
        cv.notify_all();
        worker.join();
    }

    Target *target = nullptr;
    void *threadId = nullptr;

private:
    void run()
    {
        Target *t = new Target;
        {
            std::lock_guard<std::mutex> lock(m);
            threadIdOfTarget = ZThread::currentThreadId();
            target = t;
        }
        cv.notify_all();
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            cv.wait_for(lock, std::chrono::milliseconds(freeRunning ? 1 : 50),
                        [this] { return quit || done != requested; });
            if (done != requested) {
                std::function<void()> fn = job;
                lock.unlock();
                fn();
                ZCoreApplication::sendPostedEvents();
                lock.lock();
                done = requested;
                cv.notify_all();
            } else if (freeRunning && !quit) {
                lock.unlock();
                ZCoreApplication::sendPostedEvents();
                lock.lock();
            }
            if (quit)
                break;
        }
        lock.unlock();
        ZCoreApplication::sendPostedEvents();
        delete target;
        ZThreadData::finishCurrentThread();
    }

    std::mutex m;
    std::condition_variable cv;
    std::thread worker;
    std::function<void()> job;
    void *threadIdOfTarget = nullptr;
    int requested = 0;
    int done = 0;
    bool quit = false;
    bool freeRunning;
};

#endif // RECEIVERTHREAD_H
