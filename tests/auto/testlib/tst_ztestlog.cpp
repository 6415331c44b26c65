#include "testlib/ztestcase.h"
#include "testlib/ztestlog_p.h"
#include "testlib/ztestresult_p.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

int countOf(const std::string &text, const std::string &needle)
{
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

// Messages from worker threads reach the log while the test thread changes the ignore list.
TEST(ZTestLogThreads, MessagesFromWorkerThreadsAreCountedOnce)
{
    const std::string path = ::testing::TempDir() + "ztestlog_threads_" + std::to_string(::getpid()) + ".txt";
    ZTestResult::reset();
    ZTestResult::setCurrentTestObject("tst_Threads");
    ZTestLog::setMaxWarnings(0);
    ZTestLog::addLogger(ZTestLog::Txt, path.c_str());
    ZTestLog::startLogging();
    ZTestResult::setCurrentTestFunction("threads");

    const int threads = 8;
    const int perThread = 200;
    // Each worker's first message is expected, so it is swallowed exactly once.
    for (int t = 0; t < threads; ++t)
        ZTest::ignoreMessage(ZtWarningMsg, ("worker " + std::to_string(t) + " message 0").c_str());
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                zWarning("worker %d message %d", t, i);
        });
    }
    for (int i = 0; i < 100; ++i)
        ZTest::ignoreMessage(ZtDebugMsg, "never comes");
    for (std::thread &w : workers)
        w.join();
    EXPECT_EQ(ZTestLog::unhandledIgnoreMessages(), 100);
    ZTestLog::clearIgnoreMessages();
    ZTestResult::finishedCurrentTestFunction();
    ZTestLog::stopLogging();
    ZTestResult::setCurrentTestObject(nullptr);

    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    std::remove(path.c_str());
    EXPECT_EQ(countOf(text, "ZWARN  : tst_Threads::threads() worker "), threads * (perThread - 1));
    EXPECT_EQ(countOf(text, " message 0\n"), 0);
    EXPECT_EQ(countOf(text, " message 1\n"), threads);
}

TEST(ZTestLog, WarnAndInfoWithoutLoggerDoNothing)
{
    ZTestResult::reset();
    ASSERT_EQ(ZTestLog::loggerCount(), 0);
    ZTestLog::warn("nobody listens", nullptr, 0);
    ZTestLog::info("nobody listens", nullptr, 0);
    EXPECT_EQ(ZTestLog::failCount(), 0);
}

} // namespace
