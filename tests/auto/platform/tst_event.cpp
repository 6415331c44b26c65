#include "platform/event.h"
#include "platform/testhooks_p.h"

#include "shared/debugcapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using ZoTest::Clock;
using ZoTest::msSince;
using ZoTest::waitUntil;

// Waits long enough for any correct wake-up, short enough to end a broken test.
const long long LongWait = ZoTest::LongWaitMs;

struct EventCloser
{
    void operator()(zp::Event *e) const { zp::closeEvent(e); }
};
using EventPtr = std::unique_ptr<zp::Event, EventCloser>;

EventPtr makeEvent(zp::EventReset mode)
{
    return EventPtr(zp::createEvent(mode));
}

// Threads that each wait once on an event and count how many were signalled.
class Waiters
{
public:
    Waiters(zp::EventHandle event, int n)
    {
        for (int i = 0; i < n; ++i) {
            threads.emplace_back([this, event] {
                started.fetch_add(1);
                if (zp::waitForEvent(event, LongWait) == zp::WaitResult::Signalled)
                    signalled.fetch_add(1);
            });
        }
    }
    ~Waiters() { join(); }
    void join()
    {
        for (std::thread &t : threads)
            if (t.joinable())
                t.join();
    }
    std::atomic<int> started{0};
    std::atomic<int> signalled{0};

private:
    std::vector<std::thread> threads;
};

} // namespace

TEST(Event, AutoResetSignalIsTakenByOneWait)
{
    EventPtr e = makeEvent(zp::EventReset::Auto);
    ASSERT_TRUE(e);
    EXPECT_EQ(zp::waitForEvent(e.get(), 0), zp::WaitResult::TimedOut);
    ASSERT_TRUE(zp::setEvent(e.get()));
    ASSERT_TRUE(zp::setEvent(e.get())); // a second signal does not count twice
    EXPECT_EQ(zp::waitForEvent(e.get(), 0), zp::WaitResult::Signalled);
    EXPECT_EQ(zp::waitForEvent(e.get(), 0), zp::WaitResult::TimedOut);

    ASSERT_TRUE(zp::setEvent(e.get()));
    ASSERT_TRUE(zp::resetEvent(e.get()));
    EXPECT_EQ(zp::waitForEvent(e.get(), 0), zp::WaitResult::TimedOut);
}

TEST(Event, ManualResetStaysSignalledUntilReset)
{
    EventPtr e = makeEvent(zp::EventReset::Manual);
    ASSERT_TRUE(e);
    ASSERT_TRUE(zp::setEvent(e.get()));
    EXPECT_EQ(zp::waitForEvent(e.get(), 0), zp::WaitResult::Signalled);
    EXPECT_EQ(zp::waitForEvent(e.get(), 10), zp::WaitResult::Signalled);
    ASSERT_TRUE(zp::resetEvent(e.get()));
    EXPECT_EQ(zp::waitForEvent(e.get(), 0), zp::WaitResult::TimedOut);
}

TEST(Event, TimedWaitEndsAfterItsTime)
{
    EventPtr e = makeEvent(zp::EventReset::Auto);
    ASSERT_TRUE(e);
    const auto start = Clock::now();
    EXPECT_EQ(zp::waitForEvent(e.get(), 60), zp::WaitResult::TimedOut);
    const long long elapsed = msSince(start);
    EXPECT_GE(elapsed, 59);
}

TEST(Event, SetWakesAWaitingThread)
{
    for (zp::EventReset mode : {zp::EventReset::Auto, zp::EventReset::Manual}) {
        EventPtr e = makeEvent(mode);
        ASSERT_TRUE(e);
        // Unlimited wait: only the signal can end it.
        std::atomic<int> result{-1};
        std::thread waiter([&] { result = int(zp::waitForEvent(e.get(), -1)); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // let the waiter sleep first
        ASSERT_TRUE(zp::setEvent(e.get()));
        waiter.join();
        EXPECT_EQ(result.load(), int(zp::WaitResult::Signalled));
    }
}

TEST(Event, AutoResetReleasesOneWaiterPerSignal)
{
    EventPtr e = makeEvent(zp::EventReset::Auto);
    ASSERT_TRUE(e);
    Waiters waiters(e.get(), 2);
    ASSERT_TRUE(waitUntil([&] { return waiters.started.load() == 2; }, LongWait));
    ASSERT_TRUE(zp::setEvent(e.get()));
    ASSERT_TRUE(waitUntil([&] { return waiters.signalled.load() >= 1; }, LongWait));
    // The second waiter stays asleep until a second signal.
    EXPECT_FALSE(waitUntil([&] { return waiters.signalled.load() > 1; }, 100));
    ASSERT_TRUE(zp::setEvent(e.get()));
    waiters.join();
    EXPECT_EQ(waiters.signalled.load(), 2);
    EXPECT_EQ(zp::waitForEvent(e.get(), 0), zp::WaitResult::TimedOut);
}

TEST(Event, ManualResetReleasesEveryWaiter)
{
    EventPtr e = makeEvent(zp::EventReset::Manual);
    ASSERT_TRUE(e);
    Waiters waiters(e.get(), 4);
    ASSERT_TRUE(waitUntil([&] { return waiters.started.load() == 4; }, LongWait));
    ASSERT_TRUE(zp::setEvent(e.get()));
    waiters.join();
    EXPECT_EQ(waiters.signalled.load(), 4);
}

TEST(Event, NullEventFails)
{
    EXPECT_EQ(zp::waitForEvent(nullptr, 0), zp::WaitResult::Failed);
    EXPECT_EQ(zp::waitForEvent(nullptr, -1), zp::WaitResult::Failed);
    EXPECT_FALSE(zp::setEvent(nullptr));
    EXPECT_FALSE(zp::resetEvent(nullptr));
    zp::closeEvent(nullptr);
}

TEST(Event, CreationFailureHookAndOpenCount)
{
    const int open = zp::openEventCount();
    zp::setEventCreationFailures(2);
    EXPECT_EQ(zp::createEvent(zp::EventReset::Auto), nullptr);
    EXPECT_EQ(zp::createEvent(zp::EventReset::Manual), nullptr);
    EXPECT_EQ(zp::openEventCount(), open);
    {
        EventPtr e = makeEvent(zp::EventReset::Auto);
        EXPECT_TRUE(e);
        EXPECT_EQ(zp::openEventCount(), open + 1);
    }
    EXPECT_EQ(zp::openEventCount(), open);

    zp::setEventCreationFailures(5);
    zp::setEventCreationFailures(-1); // clears the pending failures
    EventPtr e = makeEvent(zp::EventReset::Auto);
    EXPECT_TRUE(e);
}
