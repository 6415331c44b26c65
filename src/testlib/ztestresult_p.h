#ifndef ZTESTRESULT_P_H
#define ZTESTRESULT_P_H

#include "testlib/ztestcase.h"

class ZTestData;

// State of the running test and the outcome of every verification. Process-wide, used by
// the thread that runs the tests.
class Z_TESTLIB_EXPORT ZTestResult
{
public:
    static const char *currentTestObjectName();
    static bool currentTestFailed();
    static ZTestData *currentTestData();
    static ZTestData *currentGlobalTestData();
    static const char *currentTestFunction();
    static const char *currentDataTag();
    static const char *currentGlobalDataTag();
    static void finishedCurrentTestData();
    static void finishedCurrentTestDataCleanup();
    static void finishedCurrentTestFunction();
    static void reset();
    static void setBlacklistCurrentTest(bool) {}

    static bool verify(bool statement, const char *statementStr, const char *extraInfo, const char *file,
                       int line);
    static void setCurrentTestData(ZTestData *data);
    static void setCurrentGlobalTestData(ZTestData *data);
    static void setCurrentTestFunction(const char *func);
    static void setCurrentTestObject(const char *name);
    static void addFailure(const char *message, const char *file, int line);
    static bool compare(bool success, const char *failureMsg, char *val1, char *val2, const char *actual,
                        const char *expected, const char *file, int line);
    static void setSkipCurrentTest(bool value);
    static bool skipCurrentTest();
    static void addSkip(const char *message, const char *file, int line);
    static bool expectFail(const char *dataIndex, const char *comment, ZTest::TestFailMode mode,
                           const char *file, int line);
    static void setCurrentAppName(const char *appName);
    static const char *currentAppName();
};

#endif // ZTESTRESULT_P_H
