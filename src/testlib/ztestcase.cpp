// The runner: runs the test functions of a test object with their data rows, repeats benchmark
// rows until their measurement is accepted, and returns the number of failures.
#include "testlib/ztestcase_p.h"

#include "testlib/zbenchmark_p.h"
#include "testlib/zbenchmarkmeasurement_p.h"
#include "testlib/ztestlog_p.h"
#include "testlib/ztestresult_p.h"
#include "testlib/ztesttable.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zobject.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace ZTest {

TestFunctionSelector *testFuncs = nullptr;
int testFuncCount = 0;
ZObject *currentTestObject = nullptr;
bool noCrashHandler = false;

namespace {

int keyDelay = -1;
int mouseDelay = -1;
int eventDelay = -1;

int defaultEventDelay()
{
    if (eventDelay == -1) {
        const ZByteArray env = zgetenv("ZTEST_EVENT_DELAY");
        eventDelay = env.isEmpty() ? 0 : std::atoi(env.constData());
    }
    return eventDelay;
}

int delayFromEnvironment(int &delay, const char *variable)
{
    if (delay == -1) {
        const ZByteArray env = zgetenv(variable);
        delay = env.isEmpty() ? defaultEventDelay() : std::atoi(env.constData());
    }
    return delay;
}

void invokeIfPresent(ZObject *obj, const char *signature)
{
    const ZMetaObject *mo = obj->metaObject();
    const int index = mo->indexOfMethod(signature);
    if (index < 0)
        return;
    mo->method(index).invoke(obj, Zo::DirectConnection);
}

ZBenchmarkResult median(std::vector<ZBenchmarkResult> results)
{
    if (results.empty())
        return ZBenchmarkResult();
    if (results.size() == 1)
        return results.front();
    std::sort(results.begin(), results.end());
    return results[results.size() / 2];
}

// One data row; the row is current.
void invokeTestOnData(int index)
{
    ZBenchmarkTestMethodData *method = ZBenchmarkTestMethodData::current;
    ZBenchmarkGlobalData *global = ZBenchmarkGlobalData::current;
    ZObject *obj = currentTestObject;
    const ZMetaObject *mo = obj->metaObject();

    int i = global->measurer->needsWarmUp() ? -1 : 0;
    bool isBenchmark = false;
    std::vector<ZBenchmarkResult> results;
    bool minimumTotalReached = true;
    do {
        method->beginDataRun();
        bool invokeOk = false;
        do {
            invokeIfPresent(obj, "init()");
            if (ZTestResult::skipCurrentTest() || ZTestResult::currentTestFailed())
                break;
            method->result = ZBenchmarkResult();
            method->accepted = false;
            const char *tag = ZTestResult::currentDataTag();
            global->context.dataTag = tag ? ZString::fromLatin1(tag) : ZString();
            invokeOk = mo->method(index).invoke(obj, Zo::DirectConnection);
            if (!invokeOk)
                ZTestResult::addFailure("Unable to execute slot", __FILE__, __LINE__);
            isBenchmark = method->isBenchmark();
            if (isBenchmark && method->gaveUp) {
                ZTestResult::addFailure("Benchmark measurement was never accepted", nullptr, 0);
                method->gaveUp = false;
            }
            ZTestResult::finishedCurrentTestData();
            invokeIfPresent(obj, "cleanup()");
            if (!isBenchmark)
                ZTestResult::finishedCurrentTestDataCleanup();
        } while (invokeOk && isBenchmark && !method->resultsAccepted() && !ZTestResult::skipCurrentTest()
                 && !ZTestResult::currentTestFailed());
        method->endDataRun();
        if (!ZTestResult::skipCurrentTest() && !ZTestResult::currentTestFailed()) {
            if (i > -1)
                results.push_back(method->result);
            if (isBenchmark && global->verbose) {
                const ZString text = ZString::fromLatin1(i == -1 ? "warmup stage result      : %1"
                                                                 : "accumulation stage result: %1")
                                         .arg(method->result.value);
                ZTestLog::info(text.toUtf8().constData(), nullptr, 0);
            }
        }
        if (global->minimumSum == -1) {
            minimumTotalReached = true;
        } else {
            double sum = 0;
            for (const ZBenchmarkResult &r : results)
                sum += r.value;
            minimumTotalReached = sum >= global->minimumSum;
        }
    } while (isBenchmark && (++i < global->adjustMedianIterationCount() || !minimumTotalReached)
             && !ZTestResult::skipCurrentTest() && !ZTestResult::currentTestFailed());

    if (isBenchmark) {
        const bool passed = !ZTestResult::skipCurrentTest() && !ZTestResult::currentTestFailed();
        ZTestResult::finishedCurrentTestDataCleanup();
        if (passed && method->resultsAccepted())
            ZTestLog::addBenchmarkResult(median(results));
    }
}

// Runs every row of one test function; false stops the whole run.
bool invokeTest(int index, const char *data)
{
    ZBenchmarkTestMethodData benchmarkData;
    ZBenchmarkTestMethodData::current = &benchmarkData;
    const ZByteArray signature = currentTestObject->metaObject()->method(index).methodSignature();
    ZBenchmarkGlobalData::current->context.functionSignature = ZString::fromLatin1(signature.constData());

    ZTestTable table;
    // The name outlives this frame: an exception escaping the test still reports it.
    static std::string name;
    name.assign(signature.constData(), size_t(signature.size() - 2));
    ZTestResult::setCurrentTestFunction(name.c_str());

    const ZTestTable *gTable = ZTestTable::globalTestTable();
    const int globalDataCount = gTable->dataCount();
    int curGlobalDataIndex = 0;
    do {
        if (!gTable->isEmpty())
            ZTestResult::setCurrentGlobalTestData(gTable->testData(curGlobalDataIndex));
        if (curGlobalDataIndex == 0)
            invokeIfPresent(currentTestObject, (name + "_data()").c_str());

        bool foundFunction = false;
        if (!ZTestResult::skipCurrentTest()) {
            int curDataIndex = 0;
            const int dataCount = table.dataCount();
            if (data && !dataCount) {
                if (!*data) {
                    data = nullptr;
                } else {
                    std::fprintf(stderr, "Unknown testdata for function %s: '%s'\n", signature.constData(), data);
                    std::fprintf(stderr, "Function has no testdata.\n");
                    // The rest of the run must not be reported under this global row.
                    ZTestResult::setCurrentGlobalTestData(nullptr);
                    return false;
                }
            }
            do {
                ZTestResult::setSkipCurrentTest(false);
                if (!data || !std::strcmp(data, table.testData(curDataIndex)->dataTag())) {
                    foundFunction = true;
                    ZTestResult::setCurrentTestData(curDataIndex >= dataCount ? nullptr
                                                                              : table.testData(curDataIndex));
                    invokeTestOnData(index);
                    ZTestResult::setCurrentTestData(nullptr);
                    if (data)
                        break;
                }
                ++curDataIndex;
            } while (curDataIndex < dataCount);
        }
        if (data && !foundFunction) {
            std::fprintf(stderr, "Unknown testdata for function %s: '%s'\n", signature.constData(), data);
            std::fprintf(stderr, "Available testdata:\n");
            for (int i = 0; i < table.dataCount(); ++i)
                std::fprintf(stderr, "%s\n", table.testData(i)->dataTag());
            ZTestResult::setCurrentGlobalTestData(nullptr);
            return false;
        }
        ZTestResult::setCurrentGlobalTestData(nullptr);
        ++curGlobalDataIndex;
    } while (curGlobalDataIndex < globalDataCount);

    ZTestResult::finishedCurrentTestFunction();
    ZTestResult::setSkipCurrentTest(false);
    ZTestResult::setCurrentTestData(nullptr);
    return true;
}

} // namespace

SignalTraceHooks &signalTraceHooks()
{
    static SignalTraceHooks hooks;
    return hooks;
}

void beginSignalTrace()
{
    if (signalTraceHooks().begin)
        signalTraceHooks().begin();
}

void endSignalTrace()
{
    if (signalTraceHooks().end)
        signalTraceHooks().end();
}

void setEventDelay(int ms) { eventDelay = ms; }
void setKeyDelay(int ms) { keyDelay = ms; }
void setMouseDelay(int ms) { mouseDelay = ms; }
int defaultKeyDelay() { return delayFromEnvironment(keyDelay, "ZTEST_KEYEVENT_DELAY"); }
int defaultMouseDelay() { return delayFromEnvironment(mouseDelay, "ZTEST_MOUSEEVENT_DELAY"); }

void zSleep(int ms)
{
    Z_ASSERT(ms > 0);
    timespec ts { ms / 1000, (ms % 1000) * 1000000L };
    // The monotonic clock ignores changes of the wall clock; a signal only interrupts, never ends, the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &ts, &ts) == EINTR) {
    }
}

void zRun()
{
    ZObject *obj = currentTestObject;
    const ZMetaObject *mo = obj->metaObject();
    Z_ASSERT(mo);
    ZTestLog::startLogging();

    ZTestResult::setCurrentTestFunction("initTestCase");
    ZTestTable::globalTestTable();
    invokeIfPresent(obj, "initTestCase_data()");

    if (!ZTestResult::skipCurrentTest() && !ZTestResult::currentTestFailed()) {
        invokeIfPresent(obj, "initTestCase()");
        const bool previousFailed = ZTestResult::currentTestFailed();
        ZTestResult::finishedCurrentTestData();
        ZTestResult::finishedCurrentTestDataCleanup();
        ZTestResult::finishedCurrentTestFunction();

        if (!ZTestResult::skipCurrentTest() && !previousFailed) {
            if (testFuncs) {
                for (int i = 0; i < testFuncCount; ++i) {
                    if (!invokeTest(testFuncs[i].function, testFuncs[i].data))
                        break;
                }
                for (int i = 0; i < testFuncCount; ++i)
                    delete[] testFuncs[i].data;
                delete[] testFuncs;
                testFuncs = nullptr;
                testFuncCount = 0;
            } else {
                const int count = mo->methodCount();
                std::vector<int> functions;
                for (int i = 0; i < count; ++i) {
                    if (isValidSlot(mo->method(i)))
                        functions.push_back(i);
                }
                for (int index : functions) {
                    if (!invokeTest(index, nullptr))
                        break;
                }
            }
        }
        ZTestResult::setSkipCurrentTest(false);
        ZTestResult::setCurrentTestFunction("cleanupTestCase");
        invokeIfPresent(obj, "cleanupTestCase()");
        ZTestResult::finishedCurrentTestData();
        ZTestResult::finishedCurrentTestDataCleanup();
    }
    ZTestResult::finishedCurrentTestFunction();
    ZTestResult::setCurrentTestFunction(nullptr);
    ZTestTable::clearGlobalTestTable();
    ZTestLog::stopLogging();
}

int zExec(ZObject *testObject, int argc, char **argv)
{
    ZBenchmarkGlobalData benchmarkData;
    ZBenchmarkGlobalData::current = &benchmarkData;

    ZTestResult::reset();
    Z_ASSERT(testObject);
    Z_ASSERT(!currentTestObject);
    currentTestObject = testObject;
    const ZMetaObject *metaObject = testObject->metaObject();
    Z_ASSERT(metaObject);
    ZTestResult::setCurrentTestObject(metaObject->className());
    if (argc > 0)
        ZTestResult::setCurrentAppName(argv[0]);

    ztest_zParseArgs(argc, argv, false);
    // No report-mode switch here: the sanitizers own crash reporting.
    try {
        zRun();
    } catch (...) {
        ZTestResult::addFailure("Caught unhandled exception", __FILE__, __LINE__);
        if (ZTestResult::currentTestFunction()) {
            ZTestResult::finishedCurrentTestFunction();
            ZTestResult::setCurrentTestFunction(nullptr);
        }
        ZTestLog::stopLogging();
        currentTestObject = nullptr;
        throw;
    }
    currentTestObject = nullptr;
    endSignalTrace();
    return std::min(ZTestLog::failCount(), 127);
}

int zExec(ZObject *testObject, const ZStringList &arguments)
{
    const int argc = arguments.count();
    std::vector<ZByteArray> args;
    std::vector<char *> argv;
    args.reserve(size_t(argc));
    for (int i = 0; i < argc; ++i) {
        args.push_back(arguments.at(i).toLocal8Bit());
        argv.push_back(args.back().data());
    }
    argv.push_back(nullptr);
    return zExec(testObject, argc, argv.data());
}

ZObject *testObject() { return currentTestObject; }
const char *currentAppName() { return ZTestResult::currentAppName(); }
const char *currentTestFunction() { return ZTestResult::currentTestFunction(); }
const char *currentDataTag() { return ZTestResult::currentDataTag(); }
bool currentTestFailed() { return ZTestResult::currentTestFailed(); }

// Test data.
void addColumnInternal(int id, const char *name)
{
    ZTestTable *tbl = ZTestTable::currentTestTable();
    Z_ASSERT_X(tbl, "ZTest::addColumn()", "Cannot add testdata outside of a _data slot.");
    tbl->addColumn(id, name);
}

ZTestData &newRow(const char *dataTag)
{
    Z_ASSERT_X(dataTag, "ZTest::newRow()", "Data tag can not be null");
    ZTestTable *tbl = ZTestTable::currentTestTable();
    Z_ASSERT_X(tbl, "ZTest::newRow()", "Cannot add testdata outside of a _data slot.");
    Z_ASSERT_X(tbl->elementCount(), "ZTest::newRow()", "Must add columns before attempting to add rows.");
    return *tbl->newData(dataTag);
}

static void *fetchData(ZTestData *data, const char *tagName, int typeId)
{
    Z_ASSERT(typeId);
    Z_ASSERT_X(data, "ZTest::fetchData()", "Test data requested, but no testdata available.");
    Z_ASSERT(data->parent());
    const int idx = data->parent()->indexOf(tagName);
    if (idx == -1 || idx >= data->dataCount())
        zFatal("ZFETCH: Requested testdata '%s' not available, check your _data function.", tagName);
    if (typeId != data->parent()->elementTypeId(idx)) {
        zFatal("Requested type '%s' does not match available type '%s'.", ZMetaType::typeName(typeId),
               ZMetaType::typeName(data->parent()->elementTypeId(idx)));
    }
    return data->data(idx);
}

void *zData(const char *tagName, int typeId)
{
    return fetchData(ZTestResult::currentTestData(), tagName, typeId);
}

void *zGlobalData(const char *tagName, int typeId)
{
    return fetchData(ZTestResult::currentGlobalTestData(), tagName, typeId);
}

void *zElementData(const char *tagName, int metaTypeId)
{
    Z_ASSERT(tagName);
    ZTestData *data = ZTestResult::currentTestData();
    Z_ASSERT(data);
    Z_ASSERT(data->parent());
    const int idx = data->parent()->indexOf(tagName);
    Z_ASSERT(idx != -1);
    Z_ASSERT(data->parent()->elementTypeId(idx) == metaTypeId);
    return data->data(idx);
}

} // namespace ZTest
