#ifndef ZBENCHMARKMEASUREMENT_P_H
#define ZBENCHMARKMEASUREMENT_P_H

#include "testlib/zbenchmarkmetric.h"
#include "corelib/kernel/zabstracteventdispatcher.h"
#include "corelib/time/zelapsedtimer.h"

class Z_TESTLIB_EXPORT ZBenchmarkMeasurerBase
{
public:
    virtual ~ZBenchmarkMeasurerBase() = default;
    virtual void prepare() {}
    virtual void start() = 0;
    virtual zint64 readCurrent() = 0;
    virtual zint64 stop() = 0;
    virtual bool acceptsMeasurement(zint64 measurement) = 0;
    virtual int suggestIterationCount(int suggestion) = 0;
    virtual int suggestMedianCount(int suggestion) = 0;
    virtual bool repeatsMeasurement() { return true; }
    virtual bool needsWarmUp() { return false; }
    virtual ZTest::ZBenchmarkMetric metric() = 0;
};

class ZBenchmarkTimeMeasurer : public ZBenchmarkMeasurerBase
{
public:
    void start() override;
    zint64 readCurrent() override;
    zint64 stop() override;
    bool acceptsMeasurement(zint64 measurement) override;
    int suggestIterationCount(int suggestion) override;
    int suggestMedianCount(int suggestion) override;
    bool needsWarmUp() override { return true; }
    ZTest::ZBenchmarkMetric metric() override;

private:
    ZElapsedTimer time;
};

class ZBenchmarkTickMeasurer : public ZBenchmarkMeasurerBase
{
public:
    void start() override;
    zint64 readCurrent() override;
    zint64 stop() override;
    bool acceptsMeasurement(zint64 measurement) override;
    int suggestIterationCount(int suggestion) override;
    int suggestMedianCount(int suggestion) override;
    bool needsWarmUp() override { return true; }
    ZTest::ZBenchmarkMetric metric() override;

private:
    zuint64 startTicks = 0;
};

class ZBenchmarkEvent : public ZBenchmarkMeasurerBase, public ZAbstractNativeEventFilter
{
public:
    ~ZBenchmarkEvent() override;
    void start() override;
    zint64 readCurrent() override;
    zint64 stop() override;
    bool acceptsMeasurement(zint64 measurement) override;
    int suggestIterationCount(int suggestion) override;
    int suggestMedianCount(int suggestion) override;
    ZTest::ZBenchmarkMetric metric() override;
    bool handleNativeEvent(const ZByteArray &eventType, void *message, long *result) override;

private:
    zint64 eventCounter = 0;
    bool installed = false;
};

// The processor's cycle counter where there is one, else monotonic nanoseconds.
zuint64 zBenchmarkTicks();

#endif // ZBENCHMARKMEASUREMENT_P_H
