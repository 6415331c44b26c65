#include "testlib/zbenchmark_p.h"
#include "testlib/zbenchmarkmeasurement_p.h"
#include "testlib/zplaintestlogger_p.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BenchmarkFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZBenchmarkGlobalData::current = &global;
        ZBenchmarkTestMethodData::current = &method;
        method.beginDataRun();
    }
    void TearDown() override
    {
        ZBenchmarkTestMethodData::current = nullptr;
        ZBenchmarkGlobalData::current = nullptr;
    }

    ZBenchmarkGlobalData global;
    ZBenchmarkTestMethodData method;
};

TEST_F(BenchmarkFixture, WallTimeDoublesUntilAccepted)
{
    EXPECT_EQ(method.iterations, 1);
    method.setResult(10, ZTest::WalltimeMilliseconds, true);
    EXPECT_FALSE(method.resultsAccepted());
    EXPECT_EQ(method.iterations, 2);
    method.setResult(51, ZTest::WalltimeMilliseconds, true);
    EXPECT_TRUE(method.resultsAccepted());
    EXPECT_EQ(method.result.iterations, 2);
    EXPECT_TRUE(method.isBenchmark());
}

TEST_F(BenchmarkFixture, OptionsDecideAcceptance)
{
    global.minimumMeasurement = 100;
    method.setResult(99, ZTest::WalltimeMilliseconds, true);
    EXPECT_FALSE(method.resultsAccepted());
    method.setResult(101, ZTest::WalltimeMilliseconds, true);
    EXPECT_TRUE(method.resultsAccepted());

    // A value the test reports itself is accepted at once, for one iteration.
    ZBenchmarkTestMethodData reported;
    ZBenchmarkTestMethodData::current = &reported;
    reported.beginDataRun();
    ZTest::setBenchmarkResult(3, ZTest::BytesPerSecond);
    EXPECT_TRUE(reported.resultsAccepted());
    EXPECT_EQ(reported.result.iterations, 1);
    EXPECT_FALSE(reported.result.measured);
    ZBenchmarkTestMethodData::current = &method;
}

TEST_F(BenchmarkFixture, FixedIterationsRunTheBodyThatOften)
{
    global.fixedIterations = 10;
    method.beginDataRun();
    int runs = 0;
    ZBENCHMARK {
        ++runs;
    }
    EXPECT_EQ(runs, 10);
    EXPECT_TRUE(method.resultsAccepted());
}

TEST_F(BenchmarkFixture, NeverAcceptedStopsDoublingWithoutOverflow)
{
    global.minimumMeasurement = 2000000000;
    method.iterations = ZBenchmarkTestMethodData::maxIterations / 2;
    method.setResult(1, ZTest::WalltimeMilliseconds, true);
    EXPECT_EQ(method.iterations, ZBenchmarkTestMethodData::maxIterations);
    EXPECT_FALSE(method.gaveUp);
    method.setResult(1, ZTest::WalltimeMilliseconds, true);
    EXPECT_EQ(method.iterations, ZBenchmarkTestMethodData::maxIterations);
    EXPECT_TRUE(method.gaveUp);
    EXPECT_GT(method.result.iterations, 0);
}

TEST_F(BenchmarkFixture, TickCounterKeepsOneIteration)
{
    global.setMode(ZBenchmarkGlobalData::TickCounter);
    method.beginDataRun();
    EXPECT_EQ(method.iterations, 1);
    method.setResult(5, ZTest::CPUTicks, true);
    EXPECT_TRUE(method.resultsAccepted());
    EXPECT_EQ(global.measurer->metric(), ZTest::CPUTicks);
    global.setMode(ZBenchmarkGlobalData::EventCounter);
    EXPECT_EQ(global.measurer->metric(), ZTest::Events);
    global.setMode(ZBenchmarkGlobalData::PerfCounter);
    EXPECT_EQ(global.measurer->metric(), ZTest::WalltimeMilliseconds);
}

TEST(ZBenchmarkResult, OrderedByValuePerIteration)
{
    ZBenchmarkRunContext context;
    const ZBenchmarkResult a(context, 100, 10, ZTest::WalltimeMilliseconds, true);
    const ZBenchmarkResult b(context, 30, 2, ZTest::WalltimeMilliseconds, true);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    const ZBenchmarkResult unset;
    EXPECT_FALSE(unset.valid);
    EXPECT_EQ(unset.iterations, -1);
}

TEST(ZBenchmarkMetric, NamesAndUnits)
{
    EXPECT_STREQ(ZTest::benchmarkMetricName(ZTest::CacheReads), "CacheReads");
    EXPECT_STREQ(ZTest::benchmarkMetricUnit(ZTest::CacheReads), "cache loads");
    EXPECT_STREQ(ZTest::benchmarkMetricUnit(ZTest::EmulationFaults), "emulation faults");
    EXPECT_STREQ(ZTest::benchmarkMetricName(static_cast<ZTest::ZBenchmarkMetric>(30)), "");
    EXPECT_STREQ(ZTest::benchmarkMetricUnit(static_cast<ZTest::ZBenchmarkMetric>(-1)), "");
}

TEST(ZBenchmarkValueText, Formats)
{
    struct Case { double value; int digits; const char *text; };
    const Case cases[] = {
        { 1234.5, 4, "1,234" }, { 0.5, 0, "0.5" }, { 1234567.0, 7, "1,234,567" }, { 0, 3, "0" },
        { -1, 3, "NAN" }, { 57.0 / 131072, 2, "0.00043" }, { 57, 2, "57" }, { 5.7, 2, "5.7" },
        { 123456.0, 2, "120,000" }, { 9.99, 1, "9" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ZTest::formatBenchmarkValue(c.value, c.digits).toStdString(), c.text);
    }
    EXPECT_EQ(ZTest::countIntegerDigits(0), 0);
    EXPECT_EQ(ZTest::countIntegerDigits(0.9), 0);
    EXPECT_EQ(ZTest::countIntegerDigits(1), 1);
    EXPECT_EQ(ZTest::countIntegerDigits(9.99), 1);
    EXPECT_EQ(ZTest::countIntegerDigits(10), 2);
}

TEST(ZTestTextBuffer, GrowsThenStopsAt2MiB)
{
    ZTestTextBuffer small;
    EXPECT_EQ(ZTest::formatInto(small, "%s", "abc"), 3);
    EXPECT_EQ(small.capacity(), 512);
    const std::string big(5000, 'x');
    ZTestTextBuffer grown;
    EXPECT_EQ(ZTest::formatInto(grown, "%s!", big.c_str()), 5001);
    EXPECT_EQ(std::string(grown.constData()), big + "!");
    const std::string huge(3 * 1024 * 1024, 'y');
    ZTestTextBuffer cut;
    ZTest::formatInto(cut, "%s", huge.c_str());
    EXPECT_EQ(cut.capacity(), 2 * 1024 * 1024);
    EXPECT_EQ(std::string(cut.constData()).size(), size_t(2 * 1024 * 1024 - 1));
}

} // namespace
