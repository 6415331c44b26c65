#include "testlib/zbenchmark_p.h"
#include "testlib/zxmltestlogger_p.h"

#include "loggerfixture.h"

#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string escaped(const char *text, bool cdata)
{
    ZTestTextBuffer buf;
    if (cdata)
        ZXmlTestLogger::escapeCdata(buf, text);
    else
        ZXmlTestLogger::escapeXmlText(buf, text);
    return buf.constData();
}

TEST(ZXmlTestLoggerEscape, AttributeAndCdataForms)
{
    struct Case
    {
        const char *source;
        const char *attribute;
        const char *cdata;
    } cases[] = {
        { "plain", "plain", "plain" },
        { "a-b", "a&#x002D;b", "a-b" },
        { "<x a='1' b=\"2\">&", "&lt;x a=&apos;1&apos; b=&quot;2&quot;&gt;&amp;", "<x a='1' b=\"2\">&" },
        { "a]]>b]]>", "a]]&gt;b]]&gt;", "a]]]><![CDATA[]>b]]]><![CDATA[]>" },
        { "]]]>", "]]]&gt;", "]]]]><![CDATA[]>" },
        // The documents declare UTF-8: well-formed sequences pass, anything else is U+FFFD.
        { "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
          "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80" },
        { "caf\xE9", "caf\xEF\xBF\xBD", "caf\xEF\xBF\xBD" },
        { "\xC3", "\xEF\xBF\xBD", "\xEF\xBF\xBD" },
        { "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD" },
        { "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" },
        { "\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" },
        { "", "", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(escaped(c.source, false), c.attribute);
        EXPECT_EQ(escaped(c.source, true), c.cdata);
    }
    EXPECT_EQ(escaped(nullptr, false), "");
    EXPECT_EQ(escaped(nullptr, true), "");
}

TEST(ZXmlTestLoggerEscape, GrowsPastTheInlineBufferAndCutsAtTwoMiBOnABoundary)
{
    // 600 entities need more than the 512 inline bytes.
    const std::string hyphens(600, '-');
    std::string expected;
    for (int i = 0; i < 600; ++i)
        expected += "&#x002D;";
    EXPECT_EQ(escaped(hyphens.c_str(), false), expected);

    struct Case
    {
        std::string unit;
        size_t outputUnit;
        bool cdata;
    } cases[] = {
        { "\xC3\xA9", 2, true },   // two-byte characters
        { "\xE2\x82\xAC", 3, false }, // three-byte characters
        { "-", 8, false },         // entities
        { "]]>", 15, true },       // split CDATA markers
        { "\xE9", 3, true },       // invalid bytes, each a three-byte replacement
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unit);
        std::string source;
        while (source.size() < 3u * 1024 * 1024)
            source += c.unit;
        const std::string out = escaped(source.c_str(), c.cdata);
        EXPECT_LT(out.size(), 2u * 1024 * 1024);
        EXPECT_GT(out.size(), 2u * 1024 * 1024 - 16);
        EXPECT_EQ(out.size() % c.outputUnit, 0u);
        EXPECT_TRUE(isUtf8(out));
    }
}

class ZXmlTestLoggerTest : public LoggerFixture
{
protected:
    std::unique_ptr<ZXmlTestLogger> logger(ZXmlTestLogger::XmlVariant variant)
    {
        return std::unique_ptr<ZXmlTestLogger>(new ZXmlTestLogger(variant, path.c_str()));
    }
};

TEST_F(ZXmlTestLoggerTest, IncidentAndMessageElementsByTagsAndText)
{
    struct Case
    {
        const char *globalTag;
        const char *tag;
        const char *description;
        const char *incident;
    } cases[] = {
        { nullptr, nullptr, "", "<Incident type=\"pass\" file=\"\" line=\"0\" />\n" },
        { nullptr, "", "", "<Incident type=\"pass\" file=\"\" line=\"0\" />\n" },
        { nullptr, "row", "",
          "<Incident type=\"pass\" file=\"\" line=\"0\">\n    <DataTag><![CDATA[row]]></DataTag>\n</Incident>\n" },
        { "g", "row", "",
          "<Incident type=\"pass\" file=\"\" line=\"0\">\n    <DataTag><![CDATA[g:row]]></DataTag>\n</Incident>\n" },
        { "g", nullptr, "",
          "<Incident type=\"pass\" file=\"\" line=\"0\">\n    <DataTag><![CDATA[g]]></DataTag>\n</Incident>\n" },
        { nullptr, nullptr, "why",
          "<Incident type=\"pass\" file=\"\" line=\"0\">\n    <Description><![CDATA[why]]></Description>\n"
          "</Incident>\n" },
        { "g", "row", "why",
          "<Incident type=\"pass\" file=\"\" line=\"0\">\n    <DataTag><![CDATA[g:row]]></DataTag>\n"
          "    <Description><![CDATA[why]]></Description>\n</Incident>\n" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.incident);
        setTags(c.globalTag, c.tag);
        {
            auto l = logger(ZXmlTestLogger::Light);
            l->reportIncident(ZAbstractTestLogger::Pass, c.description);
        }
        EXPECT_EQ(contents(), c.incident);
        {
            auto l = logger(ZXmlTestLogger::Light);
            l->reportMessage(ZAbstractTestLogger::Skip, ZString::fromUtf8(c.description));
        }
        std::string message = c.incident;
        message.replace(message.find("Incident type=\"pass\""), 20, "Message type=\"skip\"");
        if (message.find("</Incident>") != std::string::npos)
            message.replace(message.find("</Incident>"), 11, "</Message>");
        EXPECT_EQ(contents(), message);
    }
}

TEST_F(ZXmlTestLoggerTest, TypeWordsAndLocation)
{
    setTags(nullptr, nullptr);
    {
        auto l = logger(ZXmlTestLogger::Light);
        const ZAbstractTestLogger::IncidentType incidents[] = { ZAbstractTestLogger::Pass, ZAbstractTestLogger::XFail,
                                                                ZAbstractTestLogger::Fail, ZAbstractTestLogger::XPass };
        for (auto type : incidents)
            l->reportIncident(type, "", "a-b.cpp", 7);
        for (int type = ZAbstractTestLogger::Warn; type <= ZAbstractTestLogger::Info; ++type)
            l->reportMessage(ZAbstractTestLogger::MessageType(type), ZString(), "f.cpp", 9);
    }
    const char *expected = "<Incident type=\"pass\" file=\"a&#x002D;b.cpp\" line=\"7\" />\n"
                           "<Incident type=\"xfail\" file=\"a&#x002D;b.cpp\" line=\"7\" />\n"
                           "<Incident type=\"fail\" file=\"a&#x002D;b.cpp\" line=\"7\" />\n"
                           "<Incident type=\"xpass\" file=\"a&#x002D;b.cpp\" line=\"7\" />\n"
                           "<Message type=\"warn\" file=\"f.cpp\" line=\"9\" />\n"
                           "<Message type=\"zwarn\" file=\"f.cpp\" line=\"9\" />\n"
                           "<Message type=\"zdebug\" file=\"f.cpp\" line=\"9\" />\n"
                           "<Message type=\"system\" file=\"f.cpp\" line=\"9\" />\n"
                           "<Message type=\"zfatal\" file=\"f.cpp\" line=\"9\" />\n"
                           "<Message type=\"skip\" file=\"f.cpp\" line=\"9\" />\n"
                           "<Message type=\"info\" file=\"f.cpp\" line=\"9\" />\n";
    EXPECT_EQ(contents(), expected);
}

// One run through every operation: the complete form is a document, the light form a
// sequence of elements; both survive a parser with hostile names and texts.
TEST_F(ZXmlTestLoggerTest, CompleteAndLightReportsAreWellFormed)
{
    for (auto variant : { ZXmlTestLogger::Complete, ZXmlTestLogger::Light }) {
        SCOPED_TRACE(int(variant));
        ZTestResult::setCurrentTestObject("tst_Re-port<&>");
        {
            auto l = logger(variant);
            l->startLogging();
            l->enterTestFunction("fn-with-hyphens");
            setTags("g]]>", "caf\xE9\x01");
            l->reportIncident(ZAbstractTestLogger::Fail, "value ]]> broke -- here \xE9\x1b", "x.cpp", 3);
            l->reportMessage(ZAbstractTestLogger::Warn, ZString::fromLatin1("Latin-1 \xE9 and ]]>"));
            ZBenchmarkResult result;
            result.context.dataTag = ZString::fromLatin1("t\"ag-\xE9");
            result.value = 2;
            result.iterations = 3;
            result.metric = ZTest::WalltimeMilliseconds;
            l->addBenchmarkResult(result);
            l->leaveTestFunction();
            l->stopLogging();
        }
        const std::string text = contents();
        EXPECT_TRUE(isUtf8(text));
        EXPECT_NE(text.find("<BenchmarkResult metric=\"WalltimeMilliseconds\" tag=\"t&quot;ag&#x002D;\xC3\xA9\" "
                            "value=\"0.666667\" iterations=\"3\" />\n"),
                  std::string::npos);
        EXPECT_NE(text.find("<Environment>\n    <ZoVersion>"), std::string::npos);
        EXPECT_NE(text.find("    <ZTestVersion>5.3.2</ZTestVersion>\n</Environment>\n"), std::string::npos);
        if (variant == ZXmlTestLogger::Complete) {
            EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TestCase name=\"tst_Re&#x002D;port&lt;&amp;&gt;\">\n", 0), 0u);
            EXPECT_EQ(text.substr(text.size() - 12), "</TestCase>\n");
            EXPECT_TRUE(wellFormed());
        } else {
            EXPECT_EQ(text.rfind("<Environment>", 0), 0u);
            EXPECT_EQ(text.find("<?xml"), std::string::npos);
            EXPECT_EQ(text.find("TestCase"), std::string::npos);
            const size_t lastLine = text.rfind('\n', text.size() - 2) + 1;
            EXPECT_EQ(text.substr(lastLine, 17), "<Duration msecs=\"");
            EXPECT_TRUE(wellFormed(true));
        }
    }
}

TEST_F(ZXmlTestLoggerTest, HugeMessageIsCutInsideItsElement)
{
    std::string message;
    while (message.size() < 3u * 1024 * 1024)
        message += "\xC3\xA9-";
    setTags(nullptr, nullptr);
    {
        auto l = logger(ZXmlTestLogger::Complete);
        l->startLogging();
        l->enterTestFunction("huge");
        l->reportIncident(ZAbstractTestLogger::Fail, message.c_str(), "x.cpp", 1);
        l->leaveTestFunction();
        l->stopLogging();
    }
    const std::string text = contents();
    EXPECT_TRUE(isUtf8(text));
    EXPECT_NE(text.find("]]></Description>\n</Incident>\n"), std::string::npos);
    EXPECT_TRUE(wellFormed());
}

} // namespace
