#ifndef ZTESTLOG_P_H
#define ZTESTLOG_P_H

#include "testlib/ztest_global.h"
#include "corelib/global/zlogging.h"

class ZBenchmarkResult;
class ZRegularExpression;

// The test log: the loggers of the run, the pass, fail and skip counters, the verbose level and
// the messages a test expects. Events reach the newest logger first.
class Z_TESTLIB_EXPORT ZTestLog
{
public:
    enum LogMode { Txt = 0, Xml, LightXml, XunitXml, Csv };

    static void enterTestFunction(const char *function);
    static void leaveTestFunction();

    static void addPass(const char *msg);
    static void addFail(const char *msg, const char *file, int line);
    static void addXFail(const char *msg, const char *file, int line);
    static void addXPass(const char *msg, const char *file, int line);
    static void addSkip(const char *msg, const char *file, int line);
    static void addBenchmarkResult(const ZBenchmarkResult &result);

    static void ignoreMessage(ZoMsgType type, const char *msg);
    static void ignoreMessage(ZoMsgType type, const ZRegularExpression &expression);
    static int unhandledIgnoreMessages();
    static void printUnhandledIgnoreMessages();
    static void clearIgnoreMessages();

    static void warn(const char *msg, const char *file, int line);
    static void info(const char *msg, const char *file, int line);

    static void startLogging();
    static void stopLogging();

    static void addLogger(LogMode mode, const char *filename);
    static int loggerCount();
    static bool loggerUsingStdout();

    static void setVerboseLevel(int level);
    static int verboseLevel();

    static void setMaxWarnings(int max);

    static void setPrintAvailableTagsMode();

    static int passCount();
    static int failCount();
    static int skipCount();
    static void resetCounters();

    static void setInstalledTestCoverage(bool installed);
    static bool installedTestCoverage();

    static bool printAvailableTags;
};

#endif // ZTESTLOG_P_H
