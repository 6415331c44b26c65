#include "testlib/zbenchmark_p.h"
#include "testlib/zcsvbenchmarklogger_p.h"

#include "loggerfixture.h"

#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ZCsvBenchmarkLoggerTest : public LoggerFixture
{
protected:
    static ZBenchmarkResult result(double value, int iterations)
    {
        ZBenchmarkResult r;
        r.value = value;
        r.iterations = iterations;
        r.metric = ZTest::WalltimeMilliseconds;
        return r;
    }
};

TEST_F(ZCsvBenchmarkLoggerTest, OnlyBenchmarkResultsAreWritten)
{
    {
        ZCsvBenchmarkLogger l(path.c_str());
        l.startLogging();
        l.enterTestFunction("f");
        l.reportIncident(ZAbstractTestLogger::Fail, "no", "x.cpp", 1);
        l.reportMessage(ZAbstractTestLogger::Warn, ZString::fromLatin1("no"));
        l.leaveTestFunction();
        l.stopLogging();
    }
    EXPECT_EQ(contents(), "");
}

TEST_F(ZCsvBenchmarkLoggerTest, RecordsByFunctionTagsAndValues)
{
    struct Case
    {
        const char *function;
        const char *globalTag;
        const char *tag;
        double value;
        int iterations;
        const char *line;
    } cases[] = {
        { "bench", nullptr, "small", 1, 8, "\"bench\",\"small\",\"WalltimeMilliseconds\",0.125,1,8\n" },
        { "bench", "g", "small", 2, 3,
          "\"bench\",\"g:small\",\"WalltimeMilliseconds\",0.6666666666667,2,3\n" },
        { "bench", "g", nullptr, 5, 1, "\"bench\",\"g\",\"WalltimeMilliseconds\",5,5,1\n" },
        { nullptr, nullptr, nullptr, 0, 1, "\"UnknownTestFunc\",\"\",\"WalltimeMilliseconds\",0,0,1\n" },
        // Quotes inside fields are doubled so that the fields read back as written.
        { "say \"hi\"", "a,b", "\"q\"", 1, 1,
          "\"say \"\"hi\"\"\",\"a,b:\"\"q\"\"\",\"WalltimeMilliseconds\",1,1,1\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        ZTestResult::setCurrentTestFunction(c.function);
        setTags(c.globalTag, c.tag);
        {
            ZCsvBenchmarkLogger l(path.c_str());
            l.addBenchmarkResult(result(c.value, c.iterations));
        }
        EXPECT_EQ(contents(), c.line);
    }
}

TEST_F(ZCsvBenchmarkLoggerTest, LongRecordsKeepTheirLineFeed)
{
    const std::string longTag(3000, 't');
    ZTestResult::setCurrentTestFunction("f");
    setTags(nullptr, longTag.c_str());
    {
        ZCsvBenchmarkLogger l(path.c_str());
        l.addBenchmarkResult(result(1, 1));
        l.addBenchmarkResult(result(2, 1));
    }
    const std::string record = "\"f\",\"" + longTag + "\",\"WalltimeMilliseconds\",";
    EXPECT_EQ(contents(), record + "1,1,1\n" + record + "2,2,1\n");
}

} // namespace
