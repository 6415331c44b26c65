#ifndef ZXUNITTESTLOGGER_P_H
#define ZXUNITTESTLOGGER_P_H

#include "testlib/zabstracttestlogger_p.h"

class ZTestElement;
class ZTestXunitStreamer;

// The xUnit report for build servers. Nothing is written while the tests run: the tree
// is built in memory and written whole when logging stops.
class Z_TESTLIB_EXPORT ZXunitTestLogger : public ZAbstractTestLogger
{
public:
    explicit ZXunitTestLogger(const char *filename);
    ~ZXunitTestLogger() override;

    void startLogging() override;
    void stopLogging() override;
    void enterTestFunction(const char *function) override;
    void leaveTestFunction() override;
    void reportIncident(IncidentType type, const char *description, const char *file = nullptr,
                        int line = 0) override;
    void addBenchmarkResult(const ZBenchmarkResult &result) override;
    void reportMessage(MessageType type, const ZString &message, const char *file = nullptr,
                       int line = 0) override;

    void outputString(const char *text) { writeText(text); }

private:
    // Events before the first test function go to a test case "initTestCase", which the
    // first function takes over when it has that name.
    ZTestElement *testCaseForEvent();

    ZTestElement *listOfTestcases = nullptr;
    ZTestElement *currentLogElement = nullptr;
    ZTestElement *errorLogElement = nullptr;
    ZTestXunitStreamer *logFormatter = nullptr;
    int testCounter = 0;
    int failureCounter = 0;
    int errorCounter = 0;
    bool placeholderCase = false;
};

#endif // ZXUNITTESTLOGGER_P_H
