#ifndef ZBENCHMARK_P_H
#define ZBENCHMARK_P_H

#include "testlib/zbenchmark.h"
#include "corelib/text/zstring.h"

class ZBenchmarkMeasurerBase;

struct Z_TESTLIB_EXPORT ZBenchmarkRunContext
{
    ZString functionSignature;
    ZString dataTag;
    int checkpointNumber = -1;
};

class Z_TESTLIB_EXPORT ZBenchmarkResult
{
public:
    ZBenchmarkResult() = default;
    ZBenchmarkResult(const ZBenchmarkRunContext &context, double value, int iterations,
                     ZTest::ZBenchmarkMetric metric, bool measured)
        : context(context), value(value), iterations(iterations), metric(metric), measured(measured),
          valid(true)
    {
    }

    // Ordered by value per iteration.
    bool operator<(const ZBenchmarkResult &other) const
    {
        return value / iterations < other.value / other.iterations;
    }

    ZBenchmarkRunContext context;
    double value = -1;
    int iterations = -1;
    ZTest::ZBenchmarkMetric metric = ZTest::FramesPerSecond;
    bool measured = true;
    bool valid = false;
};

// Benchmark settings of one run; the runner owns it on its stack.
class Z_TESTLIB_EXPORT ZBenchmarkGlobalData
{
public:
    enum Mode { WallTime, CallgrindParentProcess, CallgrindChildProcess, PerfCounter, TickCounter, EventCounter };

    static ZBenchmarkGlobalData *current;

    ZBenchmarkGlobalData();
    ~ZBenchmarkGlobalData();
    ZBenchmarkGlobalData(const ZBenchmarkGlobalData &) = delete;
    ZBenchmarkGlobalData &operator=(const ZBenchmarkGlobalData &) = delete;

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    int adjustMedianIterationCount();

    ZBenchmarkMeasurerBase *measurer = nullptr;
    ZBenchmarkRunContext context;
    int minimumMeasurement = -1;
    int fixedIterations = -1;
    int medianRuns = -1;
    bool chartRequested = false;
    bool verbose = false;
    ZString profilerOutputBase;
    int minimumSum = -1;

private:
    Mode mode_ = WallTime;
};

// Benchmark state of the test function that runs.
class Z_TESTLIB_EXPORT ZBenchmarkTestMethodData
{
public:
    // Past this count a measurement that is never accepted fails the row instead of doubling on.
    static constexpr int maxIterations = 1 << 30;

    static ZBenchmarkTestMethodData *current;

    ZBenchmarkTestMethodData();
    ~ZBenchmarkTestMethodData();
    ZBenchmarkTestMethodData(const ZBenchmarkTestMethodData &) = delete;
    ZBenchmarkTestMethodData &operator=(const ZBenchmarkTestMethodData &) = delete;

    void beginDataRun();
    void endDataRun() {}
    bool isBenchmark() const { return result.valid; }
    bool resultsAccepted() const { return accepted; }
    int adjustIterationCount(int suggestion);
    void setResult(double value, ZTest::ZBenchmarkMetric metric, bool setByMacro = true);

    ZBenchmarkResult result;
    bool accepted = false;
    bool singlePass = false;
    int iterations = -1;
    // Set when the count reached maxIterations without an accepted measurement.
    bool gaveUp = false;
};

namespace ZTest {
Z_TESTLIB_EXPORT void beginBenchmarkMeasurement();
Z_TESTLIB_EXPORT zuint64 endBenchmarkMeasurement();
} // namespace ZTest

#endif // ZBENCHMARK_P_H
