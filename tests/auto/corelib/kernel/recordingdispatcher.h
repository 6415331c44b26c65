#ifndef RECORDINGDISPATCHER_H
#define RECORDINGDISPATCHER_H

// A dispatcher that keeps a live timer table and logs every registration call, and a
// runner that gives a fresh thread such a dispatcher for the length of one test body.

#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/zeventloop.h"
#include "corelib/thread/zthread_p.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

class RecordingDispatcher : public ZAbstractEventDispatcher
{
public:
    struct Timer
    {
        int id;
        int interval;
        Zo::TimerType type;
        ZObject *object;
    };
    std::vector<Timer> timers;      // registered now
    std::vector<Timer> registered;  // every registration, in order
    std::vector<int> unregistered;  // ids passed to unregisterTimer
    std::vector<ZObject *> unregisteredObjects;
    std::vector<std::string> notifierCalls; // "register socket", "unregister event", ...
    int remaining = 42;

    bool processEvents(ZEventLoop::ProcessEventsFlags) override { return false; }
    bool hasPendingEvents() override { return false; }
    void registerSocketNotifier(ZSocketNotifier *) override { notifierCalls.push_back("register socket"); }
    void unregisterSocketNotifier(ZSocketNotifier *) override { notifierCalls.push_back("unregister socket"); }
    using ZAbstractEventDispatcher::registerTimer;
    void registerTimer(int id, int interval, Zo::TimerType type, ZObject *object) override
    {
        timers.push_back({id, interval, type, object});
        registered.push_back({id, interval, type, object});
    }
    bool unregisterTimer(int id) override
    {
        unregistered.push_back(id);
        for (size_t i = 0; i < timers.size(); ++i) {
            if (timers[i].id == id) {
                timers.erase(timers.begin() + long(i));
                return true;
            }
        }
        return false;
    }
    bool unregisterTimers(ZObject *object) override
    {
        unregisteredObjects.push_back(object);
        std::vector<Timer> kept;
        for (const Timer &t : timers) {
            if (t.object != object)
                kept.push_back(t);
        }
        timers.swap(kept);
        return true;
    }
    ZList<TimerInfo> registeredTimers(ZObject *object) const override
    {
        ZList<TimerInfo> list;
        for (const Timer &t : timers) {
            if (t.object == object)
                list.append(TimerInfo(t.id, t.interval, t.type));
        }
        return list;
    }
    int remainingTime(int id) override
    {
        for (const Timer &t : timers) {
            if (t.id == id)
                return remaining;
        }
        return -1;
    }
    bool registerEventNotifier(ZWinEventNotifier *) override
    {
        notifierCalls.push_back("register event");
        return false;
    }
    void unregisterEventNotifier(ZWinEventNotifier *) override { notifierCalls.push_back("unregister event"); }
    void wakeUp() override {}
    void interrupt() override {}
    void flush() override {}

    // True when id is registered now.
    bool has(int id) const
    {
        for (const Timer &t : timers) {
            if (t.id == id)
                return true;
        }
        return false;
    }
};

// Runs body in a new thread whose record holds a RecordingDispatcher, which is taken off
// and deleted afterwards; objects made by body must die inside it.
inline void withRecordingDispatcher(const std::function<void(RecordingDispatcher &)> &body)
{
    std::thread t([&body] {
        RecordingDispatcher *dispatcher = new RecordingDispatcher;
        ZThreadData *data = ZThreadData::current();
        data->eventDispatcher.storeRelease(dispatcher);
        body(*dispatcher);
        data->eventDispatcher.storeRelease(nullptr);
        delete dispatcher;
    });
    t.join();
}

#endif // RECORDINGDISPATCHER_H
