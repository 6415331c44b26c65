#ifndef ZABSTRACTTESTLOGGER_P_H
#define ZABSTRACTTESTLOGGER_P_H

#include "testlib/ztest_global.h"
#include "testlib/zbenchmarkmetric.h"

#include <cstdio>

class ZBenchmarkResult;
class ZString;

// Base of every report writer. The test log hands each event of a run to every logger; a
// derived logger calls the base startLogging first and the base stopLogging last.
class Z_TESTLIB_EXPORT ZAbstractTestLogger
{
public:
    enum IncidentType { Pass, XFail, Fail, XPass };
    enum MessageType { Warn, WarningMessage, DebugMessage, SystemMessage, FatalMessage, Skip, Info };

    // Null means standard output; a file that cannot be opened ends the process with status 1.
    explicit ZAbstractTestLogger(const char *filename);
    virtual ~ZAbstractTestLogger();

    virtual void startLogging();
    virtual void stopLogging();
    virtual void enterTestFunction(const char *function) = 0;
    virtual void leaveTestFunction() = 0;
    virtual void reportIncident(IncidentType type, const char *description, const char *file = nullptr,
                                int line = 0) = 0;
    virtual void addBenchmarkResult(const ZBenchmarkResult &result) = 0;
    virtual void reportMessage(MessageType type, const ZString &message, const char *file = nullptr,
                               int line = 0) = 0;

    bool isLoggingToStdout() const;

protected:
    // Control bytes other than tab and line feed become '?'; flushed at once.
    void writeText(const char *text);

    FILE *stream;
};

// Growable text: 512 inline bytes, then the heap, never beyond 2 MiB.
class Z_TESTLIB_EXPORT ZTestTextBuffer
{
public:
    ZTestTextBuffer() : cap(512), buf(inlineBuf) { inlineBuf[0] = '\0'; }
    ~ZTestTextBuffer();
    ZTestTextBuffer(const ZTestTextBuffer &) = delete;
    ZTestTextBuffer &operator=(const ZTestTextBuffer &) = delete;

    int capacity() const { return cap; }
    char *data() { return buf; }
    const char *constData() const { return buf; }
    // Keeps the old block and capacity when the allocation fails.
    bool resize(int newCapacity);

private:
    int cap;
    char *buf;
    char inlineBuf[512];
};

namespace ZTest {

Z_TESTLIB_EXPORT int formatInto(ZTestTextBuffer &buffer, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
inline bool isEmptyText(const char *text) { return !text || !*text; }
inline const char *metricName(ZBenchmarkMetric metric) { return benchmarkMetricName(metric); }
inline const char *metricUnit(ZBenchmarkMetric metric) { return benchmarkMetricUnit(metric); }

} // namespace ZTest

#endif // ZABSTRACTTESTLOGGER_P_H
