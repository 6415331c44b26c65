#include "testlib/zbenchmark_p.h"
#include "testlib/zbenchmarkmeasurement_p.h"

ZBenchmarkGlobalData *ZBenchmarkGlobalData::current = nullptr;
ZBenchmarkTestMethodData *ZBenchmarkTestMethodData::current = nullptr;

ZBenchmarkGlobalData::ZBenchmarkGlobalData()
{
    setMode(WallTime);
}

ZBenchmarkGlobalData::~ZBenchmarkGlobalData()
{
    delete measurer;
    measurer = nullptr;
    current = nullptr;
}

void ZBenchmarkGlobalData::setMode(Mode mode)
{
    mode_ = mode;
    delete measurer;
    if (mode == TickCounter)
        measurer = new ZBenchmarkTickMeasurer;
    else if (mode == EventCounter)
        measurer = new ZBenchmarkEvent;
    else
        measurer = new ZBenchmarkTimeMeasurer;
    measurer->prepare();
}

int ZBenchmarkGlobalData::adjustMedianIterationCount()
{
    return medianRuns != -1 ? medianRuns : measurer->suggestMedianCount(1);
}

ZBenchmarkTestMethodData::ZBenchmarkTestMethodData() = default;

ZBenchmarkTestMethodData::~ZBenchmarkTestMethodData()
{
    current = nullptr;
}

void ZBenchmarkTestMethodData::beginDataRun()
{
    iterations = adjustIterationCount(1);
}

int ZBenchmarkTestMethodData::adjustIterationCount(int suggestion)
{
    if (ZBenchmarkGlobalData::current->fixedIterations != -1)
        iterations = ZBenchmarkGlobalData::current->fixedIterations;
    else
        iterations = ZBenchmarkGlobalData::current->measurer->suggestIterationCount(suggestion);
    return iterations;
}

void ZBenchmarkTestMethodData::setResult(double value, ZTest::ZBenchmarkMetric metric, bool measured)
{
    ZBenchmarkGlobalData *global = ZBenchmarkGlobalData::current;
    bool accepted = false;
    if (global->fixedIterations != -1) {
        accepted = true;
    } else if (singlePass || !measured) {
        iterations = 1;
        accepted = true;
    } else if (global->minimumMeasurement != -1) {
        accepted = value > global->minimumMeasurement;
    } else {
        accepted = global->measurer->acceptsMeasurement(zint64(value));
    }
    if (accepted) {
        this->accepted = true;
    } else if (iterations >= maxIterations) {
        // Doubling on would overflow the count; the runner fails the row instead.
        gaveUp = true;
    } else {
        iterations *= 2;
    }
    result = ZBenchmarkResult(global->context, value, iterations, metric, measured);
}

namespace ZTest {

void beginBenchmarkMeasurement()
{
    ZBenchmarkGlobalData::current->measurer->start();
}

zuint64 endBenchmarkMeasurement()
{
    return zuint64(ZBenchmarkGlobalData::current->measurer->stop());
}

void setBenchmarkResult(double result, ZBenchmarkMetric metric)
{
    ZBenchmarkTestMethodData::current->setResult(result, metric, false);
}

ZBenchmarkIterationController::ZBenchmarkIterationController()
    : i(0)
{
    beginBenchmarkMeasurement();
}

ZBenchmarkIterationController::ZBenchmarkIterationController(RunMode runMode)
    : i(0)
{
    if (runMode == RunOnce)
        ZBenchmarkTestMethodData::current->singlePass = true;
    beginBenchmarkMeasurement();
}

ZBenchmarkIterationController::~ZBenchmarkIterationController()
{
    const double value = double(endBenchmarkMeasurement());
    ZBenchmarkTestMethodData::current->setResult(value, ZBenchmarkGlobalData::current->measurer->metric(), true);
}

bool ZBenchmarkIterationController::isDone()
{
    if (ZBenchmarkTestMethodData::current->singlePass)
        return i >= 1;
    return i >= ZBenchmarkTestMethodData::current->iterations;
}

void ZBenchmarkIterationController::next()
{
    ++i;
}

} // namespace ZTest
