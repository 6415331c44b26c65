#include "testlib/zplaintestlogger_p.h"

#include "testlib/zbenchmark_p.h"
#include "testlib/ztestlog_p.h"
#include "testlib/ztestresult_p.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <cmath>
#include <cstdio>

namespace {

const char *incidentType2String(ZAbstractTestLogger::IncidentType type)
{
    switch (type) {
    case ZAbstractTestLogger::Pass: return "PASS   ";
    case ZAbstractTestLogger::XFail: return "XFAIL  ";
    case ZAbstractTestLogger::Fail: return "FAIL!  ";
    case ZAbstractTestLogger::XPass: return "XPASS  ";
    }
    return "??????";
}

const char *messageType2String(ZAbstractTestLogger::MessageType type)
{
    switch (type) {
    case ZAbstractTestLogger::Skip: return "SKIP   ";
    case ZAbstractTestLogger::Warn: return "WARNING";
    case ZAbstractTestLogger::WarningMessage: return "ZWARN  ";
    case ZAbstractTestLogger::DebugMessage: return "ZDEBUG ";
    case ZAbstractTestLogger::SystemMessage: return "ZSYSTEM";
    case ZAbstractTestLogger::FatalMessage: return "ZFATAL ";
    case ZAbstractTestLogger::Info: return "INFO   ";
    }
    return "??????";
}

// A line cut at the size limit would lose its line feed and run into the next record: end it on
// a whole UTF-8 character and a line feed.
void endCutLine(ZTestTextBuffer &buf, int formatted)
{
    if (formatted >= 0 && formatted < buf.capacity())
        return;
    char *data = buf.data();
    int end = buf.capacity() - 2;
    while (end > 0 && (static_cast<unsigned char>(data[end]) & 0xc0) == 0x80)
        --end;
    data[end] = '\n';
    data[end + 1] = '\0';
}

} // namespace

namespace ZTest {

int countIntegerDigits(double value)
{
    if (!(value > 0))
        return 0;
    int digits = 0;
    double divisor = 1;
    while (value / divisor >= 1) {
        divisor *= 10;
        ++digits;
    }
    return digits;
}

ZString formatBenchmarkValue(double value, int significant)
{
    if (value < 0)
        return ZString::fromLatin1("NAN");
    if (value == 0)
        return ZString::fromLatin1("0");
    // The whole part is cut, not rounded: 5.7 must not read as "6.7" once the fraction follows.
    ZString whole = ZString::number(std::floor(value), 'f', 0);
    ZString fraction = ZString::number(value, 'f', 20);
    fraction.remove(0, whole.size() + 1);
    const int keepWhole = whole.size() < significant ? whole.size() : significant;
    for (int i = keepWhole; i < whole.size(); ++i)
        whole[i] = ZLatin1Char('0');
    int keepFraction = significant - keepWhole;
    if (whole == ZLatin1String("0") && !fraction.isEmpty()) {
        int zeros = 0;
        while (zeros < fraction.size() && fraction.at(zeros) == ZLatin1Char('0'))
            ++zeros;
        keepFraction += 1 + zeros;
    }
    if (keepFraction < 0)
        keepFraction = 0;
    fraction.truncate(keepFraction);
    const int length = whole.size();
    for (int i = length - 1; i > 0; --i) {
        if ((length - i) % 3 == 0)
            whole.insert(i, ZLatin1Char(','));
    }
    ZString text = whole;
    if (keepFraction > 0)
        text += ZLatin1Char('.') + fraction;
    return text;
}

} // namespace ZTest

ZPlainTestLogger::ZPlainTestLogger(const char *filename)
    : ZAbstractTestLogger(filename)
{
}

ZPlainTestLogger::~ZPlainTestLogger() = default;

void ZPlainTestLogger::outputMessage(const char *str)
{
    // This build has no debugger channel: text meant for it goes to standard output as it is.
    if (stream == stdout) {
        std::fputs(str, stdout);
        std::fflush(stdout);
        return;
    }
    writeText(str);
}

void ZPlainTestLogger::printMessage(const char *type, const char *msg, const char *file, int line)
{
    Z_ASSERT(type);
    Z_ASSERT(msg);
    const char *function = ZTestResult::currentTestFunction();
    const char *tag = ZTestResult::currentDataTag();
    const char *gtag = ZTestResult::currentGlobalDataTag();
    if (!function)
        function = "UnknownTestFunc";
    if (!tag)
        tag = "";
    if (!gtag)
        gtag = "";
    const char *separator = (*tag && *gtag) ? ":" : "";
    ZTestTextBuffer buf;
    int formatted;
    if (file) {
        formatted = ZTest::formatInto(buf, "%s: %s::%s(%s%s%s)%s%s\n%s(%d) : failure location\n", type,
                          ZTestResult::currentTestObjectName(), function, gtag, separator, tag, *msg ? " " : "",
                          msg, file, line);
    } else {
        formatted = ZTest::formatInto(buf, "%s: %s::%s(%s%s%s)%s%s\n", type, ZTestResult::currentTestObjectName(), function,
                          gtag, separator, tag, *msg ? " " : "", msg);
    }
    endCutLine(buf, formatted);
    outputMessage(buf.constData());
}

void ZPlainTestLogger::printBenchmarkResult(const ZBenchmarkResult &result)
{
    const ZByteArray signature = result.context.functionSignature.toLatin1();
    char head[1024];
    zsnprintf(head, sizeof head, "%s: %s::%s", "RESULT ", ZTestResult::currentTestObjectName(),
              signature.constData());
    char tagPart[1024] = "";
    const ZByteArray tag = result.context.dataTag.toLocal8Bit();
    if (!tag.isEmpty())
        zsnprintf(tagPart, sizeof tagPart, ":\"%s\"", tag.constData());
    char fillFormat[8];
    zsnprintf(fillFormat, sizeof fillFormat, ":\n%%%ds", 5);
    char fill[1024];
    zsnprintf(fill, sizeof fill, fillFormat, "");

    const int digits = ZTest::countIntegerDigits(result.value);
    ZByteArray valueText = ZTest::formatBenchmarkValue(result.value / double(result.iterations), digits).toLatin1();
    valueText.truncate(99);
    char unitText[1024];
    zsnprintf(unitText, sizeof unitText, "%s %s", valueText.constData(),
              ZTest::metricUnit(result.metric));
    char resultText[1024] = "";
    if (result.measured) {
        char totals[1024];
        const ZByteArray total = ZTest::formatBenchmarkValue(result.value, digits).toLatin1();
        zsnprintf(totals, sizeof totals, " (total: %s, iterations: %d)", total.constData(), result.iterations);
        zsnprintf(resultText, sizeof resultText, " per iteration%s", totals);
    }
    ZTestTextBuffer buf;
    ZTest::formatInto(buf, "%s%s%s%s%s\n", head, tagPart, fill, unitText, resultText);
    outputMessage(buf.constData());
}

void ZPlainTestLogger::startLogging()
{
    ZAbstractTestLogger::startLogging();
    char buf[1024];
    if (ZTestLog::verboseLevel() < 0) {
        zsnprintf(buf, sizeof buf, "Testing %s\n", ZTestResult::currentTestObjectName());
    } else {
        zsnprintf(buf, sizeof buf,
                  "********* Start testing of %s *********\n"
                  "Config: Using ZoTest library 5.3.2, Zo %s\n",
                  ZTestResult::currentTestObjectName(), zVersion());
    }
    outputMessage(buf);
}

void ZPlainTestLogger::stopLogging()
{
    char buf[1024];
    if (ZTestLog::verboseLevel() < 0) {
        zsnprintf(buf, sizeof buf, "Totals: %d passed, %d failed, %d skipped\n", ZTestLog::passCount(),
                  ZTestLog::failCount(), ZTestLog::skipCount());
    } else {
        zsnprintf(buf, sizeof buf,
                  "Totals: %d passed, %d failed, %d skipped\n"
                  "********* Finished testing of %s *********\n",
                  ZTestLog::passCount(), ZTestLog::failCount(), ZTestLog::skipCount(),
                  ZTestResult::currentTestObjectName());
    }
    outputMessage(buf);
    ZAbstractTestLogger::stopLogging();
}

void ZPlainTestLogger::enterTestFunction(const char *)
{
    if (ZTestLog::verboseLevel() >= 1)
        printMessage(messageType2String(Info), "entering");
}

void ZPlainTestLogger::leaveTestFunction() {}

void ZPlainTestLogger::reportIncident(IncidentType type, const char *description, const char *file, int line)
{
    if ((type == Pass || type == XFail) && ZTestLog::verboseLevel() < 0)
        return;
    printMessage(incidentType2String(type), description, file, line);
}

void ZPlainTestLogger::addBenchmarkResult(const ZBenchmarkResult &result)
{
    if (ZTestLog::verboseLevel() < 0)
        return;
    printBenchmarkResult(result);
}

void ZPlainTestLogger::reportMessage(MessageType type, const ZString &message, const char *file, int line)
{
    if (type != FatalMessage && ZTestLog::verboseLevel() < 0)
        return;
    printMessage(messageType2String(type), message.toLocal8Bit().constData(), file, line);
}
