#include "testlib/ztestcase.h"
#include "testlib/ztestlog_p.h"
#include "testlib/ztestresult_p.h"

#include "corelib/text/zbytearray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Runs checks against a plain-text report written to a file and hands back what it says.
class ReportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = ::testing::TempDir() + "ztestresult_" + std::to_string(::getpid()) + ".txt";
        ZTestResult::reset();
        ZTestResult::setCurrentTestObject("tst_Fixture");
        ZTestLog::addLogger(ZTestLog::Txt, path.c_str());
        ZTestLog::startLogging();
        ZTestResult::setCurrentTestFunction("check");
    }

    void TearDown() override
    {
        if (!stopped)
            report();
        std::remove(path.c_str());
    }

    std::string report()
    {
        if (!stopped) {
            ZTestResult::finishedCurrentTestFunction();
            ZTestLog::stopLogging();
            ZTestResult::setCurrentTestObject(nullptr);
            stopped = true;
        }
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string path;
    bool stopped = false;
};

TEST_F(ReportFixture, ComparisonMessageLinesUpTheColons)
{
    EXPECT_FALSE(ZTest::compare_helper(false, nullptr, ZTest::toString(1), ZTest::toString(2), "a", "b", "f.cpp", 7));
    EXPECT_FALSE(ZTest::compare_helper(false, nullptr, ZTest::toString(1), nullptr, "x", "abc", "f.cpp", 8));
    EXPECT_TRUE(ZTest::currentTestFailed());
    const std::string text = report();
    EXPECT_NE(text.find("FAIL!  : tst_Fixture::check() Compared values are not the same\n"
                        "   Actual   (a): 1\n"
                        "   Expected (b): 2\n"
                        "f.cpp(7) : failure location\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("   Actual   (x)  : 1\n"
                        "   Expected (abc): <null>\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Totals: 0 passed, 2 failed, 0 skipped\n"), std::string::npos) << text;
}

TEST_F(ReportFixture, MultibyteExpressionsAlignByCharacters)
{
    // "é" is one character in two bytes: the colons still stand in one column.
    ZTest::compare_helper(false, nullptr, ZTest::toString(1), ZTest::toString(2), "\xc3\xa9\xc3\xa9", "abc",
                          "f.cpp", 1);
    const std::string text = report();
    EXPECT_NE(text.find("   Actual   (\xc3\xa9\xc3\xa9) : 1\n   Expected (abc): 2\n"), std::string::npos) << text;
}

TEST_F(ReportFixture, ExpectedFailureOutcomes)
{
    // Continue: the check is an expected failure and the function goes on.
    EXPECT_TRUE(ZTest::zExpectFail("", "known", ZTest::Continue, "f.cpp", 1));
    EXPECT_TRUE(ZTest::zVerify(false, "false", nullptr, "f.cpp", 2));
    EXPECT_FALSE(ZTest::currentTestFailed());
    // Abort after a passing check: an unexpected pass that counts as a failure and stops.
    EXPECT_TRUE(ZTest::zExpectFail(nullptr, "known", ZTest::Abort, "f.cpp", 3));
    EXPECT_FALSE(ZTest::compare_helper(true, nullptr, nullptr, nullptr, "1", "1", "f.cpp", 4));
    EXPECT_TRUE(ZTest::currentTestFailed());
    // A tag of another row is ignored.
    EXPECT_TRUE(ZTest::zExpectFail("other", "ignored", ZTest::Abort, "f.cpp", 5));
    EXPECT_TRUE(ZTest::zVerify(true, "true", nullptr, "f.cpp", 6));
    // Two in a row.
    EXPECT_TRUE(ZTest::zExpectFail("", "one", ZTest::Continue, "f.cpp", 7));
    EXPECT_FALSE(ZTest::zExpectFail("", "two", ZTest::Continue, "f.cpp", 8));
    const std::string text = report();
    EXPECT_NE(text.find("XFAIL  : tst_Fixture::check() known\nf.cpp(2) : failure location\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("XPASS  : tst_Fixture::check() ZCOMPARE(1, 1) returned TRUE unexpectedly.\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("FAIL!  : tst_Fixture::check() Already expecting a fail\nf.cpp(8)"), std::string::npos)
        << text;
    EXPECT_EQ(ZTestLog::failCount(), 2);
}

TEST_F(ReportFixture, ControlBytesInAFileBecomeQuestionMarks)
{
    ZTest::zFail("a\rb\x1b" "c\x7f" "d\te", "f.cpp", 1);
    EXPECT_NE(report().find("a?b?c?d\te"), std::string::npos);
}

TEST(ZTestFuzzyCompare, FloatsAndDoubles)
{
    const float fInf = std::numeric_limits<float>::infinity();
    const double dInf = std::numeric_limits<double>::infinity();
    const double dNan = std::numeric_limits<double>::quiet_NaN();
    struct FloatCase { float a, b; bool equal; };
    const FloatCase floats[] = {
        { 1.0f, 1.000001f, true }, { 1.0f, 1.0001f, false }, { 100000.f, 100001.f, true },
        { 0.f, 0.f, true }, { 0.f, 1e-30f, false }, { fInf, fInf, false }, { -2.f, -2.f, true },
    };
    struct DoubleCase { double a, b; bool equal; };
    const DoubleCase doubles[] = {
        { 1.0, 1.0 + 1e-13, true }, { 1.0, 1.0 + 1e-11, false }, { 0.0, 0.0, true },
        { 0.0, 1e-300, false }, { dInf, dInf, false }, { dNan, dNan, false }, { 1.0, dNan, false },
    };
    // Silence the failures: no logger is installed, so outcomes only show in the result.
    for (const FloatCase &c : floats) {
        SCOPED_TRACE(c.a);
        ZTestResult::reset();
        EXPECT_EQ(ZTest::zCompare(c.a, c.b, "a", "b", "f.cpp", 1), c.equal) << c.b;
    }
    for (const DoubleCase &c : doubles) {
        SCOPED_TRACE(c.a);
        ZTestResult::reset();
        EXPECT_EQ(ZTest::zCompare(c.a, c.b, "a", "b", "f.cpp", 1), c.equal) << c.b;
    }
    ZTestResult::reset();
    EXPECT_TRUE(ZTest::zCompare("abc", "abc", "a", "b", "f.cpp", 1));
    EXPECT_TRUE(ZTest::compare_string_helper(nullptr, nullptr, "a", "b", "f.cpp", 1));
    EXPECT_FALSE(ZTest::compare_string_helper("x", nullptr, "a", "b", "f.cpp", 1));
    ZTestResult::reset();
}

TEST(ZTestDelays, KeyDelayComesFromTheEnvironmentOnce)
{
    zputenv("ZTEST_KEYEVENT_DELAY", "17");
    zputenv("ZTEST_EVENT_DELAY", "5");
    EXPECT_EQ(ZTest::defaultKeyDelay(), 17);
    // The mouse delay falls back to the event delay.
    EXPECT_EQ(ZTest::defaultMouseDelay(), 5);
    zputenv("ZTEST_KEYEVENT_DELAY", "99");
    EXPECT_EQ(ZTest::defaultKeyDelay(), 17);
    zunsetenv("ZTEST_KEYEVENT_DELAY");
    zunsetenv("ZTEST_EVENT_DELAY");
}

} // namespace
