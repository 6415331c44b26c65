#include "platform/coredispatcher.h"
#include "platform/testhooks_p.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Gives each test the main view's dispatcher and leaves its queue empty.
class CoreDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(zp::captureCoreDispatcher(&dispatcher), 0); }
    void TearDown() override
    {
        zp::setQueueNotifier(dispatcher, nullptr, nullptr);
        zp::setCoreDispatcherUnavailable(0);
        for (int i = 0; i < 100; ++i)
            zp::processEvents(dispatcher, zp::ProcessOption::AllIfPresent);
    }

    // Queues a callback that appends id to ran.
    void queue(int id)
    {
        ASSERT_EQ(zp::runAsync(dispatcher, [this, id] { ran.push_back(id); }), 0);
    }

    zp::CoreDispatcher *dispatcher = nullptr;
    std::vector<int> ran;
};

TEST_F(CoreDispatcherTest, CallbacksQueuedFromAnotherThreadRunInOrderOnTheDrainingThread)
{
    std::vector<std::thread::id> threads;
    std::thread poster([&] {
        for (int i = 0; i < 5; ++i)
            zp::runAsync(dispatcher, [&, i] {
                ran.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
    });
    poster.join();
    EXPECT_TRUE(ran.empty()) << "queuing must not run anything";

    ASSERT_EQ(zp::processEvents(dispatcher, zp::ProcessOption::AllIfPresent), 0);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
    for (const std::thread::id &id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(CoreDispatcherTest, ProcessOptionsRunOneOrAllQueued)
{
    struct Case
    {
        zp::ProcessOption option;
        int queued;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {zp::ProcessOption::OneIfPresent, 0, {}},
        {zp::ProcessOption::OneIfPresent, 3, {0}},
        {zp::ProcessOption::AllIfPresent, 0, {}},
        {zp::ProcessOption::AllIfPresent, 3, {0, 1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "option " << int(c.option) << ", queued " << c.queued);
        ran.clear();
        for (int i = 0; i < c.queued; ++i)
            queue(i);
        EXPECT_EQ(zp::processEvents(dispatcher, c.option), 0);
        EXPECT_EQ(ran, c.expected);
        zp::processEvents(dispatcher, zp::ProcessOption::AllIfPresent);
        EXPECT_EQ(int(ran.size()), c.queued) << "the rest stay queued, in order";
    }
}

TEST_F(CoreDispatcherTest, CallbackQueuedByACallbackWaitsForTheNextCall)
{
    ASSERT_EQ(zp::runAsync(dispatcher, [this] {
                  ran.push_back(1);
                  queue(2);
              }),
              0);
    queue(3);
    zp::processEvents(dispatcher, zp::ProcessOption::AllIfPresent);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    zp::processEvents(dispatcher, zp::ProcessOption::AllIfPresent);
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 2}));
}

TEST_F(CoreDispatcherTest, RecursiveProcessingRunsEachCallbackOnce)
{
    ASSERT_EQ(zp::runAsync(dispatcher, [this] {
                  ran.push_back(1);
                  zp::processEvents(dispatcher, zp::ProcessOption::AllIfPresent);
              }),
              0);
    queue(2);
    queue(3);
    zp::processEvents(dispatcher, zp::ProcessOption::AllIfPresent);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(CoreDispatcherTest, OnlyTheMainThreadHasAccess)
{
    queue(7);
    bool access = true, mainView = true;
    int result = 0;
    std::thread other([&] {
        access = zp::hasThreadAccess(dispatcher);
        mainView = zp::isMainViewThread();
        result = zp::processEvents(dispatcher, zp::ProcessOption::AllIfPresent);
    });
    other.join();
    EXPECT_FALSE(access);
    EXPECT_FALSE(mainView);
    EXPECT_EQ(result, EPERM);
    EXPECT_TRUE(ran.empty());

    EXPECT_TRUE(zp::hasThreadAccess(dispatcher));
    EXPECT_TRUE(zp::isMainViewThread());
    zp::processEvents(dispatcher, zp::ProcessOption::AllIfPresent);
    EXPECT_EQ(ran, (std::vector<int>{7}));
}

// A thread that forks is the first thread of the child, whatever it was in the parent.
TEST_F(CoreDispatcherTest, AForkingThreadIsTheMainThreadOfItsChild)
{
    for (const bool fromMain : { true, false }) {
        int childStatus = -1;
        bool parentView = true;
        auto forkAndAsk = [&] {
            parentView = zp::isMainViewThread(); // answered, and kept, before the fork
            const pid_t pid = ::fork();
            if (pid == 0)
                ::_exit(zp::isMainViewThread() ? 0 : 1);
            int status = 0;
            ::waitpid(pid, &status, 0);
            childStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        };
        if (fromMain) {
            forkAndAsk();
        } else {
            std::thread other(forkAndAsk);
            other.join();
        }
        EXPECT_EQ(parentView, fromMain);
        EXPECT_EQ(childStatus, 0) << (fromMain ? "main thread" : "other thread");
        EXPECT_TRUE(zp::isMainViewThread());
    }
}

// The notifier is how a waiting loop learns of new callbacks without polling.
struct Waker
{
    static void notify(void *self)
    {
        Waker *w = static_cast<Waker *>(self);
        std::lock_guard<std::mutex> g(w->lock);
        ++w->notified;
        w->cond.notify_all();
    }
    std::mutex lock;
    std::condition_variable cond;
    int notified = 0;
};

TEST_F(CoreDispatcherTest, QueuingWakesAWaiterThroughTheNotifier)
{
    Waker waker;
    zp::setQueueNotifier(dispatcher, &Waker::notify, &waker);
    std::thread poster([&] { zp::runAsync(dispatcher, [this] { ran.push_back(1); }); });
    {
        std::unique_lock<std::mutex> g(waker.lock);
        EXPECT_TRUE(waker.cond.wait_for(g, std::chrono::seconds(10), [&] { return waker.notified == 1; }));
    }
    poster.join();
    zp::processEvents(dispatcher, zp::ProcessOption::AllIfPresent);
    EXPECT_EQ(ran, (std::vector<int>{1}));

    zp::setQueueNotifier(dispatcher, nullptr, nullptr);
    queue(2);
    std::lock_guard<std::mutex> g(waker.lock);
    EXPECT_EQ(waker.notified, 1) << "a removed notifier is not called";
}

TEST_F(CoreDispatcherTest, UnavailableDispatcherAndBadArguments)
{
    zp::setCoreDispatcherUnavailable(EAGAIN);
    zp::CoreDispatcher *failed = dispatcher;
    EXPECT_EQ(zp::captureCoreDispatcher(&failed), EAGAIN);
    EXPECT_EQ(failed, nullptr);

    zp::setCoreDispatcherUnavailable(0);
    zp::CoreDispatcher *again = nullptr;
    EXPECT_EQ(zp::captureCoreDispatcher(&again), 0);
    EXPECT_EQ(again, dispatcher) << "there is one main view";

    EXPECT_EQ(zp::captureCoreDispatcher(nullptr), EINVAL);
    EXPECT_EQ(zp::runAsync(nullptr, [] {}), EINVAL);
    EXPECT_EQ(zp::runAsync(dispatcher, std::function<void()>()), EINVAL);
    EXPECT_EQ(zp::processEvents(nullptr, zp::ProcessOption::AllIfPresent), EINVAL);
    EXPECT_FALSE(zp::hasThreadAccess(nullptr));
}

} // namespace
