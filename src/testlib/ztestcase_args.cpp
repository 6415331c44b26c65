// The command line of a test program. Usage errors go to standard error and end the process
// with status 1; the listing options end it with status 0.
#include "testlib/ztestcase_p.h"

#include "testlib/zbenchmark_p.h"
#include "testlib/ztestlog_p.h"
#include "testlib/ztestresult_p.h"
#include "testlib/ztesttable.h"
#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zobject.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace ZTest {

ZStringList testFunctions;
ZStringList testTags;
bool printAvailableFunctions = false;

static const int maxSelectors = 512;

namespace {

const char *const helpText =
    " New-style logging options:\n"
    " -o filename,format  : Output results to file in the specified format\n"
    "                       Use - to output to stdout\n"
    "                       Valid formats are:\n"
    "                         txt      : Plain text\n"
    "                         csv      : CSV format (suitable for benchmarks)\n"
    "                         xunitxml : XML XUnit document\n"
    "                         xml      : XML document\n"
    "                         lightxml : A stream of XML tags\n"
    "\n"
    "     *** Multiple loggers can be specified, but at most one can log to stdout.\n"
    "\n"
    " Old-style logging options:\n"
    " -o filename         : Write the output into file\n"
    " -txt                : Output results in Plain Text\n"
    " -csv                : Output results in a CSV format (suitable for benchmarks)\n"
    " -xunitxml           : Output results as XML XUnit document\n"
    " -xml                : Output results as XML document\n"
    " -lightxml           : Output results as stream of XML tags\n"
    "\n"
    "     *** If no output file is specified, stdout is assumed.\n"
    "     *** If no output format is specified, -txt is assumed.\n"
    "\n"
    " Test log detail options:\n"
    " -silent             : Log failures and fatal errors only\n"
    " -v1                 : Log the start of each testfunction\n"
    " -v2                 : Log each ZVERIFY/ZCOMPARE/ZTEST (implies -v1)\n"
    " -vs                 : Log every signal emission and resulting slot invocations\n"
    "\n"
    "     *** The -silent and -v1 options only affect plain text output.\n"
    "\n"
    " Testing options:\n"
    " -functions          : Returns a list of current testfunctions\n"
    " -datatags           : Returns a list of current data tags.\n"
    "                       A global data tag is preceded by ' __global__ '.\n"
    " -eventdelay ms      : Set default delay for mouse and keyboard simulation to ms milliseconds\n"
    " -keydelay ms        : Set default delay for keyboard simulation to ms milliseconds\n"
    " -mousedelay ms      : Set default delay for mouse simulation to ms milliseconds\n"
    " -maxwarnings n      : Sets the maximum amount of messages to output.\n"
    "                       0 means unlimited, default: 2000\n"
    " -nocrashhandler     : Disables the crash handler\n"
    "\n"
    " Benchmarking options:\n"
    " -tickcounter        : Use CPU tick counters to time benchmarks\n"
    " -eventcounter       : Counts events received during benchmarks\n"
    " -minimumvalue n     : Sets the minimum acceptable measurement value\n"
    " -minimumtotal n     : Sets the minimum acceptable total for repeated executions of a test function\n"
    " -iterations  n      : Sets the number of accumulation iterations.\n"
    " -median  n          : Sets the number of median iterations.\n"
    " -vb                 : Print out verbose benchmarking information.\n";

[[noreturn]] void usageError(const char *format, const char *arg = nullptr)
{
    std::fprintf(stderr, format, arg);
    std::exit(1);
}

int numericValue(const char *arg)
{
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(arg, &end, 10);
    if (*end)
        usageError("Invalid numeric parameter: '%s'\n", arg);
    return int(value);
}

// Coverage tools are not part of this build: nothing is installed.
bool installCoverageTool(const char *, const char *)
{
    return false;
}

bool containsCaseInsensitive(const char *haystack, const char *needle)
{
    const size_t n = std::strlen(needle);
    for (const char *p = haystack; *p; ++p) {
        if (strncasecmp(p, needle, n) == 0)
            return true;
    }
    return n == 0;
}

} // namespace

bool isValidSlot(const ZMetaMethod &sl)
{
    if (sl.access() != ZMetaMethod::Private || sl.parameterCount() != 0
        || sl.returnType() != ZMetaType::Void || sl.methodType() != ZMetaMethod::Slot)
        return false;
    const ZByteArray name = sl.name();
    if (name.isEmpty() || name.endsWith("_data"))
        return false;
    return name != "initTestCase" && name != "cleanupTestCase" && name != "cleanup" && name != "init";
}

void zPrintTestSlots(FILE *stream, const char *filter)
{
    const ZMetaObject *mo = currentTestObject->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const ZMetaMethod sl = mo->method(i);
        if (!isValidSlot(sl))
            continue;
        const ZByteArray signature = sl.methodSignature();
        if (!filter || containsCaseInsensitive(signature.constData(), filter))
            std::fprintf(stream, "%s\n", signature.constData());
    }
}

void zPrintDataTags(FILE *stream)
{
    ZTestLog::setPrintAvailableTagsMode();
    ZTestTable::globalTestTable();
    ZObject *obj = currentTestObject;
    const ZMetaObject *mo = obj->metaObject();
    const char *className = mo->className();
    const int initData = mo->indexOfMethod("initTestCase_data()");
    if (initData != -1)
        mo->method(initData).invoke(obj, Zo::DirectConnection);
    const ZTestTable *gTable = ZTestTable::globalTestTable();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const ZMetaMethod tf = mo->method(i);
        if (!isValidSlot(tf))
            continue;
        const ZByteArray name = tf.name();
        ZTestTable *table = new ZTestTable;
        const std::string dataSlot = std::string(name.constData()) + "_data()";
        const int dataIndex = mo->indexOfMethod(dataSlot.c_str());
        if (dataIndex != -1)
            mo->method(dataIndex).invoke(obj, Zo::DirectConnection);
        std::vector<std::string> tags;
        for (int r = 0; r < table->dataCount(); ++r)
            tags.push_back(table->testData(r)->dataTag());
        if (gTable->dataCount()) {
            for (int g = 0; g < gTable->dataCount(); ++g) {
                const char *gtag = gTable->testData(g)->dataTag();
                if (tags.empty())
                    std::fprintf(stream, "%s %s __global__ %s\n", className, name.constData(), gtag);
                for (const std::string &tag : tags)
                    std::fprintf(stream, "%s %s %s __global__ %s\n", className, name.constData(), tag.c_str(), gtag);
            }
        } else if (!tags.empty()) {
            for (const std::string &tag : tags)
                std::fprintf(stream, "%s %s %s\n", className, name.constData(), tag.c_str());
        } else {
            std::fprintf(stream, "%s %s\n", className, name.constData());
        }
        delete table;
    }
}

static void printHelp(const char *program, bool zml)
{
    std::printf(" Usage: %s [options] [testfunction[:testdata]]...\n"
                "    By default, all testfunctions will be run.\n\n%s",
                program, helpText);
    if (zml) {
        std::printf("\n ZmlTest options:\n"
                    " -import dir         : Specify an import directory.\n"
                    " -input dir/file     : Specify the root directory for test cases or a single test case file.\n"
                    " -zoquick1           : Run with ZoQuick 1 rather than ZoQuick 2.\n"
                    " -translation file   : Specify the translation file.\n");
    }
    std::printf("\n -help               : This help\n");
}

static void addSelector(const char *program, const char *arg)
{
    const char *colon = std::strchr(arg, ':');
    const std::string name = colon ? std::string(arg, size_t(colon - arg)) : std::string(arg);
    char *tag = colon ? zstrdup(colon + 1) : nullptr;
    // Names of any length: the signature is built on the heap.
    const std::string signature = name + "()";
    const ZMetaObject *mo = currentTestObject->metaObject();
    const int index = mo->indexOfMethod(signature.c_str());
    if (index < 0 || !isValidSlot(mo->method(index))) {
        std::fprintf(stderr, "Unknown test function: '%s'. Possible matches:\n", signature.c_str());
        zPrintTestSlots(stderr, name.c_str());
        std::fprintf(stderr, "\n%s -functions\nlists all available test functions.\n", program);
        std::exit(1);
    }
    if (testFuncCount >= maxSelectors - 1) {
        delete[] tag;
        usageError("at most 511 test function selectors\n");
    }
    if (!testFuncs)
        testFuncs = new TestFunctionSelector[maxSelectors];
    testFuncs[testFuncCount].function = index;
    testFuncs[testFuncCount].data = tag;
    ++testFuncCount;
}

static void addZmlSelector(const char *arg)
{
    // A "::" pair belongs to a qualified name; the first single ':' starts the tag.
    const char *p = arg;
    const char *split = nullptr;
    while (*p) {
        if (p[0] == ':' && p[1] == ':') {
            p += 2;
            continue;
        }
        if (*p == ':') {
            split = p;
            break;
        }
        ++p;
    }
    if (split) {
        testFunctions.append(ZString::fromLatin1(arg, int(split - arg)));
        testTags.append(ZString::fromLatin1(split + 1));
    } else {
        testFunctions.append(ZString::fromLatin1(arg));
        testTags.append(ZString());
    }
}

void ztest_zParseArgs(int argc, char *const argv[], bool zml)
{
    ZTestLog::LogMode logFormat = ZTestLog::Txt;
    const char *logFilename = nullptr;
    const char *program = argc > 0 ? argv[0] : "";
    ZBenchmarkGlobalData *bench = ZBenchmarkGlobalData::current;

    auto value = [&](int &i, const char *missing) -> const char * {
        if (i + 1 >= argc)
            usageError(missing);
        return argv[++i];
    };

    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (std::strcmp(arg, "-help") == 0 || std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "/?") == 0) {
            printHelp(program, zml);
            std::exit(0);
        } else if (std::strcmp(arg, "-functions") == 0) {
            if (zml) {
                printAvailableFunctions = true;
            } else {
                zPrintTestSlots(stdout);
                std::exit(0);
            }
        } else if (std::strcmp(arg, "-datatags") == 0) {
            if (!zml) {
                zPrintDataTags(stdout);
                std::exit(0);
            }
        } else if (std::strcmp(arg, "-txt") == 0) {
            logFormat = ZTestLog::Txt;
        } else if (std::strcmp(arg, "-csv") == 0) {
            logFormat = ZTestLog::Csv;
        } else if (std::strcmp(arg, "-xunitxml") == 0) {
            logFormat = ZTestLog::XunitXml;
        } else if (std::strcmp(arg, "-xml") == 0) {
            logFormat = ZTestLog::Xml;
        } else if (std::strcmp(arg, "-lightxml") == 0) {
            logFormat = ZTestLog::LightXml;
        } else if (std::strcmp(arg, "-silent") == 0) {
            ZTestLog::setVerboseLevel(-1);
        } else if (std::strcmp(arg, "-v1") == 0) {
            ZTestLog::setVerboseLevel(1);
        } else if (std::strcmp(arg, "-v2") == 0) {
            ZTestLog::setVerboseLevel(2);
        } else if (std::strcmp(arg, "-vs") == 0) {
            beginSignalTrace();
        } else if (std::strcmp(arg, "-o") == 0) {
            const char *v = value(i, "-o needs an extra parameter specifying the filename and optional format\n");
            if (v[0] == ',')
                usageError("-o needs a file name before the comma\n");
            const char *comma = std::strchr(v, ',');
            if (!comma || !comma[1]) {
                // No format word: the whole value, comma included, names the file.
                logFilename = v;
                continue;
            }
            const char *format = comma + 1;
            ZTestLog::LogMode mode;
            if (std::strcmp(format, "txt") == 0)
                mode = ZTestLog::Txt;
            else if (std::strcmp(format, "csv") == 0)
                mode = ZTestLog::Csv;
            else if (std::strcmp(format, "lightxml") == 0)
                mode = ZTestLog::LightXml;
            else if (std::strcmp(format, "xml") == 0)
                mode = ZTestLog::Xml;
            else if (std::strcmp(format, "xunitxml") == 0)
                mode = ZTestLog::XunitXml;
            else
                usageError("output format must be one of txt, csv, lightxml, xml or xunitxml\n");
            logFormat = mode;
            const std::string filename(v, size_t(comma - v));
            if (filename == "-" && ZTestLog::loggerUsingStdout())
                usageError("only one logger can log to stdout\n");
            ZTestLog::addLogger(mode, filename.c_str());
        } else if (std::strcmp(arg, "-eventdelay") == 0) {
            setEventDelay(numericValue(value(i, "-eventdelay needs an extra parameter to indicate the delay(ms)\n")));
        } else if (std::strcmp(arg, "-keydelay") == 0) {
            setKeyDelay(numericValue(value(i, "-keydelay needs an extra parameter to indicate the delay(ms)\n")));
        } else if (std::strcmp(arg, "-mousedelay") == 0) {
            setMouseDelay(numericValue(value(i, "-mousedelay needs an extra parameter to indicate the delay(ms)\n")));
        } else if (std::strcmp(arg, "-maxwarnings") == 0) {
            ZTestLog::setMaxWarnings(
                numericValue(value(i, "-maxwarnings needs an extra parameter with the amount of warnings\n")));
        } else if (std::strcmp(arg, "-nocrashhandler") == 0) {
            noCrashHandler = true;
        } else if (std::strcmp(arg, "-tickcounter") == 0) {
            bench->setMode(ZBenchmarkGlobalData::TickCounter);
        } else if (std::strcmp(arg, "-eventcounter") == 0) {
            bench->setMode(ZBenchmarkGlobalData::EventCounter);
        } else if (std::strcmp(arg, "-minimumvalue") == 0) {
            bench->minimumMeasurement = numericValue(
                value(i, "-minimumvalue needs an extra parameter to indicate the minimum time(ms)\n"));
        } else if (std::strcmp(arg, "-minimumtotal") == 0) {
            bench->minimumSum = numericValue(
                value(i, "-minimumtotal needs an extra parameter to indicate the minimum total measurement\n"));
        } else if (std::strcmp(arg, "-iterations") == 0) {
            bench->fixedIterations = numericValue(
                value(i, "-iterations needs an extra parameter to indicate the number of iterations\n"));
        } else if (std::strcmp(arg, "-median") == 0) {
            bench->medianRuns = numericValue(
                value(i, "-median needs an extra parameter to indicate the number of median iterations\n"));
        } else if (std::strcmp(arg, "-vb") == 0) {
            bench->verbose = true;
        } else if (std::strncmp(arg, "-ServerName:", 12) == 0) {
            continue;
        } else if (arg[0] == '-') {
            std::fprintf(stderr, "Unknown option: '%s'\n\n%s", arg, helpText);
            if (zml) {
                std::fprintf(stderr, "\nzmltest related options:\n"
                                     " -import    : Specify an import directory.\n"
                                     " -input     : Specify the root directory for test cases.\n"
                                     " -zoquick1  : Run with ZoQuick 1 rather than ZoQuick 2.\n");
            }
            std::fprintf(stderr, "\n -help      : This help\n");
            std::exit(1);
        } else if (zml) {
            addZmlSelector(arg);
        } else {
            addSelector(program, arg);
        }
    }

    const char *objectName = currentTestObject ? currentTestObject->metaObject()->className() : "";
    ZTestLog::setInstalledTestCoverage(installCoverageTool(ZTestResult::currentAppName(), objectName));
    if (ZTestLog::loggerCount() == 0)
        ZTestLog::addLogger(logFormat, logFilename);
}

} // namespace ZTest
