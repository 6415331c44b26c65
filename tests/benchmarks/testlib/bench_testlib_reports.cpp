// 10^5 failures written as an xUnit report, against GoogleTest recording the same failures and
// writing its XML report.
#include "testlib/ztestresult_p.h"
#include "testlib/zxunittestlogger_p.h"

#include "peerratio.h"

#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

const int failures = 100000;
const std::string oursPath = "/tmp/zo_bench_xunit_ours.xml";
const std::string peerPath = "/tmp/zo_bench_xunit_gtest.xml";

void writeOurReport()
{
    ZXunitTestLogger logger(oursPath.c_str());
    logger.startLogging();
    logger.enterTestFunction("failures");
    for (int i = 0; i < failures; ++i)
        logger.reportIncident(ZAbstractTestLogger::Fail, "Compared values are not the same", "bench.cpp", i);
    logger.leaveTestFunction();
    logger.stopLogging();
}

// GoogleTest set up once: XML output to a file, no console printer (our side prints nothing).
void initGoogleTest()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    GTEST_FLAG_SET(output, "xml:" + peerPath);
    int argc = 1;
    char arg0[] = "bench_testlib_reports";
    char *argv[] = { arg0, nullptr };
    testing::InitGoogleTest(&argc, argv);
    testing::TestEventListeners &listeners = testing::UnitTest::GetInstance()->listeners();
    delete listeners.Release(listeners.default_result_printer());
}

void BM_XunitFailuresVsGoogleTestXml(benchmark::State &state)
{
    ZTestResult::setCurrentTestObject("tst_Bench");
    initGoogleTest();
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([] { writeOurReport(); });
        ratio.peer([] {
            const int rc = RUN_ALL_TESTS(); // fails on purpose
            benchmark::DoNotOptimize(rc);
        });
    }
    ratio.report(state);
    std::remove(oursPath.c_str());
    std::remove(peerPath.c_str());
}
BENCHMARK(BM_XunitFailuresVsGoogleTestXml)->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

TEST(GoogleTestPeer, Failures)
{
    for (int i = 0; i < failures; ++i)
        ADD_FAILURE_AT("bench.cpp", i) << "Compared values are not the same";
}
