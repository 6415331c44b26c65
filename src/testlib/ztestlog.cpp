// The test log. Messages of other threads reach the handler while the test thread logs, so one
// recursive lock guards the logger list, the counters and the ignore list (a fatal message logs
// its failure from inside the handler, hence recursive).
#include "testlib/ztestlog_p.h"

#include "testlib/zabstracttestlogger_p.h"
#include "testlib/zbenchmark_p.h"
#include "testlib/zcsvbenchmarklogger_p.h"
#include "testlib/zplaintestlogger_p.h"
#include "testlib/zxmltestlogger_p.h"
#include "testlib/zxunittestlogger_p.h"
#include "testlib/ztestresult_p.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zregularexpression.h"
#include "corelib/text/zstring.h"

#include <atomic>
#include <mutex>

namespace ZTest {
namespace TestLoggers {
int loggerCount();
} // namespace TestLoggers
} // namespace ZTest

namespace {

struct LoggerNode {
    ZAbstractTestLogger *logger;
    LoggerNode *next;
};

struct IgnoreEntry {
    ZoMsgType type;
    bool isExpression;
    ZString text;
    ZRegularExpression expression;
    IgnoreEntry *next = nullptr;

    bool matches(const ZString &message) const
    {
        if (isExpression)
            return expression.match(message).hasMatch();
        if (message == text)
            return true;
        // A pattern with a trailing blank also stands for the message without it.
        return text.endsWith(ZLatin1Char(' ')) && message == text.left(text.size() - 1);
    }
};

std::recursive_mutex &logLock()
{
    static std::recursive_mutex lock;
    return lock;
}

LoggerNode *loggers = nullptr;
bool loggerUsingStdout = false;
int passes = 0;
int fails = 0;
int skips = 0;
int verbosity = 0;
int maxWarnings = 2002;
std::atomic<int> warningCounter { 0 };
std::once_flag warningCounterSet;
ZtMessageHandler oldMessageHandler = nullptr;
IgnoreEntry *ignoreList = nullptr;
bool installedCoverage = true;

template <typename F>
void forEachLogger(F f)
{
    for (LoggerNode *n = loggers; n; n = n->next)
        f(n->logger);
}

bool handleIgnoredMessage(ZoMsgType type, const ZString &message)
{
    IgnoreEntry **link = &ignoreList;
    for (IgnoreEntry *e = ignoreList; e; link = &e->next, e = e->next) {
        if (e->type == type && e->matches(message)) {
            *link = e->next;
            delete e;
            return true;
        }
    }
    return false;
}

void appendIgnoreEntry(IgnoreEntry *entry)
{
    std::lock_guard<std::recursive_mutex> guard(logLock());
    IgnoreEntry **link = &ignoreList;
    while (*link)
        link = &(*link)->next;
    *link = entry;
}

void messageHandler(ZoMsgType type, const ZMessageLogContext &context, const ZString &message)
{
    std::call_once(warningCounterSet, [] { warningCounter.store(maxWarnings); });
    std::unique_lock<std::recursive_mutex> guard(logLock());
    if (!loggers) {
        zInstallMessageHandler(oldMessageHandler);
        guard.unlock();
        Z_ASSERT(ZTest::TestLoggers::loggerCount() != 0);
        return;
    }
    if (handleIgnoredMessage(type, message))
        return;
    ZString text = zMessageFormatString(type, context, message);
    text.chop(1);
    if (type != ZtFatalMsg) {
        if (warningCounter.load() <= 0)
            return;
        if (--warningCounter == 0) {
            const ZString notice = ZString::fromLatin1(
                "Maximum amount of warnings exceeded. Use -maxwarnings to override.");
            forEachLogger([&](ZAbstractTestLogger *l) {
                l->reportMessage(ZAbstractTestLogger::SystemMessage, notice);
            });
            return;
        }
    }
    ZAbstractTestLogger::MessageType kind = ZAbstractTestLogger::DebugMessage;
    switch (type) {
    case ZtDebugMsg: kind = ZAbstractTestLogger::DebugMessage; break;
    case ZtWarningMsg: kind = ZAbstractTestLogger::WarningMessage; break;
    case ZtCriticalMsg: kind = ZAbstractTestLogger::SystemMessage; break;
    case ZtFatalMsg: kind = ZAbstractTestLogger::FatalMessage; break;
    }
    forEachLogger([&](ZAbstractTestLogger *l) { l->reportMessage(kind, text); });
    if (type == ZtFatalMsg) {
        // The core ends the process once this returns: complete every report first.
        ZTestResult::addFailure("Received a fatal error.", "Unknown file", 0);
        ZTestLog::leaveTestFunction();
        ZTestLog::stopLogging();
    }
}

} // namespace

namespace ZTest {
namespace TestLoggers {
int loggerCount() { return ZTestLog::loggerCount(); }
} // namespace TestLoggers
} // namespace ZTest

bool ZTestLog::printAvailableTags = false;

void ZTestLog::enterTestFunction(const char *function)
{
    if (printAvailableTags)
        return;
    Z_ASSERT(function);
    std::lock_guard<std::recursive_mutex> guard(logLock());
    forEachLogger([&](ZAbstractTestLogger *l) { l->enterTestFunction(function); });
}

void ZTestLog::leaveTestFunction()
{
    if (printAvailableTags)
        return;
    std::lock_guard<std::recursive_mutex> guard(logLock());
    forEachLogger([](ZAbstractTestLogger *l) { l->leaveTestFunction(); });
}

void ZTestLog::addPass(const char *msg)
{
    if (printAvailableTags)
        return;
    Z_ASSERT(msg);
    std::lock_guard<std::recursive_mutex> guard(logLock());
    ++passes;
    forEachLogger([&](ZAbstractTestLogger *l) { l->reportIncident(ZAbstractTestLogger::Pass, msg); });
}

void ZTestLog::addFail(const char *msg, const char *file, int line)
{
    Z_ASSERT(msg);
    std::lock_guard<std::recursive_mutex> guard(logLock());
    ++fails;
    forEachLogger([&](ZAbstractTestLogger *l) { l->reportIncident(ZAbstractTestLogger::Fail, msg, file, line); });
}

void ZTestLog::addXFail(const char *msg, const char *file, int line)
{
    Z_ASSERT(msg);
    Z_ASSERT(file);
    std::lock_guard<std::recursive_mutex> guard(logLock());
    forEachLogger([&](ZAbstractTestLogger *l) { l->reportIncident(ZAbstractTestLogger::XFail, msg, file, line); });
}

void ZTestLog::addXPass(const char *msg, const char *file, int line)
{
    Z_ASSERT(msg);
    Z_ASSERT(file);
    std::lock_guard<std::recursive_mutex> guard(logLock());
    ++fails;
    forEachLogger([&](ZAbstractTestLogger *l) { l->reportIncident(ZAbstractTestLogger::XPass, msg, file, line); });
}

void ZTestLog::addSkip(const char *msg, const char *file, int line)
{
    Z_ASSERT(msg);
    Z_ASSERT(file);
    std::lock_guard<std::recursive_mutex> guard(logLock());
    ++skips;
    const ZString text = ZString::fromUtf8(msg);
    forEachLogger([&](ZAbstractTestLogger *l) { l->reportMessage(ZAbstractTestLogger::Skip, text, file, line); });
}

void ZTestLog::addBenchmarkResult(const ZBenchmarkResult &result)
{
    std::lock_guard<std::recursive_mutex> guard(logLock());
    forEachLogger([&](ZAbstractTestLogger *l) { l->addBenchmarkResult(result); });
}

void ZTestLog::warn(const char *msg, const char *file, int line)
{
    Z_ASSERT(msg);
    std::lock_guard<std::recursive_mutex> guard(logLock());
    if (!loggers)
        return;
    const ZString text = ZString::fromUtf8(msg);
    forEachLogger([&](ZAbstractTestLogger *l) { l->reportMessage(ZAbstractTestLogger::Warn, text, file, line); });
}

void ZTestLog::info(const char *msg, const char *file, int line)
{
    Z_ASSERT(msg);
    std::lock_guard<std::recursive_mutex> guard(logLock());
    const ZString text = ZString::fromUtf8(msg);
    forEachLogger([&](ZAbstractTestLogger *l) { l->reportMessage(ZAbstractTestLogger::Info, text, file, line); });
}

void ZTestLog::ignoreMessage(ZoMsgType type, const char *msg)
{
    Z_ASSERT(msg);
    appendIgnoreEntry(new IgnoreEntry { type, false, ZString::fromLocal8Bit(msg), ZRegularExpression() });
}

void ZTestLog::ignoreMessage(ZoMsgType type, const ZRegularExpression &expression)
{
    Z_ASSERT(expression.isValid());
    appendIgnoreEntry(new IgnoreEntry { type, true, ZString(), expression });
}

int ZTestLog::unhandledIgnoreMessages()
{
    std::lock_guard<std::recursive_mutex> guard(logLock());
    int n = 0;
    for (IgnoreEntry *e = ignoreList; e; e = e->next)
        ++n;
    return n;
}

void ZTestLog::printUnhandledIgnoreMessages()
{
    std::lock_guard<std::recursive_mutex> guard(logLock());
    for (IgnoreEntry *e = ignoreList; e; e = e->next) {
        const ZString text = e->isExpression
            ? ZString::fromLatin1("Did not receive any message matching: \"") + e->expression.pattern()
                + ZLatin1Char('"')
            : ZString::fromLatin1("Did not receive message: \"") + e->text + ZLatin1Char('"');
        forEachLogger([&](ZAbstractTestLogger *l) { l->reportMessage(ZAbstractTestLogger::Info, text); });
    }
}

void ZTestLog::clearIgnoreMessages()
{
    std::lock_guard<std::recursive_mutex> guard(logLock());
    while (ignoreList) {
        IgnoreEntry *e = ignoreList;
        ignoreList = e->next;
        delete e;
    }
}

void ZTestLog::startLogging()
{
    {
        std::lock_guard<std::recursive_mutex> guard(logLock());
        forEachLogger([](ZAbstractTestLogger *l) { l->startLogging(); });
    }
    oldMessageHandler = zInstallMessageHandler(messageHandler);
}

void ZTestLog::stopLogging()
{
    zInstallMessageHandler(oldMessageHandler);
    std::lock_guard<std::recursive_mutex> guard(logLock());
    forEachLogger([](ZAbstractTestLogger *l) { l->stopLogging(); });
    while (loggers) {
        LoggerNode *n = loggers;
        loggers = n->next;
        delete n->logger;
        delete n;
    }
    ::loggerUsingStdout = false;
}

void ZTestLog::addLogger(LogMode mode, const char *filename)
{
    if (filename && std::strcmp(filename, "-") == 0)
        filename = nullptr;
    ZAbstractTestLogger *logger = nullptr;
    switch (mode) {
    case Txt:
        logger = new ZPlainTestLogger(filename);
        break;
    case Xml:
        logger = new ZXmlTestLogger(ZXmlTestLogger::Complete, filename);
        break;
    case LightXml:
        logger = new ZXmlTestLogger(ZXmlTestLogger::Light, filename);
        break;
    case XunitXml:
        logger = new ZXunitTestLogger(filename);
        break;
    case Csv:
        logger = new ZCsvBenchmarkLogger(filename);
        break;
    default:
        break;
    }
    Z_ASSERT(logger);
    if (!logger)
        return;
    std::lock_guard<std::recursive_mutex> guard(logLock());
    if (!filename)
        ::loggerUsingStdout = true;
    loggers = new LoggerNode { logger, loggers };
}

int ZTestLog::loggerCount()
{
    std::lock_guard<std::recursive_mutex> guard(logLock());
    int n = 0;
    forEachLogger([&](ZAbstractTestLogger *) { ++n; });
    return n;
}

bool ZTestLog::loggerUsingStdout() { return ::loggerUsingStdout; }

namespace ZTest {
void updateSilentPass();
} // namespace ZTest

void ZTestLog::setVerboseLevel(int level)
{
    verbosity = level;
    ZTest::updateSilentPass();
}
int ZTestLog::verboseLevel() { return verbosity; }

void ZTestLog::setMaxWarnings(int max)
{
    maxWarnings = max > 0 ? max + 2 : 2147483647;
}

void ZTestLog::setPrintAvailableTagsMode() { printAvailableTags = true; }

int ZTestLog::passCount() { return passes; }
int ZTestLog::failCount() { return fails; }
int ZTestLog::skipCount() { return skips; }

void ZTestLog::resetCounters()
{
    std::lock_guard<std::recursive_mutex> guard(logLock());
    passes = fails = skips = 0;
}

void ZTestLog::setInstalledTestCoverage(bool installed) { installedCoverage = installed; }
bool ZTestLog::installedTestCoverage() { return installedCoverage; }
