#include "testlib/ztestresult_p.h"

#include "testlib/ztestlog_p.h"
#include "testlib/ztesttable.h"
#include "corelib/text/zbytearray.h"

#include <cmath>
#include <cstring>

namespace {

const char *currentAppName = nullptr;
const char *currentTestObjectName = nullptr;
const char *currentTestFunc = nullptr;
ZTestData *currentTestData = nullptr;
ZTestData *currentGlobalTestData = nullptr;
bool failed = false;
bool skipCurrentTest = false;
int expectFailMode = 0;
char *expectFailComment = nullptr;

void updateSilentPass()
{
    ZTest::Internal::silentPass = expectFailMode == 0 && ZTestLog::verboseLevel() < 2;
}

void clearExpectFail()
{
    expectFailMode = 0;
    updateSilentPass();
    delete[] expectFailComment;
    expectFailComment = nullptr;
}

// Decides a verification: an expected failure turns the outcome around.
bool checkStatement(bool statement, const char *msg, const char *file, int line)
{
    if (statement) {
        if (expectFailMode) {
            ZTestLog::addXPass(msg, file, line);
            const bool doContinue = expectFailMode == ZTest::Continue;
            clearExpectFail();
            failed = true;
            return doContinue;
        }
        return true;
    }
    if (expectFailMode) {
        ZTestLog::addXFail(expectFailComment, file, line);
        const bool doContinue = expectFailMode == ZTest::Continue;
        clearExpectFail();
        return doContinue;
    }
    ZTestResult::addFailure(msg, file, line);
    return false;
}

// Characters of an expression text for the column alignment: the local encoding is UTF-8, so
// code points are counted (continuation bytes do not start a character).
int characterCount(const char *text)
{
    int n = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p && n < 1024; ++p) {
        if ((*p & 0xc0) != 0x80)
            ++n;
    }
    return n;
}

template <typename T>
bool fuzzyEqual(T a, T b, T k)
{
    const T diff = a - b;
    const T absA = a < 0 ? -a : a;
    const T absB = b < 0 ? -b : b;
    const T absDiff = diff < 0 ? -diff : diff;
    const T product = absDiff * k;
    return (absA < absB ? absA : absB) >= product;
}

} // namespace

void ZTestResult::reset()
{
    ::currentTestData = nullptr;
    ::currentGlobalTestData = nullptr;
    currentTestFunc = nullptr;
    ::currentTestObjectName = nullptr;
    failed = false;
    clearExpectFail();
    ZTestLog::resetCounters();
}

bool ZTestResult::currentTestFailed() { return failed; }
ZTestData *ZTestResult::currentGlobalTestData() { return ::currentGlobalTestData; }
ZTestData *ZTestResult::currentTestData() { return ::currentTestData; }

void ZTestResult::setCurrentGlobalTestData(ZTestData *data) { ::currentGlobalTestData = data; }

void ZTestResult::setCurrentTestData(ZTestData *data)
{
    ::currentTestData = data;
    failed = false;
}

void ZTestResult::setCurrentTestFunction(const char *func)
{
    currentTestFunc = func;
    failed = false;
    if (func)
        ZTestLog::enterTestFunction(func);
}

void ZTestResult::finishedCurrentTestData()
{
    if (expectFailMode)
        addFailure("ZEXPECT_FAIL was called without any subsequent verification statements", nullptr, 0);
    clearExpectFail();
    if (!failed && ZTestLog::unhandledIgnoreMessages()) {
        ZTestLog::printUnhandledIgnoreMessages();
        addFailure("Not all expected messages were received", nullptr, 0);
    }
    ZTestLog::clearIgnoreMessages();
}

void ZTestResult::finishedCurrentTestDataCleanup()
{
    if (!failed && !::skipCurrentTest)
        ZTestLog::addPass("");
    failed = false;
}

void ZTestResult::finishedCurrentTestFunction()
{
    currentTestFunc = nullptr;
    failed = false;
    ZTestLog::leaveTestFunction();
}

const char *ZTestResult::currentTestFunction() { return currentTestFunc; }

const char *ZTestResult::currentDataTag()
{
    return ::currentTestData ? ::currentTestData->dataTag() : nullptr;
}

const char *ZTestResult::currentGlobalDataTag()
{
    return ::currentGlobalTestData ? ::currentGlobalTestData->dataTag() : nullptr;
}

bool ZTestResult::expectFail(const char *dataIndex, const char *comment, ZTest::TestFailMode mode,
                             const char *file, int line)
{
    Z_ASSERT(comment);
    Z_ASSERT(mode > 0);
    const bool concernsRow = !dataIndex || !*dataIndex
        || (::currentTestData && std::strcmp(dataIndex, ::currentTestData->dataTag()) == 0);
    if (!concernsRow) {
        delete[] comment;
        return true;
    }
    if (expectFailMode) {
        delete[] comment;
        clearExpectFail();
        addFailure("Already expecting a fail", file, line);
        return false;
    }
    expectFailMode = mode;
    expectFailComment = const_cast<char *>(comment);
    updateSilentPass();
    return true;
}

void ZTestResult::addFailure(const char *message, const char *file, int line)
{
    clearExpectFail();
    ZTestLog::addFail(message, file, line);
    failed = true;
}

void ZTestResult::addSkip(const char *message, const char *file, int line)
{
    clearExpectFail();
    ZTestLog::addSkip(message, file, line);
}

bool ZTestResult::verify(bool statement, const char *statementStr, const char *description, const char *file,
                         int line)
{
    Z_ASSERT(statementStr);
    char msg[1024];
    if (ZTestLog::verboseLevel() >= 2) {
        zsnprintf(msg, sizeof msg, "ZVERIFY(%s)", statementStr);
        ZTestLog::info(msg, file, line);
    }
    // A pass with no expected failure pending is silent: nothing to format.
    if (statement && !expectFailMode)
        return true;
    const char *format = expectFailMode ? "'%s' returned TRUE unexpectedly. (%s)" : "'%s' returned FALSE. (%s)";
    zsnprintf(msg, sizeof msg, format, statementStr, description ? description : "");
    return checkStatement(statement, msg, file, line);
}

bool ZTestResult::compare(bool success, const char *failureMsg, char *val1, char *val2, const char *actual,
                          const char *expected, const char *file, int line)
{
    Z_ASSERT(expected);
    Z_ASSERT(actual);
    char msg[1024];
    if (ZTestLog::verboseLevel() >= 2) {
        zsnprintf(msg, sizeof msg, "ZCOMPARE(%s, %s)", actual, expected);
        ZTestLog::info(msg, file, line);
    }
    if (success && !expectFailMode) {
        delete[] val1;
        delete[] val2;
        return true;
    }
    if (!failureMsg)
        failureMsg = "Compared values are not the same";
    if (success && expectFailMode) {
        zsnprintf(msg, sizeof msg, "ZCOMPARE(%s, %s) returned TRUE unexpectedly.", actual, expected);
    } else if (val1 || val2) {
        const int l1 = characterCount(actual);
        const int l2 = characterCount(expected);
        const int m = l1 > l2 ? l1 : l2;
        zsnprintf(msg, sizeof msg, "%s\n   Actual   (%s)%*s %s\n   Expected (%s)%*s %s", failureMsg, actual,
                  m - l1 + 1, ":", val1 ? val1 : "<null>", expected, m - l2 + 1, ":", val2 ? val2 : "<null>");
    } else {
        zsnprintf(msg, sizeof msg, "%s", failureMsg);
    }
    delete[] val1;
    delete[] val2;
    return checkStatement(success, msg, file, line);
}

void ZTestResult::setSkipCurrentTest(bool value) { ::skipCurrentTest = value; }
bool ZTestResult::skipCurrentTest() { return ::skipCurrentTest; }

void ZTestResult::setCurrentAppName(const char *appName) { ::currentAppName = appName; }
const char *ZTestResult::currentAppName() { return ::currentAppName; }

void ZTestResult::setCurrentTestObject(const char *name) { ::currentTestObjectName = name; }
const char *ZTestResult::currentTestObjectName()
{
    return ::currentTestObjectName ? ::currentTestObjectName : "";
}

namespace ZTest {

namespace Internal {
bool silentPass = true;
} // namespace Internal

void updateSilentPass()
{
    ::updateSilentPass();
}

bool zVerify(bool statement, const char *statementStr, const char *description, const char *file, int line)
{
    return ZTestResult::verify(statement, statementStr, description, file, line);
}

void zFail(const char *statementStr, const char *file, int line)
{
    ZTestResult::addFailure(statementStr, file, line);
}

void zSkip(const char *message, const char *file, int line)
{
    ZTestResult::addSkip(message, file, line);
    ZTestResult::setSkipCurrentTest(true);
}

bool zExpectFail(const char *dataIndex, const char *comment, TestFailMode mode, const char *file, int line)
{
    return ZTestResult::expectFail(dataIndex, zstrdup(comment), mode, file, line);
}

void zWarn(const char *message, const char *file, int line)
{
    ZTestLog::warn(message, file, line);
}

void ignoreMessage(ZoMsgType type, const char *message)
{
    ZTestLog::ignoreMessage(type, message);
}

void ignoreMessage(ZoMsgType type, const ZRegularExpression &messagePattern)
{
    ZTestLog::ignoreMessage(type, messagePattern);
}

bool compare_helper(bool success, const char *failureMsg, char *val1, char *val2, const char *actual,
                    const char *expected, const char *file, int line)
{
    return ZTestResult::compare(success, failureMsg, val1, val2, actual, expected, file, line);
}

bool compare_string_helper(const char *t1, const char *t2, const char *actual, const char *expected,
                           const char *file, int line)
{
    return compare_helper(zstrcmp(t1, t2) == 0, "Compared strings are not the same", toString(t1), toString(t2),
                          actual, expected, file, line);
}

// Two equal infinities differ by NaN and so compare unequal, as NaN never equals anything.
bool zCompare(float const &t1, float const &t2, const char *actual, const char *expected, const char *file,
              int line)
{
    if (fuzzyEqual<float>(t1, t2, 100000.f))
        return compare_helper(true, nullptr, nullptr, nullptr, actual, expected, file, line);
    return compare_helper(false, "Compared floats are not the same (fuzzy compare)", toString(t1), toString(t2),
                          actual, expected, file, line);
}

bool zCompare(double const &t1, double const &t2, const char *actual, const char *expected, const char *file,
              int line)
{
    if (fuzzyEqual<double>(t1, t2, 1000000000000.))
        return compare_helper(true, nullptr, nullptr, nullptr, actual, expected, file, line);
    return compare_helper(false, "Compared doubles are not the same (fuzzy compare)", toString(t1), toString(t2),
                          actual, expected, file, line);
}

} // namespace ZTest
