#include "testlib/zbenchmarkmetric.h"

namespace {

struct MetricText {
    const char *name;
    const char *unit;
};

const MetricText metricTexts[] = {
    { "FramesPerSecond", "fps" },
    { "BitsPerSecond", "bits/s" },
    { "BytesPerSecond", "bytes/s" },
    { "WalltimeMilliseconds", "msecs" },
    { "CPUTicks", "CPU ticks" },
    { "InstructionReads", "instruction reads" },
    { "Events", "events" },
    { "WalltimeNanoseconds", "nsecs" },
    { "BytesAllocated", "bytes" },
    { "CPUMigrations", "CPU migrations" },
    { "CPUCycles", "CPU cycles" },
    { "BusCycles", "bus cycles" },
    { "StalledCycles", "stalled cycles" },
    { "Instructions", "instructions" },
    { "BranchInstructions", "branch instructions" },
    { "BranchMisses", "branch misses" },
    { "CacheReferences", "cache references" },
    { "CacheReads", "cache loads" },
    { "CacheWrites", "cache stores" },
    { "CachePrefetches", "cache prefetches" },
    { "CacheMisses", "cache misses" },
    { "CacheReadMisses", "cache load misses" },
    { "CacheWriteMisses", "cache store misses" },
    { "CachePrefetchMisses", "cache prefetch misses" },
    { "ContextSwitches", "context switches" },
    { "PageFaults", "page faults" },
    { "MinorPageFaults", "minor page faults" },
    { "MajorPageFaults", "major page faults" },
    { "AlignmentFaults", "alignment faults" },
    { "EmulationFaults", "emulation faults" },
};
static_assert(sizeof(metricTexts) / sizeof(metricTexts[0]) == ZTest::EmulationFaults + 1,
              "one text pair per metric");

const MetricText *textOf(ZTest::ZBenchmarkMetric metric)
{
    const unsigned int i = static_cast<unsigned int>(metric);
    return i < sizeof(metricTexts) / sizeof(metricTexts[0]) ? &metricTexts[i] : nullptr;
}

} // namespace

namespace ZTest {

const char *benchmarkMetricName(ZBenchmarkMetric metric)
{
    const MetricText *t = textOf(metric);
    return t ? t->name : "";
}

const char *benchmarkMetricUnit(ZBenchmarkMetric metric)
{
    const MetricText *t = textOf(metric);
    return t ? t->unit : "";
}

} // namespace ZTest
