#include "testlib/zbenchmarkmeasurement_p.h"

#include <ctime>
#if defined(__x86_64__) || defined(__i386__)
#  include <x86intrin.h>
#endif

zuint64 zBenchmarkTicks()
{
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#elif defined(__aarch64__)
    zuint64 v;
    asm volatile("mrs %0, cntvct_el0" : "=r"(v));
    return v;
#else
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
    return zuint64(ts.tv_sec) * 1000000000u + zuint64(ts.tv_nsec);
#endif
}

void ZBenchmarkTimeMeasurer::start() { time.start(); }
zint64 ZBenchmarkTimeMeasurer::readCurrent() { return time.elapsed(); }
zint64 ZBenchmarkTimeMeasurer::stop() { return time.elapsed(); }
bool ZBenchmarkTimeMeasurer::acceptsMeasurement(zint64 measurement) { return measurement > 50; }
int ZBenchmarkTimeMeasurer::suggestIterationCount(int suggestion) { return suggestion; }
int ZBenchmarkTimeMeasurer::suggestMedianCount(int) { return 1; }
ZTest::ZBenchmarkMetric ZBenchmarkTimeMeasurer::metric() { return ZTest::WalltimeMilliseconds; }

void ZBenchmarkTickMeasurer::start() { startTicks = zBenchmarkTicks(); }
zint64 ZBenchmarkTickMeasurer::readCurrent()
{
    const double elapsed = double(zBenchmarkTicks() - startTicks);
    return zint64(elapsed + 0.5);
}
zint64 ZBenchmarkTickMeasurer::stop() { return readCurrent(); }
bool ZBenchmarkTickMeasurer::acceptsMeasurement(zint64) { return true; }
int ZBenchmarkTickMeasurer::suggestIterationCount(int) { return 1; }
int ZBenchmarkTickMeasurer::suggestMedianCount(int) { return 1; }
ZTest::ZBenchmarkMetric ZBenchmarkTickMeasurer::metric() { return ZTest::CPUTicks; }

ZBenchmarkEvent::~ZBenchmarkEvent()
{
    if (installed)
        stop();
}

void ZBenchmarkEvent::start()
{
    eventCounter = 0;
    if (ZAbstractEventDispatcher *dispatcher = ZAbstractEventDispatcher::instance()) {
        dispatcher->installNativeEventFilter(this);
        installed = true;
    }
}

zint64 ZBenchmarkEvent::readCurrent() { return eventCounter; }

zint64 ZBenchmarkEvent::stop()
{
    if (installed) {
        if (ZAbstractEventDispatcher *dispatcher = ZAbstractEventDispatcher::instance())
            dispatcher->removeNativeEventFilter(this);
        installed = false;
    }
    return eventCounter;
}

bool ZBenchmarkEvent::acceptsMeasurement(zint64) { return true; }
int ZBenchmarkEvent::suggestIterationCount(int suggestion) { return suggestion; }
int ZBenchmarkEvent::suggestMedianCount(int) { return 1; }
ZTest::ZBenchmarkMetric ZBenchmarkEvent::metric() { return ZTest::Events; }

bool ZBenchmarkEvent::handleNativeEvent(const ZByteArray &, void *, long *)
{
    ++eventCounter;
    return false;
}
