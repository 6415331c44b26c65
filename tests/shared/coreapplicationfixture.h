#ifndef COREAPPLICATIONFIXTURE_H
#define COREAPPLICATIONFIXTURE_H

// One application object per test: events travel only through one, and a process may
// hold only one at a time.

#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/kernel/zcoreapplication.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// Does nothing by itself; counts the calls the application object makes.
class CountingDispatcher : public ZAbstractEventDispatcher
{
public:
    int startingUpCalls = 0;
    int closingDownCalls = 0;
    std::atomic<int> wakeUps{0}; // wakeUp may come from any thread
    int *closingDownAtDestruction = nullptr;

    ~CountingDispatcher() override
    {
        if (closingDownAtDestruction)
            *closingDownAtDestruction = closingDownCalls;
    }
    bool processEvents(ZEventLoop::ProcessEventsFlags) override { return false; }
    bool hasPendingEvents() override { return false; }
    void registerSocketNotifier(ZSocketNotifier *) override {}
    void unregisterSocketNotifier(ZSocketNotifier *) override {}
    void registerTimer(int, int, Zo::TimerType, ZObject *) override {}
    bool unregisterTimer(int) override { return false; }
    bool unregisterTimers(ZObject *) override { return false; }
    ZList<TimerInfo> registeredTimers(ZObject *) const override { return ZList<TimerInfo>(); }
    int remainingTime(int) override { return -1; }
    bool registerEventNotifier(ZWinEventNotifier *) override { return false; }
    void unregisterEventNotifier(ZWinEventNotifier *) override {}
    void wakeUp() override { ++wakeUps; }
    void interrupt() override {}
    void flush() override {}
    void startingUp() override { ++startingUpCalls; }
    void closingDown() override { ++closingDownCalls; }
};

class CoreApplicationFixture : public ::testing::Test
{
protected:
    void SetUp() override { createApplication(); }
    void TearDown() override { app.reset(); }

    // With a counting dispatcher the application uses it instead of making its own.
    void createApplication(bool countingDispatcher = true)
    {
        if (countingDispatcher) {
            dispatcher = new CountingDispatcher;
            ZCoreApplication::setEventDispatcher(dispatcher);
        }
        argc = 1;
        app.reset(new ZCoreApplication(argc, argv));
    }

    char arg0[16] = "tst_app.bin";
    char *argv[2] = { arg0, nullptr };
    int argc = 1;
    CountingDispatcher *dispatcher = nullptr; // owned by the application
    std::unique_ptr<ZCoreApplication> app;
};

#endif // COREAPPLICATIONFIXTURE_H
