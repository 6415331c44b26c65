#include "testlib/zxunittestlogger_p.h"

#include "testlib/zbenchmark_p.h"
#include "testlib/ztestelement_p.h"
#include "testlib/ztestresult_p.h"
#include "testlib/ztestxunitstreamer_p.h"
#include "testlib/zxmltestlogger_p.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <cstdio>
#include <cstring>

namespace {

void addTag(ZTestElement *element)
{
    const char *tag = ZTestResult::currentDataTag();
    const char *gtag = ZTestResult::currentGlobalDataTag();
    const char *separator = (tag && gtag) ? ":" : "";
    if (ZTest::isEmptyText(tag) && ZTest::isEmptyText(gtag))
        return;
    ZTestTextBuffer buf;
    ZTest::formatInto(buf, "%s%s%s", gtag ? gtag : "", separator, tag ? tag : "");
    element->addAttribute(ZTest::AI_Tag, buf.constData());
}

void addNumber(ZTestElement *element, ZTest::AttributeKind kind, int value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%i", value);
    element->addAttribute(kind, buf);
}

} // namespace

ZXunitTestLogger::ZXunitTestLogger(const char *filename) : ZAbstractTestLogger(filename) {}

ZXunitTestLogger::~ZXunitTestLogger()
{
    // Before the stop the chain of cases and the system-err element own the tree; after it, the suite.
    if (currentLogElement && currentLogElement->elementType() == ZTest::LET_TestSuite)
        delete currentLogElement;
    else
        delete listOfTestcases;
    delete errorLogElement;
    delete logFormatter;
}

void ZXunitTestLogger::startLogging()
{
    ZAbstractTestLogger::startLogging();
    delete logFormatter;
    logFormatter = new ZTestXunitStreamer(this);
    delete errorLogElement;
    errorLogElement = new ZTestElement(ZTest::LET_SystemError);
}

ZTestElement *ZXunitTestLogger::testCaseForEvent()
{
    if (!currentLogElement) {
        currentLogElement = new ZTestElement(ZTest::LET_TestCase);
        currentLogElement->addAttribute(ZTest::AI_Name, "initTestCase");
        ZTestCoreList *head = listOfTestcases;
        currentLogElement->addToList(&head);
        listOfTestcases = static_cast<ZTestElement *>(head);
        ++testCounter;
        placeholderCase = true;
    }
    return currentLogElement;
}

void ZXunitTestLogger::enterTestFunction(const char *function)
{
    const bool takeOver = placeholderCase && function && std::strcmp(function, "initTestCase") == 0;
    placeholderCase = false;
    if (takeOver)
        return;
    currentLogElement = new ZTestElement(ZTest::LET_TestCase);
    currentLogElement->addAttribute(ZTest::AI_Name, function);
    ZTestCoreList *head = listOfTestcases;
    currentLogElement->addToList(&head);
    listOfTestcases = static_cast<ZTestElement *>(head);
    ++testCounter;
}

void ZXunitTestLogger::leaveTestFunction() {}

void ZXunitTestLogger::reportIncident(IncidentType type, const char *description, const char *file, int line)
{
    const char *word = ZXmlTestLogger::incidentWord(type);
    ZTestElement *testCase = testCaseForEvent();
    if (type == Fail || type == XPass) {
        ++failureCounter;
        ZTestElement *failure = new ZTestElement(ZTest::LET_Failure);
        failure->addAttribute(ZTest::AI_Result, word);
        failure->addAttribute(ZTest::AI_File, file ? file : "");
        addNumber(failure, ZTest::AI_Line, line);
        failure->addAttribute(ZTest::AI_Description, description);
        addTag(failure);
        testCase->addChild(failure);
    }

    // The worst result so far stays: fail over xpass over xfail over pass.
    ZTestElementAttribute *result = testCase->attribute(ZTest::AI_Result);
    if (!result) {
        testCase->addAttribute(ZTest::AI_Result, word);
    } else {
        const char *old = result->value();
        const bool replace = std::strcmp(old, "pass") == 0
            || (std::strcmp(old, "xfail") == 0 && (type == XPass || type == Fail))
            || (std::strcmp(old, "xpass") == 0 && type == Fail);
        if (replace)
            result->setPair(ZTest::AI_Result, word);
    }
    testCase->addAttribute(ZTest::AI_File, file ? file : "");
    addNumber(testCase, ZTest::AI_Line, line);

    if (type == XFail)
        reportMessage(Info, ZString::fromUtf8(description), file, line);
}

void ZXunitTestLogger::reportMessage(MessageType type, const ZString &message, const char *file, int line)
{
    ZTestElement *testCase = testCaseForEvent();
    const ZByteArray text = message.toUtf8();
    ZTestElement *error = new ZTestElement(ZTest::LET_Error);
    error->addAttribute(ZTest::AI_Type, ZXmlTestLogger::messageWord(type));
    error->addAttribute(ZTest::AI_Description, text.constData());
    addTag(error);
    error->addAttribute(ZTest::AI_File, file ? file : "");
    addNumber(error, ZTest::AI_Line, line);
    testCase->addChild(error);
    ++errorCounter;

    if (errorLogElement) {
        ZTestElement *copy = new ZTestElement(ZTest::LET_Error);
        copy->addAttribute(ZTest::AI_Description, text.constData());
        errorLogElement->addChild(copy);
    }
}

void ZXunitTestLogger::addBenchmarkResult(const ZBenchmarkResult &result)
{
    ZTestElement *testCase = testCaseForEvent();
    ZTestElement *benchmark = new ZTestElement(ZTest::LET_Benchmark);
    benchmark->addAttribute(ZTest::AI_Metric, ZTest::metricName(result.metric));
    benchmark->addAttribute(ZTest::AI_Tag, result.context.dataTag.toUtf8().constData());
    benchmark->addAttribute(ZTest::AI_Value,
                            ZByteArray::number(result.value / double(result.iterations), 'g', 6).constData());
    addNumber(benchmark, ZTest::AI_Iterations, result.iterations);
    testCase->addChild(benchmark);
}

void ZXunitTestLogger::stopLogging()
{
    ZTestElement *suite = new ZTestElement(ZTest::LET_TestSuite);
    suite->addAttribute(ZTest::AI_Name, ZTestResult::currentTestObjectName());
    addNumber(suite, ZTest::AI_Tests, testCounter);
    addNumber(suite, ZTest::AI_Failures, failureCounter);
    addNumber(suite, ZTest::AI_Errors, errorCounter);

    ZTestElement *properties = new ZTestElement(ZTest::LET_Properties);
    ZTestElement *property = new ZTestElement(ZTest::LET_Property);
    property->addAttribute(ZTest::AI_Name, "ZTestVersion");
    property->addAttribute(ZTest::AI_PropertyValue, "5.3.2");
    properties->addChild(property);
    property = new ZTestElement(ZTest::LET_Property);
    property->addAttribute(ZTest::AI_Name, "ZoVersion");
    property->addAttribute(ZTest::AI_PropertyValue, zVersion());
    properties->addChild(property);
    suite->addChild(properties);

    if (listOfTestcases) {
        suite->addChild(listOfTestcases);
        for (ZTestElement *t = listOfTestcases; t; t = t->nextElement())
            t->setParent(suite);
    }
    if (errorLogElement)
        suite->addChild(errorLogElement);
    // The suite owns the whole tree from now on.
    currentLogElement = suite;
    listOfTestcases = nullptr;
    errorLogElement = nullptr;

    outputString("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n");
    logFormatter->outputElements(suite);
    ZAbstractTestLogger::stopLogging();
}
