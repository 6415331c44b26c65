#include "testlib/zbenchmark_p.h"
#include "testlib/ztestelement_p.h"
#include "testlib/zxunittestlogger_p.h"

#include "loggerfixture.h"

#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Logger = ZAbstractTestLogger;

class ZXunitTestLoggerTest : public LoggerFixture
{
protected:
    // Runs body between start and stop and returns the document.
    std::string run(const std::function<void(ZXunitTestLogger &)> &body)
    {
        {
            ZXunitTestLogger l(path.c_str());
            l.startLogging();
            body(l);
            l.stopLogging();
        }
        return contents();
    }
};

TEST_F(ZXunitTestLoggerTest, WholeDocument)
{
    const std::string text = run([&](ZXunitTestLogger &l) {
        l.enterTestFunction("first");
        l.reportIncident(Logger::Pass, "", "a.cpp", 1);
        l.leaveTestFunction();
        l.enterTestFunction("second");
        setTags(nullptr, "row");
        l.reportIncident(Logger::Fail, "went wrong", "b.cpp", 2);
        l.reportMessage(Logger::Skip, ZString::fromLatin1("not here"), "b.cpp", 3);
        l.leaveTestFunction();
    });
    const std::string expected = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                             "<testsuite errors=\"1\" failures=\"1\" tests=\"2\" name=\"tst_Report\">\n"
                                             "  <properties>\n"
                                             "    <property value=\"5.3.2\" name=\"ZTestVersion\"/>\n"
                                             "    <property value=\"")
        + zVersion()
        + "\" name=\"ZoVersion\"/>\n"
          "  </properties>\n"
          "  <testcase result=\"pass\" name=\"first\"/>\n"
          "  <testcase result=\"fail\" name=\"second\">\n"
          "    <failure tag=\"row\" message=\"went wrong\" result=\"fail\"/>\n"
          "    <!-- tag=\"row\" message=\"not here\" type=\"skip\" -->\n"
          "  </testcase>\n"
          "  <system-err>\n"
          "<![CDATA[not here]]>\n"
          "  </system-err>\n"
          "</testsuite>\n";
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(wellFormed());
}

TEST_F(ZXunitTestLoggerTest, TestCaseKeepsItsWorstResult)
{
    struct Case
    {
        std::vector<Logger::IncidentType> incidents;
        const char *result;
    } cases[] = {
        { { Logger::Pass, Logger::Fail }, "fail" },
        { { Logger::XFail, Logger::XPass }, "xpass" },
        { { Logger::Fail, Logger::XFail }, "fail" },
        { { Logger::XPass, Logger::Fail }, "fail" },
        { { Logger::XPass, Logger::XFail, Logger::Pass }, "xpass" },
        { { Logger::XFail, Logger::Pass }, "xfail" },
        { { Logger::Pass, Logger::Pass }, "pass" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.result);
        const std::string text = run([&](ZXunitTestLogger &l) {
            l.enterTestFunction("f");
            for (auto type : c.incidents)
                l.reportIncident(type, "d", "x.cpp", 5);
        });
        EXPECT_NE(text.find(std::string("<testcase result=\"") + c.result + "\" name=\"f\""), std::string::npos)
            << text;
    }
}

TEST_F(ZXunitTestLoggerTest, CountsAndWhatIsNeverWritten)
{
    const std::string text = run([&](ZXunitTestLogger &l) {
        l.enterTestFunction("f");
        l.reportIncident(Logger::Pass, "", "src/x-y.cpp", 41);
        l.reportMessage(Logger::Skip, ZString::fromLatin1("skipped"), "src/x-y.cpp", 42);
        l.reportMessage(Logger::Info, ZString::fromLatin1("note"));
        ZBenchmarkResult result;
        result.value = 1;
        result.iterations = 8;
        result.metric = ZTest::Events;
        l.addBenchmarkResult(result);
    });
    EXPECT_NE(text.find("errors=\"2\" failures=\"0\" tests=\"1\""), std::string::npos);
    // Locations and benchmark results are recorded but never written.
    EXPECT_EQ(text.find("x&#x002D;y"), std::string::npos);
    EXPECT_EQ(text.find("41"), std::string::npos);
    EXPECT_EQ(text.find("line="), std::string::npos);
    EXPECT_EQ(text.find("benchmark"), std::string::npos);
    EXPECT_TRUE(wellFormed());
}

TEST_F(ZXunitTestLoggerTest, ExpectedFailureIsAlsoAnInfoMessage)
{
    const std::string text = run([&](ZXunitTestLogger &l) {
        l.enterTestFunction("f");
        l.reportIncident(Logger::XFail, "known bug", "x.cpp", 5);
    });
    EXPECT_NE(text.find("<testcase result=\"xfail\" name=\"f\">\n    <!-- message=\"known bug\" type=\"info\" -->\n"),
              std::string::npos);
    EXPECT_NE(text.find("<system-err>\n<![CDATA[known bug]]>\n  </system-err>"), std::string::npos);
    EXPECT_NE(text.find("errors=\"1\" failures=\"0\""), std::string::npos);
}

TEST_F(ZXunitTestLoggerTest, RunWithoutMessagesHasEmptySystemErr)
{
    const std::string text = run([&](ZXunitTestLogger &l) { l.enterTestFunction("f"); });
    EXPECT_NE(text.find("  <system-err/>\n</testsuite>\n"), std::string::npos);
}

TEST_F(ZXunitTestLoggerTest, EventsBeforeTheFirstFunctionGoToInitTestCase)
{
    const std::string text = run([&](ZXunitTestLogger &l) {
        l.reportMessage(Logger::Warn, ZString::fromLatin1("early"));
        l.enterTestFunction("initTestCase");
        l.reportIncident(Logger::Pass, "");
        l.enterTestFunction("f");
    });
    EXPECT_NE(text.find("tests=\"2\""), std::string::npos);
    const size_t first = text.find("name=\"initTestCase\"");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("name=\"initTestCase\"", first + 1), std::string::npos);
    EXPECT_NE(text.find("<testcase result=\"pass\" name=\"initTestCase\">\n    <!-- message=\"early\" type=\"warn\" -->"),
              std::string::npos);

    // Without a function of that name the placeholder stays a case of its own.
    const std::string other = run([&](ZXunitTestLogger &l) {
        l.reportIncident(Logger::Fail, "too early");
        l.enterTestFunction("f");
    });
    EXPECT_NE(other.find("errors=\"0\" failures=\"1\" tests=\"2\""), std::string::npos);
    EXPECT_NE(other.find("<testcase result=\"fail\" name=\"initTestCase\">"), std::string::npos);
}

TEST_F(ZXunitTestLoggerTest, HostileTextsStayWellFormed)
{
    const std::string text = run([&](ZXunitTestLogger &l) {
        l.enterTestFunction("f-1");
        setTags("g\"", "caf\xE9]]>");
        l.reportIncident(Logger::Fail, "a -- b ]]> \xE9\x02", "x.cpp", 1);
        l.reportMessage(Logger::Warn, ZString::fromUtf8("-->]]>\xC3\xA9"));
    });
    EXPECT_TRUE(isUtf8(text));
    EXPECT_TRUE(wellFormed());
    // The only "--" after the comment opens is the one that closes it.
    EXPECT_EQ(text.find("--", text.find("<!--") + 4), text.find(" -->") + 1);
}

// A failure per row for 10^5 rows: the element chains are long, so freeing them must not recurse.
TEST_F(ZXunitTestLoggerTest, LongChainsAreFreedWithoutRecursion)
{
    {
        ZXunitTestLogger l(path.c_str());
        l.startLogging();
        l.enterTestFunction("f");
        for (int i = 0; i < 100000; ++i)
            l.reportIncident(Logger::Fail, "x", "x.cpp", i);
    } // destroyed without a stop: the tree is still in pieces
    EXPECT_EQ(contents(), "");

    ZTestElement *head = nullptr;
    for (int i = 0; i < 200000; ++i) {
        ZTestElement *e = new ZTestElement(ZTest::LET_Failure);
        ZTestCoreList *list = head;
        e->addToList(&list);
        head = e;
    }
    ZTestCoreList *middle = head;
    for (int i = 0; i < 100000; ++i)
        middle = middle->nextElement();
    delete middle; // takes both halves of the chain with it (ASan reports any leak)
}

TEST(ZTestElement, ListsReadNewestFirstAndKeepTheFirstAttributeOfAKind)
{
    ZTestElement parent(ZTest::LET_TestCase);
    EXPECT_FALSE(parent.addChild(nullptr));
    ZTestElement *undefinedKind = new ZTestElement;
    EXPECT_FALSE(parent.addChild(undefinedKind));
    delete undefinedKind;
    ZTestElement *a = new ZTestElement(ZTest::LET_Failure);
    ZTestElement *b = new ZTestElement(ZTest::LET_Error);
    EXPECT_TRUE(parent.addChild(a));
    EXPECT_TRUE(parent.addChild(b));
    EXPECT_EQ(parent.childElements(), b);
    EXPECT_EQ(b->nextElement(), a);
    EXPECT_EQ(a->previousElement(), b);
    EXPECT_EQ(a->parentElement(), &parent);

    parent.addAttribute(ZTest::AI_Name, "one");
    parent.addAttribute(ZTest::AI_Name, "two");
    parent.addAttribute(ZTest::AI_Undefined, "x");
    parent.addAttribute(ZTest::AI_Result, "pass");
    EXPECT_STREQ(parent.attributeValue(ZTest::AI_Name), "one");
    EXPECT_EQ(parent.attributes()->index(), ZTest::AI_Result);
    EXPECT_STREQ(parent.attributes()->name(), "result");
    EXPECT_STREQ(parent.elementName(), "testcase");
    EXPECT_EQ(ZTestElement().elementName(), nullptr);

    ZTestElementAttribute attr;
    EXPECT_TRUE(attr.isNull());
    EXPECT_FALSE(attr.setPair(ZTest::AI_Tag, nullptr));
    EXPECT_TRUE(attr.isNull());
    EXPECT_TRUE(attr.setPair(ZTest::AI_Tag, "t"));
    EXPECT_STREQ(attr.value(), "t");
}

} // namespace
