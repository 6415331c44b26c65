#ifndef ZPLAINTESTLOGGER_P_H
#define ZPLAINTESTLOGGER_P_H

#include "testlib/zabstracttestlogger_p.h"

// The default report: one line per incident or message, a header and a totals line.
class Z_TESTLIB_EXPORT ZPlainTestLogger : public ZAbstractTestLogger
{
public:
    explicit ZPlainTestLogger(const char *filename);
    ~ZPlainTestLogger() override;

    void startLogging() override;
    void stopLogging() override;
    void enterTestFunction(const char *function) override;
    void leaveTestFunction() override;
    void reportIncident(IncidentType type, const char *description, const char *file = nullptr,
                        int line = 0) override;
    void addBenchmarkResult(const ZBenchmarkResult &result) override;
    void reportMessage(MessageType type, const ZString &message, const char *file = nullptr,
                       int line = 0) override;

private:
    void outputMessage(const char *str);
    void printMessage(const char *type, const char *msg, const char *file = nullptr, int line = 0);
    void printBenchmarkResult(const ZBenchmarkResult &result);
};

namespace ZTest {
// Benchmark numbers: significant digits kept, the rest zeroed, thousands grouped with commas.
Z_TESTLIB_EXPORT int countIntegerDigits(double value);
Z_TESTLIB_EXPORT ZString formatBenchmarkValue(double value, int significantDigits);
} // namespace ZTest

#endif // ZPLAINTESTLOGGER_P_H
