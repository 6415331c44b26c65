#include "testlib/zcsvbenchmarklogger_p.h"

#include "testlib/zbenchmark_p.h"
#include "testlib/ztestresult_p.h"
#include "corelib/text/zbytearray.h"

#include <cstdio>

namespace {

// Quoted field content: inner double quotes doubled (RFC 4180), so names with quotes or
// commas read back as written.
ZByteArray quoted(const char *text)
{
    ZByteArray out;
    for (const char *p = text; *p; ++p) {
        if (*p == '"')
            out += '"';
        out += *p;
    }
    return out;
}

} // namespace

ZCsvBenchmarkLogger::ZCsvBenchmarkLogger(const char *filename) : ZAbstractTestLogger(filename) {}

ZCsvBenchmarkLogger::~ZCsvBenchmarkLogger() = default;

void ZCsvBenchmarkLogger::startLogging() { ZAbstractTestLogger::startLogging(); }

void ZCsvBenchmarkLogger::stopLogging() { ZAbstractTestLogger::stopLogging(); }

void ZCsvBenchmarkLogger::enterTestFunction(const char *) {}

void ZCsvBenchmarkLogger::leaveTestFunction() {}

void ZCsvBenchmarkLogger::reportIncident(IncidentType, const char *, const char *, int) {}

void ZCsvBenchmarkLogger::reportMessage(MessageType, const ZString &, const char *, int) {}

void ZCsvBenchmarkLogger::addBenchmarkResult(const ZBenchmarkResult &result)
{
    const char *fn = ZTestResult::currentTestFunction();
    const char *tag = ZTestResult::currentDataTag();
    const char *gtag = ZTestResult::currentGlobalDataTag();
    if (!fn)
        fn = "UnknownTestFunc";
    if (!tag)
        tag = "";
    if (!gtag)
        gtag = "";
    const char *separator = (*tag && *gtag) ? ":" : "";
    // Built without a length limit: a cut line would lose its line feed and run into the next.
    ZTestTextBuffer buf;
    const int length = ZTest::formatInto(buf, "\"%s\",\"%s%s%s\",\"%s\",%.13g,%.13g,%u\n", quoted(fn).constData(),
                      quoted(gtag).constData(), separator, quoted(tag).constData(),
                      quoted(ZTest::metricName(result.metric)).constData(),
                      result.value / double(result.iterations), result.value, unsigned(result.iterations));
    if (length < 0 || length >= buf.capacity())
        buf.data()[buf.capacity() - 2] = '\n'; // past 2 MiB: cut, but the record still ends
    writeText(buf.constData());
}
