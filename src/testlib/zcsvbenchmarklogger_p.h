#ifndef ZCSVBENCHMARKLOGGER_P_H
#define ZCSVBENCHMARKLOGGER_P_H

#include "testlib/zabstracttestlogger_p.h"

// Benchmark results only, one CSV record per result, for spreadsheets: function, tag,
// metric, value per iteration, total, iterations. No header line.
class Z_TESTLIB_EXPORT ZCsvBenchmarkLogger : public ZAbstractTestLogger
{
public:
    explicit ZCsvBenchmarkLogger(const char *filename);
    ~ZCsvBenchmarkLogger() override;

    void startLogging() override;
    void stopLogging() override;
    void enterTestFunction(const char *function) override;
    void leaveTestFunction() override;
    void reportIncident(IncidentType type, const char *description, const char *file = nullptr,
                        int line = 0) override;
    void addBenchmarkResult(const ZBenchmarkResult &result) override;
    void reportMessage(MessageType type, const ZString &message, const char *file = nullptr,
                       int line = 0) override;
};

#endif // ZCSVBENCHMARKLOGGER_P_H
