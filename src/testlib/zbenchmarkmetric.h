#ifndef ZBENCHMARKMETRIC_H
#define ZBENCHMARKMETRIC_H

#include "testlib/ztest_global.h"

namespace ZTest {

// What a benchmark value counts; the values are part of the report formats.
enum ZBenchmarkMetric {
    FramesPerSecond,
    BitsPerSecond,
    BytesPerSecond,
    WalltimeMilliseconds,
    CPUTicks,
    InstructionReads,
    Events,
    WalltimeNanoseconds,
    BytesAllocated,
    CPUMigrations,
    CPUCycles,
    BusCycles,
    StalledCycles,
    Instructions,
    BranchInstructions,
    BranchMisses,
    CacheReferences,
    CacheReads,
    CacheWrites,
    CachePrefetches,
    CacheMisses,
    CacheReadMisses,
    CacheWriteMisses,
    CachePrefetchMisses,
    ContextSwitches,
    PageFaults,
    MinorPageFaults,
    MajorPageFaults,
    AlignmentFaults,
    EmulationFaults
};

// Empty texts for values outside the enumeration.
Z_TESTLIB_EXPORT const char *benchmarkMetricName(ZBenchmarkMetric metric);
Z_TESTLIB_EXPORT const char *benchmarkMetricUnit(ZBenchmarkMetric metric);

} // namespace ZTest

#endif // ZBENCHMARKMETRIC_H
