#ifndef ZBENCHMARK_H
#define ZBENCHMARK_H

#include "testlib/ztest_global.h"
#include "testlib/zbenchmarkmetric.h"

namespace ZTest {

// Drives one benchmark block: the measurer starts before the first pass and the value is
// recorded when the controller goes out of scope.
class Z_TESTLIB_EXPORT ZBenchmarkIterationController
{
public:
    enum RunMode { RepeatUntilValidMeasurement, RunOnce };

    ZBenchmarkIterationController();
    explicit ZBenchmarkIterationController(RunMode runMode);
    ~ZBenchmarkIterationController();
    ZBenchmarkIterationController(const ZBenchmarkIterationController &) = delete;
    ZBenchmarkIterationController &operator=(const ZBenchmarkIterationController &) = delete;

    bool isDone();
    void next();

    int i;
};

Z_TESTLIB_EXPORT void setBenchmarkResult(double result, ZBenchmarkMetric metric);

} // namespace ZTest

#define ZBENCHMARK \
    for (ZTest::ZBenchmarkIterationController _z_iteration_controller; \
         _z_iteration_controller.isDone() == false; _z_iteration_controller.next())

#define ZBENCHMARK_ONCE \
    for (ZTest::ZBenchmarkIterationController _z_iteration_controller( \
             ZTest::ZBenchmarkIterationController::RunOnce); \
         _z_iteration_controller.isDone() == false; _z_iteration_controller.next())

#endif // ZBENCHMARK_H
